/*
 * Adds SV, P01 and the ullage mode to the shared echo holder and block, and supplies the error
 * table and level status bits. When a holder update ends, the block's TakeOverFromHolder copies
 * the shared values and then calls TakeOverFamilyValues, all inside one update. A holder of
 * another type is left to the shared take-over.
 */
#include "EchoPageTableDeviceData.h"

#include "HARTEncoding.h"

#include <QCoreApplication>

// Only marks the text for extraction and yields it unchanged; the context must equal the one
// passed to translate, or the translation is not found.
#define PT_TR(text) QT_TRANSLATE_NOOP("THART_OstEchoPageTableMeasBlock", text)

namespace {
constexpr uint8_t UllageVolumeMode = 5;
constexpr int FamilyBit = 9;
} // namespace

// --- holder ---

void TOstEchoPageTableVariablesExtHolder::Init()
{
    TOstEchoVariablesExtHolder::Init();
    FSVValueUnitCode = 0;
    FSVValue = 0;
    // Derived from the same code 0 as the field above, so code and text agree from the start.
    FSVValueUnitStr = GetHARTUnitStrByCode(0);
    FP01ValuePVMode = 0;
}

void TOstEchoPageTableVariablesExtHolder::CopyFieldsTo(TOstEchoVariablesExtHolder &Dest) const
{
    TOstEchoVariablesExtHolder::CopyFieldsTo(Dest);
    using T = TOstEchoPageTableVariablesExtHolder;
    // A field added to this class has to be listed here as well as in Init, otherwise an
    // assignment leaves the destination's old value in place.
    CopyOwnFields(*this, Dest, &T::FSVValueUnitCode, &T::FSVValue, &T::FSVValueUnitStr, &T::FP01ValuePVMode);
}

// --- block ---

QString THART_OstEchoPageTableMeasBlock::GetModeStateInStr() const
{
    // Only mode 5 is answered here; the base has no text for it and would return an empty string.
    if (GetModeState() == UllageVolumeMode)
        return QCoreApplication::translate("THART_OstEchoPageTableMeasBlock", PT_TR("Ullage volume"));
    return THART_OstEchoMeasBlock::GetModeStateInStr();
}

QString THART_OstEchoPageTableMeasBlock::GetShortModeStateInStr() const
{
    if (GetModeState() == UllageVolumeMode)
        return QCoreApplication::translate("THART_OstEchoPageTableMeasBlock", PT_TR("UVol"));
    return THART_OstEchoMeasBlock::GetShortModeStateInStr();
}

void THART_OstEchoPageTableMeasBlock::TakeOverFromHolder()
{
    // The cast gives null for a missing holder as well as for one of another type; the base
    // version returns at once for the first and copies the shared values for the second.
    const auto *h = dynamic_cast<const TOstEchoPageTableVariablesExtHolder *>(VariablesExtHolder());
    if (!h) {
        THART_OstEchoMeasBlock::TakeOverFromHolder();
        return;
    }
    // The base take-over is not called on this path, so the sensor temperature is not copied here;
    // a family that needs it does so in TakeOverFamilyValues.
    BeginUpdate();
    SetES(h->ErrorAndStatusBits());
    SetPVUnitANDUnitCode(h->PVValueUnitStr(), h->PVValueUnitCode());
    SetPV(float(h->PVValue()));
    SetSVUnitANDUnitCode(h->SVValueUnitStr(), h->SVValueUnitCode());
    SetSV(float(h->SVValue()));
    SetCurrent(float(h->OutputCurrentValue()));
    SetLEVDISTUnitANDUnitCode(h->LevDistValueUnitStr(), h->LevDistValueUnitCode());
    FLEV = float(h->LevelValue());
    FDIST = float(h->DistValue());
    // Placed before the notice and EndUpdate so that the family's values belong to the same update
    // as the shared ones.
    TakeOverFamilyValues(*h);
    NotifyChanged();
    EndUpdate();
}

TOstErrorTextTable::TEntries THART_OstEchoPageTableMeasBlock::ErrorTextEntries(TOstErrorTextTable::TEntry aBit9)
{
    // The position in the list is the status bit, not the number in the short text: "Err3" is bit
    // 1 and "t. Err" bit 11. The empty entry holds place 9 for the family; without it the later
    // texts would shift by one bit.
    TOstErrorTextTable::TEntries e{{
        {"No Echo (Err2)", PT_TR("No echo")},
        {"Err3", PT_TR("EEProm comm. error, HW error")},
        {"Err16", PT_TR("EEProm checksum error, Logical error in any block")},
        {"Err13", PT_TR("VM table error: L values monotonicity error")},
        {"Err14", PT_TR("VM table error: R values monotonicity error")},
        {"Err12", PT_TR("VM table error: Item count < 2")},
        {"Err15", PT_TR("VM table error: table overloaded")},
        {"Err18", PT_TR("EEPROM was uninitialized, Factory defaulted")},
        {"Err7", PT_TR("Long fall, Long finish")},
        {},
        {"Sub0", PT_TR("Echo in far blocking range")},
        {"t. Err", PT_TR("Temperature sensor error")},
        {"Err4", PT_TR("Calculation overflow or display formating error")},
        {"Err19", PT_TR("Relay state update error")},
        {"Err17", PT_TR("Internal integrity error")},
        {"", PT_TR("Sensor power faliure")},
    }};
    e[FamilyBit] = aBit9;
    return e;
}

// --- additional status ---

TTransAddST_LevelStatus TAdditionalDevStatusAndErrorEchoLevel::LevelStatus() const
{
    const uint8_t byte0 = GetByteValue(0);
    TTransAddST_LevelStatus s;
    // A byte of 0x05 sets elements 0 and 2, which read as tank full and level lost.
    for (size_t i = 0; i < s.LevelStatus.size(); ++i)
        s.LevelStatus[i] = (byte0 >> i) & 1;
    return s;
}
