/*
 * Builds the programming, measurement, trend and status windows of the WVxxxx members, with a
 * small table of descriptions telling the members apart. In the programming window,
 * UpdateProfileFields carries values from the parameter container into three frames through
 * DigitOf and ValueOf, and edits come back through FrameParamChanged. The unit chosen on the
 * application frame also labels the other two frames, so it is set before them. The measurement
 * and trend windows take the measured values from the owner engine, and only from an engine of
 * this family.
 */
#include "HARTOstWxxxxxWindows.h"

#include "Colors.h"
#include "Format.h"
#include "MyBaseComboBox.h"
#include "PageControls.h"
#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "WindowValueLabel.h"
#include "WVxxxxFrames.h"

#include "Chart.h"
#include "ShownValue.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace {

// Parameters the pages show (digits: 1 the rightmost).
constexpr uint16_t ParUnits = 2;           // 1 compensation unit, 2 engineering unit, 3 pressure unit
constexpr uint16_t ParCompensationMode = 6;
constexpr uint16_t ParCompensationValue = 7;
constexpr uint16_t ParFixCurrent = 8;
constexpr uint16_t Par4mA = 10;
constexpr uint16_t Par20mA = 11;
constexpr uint16_t ParCurrentOutput = 12;  // 1 error indication, 2 generator mode
// Three settings share one number: a value of 123 reads as mode 3, function 2, inversion 1.
constexpr uint16_t ParRelay = 13;          // 1 mode, 2 function, 3 inversion
constexpr uint16_t ParRelayEN = 14;
constexpr uint16_t ParRelayDEN = 15;
constexpr uint16_t ParRelayDelay = 16;
constexpr uint16_t ParDamping = 20;
constexpr uint16_t ParPressureCorrection = 22;
constexpr uint16_t ParSalinityCorrection = 23;
// A frame on a page of its own, scrolled with the window's pages when the window is small.
void PutOnPage(QWidget *aPage, QWidget *aFrame)
{
    auto *layout = new QVBoxLayout(aPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aFrame);
}

} // namespace

// Looks the name up by exact, case-sensitive comparison, so "wvr600" gives null. The table is
// built on the first call and never changes afterwards, which keeps the returned pointers valid
// for the rest of the run.
const TWVxxxxMemberDescription *WVxxxxMember(const QString &aName)
{
    static const std::vector<TWVxxxxMemberDescription> members = {
        {QStringLiteral("WVR600"), {QStringLiteral("pH")}, QStringLiteral("pH measurement"), false, false},
        {QStringLiteral("WVB600"), {QStringLiteral("mV")}, QStringLiteral("Redox potential (ORP) measurement"), false,
         false},
        {QStringLiteral("WVQ600"),
         {QStringLiteral("%"), QStringLiteral("mg/l"), QStringLiteral("ppm")},
         QStringLiteral("Dissolved oxygen measurement"),
         true,
         true},
    };
    for (const TWVxxxxMemberDescription &m : members)
        if (m.Name == aName)
            return &m;
    return nullptr;
}

// ================================================================ programming window

THARTOstWxxxxxPrgWForm::THARTOstWxxxxxPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                                               const TWVxxxxMemberDescription &aMember)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder), FMember(aMember)
{
    setObjectName(QStringLiteral("HARTOst%1PrgWForm").arg(aMember.Name));
    setWindowTitle(aMember.Caption());
    Page(pg_Device)->setWindowTitle(aMember.DeviceTabCaption());
    // The first list names the calculation systems, the second the units. Init passes the frame a
    // pointer to this field, so it has to be filled before Init and live as long as the frame uses
    // it.
    FCalcSystemAndUnits = {{tr("Metric")}, aMember.Units};
    FOperatingModes = new TStringHolder(this);
    FOperatingModes->SetStrings({aMember.OperatingMode});
}

// Second construction phase. The frames are created before the base Init runs, because
// UpdateProfileFields and HwCodeParameterChanged use the frame pointers without a null check and
// would crash if the base called them earlier.
void THARTOstWxxxxxPrgWForm::Init()
{
    ApplicationPage = AddBasicPage(tr("Application"));
    OutputsPage = AddBasicPage(tr("Outputs"));
    MeasureOptimalizePage = AddBasicPage(tr("Measurement optimalization"));
    ApplicationFrm = new TApplication_Frame_WVxxxx(ApplicationPage);
    // Mode and unit system are fixed; only some members read the unit.
    if (FMember.ReadsEngineeringUnit)
        pagecontrols::ShowsParameter(ApplicationFrm->EngineeringUnits_ComboBox(), ParUnits);
    else
        shownvalue::ShowsNoDeviceValue(ApplicationFrm->EngineeringUnits_ComboBox(),
                                       QStringLiteral("the member's one unit, from its device type"));
    shownvalue::ShowsNoDeviceValue(ApplicationFrm->CalculationSystem_ComboBox(),
                                   QStringLiteral("the family's one calculation system"));
    shownvalue::ShowsNoDeviceValue(ApplicationFrm->OperatingMode_ComboBox(),
                                   QStringLiteral("the member's one measurement, from its device type"));
    OutputsFrm = new TOutputsFrame_WVxxxx(OutputsPage);
    // The frame type is fixed here once; UpdateProfileFields later finds out by a cast whether it
    // has the WVQ600 page with its extra fields.
    MeasureOptimalizeFrm = FMember.PressureAndSalinity
                               ? CreateDeviceFrame<TMeasureOptimalizeFrame_WVQ600>(MeasureOptimalizePage)
                               : CreateDeviceFrame<TMeasureOptimalizeFrame_WVxxxx>(MeasureOptimalizePage);
    // A member that reads no unit writes its one unit into the outputs' unit labels.
    if (!FMember.ReadsEngineeringUnit)
        for (QLabel *unit : {OutputsFrm->Unit4mALabel, OutputsFrm->Unit20mALabel})
            shownvalue::ShowsNoDeviceValue(unit, QStringLiteral("the member's one unit, from its device type"));
    PutOnPage(ApplicationPage, ApplicationFrm);
    PutOnPage(OutputsPage, OutputsFrm);
    PutOnPage(MeasureOptimalizePage, MeasureOptimalizeFrm);

    THARTOstGenericPrgWForm::Init();
    SetDownloadSettingATFormShow(DwnlSet(t_dwnl_status) | DwnlSet(t_dwnl_pr_settings));

    // One handler serves all three frames. The sender can be ignored, since parameter number and
    // digit already say where the value belongs.
    const auto changed = [this](QObject *, uint8_t p, uint16_t digit, float value) {
        FrameParamChanged(p, digit, value);
    };
    ApplicationFrm->SetOnChangeParamValue(changed);
    OutputsFrm->SetOnChangeParamValue(changed);
    MeasureOptimalizeFrm->SetOnChangeParamValue(changed);
    ApplicationFrm->SetOnChangeCalcSystemMode([this](QObject *, bool metric) { CalcSystemChanged(metric); });
    ApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t code, const QString &unit) { EngineeringUnitChanged(unit, code); });

    ApplicationFrm->SetCalcSystemAndEngUnitsTable(&FCalcSystemAndUnits);
    ApplicationFrm->SetOperatingModeTable(FOperatingModes);

    FinishProfileWindowSetup();
}

int32_t THARTOstWxxxxxPrgWForm::DigitOf(uint16_t aParam, uint16_t aDigit) const
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(aParam) : nullptr;
    if (!item)
        return -1;
    // Digit 0 asks for the whole value, cut toward zero: 12.9 gives 12. Infinity and NaN count as
    // missing, because converting them to an integer is undefined.
    if (aDigit == 0) {
        const float v = item->Value();
        return std::isfinite(v) ? int32_t(std::trunc(v)) : -1;
    }
    int32_t digit = -1;
    return item->GetValueATDigit(aDigit, digit) ? digit : -1;
}

// A missing parameter gives 0, not the -1 of DigitOf, so the caller cannot tell it from a stored
// zero.
float THARTOstWxxxxxPrgWForm::ValueOf(uint16_t aParam) const
{
    const TParameterHolder *holder = ParameterHolder();
    const TParameterItem *item = holder ? holder->Parameters()->GetItemByPID(aParam) : nullptr;
    return item ? item->Value() : 0.0f;
}

void THARTOstWxxxxxPrgWForm::UpdateProfileFields()
{
    // 1-3: the engineering unit and where it shows.
    ApplicationFrm->SetCalculationSystem_ItemIndex(0);
    // The digit goes in as the item index without an offset: P02 = 21 has 2 as its second digit
    // and passes index 2. Members with a single unit use index 0 whatever P02 holds.
    ApplicationFrm->SetEngineeringUnits_ItemIndex(FMember.ReadsEngineeringUnit ? DigitOf(ParUnits, 2) : 0);
    // Read back from the application frame, so it must follow the index set above; the labels of
    // the other pages take their unit from this text.
    const QString unit = ApplicationFrm->Mertekegyseg();
    SetMarkedLabelsText(unit);
    MeasureOptimalizeFrm->SetCalcSystemType(0);
    MeasureOptimalizeFrm->SetMertekegyseg(unit);
    OutputsFrm->SetCalcSystemType(0);
    OutputsFrm->SetMertekegyseg(unit);
    // 4: the compensation unit (the WVQ600's pressure unit) and the relay's temperature unit.
    MeasureOptimalizeFrm->SetCompensationUnit(DigitOf(ParUnits, 1));
    // The cast gives null for the plain frame, so the WVR600 and WVB600 skip pressure and
    // salinity.
    if (auto *q600 = qobject_cast<TMeasureOptimalizeFrame_WVQ600 *>(MeasureOptimalizeFrm)) {
        q600->SetPressureUnit(DigitOf(ParUnits, 3));
        q600->SetPressureCorrection(ValueOf(ParPressureCorrection));
        q600->SetSalinityCorrection(ValueOf(ParSalinityCorrection));
    }
    // The outputs frame takes its temperature unit from the other frame, so this has to come after
    // SetCompensationUnit.
    OutputsFrm->SetTempUnit(MeasureOptimalizeFrm->CompensationUnit());
    // 5: the rest.
    MeasureOptimalizeFrm->SetCompensationMode(DigitOf(ParCompensationMode, 1));
    MeasureOptimalizeFrm->SetCompensationValue(ValueOf(ParCompensationValue));
    // Damping and relay delay are passed as whole numbers, so a fraction is dropped here, while
    // currents and limits keep theirs.
    MeasureOptimalizeFrm->SetDampingTime(DigitOf(ParDamping, 0));
    OutputsFrm->SetFixOutputCurrent(ValueOf(ParFixCurrent));
    OutputsFrm->SetOutputValueFor4mA(ValueOf(Par4mA));
    OutputsFrm->SetOutputValueFor20mA(ValueOf(Par20mA));
    OutputsFrm->SetErrorIndication_ItemIndex(DigitOf(ParCurrentOutput, 1));
    OutputsFrm->SetCurrentGeneratorMode(DigitOf(ParCurrentOutput, 2));
    OutputsFrm->SetRelayMode(DigitOf(ParRelay, 1));
    OutputsFrm->SetRelayFunction(DigitOf(ParRelay, 2));
    OutputsFrm->SetRelayInverted(DigitOf(ParRelay, 3));
    OutputsFrm->SetRelayEN(ValueOf(ParRelayEN));
    OutputsFrm->SetRelayDEN(ValueOf(ParRelayDEN));
    OutputsFrm->SetRelayDelay(DigitOf(ParRelayDelay, 0));
}

// Shows the relay group by the second digit of the code: 30 shows it, 20 hides it. A missing item
// or digit also hides it, and the order of the tests keeps an unread digit from being judged.
void THARTOstWxxxxxPrgWForm::HwCodeParameterChanged(TParameterItem *aItem)
{
    int32_t digit = -1;
    const bool relay = aItem && aItem->GetValueATDigit(2, digit) && THART_OstWxxxxx::HwCodeDigitHasRelay(digit);
    OutputsFrm->SetRelayBoxVisible(relay);
}

void THARTOstWxxxxxPrgWForm::FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue)
{
    // The application page's own combos: its engineering unit is P02's second digit;
    // the one calculation system and operating mode write nothing.
    if (aParam == 0) {
        if (aDigit == 2)
            SetParamValueAtDigit(ParUnits, 2, aValue);
        return;
    }
    SetParamValueAtDigit(aParam, aDigit, aValue);
    // The outputs page uses the compensation unit as its temperature unit, so a change of P02's
    // first digit is passed on at once instead of waiting for the next UpdateProfileFields.
    if (aParam == ParUnits && aDigit == 1)
        OutputsFrm->SetTempUnit(MeasureOptimalizeFrm->CompensationUnit());
}

// Passes the system on as 0 for metric and 1 otherwise. The unit text is read from the application
// frame each time, since that frame holds the current choice.
void THARTOstWxxxxxPrgWForm::CalcSystemChanged(bool aMetric)
{
    SetSystemCalculationMode(aMetric ? 0 : 1);
    SetMarkedLabelsText(ApplicationFrm->Mertekegyseg());
    OutputsFrm->SetCalcSystemType(aMetric ? 0 : 1);
    OutputsFrm->SetMertekegyseg(ApplicationFrm->Mertekegyseg());
    MeasureOptimalizeFrm->SetCalcSystemType(aMetric ? 0 : 1);
    MeasureOptimalizeFrm->SetMertekegyseg(ApplicationFrm->Mertekegyseg());
}

// Changes the shown unit only; storing the choice in P02 is the work of FrameParamChanged.
void THARTOstWxxxxxPrgWForm::EngineeringUnitChanged(const QString &aUnit, int32_t aCode)
{
    OutputsFrm->SetMertekegyseg(aUnit);
    OutputsFrm->SetMertekegysegCode(aCode);
    MeasureOptimalizeFrm->SetMertekegyseg(aUnit);
    SetMarkedLabelsText(aUnit);
}

// ================================================================ measurement window

THARTOstWxxxxxMeasWForm::THARTOstWxxxxxMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                                 int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstCompactMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    PrimaryValueStaticText = AddValueRow(tr("Primary Value:"), "PrimaryValueStaticText", true);
    CurrentValueStaticText = AddValueRow(tr("Current:"), "CurrentValueStaticText", true);
    TemperatureValue_StaticText = AddValueRow(tr("Temperature:"), "TemperatureValue_StaticText", true);
    ERStatusStaticText = WindowValueLabel(this, "ERStatusStaticText", false);
    ERStatusStaticText->setWordWrap(true);
    // Room for a long text on two lines, so the window keeps it whole.
    ERStatusStaticText->setMinimumHeight(2 * ERStatusStaticText->fontMetrics().lineSpacing() + 2);
    ERStatusStaticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ShowsMeasVariable(ERStatusStaticText, QStringLiteral("error state"));
    MeasurementModeStaticText = AddValueRow(tr("Measurement mode:"), "MeasurementModeStaticText");
    // The error text is long: it gets the whole width, wrapped.
    ValueRows()->addRow(new QLabel(tr("Error state:"), ValueRows()->parentWidget()));
    ValueRows()->addRow(ERStatusStaticText);
}

// Gives null for an owner engine of another family. ShowMeasValues depends on this check when it
// casts the block without testing it.
const THART_OstGenericMeasBlock *THARTOstWxxxxxMeasWForm::MeasValuesBlock() const
{
    const auto *engine = qobject_cast<const THART_OstWxxxxx *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

void THARTOstWxxxxxMeasWForm::ShowMeasValues(const THART_OstGenericMeasBlock &aBlock, const TFormatSettings &aFs)
{
    const auto &block = static_cast<const THART_OstWxxxxxMeasBlock &>(aBlock);
    // Each field keeps its "-" until an answer gave its value: the temperature comes with
    // the PV, the mode and the relay with the error and status words.
    if (block.PVCame()) {
        // A PV of 7.126 in pH appears as 7.13 pH; the temperature keeps one decimal.
        PrimaryValueStaticText->setText(Format(QStringLiteral("%0.2f %s"), {block.PV(), block.PVUnit()}, aFs));
        TemperatureValue_StaticText->setText(
            Format(QStringLiteral("%0.1f %s"), {block.GetTempValue(), block.GetTempUnit()}, aFs));
    }
    if (block.CurrentCame())
        CurrentValueStaticText->setText(Format(QStringLiteral("%f mA"), {block.Current()}, aFs));
    if (!block.ESCame())
        return;
    ShowStatusText(ERStatusStaticText, block);
    MeasurementModeStaticText->setText(block.GetModeStateInStr());
    // Set on each refresh, as the relay presence may turn up only after the window was opened.
    SetRelayBoxOn(block.GetRelayPresent());
    if (block.GetRelayPresent())
        RelayStateLabel->setText(block.GetRelayStateInStr());
}

// ================================================================ trend window

THARTOstWxxxxxTrendWindow::THARTOstWxxxxxTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, TemperatureSeries(false), StaticTextFieldNames())
{
}

// The same family check as in the measurement window; ExtraValue relies on it for its cast.
const THART_OstGenericMeasBlock *THARTOstWxxxxxTrendWindow::TrendBlock() const
{
    const auto *engine = qobject_cast<const THART_OstWxxxxx *>(OwnerEngine());
    return engine ? engine->GetMeasBlock() : nullptr;
}

// Never returns an empty optional, so the temperature gets its value even in cycles without a
// valid PV. 21.04 is shown as 21.0.
std::optional<THARTOstPVTrendWindow::TExtraValue>
THARTOstWxxxxxTrendWindow::ExtraValue(const THART_OstGenericMeasBlock &aBlock) const
{
    const auto &block = static_cast<const THART_OstWxxxxxMeasBlock &>(aBlock);
    return TExtraValue{double(block.GetTempValue()), block.GetTempUnit(), QStringLiteral("%0.1f %s")};
}

void THARTOstWxxxxxTrendWindow::CreateExtraAxesAndSeries()
{
    TrendChart()->LeftAxis()->SetIncrement(0.01);
    Series_PV()->SetValueFormat(QStringLiteral("#.##"));
    THARTOstPVTrendWindow::CreateExtraAxesAndSeries();
}

// ================================================================ status window

void TOstWxxxxxDeviceStatusANDErrorForm::InitWindow()
{
    // An entry's position is the number of the error bit it colours, so inserting or removing one
    // would shift the colours of all bits after it.
    static constexpr std::array<TColor, 16> errors = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                                                      clRed,    clRed,    clNone,   clYellow, clRed,    clYellow,
                                                      clYellow, clYellow, clYellow, clRed};
    // The base sets up the window first; the family's colours are applied last so that they are
    // the ones that stay.
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    ApplyFamilyBitTables(LimeStatusColors(), errors);
}
