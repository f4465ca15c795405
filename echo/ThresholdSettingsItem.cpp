/*
 * Resets, copies and checks the fields of one threshold item, and passes its events on to its own
 * links. The overrides for changes and updates run the base first and the links second. SetEnabled
 * and SetSelected follow Changed with an event of their own, the first to the links, the second to
 * the owning collection. FreeValues ends the item's life: collection first, then the links, then
 * the base.
 */
#include "ThresholdSettingsItem.h"

#include "ThresholdSettingsItems.h"

TThresholdSettingsItem::~TThresholdSettingsItem()
{
    // An item deleted without Free still tells its observers while it is whole.
    FreeValues();
}

// Writes the fields directly, so no limit is applied and no setter calls Changed. The same
// defaults stand as member initialisers in the class, so a new default belongs in both places.
void TThresholdSettingsItem::InitValues()
{
    TBaseItem::InitValues();
    FTag = -1;
    FTSItemID = -1;
    FEnabled = false;
    FCaptionName.clear();
    FModified = false;
    FDownloadedOk = false;
    FSelected = false;
    FLocked = false;
    FADCValue = 0;
    FDevADCValue = 0;
    FADCOffset = 0;
    FAmplValue = 0;
    FAmplValueUnitCode = 0;
    FAmplValueUnitStr.clear();
    FDistCoarse = 0;
    FWidthCoarse = 0;
    FDistValue = 0;
    FDistValueUnitCode = 45;
    FDistValueUnitStr = QStringLiteral("m");
    FDistWidthValue = 0;
    FThGroupID = -1;
    FADCLimits = {};
    FDevADCLimits = {};
    FADCOffsetLimits = {};
    FAmplLimits = {};
    FDistCoarseLimits = {};
    FWidthCoarseLimits = {};
    FDistLimits = {};
    FDistWidthLimits = {};
}

void TThresholdSettingsItem::FreeValues()
{
    if (FValuesFreed)
        return;
    // Set before anyone is told, so that a second call, from the destructor or out of a handler,
    // returns at once.
    FValuesFreed = true;
    // Null while the collection itself is being destroyed: then it goes silently.
    if (auto *items = qobject_cast<TThresholdSettingsItems *>(Collection()))
        items->NotifyItemDel(this);
    FEventLinks.DeliverBeforeDestroy(this);
    FEventLinks.Free();
    TBaseItem::FreeValues();
}

void TThresholdSettingsItem::AssignTo(TPersistent *Dest)
{
    // Direct stores are needed here: through the setters a value would be tested against the
    // target's old limits, and with an old ADC maximum of 100 switched on a copied 500 would be
    // dropped. They also mean that copying Enabled or Selected raises neither OnEnabledChanged nor
    // SelectedItemChanged.
    if (auto *d = dynamic_cast<TThresholdSettingsItem *>(Dest)) {
        d->FTag = FTag;
        d->FTSItemID = FTSItemID;
        d->FEnabled = FEnabled;
        d->FCaptionName = FCaptionName;
        d->FModified = FModified;
        d->FDownloadedOk = FDownloadedOk;
        d->FSelected = FSelected;
        d->FLocked = FLocked;
        d->FADCValue = FADCValue;
        d->FDevADCValue = FDevADCValue;
        d->FADCOffset = FADCOffset;
        d->FAmplValue = FAmplValue;
        d->FAmplValueUnitCode = FAmplValueUnitCode;
        d->FAmplValueUnitStr = FAmplValueUnitStr;
        d->FDistCoarse = FDistCoarse;
        d->FWidthCoarse = FWidthCoarse;
        d->FDistValue = FDistValue;
        d->FDistValueUnitCode = FDistValueUnitCode;
        d->FDistValueUnitStr = FDistValueUnitStr;
        d->FDistWidthValue = FDistWidthValue;
        d->FThGroupID = FThGroupID;
        d->FADCLimits = FADCLimits;
        d->FDevADCLimits = FDevADCLimits;
        d->FADCOffsetLimits = FADCOffsetLimits;
        d->FAmplLimits = FAmplLimits;
        d->FDistCoarseLimits = FDistCoarseLimits;
        d->FWidthCoarseLimits = FWidthCoarseLimits;
        d->FDistLimits = FDistLimits;
        d->FDistWidthLimits = FDistWidthLimits;
    }
    TBaseItem::AssignTo(Dest); // valid flag, stamps, one Changed
}

void TThresholdSettingsItem::Changed(bool AllItems)
{
    TBaseItem::Changed(AllItems);
    if (!UpdateInProgress())
        FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
}

void TThresholdSettingsItem::ValueChanged()
{
    TBaseItem::ValueChanged();
    FEventLinks.Deliver(&TBaseItemEventLink::OnValueChanged, this);
}

void TThresholdSettingsItem::ValidChanged()
{
    TBaseItem::ValidChanged();
    FEventLinks.Deliver(&TBaseItemEventLink::OnValidChanged, this);
}

void TThresholdSettingsItem::DoBeginUpdate()
{
    TBaseItem::DoBeginUpdate();
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
}

void TThresholdSettingsItem::DoEndUpdate()
{
    TBaseItem::DoEndUpdate();
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
}

void TThresholdSettingsItem::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // The links get OnEnabledChanged even while an update of the item is open; only OnChanged is
    // held back then.
    Changed(false);
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, this);
}

void TThresholdSettingsItem::SetSelected(bool Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    Changed(false);
    // Runs for deselecting too. An item without a collection changes its flag and tells no one
    // about the selection.
    if (auto *items = qobject_cast<TThresholdSettingsItems *>(Collection()))
        items->SelectedItemChanged(this);
}

bool TThresholdSettingsItem::SelfCheckValidityAndSetValidityTo(bool aSetValidValue, bool aTruncTo)
{
    // Check takes each field by reference and may rewrite it. With a maximum of 100 on and a value
    // of 150, it fails and ends the chain when aTruncTo is off; with aTruncTo on it stores 100 and
    // passes, so all eight are visited and ok is true.
    const bool ok = FADCLimits.Check(FADCValue, aTruncTo) && FDevADCLimits.Check(FDevADCValue, aTruncTo)
                    && FDistCoarseLimits.Check(FDistCoarse, aTruncTo)
                    && FWidthCoarseLimits.Check(FWidthCoarse, aTruncTo) && FDistLimits.Check(FDistValue, aTruncTo)
                    && FDistWidthLimits.Check(FDistWidthValue, aTruncTo) && FAmplLimits.Check(FAmplValue, aTruncTo)
                    && FADCOffsetLimits.Check(FADCOffset, aTruncTo);
    if (aSetValidValue)
        SetValueOkValid(ok);
    // Runs even when no value had to be moved.
    if (aTruncTo)
        Changed(false);
    return ok;
}
