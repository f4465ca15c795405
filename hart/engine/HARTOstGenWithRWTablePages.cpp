// The page-table engine's table pages: commands 144 and 145, the parameter and
// linearisation table pages and their read batches, and the firmware test.

#include "HARTOstGenWithRWTableCommands.h"

#include "HARTEncoding.h"
#include "ReadWritePageListItemsHolder.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

#include <algorithm>

namespace {
// Reply data bytes: a byte count B carries B - 2 of them (response code and status).
constexpr int PageReplyHeadBytes = 6;            // ES, table, page
// The 6 head bytes plus 10 * 6 entry bytes make these 66, so the last entry ends exactly at the
// checked length.
constexpr int ParamPageDataBytes = 68 - 2;       // ten entries of 6 bytes
// The 89 data bytes are the 6 head bytes, 1 size byte, 2 unit codes and 10 * 8 pair bytes.
constexpr int VMTPageDataBytes = 91 - 2;         // size, two units, ten pairs of 8 bytes
} // namespace

// --- builders ---

bool THART_OstGenWithRWTableCmds::ReadTableByPageCmd144(uint8_t aTableIndex, uint8_t aPageIndex)
{
    if (!BeginLongRequest(144))
        return false;
    // Table and page are remembered because the reply is matched against them, and because the
    // parsers compute the storage position from the requested page.
    FLastTableIndex = aTableIndex;
    FLastTableRWPageIndex = aPageIndex;
    // -1 stands for "no page confirmed". Resetting it with each request keeps the success of an
    // earlier page from being credited to this one if no valid reply follows.
    FLastTableSuccessRWPageIndex = -1;
    Put8bit(aTableIndex);
    Put8bit(aPageIndex);
    return EndRequest(true);
}

// Works like the read request, but the page contents come from PutTablePageData. The remembered
// table and page are set before the data is built, so after a refusal they name a page that was
// not sent, with the confirmation still at -1.
bool THART_OstGenWithRWTableCmds::WriteTableByPageCmd145(uint8_t aTableIndex, uint8_t aPageIndex)
{
    if (!BeginLongRequest(145))
        return false;
    FLastTableIndex = aTableIndex;
    FLastTableRWPageIndex = aPageIndex;
    FLastTableSuccessRWPageIndex = -1;
    Put8bit(aTableIndex);
    Put8bit(aPageIndex);
    // The request is already begun here, so a page that cannot be built leaves through
    // QueryRefused and never reaches EndRequest.
    if (!PutTablePageData(aTableIndex, aPageIndex))
        return QueryRefused(tr("The page of table %1 could not be built and is not sent!").arg(aTableIndex));
    return EndRequest(true);
}

// --- replies ---

bool THART_OstGenWithRWTableCmds::Process_RdTablePageCmd144()
{
    // The head must be complete before d[4] and d[5] are read; the table parsers then check their
    // own longer lengths.
    if (ReplyDataCount() < PageReplyHeadBytes)
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    // A reply for another table or page is refused, since its entries would be stored at the
    // positions of the page that was asked for.
    if (d[4] != FLastTableIndex || d[5] != FLastTableRWPageIndex)
        return false;
    // Confirmed before the parse, which tells page 0 by it; a page the parser refuses
    // is not confirmed.
    FLastTableSuccessRWPageIndex = d[5];
    bool ok = false;
    switch (d[4]) {
    case tTRWIMode_ParamTable: ok = Process_RdParamTablePage(); break;
    case tTRWIMode_VMT: ok = Process_RdVMTTablePage(); break;
    case tTRWIMode_RESERVED: ok = false; break;
    case tTRWIMode_EchoList: ok = Process_RdEchoListPage(); break;
    case tTRWIMode_LFEchoMap: ok = Process_RdLFEchoMapPage(); break;
    case tTRWIMode_SFEchoMap: ok = Process_RdSFEchoMapPage(); break;
    case tTRWIMode_LWEchoMap: ok = Process_RdLWEchoMapPage(); break;
    case tTRWIMode_SWEchoMap: ok = Process_RdSWEchoMapPage(); break;
    // Table indexes without a case of their own go to the extension parser, which gets the index
    // because it may serve several tables.
    default: ok = Process_RdExtTablePageCmd144(d[4]); break;
    }
    // The early confirmation is taken back here, so the batch controls treat a refused page like
    // one that was not answered.
    if (!ok) {
        FLastTableSuccessRWPageIndex = -1;
        return false;
    }
    DoOnChange();
    return true;
}

bool THART_OstGenWithRWTableCmds::Process_WrTablePageCmd145()
{
    if (ReplyDataCount() < PageReplyHeadBytes)
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    if (d[4] != FLastTableIndex || d[5] != FLastTableRWPageIndex)
        return false;
    FLastTableSuccessRWPageIndex = d[5];
    // Table indexes up to tTRWIMode_SWEchoMap are refused without calling the extension parser; a
    // higher index is confirmed if that parser accepts it.
    if (d[4] <= tTRWIMode_SWEchoMap || !Process_WrExtTablePageCmd145(d[4])) {
        FLastTableSuccessRWPageIndex = -1;
        return false;
    }
    DoOnChange();
    return true;
}

bool THART_OstGenWithRWTableCmds::Process_RdParamTablePage()
{
    // A page shorter than its ten entries is refused rather than read past its end.
    if (ReplyDataCount() < ParamPageDataBytes)
        return false;
    const uint8_t *d = ReplyData();
    // Page and entry give the parameter number: page 3 starts at parameter 30, and its entry 4, at
    // d + 6 + 24, fills parameter 34. The loop's second bound stops a page that would run past the
    // end of the table.
    const int first = FLastTableRWPageIndex * hartpage::ParamsPerPage;
    for (int i = 0; i < hartpage::ParamsPerPage && first + i < hartost::ParamCount; ++i) {
        const uint8_t *e = d + PageReplyHeadBytes + 6 * i;
        THART_OstGenericParamItem &p = FParamTable[size_t(first + i)];
        // The attribute is stored even when it is 0, so the table shows the parameter as absent;
        // its value, unit and status then keep what they held before.
        p.Attrib = e[0];
        if (e[0] == 0) // an absent parameter
            continue;
        // The attribute decides how the same four bytes are read: as a whole number for
        // attrUInt32, otherwise as a float. A double holds both without loss.
        p.Value = e[0] == hartost::attrUInt32 ? double(SwapLong(e + 2)) : double(SwapFloat(e + 2));
        p.Dim = GetDim(e[1]);
        p.DimCode = e[1];
        p.Status = FHARTErrorStr;
    }
    FPossibleTablePageCount = hartpage::ParamsPerPage;
    return true;
}

bool THART_OstGenWithRWTableCmds::Process_RdVMTTablePage()
{
    if (ReplyDataCount() < VMTPageDataBytes)
        return false;
    const uint8_t *d = ReplyData();
    const uint8_t size = d[6];
    // Either table is opened with BeginUpdate here and closed with EndUpdate at the end. No return
    // may be added in between; the early returns of StoreVMTPagePairs leave that method alone and
    // still come back to the EndUpdate.
    if (FVMTNewTableModeOn) {
        TVMTableItems_V3 *t = V3Table();
        t->BeginUpdate();
        // The size is set before the pairs are stored, because StoreVMTPagePairs writes into items
        // that it looks up and stops at a position that has none.
        t->SetTableSize(size);
        FNewVMTTable->SetValidState(true);
        t->SetInputAndOutputValueUnit(GetDim(d[7]), d[7], GetDim(d[8]), d[8]);
    } else {
        FVMTTable->BeginUpdate();
        FVMTTable->SetTableSize(size);
        FVMTTable->SetValidState(true);
        FVMTTable->SetInputAndOutputDimUnit(GetDim(d[7]), d[7], GetDim(d[8]), d[8]);
    }
    // Rounds up, so a part-filled last page counts: 25 pairs at ten per page give (25 + 9) / 10 =
    // 3 pages, and size 0 gives 0. Later pages leave the count as page 0 set it.
    if (FLastTableSuccessRWPageIndex == 0)
        FPossibleTablePageCount = (size + hartpage::PairsPerPage - 1) / hartpage::PairsPerPage;
    // The pairs start after the 6 head bytes, the size byte and the two unit codes, which is
    // offset 9.
    StoreVMTPagePairs(FLastTableRWPageIndex, d + 9);
    if (FVMTNewTableModeOn)
        V3Table()->EndUpdate();
    else
        FVMTTable->EndUpdate();
    return true;
}

// Writes one page of pairs into the active table; the caller has set the size and holds the update
// bracket. Pair 3 of page 2 goes to position 23 and is read from d + 24, input value first and
// output value 4 bytes later.
void THART_OstGenWithRWTableCmds::StoreVMTPagePairs(int32_t aPage, const uint8_t *d)
{
    for (int i = 0; i < hartpage::PairsPerPage; ++i) {
        const int32_t position = aPage * hartpage::PairsPerPage + i;
        const uint8_t *pair = d + 8 * i;
        if (FVMTNewTableModeOn) {
            TVMTableItem_V3 *item = V3Table()->GetItem(position);
            // A position without an item means the table ends inside this page, so the rest of the
            // page is ignored.
            if (!item)
                return;
            item->BeginUpdate();
            item->SetStatus(FHARTErrorStr);
            item->SetInputValue(SwapFloat(pair));
            item->SetOutputValue(SwapFloat(pair + 4));
            item->SetValueOkValid(true);
            item->SetItemOkDownloaded();
            item->EndUpdate();
        } else {
            TVMTItem *item = FVMTTable->GetItem(position);
            if (!item)
                return;
            item->BeginUpdate();
            item->SetStatus(FHARTErrorStr);
            item->SetInputValue(SwapFloat(pair));
            item->SetOutputValue(SwapFloat(pair + 4));
            item->SetValueOkValid(true);
            item->EndUpdate();
        }
    }
}

// --- firmware test ---

uint8_t THART_OstGenWithRWTableCmds::FwTestSkipIfRunControl()
{
    // The flag is looked at when the batch runs, not when it is built, so a test finished in the
    // meantime still saves the read.
    return FFastTableByPageRWModePossibleUseTested ? hartbatch::bcSkipNext : hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::FwTestMarkRunControl()
{
    FFastTableByPageRWModePossibleUseTested = true;
    return hartbatch::bcNext;
}

// The skip control must stand directly before the version read, as it passes over just the next
// item. TakeOverFwVersionInfo follows the read because it works on what the read brought.
void THART_OstGenWithRWTableCmds::AddBatchTo_FwTestReadSteps()
{
    AddBatchItem({}, {}, [this] { return FwTestSkipIfRunControl(); });
    AddBatchItem([this] { return RdFwVersionParamForBatch(); });
    AddBatchItem({}, {}, [this] { return TakeOverFwVersionInfo(); });
}

void THART_OstGenWithRWTableCmds::AddBatchTo_RdFwVersionReadBatch()
{
    AddBatchTo_FwTestReadSteps();
    AddBatchItem({}, {}, [this] { return FwTestMarkRunControl(); });
}

bool THART_OstGenWithRWTableCmds::PrepareRdFwVersionReadBatch(bool aCheckBeforeStart)
{
    // The check comes before ClearBatchList, so a refusal leaves the present batch list as it was.
    if (aCheckBeforeStart && FFastTableByPageRWModePossibleUseTested)
        return false;
    ClearBatchList();
    AddBatchTo_RdFwVersionReadBatch();
    return !IsBatchListEmpty();
}

void THART_OstGenWithRWTableCmds::PrepareIdentBatch()
{
    // The generic identification comes first, and the firmware test is appended to its list
    // without clearing it.
    THART_OstGeneric::PrepareIdentBatch();
    AddBatchTo_RdFwVersionReadBatch();
}

void THART_OstGenWithRWTableCmds::PrepareReadTresholdCurveDescriptorInfo()
{
    ClearBatchList();
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
}

bool THART_OstGenWithRWTableCmds::PrepareWriteTresholdCurveDescriptorInfo()
{
    ClearBatchList();
    return AddBatchTo_WriteTresholdCurveDescriptorInfo();
}

// --- parameter read ---

uint8_t THART_OstGenWithRWTableCmds::BuildParamPageListControl()
{
    // Turns the checked parameters into a list of pages by integer division: parameters 31 and 37
    // both pass page 3. It runs as a batch control, so it sees the check marks as they are at that
    // moment.
    TReadWritePageListItems *list = FReadWritePageItemsListForParams;
    list->ClearAndInitLastSelectedItem();
    // Parameters 200 and 201 never travel by page.
    for (int i = 0; i < hartpage::ParamPageCount * hartpage::ParamsPerPage; ++i)
        if (FParamTable[size_t(i)].Checked)
            list->AddNewItem(i / hartpage::ParamsPerPage);
    // This step selects the first page, which ParamPageForBatch then requests; without it the loop
    // would start with no selected page.
    TReadWritePageListItem *first = list->StepNextSelectedItem();
    FAllReadableWriteablePageCount = uint8_t(list->Count());
    if (!first)
        return hartbatch::bcEnd;
    FLastRDWRIndex = uint8_t(first->PageIndex());
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::FewParamsControl()
{
    // One to five checked parameters are read singly instead of by page. With 3 checked the page
    // loop is skipped; with 6 it runs.
    const int checked = GetParamCheckedNum();
    if (checked >= 1 && checked <= 5) {
        // The emptied list is what later tells ParamPagesEndControl that no pages were read, so it
        // goes on to the single reads.
        FReadWritePageItemsListForParams->ClearAndInitLastSelectedItem();
        return hartbatch::bcSkipNext;
    }
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::ParamPagesAfterTestControl()
{
    // The test counts as done whatever its result, so later batches do not read the version again.
    // If pages are not supported, the loop is skipped and the list, emptied while the batch was
    // built, leads to single reads.
    FFastTableByPageRWModePossibleUseTested = true;
    if (!IsFastTableByPageReadWriteModeSupported() || !IsThisFastTablePageReadSupported(tTSupM_ParamTable))
        return hartbatch::bcSkipNext;
    if (BuildParamPageListControl() == hartbatch::bcEnd)
        return hartbatch::bcEnd;
    return FewParamsControl();
}

bool THART_OstGenWithRWTableCmds::ParamPageForBatch()
{
    const TReadWritePageListItem *page = FReadWritePageItemsListForParams->LastSelectedItem();
    return page ? ReadTableByPageCmd144(tTRWIMode_ParamTable, uint8_t(page->PageIndex())) : NothingToSend();
}

uint8_t THART_OstGenWithRWTableCmds::NextParamPageForBatch()
{
    const TReadWritePageListItem *page = FReadWritePageItemsListForParams->StepNextSelectedItem();
    // IndexDone stands for the end of the page loop, the same end mark the other index loops use.
    FLastRDWRIndex = page ? uint8_t(page->PageIndex()) : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstGenWithRWTableCmds::ParamPagesEndControl()
{
    const TReadWritePageListItems *list = FReadWritePageItemsListForParams;
    // The first test matters for an empty list, where two null pointers would compare equal and
    // the pages would pass for completely read. Unless the selection stands on the last page, the
    // checked parameters are read one by one.
    if (list->LastSelectedItem() && list->LastSelectedItem() == list->LastItem())
        return hartbatch::bcSkipNext;
    return FirstCheckedParamRDControl();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_ParamPageLoop()
{
    AddBatchItem([this] { return ParamPageForBatch(); }, [this] { return NextParamPageForBatch(); });
}

void THART_OstGenWithRWTableCmds::PrepareParamReadBatchWFTPg()
{
    ClearBatchList();
    AddBatchTo_ParamReadBatchWFTPg();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_ParamReadBatchWFTPg()
{
    AddBatchItem({}, {}, [this] { return BuildParamPageListControl(); });
    AddBatchTo_ParamPageLoop();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_ParamsRDBatch()
{
    // Both switches must be on for page transfer; otherwise the generic class builds its usual
    // batch.
    if (!FFastTableByPageReadWriteModeEnabled || !FFastTableByPageRWModeEnabledUser) {
        THART_OstGeneric::AddBatchTo_ParamsRDBatch();
        return;
    }
    // Emptied while building, so pages left from an earlier transfer cannot make
    // ParamPagesEndControl skip the single reads when the page loop is passed over.
    FReadWritePageItemsListForParams->ClearAndInitLastSelectedItem();
    // With support already known, the page list is built directly. Otherwise the firmware version
    // is read first and ParamPagesAfterTestControl decides while the batch runs.
    if (IsFastTableByPageReadWriteModeSupported()) {
        AddBatchItem({}, {}, [this] { return BuildParamPageListControl(); });
        AddBatchItem({}, {}, [this] { return FewParamsControl(); });
    } else {
        AddBatchTo_FwTestReadSteps();
        AddBatchItem({}, {}, [this] { return ParamPagesAfterTestControl(); });
    }
    AddBatchTo_ParamPageLoop();
    AddBatchItem({}, {}, [this] { return ParamPagesEndControl(); });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
}

// --- linearisation table read ---

uint8_t THART_OstGenWithRWTableCmds::VMTPageStartControl()
{
    // The page count of an earlier transfer must not stand for this table, nor be shown
    // for its page 0: its own count is known once page 0 has told it.
    FPossibleTablePageCount = -1;
    FAllReadableWriteablePageCount = 0;
    FLastRDWRIndex = 0;
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::VMTPagesAfterTestControl()
{
    FFastTableByPageRWModePossibleUseTested = true;
    FPossibleTablePageCount = -1;
    FAllReadableWriteablePageCount = 0;
    // When pages are not supported the page 0 request is skipped, so nothing else would reset
    // these values. The -1 then makes VMTAfterPage0Control skip the page loop and
    // VMTPairsAfterPagesControl turn to single pairs.
    FLastTableSuccessRWPageIndex = -1;
    if (!IsFastTableByPageReadWriteModeSupported() || !IsThisFastTablePageReadSupported(tTSupM_VMT))
        return hartbatch::bcSkipNext;
    FLastRDWRIndex = 0;
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithRWTableCmds::VMTAfterPage0Control()
{
    if (FLastTableSuccessRWPageIndex != 0)
        return FLastTableSuccessRWPageIndex == -1 ? hartbatch::bcSkipNext : hartbatch::bcNext;
    // The clamp comes before the cast, since an unknown count of -1 would otherwise turn into 255
    // pages.
    FAllReadableWriteablePageCount = uint8_t(std::clamp(FPossibleTablePageCount, 0, 255));
    if (FPossibleTablePageCount < 2)
        return hartbatch::bcSkipNext;
    // Page 0 is already stored, so the loop starts with page 1. For 25 pairs it asks for pages 1
    // and 2.
    FLastRDWRIndex = 1;
    return hartbatch::bcNext;
}

bool THART_OstGenWithRWTableCmds::VMTPageForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend()
                                                  : ReadTableByPageCmd144(tTRWIMode_VMT, FLastRDWRIndex);
}

uint8_t THART_OstGenWithRWTableCmds::NextVMTPageForBatch()
{
    // With 3 pages, index 1 is followed by 2, and 2 by IndexDone because it is not below 3 - 1. A
    // count of 0 gives the bound -1 and ends the loop at once.
    FLastRDWRIndex = int(FLastRDWRIndex) < int(FAllReadableWriteablePageCount) - 1 ? uint8_t(FLastRDWRIndex + 1)
                                                                                   : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstGenWithRWTableCmds::VMTPairsAfterPagesControl()
{
    // The table is complete when the last confirmed page is the last one: 3 pages and page 2
    // confirmed. The test for a positive count keeps 0 pages with a confirmation of -1 from
    // passing as complete.
    if (FPossibleTablePageCount > 0 && FPossibleTablePageCount == FLastTableSuccessRWPageIndex + 1)
        return hartbatch::bcSkipNext;
    return FirstVMTItemRDControl();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_VMTPageSteps()
{
    // Page 0 has to come first, since it carries the table size from which the number of further
    // pages is computed.
    AddBatchItem([this] { return ReadTableByPageCmd144(tTRWIMode_VMT, 0); });
    AddBatchItem({}, {}, [this] { return VMTAfterPage0Control(); });
    AddBatchItem([this] { return VMTPageForBatch(); }, [this] { return NextVMTPageForBatch(); });
}

void THART_OstGenWithRWTableCmds::PrepareVMTReadBatchWFTPg()
{
    ClearBatchList();
    AddBatchTo_VMTReadBatchWFTPg();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_VMTReadBatchWFTPg()
{
    AddBatchItem({}, {}, [this] { return VMTPageStartControl(); });
    AddBatchTo_VMTPageSteps();
}

void THART_OstGenWithRWTableCmds::AddBatchTo_VMTRDBatch()
{
    if (!FFastTableByPageReadWriteModeEnabled || !FFastTableByPageRWModeEnabledUser) {
        THART_OstGeneric::AddBatchTo_VMTRDBatch();
        return;
    }
    if (IsFastTableByPageReadWriteModeSupported()) {
        AddBatchTo_VMTReadBatchWFTPg();
        AddBatchItem({}, {}, [this] { return VMTRDEndControl(); });
        return;
    }
    // Support is not known yet, so this batch holds both ways: pages if the firmware test allows
    // them, and single pairs if the pages did not complete.
    AddBatchTo_FwTestReadSteps();
    AddBatchItem({}, {}, [this] { return VMTPagesAfterTestControl(); });
    AddBatchTo_VMTPageSteps();
    AddBatchItem({}, {}, [this] { return VMTPairsAfterPagesControl(); });
    AddBatchItem([this] { return RdVMTForBatch(); }, [this] { return NextVMTIndexForReadBatch(); });
    AddBatchItem({}, {}, [this] { return VMTRDEndControl(); });
}
