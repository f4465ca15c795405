// The command-list runner of the command-mode ports: a list of
// TSimpleCmdItems steps advances on each reply and reports its outcome once,
// at its end.

#include "CmdModeComPort.h"
#include "FlagScope.h"

#include <utility>

// While a step executes, its item is still in use further up the call stack. The list is then set
// aside instead of emptied, a fresh one takes its place, and LeaveCmdItem deletes the old one when
// the outermost step has returned.
void TCustomComportCmdMode::ClearCmdItems()
{
    if (FSimpleCmdExecDepth == 0) {
        FSimpleCmdItemsList->Clear();
        return;
    }
    FRetiredCmdLists.append(FSimpleCmdItemsList);
    FSimpleCmdItemsList = new TSimpleCmdItems(this);
}

void TCustomComportCmdMode::LeaveCmdItem()
{
    if (--FSimpleCmdExecDepth > 0)
        return;
    // The member is emptied before the deletion starts, so nothing reached from a destructor finds
    // pointers that are being deleted.
    const QList<TSimpleCmdItems *> retired = std::exchange(FRetiredCmdLists, {});
    qDeleteAll(retired);
}

void TCustomComportCmdMode::ClearCmdList()
{
    ClearCmdItems();
    FSimpleCmdCmdIndex = -1;
    FSimpleCmdListProcessing = false;
    FSimpleCmdCleanupPending = false;
}

bool TCustomComportCmdMode::StartCmdList()
{
    if (FSimpleCmdListProcessing || FSimpleCmdItemsList->Count() == 0 || FCommandEngineState != cmest_Idle)
        return false;
    FSimpleCmdCmdIndex = 0;
    FSimpleCmdListProcessing = true;
    FSimpleCmdCleanupPending = false;
    ++FSimpleCmdListGeneration;
    // The first step can call listeners that end this list and start another. A changed generation
    // shows that, and the flags then belong to the newer list and must be left alone.
    const uint32_t generation = FSimpleCmdListGeneration;
    const bool result = ExecuteCmdItem(0);
    if (generation != FSimpleCmdListGeneration)
        return result;
    if (!result && FSimpleCmdListProcessing)
        FSimpleCmdListProcessing = false;
    // Listeners hear of the start only after step 0 has run, and not at all when it failed.
    if (FSimpleCmdListProcessing)
        NotifyListStart(FSimpleCmdItemsList->Count());
    return result;
}

bool TCustomComportCmdMode::ExecuteCmdItem(int32_t aIndex)
{
    TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(aIndex);
    if (!item)
        return false;
    EnterCmdItem();
    // The guard lowers the depth on every return path, and only after the nested steps called in
    // the return statements have come back.
    struct TLeave
    {
        TCustomComportCmdMode *Port;
        ~TLeave() { Port->LeaveCmdItem(); }
    } leave{this};
    switch (item->ItemType()) {
    case SCmdIt_ControlFnc: {
        if (!item->ControlFnc())
            return false;
        // Answer 0 goes on with the next step, 1 jumps over it, and anything else makes the step
        // fail.
        const int32_t answer = item->ExecuteControlFnc();
        if (answer == 0)
            return NextCmd();
        if (answer == 1)
            return SkipCmd();
        return false;
    }
    case SCmdIt_QueryFnc:
        if (item->QueryFnc())
            return item->ExecuteQueryFnc();
        return SendStepCmd(uint8_t(item->CmdNum()), item->QueryPValue());
    case SCmdIt_EndFnc:
        if (item->ControlFnc()) {
            // For an end item, answer 0 runs its own clean-up command, while 1 passes control to
            // the end item that follows.
            const int32_t answer = item->ExecuteControlFnc();
            if (answer == 0) {
                RunEndItemCommand(item);
                return true;
            }
            if (answer == 1)
                return StepIntoEndItem();
            return false;
        }
        if (!item->EndFnc())
            return false;
        item->ExecuteEndFnc();
        return true;
    }
    return false;
}

bool TCustomComportCmdMode::NextCmd()
{
    if (!FSimpleCmdListProcessing)
        return false;
    const int32_t next = FSimpleCmdCmdIndex + 1;
    TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(next);
    // An end item is not entered from here. False makes the caller go to FinishCmdList, which
    // looks up the end item itself.
    if (!item || item->ItemType() == SCmdIt_EndFnc)
        return false;
    FSimpleCmdCmdIndex = next;
    NotifyListProcessing(next);
    return ExecuteCmdItem(next);
}

// The skipped step counts as successful.
bool TCustomComportCmdMode::SkipCmd()
{
    if (!FSimpleCmdListProcessing)
        return false;
    if (TSimpleCmdItem *skipped = FSimpleCmdItemsList->GetItem(FSimpleCmdCmdIndex + 1))
        skipped->SetErrorCode(0);
    // From position 2, item 3 is marked with error code 0 and item 4 runs. Without that mark the
    // skipped step could spoil the overall result of the list.
    const int32_t next = FSimpleCmdCmdIndex + 2;
    TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(next);
    if (!item || item->ItemType() == SCmdIt_EndFnc)
        return false;
    FSimpleCmdCmdIndex = next;
    NotifyListProcessing(next);
    return ExecuteCmdItem(next);
}

// Counterpart of NextCmd that accepts nothing but an end item directly behind the current one.
bool TCustomComportCmdMode::StepIntoEndItem()
{
    const int32_t next = FSimpleCmdCmdIndex + 1;
    TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(next);
    if (!item || item->ItemType() != SCmdIt_EndFnc)
        return false;
    FSimpleCmdCmdIndex = next;
    NotifyListProcessing(next);
    return ExecuteCmdItem(next);
}

bool TCustomComportCmdMode::IsLastStep() const
{
    const int32_t count = FSimpleCmdItemsList->Count();
    if (FSimpleCmdCmdIndex <= 0 || count == 0)
        return true;
    const TSimpleCmdItem *last = FSimpleCmdItemsList->LastItem();
    // The last item may have run through nested steps, so its Executed flag decides and not the
    // position alone.
    if (last->Index() >= FSimpleCmdCmdIndex && last->Executed())
        return true;
    return count < FSimpleCmdCmdIndex;
}

// Ends the list after its last reply, on an error, or when a step started
// nothing: the first end item at or after the position runs. When that end
// item sends a clean-up command before the list's last item ran, the rest of
// the end items run once that command's transaction is over (answered or
// not), so a temporary port never outlives its list.
void TCustomComportCmdMode::FinishCmdList()
{
    // End items call out to listeners and may send commands, both of which can lead back here; the
    // flag makes such a nested call return at once.
    if (FSimpleCmdListFinishing)
        return;
    if (!FSimpleCmdListProcessing) {
        // The list itself is already over here, and only the transaction of a clean-up command was
        // awaited. The remaining end items continue one behind the item that sent it.
        if (FSimpleCmdCleanupPending && !IsTransactionPending()) {
            TFlagScope finishing(FSimpleCmdListFinishing);
            FSimpleCmdCleanupPending = false;
            ContinueEndItems(FSimpleCmdCmdIndex + 1);
        }
        return;
    }
    TFlagScope finishing(FSimpleCmdListFinishing);
    const uint32_t generation = FSimpleCmdListGeneration;
    const int32_t count = FSimpleCmdItemsList->Count();
    bool started = false;
    if (FSimpleCmdCmdIndex >= 0 && FSimpleCmdCmdIndex < count) {
        // From position 2 in a list whose items 5 and 6 are end items, the search stops at 5.
        // Without an end item i reaches count, nothing starts and the list ends.
        int32_t i = FSimpleCmdCmdIndex;
        while (i < count && FSimpleCmdItemsList->GetItem(i)->ItemType() != SCmdIt_EndFnc)
            ++i;
        FSimpleCmdCmdIndex = i;
        if (i < count)
            started = ExecuteCmdItem(i);
    }
    if (generation != FSimpleCmdListGeneration)
        return;
    if (!started || IsLastStep()) {
        EndCmdList();
        return;
    }
    FSimpleCmdListProcessing = false;
    if (IsTransactionPending())
        FSimpleCmdCleanupPending = true;
    else
        ContinueEndItems(FSimpleCmdCmdIndex + 1);
}

// Runs consecutive end items from aFrom until another kind of item, a refusing answer or the end
// of the list. If one leaves a transaction pending, the loop stops with the position on it, and
// FinishCmdList resumes behind it later.
void TCustomComportCmdMode::ContinueEndItems(int32_t aFrom)
{
    const uint32_t generation = FSimpleCmdListGeneration;
    for (int32_t i = aFrom; i < FSimpleCmdItemsList->Count(); ++i) {
        TSimpleCmdItem *item = FSimpleCmdItemsList->GetItem(i);
        if (item->ItemType() != SCmdIt_EndFnc)
            break;
        FSimpleCmdCmdIndex = i;
        NotifyListProcessing(i);
        EnterCmdItem();
        struct TLeave
        {
            TCustomComportCmdMode *Port;
            ~TLeave() { Port->LeaveCmdItem(); }
        } leave{this};
        if (item->ControlFnc()) {
            const int32_t answer = item->ExecuteControlFnc();
            if (answer == 1)
                continue;
            if (answer != 0)
                break;
            RunEndItemCommand(item);
        } else if (item->EndFnc()) {
            item->ExecuteEndFnc();
        }
        if (generation != FSimpleCmdListGeneration)
            return;
        if (IsTransactionPending()) {
            FSimpleCmdCleanupPending = true;
            return;
        }
    }
    EndCmdList();
}

void TCustomComportCmdMode::EndCmdList()
{
    // Both flags fall before the listeners are told, since StartCmdList refuses to start while
    // FSimpleCmdListProcessing is set.
    FSimpleCmdListProcessing = false;
    FSimpleCmdCleanupPending = false;
    const uint32_t generation = FSimpleCmdListGeneration;
    // The result has to be taken before ClearCmdItems removes the items it is computed from.
    const bool allOk = FSimpleCmdItemsList->Count() > 0 && FSimpleCmdItemsList->IsAllItemExecuteSuccessed();
    NotifyListEnd(allOk);
    // A listener may have started the next list.
    if (generation != FSimpleCmdListGeneration)
        return;
    ClearCmdItems();
    FSimpleCmdCmdIndex = -1;
    // Going idle comes last, as it also puts the user's port settings back.
    SetCommandEngineState(cmest_Idle);
}

void TCustomComportCmdMode::RunEndItemCommand(TSimpleCmdItem *aItem)
{
    if (aItem->QueryFnc())
        aItem->ExecuteQueryFnc();
    else
        SendStepCmd(uint8_t(aItem->CmdNum()), aItem->QueryPValue());
}
