/*
 * Lets a user load a saved echo data file, look at its diagram and parameters, and export it as
 * CSV. A load fills the storage, whose header handler only sets the device identification aside;
 * once the load has succeeded, ApplyPendingIdentification puts it in force. The device type then
 * decides how RefreshDiagramFromStorage draws, and EchoInfoParamsChanged adds the labels and, for
 * microvolt types, the threshold line. The user security level decides whether the additional
 * AD-increment series exist. The functions at the end find, create, show and free the viewer for
 * the main window.
 */
#include "ListMapViewerForm.h"

#include "Chart.h"
#include "DialogService.h"
#include "EchoInfoParamListView.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "Format.h"
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "SaveFileChoice.h"
#include "TimeOutMsgForms.h"
#include "UserSecurityLevelUnlockForms.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

const char *const ViewerDatFilter = QT_TRANSLATE_NOOP("TListMapViewerForm", "Device Echo map data file|*.dat");
const char *const ViewerCsvFilter = QT_TRANSLATE_NOOP("TListMapViewerForm", "Device Echo map data file csv|*.csv");

// Indexes for ClearSeries and FillSeries, which must agree with the chart's own numbering. The AD
// ones are used only while FEnableShowADIncremensSeries is on.
constexpr int SeriesEchoMap = 2, SeriesThreshold = 3, SeriesEchoList = 5;
constexpr int SeriesEchoMapAD = 6, SeriesThresholdAD = 7, SeriesEchoListAD = 8;

} // namespace

// ---- creation ----

TListMapViewerForm::TListMapViewerForm(QWidget *owner) : TEchoViewerListMapWForm(owner)
{
    // The loaded identification (38669, -1) is already in place for Init's
    // CreateADIncAndUVSeries through the member initialisers.
    setWindowTitle(tr("Echo Diagram - Diagram Viewer"));
    BuildViewerWidgets();
}

TListMapViewerForm *TListMapViewerForm::Create(QWidget *owner)
{
    // Init runs on the finished object, so virtual calls made in it reach the overrides of a
    // derived class, which calls from this constructor would not.
    auto *viewer = new TListMapViewerForm(owner);
    viewer->Init();
    return viewer;
}

void TListMapViewerForm::Init()
{
    // The base step runs on every call; the flag below holds back only the viewer's own part.
    TBaseListMapWForm::Init();
    if (FViewerInitDone)
        return;
    FViewerInitDone = true;
    SetPossibleUseRightPanel(true);
    SetPossibleUseButtonPanel(true);
    Action(QStringLiteral("Action_ShowButtonsPanel"))->trigger();
    // The information list is what a file viewer is looked at for.
    SetRightPanelVisible(true);
    SetRefreshEnabled(false);
    SetShowNoiseSeries(false);
    // Init resets this, so a caller who wants the open dialog on showing must switch it on
    // afterwards.
    FEnabledAutoOpenAtStart = false;
    // Written directly, without the redraw that SetUVoltDivValue would ask for. The setters that
    // follow do ask for one, but RefreshDiagramFromStorage returns at once while no storage is
    // set, and the viewer's own is set last.
    FSettings.UVoltDiv = 1.0;
    SetDistGainModeOn(true);
    SetShowAdoJel(false);
    SetNotShowAdoJelOffszetDist(0.0);
    SetThresholdLineLogOrLinMode(1);
    SetLeftManginInPixel(30);
    SetEnableShowADIncremensSerieses(false);
    FUnitCodeTable = new THARTUnitCodeTableComp(this);
    FValueUnitConverter = NewObject<TOstHARTValueConverter>(this);
    FValueUnitConverter->SetUnitCodeTable(FUnitCodeTable);
    FMyEchoInfoStorageHolder = new TEchoInfoStorageHolder(this);
    FMyEchoInfoStorageHolder->EchoMapParamInfos()->SetCheckOnUserSecurityLevel(true);
    // The handler captures this; the destructor deletes the storage, so the handler does not
    // outlive the viewer.
    FMyEchoInfoStorageHolder->SetOnEndReadExtendedDataFromXMLHeader(
        [this](QObject *holder, pugi::xml_node node) { return ReadExtendedHeaderData(holder, node); });
    SetEchoInfoStorageHolder(FMyEchoInfoStorageHolder);
}

TListMapViewerForm::~TListMapViewerForm()
{
    // The order matters: the converter goes before the unit code table it was given, and the
    // storage is detached from the base before it is deleted, so that no pointer to it stays
    // behind. All of them are also children of this object, and Qt takes a deleted child off its
    // parent's list, so nothing is freed twice.
    delete FValueUnitConverter;
    FValueUnitConverter = nullptr;
    delete FUnitCodeTable;
    FUnitCodeTable = nullptr;
    SetEchoInfoStorageHolder(nullptr);
    delete FMyEchoInfoStorageHolder;
    FMyEchoInfoStorageHolder = nullptr;
}

void TListMapViewerForm::BuildViewerWidgets()
{
    resize(907, height());
    TChart *chart = EchoListMapChart();
    // FitLeftAxisMaximum reads this step back when it works out the top of the axis, so changing
    // it moves the upper limit as well as the scale marks.
    chart->LeftAxis()->SetIncrement(5);
    EchoListBarSeries()->SetActive(false);
    EchoListBarSeries()->SetShowInLegend(false);
    ThresholdSeries()->SetActive(true);
    EchoListTriangleSeries()->SetActive(true);
    // The echo marks share the amplitude axis with the map and the threshold line, which is why
    // FitLeftAxisMaximum can compare the maxima of all three.
    EchoListTriangleSeries()->SetVertAxis(chart->LeftAxis());

    // Built in the constructor, so the list is there when Init sets the storage and
    // AfterEchoInfoStorageHolderChange passes the parameters on.
    FEchoInfoParamLV = new TEchoInfoParamListView(JobbPanel());
    FEchoInfoParamLV->setObjectName(QStringLiteral("EchoInfoParamLV"));
    FEchoInfoParamLV->ValueValidVisibilitySettings()->SetNotValidValueReplacmentText(QStringLiteral("-"));
    FEchoInfoParamLV->SetEditModeOnAccessSettings({emas_SelectAll, emas_DeSelectAll, emas_SelectInvert, emas_EditItem});
    FEchoInfoParamLV->SetCheckUserSecurityLevel(true);
    // Wide enough that the captions ("P31 - Sound velocity at 20 degC") and values
    // such as "2410.000" show whole in this platform's list font.
    FEchoInfoParamLV->AddOrUpdateColumn(eiplv::Name, tr("Name"), true, false, -1, false, eiplv::ColumnMinWidth, 215);
    FEchoInfoParamLV->AddOrUpdateColumn(eiplv::Value, tr("Value"), true, false, -1, false, eiplv::ColumnMinWidth, 75);
    FEchoInfoParamLV->AddOrUpdateColumn(eiplv::Unit, tr("Unit"), true, false, -1, false, 40, 45);
    auto *right = new QVBoxLayout(JobbPanel());
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(FEchoInfoParamLV);
    JobbPanel()->setMinimumWidth(355);

    // The button, the menu entry and DoAfterShow all use this one action. The empty name makes
    // LoadDataFromFile ask for a file.
    QAction *load = Action(QStringLiteral("Action_LoadDataFromFile"));
    connect(load, &QAction::triggered, this, [this] { LoadDataFromFile(QString(), true); });
    FActionSaveDataToCSVFile = new QAction(tr("Save to csv file..."), this);
    FActionSaveDataToCSVFile->setObjectName(QStringLiteral("Action_SaveDataToCSVFile"));
    FActionSaveDataToCSVFile->setProperty("category", QStringLiteral("FileOperations"));
    addAction(FActionSaveDataToCSVFile);
    connect(FActionSaveDataToCSVFile, &QAction::triggered, this, [this] { SaveDataToCSVFile(QString(), true); });

    FLoadFromFileGomb = new QToolButton(ButtonsPanel());
    FLoadFromFileGomb->setObjectName(QStringLiteral("LoadFromFileGomb"));
    // A tool button shows the icon text, which drops a trailing "..." unless set.
    load->setIconText(load->text());
    FLoadFromFileGomb->setDefaultAction(load);
    FLoadFromFileGomb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (auto *row = qobject_cast<QHBoxLayout *>(ButtonsPanel()->layout()))
        row->insertWidget(0, FLoadFromFileGomb);

    FFileOperationsMenu = PopupMenu()->addMenu(tr("File Operations"));
    FFileOperationsMenu->setObjectName(QStringLiteral("FileOperationsMenu"));
    FFileOperationsMenu->addAction(load);
    FFileOperationsMenu->addAction(FActionSaveDataToCSVFile);
}

// ---- identification from the file ----

bool TListMapViewerForm::ReadExtendedHeaderData(QObject *, pugi::xml_node node)
{
    // Taken only when the whole file loads (ApplyPendingIdentification).
    return EchoViewerReadIdentification(node, FPendingIdentification);
}

void TListMapViewerForm::ApplyPendingIdentification()
{
    // Taking the identification also empties the pending one, so it cannot be applied again after
    // a later file.
    const TEchoViewerIdentification ident = std::exchange(FPendingIdentification, {});
    if (ident.DevID)
        SetLoadedDevID(*ident.DevID);
    // A file that names no type leaves the present one in force. A new type changes the drawing
    // rules, so the diagram is redrawn once SetLoadedDevTypeID has rebuilt the series.
    if (ident.DevTypeID && *ident.DevTypeID != FLoadedDevDevTypeID) {
        SetLoadedDevTypeID(*ident.DevTypeID);
        RefreshDiagramFromStorage();
    }
}

void TListMapViewerForm::SetLoadedDevTypeID(int32_t id)
{
    if (id == FLoadedDevDevTypeID)
        return;
    // Removal has to happen under the old type. RemoveADIncSeries does nothing for type -1, so
    // storing a new id of -1 first would leave the old series in the chart.
    RemoveADIncSeries();
    FLoadedDevDevTypeID = id;
    CreateADIncAndUVSeries();
}

void TListMapViewerForm::SetLoadedDevID(int32_t id)
{
    if (id != FLoadedDevDevID)
        FLoadedDevDevID = id;
}

// ---- files ----

int TListMapViewerForm::LoadDataFromFile(const QString &aFileName, bool aShowMessages)
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return -1003;
    QString name = aFileName;
    if (name.isEmpty()) {
        TFileDialogOptions options;
        options.Filter = tr(ViewerDatFilter);
        options.FileMustExist = true;
        name = DialogService().OpenFileDialog(options).FileName;
    }
    // The name is still empty when the dialog was cancelled; nothing has been touched up to here.
    if (name.isEmpty())
        return -1;
    // LoadFromFile calls the header handler while it reads, so leftovers must go before it starts,
    // or a file without an identification would take over an earlier one.
    FPendingIdentification = {};
    const int32_t count = storage->LoadFromFile(name, true);
    // Tested before the count, so a checksum error gives -2 whatever number of records was read.
    if (storage->LastLoadedCRCIsError()) {
        FPendingIdentification = {};
        if (aShowMessages)
            DialogService().MessageDlg(tr("Error loading file") + tr(" :") + tr("incorrect checksum") + tr("!") +
                                           QStringLiteral("\r\n") + tr("Loading failed!"),
                                       mtError, {mbOK});
        return -2;
    }
    if (count <= 0) {
        FPendingIdentification = {};
        if (aShowMessages)
            DialogService().MessageDlg(tr("Error loading file") + tr("!") + QStringLiteral("\r\n") +
                                           tr("Loading failed!") + QStringLiteral("\r\n") + storage->LastLoadError(),
                                       mtError, {mbOK});
        return -3;
    }
    // Reached only after both failure checks, which keeps the type and device id of the previous
    // file when a load fails.
    ApplyPendingIdentification();
    if (aShowMessages)
        DialogService().MessageDlg(tr("Load successful!"), mtInformation, {mbOK});
    return 1;
}

int TListMapViewerForm::SaveDataToCSVFile(const QString &aFileName, bool aShowMessages)
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage)
        return -1003;
    // Map 0 stands for the loaded data here, as it does in the drawing and in DoAfterShow.
    TEchoMapItems *map = storage->EchoMap(0);
    if (!map || map->Count() == 0) {
        if (aShowMessages)
            DialogService().MessageDlg(tr("You must read the data file to save the data!\r\n"
                                          "Please read the data file again and press the save button again!"),
                                       mtWarning, {mbOK});
        return -2;
    }
    TFileDialogOptions options;
    options.Filter = tr(ViewerCsvFilter);
    options.DefaultExt = QStringLiteral("csv");
    const TSaveFileChoice choice = ChooseFileToSave(
        options, OverwriteOrSaveNothing(tr("The specified file already exists!\r\nOverwrite?"), aShowMessages),
        [](const TFileDialogResult &Chosen) { return WithExtension(Chosen.FileName, QStringLiteral(".csv")); }, aFileName);
    // An answer of mrNo means that overwriting was refused; anything else without a chosen file
    // counts as cancelled.
    if (!choice.Chosen())
        return choice.Answer == mrNo ? -3 : -1;
    // Results below 1 are failures and are all reported as 0.
    if (storage->SaveToCSVFile(choice.FileName, choice.Exists) < 1)
        return 0;
    if (aShowMessages)
        DialogService().ShowMessage(tr("Save successful!"));
    return 1;
}

// ---- display switches ----

void TListMapViewerForm::SetUVoltDivValue(double value)
{
    FSettings.UVoltDiv = value;
    RefreshDiagramFromStorage();
}

// ---- AD-increment series ----

void TListMapViewerForm::SetEnableShowADIncremensSerieses(bool value)
{
    if (value == FEnableShowADIncremensSeries)
        return;
    // The flag comes first because CreateADIncAndUVSeries reads it to decide between adding and
    // removing. The series must then be in place before the redraw, which fills them when the flag
    // is on.
    FEnableShowADIncremensSeries = value;
    CreateADIncAndUVSeries();
    RefreshDiagramFromStorage();
    SwitchMicroVoltSeriesForADInc(value);
    ArrangeExtraAxes();
}

void TListMapViewerForm::CreateADIncAndUVSeries()
{
    if (FLoadedDevDevTypeID == -1)
        return;
    // Serves both directions: with the flag off, a call takes the series away instead of adding
    // them.
    if (!FEnableShowADIncremensSeries) {
        RemoveADIncSeries();
        return;
    }
    AddADIncAxisAndSeries();
}

void TListMapViewerForm::RemoveADIncSeries()
{
    if (FLoadedDevDevTypeID == -1)
        return;
    RemoveADIncAxisAndSeries();
}

void TListMapViewerForm::UserSecurityLevelChanged(uint8_t level)
{
    TBaseListMapWForm::UserSecurityLevelChanged(level);
    // Level 17 still hides the AD series; 18 is the first that shows them.
    SetEnableShowADIncremensSerieses(level > 17);
}

// ---- drawing ----

void TListMapViewerForm::RefreshDiagramFromStorage()
{
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    if (!storage || FLoadedDevDevTypeID == -1)
        return;
    // Two separate choices: adInc picks the drawing rules from the device type, while withAD says
    // whether the additional AD series are filled as well. Either can be on without the other.
    const bool adInc = EchoViewerIsADIncType(FLoadedDevDevTypeID);
    const bool withAD = FEnableShowADIncremensSeries;
    TChart *chart = EchoListMapChart();
    // There must be no return between here and EndUpdate, or the update would stay open.
    BeginUpdate();
    ClearSeries(SeriesEchoMap);
    if (withAD) {
        ClearSeries(SeriesEchoMapAD);
        ClearSeries(SeriesEchoListAD);
    }
    const TEchoViewerDrawing d = adInc ? EchoViewerADIncDrawing(*storage, FSettings, withAD)
                                       : EchoViewerMicroVoltDrawing(*storage, FSettings, FValueUnitConverter, withAD);
    SetAxisTitleUnit(d.DistUnit, chart->BottomAxis());
    chart->BottomAxis()->SetIncrement(d.BottomIncrement);
    SetSeriesUnit(d.AmplUnit, SeriesEchoList, true);
    SetSeriesUnit(d.AmplUnit, SeriesEchoMap, true);
    SetSeriesUnit(d.AmplUnit, SeriesThreshold, false);
    if (withAD)
        FillSeries(SeriesEchoMapAD, d.EchoMapAD);
    FillSeries(SeriesEchoMap, d.EchoMap);
    // AD types bring their threshold with the drawing. For the other types EchoInfoParamsChanged
    // computes it further down, as it needs the number of points in the filled echo map series.
    if (adInc) {
        ClearSeries(SeriesThreshold);
        FillSeries(SeriesThreshold, d.Threshold);
        if (withAD) {
            // Emptied first too, so that redraws do not pile points up.
            ClearSeries(SeriesThresholdAD);
            FillSeries(SeriesThresholdAD, d.ThresholdAD);
        }
    }
    ClearSeries(SeriesEchoList);
    FillSeries(SeriesEchoList, d.EchoList);
    if (withAD)
        FillSeries(SeriesEchoListAD, d.EchoListAD);
    DrawNoiseSeries();
    TEchoMapItems *map = storage->EchoMap(0);
    const std::optional<TEchoViewerRange> range =
        EchoViewerBottomRange(d.EchoMap, EchoListBarSeries()->Count() > 0 ? EchoListBarSeries()->MaxXValue() : 0.0,
                              map && map->Count() > 0, adInc);
    // SetBottomAxesRange would leave the axes as they are when there is no range; here they must
    // go back to automatic, or the limits of an earlier drawing would remain.
    for (TChartAxis *axis : {chart->BottomAxis(), Bottom2Axes(), Bottom3Axes()}) {
        if (!axis)
            continue;
        if (range) {
            axis->SetAutomatic(false);
            axis->SetMinMax(range->Minimum, range->Maximum);
        } else {
            axis->SetAutomatic(true);
        }
    }
    // This comes before FitLeftAxisMaximum because it may redraw the threshold line, whose highest
    // point counts towards the top of the axis.
    EchoInfoParamsChanged();
    FitLeftAxisMaximum();
    EndUpdate();
}

void TListMapViewerForm::EchoInfoParamsChanged()
{
    if (FLoadedDevDevTypeID == -1)
        return;
    const bool adInc = EchoViewerIsADIncType(FLoadedDevDevTypeID);
    // A true result also means that there is a storage, so it can be dereferenced below without
    // another test.
    if (!DrawInfoAxisLabels(adInc))
        return;
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    // The threshold of AD types was already filled by RefreshDiagramFromStorage; going on would
    // wipe it.
    if (adInc)
        return;
    const bool withAD = FEnableShowADIncremensSeries;
    const TEchoViewerThreshold t = EchoViewerThresholdLine(*storage, FSettings, EchoMapSeries()->Count(), withAD);
    // Cleared before the Drawn test, so that a threshold no longer to be drawn does not leave its
    // old line standing.
    ClearSeries(SeriesThreshold);
    if (withAD)
        ClearSeries(SeriesThresholdAD);
    if (!t.Drawn)
        return;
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

// ---- other overrides ----

void TListMapViewerForm::AfterEchoInfoStorageHolderChange()
{
    TBaseListMapWForm::AfterEchoInfoStorageHolderChange();
    // Without a storage the list is given null, so that it does not hold on to the parameters of
    // one about to be deleted.
    if (FEchoInfoParamLV) {
        TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
        FEchoInfoParamLV->SetEchoInfoParamHolder(storage ? storage->EchoMapParamInfos() : nullptr);
    }
}

void TListMapViewerForm::DoAfterShow()
{
    TBaseListMapWForm::DoAfterShow();
    TEchoInfoStorageHolder *storage = EchoInfoStorageHolder();
    TEchoMapItems *map = storage ? storage->EchoMap(0) : nullptr;
    // The dialog opens only for an empty map, so a viewer that was loaded before it is shown does
    // not ask for another file.
    if (FEnabledAutoOpenAtStart && map && map->Count() == 0)
        ActionLoadDataFromFile()->trigger();
}

TUserSecurityLevelUnlockForm *TListMapViewerForm::CreateUserLevelDialog()
{
    // The caller takes ownership: ShowUserSecurityLevelDialog puts the result in a unique_ptr, so
    // an override must return an object made with new.
    return new TUserSecurityLevelUnlockForm(this);
}

void TListMapViewerForm::ShowUserSecurityLevelDialog()
{
    std::unique_ptr<TUserSecurityLevelUnlockForm> dialog(CreateUserLevelDialog());
    dialog->SetSuperUserEnabled(true);
    dialog->SetCalUserEnabled(false);
    dialog->SetServiceUserEnabled(true);
    // A cancelled dialog leaves the present level in force.
    if (dialog->exec() == QDialog::Accepted)
        SetUserSecurityLevel(dialog->UserSecurityLevel());
}

bool TListMapViewerForm::eventFilter(QObject *watched, QEvent *event)
{
    if (TBaseListMapWForm::eventFilter(watched, event))
        return true;
    // The widget test must precede the cast, since a filter can be given objects that are not
    // widgets. Comparing windows leaves out key presses in dialogs opened above the viewer.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Masking drops other flags such as the keypad one. Alt is kept in the mask so that
    // Ctrl+Shift+Alt+F10 does not match.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F10 && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        ShowUserSecurityLevelDialog();
        return true;
    }
    return false;
}

// ---- the main window's entry points ----

TListMapViewerForm *EchoMapFileViewerOf(QWidget *mainWindow)
{
    // With no name given, the first direct child of this type is taken; viewers nested deeper are
    // not found.
    return mainWindow ? mainWindow->findChild<TListMapViewerForm *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowEchoMapFileViewer(QWidget *mainWindow)
{
    if (TListMapViewerForm *existing = EchoMapFileViewerOf(mainWindow)) {
        existing->show();
        existing->raise();
        existing->activateWindow();
        return;
    }
    TListMapViewerForm *viewer = nullptr;
    {
        // The inner scope destroys the wait message before the viewer's modal loop begins.
        TTimeOutMsgForm wait(mainWindow);
        wait.SetOkGombVisible(false);
        const QString loading = TListMapViewerForm::tr("Loading progress... please wait!");
        wait.Show(QString(), loading, 5, loading);
        // Creating the viewer keeps the event loop from running, so pending events are handled now
        // to let the message paint.
        QCoreApplication::processEvents();
        viewer = TListMapViewerForm::Create(mainWindow);
        wait.close();
    }
    // exec returns when the viewer is closed and the delete follows. This viewer must therefore
    // not carry WA_DeleteOnClose as well, which would free it a second time.
    viewer->exec();
    delete viewer;
}

bool LoadEchoMapFileViewerFromCommandLine(QWidget *mainWindow, const QString &aFileName)
{
    TListMapViewerForm *viewer = EchoMapFileViewerOf(mainWindow);
    // Remembered so that a failed load deletes only a viewer made by this call, never one that was
    // already there.
    const bool created = viewer == nullptr;
    if (created)
        viewer = TListMapViewerForm::Create(mainWindow);
    // The comparison with 1 is needed because the failure codes are negative and would count as
    // true.
    if (viewer->LoadDataFromFile(aFileName, false) == 1) {
        // Shown without a modal loop after the start: closing it frees it, so that
        // the Tools action opens a fresh one later.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        return true;
    }
    // An empty viewer left behind would only answer the Tools action instead of a new one.
    if (created)
        delete viewer;
    return false;
}
