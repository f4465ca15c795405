// The first-generation linearisation table's notifications, state, copy and check.
#include "VMTContainer.h"

#include "WithinUpdate.h"

// ---------------------------------------------------------------- notifications

void TVMTHolder::BeginUpdate()
{
    // Brackets nest: only the outermost call clears FChanged, so EndUpdate reports just what
    // happened since then. An inner call that cleared it would lose changes already recorded.
    if (FUpdateCount++ > 0)
        return;
    FChanged = false;
    if (FDestroying)
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnBeginUpdate, static_cast<QObject *>(this));
    if (const TNotifyEvent handler = FOnBeginUpdate)
        handler(this);
}

// Closes one level, and only the step from 1 to 0 notifies: after two BeginUpdate calls the first
// EndUpdate goes 2 to 1 silently, the second reports. Without an open bracket it returns before
// the decrement.
void TVMTHolder::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // The count is 0 by now, so DoChanged delivers the collected change instead of just recording
    // it, ahead of OnEndUpdate.
    if (FChanged)
        DoChanged();
    if (FDestroying)
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnEndUpdate, static_cast<QObject *>(this));
    if (const TNotifyEvent handler = FOnEndUpdate)
        handler(this);
}

void TVMTHolder::DoChanged()
{
    FChanged = true;
    if (UpdateInProgress() || FDestroying)
        return;
    FEventLinks.Deliver(&TBaseEventLink::OnChanged, static_cast<QObject *>(this));
    if (const TNotifyEvent handler = FOnChanged)
        handler(this);
}

// Outside a bracket listeners get the row and its index and no OnChanged. Inside one both are
// dropped, and ten added rows end as a single OnChanged from EndUpdate.
void TVMTHolder::DoItemAdded(int32_t aIndex, TVMTItem *aItem, bool aInserted)
{
    FChanged = true;
    if (UpdateInProgress() || FDestroying)
        return;
    FEventLinks.Deliver(aInserted ? &TVMTHolderEventsLink::OnInsertItem : &TVMTHolderEventsLink::OnAddItem,
                        static_cast<QObject *>(this), aIndex, aItem);
    if (const TVMTItemChangedEvent handler = aInserted ? FOnItemInsert : FOnItemAdd)
        handler(this, aIndex, aItem);
}

void TVMTHolder::DoItemDeleted(int32_t aIndex)
{
    FChanged = true;
    if (UpdateInProgress() || FDestroying)
        return;
    FEventLinks.Deliver(&TVMTHolderEventsLink::OnDelItem, static_cast<QObject *>(this), aIndex);
    if (const TVMTItemDelEvent handler = FOnItemDel)
        handler(this, aIndex);
}

void TVMTHolder::ItemChanged(TVMTItem *aItem, TVMTItemChangedList aWhich)
{
    if (FDestroying)
        return;
    FChangedTimeStamp = aItem->LastChangedTimeStamp();
    FValuesChangedTimeStamp = aItem->LastValueChangedTimeStamp();
    // Outside a bracket the table's units follow the row that changed last. During bulk work they
    // stay as they are, so rows filled one by one do not overwrite them.
    if (!UpdateInProgress()) {
        if (aWhich == vmcAll || aWhich == vmcInputDim) {
            FInputDimStr = aItem->InputDimStr();
            FInputDimCode = aItem->InputDimCode();
        }
        if (aWhich == vmcAll || aWhich == vmcOutputDim) {
            FOutputDimStr = aItem->OutputDimStr();
            FOutputDimCode = aItem->OutputDimCode();
        }
    }
    // Selection is delivered at once, even inside a bracket; OnItemChanged is not, and there the
    // change arrives only as OnChanged.
    if (aWhich == vmcSelectedState)
        FEventLinks.Deliver(&TVMTHolderEventsLink::OnSelectedItem, static_cast<QObject *>(this), aItem);
    FChanged = true;
    if (UpdateInProgress())
        return;
    const int32_t index = aItem->GetIndex();
    FEventLinks.Deliver(&TVMTHolderEventsLink::OnItemChanged, static_cast<QObject *>(this), index, aItem);
    if (const TVMTItemChangedEvent handler = FOnItemChanged)
        handler(this, index, aItem);
}

// ---------------------------------------------------------------- state and copy

void TVMTHolder::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    FEventLinks.Deliver(&TBaseEventLink::OnEnabledChanged, static_cast<QObject *>(this));
}

void TVMTHolder::SetAutoUnitDimByUnitCode(bool Value)
{
    FAutoUnitByUnitCodeOn = Value;
    WithinUpdate(*this, [&] { ForEachItem([&](TVMTItem *p) { p->SetAutoUnitByUnitCodeOn(Value); }); });
}

void TVMTHolder::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TVMTHolder *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        FTableMaxSize = source->FTableMaxSize;
        SetTableSize(source->GetTableSize());
        for (int32_t i = 0; i < GetTableSize(); ++i)
            FItems.At(i)->Assign(source->GetItem(i));
        FInputDimStr = source->InputDimStr();
        FInputDimCode = source->InputDimCode();
        FOutputDimStr = source->OutputDimStr();
        FOutputDimCode = source->OutputDimCode();
        // Row changes can overwrite both stamps through ItemChanged, even in a bracket, so the
        // source's stamps must come after the rows.
        FChangedTimeStamp = source->FChangedTimeStamp;
        FValuesChangedTimeStamp = source->FValuesChangedTimeStamp;
        FValid = source->FValid;
        // Written directly: SetAutoUnitDimByUnitCode would also push the flag into the rows just
        // assigned.
        FAutoUnitByUnitCodeOn = source->FAutoUnitByUnitCodeOn;
        DoChanged();
    });
}

// Moves the row objects themselves, so pointers to them stay valid and Source ends up empty.
// Taking from itself must stop early, or the first loop would free the very rows to be moved.
void TVMTHolder::TakeItemsFrom(TVMTHolder &Source)
{
    if (&Source == this)
        return;
    WithinUpdate(*this, [&] {
        while (!FItems.Empty())
            FreeItemAt(GetTableSize() - 1);
        // Taking at 0 and attaching at the end keeps the order: rows A, B, C arrive at 0, 1, 2.
        while (!Source.FItems.Empty())
            AttachItem(Source.FItems.Take(0), GetTableSize());
        FInputDimStr = Source.FInputDimStr;
        FInputDimCode = Source.FInputDimCode;
        FOutputDimStr = Source.FOutputDimStr;
        FOutputDimCode = Source.FOutputDimCode;
        DoChanged();
    });
}

// ---------------------------------------------------------------- check

bool TVMTHolder::CheckPoints(VMTContainer::TTableCheckError &aError, TVMTItem *&aWrong)
{
    // Must precede GetFirstItem, since a deleted row could otherwise be left in aWrong; it can
    // also empty the table.
    if (FAutoRemoveEmptyItemsBeforeCheck)
        DelEmptyItems();
    aWrong = GetFirstItem();
    const int32_t count = GetTableSize();
    if (count == 0) {
        aError = VMTContainer::tce_TableIsEmpty;
        aWrong = nullptr;
        return false;
    }
    const auto bothNonZero = [](const TVMTItem *p) { return p->InputValue() != 0 && p->OutputValue() != 0; };
    if (count == 1) {
        if (aWrong->InputValue() == 0 && aWrong->OutputValue() != 0)
            aError = VMTContainer::tce_TableItemsIsAllZero;
        return false;
    }
    bool allZero = true;
    // Neighbours are compared, input before output, and the later row is blamed: inputs 1, 2, 2
    // fail at the second pair and report the third row. Equal values fail too.
    for (int32_t i = 0; i + 1 < count; ++i) {
        const TVMTItem *a = GetItem(i);
        TVMTItem *b = GetItem(i + 1);
        if (bothNonZero(a))
            allZero = false;
        // Written as "not less" so that a NaN fails.
        if (!(a->InputValue() < b->InputValue())) {
            aError = VMTContainer::tce_TableInputFieldsNotMonotonIncrescen;
            aWrong = b;
            return false;
        }
        if (!(a->OutputValue() < b->OutputValue())) {
            aError = VMTContainer::tce_TableOutputFieldsNotMonotonIncrescen;
            aWrong = b;
            return false;
        }
    }
    // The loop tests only the left row of each pair, so the last one is tested here: with (0, 0)
    // and (5, 10) only this clears allZero.
    if (bothNonZero(GetLastItem()))
        allZero = false;
    if (allZero) {
        aError = VMTContainer::tce_TableItemsIsAllZero;
        return false;
    }
    return true;
}

bool TVMTHolder::TableCheckIsOk(VMTContainer::TTableCheckError &TableError, bool SelectFirstWrongItem)
{
    TableError = VMTContainer::tce_NoError;
    TVMTItem *wrong = nullptr;
    bool ok = false;
    try {
        ok = CheckPoints(TableError, wrong);
    } catch (...) {
        ok = false;
    }
    if (const TVMTCheckTableIsOkEvent handler = FOnTableCheckIsOk)
        handler(this, ok, TableError, wrong);
    // Both are tested because ok can be false while the code is still tce_NoError, as after a
    // throw before any error was set.
    const bool failed = !ok || TableError != VMTContainer::tce_NoError;
    if (failed && SelectFirstWrongItem && wrong && wrong->VMTHolder() == this) {
        DeSelectAll();
        wrong->SetSelected(true);
    }
    return ok;
}

bool TVMTHolder::TableCheckIsOk(bool SelectFirstWrongItem)
{
    VMTContainer::TTableCheckError error = VMTContainer::tce_NoError;
    return TableCheckIsOk(error, SelectFirstWrongItem);
}
