/*
 * Builds the programming, measurement, trend and status windows of the twin families, with the
 * family choosing captions, units and number formats. The programming window's constructor fills
 * the unit tables and creates the pages, and Init then binds them. After that an edit goes from a
 * page to SetParamValueAtDigit, while UpdateProfileFields carries the parameters back to the
 * pages. The application page is the source of the unit and the calculation system: both are read
 * from it and handed to the other pages. The measurement and trend windows take their values from
 * the engine's measurement block.
 */
#include "HARTOstQL_LLWindows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "Colors.h"
#include "DevIdentFrames.h"
#include "Format.h"
#include "HARTOstQL_LL.h"
#include "MySpinEdit.h"
#include "NLxxxFrames.h"
#include "OstMemberWindows.h"
#include "PageControls.h"
#include "QL_LLParameters.h"
#include "ParameterHolder.h"
#include "Parameters_frame.h"

#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The group box around a control of the maker-generic pages.
QGroupBox *GroupOf(QWidget *aControl)
{
    // The search starts at the control itself and climbs, so the innermost group box wins; a null
    // control or one outside a group gives null.
    for (QWidget *w = aControl; w; w = w->parentWidget())
        if (auto *group = qobject_cast<QGroupBox *>(w))
            return group;
    return nullptr;
}

QStringList Texts(std::initializer_list<const char *> aTexts)
{
    QStringList list;
    // Decoded as UTF-8 because some of the texts, such as "°C", are not plain ASCII.
    for (const char *text : aTexts)
        list << QString::fromUtf8(text);
    return list;
}

TQL_LLFamily FamilyOf(const THART_Generic *aEngine)
{
    const auto *engine = qobject_cast<const THART_OstQL_LL *>(aEngine);
    // A null engine or one of another type counts as QL_QF, so callers get that family's formats
    // without a check of their own.
    return engine ? engine->Family() : TQL_LLFamily::QL_QF;
}

} // namespace

// ================================================================ programming window

THARTOstQL_LLPrgWForm::THARTOstQL_LLPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                                             TQL_LLFamily aFamily)
    : THARTOstGenericPrgWForm(AOwner, aParameterHolder), FFamily(aFamily)
{
    const bool ql = aFamily == TQL_LLFamily::QL_QF;
    setObjectName(ql ? QStringLiteral("HARTOstQL_QFPrgWForm") : QStringLiteral("HARTOstLL_LFPrgWForm"));
    SetSoftwareVersionParameter(ql_ll::PSoftwareVersion);
    setWindowTitle(ql ? QStringLiteral("Ostrand QL / QF - CORVELLA Q") : QStringLiteral("Ostrand LL /LF - Calovent"));
    // The window is passed as the owner, and the application page later receives this same pointer
    // in BindFrames.
    FOperatingMode = new TStringHolder(this);
    if (ql) {
        FOperatingMode->SetStrings(Texts({"Pressure measurement", "Level measurement (Hydrostatic pressure)"}));
        // The first list names the calculation systems and the others hold units, metric before
        // imperial: first the pair for pressure, then the pair for level. "Bar, mBar" is a single
        // entry, not two.
        FMERAndME = {Texts({"Metric (EU)", "Imperial (US)"}), Texts({"Bar, mBar"}), Texts({"Psi"}), Texts({"m"}),
                     Texts({"ft"})};
    } else {
        FOperatingMode->SetStrings(Texts({"Temperature measurement"}));
        // One entry stands for both systems here, so the unit list after it offers °C and °F
        // together.
        FMERAndME = {Texts({"Metric (EU) and Imperial (US)"}), Texts({"°C", "°F"}), Texts({"°F"})};
    }
    // The pages have to exist before Init, which uses their pointers without a check.
    BuildPages();
}

void THARTOstQL_LLPrgWForm::BuildPages()
{
    const bool ql = FFamily == TQL_LLFamily::QL_QF;
    Page(pg_Device)->setWindowTitle(ql ? QStringLiteral("Device (QL/QF)") : QStringLiteral("Device (LL/LF)"));
    PageTree()->setMinimumWidth(250); // the page captions are long
    DeviceInfoBox()->SetDeviceName(ql ? QStringLiteral("QL / QF - CORVELLA") : QStringLiteral("LL /LF - CALOVENT"));
    DeviceInfoBox()->SetDeviceFactoryName(QStringLiteral("Ostrand"));
    FApplicationFrm = new TApplication_Frame_QL_LL(nullptr, FFamily);
    FApplicationFrm->ShowsParameter(ql_ll::PApplication);
    FOutputsFrm = new TOutputsFrame_QL_LL(nullptr, FFamily);
    FMeasureConfigFrm = CreateDeviceFrame<TMeasureConfigFrame_QL_LL>(nullptr, FFamily);
    FMeasureOptimalizeFrm = new TMeasureOptimalizeFrame_QL_LL(nullptr, FFamily);
    // The order of these four calls is the order of the pages in FBasicPages.
    FBasicPages << FramePage(AddBasicPage(tr("Application")), FApplicationFrm);
    FBasicPages << FramePage(AddBasicPage(tr("Measurement Configuration")), FMeasureConfigFrm);
    FBasicPages << FramePage(AddBasicPage(tr("Outputs")), FOutputsFrm);
    FBasicPages << FramePage(AddBasicPage(tr("Measurement Optimalization")), FMeasureOptimalizeFrm);
}

void THARTOstQL_LLPrgWForm::Init()
{
    THARTOstGenericPrgWForm::Init();
    ParametersFrame()->SetDefaultGombUseable(false);
    // The surrounding group box is hidden, not just the edit, so that no empty titled frame
    // remains. The casts give the braced list a single element type.
    for (QWidget *control : {static_cast<QWidget *>(UpperRangeEdit()), static_cast<QWidget *>(DampingEdit())})
        if (QGroupBox *group = GroupOf(control))
            group->hide();
    for (QWidget *page : {Page(pg_Calibration), VMTPage(), SpecialPage()})
        if (page)
            SetPageTag(page, -1);
    // Events and tables are bound before the shared final step below, so the pages are ready when
    // it runs.
    BindFrames();
    // The acceleration's unit (m or ft) follows the calculation system of P10.
    if (FMeasureOptimalizeFrm->GravityUnitLabel)
        pagecontrols::ShowsParameter(FMeasureOptimalizeFrm->GravityUnitLabel, ql_ll::PApplication);
    FinishOstMemberPrgWFormInit(this);
}

void THARTOstQL_LLPrgWForm::BindFrames()
{
    // One handler serves the four pages: p is the parameter number, d the digit and v the value.
    // It captures the window, so a page must not report a change after the window is gone.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) { SetParamValueAtDigit(p, d, v); };
    FApplicationFrm->SetOnChangeParamValue(change);
    // A change of system or unit has its own event, because it has to be spread to the other
    // pages, not only stored in a parameter.
    FApplicationFrm->SetOnChangeCalcSystemMode([this](QObject *, bool metric) { CalcSystemChanged(metric); });
    FApplicationFrm->SetOnChangeEngineeringUnit(
        [this](QObject *, int32_t code, const QString &unit) { EngineeringUnitChanged(code, unit); });
    FApplicationFrm->SetOperatingModeTable(FOperatingMode);
    // The page is given the address of the member, so the table must stay in place as long as the
    // page uses it.
    FApplicationFrm->SetCalcSystemAndEngUnitsTable(&FMERAndME);
    FOutputsFrm->SetOnChangeParamValue(change);
    FMeasureConfigFrm->SetOnChangeParamValue(change);
    FMeasureOptimalizeFrm->SetOnChangeParamValue(change);
}

// Copies the parameters into the pages, and leaves them untouched when there is no holder. The
// order matters at the start, since the unit and system handed to the other pages come out of the
// application page.
void THARTOstQL_LLPrgWForm::UpdateProfileFields()
{
    TParameterHolder *holder = ParameterHolder();
    if (!holder)
        return;
    const TParameterItems &items = *holder->Parameters();
    const bool ql = FFamily == TQL_LLFamily::QL_QF;
    // Has to come first: the unit and the system read in the next two lines follow from the value
    // set here. Read earlier, they would be those of the previous setting.
    FApplicationFrm->SetP10Value(items.GetPValueATDigitInteger(ql_ll::PApplication, 1111));
    const QString unit = FApplicationFrm->Mertekegyseg();
    const int32_t system = FApplicationFrm->CalculationSystem_ItemIndex();
    SetMarkedLabelsText(unit);
    FMeasureConfigFrm->SetMertekEgysegRendszerType(system);
    FMeasureConfigFrm->SetMertekegyseg(unit);
    FMeasureOptimalizeFrm->SetCalcSystemType(system);
    FMeasureOptimalizeFrm->SetMertekegyseg(unit);
    FOutputsFrm->SetOutputValueFor4mA(items.GetPValueATDigitSingle(ql_ll::PValueFor4mA));
    FOutputsFrm->SetOutputValueFor20mA(items.GetPValueATDigitSingle(ql_ll::PValueFor20mA));
    FOutputsFrm->SetCalcSystemType(system);
    FOutputsFrm->SetMertekegyseg(unit);
    // The LL_LF has neither a density nor a gravitational acceleration, so its page is not given
    // them.
    if (ql) {
        FMeasureOptimalizeFrm->SetSpecificGravity(items.GetPValueATDigitSingle(ql_ll::PSpecificGravity));
        FMeasureOptimalizeFrm->SetVelocityGravity(items.GetPValueATDigitSingle(ql_ll::PGravitationalAcceleration));
    }
    FMeasureConfigFrm->SetP7_Value(items.GetPValueATDigitSingle(ql_ll::POffset));
    // The digits of P11 count from the right: a value of 4321 gives rounding 1, damping 2, noise
    // suppression 3 and displayed value 4. The first two are for the QL_QF only, the other two are
    // set below for both families.
    if (ql) {
        FMeasureConfigFrm->SetRounding_ItemIndex(items.GetPValueATDigitInteger(ql_ll::PDisplayAndFiltering, 1));
        FMeasureOptimalizeFrm->SetDampingTime(items.GetPValueATDigitInteger(ql_ll::PDisplayAndFiltering, 2));
    }
    FMeasureOptimalizeFrm->SetZajElnyomasMod(items.GetPValueATDigitInteger(ql_ll::PDisplayAndFiltering, 3));
    FMeasureConfigFrm->SetKijelzes(items.GetPValueATDigitInteger(ql_ll::PDisplayAndFiltering, 4));
    FOutputsFrm->SetErrorIndication_ItemIndex(items.GetPValueATDigitInteger(ql_ll::PErrorIndication, 1));
}

void THARTOstQL_LLPrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    // Only the software version is handled here; the base class takes all other parameters, and it
    // is not called for this one.
    if (aIndex != ql_ll::PSoftwareVersion) {
        THARTOstGenericPrgWForm::UpdateFieldsFromParameter(aIndex, aRecord);
        return;
    }
    // The whole part in four digits, as the NL700 shows its hardware version.
    DeviceInfoBox()->SetDeviceSW_Version(NL700HardwareVersionText(float(aRecord.Value)));
    DeviceInfoBox()->SetDeviceHW_Version(FFamily == TQL_LLFamily::QL_QF ? QStringLiteral("-") : QString());
}

void THARTOstQL_LLPrgWForm::CalcSystemChanged(bool aMetric)
{
    SetSystemCalculationMode(aMetric ? 1 : 0);
    // The unit and system are read back from the application page, not worked out from aMetric, so
    // the other pages show just what that page has selected.
    const QString unit = FApplicationFrm->Mertekegyseg();
    const int32_t system = FApplicationFrm->CalculationSystem_ItemIndex();
    SetMarkedLabelsText(unit);
    FOutputsFrm->SetCalcSystemType(system);
    FOutputsFrm->SetMertekegyseg(unit);
    FMeasureConfigFrm->SetMertekEgysegRendszerType(system);
    FMeasureConfigFrm->SetMertekegyseg(unit);
    FMeasureOptimalizeFrm->SetCalcSystemType(system);
    FMeasureOptimalizeFrm->SetMertekegyseg(unit);
}

// The calculation system is not passed on, as only the unit has changed. The outputs page is the
// only one that also takes the unit's code.
void THARTOstQL_LLPrgWForm::EngineeringUnitChanged(int32_t aCode, const QString &aUnit)
{
    SetMarkedLabelsText(aUnit);
    FOutputsFrm->SetMertekegyseg(aUnit);
    FOutputsFrm->SetMertekegysegCode(aCode);
    FMeasureConfigFrm->SetMertekegyseg(aUnit);
    FMeasureOptimalizeFrm->SetMertekegyseg(aUnit);
}

// ================================================================ measurement window

THARTOstQL_LLMeasWForm::THARTOstQL_LLMeasWForm(THART_Generic *AOwner, int32_t MyNodeID, int32_t MyDevID,
                                               int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
    : THARTOstGenericMeasWForm(AOwner, MyNodeID, MyDevID, mwLeft, mwTop, mwWidth, mwHeight)
{
    LeaveOutLevelRows();
}

void THARTOstQL_LLMeasWForm::UpdateMeasValueInWindow()
{
    // The base class fills the window first and the two labels below are then overwritten in the
    // family's format. Without a block of the twins, or with the maker fields not shown, the base
    // texts stand.
    THARTOstGenericMeasWForm::UpdateMeasValueInWindow();
    const auto *engine = qobject_cast<const THART_OstQL_LL *>(OwnerEngine());
    const THART_OstQL_LLMeasBlock *block = engine ? engine->MeasBlock() : nullptr;
    if (!block || !MakerFieldsShown())
        return;
    const TFormatSettings fs = TFormatSettings::Current();
    // With a decimal point as separator, 23.46 °C shows as "23.5 °C" on the LL_LF and 1.2367 bar
    // as "1.237 bar" on the QL_QF.
    const QString pv = engine->Family() == TQL_LLFamily::LL_LF ? QStringLiteral("%0.1f %s") : QStringLiteral("%0.3f %s");
    // "-" until an answer has given the value: the maker's record may come first.
    const QString none = QStringLiteral("-");
    PrimaryValueLabel->setText(block->PVCame() ? Format(pv, {block->PV(), block->PVUnit()}, fs) : none);
    // One flag covers both the current and the percentage, so they appear together. The doubled
    // percent sign prints as one.
    CurrentValueLabel->setText(
        block->CurrentCame() ? Format(QStringLiteral("%f mA, %f %%"), {block->Current(), block->Percent()}, fs) : none);
}

// ================================================================ trend window

THARTOstQL_LLTrendWindow::THARTOstQL_LLTrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID, std::nullopt)
{
}

const THART_OstGenericMeasBlock *THARTOstQL_LLTrendWindow::TrendBlock() const
{
    const auto *engine = qobject_cast<const THART_OstQL_LL *>(OwnerEngine());
    // Null for an engine of another type, so the caller has to be ready for a trend without a
    // block.
    return engine ? engine->MeasBlock() : nullptr;
}

QString THARTOstQL_LLTrendWindow::PVFormat() const
{
    // The same decimals as in the measurement window; change both together, or the two windows
    // will show one value differently.
    return FamilyOf(OwnerEngine()) == TQL_LLFamily::LL_LF ? QStringLiteral("%0.1f %s") : QStringLiteral("%0.3f %s");
}

void THARTOstQL_LLTrendWindow::CreateExtraAxesAndSeries()
{
    // The QL_QF keeps the axis step and value format of the base window. For the LL_LF both go to
    // tenths, in line with the one decimal of PVFormat.
    if (FamilyOf(OwnerEngine()) != TQL_LLFamily::LL_LF)
        return;
    TrendChart()->LeftAxis()->SetIncrement(0.1);
    Series_PV()->SetValueFormat(QStringLiteral("#.#"));
}

// ================================================================ status windows

QStringList TOstQL_LLDeviceStatusANDErrorForm::StatusBitNames(TQL_LLFamily aFamily)
{
    const bool ql = aFamily == TQL_LLFamily::QL_QF;
    // Each name carries its own bit number, so bits without a name, such as 5, can simply be left
    // out.
    return OstBitNames({{0, "Calc. Mode 0"}, {1, "Calc. Mode 1"}, {2, "Calc. Mode 2"}, {3, "Manual Programming mode"},
                        {4, "Remote Programming mode"},
                        {6, ql ? "User Secrect Code is present" : "User Secret Code is present"}});
}

QStringList TOstQL_LLDeviceStatusANDErrorForm::ErrorBitNames()
{
    return OstBitNames({{0, "Sensor error (Err0)"}, {1, "Memory error (Err1)"}, {2, "Programming error (Err3)"}});
}

void TOstQL_LLDeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorForm::InitWindow();
    // The whole array is filled first and single bits are changed after it; the other way round
    // the fill would wipe them out. Bit 1 thus stays red, bit 2 turns yellow and bit 10 has no
    // colour.
    FDeviceStatusArrayColor.fill(clLime);
    FDeviceErrorArrayColor.fill(clRed);
    for (size_t bit : {0, 2, 9, 12})
        FDeviceErrorArrayColor[bit] = clYellow;
    for (size_t bit : {10, 11, 15})
        FDeviceErrorArrayColor[bit] = clNone;
    // Comes last, since this call passes only the names and the colours have to be in the member
    // arrays by then.
    ApplyFamilyBitTables(StatusBitNames(FFamily), ErrorBitNames());
}
