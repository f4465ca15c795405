/*
 * Draws line faults from one seeded generator. Next first decides whether a request is spoilt,
 * then picks a kind and has FaultOf fill in the fault. FaultOf draws again for cut replies and
 * garbage, so calling it directly for these shifts the later results of Next.
 */
#include "HartSimRandomFaults.h"

THartSimRandomFaults::THartSimRandomFaults(TSettings aSettings) : FSettings(std::move(aSettings)), FRng(FSettings.Seed)
{
    // The list must not stay empty: Next draws an index up to size() - 1, which would wrap around
    // for size 0.
    if (FSettings.Kinds.empty())
        for (int k = 0; k < HartSimFaultKindCount; ++k)
            FSettings.Kinds.push_back(THartSimFaultKind(k));
}

std::optional<THartSimFault> THartSimRandomFaults::Next(THartSimFaultKind *aKind)
{
    // With 30, the draws 0 to 29 spoil the request and 30 to 99 do not; 0 spoils none and 100 all.
    if (std::uniform_int_distribution<int>(0, 99)(FRng) >= FSettings.PercentFaulty)
        return std::nullopt;
    const auto pick = std::uniform_int_distribution<size_t>(0, FSettings.Kinds.size() - 1)(FRng);
    const THartSimFaultKind kind = FSettings.Kinds[pick];
    if (aKind)
        *aKind = kind;
    return FaultOf(kind);
}

THartSimFault THartSimRandomFaults::FaultOf(THartSimFaultKind aKind)
{
    THartSimFault f;
    switch (aKind) {
    case THartSimFaultKind::Silence: f.Silent = true; break;
    case THartSimFaultKind::DroppedRequest: f.DropFirst = 1; break;
    case THartSimFaultKind::LateAnswer: f.DelayMs = FSettings.LateMs; break;
    case THartSimFaultKind::BadChecksum: f.CorruptChecksum = true; break;
    case THartSimFaultKind::CutReply: f.TruncateBytes = 1 + std::uniform_int_distribution<int>(0, 5)(FRng); break;
    case THartSimFaultKind::GarbageFirst: {
        // No 0xFF: garbage must not look like preambles.
        const int n = 1 + std::uniform_int_distribution<int>(0, 6)(FRng);
        for (int i = 0; i < n; ++i)
            f.Garbage.append(char(std::uniform_int_distribution<int>(0, 0xFE)(FRng)));
        break;
    }
    case THartSimFaultKind::Busy: f.ResponseCode = hartsim::rcBusy; break;
    case THartSimFaultKind::Refused: f.ResponseCode = FSettings.RefusalCode; break;
    }
    return f;
}
