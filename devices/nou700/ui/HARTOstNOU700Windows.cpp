/*
 * Fits the NOU700 into the shared programming, trend and status windows. The programming window
 * gives its pages and value lists to the NL base at construction and connects page edits in Init.
 * Device values come back through UpdateMemberFields, for the page controls, and
 * UpdateFieldsFromParameter, for the version texts. The trend window draws its extra level series
 * from the engine's measured-value block, and the status window supplies bit names and colours for
 * the inherited display.
 */
#include "HARTOstNOU700Windows.h"

#include "BaseFrames.h"
#include "Colors.h"
#include "DevIdentFrames.h"
#include "HARTOstNOU700.h"
#include "NLxxxParameters.h"
#include "NOU700Parameters.h"
#include "OstMemberWindows.h"
#include "ParameterHolder.h"

// ================================================================ programming window

THARTOstNOU700PrgWForm::THARTOstNOU700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder)
    : THARTOstNLxxxPrgWForm(AOwner, aParameterHolder, {QStringLiteral("NOU700"), QStringLiteral("HALVERIN")},
                            NOU700MemberTables(), CreateDeviceFrame<TMeasureConfigFrame_NOU700>(),
                            new TOutputsFrame_NOU700, CreateDeviceFrame<TMeasureOptimalizeFrame_NOU700>())
{
    setWindowTitle(QStringLiteral("Ostrand NOU700 -  HALVERIN"));
    SetSoftwareVersionParameter(nou700::PSoftwareVersion);
}

TMeasureConfigFrame_NOU700 *THARTOstNOU700PrgWForm::NOU700ConfigFrm() const
{
    // The cast has no run-time check. It holds because the constructor hands the base a page of
    // exactly this type; another page type there would make the cast undefined behaviour. The two
    // accessors below rest on the same pairing.
    return static_cast<TMeasureConfigFrame_NOU700 *>(MeasureConfigFrm());
}

TOutputsFrame_NOU700 *THARTOstNOU700PrgWForm::NOU700OutputsFrm() const
{
    return static_cast<TOutputsFrame_NOU700 *>(OutputsFrm());
}

TMeasureOptimalizeFrame_NOU700 *THARTOstNOU700PrgWForm::NOU700OptimalizeFrm() const
{
    return static_cast<TMeasureOptimalizeFrame_NOU700 *>(MeasureOptimalizeFrm());
}

void THARTOstNOU700PrgWForm::Init()
{
    // The base set-up runs first, so the security levels and change handlers below are applied
    // over whatever it sets.
    THARTOstNLxxxPrgWForm::Init();
    SetEnabledUserSecurityLevelChange(false);
    SetSuperUserSecurityLevelPossible(false);
    SetCalUserSecurityLevelPossible(false);
    SetServiceUserSecurityLevelPossible(false);
    // One handler for every page: the digit, then the units.
    const auto change = [this](QObject *, uint8_t p, uint16_t d, float v) {
        // The digit is written before the units are refreshed, so the refresh follows the edit
        // that may have changed the mode.
        SetParamValueAtDigit(p, d, v);
        RefreshUnitsByMeasurementMode();
    };
    OutputsFrm()->SetOnChangeParamValue(change);
    MeasureOptimalizeFrm()->SetOnChangeParamValue(change);
}

void THARTOstNOU700PrgWForm::UpdateMemberFields(const TParameterItems &aItems)
{
    // The level offset and the fixed current are read as whole numbers with a fraction, while the
    // generator mode is digit 2 of its parameter and the damping time is read from digit 0.
    NOU700ConfigFrm()->SetP4_Value(aItems.GetPValueATDigitSingle(nlxxx::PLevelOffset));
    TOutputsFrame_NOU700 *outputs = NOU700OutputsFrm();
    outputs->SetFixOutputCurrent(aItems.GetPValueATDigitSingle(nlxxx::PFixOutputCurrent));
    outputs->SetCurrentGeneratorMode_ItemIndex(aItems.GetPValueATDigitInteger(nlxxx::PCurrentOutputModes, 2));
    MeasureOptimalizeFrm()->SetDampingTime(aItems.GetPValueATDigitInteger(nlxxx::PDampingTime, 0));
}

TNLxxxUnitRefresh THARTOstNOU700PrgWForm::UnitsForMode(int32_t aMode, const QString &aEngineeringUnit,
                                                       const QString &) const
{
    // Modes 0 and 1, distance and level, are both lengths, so the chosen engineering unit fills
    // the first two places and the third stays empty. For another mode, such as 2, a default
    // result is returned.
    if (aMode == 0 || aMode == 1)
        return {aEngineeringUnit, aEngineeringUnit, std::nullopt};
    return {};
}

void THARTOstNOU700PrgWForm::UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord)
{
    // The two version parameters are handled here because their texts are formatted for this
    // device; other indexes go on to the base. A raw software value of 123 is shown as 1.23.
    switch (aIndex) {
    case nou700::PSoftwareVersion:
        DeviceInfoBox()->SetDeviceSW_Version(NOU700SoftwareVersionText(aRecord.Value));
        break;
    case nlxxx::PHardwareVersion:
        DeviceInfoBox()->SetDeviceHW_Version(NL700HardwareVersionText(float(aRecord.Value)));
        break;
    default: THARTOstNLxxxPrgWForm::UpdateFieldsFromParameter(aIndex, aRecord); break;
    }
}

// ================================================================ trend window

THARTOstNOU700TrendWindow::THARTOstNOU700TrendWindow(QObject *AOwner, int32_t MyNodeID, int32_t MyDevID)
    : THARTOstPVTrendWindow(AOwner, MyNodeID, MyDevID,
                            TExtraSeries{tr("Level:"), QStringLiteral("Level_Axis"), QStringLiteral("Series_Level"),
                                         QStringLiteral("LEV"), 0.0001})
{
}

const THART_OstGenericMeasBlock *THARTOstNOU700TrendWindow::TrendBlock() const
{
    // An engine of another type, or a null one, makes the cast give null, and null is then
    // returned in place of a block.
    auto *engine = qobject_cast<THART_OstNOU700 *>(OwnerEngine());
    return engine ? engine->MeasBlock() : nullptr;
}

std::optional<THARTOstPVTrendWindow::TExtraValue>
THARTOstNOU700TrendWindow::ExtraValue(const THART_OstGenericMeasBlock &aBlock) const
{
    // The format asks for four decimals, in step with the 0.0001 given for the series in the
    // constructor.
    return TExtraValue{double(aBlock.GetLEV()), aBlock.GetLEVunit(), QStringLiteral("%0.4f %s")};
}

// ================================================================ status window

QStringList TOstNOU700DeviceStatusANDErrorForm::StatusBitNames()
{
    // Bits left out of the list, such as 3, keep the "-" that OstBitNames puts in all 16 places.
    return OstBitNames({{0, "Calc. Mode 0"}, {1, "Calc. Mode 1"}, {2, "Calc. Mode 2"}, {4, "Remote programming mode"},
                        {5, "Simulation mode is active"}, {13, "Device is in Calibration mode"}});
}

QStringList TOstNOU700DeviceStatusANDErrorForm::ErrorBitNames()
{
    return OstBitNames({{0, "No input signal"}, {2, "Memory error"}, {3, "Value error"}, {11, "Temp error"},
                        {15, "Calibration error"}});
}

void TOstNOU700DeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV5Form::InitWindow();
    FDeviceStatusArrayColor.fill(clLime);
    // Bit 10 gets no colour, bits 3, 8, 9 and 11 to 14 are yellow, and the rest are red. So "Value
    // error" (3) and "Temp error" (11) are yellow, while "Memory error" (2) and "Calibration
    // error" (15) are red.
    for (size_t i = 0; i < FDeviceErrorArrayColor.size(); ++i)
        FDeviceErrorArrayColor[i] = i == 10 ? clNone : (i == 3 || (i >= 8 && i <= 14)) ? clYellow : clRed;
    ApplyFamilyBitTables(StatusBitNames(), ErrorBitNames());
}
