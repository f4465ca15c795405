/*
 * Keeps a collection of typed parameter items and, beside it, a second collection that groups
 * those items by parameter number into device parameters. An item enters through Add, which checks
 * its ID, number and segment, picks the item class and fills the item in. Notify and Update then
 * attach it to its device parameter or detach it, take time stamps, and pass the event to the
 * event links and afterwards to the single callbacks. Lookups, marking and bulk operations walk
 * the item collection in order, while the device parameter methods work on whole groups of
 * segments. Bulk changes are mostly wrapped in one update, and code that adds or deletes items
 * relies on the device parameter collection being alive.
 */
#include "ParameterItemsPHV3.h"

#include "UnitCodeTableComp.h"
#include "HARTValueConverter.h"
#include "ValueLimitItems.h"
#include "WithinUpdate.h"

#include <algorithm>
#include <limits>

namespace {

// The explicit upcast gives handlers the QObject part of the collection as sender, the same
// pointer in every delivery from here.
QObject *AsSender(TParameterItemsPHV3 *Items)
{
    return static_cast<QObject *>(Items);
}

// Relies on the four segment values A to D lying next to each other in the enum. The loops that
// compute pst_SegmentedA + d depend on the same order.
bool IsSegmentType(TParamSegmentedType aSegmentType)
{
    return aSegmentType >= pst_SegmentedA && aSegmentType <= pst_SegmentedD;
}

} // namespace

// ---------------------------------------------------------------- construction

TParameterItemsPHV3::TParameterItemsPHV3(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TBaseItems(AOwner, std::move(ItemClass))
{
    FRealParamItems = new TRealParamItems(this);
    // One below the first ID, so that the first free ID handed out is 0.
    FLastParamID = -1;
    FModified = false;
    SetEnabled(true);
    FChangedTimeStamp = 0;
    FValueChangedTimeStamp = 0;
    FTimeStampMode = tsmt_All;
    FDuplicates = dupIgnore;
    FAutoValueConvertEnabled = false;
}

TParameterItemsPHV3::~TParameterItemsPHV3()
{
    // Links hear of the destruction while the items and device parameters still exist, so handlers
    // can still look at them.
    FEventLinks.DeliverBeforeDestroy(AsSender(this));
    // Like any collection in destruction: no change or update events, but every item
    // still reports its deletion (and leaves its device parameter first).
    ++FUpdateCount;
    try {
        // Deleting from the end needs no index bookkeeping, and Notify runs for each item while
        // the device parameters are still there to be detached from.
        while (Count() > 0)
            Delete(Count() - 1);
    } catch (...) {
        // An observer failed: the rest goes silently with the base collection.
    }
    // Goes after the items, because Notify uses this collection for every item that leaves.
    delete FRealParamItems;
    FRealParamItems = nullptr;
    FEventLinks.Free();
}

// ---------------------------------------------------------------- notifications

void TParameterItemsPHV3::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    // An item that leaves from its own destructor is no V3 item any more: it can
    // only be forgotten by identity.
    auto *item = dynamic_cast<TBaseParamItem *>(Item);
    // Adding is one case and any other action counts as leaving. On adding, the item is offered to
    // its device parameter before observers hear of it, so a handler already sees the grouping as
    // far as the item is filled in.
    if (Action == TCollectionNotification::cnAdded) {
        if (item) {
            if (FRealParamItems)
                FRealParamItems->AddParamFromSubItem(item);
            FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnItemAdd, AsSender(this), item);
            if (FOnAddItem)
                FOnAddItem(this, item);
        }
    } else {
        // Detaching comes before the OnItemDel events, so handlers find device parameters that no
        // longer refer to the item. The first call needs a live V3 item, while the second works on
        // the bare address and is made in both cases.
        if (FRealParamItems) {
            if (item)
                FRealParamItems->RemoveParamFromSubItem(item);
            // Whatever still refers to the item (a device parameter of another
            // number, after a number change) lets it go as well.
            FRealParamItems->ForgetSubItem(static_cast<const void *>(Item));
        }
        if (item) {
            FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnItemDel, AsSender(this), item);
            if (FOnDelItem)
                FOnDelItem(this, item);
        }
    }
    FModified = true;
}

// Runs when an item has changed, or with null when no single item is meant. In the null case just
// the base update and the modified flag remain.
void TParameterItemsPHV3::Update(TMyCollectionItem *Item)
{
    if (Item)
        if (auto *item = dynamic_cast<TBaseParamItem *>(Item)) {
            // Repeated on every change, because the parameter number or the segment may have been
            // set since the item joined. This is how an item made by Add reaches its device
            // parameter once its fields are filled in.
            if (FRealParamItems)
                FRealParamItems->AddParamFromSubItem(item);
            // Comes before the events so that handlers already read the new time stamps of the
            // collection.
            TakeTimeStamps(item);
            FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnItemChanged, AsSender(this), item);
            if (FOnItemChanged)
                FOnItemChanged(this, item);
        }
    TBaseItems::Update(Item);
    FModified = true;
}

// Makes two separate choices from the mode: whether this item counts at all, and which of its
// times goes into FChangedTimeStamp. The stamps are those of the last counting item that reported,
// not the latest time of all items.
void TParameterItemsPHV3::TakeTimeStamps(const TBaseParamItem *Item)
{
    const TDateTime L = Item->LastChangedTime();
    const TDateTime V = Item->LastValueChangedTime();
    bool counts = true;
    switch (FTimeStampMode) {
    case tsmt_ExceptReadOnly:
    case tsmt_ExceptReadOnlyValue:
        counts = !Item->IsReadOnly();
        break;
    case tsmt_ExceptManual:
    case tsmt_ExceptManualValue:
        counts = !Item->LastChangedExcludedOn();
        break;
    // The modes without an exception land here, so every item counts for them.
    default:
        break;
    }
    if (!counts)
        return;
    const bool valueTimes =
        FTimeStampMode == tsmt_AllValue || FTimeStampMode == tsmt_ExceptReadOnlyValue ||
        FTimeStampMode == tsmt_ExceptManualValue;
    // Example: an item changed at 10.5 whose value changed at 10.2 gives 10.5 and 10.2 in the
    // plain modes, but 10.2 for both stamps in the value modes.
    FChangedTimeStamp = valueTimes ? V : L;
    FValueChangedTimeStamp = V;
}

void TParameterItemsPHV3::DoChanged()
{
    // Stays silent while an update is open, so a group of changes does not raise this event for
    // every step in between.
    if (UpdateInProgress())
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, AsSender(this));
    if (FOnChanged)
        FOnChanged(this);
}

void TParameterItemsPHV3::DoBeginUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, AsSender(this));
    if (FOnBeginUpdate)
        FOnBeginUpdate(this);
}

void TParameterItemsPHV3::DoEndUpdate()
{
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, AsSender(this));
    if (FOnEndUpdate)
        FOnEndUpdate(this);
}

void TParameterItemsPHV3::ParamItemSelectedChanged(TBaseParamItem *aParamItem)
{
    if (!aParamItem)
        return;
    FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnItemSelected, AsSender(this), aParamItem);
    if (FOnSelectedItem)
        FOnSelectedItem(this, aParamItem);
}

void TParameterItemsPHV3::DoUserSecurityLevelChanged()
{
    FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnUserSecurityLevelChanged, AsSender(this));
}

void TParameterItemsPHV3::DoVersionCInfoChanged()
{
    FEventLinks.Deliver(&TParameterItemsPHV3EventLink::OnVersionCInfoChanged, AsSender(this));
}

// ---------------------------------------------------------------- item access and lookups

TBaseParamItem *TParameterItemsPHV3::GetItem(int32_t Index) const
{
    // Gives null for an element that is not a V3 item, which is why the loops in this class test
    // the result before using it.
    return dynamic_cast<TBaseParamItem *>(TMyCollection::GetItem(Index));
}

// The index counts device parameters, not items. Four segment items of one number take four places
// in the item collection but share one place here.
TRealParamItem *TParameterItemsPHV3::GetRealParameterItem(int32_t aIndex) const
{
    return FRealParamItems ? FRealParamItems->GetItem(aIndex) : nullptr;
}

int32_t TParameterItemsPHV3::ParameterItemsCount() const
{
    return FRealParamItems ? FRealParamItems->Count() : 0;
}

bool TParameterItemsPHV3::Valid() const
{
    // An empty collection counts as not valid, so a caller cannot take "nothing loaded" for "all
    // values good".
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TBaseParamItem *item = GetItem(i);
        if (item && !item->ValueValid())
            return false;
    }
    return true;
}

// Shared search behind the lookups. It goes in collection order and stops at the first match, so
// moving items can change which of several candidates is found.
template <class F>
TBaseParamItem *TParameterItemsPHV3::FirstItemWhere(F &&Matches) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TBaseParamItem *item = GetItem(i))
            if (Matches(item))
                return item;
    return nullptr;
}

TBaseParamItem *TParameterItemsPHV3::GetItemByParamID(int32_t aParamID) const
{
    return FirstItemWhere([=](const TBaseParamItem *item) { return item->ParameterID() == aParamID; });
}

// Finds the item by ID first and then tests its type. A different type gives null, and the search
// does not go on to later items.
TBaseParamItem *TParameterItemsPHV3::GetItemByType(int32_t aParamID, TV3ParamValueType aParamType) const
{
    TBaseParamItem *item = GetItemByParamID(aParamID);
    return item && item->ParameterType() == aParamType ? item : nullptr;
}

// Several segment items may share a number, and then this gives the one that stands first in the
// collection.
TBaseParamItem *TParameterItemsPHV3::GetItemByParamNumberID(int32_t aParamNumberID) const
{
    return FirstItemWhere([=](const TBaseParamItem *item) { return item->ParameterNumberID() == aParamNumberID; });
}

TBaseParamItem *TParameterItemsPHV3::GetItemByParamNumberIDByType(int32_t aParamNumberID,
                                                                  TV3ParamValueType aParamType) const
{
    // Number and type are tested together, so an item of the right number but another type does
    // not end the search as it would in GetItemByType.
    return FirstItemWhere([=](const TBaseParamItem *item) {
        return item->ParameterNumberID() == aParamNumberID && item->ParameterType() == aParamType;
    });
}

TBaseParamItem *TParameterItemsPHV3::GetItemByParamNumberIDAndSegmentType(int32_t aParamNumberID,
                                                                          TParamSegmentedType aSegmentType) const
{
    return FirstItemWhere([=](const TBaseParamItem *item) {
        return item->ParameterNumberID() == aParamNumberID && item->ParameterSegmentedType() == aSegmentType;
    });
}

TBaseParamItem *TParameterItemsPHV3::GetItemByParamNumberIDAndParamDigitSType(int32_t aParamNumberID,
                                                                              TParamDigitSType aParamDigitSType) const
{
    // A digit value other than A to D leaves this as it is, so the lookup then asks for the
    // unsegmented item of that number. The setters by parameter number depend on this to reach
    // plain parameters.
    TParamSegmentedType segment = pst_NotSegmented;
    switch (aParamDigitSType) {
    case pdst_DigitA:
        segment = pst_SegmentedA;
        break;
    case pdst_DigitB:
        segment = pst_SegmentedB;
        break;
    case pdst_DigitC:
        segment = pst_SegmentedC;
        break;
    case pdst_DigitD:
        segment = pst_SegmentedD;
        break;
    default:
        break;
    }
    return GetItemByParamNumberIDAndSegmentType(aParamNumberID, segment);
}

TFloatParamItem *TParameterItemsPHV3::GetItemFloatType(int32_t aParamID) const
{
    // Both the reported value type and the real class must fit. If either differs, or no item is
    // found, the result is null.
    return dynamic_cast<TFloatParamItem *>(GetItemByType(aParamID, pvt_Float));
}

TIntegerParamItem *TParameterItemsPHV3::GetItemIntegerType(int32_t aParamID) const
{
    return dynamic_cast<TIntegerParamItem *>(GetItemByType(aParamID, pvt_Integer));
}

TByteParamItem *TParameterItemsPHV3::GetItemByteType(int32_t aParamID) const
{
    return dynamic_cast<TByteParamItem *>(GetItemByType(aParamID, pvt_Byte));
}

TStringParamItem *TParameterItemsPHV3::GetItemStringType(int32_t aParamID) const
{
    return dynamic_cast<TStringParamItem *>(GetItemByType(aParamID, pvt_String));
}

TFloatParamItem *TParameterItemsPHV3::GetItemByParamNumberIDFloatType(int32_t aParamNumberID) const
{
    return dynamic_cast<TFloatParamItem *>(GetItemByParamNumberIDByType(aParamNumberID, pvt_Float));
}

TIntegerParamItem *TParameterItemsPHV3::GetItemByParamNumberIDIntegerType(int32_t aParamNumberID) const
{
    return dynamic_cast<TIntegerParamItem *>(GetItemByParamNumberIDByType(aParamNumberID, pvt_Integer));
}

TByteParamItem *TParameterItemsPHV3::GetItemByParamNumberIDByteType(int32_t aParamNumberID) const
{
    return dynamic_cast<TByteParamItem *>(GetItemByParamNumberIDByType(aParamNumberID, pvt_Byte));
}

TStringParamItem *TParameterItemsPHV3::GetItemByParamNumberIDStringType(int32_t aParamNumberID) const
{
    return dynamic_cast<TStringParamItem *>(GetItemByParamNumberIDByType(aParamNumberID, pvt_String));
}

// ---------------------------------------------------------------- adding

bool TParameterItemsPHV3::NumberSegmentConflict(int32_t aParamNumberID, TParamSegmentedType aSegmentType) const
{
    // Example for the rule below: if number 35 has segments A and B, then C may be added, but a
    // second B or an unsegmented 35 conflicts. If 35 is unsegmented, every further A to D of 35
    // conflicts.
    if (aSegmentType != pst_NotSegmented && !IsSegmentType(aSegmentType))
        return false; // pst_NotDefined never conflicts
    for (int32_t i = 0; i < Count(); ++i) {
        const TBaseParamItem *item = GetItem(i);
        if (!item || item->ParameterNumberID() != aParamNumberID)
            continue;
        // A plain parameter needs the number for itself, so the segment type of the item found
        // does not matter here.
        if (aSegmentType == pst_NotSegmented)
            return true;
        if (item->ParameterSegmentedType() == aSegmentType || item->ParameterSegmentedType() == pst_NotSegmented)
            return true;
    }
    return false;
}

// Gives the new item, or null when it is refused. The ID must be free and not negative whatever
// FDuplicates says, while the check on number and segment depends on that setting.
TBaseParamItem *TParameterItemsPHV3::Add(int32_t aParamID, TRParamType aParamType, int32_t aParamNumberID,
                                         TParamSegmentedType aSegmentType)
{
    if (ItemIsExist(aParamID) || aParamID < 0 || aParamNumberID < 0) {
        // An ID of -1 is what GetNextFreeParamID gives when none is left, so it is answered with
        // null even under dupError.
        if (aParamID == -1 || aParamNumberID == -1 || FDuplicates != dupError)
            return nullptr;
        // Control must not come back from Error, as the code below would go on to create the item.
        Error(QStringLiteral("Already exist in this item ID (PID = %d)"), aParamID);
    }
    // With dupIgnore a conflict is refused quietly, with dupError it is reported as an error, and
    // with any other setting the number is not checked, so several items may share number and
    // segment.
    if (FDuplicates == dupIgnore) {
        if (NumberSegmentConflict(aParamNumberID, aSegmentType))
            return nullptr;
    } else if (FDuplicates == dupError) {
        if (NumberSegmentConflict(aParamNumberID, aSegmentType))
            Error(QStringLiteral("Already exist in this item ID (ParameterNumberID = %d)"), aParamNumberID);
    }

    TMyCollectionItemClass itemClass;
    switch (aParamType) {
    case ptype_Float:
        itemClass = TMyCollectionItemClass::Of<TFloatParamItem>();
        break;
    case ptype_Integer:
        itemClass = TMyCollectionItemClass::Of<TIntegerParamItem>();
        break;
    case ptype_Byte:
        itemClass = TMyCollectionItemClass::Of<TByteParamItem>();
        break;
    case ptype_String:
        itemClass = TMyCollectionItemClass::Of<TStringParamItem>();
        break;
    case ptype_Segmented:
    case ptype_Segmented_DC_BA:
    case ptype_Segmented_D_C_BA:
        // A segment is stored as one byte item whatever the layout of the whole parameter. Without
        // a real segment A to D no class is chosen, and the call ends with null.
        if (IsSegmentType(aSegmentType))
            itemClass = TMyCollectionItemClass::Of<TByteParamItem>();
        break;
    default:
        break;
    }
    // Leaving here changes nothing, since no item has been created and FLastParamID is untouched.
    if (!itemClass.IsAssigned())
        return nullptr;
    TBaseParamItem *item = CreateParamItemOfClass(itemClass, this, aParamID);
    if (!item)
        return nullptr;
    // The next search for a free ID starts after this one, also when the caller chose the ID.
    FLastParamID = aParamID;
    // The end of this update reports one change, which attaches the item to its
    // device parameter (it has no segment type yet when it joins).
    WithinUpdate(*item, [&] {
        item->SetParameterNumberID(aParamNumberID);
        // The item takes over the collection's current table, converter and conversion setting.
        // Later changes reach it through the setters that walk over all items.
        item->SetUnitCodeTableComp(UnitCodeTableComp());
        item->SetValueConverterComp(ValueConverterComp());
        item->SetAutoValueConvertEnabledByUnitCode(FAutoValueConvertEnabled);
        item->SetParameterSegmentedType(aSegmentType);
        item->SetUsed(true);
        // Keeps the layout apart from the item class. A byte item made for ptype_Segmented_DC_BA
        // would otherwise not show which layout it belongs to, and AddFromOtherItem reads it back
        // from here.
        item->SetRealParamTypeValue(aParamType);
    });
    return item;
}

TBaseParamItem *TParameterItemsPHV3::Add(TRParamType aParamType, int32_t aParamNumberID,
                                         TParamSegmentedType aSegmentType)
{
    // When no ID is free the -1 passed on makes the other Add give null.
    return Add(GetNextFreeParamID(), aParamType, aParamNumberID, aSegmentType);
}

// Adds a copy under the same ID, number and segment, so the duplicate rules of this collection
// apply and may refuse it. The source item is left in its own collection.
TBaseParamItem *TParameterItemsPHV3::AddFromOtherItem(TBaseParamItem *aOtherItem)
{
    if (!aOtherItem)
        return nullptr;
    TBaseParamItem *item = nullptr;
    const TParamSegmentedType segment = aOtherItem->ParameterSegmentedType();
    if (IsSegmentType(segment)) {
        // A segment passes on its stored parameter type, because its value type would not tell the
        // layout.
        item = Add(aOtherItem->ParameterID(), aOtherItem->RealParamTypeValue(), aOtherItem->ParameterNumberID(),
                   segment);
    } else {
        TRParamType type = ptype_Float;
        switch (aOtherItem->ParameterType()) {
        case pvt_Float:
            type = ptype_Float;
            break;
        case pvt_Integer:
            type = ptype_Integer;
            break;
        case pvt_Byte:
            type = ptype_Byte;
            break;
        case pvt_String:
            type = ptype_String;
            break;
        default:
            // An unknown value type is refused before anything is added.
            return nullptr;
        }
        item = Add(aOtherItem->ParameterID(), type, aOtherItem->ParameterNumberID(), segment);
    }
    if (!item)
        return nullptr;
    item->Assign(aOtherItem);
    // Set once more after Assign, so that this collection's setting wins over whatever Assign may
    // have brought from the other item.
    item->SetAutoValueConvertEnabledByUnitCode(FAutoValueConvertEnabled);
    return item;
}

TBaseParamItem *TParameterItemsPHV3::Insert(int32_t Index, int32_t aParamID, TRParamType aParamType,
                                            int32_t aParamNumberID, TParamSegmentedType aSegmentType)
{
    // The item first joins through Add with all its checks and is moved afterwards, so OnItemAdd
    // handlers run before it has reached Index. A refused item moves nothing.
    TBaseParamItem *item = Add(aParamID, aParamType, aParamNumberID, aSegmentType);
    if (item)
        item->SetIndex(Index);
    return item;
}

TBaseParamItem *TParameterItemsPHV3::Insert(int32_t Index, TRParamType aParamType, int32_t aParamNumberID,
                                            TParamSegmentedType aSegmentType)
{
    return Insert(Index, GetNextFreeParamID(), aParamType, aParamNumberID, aSegmentType);
}

int32_t TParameterItemsPHV3::GetNextFreeParamID()
{
    // The search counts in 64 bits, so adding 1 to the highest 32-bit ID cannot overflow.
    constexpr int64_t Highest = std::numeric_limits<int32_t>::max();
    // An emptied collection starts again at ID 0.
    if (Count() == 0)
        FLastParamID = -1;
    // Starts after the ID added last and does not look for gaps below it. Example: with 7 added
    // last and 8 and 9 taken, the result is 10, even if 2 is free. Adding an item with ID 3 by
    // hand moves the start back to 4.
    int64_t candidate = static_cast<int64_t>(FLastParamID) + 1;
    while (candidate < Highest && ItemIsExist(static_cast<int32_t>(candidate)))
        ++candidate;
    // The highest 32-bit value is not handed out either: reaching it means no ID is left, and -1
    // tells Add to refuse.
    if (candidate >= Highest)
        return -1;
    return static_cast<int32_t>(candidate);
}

// ---------------------------------------------------------------- deleting

bool TParameterItemsPHV3::Delete(int32_t Index)
{
    return TMyCollection::Delete(Index);
}

void TParameterItemsPHV3::DelAllItems()
{
    WithinUpdate(*this, [this] {
        while (Count() > 0)
            if (!Delete(0))
                break;
    });
}

void TParameterItemsPHV3::DelAllSelectedItems()
{
    WithinUpdate(*this, [this] {
        int32_t i = 0;
        while (i < Count()) {
            const TBaseParamItem *item = GetItem(i);
            // The index stays in place after a deletion. If Delete refuses a selected item, the
            // loop steps over it, so it still comes to an end.
            if (item && item->Selected() && Delete(i))
                continue; // the next item moved up to i
            ++i;
        }
    });
}

bool TParameterItemsPHV3::DelParameters(int32_t aParamNumberID, bool aDelEmptyItem)
{
    if (aParamNumberID == -1)
        return false;
    bool result = false;
    // Removes the device parameter once its items are gone, but only on request and when the
    // device parameters do not remove empty ones by themselves. Its outcome replaces the result so
    // far, so a number without items but with an empty device parameter can still give true.
    const auto deleteEmptyDeviceParameter = [&] {
        if (aDelEmptyItem && FRealParamItems && !FRealParamItems->AutoDelEmptyItem() &&
            FRealParamItems->ItemIsEmpty(aParamNumberID))
            result = FRealParamItems->DeleteItem(aParamNumberID);
    };
    try {
        int32_t i = 0;
        while (i < Count()) {
            const TBaseParamItem *item = GetItem(i);
            if (!item || item->ParameterNumberID() != aParamNumberID) {
                ++i;
                continue;
            }
            // A refused deletion ends the loop with false, although items deleted before it stay
            // deleted. After a successful one the index stays, because the next item has moved up.
            if (!DelItem(i)) {
                result = false;
                break;
            }
            result = true;
        }
    } catch (...) {
        // The cleanup also runs when a deletion throws, so an already emptied device parameter is
        // not left behind. The exception then goes on to the caller.
        deleteEmptyDeviceParameter();
        throw;
    }
    deleteEmptyDeviceParameter();
    return result;
}

void TParameterItemsPHV3::DeleteAllItemsReporting()
{
    // Leaves early so that an empty collection does not open and close an update for nothing.
    if (Count() == 0)
        return;
    WithinUpdate(*this, [this] {
        while (Count() > 0)
            if (!Delete(Count() - 1))
                break;
    });
}

void TParameterItemsPHV3::DelAllParameters()
{
    // Items go first and leave their device parameters one by one. What remains after that is
    // removed as a whole.
    DeleteAllItemsReporting();
    if (FRealParamItems)
        FRealParamItems->DelAllItems();
}

// ---------------------------------------------------------------- device parameters

TRealParamItem *TParameterItemsPHV3::AddNewParameters(int32_t aParamNumberID, TRParamType aParamType,
                                                      TParamDigitSegmentedSet aParamDigits)
{
    if (aParamNumberID == -1)
        return nullptr;
    TBaseParamItem *outcome = nullptr;
    if (TRealParamItem::IsSegmentedLayout(aParamType)) {
        // A segmented parameter without any digit would have no items, so it is refused.
        if (aParamDigits.Bits() == 0)
            return nullptr;
        WithinUpdate(*this, [&] {
            // Bits 0 to 3 stand for segments A to D. Example: with bits 0 and 2 set, segments A
            // and C are added as two items with their own IDs and the same number.
            for (int32_t d = 0; d < 4; ++d)
                if (aParamDigits.Contains(static_cast<TParamDigitSegmented>(d)))
                    outcome = Add(aParamType, aParamNumberID, static_cast<TParamSegmentedType>(pst_SegmentedA + d));
        });
    } else if (aParamType <= ptype_String) {
        // The test relies on the plain types coming no later than ptype_String in the enum. Such a
        // parameter is one item, and the digits are ignored.
        outcome = Add(aParamType, aParamNumberID, pst_NotSegmented);
    } else {
        return nullptr;
    }
    if (!outcome || !FRealParamItems)
        return nullptr;
    // The device parameter is not created here. The items attached themselves to it while they
    // were being added, so it can be looked up by number.
    return FRealParamItems->GetItemByParamNumberID(aParamNumberID);
}

// Brings the segments of an existing segmented parameter in line with the wanted digits. Example:
// with A and B present and B and C wanted, A is deleted, B stays untouched and C is added. An
// empty set is refused, so this is not a way to delete the parameter.
bool TParameterItemsPHV3::UpdateParameters(int32_t aParamNumberID, TParamDigitSegmentedSet aParamDigits)
{
    if (aParamNumberID == -1 || aParamDigits.Bits() == 0 || !FRealParamItems)
        return false;
    // QPointer turns null if the device parameter is destroyed while segments come and go, which
    // is why the loop and the steps after it test it again.
    QPointer<TRealParamItem> realItem = FRealParamItems->GetItemByParamNumberID(aParamNumberID);
    if (!realItem || !realItem->IsSegmented())
        return false;
    bool result = true;
    WithinUpdate(*this, [&] {
        realItem->BeginUpdate();
        try {
            for (int32_t d = 0; d < 4 && realItem; ++d) {
                const bool wanted = aParamDigits.Contains(static_cast<TParamDigitSegmented>(d));
                if (wanted && !realItem->IsAssignedDigit(d)) {
                    // New segments are plain digit segments whatever the device parameter's layout.
                    if (!Add(ptype_Segmented, aParamNumberID, static_cast<TParamSegmentedType>(pst_SegmentedA + d))) {
                        // Ends the loop at the first refused segment. Changes made for earlier
                        // digits stay.
                        result = false;
                        break;
                    }
                } else if (!wanted && realItem->IsAssignedDigit(d)) {
                    realItem->DelSubitemFromSegment(d);
                }
            }
        } catch (...) {
            // Closes the update opened above before the exception goes on, or the device parameter
            // would stay in its update.
            if (realItem)
                realItem->EndUpdate();
            throw;
        }
        if (realItem)
            realItem->EndUpdate();
        // The check for an empty parameter waits until its own update is closed. It concerns the
        // case where wanted segments could not be added after the old ones were deleted.
        if (realItem && FRealParamItems->AutoDelEmptyItem() && realItem->IsAssignedEmpty())
            FRealParamItems->Delete(realItem->Index());
    });
    return result;
}

int32_t TParameterItemsPHV3::CopyValuesOnly(TParameterItemsPHV3 *aParameters)
{
    if (!aParameters || aParameters == this)
        return 0;
    // Device parameters are paired by position and not by number, so both collections must list
    // them in the same order. With 5 here and 3 in the source, the first 3 are written and the
    // other 2 keep their values.
    const int32_t n = std::min(ParameterItemsCount(), aParameters->ParameterItemsCount());
    for (int32_t i = 0; i < n; ++i) {
        TRealParamItem *dest = GetRealParameterItem(i);
        const TRealParamItem *source = aParameters->GetRealParameterItem(i);
        if (dest && source)
            dest->SetValue(source->Value());
    }
    return 0;
}

// ---------------------------------------------------------------- values by parameter number

namespace {

// A number into a float, integer or byte item, each in the form it takes; false
// for any other item.
bool SetNumberInto(TBaseParamItem *Item, double AsFloat, int32_t AsInteger, uint8_t AsByte)
{
    // The class of the item decides which of the three forms is used. For a null item all casts
    // fail, so a lookup without result simply gives false.
    if (auto *f = dynamic_cast<TFloatParamItem *>(Item)) {
        f->SetValue(AsFloat);
        return true;
    }
    if (auto *i = dynamic_cast<TIntegerParamItem *>(Item)) {
        i->SetValue(AsInteger);
        return true;
    }
    if (auto *b = dynamic_cast<TByteParamItem *>(Item)) {
        b->SetValue(AsByte);
        return true;
    }
    return false;
}

} // namespace

bool TParameterItemsPHV3::SetParamValueByParamNumberID(int32_t aParamNumberID, double aValue,
                                                       TParamDigitSType aParamDigitSType)
{
    // All three forms are worked out before the item class is known, and the float item gets the
    // value with its fraction.
    return SetNumberInto(GetItemByParamNumberIDAndParamDigitSType(aParamNumberID, aParamDigitSType), aValue,
                         LimitTruncToInt32(aValue), LimitTruncToByte(aValue));
}

bool TParameterItemsPHV3::SetParamValueByParamNumberID(int32_t aParamNumberID, int32_t aValue,
                                                       TParamDigitSType aParamDigitSType)
{
    // A byte item takes the low 8 bits: 300 becomes 44 and -1 becomes 255. Float and integer items
    // get the full number.
    return SetNumberInto(GetItemByParamNumberIDAndParamDigitSType(aParamNumberID, aParamDigitSType), aValue, aValue,
                         static_cast<uint8_t>(aValue & 0xFF));
}

bool TParameterItemsPHV3::SetParamValueByParamNumberID(int32_t aParamNumberID, uint8_t aValue,
                                                       TParamDigitSType aParamDigitSType)
{
    return SetNumberInto(GetItemByParamNumberIDAndParamDigitSType(aParamNumberID, aParamDigitSType), aValue, aValue,
                         aValue);
}

bool TParameterItemsPHV3::SetParamValueByParamNumberID(int32_t aParamNumberID, const QString &aValue,
                                                       TParamDigitSType aParamDigitSType)
{
    // Text goes into string items alone and is not converted to a number. For another class, or if
    // nothing is found, the result is false.
    auto *s = dynamic_cast<TStringParamItem *>(
        GetItemByParamNumberIDAndParamDigitSType(aParamNumberID, aParamDigitSType));
    if (!s)
        return false;
    s->SetValue(aValue);
    return true;
}

bool TParameterItemsPHV3::SetParamValueChangeStateByParamNumberID(int32_t aParamNumberID, bool aValueChangeState)
{
    // With a segmented parameter this reaches just the first item of the number, and the other
    // segments keep their state.
    TBaseParamItem *item = GetItemByParamNumberID(aParamNumberID);
    if (!item)
        return false;
    item->SetChanged(aValueChangeState);
    return true;
}

// ---------------------------------------------------------------- moving

void TParameterItemsPHV3::MoveItemUp(TBaseParamItem *WhichItem, uint16_t StepUp)
{
    if (!WhichItem || StepUp == 0)
        return;
    const int32_t index = IndexOf(WhichItem);
    if (index < 0)
        return;
    // Too large a step ends at the top: index 2 with StepUp 5 gives -3 and so 0. An item of
    // another collection was already turned away by the negative index.
    MoveGivenItem(WhichItem, std::max<int32_t>(0, index - StepUp));
}

void TParameterItemsPHV3::MoveItemDown(TBaseParamItem *WhichItem, uint16_t StepDown)
{
    if (!WhichItem || StepDown == 0)
        return;
    const int32_t index = IndexOf(WhichItem);
    if (index < 0)
        return;
    // Too large a step ends at the last place: index 8 with StepDown 5 among 10 items gives 13 and
    // so 9.
    MoveGivenItem(WhichItem, std::min<int32_t>(Count() - 1, index + StepDown));
}

// ---------------------------------------------------------------- marking

template <class F>
void TParameterItemsPHV3::MarkItems(bool aOnlyUsed, bool aCheckEnabled, bool IgnoreEnabled,
                                    TParamItemGroupTypes aGroupTypes, F &&Mark)
{
    // Common frame of the marking methods: it filters the items and leaves the marking itself to
    // the caller. One update spans the whole walk, and items that are filtered out keep their
    // present mark.
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < Count(); ++i) {
            TBaseParamItem *item = GetItem(i);
            if (!item || (aOnlyUsed && !item->Used()))
                continue;
            // Disabled items are skipped only if the caller asks for the check and does not lift
            // it again with IgnoreEnabled. The select and check methods do not ask for it, the
            // DwnlUpl methods do.
            if (aCheckEnabled && !IgnoreEnabled && !item->Enabled())
                continue;
            // An empty set of groups means no restriction, which the methods without a group
            // argument use by passing {}.
            if (aGroupTypes.Bits() != 0 && !aGroupTypes.Contains(item->ParamGroup()))
                continue;
            Mark(item);
        }
    });
}

void TParameterItemsPHV3::SelectAll(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetSelected(true); });
}

void TParameterItemsPHV3::DeSelectAll(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetSelected(false); });
}

void TParameterItemsPHV3::SelectInvert(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetSelected(!item->Selected()); });
}

void TParameterItemsPHV3::CheckedAll(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetChecked(true); });
}

void TParameterItemsPHV3::CheckedAll(TParamItemGroupTypes aGroupTypes, bool aNotReadOnly, bool aOnlyUsed)
{
    // Read-only items are not skipped when aNotReadOnly is set: their check is cleared. Afterwards
    // the checks in the chosen groups do not depend on what was checked before.
    MarkItems(aOnlyUsed, false, false, aGroupTypes,
              [=](TBaseParamItem *item) { item->SetChecked(!(aNotReadOnly && item->IsReadOnly())); });
}

void TParameterItemsPHV3::CheckedAllDwnlUpl(TParamItemGroupTypes aGroupTypes, bool aDwnlUplOnly, bool aOnlyUsed)
{
    // With aDwnlUplOnly the check follows the upload/download mark in both directions, so unmarked
    // items lose their check. Without it every item that passes the filter is checked.
    MarkItems(aOnlyUsed, false, false, aGroupTypes,
              [=](TBaseParamItem *item) { item->SetChecked(!aDwnlUplOnly || item->UplDwnChecked()); });
}

void TParameterItemsPHV3::UnCheckedAll(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetChecked(false); });
}

void TParameterItemsPHV3::CheckedInvert(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetChecked(!item->Checked()); });
}

void TParameterItemsPHV3::CheckedSelected(bool aOnlyUsed)
{
    MarkItems(aOnlyUsed, false, false, {}, [](TBaseParamItem *item) { item->SetChecked(item->Selected()); });
}

void TParameterItemsPHV3::DwnlUplCheckedAll(bool aOnlyUsed, bool IgnoreEnabled)
{
    MarkItems(aOnlyUsed, true, IgnoreEnabled, {}, [](TBaseParamItem *item) { item->SetUplDwnChecked(true); });
}

void TParameterItemsPHV3::DwnlUplCheckedAll(TParamItemGroupTypes aGroupTypes, bool aNotReadOnly, bool aOnlyUsed,
                                            bool IgnoreEnabled)
{
    MarkItems(aOnlyUsed, true, IgnoreEnabled, aGroupTypes,
              [=](TBaseParamItem *item) { item->SetUplDwnChecked(!(aNotReadOnly && item->IsReadOnly())); });
}

void TParameterItemsPHV3::DwnlUplCheckedAllChecked(TParamItemGroupTypes aGroupTypes, bool aCheckedOnly,
                                                   bool aOnlyUsed, bool IgnoreEnabled)
{
    // The counterpart of CheckedAllDwnlUpl: here the upload/download mark follows the check.
    MarkItems(aOnlyUsed, true, IgnoreEnabled, aGroupTypes,
              [=](TBaseParamItem *item) { item->SetUplDwnChecked(!aCheckedOnly || item->Checked()); });
}

void TParameterItemsPHV3::DwnlUplCheckedAllChanged(TParamItemGroupTypes aGroupTypes, bool aOnlyUsed,
                                                   bool IgnoreEnabled)
{
    // Also clears the mark on items whose value has not changed, so the result is exactly the
    // changed ones among the items that pass the filter.
    MarkItems(aOnlyUsed, true, IgnoreEnabled, aGroupTypes,
              [](TBaseParamItem *item) { item->SetUplDwnChecked(item->GetValueChanged()); });
}

void TParameterItemsPHV3::DwnlUplUnCheckedAll(bool aOnlyUsed, bool IgnoreEnabled)
{
    MarkItems(aOnlyUsed, true, IgnoreEnabled, {}, [](TBaseParamItem *item) { item->SetUplDwnChecked(false); });
}

void TParameterItemsPHV3::DwnlUplCheckedInvert(bool aOnlyUsed, bool IgnoreEnabled)
{
    MarkItems(aOnlyUsed, true, IgnoreEnabled, {},
              [](TBaseParamItem *item) { item->SetUplDwnChecked(!item->UplDwnChecked()); });
}

void TParameterItemsPHV3::DwnlUplCheckedSelected(bool aOnlyUsed, bool IgnoreEnabled)
{
    MarkItems(aOnlyUsed, true, IgnoreEnabled, {},
              [](TBaseParamItem *item) { item->SetUplDwnChecked(item->Selected()); });
}

// ---------------------------------------------------------------- bulk values and queries

void TParameterItemsPHV3::ForEachWritableItem(bool aOnlyUsed, void (TBaseParamItem::*Reset)())
{
    // Read-only items are left out because Reset writes a value. No update is opened around the
    // loop here, unlike in MarkItems.
    for (int32_t i = 0; i < Count(); ++i) {
        TBaseParamItem *item = GetItem(i);
        if (item && !(aOnlyUsed && !item->Used()) && !item->IsReadOnly())
            (item->*Reset)();
    }
}

void TParameterItemsPHV3::SetAllParamValueToSavedValue(bool aWithUnit, bool aOnlyUsed)
{
    ForEachWritableItem(aOnlyUsed,
                        aWithUnit ? &TBaseParamItem::SetValueToSavedWithUnit : &TBaseParamItem::SetValueToSaved);
}

void TParameterItemsPHV3::SetAllParamValueToDefaultValue(bool aWithUnit, bool aOnlyUsed)
{
    ForEachWritableItem(aOnlyUsed,
                        aWithUnit ? &TBaseParamItem::SetValueToDefaultWithUnit : &TBaseParamItem::SetValueToDefault);
}

void TParameterItemsPHV3::SetAllParamValueToLast(bool aOnlyUsed)
{
    ForEachWritableItem(aOnlyUsed, &TBaseParamItem::SetValueToLast);
}

void TParameterItemsPHV3::SetAllParamValueOkSaved(bool aOnlyUsed)
{
    // Does not use ForEachWritableItem, so read-only items are covered too.
    for (int32_t i = 0; i < Count(); ++i) {
        TBaseParamItem *item = GetItem(i);
        if (item && !(aOnlyUsed && !item->Used()))
            item->SetValueOkSavedWithUnit();
    }
}

// True needs at least one marked item and no invalid one among them. With nothing marked the
// result is false, in line with Valid for an empty collection.
bool TParameterItemsPHV3::AllMarkedItemsValid(bool aOnlyUsed, bool (TBaseParamItem::*Marked)() const) const
{
    bool any = false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TBaseParamItem *item = GetItem(i);
        if (!item || (aOnlyUsed && !item->Used()) || !(item->*Marked)())
            continue;
        if (!item->ValueValid())
            return false;
        any = true;
    }
    return any;
}

bool TParameterItemsPHV3::IsAllSelectedItemValid(bool aOnlyUsed) const
{
    return AllMarkedItemsValid(aOnlyUsed, &TBaseParamItem::Selected);
}

bool TParameterItemsPHV3::IsAllCheckedItemValid(bool aOnlyUsed) const
{
    return AllMarkedItemsValid(aOnlyUsed, &TBaseParamItem::Checked);
}

bool TParameterItemsPHV3::PassesVersionFilter(const TBaseParamItem *Item) const
{
    if (!Item)
        return true;
    const auto *holder = dynamic_cast<const TParameterItemsPHV3OwnerIntf *>(Owner());
    // The version counts only if the owner offers this interface and has the check switched on.
    // Otherwise every item passes.
    if (!holder || !holder->CheckOnActualVersion())
        return true;
    return Item->IsVersionEditAndVisibleMe(holder->ActualVersion());
}

template <class F>
bool TParameterItemsPHV3::AnyItemPassingVersionWhere(bool aOnlyUsed, F &&Matches) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TBaseParamItem *item = GetItem(i);
        if (!item || (aOnlyUsed && !item->Used()))
            continue;
        // An item that does not pass for the actual version cannot make the answer true. An
        // invalid value in such an item therefore goes unreported.
        if (PassesVersionFilter(item) && Matches(item))
            return true;
    }
    return false;
}

bool TParameterItemsPHV3::IsAnyParamInvalid(bool aOnlyUsed) const
{
    return AnyItemPassingVersionWhere(aOnlyUsed, [](const TBaseParamItem *item) { return !item->ValueValid(); });
}

bool TParameterItemsPHV3::IsAnyParamValueChanged(bool aOnlyUsed) const
{
    return AnyItemPassingVersionWhere(aOnlyUsed, [](const TBaseParamItem *item) { return item->GetValueChanged(); });
}

// ---------------------------------------------------------------- settings

void TParameterItemsPHV3::SetEnabled(bool Value)
{
    // Setting the same value again raises no event.
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, AsSender(this));
    if (FOnEnabledChanged)
        FOnEnabledChanged(this);
}

void TParameterItemsPHV3::SetAutoValueConvertByUnitCodeEnabled(bool Value)
{
    FAutoValueConvertEnabled = Value;
    // Passing false for aOnlyUsed includes unused items, so the whole collection agrees with the
    // new setting.
    SetAllAutoValueConvertEnabledByUnitCode(Value, false);
}

void TParameterItemsPHV3::SetAllAutoValueConvertEnabledByUnitCode(bool aAutoValueConvertEnabled, bool aOnlyUsed)
{
    // Items added later take this value. With aOnlyUsed set, unused items that are already here
    // keep their old one.
    FAutoValueConvertEnabled = aAutoValueConvertEnabled;
    for (int32_t i = 0; i < Count(); ++i) {
        TBaseParamItem *item = GetItem(i);
        if (item && !(aOnlyUsed && !item->Used()))
            item->SetAutoValueConvertEnabledByUnitCode(aAutoValueConvertEnabled);
    }
}

void TParameterItemsPHV3::SetUnitCodeTableComp(TCustomUnitCodeTableComp *Value)
{
    if (Value == FMyUnitCodeToUnitConverter.data())
        return;
    // Must be stored before the items are walked, because ReApplyUnitCodeTableComp reads the
    // field. The update around the walk groups the changes of all items.
    FMyUnitCodeToUnitConverter = Value;
    WithinUpdate(*this, [this] { ReApplyUnitCodeTableComp(); });
}

void TParameterItemsPHV3::SetValueConverterComp(THARTValueConverter *Value)
{
    if (Value == FMyValueConverter.data())
        return;
    // Stored first for the same reason as the unit code table: the walk over the items reads this
    // field.
    FMyValueConverter = Value;
    WithinUpdate(*this, [this] { ReApplyValueConverterComp(); });
}

void TParameterItemsPHV3::ReApplyUnitCodeTableComp()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TBaseParamItem *item = GetItem(i))
            item->SetUnitCodeTableComp(FMyUnitCodeToUnitConverter.data());
}

void TParameterItemsPHV3::ReApplyValueConverterComp()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TBaseParamItem *item = GetItem(i))
            item->SetValueConverterComp(FMyValueConverter.data());
}

void TParameterItemsPHV3::ReBuildAllItemsDepencenceSettings()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TBaseParamItem *item = GetItem(i))
            item->ReBuildDepencenceSettings();
}

void TParameterItemsPHV3::ReRefreshAllParamsValuesFromDepencence()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TBaseParamItem *item = GetItem(i))
            item->RefreshDependenceParamsValues();
}

// ---------------------------------------------------------------- assignment

void TParameterItemsPHV3::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TParameterItemsPHV3 *>(Source);
    if (!source) {
        // A source of another kind is left to the base class.
        TBaseItems::Assign(Source);
        return;
    }
    // Without this test, assigning the collection to itself would delete the items before they
    // could be copied.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        // Emptying comes first, so old IDs and numbers cannot conflict with the copied ones.
        DelAllParameters();
        // Written straight to the field, so OnEnabledChanged is not raised here.
        FEnabled = source->FEnabled;
        FAutoValueConvertEnabled = source->FAutoValueConvertEnabled;
        FChangedTimeStamp = source->FChangedTimeStamp;
        FValueChangedTimeStamp = source->FValueChangedTimeStamp;
        // Must be taken over before the items are added, since Add follows it. A source that
        // permits several items of one number would otherwise lose some of them here.
        FDuplicates = source->FDuplicates;
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        // The items carry no captions, descriptions or states of their device parameters, so these
        // are copied in a second pass, once the items have formed their groups.
        for (int32_t j = 0; j < source->ParameterItemsCount(); ++j) {
            const TRealParamItem *from = source->GetRealParameterItem(j);
            if (!from || !FRealParamItems)
                continue;
            TRealParamItem *to = FRealParamItems->GetItemByParamNumberID(from->ParameterNumberID());
            // A device parameter without items did not arise from the pass above and is created
            // here.
            if (!to)
                to = FRealParamItems->Add(from->ParameterNumberID(), from->ParameterType());
            if (!to)
                continue;
            WithinUpdate(*to, [&] {
                to->SetCaptionName(from->CaptionName());
                to->SetDescription(from->Description());
                to->SetStatusStr(from->StatusStr());
                to->SetStatusIndex(from->StatusIndex());
            });
        }
    });
    // Set after the update has closed, because adding items moves FLastParamID and sets FModified.
    // Earlier values would be overwritten.
    FLastParamID = source->FLastParamID;
    FModified = source->FModified;
}
