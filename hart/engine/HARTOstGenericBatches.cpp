// Batch steps and batch preparers of the maker-generic engine.

#include "HARTOstGeneric.h"

#include "VMTContainerV3.h"

// --- overrides ---

void THART_OstGeneric::PrepareMeasBatch()
{
    // Each AddBatchItem stores a lambda that builds its request when the step runs. A condition
    // inside the lambda is therefore tested anew in every cycle, while a condition around
    // AddBatchItem is tested once, when the list is built.
    ClearBatchList();
    AddBatchItem([this] { return RdPrimaryVariable(); });
    AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
    // A device that refused the maker's status read as not implemented gets neither it
    // nor the flow read again: each would be a refusal every cycle.
    AddBatchItem([this] { return DeviceRefusesMakerCommands() ? NothingToSend() : RdDevVar_Vol(); });
    AddBatchItem([this] { return DeviceRefusesMakerCommands() ? NothingToSend() : RdDevVar_Flow(); });
}

void THART_OstGeneric::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstGeneric::AddBatchTo_SetHibaAram22mABatch()
{
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrHibaAram22mAForBatch(); });
    AddBatchItem([this] { return ExitRemote(); });
}

// WrParam sends what FParamTable holds for the index, so the value has to be set before the call.
bool THART_OstGeneric::WrHibaAram22mAForBatch()
{
    // Parameter 12 holds the failure current; 2 selects 22 mA.
    SetParam(12, 2.0);
    return WrParam(12);
}

// --- parameter steps ---

bool THART_OstGeneric::RdParamForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : RdParam(FLastRDWRIndex);
}

bool THART_OstGeneric::WrParamForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : WrParam(FLastRDWRIndex);
}

// Moves the shared FLastRDWRIndex on to the next checked entry; the read and the write step both
// take their number from it. With entries 3 and 7 checked it goes 3, 7, IndexDone.
uint8_t THART_OstGeneric::NextParamIndexForBatch()
{
    FLastRDWRIndex = GetNextCheckedParam(FLastRDWRIndex);
    return FLastRDWRIndex;
}

// With nothing checked only the read step is skipped, so a group that adds steps after the
// reading, such as the polling read with its end control, still runs them.
uint8_t THART_OstGeneric::FirstCheckedParamRDControl()
{
    FLastRDWRIndex = GetFirstCheckedParam();
    return FLastRDWRIndex == hartbatch::IndexDone ? hartbatch::bcSkipNext : hartbatch::bcNext;
}

// With nothing checked the batch ends here, before the enter step, so the device is not switched
// to remote mode for nothing.
uint8_t THART_OstGeneric::FirstCheckedParamWRControl()
{
    FLastRDWRIndex = GetFirstCheckedParam();
    return FLastRDWRIndex == hartbatch::IndexDone ? hartbatch::bcEnd : hartbatch::bcNext;
}

// Sends the table's value for P00, not the one read back. WrParam moves FLastRDWRIndex to P00, and
// FirstCheckedParamWRControl sets it again before the main loop.
bool THART_OstGeneric::WrP00ParamForSpec()
{
    return WrParam(uint8_t(FP00NumberID & 0xFF));
}

// Runs after RdSpecP00Param, whose reply put the device's value in FSpecP00ParamItem and left the
// wanted value in the table. Table 5 against device 5 jumps past the enter, write and exit steps;
// 5 against 3 goes on to them.
uint8_t THART_OstGeneric::CheckP00ParamNeedWrite()
{
    if (FP00NumberID < 0 || FP00NumberID >= hartost::ParamCount)
        return hartbatch::bcJumpPastSeparator;
    THART_OstGenericParamItem &p00 = FParamTable[size_t(FP00NumberID)];
    // The mark is cleared on both outcomes, so the main loop does not write P00 a second time.
    p00.Checked = false;
    // A NaN on either side never compares equal, so it is written.
    return p00.Value == FSpecP00ParamItem.Value ? hartbatch::bcJumpPastSeparator : hartbatch::bcNext;
}

void THART_OstGeneric::PrepareParamReadBatch()
{
    EmptyBatchList();
    AddBatchTo_ParamsRDBatch();
}

void THART_OstGeneric::AddBatchTo_ParamsRDBatch()
{
    // The first index is chosen when the batch runs, so entries may still be checked after the
    // list is built; PollingParamsRDStartControl relies on this.
    AddBatchItem({}, {}, [this] { return FirstCheckedParamRDControl(); });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
}

void THART_OstGeneric::PrepareParamWriteBatch()
{
    ClearBatchList();
    AddBatchTo_ParamsWRBatch();
}

void THART_OstGeneric::AddBatchTo_ParamsWRBatch()
{
    // P00 gets its own group only if another parameter is checked too. When it is the only one,
    // the main loop below writes it without reading it back. The range tests come first because
    // they guard the table index.
    const bool p00 = FP00NumberID >= 0 && FP00NumberID < hartost::ParamCount
                     && FParamTable[size_t(FP00NumberID)].Checked && GetParamCheckedNum() > 1;
    if (p00) {
        // P00 is read back first and written between an enter and an exit of its own,
        // only when the device holds another value.
        AddBatchItem([this] { return RdSpecP00Param(); });
        AddBatchItem({}, {}, [this] { return CheckP00ParamNeedWrite(); });
        AddBatchItem([this] { return EnterRemote(); });
        AddBatchItem([this] { return WrP00ParamForSpec(); });
        AddBatchItem([this] { return ExitRemote(); });
        AddBatchItem({}, {}, {}, [this] { return CheckP00SepearatorFnc(); });
    }
    AddBatchItem({}, {}, [this] { return FirstCheckedParamWRControl(); });
    AddBatchTo_ParamsWREnterRemote();
    AddBatchItem([this] { return WrParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
    AddBatchItem([this] { return ExitRemote(); });
}

void THART_OstGeneric::AddBatchTo_ParamsWREnterRemote()
{
    // The mode is chosen from the entries checked now, while the list is built, so the checks must
    // be set before the batch is prepared. A calibration mode needs both device support and the
    // user's setting; otherwise plain EnterRemote is used.
    const TRemoteModeEnType m = GetCheckedParamsRemoteMode();
    const bool allowed = GetSupportedRemoteModes().Contains(m) && FUserRemoteModeSettings.Contains(m);
    if (allowed && m == tRemMEnT_FactCalMode)
        AddBatchItem([this] { return EnterFactCalMode(); });
    else if (allowed && m == tRemMEnT_SensAndDiagMode)
        AddBatchItem([this] { return EnterSensCalMode(); });
    else
        AddBatchItem([this] { return EnterRemote(); });
}

void THART_OstGeneric::PrepareLoadDefaultBatch(uint8_t mode)
{
    EmptyBatchList();
    FLDefault = mode;
    FLastRDWRIndex = 0;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return LoadDefaultForBatch(); });
    AddBatchItem([this] { return ExitRemote(); });
}

// The enter step runs with the old password, since FPassword changes only when the reply to the
// second step reports no error. FNewPassword must be set before that step runs.
void THART_OstGeneric::PreparePasswordWriteBatch()
{
    EmptyBatchList();
    FLastRDWRIndex = 0;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WritePassword(); });
    AddBatchItem([this] { return ExitRemote(); });
}

// --- VM table steps ---

bool THART_OstGeneric::RdVMTForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : RdVMTPair(FLastRDWRIndex);
}

bool THART_OstGeneric::WrVMTForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : WrVMTPair(FLastRDWRIndex);
}

// Pairs count from 1, so the index may equal the size. With three pairs a read goes 0, 1, 2, 3,
// IndexDone. The limit is fetched on each call because the replies to a read set the table size.
uint8_t THART_OstGeneric::NextVMTIndex()
{
    FLastRDWRIndex = FLastRDWRIndex < ActiveVMTSize() ? uint8_t(FLastRDWRIndex + 1) : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstGeneric::FirstVMTItemRDControl()
{
    FLastRDWRIndex = 0;
    // -1 stands for no size reported yet; the reply for index 0 replaces it, and 0 remains a
    // possible real size.
    FVMTDeviceReportedSize = -1;
    return hartbatch::bcNext;
}

// Writing starts at pair 1, as WrVMTPair refuses 0. ActiveVMTDelEmptyItems runs before the size is
// tested, so the test sees the size it leaves; with size 0 the batch ends before the enter step.
uint8_t THART_OstGeneric::VMTWRStartControl()
{
    FLastRDWRIndex = 1;
    ActiveVMTDelEmptyItems();
    return ActiveVMTSize() > 0 ? hartbatch::bcNext : hartbatch::bcEnd;
}

uint8_t THART_OstGeneric::VMTRDEndControl()
{
    if (FVMTNewTableModeOn) {
        // The copy comes before the event, so a receiver of the event finds the user data already
        // filled.
        V3Table()->CopyAllDevDataToUserData();
        V3Table()->SetAndSendEndDownloadProcessEvent(true);
    }
    return hartbatch::bcNext;
}

void THART_OstGeneric::PrepareVMTReadBatch()
{
    ClearBatchList();
    AddBatchTo_VMTRDBatch();
}

void THART_OstGeneric::AddBatchTo_VMTRDBatch()
{
    AddBatchItem({}, {}, [this] { return FirstVMTItemRDControl(); });
    AddBatchItem([this] { return RdVMTForBatch(); }, [this] { return NextVMTIndexForReadBatch(); });
    AddBatchItem({}, {}, [this] { return VMTRDEndControl(); });
}

void THART_OstGeneric::PrepareVMTWriteBatch()
{
    EmptyBatchList();
    AddBatchTo_VMTWRBatch();
}

void THART_OstGeneric::AddBatchTo_VMTWRBatch()
{
    AddBatchItem({}, {}, [this] { return VMTWRStartControl(); });
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrVMTForBatch(); }, [this] { return NextVMTIndexForWriteBatch(); });
    if (!ActiveVMTIsFull())
        AddBatchItem([this] { return WrVMTZeroItem(); });
    AddBatchItem([this] { return ExitRemote(); });
}

bool THART_OstGeneric::PrepareVMTDelAllItemBatch()
{
    ClearBatchList();
    // Pair 1 is written as 1/1, then WrDelVMTZeroItem writes 0/0 to pair 2, the index after the
    // one just sent. The index must therefore be 1 before the steps run.
    FLastRDWRIndex = 1;
    SetActiveVMTSize(1);
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrWMT1_1ValueItem(); });
    AddBatchItem([this] { return WrDelVMTZeroItem(); });
    AddBatchItem([this] { return ExitRemote(); });
    return true;
}

// --- device id, factory reset ---

bool THART_OstGeneric::WriteOstDevIDForBatch()
{
    return WriteOstDevIDCmd140(hartost::WriteDevIDAccessCode, FNewDeviceDevID);
}

bool THART_OstGeneric::PrepareWriteOstDevID(uint32_t aNewDevID)
{
    // The support test comes before the list is cleared, so a false result leaves the list and the
    // stored id as they were.
    if (!DeviceIsSupportedWriteDevIDCmd140())
        return false;
    ClearBatchList();
    // An id has 24 bits: 0x1234567 is cut to 0x234567. It is kept in a member because
    // WriteOstDevIDForBatch builds the request later.
    FNewDeviceDevID = aNewDevID & 0xFFFFFF;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WriteOstDevIDForBatch(); });
    AddBatchItem([this] { return ExitRemote(); });
    return true;
}

bool THART_OstGeneric::PrepareFactoryReset(uint16_t aFactoryPSW, uint8_t aMode)
{
    ClearBatchList();
    FFactoryResetPsw = aFactoryPSW;
    FFactoryResetMode = aMode;
    AddBatchItem([this] { return EnterSensCalMode(); });
    AddBatchItem([this] { return FactoryResetForBatch(); });
    AddBatchItem([this] { return ExitRemote(); });
    return !IsBatchListEmpty();
}

// --- sensor calibration steps ---

bool THART_OstGeneric::RDCalTableItemForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : RdSensCalTableItem(FLastRDWRIndex);
}

bool THART_OstGeneric::RDCalTableItemForBatchNewIndex()
{
    return FLastRDWRNewIndex == hartbatch::IndexDone ? NothingToSend() : RdSensCalTableItem(FLastRDWRNewIndex);
}

bool THART_OstGeneric::WRCalTableItemForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : WrSensCalTableItem(FLastRDWRIndex, false);
}

bool THART_OstGeneric::WRCalTableItemForBathcLearn()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : WrSensCalTableItem(FLastRDWRIndex, true);
}

bool THART_OstGeneric::DelCalTableItemForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : DelSensCalTableItem(FLastRDWRIndex);
}

uint8_t THART_OstGeneric::NextCalTableItemIndex()
{
    // Points count from 0, so the last index is Total - 1: with Total 3 the order is 0, 1, 2,
    // IndexDone. Total comes from the device's replies and may be 0; the signed compare 0 < -1
    // then fails and the loop ends at once.
    FLastRDWRIndex = int(FLastRDWRIndex) < int(FSensorTable.Total) - 1 ? uint8_t(FLastRDWRIndex + 1)
                                                                        : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstGeneric::FirstCalTableItemRDControl()
{
    FLastRDWRIndex = 0;
    return hartbatch::bcNext;
}

void THART_OstGeneric::AddCalEnterIfNeeded()
{
    if (!DeviceIsCalMode())
        AddBatchItem([this] { return EnterFactCalMode(); });
}

void THART_OstGeneric::AddCalExitIfNeeded()
{
    // Depends on the setting alone, not on whether this batch added the enter step. With the
    // setting off the batch leaves the device in its mode.
    if (FSensorCalibAutoExitOn)
        AddBatchItem([this] { return ExitRemote(); });
}

void THART_OstGeneric::PrepareCalTableReadBatch()
{
    EmptyBatchList();
    FLastRDWRIndex = 0;
    AddBatchItem([this] { return RDCalTableItemForBatch(); }, [this] { return NextCalTableItemIndexForReadBatch(); });
}

void THART_OstGeneric::AddBatchTo_CalTableReadBatch()
{
    // Steps added earlier to the same list can move FLastRDWRIndex, so the start index is set at
    // run time and not, as in PrepareCalTableReadBatch, while the list is built.
    AddBatchItem({}, {}, [this] { return FirstCalTableItemRDControl(); });
    AddBatchItem([this] { return RDCalTableItemForBatch(); }, [this] { return NextCalTableItemIndexForReadBatch(); });
}

void THART_OstGeneric::PrepareCalTableWriteBatch()
{
    EmptyBatchList();
    FLastRDWRIndex = 0;
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return WRCalTableItemForBatch(); }, [this] { return NextCalTableItemIndexForWriteBatch(); });
    AddCalExitIfNeeded();
}

void THART_OstGeneric::AddBatchTo_CalTableWriteBatch()
{
    AddBatchItem({}, {}, [this] { return FirstCalTableItemWRControl(); });
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return WRCalTableItemForBatch(); }, [this] { return NextCalTableItemIndexForWriteBatch(); });
    AddCalExitIfNeeded();
}

void THART_OstGeneric::PrepareCalTableOneItemWriteBatch(uint8_t item_index, bool LearnModeOn, bool FirstCalib)
{
    EmptyBatchList();
    FLastRDWRIndex = item_index;
    AddCalEnterIfNeeded();
    if (LearnModeOn)
        AddBatchItem([this] { return WRCalTableItemForBathcLearn(); });
    else
        AddBatchItem([this] { return WRCalTableItemForBatch(); });
    if (FirstCalib)
        AddBatchItem([this] { return ClearSensorInfo_FirstCalib(); });
    // The read back must follow the write, whose reply sets FLastRDWRNewIndex. If point 4 is
    // written and the reply names index 2, point 2 is read.
    AddBatchItem([this] { return RDCalTableItemForBatchNewIndex(); });
    AddCalExitIfNeeded();
    AddBatchTo_GetDeviceStatusBatch();
}

void THART_OstGeneric::PrepareCalTableOneItemDelBatch(uint8_t item_index)
{
    EmptyBatchList();
    FLastRDWRIndex = item_index;
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return DelCalTableItemForBatch(); });
    AddCalExitIfNeeded();
}

void THART_OstGeneric::PrepareCalTableRestoreBatch()
{
    EmptyBatchList();
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return RestoreSensCalTable(); });
    AddCalExitIfNeeded();
}

void THART_OstGeneric::PrepareClearSensorInfoClearOnlyBatch()
{
    EmptyBatchList();
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return ClearSensorInfo_ClearOnly(); });
    AddCalExitIfNeeded();
}

void THART_OstGeneric::PrepareClearSensorInfoFirstCalibBatch()
{
    EmptyBatchList();
    AddCalEnterIfNeeded();
    AddBatchItem([this] { return ClearSensorInfo_FirstCalib(); });
    AddCalExitIfNeeded();
}

// The four methods from here on add one step each and do not clear the list, so a caller can join
// them with other AddBatchTo_ groups in one batch.
void THART_OstGeneric::AddBatchTo_EnterFactCalMode() { AddBatchItem([this] { return EnterFactCalMode(); }); }
void THART_OstGeneric::AddBatchTo_EnterSensCalMode() { AddBatchItem([this] { return EnterSensCalMode(); }); }
void THART_OstGeneric::AddBatchTo_ExitRemoteMode() { AddBatchItem([this] { return ExitRemote(); }); }
void THART_OstGeneric::AddBatchTo_ExitRemoteModeWithCancel() { AddBatchItem([this] { return CancelRemote(); }); }
