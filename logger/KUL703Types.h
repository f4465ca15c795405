#pragma once

#include <cstdint>

// The KUL703 adapter's modes, MCU types and interface rates, one byte each.
enum TKUL703UzemMode : uint8_t { kulMMode_AdapterModeOn = 0, kulMMode_BridgeModeOn = 1, kulMMode_ProgramingModeOn = 2 };
enum TKUL703TargetPWMode : uint8_t { kulPWMode_TargetPowerOff = 0, kulPWMode_TargetPowerOn = 1 };
enum TKUL703BridgeMode : uint8_t {
    kulBridgeMode_Off = 0,
    kulBridgeMode_NormalBridgeModeOn = 1,
    kulBridgeMode_AUXBrigeModeOn = 2
};
enum TMCUType : uint8_t { MCUType_NotDef = 0, MCUType_RX231 = 1, MCUType_M16_10 = 2, MCUType_M16_3 = 3, MCUType_M16_2 = 4 };
enum TKUL703PrModesType : uint8_t {
    kulmodes_Adapter = 0,
    kulmodes_RX231_Prg = 1,
    kulmodes_M16_10_Prg = 2,
    kulmodes_M16_3_Prg = 3,
    kulmodes_M16_2_Prg = 4,
    kulmodes_SelfFWUpgrade = 5,
    kulmodes_OptionModul = 6,
    kulmodes_SlaveMCUs = 7,
    kulmodes_NotDef = 8
};
// The number in a name is the rate in baud (3 is 11520 and 6 is 23040).
enum TKUL703IntfBaud : uint8_t {
    kulIntfBRNoneSupported = 0,
    kulIntfBRCustom = 1,
    kulIntfBR9600 = 2,
    kulIntfBR11520 = 3,
    kulIntfBR12500 = 4,
    kulIntfBR19200 = 5,
    kulIntfBR23040 = 6,
    kulIntfBR25000 = 7,
    kulIntfBR38400 = 8,
    kulIntfBR41666 = 9,
    kulIntfBR57600 = 10,
    kulIntfBR62500 = 11,
    kulIntfBR115200 = 12,
    kulIntfBR125000 = 13,
    kulIntfBR208333 = 14,
    kulIntfBR230400 = 15,
    kulIntfBR250000 = 16,
    kulIntfBR312500 = 17,
    kulIntfBR460800 = 18,
    kulIntfBR500000 = 19,
    kulIntfBR1000000 = 20,
    kulIntfBR2000000 = 21
};

struct TKUL703FWVersion
{
    uint8_t MinorVer = 0;
    uint8_t MajorVer = 0;
};

// All four zero: not read.
struct TKUL703ApiAndBootloaderVersion
{
    uint8_t PatchNumber = 0;
    uint8_t Minor = 0;
    uint8_t Major = 0;
    uint8_t DummyByte = 0;
};

// The programming-mode table: each mode's MCU, its MCU code on the wire, the command that
// enters it and the baud setting of each device baud code 0..7.
struct TKUL703ProgModeRow
{
    TKUL703PrModesType Mode;
    TMCUType MCUType;
    uint8_t MCUCode;
    uint8_t Command;
    TKUL703IntfBaud Bauds[8];
};
const TKUL703ProgModeRow (&KUL703ProgModeTable())[7];

// The table's four lookups; each takes the first matching row.
// kulIntfBRNoneSupported when no row has the code or the row no pair for it.
TKUL703IntfBaud KUL703BaudSettingOf(uint8_t aMCUCode, uint8_t aDevBaudCode);
// False when the mode has no row, the setting is below 2 or the row has no pair with it.
bool KUL703DevBaudCodeOf(TKUL703PrModesType aMode, TKUL703IntfBaud aSetting, uint8_t &aDevBaudCode);
// kulmodes_NotDef when no row has the code.
TKUL703PrModesType KUL703ProgModeOf(uint8_t aMCUCode);
// MCUType_NotDef when no row has the code.
TMCUType KUL703MCUTypeOf(uint8_t aMCUCode);
