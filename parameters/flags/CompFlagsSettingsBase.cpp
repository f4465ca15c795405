/*
 * Passes settings changes on to the registered links, announces the destruction to them once and
 * copies the shared fields.
 */
#include "CompFlagsSettingsBase.h"

TCompFlagsSettingsBase::~TCompFlagsSettingsBase()
{
    BeforeDestroy();
    FEventLinks.Free();
}

void TCompFlagsSettingsBase::Changed()
{
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    TCompSettingsPBase::Changed();
}

void TCompFlagsSettingsBase::BeforeDestroy()
{
    if (FDestroyProgressing)
        return;
    // Set before the delivery, so a link that calls BeforeDestroy again starts no second round.
    FDestroyProgressing = true;
    FEventLinks.DeliverBeforeDestroy(this);
}

void TCompFlagsSettingsBase::CopyCommonTo(TCompFlagsSettingsBase *Dest) const
{
    Dest->FSelBitID = FSelBitID;
    Dest->FSInitAtLoad = FSInitAtLoad;
    Dest->FCheckUsedState = FCheckUsedState;
    Dest->FCheckEnabledState = FCheckEnabledState;
    Dest->FSavedValueModeOn = FSavedValueModeOn;
}
