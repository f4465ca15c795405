#pragma once

// What sets one member of the echo transmitter layer apart from the others. The shared
// layer asks these questions of its engine instead of naming members, so a member is
// one row here, and a new member brings its own row (THART_OstEchoTransmitter::EchoTraits).

// The member whose row an engine takes; the engines of the three page-table members
// name theirs.
enum class TEchoTransmitterMember { Kx700Pro, T400, GL900 };

struct TEchoMemberTraits
{
    // The sub type names by bit 0 of the firmware feature sub code (clear, set); empty
    // where the member has none.
    const char *SubTypeNames[2] = {"", ""};

    // --- distances and the echo map ---
    // Sample distances come from the sweep scale (P2026..P2029) rather than from the
    // one-sample distance and the hardware offset.
    bool SweepScaleDistances = true;
    // The page echo map's amplitudes in dB from the P67/P68 table (else 0 dB).
    bool EchoMapDBByTable = false;
    // The page echo map's samples times the display multiplier (P2030).
    bool EchoMapScaledByDisplayMultiplier = false;
    // The page echo map's 12-bit samples carry a sign flag.
    bool EchoMapSignedSamples = false;
    // The coarse sweep reply carries the display multiplier.
    bool CoarseReplyHasDisplayMultiplier = false;
    // dB become AD values as 125 x 10^(dB/20), and the echo list keeps its AD values on
    // the final pass.
    bool AmplDBByRatio = false;

    // --- the threshold map ---
    // The start and end inhibit levels are the start and last main items' (from
    // firmware 2.08, where the rises are hidden too); else everything stands at the
    // inhibit level.
    bool InhibitLevelsFromMainItems = false;
    // Modified main items and masks get their validity rechecked when placed.
    bool RecheckModifiedThresholdItems = true;
    // The interface threshold map is filled beside the threshold map.
    bool HasInterfaceThresholdMap = false;
    // The threshold descriptor is a table page of its own.
    bool HasThresholdDescriptorPage = true;
    // Reading the descriptor page skips the sweep-marking read while the one-sample
    // distance is valid.
    bool DescriptorReadSkipsWhenSampleDistValid = false;
    // Writing the descriptor page leaves the device remote while it is in calibration mode.
    bool DescriptorWriteStaysRemoteInCalMode = false;
    // A reset of the user thresholds from the calibration set clears the echo map when
    // the unit changed.
    bool CalThresholdResetClearsEchoMap = false;

    // --- factory identification tables ---
    // The labelled device name table (mask 16) exists.
    bool HasLabeledNameTable = false;
    // The tables are read only from firmware above 3.15.
    bool FactoryIDTablesAboveFw315 = false;
    // Writing the serial number alone appends to the batch list instead of replacing it.
    bool SerialNumberWriteAppends = false;

    // --- modes ---
    // The relay is tested in whatever mode the device is in, and left so.
    bool RelayTestInAnyMode = false;
    // Entering diagnostic mode may clear the user feature flags to their defaults.
    bool DiagModeClearsUserFeatureFlags = true;
};

// The row of one of the page-table members.
const TEchoMemberTraits &EchoMemberTraits(TEchoTransmitterMember aMember);
