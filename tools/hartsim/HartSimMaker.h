#pragma once

#include "HartSimEchoData.h"
#include "HartSimPageTables.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

struct THARTFrame;
struct THartSimDevice;
struct THartSimReply;

// One parameter of a maker device.
struct THartSimMakerParam
{
    double Value = 0;      // with attribute 17 a whole number that travels as an unsigned 32-bit integer
    uint8_t Unit = 0;
    uint8_t Attribute = 0;
};

// One sensor calibration point.
struct THartSimSensorPoint
{
    float UnCal = 0;
    float Output = 0;
    uint8_t Unit = 0;
    uint8_t ExtraUnit = 0;
    float Extra = 0;
};

// One pair of the VM (linearisation) table.
struct THartSimVMTPair
{
    float Input = 0;
    float Output = 0;
    bool IsZero() const { return Input == 0.0f && Output == 0.0f; }
};

// What a maker device keeps besides the standard configuration: its error and status
// words, remote mode and password, the numbered parameters (with the defaults that a
// load default or a factory reset brings back), the VM table of 32 pairs closed by the
// first zero pair, and a sensor calibration table of at most 11 points.
//
// The status word is StatusBits with bit 4 set in remote mode, bit 6 while a password
// is set and bit 13 in the calibration modes (85 and 170). Writes need remote mode and
// the sensor table, command 153 and the factory reset a calibration mode; otherwise the
// device answers access restricted (16).
struct THartSimMaker
{
    static constexpr int VMTPairs = 32;
    static constexpr int MaxSensorPoints = 11;

    uint16_t Password = 0;      // 0: none set, any password enters
    uint16_t ErrorWord = 0;
    uint16_t StatusBits = 0x0001; // measurement mode (bits 0-2), manual mode (bit 3), relay (bit 7), ...
    uint8_t RemoteMode = 0;     // mode byte of the last accepted command 130; 0 not in remote mode
    float Level = std::nanf(""); // NaN: the primary variable's value
    uint8_t LevelUnit = 45;
    uint8_t TotalizerUnit = 43;
    float Totalizer1 = 0;
    float Totalizer2 = 0;
    std::map<uint8_t, THartSimMakerParam> Parameters;
    std::map<uint8_t, THartSimMakerParam> DefaultParameters;
    std::array<THartSimVMTPair, VMTPairs> VMTable{};
    uint8_t VMTInputUnit = 45;
    uint8_t VMTOutputUnit = 43;
    std::vector<THartSimSensorPoint> SensorTable;
    std::vector<THartSimSensorPoint> DefaultSensorTable;
    uint8_t FactoryResetResult = 17;
    bool WriteDevIDSupported = true;
    // What the last commands asked for (-1: none yet).
    int LastLoadDefaultMode = -1;
    int LastClearSensorInfoMode = -1;
    int LastFactoryResetMode = -1;
    // Sweep control, feature flags and table pages (commands 141, 144, 201..206).
    THartSimPageTables PageTables;
    // Echo list and echo maps (commands 136 and 144 tables 3..7).
    THartSimEchoData Echo;

    uint16_t StatusWord() const;
    bool InRemoteMode() const { return RemoteMode != 0; }
    bool InCalibrationMode() const { return RemoteMode == 85 || RemoteMode == 170; }
    // Pairs before the first zero pair.
    int VMTPairCount() const;
    // Sets the parameters and makes them the defaults too.
    void SetParameters(const std::map<uint8_t, THartSimMakerParam> &aParameters);
    void SetSensorTable(const std::vector<THartSimSensorPoint> &aPoints);
};

// The handler of a maker command (128 to 191) of a device that has maker state;
// false when the command is not one of them.
bool HartSimMakerAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply);
