#pragma once

#include "ItemSecurityCode.h"

#include <QString>
#include <optional>
#include <cstdint>

class TCustomUnitCodeTableComp;
class THMSUnitCodeTableOneDevice;

// The rules of the echo families' programming windows that need no widget: user
// types, version texts, the relay presence, the hexadecimal parameter read, the
// firmware version number, the maker's own unit conversions and the echo page's
// request codes. Values that are not finite change nothing.
namespace echoprg {

// The V3 user type of a window user level: below 51 normal, 51..118 super,
// 119..126 calibration, 127 and more service.
TUserTypeAccessLevel UserTypeForLevel(uint8_t aLevel);

// The value written "%0.4d" after rounding or truncation; empty when not finite or
// beyond the 32-bit range.
QString FourDigitText(double aValue);

// The part of a software version text from its " (" onward; " ()" when it has none.
QString VersionBracketPart(const QString &aCurrent);

// The software version with the co-processor's version (P95, rounded, first two
// digits "c1.c2") in brackets: replaces the bracket of aCurrent, or is the whole
// text when aCurrent has none. aCurrent when P95 is not finite.
QString SoftwareVersionWithCoProc(const QString &aCurrent, double aP95);
// The same with all four digits of P95, "c1.c2 : c3.c4"; aCurrent when P95, rounded,
// is not within 0..9999.
QString SoftwareVersionWithCoProcPair(const QString &aCurrent, double aP95);
// The main controller's version "%d:%d.%0.2d" before the bracket of aCurrent (" ()"
// when it has none).
QString SoftwareVersionWithMainFw(const QString &aCurrent, int aSpec, int aMajor, int aMinor);
// The hardware code (P98) as four numbers in lower-case hexadecimal: the digits one
// by one, or with five and more the first two as one number (each an unsigned byte).
// Empty when the code is not finite.
QString HardwareVersionText(double aP98);

// The relay box shows for the hardware code's second digit 1, 3 or 5.
bool RelayShownForHwDigit(int32_t aDigit);

// A parameter as the window keeps it: attribute 17 marks a hexadecimal code.
struct TAttributedValue
{
    int32_t Attribute = 0;
    double Value = 0;
    bool operator==(const TAttributedValue &) const = default;
};
// A read parameter for the V3 model. Attribute 17: the value truncated to 64 bits,
// written as 16 hexadecimal digits, is read as a signed 32-bit decimal number
// (hexadecimal 2107 reads 2107) and becomes attribute 1; letters, a value beyond the
// 32-bit range, or a value that is not finite or beyond 64 bits keep attribute 17
// and the raw value. Other attributes pass unchanged.
TAttributedValue HexCodeReadAsDecimal(double aValue, int32_t aAttribute);

// The firmware version in hundredths from the main software version: the value as
// an integer "%0.8x" (attribute 17) or "%0.8d"; character 5 is the major and 6..7
// the minor number; answers major * 100 + minor. False (aHundredths untouched) when
// the value is not finite or the characters are not digits.
bool FirmwareVersionHundredths(double aValue, int32_t aAttribute, double &aHundredths);

// The maker's unit codes the general converter does not know.
inline constexpr uint16_t UnitMillionLitres = 245;
inline constexpr uint16_t UnitMillionGallons = 246;
inline constexpr uint16_t UnitMetresPerHour = 120;
inline constexpr uint16_t UnitFeetPerHour = 243;

// Fills the maker's unit table of the echo windows (maker 151, device type aTypeID):
// 240..246 and, with aWithOptionalName, 249 "unit", the optional unit name the device
// may rename.
void FillMakerUnitTable(THMSUnitCodeTableOneDevice &aTable, const QString &aCaption, uint16_t aTypeID,
                        bool aWithOptionalName = true);
inline constexpr uint16_t UnitOptionalName = 249;
// Its name while the device names none.
inline constexpr const char *UnitOptionalNameDefault = "unit";

// The value converter's hook for codes it does not know: million litres and gallons
// through litres and gallons, metres per hour and feet per hour by the maker's own
// factors. aTable is the window's unit table, used by a general converter of its own.
void MakerSpecificConvert(TCustomUnitCodeTableComp *aTable, double aValue, uint16_t aOldCode, uint16_t aNewCode,
                          double &aNewValue, bool &aConverted);

// The GL900's hook: million litres and gallons as above, and the custom unit 249, a
// value in metres times aFactor (the custom unit conversion factor, P7). From 249 without
// a factor, or with one that is 0 or not finite, nothing is converted; to 249 without a
// factor the value stays in metres. No speed factors.
void MakerSpecificConvertWithCustomUnit(TCustomUnitCodeTableComp *aTable, std::optional<double> aFactor, double aValue,
                                        uint16_t aOldCode, uint16_t aNewCode, double &aNewValue, bool &aConverted);

// The maker's speed table alone: metres per hour (120) and feet per hour (243) to
// either; only the unchanged 120 row when aConverted is already set. Other old codes
// leave both outputs.
void SpeedTableConvert(double aValue, uint16_t aOldCode, uint16_t aNewCode, double &aNewValue, bool &aConverted);

// What the echo page's Get codes ask of the device.
struct TEchoFrameRequest
{
    enum TKind : uint8_t { None, StopRepeat, ListsAndMaps, ListOnly };
    TKind Kind = None;
    bool ReadAllInfoParams = false;  // code 1
    bool ReturnToMeasuring = true;   // not (sweep edit mode and code 2)
    bool StartWithAnalysisOff = false; // the sweep edit mode
    bool Repeat = false;             // codes 2 and 102 run on the page's timer
    bool operator==(const TEchoFrameRequest &) const = default;
};
// 0 stops the repeat; 1 and 2 read the lists and maps, 101 and 102 the list only;
// 2 and 102 repeat. Other codes ask nothing.
TEchoFrameRequest EchoFrameRequestForCode(int32_t aCode, bool aSweepEditMode);

} // namespace echoprg
