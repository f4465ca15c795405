#include "T400PrgWindows.h"

#include "DevIdentFrames.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DevWindowRegistration.h"
#include "DialogService.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoInfoStorageHolder.h"
#include "EchoPageBatchSteps.h"
#include "EchoParamFrames.h"
#include "EchoPrgRules.h"
#include "EchoThresholdViews.h"
#include "EchoTotalizerSimulationGroups.h"
#include "FastPageRWMode.h"
#include "HARTNetwork.h"
#include "HARTOstT400.h"
#include "LoggerFrames.h"
#include "MyBaseComboBox.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyEMHCheckBox.h"
#include "MyPHCheckBox.h"
#include "MyPHComboBox.h"
#include "ParameterHolder.h"
#include "ParameterHolderV3.h"
#include "SweepControlDataSettings.h"
#include "T400Frames.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettingsItemEditForm.h"
#include "ThresholdSettingsListView.h"
#include "VMTOnOffFramesV3.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

// ------------------------------------------------------------ the form data

namespace {

const QString Ostrand = QStringLiteral("Ostrand");
const QString Brannick = QStringLiteral("Brannick");
const QString Graniel = QStringLiteral("Graniel");
const QString GranielCaption = QStringLiteral("Graniel - K50 Non-Contact Radar");
const QString GranielPage = QStringLiteral("Device (K50 - Non-Contact Radar)");
const QString HoldUntilErrorDelay = QStringLiteral("Hold until error delay time=0");
const QString HoldUntilDecade = QStringLiteral("Hold until decade \"b\"=0");

} // namespace

const std::vector<TT400FormData> &T400FormDataTable()
{
    // Class, caption, device page, device name, maker, six systems, OCT mode fixed,
    // table conversion, OCT V3 list tags, OC-Table list tags, identification editor,
    // load section pauses, first echo-loss choice, flumes without the maker word.
    static const std::vector<TT400FormData> rows = {
        {"THARTOstT400PrgWForm", QStringLiteral("Ostrand - TR400 BrambleVANE"),
         QStringLiteral("Device (TR400 - BrambleVANE)"), QStringLiteral("TR-400"), Ostrand, true, true, false, false,
         true, true, true, HoldUntilErrorDelay, false},
        {"THARTOstTV400PrgWForm", QStringLiteral("Ostrand - TV400 BrambleVANE"),
         QStringLiteral("Device (TV400 - BrambleVANE)"), QStringLiteral("TV-400"), Ostrand, false, false, true, false,
         true, false, false, HoldUntilErrorDelay, false},
        {"THARTOstTL800PrgWForm", QStringLiteral("Ostrand - TV800 BrambleVANE"),
         QStringLiteral("Device (TV800 - BrambleVANE)"), QStringLiteral("TV-800"), Ostrand, false, false, true, true,
         true, false, false, HoldUntilErrorDelay, false},
        {"THARTOstT400BrannickPrgWForm", QStringLiteral("Brannick - HBV-9"), QStringLiteral("Device (HBV-9)"),
         QStringLiteral("HBV-9"), Brannick, true, true, false, false, false, true, true, HoldUntilErrorDelay, true},
        {"THARTOstTV400BrannickPrgWForm", QStringLiteral("Brannick - HBV-2"), QStringLiteral("Device (HBV-2)"),
         QStringLiteral("HBV-2"), Brannick, true, false, true, false, false, false, false, HoldUntilErrorDelay, true},
        {"THARTOstT400GranielPrgWForm", GranielCaption, GranielPage, QStringLiteral("K50"), Graniel, true, true, false,
         true, true, true, true, HoldUntilDecade, true},
        {"THARTOstTV400GranielPrgWForm", GranielCaption, GranielPage, QStringLiteral("K50"), Graniel, true, false, true,
         true, false, false, false, HoldUntilErrorDelay, true},
        {"THARTOstTL800GranielPrgWForm", GranielCaption, GranielPage, QStringLiteral("K50"), Graniel, false, false, true,
         true, true, false, false, HoldUntilErrorDelay, false},
    };
    return rows;
}

const TT400FormData &T400FormData(const char *aClassName)
{
    const std::vector<TT400FormData> &rows = T400FormDataTable();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const TT400FormData &r) { return qstrcmp(r.ClassName, aClassName) == 0; });
    return it == rows.end() ? rows.front() : *it;
}

// ------------------------------------------------------------ the window

namespace {

QPushButton *NewButton(QWidget *aParent, const QString &aCaption, const QString &aName, std::function<void()> aClick)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    QObject::connect(button, &QPushButton::clicked, aParent, [click = std::move(aClick)] { click(); });
    return button;
}

} // namespace

THARTOstT400PrgWForm::THARTOstT400PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstEchoV3PrgWForm(AOwner, aParameterHolder)
{
}

THART_OstT400 *THARTOstT400PrgWForm::T400Engine() const { return qobject_cast<THART_OstT400 *>(Engine()); }

QWidget *THARTOstT400PrgWForm::ProfileRow(const QString &aName) const
{
    for (QWidget *row : FProfileRows)
        if (row->objectName() == aName)
            return row;
    return nullptr;
}

void THARTOstT400PrgWForm::Init()
{
    FForm = &T400FormData(metaObject()->className());
    SetEnabledAutoValueConvertByUnitCodeVMT(FForm->AutoValueConvertVMT);
    BuildSpecialGroups();
    BuildThresholdPage();
    BuildEchoMapPage();
    BuildErrorMaskPage();
    BuildProfilePages();
    THARTOstEchoV3PrgWForm::Init();
    setWindowTitle(FForm->Caption);
    Page(pg_Device)->setWindowTitle(FForm->DevicePageCaption);
    PageTree()->setMinimumWidth(250);
    setMinimumHeight(std::max(minimumHeight(), 840));
    DeviceInfoBox()->SetDeviceName(FForm->DeviceName);
    DeviceInfoBox()->SetDeviceFactoryName(FForm->MakerName);
    BuildIdentificationEditor();
    BindFrames();
    if (THART_OstT400 *e = T400Engine())
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    FinishProfileWindowSetup();
}

// ------------------------------------------------------------ profile pages

namespace {

using echoparamframes::EchoListRow;
using echoparamframes::EchoSpinRow;

const QStringList PvSources = {QStringLiteral("Distance=10"), QStringLiteral("Level=11"),
                               QStringLiteral("Volume=12"),   QStringLiteral("Mass=13"),
                               QStringLiteral("Flow=14"),     QStringLiteral("Ullage Volume=15"),
                               QStringLiteral("Level%=16"),   QStringLiteral("Volume%=17")};

QStringList Lines(std::initializer_list<const char *> aLines)
{
    QStringList lines;
    for (const char *line : aLines)
        lines << QString::fromUtf8(line);
    return lines;
}

// One bound row of a profile page.
struct TProfileRow
{
    const char *Name;
    QString Caption;
    int32_t Param;
    TParamDigitSType Digit; // pdst_NotSegmented: a number row
    int Decimals = 3;
    QStringList List = {};  // the form's list; fixed when Fixed
    bool Fixed = false;
    bool Disabled = false;
    QString Hint = QString();
    bool CheckUsed = true;  // off: the row stays shown whatever the item's used state
};

QWidget *AddRows(QWidget *aParent, const QString &aGroup, const std::vector<TProfileRow> &aRows,
                 QList<QWidget *> &aAll)
{
    auto *group = new QGroupBox(aGroup, aParent);
    auto *layout = new QVBoxLayout(group);
    for (const TProfileRow &r : aRows) {
        QWidget *row = nullptr;
        if (r.Digit == pdst_NotSegmented && r.List.isEmpty()) {
            TMyPHSpinEditForDTM *spin = EchoSpinRow(group, r.Name, r.Caption, r.Param);
            spin->ValueSpinEdit()->SetDecimal(r.Decimals);
            row = spin;
        } else {
            TMyPHComboBoxForDTM *list = EchoListRow(group, r.Name, r.Caption, r.Param, r.Digit);
            list->ValueComboBox()->SetUseValueNameList(!r.Fixed);
            list->ValueComboBox()->SetItems(r.List);
            row = list;
        }
        if (auto *bound = qobject_cast<TMyBaseControlWithPHForDTM *>(row))
            bound->CPHSettings()->SetCheckUsedState(r.CheckUsed);
        row->setToolTip(r.Hint);
        row->setEnabled(!r.Disabled);
        layout->addWidget(row);
        aAll << row;
    }
    return group;
}

QWidget *ScrollPage(QWidget *aPage)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *inner = new QWidget;
    auto *scroll = new QScrollArea(aPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    return inner;
}

void Finish(QWidget *aInner) { static_cast<QVBoxLayout *>(aInner->layout())->addStretch(); }

} // namespace

void THARTOstT400PrgWForm::BuildProfilePages()
{
    const QStringList systems =
        FForm->SixCalculationSystems
            ? Lines({"Metric (EU)=0", "Imperial (US)=1", "Regio 2 / SI=2", "Regio 2 / Imperial=3", "Regio 3 / SI=4",
                     "Regio 4 / SI=5"})
            : Lines({"Metric (EU)=0", "Imperial (US)=1"});

    QWidget *app = ScrollPage(AddBasicPage(tr("Application")));
    app->layout()->addWidget(AddRows(app, tr("Operating mode"),
                                     {{"OperatingMode", tr("Operating mode"), 0, pdst_DigitA, 0,
                                       Lines({"Normal=0", "High sensitivity=1"}), true}},
                                     FProfileRows));
    app->layout()->addWidget(AddRows(
        app, tr("Calculation system"), {{"CalculationSystem", tr("Calculation system"), 0, pdst_DigitC, 0, systems}},
        FProfileRows));
    app->layout()->addWidget(AddRows(app, tr("Engineering units"),
                                     {{"EngineeringUnits", tr("Engineering units"), 0, pdst_DigitB, 0,
                                       Lines({"m=0", "cm=1", "mm=2"})}},
                                     FProfileRows));
    auto *attention = new QLabel(tr("Attention!") + QLatin1Char('\n') +
                                     tr("Any change in these parameters will result in resetting of all other user "
                                        "parameters!"),
                                 app);
    attention->setWordWrap(true);
    app->layout()->addWidget(attention);
    Finish(app);

    QWidget *config = ScrollPage(AddBasicPage(tr("Measurement configuration")));
    const QStringList volumeUnits = Lines({"litre=0", "hL=1", "m3=2", "million litre=3"});
    config->layout()->addWidget(AddRows(
        config, tr("Measurement configuration"),
        {
            {"ZeroLevelDist", tr("Zero-level dist.:"), 4, pdst_NotSegmented, 3, {}, false, false,
             tr("Zero-level distance (P04)")},
            {"MinimumP05", tr("Minimum (P05):"), 5, pdst_NotSegmented},
            {"FarEndP06", tr("Far end (P06):"), 6, pdst_NotSegmented},
            {"DampingTime", tr("Damping time:"), 20, pdst_NotSegmented, 0},
            {"MeasurementMode", tr("Measurement mode (PV source):"), 1, pdst_DigitA, 0, PvSources, true},
            {"Temperature", tr("Temperature:"), 0, pdst_DigitD, 0, Lines({"°C=0", "°F=1"})},
            {"VolumeUnits", tr("Volume units:"), 2, pdst_DigitB, 0, volumeUnits},
            {"MassUnits", tr("Mass units:"), 2, pdst_DigitA, 0, Lines({"kg=0", "tons=1", "US tons=2"})},
            {"FlowUnits", tr("Flow units:"), 304, pdst_DigitA, 0,
             Lines({"m3/sec=2", "litre/sec=0", "HL/sec=1", "MLitre/sec=3"}), false, true, QString(), false},
            {"TimeUnits", tr("Time:"), 2, pdst_DigitC, 0, Lines({"sec=0", "min=1", "hour=2", "day=3"})},
            {"SecondaryValueSource", tr("Secondary value source (SV):"), 1, pdst_DigitC, 0,
             PvSources + Lines({"Temp=40", "TOT1=41", "TOT2=42"})},
            {"TOTUnits", tr("TOT units:"), 2, pdst_DigitD, 0, volumeUnits},
        },
        FProfileRows));
    auto *farEnd = new QLabel(tr("If the value is zero, then far end blocking is disabled."), config);
    config->layout()->addWidget(farEnd);
    auto *diagram = new QLabel(config);
    diagram->setObjectName(QStringLiteral("MeasureConfigDiagram"));
    diagram->setPixmap(QPixmap(QStringLiteral(":/frames/T400MeasureConfig.svg")));
    diagram->setAlignment(Qt::AlignCenter);
    config->layout()->addWidget(diagram);
    Finish(config);

    const QStringList tvSources =
        PvSources + Lines({"Dist2=20", "Level2=21", "Volume2=22", "Mass2=23", "Delta-Dist=30", "Delta-Level=31",
                           "Delta-Volume=32", "Delta-Mass=33", "Temp=40", "TOT1=41", "TOT2=42"});
    QWidget *config2 = ScrollPage(AddBasicPage(tr("Measurement configuration 2")));
    config2->layout()->addWidget(AddRows(config2, tr("Measurement configuration 2"),
                                         {
                                             {"TertiaryValueSource", tr("Tertiary value source (TV):"), 30,
                                              pdst_DigitA, 0, tvSources, false, true},
                                             {"QuaternaryValueSource", tr("Quaternary value source (QV):"), 30,
                                              pdst_DigitC, 0, tvSources, false, true},
                                         },
                                         FProfileRows));
    Finish(config2);

    FOutputsFrm = new TOutputsFrameT400;
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    EchoFramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);

    QWidget *optim = ScrollPage(AddBasicPage(tr("Measurement optimization")));
    optim->layout()->addWidget(AddRows(
        optim, tr("Measurement optimization"),
        {
            {"LevelDescentRate", tr("Level descent rate (emptying speed):"), 27, pdst_NotSegmented},
            {"LevelElevationRate", tr("Level elevation rate (filling speed):"), 26, pdst_NotSegmented},
            {"ThresholdOffset", tr("Threshold offset:"), 34, pdst_NotSegmented},
            {"SpecificGravity", tr("Specific gravity:"), 32, pdst_NotSegmented},
            {"SensingDistance", tr("Sensing distance:"), 3, pdst_NotSegmented, 3, {}, false, false,
             tr("Max. sensing distance (P03)")},
            {"EchoSelection", tr("Selection of Echo within the measuring window:"), 25, pdst_DigitA, 0,
             Lines({"Automatic=0", "First=1", "Second=2", "Highest amplitude=3", "Last=4"})},
            {"ErrorDelay", tr("Error delay:"), 28, pdst_DigitB, 0,
             Lines({"No delay=0", "10 sec=1", "20 sec=2", "30 sec=3", "1 min.=4", "2 min.=5", "5 min.=6",
                    "15 min.=7"})},
            {"EchoLossHandling", tr("Echo loss handling:"), 28, pdst_DigitA, 0,
             QStringList{FForm->FirstEchoLossChoice} +
                 Lines({"Hold (no time limit)=1", "Charging Simulation (at sensed speed)=2",
                        "Charging Simulation (P26 / 27 at max. Speed)=3", "Empty tank=4", "Full tank=5"})},
        },
        FProfileRows));
    auto *warning = new QLabel(tr("WARNING! Read the manual before changing these parameters."), optim);
    optim->layout()->addWidget(warning);
    Finish(optim);

    QWidget *tankPage = AddBasicPage(tr("Tank/Silo parameters"), tr("Volume measurement"));
    // The volume group goes under the tank frame, whose rows take the page's width.
    auto *tankLayout = new QVBoxLayout(tankPage);
    FTankFrm = new TT400DevTankSiloFrame(tankPage);
    FTankFrm->setObjectName(QStringLiteral("TankSiloFrm"));
    tankLayout->addWidget(FTankFrm, 1);
    tankLayout->addWidget(AddRows(tankPage, tr("Total tank volume"),
                                  {{"TotalTankVolume", tr("Total tank volume"), 47, pdst_NotSegmented}},
                                  FProfileRows));

    FOCTFrm = new TVMT_OnOffWitRPanelListWTP_FrameV3;
    FOCTFrm->setObjectName(QStringLiteral("OCTableFrm"));
    EchoFramePage(AddBasicPage(tr("OC-Table")), FOCTFrm);

    FFlowFrm = new TDevT400FlowMeasFrame;
    FFlowFrm->setObjectName(QStringLiteral("FlowFrm"));
    FFlowFrm->setEnabled(false);
    EchoFramePage(AddBasicPage(tr("Flow measurement")), FFlowFrm);
}

// ------------------------------------------------------------ threshold settings

QString THARTOstT400PrgWForm::ThresholdFileFilter()
{
    return tr("Threshold settings data file|*.ths|Any file|*.*");
}
QString THARTOstT400PrgWForm::ThresholdLoadFailedText()
{
    return tr("Loading the \"threshold\" setting data from a file failed!");
}
QString THARTOstT400PrgWForm::ThresholdSaveFailedText()
{
    return tr("Saving the \"threshold\" setting data to a file failed!");
}

QString THARTOstT400PrgWForm::FileExistsText() { return tr("The file already exists!\r\nOverwrite?"); }

void THARTOstT400PrgWForm::BuildThresholdPage()
{
    FThresholdPage = AddPage(FPageControl, tr("Threshold settings"));
    FThresholdPage->setObjectName(QStringLiteral("ThresholdSettingsTabSheet"));
    auto *layout = new QVBoxLayout(FThresholdPage);
    auto *mainGroup = new QGroupBox(tr("Main Threshold Settings"), FThresholdPage);
    FMainLV = NewEchoThresholdSettingsView(mainGroup, "MainThresholdSettingsLV", false);
    (new QVBoxLayout(mainGroup))->addWidget(FMainLV);
    auto *maskGroup = new QGroupBox(tr("Mask Threshold Settings"), FThresholdPage);
    FMaskLV = NewEchoThresholdSettingsView(maskGroup, "MaskThresholdSettingsLV", true);
    FMainLV->SetColumnAutoSize(thslv::Name, false, 350);
    FMaskLV->SetColumnAutoSize(thslv::Name, false, 290);
    (new QVBoxLayout(maskGroup))->addWidget(FMaskLV);
    layout->addWidget(mainGroup, 1);
    layout->addWidget(maskGroup, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewButton(this, tr("Refresh Threshold settings"), QStringLiteral("RefreshThresholdSettingsGomb"),
                                  [this] { RefreshThresholdSettingsGombClick(); }));
    buttons->addWidget(NewButton(this, tr("Send Threshold settings"), QStringLiteral("SendThresholdSettingsGomb"),
                                  [this] { SendThresholdSettingsGombClick(); }));
    buttons->addWidget(NewButton(this, tr("Reset Threshold settings"), QStringLiteral("ResetThresholdSettingsGomb"),
                                  [this] { ResetThresholdSettingsGombClick(); }));
    QPushButton *load = NewButton(this, tr("Load Th. settings from file"), QStringLiteral("LoadThresholdSettingsGomb"),
                                   [this] { LoadThresholdSettingsFromFileGombClick(); });
    load->setToolTip(tr("Load Threshold settings from file"));
    QPushButton *save = NewButton(this, tr("Save Th. settings to file"), QStringLiteral("SaveThresholdSettingsGomb"),
                                   [this] { SaveThresholdSettingsToFileGombClick(); });
    save->setToolTip(tr("Save Threshold settings to file"));
    buttons->addWidget(load);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addLayout(buttons);
    const auto edit = [this](QObject *, TThresholdSettingsItem *aItem, bool &aOk, const TShowColumnsSettings &) {
        TThresholdSettingsItemEditForm form(this);
        form.SetThresholdSettingsItem(aItem);
        aOk = form.exec() == QDialog::Accepted;
        if (aOk)
            if (THART_OstT400 *e = T400Engine())
                e->EchoInfoStorageHolder()->StartReCalcThresholdMaps();
    };
    FMainLV->OnUserEditItem = edit;
    FMaskLV->OnUserEditItem = edit;
}

void THARTOstT400PrgWForm::RefreshThresholdSettingsGombClick()
{
    if (THART_OstT400 *e = T400Engine()) {
        e->PrepareReadTresholdCurveDescriptorInfo();
        StartDeviceBatch(sys_stat_ReadSettings);
    }
}

void THARTOstT400PrgWForm::SendThresholdSettingsGombClick()
{
    if (THART_OstT400 *e = T400Engine(); e && e->PrepareWriteTresholdCurveDescriptorInfo())
        StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstT400PrgWForm::ResetThresholdSettingsGombClick()
{
    if (THART_OstT400 *e = T400Engine(); e && e->PrepareFactoryResetWithOverwriteUserThresholdWithCalTh())
        StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstT400PrgWForm::LoadThresholdSettingsFromFileGombClick()
{
    THART_OstT400 *e = T400Engine();
    if (!e)
        return;
    TFileDialogOptions options;
    options.Title = tr("Load Threshold settings from file...");
    options.Filter = ThresholdFileFilter();
    options.DefaultExt = QStringLiteral("ths");
    const TFileDialogResult result = DialogService().OpenFileDialog(options);
    if (!result.Accepted())
        return;
    if (e->EchoInfoStorageHolder()->LoadOnlyThresholdDescriptorSettingsValuesFromFile(result.FileName, false) <= 0)
        DialogService().MessageDlg(ThresholdLoadFailedText(), mtWarning, {mbOK});
}

void THARTOstT400PrgWForm::SaveThresholdSettingsToFileGombClick()
{
    THART_OstT400 *e = T400Engine();
    if (!e)
        return;
    TFileDialogOptions options;
    options.Title = tr("Save Threshold settings to file...");
    options.Filter = ThresholdFileFilter();
    options.DefaultExt = QStringLiteral("ths");
    QString name;
    while (name.isEmpty()) {
        const TFileDialogResult result = DialogService().SaveFileDialog(options);
        if (!result.Accepted())
            return;
        // Whatever filter was chosen, the file is a threshold settings file.
        const QFileInfo info(result.FileName);
        const QString candidate = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ths");
        options.FileName = candidate;
        if (QFileInfo::exists(candidate) &&
            DialogService().MessageDlg(FileExistsText(), mtWarning, {mbYes, mbCancel}) != mrYes)
            continue;
        name = candidate;
    }
    if (e->EchoInfoStorageHolder()->SaveToFileOnlyUserThresholdDescriptorSettings(name, true, true) <= 0)
        DialogService().MessageDlg(ThresholdSaveFailedText(), mtWarning, {mbOK});
}

// ------------------------------------------------------------ echo map

void THARTOstT400PrgWForm::BuildEchoMapPage()
{
    FEchoMapPage = AddPage(FPageControl, tr("Echo Map"));
    FEchoMapPage->setObjectName(QStringLiteral("EchoMapTabSheet"));
    FEchoFrm = new TT400EchoListMapFrame;
    FEchoFrm->setObjectName(QStringLiteral("EchoListMapFrame"));
    EchoFramePage(FEchoMapPage, FEchoFrm);
}

void THARTOstT400PrgWForm::AllowEchoMapsByFastPageMode()
{
    if (THART_OstT400 *e = T400Engine())
        FEchoFrm->SetEchoMapPossibleUseEnabled(e->IsFastTableByPageReadWriteModeSupported() &&
                                              e->IsPossibleUsedFastTableByPageReadWriteMode());
}

void THARTOstT400PrgWForm::EchoFrameGetGombEvent(int aCode)
{
    THART_OstT400 *e = T400Engine();
    TBaseHARTNetwork *net = Network();
    if (!e || !net)
        return;
    const TSweepControlDataSettingsHolder *sweep = e->SweepControlDataSettings();
    const bool editMode =
        sweep && sweep->UserSweepControlSettings() && sweep->UserSweepControlSettings()->EditModeEnabled();
    const echoprg::TEchoFrameRequest r = echoprg::EchoFrameRequestForCode(aCode, editMode);
    switch (r.Kind) {
    case echoprg::TEchoFrameRequest::StopRepeat: net->StopAutoTimerRepeatMode(); return;
    case echoprg::TEchoFrameRequest::ListsAndMaps:
        if (!e->PrepareReadSupportedEchoListAndMapsReadBatch(true, r.ReadAllInfoParams, r.ReturnToMeasuring,
                                                             r.StartWithAnalysisOff, true))
            return;
        break;
    case echoprg::TEchoFrameRequest::ListOnly:
        e->PrepareEchoListOnlyReadBatch();
        if (e->IsBatchListEmpty())
            return;
        break;
    case echoprg::TEchoFrameRequest::None: return;
    }
    if (r.Repeat)
        net->StartSingleBatchCommandListAutoTimerRepeatMode(DevIndex(), FEchoFrm->AutoRefreshTimeValue(),
                                                           sys_stat_ReadingDeviceData);
    else
        StartDeviceBatch(sys_stat_ReadingDeviceData);
}

void THARTOstT400PrgWForm::AutoUpdateStopped() { FEchoFrm->StopLekeres(); }

// ------------------------------------------------------------ error masks

void THARTOstT400PrgWForm::BuildErrorMaskPage()
{
    FErrorMaskPage = AddPage(FPageControl, tr("Error Mask Settings"));
    FErrorMaskPage->setObjectName(QStringLiteral("ErrorMaskSettingsTabSheet"));
    auto *layout = new QHBoxLayout(FErrorMaskPage);
    const auto group = [&](int32_t aParam, uint32_t aDefault, const QString &aValueCaption,
                           const QString &aGroupCaption, const char *aSpinName, std::initializer_list<int> aOrder,
                           TKx700ProDevErrorMasksHolder *&aHolder, TMyPHSpinEditForDTM *&aSpin,
                           QGroupBox *&aBoxGroup, QList<TMyErrorMasksCheckBox *> &aBoxes) {
        aHolder = new TKx700ProDevErrorMasksHolder(this);
        aHolder->SetErrorMasksParamID(aParam);
        aHolder->SetErrorMasksParamDigit(pdst_NotSegmented);
        aHolder->SetDefaultErrorMasksValue(aDefault);
        auto *column = new QVBoxLayout;
        aSpin = EchoSpinRow(FErrorMaskPage, aSpinName, aValueCaption, aParam, 200, 100);
        aSpin->ValueSpinEdit()->SetDecimal(0);
        aSpin->setEnabled(false);
        column->addWidget(aSpin);
        aBoxGroup = new QGroupBox(aGroupCaption, FErrorMaskPage);
        auto *boxes = new QVBoxLayout(aBoxGroup);
        for (int bit : aOrder) {
            auto *box = new TMyErrorMasksCheckBox(aBoxGroup);
            box->setObjectName(QStringLiteral("%1Bit%2").arg(QLatin1String(aSpinName)).arg(bit));
            box->CEMHSettings()->SetBitID(bit);
            box->SetDevErrorMasksHolder(aHolder);
            if (TErrorMasksBitsItem *item = aHolder->ErrorMasksBits()->FoundItemByByteBitID(bit))
                box->setText(item->CaptionName());
            boxes->addWidget(box);
            aBoxes << box;
        }
        aBoxGroup->setEnabled(false);
        column->addWidget(aBoxGroup);
        column->addStretch();
        layout->addLayout(column);
    };
    group(39, 65535, tr("Error mask value (P39):"), tr("Allowed Field comm. error indication (P39)"),
          "ErrorMaskValueSPE", {6, 15, 14, 13, 12, 11, 10, 9, 8, 7, 5, 4, 3, 2, 1, 0}, FMasksP39, FMaskP39SPE,
          FBoxGroupP39, FBoxesP39);
    group(38, 1, tr("Relay Error mask value (P38):"), tr("Allowed Relay error indication (P38)"),
          "ErrorMaskP38ValueSPE", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, FMasksP38, FMaskP38SPE,
          FBoxGroupP38, FBoxesP38);
}

// ------------------------------------------------------------ special page

QStringList THARTOstT400PrgWForm::ResetModes()
{
    return Lines({"Restart=0", "Clear User Lock, Restart=1", "Clear User Lock, Load Defaults, Restart=2",
                  "P98=Default HWID, Reinit=3", "Reset Calibration Data=4", "Overwrite USR Threshold with CAL=10",
                  "Reset CAL and USR Threshold to FW defaults=11", "Full Factory Reset=85"});
}

void THARTOstT400PrgWForm::BuildSpecialGroups()
{
    FTotalizerGroup = new TEchoTotalizerGroup(SpecialPage());
    FTotalizerGroup->ClearTOT1Gomb()->setToolTip(tr("Clear Totalizer TOT1"));
    FTotalizerGroup->OnClearConfirmed = [this] { ClearTOT1Confirmed(); };
    FSimGroup = new TEchoSimulationGroup(SpecialPage());
    FSimGroup->Frame()->SetOverAllTimeEditVisible(true);
    FSimGroup->Frame()->SimulationModeComboBox()->SetItems(
        Lines({"Off=0", "Triangle wave=1", "Fix value (P86)=2",
               "Triangle wave - Simulation between parameter values P86, P87 with cycle time P85=3",
               "Square signal - Simulation between parameter values P86, P87 with cycle time P85=4"}));
    FSimGroup->Frame()->SetSimMode(0);
    FSimGroup->SetActions({
        [this](uint16_t aMode, uint16_t aCycleTime, float aLower, float aUpper) {
            THART_OstT400 *e = T400Engine();
            return e && e->PrepareEnterExitSimulationMode(aMode, aCycleTime, aLower, aUpper,
                                                          uint16_t(FSimGroup->Frame()->SimOverAllTime()));
        },
        [this] {
            THART_OstT400 *e = T400Engine();
            return e && e->PrepareExitSimulationMode();
        },
        [this] {
            THART_OstT400 *e = T400Engine();
            return e && e->PrepareReadSimulationParameters();
        },
        [this](TSystemStatus aState) { StartDeviceBatch(aState); },
    });
    FFactoryResetGroup = new QGroupBox(tr("Factory Reset"), SpecialPage());
    FFactoryResetGroup->setObjectName(QStringLiteral("FactoryResetGroup"));
    auto *reset = new QHBoxLayout(FFactoryResetGroup);
    reset->addWidget(new QLabel(tr("Reset mode:"), FFactoryResetGroup));
    FResetMode = new TMyBaseComboBox(FFactoryResetGroup);
    FResetMode->setObjectName(QStringLiteral("ResetModeComboBox"));
    FResetMode->SetCaptionValueMode(true);
    FResetMode->SetCaptionValueMultiValueSeparator(QStringLiteral(";"));
    FResetMode->SetItems(ResetModes());
    FResetMode->setCurrentIndex(0);
    reset->addWidget(FResetMode, 1);
    reset->addWidget(NewButton(this, tr("Send selected Reset command"), QStringLiteral("SendFactoryResetGomb"),
                                [this] { SendFactoryResetGombClick(); }));
    FFactoryResetGroup->hide();
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout())) {
        special->insertWidget(0, FFactoryResetGroup);
        special->insertWidget(0, FSimGroup);
        special->insertWidget(0, FTotalizerGroup);
    }
}

void THARTOstT400PrgWForm::ClearTOT1Confirmed()
{
    THART_OstT400 *e = T400Engine();
    if (!e || !AskDevicePasswordIfLocked())
        return;
    e->PrepareTOT1ClearBatch();
    StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstT400PrgWForm::SendFactoryResetGombClick()
{
    THART_OstT400 *e = T400Engine();
    const int mode = SelectedResetMode();
    if (e && mode >= 0 && e->PreapreFactoryResetWithOnlyMode(uint8_t(mode)))
        StartDeviceBatch(sys_stat_SendSettings);
}

// A caption may hold '=' itself ("P98=Default HWID, Reinit=3"): the value is after the last.
int THARTOstT400PrgWForm::SelectedResetMode() const
{
    const QString line = FResetMode->Items().value(FResetMode->currentIndex());
    bool ok = false;
    const int mode = line.mid(line.lastIndexOf(QLatin1Char('=')) + 1).trimmed().toInt(&ok);
    return ok && line.contains(QLatin1Char('=')) ? mode : -1;
}

void THARTOstT400PrgWForm::RefreshSimulationFieldsFromDevice()
{
    THART_OstT400 *e = T400Engine();
    if (!e)
        return;
    for (int p = 84; p <= 88; ++p)
        ShowSimulationParameter(p, e->GetParam(p).Value);
}

bool THARTOstT400PrgWForm::ShowSimulationParameter(int aIndex, double aValue)
{
    if (aIndex < 84 || aIndex > 88 || !std::isfinite(aValue))
        return false;
    TSzimulaciosSettingsFrame *f = FSimGroup->Frame();
    switch (aIndex) {
    case 84: f->SetSimMode(int32_t(aValue)); break;
    case 85: f->SetSimCycleTime(int32_t(aValue)); break;
    case 86: f->SetSimLowerValue(aValue); break;
    case 87: f->SetSimUpperValue(aValue); break;
    default: f->SetSimOverAllTime(int32_t(aValue)); break;
    }
    return true;
}

void THARTOstT400PrgWForm::SimulationUnitChanged(const QString &aUnit) { FSimGroup->Frame()->SetSimParamsUnitsStr(aUnit); }

// ------------------------------------------------------------ identification editor

void THARTOstT400PrgWForm::BuildIdentificationEditor()
{
    if (!FForm->IdentificationEditor)
        return;
    FIdEditor = new QGroupBox(Page(pg_Device));
    FIdEditor->setObjectName(QStringLiteral("IdentificationEditor"));
    auto *layout = new QVBoxLayout(FIdEditor);
    for (const QString &hint : {QStringLiteral("Készülék serial number"), QStringLiteral("Part number"),
                                QStringLiteral("Eltero szam"), QStringLiteral("Sensor serial number")}) {
        auto *row = new QHBoxLayout;
        auto *check = new QCheckBox(FIdEditor);
        check->setChecked(true);
        auto *edit = new QLineEdit(FIdEditor);
        edit->setMaxLength(16);
        edit->setToolTip(hint);
        row->addWidget(check);
        row->addWidget(edit);
        layout->addLayout(row);
        FIdChecks << check;
        FIdEdits << edit;
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewButton(this, tr("Read"), QStringLiteral("ReadDeviceIDDatasGomb"),
                                  [this] { ReadDeviceIDDatasGombClick(); }));
    buttons->addWidget(NewButton(this, tr("Write"), QStringLiteral("WriteDeviceIDdataGomb"),
                                  [this] { WriteDeviceIDdataGombClick(); }));
    layout->addLayout(buttons);
    FIdEditor->hide();
}

void THARTOstT400PrgWForm::ReadDeviceIDDatasGombClick()
{
    THART_OstT400 *e = T400Engine();
    if (e && e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber,
                                                          tFactIDTable_ElteroSzam, tFactIDTable_SensorSerialNumber})))
        StartDeviceBatch(sys_stat_ReadCalData);
}

void THARTOstT400PrgWForm::WriteDeviceIDdataGombClick()
{
    THART_OstT400 *e = T400Engine();
    if (!e || FIdEdits.size() != 4)
        return;
    TDeviceFactoryIDTablesDataHolder *tables = e->FactoryIDTables();
    TFactoryIDTableTypes which;
    const TFactoryIDTableType kinds[] = {tFactIDTable_SerialNumber, tFactIDTable_ArticleNumber,
                                         tFactIDTable_ElteroSzam, tFactIDTable_SensorSerialNumber};
    for (int i = 0; i < 4; ++i) {
        if (!FIdChecks[i]->isChecked())
            continue;
        const QString text = FIdEdits[i]->text();
        switch (i) {
        case 0: tables->SetOstrandSerialNumber(text); break;
        case 1: tables->SetPartNumber(text); break;
        case 2: tables->SetElteroSzam(text); break;
        default: tables->SetSensorSerialNumber(text); break;
        }
        which |= FactoryIDTables({kinds[i]});
    }
    if (e->PrepareWrFactoryIDTables(which, true))
        StartDeviceBatch(sys_stat_SendCalData);
}

// ------------------------------------------------------------ binding and events

void THARTOstT400PrgWForm::BindFrames()
{
    BindFormLists();
    TParameterHolderV3 *v3 = ParameterHolderV3();
    for (QWidget *row : FProfileRows)
        if (auto *bound = qobject_cast<TMyBaseControlWithPHForDTM *>(row))
            bound->SetParameterHolder(v3);
    for (auto *spin : {FMaskP39SPE, FMaskP38SPE})
        spin->SetParameterHolder(v3);
    for (QWidget *frame : {static_cast<QWidget *>(FOutputsFrm), static_cast<QWidget *>(FTankFrm),
                           static_cast<QWidget *>(FFlowFrm)})
        for (auto *bound : frame->findChildren<TMyBaseControlWithPHForDTM *>())
            bound->SetParameterHolder(v3);
    for (TKx700ProDevErrorMasksHolder *h : {FMasksP39, FMasksP38}) {
        h->SetParameterHolder(v3);
        h->SetParameterHolderUsedOn(true);
    }
    FOCTFrm->SetLehetNullaKetOutElem(true);
    FOCTFrm->SetDelAllGombEnabled(true);
    FOCTFrm->SetMsgLabelVisible(false);
    FOCTFrm->SetParameterHolder(v3);
    FOCTFrm->SetValueConverter(ValueConverter());
    FOCTFrm->OnVMTItemChange = [this](QObject *) { VMTFrameChanged(); };
    FOCTFrm->OnVMTGetButton = [this](QObject *) { VMTFrameGetClick(); };
    FOCTFrm->OnVMTSendButton = [this](QObject *) { VMTFrameSendClick(); };
    FOCTFrm->OnVMTDelAllButton = [this](QObject *, bool &aDel) { VMTFrameDelAllClick(aDel); };

    FEchoFrm->OnGetButton = [this](QObject *) { EchoFrameGetGombEvent(FEchoFrm->AutoRefreshModeIndex()); };
    FEchoFrm->SetOnApplyThresholdSettingsToDevice([this](QObject *) { SendThresholdSettingsGombClick(); });
    FEchoFrm->SetOnReadThreshodSettingsFromDevice([this](QObject *) { RefreshThresholdSettingsGombClick(); });
    FEchoFrm->SetOnResetThresholdSettingsFromDevice([this](QObject *) { ResetThresholdSettingsGombClick(); });
    FEchoFrm->SetOnWriteEchoInfoParamsToDevice([this](QObject *) {
        if (THART_OstT400 *e = T400Engine(); e && e->PrepareWriteEchoInfoAllSelectedToDownloadParam())
            StartDeviceBatch(sys_stat_SendSettings);
    });
    FEchoFrm->SetShowNoiseSeriesOnInDiagram(false);
    if (THART_OstT400 *e = T400Engine()) {
        FOCTFrm->SetVMT_Holders(e->NewVMT_Table());
        FOCTFrm->SetVMT_DeviceInfo(e->DeviceIdentData());
        FEchoFrm->SetEchoInfoStorageHolder(e->EchoInfoStorageHolder());
        FEchoFrm->SetDeviceInfo(e->DeviceIdentData());
        FEchoFrm->SetEchoMapPossibleUseEnabled(true);
        AllowEchoMapsByFastPageMode();
        if (TBaseThresholdCurveDescriptorSettings *d = e->EchoInfoStorageHolder()->ThresholdCurveDescriptorSettings())
            if (TTHSettingsType *user = d->UserSettingsSet()) {
                FMainLV->SetThresholdSettingsHolder(user->MainThresholdSettings());
                FMaskLV->SetThresholdSettingsHolder(user->MaskThresholdSettings());
            }
    }
}

// The frames name no parameters of their own: the T400's are P40 (shape digits, table
// on/off and calculation mode in digit D), P41 to P45 and the OCT column settings.
void THARTOstT400PrgWForm::BindFormLists()
{
    FTankFrm->TartalyAlakzat()->CPHSettings()->SetParameterNumberID(40);
    FTankFrm->TartalyAlakzatBValue()->CPHSettings()->SetParameterNumberID(40);
    FTankFrm->VMTOnStateCheckBox()->CPHSettings()->SetParameterNumberID(40);
    for (int i = 0; i < 5; ++i)
        FTankFrm->TartalyDimenzio(i)->CPHSettings()->SetParameterNumberID(41 + i);

    TMyPHComboBoxForDTM *mode = FOCTFrm->CalculationModeVMTOnOff();
    mode->CPHSettings()->SetParameterNumberID(40);
    mode->CPHSettings()->SetParameterDigit(pdst_DigitD);
    mode->ValueComboBox()->SetUseValueNameList(!FForm->OCTCalcModeFixedList);
    mode->ValueComboBox()->SetItems(Lines({"Formula (P40-46)=0", "OCT=1"}));
    mode->ValueObject()->setMinimumWidth(150); // "Formula (P40-46)" whole
    FOCTFrm->VMTOnStateCheckBox()->CPHSettings()->SetParameterNumberID(40);
    FOCTFrm->SourceOszlopSettingseComboBox()->SetItems(Lines({"Distance=1", "Level=2"}));
    FOCTFrm->SourceUnitPHComboBox()->SetItems(Lines({"meter=45", "cm=48", "mm=49", "ft=44", "inch=47"}));
    FOCTFrm->OutputOszlopSettingsComboBox()->SetItems(Lines({"Volume=1", "Ullage Volume=2"}));
    FOCTFrm->OutputUnitPHComboBox()->SetItems(Lines({"litre=41", "m3=43", "hL=236", "million litre=245",
                                                     "gallon=40", "ft3=112", "barrel=46", "million gallon=246"}));

    // The model has no flume names: the list is the window's own.
    TMyPHComboBoxForDTM *flume = FFlowFrm->ParshallCsatorna();
    flume->ValueComboBox()->SetUseValueNameList(false);
    flume->ValueComboBox()->SetItems(FlumeTypes(FForm->FlumesWithoutMakerWord));
}

QStringList THARTOstT400PrgWForm::FlumeTypes(bool aWithoutMakerWord)
{
    QStringList lines;
    const QString maker = aWithoutMakerWord ? QString() : QStringLiteral("Ostrand ");
    for (int digit : {6, 4, 8, 2, 7, 3, 9, 5, 1})
        lines << QStringLiteral("%1DRU-6R%2=%3").arg(maker).arg(digit).arg(lines.size());
    lines << Lines({"General PARSHALL flume=9", "PALMER-BOWLUS (D/2)=10", "PALMER-BOWLUS (D/3)=11",
                    "PALMER-BOWLUS (Rectangular)=12", "Khafagi Venturi=13", "Bottom-step weir=14",
                    "Suppressed rectangular or BAZIN weir=15", "Trapezoidal weir=16",
                    "Special trapezoidal (4:1) weir=17", "V-notch weir=18", "THOMSON (90°-notch) weir=19",
                    "Circular weir=20",
                    "General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[m] (see programming guide)=21",
                    "General flow formula: Q[l/s] equal: 1000*P41*h^P42, h[P00:cb] (see programming guide)=121"});
    int value = 100;
    for (int inch : {4, 6, 8, 10, 12, 15, 18, 21, 24})
        lines << QStringLiteral("%1\" Palmer-Bowlus (D/2)=%2").arg(inch).arg(value++);
    return lines;
}

void THARTOstT400PrgWForm::MainFirmwareRead() { AllowEchoMapsByFastPageMode(); }

void THARTOstT400PrgWForm::SetRelayBoxVisible(bool aVisible) { FOutputsFrm->SetRelayBoxVisible(aVisible); }
bool THARTOstT400PrgWForm::RelayBoxVisible() const { return FOutputsFrm->RelayBoxVisible(); }

void THARTOstT400PrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstEchoV3PrgWForm::ApplyUserSecurityLevel(Value);
    FEchoFrm->SetUserSecurityLevel(Value);
    THART_OstT400 *e = T400Engine();
    // The simulation group is for levels from 17 on, and for a device that simulates.
    FSimGroup->setVisible(Value >= 17 || (e && e->SimulationIsActive()));
    if (!FSimGroup->isHidden()) {
        RefreshSimulationFieldsFromDevice();
        if (FSimGroup->property("ReadOnce").toInt() == 0 && PageControl()->currentWidget() == SpecialPage()) {
            FSimGroup->setProperty("ReadOnce", 1);
            FSimGroup->SimModeRefreshParamValuesFromDevGomb()->click();
        }
    }
    if (!e)
        return;
    const uint8_t factCal = TRemoteModeEnTypes{tRemMEnT_FactCalMode}.Bits();
    uint8_t modes = e->UserRemoteModeSettings().Bits();
    if (Value < 127) {
        modes = uint8_t(modes & ~factCal);
    } else {
        modes = uint8_t(modes | factCal);
        FFactoryResetGroup->show();
    }
    e->SetUserRemoteModeSettings(TRemoteModeEnTypes::FromByte(modes));
}

void THARTOstT400PrgWForm::BeforeFirstSettingsRead()
{
    THARTOstEchoV3PrgWForm::BeforeFirstSettingsRead();
    if (THART_OstT400 *e = T400Engine(); e && !FSimGroup->isHidden())
        e->CheckOnSimulationParameters();
}

void THARTOstT400PrgWForm::BeforeParamsReadBatchStart()
{
    THARTOstEchoV3PrgWForm::BeforeParamsReadBatchStart();
    if (THART_OstT400 *e = T400Engine(); e && !FSimGroup->isHidden())
        e->CheckOnSimulationParameters();
}

void THARTOstT400PrgWForm::DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex,
                                                TSystemStatus SystemState, TRetryErrorMode &RetryReSendMode)
{
    THARTOstEchoV3PrgWForm::DoDeviceChangedPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    if (THART_OstT400 *e = T400Engine(); e && (e->FCmdReceived == 170 || e->FCmdReceived == 171))
        UpdateAddressingFields();
}

void THARTOstT400PrgWForm::DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                                              TRetryErrorMode &RetryReSendMode)
{
    THARTOstEchoV3PrgWForm::DoDeviceErrorPrgWF(Sender, ChangedDeviceIndex, SystemState, RetryReSendMode);
    if (THART_OstT400 *e = T400Engine(); e && (e->FCmdReceived == 170 || e->FCmdReceived == 171))
        UpdateAddressingFields();
}

void THARTOstT400PrgWForm::DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd,
                                               uint8_t dev_batch_count_num, TSystemStatus SystemStatus)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDStart(Sender, Dev_index_send_cmd, dev_batch_count_num, SystemStatus);
    echopagebatch::BatchStarted(FEchoFrm);
}

void THARTOstT400PrgWForm::DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDEnd(Sender, ProgressEnd_EndError);
    echopagebatch::BatchEnded(FEchoFrm);
}

void THARTOstT400PrgWForm::DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index)
{
    THARTOstEchoV3PrgWForm::DoOneDeviceCMDEndCancel(Sender, DevIndex, Count, Index);
    echopagebatch::BatchEnded(FEchoFrm);
}

void THARTOstT400PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat()
{
    THARTOstEchoV3PrgWForm::UpdateDeviceStatusPanelFromHART_ErrANDStat();
    if (THART_OstT400 *e = T400Engine(); e && e->FCmdReceived == 180)
        RefreshSimulationFieldsFromDevice();
}

void THARTOstT400PrgWForm::RefreshAllParameterItems()
{
    THARTOstEchoV3PrgWForm::RefreshAllParameterItems();
    if (TParameterHolder *flat = ParameterHolder()) {
        float value = 0;
        for (int p = 84; p <= 88; ++p)
            if (flat->Parameters()->GetPValue(uint16_t(p), value))
                ShowSimulationParameter(p, (p == 86 || p == 87) ? double(value) : std::trunc(double(value)));
    }
    FBoxGroupP39->setEnabled(FMaskP39SPE->isEnabled());
    FBoxGroupP38->setEnabled(FMaskP38SPE->isEnabled());
}

// ------------------------------------------------------------ registration

void RegisterT400PrgWindows()
{
    devwindows::RegisterProgWindow<THARTOstT400PrgWForm>(QStringLiteral("THARTOstT400PrgWForm"));
    devwindows::RegisterProgWindow<THARTOstTV400PrgWForm>(QStringLiteral("THARTOstTV400PrgWForm"));
    devwindows::RegisterProgWindow<THARTOstTL800PrgWForm>(QStringLiteral("THARTOstTL800PrgWForm"));
    devwindows::RegisterProgWindow<THARTOstT400BrannickPrgWForm>(QStringLiteral("THARTOstT400BrannickPrgWForm"));
    devwindows::RegisterProgWindow<THARTOstTV400BrannickPrgWForm>(QStringLiteral("THARTOstTV400BrannickPrgWForm"));
    devwindows::RegisterProgWindow<THARTOstT400GranielPrgWForm>(QStringLiteral("THARTOstT400GranielPrgWForm"));
    devwindows::RegisterProgWindow<THARTOstTV400GranielPrgWForm>(QStringLiteral("THARTOstTV400GranielPrgWForm"));
    devwindows::RegisterProgWindow<THARTOstTL800GranielPrgWForm>(QStringLiteral("THARTOstTL800GranielPrgWForm"));
}
