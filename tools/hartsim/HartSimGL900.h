#pragma once

#include "HartSimT400.h"

#include <array>

// The GL900 transmitter the simulator plays: "gl900", a HART 7 maker device
// (manufacturer 151, type 0x973E) built on the t400 personality's echo-transmitter
// handlers, with main firmware 3.16 (P96), a hardware code with the second current
// output (P98 0x0040) and the custom unit factor P7. Its own state, besides the t400
// keys:
//
//   "gl900": { "recordForm": 62, "restartCounter": 1, "watchdogCounter": 0,
//              "lastWatchdogReason": 0, "labeledName": "GL900",
//              "hrpFirmware": 3, "hrpStatusFlags": 0, "hrpControlFlags": 0,
//              "hwDiagnostic": [3.0, 9.5, 2.0, 1.6, 1.2, 3.0, 3.0, -3.0, -3.0, 0.0, 20.0, 35.0],
//              "hwDiagnosticWords": [100, 200, 300, 0, 500] }
//
// Command 141 in its 57- and 62-byte forms ("recordForm"; the t400's "record141" is
// not used): the totalisers as integer and fraction words, then the restart and
// watchdog counters; 229 functions 0..4 and 40, 45, 46 (the SV
// fixed current and trims are kept) and the alias codes; 144 table 20 page 0 from
// "hwDiagnostic" (VRef .. V_loop, board temperature) and "hwDiagnosticWords"; 170
// mask 16 the labelled name. The rest is the t400's.
struct THartSimGL900State
{
    THartSimT400State T400;
    int Record141 = 62; // 57 or 62
    uint16_t RestartCounter = 1;
    uint16_t WatchdogCounter = 0;
    uint8_t LastWatchdogReason = 0;
    QString LabeledName = QStringLiteral("GL900");
    uint8_t HRPFirmware = 3;
    uint16_t HRPStatusFlags = 0;
    uint16_t HRPControlFlags = 0;
    float SVFixedCurrent = 0;
    float SV4mA = 4.0f;
    float SV20mA = 20.0f;
    std::array<float, 12> HWDiagnostic{3.0f, 9.5f, 2.0f, 1.6f, 1.2f, 3.0f, 3.0f, -3.0f, -3.0f, 0.0f, 20.0f, 35.0f};
    std::array<uint16_t, 5> HWDiagnosticWords{100, 200, 300, 0, 500};
};

THartSimPersonality HartSimGL900Personality();
