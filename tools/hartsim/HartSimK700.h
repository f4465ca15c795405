#pragma once

#include "HartSimDeviceSimulation.h"
#include "HartSimPersonality.h"

#include <QByteArray>
#include <array>
#include <cstdint>

// The 700-series echo transmitters the simulator plays: "kr700", "kv700",
// "kx700pro" and "kmq700" (the Kx700Pro's commands under type 0x9710). Each is a HART 7 maker device (manufacturer 151; type 0x970D software
// revision 1, 0x970E, 0x970D revision 2) with the model's parameters and its state:
//
//   "kr700": { "tot1": 12.5, "tot2": 3, "warnings": 0, "relayState": 0, "testSignalMode": 0,
//              "sensorTemperature": 21.5 }
//   (the Kx700Pro also "fwFeatureSubCode": 1, the basic factory table's feature code, and
//   its threshold sets "activeSet", "userSet", "calibrationSet", "factorySet", each
//   { "gain": 2, "gainMultiplier": 1.0, "points": [ { "distance": 0.3, "ad": 3000 }, ... ],
//     "masks": [ { "distance": 2.0, "ad": 900, "width": 0.4 }, ... ] })
//
// Commands: 141 (the extended variables record), 137 (clear TOT1, remote mode), 148
// (distance test block), 180 (simulation, remote mode), 182 and 183 (test signal and
// relay state, factory calibration mode for 183); the Kx700Pro also 129 with sub-command 1
// (the totalisers as 64-bit counts), 138 (TOT2 cleared or set in litres behind the
// factory access code; a wrong code is refused with 16), 170 and 171 (the factory
// identification tables; 171 in factory calibration mode), 154 (the threshold sets, the
// codes by P96 as firmware 2.08 and later or earlier, the body little-endian). A write of P12 = 10 fixes the loop
// current at P8 mA and 0 releases it. The status word shows bit 5 while P84 is not 0;
// the PV then follows the simulation (mode 2: P86; mode 1: a triangle from P86 to
// P87 and back over P85 seconds).
// One threshold set of the Kx700Pro's command 154, in device terms (metres, device AD).
struct THartSimK700ThresholdSet
{
    struct TPoint
    {
        float Distance = 0;
        uint16_t AD = 0;
        bool operator==(const TPoint &) const = default;
    };
    struct TMask
    {
        float Distance = 0;
        uint16_t AD = 0;
        float Width = 0;
        bool operator==(const TMask &) const = default;
    };
    uint16_t InitedValue = 1;
    uint16_t Enabled = 1;
    uint16_t Fix = 0;
    uint16_t TxPkAmplitude = 100;
    uint16_t Gain = 2;
    std::array<float, 4> GainMultipliers{1, 0, 0, 0};
    uint16_t AutWidthRel = 10;
    uint16_t AutHeightRel = 20;
    float AutWidthAbs = 0.5f;
    uint16_t AutHeightAbs = 300;
    std::array<TPoint, 3> Points{TPoint{0.3f, 3000}, TPoint{5.0f, 800}, TPoint{12.0f, 400}};
    std::array<TMask, 4> Masks{};
    bool operator==(const THartSimK700ThresholdSet &) const = default;
};

struct THartSimK700State
{
    double Tot1 = 0; // in the totaliser unit
    double Tot2 = 0;
    uint16_t Warnings = 0;
    uint8_t RelayState = 0;
    uint8_t TestSignalMode = 0;
    float SensorTemperature = 21.5f;
    THartSimSimulationState Simulation;
    // Kx700Pro: the factory identification tables of commands 170 and 171.
    std::array<QByteArray, 4> IDStrings{QByteArray("KX700PRO-ART"), QByteArray("OS-000703"), QByteArray(),
                                        QByteArray("SN-703")}; // article, maker serial, further, sensor serial
    // The basic table's firmware feature code: bit 0 set for the KR700 sub type.
    uint16_t FWFeatureSubCode = 1;
    QByteArray VersionTable = QByteArray(76, 0);
    QByteArray FlashID = QByteArray(16, 0);
    // Kx700Pro: the active threshold set and the stored user, calibration and factory sets.
    THartSimK700ThresholdSet ActiveSet;
    THartSimK700ThresholdSet UserSet;
    THartSimK700ThresholdSet CalibrationSet;
    THartSimK700ThresholdSet FactorySet;
};

// A threshold set as the Kx700Pro's command 154 carries it after its code byte (and the
// T400's table 12 page after its unit byte): 94 little-endian bytes.
QByteArray Kx700ProSetBody(const THartSimK700ThresholdSet &t);
// The set from a request whose byte 0 is the code (or unit) byte; false when it is too
// short.
bool Kx700ProTakeSetBody(const QByteArray &aRequest, THartSimK700ThresholdSet &t);

THartSimPersonality HartSimKR700Personality();
THartSimPersonality HartSimKV700Personality();
THartSimPersonality HartSimKx700ProPersonality();
// "kmq700": the Kx700Pro's commands and state under device type 0x9710 (revision 1).
THartSimPersonality HartSimKMQ700Personality();
