/*
 * Keeps the threshold items, finds them by identifier or caption, changes one or all of them, and
 * reports what happens to them. Edits of a found item run inside one update of that item, while
 * loops over all items run inside one update of the collection. Items call back through
 * SelectedItemChanged and NotifyItemDel. Each event goes to the registered links first and then to
 * the single assigned handler. Add and Insert can yield null, which the methods here pass on as
 * null or false.
 */
#include "ThresholdSettingsItems.h"

#include "WithinUpdate.h"

namespace {

// Calls a published event when assigned; the copy lets the handler reassign it.
template <class TEvent, class... Args>
void ThsItemsCall(const TEvent &Event, const Args &...args)
{
    if (Event) {
        TEvent handler = Event;
        handler(args...);
    }
}

constexpr int32_t kThsMaskGroupID = 2;
constexpr uint16_t kThsDefaultMaskWidth = 20;

} // namespace

// The casts in GetItem, FirstItem and LastItem rely on the item class handed to the base here; an
// item of another class would come back as null.
TThresholdSettingsItems::TThresholdSettingsItems(QObject *AOwner)
    : TSizeLimitedItems(AOwner, TMyCollectionItemClass::Of<TThresholdSettingsItem>())
{
}

TThresholdSettingsItems::~TThresholdSettingsItems()
{
    // The links belong to their observers; the items go silently.
    FEventLinks.Free();
}

void TThresholdSettingsItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TThresholdSettingsItems *>(Source);
    // A source of another type, or null, is left to the base.
    if (!source) {
        TSizeLimitedItems::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The callback appends a new item for each index it is given and copies the source item into
    // it, identifier and limits included.
    AssignSizedFrom(*source, [&](int32_t i) { AddFromOtherItem(source->GetItem(i)); });
}

// The loops below use the result without a null test, which holds only because their index stays
// below Count().
TThresholdSettingsItem *TThresholdSettingsItems::GetItem(int32_t aIndex) const
{
    return qobject_cast<TThresholdSettingsItem *>(TSizeLimitedItems::GetItem(aIndex));
}

void TThresholdSettingsItems::SetItem(int32_t aIndex, TThresholdSettingsItem *aValue)
{
    // A null value leaves the item at aIndex as it is.
    if (aValue)
        TSizeLimitedItems::SetItem(aIndex, aValue);
}

TThresholdSettingsItem *TThresholdSettingsItems::FirstItem() const
{
    return qobject_cast<TThresholdSettingsItem *>(TSizeLimitedItems::FirstItem());
}

TThresholdSettingsItem *TThresholdSettingsItems::LastItem() const
{
    return qobject_cast<TThresholdSettingsItem *>(TSizeLimitedItems::LastItem());
}

void TThresholdSettingsItems::DelAllSelectedItems()
{
    WithinUpdate(*this, [&] {
        int32_t i = 0;
        // The index moves on only past items that stay, because after a deletion the next item
        // takes the same place. With A and B selected and C not, A and B are both deleted at index
        // 0, then C is passed and the loop ends. An item that Delete refuses is passed as well;
        // otherwise the loop would never end.
        while (i < Count()) {
            TThresholdSettingsItem *item = GetItem(i);
            if (item->Selected() && Delete(i))
                continue;
            ++i;
        }
    });
}

// The first match in collection order wins. Searching for -1 finds an item that still has its
// default identifier.
TThresholdSettingsItem *TThresholdSettingsItems::FoundItemByTSItemID(int32_t aTSItemID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->TSItemID() == aTSItemID)
            return GetItem(i);
    return nullptr;
}

// Upper and lower case count as equal, so "mid" finds "MID". Nothing here keeps captions unique:
// AddNewItem tests the identifier only, and with equal captions the first item is the one found.
TThresholdSettingsItem *TThresholdSettingsItems::FoundItemByCaptionName(const QString &aCaptionName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->CaptionName().compare(aCaptionName, Qt::CaseInsensitive) == 0)
            return GetItem(i);
    return nullptr;
}

// Unlike AddNewItem this does not look for an existing item with the same identifier, and the copy
// takes over the source's identifier, so adding the same item twice gives two items with one
// TSItemID.
bool TThresholdSettingsItems::AddFromOtherItem(TThresholdSettingsItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    TThresholdSettingsItem *item = Add();
    if (!item)
        return false;
    item->Assign(aOtherItem);
    return true;
}

// Overwrites the item that has the same identifier and never adds one; false means that there was
// no source or no such item.
bool TThresholdSettingsItems::CopyFromOtherItem(TThresholdSettingsItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    TThresholdSettingsItem *item = FoundItemByTSItemID(aOtherItem->TSItemID());
    if (!item)
        return false;
    item->Assign(aOtherItem);
    return true;
}

// Common end of AddNewItem and InsertNewItem. A null from Add or Insert passes straight through.
// The item is marked valid although its measured values are still the defaults, so an enabled new
// item already counts as used for ReInitAndOrAddItem.
TThresholdSettingsItem *TThresholdSettingsItems::SetUpNewItem(TThresholdSettingsItem *aItem, int32_t aTSItemID,
                                                              bool aEnabled, const QString &aCaptionName,
                                                              int32_t aThGroupID)
{
    if (!aItem)
        return nullptr;
    WithinUpdate(*aItem, [&] {
        aItem->SetTSItemID(aTSItemID);
        aItem->SetEnabled(aEnabled);
        aItem->SetCaptionName(aCaptionName);
        aItem->SetThGroupID(aThGroupID);
        aItem->SetValueOkValid(true);
    });
    return aItem;
}

TThresholdSettingsItem *TThresholdSettingsItems::AddNewItem(int32_t aTSItemID, bool aEnabled,
                                                            const QString &aCaptionName, int32_t aThGroupID)
{
    // Tested before Add, so a duplicate identifier leaves the collection unchanged. The caller
    // gets null both for a duplicate and when Add yields no item.
    if (FoundItemByTSItemID(aTSItemID))
        return nullptr;
    return SetUpNewItem(Add(), aTSItemID, aEnabled, aCaptionName, aThGroupID);
}

TThresholdSettingsItem *TThresholdSettingsItems::InsertNewItem(int32_t aIndex, int32_t aTSItemID, bool aEnabled,
                                                               const QString &aCaptionName, int32_t aThGroupID)
{
    if (FoundItemByTSItemID(aTSItemID))
        return nullptr;
    return SetUpNewItem(Insert(aIndex), aTSItemID, aEnabled, aCaptionName, aThGroupID);
}

bool TThresholdSettingsItems::IsAnyItemModified() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Modified())
            return true;
    return false;
}

// Apply must not remove items: the next one would move into the current place and be skipped.
// DelAllSelectedItems has its own loop for that reason.
template <class F>
void TThresholdSettingsItems::ForAllItems(F &&Apply)
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i)
            Apply(GetItem(i));
    });
}

void TThresholdSettingsItems::SetAllItemModifyState(bool aValue)
{
    ForAllItems([&](TThresholdSettingsItem *item) { item->SetModified(aValue); });
}

void TThresholdSettingsItems::SetAllItemDownloadedOkState(bool aValue)
{
    ForAllItems([&](TThresholdSettingsItem *item) { item->SetDownloadedOk(aValue); });
}

void TThresholdSettingsItems::SetAllItemLocked(bool aValue)
{
    ForAllItems([&](TThresholdSettingsItem *item) { item->SetLocked(aValue); });
}

bool TThresholdSettingsItems::IsAllItemDownloadedOk() const
{
    // Without this test an empty collection would count as fully downloaded.
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->DownloadedOk())
            return false;
    return true;
}

// The collection's update does not hold back selection events: each item whose flag really changes
// calls SelectedItemChanged at once. With three items, one of them already selected, this sends
// two; SelectInvert sends one for every item.
void TThresholdSettingsItems::SelectAll()
{
    ForAllItems([](TThresholdSettingsItem *item) { item->SetSelected(true); });
}

void TThresholdSettingsItems::DeSelectAll()
{
    ForAllItems([](TThresholdSettingsItem *item) { item->SetSelected(false); });
}

void TThresholdSettingsItems::SelectInvert()
{
    ForAllItems([](TThresholdSettingsItem *item) { item->SetSelected(!item->Selected()); });
}

// Uses the same test as ReInitAndOrAddItem: true means that every item is valid and enabled, so
// that method would find none to reuse. An empty collection answers false, although there is
// nothing to reuse there either.
bool TThresholdSettingsItems::IsUsedItemCountMax() const
{
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!GetItem(i)->ValueOkValid() || !GetItem(i)->Enabled())
            return false;
    return true;
}

// Without a match Apply does not run and the answer is false. True says only that the item was
// found, not that its setters accepted the values.
template <class TKey, class F>
bool TThresholdSettingsItems::WithFoundItem(const TKey &aKey, F &&Apply)
{
    TThresholdSettingsItem *item = Found(aKey);
    if (!item)
        return false;
    WithinUpdate(*item, [&] { Apply(item); });
    return true;
}

template <class TKey>
bool TThresholdSettingsItems::SetValuesOf(const TKey &aKey, bool aByID, uint16_t aADCValue, uint16_t aDevADCValue,
                                          uint16_t aDistCoarse, uint16_t aWidthCoarse, double aDistValue,
                                          uint8_t aDistValueUnitCode, const QString &aDistValueUnitStr,
                                          double aDistWidthValue, bool aValueValid, bool aEnabled,
                                          int32_t aADCOffsetValue)
{
    // Each checked setter decides for itself, so a call can take effect in part. With an ADC
    // maximum of 1000 on, an aADCValue of 1200 is dropped and the old value stays, while the other
    // values are stored and the answer is still true.
    return WithFoundItem(aKey, [&](TThresholdSettingsItem *item) {
        item->SetADCValue(aADCValue);
        item->SetDevADCValue(aDevADCValue);
        item->SetDistCoarse(aDistCoarse);
        item->SetWidthCoarse(aWidthCoarse);
        item->SetDistValue(aDistValue);
        item->SetDistValueUnitStr(aDistValueUnitStr);
        item->SetDistValueUnitCode(aDistValueUnitCode);
        item->SetDistWidthValue(aDistWidthValue);
        item->SetValueOkValid(aValueValid);
        // Values set by identifier clear the Modified mark; values set by caption leave it as it
        // was.
        if (aByID)
            item->SetModified(false);
        item->SetEnabled(aEnabled);
        item->SetADCOffset(aADCOffsetValue);
    });
}

bool TThresholdSettingsItems::SetTHItemValuesTo(const QString &aCaptionName, uint16_t aADCValue,
                                                uint16_t aDevADCValue, uint16_t aDistCoarse, uint16_t aWidthCoarse,
                                                double aDistValue, uint8_t aDistValueUnitCode,
                                                const QString &aDistValueUnitStr, double aDistWidthValue,
                                                bool aValueValid, bool aEnabled, int32_t aADCOffsetValue)
{
    return SetValuesOf(aCaptionName, false, aADCValue, aDevADCValue, aDistCoarse, aWidthCoarse, aDistValue,
                       aDistValueUnitCode, aDistValueUnitStr, aDistWidthValue, aValueValid, aEnabled,
                       aADCOffsetValue);
}

bool TThresholdSettingsItems::SetTHItemValuesTo(int32_t aTSItemID, uint16_t aADCValue, uint16_t aDevADCValue,
                                                uint16_t aDistCoarse, uint16_t aWidthCoarse, double aDistValue,
                                                uint8_t aDistValueUnitCode, const QString &aDistValueUnitStr,
                                                double aDistWidthValue, bool aValueValid, bool aEnabled,
                                                int32_t aADCOffsetValue)
{
    return SetValuesOf(aTSItemID, true, aADCValue, aDevADCValue, aDistCoarse, aWidthCoarse, aDistValue,
                       aDistValueUnitCode, aDistValueUnitStr, aDistWidthValue, aValueValid, aEnabled,
                       aADCOffsetValue);
}

// The short form does not keep the distance: it sets distance and width to 0 and the unit to the
// item default, 45 and "m". As these pass the checked setters too, active limits that exclude 0
// keep the old number while the unit still changes.
bool TThresholdSettingsItems::SetTHItemValuesTo(const QString &aCaptionName, uint16_t aADCValue,
                                                uint16_t aDevADCValue, uint16_t aDistCoarse, uint16_t aWidthCoarse,
                                                bool aValueValid, bool aEnabled, int32_t aADCOffsetValue)
{
    return SetValuesOf(aCaptionName, false, aADCValue, aDevADCValue, aDistCoarse, aWidthCoarse, 0, 45,
                       QStringLiteral("m"), 0, aValueValid, aEnabled, aADCOffsetValue);
}

// As the short form by caption, but Modified is cleared because the item is found by identifier.
bool TThresholdSettingsItems::SetTHItemValuesTo(int32_t aTSItemID, uint16_t aADCValue, uint16_t aDevADCValue,
                                                uint16_t aDistCoarse, uint16_t aWidthCoarse, bool aValueValid,
                                                bool aEnabled, int32_t aADCOffsetValue)
{
    return SetValuesOf(aTSItemID, true, aADCValue, aDevADCValue, aDistCoarse, aWidthCoarse, 0, 45,
                       QStringLiteral("m"), 0, aValueValid, aEnabled, aADCOffsetValue);
}

// Touches the valid flag only; the values, the limits and Enabled stay.
bool TThresholdSettingsItems::SetTHItemValidStateTo(const QString &aCaptionName, bool aValueValid)
{
    return WithFoundItem(aCaptionName, [&](TThresholdSettingsItem *item) { item->SetValueOkValid(aValueValid); });
}

bool TThresholdSettingsItems::SetTHItemValidStateTo(int32_t aTSItemID, bool aValueValid)
{
    return WithFoundItem(aTSItemID, [&](TThresholdSettingsItem *item) { item->SetValueOkValid(aValueValid); });
}

template <class TKey>
bool TThresholdSettingsItems::SetMaxMinOf(const TKey &aKey, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn,
                                          uint16_t aMin_ADC_Value, bool aMin_ADC_ValueCheckOn,
                                          uint16_t aMax_DistCoarseValue, bool aMax_DistCoarseValueCheckOn,
                                          uint16_t aMin_DistCoarseValue, bool aMin_DistCoarseValueCheckOn,
                                          double aMax_DistValue, bool aMax_DistValueCheckOn, double aMin_DistValue,
                                          bool aMin_DistValueCheckOn)
{
    // The stored values are not tested against the new limits, so one that now lies outside stays
    // until SelfCheckValidityAndSetValidityTo is run or another value is set. To have new values
    // checked by new limits, set the limits first. The maximum is not compared with the minimum,
    // and the limits of the other five values are left alone.
    return WithFoundItem(aKey, [&](TThresholdSettingsItem *item) {
        item->SetMax_ADC_Value(aMax_ADC_Value);
        item->SetMax_ADC_ValueCheckOn(aMax_ADC_ValueCheckOn);
        item->SetMin_ADC_Value(aMin_ADC_Value);
        item->SetMin_ADC_ValueCheckOn(aMin_ADC_ValueCheckOn);
        item->SetMax_DistCoarseValue(aMax_DistCoarseValue);
        item->SetMax_DistCoarseValueCheckOn(aMax_DistCoarseValueCheckOn);
        item->SetMin_DistCoarseValue(aMin_DistCoarseValue);
        item->SetMin_DistCoarseValueCheckOn(aMin_DistCoarseValueCheckOn);
        item->SetMax_DistValue(aMax_DistValue);
        item->SetMax_DistValueCheckOn(aMax_DistValueCheckOn);
        item->SetMin_DistValue(aMin_DistValue);
        item->SetMin_DistValueCheckOn(aMin_DistValueCheckOn);
    });
}

bool TThresholdSettingsItems::SetTHItemMaxMinValues(
    const QString &aCaptionName, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn, uint16_t aMin_ADC_Value,
    bool aMin_ADC_ValueCheckOn, uint16_t aMax_DistCoarseValue, bool aMax_DistCoarseValueCheckOn,
    uint16_t aMin_DistCoarseValue, bool aMin_DistCoarseValueCheckOn, double aMax_DistValue, bool aMax_DistValueCheckOn,
    double aMin_DistValue, bool aMin_DistValueCheckOn)
{
    return SetMaxMinOf(aCaptionName, aMax_ADC_Value, aMax_ADC_ValueCheckOn, aMin_ADC_Value, aMin_ADC_ValueCheckOn,
                       aMax_DistCoarseValue, aMax_DistCoarseValueCheckOn, aMin_DistCoarseValue,
                       aMin_DistCoarseValueCheckOn, aMax_DistValue, aMax_DistValueCheckOn, aMin_DistValue,
                       aMin_DistValueCheckOn);
}

bool TThresholdSettingsItems::SetTHItemMaxMinValues(
    int32_t aTSItemID, uint16_t aMax_ADC_Value, bool aMax_ADC_ValueCheckOn, uint16_t aMin_ADC_Value,
    bool aMin_ADC_ValueCheckOn, uint16_t aMax_DistCoarseValue, bool aMax_DistCoarseValueCheckOn,
    uint16_t aMin_DistCoarseValue, bool aMin_DistCoarseValueCheckOn, double aMax_DistValue, bool aMax_DistValueCheckOn,
    double aMin_DistValue, bool aMin_DistValueCheckOn)
{
    return SetMaxMinOf(aTSItemID, aMax_ADC_Value, aMax_ADC_ValueCheckOn, aMin_ADC_Value, aMin_ADC_ValueCheckOn,
                       aMax_DistCoarseValue, aMax_DistCoarseValueCheckOn, aMin_DistCoarseValue,
                       aMin_DistCoarseValueCheckOn, aMax_DistValue, aMax_DistValueCheckOn, aMin_DistValue,
                       aMin_DistValueCheckOn);
}

// Takes the first item that is not both valid and enabled and fills it; it adds no item and
// answers null when all are in use. With item 0 valid and enabled, item 1 valid but disabled and
// item 2 invalid, item 1 is taken.
TThresholdSettingsItem *TThresholdSettingsItems::ReInitAndOrAddItem(uint16_t aDistCoarse, uint16_t aADCValue,
                                                                    uint16_t aWidthCoarse, double aDistValue)
{
    TThresholdSettingsItem *item = nullptr;
    for (int32_t i = 0; i < Count() && !item; ++i)
        if (!(GetItem(i)->ValueOkValid() && GetItem(i)->Enabled()))
            item = GetItem(i);
    if (!item)
        return nullptr;
    WithinUpdate(*item, [&] {
        item->SetDistCoarse(aDistCoarse);
        const bool mask = item->ThGroupID() == kThsMaskGroupID;
        // Only an item of the mask group gets a width in place of 0: an aWidthCoarse of 0 becomes
        // 20 there and stays 0 in other groups, while 35 is passed on unchanged in both. The
        // item's limits may still drop the result.
        item->SetWidthCoarse(mask && aWidthCoarse == 0 ? kThsDefaultMaskWidth : aWidthCoarse);
        item->SetADCValue(aADCValue);
        item->SetDistValue(aDistValue);
        // Tests the stored distance, not the argument. If the limits dropped aDistValue, an older
        // positive distance still marks the item as modified. The mark is never cleared here.
        if (item->DistValue() > 0)
            item->SetModified(true);
        item->SetDistWidthValue(0);
        // Both flags together mark the item as used, so the next call moves on to another one.
        // They come after the values because OnEnabledChanged goes out at once, even inside the
        // update, and its receivers then read the new values.
        item->SetEnabled(true);
        item->SetValueOkValid(true);
    });
    return item;
}

void TThresholdSettingsItems::SetAllItemADCOffsetValueTo(int32_t aNewOffsetValue, bool aOnlyEnabled)
{
    // Returns before ForAllItems, so an empty collection does not even open an update.
    if (Count() == 0)
        return;
    ForAllItems([&](TThresholdSettingsItem *item) {
        // The setter is the checked one: an item whose active offset limits exclude the new value
        // keeps its old offset, and the caller is not told.
        if (!aOnlyEnabled || item->Enabled())
            item->SetADCOffset(aNewOffsetValue);
    });
}

TMyCollectionItem *TThresholdSettingsItems::NewSizedItem()
{
    // Null from Add is handed on, and InitNewItem is then skipped.
    TThresholdSettingsItem *item = Add();
    if (item)
        InitNewItem(item);
    return item;
}

// This flag belongs to the collection and leaves the Enabled flag of the items alone. The event
// goes out at once, even during an update, and DoChanged is not called.
void TThresholdSettingsItems::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, this);
    ThsItemsCall(FOnEnabledStateChanged, static_cast<QObject *>(this));
}

// Called by an item's SetSelected for selecting and deselecting alike, so a receiver has to read
// Selected() to tell which it was.
void TThresholdSettingsItems::SelectedItemChanged(TThresholdSettingsItem *aItem)
{
    if (!aItem)
        return;
    FEventLinks.Deliver(&TThresholdSettingsItemsEventLink::OnSelectedItem, this, aItem);
    ThsItemsCall(FOnItemSelected, static_cast<QObject *>(this), aItem);
}

bool TThresholdSettingsItems::InitNewItem(TThresholdSettingsItem *aItem)
{
    if (!aItem)
        return false;
    // The pair encloses no change; it takes the item through one empty update.
    aItem->BeginUpdate();
    aItem->EndUpdate();
    return true;
}

void TThresholdSettingsItems::Update(TMyCollectionItem *Item)
{
    // A null or foreign Item raises no item event and goes to the base alone. For an own item the
    // links and the handler hear of the change before the base deals with it.
    if (auto *item = qobject_cast<TThresholdSettingsItem *>(Item)) {
        FEventLinks.Deliver(&TThresholdSettingsItemsEventLink::OnItemChanged, this, item);
        ThsItemsCall(FOnItemChanged, static_cast<QObject *>(this), item);
    }
    TSizeLimitedItems::Update(Item);
}

void TThresholdSettingsItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    auto *item = qobject_cast<TThresholdSettingsItem *>(Item);
    if (!item)
        return;
    if (Action == TCollectionNotification::cnAdded) {
        // Being added begins a new stay in a collection. Without this reset, an item whose removal
        // was reported once would leave silently the next time.
        item->FDelNotified = false;
        FEventLinks.Deliver(&TThresholdSettingsItemsEventLink::OnItemAdd, this, item);
        ThsItemsCall(FOnItemAdd, static_cast<QObject *>(this), item);
        return;
    }
    // Every action other than cnAdded counts as the item going.
    NotifyItemDel(item);
}

void TThresholdSettingsItems::NotifyItemDel(TThresholdSettingsItem *aItem)
{
    // A deleted item reports cnDeleting and then its destroy hook; a freed one only
    // the hook. The links hear of it once, while it is still whole.
    if (aItem->FDelNotified)
        return;
    // Set before the delivery, so that a receiver whose reaction leads back here does not cause a
    // second report.
    aItem->FDelNotified = true;
    FEventLinks.Deliver(&TThresholdSettingsItemsEventLink::OnItemDel, this, aItem);
    ThsItemsCall(FOnItemDel, static_cast<QObject *>(this), aItem);
}

void TThresholdSettingsItems::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this);
    ThsItemsCall(FOnBeginUpdate, static_cast<QObject *>(this));
}

void TThresholdSettingsItems::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, this);
    ThsItemsCall(FOnEndUpdate, static_cast<QObject *>(this));
}

void TThresholdSettingsItems::DoChanged()
{
    // A call during an update is dropped and not remembered here, so the change is reported only
    // if DoChanged is called again after the update has closed.
    if (UpdateInProgress())
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, this);
    ThsItemsCall(FOnChanged, static_cast<QObject *>(this));
}

// Valid items come first, by rising DistCoarse, and invalid ones follow by identifier whatever
// their distance. Valid items with distance 300 and ID 5, and 100 and ID 7, plus an invalid one
// with distance 50 and ID 1, end up in the order 7, 5, 1. An item of another class compares as
// equal to everything.
int TThresholdSettingsItems::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    auto *a = qobject_cast<TThresholdSettingsItem *>(Item1);
    auto *b = qobject_cast<TThresholdSettingsItem *>(Item2);
    if (!a || !b)
        return 0;
    if (a->ValueOkValid() != b->ValueOkValid())
        return a->ValueOkValid() ? -1 : 1;
    // The difference of two 16-bit values always fits an int. The identifiers below are full
    // 32-bit numbers whose difference could overflow, so they are compared instead of subtracted.
    if (a->ValueOkValid() && a->DistCoarse() != b->DistCoarse())
        return int(a->DistCoarse()) - int(b->DistCoarse());
    // Items the order above finds alike keep their identifier order: the sort is not
    // stable, and the unused masks would otherwise change places at every sort (and a
    // threshold file saved after a load would differ from the one loaded).
    return a->TSItemID() < b->TSItemID() ? -1 : (a->TSItemID() > b->TSItemID() ? 1 : 0);
}
