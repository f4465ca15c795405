/*
 * Builds the programming window shared by the T400's models and labels, whose differences come
 * from one table row picked by the window's class name. Init() finds the row, builds the pages,
 * lets the base window finish and then binds the controls to the parameter holder. FForm has to be
 * set before the pages are built, and FProfileRows and the frames have to be filled before
 * BindFrames() walks them. Button handlers ask the engine to prepare the work and then start the
 * device batch.
 */
#include "T400PrgWindows.h"

#include "DevIdentFrames.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "DevWindowRegistration.h"
#include "DialogService.h"
#include "EchoDevErrorMasksHolders.h"
#include "EchoInfoStorageHolder.h"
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

// These are ordinary globals used by the rows below, so the table must not be asked for before
// this file's static initialisation has run.
const QString Ostrand = QStringLiteral("Ostrand");
const QString Brannick = QStringLiteral("Brannick");
const QString Graniel = QStringLiteral("Graniel");
const QString GranielCaption = QStringLiteral("Graniel - K50 Non-Contact Radar");
const QString GranielPage = QStringLiteral("Device (K50 - Non-Contact Radar)");
// In the choice texts the number after the equals sign is the stored value. Both wordings
// therefore stand for 0, and the row decides only which text is shown for it.
const QString HoldUntilErrorDelay = QStringLiteral("Hold until error delay time=0");
const QString HoldUntilDecade = QStringLiteral("Hold until decade \"b\"=0");

} // namespace

// The class names are those that TDev_HARTOstT400::ProgWindowName() joins from model and label:
// "TL800" with Graniel gives THARTOstTL800GranielPrgWForm. Brannick has no TL800 row because
// T400ProgWindowClassName() never picks that model for it. The rows are filled by position, so a
// field added to TT400FormData in the middle shifts the flags behind it.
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
    // The vector is static and constant, so a row's address stays valid and the window can keep a
    // pointer to it.
    return rows;
}

const TT400FormData &T400FormData(const char *aClassName)
{
    return echoprgpages::FormRowOf(T400FormDataTable(), aClassName);
}

// ------------------------------------------------------------ the window

using echoprgpages::NewButton;

// Nothing is built here: inside a constructor metaObject() still names the class under
// construction and not the derived form, so the table row cannot be found before Init().
THARTOstT400PrgWForm::THARTOstT400PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstEchoTransmitterPrgWForm(AOwner, aParameterHolder)
{
}

// Gives null when there is no engine or it is of another type, which is why the handlers below
// test the result.
THART_OstT400 *THARTOstT400PrgWForm::T400Engine() const { return qobject_cast<THART_OstT400 *>(Engine()); }

QWidget *THARTOstT400PrgWForm::ProfileRow(const QString &aName) const
{
    // A linear search by object name; of two rows with the same name the first one added wins, and
    // an unknown name gives null.
    for (QWidget *row : FProfileRows)
        if (row->objectName() == aName)
            return row;
    return nullptr;
}

void THARTOstT400PrgWForm::Init()
{
    // metaObject() is virtual, so this is the name of the most derived class. A form class without
    // its own Q_OBJECT would report its parent's name and get the parent's row.
    FForm = &T400FormData(metaObject()->className());
    SetEnabledAutoValueConvertByUnitCodeVMT(FForm->AutoValueConvertVMT);
    BuildSpecialGroups();
    BuildThresholdPage(tr("Threshold settings"));
    BuildEchoMapPage(new TT400EchoListMapFrame);
    BuildErrorMaskPage();
    AddPageTableErrorMaskGroups();
    // Needs FForm for the calculation systems and the echo-loss choice, and fills FProfileRows and
    // the frame pointers that BindFrames() uses.
    BuildProfilePages();
    THARTOstEchoTransmitterPrgWForm::Init();
    // Captions, sizes and names follow the base Init(), so that the values from the row are the
    // ones that stay.
    setWindowTitle(FForm->Caption);
    Page(pg_Device)->setWindowTitle(FForm->DevicePageCaption);
    PageTree()->setMinimumWidth(250);
    SetLeastHeightWhereRoom(840);
    DeviceInfoBox()->SetDeviceName(FForm->DeviceName);
    DeviceInfoBox()->SetDeviceFactoryName(FForm->MakerName);
    BuildIdentificationEditor();
    BindFrames();
    // The window can be opened without a T400 engine; then the fast page mode is simply not passed
    // on.
    if (THART_OstT400 *e = T400Engine())
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    FinishProfileWindowSetup();
}

// ------------------------------------------------------------ profile pages

namespace {

using echoparamframes::EchoListRow;
using echoparamframes::EchoSpinRow;
using echoprgpages::AddRows;
using echoprgpages::Finish;
using echoprgpages::Lines;
using echoprgpages::ScrollPage;

// These codes are shared by the PV, SV, TV and QV lists, so a change here reaches all four. P1 and
// P30 each hold two such choices, at digits A and C.
const QStringList PvSources = {QStringLiteral("Distance=10"), QStringLiteral("Level=11"),
                               QStringLiteral("Volume=12"),   QStringLiteral("Mass=13"),
                               QStringLiteral("Flow=14"),     QStringLiteral("Ullage Volume=15"),
                               QStringLiteral("Level%=16"),   QStringLiteral("Volume%=17")};

} // namespace

void THARTOstT400PrgWForm::BuildProfilePages()
{
    // The values 0 and 1 mean the same system in both lists; the longer one only adds 2 to 5.
    const QStringList systems =
        FForm->SixCalculationSystems
            ? Lines({"Metric (EU)=0", "Imperial (US)=1", "Regio 2 / SI=2", "Regio 2 / Imperial=3", "Regio 3 / SI=4",
                     "Regio 4 / SI=5"})
            : Lines({"Metric (EU)=0", "Imperial (US)=1"});

    QWidget *app = ScrollPage(AddBasicPage(tr("Application")));
    // Parameter 0 is split into digits: operating mode in A, units in B and calculation system in
    // C on this page, and the temperature unit in D on the next one. Four controls thus share one
    // parameter, and each must keep to its own digit.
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
    // Without wrapping, the long sentence would set the least width of the whole page.
    attention->setWordWrap(true);
    app->layout()->addWidget(attention);
    Finish(app);

    QWidget *config = ScrollPage(AddBasicPage(tr("Measurement configuration")));
    // Used for both the volume units (P2, digit B) and the totaliser units (P2, digit D), so the
    // two lists keep the same codes.
    const QStringList volumeUnits = Lines({"litre=0", "hL=1", "m3=2", "million litre=3"});
    // The number after each caption is the parameter, as the captions with P04, P05 and P06 show.
    // P2 is spread over four rows: mass in digit A, volume in B, time in C and totaliser in D. The
    // flow units stand under 304, a number of the window's own that BindFrames() pairs with P2.
    // Their list is not in the order of the values: m3/sec comes first and stores 2.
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

    // The tens of a code give the group and the units the quantity: 10 is the distance, 20 the
    // second distance and 30 the distance difference, while 12, 22 and 32 are the volumes. The
    // codes from 40 on are the temperature and the totalisers.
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
    FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);

    QWidget *optim = ScrollPage(AddBasicPage(tr("Measurement optimization")));
    // Error delay and echo loss handling are digits B and A of the same parameter, P28. The choice
    // "P26 / 27 at max. Speed" refers to the elevation and descent rates at the top of this group,
    // which are edited as P26 and P27.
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
    // The stretch of 1 gives the spare height to the tank frame; the volume group below stays at
    // its own height.
    tankLayout->addWidget(FTankFrm, 1);
    // This row is placed outside the tank frame but goes into FProfileRows, so BindFrames() binds
    // it with the other rows and not with the frame's controls.
    tankLayout->addWidget(AddRows(tankPage, tr("Total tank volume"),
                                  {{"TotalTankVolume", tr("Total tank volume"), 47, pdst_NotSegmented}},
                                  FProfileRows));

    FOCTFrm = new TVMT_OnOffWitRPanelListWTP_FrameV3;
    FOCTFrm->setObjectName(QStringLiteral("OCTableFrm"));
    FramePage(AddBasicPage(tr("OC-Table")), FOCTFrm);

    FFlowFrm = new TDevT400FlowMeasFrame;
    FFlowFrm->setObjectName(QStringLiteral("FlowFrm"));
    // Disabling the frame disables its child controls with it. They are still bound in
    // BindFrames(), so the page has its parameters whatever its state.
    FFlowFrm->setEnabled(false);
    FramePage(AddBasicPage(tr("Flow measurement")), FFlowFrm);
}

// ------------------------------------------------------------ threshold settings

void THARTOstT400PrgWForm::ResetThresholdSettingsGombClick()
{
    // The batch starts only if there is an engine and it reports that the reset was prepared;
    // otherwise the click does nothing.
    if (THART_OstT400 *e = T400Engine(); e && e->PrepareFactoryResetWithOverwriteUserThresholdWithCalTh())
        StartDeviceBatch(sys_stat_SendSettings);
}

// ------------------------------------------------------------ special page

void THARTOstT400PrgWForm::BuildSpecialGroups()
{
    FTotalizerGroup = new TEchoTotalizerGroup(SpecialPage());
    FTotalizerGroup->ClearTOT1Gomb()->setToolTip(tr("Clear Totalizer TOT1"));
    FTotalizerGroup->OnClearConfirmed = [this] { ClearTOT1Confirmed(); };
    BuildSimulationGroup(PageTableSimulationModes());
    BuildFactoryResetGroup(tr("Send selected Reset command"));
    // Position 0 puts the totaliser above the groups already on the page. Inserting at a position
    // is a box layout's function, hence the cast.
    if (auto *special = qobject_cast<QBoxLayout *>(SpecialPage()->layout()))
        special->insertWidget(0, FTotalizerGroup);
}

void THARTOstT400PrgWForm::ClearTOT1Confirmed()
{
    THART_OstT400 *e = T400Engine();
    // The engine is tested first, so the password is not asked for when there is nothing to send
    // to. A refused password ends the click before anything is prepared.
    if (!e || !AskDevicePasswordIfLocked())
        return;
    e->PrepareTOT1ClearBatch();
    StartDeviceBatch(sys_stat_SendSettings);
}

// ------------------------------------------------------------ identification editor

void THARTOstT400PrgWForm::BuildIdentificationEditor()
{
    // For models without the editor FIdEditor stays unset and the lists of boxes and fields stay
    // empty, which WriteDeviceIDdataGombClick() checks for.
    if (!FForm->IdentificationEditor)
        return;
    FIdEditor = new QGroupBox(Page(pg_Device));
    FIdEditor->setObjectName(QStringLiteral("IdentificationEditor"));
    auto *layout = new QVBoxLayout(FIdEditor);
    // The order of these hints fixes the index of each field: 0 serial number, 1 part number, 2
    // "Eltero szam", 3 sensor serial number. WriteDeviceIDdataGombClick() goes by these indexes,
    // so a change of order here has to be made there too.
    for (const QString &hint : {QStringLiteral("Készülék serial number"), QStringLiteral("Part number"),
                                QStringLiteral("Eltero szam"), QStringLiteral("Sensor serial number")}) {
        auto *row = new QHBoxLayout;
        auto *check = new QCheckBox(FIdEditor);
        // All four fields start ticked, so a write sends them all unless the user takes some out.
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
    // A widget hidden explicitly stays hidden when its page is shown, so the editor needs a call
    // of its own to appear.
    FIdEditor->hide();
}

void THARTOstT400PrgWForm::ReadDeviceIDDatasGombClick()
{
    THART_OstT400 *e = T400Engine();
    // Asks for all four tables whatever the tick boxes say; the boxes matter only for writing. The
    // order in this set need not follow the fields.
    if (e && e->PrepareRdFactoryIDTables(FactoryIDTables({tFactIDTable_ArticleNumber, tFactIDTable_SerialNumber,
                                                          tFactIDTable_ElteroSzam, tFactIDTable_SensorSerialNumber})))
        StartDeviceBatch(sys_stat_ReadCalData);
}

void THARTOstT400PrgWForm::WriteDeviceIDdataGombClick()
{
    THART_OstT400 *e = T400Engine();
    // A count other than four means the editor was not built, and the loop below would index past
    // the end of the lists.
    if (!e || FIdEdits.size() != 4)
        return;
    TDeviceFactoryIDTablesDataHolder *tables = e->FactoryIDTables();
    TFactoryIDTableTypes which;
    // Runs parallel to the fields and to the switch below: entry i must be the table that case i
    // fills. The field hinted as part number belongs to the article number table.
    const TFactoryIDTableType kinds[] = {tFactIDTable_SerialNumber, tFactIDTable_ArticleNumber,
                                         tFactIDTable_ElteroSzam, tFactIDTable_SensorSerialNumber};
    for (int i = 0; i < 4; ++i) {
        // An unticked field changes neither the stored text nor the set of tables to write. With
        // fields 0 and 2 ticked, only the serial number and "Eltero szam" are set and asked for.
        if (!FIdChecks[i]->isChecked())
            continue;
        // The text is passed on as typed, so a ticked but empty field hands over an empty string.
        const QString text = FIdEdits[i]->text();
        switch (i) {
        case 0: tables->SetOstrandSerialNumber(text); break;
        case 1: tables->SetPartNumber(text); break;
        case 2: tables->SetElteroSzam(text); break;
        // Reached for index 3 alone, as the loop runs from 0 to 3.
        default: tables->SetSensorSerialNumber(text); break;
        }
        which |= FactoryIDTables({kinds[i]});
    }
    // With no box ticked the set is empty, and the engine's answer decides whether a batch starts.
    if (e->PrepareWrFactoryIDTables(which, true))
        StartDeviceBatch(sys_stat_SendCalData);
}

// ------------------------------------------------------------ binding and events

void THARTOstT400PrgWForm::BindFrames()
{
    // The choice lists are filled before the controls get the holder, so that a control showing
    // its value on binding finds the matching entry.
    BindFormLists();
    TParameterHolderV3 *v3 = ParameterHolderV3();
    // The rows are kept as plain widgets; the cast picks out those that can be bound and passes
    // over the others.
    for (QWidget *row : FProfileRows)
        if (auto *bound = qobject_cast<TMyBaseControlWithPHForDTM *>(row))
            bound->SetParameterHolder(v3);
    // The casts give the list one common element type. findChildren() searches nested widgets too,
    // so controls inside group boxes of a frame are bound as well.
    for (QWidget *frame : {static_cast<QWidget *>(FOutputsFrm), static_cast<QWidget *>(FTankFrm),
                           static_cast<QWidget *>(FFlowFrm)})
        for (auto *bound : frame->findChildren<TMyBaseControlWithPHForDTM *>())
            bound->SetParameterHolder(v3);
    // The OC-Table frame is left out of the loop above and handed over here.
    BindEchoPages(FOCTFrm);
    // The flow page shows P41 and P42 again; its flume type is of P40 (its value is the
    // page's own), read or not as P40 is.
    RepeatParameter(341, 41);
    // The repeated numbers are 300 plus the parameter's own, so 342 stands for P42 and 340 for
    // P40. The 304 below does not follow this: it goes with P2, not P4.
    RepeatParameter(342, 42);
    RepeatParameter(340, 40, false);
    // The flow unit is a record of the window's own beside the volume units (P2): it is read
    // or not, held or not, as P2 is.
    RepeatParameter(304, 2, false);
}

void THARTOstT400PrgWForm::BindFormLists()
{
    // The row's flag is passed on here because the fixed calculation mode list differs between the
    // models.
    BindTankAndTableFrames(FTankFrm, FOCTFrm, FForm->OCTCalcModeFixedList);
    // The model has no flume names: the list is the window's own.
    TMyPHComboBoxForDTM *flume = FFlowFrm->ParshallCsatorna();
    // The name list is switched off before the items are set, so that the window's own flume names
    // are the ones in use.
    flume->ValueComboBox()->SetUseValueNameList(false);
    flume->ValueComboBox()->SetItems(FlumeTypes(FForm->FlumesWithoutMakerWord));
}

// The relay box state is kept in the outputs frame, so this and the getter below may be called
// only after BuildProfilePages() has made it.
void THARTOstT400PrgWForm::SetRelayBoxVisible(bool aVisible) { FOutputsFrm->SetRelayBoxVisible(aVisible); }
bool THARTOstT400PrgWForm::RelayBoxVisible() const { return FOutputsFrm->RelayBoxVisible(); }
