/*
 * Keeps an ordered list of command steps and walks it to find the next request to send. InitStart
 * resets the values of a run; NextRequest then takes the selected step, lets Decide run its
 * functions, and returns a request, moves on or ends with an empty one. It needs a selected step
 * to begin with. The selection index is shared by stepping, jumps and end functions, while each
 * step keeps its own last index value, response codes and state. Step counting is separate and
 * gives a total that can be raised or lowered.
 */
#include "CmdSchedulerHolder.h"

namespace {

// An index function that never reports the end stops being counted here.
constexpr int32_t MaxIndexCalls = 1 << 24;

} // namespace

// ============================================================ TBaseSchedulerItem

void TBaseSchedulerItem::InitValues()
{
    TBaseItem::InitValues();
    FItemType = ScdIt_QueryFnc;
    FItemGroupID = 0;
    FEnabledState = true;
    FAutoIndexIncrementModeOn = false;
    FRequestCmdNum = 0;
    FRequestDataType = ScdIReDt_Integer;
    FRequestDataByte = 0;
    FRequestDataStr.clear();
    // An index function returns -1 for its end, so a new item starts out as if at the end;
    // ClearLastIndexFncResultValues puts 0 here before a run.
    FLastIndexNum = -1;
    FLastIndexStr.clear();
    FQueryFnc = nullptr;
    FControlFnc = nullptr;
    FIndexNumberFnc = nullptr;
    FIndexStrFnc = nullptr;
    FSeparatorFnc = nullptr;
    FErrorFnc = nullptr;
    FEndFnc = nullptr;
    FResponseCodes = {};
    FItemErrorState = ScdISt_NotDef;
    FCalcAddOk = false;
}

// Returns true only when the field really changed. The setters call Changed on that result alone,
// so writing the same value again notifies nobody.
template <class T>
static bool StoreIfDiffers(T &aField, const T &aValue)
{
    if (aField == aValue)
        return false;
    aField = aValue;
    return true;
}

void TBaseSchedulerItem::SetItemType(TScdItemType Value)
{
    if (StoreIfDiffers(FItemType, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetEnabled(bool Value)
{
    if (StoreIfDiffers(FEnabledState, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetAutoIndexFncIncModeOn(bool Value)
{
    if (StoreIfDiffers(FAutoIndexIncrementModeOn, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetRequestCommandNumber(int32_t Value)
{
    if (StoreIfDiffers(FRequestCmdNum, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetRequestDataType(TScdItemRequestDataType Value)
{
    if (StoreIfDiffers(FRequestDataType, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetRequestDataByte(int32_t Value)
{
    if (StoreIfDiffers(FRequestDataByte, Value))
        Changed(false);
}

void TBaseSchedulerItem::SetRequestDataStr(const QString &Value)
{
    if (StoreIfDiffers(FRequestDataStr, Value))
        Changed(false);
}

// Reading can have a side effect: in auto-increment mode with a number function, it returns the
// current index and moves on to the next. With 0 stored and a function that adds 1, the first read
// gives 0 and the second 1. Read it once per request.
int32_t TBaseSchedulerItem::RequestDataByte()
{
    if (!FIndexNumberFnc || !FAutoIndexIncrementModeOn)
        return FRequestDataByte;
    const int32_t current = FLastIndexNum;
    FLastIndexNum = FIndexNumberFnc(this, current);
    return current;
}

QString TBaseSchedulerItem::RequestDataStr()
{
    // The text follows the same pattern: the value before the step is handed out, and the fixed
    // text is used when the mode is off or the function is absent.
    if (!FIndexStrFnc || !FAutoIndexIncrementModeOn)
        return FRequestDataStr;
    const QString current = FLastIndexStr;
    FLastIndexStr = FIndexStrFnc(this, current);
    return current;
}

// Unlike the other Execute methods this one leaves the item's state alone, so asking whether a
// step may be sent does not mark it as done.
int32_t TBaseSchedulerItem::ExecuteQueryFnc()
{
    return FQueryFnc ? FQueryFnc(this) : ScdNoQueryFnc;
}

int32_t TBaseSchedulerItem::ExecuteControlFnc()
{
    if (!FControlFnc)
        return ScdNoControlFnc;
    // The state is set before the call, so that a function which sets another state on the item
    // has the last word.
    SetEStateSuccessedState();
    return FControlFnc(this);
}

int32_t TBaseSchedulerItem::ExecuteSeparatorFnc()
{
    if (!FSeparatorFnc)
        return ScdNoSeparatorFnc;
    SetEStateSuccessedState();
    return FSeparatorFnc(this);
}

// The function receives the stored response codes, so SetResponseCodes has to come before this
// call.
int32_t TBaseSchedulerItem::ExecuteErrorFnc()
{
    if (!FErrorFnc)
        return ScdNoErrorFnc;
    SetEStateSuccessedState();
    return FErrorFnc(this, FResponseCodes);
}

// Advances the index by one call and returns -1 at the end of the sequence, otherwise 0. The
// request data type picks the function; one set for the other type is not used and gives
// ScdNoIndexFnc.
int32_t TBaseSchedulerItem::ExecuteIndexFnc(bool aCopyResultToRequestData)
{
    if (!IsIndexFncPresent())
        return ScdNoIndexFnc;
    if (FRequestDataType == ScdIReDt_Integer) {
        if (!FIndexNumberFnc)
            return ScdNoIndexFnc;
        SetEStateSuccessedState();
        FLastIndexNum = FIndexNumberFnc(this, FLastIndexNum);
        // The end value is copied as well: when the function returns -1, the request data byte
        // becomes -1 too.
        if (aCopyResultToRequestData)
            SetRequestDataByte(FLastIndexNum);
        return FLastIndexNum == -1 ? -1 : 0;
    }
    if (!FIndexStrFnc)
        return ScdNoIndexFnc;
    SetEStateSuccessedState();
    FLastIndexStr = FIndexStrFnc(this, FLastIndexStr);
    if (aCopyResultToRequestData)
        SetRequestDataStr(FLastIndexStr);
    return FLastIndexStr.isEmpty() ? -1 : 0;
}

// The flag goes in with the caller's value and comes back as the function leaves it; the result
// only mirrors it, 0 for true and -1 for false.
int32_t TBaseSchedulerItem::ExecuteEndFnc(bool &aEndOkNoError)
{
    if (!FEndFnc)
        return ScdNoEndFnc;
    SetEStateSuccessedState();
    FEndFnc(this, aEndOkNoError);
    return aEndOkNoError ? 0 : -1;
}

void TBaseSchedulerItem::SetResponseCodes(uint8_t aCommunicationError, uint8_t aCommandResponse,
                                          uint8_t aDeviceStatus)
{
    // The three codes are compared as one value, so a change in one of them is enough to notify,
    // and there is one notification rather than three.
    if (StoreIfDiffers(FResponseCodes, TScdItemResponseCodes{aCommunicationError, aCommandResponse, aDeviceStatus}))
        Changed(false);
}

void TBaseSchedulerItem::InitResponseCodes()
{
    FResponseCodes = {};
    Changed(false);
}

void TBaseSchedulerItem::SetEState(TScdItemEStateType aState)
{
    if (StoreIfDiffers(FItemErrorState, aState))
        Changed(false);
}

void TBaseSchedulerItem::ClearLastIndexFncResultValues()
{
    // Sets 0 and not -1, because -1 is the end mark; the next call of the number function
    // therefore receives 0.
    FLastIndexNum = 0;
    FLastIndexStr.clear();
    Changed(false);
}

void TBaseSchedulerItem::CopyLastIndexNStrToRequestData()
{
    // Only the value that fits the data type is copied; the request field of the other type keeps
    // what it had.
    if (FRequestDataType == ScdIReDt_Integer)
        SetRequestDataByte(FLastIndexNum);
    else
        SetRequestDataStr(FLastIndexStr);
}

TCmdSchedulerItems *TBaseSchedulerItem::MyCmdSchedulerItems() const
{
    // Null when the item is in no collection or in one of another class; the three lookups below
    // then return null as well.
    return qobject_cast<TCmdSchedulerItems *>(Collection());
}

TBaseSchedulerItem *TBaseSchedulerItem::GetNextSelectedItem() const
{
    TCmdSchedulerItems *items = MyCmdSchedulerItems();
    return items ? items->GetNextSelectedItem() : nullptr;
}

TBaseSchedulerItem *TBaseSchedulerItem::GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum,
                                                             int32_t aGroupID) const
{
    TCmdSchedulerItems *items = MyCmdSchedulerItems();
    return items ? items->GetNextSeparatorItem(aLastIndex, aCmdNum, aGroupID) : nullptr;
}

TBaseSchedulerItem *TBaseSchedulerItem::GetNextNPluszNItem(int32_t aStepNNum) const
{
    TCmdSchedulerItems *items = MyCmdSchedulerItems();
    return items ? items->GetNextNPluszNItem(aStepNNum) : nullptr;
}

void TBaseSchedulerItem::AssignTo(TPersistent *Dest)
{
    // The fields are written directly, without the setters, so this block raises no Changed on the
    // target. Run state goes along with the settings: last index values, response codes, error
    // state and the mark that the step is already counted. A new field has to be added here, or
    // copies will lack it.
    if (auto *dest = qobject_cast<TBaseSchedulerItem *>(Dest)) {
        dest->FItemType = FItemType;
        dest->FItemGroupID = FItemGroupID;
        dest->FRequestDataType = FRequestDataType;
        dest->FEnabledState = FEnabledState;
        dest->FAutoIndexIncrementModeOn = FAutoIndexIncrementModeOn;
        dest->FRequestCmdNum = FRequestCmdNum;
        dest->FRequestDataByte = FRequestDataByte;
        dest->FRequestDataStr = FRequestDataStr;
        dest->FLastIndexNum = FLastIndexNum;
        dest->FLastIndexStr = FLastIndexStr;
        dest->FQueryFnc = FQueryFnc;
        dest->FControlFnc = FControlFnc;
        dest->FIndexNumberFnc = FIndexNumberFnc;
        dest->FIndexStrFnc = FIndexStrFnc;
        dest->FSeparatorFnc = FSeparatorFnc;
        dest->FErrorFnc = FErrorFnc;
        dest->FEndFnc = FEndFnc;
        dest->FResponseCodes = FResponseCodes;
        dest->FItemErrorState = FItemErrorState;
        dest->FCalcAddOk = FCalcAddOk;
    }
    TBaseItem::AssignTo(Dest);
}

// ============================================================ TCmdSchedulerItems

TCmdSchedulerItems::TCmdSchedulerItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TCmdSchedulerItem>())
{
}

TCmdSchedulerItem *TCmdSchedulerItems::GetItem(int32_t Index) const
{
    // An index out of range gives null instead of reaching the base class. FirstItem and LastItem
    // rely on this for an empty list, where Count() - 1 is -1.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return qobject_cast<TCmdSchedulerItem *>(TBaseItems::GetItem(Index));
}

void TCmdSchedulerItems::SetItem(int32_t Index, TCmdSchedulerItem *Value)
{
    // An index out of range is ignored without any report to the caller.
    if (Index >= 0 && Index < Count())
        TBaseItems::SetItem(Index, Value);
}

TCmdSchedulerItem *TCmdSchedulerItems::FirstItem() const
{
    return GetItem(0);
}

TCmdSchedulerItem *TCmdSchedulerItems::LastItem() const
{
    return GetItem(Count() - 1);
}

// --------------------------------------------------------------------- adding

int32_t TCmdSchedulerItems::TakeGroup(int32_t aGroupID)
{
    // Group 0 means the group used last. After Clear the last group is -1, which the maximum turns
    // into 0. Steps added with 0, 5 and 0 thus get the groups 0, 5 and 5.
    const int32_t group = aGroupID != 0 ? aGroupID : std::max(FLastGroupID, 0);
    FLastGroupID = group;
    return group;
}

TCmdSchedulerItem *TCmdSchedulerItems::NewStep(int32_t aIndex, TScdItemType aType, int32_t aCmdNum,
                                               int32_t aGroupID)
{
    // A negative index appends, and one past the end is cut to the end: 9 in a list of 3 steps
    // inserts at 3.
    auto *item = qobject_cast<TCmdSchedulerItem *>(aIndex < 0 ? Add() : Insert(std::min(aIndex, Count())));
    // The update stays open on return so that the caller can fill in the rest; each caller must
    // end it with EndUpdate.
    item->BeginUpdate();
    item->SetItemType(aType);
    item->SetRequestCommandNumber(aCmdNum);
    item->SetGroupID(TakeGroup(aGroupID));
    return item;
}

// This overload makes an integer step and the next one a text step. The data type set here later
// decides which of the two index functions runs.
TCmdSchedulerItem *TCmdSchedulerItems::InsertNewQueryFnc(int32_t aIndex, int32_t aCmdNum, int32_t aRequestDataByte,
                                                         int32_t aGroupID, TScdQueryFunctionType aQueryFnc,
                                                         TScdIndexFunctionNumberType aIndexNumberFnc,
                                                         TScdErrorFunctionType aErrorFnc)
{
    TCmdSchedulerItem *item = NewStep(aIndex, ScdIt_QueryFnc, aCmdNum, aGroupID);
    item->SetRequestDataType(ScdIReDt_Integer);
    item->SetRequestDataByte(aRequestDataByte);
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetIndexNumberFnc(std::move(aIndexNumberFnc));
    item->SetErrorFnc(std::move(aErrorFnc));
    item->EndUpdate();
    return item;
}

TCmdSchedulerItem *TCmdSchedulerItems::InsertNewQueryFnc(int32_t aIndex, int32_t aCmdNum,
                                                         const QString &aRequestDataStr, int32_t aGroupID,
                                                         TScdQueryFunctionType aQueryFnc,
                                                         TScdIndexFunctionStringType aIndexStrFnc,
                                                         TScdErrorFunctionType aErrorFnc)
{
    TCmdSchedulerItem *item = NewStep(aIndex, ScdIt_QueryFnc, aCmdNum, aGroupID);
    item->SetRequestDataType(ScdIReDt_String);
    item->SetRequestDataStr(aRequestDataStr);
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetIndexStrFnc(std::move(aIndexStrFnc));
    item->SetErrorFnc(std::move(aErrorFnc));
    item->EndUpdate();
    return item;
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewQueryFnc(int32_t aCmdNum, int32_t aRequestDataByte, int32_t aGroupID,
                                                      TScdQueryFunctionType aQueryFnc,
                                                      TScdIndexFunctionNumberType aIndexNumberFnc,
                                                      TScdErrorFunctionType aErrorFnc)
{
    return InsertNewQueryFnc(-1, aCmdNum, aRequestDataByte, aGroupID, std::move(aQueryFnc), std::move(aIndexNumberFnc),
                             std::move(aErrorFnc));
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewQueryFnc(int32_t aCmdNum, const QString &aRequestDataStr,
                                                      int32_t aGroupID, TScdQueryFunctionType aQueryFnc,
                                                      TScdIndexFunctionStringType aIndexStrFnc,
                                                      TScdErrorFunctionType aErrorFnc)
{
    return InsertNewQueryFnc(-1, aCmdNum, aRequestDataStr, aGroupID, std::move(aQueryFnc), std::move(aIndexStrFnc),
                             std::move(aErrorFnc));
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewIndexFnc(int32_t aCmdNum, int32_t aRequestDataByte,
                                                      TScdIndexFunctionNumberType aIndexNumberFnc, int32_t aGroupID,
                                                      TScdQueryFunctionType aQueryFnc, TScdErrorFunctionType aErrorFnc)
{
    // Refused before NewStep runs, so neither the list nor the last used group changes.
    if (!aIndexNumberFnc)
        return nullptr;
    TCmdSchedulerItem *item = NewStep(-1, ScdIt_IndexFnc, aCmdNum, aGroupID);
    item->SetRequestDataType(ScdIReDt_Integer);
    item->SetRequestDataByte(aRequestDataByte);
    // The start value is stored as the last index value too, because that is what the index
    // function receives on its next call. InitStart sets it to 0 again.
    item->SetLastIndexNumFncResult(aRequestDataByte);
    item->SetIndexNumberFnc(std::move(aIndexNumberFnc));
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetErrorFnc(std::move(aErrorFnc));
    item->EndUpdate();
    return item;
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewIndexFnc(int32_t aCmdNum, const QString &aRequestDataStr,
                                                      TScdIndexFunctionStringType aIndexStrFnc, int32_t aGroupID,
                                                      TScdQueryFunctionType aQueryFnc, TScdErrorFunctionType aErrorFnc)
{
    if (!aIndexStrFnc)
        return nullptr;
    TCmdSchedulerItem *item = NewStep(-1, ScdIt_IndexFnc, aCmdNum, aGroupID);
    item->SetRequestDataType(ScdIReDt_String);
    item->SetRequestDataStr(aRequestDataStr);
    // Same for the text: the start text is what the index function is given next, until InitStart
    // empties it.
    item->SetLastIndexStrFncResult(aRequestDataStr);
    item->SetIndexStrFnc(std::move(aIndexStrFnc));
    item->SetQueryFnc(std::move(aQueryFnc));
    item->SetErrorFnc(std::move(aErrorFnc));
    item->EndUpdate();
    return item;
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewControlFnc(int32_t aCmdNum, TScdControlFunctionType aControlFnc,
                                                        int32_t aGroupID)
{
    // A control step without its function is refused, whereas separator and end steps are accepted
    // without one.
    if (!aControlFnc)
        return nullptr;
    TCmdSchedulerItem *item = NewStep(-1, ScdIt_ControlFnc, aCmdNum, aGroupID);
    item->SetControlFnc(std::move(aControlFnc));
    item->EndUpdate();
    return item;
}

// The function is optional: a separator without one still serves as a jump target, since the
// search also accepts the item type alone.
TCmdSchedulerItem *TCmdSchedulerItems::AddNewSeparatorFnc(int32_t aCmdNum, int32_t aGroupID,
                                                          TScdSeparatorFunctionType aSeparatorFnc)
{
    TCmdSchedulerItem *item = NewStep(-1, ScdIt_SeparatorFnc, aCmdNum, aGroupID);
    item->SetSeparatorFnc(std::move(aSeparatorFnc));
    item->EndUpdate();
    return item;
}

TCmdSchedulerItem *TCmdSchedulerItems::AddNewEndFnc(int32_t aCmdNum, TScdEndFunctionType aEndFnc, int32_t aGroupID)
{
    // Without a function the step does nothing: Decide passes over it and ExecuteAllEndFunctions
    // leaves it out.
    TCmdSchedulerItem *item = NewStep(-1, ScdIt_EndFnc, aCmdNum, aGroupID);
    item->SetEndFnc(std::move(aEndFnc));
    item->EndUpdate();
    return item;
}

bool TCmdSchedulerItems::AddFromOtherItem(TMyCollectionItem *aOtherItem)
{
    auto *other = qobject_cast<TCmdSchedulerItem *>(aOtherItem);
    if (!other)
        return false;
    // The copy keeps its own group number, as TakeGroup is not involved and the last used group
    // stays as it is.
    Add()->Assign(other);
    return true;
}

void TCmdSchedulerItems::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TCmdSchedulerItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Without this check Clear would empty the source before anything was copied.
    if (source == this)
        return;
    BeginUpdate();
    Clear();
    // These are copied after Clear, which would otherwise set the last group back to -1. The
    // selection stays meaningful because the steps are added in the source's order.
    FLastSelectedItemIndex = source->FLastSelectedItemIndex;
    FAllCmdStepNumber = source->FAllCmdStepNumber;
    FLastGroupID = source->FLastGroupID;
    for (int32_t i = 0; i < source->Count(); ++i)
        AddFromOtherItem(source->GetItem(i));
    EndUpdate();
}

void TCmdSchedulerItems::Clear()
{
    TBaseItems::Clear();
    // Only the group memory is reset here; the selection index is not written, and
    // ClearAndInitLastSItem is the call that resets it too.
    FLastGroupID = -1;
}

void TCmdSchedulerItems::ClearAndInitLastSItem()
{
    Clear();
    FLastSelectedItemIndex = -1;
}

// ------------------------------------------------------------------ selection

void TCmdSchedulerItems::SetLastSelectedItemIndex(int32_t Value)
{
    if (FLastSelectedItemIndex == Value)
        return;
    FLastSelectedItemIndex = Value;
    Changed();
}

TCmdSchedulerItem *TCmdSchedulerItems::GetNextSelectedItem() const
{
    // Starts one past the selection and skips disabled steps: from -1 the search begins at 0, from
    // 2 at 3. The maximum keeps a selection below -1 from giving a negative index.
    for (int32_t i = std::max(FLastSelectedItemIndex + 1, 0); i < Count(); ++i)
        if (GetItem(i)->Enabled())
            return GetItem(i);
    return nullptr;
}

TCmdSchedulerItem *TCmdSchedulerItems::StepNextSelectedItem()
{
    TCmdSchedulerItem *next = GetNextSelectedItem();
    // The selection stays where it is when no enabled step follows. The field is written directly,
    // so a step of the run raises no Changed from here, unlike SetLastSelectedItemIndex.
    if (next)
        FLastSelectedItemIndex = next->Index();
    return next;
}

TCmdSchedulerItem *TCmdSchedulerItems::GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID,
                                                            bool aChangeItemSErState,
                                                            TScdItemEStateType aNewSuccessedErrorState)
{
    // An aLastIndex of -1 means to start after the current selection; another value replaces the
    // selection as the starting point.
    const int32_t from = (aLastIndex == -1 ? FLastSelectedItemIndex : aLastIndex) + 1;
    for (int32_t i = std::max(from, 0); i < Count(); ++i) {
        TCmdSchedulerItem *item = GetItem(i);
        if (!item->Enabled())
            continue;
        // A step counts as a separator by its function or by its type, so a step of another type
        // that carries a separator function can be a target too.
        const bool separator = item->IsSeparatorFncPresent() || item->ItemType() == ScdIt_SeparatorFnc;
        if (separator && (aCmdNum == 0 || item->RequestCommandNumber() == aCmdNum)
            && (aGroupID == 0 || item->GroupID() == aGroupID))
            return item;
        // Enabled steps passed on the way get the new state, but separators that fail the command
        // or group filter do not. If no target is found, the steps passed up to the end of the
        // list keep that new state.
        if (!separator && aChangeItemSErState)
            item->SetEState(aNewSuccessedErrorState);
    }
    return nullptr;
}

TCmdSchedulerItem *TCmdSchedulerItems::GetNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum,
                                                            int32_t aGroupID) const
{
    // The cast does no harm to the const promise: with the change flag false, the search writes to
    // no item.
    return const_cast<TCmdSchedulerItems *>(this)->GetNextSeparatorItem(aLastIndex, aCmdNum, aGroupID, false,
                                                                        ScdISt_NotDef);
}

TCmdSchedulerItem *TCmdSchedulerItems::StepNextSeparatorItem(int32_t aLastIndex, int32_t aCmdNum, int32_t aGroupID,
                                                             bool aChangeItemSErState,
                                                             TScdItemEStateType aNewSuccessedErrorState)
{
    TCmdSchedulerItem *found =
        GetNextSeparatorItem(aLastIndex, aCmdNum, aGroupID, aChangeItemSErState, aNewSuccessedErrorState);
    // A failed search leaves the selection in place, so the caller has to act on the null result.
    if (found)
        FLastSelectedItemIndex = found->Index();
    return found;
}

TCmdSchedulerItem *TCmdSchedulerItems::StepNextSeparatorItem(bool aChangeItemSErState,
                                                             TScdItemEStateType aNewSuccessedErrorState)
{
    return StepNextSeparatorItem(-1, 0, 0, aChangeItemSErState, aNewSuccessedErrorState);
}

// The last step is never a target.
TCmdSchedulerItem *TCmdSchedulerItems::GetNextNPluszNItem(int32_t aStepNNum) const
{
    // With 10 steps and step 3 selected, 2 leads to step 5, while 6 would reach step 9, the last
    // one, and gives null. A disabled target also gives null; the search does not go on to the
    // next enabled step.
    const int32_t target = FLastSelectedItemIndex + aStepNNum;
    if (aStepNNum < 1 || target < 0 || target >= Count() - 1)
        return nullptr;
    TCmdSchedulerItem *item = GetItem(target);
    return item->Enabled() ? item : nullptr;
}

TCmdSchedulerItem *TCmdSchedulerItems::StepNextNPluszNItem(int32_t aStepNNum, bool aChangeItemSErState,
                                                           TScdItemEStateType aNewSuccessedErrorState)
{
    TCmdSchedulerItem *found = GetNextNPluszNItem(aStepNNum);
    if (!found)
        return nullptr;
    // Only the steps strictly between selection and target are marked: going from 3 to 6 marks 4
    // and 5 if they are enabled. This must come before the selection moves, as the loop starts
    // from it.
    if (aChangeItemSErState)
        for (int32_t i = FLastSelectedItemIndex + 1; i < found->Index(); ++i)
            if (GetItem(i)->Enabled())
                GetItem(i)->SetEState(aNewSuccessedErrorState);
    FLastSelectedItemIndex = found->Index();
    return found;
}

// ------------------------------------------------------------------ run state

void TCmdSchedulerItems::InitLastIndexFncResultValues()
{
    // The bracket puts the Changed calls of the single items inside one update of the list.
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->ClearLastIndexFncResultValues();
    EndUpdate();
}

void TCmdSchedulerItems::InitResponseCodes()
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->InitResponseCodes();
    EndUpdate();
}

void TCmdSchedulerItems::InitEStates()
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->InitEState();
    EndUpdate();
}

// Group and command given (0 or more): both match; one given: that one; none: all.
bool TCmdSchedulerItems::Matches(const TBaseSchedulerItem *aItem, int32_t aGroupID, int32_t aCmdNum) const
{
    // Here 0 is a real group or command number and only a negative value means any, unlike
    // GetNextSeparatorItem, where 0 means any.
    if (aGroupID >= 0 && aItem->GroupID() != aGroupID)
        return false;
    return aCmdNum < 0 || aItem->RequestCommandNumber() == aCmdNum;
}

bool TCmdSchedulerItems::IsAllCmdSuccessfullProcessed(int32_t aGroupID, int32_t aCmdNum) const
{
    // An empty list counts as not processed. A filled list in which no enabled step matches gives
    // true, because nothing contradicts it.
    if (Count() == 0)
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TCmdSchedulerItem *item = GetItem(i);
        if (item->Enabled() && Matches(item, aGroupID, aCmdNum) && !item->IsCmdSuccessfullOk())
            return false;
    }
    return true;
}

bool TCmdSchedulerItems::ExecuteAllEndFunctions(int32_t aGroupID, int32_t aCmdNum, bool &aEndOkNoError,
                                                uint16_t aStartIndex)
{
    // The result only tells whether the start index lies in the list; it is true even when no end
    // function was run.
    if (Count() == 0 || aStartIndex >= Count())
        return false;
    for (int32_t i = aStartIndex; i < Count(); ++i) {
        TCmdSchedulerItem *item = GetItem(i);
        if (!item->Enabled() || item->ItemType() != ScdIt_EndFnc || !Matches(item, aGroupID, aCmdNum)
            || !item->IsEndFncPresent())
            continue;
        // The flag is passed on from one function to the next, so the last function to write it
        // decides: false followed by true ends as true, and false followed by a function that
        // leaves it alone stays false.
        const int32_t result = item->ExecuteEndFnc(aEndOkNoError);
        if (result == 0)
            aEndOkNoError = true;
        else if (result == -1)
            aEndOkNoError = false;
    }
    return true;
}

bool TCmdSchedulerItems::ExecuteAllEndFunctionFromItem(TBaseSchedulerItem *aFromItem, bool &aEndOkNoError,
                                                       bool aCheckGroupID, bool aCheckCmdNum)
{
    // The item must belong to this list, because its index is used as the starting position here.
    // The item itself is included in the run.
    if (!aFromItem || !aFromItem->Enabled() || aFromItem->Index() < 0)
        return false;
    // A filter that is not wanted is passed as -1, which Matches reads as any.
    return ExecuteAllEndFunctions(aCheckGroupID ? aFromItem->GroupID() : -1,
                                  aCheckCmdNum ? aFromItem->RequestCommandNumber() : -1, aEndOkNoError,
                                  uint16_t(aFromItem->Index()));
}

bool TCmdSchedulerItems::ExecuteAllEndFunctionsFromLastSelectedItem(bool &aEndOkNoError, bool aCheckGroupID,
                                                                    bool aCheckCmdNum)
{
    // With nothing selected the pointer is null, and the called method answers false.
    return ExecuteAllEndFunctionFromItem(LastSelectedItem(), aEndOkNoError, aCheckGroupID, aCheckCmdNum);
}

// --------------------------------------------------------------- step counting

int32_t TCmdSchedulerItems::IndexCallCount(TBaseSchedulerItem *aItem)
{
    // Counts by really running the index function until its end mark, so whatever the function
    // does besides happens here too. The call that returns the end mark is included: values 1, 2,
    // 3 and -1 make 4. The item must have an index function, which CountFrom checks first.
    int32_t calls = 0;
    if (aItem->IndexNumberFnc()) {
        int32_t value = 0;
        do {
            value = aItem->IndexNumberFnc()(aItem, value);
            ++calls;
        } while (value != -1 && calls < MaxIndexCalls);
        return calls;
    }
    // Begins with a blank because an empty text is the end mark.
    QString text = QStringLiteral(" ");
    do {
        text = aItem->IndexStrFnc()(aItem, text);
        ++calls;
    } while (!text.isEmpty() && calls < MaxIndexCalls);
    return calls;
}

int32_t TCmdSchedulerItems::CountFrom(int32_t aFrom, bool aCalcInIndexFnc)
{
    if (Count() == 0 || aFrom < 0)
        return -1;
    int32_t steps = 0;
    for (int32_t i = aFrom; i < Count(); ++i) {
        TCmdSchedulerItem *item = GetItem(i);
        // With the flag set, an index function counts with all its calls; otherwise a step counts
        // as one if it has a query function or is a query step. A query step, an index step of 4
        // calls and no query function, and a bare separator make 5 with the flag and 1 without.
        // Disabled steps are counted as well.
        if (aCalcInIndexFnc && item->IsIndexFncPresent())
            steps += IndexCallCount(item);
        else if (item->IsQueryFncPresent() || item->ItemType() == ScdIt_QueryFnc)
            ++steps;
        // Marked even when the step added nothing, so that a later partial count does not stop at
        // it.
        item->SetCalcAddOk(true);
    }
    // Puts the last index values of the whole list back to 0 and empty, so counting this way in
    // the middle of a run loses the place of its index functions.
    if (aCalcInIndexFnc)
        InitLastIndexFncResultValues();
    return steps;
}

int32_t TCmdSchedulerItems::CalculateStepNumber(bool aCalcInIndexFnc)
{
    // An empty list gives -1 and leaves the stored total as it was.
    if (Count() == 0)
        return -1;
    FAllCmdStepNumber = CountFrom(0, aCalcInIndexFnc);
    return FAllCmdStepNumber;
}

int32_t TCmdSchedulerItems::CalculateStepNumberFromLastAddOkAndAdd(bool aCalcInIndexFnc)
{
    if (Count() == 0)
        return -1;
    // Looks for the first step not yet counted. Everything from there on is added, marked or not,
    // so new steps belong at the end of the list: a total of 5 with two query steps appended
    // becomes 7.
    int32_t first = 0;
    while (first < Count() && GetItem(first)->CalcAddOk())
        ++first;
    if (first >= Count())
        return FAllCmdStepNumber;
    FAllCmdStepNumber += CountFrom(first, false);
    if (aCalcInIndexFnc)
        InitLastIndexFncResultValues();
    return FAllCmdStepNumber;
}

int32_t TCmdSchedulerItems::AddCmdStepNumber(int32_t aValue)
{
    // A negative value is ignored, so this call cannot lower the total.
    if (aValue >= 0)
        FAllCmdStepNumber += aValue;
    return FAllCmdStepNumber;
}

int32_t TCmdSchedulerItems::DecCmdStepNumber(int32_t aValue)
{
    // The total stops at 0: taking 5 from 3 gives 0, not -2.
    if (aValue >= 0)
        FAllCmdStepNumber = std::max(FAllCmdStepNumber - aValue, 0);
    return FAllCmdStepNumber;
}

// ------------------------------------------------------------- run contract

TCmdSchedulerItems::TStepOutcome TCmdSchedulerItems::Decide(TCmdSchedulerItem *aItem,
                                                            TBaseSchedulerItem *aJustAnswered,
                                                            TScdRequest &aRequest)
{
    // True when the selected step is the one whose reply has just come in. A plain query step is
    // then finished, where otherwise it would be sent.
    const bool answered = aItem == aJustAnswered;
    // A jump that finds no target ends the run instead of going on with the next step.
    auto moved = [](TCmdSchedulerItem *aFound) { return aFound ? TStepOutcome::Moved : TStepOutcome::End; };
    // The order of these checks matters: end steps are tested by type first, so a control function
    // on one is not run here.
    if (aItem->ItemType() == ScdIt_EndFnc) {
        // The verdict of the end function is dropped; within a run an end step leads on to the
        // next step either way.
        bool ok = true;
        aItem->ExecuteEndFnc(ok);
        return TStepOutcome::Next;
    }
    // The presence of the function decides, not the type, so a query step that carries a control
    // function is handled as a control step and sends nothing.
    if (aItem->IsControlFncPresent()) {
        const int32_t result = aItem->ExecuteControlFnc();
        // Command and group are read after the function has run, so a change it makes to them
        // applies to the jump.
        const int32_t cmd = aItem->RequestCommandNumber();
        const int32_t group = aItem->GroupID();
        // 0 goes on to the next step. -2 jumps to the next separator, -4 to one of the same
        // command, -5 to one of the same group and -6 to one matching both. A positive number
        // jumps that many steps ahead, and other negative values end the run. A command or group
        // of 0 matches any separator.
        switch (result) {
        case 0: return TStepOutcome::Next;
        case -2: return moved(StepNextSeparatorItem(-1, 0, 0, true, ScdISt_OkSuccessed));
        case -4: return moved(StepNextSeparatorItem(-1, cmd, 0, true, ScdISt_OkSuccessed));
        case -5: return moved(StepNextSeparatorItem(-1, 0, group, true, ScdISt_OkSuccessed));
        case -6: return moved(StepNextSeparatorItem(-1, cmd, group, true, ScdISt_OkSuccessed));
        default:
            return result >= 1 ? moved(StepNextNPluszNItem(result, true, ScdISt_OkSuccessed)) : TStepOutcome::End;
        }
    }
    if (aItem->ItemType() == ScdIt_SeparatorFnc) {
        // A separator without a function is a mere mark in the list; with one, a result other than
        // 0 ends the run.
        if (!aItem->IsSeparatorFncPresent())
            return TStepOutcome::Next;
        return aItem->ExecuteSeparatorFnc() == 0 ? TStepOutcome::Next : TStepOutcome::End;
    }
    if (aItem->ItemType() == ScdIt_IndexFnc && aItem->IsIndexFncPresent()) {
        // The just answered test is left out on purpose of the sequence: the step is sent again
        // with each new index value until the function reports its end.
        if (aItem->ExecuteIndexFnc(true) == -1)
            return TStepOutcome::Next;
        if (!aItem->IsQueryFncPresent())
            return TStepOutcome::Send;
        const int32_t query = aItem->ExecuteQueryFnc();
        // The query function may still hold the value back: 0 sends it, -1 ends the run, and
        // another result leaves the step without going through its remaining values.
        return query == 0 ? TStepOutcome::Send : query == -1 ? TStepOutcome::End : TStepOutcome::Next;
    }
    if (aItem->ItemType() == ScdIt_QueryFnc && aItem->IsQueryFncPresent()) {
        // This also runs when the step comes back after its reply, so a plain query step calls its
        // function before sending and once more before it is left, and -1 can end the run at
        // either point.
        const int32_t query = aItem->ExecuteQueryFnc();
        if (query == -1)
            return TStepOutcome::End;
        if (query != 0)
            return TStepOutcome::Next;
        if (!aItem->IsIndexFncPresent())
            return answered ? TStepOutcome::Next : TStepOutcome::Send;
        if (aItem->ExecuteIndexFnc(false) != -1)
            return TStepOutcome::Send;
        // The parameter read here is the one sent.
        aRequest.Item = aItem;
        // In auto-increment mode reading the parameter moves the index on. It is therefore kept in
        // aRequest, and NextRequest, finding Item set, does not read it a second time.
        if (aItem->RequestDataType() == ScdIReDt_Integer) {
            aRequest.Value = aItem->RequestDataByte();
            return aRequest.Value != -1 ? TStepOutcome::Send : TStepOutcome::Next;
        }
        aRequest.Text = aItem->RequestDataStr();
        return !aRequest.Text.isEmpty() ? TStepOutcome::Send : TStepOutcome::Next;
    }
    if (aItem->ItemType() == ScdIt_QueryFnc) {
        // Without a query function the index function alone decides: each value is sent, and the
        // end mark leads to the next step.
        if (aItem->IsIndexFncPresent())
            return aItem->ExecuteIndexFnc(true) == -1 ? TStepOutcome::Next : TStepOutcome::Send;
        return answered ? TStepOutcome::Next : TStepOutcome::Send;
    }
    // Reached by steps with nothing to run, such as an index step without its index function. They
    // end the run unless a reply to them has just come in.
    return answered ? TStepOutcome::Next : TStepOutcome::End;
}

// Returns the next request, or one without an item when the run is over. The selection stays on
// the step that is sent, so the next call, given that step as aJustAnswered, takes up the run
// there.
TScdRequest TCmdSchedulerItems::NextRequest(TBaseSchedulerItem *aJustAnswered)
{
    // Every outcome but Send moves the selection forward, so this ends.
    while (TCmdSchedulerItem *item = LastSelectedItem()) {
        TScdRequest request;
        switch (Decide(item, aJustAnswered, request)) {
        case TStepOutcome::Send:
            if (!request.Item) {
                request.Item = item;
                if (item->RequestDataType() == ScdIReDt_Integer)
                    request.Value = item->RequestDataByte();
                else
                    request.Text = item->RequestDataStr();
            }
            request.CmdNum = item->RequestCommandNumber();
            request.DataType = item->RequestDataType();
            return request;
        case TStepOutcome::Next:
            // No enabled step is left, which is the normal end of a run.
            if (!StepNextSelectedItem())
                return {};
            break;
        // Decide has already moved the selection, so the loop just looks at the new step; stepping
        // again here would skip the jump target.
        case TStepOutcome::Moved:
            break;
        case TStepOutcome::End:
            return {};
        }
    }
    return {};
}

// ========================================================== TCmdSchedulerHolder

TCmdSchedulerHolder::TCmdSchedulerHolder(QObject *AOwner) : TMyComponent(AOwner)
{
    // The list is made once and its pointer is not replaced in this code; SetCmdSchedulerItems
    // copies into it.
    FCmdSchedulerItems = new TCmdSchedulerItems(this);
}

void TCmdSchedulerHolder::SetCmdSchedulerItems(TCmdSchedulerItems *Value)
{
    // Null and the holder's own list are ignored. Otherwise the steps are copied, so later changes
    // to the list passed in do not show here.
    if (Value && Value != FCmdSchedulerItems)
        FCmdSchedulerItems->Assign(Value);
}

void TCmdSchedulerHolder::InitStart()
{
    // Resets what a run leaves behind in the steps and the selection, while the steps, their
    // functions and the step total stay. Call it before a run, not during one, since index values
    // and response codes are lost.
    FCmdSchedulerItems->BeginUpdate();
    FCmdSchedulerItems->InitLastIndexFncResultValues();
    FCmdSchedulerItems->InitLastSelectedItem();
    FCmdSchedulerItems->InitResponseCodes();
    FCmdSchedulerItems->InitEStates();
    FCmdSchedulerItems->EndUpdate();
}
