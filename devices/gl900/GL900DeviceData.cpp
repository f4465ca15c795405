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
    auto &d = static_cast<TOstGL900VariablesExtHolder &>(Dest);
    d.FTOT1Int = FTOT1Int;
    d.FTOT1Fract = FTOT1Fract;
    d.FTOT2Int = FTOT2Int;
    d.FTOT2Fract = FTOT2Fract;
    d.FRestartCounter = FRestartCounter;
    d.FWatchdogCounter = FWatchdogCounter;
    d.FLastWatchdogReason = FLastWatchdogReason;
    d.FRCWCLWRValid = FRCWCLWRValid;
}

// --- block ---

void THART_OstGL900MeasBlock::AfterConstruction()
{
    THART_OstEchoPageTableMeasBlock::AfterConstruction();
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
