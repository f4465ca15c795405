/*
 * Adds the GL900's own record fields and measuring rules to the shared page-table echo classes.
 * The overrides of Init, CopyFieldsTo and AfterConstruction run the base step first and then
 * handle only what the GL900 adds or changes.
 */
#include "GL900DeviceData.h"

// --- holder ---

void TOstGL900VariablesExtHolder::Init()
{
    TOstEchoPageTableVariablesExtHolder::Init();
    FTOT1Int = FTOT1Fract = FTOT2Int = FTOT2Fract = 0;
    FRestartCounter = FWatchdogCounter = 0;
    FLastWatchdogReason = 0;
    FRCWCLWRValid = false;
}

void TOstGL900VariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEchoPageTableVariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstGL900VariablesExtHolder;
    // A field added to the class must be listed here and reset in Init, or copies would miss it
    // and old values would survive a reset.
    CopyOwnFields(*this, Dest, &T::FTOT1Int, &T::FTOT1Fract, &T::FTOT2Int, &T::FTOT2Fract, &T::FRestartCounter,
                  &T::FWatchdogCounter, &T::FLastWatchdogReason, &T::FRCWCLWRValid);
}

// --- block ---

void THART_OstGL900MeasBlock::AfterConstruction()
{
    THART_OstEchoPageTableMeasBlock::AfterConstruction();
    // Comes after the base step, so nothing done there can switch it back on.
    SetEnabledSetLevValueToSVValue(false);
}

void THART_OstGL900MeasBlock::TakeOverFamilyValues(const TOstEchoPageTableVariablesExtHolder &aHolder)
{
    SetSensorTempUnitANDUnitCode(aHolder.SensorTempValueUnitStr(), aHolder.SensorTempValueUnitCode());
    SetSensorTemp(float(aHolder.SensorTempValue()));
}

const TOstErrorTextTable &THART_OstGL900MeasBlock::ErrorTexts() const
{
    static const TOstErrorTextTable table(
        "THART_OstEchoPageTableMeasBlock",
        ErrorTextEntries({"Err5", QT_TRANSLATE_NOOP("THART_OstEchoPageTableMeasBlock", "Echo in near blocking range")}));
    return table;
}
