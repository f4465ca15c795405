#pragma once

#include <array>
#include <cstdint>

struct THARTFrame;
struct THartSimDevice;
struct THartSimReply;

// The sweep settings of an echo-processing maker device as command 202 reports them
// (lengths and dampings whole numbers, sampling offsets in tenths of µs).
struct THartSimSweepRecord
{
    uint8_t SensorIndex = 0;
    uint32_t FrequencyInHz = 0;
    uint8_t AverageNumber = 0;
    uint16_t LongSweepLength = 0;
    uint16_t LongWindowPos = 0;
    uint16_t LongDamping = 0;
    uint8_t LongDrivePulses = 0;
    uint8_t LongDeplPulses = 0;
    uint8_t LongEnergy = 0;
    uint8_t LongFixGain = 0;
    uint16_t ShortSweepLength = 0;
    uint16_t ShortWindowPos = 0;
    uint16_t ShortDamping = 0;
    uint8_t ShortDrivePulses = 0;
    uint8_t ShortDeplPulses = 0;
    uint8_t ShortEnergy = 0;
    uint8_t ShortFixGain = 0;
    uint16_t LongSamplingOffset = 0;  // tenths of µs
    uint16_t ShortSamplingOffset = 0; // tenths of µs
};

// Where a model keeps the field of a feature read/write index 1..9: BitsWidth bits
// ending at HighestBit of feature byte ByteIndex (0..3: the word, lowest byte first).
// Width 0: the model keeps the field apart from the bytes.
struct THartSimFeatureField
{
    uint8_t ByteIndex = 0;
    uint8_t HighestBit = 0;
    uint8_t BitsWidth = 0;
};

// What a maker device with page tables keeps besides the maker state: the sweep
// record written by command 203 (in a calibration mode; an unknown control index
// answers 2), the remaining cycles command 201 reports, and the feature flags of
// command 206: the 32-bit word and bytes 4..33. A feature write needs the access
// code (else 16); read/write index 10 + i writes byte 4 + i, indexes 1..9 write
// Digits and, where the model places that field in a feature byte (Fields), its bits
// there, so that the reply reports what the device now holds. Reads and writes are
// answered with FeatureReplyBytes (40 or 41) bytes.
//
// Command 144 reads table 0 (ten parameters per page from the maker parameters,
// absent ones with attribute 0) and table 1 (ten pairs of the VM table per page,
// 91 bytes); any other table answers 2. Command 141 answers the ES only.
struct THartSimPageTables
{
    THartSimSweepRecord Sweep;
    uint8_t LastStartSweepMode = 0;
    uint32_t FeatureFlagsWord = 0;
    std::array<uint8_t, 34> FeatureBytes{}; // bytes 0..3 unused: the word holds them
    std::array<uint8_t, 10> Digits{};       // fields written with indexes 1..9
    std::array<THartSimFeatureField, 10> Fields{};
    uint8_t FeatureReplyBytes = 41;
    int LastFeatureWriteIndex = -1;
};

// The handler of commands 141, 144, 201, 202, 203 and 206 of a maker device; false
// for another command.
bool HartSimPageTableAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply);
