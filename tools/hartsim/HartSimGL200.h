#pragma once

#include "HartSimPersonality.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The simulator's GL200 probe-type level transmitter: a plain HART 5 device (not of the
// maker) with the GL200's commands 132 to 184 over a parameter image P00..P81, a level
// that moves its four variables, a customer and a service password, a volume table of
// at most 20 points, status histories and a synthetic echo curve.
struct THartSimGL200State
{
    std::map<int, float> Params;   // numbers as the wire carries them (lengths in mm)
    std::map<int, QString> Texts;  // P03, P73..P77
    float Level = 1000.0f;         // mm above the bottom
    QString CustomerPassword;      // protects writes while set
    uint16_t ServicePassword = 0;
    std::vector<std::pair<float, float>> VolumeTable; // (level mm, volume)
    std::array<uint8_t, 6> Errors{};                  // command 48 bytes 0..5
    uint8_t LevelStatus = 0;                          // command 48 byte 6
    std::array<uint8_t, 24> StatusHistory{};
    std::array<uint8_t, 24> MeasureStatusHistory{};
    int EchoBlocks = 10;                              // blocks command 184 announces
    uint8_t CurveGain = 0;                            // the gain of the curve last asked for
    std::optional<float> ProbeLengthSearch;           // found by 174; none: response code 13
    std::map<int, int> Shorten;                       // command -> data bytes cut off its reply
    std::array<uint8_t, 1000> DigitiserWindows{};     // command 176
};

// The personality's row ("gl200").
THartSimPersonality HartSimGL200Personality();
