// Requests and replies of the maker's table commands: the VM (linearisation) table
// pairs (133, 134) and the sensor calibration table (150 to 153).

#include "HARTOstGeneric.h"

#include "HARTEncoding.h"
#include "VMTContainer.h"
#include "VMTContainerV3.h"

// --- VM table ---

bool THART_OstGeneric::RdVMTPair(uint8_t item)
{
    if (!BeginLongRequest(133))
        return false;
    // The reply handler files the data under FLastRDWRIndex, so it must hold the pair asked for.
    // Item 0 addresses no pair and serves to learn the table size.
    FLastRDWRIndex = item;
    Put8bit(item);
    return EndRequest(true);
}

bool THART_OstGeneric::BuildVMTPairRequest(uint8_t aPair, float aInput, float aOutput)
{
    if (!BeginLongRequest(134))
        return false;
    // The pair writes in this file all pass through here, the closing 0/0 pair included, so the
    // current index follows the pair last sent.
    FLastRDWRIndex = aPair;
    Put8bit(aPair);
    PutFloat(aInput);
    PutFloat(aOutput);
    return EndRequest(true);
}

bool THART_OstGeneric::WrVMTPair(uint8_t item)
{
    float input = 0;
    float output = 0;
    // Pairs count from 1 and table items from 0: pair 1 is item 0. Pair 0 is tested first, as it
    // would give item -1.
    if (item == 0 || !ActiveVMTPair(item - 1, input, output))
        return QueryRefused(tr("No such pair in the VM table!"));
    return BuildVMTPairRequest(item, input, output);
}

bool THART_OstGeneric::WrWMT1_1ValueItem()
{
    return BuildVMTPairRequest(FLastRDWRIndex, 1.0f, 1.0f);
}

bool THART_OstGeneric::WrVMTZeroItem()
{
    if (ActiveVMTIsFull())
        return QueryRefused(tr("The VM table is full, it has no closing pair!"));
    // With four pairs in the table the closing pair is pair 5.
    return BuildVMTPairRequest(uint8_t(ActiveVMTSize() + 1), 0.0f, 0.0f);
}

bool THART_OstGeneric::WrDelVMTZeroItem()
{
    // The closing pair becomes the current index, as every other pair written does, so
    // its reply is not taken for the pair before it.
    return BuildVMTPairRequest(uint8_t(FLastRDWRIndex + 1), 0.0f, 0.0f);
}

bool THART_OstGeneric::StoreVMTPairReply(bool aSizeFromReply)
{
    if (!MakerReplyHas(19))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    if (aSizeFromReply && FLastRDWRIndex == 0)
        FVMTDeviceReportedSize = d[4];
    if (FVMTNewTableModeOn)
        StoreVMTPairReplyV3(d, aSizeFromReply);
    else
        StoreVMTPairReplyOlder(d, aSizeFromReply);
    DoOnChange();
    return true;
}

void THART_OstGeneric::StoreVMTPairReplyV3(const uint8_t *d, bool aSizeFromReply)
{
    TVMTableItems_V3 *t = V3Table();
    // The size is set before the item is looked up, so that the pair just read has an entry to go
    // to.
    if (aSizeFromReply)
        t->SetTableSize(d[4]);
    FNewVMTTable->SetValidState(true);
    // A written pair updates the table only while it holds at least the device's pairs.
    const bool update = FLastRDWRIndex != 0 && (aSizeFromReply || t->Count() >= d[4]);
    // The item stays null for index 0, and on a write reply for a table shorter than the device's:
    // with 3 pairs held and 5 reported, no pair is changed.
    TVMTableItem_V3 *item = update ? t->GetItem(FLastRDWRIndex - 1) : nullptr;
    if (!item)
        return;
    item->BeginUpdate();
    item->SetStatus(FHARTErrorStr);
    item->SetInputValueUnit(GetDim(d[6]), d[6]);
    item->SetInputValue(SwapFloat(d + 7));
    item->SetOutputValueUnit(GetDim(d[11]), d[11]);
    item->SetOutputValue(SwapFloat(d + 12));
    item->SetValueOkValid(true);
    item->SetItemOkDownloaded();
    item->EndUpdate();
}

void THART_OstGeneric::StoreVMTPairReplyOlder(const uint8_t *d, bool aSizeFromReply)
{
    if (aSizeFromReply)
        FVMTTable->SetTableSize(d[4]);
    FVMTTable->SetValidState(true);
    const bool update = FLastRDWRIndex != 0 && (aSizeFromReply || FVMTTable->GetTableSize() >= d[4]);
    TVMTItem *item = update ? FVMTTable->GetItem(FLastRDWRIndex - 1) : nullptr;
    if (!item)
        return;
    // The older items keep unit texts only.
    item->BeginUpdate();
    item->SetStatus(FHARTErrorStr);
    item->SetInputDimStr(GetDim(d[6]));
    item->SetInputValue(SwapFloat(d + 7));
    item->SetOutputDimStr(GetDim(d[11]));
    item->SetOutputValue(SwapFloat(d + 12));
    item->SetValueOkValid(true);
    item->EndUpdate();
}

// --- sensor calibration table ---

bool THART_OstGeneric::RdSensCalTableItem(uint8_t item)
{
    if (!BeginLongRequest(150))
        return false;
    FLastRDWRIndex = item;
    Put8bit(item);
    return EndRequest(true);
}

bool THART_OstGeneric::WrSensCalTableItem(uint8_t item, bool learn)
{
    if (!BeginLongRequest(151))
        return false;
    // The low three bits pick the point, 0 to 7, that supplies the values and takes the reply. In
    // learn mode 128 is added to the number sent: point 2 goes out as 130, and 130 & 7 is 2 again.
    const uint8_t point = item & 7;
    FLastRDWRIndex = point;
    Put8bit(learn ? uint8_t(item + 128) : item);
    PutFloat(FSensorTable.Items[point].UnCal);
    PutFloat(FSensorTable.Items[point].Output);
    return EndRequest(true);
}

bool THART_OstGeneric::DelSensCalTableItem(uint8_t index)
{
    if (!BeginLongRequest(152))
        return false;
    FLastRDWRIndex = index;
    Put8bit(index);
    return EndRequest(true);
}

bool THART_OstGeneric::ClearSensorInfo(uint8_t mode)
{
    // Leaves FLastRDWRIndex alone, unlike the other requests here, since it names no single point.
    if (!BeginLongRequest(153))
        return false;
    Put8bit(mode);
    return EndRequest(true);
}

THART_OstGenSENSItem *THART_OstGeneric::CurrentSensorPoint()
{
    // Null for an index past the last point held; the handlers then still store the error state
    // and the total but touch no point.
    return FLastRDWRIndex < hartost::SensorPointCount ? &FSensorTable.Items[FLastRDWRIndex] : nullptr;
}

bool THART_OstGeneric::Process_RDSENSCALTABLE()
{
    // The point is the one requested, not the one the reply names in d[5]. Its status is set
    // before the length test, so a reply without data still leaves its text there.
    THART_OstGenSENSItem *point = CurrentSensorPoint();
    if (point)
        point->Status = FHARTErrorStr;
    if (!MakerReplyHas(23))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    // Total is stored even without a point; NextCalTableItemIndex takes the end of its loop from
    // it.
    FSensorTable.Total = d[4];
    if (point) {
        point->Index = d[5];
        point->Dim = GetDim(d[6]);
        point->UnCal = SwapFloat(d + 7);
        point->Output = SwapFloat(d + 11);
        point->ExtraDim = GetDim(d[15]);
        point->Extra = SwapFloat(d + 16);
    }
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_WRSENSCALTABLE()
{
    THART_OstGenSENSItem *point = CurrentSensorPoint();
    if (point)
        point->Status = FHARTErrorStr;
    if (!MakerReplyHas(9))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    FSensorTable.Total = d[4];
    // Only the index is taken over; the values sent stay in the entry until a read replaces them.
    if (point)
        point->Index = d[5];
    // The one-point write batch reads the point back under this index.
    FLastRDWRNewIndex = d[5];
    DoOnChange();
    return true;
}

bool THART_OstGeneric::Process_DELSENSCALTABLE()
{
    if (!MakerReplyHas(8))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    // The entries in FSensorTable are not moved or cleared here, so they show the device's table
    // again only after a new read.
    FSensorTable.Total = d[4];
    DoOnChange();
    return true;
}
