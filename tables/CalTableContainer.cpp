/*
 * Holds calibration points in an ordered list and reports their changes to links and handlers. A
 * setter on a point ends in Notify, which calls the hook the holder installed; the holder then
 * finds the point's position and sends the point-changed event. Point and holder each count nested
 * update brackets, and the holder also has a mute flag for the times it writes a point itself. A
 * new point is filled first, then stored, then hooked and only then announced, and its hook is
 * removed before it is destroyed.
 */
#include "CalTableContainer.h"

#include "WithinUpdate.h"

#include <algorithm>

// ================================================================ point

TCalTableOneItem::TCalTableOneItem(QObject *AOwner) : TPersistent(AOwner) {}

// Runs on the source and writes straight into the destination's fields, so the copied state is not
// stepped and one notification covers all of them. Another destination type is left to the base
// class.
void TCalTableOneItem::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TCalTableOneItem *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->FItemState = FItemState;
    dest->FDownloadedItem = FDownloadedItem;
    dest->FItemNumber = FItemNumber;
    dest->FLearndItem = FLearndItem;
    dest->FSourceValue = FSourceValue;
    dest->FSourceUnitStr = FSourceUnitStr;
    dest->FSourceUnitCode = FSourceUnitCode;
    dest->FTargetValue = FTargetValue;
    dest->FTargetUnitStr = FTargetUnitStr;
    dest->FTargetUnitCode = FTargetUnitCode;
    dest->FExtraValue = FExtraValue;
    dest->FExtraUnitStr = FExtraUnitStr;
    dest->FExtraUnitCode = FExtraUnitCode;
    dest->FStatus = FStatus;
    dest->FValueOkValid = FValueOkValid;
    dest->FSelected = FSelected;
    dest->Notify();
}

// FUpdateModeOn is true from the outermost BeginUpdate to its EndUpdate; the holder reads it to
// hold back events.
void TCalTableOneItem::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FUpdateModeOn = true;
}

void TCalTableOneItem::EndUpdate()
{
    // The zero test ignores an EndUpdate without a matching BeginUpdate and keeps the count from
    // going negative.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // Must be cleared before Notify, because the holder drops notifications from a point whose
    // update mode is on. The notification goes out even if nothing changed inside the bracket.
    FUpdateModeOn = false;
    Notify();
}

void TCalTableOneItem::Notify()
{
    // The hook is called inside a bracket too; the holder decides itself whether to pass the
    // change on.
    if (const TCalTableDataItemChangedEvent hook = FOnCalDataChanged)
        hook(this, FMyItemIndexID);
    if (FUpdateCount == 0)
        if (const TCalTableDataItemChangedEvent handler = FOnChanged)
            handler(this, FMyItemIndexID);
}

// Source 1.5 on a new point gives state 1 and sets the valid mark; target 2 then finds state 1
// with a valid point and gives state 2. Without the mark, states 1 and 3 stay as they are.
void TCalTableOneItem::StepState()
{
    if (FItemState == CalItemStateNew)
        FItemState = CalItemStateFirstValue;
    else if ((FItemState == CalItemStateFirstValue || FItemState == CalItemStateDownloaded) && FValueOkValid)
        FItemState = CalItemStateChanged;
}

void TCalTableOneItem::SetValue(float &aField, float aValue, bool aMakesValid)
{
    if (aField == aValue) // a NaN is never equal
        return;
    aField = aValue;
    // Steps before the valid mark is set, so the step judges the old mark. If the extra value came
    // first, the point is in state 1 and not valid; the first source value then leaves it in 1,
    // where the other order would give 2.
    StepState();
    if (aMakesValid)
        FValueOkValid = true;
    Notify();
}

// Unit and status texts change neither the state nor the valid mark.
void TCalTableOneItem::SetText(QString &aField, const QString &aValue)
{
    if (aField == aValue)
        return;
    aField = aValue;
    Notify();
}

void TCalTableOneItem::SetSourceValue(float Value)
{
    SetValue(FSourceValue, Value, true);
}

void TCalTableOneItem::SetTargetValue(float Value)
{
    SetValue(FTargetValue, Value, true);
}

// On a new point this moves the state to 1 but leaves the point not valid.
void TCalTableOneItem::SetExtraValue(float Value)
{
    SetValue(FExtraValue, Value, false);
}

void TCalTableOneItem::SetSourceUnitStr(const QString &Value)
{
    SetText(FSourceUnitStr, Value);
}

void TCalTableOneItem::SetTargetUnitStr(const QString &Value)
{
    SetText(FTargetUnitStr, Value);
}

void TCalTableOneItem::SetExtraUnitStr(const QString &Value)
{
    SetText(FExtraUnitStr, Value);
}

void TCalTableOneItem::SetStatus(const QString &Value)
{
    SetText(FStatus, Value);
}

void TCalTableOneItem::SetMyIndex(int32_t Value)
{
    FMyItemIndexID = Value;
    Notify();
}

void TCalTableOneItem::SetItemNumber(int32_t Value)
{
    if (FItemNumber == Value)
        return;
    FItemNumber = Value;
    Notify();
}

void TCalTableOneItem::SetItemLearnd(bool Value)
{
    if (FLearndItem == Value)
        return;
    FLearndItem = Value;
    Notify();
}

void TCalTableOneItem::SetSelected(bool Value)
{
    if (FSelected == Value)
        return;
    FSelected = Value;
    Notify();
}

void TCalTableOneItem::SetValueOkValid(bool Value)
{
    if (FValueOkValid == Value)
        return;
    // Here the mark is set before the step, so a point in state 1 or 3 that becomes valid goes to
    // 2, while one that loses the mark keeps its state.
    FValueOkValid = Value;
    StepState();
    Notify();
}

// StepState never leads to the downloaded state, so it is set directly here.
void TCalTableOneItem::SetItemOkDownloaded()
{
    if (FItemState == CalItemStateDownloaded)
        return;
    FItemState = CalItemStateDownloaded;
    FValueOkValid = true;
    FDownloadedItem = true;
    Notify();
}

// Unit texts, status, selection and FDownloadedItem keep their contents. The notification is sent
// even if everything was already zero.
void TCalTableOneItem::ClearValues()
{
    FSourceValue = 0;
    FTargetValue = 0;
    FExtraValue = 0;
    FValueOkValid = false;
    FItemState = CalItemStateNew;
    Notify();
}

// ================================================================ holder: events

TCalTableHolder::TCalTableHolder(QObject *AOwner) : TPersistent(AOwner) {}

// The flag comes first so that nothing is reported during teardown. The hooks hold a pointer to
// this holder and are removed before the points are destroyed.
TCalTableHolder::~TCalTableHolder()
{
    FDestroying = true;
    FCalTEventsLinks.Free();
    ForEachItem([](TCalTableOneItem *p) { p->FOnCalDataChanged = nullptr; });
    FCalTableItems.clear();
}

// A change inside a bracket is dropped here, not queued; the outermost EndUpdate sends one event
// in its place.
void TCalTableHolder::DoChanged()
{
    if (FUpdateCount > 0 || FDestroying)
        return;
    FCalTEventsLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    if (const TNotifyEvent handler = FOnChanged)
        handler(this);
}

// Links get this event even inside a bracket when SetItem or UpdateItem calls it directly; changes
// arriving through a point's hook are stopped earlier, in ItemDataChanged.
void TCalTableHolder::DoItemChanged(int32_t aIndex, TCalTableOneItem *aItem)
{
    if (FDestroying)
        return;
    FCalTEventsLinks.Deliver(&TCalTableEventsLink::OnItemChanged, static_cast<QObject *>(this), aIndex, aItem);
    if (FUpdateCount == 0)
        if (const TCalTableItemChangedEvent handler = FOnItemChanged)
            handler(this, aIndex, aItem);
}

// An open bracket does not hold this event back, and the same goes for the insert and delete
// events.
void TCalTableHolder::DoItemAdd(int32_t aIndex, TCalTableOneItem *aItem)
{
    FCalTEventsLinks.Deliver(&TCalTableEventsLink::OnAddItem, static_cast<QObject *>(this), aIndex, aItem);
    if (const TCalTableItemChangedEvent handler = FOnItemAdd)
        handler(this, aIndex, aItem);
}

void TCalTableHolder::DoItemInsert(int32_t aIndex, TCalTableOneItem *aItem)
{
    FCalTEventsLinks.Deliver(&TCalTableEventsLink::OnInsertItem, static_cast<QObject *>(this), aIndex, aItem);
    if (const TCalTableItemChangedEvent handler = FOnItemInsert)
        handler(this, aIndex, aItem);
}

// Passes just the former position, because RemoveItem has already destroyed the point.
void TCalTableHolder::DoItemDel(int32_t aIndex)
{
    FCalTEventsLinks.Deliver(&TCalTableEventsLink::OnDelItem, static_cast<QObject *>(this), aIndex);
    if (const TCalTableItemDelEvent handler = FOnItemDel)
        handler(this, aIndex);
}

int32_t TCalTableHolder::IndexOf(const QObject *aItem) const
{
    for (size_t i = 0; i < FCalTableItems.size(); ++i)
        if (FCalTableItems[i].get() == aItem)
            return int32_t(i);
    return -1;
}

// Finds the sender by address, since its MyIndex is given at creation and need not match its
// position. A point in its own bracket is skipped until its EndUpdate notifies again.
void TCalTableHolder::ItemDataChanged(QObject *aSender)
{
    if (FDestroying || FUpdateCount > 0 || FItemNotifyMuted)
        return;
    const int32_t index = IndexOf(aSender);
    if (index < 0)
        return;
    TCalTableOneItem *item = FCalTableItems[size_t(index)].get();
    if (!item->FUpdateModeOn)
        DoItemChanged(index, item);
}

void TCalTableHolder::BeginUpdate()
{
    ++FUpdateCount;
}

// Sends the table event when the outermost bracket closes, whether or not anything changed; a
// surplus call does nothing.
void TCalTableHolder::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    DoChanged();
}

// ================================================================ holder: points

TCalTableOneItem *TCalTableHolder::GetItem(int32_t item_index) const
{
    // An index out of range gives null, which SetItem, UpdateItem and RemoveItem use as their
    // range check.
    return item_index >= 0 && item_index < GetCount() ? FCalTableItems[size_t(item_index)].get() : nullptr;
}

void TCalTableHolder::SetItem(int32_t item_index, TCalTableOneItem *item)
{
    TCalTableOneItem *target = GetItem(item_index);
    if (!target || !item || target == item)
        return;
    // Muted because Assign makes the target notify; the holder sends one event of its own
    // afterwards.
    FItemNotifyMuted = true;
    target->Assign(item);
    FItemNotifyMuted = false;
    DoItemChanged(item_index, target);
}

// With a maximum of 10, nine points leave room and ten are full.
bool TCalTableHolder::TableIsFull() const
{
    return !(FTableMaxSize < 0 || (FTableMaxSize > 0 && FTableMaxSize > GetCount()));
}

bool TCalTableHolder::TableIsMinimalSize() const
{
    return FTableMinSize > 0 && FTableMinSize == GetCount();
}

// Also true at the minimum size: with a minimum of 2, a table of two points counts as empty.
bool TCalTableHolder::TableIsEmpty() const
{
    return TableIsMinimalSize() || (FTableMinSize < 1 && FCalTableItems.empty());
}

bool TCalTableHolder::TableAllItemsOk() const
{
    return std::all_of(FCalTableItems.begin(), FCalTableItems.end(),
                       [](const std::unique_ptr<TCalTableOneItem> &p) { return p->GetItemOkDownloaded(); });
}

// The hook is not set here, so filling the point does not reach the holder. MyIndex is the count
// before storing, which is the position for an appended point but not for an inserted one.
std::unique_ptr<TCalTableOneItem> TCalTableHolder::NewItem(bool aWithValues, float aSource, float aTarget,
                                                           float aExtra)
{
    auto item = std::make_unique<TCalTableOneItem>();
    WithinUpdate(*item, [&] {
        item->SetMyIndex(GetCount());
        // Leaves just the lambda; the blank point is still returned. SetTableSize asks for such
        // points.
        if (!aWithValues)
            return;
        item->SetSourceValue(aSource);
        item->SetSourceUnitStr(FSourceDimStr);
        item->SetTargetValue(aTarget);
        item->SetTargetUnitStr(FTargetDimStr);
        item->SetExtraValue(aExtra);
        item->SetExtraUnitStr(FExtraDimStr);
    });
    return item;
}

// The lambda captures this holder, so the hook must be cleared before a point is released.
void TCalTableHolder::HookItem(TCalTableOneItem *aItem)
{
    aItem->FOnCalDataChanged = [this](QObject *Sender, int32_t) { ItemDataChanged(Sender); };
}

bool TCalTableHolder::AddNewItem(float SourceValue, float TargetValue, float ExtraValue)
{
    if (TableIsFull())
        return false;
    try {
        std::unique_ptr<TCalTableOneItem> item = NewItem(true, SourceValue, TargetValue, ExtraValue);
        // Taken before the move, which leaves item empty.
        TCalTableOneItem *raw = item.get();
        FCalTableItems.push_back(std::move(item));
        // Hooked after storing, so that ItemDataChanged can find the point in the list.
        HookItem(raw);
        DoItemAdd(raw->MyIndex(), raw);
        return true;
    } catch (...) {
        return false;
    }
}

bool TCalTableHolder::InsertNewItem(int32_t item_index, float SourceValue, float TargetValue, float ExtraValue)
{
    // The index must name an existing point, so an empty table refuses every index. Inserting at 1
    // into A, B, C gives A, new, B, C.
    if (TableIsFull() || item_index < 0 || item_index >= GetCount())
        return false;
    try {
        std::unique_ptr<TCalTableOneItem> item = NewItem(true, SourceValue, TargetValue, ExtraValue);
        TCalTableOneItem *raw = item.get();
        FCalTableItems.insert(FCalTableItems.begin() + item_index, std::move(item));
        HookItem(raw);
        DoItemInsert(item_index, raw);
        return true;
    } catch (...) {
        return false;
    }
}

// The caller must send the event itself, as the holder's reaction is muted for the whole write.
void TCalTableHolder::WriteItem(TCalTableOneItem *aItem, float aSource, const QString &aSourceUnit, float aTarget,
                                const QString &aTargetUnit, float aExtra, const QString &aExtraUnit)
{
    FItemNotifyMuted = true;
    aItem->BeginUpdate();
    aItem->SetSourceValue(aSource);
    aItem->SetSourceUnitStr(aSourceUnit);
    aItem->SetTargetValue(aTarget);
    aItem->SetTargetUnitStr(aTargetUnit);
    aItem->SetExtraValue(aExtra);
    aItem->SetExtraUnitStr(aExtraUnit);
    // Set directly because the setters skip equal values. The extra step then makes a rewrite
    // count as a change: a downloaded point given the same values again goes from state 3 to 2.
    aItem->FValueOkValid = true;
    aItem->StepState();
    // Must come before the mute is lifted, since closing the bracket triggers the point's
    // notification.
    aItem->EndUpdate();
    FItemNotifyMuted = false;
}

bool TCalTableHolder::UpdateItem(int32_t item_index, float nSourceValue, const QString &nSourceUnitStr,
                                 float nTargetValue, const QString &nTargetUnitStr, float nExtraValue,
                                 const QString &nExtraUnitStr)
{
    TCalTableOneItem *item = GetItem(item_index);
    if (!item)
        return false;
    WriteItem(item, nSourceValue, nSourceUnitStr, nTargetValue, nTargetUnitStr, nExtraValue, nExtraUnitStr);
    DoItemChanged(item_index, item);
    return true;
}

// Uses the table's current unit texts, which replace any the point had of its own.
bool TCalTableHolder::UpdateItemValue(int32_t item_index, float nSourceValue, float nTargetValue, float nExtraValue)
{
    return UpdateItem(item_index, nSourceValue, FSourceDimStr, nTargetValue, FTargetDimStr, nExtraValue,
                      FExtraDimStr);
}

bool TCalTableHolder::UpdateItemNewPoz(int32_t item_index, int32_t new_poz, float nSourceValue,
                                       const QString &nSourceUnitStr, float nTargetValue,
                                       const QString &nTargetUnitStr, float nExtraValue,
                                       const QString &nExtraUnitStr)
{
    TCalTableOneItem *item = GetItem(item_index);
    // Both positions are checked before anything is written, so a refusal leaves the point
    // unchanged.
    if (!item || !GetItem(new_poz))
        return false;
    if (item_index == new_poz)
        return UpdateItem(item_index, nSourceValue, nSourceUnitStr, nTargetValue, nTargetUnitStr, nExtraValue,
                          nExtraUnitStr);
    WriteItem(item, nSourceValue, nSourceUnitStr, nTargetValue, nTargetUnitStr, nExtraValue, nExtraUnitStr);
    const auto from = FCalTableItems.begin() + item_index;
    const auto to = FCalTableItems.begin() + new_poz;
    // Rotating shifts the points in between by one place and keeps their order. In A, B, C, D,
    // moving 0 to 2 gives B, C, A, D, and moving 3 to 1 gives A, D, B, C.
    if (item_index < new_poz)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    // Several positions may have shifted, so the event concerns the whole table and not one point.
    DoChanged();
    return true;
}

bool TCalTableHolder::UpdateItemValueNewPoz(int32_t item_index, int32_t new_poz, float nSourceValue,
                                            float nTargetValue, float nExtraValue)
{
    return UpdateItemNewPoz(item_index, new_poz, nSourceValue, FSourceDimStr, nTargetValue, FTargetDimStr,
                            nExtraValue, FExtraDimStr);
}

bool TCalTableHolder::DelItem(int32_t item_index)
{
    if (TableIsMinimalSize())
        return false;
    return RemoveItem(item_index);
}

bool TCalTableHolder::RemoveItem(int32_t item_index)
{
    if (!GetItem(item_index))
        return false;
    // The point leaves the list and is destroyed before the event, so receivers already see the
    // shortened table.
    std::unique_ptr<TCalTableOneItem> item = std::move(FCalTableItems[size_t(item_index)]);
    FCalTableItems.erase(FCalTableItems.begin() + item_index);
    item->FOnCalDataChanged = nullptr;
    item.reset();
    DoItemDel(item_index);
    return true;
}

// Sends one table event and no delete event per point. With except_minimal_size it stops at the
// minimum and, as it deletes from the front, keeps the last points; without it the table is
// emptied.
bool TCalTableHolder::DelAllItems(bool except_minimal_size)
{
    bool deleted = false;
    while (!FCalTableItems.empty() && !(except_minimal_size && TableIsMinimalSize())) {
        FCalTableItems.front()->FOnCalDataChanged = nullptr;
        FCalTableItems.erase(FCalTableItems.begin());
        deleted = true;
    }
    if (deleted)
        DoChanged();
    return deleted;
}

void TCalTableHolder::DelAllSelectedItems()
{
    int32_t i = 0;
    // After a deletion the next point slides into place i, so the index advances only past a point
    // that stays, whether unselected or refused at the minimum size. That also guarantees the loop
    // ends.
    while (i < GetCount())
        if (!(GetItem(i)->Selected() && DelItem(i)))
            ++i;
}

void TCalTableHolder::ClearAllItemsValue()
{
    // While the bracket is open ItemDataChanged drops the points' notifications, leaving one table
    // event at its end.
    WithinUpdate(*this, [&] { ForEachItem([](TCalTableOneItem *p) { p->ClearValues(); }); });
}

// ================================================================ holder: size and units

void TCalTableHolder::SetTableSize(int32_t Value)
{
    if (Value == GetCount() || Value < 0)
        return;
    // A maximum of 0 refuses every new size, smaller ones included; a negative one sets no limit.
    if (FTableMaxSize == 0 || (FTableMaxSize > 0 && FTableMaxSize < Value))
        return;
    const int32_t before = GetCount();
    WithinUpdate(*this, [&] {
        // Deletes from the end and stops at the first refusal: five points, Value 2 and a minimum
        // of 3 end with three points. Each deletion still sends its delete event.
        while (GetCount() > Value)
            if (!DelItem(GetCount() - 1))
                break;
        while (GetCount() < Value && !TableIsFull()) {
            // Points added here are blank, without values or unit texts, and no add event is sent
            // for them.
            std::unique_ptr<TCalTableOneItem> item = NewItem(false, 0, 0, 0);
            TCalTableOneItem *raw = item.get();
            FCalTableItems.push_back(std::move(item));
            HookItem(raw);
        }
    });
    if (GetCount() != before)
        DoChanged();
}

void TCalTableHolder::SetTableMaxSize(int32_t Value)
{
    FTableMaxSize = Value;
    // Surplus points are cut from the end, as far as the minimum size allows. A maximum of 0 keeps
    // the existing points but lets no more in.
    if (Value > 0 && Value < GetCount())
        SetTableSize(Value);
}

// The texts are stored for points added later and also replace those of the existing points; the
// extra unit is not touched.
void TCalTableHolder::InitSourceAndTargetUnitStr(const QString &input_dim_str, const QString &output_dim_str)
{
    FSourceDimStr = input_dim_str;
    FTargetDimStr = output_dim_str;
    WithinUpdate(*this, [&] {
        ForEachItem([&](TCalTableOneItem *p) {
            p->SetSourceUnitStr(input_dim_str);
            p->SetTargetUnitStr(output_dim_str);
        });
    });
}

void TCalTableHolder::SetSourceUnitStr(const QString &Value)
{
    FSourceDimStr = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TCalTableOneItem *p) { p->SetSourceUnitStr(Value); }); });
}

void TCalTableHolder::SetTargetUnitStr(const QString &Value)
{
    FTargetDimStr = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TCalTableOneItem *p) { p->SetTargetUnitStr(Value); }); });
}

// As with the other units, the stored text serves AddNewItem and UpdateItemValue later, and the
// bracket turns the change to all points into one table event.
void TCalTableHolder::SetExtraUnitStr(const QString &Value)
{
    FExtraDimStr = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TCalTableOneItem *p) { p->SetExtraUnitStr(Value); }); });
}
