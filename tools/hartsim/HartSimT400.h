#pragma once

#include "HartSimK700.h"

// The T400 radar level transmitter the simulator plays: "t400", a HART 7 maker device
// (manufacturer 151, type 0x973C) with the model's parameters (firmware above every
// gate of the program) and its state:
//
//   "t400": { "record141": 95, "fwFeatureSubCode": 1, "hwFeatureSubCode": 0,
//             "tot1": 12.5, "tot2": 3, "warnings": 0, "sensorTemperature": 21.5,
//             "tv": 1.5, "qv": 2.5, "levelChangeSpeed": 0.01, "counter": 7,
//             "minTemperature": -5, "maxTemperature": 45,
//             "articleNumber": "TR400-A", "serialNumber": "OS-400", "sensorSerialNumber": "SN-400",
//             "headerSelectedPeak255": false, "coarseTxRise": 0, "coarseUnitLength1": 0.0125,
//             "coarseUnitLength2": 0.0125, "coarseDistanceOffset": 0, "displayMultiplier": 1,
//             "distanceUnit": 45 }
//   (and the Kx700Pro's "userSet" and "calibrationSet": the threshold sets of table 12)
//
// The echo-transmitter handlers the later members of these families extend: command
// 141 in its 57-, 85- and 95-byte forms ("record141"; totalisers in litres, sent as
// millilitres), 48 with the warning word in device-specific status bytes 4 and 5, 129
// in its 32-bit form, 170 with the basic table's feature sub codes, and the status
// word after command 130 (bit 4 remote, 13 after mode 85, 11 after mode 170, 6 with a
// password, 5 while P84 is not 0). 137, 170 (the strings), 171, 180, 182, 183 and the
// fixed current of P12 are the kx700pro personality's handlers, run on the 700-series
// part of the T400's state. With "headerSelectedPeak255" the header pair of command
// 136 reports selected peak 255.
//
// Page tables: command 144 reads tables 10 and 11 as fixed 38-byte pages and table 12
// (page 0 only) as the stored user set, 95 little-endian bytes after the distance unit;
// 145 writes table 12 in remote mode; the other tables are the maker device's. Command
// 202 answers the coarse distance constants (P2026..P2029 as floats, P2030 as a 32-bit
// count). Command 191 modes 10 (the calibration set into the user set), 11 (both from
// the firmware defaults, the factory set) and 85 (everything) need calibration mode and
// the factory guard word, as the maker's own modes do.
//
// A write of P0 that changes its length digit (B: m, cm, mm) converts every stored length
// into the new unit, as the device gives its lengths in the unit it is set to.
struct THartSimT400State
{
    THartSimK700State Echo700; // what the kx700pro handlers keep
    int Record141 = 95;        // data bytes of the 141 reply: 57, 85 or 95
    uint16_t FWFeatureSubCode = 1; // bit 0: TR (1) or TV (0)
    uint16_t HWFeatureSubCode = 0;
    float TV = 0;
    float QV = 0;
    float LevelChangeSpeed = 0;
    uint16_t Counter = 0;
    float MinTemperature = 0;
    float MaxTemperature = 0;
    bool HeaderSelectedPeak255 = false;
    float CoarseTxRise = 0;
    float CoarseUnitLength1 = 0.0125f;
    float CoarseUnitLength2 = 0.0125f;
    float CoarseDistanceOffset = 0;
    uint32_t DisplayMultiplier = 1;
    uint8_t DistanceUnit = 45; // of the table 12 page
};

THartSimPersonality HartSimT400Personality();

// Runs a handler of a personality whose state is a part of another's: the part is the
// device's state for the call, then goes back into the whole, which aWhole gives
// (created when the device has none yet).
template <class TWhole, class TPart>
THartSimReply HartSimOnStatePart(const THartSimCommandHandler &aHandler, THartSimDevice &d, const THARTFrame &r,
                                 TWhole &(*aWhole)(THartSimDevice &), TPart TWhole::*aPart)
{
    TWhole own = aWhole(d);
    d.PersonalityState = own.*aPart;
    THartSimReply reply = aHandler(d, r);
    if (const TPart *part = d.State<TPart>())
        own.*aPart = *part;
    d.PersonalityState = std::move(own);
    return reply;
}

// The whole state of such a personality with its part read by the part's own row (the
// keys the part's row knows), before the whole's own keys.
template <class TWhole, class TPart>
TWhole HartSimReadStatePart(TObjectReader &r, THartSimDevice &d, const THartSimPersonality &aPartRow,
                            TPart TWhole::*aPart)
{
    TWhole s = d.State<TWhole>() ? *d.State<TWhole>() : TWhole{};
    d.PersonalityState = s.*aPart;
    aPartRow.ReadState(r, d);
    if (const TPart *part = d.State<TPart>())
        s.*aPart = *part;
    return s;
}
