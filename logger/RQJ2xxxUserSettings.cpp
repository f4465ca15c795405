/*
 * Resets, copies and changes the reader settings, with a flag that tells whether they differ from
 * the last acknowledged state.
 */
#include "RQJ2xxxUserSettings.h"

#include "RQJ2xxxTypes.h"

void TUserSettings_RQJ2xxx::Init()
{
    // The fields are written directly and not through the setters, so Init itself calls no
    // Changed.
    FDevTypeCodePartNumber.clear();
    FDevSerialNumber.clear();
    FLoggerReadAddress = FLoggerWriteAddress = FLoggerPrevStartAddress = FLoggerPrevEndAddress = 0;
    FAktRDLoggerPageAddress = FLastRDLoggerPageAddress = 0;
    SettingsChangedOk();
}

void TUserSettings_RQJ2xxx::Changed()
{
    FSettingsChanged = true;
    TBasePropertyHolder::Changed();
}

void TUserSettings_RQJ2xxx::AssignTo(TPersistent *Dest)
{
    auto *d = qobject_cast<TUserSettings_RQJ2xxx *>(Dest);
    if (!d) {
        TBasePropertyHolder::AssignTo(Dest);
        return;
    }
    d->FDevTypeCodePartNumber = FDevTypeCodePartNumber;
    d->FDevSerialNumber = FDevSerialNumber;
    d->FLoggerReadAddress = FLoggerReadAddress;
    d->FLoggerWriteAddress = FLoggerWriteAddress;
    d->FLoggerPrevStartAddress = FLoggerPrevStartAddress;
    d->FLoggerPrevEndAddress = FLoggerPrevEndAddress;
    d->FAktRDLoggerPageAddress = FAktRDLoggerPageAddress;
    d->FLastRDLoggerPageAddress = FLastRDLoggerPageAddress;
    // The changed flag is not copied: this call sets it on the destination, even if the source was
    // unchanged.
    d->Changed();
}

void TUserSettings_RQJ2xxx::SetDevTypeCode(const QString &Value)
{
    // Cut before SetField sees it, so a 20-character text is handled as its first 16 characters.
    SetField(FDevTypeCodePartNumber, Value.left(RQJ2xxxIdentTextMaxLength));
}

void TUserSettings_RQJ2xxx::SetDevSerialNumber(const QString &Value)
{
    SetField(FDevSerialNumber, Value.left(RQJ2xxxIdentTextMaxLength));
}
