// The page-table engine's echo read batches: the step groups of the echo list (by
// pairs and by pages), the echo maps and the echo info parameters, the batches made
// of them, the measuring windows from the sweep settings and the write of changed
// echo info parameters.

#include "HARTOstGenWithRWTableCommands.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "ReadWritePageListItemsHolder.h"

#include <algorithm>

namespace {
// Only these parameter numbers take part in info parameter reads and writes.
constexpr int32_t EchoInfoReadLimit = 199;
// Tighter than the read limit: parameter 150 can be read into its item, but
// PrepareWriteEchoInfoAllSelectedToDownloadParam passes it over.
constexpr int32_t EchoInfoWriteLimit = 99;
// Serves as the window width, as the offset to the sample that closes the window, and as the
// headroom kept free when sweep positions are capped.
constexpr int32_t EchoWindowWidthSamples = 15;
constexpr double EchoWindowHeight = 4096;
// The one group still read in repeat refresh mode once a first read of the info parameters has
// succeeded.
constexpr int32_t EchoAutoRefreshGroup = 2;
} // namespace

// --- step groups ---

uint8_t THART_OstGenWithRWTableCmds::SetStorageRefreshControl()
{
    // Raised as a batch step, so the flag goes up when the batch runs and not while it is being
    // built. Batches that use this step clear the flag again in their last step.
    FEchoInfoStorageHolder->SetRefreshFlag();
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::ClearStorageRefreshControl()
{
    FEchoInfoStorageHolder->ClearRefreshFlag();
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::EchoPairIndexForBatch()
{
    // The new index is stored as well as returned, because the command lambda of the pair loop
    // picks its index from FLastRDWRIndex.
    FLastRDWRIndex = FLastRDWRIndex < FEchoInfoStorageHolder->EchoList()->Count() ? uint8_t(FLastRDWRIndex + 1)
                                                                                  : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

void THART_OstGenWithRWTableCmds::AddBatchTo_EchoListPairs()
{
    // The reset is a step of its own: FLastRDWRIndex is shared by the pair, parameter and page
    // loops, so it must be set when this group starts, not when the batch is built.
    AddBatchItem({}, {}, [this] {
        FLastRDWRIndex = 0;
        return hartbatch::bcNext;
    });
    AddBatchItem([this] { return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend()
                                                                        : RdEchoListPairCmd136(FLastRDWRIndex); },
                 [this] { return EchoPairIndexForBatch(); });
}

// Decides whether the page loop runs at all. bcSkipNext passes over exactly the step that follows,
// so the loop must stay directly behind this control in AddBatchTo_EchoTablePages.
uint8_t THART_OstGenWithRWTableCmds::EchoPageAfterPage0Control()
{
    // An unconfirmed page 0 leaves no page count of this table: the loop is skipped
    // rather than run over the count of an earlier transfer.
    if (FLastTableSuccessRWPageIndex != 0)
        return hartbatch::bcSkipNext;
    return VMTAfterPage0Control();
}

uint8_t THART_OstGenWithRWTableCmds::NextEchoPageForBatch()
{
    return NextVMTPageForBatch();
}

// Page 0, the control after it and the loop over the other pages; the caller's
// start step has set the index to 0.
void THART_OstGenWithRWTableCmds::AddBatchTo_EchoTablePages(uint8_t aTable)
{
    AddBatchItem([this, aTable] { return ReadTableByPageCmd144(aTable, 0); });
    AddBatchItem({}, {}, [this] { return EchoPageAfterPage0Control(); });
    // The index is looked up at send time, so the same step serves page after page. IndexDone
    // means no page is left, and then nothing is sent.
    AddBatchItem([this, aTable] { return FLastRDWRIndex == hartbatch::IndexDone
                                             ? NothingToSend()
                                             : ReadTableByPageCmd144(aTable, FLastRDWRIndex); },
                 [this] { return NextEchoPageForBatch(); });
}

void THART_OstGenWithRWTableCmds::AddBatchTo_EchoMapPages(int aMap)
{
    // The map is looked up when the step runs, and a missing one only goes without its refresh
    // flag: the step still returns bcNext and the pages are still requested.
    AddBatchItem({}, {}, [this, aMap] {
        VMTPageStartControl();
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(aMap))
            map->SetRefreshFlag();
        return hartbatch::bcNext;
    });
    // The table number is the first echo map's number plus aMap, so map 2 gives
    // tTRWIMode_LFEchoMap + 2. This relies on the map tables being numbered without gaps and in
    // the same order as the storage holder's maps.
    AddBatchTo_EchoTablePages(uint8_t(tTRWIMode_LFEchoMap + aMap));
    // Only map 0 triggers the recalculation of the echo list amplitudes here. It runs before the
    // map's refresh flag falls, so the flag still covers it.
    AddBatchItem({}, {}, [this, aMap] {
        if (aMap == 0)
            ReCalcEchoListAmplADValues(true);
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(aMap))
            map->ClearRefreshFlag();
        return hartbatch::bcNext;
    });
}

// Carries the ticks of the echo info items over to the parameter table, which both the one-by-one
// and the page read go by. Old ticks are dropped first, so parameters left over from another batch
// are not read; without items nothing stays ticked.
void THART_OstGenWithRWTableCmds::MarkEchoInfoParamsToRead()
{
    ClearParamTableChecked();
    const TEchoMapInfoParamItems *items = FEchoInfoStorageHolder->EchoInfoParameters();
    for (int32_t i = 0; items && i < items->Count(); ++i) {
        const TEchoMapInfoParamItem *p = items->GetItem(i);
        // The range test has to come before the cast: an item number of 256 would otherwise turn
        // into parameter 0.
        if (p->UsedOn() && p->UplDwnChecked() && p->ItemNumberID() >= 0 && p->ItemNumberID() <= EchoInfoReadLimit)
            SetParamChecked(uint8_t(p->ItemNumberID()), true);
    }
}

// Copies value and unit from the parameter table into every used item within the read range,
// ticked or not. The tick only decides whether the value is also marked valid.
void THART_OstGenWithRWTableCmds::TakeOverEchoInfoParamValues()
{
    TEchoMapInfoParamItems *items = FEchoInfoStorageHolder->EchoInfoParameters();
    if (!items)
        return;
    items->BeginUpdate();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TEchoMapInfoParamItem *p = items->GetItem(i);
        // Numbers such as -1 or 200 are dropped here, before the number is used as an index into
        // FParamTable.
        if (!p->UsedOn() || p->ItemNumberID() < 0 || p->ItemNumberID() > EchoInfoReadLimit)
            continue;
        const THART_OstGenericParamItem &param = FParamTable[size_t(p->ItemNumberID())];
        p->BeginUpdate();
        p->SetValue(param.Value);
        p->SetValueUnit(param.Dim);
        p->SetValueUnitCode(param.DimCode);
        // A parameter ticked for this read came from the device: the views show it.
        // One not ticked keeps its state (valid from an earlier read, or never read).
        if (p->UplDwnChecked())
            p->SetValueValid(true);
        p->EndUpdate();
        // After the update: its end reports the value change, which marks it changed.
        p->SetValueChanged(false);
    }
    items->EndUpdate();
}

uint8_t THART_OstGenWithRWTableCmds::EchoInfoParamsEndControl()
{
    // The values are taken over first, so the recalculation that follows runs with the items
    // already up to date.
    TakeOverEchoInfoParamValues();
    ReCalcEchoListAmplADValues(false);
    // The flag is tested when the step runs. The batches that read the parameters as the last part
    // of an echo list read set it to true, which makes this the place where the storage refresh
    // ends.
    if (FReadParamtersAtEchoReadingProcess)
        FEchoInfoStorageHolder->ClearRefreshFlag();
    return hartbatch::bcNext;
}

void THART_OstGenWithRWTableCmds::AddBatchTo_EchoInfoParamsOneByOne()
{
    AddBatchItem({}, {}, [this] {
        MarkEchoInfoParamsToRead();
        FLastRDWRIndex = GetFirstCheckedParam();
        if (FLastRDWRIndex != hartbatch::IndexDone)
            return hartbatch::bcNext;
        // Nothing to read ends the batch: the list read is over.
        FEchoInfoStorageHolder->ClearRefreshFlag();
        // bcEnd keeps the end step from running, and that step would normally clear the refresh
        // flag. That is why the flag is cleared just before.
        return hartbatch::bcEnd;
    });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
    AddBatchItem({}, {}, [this] { return EchoInfoParamsEndControl(); });
}

// With aAutoRefresh the group is one part of a longer batch; without it, it closes the batch. The
// two cases differ in how items are ticked, in what an empty page list does and in the end step.
void THART_OstGenWithRWTableCmds::AddBatchTo_EchoInfoParamsByPages(bool aAutoRefresh)
{
    AddBatchItem({}, {}, [this, aAutoRefresh] {
        FLastRDWRIndex = 0;
        TEchoMapInfoParamItems *items = FEchoInfoStorageHolder->EchoInfoParameters();
        if (aAutoRefresh && FEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn && items) {
            // In repeat mode the ticks are rebuilt on each run, so ticks set elsewhere do not
            // last.
            items->DwnlUplUnCheckedAll();
            for (int32_t i = 0; i < items->Count(); ++i) {
                TEchoMapInfoParamItem *p = items->GetItem(i);
                // Until a first read has succeeded, items of all groups are taken; afterwards only
                // group 2. With used items in groups 1 and 2, the first run reads both and later
                // runs read just those of group 2.
                const bool take = !FEchoListMapOnlyInfoParamFirstReadSuccess || p->GroupID() == EchoAutoRefreshGroup;
                p->SetUplDwnChecked(p->UsedOn() && take);
            }
        }
        MarkEchoInfoParamsToRead();
        // bcEnd from the page list means there is no page to read. It is not passed on as it
        // stands, because the right reaction depends on aAutoRefresh.
        if (BuildParamPageListControl() != hartbatch::bcEnd)
            return hartbatch::bcNext;
        // Ending here would lose the rest of the longer batch, such as the map pages, the return
        // to continuous mode and the step that clears the refresh flag.
        if (aAutoRefresh)
            return hartbatch::bcSkipNext;
        FEchoInfoStorageHolder->ClearRefreshFlag();
        return hartbatch::bcEnd;
    });
    AddBatchTo_ParamPageLoop();
    if (!aAutoRefresh) {
        AddBatchItem({}, {}, [this] { return EchoInfoParamsEndControl(); });
        return;
    }
    // Unlike EchoInfoParamsEndControl this leaves the storage refresh flag alone, since more
    // tables may follow and the last step of the batch clears it.
    AddBatchItem({}, {}, [this] {
        TakeOverEchoInfoParamValues();
        ReCalcEchoListAmplADValues(false);
        // From the next run on, repeat mode narrows the read to the auto refresh group, until a
        // batch that reads all parameters resets this flag.
        FEchoListMapOnlyInfoParamFirstReadSuccess = true;
        FEchoListMapAllInfoParamFirstReadSuccessOk = true;
        return hartbatch::bcNext;
    });
}

// --- batches ---

void THART_OstGenWithRWTableCmds::PrepareEchoListReadBatchSimpleCmds()
{
    ClearBatchList();
    AddBatchTo_EchoListPairs();
    AddBatchTo_EchoInfoParamsOneByOne();
    // Makes EchoInfoParamsEndControl, the last step of this batch, clear the refresh flag.
    FReadParamtersAtEchoReadingProcess = true;
}

void THART_OstGenWithRWTableCmds::PrepareEchoListOnlyReadBatchSimpleCmds()
{
    ClearBatchList();
    AddBatchTo_EchoListPairs();
    FReadParamtersAtEchoReadingProcess = false;
}

void THART_OstGenWithRWTableCmds::PrepareEchoListAndParamReadBatchWFTPg()
{
    ClearBatchList();
    // The page group expects its index to be at 0 already, so this start step has to come before
    // it.
    AddBatchItem({}, {}, [this] { return VMTPageStartControl(); });
    AddBatchTo_EchoListPages();
    AddBatchTo_EchoInfoParamsByPages(false);
    FReadParamtersAtEchoReadingProcess = true;
}

void THART_OstGenWithRWTableCmds::PrepareEchoListOnlyReadBatchWFTPg()
{
    ClearBatchList();
    AddBatchItem({}, {}, [this] { return VMTPageStartControl(); });
    AddBatchTo_EchoListPages();
    // With no parameter group behind the list, this step does the closing work itself: recalculate
    // first, then clear the refresh flag.
    AddBatchItem({}, {}, [this] {
        ReCalcEchoListAmplADValues(false);
        return ClearStorageRefreshControl();
    });
    FReadParamtersAtEchoReadingProcess = false;
}

void THART_OstGenWithRWTableCmds::PrepareEchoMapOnlyReadBatchWFTPg(int aMap)
{
    ClearBatchList();
    AddBatchTo_EchoMapPages(aMap);
}

// All table reads lie between the one-shot sweep command and the command back to continuous mode,
// and the storage refresh flag encloses the whole sequence. Keep that nesting when adding steps.
void THART_OstGenWithRWTableCmds::PrepareEchoListAndLFEchoMapReadBatchWFTPg(bool aClearInfoParamFirstReadStatusFlag)
{
    ClearBatchList();
    FReadParamtersAtEchoReadingProcess = false;
    if (aClearInfoParamFirstReadStatusFlag)
        FEchoListMapOnlyInfoParamFirstReadSuccess = false;
    // The matching clear is in EchoListAndLFMapReadDone, the last step added below.
    AddBatchItem({}, {}, [this] { return SetStorageRefreshControl(); });
    AddBatchItem([this] { return StartSweepOneShootModeOn(); });
    AddBatchItem({}, {}, [this] { return VMTPageStartControl(); });
    AddBatchTo_EchoListPages();
    AddBatchTo_EchoInfoParamsByPages(true);
    AddBatchTo_EchoMapPages(0);
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
    AddBatchItem([this] { return StopSweepOneShootModeAndSwitchToContinousMode(); });
    AddBatchItem({}, {}, [this] { return EchoListAndLFMapReadDone(); });
}

void THART_OstGenWithRWTableCmds::PrepareEchoListWithParametersReadBatch()
{
    if (IsPossibleUsedFastTableByPageReadWriteMode() && IsThisFastTablePageReadSupported(tTSupM_EchoList))
        PrepareEchoListAndParamReadBatchWFTPg();
    else
        PrepareEchoListReadBatchSimpleCmds();
}

void THART_OstGenWithRWTableCmds::PrepareEchoListOnlyReadBatch()
{
    if (IsPossibleUsedFastTableByPageReadWriteMode() && IsThisFastTablePageReadSupported(tTSupM_EchoList))
        PrepareEchoListOnlyReadBatchWFTPg();
    else
        PrepareEchoListOnlyReadBatchSimpleCmds();
}

void THART_OstGenWithRWTableCmds::PrepareEchoListAndLFEchoMapReadBatch(bool aReadAllEchoInfoParams)
{
    // Both tables must be readable by pages. If just one is, the simple batch is used, which reads
    // the list and the parameters but no map and leaves the repeat mode as it was.
    if (IsFastTableByPageReadWriteModeSupported() && FFastTableByPageReadWriteModeEnabled
        && IsThisFastTablesPageReadSupported(FastPageModes({tTSupM_EchoList, tTSupM_LFEchoMap}))) {
        // Reading all parameters means repeat mode off, which ticks the used items again, and the
        // same argument then resets the first-read flag in the batch.
        SetEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn(!aReadAllEchoInfoParams);
        PrepareEchoListAndLFEchoMapReadBatchWFTPg(aReadAllEchoInfoParams);
        return;
    }
    PrepareEchoListReadBatchSimpleCmds();
}

void THART_OstGenWithRWTableCmds::SetEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn(bool Value)
{
    // Setting the same value again must not touch the ticks: a repeated false would otherwise
    // overwrite a choice made in the meantime.
    if (FEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn == Value)
        return;
    FEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn = Value;
    TEchoMapInfoParamItems *items = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoInfoParameters() : nullptr;
    if (Value || !items)
        return;
    // While on, repeat mode may have left only group 2 ticked. Switching it off ticks every used
    // item again so that the next read is complete; switching it on changes no ticks here.
    for (int32_t i = 0; i < items->Count(); ++i)
        if (items->GetItem(i)->UsedOn())
            items->GetItem(i)->SetUplDwnChecked(true);
}

// Called while a batch is being built, not as one of its steps, so the old values are gone before
// the first command is sent. Maps that do not exist are passed over.
void THART_OstGenWithRWTableCmds::ClearEchoListAndMapValues()
{
    FEchoInfoStorageHolder->EchoList()->ClearAllItemsValue();
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->DelAllItems();
}

// Builds one read from the selected tables that the device supports. With
// aCheckStateOfUplDwlChecked, a list or map must also be ticked itself. On an early false the
// previous batch list is still untouched.
bool THART_OstGenWithRWTableCmds::PrepareReadSelectedEchoListAndMapsReadBatch(
    TFastPageTableSupportedModes aSelection, bool aCheckStateOfUplDwlChecked, bool aReadAllEchoInfoParams,
    bool aSwitchOnContinousMeasModeAfterReadEnd, bool aStartWithOffAnalyze,
    bool aClearAllEchoInfoStorageHolderDataBeforeDownloadNew)
{
    // The user's choice of page mode is not asked here: only the device's.
    if (!aSelection || !IsFastTableByPageReadWriteModeSupported() || !FFastTableByPageReadWriteModeEnabled)
        return false;
    ClearBatchList();
    FReadParamtersAtEchoReadingProcess = false;
    SetEchoListMapOnlyInfoParamAutoTimerRepeatRefreshModeOn(!aReadAllEchoInfoParams);
    if (aReadAllEchoInfoParams)
        FEchoListMapOnlyInfoParamFirstReadSuccess = false;
    if (aClearAllEchoInfoStorageHolderDataBeforeDownloadNew)
        ClearEchoListAndMapValues();
    AddBatchItem({}, {}, [this] { return SetStorageRefreshControl(); });
    AddBatchItem([this, aStartWithOffAnalyze] {
        return aStartWithOffAnalyze ? StartSweepOneShootModeOnWithOffAnalyze() : StartSweepOneShootModeOn();
    });
    const TEchoListItems *list = FEchoInfoStorageHolder->EchoList();
    if (aSelection.testAnyFlags(FastPageMode(tTSupM_EchoList)) && IsThisFastTablePageReadSupported(tTSupM_EchoList)
        && (!aCheckStateOfUplDwlChecked || list->UplDwlChecked())) {
        AddBatchItem({}, {}, [this] { return VMTPageStartControl(); });
        AddBatchTo_EchoListPages();
    }
    // Added whatever the selection holds: the info parameters and the curve descriptor are read
    // even if no echo list or map is.
    AddBatchTo_EchoInfoParamsByPages(true);
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    bool windows = false;
    for (int k = 0; k < 4; ++k) {
        // Map k belongs to the mode k places after tTSupM_LFEchoMap, so the four map modes must
        // stay consecutive and in the order of the maps.
        const auto mode = TFastPageTableSupportedMode(tTSupM_LFEchoMap + k);
        const TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k);
        // Window ticks are gathered from all four maps, including those whose own pages are not
        // read. One tick is enough for the single sweep read below.
        windows = windows || (map && map->EchoMapWinInfo()->UplDwlChecked());
        if (map && aSelection.testAnyFlags(FastPageMode(mode)) && IsThisFastTablePageReadSupported(mode)
            && (!aCheckStateOfUplDwlChecked || map->UplDwlChecked()))
            AddBatchTo_EchoMapPages(k);
    }
    if (windows && IsDevSweepControlRWSupported()) {
        AddBatchItem([this] { return ReadSweepControl_Cmd202(); });
        // Must follow the sweep read directly above, as it works out the windows from the sweep
        // settings holder.
        AddBatchItem({}, {}, [this] { return UpdateEchoMapWindowInfoFromSweep(); });
    }
    AddBatchItem([this] { return ReadDeviceVariablesExtCmd141(); });
    // If the caller does not ask for it, this batch adds no command that takes the device back to
    // continuous measuring.
    if (aSwitchOnContinousMeasModeAfterReadEnd)
        AddBatchItem([this] { return StopSweepOneShootModeAndSwitchToContinousMode(); });
    AddBatchItem({}, {}, [this] { return FinishEchoListAndMapsRead(); });
    return !IsBatchListEmpty();
}

bool THART_OstGenWithRWTableCmds::PrepareReadSupportedEchoListAndMapsReadBatch(
    bool aCheckStateOfUplDwlChecked, bool aReadAllEchoInfoParams, bool aSwitchOnContinousMeasModeAfterReadEnd,
    bool aStartWithOffAnalyze, bool aClearAllEchoInfoStorageHolderDataBeforeDownloadNew)
{
    // A device without any supported table gives an empty set, for which the called method returns
    // false.
    return PrepareReadSelectedEchoListAndMapsReadBatch(GetSupportedPageReadTablesSet(), aCheckStateOfUplDwlChecked,
                                                       aReadAllEchoInfoParams, aSwitchOnContinousMeasModeAfterReadEnd,
                                                       aStartWithOffAnalyze,
                                                       aClearAllEchoInfoStorageHolderDataBeforeDownloadNew);
}

// --- end steps ---

uint8_t THART_OstGenWithRWTableCmds::EchoListAndLFMapReadDone()
{
    // No recalculation is needed here: this batch always contains map 0, whose own end step has
    // already done it.
    return ClearStorageRefreshControl();
}

uint8_t THART_OstGenWithRWTableCmds::FinishEchoListAndMapsRead()
{
    // Map 0 may be missing from the selection, and with it the recalculation in its end step, so
    // it is done here in any case.
    ReCalcEchoListAmplADValues(true);
    return ClearStorageRefreshControl();
}

void THART_OstGenWithRWTableCmds::RefreshEchoMapWindow(int aMap, int32_t aStart, double aStartDist, uint8_t aUnit,
                                                       bool aValid)
{
    TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(aMap);
    if (!map)
        return;
    TEchoMapWinInfo *w = map->EchoMapWinInfo();
    w->BeginUpdate();
    w->SetStartPozIndex(aStart);
    w->SetWidthItemCount(EchoWindowWidthSamples);
    w->SetHeight(EchoWindowHeight);
    w->SetHeightUnitCode(0);
    w->SetStartPozDist(aStartDist);
    w->SetDistUnitCode(aUnit);
    // The width runs from the window start to the sample 15 places on: start 100 at 6.0 with item
    // 115 at 7.5 gives 1.5. If that item is missing or the start is negative, it is 15 times the
    // distance of one sample, so 0.1 per sample also gives 1.5.
    const TEchoMapItem *end = aStart >= 0 ? map->GetItem(aStart + EchoWindowWidthSamples) : nullptr;
    w->SetWidthInDist(end ? end->DistValue() - aStartDist
                          : EchoWindowWidthSamples * map->OneSampleDistanceValue());
    w->SetValueOkValid(aValid);
    // The update is closed before the finished window is handed to the sibling map, if there is
    // one.
    w->EndUpdate();
    if (TEchoMapItems *sibling = map->SiblingEchoMapItems())
        sibling->SetEchoMapWinInfo(w);
}

uint8_t THART_OstGenWithRWTableCmds::UpdateEchoMapWindowInfoFromSweep()
{
    // Has to come first, because the window distances and their valid marks are read from the
    // holder further down.
    RefreshSweepWindowDistances();
    const TSweepControlDataSettingsHolder *h = FSweepControlDataSettingsHolder;
    if (!FEchoInfoStorageHolder)
        return hartbatch::bcNext;
    // Caps the unsigned position so that adding the window width cannot overflow: 4294967295
    // becomes 2147483632, and 15 more is just INT32_MAX. A plain cast would turn it into -1.
    const auto index = [](uint32_t v) { return int32_t(std::min<uint32_t>(v, INT32_MAX - EchoWindowWidthSamples)); };
    // Map 0 gets the long window and map 1 the short one. Maps 2 and 3 are not addressed here; a
    // window reaches other maps only through the sibling link.
    RefreshEchoMapWindow(0, index(h->LongWindowPosInSampleCount()), h->LongWindowPosInDistance(),
                         h->LongWindowDistanceUnitCode(), h->LongWindowPosDistanceValueValid());
    RefreshEchoMapWindow(1, index(h->ShortWindowPosInSampleCount()), h->ShortWindowPosInDistance(),
                         h->ShortWindowDistanceUnitCode(), h->ShortWindowPosDistanceValueValid());
    return hartbatch::bcNext;
}

// --- write ---

bool THART_OstGenWithRWTableCmds::PrepareWriteEchoInfoAllSelectedToDownloadParam()
{
    TEchoMapInfoParamItems *items = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoInfoParameters() : nullptr;
    if (!items || items->GetSelectedToDownloadItemCount() == 0)
        return false;
    bool any = false;
    // The selected count alone is not enough, since a selected item may be unused. Only an item
    // that is both used and selected justifies a new batch.
    for (int32_t i = 0; i < items->Count(); ++i)
        any = any || (items->GetItem(i)->UsedOn() && items->GetItem(i)->SelectedToDownload());
    if (!any)
        return false;
    // Old ticks would otherwise send parameters nobody selected.
    ClearParamTableChecked();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TEchoMapInfoParamItem *p = items->GetItem(i);
        if (!p->UsedOn() || !p->SelectedToDownload() || p->ItemNumberID() < 0 || p->ItemNumberID() > EchoInfoWriteLimit)
            continue;
        SetParamChecked(uint8_t(p->ItemNumberID()), true);
        // The value goes into the parameter table next to its tick, because the write steps work
        // from that table and not from the echo items. It is narrowed to float here.
        SetParam(p->ItemNumberID(), float(p->GetValueInFloat()));
    }
    ClearBatchList();
    AddBatchTo_ParamsWRBatch();
    // Runs after the write steps: the items take the table's values back, which also clears their
    // changed marks, and the used ones lose their selection so that the next write starts empty.
    AddBatchItem({}, {}, [this] {
        TakeOverEchoInfoParamValues();
        TEchoMapInfoParamItems *all = FEchoInfoStorageHolder->EchoInfoParameters();
        for (int32_t i = 0; all && i < all->Count(); ++i)
            if (all->GetItem(i)->UsedOn())
                all->GetItem(i)->SetSelectedToDownload(false);
        return hartbatch::bcNext;
    });
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    return !IsBatchListEmpty();
}
