#pragma once

#include <cstdint>

class TBaseSubCommandEngineDataHoldersStorage;
class TDeviceIdentData;

// The maker serial number that the families speaking the sub-command layer read with
// sub-command 48 at identification, until the device has given one.
namespace subcmdserial {

constexpr uint8_t SubCommand = 48;

// True while the storage holds no maker serial number (also without a storage).
bool Wanted(const TBaseSubCommandEngineDataHoldersStorage *aStorage);
// The storage's serial number into the identification data; an empty one also sets
// "serial number equals device id" when aEmptyIsDevID. False, nothing changed,
// without the storage or the identification data.
bool Take(const TBaseSubCommandEngineDataHoldersStorage *aStorage, TDeviceIdentData *aIdent, bool aEmptyIsDevID);

} // namespace subcmdserial
