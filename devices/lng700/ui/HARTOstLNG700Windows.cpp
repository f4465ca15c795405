/*
 * Builds the LNG700's windows on top of shared base forms: parameter programming for the 2-wire
 * and 3-wire kinds, live measurement, trend and device status. In the programming windows the
 * frames report edits through callbacks into the parameter store, and UpdateProfileFields carries
 * the stored parameters back into the frames. The measurement and trend windows read the engine's
 * LNG700 measurement block, which they look up anew on each use and which may be absent. Both fit
 * their left panel to a sensors frame that the user can show or hide. The status window gives the
 * bit lists this device's texts and colours.
 */
#include "HARTOstLNG700Windows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartNamedAxis.h"
#include "ChartSeries.h"
#include "DateTimeUtils.h"
#include "DevIdentFrames.h"
#include "Format.h"
#include "HARTGenTrendWindow.h"
#include "HARTNetwork.h"
#include "HARTOstLNG700_2Wire.h"
#include "LNG700MeasBlock.h"
#include "LNG700ParamFrames.h"
#include "LNG700SensorFrames.h"
#include "MyBaseComboBox.h"
#include "PageControls.h"
#include "ParameterHolder.h"
#include "StatusBitCheckList.h"
#include "StringHolder.h"
#include "ShownValue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Fills a page with one frame and no margins. The layout installs itself on aPage, and adding the
// frame makes it the page's child, so the page deletes both. A widget takes one layout, so call
// this once for each page.
QWidget *Lng700PageWith(QWidget *aPage, QWidget *aFrame)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aFrame);
    return aFrame;
}

// Gives null for a null engine, for an engine without a block and for a block of another kind,
// because qobject_cast accepts null and checks the type. Callers must test the result, or hand it
// on to something that does.
THART_OstLNG700MeasBlock *Lng700BlockOf(THART_Generic *aEngine)
{
    return aEngine ? qobject_cast<THART_OstLNG700MeasBlock *>(aEngine->MeasBlock()) : nullptr;
}

// The number is padded to two digits, so sensor 7 reads "Sensor 07". Captions start with sensor 1
// at index 0.
QStringList SensorCaptions()
{
    QStringList captions;
    for (int i = 1; i <= TTempSensorItemsMB::MaxSensorNum; ++i)
        captions << QStringLiteral("Sensor %1").arg(i, 2, 10, QLatin1Char('0'));
    return captions;
}

} // namespace

// ================================================================ programming windows

THARTOstLNG700PrgWForm::THARTOstLNG700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                                               bool aMeasureConfigPage)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder)
{
    setObjectName(QStringLiteral("HARTOstLNG700PrgWForm"));
    setWindowTitle(CaptionText());
    Page(pg_Device)->setWindowTitle(tr("Device (LNG700)"));
    // Init hands the frame the address of this table, so it has to stay a member that lives as
    // long as the frame. UpdateProfileFields picks the unit by digit 1 of P2 used directly as an
    // index, so reordering the unit texts would change the unit a stored digit stands for.
    FMERAndME = {{tr("Metric (EU) and Imperial (US)")},
                 {QStringLiteral("°C"), QStringLiteral("°F")},
                 {QStringLiteral("°F")}};
    FOperatingMode = new TStringHolder(this);
    FOperatingMode->SetStrings({tr("Temperature measurement")});

    QWidget *page = AddBasicPage(tr("Application"));
    FApplicationFrm = new TApplication_Frame_LNG700_2Wire(page);
    // Mode and unit system are fixed; the unit is digit 1 of P2.
    pagecontrols::ShowsParameter(FApplicationFrm->EngineeringUnits_ComboBox(), 2);
    shownvalue::ShowsNoDeviceValue(FApplicationFrm->CalculationSystem_ComboBox(),
                                   QStringLiteral("the family's one calculation system"));
    shownvalue::ShowsNoDeviceValue(FApplicationFrm->OperatingMode_ComboBox(),
                                   QStringLiteral("the family's one measurement (temperature)"));
    Lng700PageWith(page, FApplicationFrm);
    // The pointer is set just for windows that ask for this page; the 3-wire window does not. Code
    // in this class therefore tests FMeasureConfigFrm before each use, and new code here has to do
    // the same.
    if (aMeasureConfigPage) {
        page = AddBasicPage(tr("Measurement Configuration"));
        FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrame_LNG700_2Wire>(page);
        Lng700PageWith(page, FMeasureConfigFrm);
    }
    page = AddBasicPage(tr("Outputs"));
    FOutputsFrm = new TOutputsFrame_LNG700_2Wire(page);
    Lng700PageWith(page, FOutputsFrm);
    page = AddBasicPage(tr("Measurement optimalization"));
    FMeasureOptimalizeFrm = CreateDeviceFrame<TMeasureOptimalizeFrame_LNG700_2Wire>(page);
    Lng700PageWith(page, FMeasureOptimalizeFrm);
}

QString THARTOstLNG700PrgWForm::CaptionText() { return tr("LNG700 - GLENTIRA"); }

// Runs the inherited setup, then gives the frames their handlers and after that their tables, so a
// change reported while a table is taken over already finds its handler. FinishProfileWindowSetup
// comes after all of this, and the 2-wire window adds its own steps once this method has returned.
void THARTOstLNG700PrgWForm::Init()
{
    THARTOstGenericPrgWForm::Init();
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));
    // One handler serves all the frames: it ignores the sender, because parameter number and digit
    // already say where the value belongs.
    const TChange_Event toParameter = [this](QObject *, uint8_t aParam, uint16_t aDigit, float aValue) {
        SetParamValueAtDigit(aParam, aDigit, aValue);
    };
    FApplicationFrm->SetOnChangeParamValue(toParameter);
    FOutputsFrm->SetOnChangeParamValue(toParameter);
    FMeasureOptimalizeFrm->SetOnChangeParamValue(toParameter);
    if (FMeasureConfigFrm)
        FMeasureConfigFrm->SetOnChangeParamValue(toParameter);
    // The callback's flag is ignored; the chosen system is read back from the frame as an index.
    FApplicationFrm->SetOnChangeCalcSystemMode(
        [this](QObject *, bool) { ApplicationFrmChangeCalcSystem(FApplicationFrm->CalculationSystem_ItemIndex()); });
    FApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t, const QString &aUnit) { ApplicationFrmChangeEnUnit(aUnit); });
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FMERAndME);
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);
    FinishProfileWindowSetup();
}

// An index of -1, meaning no selection, would turn into 255 in the uint8_t, so it is raised to 0
// for the calculation mode. The frames receive the index as it came. The marked labels are renewed
// too, since the unit shown can change with the system.
void THARTOstLNG700PrgWForm::ApplicationFrmChangeCalcSystem(int32_t aIndex)
{
    SetSystemCalculationMode(uint8_t(std::max(aIndex, 0)));
    SetMarkedLabelsText(FApplicationFrm->Mertekegyseg());
    if (FMeasureConfigFrm)
        FMeasureConfigFrm->SetMertekEgysegRendszerType(aIndex);
    FMeasureOptimalizeFrm->SetCalcSystemType(aIndex);
}

// Spreads the new unit text to the marked labels and to the two frames that take a unit
// themselves. UpdateProfileFields does the same when the unit comes from the parameters, so a
// further frame with a unit must be added in both places.
void THARTOstLNG700PrgWForm::ApplicationFrmChangeEnUnit(const QString &aUnit)
{
    SetMarkedLabelsText(aUnit);
    if (FMeasureConfigFrm)
        FMeasureConfigFrm->SetMertekegyseg(aUnit);
    FMeasureOptimalizeFrm->SetMertekegyseg(aUnit);
}

// Reads one digit of a parameter from the holder. The result is 0 both for a stored 0 and when
// there is no holder or the read fails, so a caller cannot tell these apart. The null test stands
// first in the condition and keeps the read from running without a holder.
int32_t THARTOstLNG700PrgWForm::ParamDigit(uint16_t aParam, uint16_t aDigit) const
{
    int32_t value = 0;
    if (TParameterHolder *holder = ParameterHolder(); !holder || !holder->Parameters()->GetPValueATDigit(aParam, aDigit, value))
        return 0;
    return value;
}

// The counterpart of ParamDigit for a whole parameter value, with the same fallback to 0.
float THARTOstLNG700PrgWForm::ParamValue(uint16_t aParam) const
{
    float value = 0;
    if (TParameterHolder *holder = ParameterHolder(); !holder || !holder->Parameters()->GetPValue(aParam, value))
        return 0;
    return value;
}

// Carries the stored parameters into the frames. The measurement configuration frame is left out
// here because not every window has it; the 2-wire override fills it.
void THARTOstLNG700PrgWForm::UpdateProfileFields()
{
    FApplicationFrm->SetOperatingMode_ItemIndex(0);
    FApplicationFrm->SetCalculationSystem_ItemIndex(0);
    // The system and unit indexes must be set before Mertekegyseg is read below, because the text
    // passed to the labels and the optimalization frame comes from that selection. Read earlier,
    // it would still be the previous unit.
    FApplicationFrm->SetEngineeringUnits_ItemIndex(ParamDigit(2, 1));
    const QString unit = FApplicationFrm->Mertekegyseg();
    SetMarkedLabelsText(unit);
    FMeasureOptimalizeFrm->SetMertekegyseg(unit);
    FMeasureOptimalizeFrm->SetCalcSystemType(0);
    FOutputsFrm->SetFixOutputCurrent(ParamValue(8));
    FOutputsFrm->SetOutputValueFor4mA(ParamValue(10));
    FOutputsFrm->SetOutputValueFor20mA(ParamValue(11));
    FOutputsFrm->SetErrorIndication_ItemIndex(ParamDigit(12, 1));
    FOutputsFrm->SetCurrentGeneratorMode_ItemIndex(ParamDigit(12, 2));
    FMeasureOptimalizeFrm->SetDampingTime(ParamDigit(20, 0));
}

// ---------------------------------------------------------------- 2-wire

THARTOstLNG700_2WirePrgWForm::THARTOstLNG700_2WirePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstLNG700PrgWForm(AOwner, aParameterHolder, true)
{
    // Replaces the object name the base constructor has set, so a lookup by name finds this window
    // under the 2-wire name.
    setObjectName(QStringLiteral("HARTOstLNG700_2WirePrgWForm"));
}

// List 0 holds the modes, and list n + 1 holds the choices that belong to mode n. "Selected
// Sensor" is mode 1, so the sensor captions stand in list 2, and the other modes have empty lists.
// A new mode needs its own list as well. The table is static because the frame is given its
// address.
const TMultiStrings &THARTOstLNG700_2WirePrgWForm::MeasureModAndSelectSensors()
{
    static const TMultiStrings table = {
        {QStringLiteral("Average"), QStringLiteral("Selected Sensor"), QStringLiteral("Maximum")},
        {},
        SensorCaptions(),
        {}};
    return table;
}

// The table for firmware from MinFWVersionSensorOffsetCalMode upwards. It adds "Minimum" as mode
// 3, with a fifth list for it. The first three modes keep their positions, so a mode digit of 0 to
// 2 means the same in both tables.
const TMultiStrings &THARTOstLNG700_2WirePrgWForm::UpToFw213_MeasureModAndSelectSensors()
{
    static const TMultiStrings table = {{QStringLiteral("Average"), QStringLiteral("Selected Sensor"),
                                         QStringLiteral("Maximum"), QStringLiteral("Minimum")},
                                        {},
                                        SensorCaptions(),
                                        {},
                                        {}};
    return table;
}

// Needs the inherited Init first. Until a mode change asks the engine for its sensor count, the
// configuration frame works with the largest number of sensors. An engine of another kind leads to
// the shorter mode table and a remembered version of 0.
void THARTOstLNG700_2WirePrgWForm::Init()
{
    THARTOstLNG700PrgWForm::Init();
    TMeasureConfigFrame_LNG700_2Wire *config = MeasureConfigFrame();
    config->SetOnMeasureModeIndexChange([this](QObject *, int32_t) { MeasureConfigFrmMeasureModeIndexChange(); });
    config->SetSensorNum(TTempSensorItemsMB::MaxSensorNum);
    auto *engine = qobject_cast<THART_OstLNG700_2Wire *>(Engine());
    // Remembers the P97 value known at the start. UpdateFieldsFromParameter compares later
    // readings with it and changes the mode table when they differ.
    FLastVerParamValue = engine ? engine->GetParam(97).Value : 0;
    // The engine's answer about the offset command decides here, not the number in P97. The answer
    // is turned into a firmware number for ApplyModeTable: the limit itself selects the longer
    // table, and 0 stands for older firmware.
    ApplyModeTable(engine && engine->IsSensorOffsetModifyCmdSupported()
                       ? THART_OstLNG700_2Wire::MinFWVersionSensorOffsetCalMode
                       : 0);
    // Stays last, so that the setup above does not leave the settings marked as changed.
    ClearDevSettingsChanged();
}

// The limit itself already counts as new firmware. Swapping the table replaces the lists behind
// the selections, so a caller that does this on a filled window must set the mode and sensor
// indexes again, as UpdateFieldsFromParameter does.
void THARTOstLNG700_2WirePrgWForm::ApplyModeTable(double aFirmware)
{
    MeasureConfigFrame()->SetMeresiModAndMeasureUnitItemsTable(
        aFirmware >= THART_OstLNG700_2Wire::MinFWVersionSensorOffsetCalMode ? &UpToFw213_MeasureModAndSelectSensors()
                                                                            : &MeasureModAndSelectSensors());
}

// Asks the engine again at each mode change, replacing the maximum set in Init. Without a 2-wire
// engine the frame is given -1 as the count.
void THARTOstLNG700_2WirePrgWForm::MeasureConfigFrmMeasureModeIndexChange()
{
    auto *engine = qobject_cast<THART_OstLNG700_2Wire *>(Engine());
    MeasureConfigFrame()->SetSensorNum(engine ? engine->GetAktSensorNumber() : -1);
}

// The inherited part must run first: it sets the application frame's unit, which is read here for
// the configuration frame. The mode is digit 1 of P1. The selected sensor is P3 cut to an integer
// and used as the index unchanged, so an unreadable P3 gives index 0.
void THARTOstLNG700_2WirePrgWForm::UpdateProfileFields()
{
    THARTOstLNG700PrgWForm::UpdateProfileFields();
    TMeasureConfigFrame_LNG700_2Wire *config = MeasureConfigFrame();
    config->SetMertekegyseg(ApplicationFrame()->Mertekegyseg());
    config->SetMertekEgysegRendszerType(0);
    config->SetMeasurementModeIndex(ParamDigit(1, 1));
    config->SetSelectedSensorIndex(int32_t(ParamValue(3)));
}

// The version text has the form "firmware (card)", and this replaces the part before " (". If the
// firmware text is "2.13", then "2.10 (1.05)" becomes "2.13 (1.05)", and a text without a bracket
// becomes "2.13 ()". The empty bracket keeps a place for VersionTextWithACard.
QString THARTOstLNG700_2WirePrgWForm::VersionTextWithFirmware(const QString &aText, double aP97)
{
    const QString firmware = THART_OstLNG700_2Wire::FirmwareVersionText(aP97);
    const qsizetype bracket = aText.indexOf(QLatin1String(" ("));
    return bracket >= 0 ? firmware + aText.mid(bracket) : firmware + QStringLiteral(" ()");
}

// Replaces everything from " (" on and keeps the firmware before it: with a card text of "1.05",
// "2.13 ()" becomes "2.13 (1.05)". An empty text gives " (1.05)", where the bracket is at position
// 0, and VersionTextWithFirmware can still put its part in front. P96 and P97 may therefore arrive
// in either order.
QString THARTOstLNG700_2WirePrgWForm::VersionTextWithACard(const QString &aText, double aP96)
{
    const QString card = QStringLiteral(" (") + THART_OstLNG700_2Wire::ACardVersionText(aP96) + QLatin1Char(')');
    const qsizetype bracket = aText.indexOf(QLatin1String(" ("));
    return bracket >= 0 ? aText.left(bracket) + card : card;
}

// P96 and P97 share one version field, so each replaces its own half of the text and neither is
// passed to the inherited method. Other parameters go there unchanged.
void THARTOstLNG700_2WirePrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    if (aIndex == 96) {
        DeviceInfoBox()->SetDeviceSW_Version(VersionTextWithACard(DeviceInfoBox()->DeviceSW_Version(), aRecord.Value));
        return;
    }
    if (aIndex != 97) {
        THARTOstLNG700PrgWForm::UpdateFieldsFromParameter(aIndex, aRecord);
        return;
    }
    DeviceInfoBox()->SetDeviceSW_Version(VersionTextWithFirmware(DeviceInfoBox()->DeviceSW_Version(), aRecord.Value));
    // An unchanged firmware value ends here, so reading P97 again neither swaps the mode table nor
    // resets what is selected in the configuration frame.
    if (aRecord.Value == FLastVerParamValue)
        return;
    FLastVerParamValue = aRecord.Value;
    ApplyModeTable(aRecord.Value);
    // The mode table has just been replaced, so both selections are set again from P1 and P3.
    MeasureConfigFrame()->SetMeasurementModeIndex(ParamDigit(1, 1));
    MeasureConfigFrame()->SetSelectedSensorIndex(int32_t(ParamValue(3)));
}

// ---------------------------------------------------------------- 3-wire

THARTOstLNG700_3WirePrgWForm::THARTOstLNG700_3WirePrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstLNG700PrgWForm(AOwner, aParameterHolder, false)
{
    // The false passed to the base constructor leaves out the measurement configuration page, so
    // FMeasureConfigFrm must not be relied on in this window.
    setObjectName(QStringLiteral("HARTOstLNG700_3WirePrgWForm"));
}

// ================================================================ measurement window

THARTOstLNG700_2WireMeasWForm::THARTOstLNG700_2WireMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                             int32_t mwLeft, int32_t mwTop, int32_t mwWidth,
                                                             int32_t mwHeight)
    : THARTOstCompactMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight, TRowsLook{.AtTop = false})
{
    PrimaryValueStaticText = AddValueRow(tr("Primary Value:"), "PrimaryValueStaticText", true);
    CurrentValueStaticText = AddValueRow(tr("Current:"), "CurrentValueStaticText", true);
    MeasModeStaticText = AddValueRow(tr("Measurement mode:"), "MeasModeStaticText");
    StatusStaticText = AddValueRow(tr("Status:"), "StatusStaticText");
    ShowAllTempSensor_CheckBox = new QCheckBox(tr("Show all sensors"), this);
    ShowAllTempSensor_CheckBox->setObjectName(QStringLiteral("ShowAllTempSensor_CheckBox"));
    shownvalue::ShowsNoDeviceValue(ShowAllTempSensor_CheckBox, QStringLiteral("shows or hides the sensors for the user"));
    MeasurementsLayout()->addWidget(ShowAllTempSensor_CheckBox);
    MeasurementsLayout()->addStretch(1);

    // Starts hidden, and ShowAllTempSensors controls its visibility from then on.
    FSensorsFrame = new TLNG700TempSensorsFrm(this);
    FSensorsFrame->setObjectName(QStringLiteral("TempSensorsFrame"));
    FSensorsFrame->SetFontColor(clBlue);
    FSensorsFrame->hide();

    // The left panel (measurements, sensors, relay) with the "Device:" box beside it.
    auto *top = qobject_cast<QVBoxLayout *>(layout());
    // The base form has put these three groups into the top layout. They are taken out first so
    // that each can join the new left panel or the row beside it; removeWidget leaves the widgets
    // themselves alive.
    for (QWidget *w : {static_cast<QWidget *>(EszkozInfo), static_cast<QWidget *>(MeresiErtek),
                       static_cast<QWidget *>(RelayGroupBox)})
        top->removeWidget(w);
    FLeftPanel = new QWidget(this);
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto *left = new QVBoxLayout(FLeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(MeresiErtek);
    left->addWidget(FSensorsFrame);
    left->addWidget(RelayGroupBox);
    left->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(FLeftPanel, 0, Qt::AlignTop);
    row->addWidget(EszkozInfo, 0, Qt::AlignTop);
    top->addLayout(row);
    // Ties the window to its layout's size hint. It grows and shrinks by itself when the sensors
    // frame or the relay box appears or goes, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
    connect(ShowAllTempSensor_CheckBox, &QCheckBox::toggled, this, &THARTOstLNG700_2WireMeasWForm::ShowAllTempSensors);
    // The check box starts unchecked and sends no signal for that, so the first panel width is set
    // by a direct call.
    ShowAllTempSensors(false);
}

// Shared with the trend window's InvalidPVText, so both windows show a primary value in error with
// the same words.
QString THARTOstLNG700_2WireMeasWForm::SensorErrorText() { return tr("Sens. Err"); }

// Shows or hides the sensors frame and fits the left panel to the result. It also runs with an
// unchanged state, from showEvent and RelayBoxChanged, where the purpose is to work out the width
// again.
void THARTOstLNG700_2WireMeasWForm::ShowAllTempSensors(bool aOn)
{
    FSensorsFrame->setVisible(aOn);
    // The panel's widths, but never narrower than its rows (the check boxes' texts) need;
    // taken once the sensors frame is shown or hidden, which changes what they need.
    FLeftPanel->setFixedWidth(std::max(aOn ? WideLeftPanel : NarrowLeftPanel, FLeftPanel->layout()->minimumSize().width()));
    // Passes the info box's present state, so this is a refresh and not a switch.
    DeviceInfoPanelRefresh(DeviceInfoBoxOn());
}

void THARTOstLNG700_2WireMeasWForm::DeviceInfoPanelRefresh(bool state_on)
{
    THARTOstCompactMeasWForm::DeviceInfoPanelRefresh(state_on);
}

// The number of sensors is set before ShowAllTempSensors runs, because the frame's rows count
// towards the panel width calculated there. Without an LNG700 block the frame keeps the number it
// had.
void THARTOstLNG700_2WireMeasWForm::showEvent(QShowEvent *Event)
{
    THARTOstCompactMeasWForm::showEvent(Event);
    if (const THART_OstLNG700MeasBlock *block = Lng700BlockOf(OwnerEngine()))
        FSensorsFrame->SetTempSensorNum(block->TempSensors()->Count());
    ShowAllTempSensors(ShowAllTempSensor_CheckBox->isChecked());
}

// The relay box stands in the left panel, so its appearing or going can change the smallest width
// the panel needs. The check box is read again so that the sensors stay as the user left them.
void THARTOstLNG700_2WireMeasWForm::RelayBoxChanged(bool)
{
    ShowAllTempSensors(ShowAllTempSensor_CheckBox->isChecked());
}

// ShowMeasValues casts its block without a check, so the block it is given must be of the kind
// returned here. For another kind of engine block the result is null.
const THART_OstGenericMeasBlock *THARTOstLNG700_2WireMeasWForm::MeasValuesBlock() const
{
    return Lng700BlockOf(OwnerEngine());
}

void THARTOstLNG700_2WireMeasWForm::ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    const auto &block = static_cast<const THART_OstLNG700MeasBlock &>(aBlock);
    // An invalid primary value is shown as the error text and never as a number; a valid 21.46
    // appears as "21.5" and its unit.
    PrimaryValueStaticText->setText(block.PV_Valid()
                                        ? Format(QStringLiteral("%0.1f %s"), {block.PV(), block.PVUnit()}, aFs)
                                        : SensorErrorText());
    // The percent beside the current is the output's, as command 141 reports it: the
    // measurement batch reads no command that would fill the generic percent of range.
    CurrentValueStaticText->setText(
        Format(QStringLiteral("%f mA, %f %%"), {block.Current(), double(block.OutputPercentRange())}, aFs));
    FSensorsFrame->SetTempSensors(block.TempSensors());
    ShowStatusText(StatusStaticText, block);
    MeasModeStaticText->setText(block.GetModeStateInStr());
    // Switched only when the device's answer differs from what is shown, so that an ordinary
    // refresh does not set the box again.
    if (RelayBoxOn() != block.RelayPresent())
        SetRelayBoxOn(block.RelayPresent());
    RelayStateLabel->setText(block.RelayStateInStr());
}

// ================================================================ trend window

THARTOstLNG700_2WireTrendWindow::THARTOstLNG700_2WireTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, std::nullopt, StaticTextFieldNames())
{
    FSensorsMenu = SeriesMenu()->addMenu(tr("Sensors"));
    FSensorsMenu->setObjectName(QStringLiteral("SensorsMenu"));
    Action_ShowAllSensors = FSensorsMenu->addAction(tr("Show All"));
    Action_HideAllSensors = FSensorsMenu->addAction(tr("Hide All"));
    FSensorsMenu->addSeparator();
    connect(Action_ShowAllSensors, &QAction::triggered, this, [this] { ShowAllSensorSeries(true); });
    connect(Action_HideAllSensors, &QAction::triggered, this, [this] { ShowAllSensorSeries(false); });

    MeasuredValuesGroup()->setTitle(tr("Last Measured Values"));
    ShowAllTempSensor_CheckBox = new QCheckBox(tr("Show all sensors"), MeasuredValuesGroup());
    ShowAllTempSensor_CheckBox->setObjectName(QStringLiteral("ShowAllTempSensor_CheckBox"));
    FSensorsFrame = new TLNG700TempSensorsFrm(MeasuredValuesGroup());
    FSensorsFrame->setObjectName(QStringLiteral("TempSensorsFrame"));
    FSensorsFrame->hide();
    // Puts the check box above the sensors frame at the end of the group. Both are already
    // children of the group, and the layout gives them their place.
    if (auto *layout = qobject_cast<QVBoxLayout *>(MeasuredValuesGroup()->layout())) {
        layout->addWidget(ShowAllTempSensor_CheckBox);
        layout->addWidget(FSensorsFrame);
    }
    // The frame's width can change while it is shown, for example with the number of sensors, and
    // the left panel's minimum width has to follow it.
    connect(FSensorsFrame, &TLNG700TempSensorsFrm::SizeChanged, this,
            &THARTOstLNG700_2WireTrendWindow::FrameSizeChanged);
    connect(ShowAllTempSensor_CheckBox, &QCheckBox::toggled, this,
            &THARTOstLNG700_2WireTrendWindow::ShowTempSensorsFrame);
}

// The list belongs to the measurement block, so use the pointer at once and do not store it. Null
// means that there is no LNG700 block.
TTempSensorItemsMB *THARTOstLNG700_2WireTrendWindow::Sensors() const
{
    const THART_OstLNG700MeasBlock *block = Lng700BlockOf(OwnerEngine());
    return block ? block->TempSensors() : nullptr;
}

// Sensor 1 takes the first palette entry and sensor 16 the last. A number outside 1 to 16 gives
// black, the same colour as sensor 1.
TColor THARTOstLNG700_2WireTrendWindow::SensorSeriesColor(int aNumber)
{
    // The standard 16-colour palette in order (sky blue and money green last).
    static constexpr std::array<TColor, 16> palette = {
        clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple, clTeal,
        clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua,
        RGBToColor(0xA6, 0xCA, 0xF0), RGBToColor(0xC0, 0xDC, 0xC0)};
    return aNumber >= 1 && aNumber <= int(palette.size()) ? palette[size_t(aNumber - 1)] : clBlack;
}

// The order matters: the series counter goes back to 0 so that SetSensorSeriesNum starts from
// sensor 1, and the sensors axis is added before the series, which refer to it as axis 0.
void THARTOstLNG700_2WireTrendWindow::CreateExtraAxesAndSeries()
{
    FAktualisSensorSeriesNum = 0;
    FSensorsFrame->SetFontColor(clBlue);
    FSensorsFrame->SetTempSensorColumnsNum(2);
    const TTempSensorItemsMB *sensors = Sensors();
    const int32_t count = sensors ? sensors->Count() : 0;
    FSensorsFrame->SetTempSensorNum(count);
    TrendChart()->LeftAxis()->SetIncrement(0.1);
    Series_PV()->SetValueFormat(QStringLiteral("#.#"));
    AddExtraAxis({.Name = QStringLiteral("Sensors_Axis"), .Title = tr("Sensors"), .Increment = 0.1});
    SetSensorSeriesNum(count);
}

// Brings the number of sensor series to n, touching just the difference. Going from 3 to 5 adds
// Sensor_04 and Sensor_05 and keeps the points of the first three. A negative n counts as 0, and n
// never exceeds MaxSensorNum. New series start inactive, so the user turns them on from the menu.
void THARTOstLNG700_2WireTrendWindow::SetSensorSeriesNum(int32_t n)
{
    n = std::clamp(n, 0, int32_t(TTempSensorItemsMB::MaxSensorNum));
    const TFormatSettings fs = TFormatSettings::Invariant();
    for (int32_t number = FAktualisSensorSeriesNum + 1; number <= n; ++number)
        AddExtraSeries({.Name = Format(QStringLiteral("Sensor_%0.2d"), {number}, fs),
                        .Title = Format(tr("Sensor %0.2d"), {number}, fs),
                        .Colour = SensorSeriesColor(number),
                        .Active = false,
                        .AxisIndex = 0,
                        .ValueFormat = QStringLiteral("#.#"),
                        .MenuParent = FSensorsMenu});
    // Sensor k is chart series k + 1, because two other series come first. Going from 5 to 3
    // deletes series 6 and then 5; working from the end keeps the indexes of the remaining series
    // valid.
    for (int32_t number = FAktualisSensorSeriesNum; number > n; --number)
        DeleteSeries(number + 1, FSensorsMenu);
    FAktualisSensorSeriesNum = n;
    Action_ShowAllSensors->setEnabled(n >= 1);
    Action_HideAllSensors->setEnabled(n >= 1);
}

// Starts at 2 to leave the first two series, which are not sensors, as they are. The extra axes
// are arranged again afterwards because their series have been switched on or off.
void THARTOstLNG700_2WireTrendWindow::ShowAllSensorSeries(bool aOn)
{
    for (int i = 2; i < TrendChart()->SeriesCount(); ++i)
        TrendChart()->Series(i)->SetActive(aOn);
    RearrangeExtraAxes();
}

// The primary value's unit goes to series 0, and the sensors' unit to the first extra axis, which
// is tested because it may not exist. Without a block the old units stay.
void THARTOstLNG700_2WireTrendWindow::RefreshSeriesUnits()
{
    const THART_OstLNG700MeasBlock *block = Lng700BlockOf(OwnerEngine());
    if (!block)
        return;
    SetSeriesUnit(block->PVUnit(), 0);
    if (TChartAxis *axis = TrendChart()->CustomAxis(0))
        SetAxisUnitText(axis, block->TempSensors()->GetTempUnitStrKonverted());
}

const THART_OstGenericMeasBlock *THARTOstLNG700_2WireTrendWindow::TrendBlock() const
{
    return Lng700BlockOf(OwnerEngine());
}

QString THARTOstLNG700_2WireTrendWindow::InvalidPVText() const
{
    return THARTOstLNG700_2WireMeasWForm::SensorErrorText();
}

// Rounds to one decimal, in line with the "#.#" format of the series: 21.46 becomes 214.6, then
// 215, then 21.5. Halves go away from zero, so -0.25 gives -0.3.
double THARTOstLNG700_2WireTrendWindow::PVPoint(const THART_OstGenericMeasBlock &aBlock) const
{
    return std::round(double(aBlock.PV()) * 10.0) / 10.0;
}

// The inherited method adds the primary value's point first. If it adds none, the sensors get none
// either, and the result is false. The sensor points then take LastPointTime, so all values of one
// reading share the same time.
bool THARTOstLNG700_2WireTrendWindow::AddMeasValuesFromDevice()
{
    THART_OstLNG700MeasBlock *block = Lng700BlockOf(OwnerEngine());
    if (!block || !THARTOstPVTrendWindow::AddMeasValuesFromDevice())
        return false;
    TTempSensorItemsMB *sensors = block->TempSensors();
    // Matches the series to the device's present sensor count before points are added. The loop
    // below is also bounded by the number of series, since that number is limited to MaxSensorNum.
    SetSensorSeriesNum(sensors->Count());
    // A sensor in error has no temperature: its series gets a gap, not the error code.
    for (int i = 0; i < sensors->Count() && i < FAktualisSensorSeriesNum; ++i) {
        const TOneTempSensorItemMB *sensor = sensors->Items(i);
        // Sensor index 0 is chart series 2, the same offset that SetSensorSeriesNum uses when it
        // deletes.
        AddSeriesValue(i + 2, QString(), LastPointTime(),
                       sensor->SensErrorOn() ? std::numeric_limits<double>::quiet_NaN() : double(sensor->Value()));
    }
    FSensorsFrame->SetTempSensors(sensors);
    return true;
}

// Sets the sensor count before the frame is shown or hidden, because ShowTempSensorsFrame takes
// the panel's minimum width from the frame's width.
void THARTOstLNG700_2WireTrendWindow::DoAfterShow()
{
    THARTOstPVTrendWindow::DoAfterShow();
    if (const TTempSensorItemsMB *sensors = Sensors())
        FSensorsFrame->SetTempSensorNum(sensors->Count());
    ShowTempSensorsFrame(ShowAllTempSensor_CheckBox->isChecked());
}

// Widens the left panel while the sensors frame is shown and restores its minimum width
// afterwards. With a minimum of 200 and a frame 300 wide, showing sets 320 and hiding brings back
// 200. isHidden reports the frame's own state, so the logic also holds while the window itself is
// not on screen.
void THARTOstLNG700_2WireTrendWindow::ShowTempSensorsFrame(bool aOn)
{
    if (aOn) {
        // The old minimum is saved just on the step from hidden to shown. A second call with true
        // would otherwise save the widened value, and hiding could no longer restore the original.
        if (FSensorsFrame->isHidden())
            FSavedLeftMinWidth = LeftPanel()->minimumWidth();
        FSensorsFrame->show();
        LeftPanel()->setMinimumWidth(FSensorsFrame->width() + 20);
    } else if (!FSensorsFrame->isHidden()) {
        FSensorsFrame->hide();
        LeftPanel()->setMinimumWidth(FSavedLeftMinWidth);
    }
}

// Uses the same 20 extra pixels as ShowTempSensorsFrame; change both together. A hidden frame must
// not widen the panel, so its size changes are ignored.
void THARTOstLNG700_2WireTrendWindow::FrameSizeChanged(QSize aSize)
{
    if (!FSensorsFrame->isHidden())
        LeftPanel()->setMinimumWidth(aSize.width() + 20);
}

// ================================================================ status window

QStringList TOstLNG700DeviceStatusANDErrorForm::ErrorBitNames()
{
    // The position in the list is the row that receives the text, so entries must not be moved,
    // and "-" keeps the place of a row without a name. InitWindow colours by the same positions:
    // the first eight, up to the AC communication error, are red, the next seven yellow.
    return {tr("Sensor not found"),
            tr("Hardware failure (EEPROM Com. Err.)"),
            tr("Incorrect checksum (EEPROM Chk Err.)"),
            tr("VTAB L error"),
            tr("VTAB R error"),
            tr("VTAB Size error"),
            tr("VTAB Saturated"),
            tr("Hardware failure (AC COM. Err.)"),
            tr("Sensor Zero address"),
            tr("Sensor Mult. address"),
            tr("Sensor Miss. address"),
            tr("Sensor Short circuit"),
            tr("Math Overload"),
            tr("Relay error"),
            tr("Integrity error"),
            QStringLiteral("-")};
}

// Ordered by row like ErrorBitNames. The two "-" entries at positions 11 and 12 keep the
// calibration, stable value and Com mode3 texts at rows 13 to 15.
QStringList TOstLNG700DeviceStatusANDErrorForm::StatusBitNames()
{
    return {tr("Calc. Mode 0"),
            tr("Calc. Mode 1"),
            tr("Calc. Mode 2"),
            tr("Manual Programming mode"),
            tr("Remote Programming mode"),
            tr("Simulation mode is active"),
            tr("User Secret Code is present"),
            tr("Relay state"),
            tr("Device is locked by USC"),
            tr("Factory Locked"),
            tr("SAP detected"),
            QStringLiteral("-"),
            QStringLiteral("-"),
            tr("Device is Calibration mode"),
            tr("Measured value stable"),
            tr("Com mode3 is active")};
}

// The inherited InitWindow must come first, because the texts below are written into rows that
// already exist. Colours and texts are then replaced by this device's own.
void TOstLNG700DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    // Indexes 0 to 7 are red, 8 to 14 yellow, and from 15 on there is no colour, matching the
    // unnamed last entry of ErrorBitNames.
    for (size_t i = 0; i < FDeviceErrorArrayColor.size(); ++i)
        FDeviceErrorArrayColor[i] = i < 8 ? clRed : i < 15 ? clYellow : clNone;
    StatusList()->SetBitColors(QVector<TColor>(FDeviceStatusArrayColor.begin(), FDeviceStatusArrayColor.end()));
    ErrorList()->SetBitColors(QVector<TColor>(FDeviceErrorArrayColor.begin(), FDeviceErrorArrayColor.end()));
    const QStringList status = StatusBitNames();
    const QStringList errors = ErrorBitNames();
    // Stops at the shorter of list and names, so a row without a name keeps its inherited text and
    // a surplus name is dropped.
    for (int i = 0; i < StatusList()->count() && i < status.size(); ++i)
        StatusList()->item(i)->setText(status[i]);
    for (int i = 0; i < ErrorList()->count() && i < errors.size(); ++i)
        ErrorList()->item(i)->setText(errors[i]);
}
