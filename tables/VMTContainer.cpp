/*
 * Implements the editing half of a table of input/output points: the point's setters and the
 * table's adding, deleting, moving, selecting, sizing and unit handling. A point setter compares,
 * stores and calls Changed, which stamps the time and passes the news through a hook to the owning
 * table before the point's own handler. The table holds its points through unique pointers and
 * gives each one a back pointer and that hook; both must be cleared whenever a point leaves, or
 * its destructor would call back into the table. Bulk operations run inside WithinUpdate brackets
 * so that many small changes are reported together. The table's units are those of its first
 * point, with the last known ones cached for when it is empty.
 */
#include "VMTContainer.h"

#include "WithinUpdate.h"

#include <algorithm>

QString UnitCodeToUnitStr(uint16_t aUnitCode)
{
    // The list has no entry for 244, so that code falls through to the return below the loop. For
    // example 35 gives "gradK", while 66, which is not listed, gives an empty string.
    for (const VMTContainer::TUnitCodeText &entry : VMTContainer::UnitCodeTexts)
        if (entry.Code == aUnitCode)
            return QString::fromLatin1(entry.Text);
    return aUnitCode == 244 ? QStringLiteral("dB") : QString();
}

// ================================================================ point

TVMTItem::TVMTItem(QObject *AOwner) : TPersistent(AOwner) {}

// Deleting a point directly is allowed: DetachItem makes the table give up ownership, so the point
// is not freed twice. When the table itself frees a point it clears FVMTHolder first, and this
// branch is skipped.
TVMTItem::~TVMTItem()
{
    if (FVMTHolder)
        FVMTHolder->DetachItem(this);
}

void TVMTItem::AssignTo(TPersistent *Dest)
{
    auto *dest = qobject_cast<TVMTItem *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The fields are written directly instead of through the setters, which would each raise a
    // change and could refuse the unit texts or alter the valid mark. The target keeps its place,
    // its table and its handlers.
    dest->FNoIndex = FNoIndex;
    dest->FInputValue = FInputValue;
    dest->FInputDimStr = FInputDimStr;
    dest->FInputDimCode = FInputDimCode;
    dest->FOutputValue = FOutputValue;
    dest->FOutputDimStr = FOutputDimStr;
    dest->FOutputDimCode = FOutputDimCode;
    dest->FStatus = FStatus;
    dest->FValueOkValid = FValueOkValid;
    dest->FSelected = FSelected;
    dest->FLastChangedTimeStamp = FLastChangedTimeStamp;
    dest->FLastValueChangedTimeStamp = FLastValueChangedTimeStamp;
    dest->Changed(vmcAll);
}

// The position is not stored but searched for on each call, so it stays right after moves and
// deletions at the cost of a linear scan.
int32_t TVMTItem::GetIndex() const
{
    if (!FVMTHolder)
        return -1;
    for (int32_t i = 0; i < FVMTHolder->GetTableSize(); ++i)
        if (FVMTHolder->GetItem(i) == this)
            return i;
    return -1;
}

// The table reports the new order from MoveItemTo, then the point reports itself. Without a table,
// or when the list refuses the move, nothing is raised.
void TVMTItem::SetIndex(int32_t Value)
{
    if (FVMTHolder && FVMTHolder->MoveItemTo(this, Value))
        Changed(vmcAll);
}

QString TVMTItem::GetDisplayName() const
{
    const int32_t index = GetIndex();
    if (index < 0)
        return QStringLiteral("VMT_Item_xx");
    // The position is zero-based and padded to two digits: 3 gives "VMT_Item_03" and 120 gives
    // "VMT_Item_120".
    return QStringLiteral("VMT_Item_%1").arg(index, 2, 10, QLatin1Char('0'));
}

QString TVMTItem::GetNamePath() const
{
    return OwnedRecordNamePath(FVMTHolder, GetIndex(), "TVMTItem");
}

void TVMTItem::BeginUpdate()
{
    FUpdate.Begin();
}

void TVMTItem::EndUpdate()
{
    if (FUpdate.End())
        Changed(vmcAll);
}

// The common end of the setters. The mark and the time stamps are updated even inside a bracket;
// only the notifications are held back, and EndUpdate later sends them as one vmcAll.
void TVMTItem::Changed(TVMTItemChangedList aWhich)
{
    FUpdate.Changed = true;
    const TDateTime now = Now();
    FLastChangedTimeStamp = now;
    // Relies on the enum order: 1 to 4 are the values and units. vmcAll is 0 and falls outside, so
    // AssignTo and ClearValues leave FLastValueChangedTimeStamp as they set or found it.
    if (aWhich >= vmcInputValue && aWhich <= vmcOutputDim)
        FLastValueChangedTimeStamp = now;
    // Inside the point's own bracket only the selection goes on, at once.
    const bool bracketed = FUpdate.Open();
    if (bracketed && aWhich != vmcSelectedState)
        return;
    // The hook is copied before the call because a receiver may take the point out of its table,
    // which clears FHolderHook while it would still be running.
    if (const TVMTDataChangedEvent hook = FHolderHook)
        hook(this, aWhich);
    // A selection change inside the bracket has reached the table by now, but the point's own
    // handler still waits for EndUpdate.
    if (bracketed)
        return;
    if (const TVMTDataChangedEvent handler = FOnChanged)
        handler(this, aWhich);
}

void TVMTItem::SetNoIndex(int32_t Value)
{
    if (FNoIndex == Value)
        return;
    FNoIndex = Value;
    Changed(vmcMyNoIndex);
}

void TVMTItem::SetInputValue(float Value)
{
    if (FInputValue == Value) // a NaN is never equal
        return;
    FInputValue = Value;
    // Reached only when the value differs. Setting 0 on a fresh point returns earlier and leaves
    // it not valid, so callers that need the mark set it themselves.
    FValueOkValid = true;
    Changed(vmcInputValue);
}

void TVMTItem::SetOutputValue(float Value)
{
    if (FOutputValue == Value)
        return;
    FOutputValue = Value;
    FValueOkValid = true;
    Changed(vmcOutputValue);
}

void TVMTItem::SetInputDimStr(const QString &Value)
{
    if (FAutoUnitByUnitCodeOn || FInputDimStr == Value)
        return;
    FInputDimStr = Value;
    Changed(vmcInputDim);
}

void TVMTItem::SetOutputDimStr(const QString &Value)
{
    if (FAutoUnitByUnitCodeOn || FOutputDimStr == Value)
        return;
    FOutputDimStr = Value;
    Changed(vmcOutputDim);
}

void TVMTItem::SetInputDimCode(uint8_t Value)
{
    if (FInputDimCode == Value)
        return;
    FInputDimCode = Value;
    // The text is set directly because SetInputDimStr refuses while the flag is on. Text and code
    // then go out as one vmcInputDim change.
    if (FAutoUnitByUnitCodeOn)
        FInputDimStr = UnitCodeToUnitStr(Value);
    Changed(vmcInputDim);
}

void TVMTItem::SetOutputDimCode(uint8_t Value)
{
    if (FOutputDimCode == Value)
        return;
    FOutputDimCode = Value;
    if (FAutoUnitByUnitCodeOn)
        FOutputDimStr = UnitCodeToUnitStr(Value);
    Changed(vmcOutputDim);
}

// Sets text and code of one side with a single change; aText and aCode refer to the point's own
// fields. With the auto unit on the given text is dropped for the code's: "K" with code 35 is
// stored as "gradK".
void TVMTItem::SetDimUnit(QString &aText, uint8_t &aCode, const QString &aNewText, uint8_t aNewCode,
                          TVMTItemChangedList aWhich)
{
    if (aText == aNewText && aCode == aNewCode)
        return;
    aCode = aNewCode;
    aText = FAutoUnitByUnitCodeOn ? UnitCodeToUnitStr(aNewCode) : aNewText;
    Changed(aWhich);
}

void TVMTItem::SetInputDimUnit(const QString &Text, uint8_t Code)
{
    SetDimUnit(FInputDimStr, FInputDimCode, Text, Code, vmcInputDim);
}

void TVMTItem::SetOutputDimUnit(const QString &Text, uint8_t Code)
{
    SetDimUnit(FOutputDimStr, FOutputDimCode, Text, Code, vmcOutputDim);
}

void TVMTItem::SetStatus(const QString &Value)
{
    if (FStatus == Value)
        return;
    FStatus = Value;
    Changed(vmcStatus);
}

void TVMTItem::SetValueOkValid(bool Value)
{
    if (FValueOkValid == Value)
        return;
    FValueOkValid = Value;
    Changed(vmcValidState);
}

void TVMTItem::SetSelected(bool Value)
{
    if (FSelected == Value)
        return;
    FSelected = Value;
    Changed(vmcSelectedState);
}

void TVMTItem::SetAutoUnitByUnitCodeOn(bool Value)
{
    // The flag must be raised after the texts are set, since the text setters refuse once it is
    // on. A side with code 0 keeps its text, and switching off changes no text.
    if (Value && !FAutoUnitByUnitCodeOn) {
        if (FInputDimCode != 0)
            SetInputDimStr(UnitCodeToUnitStr(FInputDimCode));
        if (FOutputDimCode != 0)
            SetOutputDimStr(UnitCodeToUnitStr(FOutputDimCode));
    }
    FAutoUnitByUnitCodeOn = Value;
}

// Number and selection are kept. Direct writes matter here: SetInputValue would mark the point
// valid again when it resets a non-zero value.
void TVMTItem::ClearValues()
{
    FInputValue = 0;
    FOutputValue = 0;
    FInputDimStr.clear();
    FOutputDimStr.clear();
    FInputDimCode = 0;
    FOutputDimCode = 0;
    FStatus.clear();
    FValueOkValid = false;
    Changed(vmcAll);
}

// ================================================================ table: points

TVMTHolder::TVMTHolder(QObject *AOwner) : TPersistent(AOwner) {}

TVMTHolder::~TVMTHolder()
{
    FDestroying = true;
    FEventLinks.Free();
    // Clearing the back pointer and the hook before each point dies keeps its destructor from
    // calling DetachItem on a table that is itself being destroyed, so no deletions are reported.
    while (!FItems.Empty()) {
        std::unique_ptr<TVMTItem> item = FItems.Take(GetTableSize() - 1);
        item->FVMTHolder = nullptr;
        item->FHolderHook = nullptr;
    }
}

// Takes ownership. The hook captures this table's raw pointer and must therefore not outlive the
// point's stay here. The cast holds because Changed passes the point itself as Sender.
void TVMTHolder::AttachItem(std::unique_ptr<TVMTItem> aItem, int32_t aIndex)
{
    aItem->FVMTHolder = this;
    aItem->FHolderHook = [this](QObject *Sender, TVMTItemChangedList Which) {
        ItemChanged(static_cast<TVMTItem *>(Sender), Which);
    };
    FItems.Insert(std::move(aItem), aIndex);
}

int32_t TVMTHolder::DetachItem(TVMTItem *aItem)
{
    // The point is being destroyed by its own destructor.
    const int32_t index = FItems.Release(aItem);
    if (index < 0)
        return -1;
    aItem->FVMTHolder = nullptr;
    aItem->FHolderHook = nullptr;
    DoItemDeleted(index);
    return index;
}

// The index must be in range; callers check it. The point is unlinked and destroyed before
// DoItemDeleted, so the deletion is reported once, by former index, with the table already
// shortened.
void TVMTHolder::FreeItemAt(int32_t aIndex)
{
    std::unique_ptr<TVMTItem> item = FItems.Take(aIndex);
    item->FVMTHolder = nullptr;
    item->FHolderHook = nullptr;
    item.reset();
    DoItemDeleted(aIndex);
}

bool TVMTHolder::MoveItemTo(TVMTItem *aItem, int32_t aNewIndex)
{
    if (!aItem || aItem->FVMTHolder != this || !FItems.Move(aItem, aNewIndex))
        return false;
    DoChanged();
    return true;
}

TVMTItem *TVMTHolder::Add()
{
    if (TableIsFull())
        return nullptr;
    auto item = std::make_unique<TVMTItem>();
    item->FAutoUnitByUnitCodeOn = FAutoUnitByUnitCodeOn;
    // Number and flag are written before the hook exists, so they raise no change. The number is
    // the new count and need not be unique: delete the first of 1, 2, 3 and the next Add gives 2,
    // 3, 3 until ReNumbering.
    item->FNoIndex = GetTableSize() + 1;
    TVMTItem *raw = item.get();
    const int32_t index = GetTableSize();
    AttachItem(std::move(item), index);
    DoItemAdded(index, raw, false);
    return raw;
}

TVMTItem *TVMTHolder::Insert(int32_t Index)
{
    if (TableIsFull())
        return nullptr;
    const int32_t count = GetTableSize();
    auto item = std::make_unique<TVMTItem>();
    item->FAutoUnitByUnitCodeOn = FAutoUnitByUnitCodeOn;
    item->FNoIndex = count + 1;
    TVMTItem *raw = item.get();
    // A negative or too large index appends. The number still follows the count: a point inserted
    // at 0 into a table of three gets number 4.
    const int32_t index = Index >= 0 && Index < count ? Index : count;
    AttachItem(std::move(item), index);
    DoItemAdded(index, raw, true);
    return raw;
}

void TVMTHolder::DelItem(int32_t Index)
{
    if (Index >= 0 && Index < GetTableSize())
        FreeItemAt(Index);
}

void TVMTHolder::DelAllItems()
{
    WithinUpdate(*this, [&] {
        while (!FItems.Empty())
            FreeItemAt(GetTableSize() - 1);
        // Raised even when the table was already empty.
        DoChanged();
    });
}

void TVMTHolder::DelAllSelectedItems()
{
    // Runs backwards so that a deletion does not shift the points still to be visited. The size is
    // tested again because a deletion handler may have removed more points meanwhile.
    for (int32_t i = GetTableSize() - 1; i >= 0; --i)
        if (i < GetTableSize() && FItems.At(i)->Selected())
            FreeItemAt(i);
}

void TVMTHolder::DelEmptyItems()
{
    for (int32_t i = GetTableSize() - 1; i >= 0; --i)
        if (i < GetTableSize() && !FItems.At(i)->ValueOkValid())
            FreeItemAt(i);
}

void TVMTHolder::ClearAllSelectedItemsValue()
{
    WithinUpdate(*this, [&] {
        ForEachItem([](TVMTItem *p) {
            if (p->Selected())
                p->ClearValues();
        });
    });
}

void TVMTHolder::ClearAllItemsValue()
{
    WithinUpdate(*this, [&] { ForEachItem([](TVMTItem *p) { p->ClearValues(); }); });
}

// Numbers become position plus one; SetNoIndex reports only the points whose number really
// changes.
void TVMTHolder::ReNumbering()
{
    WithinUpdate(*this, [&] {
        for (int32_t i = 0; i < GetTableSize(); ++i)
            FItems.At(i)->SetNoIndex(i + 1);
    });
}

bool TVMTHolder::MoveItemUp(TVMTItem *WhichItem, uint16_t StepUp)
{
    // Up means towards index 0, hence the negative delta.
    return MoveItemBy(WhichItem, -int32_t(StepUp));
}

bool TVMTHolder::MoveItemUp(int32_t ItemNoIndex, uint16_t StepUp)
{
    return MoveItemBy(FoundItem(ItemNoIndex), -int32_t(StepUp));
}

bool TVMTHolder::MoveItemDown(TVMTItem *WhichItem, uint16_t StepDown)
{
    return MoveItemBy(WhichItem, StepDown);
}

bool TVMTHolder::MoveItemDown(int32_t ItemNoIndex, uint16_t StepDown)
{
    return MoveItemBy(FoundItem(ItemNoIndex), StepDown);
}

bool TVMTHolder::MoveItemBy(TVMTItem *aItem, int32_t aDelta)
{
    if (!FItems.MoveBy(aItem, aDelta))
        return false;
    DoChanged();
    return true;
}

// Searches by the point's number, not its position. With duplicate numbers the first in table
// order wins, which also decides what the number-based moves act on.
TVMTItem *TVMTHolder::FoundItem(int32_t ItemNoIndex) const
{
    return FItems.FindFirst([&](const TVMTItem *p) { return p->NoIndex() == ItemNoIndex; });
}

void TVMTHolder::SelectAll()
{
    WithinUpdate(*this, [&] { ForEachItem([](TVMTItem *p) { p->SetSelected(true); }); });
}

void TVMTHolder::DeSelectAll()
{
    WithinUpdate(*this, [&] { ForEachItem([](TVMTItem *p) { p->SetSelected(false); }); });
}

void TVMTHolder::SelectInvert()
{
    WithinUpdate(*this, [&] { ForEachItem([](TVMTItem *p) { p->SetSelected(!p->Selected()); }); });
}

TVMTItem *TVMTHolder::GetItem(int32_t Index) const
{
    return FItems.At(Index);
}

void TVMTHolder::SetItem(int32_t Index, TVMTItem *Point)
{
    if (TVMTItem *target = GetItem(Index); target && Point)
        target->Assign(Point);
}

// ================================================================ table: point values

TVMTItem *TVMTHolder::AddNewItem(float InputValue, float OutputValue, const QString &Status)
{
    return InsertNewItem(GetTableSize(), InputValue, OutputValue, Status);
}

bool TVMTHolder::AddNewItemIsSuccess(float InputValue, float OutputValue, const QString &Status)
{
    return AddNewItem(InputValue, OutputValue, Status) != nullptr;
}

// An index at or beyond the end, or a negative one, appends. The point joins the table blank and
// is filled afterwards in its own bracket, so the values arrive as one later change. Returns null
// when the table is full.
TVMTItem *TVMTHolder::InsertNewItem(int32_t aIndex, float InputValue, float OutputValue, const QString &Status)
{
    // The table's units before the new point joins (the getters follow the first point).
    const QString inText = InputDimStr();
    // Read this early because an insert at 0 makes the blank point the first one, and the getters
    // would then return its code 0 and empty text.
    const uint8_t inCode = InputDimCode();
    const QString outText = OutputDimStr();
    const uint8_t outCode = OutputDimCode();
    TVMTItem *item = aIndex >= GetTableSize() ? Add() : Insert(aIndex);
    if (!item)
        return nullptr;
    WithinUpdate(*item, [&] {
        item->SetInputValue(InputValue);
        item->SetInputDimUnit(inText, inCode);
        item->SetOutputValue(OutputValue);
        item->SetOutputDimUnit(outText, outCode);
        item->SetStatus(Status);
        // Needed for values equal to the defaults: with 0 and 0 neither value setter stores
        // anything or sets the mark.
        item->SetValueOkValid(true);
    });
    return item;
}

bool TVMTHolder::InsertNewItemIsSuccess(int32_t aIndex, float InputValue, float OutputValue, const QString &Status)
{
    return InsertNewItem(aIndex, InputValue, OutputValue, Status) != nullptr;
}

bool TVMTHolder::UpdateItem(int32_t aIndex, float InputValue, const QString &InputDimStr, uint8_t InputDimCode,
                            float OutputValue, const QString &OutputDimStr, uint8_t OutputDimCode,
                            const QString &Status)
{
    TVMTItem *item = GetItem(aIndex);
    if (!item)
        return false;
    WithinUpdate(*item, [&] {
        item->SetInputValue(InputValue);
        item->SetInputDimUnit(InputDimStr, InputDimCode);
        item->SetOutputValue(OutputValue);
        item->SetOutputDimUnit(OutputDimStr, OutputDimCode);
        item->SetStatus(Status);
        item->SetValueOkValid(true);
    });
    return true;
}

bool TVMTHolder::UpdateItem(int32_t aIndex, float InputValue, const QString &InputDimStr, float OutputValue,
                            const QString &OutputDimStr, const QString &Status)
{
    // The codes come from the table getters, so updating the point at 3 gives it the codes of the
    // point at 0.
    return UpdateItem(aIndex, InputValue, InputDimStr, InputDimCode(), OutputValue, OutputDimStr, OutputDimCode(),
                      Status);
}

int32_t TVMTHolder::GetValidItemNum() const
{
    return FItems.CountIf([](const TVMTItem *p) { return p->ValueOkValid(); });
}

// Points that are not valid compete too. The strict comparison keeps the first of equal values:
// 10, 40, 40 returns the point at index 1. An empty table gives null.
TVMTItem *TVMTHolder::GetItemWhereMaxInputValue() const
{
    TVMTItem *best = nullptr;
    ForEachItem([&](TVMTItem *p) {
        if (!best || p->InputValue() > best->InputValue())
            best = p;
    });
    return best;
}

TVMTItem *TVMTHolder::GetItemWhereMaxOutputValue() const
{
    TVMTItem *best = nullptr;
    ForEachItem([&](TVMTItem *p) {
        if (!best || p->OutputValue() > best->OutputValue())
            best = p;
    });
    return best;
}

// ================================================================ table: size

bool TVMTHolder::TableIsFull() const
{
    return RecordTableIsFull(FTableMaxSize, GetTableSize());
}

void TVMTHolder::SetTableSize(int32_t Value)
{
    if (Value == GetTableSize() || !RecordTableSizeFits(FTableMaxSize, Value))
        return;
    WithinUpdate(*this, [&] {
        // Shrinking drops points from the end: from 10 to 7 frees indices 9, 8 and 7. Growing adds
        // blank points and stops early if Add returns null.
        while (GetTableSize() > Value)
            FreeItemAt(GetTableSize() - 1);
        while (GetTableSize() < Value && Add()) {
        }
    });
}

void TVMTHolder::SetTableMaxSize(int32_t Value)
{
    // The limit is stored first so that SetTableSize checks against the new one. Zero or a
    // negative limit removes no points.
    FTableMaxSize = Value;
    if (Value > 0 && Value < GetTableSize())
        SetTableSize(Value);
}

// ================================================================ table: units

QString TVMTHolder::InputDimStr() const
{
    // Reading refreshes the cached text, which is why the field is mutable. Once the table is
    // empty the last text read or set is returned, and the next InsertNewItem hands it to its
    // point.
    if (!FItems.Empty())
        FInputDimStr = FItems.At(0)->InputDimStr();
    return FInputDimStr;
}

uint8_t TVMTHolder::InputDimCode() const
{
    if (!FItems.Empty())
        FInputDimCode = FItems.At(0)->InputDimCode();
    return FInputDimCode;
}

QString TVMTHolder::OutputDimStr() const
{
    if (!FItems.Empty())
        FOutputDimStr = FItems.At(0)->OutputDimStr();
    return FOutputDimStr;
}

uint8_t TVMTHolder::OutputDimCode() const
{
    if (!FItems.Empty())
        FOutputDimCode = FItems.At(0)->OutputDimCode();
    return FOutputDimCode;
}

void TVMTHolder::SetInputDimStr(const QString &Value)
{
    // The cached copy serves an empty table. Points whose texts follow their codes refuse the new
    // text, and the getter then goes back to the first point's.
    FInputDimStr = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TVMTItem *p) { p->SetInputDimStr(Value); }); });
}

void TVMTHolder::SetInputDimCode(uint8_t Value)
{
    FInputDimCode = Value;
    // Points with the auto unit on derive their text from the new code as well; the table's text
    // getter picks that up from the first point.
    WithinUpdate(*this, [&] { ForEachItem([&](TVMTItem *p) { p->SetInputDimCode(Value); }); });
}

void TVMTHolder::SetOutputDimStr(const QString &Value)
{
    FOutputDimStr = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TVMTItem *p) { p->SetOutputDimStr(Value); }); });
}

void TVMTHolder::SetOutputDimCode(uint8_t Value)
{
    FOutputDimCode = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TVMTItem *p) { p->SetOutputDimCode(Value); }); });
}

void TVMTHolder::SetInputAndOutputDimUnit(const QString &InputDimStr, uint8_t InputDimCode,
                                          const QString &OutputDimStr, uint8_t OutputDimCode)
{
    FInputDimStr = InputDimStr;
    FInputDimCode = InputDimCode;
    FOutputDimStr = OutputDimStr;
    FOutputDimCode = OutputDimCode;
    WithinUpdate(*this, [&] {
        ForEachItem([&](TVMTItem *p) {
            // Two brackets: the inner one merges a point's input and output change into one
            // vmcAll, the outer one holds back the table's notifications until all points are
            // done.
            WithinUpdate(*p, [&] {
                p->SetInputDimUnit(InputDimStr, InputDimCode);
                p->SetOutputDimUnit(OutputDimStr, OutputDimCode);
            });
        });
    });
}

// Changes texts only; the codes stay, and points with the auto unit on keep their texts.
void TVMTHolder::SetInputAndOutputDimUnit(const QString &InputDimStr, const QString &OutputDimStr)
{
    FInputDimStr = InputDimStr;
    FOutputDimStr = OutputDimStr;
    WithinUpdate(*this, [&] {
        ForEachItem([&](TVMTItem *p) {
            WithinUpdate(*p, [&] {
                p->SetInputDimStr(InputDimStr);
                p->SetOutputDimStr(OutputDimStr);
            });
        });
    });
}

// Changes codes only. Going from 49 to 48, a point showing "mm" turns to "cm" with its auto unit
// on and keeps "mm" with it off.
void TVMTHolder::SetInputAndOutputDimUnit(uint8_t InputDimCode, uint8_t OutputDimCode)
{
    FInputDimCode = InputDimCode;
    FOutputDimCode = OutputDimCode;
    WithinUpdate(*this, [&] {
        ForEachItem([&](TVMTItem *p) {
            WithinUpdate(*p, [&] {
                p->SetInputDimCode(InputDimCode);
                p->SetOutputDimCode(OutputDimCode);
            });
        });
    });
}
