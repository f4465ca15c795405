#pragma once

#include <cstdint>

class TBaseParamItem;
class TCompPHSEnabledUsedMode;
class TParameterHolderV3;

// What an enabled/used mode asks of the part it drives.
enum class TEnabledUsedModeVerdict : uint8_t { Unchanged, Enable, Disable };

// Applies the mode of Settings to Item of Holder:
// - tcpeUMode_UsedEnabledState: the item's enabled flag and the holder's version
//   editability; tcpeUMode_UsedUsedState: its used flag and version usability.
// - tcpeUMode_UsedParamOnOffValueState on numeric items: the on and off texts read
//   as numbers in the user's format (their first '.' taken as the user's decimal
//   separator). Both read: equal to on enables, else equal to off disables, else
//   unchanged; only on: enabled exactly at on; only off: enabled exactly away
//   from off; neither: unchanged.
// - The same mode on text items compares texts exactly, a text counting when it is
//   not empty.
// - tcpeUMode_Off: unchanged.
TEnabledUsedModeVerdict EvaluateEnabledUsedMode(const TCompPHSEnabledUsedMode &Settings,
                                                const TParameterHolderV3 &Holder, TBaseParamItem &Item);
