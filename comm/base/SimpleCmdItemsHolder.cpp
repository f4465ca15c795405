/*
 * Holds the steps of a command sequence and the list that creates them. A step stores its type,
 * command number, callbacks, query parameter and error code, and it marks itself executed as soon
 * as its parameter is read or one of its callbacks is run through it. The list's Add and Insert
 * helpers build steps of a given type, and a runner then sets the error codes.
 * IsAllItemExecuteSuccessed reads those codes afterwards to judge the whole sequence.
 */
#include "SimpleCmdItemsHolder.h"

// ------------------------------------------------------------ TSimpleCmdItem

void TSimpleCmdItem::SetItemType(TSimpleCmdItemType Value)
{
    // An unchanged value returns early, so Changed runs only for a real change; the setters below
    // follow the same rule.
    if (FItemType == Value)
        return;
    FItemType = Value;
    Changed(false);
}

void TSimpleCmdItem::SetCmdNum(int16_t Value)
{
    if (FCmdNum == Value)
        return;
    FCmdNum = Value;
    Changed(false);
}

// This getter has a side effect: it sets FExecuted. Reading the value merely to show or log it
// would therefore make a step that was never sent look executed.
int32_t TSimpleCmdItem::QueryPValue()
{
    FExecuted = true;
    return FQueryPValue;
}

void TSimpleCmdItem::SetQueryPValue(int32_t Value)
{
    if (FQueryPValue == Value)
        return;
    FQueryPValue = Value;
    Changed(false);
}

void TSimpleCmdItem::SetErrorCode(int32_t Value)
{
    if (FErrorCode == Value)
        return;
    FErrorCode = Value;
    Changed(false);
}

// The flag is set before the callback runs, so the callback already sees Executed as true, and it
// stays true when the callback answers false. Executed means tried, not succeeded.
bool TSimpleCmdItem::ExecuteQueryFnc()
{
    FExecuted = true;
    return FQueryFnc ? FQueryFnc() : false;
}

int32_t TSimpleCmdItem::ExecuteControlFnc()
{
    FExecuted = true;
    // -1000 stands for a missing control callback, so a real callback should not use it as an
    // answer; -2000 does the same for the end callback.
    return FControlFnc ? FControlFnc() : -1000;
}

int32_t TSimpleCmdItem::ExecuteEndFnc()
{
    FExecuted = true;
    return FEndFnc ? FEndFnc() : -2000;
}

void TSimpleCmdItem::AssignTo(TPersistent *Dest)
{
    // The fields are written directly, not through the setters, so Changed is not called for each
    // of them. The run state is copied too: a copy of a finished step is itself executed and
    // carries the same error code.
    if (auto *dest = qobject_cast<TSimpleCmdItem *>(Dest)) {
        dest->FItemType = FItemType;
        dest->FCmdNum = FCmdNum;
        dest->FQueryFnc = FQueryFnc;
        dest->FControlFnc = FControlFnc;
        dest->FEndFnc = FEndFnc;
        dest->FQueryPValue = FQueryPValue;
        dest->FErrorCode = FErrorCode;
        dest->FExecuted = FExecuted;
        return;
    }
    TMyCollectionItem::AssignTo(Dest);
}

// ----------------------------------------------------------- TSimpleCmdItems

TSimpleCmdItems::TSimpleCmdItems(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TSimpleCmdItem>())
{
}

TSimpleCmdItem *TSimpleCmdItems::GetItem(int32_t Index) const
{
    // The cast holds because the constructor gives the collection TSimpleCmdItem as its item
    // class.
    return static_cast<TSimpleCmdItem *>(TMyCollection::GetItem(Index));
}

void TSimpleCmdItems::SetItem(int32_t Index, TSimpleCmdItem *Value)
{
    TMyCollection::SetItem(Index, Value);
}

TSimpleCmdItem *TSimpleCmdItems::Add()
{
    return static_cast<TSimpleCmdItem *>(TMyCollection::Add());
}

TSimpleCmdItem *TSimpleCmdItems::Insert(int32_t Index)
{
    return static_cast<TSimpleCmdItem *>(TMyCollection::Insert(Index));
}

TSimpleCmdItem *TSimpleCmdItems::FirstItem() const
{
    return static_cast<TSimpleCmdItem *>(TMyCollection::FirstItem());
}

TSimpleCmdItem *TSimpleCmdItems::LastItem() const
{
    return static_cast<TSimpleCmdItem *>(TMyCollection::LastItem());
}

// The new step keeps its initial error code of -1, so it counts as failed until a runner stores 0.
TSimpleCmdItem *TSimpleCmdItems::AddNewCmdItem(int16_t aCmdNum, TQFunctionType aQueryFnc, int32_t aQueryPValue)
{
    TSimpleCmdItem *item = Add();
    item->SetItemType(SCmdIt_QueryFnc);
    item->SetCmdNum(aCmdNum);
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetQueryPValue(aQueryPValue);
    return item;
}

TSimpleCmdItem *TSimpleCmdItems::InsertNewCmdItem(int32_t aIndex, int16_t aCmdNum, TQFunctionType aQueryFnc,
                                                  int32_t aQueryPValue)
{
    TSimpleCmdItem *item = Insert(aIndex);
    item->SetItemType(SCmdIt_QueryFnc);
    item->SetCmdNum(aCmdNum);
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetQueryPValue(aQueryPValue);
    return item;
}

TSimpleCmdItem *TSimpleCmdItems::AddNewControlItem(int16_t aCmdNum, TControlFunctionType aControlFnc)
{
    TSimpleCmdItem *item = Add();
    item->SetItemType(SCmdIt_ControlFnc);
    item->SetCmdNum(aCmdNum);
    item->SetControlFnc(std::move(aControlFnc));
    return item;
}

TSimpleCmdItem *TSimpleCmdItems::InsertNewControlItem(int32_t aIndex, int16_t aCmdNum,
                                                      TControlFunctionType aControlFnc)
{
    TSimpleCmdItem *item = Insert(aIndex);
    item->SetItemType(SCmdIt_ControlFnc);
    item->SetCmdNum(aCmdNum);
    item->SetControlFnc(std::move(aControlFnc));
    return item;
}

// An end step may carry all three callbacks; its type, not the callbacks present, marks it as the
// end.
TSimpleCmdItem *TSimpleCmdItems::AddNewEndItem(int16_t aCmdNum, TEndFunctionType aEndFnc,
                                               TControlFunctionType aControlFnc, TQFunctionType aQueryFnc,
                                               int32_t aQueryPValue)
{
    TSimpleCmdItem *item = Add();
    item->SetItemType(SCmdIt_EndFnc);
    item->SetCmdNum(aCmdNum);
    item->SetEndFnc(std::move(aEndFnc));
    item->SetControlFnc(std::move(aControlFnc));
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetQueryPValue(aQueryPValue);
    return item;
}

bool TSimpleCmdItems::IsAllItemExecuteSuccessed() const
{
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TSimpleCmdItem *item = GetItem(i);
        // Control and end steps are left out because their code may still be the initial -1. Query
        // 0, control -1, end -1 gives true; a second query step still at -1 gives false.
        if (item->ItemType() != SCmdIt_ControlFnc && item->ItemType() != SCmdIt_EndFnc && item->ErrorCode() != 0)
            return false;
    }
    return true;
}
