/*
 * Presets the custom rate, which the settings of a port given at construction later replace, and
 * routes assignment by destination type.
 */
#include "RQJ2xxxPortSettings.h"

TCustomRQJ2xxxPortSettings::TCustomRQJ2xxxPortSettings(TCustomComPort *aComPort)
    : TComportSettingsHolder(aComPort)
{
    FCustomBaudRate = DefaultCustomBaudRate;
}

void TCustomRQJ2xxxPortSettings::AssignTo(TPersistent *Dest)
{
    if (auto *dest = qobject_cast<TCustomRQJ2xxxPortSettings *>(Dest))
        AssignHolderTo(dest);
    else
        TComportSettingsHolder::AssignTo(Dest);
}
