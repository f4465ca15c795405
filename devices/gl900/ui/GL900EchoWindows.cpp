/*
 * Extends the shared echo diagram with a polarity colour, a second threshold line, a gain caption
 * and an import of samples. Each redraw pulls its data from the window's echo info storage: the
 * base class draws, and the overrides here supply the sample colours and the interface line. The
 * polarity colour lives in the settings dialog, which saves and loads it together with the base
 * settings. The import doesn't draw its samples itself: it hands the file to the engine that is
 * the parent of the storage, then redraws from the storage.
 */
#include "GL900EchoWindows.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "ColorComboBox.h"
#include "DialogService.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItem.h"
#include "EchoMapItems.h"
#include "HARTOstGL900.h"
#include "IniFile.h"
#include "MySpinEdit.h"
#include "ThresholdMapItems.h"
#include "ThresholdSettingsItemEditFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <cmath>

// ------------------------------------------------------------ settings dialog

namespace {
const QString PolarityColorKey = QStringLiteral("PolartyColor"); // the settings files spell it so
}

TGL900EchoMapDiagramSettingsForm::TGL900EchoMapDiagramSettingsForm(QWidget *owner)
    : TEchoMapDiagramSettingsForm(owner)
{
    // The page hangs under the tree node of the series, so it relies on the base constructor
    // having built the tree.
    auto *node = new QTreeWidgetItem(SeriesNode(), QStringList{tr("Polarity Color Settings")});
    QWidget *page = PageFrame(AddPage(tr("Polarity Color settings"), node));
    page->setObjectName(QStringLiteral("DiagramSettings_PolaritySignalColorSettings"));
    auto *group = new QGroupBox(tr("Colour"), page);
    FPolarityColor = new TColorComboBox(group);
    FPolarityColor->setObjectName(QStringLiteral("PolarityColorColorComboBox"));
    // Selected before OnChange is attached below, so the default red can't mark the settings as
    // changed.
    FPolarityColor->SetSelected(DefaultPolarityColor);
    (new QVBoxLayout(group))->addWidget(FPolarityColor);
    page->layout()->addWidget(group);
    // The cast relies on PageFrame giving the page a vertical layout. The stretch takes up the
    // spare height and keeps the group at the top.
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    FPolarityColor->OnChange = [this](QObject *) { MarkSettingsChanged(); };
    // Comes after the new node has been added, so that the node is part of the tree when it is
    // expanded.
    ExpandTree();
}

TColor TGL900EchoMapDiagramSettingsForm::PolarityColor() const { return FPolarityColor->Selected(); }

void TGL900EchoMapDiagramSettingsForm::SetPolarityColor(TColor aColor) { FPolarityColor->SetSelected(aColor); }

// The base settings go first; if they fail, the colour isn't written and the caller gets false.
bool TGL900EchoMapDiagramSettingsForm::SaveExtraSettings(TIniFile *ini, const QString &section)
{
    if (!TEchoMapDiagramSettingsForm::SaveExtraSettings(ini, section))
        return false;
    ini->WriteInteger(section, PolarityColorKey, int32_t(PolarityColor()));
    return true;
}

bool TGL900EchoMapDiagramSettingsForm::LoadExtraSettings(TIniFile *ini, const QString &section)
{
    if (!TEchoMapDiagramSettingsForm::LoadExtraSettings(ini, section))
        return false;
    // A file without the section or the key is no error: the colour selected at the moment stays,
    // and the load still succeeds.
    if (ini->SectionExists(section) && ini->ValueExists(section, PolarityColorKey))
        SetPolarityColor(TColor(ini->ReadInteger(section, PolarityColorKey, int32_t(DefaultPolarityColor))));
    return true;
}

// ------------------------------------------------------------ echo diagram

TT400EchoListMapWForm::TVariant TGL900EchoListMapWForm::GL900Variant()
{
    TVariant v;
    v.OnlyValidEchoListRows = false;
    v.ReleaseSkipsLocked = true;
    return v;
}

// The variant is an argument of the base constructor, so GL900Variant has to be static: it runs
// before any member of this class exists.
TGL900EchoListMapWForm::TGL900EchoListMapWForm(QWidget *owner) : TT400EchoListMapWForm(owner, GL900Variant())
{
    FShowNegSignal = new QCheckBox(tr("Show polarity"), BalPanel());
    FShowNegSignal->setObjectName(QStringLiteral("ShowNegSignalCheckBox"));
    FShowNegSignal->setChecked(true);
    // Qt emits clicked for a user's click but not for setChecked, so code that sets the box has to
    // ask for the redraw itself.
    connect(FShowNegSignal, &QCheckBox::clicked, this, [this] { ShowNegSignalCheckBoxClick(); });
    // Without a box layout on the panel the check box is still a child of it, but has no place in
    // a layout.
    if (auto *left = qobject_cast<QBoxLayout *>(BalPanel()->layout()))
        left->insertWidget(0, FShowNegSignal);

    // A service engineer's import of recorded samples: built, never shown.
    FImportPanel = new QWidget(BalPanel());
    FImportPanel->setObjectName(QStringLiteral("GL900EchoImportPanel"));
    auto *import = new QVBoxLayout(FImportPanel);
    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    FLoadConvGomb = new QPushButton(tr("Load && conv file"), FImportPanel);
    FLoadConvGomb->setObjectName(QStringLiteral("BitBtn2"));
    connect(FLoadConvGomb, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    import->addWidget(FLoadConvGomb);
    // Value type and decimals are set before the value, so that a factor such as -0.21867, with
    // five decimals, goes into an edit already prepared for six.
    const auto spin = [&](const char *aName, const QString &aHint, double aValue) {
        auto *edit = new TMySpinEdit(FImportPanel);
        edit->setObjectName(QLatin1String(aName));
        edit->setToolTip(aHint);
        edit->SetValueType(vtFloat);
        edit->SetDecimal(6);
        edit->SetValue(aValue);
        import->addWidget(edit);
        return edit;
    };
    FCoarseTx = spin("MySpinEdit1", QStringLiteral("Coarsetx"), 16.5);
    FRatio = spin("MySpinEdit2", QStringLiteral("Ratio"), 0.0105);
    FOffset = spin("MySpinEdit3", QStringLiteral("Offset"), -0.21867);
    import->addWidget(new QLabel(QStringLiteral("minta szám:"), FImportPanel));
    FSampleCount = new QLabel(QStringLiteral("-"), FImportPanel);
    FSampleCount->setObjectName(QStringLiteral("Label2"));
    import->addWidget(FSampleCount);
    FImportPanel->hide();

    // Virtual calls made in the base constructor don't reach the overrides of this class, so the
    // first interface series is made here.
    EnsureInterfaceSeries();
}

// PolarityColor casts the dialog to this type; with any other dialog the cast gives null and the
// user's colour gives way to the default.
TEchoMapDiagramSettingsForm *TGL900EchoListMapWForm::CreateDiagramSettingsForm()
{
    return SetUpDiagramSettingsForm(new TGL900EchoMapDiagramSettingsForm(this));
}

TColor TGL900EchoListMapWForm::PolarityColor() const
{
    auto *settings = qobject_cast<TGL900EchoMapDiagramSettingsForm *>(DiagramSettingsForm());
    return settings ? settings->PolarityColor() : TGL900EchoMapDiagramSettingsForm::DefaultPolarityColor;
}

// The box and the colour are read at each call, so a change of either shows only after a redraw.
// Positive samples, and all samples while the box is cleared, get clDefault.
TColor TGL900EchoListMapWForm::EchoMapSampleColor(const TEchoMapItem &aSample) const
{
    return FShowNegSignal && FShowNegSignal->isChecked() && aSample.Negativ() ? PolarityColor() : clDefault;
}

void TGL900EchoListMapWForm::EchoListMapChartClickSeries(TChartSeries *series, int valueIndex,
                                                          Qt::MouseButton button, int x, int y)
{
    // The index passed in counts points of the interface line and means nothing for the threshold
    // line. The mouse position is therefore tested again on the threshold series, and a miss (-1)
    // ends the click here. Clicks on other series pass through unchanged.
    if (series && series == FInterfaceSeries.data()) {
        TChartSeries *threshold = ThresholdSeries();
        valueIndex = threshold ? threshold->Clicked(x, y) : -1;
        if (valueIndex < 0)
            return;
        series = threshold;
    }
    TT400EchoListMapWForm::EchoListMapChartClickSeries(series, valueIndex, button, x, y);
}

void TGL900EchoListMapWForm::EnsureInterfaceSeries()
{
    // The QPointer turns null when the chart deletes the series, so this method can be called at
    // any time and adds a line only when there is none.
    if (FInterfaceSeries)
        return;
    TChartSeries *s = EchoListMapChart()->AddSeries(TSeriesKind::Line);
    s->SetName(QStringLiteral("InterfaceThresholdSeries"));
    s->SetTitle(tr("Interface threshold"));
    // Red is in the low byte: 33023 is 0x0080FF, which gives red 255, green 128, blue 0.
    s->SetColor(TColor(33023)); // orange
    s->SetPenWidth(2);
    s->SetPenStyle(TSeriesPenStyle::Dash);
    s->SetPointerVisible(true);
    s->SetPointerStyle(TPointerStyle::Diamond);
    // Stays out of the legend until RefreshInterfaceThresholdSeries finds points.
    s->SetShowInLegend(false);
    FInterfaceSeries = s;
}

void TGL900EchoListMapWForm::ClearDiagramData()
{
    TT400EchoListMapWForm::ClearDiagramData();
    // Has to follow the base call: if clearing deleted the interface series, a new one is made; if
    // not, this does nothing.
    EnsureInterfaceSeries();
}

void TGL900EchoListMapWForm::SetInterfaceOffsetEditVisible(bool aVisible)
{
    if (TThresholdSettingsItemEditFrame *frame = ThresholdSettingsItemEditFrm()) {
        if (frame->IntfMainTHOffsetValueSPE)
            frame->IntfMainTHOffsetValueSPE->setVisible(aVisible);
        if (frame->InterfaceOffsetValueCaptionLabel)
            frame->InterfaceOffsetValueCaptionLabel->setVisible(aVisible);
    }
}

void TGL900EchoListMapWForm::RefreshInterfaceThresholdSeries()
{
    EnsureInterfaceSeries();
    TChartSeries *series = FInterfaceSeries.data();
    // Emptied before the storage is looked at, so that without storage or points no old line stays
    // on the chart.
    series->Clear();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage) {
        series->SetShowInLegend(false);
        SetInterfaceOffsetEditVisible(false);
        return;
    }
    TThresholdMapItems *map = storage->InterfaceThresholdMap();
    const bool hasPoints = map && map->Count() > 0;
    series->SetShowInLegend(hasPoints);
    SetInterfaceOffsetEditVisible(hasPoints);
    if (!hasPoints)
        return;
    const bool editing = Editing();
    for (int32_t i = 0; i < map->Count(); ++i) {
        const TThresholdMapItem *p = map->GetItem(i);
        // Skipped points shift the numbering: with points 0, 1 and 2 and point 1 hidden, point 2
        // becomes index 1 of the series. Don't use a series index as a map index.
        if (!p->Visible())
            continue;
        series->AddXY(p->DistValue(), p->AmplValue(),
                      PointLabel(p->DistValue(), p->DistUnitStr(), p->DistUnitCode(), p->AmplValue(), p->AmplUnitStr()),
                      editing && p->EditableThisPoint() ? clRed : clDefault);
    }
}

void TGL900EchoListMapWForm::RefreshDiagramFromStorage()
{
    TT400EchoListMapWForm::RefreshDiagramFromStorage();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TEchoMapItems *map = storage ? storage->EchoMap(0) : nullptr;
    // No storage or no map counts as 0; the initial dash lasts only until the first refresh.
    FSampleCount->setText(QString::number(map ? map->Count() : 0));
}

void TGL900EchoListMapWForm::EchoInfoParamsChanged()
{
    TT400EchoListMapWForm::EchoInfoParamsChanged();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TEchoMapInfoParamItems *items = storage ? storage->EchoInfoParameters() : nullptr;
    TEchoMapInfoParamItem *gain = items ? items->FindItemByParamNumberID(GainInfoParamNumber) : nullptr;
    // Without the gain parameter the corner text stays as the base call left it.
    if (!gain)
        return;
    const double value = gain->GetValueInFloat();
    // Written as a negated comparison so that NaN is caught too; "value < 0" would let it through.
    if (!gain->UsedOn() || !(value >= 0)) {
        SetTopLeftInfoVisible(false);
        SetTopLeftInfoText(QString());
        return;
    }
    // The parameter counts from 0 and the text from 1: a value of 4 shows as "Gain: 5 stage".
    SetTopLeftInfoText(QString::asprintf("Gain: %0.0f stage", value + 1));
    SetTopLeftInfoVisible(true);
}

void TGL900EchoListMapWForm::BitBtn2Click()
{
    TFileDialogOptions options;
    options.DefaultExt = QStringLiteral("csv");
    options.Filter = QStringLiteral("csv|*.csv");
    const TFileDialogResult result = DialogService().OpenFileDialog(options);
    if (!result.Accepted())
        return;
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    // The engine is reached as the QObject parent of the storage; with no storage or another kind
    // of parent the import ends here.
    auto *engine = storage ? qobject_cast<THART_OstGL900 *>(storage->parent()) : nullptr;
    if (!engine)
        return;
    if (!engine->LoadEchoFromCsvFile(result.FileName, FCoarseTx->Value(), FRatio->Value(), FOffset->Value())) {
        DialogService().MessageDlg(tr("Loading the echo samples from the file failed!\r\n%1").arg(result.FileName),
                                   mtWarning, {mbOK});
        return;
    }
    // Reached only after a successful load; it also brings the sample count up to date.
    RefreshDiagramFromStorage();
}

// ------------------------------------------------------------ echo page

TT400EchoListMapWForm *TGL900EchoListMapFrame::NewThresholdDiagramForm() { return new TGL900EchoListMapWForm(this); }

TBaseListMapWForm *TGL900EchoListMapFrame::CreateEchoListMapDiagramForm()
{
    TBaseListMapWForm *form = TEchoThresholdListMapFrame::CreateEchoListMapDiagramForm();
    // Set on the form before the caller receives it, so it is in place ahead of the first start.
    form->SetEnabledRefreshAtFirstStart(false);
    return form;
}
