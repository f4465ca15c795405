#pragma once

#include "CompPHSettings.h"

#include <QPointer>

// Moves Link from the settings Field listens to onto Value. True when Value is
// new and not null: the owner then applies the new mode.
inline bool RelinkEnabledUsedModeSettings(QPointer<TCompPHSEnabledUsedMode> &Field, TCompPHSEnabledUsedMode *Value,
                                          TCompPHSettingsEventLink *Link)
{
    if (Value == Field.data())
        return false;
    if (TCompPHSEnabledUsedMode *old = Field.data())
        old->UnRegisterLink(Link);
    Field = Value;
    if (!Value)
        return false;
    Value->RegisterLink(Link);
    return true;
}
