/*
 * Draws the echo diagram of the KR700 and KV700 from an echo storage and hosts it on their echo
 * pages. When the storage changes, the window drops its link to the old network and joins that of
 * the new storage's engine, if the engine is of its family. A refresh fills the echo map first,
 * then the marks, the axis range and the threshold line, which depends on the points already
 * drawn. The user level decides whether the curves in AD increments are shown too, and the page
 * passes its level on to the window.
 */
#include "K700EchoWindows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "Format.h"
#include "FormatSettings.h"
#include "HARTNetwork.h"
#include "HARTNetworkTypes.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapInfoParamItems.h"
#include "Persistent.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <cmath>

namespace {

// These numbers select a series in the inherited ClearSeries, FillSeries and AddSeriesXY, so they
// must agree with the numbering of the base class.
constexpr int SeriesEchoMap = 2, SeriesThreshold = 3, SeriesEchoList = 5;
constexpr int SeriesEchoMapAD = 6, SeriesThresholdAD = 7, SeriesEchoListAD = 8;

TBaseHARTNetwork *NetworkOfEngine(QObject *engine)
{
    // The network is taken to be the QObject parent of the engine. A null engine, or a parent of
    // another type, gives null.
    return engine ? qobject_cast<TBaseHARTNetwork *>(engine->parent()) : nullptr;
}

} // namespace

TKR700EchoListMapWForm::TKR700EchoListMapWForm(QWidget *owner) : TEchoFileListMapWForm(owner)
{
    setWindowTitle(tr("Echo Diagram"));
    resize(907, 512);
    BalPanel()->resize(70, BalPanel()->height());
    JobbPanel()->resize(70, JobbPanel()->height());
    BottomPanel()->setMinimumHeight(70);
    TChart *chart = EchoListMapChart();
    chart->LeftAxis()->SetTitle(tr("Amplitude [mV]"));
    chart->LeftAxis()->SetIncrement(5);
    // The bar series is kept out of the chart, the legend and the editor. The peaks are shown by
    // the triangle series instead, on the same left axis as the amplitudes.
    EchoListBarSeries()->SetActive(false);
    EchoListBarSeries()->SetShowInLegend(false);
    EchoListBarSeries()->SetShowInEditor(false);
    ThresholdSeries()->SetActive(true);
    EchoListTriangleSeries()->SetActive(true);
    EchoListTriangleSeries()->SetVertAxis(chart->LeftAxis());


    SetShowNoiseSeries(false);
    SetLeftManginInPixel(30);
    FHARTNetworkEventLink = new THARTNetworkEventLinks(this);
    FUnitCodeTable = new THARTUnitCodeTableComp(this);
    FValueUnitConverter = NewObject<TOstHARTValueConverter>(this);
    FValueUnitConverter->SetUnitCodeTable(FUnitCodeTable);
}

TKR700EchoListMapWForm::~TKR700EchoListMapWForm()
{
    // The link is a child of this window and dies with it, so the network must forget it first.
    // The QPointer is null when the network was destroyed earlier.
    if (FLinkedNetwork)
        FLinkedNetwork->UnRegisterLink(FHARTNetworkEventLink);
}

// ---- storage and network

bool TKR700EchoListMapWForm::IsFamilyEngine(QObject *engine) const
{
    return qobject_cast<THART_OstKR700 *>(engine) != nullptr;
}

void TKR700EchoListMapWForm::BeforeEchoInfoStorageHolderChange()
{
    TBaseListMapWForm::BeforeEchoInfoStorageHolderChange();
    if (FLinkedNetwork)
        FLinkedNetwork->UnRegisterLink(FHARTNetworkEventLink);
    // Cleared here because the new storage may bring no engine of this family, and the window must
    // then count as unlinked.
    FLinkedNetwork = nullptr;
}

void TKR700EchoListMapWForm::AfterEchoInfoStorageHolderChange()
{
    TBaseListMapWForm::AfterEchoInfoStorageHolderChange();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    QObject *engine = storage ? storage->parent() : nullptr;
    // The engine is the parent of the storage. Without a storage, or with an engine of another
    // family, the window stays unlinked.
    if (!IsFamilyEngine(engine))
        return;
    if (TBaseHARTNetwork *network = NetworkOfEngine(engine)) {
        network->RegisterLink(FHARTNetworkEventLink);
        FLinkedNetwork = network;
    }
}

void TKR700EchoListMapWForm::UserSecurityLevelChanged(uint8_t level)
{
    TBaseListMapWForm::UserSecurityLevelChanged(level);
    // Level 17 hides the AD-increment curves and level 18 shows them. With the check switched off,
    // the level leaves the present choice alone.
    if (FCheckUserSecurityOn)
        SetEnableShowADIncremensSerieses(level > 17);
}

// ---- AD-increment series

void TKR700EchoListMapWForm::SetEnableShowADIncremensSerieses(bool value)
{
    if (value == FEnableShowADIncremensSeries)
        return;
    // Stored before the calls below, since both the series creation and the refresh read this
    // flag.
    FEnableShowADIncremensSeries = value;
    CreateADIncAndUVSeries();
    RefreshDiagramFromStorage();
    // Switching the curves on also makes saved files carry the extended data. Switching them off
    // leaves that setting as it is.
    if (value && EchoListMapSaveLoadSettingsIntf())
        EchoListMapSaveLoadSettingsIntf()->SetSaveEchoDataWithExtendedData(true);
    SwitchMicroVoltSeriesForADInc(value);
    ArrangeExtraAxes();
}

void TKR700EchoListMapWForm::CreateADIncAndUVSeries()
{
    const bool present = EchoListMapChart()->SeriesByName(QStringLiteral("SeriesEchoMapADInkremens")) != nullptr;
    if (FEnableShowADIncremensSeries) {
        if (!present) // a level set before the window's second phase has made them already
            AddADIncAxisAndSeries();
        return;
    }
    RemoveADIncAxisAndSeries();
}

// ---- drawing

void TKR700EchoListMapWForm::RefreshDiagramFromStorage()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return;
    const bool withAD = FEnableShowADIncremensSeries;
    TChart *chart = EchoListMapChart();
    // Starts after the early return, so that it is matched by the EndUpdate at the end.
    BeginUpdate();
    ClearSeries(SeriesEchoMap);
    if (withAD) {
        ClearSeries(SeriesEchoMapAD);
        ClearSeries(SeriesEchoListAD);
    }
    // The drawing runs the peak search into the echo list's rows.
    const TEchoViewerDrawing d = EchoViewerMicroVoltDrawing(*storage, FSettings, FValueUnitConverter, withAD);
    SetAxisTitleUnit(d.DistUnit, chart->BottomAxis());
    chart->BottomAxis()->SetIncrement(d.BottomIncrement);
    SetSeriesUnit(d.AmplUnit, SeriesEchoList, true);
    SetSeriesUnit(d.AmplUnit, SeriesEchoMap, true);
    SetSeriesUnit(d.AmplUnit, SeriesThreshold, false);
    if (withAD)
        FillSeries(SeriesEchoMapAD, d.EchoMapAD);
    FillSeries(SeriesEchoMap, d.EchoMap);

    // Each mark sits on its peak (the row keeps its values when no peak was found).
    ClearSeries(SeriesEchoList);
    TEchoListItems *list = storage->EchoList();
    const TColor selected = SelectedEchoListBarSeries()->Color();
    // Stops at the shorter of the two lists and draws no mark when there is no list. The position
    // comes from the row, which the peak search has updated, while label and selection come from
    // the drawing.
    for (int32_t r = 0; list && r < list->Count() && size_t(r) < d.EchoList.size(); ++r) {
        const TEchoListItem *row = list->GetItem(r);
        const TEchoViewerPoint &p = d.EchoList[size_t(r)];
        const TColor colour = p.Selected ? selected : clDefault;
        AddSeriesXY(SeriesEchoList, row->ExtraValue2(), row->ExtraValue(), p.Label, colour);
        if (withAD)
            AddSeriesXY(SeriesEchoListAD, row->ExtraValue2(), row->AmplADValue(), p.Label, colour);
    }
    DrawNoiseSeries();

    TEchoMapItems *map = storage->EchoMap(0);
    const bool mapHasSamples = map && map->Count() > 0;
    std::optional<TEchoViewerRange> range;
    if (mapHasSamples && d.EchoMap.empty()) {
        // No microvolt point (the dead zone is not in use): the map's own extent.
        const double last = map->GetItem(map->Count() - 1)->DistValue();
        // The axis ends a fifth beyond the last sample: a map ending at 5 gives 0 to 6. A last
        // distance that is zero, negative or not finite leaves the range empty.
        if (std::isfinite(last) && last > 0)
            range = TEchoViewerRange{0, 1.2 * last};
    } else {
        range = EchoViewerBottomRange(d.EchoMap,
                                      EchoListBarSeries()->Count() > 0 ? EchoListBarSeries()->MaxXValue() : 0.0,
                                      mapHasSamples, false);
    }
    SetBottomAxesRange(range);
    // Has to follow the filling of the echo map, because the threshold line is worked out with the
    // number of points in that series.
    EchoInfoParamsChanged();
    FitLeftAxisMaximum();
    UpdateSelfSaveFromData();
    EndUpdate();
}

void TKR700EchoListMapWForm::EchoInfoParamsChanged()
{
    if (!DrawInfoAxisLabels(false))
        return;
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();

    const bool withAD = FEnableShowADIncremensSeries;
    const TEchoViewerThreshold t = EchoViewerThresholdLine(*storage, FSettings, EchoMapSeries()->Count(), withAD);
    if (!t.Drawn) {
        // A code of fewer than four characters (or missing limits) leaves the line as it
        // is; one whose first four characters are not all digits clears it.
        TEchoMapInfoParameters *infos = storage->EchoMapParamInfos();
        TEchoMapInfoParamItem *code = infos ? infos->GetParamItem(5) : nullptr;
        TEchoMapInfoParamItems *items = storage->EchoInfoParameters();
        const bool limits = items && items->FindItemByParamNumberID(67) && items->FindItemByParamNumberID(68) &&
                            items->FindItemByParamNumberID(82);
        if (!code || !code->UsedOn() || !limits)
            return;
        // The length is that of the formatted number: 123 gives three characters and the old line
        // stays, while 12.5 gives four, one of them no digit, and the line is cleared.
        const QString text = FloatToStr(code->GetValueInFloat(), TFormatSettings::Current());
        if (text.size() < 4)
            return;
        ClearSeries(SeriesThreshold);
        if (withAD)
            ClearSeries(SeriesThresholdAD);
        SetTopLeftInfoText(QString());
        SetTopLeftInfoVisible(false);
        return;
    }
    ClearSeries(SeriesThreshold);
    if (withAD)
        ClearSeries(SeriesThresholdAD);
    if (t.Proximity) {
        SetTopLeftInfoText(tr("Proximity measurement is active."));
        SetTopLeftInfoVisible(true);
    } else {
        SetTopLeftInfoText(QString());
        SetTopLeftInfoVisible(false);
    }
    FillSeries(SeriesThreshold, t.Line);
    if (withAD)
        FillSeries(SeriesThresholdAD, t.LineAD);
}

// ================================================================ KV700

TKV700EchoListMapWForm::TKV700EchoListMapWForm(QWidget *owner) : TKR700EchoListMapWForm(owner)
{
    // The chart layer's filled markers stand for the gradient ones.
    EchoMapSeries()->SetPointerVisible(true);
}

bool TKV700EchoListMapWForm::IsFamilyEngine(QObject *engine) const
{
    // Without this override a KV700 engine would fail the KR700 cast and the window would never be
    // linked to its network.
    return qobject_cast<THART_OstKV700 *>(engine) != nullptr;
}

// ================================================================ echo pages

TBaseListMapWForm *TKR700EchoListMapFrame::CreateEchoListMapDiagramForm()
{
    auto *form = new TKR700EchoListMapWForm(this);
    // The page may have received its user level before the window existed, so the level is handed
    // over here. Later changes arrive through UserSecurityLevelChanged.
    form->SetUserSecurityLevel(UserSecurityLevel());
    return form;
}

void TKR700EchoListMapFrame::UserSecurityLevelChanged(uint8_t level)
{
    TEchoListMapFrame::UserSecurityLevelChanged(level);
    if (TBaseListMapWForm *form = GetEchoListMapDiagramForm())
        form->SetUserSecurityLevel(level);
}

TKV700EchoListMapFrame::TKV700EchoListMapFrame(QWidget *parent) : TKR700EchoListMapFrame(parent)
{
    AttentionInfoLabel()->setFixedWidth(570);
    WarningMsgEchoDrawNotSupportedLabel()->resize(3, 13);
}

TBaseListMapWForm *TKV700EchoListMapFrame::CreateEchoListMapDiagramForm()
{
    // Builds its own window instead of extending the inherited method, which would create the
    // KR700 one.
    auto *form = new TKV700EchoListMapWForm(this);
    form->SetUserSecurityLevel(UserSecurityLevel());
    return form;
}
