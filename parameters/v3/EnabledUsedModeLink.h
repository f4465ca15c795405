#pragma once

#include "CompPHSettings.h"
#include "EnabledUsedModeEvaluator.h"

#include <QPointer>
#include <optional>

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

// The enabled state the mode of Settings asks for Item of Holder; nothing when it
// leaves the state unchanged or a part is missing.
inline std::optional<bool> EnabledUsedModeTarget(const TCompPHSEnabledUsedMode *Settings,
                                                 const TParameterHolderV3 *Holder, TBaseParamItem *Item)
{
    if (!Settings || !Holder || !Item)
        return std::nullopt;
    switch (EvaluateEnabledUsedMode(*Settings, *Holder, *Item)) {
    case TEnabledUsedModeVerdict::Enable:
        return true;
    case TEnabledUsedModeVerdict::Disable:
        return false;
    default:
        return std::nullopt;
    }
}
