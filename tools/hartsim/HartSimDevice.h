#pragma once

#include "HARTFrame.h"
#include "HartSimMaker.h"
#include "HartSimSubCmd.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <any>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct THartSimDevice;

// What a command handler answers. A response code that is an error (not a warning)
// goes out without data, whatever Data holds.
struct THartSimReply
{
    uint8_t ResponseCode = 0;
    QByteArray Data;
    bool NoAnswer = false;      // the device stays silent (a tag that is not its own)
    bool ConfigChanged = false; // the command changed the configuration
    // Runs once the reply (status byte included) is composed, e.g. the restart of a reset.
    std::function<void(THartSimDevice &)> AfterReply;

    static THartSimReply Ok(QByteArray data = QByteArray()) { THartSimReply r; r.Data = std::move(data); return r; }
    static THartSimReply Error(uint8_t code) { THartSimReply r; r.ResponseCode = code; return r; }
    static THartSimReply Silent() { THartSimReply r; r.NoAnswer = true; return r; }
};

// A device's handler of one command. It runs on the simulator's thread with the
// simulator locked; it may change the device.
using THartSimCommandHandler = std::function<THartSimReply(THartSimDevice &device, const THARTFrame &request)>;

// What a device does wrong on purpose with the requests of one command (or all).
// The first DropFirst requests go unanswered; the next ones (all of them, or only
// Times many when Times > 0) get the other effects, combined.
struct THartSimFault
{
    bool Silent = false;
    int DelayMs = 0;             // answer this much later
    bool CorruptChecksum = false;
    int TruncateBytes = 0;       // bytes cut off the end of the reply
    QByteArray Garbage{};        // sent before the preambles
    int ResponseCode = -1;       // answer with this code (-1: the device's own answer)
    int DropFirst = 0;
    int Times = 0;               // 0: every request after the dropped ones
    // This byte of the reply's data (counted modulo its length) is damaged after the
    // check byte was computed, so the check byte no longer fits; -1: none.
    int CorruptDataByte = -1;
    // Bytes of another device's late answer, sent InterloperMs after the request and
    // before the reply (whose DelayMs still counts from the request).
    QByteArray Interloper{};
    int InterloperMs = 0;
    // The reply goes out in two writes, SplitMs apart, the first with SplitAfter bytes.
    int SplitAfter = 0;
    int SplitMs = 0;

    // Counts kept while the fault is in use.
    int Dropped = 0;
    int Applied = 0;
};

// Field-device status bits (second status byte of every reply).
namespace hartsim {
constexpr uint8_t fdsMalfunction = 0x80;
constexpr uint8_t fdsConfigChanged = 0x40;
constexpr uint8_t fdsColdStart = 0x20;
constexpr uint8_t fdsMoreStatus = 0x10;
constexpr uint8_t fdsLoopCurrentFixed = 0x08;
constexpr uint8_t fdsLoopCurrentSaturated = 0x04;
constexpr uint8_t fdsNonPVOutOfLimits = 0x02;
constexpr uint8_t fdsPVOutOfLimits = 0x01;

constexpr int AnyCommand = -1;

// Response codes the standard commands give.
constexpr uint8_t rcInvalidSelection = 2;
constexpr uint8_t rcTooLarge = 3;
constexpr uint8_t rcTooSmall = 4;
constexpr uint8_t rcTooFewData = 5;
constexpr uint8_t rcWriteProtected = 7;
constexpr uint8_t rcAccessRestricted = 16;
constexpr uint8_t rcBusy = 32;
constexpr uint8_t rcNotImplemented = 64;

// Special device variable codes.
constexpr uint8_t dvPercentOfRange = 244;
constexpr uint8_t dvLoopCurrent = 245;
constexpr uint8_t dvPrimary = 246; // 246..249: PV, SV, TV, QV
constexpr uint8_t dvNotUsed = 250;

constexpr uint8_t unitMilliAmpere = 39;
constexpr uint8_t unitPercent = 57;

// Warnings keep the reply data; every other non-zero code sends none.
bool IsWarningCode(uint8_t code);
// A unit code a device accepts (not 0, "not used", or the reserved 254 and 255).
bool IsUsableUnitCode(uint8_t code);
} // namespace hartsim

// One device variable.
struct THartSimVariable
{
    uint8_t Code = 0;
    uint8_t Unit = 45;              // also the unit of the limits
    float Value = 0.0f;
    uint8_t Classification = 0;
    uint8_t Family = hartsim::dvNotUsed;
    uint8_t Status = 0xC0;          // good, not limited
    uint32_t SensorSerialNumber = 0; // 24 bits
    float UpperLimit = 100.0f;
    float LowerLimit = 0.0f;
    float MinimumSpan = 0.0f;
    float Damping = 0.0f;           // seconds
    uint32_t AcquisitionPeriod = 0; // 1/32 ms
    uint8_t Properties = 0;

    bool OutOfLimits() const { return Value > UpperLimit || Value < LowerLimit; }
};

// One simulated field device: identification, configuration, values and the
// state a real device keeps between requests.
struct THartSimDevice
{
    bool Enabled = true;
    uint8_t PollingAddress = 0;
    uint8_t HARTRevision = 5;        // 5 or 7
    uint16_t ManufacturerID = 151;   // 8 bits used by a HART 5 device
    uint16_t DeviceType = 0;         // 8 bits for HART 5; the expanded device type for HART 7
    uint32_t DeviceID = 0;           // 24 bits
    uint16_t PrivateLabelDistributor = 0;
    uint8_t DeviceRevision = 1;
    uint8_t SoftwareRevision = 1;
    uint8_t HardwareRevision = 1;    // 5 bits
    uint8_t PhysicalSignaling = 0;   // 3 bits
    uint8_t Flags = 0;
    uint8_t RequestPreambles = 5;    // what the device asks masters to send
    uint8_t ResponsePreambles = 5;   // what it sends (command 59)
    uint16_t ConfigChangeCounter = 0;
    uint8_t ExtendedDeviceStatus = 0;
    uint8_t DeviceProfile = 0;

    QString Tag;        // 8 packed-ASCII characters
    QString Descriptor; // 16
    QString Message;    // 32
    QString LongTag;    // 32 Latin-1 characters (HART 7)
    QDate Date{2000, 1, 1};
    uint32_t FinalAssemblyNumber = 0; // 24 bits

    // Loop current: a HART 7 device keeps its mode (1 enabled, 0 multidrop); a HART 5
    // device drives the loop only at polling address 0.
    uint8_t LoopCurrentMode = 1;
    float LoopCurrentOverride = std::nanf(""); // NaN: follows the primary variable
    float FixedCurrent = 0.0f;                 // mA; 0 = not in fixed current mode

    std::vector<THartSimVariable> Variables{THartSimVariable{}};
    std::vector<uint8_t> DynamicVariables{0}; // device variable codes of PV, SV, TV, QV (1 to 4)
    uint8_t RangeUnit = 45;
    float UpperRange = 10.0f;
    float LowerRange = 0.0f;
    uint8_t AlarmSelection = 0;
    uint8_t TransferFunction = 0;
    uint8_t AnalogChannelFlags = 0;
    bool WriteProtected = false;
    // Command 48 bytes (at most 25); unset: zeros, 9 of them for HART 5, 14 for HART 7.
    std::optional<QByteArray> AdditionalStatus;
    bool Malfunction = false;
    uint8_t ExtraStatusBits = 0; // ORed into every status byte

    // Status a device keeps for each master (index 0 secondary, 1 primary).
    std::array<bool, 2> ConfigChanged{};
    std::array<bool, 2> ColdStart{};

    // A device of the maker also answers the maker's commands 128 to 191, and 141, 144
    // (tables 0 and 1), 201 to 203 and 206 (HartSimPageTables.h).
    std::optional<THartSimMaker> Maker;
    // A device of the compact families also answers sub-commands in command 200.
    std::optional<THartSimSubCmd> SubCmd;

    // Per-device handlers; they take precedence over the standard and maker commands.
    std::map<uint16_t, THartSimCommandHandler> Commands;
    // The model the device was set up as (HartSimPersonality.h); empty for none. Its
    // state is copied with the device, so a snapshot (THartSimulator::Device) holds its
    // own; a handler reaches it through the device it is given (State<T>()).
    QString Personality;
    std::any PersonalityState;
    // The member of the model's family the device plays when it answers with another
    // device type (a partner-labelled device); 0: its own device type.
    uint16_t PlayedMemberType = 0;
    // The device type the model's handlers go by.
    uint16_t MemberType() const { return PlayedMemberType ? PlayedMemberType : DeviceType; }
    // The model's maker status word (MakerStatusWord); unset: THartSimMaker::StatusWord.
    std::function<uint16_t(const THartSimDevice &device)> StatusWordRule;
    // Scripted faults by command number (hartsim::AnyCommand for every command).
    std::map<int, THartSimFault> Faults;

    bool IsHART7() const { return HARTRevision >= 7; }
    // The personality's state when it is of type T; null otherwise.
    template <typename T> T *State() { return std::any_cast<T>(&PersonalityState); }
    template <typename T> const T *State() const { return std::any_cast<T>(&PersonalityState); }
    // The status word of a maker reply: the personality's rule when it gives one, else
    // the maker's (0 for a device without maker state).
    uint16_t MakerStatusWord() const;
    // The long address as it appears in frames (bits 6 and 7 of byte 0 clear).
    THART_Laddress LongAddress() const;
    bool LoopCurrentEnabled() const;

    // A device variable by code; 246..249 follow the dynamic variable assignment.
    THartSimVariable *FindVariable(uint8_t code);
    const THartSimVariable *FindVariable(uint8_t code) const;
    // The primary variable (the first variable when none is assigned).
    THartSimVariable &PV();
    const THartSimVariable &PV() const;

    float PercentOfRange() const;
    // The loop current in mA as the device drives it, and whether it is at a limit.
    float LoopCurrent(bool *saturated = nullptr) const;
    QByteArray AdditionalStatusBytes() const;

    // The status byte of a reply to the given master; reporting a cold start clears it.
    uint8_t TakeStatusByte(bool primary);
    // Data bytes of the command 0 reply: 12 (HART 5) or 22 (HART 7).
    QByteArray IdentityData() const;
    // The tag and the long tag as they travel in commands 11 and 21.
    QByteArray PackedTag() const;
    QByteArray LongTagBytes() const;
};
