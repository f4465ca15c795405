/*
 * Keeps one constant row per member and hands out references that stay valid for the whole
 * program. A row lists only what departs from the defaults in TEchoMemberTraits, so changing a
 * default there also changes the rows that do not mention the field.
 */
#include "EchoMemberTraits.h"

namespace {

// Designated initialisers have to follow the declaration order of the struct's fields.
constexpr TEchoMemberTraits Kx700ProTraits{
    .SubTypeNames = {"KV700", "KR700"},
    .SweepScaleDistances = false,
    .EchoMapDBByTable = true,
    .InhibitLevelsFromMainItems = true,
    .RecheckModifiedThresholdItems = false,
    .HasThresholdDescriptorPage = false,
};

constexpr TEchoMemberTraits T400Traits{
    .SubTypeNames = {"TVx400", "TRx400"},
    .EchoMapScaledByDisplayMultiplier = true,
    .CoarseReplyHasDisplayMultiplier = true,
    .AmplDBByRatio = true,
    .RelayTestInAnyMode = true,
};

constexpr TEchoMemberTraits GL900Traits{
    .EchoMapSignedSamples = true,
    .HasInterfaceThresholdMap = true,
    .DescriptorReadSkipsWhenSampleDistValid = true,
    .DescriptorWriteStaysRemoteInCalMode = true,
    .CalThresholdResetClearsEchoMap = true,
    .HasLabeledNameTable = true,
    .FactoryIDTablesAboveFw315 = true,
    .SerialNumberWriteAppends = true,
    .DiagModeClearsUserFeatureFlags = false,
};

} // namespace

const TEchoMemberTraits &EchoMemberTraits(TEchoTransmitterMember aMember)
{
    switch (aMember) {
    case TEchoTransmitterMember::T400: return T400Traits;
    case TEchoTransmitterMember::GL900: return GL900Traits;
    // Leaves the switch for the final return, which also serves a value outside the enumerators.
    case TEchoTransmitterMember::Kx700Pro: break;
    }
    return Kx700ProTraits;
}
