#pragma once

#include "HartSimDevice.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// The line faults a device can be scripted with, one per request.
enum class THartSimFaultKind : uint8_t {
    Silence,        // the device hears the request and stays silent
    DroppedRequest, // the request never reaches the device
    LateAnswer,     // the answer comes LateMs later
    BadChecksum,    // the answer's check byte is wrong
    CutReply,       // the answer's last bytes are missing
    GarbageFirst,   // bytes that are no frame come before the answer
    Busy,           // response code 32, the command not carried out
    Refused,        // a definite refusal (RefusalCode), the command not carried out
};
inline constexpr int HartSimFaultKindCount = 8;

// Seeded random faults: each request is spoilt with the chance PercentFaulty, by a
// kind drawn evenly from Kinds. The same seed gives the same faults for the same
// sequence of requests. Not thread-safe: one simulator thread draws.
class THartSimRandomFaults
{
public:
    struct TSettings
    {
        uint32_t Seed = 1;
        int PercentFaulty = 30;
        std::vector<THartSimFaultKind> Kinds; // empty: every kind
        int LateMs = 100;
        uint8_t RefusalCode = 64; // "not implemented"
    };

    explicit THartSimRandomFaults(TSettings aSettings);

    // The fault of the next request, nullopt when it is answered as it should be;
    // aKind (when given) tells which kind was drawn.
    std::optional<THartSimFault> Next(THartSimFaultKind *aKind = nullptr);
    // A fault of one kind for one request.
    THartSimFault FaultOf(THartSimFaultKind aKind);

private:
    TSettings FSettings;
    std::mt19937 FRng;
};
