/*
 * Builds and runs the programming windows of a device family from a table with one row per window
 * class. Init() picks the row by the object's class name, builds the pages, lets the base class
 * finish the window and then binds rows and frames to the parameter holder. The row's flags decide
 * which pages exist, where the threshold page goes, and whether lists are fixed and controls
 * disabled. Afterwards the window reacts to buttons, security level and refreshes, and device
 * writes start only when the engine has prepared them.
 */
#include "Kx700ProPrgWindows.h"

#include "DevIdentFrames.h"
#include "DevTankSiloFrame.h"
#include "DevWindowRegistration.h"
#include "EchoFrames.h"
#include "EchoParamFrames.h"
#include "EchoPrgRules.h"
#include "EchoTotalizerSimulationGroups.h"
#include "FastPageRWMode.h"
#include "HARTOstKx700Pro.h"
#include "Kx700ProFrames.h"
#include "Kx700ProEchoWindows.h"
#include "MyBaseControlForDTM.h"
#include "MyDTMSubControls.h"
#include "MyPHComboBox.h"
#include "ParameterHolderV3.h"
#include "PHV3BindingSettings.h"
#include "VMTFrame.h"
#include "VMTFrameV3.h"
#include "VMTOnOffFramesV3.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

using echoprgpages::AddRows;
using echoprgpages::Finish;
using echoprgpages::Lines;
using echoprgpages::ScrollPage;
using echoprgpages::TProfileRow;

// ------------------------------------------------------------ the form data

const std::vector<TKx700ProFormData> &Kx700ProFormDataTable()
{
    // These strings only feed the table while it is built at the first call; after that the rows
    // hold their own QString values.
    const QString ostrand = QStringLiteral("Ostrand");
    const QString kxUnits = QStringLiteral("Kx700 Pro specific units");
    const QString kxDefinition = QStringLiteral("Kx700Pro");
    const QString thresholds = QStringLiteral("Threshold settings");
    // Class, caption, device page, device name, maker, definition, unit table and its
    // device type, table conversion, fixed lists, error mask and flow pages, threshold
    // page caption, threshold page after the echo map, the table page's OCT captions.
    static const std::vector<TKx700ProFormData> rows = {
        {"THARTOstKx700ProPrgWForm", QStringLiteral("Ostrand - Kx700 Pro"), QStringLiteral("Device (Kx700 Pro - )"),
         QStringLiteral("Kx700 Pro - "), ostrand, kxDefinition, kxUnits, 38669, true, true, true, thresholds, false, true},
        {"THARTOstKR700ProPrgWForm", QStringLiteral("Ostrand - KR700 Pro"),
         QStringLiteral("Device (KR700 Pro - CalderVane)"), QStringLiteral("KR700 Pro - CalderVane"), ostrand,
         kxDefinition, kxUnits, 38669, true, true, true, thresholds, false, true},
        {"THARTOstKV700ProPrgWForm", QStringLiteral("Ostrand - KV700 Pro"),
         QStringLiteral("Device (KV700 Pro - SorrelVane)"), QStringLiteral("KV700 Pro - SorrelVane"), ostrand,
         kxDefinition, kxUnits, 38669, true, true, true, thresholds, false, true},
        {"THARTOstKMQ700PrgWForm", QStringLiteral("Ostrand - KMQ700"), QStringLiteral("Device (KMQ700)"), QString(),
         QString(), QStringLiteral("KMQ700"), QStringLiteral("KMQ700 Pro specific units"), 38672, false, false, false,
         QStringLiteral("Threshold Settings"), true, false},
    };
    // Init() keeps a pointer to one of these rows. That holds because the vector is static and
    // const, so its elements never move.
    return rows;
}

const TKx700ProFormData &Kx700ProFormData(const char *aClassName)
{
    // The key is the class name as text, so the first field of a row has to match the window
    // class's name exactly.
    return echoprgpages::FormRowOf(Kx700ProFormDataTable(), aClassName);
}

// ------------------------------------------------------------ the window

THARTOstKx700ProPrgWForm::THARTOstKx700ProPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstEchoTransmitterPrgWForm(AOwner, aParameterHolder)
{
}

THART_OstKx700Pro *THARTOstKx700ProPrgWForm::Kx700ProEngine() const
{
    // The cast gives null when there is no engine or when it is of another type, so the callers
    // below test the result before they use it.
    return qobject_cast<THART_OstKx700Pro *>(Engine());
}

QWidget *THARTOstKx700ProPrgWForm::ProfileRow(const QString &aName) const
{
    // The first row with the name wins. Null means that the row was not built, as for "TimeUnits"
    // in a window without fixed lists.
    for (QWidget *row : FProfileRows)
        if (row->objectName() == aName)
            return row;
    return nullptr;
}

THARTOstEchoV3PrgWForm::TMakerUnits THARTOstKx700ProPrgWForm::MakerUnits() const
{
    // Reads the form row, so it can be called only once Init() has set FForm.
    return {FForm->UnitTableCaption, FForm->UnitTableTypeID, false};
}

QString THARTOstKx700ProPrgWForm::CoProcVersionText(const QString &aCurrent, double aP95) const
{
    return echoprg::SoftwareVersionWithCoProcPair(aCurrent, aP95);
}

// Only the maker's speed table; the general conversion is the converter's own.
void THARTOstKx700ProPrgWForm::NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode,
                                                                               uint16_t aNewCode, double &aNewValue,
                                                                               bool &aConverted)
{
    echoprg::SpeedTableConvert(aOldValue, aOldCode, aNewCode, aNewValue, aConverted);
}

// The frame is returned without a parent and goes straight to BuildEchoMapPage().
// NewTankSiloFrame(), by contrast, is given its page as the parent.
TEchoThresholdListMapFrame *THARTOstKx700ProPrgWForm::NewEchoListMapFrame() { return new TKx700ProEchoListMapFrame; }
TEchoRelayOutputsFrame *THARTOstKx700ProPrgWForm::NewOutputsFrame() { return new TOutputsFrameKx700Pro; }
TMeasureOptimalizeFrameKx700Pro *THARTOstKx700ProPrgWForm::NewMeasureOptimalizeFrame()
{
    return new TMeasureOptimalizeFrameKx700Pro;
}
TKx700ProDevTankSiloFrame *THARTOstKx700ProPrgWForm::NewTankSiloFrame(QWidget *aParent)
{
    return new TKx700ProDevTankSiloFrame(aParent);
}

void THARTOstKx700ProPrgWForm::Init()
{
    // This has to come first, because the page building below reads FForm. metaObject() names the
    // object's real class only after construction; called from this class's constructor it would
    // not yet name a derived window.
    FForm = &Kx700ProFormData(metaObject()->className());
    SetEnabledAutoValueConvertByUnitCodeVMT(FForm->AutoValueConvertVMT);
    // The number after the last "=" is the value, so the long second entry stands for 1 although
    // "P85" comes just before it.
    BuildSimulationGroup(Lines({"Off=0",
                                "Triangle wave - Simulation between parameter values P86, P87 with cycle time P85=1",
                                "Fix value (P86)=2"}));
    // This test and the one after the echo map page exclude each other, so the threshold page is
    // built once, either before or after that page.
    if (!FForm->ThresholdAfterEchoMap)
        BuildThresholdPage(FForm->ThresholdCaption);
    BuildEchoMapPage(NewEchoListMapFrame());
    if (FForm->ThresholdAfterEchoMap)
        BuildThresholdPage(FForm->ThresholdCaption);
    ResetThresholdSettingsGomb()->hide();
    FSendToCalGomb = new QPushButton(tr("Send Threshold settings to cal. data"), this);
    FSendToCalGomb->setObjectName(QStringLiteral("SendThresholdSettingsToCalDataGomb"));
    connect(FSendToCalGomb, &QPushButton::clicked, this, [this] { SendThresholdSettingsToCalDataGombClick(); });
    // The button starts hidden and ApplyUserSecurityLevel() decides when it shows. That method
    // uses the pointer without a test, so the button has to exist before the level is first
    // applied.
    FSendToCalGomb->hide();
    AddThresholdSendButton(FSendToCalGomb);
    if (FForm->ErrorMaskAndFlowPages) {
        BuildErrorMaskPage();
        AddErrorMaskGroup(39, 4223, tr("Error mask value (P39):"), tr("Allowed error indication"),
                          "ErrorMaskValueSPE", {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    }
    // Has to run before BindFrames(), which goes through the rows and frames created here.
    BuildProfilePages();
    // The captions and names below are set after the base class has done its part, so they stand
    // over anything it has put there.
    THARTOstEchoTransmitterPrgWForm::Init();
    setWindowTitle(FForm->Caption);
    Page(pg_Device)->setWindowTitle(FForm->DevicePageCaption);
    SetOutputConversionTableCaptions();
    PageTree()->setMinimumWidth(250);
    // The last table row leaves the device name and the maker empty; its window then keeps what
    // the info box already shows.
    if (!FForm->DeviceName.isEmpty())
        DeviceInfoBox()->SetDeviceName(FForm->DeviceName);
    if (!FForm->MakerName.isEmpty())
        DeviceInfoBox()->SetDeviceFactoryName(FForm->MakerName);
    BindFrames();
    THART_OstKx700Pro *e = Kx700ProEngine();
    if (e)
        e->SetUserFastTableByPageReadWriteModeEnabled(IsFastPageRWModeEnabled());
    // At opening only a running simulation shows the group, and without an engine it stays hidden.
    // RefreshAllParameterItems() later takes the user's level into account as well.
    SimulationGroup()->setVisible(e && e->SimulationIsActive());
    FinishProfileWindowSetup();
}

// The table page is the output conversion table on every 700-series window; the
// Kx700Pro's frames name their groups after it too, the KMQ700's keep their own.
void THARTOstKx700ProPrgWForm::SetOutputConversionTableCaptions()
{
    VMTPage()->setWindowTitle(tr("Output Conversion Table (OCT)"));
    if (!FForm->OCTGroupCaptions)
        return;
    const QString group = tr("OCT");
    const QString list = tr("OCT list");
    // The two frame kinds are tested separately, so the captions reach whichever of them the
    // window has.
    if (TVMT_FrameV3 *frame = VMTFrame()) {
        frame->VMTListJobbPanel()->DeviceGroupBox()->setTitle(group);
        frame->VMTList_GroupBox()->setTitle(list);
    }
    if (TVMT_Frame *frame = OldVMTFrame()) {
        frame->VMTJobb_Panel()->DeviceGroupBox()->setTitle(group);
        frame->VMTList_GroupBox()->setTitle(list);
    }
}

// ------------------------------------------------------------ profile pages

void THARTOstKx700ProPrgWForm::BuildProfilePages()
{
    // The Kx700Pro form's lists stand on their own (fixed) or only until the model
    // attaches (form lists); the KMQ700 form sets none.
    const bool kx = FForm->FixedLists;
    // Returns an empty list when kx is false, so that one set of row definitions serves both kinds
    // of window.
    const auto list = [kx](std::initializer_list<const char *> aLines) { return kx ? Lines(aLines) : QStringList(); };
    const int decimals = kx ? 3 : 2;

    QWidget *app = ScrollPage(AddBasicPage(tr("Application")));
    auto *attentionGroup = new QGroupBox(app);
    auto *attentionLayout = new QVBoxLayout(attentionGroup);
    auto *attention = new QLabel(tr("Attention!"), attentionGroup);
    attention->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    auto *message = new QLabel(tr("Any change in these parameters will result in resetting of all other user "
                                  "parameters!"),
                               attentionGroup);
    message->setWordWrap(true);
    attentionLayout->addWidget(attention);
    attentionLayout->addWidget(message);
    app->layout()->addWidget(attentionGroup);
    // The three groups of this page share parameter 0: the operating mode is its digit A, the
    // calculation system digit C and the engineering units digit B. AddRows() is also given
    // FProfileRows, the list that ProfileRow() searches and BindFrames() binds.
    app->layout()->addWidget(AddRows(app, tr("Operating mode"),
                                     {{"OperatingMode", tr("Operating mode"), 0, pdst_DigitA, 0,
                                       list({"Liquid level measurement=0"}), kx, kx}},
                                     FProfileRows));
    app->layout()->addWidget(AddRows(app, tr("Calculation system"),
                                     {{"CalculationSystem", tr("Calculation system"), 0, pdst_DigitC, 0,
                                       list({"Metric (EU)=0", "Imperial (US)=1"}), kx}},
                                     FProfileRows));
    app->layout()->addWidget(AddRows(
        app, tr("Engineering units"),
        {{"EngineeringUnits", tr("Engineering units"), 0, pdst_DigitB, 0, list({"m=0", "cm=1"})}}, FProfileRows));
    Finish(app);

    QWidget *config = ScrollPage(AddBasicPage(tr("Measurement configuration")));
    // A layout created with a widget as its parent installs itself on that widget, so no pointer
    // to it is kept here.
    auto *diagram = new QGroupBox(tr("Diagram"), config);
    (new QVBoxLayout(diagram))
        ->addWidget(echoframes::Kx700RangeDiagram(diagram, QStringLiteral("MeasureSettingsDiagramImage")), 0,
                    Qt::AlignCenter);
    config->layout()->addWidget(diagram);
    config->layout()->addWidget(
        AddRows(config, tr("Measuring distances"),
                {{"MaximumP4", tr("Maximum (P4):"), 4, pdst_NotSegmented, decimals},
                 {"MinimumP05", tr("Minimum (P05):"), 5, pdst_NotSegmented, decimals}},
                FProfileRows));
    QWidget *blocking = AddRows(config, tr("Blocking"),
                                {{"FarEndP06", tr("Far end (P06):"), 6, pdst_NotSegmented, decimals}}, FProfileRows);
    // Index 0 puts the hint above the P06 row. The static_cast is unchecked and relies on
    // AddRows() giving its group a QVBoxLayout.
    static_cast<QVBoxLayout *>(blocking->layout())
        ->insertWidget(0, new QLabel(tr("If P06 value is zero, far end blocking is inactive"), blocking));
    config->layout()->addWidget(blocking);
    // The KMQ700 frame's own decimals stand over those of the model's items (three).
    if (!kx)
        for (const char *name : {"MaximumP4", "MinimumP05", "FarEndP06"})
            if (auto *spin = qobject_cast<TMyPHSpinEditForDTM *>(ProfileRow(QLatin1String(name))))
                spin->CPHSettings()->SetCheckDecimalState(false);
    // The order in this vector is the order in which the rows are passed on. Three of them share
    // parameter 2: temperature is digit A, volume and mass units digit B, time digit C. With kx
    // false only measurement mode, volume and mass units, and temperature remain.
    std::vector<TProfileRow> units = {
        {"MeasurementMode", tr("Measurement mode:"), 1, pdst_DigitA, 0,
         list({"Distance=0", "Level=1", "Volume=2", "Mass=3", "Flow=4"}), kx},
        {"VolumeMassUnits", tr("Volume/Mass units:"), 2, pdst_DigitB, 0, {}, false, kx},
    };
    if (kx)
        units.push_back({"TimeUnits", tr("Time:"), 2, pdst_DigitC, 0, list({"sec=0", "min=1", "hour=2", "day=3"})});
    units.push_back({"Temperature", tr("Temperature:"), 2, pdst_DigitA, 0, list({"°C=0", "°F=1"})});
    // Number 304 is a record of its own for the flow unit; BindFrames() ties it to P2.
    if (kx)
        units.push_back({"FlowUnits", tr("Flow units:"), 304, pdst_DigitA, 0, list({"m3/sec=0", "litre/sec=1"}), false,
                         true});
    config->layout()->addWidget(AddRows(config, tr("Units"), units, FProfileRows));
    Finish(config);

    FOutputsFrm = NewOutputsFrame();
    FOutputsFrm->setObjectName(QStringLiteral("OutputsFrm"));
    FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);

    FOptimFrm = NewMeasureOptimalizeFrame();
    FOptimFrm->setObjectName(QStringLiteral("MeasureOptimalizeFrm"));
    FramePage(AddBasicPage(tr("Measurement optimization")), FOptimFrm);
    // Adding the frame's rows to FProfileRows gets them bound by the first loop of BindFrames();
    // the second loop does not go through this frame. The hidden calculation system row is found
    // as well, since findChildren() does not look at visibility.
    for (auto *row : FOptimFrm->findChildren<TMyBaseControlWithPHForDTM *>())
        FProfileRows << row;

    QWidget *tankPage = AddBasicPage(tr("Tank/Silo parameters"), kx ? tr("Volume measurement") : QString());
    auto *tankLayout = new QVBoxLayout(tankPage);
    FTankFrm = NewTankSiloFrame(tankPage);
    FTankFrm->setObjectName(QStringLiteral("TankSiloFrm"));
    tankLayout->addWidget(FTankFrm, 1);
    // The 700 series' tank frame has no calculation mode of its own: the page carries it.
    tankLayout->addWidget(AddRows(tankPage, QString(),
                                  {{"CalculationMode", tr("Calculation Mode:"), 40, pdst_DigitD, 0,
                                    list({"Formula (P40-46)=0", "OCT=1"}), kx}},
                                  FProfileRows));

    // Windows without this flag have no flow frame, which is why BindFrames() tests FFlowFrm
    // before each use.
    if (FForm->ErrorMaskAndFlowPages) {
        FFlowFrm = new TDevKx700ProFlowMeasFrame;
        FFlowFrm->setObjectName(QStringLiteral("FlowFrm"));
        // Disabling the frame disables its child controls with it, so the page shows its values
        // but takes no input.
        FFlowFrm->setEnabled(false);
        FramePage(AddBasicPage(tr("Flow measurement")), FFlowFrm);
    }

    FOCTFrm = new TVMT_OnOffWitRPanelListWTP_FrameV3;
    FOCTFrm->setObjectName(QStringLiteral("OCTableFrm"));
    FramePage(AddBasicPage(tr("OC-Table")), FOCTFrm);
}

// ------------------------------------------------------------ binding

void THARTOstKx700ProPrgWForm::BindFrames()
{
    const bool kx = FForm->FixedLists;
    BindTankAndTableFrames(FTankFrm, FOCTFrm, kx);
    FTankFrm->SetMsgLabelVisible(false);
    TParameterHolderV3 *v3 = ParameterHolderV3();
    // FProfileRows holds plain widgets, so the cast picks out those that can be bound to a
    // parameter and passes over the rest.
    for (QWidget *row : FProfileRows)
        if (auto *bound = qobject_cast<TMyBaseControlWithPHForDTM *>(row))
            bound->SetParameterHolder(v3);
    // The casts give the three frames one common type for the list. The flow frame may be null,
    // hence the test inside the loop.
    for (QWidget *frame : {static_cast<QWidget *>(FOutputsFrm), static_cast<QWidget *>(FTankFrm),
                           static_cast<QWidget *>(FFlowFrm)})
        if (frame)
            for (auto *bound : frame->findChildren<TMyBaseControlWithPHForDTM *>())
                bound->SetParameterHolder(v3);
    BindEchoPages(FOCTFrm);
    // The table page uses number 747 for its total volume, and RepeatParameter() below ties that
    // number to P47. In the same way 341, 342 and 340 stand for P41, P42 and P40 on the flow page.
    FOCTFrm->TotalVolumeValueParamSettings()->SetParameterNumberID(747);
    FOCTFrm->TotalTankVolumeSPE()->CPHSettings()->SetParameterNumberID(747);
    FOCTFrm->TotalTankVolumeSPE()->ValueSpinEdit()->SetDecimal(3);
    // The table page's total volume is P47; the flow page shows P41 and P42 again and its
    // flume type is of P40 (its value is the page's own), read or not as P40 is.
    RepeatParameter(747, 47);
    if (FFlowFrm) {
        RepeatParameter(341, 41);
        RepeatParameter(342, 42);
        RepeatParameter(340, 40, false);
    }
    // The flow unit is a record of the window's own beside the volume units (P2): it is read
    // or not, held or not, as P2 is.
    if (kx)
        RepeatParameter(304, 2, false);

    // The Kx700Pro form's fixed lists and disabled controls; the KMQ700 shows the model's.
    // New lines drop the selection the binding showed: a window opened over values already
    // read gets no refresh from the device, so the box shows its held value again itself.
    const auto fixed = [kx](TMyPHComboBoxForDTM *aRow, const QStringList &aLines, bool aFormListOnly = false) {
        // With kx true the model's value names are switched off and the given lines are set,
        // unless aFormListOnly keeps the names on beside the lines. With kx false the names are on
        // and the lines are ignored. For CurrentGeneratorMode() that means "Auto" and "Manual" in
        // the first case and the model's own names in the second.
        aRow->ValueComboBox()->SetUseValueNameList(!kx || aFormListOnly);
        if (kx)
            aRow->ValueComboBox()->SetItems(aLines);
        aRow->ValueComboBox()->UpdateFromParameter();
    };
    // The outputs frame of the Kx700Pro holds its relay mode and function lists itself.
    TEchoRelayOutputsFrame *o = FOutputsFrm;
    // From here on each list is set only after the holders were bound above, because the helper
    // ends by showing the value the parameter holds.
    fixed(o->ErrorIndicationByCurrentOutput(), Lines({"Hold=0", "3,8mA=1", "22mA=2"}));
    fixed(o->CurrentGeneratorMode(), Lines({"Auto=0", "Manual=1"}));
    fixed(o->RelayPulseFactorUnits(), Lines({"m3=0", "litre=1;2"}), true);
    // These controls are locked when kx is true and enabled when it is false. The two lists for
    // the current output set above are not among them, so their state is left as it is.
    for (QWidget *w : std::initializer_list<QWidget *>{o->FixOutputCurrent(), o->RelayModeValue(),
                                                       o->RelayFunctionValue(), o->RelayParamValueEn(),
                                                       o->RelayParamValueDen(), o->RelayPulseFactorValue(),
                                                       o->RelayPulseFactorUnits()})
        if (w)
            w->setEnabled(!kx);

    TMeasureOptimalizeFrameKx700Pro *m = FOptimFrm;
    fixed(m->DomeTopTankCompensation(), Lines({"OFF=0", "ON=1"}));
    fixed(m->Repose(), Lines({"alpha < 15°=0", "15° < alpha <30°=1", "alpha > 30=2"}));
    fixed(m->TargetTrackingSpeed(), Lines({"Normal=0", "Fast=1", "Special=2"}));
    fixed(m->EchoLossHandling(), Lines({"Delayed indication=0", "Hold last value=1", "Filling simulation=2",
                                        "Immediate indication=3", "Empty tank indication=4"}));
    fixed(m->EchoSelectionMode(), Lines({"First=0", "Highest amplitude=1", "Last=2"}));
    fixed(m->TemperatureCompensationMode(), Lines({"Automatic=0", "Manual=1"}));
    // The value is locked when kx is true, while the mode list above it is not touched.
    m->TemperatureCompensationValue()->setEnabled(!kx);

    FTankFrm->TartalyAlakzat()->ValueObject()->setMinimumWidth(340); // the longest shape whole
    fixed(FTankFrm->TartalyAlakzat(),
          Lines({"Standing cylindrical tank with dome bottom=0", "Standing cylindrical tank with conical bottom=1",
                 "Standing rectangular tank with or without chute=2", "Lying cylindrical tank=3", "Spherical tank=4"}));
    fixed(FTankFrm->TartalyAlakzatBValue(), Lines({"0=0", "1=1", "2=2", "3=3"}), true);
    if (kx)
        for (int i = 0; i < 5; ++i) {
            // All five dimensions get three decimals, but only the first, index 0, stays enabled;
            // the other four are for display.
            FTankFrm->TartalyDimenzio(i)->ValueSpinEdit()->SetDecimal(3);
            FTankFrm->TartalyDimenzio(i)->setEnabled(i == 0);
        }
    if (FFlowFrm) {
        TMyPHComboBoxForDTM *flume = FFlowFrm->ParshallCsatorna();
        // The flume list does not depend on kx: wherever the flow frame exists, the lines from
        // FlumeTypes() replace the model's names. The update comes last so that the held value is
        // selected among the new lines.
        flume->ValueComboBox()->SetUseValueNameList(false);
        flume->ValueComboBox()->SetItems(FlumeTypes(false));
        flume->ValueComboBox()->UpdateFromParameter();
    }
}

// ------------------------------------------------------------ reactions

void THARTOstKx700ProPrgWForm::SetRelayBoxVisible(bool aVisible) { FOutputsFrm->SetRelayBoxVisible(aVisible); }
// Like its setter, this only passes the call on to the outputs frame, which exists once
// BuildProfilePages() has run.
bool THARTOstKx700ProPrgWForm::RelayBoxVisible() const { return FOutputsFrm->RelayBoxVisible(); }

void THARTOstKx700ProPrgWForm::SendThresholdSettingsToCalDataGombClick()
{
    THART_OstKx700Pro *e = Kx700ProEngine();
    if (!e)
        return;
    // The batch starts only if the engine reports the write as prepared. Otherwise nothing is sent
    // and the user is told so.
    if (e->PrepareWriteTresholdCurveDescriptorInfoToCal()) {
        StartDeviceBatch(sys_stat_SendSettings);
        return;
    }
    ShowThresholdSetNotSent();
}

void THARTOstKx700ProPrgWForm::EchoFrameResetRequested()
{
    // The engine has to prepare the initial threshold data before the batch may start. With no
    // engine, or when it declines, the request ends here without a message.
    if (THART_OstKx700Pro *e = Kx700ProEngine(); e && e->PrepareInitThresholdCurveDescriptorInfoToCalSet())
        StartDeviceBatch(sys_stat_SendSettings);
}

void THARTOstKx700ProPrgWForm::ApplyUserSecurityLevel(uint8_t Value)
{
    THARTOstEchoTransmitterPrgWForm::ApplyUserSecurityLevel(Value);
    // The limit is inclusive: level 127 shows the button and 126 hides it. Lowering the level
    // hides it again, since each call sets the state anew.
    FSendToCalGomb->setVisible(Value >= 127);
}

// After a full refresh the simulation group stays only above the normal user's level,
// or while the device simulates.
void THARTOstKx700ProPrgWForm::RefreshAllParameterItems()
{
    THARTOstEchoTransmitterPrgWForm::RefreshAllParameterItems();
    THART_OstKx700Pro *e = Kx700ProEngine();
    // Level 17 with an idle device hides the group, level 18 shows it, and at 17 a running
    // simulation still shows it. A missing engine counts as idle. The test comes after the base
    // class's refresh, so it has the last word on the group's visibility.
    SimulationGroup()->setVisible(UserSecurityLevel() > 17 || (e && e->SimulationIsActive()));
}
