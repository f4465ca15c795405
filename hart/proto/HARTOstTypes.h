#pragma once

// Types and constants of the maker's own HART commands (128 to 191), shared by the
// maker-generic engine, its measured-value block and the field-device simulator.

#include <cstdint>
#include <initializer_list>
#include <string_view>

// Error word and status word that every maker reply carries; on the wire each word is
// most significant byte first, the error word first.
struct THART_ERRSTAT
{
    uint16_t error = 0;
    uint16_t status = 0;

    bool operator==(const THART_ERRSTAT &) const = default;
    // From SwapES's result: the error word in the high half.
    static THART_ERRSTAT FromSwapped(uint32_t aSwapped)
    {
        return THART_ERRSTAT{uint16_t(aSwapped >> 16), uint16_t(aSwapped & 0xFFFF)};
    }
};

// Bits of the error and status words the program reads.
namespace hartost {
constexpr uint16_t errPVNotValid = 0x0001;
constexpr uint16_t errCalibrationNotOk = 0x8000;

constexpr uint16_t stMeasModeMask = 0x0007; // 0 distance .. 6 mass
constexpr uint16_t stManualMode = 0x0008;
constexpr uint16_t stRemoteMode = 0x0010;
constexpr uint16_t stSimulation = 0x0020;
constexpr uint16_t stUserPassword = 0x0040;
constexpr uint16_t stRelayEnergised = 0x0080;
constexpr uint16_t stUserLock = 0x0100;
constexpr uint16_t stFactoryLock = 0x0200;
constexpr uint16_t stDiagMode = 0x0800;
constexpr uint16_t stCalibrationMode = 0x2000;

// Mode bytes of command 130.
constexpr uint8_t rmExit = 0;
constexpr uint8_t rmEnterRemote = 1;
constexpr uint8_t rmCancel = 2;
constexpr uint8_t rmFactoryCalibration = 85;
constexpr uint8_t rmSensorCalibration = 170;

// Attribute of a parameter whose value travels as an unsigned 32-bit integer.
constexpr uint8_t attrUInt32 = 17;

// Number of parameters and sensor calibration points the engine keeps.
constexpr int ParamCount = 202;
constexpr int SensorPointCount = 11;
constexpr int VMTMaxPairs = 32;

// The device-side constants: the access code command 140 must carry, and the factory
// password of command 191 (sent as a plain 16-bit number).
constexpr uint16_t WriteDevIDAccessCode = 0x5A3C;
constexpr uint16_t FactoryResetPassword = 0x7E19;
// The access code a feature-field write of command 206 must carry (reads send 0).
constexpr uint16_t FeatureFlagsWriteAccessCode = 0x4C2B;
// The code every confirmation (sub-command 21) of the WMZ4xx sub-command layer carries.
constexpr uint16_t WMZ4xxConfirmationCode = 0xA5C3;

// A 32-bit access code packed from a text: its first four characters, character i
// (from 1) as byte i - 1 (byte 0 least significant), only the low 8 bits of each; a
// shorter text leaves the upper bytes 0.
constexpr uint32_t PackAccessCode(std::u16string_view aText)
{
    uint32_t code = 0;
    for (size_t i = 0; i < aText.size() && i < 4; ++i)
        code |= uint32_t(aText[i] & 0xFF) << (8 * i);
    return code;
}
// The HR200's factory calibration codes (sub-command 0 enters, 2 saves), packed from
// texts of this program's own: a real device needs the maker's codes.
constexpr uint32_t HR200FactoryEnterCode = PackAccessCode(u"HRCE");
constexpr uint32_t HR200FactorySaveCode = PackAccessCode(u"HRCS");
} // namespace hartost

// Remote modes a device is put into before it accepts writes.
enum TRemoteModeEnType : uint8_t {
    tRemMEnT_NormalMode = 0,      // remote programming
    tRemMEnT_FactCalMode = 1,     // factory calibration mode
    tRemMEnT_SensAndDiagMode = 2, // sensor calibration and diagnostic mode
};

// A set of remote modes in one byte, bit n for mode n.
class TRemoteModeEnTypes
{
public:
    constexpr TRemoteModeEnTypes() = default;
    constexpr TRemoteModeEnTypes(std::initializer_list<TRemoteModeEnType> aModes)
    {
        for (TRemoteModeEnType m : aModes)
            FBits = uint8_t(FBits | Bit(m));
    }
    static constexpr TRemoteModeEnTypes FromByte(uint8_t aBits)
    {
        TRemoteModeEnTypes s;
        s.FBits = aBits;
        return s;
    }

    constexpr bool Contains(TRemoteModeEnType aMode) const { return (FBits & Bit(aMode)) != 0; }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TRemoteModeEnTypes &) const = default;

private:
    static constexpr uint8_t Bit(TRemoteModeEnType aMode) { return uint8_t(1u << (uint8_t(aMode) & 7)); }
    uint8_t FBits = 0;
};

// The user ID a user calibration writes into the calibration user data: four
// capital ASCII letters, the first in the most significant byte. Real devices
// expect the maker's own code here; the simulator takes this one.
inline constexpr uint32_t OstCalibrationUserCode = uint32_t('V') << 24 | uint32_t('R') << 16 | uint32_t('M') << 8 |
                                                  uint32_t('C');
