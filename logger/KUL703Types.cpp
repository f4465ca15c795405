/*
 * Keeps one table of the adapter's programming modes and answers lookups in both directions from
 * it. RowOfCode finds a row by the MCU code on the wire and serves three of the lookups;
 * KUL703DevBaudCodeOf goes by mode instead. The table is constant, so no call order matters.
 */
#include "KUL703Types.h"

namespace {

// Fills the unused baud slots, so a lookup there gives the same answer as an unknown code.
constexpr TKUL703IntfBaud None = kulIntfBRNoneSupported;

const TKUL703ProgModeRow ProgModeRows[7] = {
    {kulmodes_RX231_Prg, MCUType_RX231, 0, 16,
     {kulIntfBR38400, kulIntfBR57600, kulIntfBR125000, kulIntfBR250000, kulIntfBR500000, kulIntfBR1000000,
      kulIntfBR2000000, None}},
    {kulmodes_M16_10_Prg, MCUType_M16_10, 1, 17,
     {kulIntfBR9600, kulIntfBR19200, kulIntfBR38400, kulIntfBR57600, kulIntfBR62500, kulIntfBR125000,
      kulIntfBR208333, kulIntfBR312500}},
    {kulmodes_M16_3_Prg, MCUType_M16_3, 2, 18,
     {kulIntfBR9600, kulIntfBR11520, kulIntfBR23040, kulIntfBR38400, kulIntfBR57600, kulIntfBR115200, None, None}},
    {kulmodes_M16_2_Prg, MCUType_M16_2, 3, 19,
     {kulIntfBR9600, kulIntfBR12500, kulIntfBR25000, kulIntfBR41666, kulIntfBR62500, kulIntfBR125000, None, None}},
    {kulmodes_SelfFWUpgrade, MCUType_NotDef, 13, 30,
     {kulIntfBR9600, kulIntfBR19200, kulIntfBR38400, kulIntfBR57600, kulIntfBR115200, kulIntfBR230400,
      kulIntfBR460800, None}},
    {kulmodes_OptionModul, MCUType_NotDef, 14, 31, {kulIntfBR38400, None, None, None, None, None, None, None}},
    {kulmodes_SlaveMCUs, MCUType_NotDef, 15, 32, {kulIntfBR38400, None, None, None, None, None, None, None}},
};

const TKUL703ProgModeRow *RowOfCode(uint8_t aMCUCode)
{
    for (const TKUL703ProgModeRow &row : ProgModeRows)
        if (row.MCUCode == aMCUCode)
            return &row;
    return nullptr;
}

} // namespace

const TKUL703ProgModeRow (&KUL703ProgModeTable())[7]
{
    return ProgModeRows;
}

TKUL703IntfBaud KUL703BaudSettingOf(uint8_t aMCUCode, uint8_t aDevBaudCode)
{
    // Code 1 with baud code 6 gives kulIntfBR208333; code 0 with baud code 7 lands on a None slot.
    const TKUL703ProgModeRow *row = RowOfCode(aMCUCode);
    if (!row || aDevBaudCode > 7)
        return kulIntfBRNoneSupported;
    return row->Bauds[aDevBaudCode];
}

bool KUL703DevBaudCodeOf(TKUL703PrModesType aMode, TKUL703IntfBaud aSetting, uint8_t &aDevBaudCode)
{
    // Without this test kulIntfBRNoneSupported would match an unused slot and return its index as
    // a real baud code.
    if (aSetting < kulIntfBR9600)
        return false;
    for (const TKUL703ProgModeRow &row : ProgModeRows) {
        if (row.Mode != aMode)
            continue;
        for (uint8_t code = 0; code < 8; ++code)
            if (row.Bauds[code] == aSetting) {
                // The output is written only on a match; on false the caller's value stays as it
                // was.
                aDevBaudCode = code;
                return true;
            }
        return false;
    }
    return false;
}

TKUL703PrModesType KUL703ProgModeOf(uint8_t aMCUCode)
{
    const TKUL703ProgModeRow *row = RowOfCode(aMCUCode);
    return row ? row->Mode : kulmodes_NotDef;
}

TMCUType KUL703MCUTypeOf(uint8_t aMCUCode)
{
    const TKUL703ProgModeRow *row = RowOfCode(aMCUCode);
    return row ? row->MCUType : MCUType_NotDef;
}
