/*
 * Tells whether a storage still lacks its serial number and copies that number into the
 * identification data; a missing storage counts as lacking it.
 */
#include "SubCommandSerialNumber.h"

#include "DevIdentDataHolder.h"
#include "SubCommandDataHolders.h"

namespace subcmdserial {

bool Wanted(const TBaseSubCommandEngineDataHoldersStorage *aStorage)
{
    const TDeviceIdentificationHolderToSubCommandEngine *ident = aStorage ? aStorage->DeviceIdentification() : nullptr;
    return !ident || ident->OstrandSerialNumber().isEmpty();
}

bool Take(const TBaseSubCommandEngineDataHoldersStorage *aStorage, TDeviceIdentData *aIdent, bool aEmptyIsDevID)
{
    const TDeviceIdentificationHolderToSubCommandEngine *ident = aStorage ? aStorage->DeviceIdentification() : nullptr;
    if (!ident || !aIdent)
        return false;
    const QString serial = ident->OstrandSerialNumber();
    aIdent->SetSerialNumber(serial);
    // The empty number is already written at this point; this function never sets the flag to
    // false.
    if (serial.isEmpty() && aEmptyIsDevID)
        aIdent->SetDevSerialNumberEQDevID(true);
    return true;
}

} // namespace subcmdserial
