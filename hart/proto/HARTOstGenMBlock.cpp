/*
 * Holds the latest readings of one device and turns its error and status words into mode, relay
 * and validity answers. A changed value is stored and then announced through NotifyChanged, while
 * an equal one is dropped. The level setters can also pass their value on to SV, so a single call
 * may notify more than once. SetSV judges validity by the error word stored at that moment, so
 * SetES has to come before SetSV or SetLEV if SV is to follow the new word.
 */
#include "HARTOstGenMBlock.h"

QString THART_OstGenericMeasBlock::GetModeStateInStr() const
{
    // GetModeState masks the status word to 0..7, so only 7 reaches the default and gives an empty
    // text. Status 0x0085 gives 0x0085 & 7 = 5, "Flow".
    switch (GetModeState()) {
    case 0: return tr("Distance");
    case 1: return tr("Level");
    case 2: return tr("Level %");
    case 3: return tr("Volume");
    case 4: return tr("Volume %");
    case 5: return tr("Flow");
    case 6: return tr("Mass");
    default: return QString();
    }
}

QString THART_OstGenericMeasBlock::GetShortModeStateInStr() const
{
    // Uses the same mode numbers as GetModeStateInStr, so a change to one switch belongs in the
    // other too.
    switch (GetModeState()) {
    case 0: return tr("Dist");
    case 1: return tr("Lev");
    case 2: return tr("Lev%");
    case 3: return tr("Vol");
    case 4: return tr("Vol%");
    case 5: return tr("Flow");
    case 6: return tr("Mass");
    default: return QString();
    }
}

QString THART_OstGenericMeasBlock::GetStatusStateInStr() const
{
    // Only the two labels are translated; the words are printed in decimal. Error 0x8001 with
    // status 0x0085 reads "Error: 32769, Status: 133".
    return tr("Error:") + QStringLiteral(" %1, ").arg(Fes.error) + tr("Status:") + QStringLiteral(" %1").arg(Fes.status);
}

void THART_OstGenericMeasBlock::ClearValues()
{
    THART_GenericMeasBlock::ClearValues();
    // After a clear PV and SV count as not valid, although the cleared error word has bit 0 unset;
    // a later setter has to recompute these flags.
    FPVValid = false;
    FPVUserValidNotNAN = true;
    FSVValid = false;
    FSVUserValidNotNAN = true;
    // A zero status word means mode 0, so the mode text after a clear is "Distance" and not empty.
    Fes = THART_ERRSTAT{};
    FLEV = 0;
    FLEVUnit.clear();
    FLEVUnitCode = 0;
    FLEVPercent = 0;
    FLEVPercentUnit = QStringLiteral("%");
    FDIST = 0;
    FDISTUnit.clear();
    FDISTUnitCode = 0;
    FTOT1 = FTOT2 = 0;
    FTOTUnit.clear();
    FTOTUnitCode = 0;
    FTOT1UInt64 = FTOT2UInt64 = 0;
    FTOTUInt64Unit.clear();
    FTOTUInt64UnitCode = 0;
    FRelayPresent = false;
    // A clear also switches the level copy back on, so an owner that turned it off must do so
    // again.
    FEnabledSetLevValueToSVValue = true;
}

void THART_OstGenericMeasBlock::StoreDouble(double &aField, double aValue)
{
    if (aValue == aField) // a NaN on either side never compares equal
        return;
    aField = aValue;
    NotifyChanged();
}

void THART_OstGenericMeasBlock::StoreBool(bool &aField, bool aValue)
{
    if (aValue == aField)
        return;
    aField = aValue;
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetPV(float Value)
{
    THART_GenericMeasBlock::SetPV(Value);
    // Recomputed on each call, even for an equal value, which is how PV becomes valid again after
    // ClearValues.
    FPVValid = PVValidByES();
}

void THART_OstGenericMeasBlock::SetPVValidStateNonNAN(bool Value)
{
    if (Value == FPVUserValidNotNAN)
        return;
    FPVUserValidNotNAN = Value;
    FPVValid = PVValidByES();
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetSV(float Value)
{
    THART_GenericMeasBlock::SetSV(Value);
    FSVValid = SVValidByES();
}

void THART_OstGenericMeasBlock::SetSVValidStateNonNAN(bool Value)
{
    if (Value == FSVUserValidNotNAN)
        return;
    FSVUserValidNotNAN = Value;
    FSVValid = SVValidByES();
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetLEVUnitCode(uint8_t Value)
{
    if (Value == FLEVUnitCode)
        return;
    FLEVUnitCode = Value;
    // The copy sits behind the equality check, so repeating the same code does not restore an SV
    // unit code that was set separately.
    if (FEnabledSetLevValueToSVValue)
        SetSVUnitCode(Value);
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetDISTUnitCode(uint8_t Value) { StoreByte(FDISTUnitCode, Value); }
void THART_OstGenericMeasBlock::SetTOTUnitCode(uint8_t Value) { StoreByte(FTOTUnitCode, Value); }
void THART_OstGenericMeasBlock::SetTOTUInt64UnitCode(uint8_t Value) { StoreByte(FTOTUInt64UnitCode, Value); }

bool THART_OstGenericMeasBlock::PVValidByES() const { return (Fes.error & hartost::errPVNotValid) == 0; }
bool THART_OstGenericMeasBlock::SVValidByES() const { return (Fes.error & hartost::errPVNotValid) == 0; }
bool THART_OstGenericMeasBlock::GetRelayState() const { return (Fes.status & hartost::stRelayEnergised) != 0; }

QString THART_OstGenericMeasBlock::GetRelayStateInStr() const
{
    // FRelayPresent plays no part here: a status of 0 reads as de-energised even when no relay is
    // marked present.
    return GetRelayState() ? tr("Relay energised") : tr("Relay de-energised");
}

void THART_OstGenericMeasBlock::SetES(const THART_ERRSTAT &Value)
{
    if (Value == Fes)
        return;
    Fes = Value;
    FPVValid = PVValidByES();
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetLEV(float Value)
{
    if (Value == FLEV)
        return;
    FLEV = Value;
    // Goes through the virtual SetSV, which also refreshes FSVValid. With error bit 0 set, a new
    // level of 2.5 reaches SV but leaves it not valid.
    if (FEnabledSetLevValueToSVValue)
        SetSV(Value);
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetLEVUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    // Text and code are compared separately, so a new code under an unchanged text still gets
    // through, and a change of both notifies at least twice.
    if (aUnit != FLEVUnit) {
        FLEVUnit = aUnit;
        if (FEnabledSetLevValueToSVValue)
            SetSVUnit(aUnit);
        NotifyChanged();
    }
    SetLEVUnitCode(aUnitCode);
}

void THART_OstGenericMeasBlock::SetDISTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    StoreText(FDISTUnit, aUnit);
    SetDISTUnitCode(aUnitCode);
}

void THART_OstGenericMeasBlock::SetTOTUnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode)
{
    StoreText(FTOTUnit, aUnit);
    SetTOTUnitCode(aUnitCode);
}

void THART_OstGenericMeasBlock::SetTOTUInt64(uint64_t &aCount, double &aTotal, uint64_t aValue, bool aCopy)
{
    if (aValue == aCount)
        return;
    aCount = aValue;
    // Written before the notification, so listeners see count and total agree. A double is exact
    // only up to 2^53: a count of 9007199254740993 becomes 9007199254740992 in the total.
    if (aCopy)
        aTotal = double(aValue);
    NotifyChanged();
}

void THART_OstGenericMeasBlock::SetTOT1UInt64(uint64_t aValue, bool aCopyValueToNormalTOT)
{
    SetTOTUInt64(FTOT1UInt64, FTOT1, aValue, aCopyValueToNormalTOT);
}

void THART_OstGenericMeasBlock::SetTOT2UInt64(uint64_t aValue, bool aCopyValueToNormalTOT)
{
    SetTOTUInt64(FTOT2UInt64, FTOT2, aValue, aCopyValueToNormalTOT);
}

void THART_OstGenericMeasBlock::SetTOTUInt64UnitANDUnitCode(const QString &aUnit, uint8_t aUnitCode,
                                                            bool aCopyToNormalTOT)
{
    StoreText(FTOTUInt64Unit, aUnit);
    SetTOTUInt64UnitCode(aUnitCode);
    if (aCopyToNormalTOT)
        SetTOTUnitANDUnitCode(aUnit, aUnitCode);
}

void THART_OstGenericMeasBlock::SetEnabledSetLevValueToSVValue(bool Value)
{
    // Switching the copy on does not move the level already stored; SV follows from the next
    // changed level or unit.
    StoreBool(FEnabledSetLevValueToSVValue, Value);
}

void THART_OstGenericMeasBlock::SetRelayPresentState(bool aPresent) { StoreBool(FRelayPresent, aPresent); }
