#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct THARTFrame;
struct THartSimDevice;
struct THartSimReply;

// One echo of the echo list (or one pair of an older device's echo map).
struct THartSimEchoPair
{
    float Distance = 0;
    float Amplitude = 0; // dB
};

// The echo data of an echo-processing maker device. Command 136 answers pair n
// (1-based; 0 brings only the size) of Echoes: the echo list of newer devices and the
// echo map of older ones have the same layout. Command 144 reads table 3 (ten echoes
// per page) and tables 4..7 (Maps[0..3], 80 samples of 12 bits per page, packed two
// in three bytes). A page past the data answers the size and zeros.
struct THartSimEchoData
{
    std::vector<THartSimEchoPair> Echoes; // at most 255
    uint8_t DistanceUnit = 45;
    uint8_t SelectedPeak = 1;
    std::array<std::vector<uint16_t>, 4> Maps; // 12-bit samples, at most 65535 each
};

// The handler of command 136 and of command 144 for tables 3..7 of a maker device;
// false for anything else.
bool HartSimEchoAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply);
