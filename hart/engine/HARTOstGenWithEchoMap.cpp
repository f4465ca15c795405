// The older echo devices' engine: the echo map pair by pair and its parameters.

#include "HARTOstGenWithEchoMap.h"

#include "EchoMapHolder.h"
#include "HARTEncoding.h"

namespace {
// Reply length counter of a full pair reply.
constexpr int EchoMapPairReplyLength = 19;
constexpr uint8_t EchoMapAmplUnitCode = 244;
constexpr uint8_t EchoMapInfoParams[] = {4, 5, 6, 10, 11, 70, 71, 72, 73, 74, 75};
} // namespace

THART_OstGenWithEchoMap::THART_OstGenWithEchoMap(QObject *AOwner) : THART_OstGeneric(AOwner) {}

THART_OstGenWithEchoMap::~THART_OstGenWithEchoMap()
{
    // The holder is still null if AfterConstruction never ran; deleting null does nothing.
    delete FEchoMapHolder;
}

void THART_OstGenWithEchoMap::AfterConstruction()
{
    // Init, which the maker engine's construction runs, empties the holder.
    FEchoMapHolder = new EchoMapHolder::TEchoMapHolder(this);
    THART_OstGeneric::AfterConstruction();
}

void THART_OstGenWithEchoMap::Init()
{
    THART_OstGeneric::Init();
    // Init can run before AfterConstruction has made the holder, and then only the inherited reset
    // applies.
    if (FEchoMapHolder)
        FEchoMapHolder->DelAllItems();
}

QString THART_OstGenWithEchoMap::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 136)
        return NumberedName(tr("Read single data pair from Echo map (%1/%2)"), FEchoMapHolder->GetTableSize(),
                            FLastRDWRIndex);
    return THART_OstGeneric::GetCommandNameStr(command_code);
}

void THART_OstGenWithEchoMap::SetEchoMapInfoParamsChecked()
{
    for (uint8_t p : EchoMapInfoParams)
        SetParamChecked(p, true);
}

bool THART_OstGenWithEchoMap::RdEchoMapPair(uint8_t record_num)
{
    if (!BeginLongRequest(136))
        return false;
    // The reply parser files the pair under this index and does not take the position from the
    // reply, so the index must stay unchanged until the reply is processed.
    FLastRDWRIndex = record_num;
    Put8bit(record_num);
    return EndRequest(true);
}

void THART_OstGenWithEchoMap::RegisterMakerReplyParsers()
{
    THART_OstGeneric::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(136, [this] { return Process_RdEchoMapPairCmd136(); });
}

bool THART_OstGenWithEchoMap::Process_RdEchoMapPairCmd136()
{
    // The parser reads up to d[15]; a shorter reply is turned away before the refresh flag, the
    // table size or any item changes.
    if (!MakerReplyHas(EchoMapPairReplyLength))
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    EchoMapHolder::TEchoMapHolder *h = FEchoMapHolder;
    // Pair 0 opens a new pass over the map, so values of the previous pass are cleared before
    // fresh ones arrive.
    if (FLastRDWRIndex == 0) {
        h->SetRefreshFlag();
        h->ClearAllItemsValue();
    }
    h->BeginUpdate();
    h->SetTableSize(d[4]);
    // Pairs count from 1 and items from 0, so pair 5 fills item 4. Pair 0 and an empty map have no
    // item, and a lookup that finds none stores only the table size.
    EchoMapHolder::TEchoMapItem *item = (d[4] != 0 && FLastRDWRIndex != 0) ? h->GetItem(FLastRDWRIndex - 1) : nullptr;
    if (item) {
        item->BeginUpdate();
        item->SetStatus(FHARTErrorStr);
        item->SetNoIndex(d[5]);
        item->SetIndexSPeak(d[6]);
        item->SetDistUnit(GetDim(d[7]), d[7]);
        item->SetDistValue(SwapFloat(d + 8));
        item->SetAmplUnit(QStringLiteral("dB"), EchoMapAmplUnitCode);
        item->SetAmplValue(SwapFloat(d + 12));
        item->SetValueValidOk(true);
        item->EndUpdate();
    }
    h->EndUpdate();
    // The pass is over when the last pair has arrived. For an empty map this already holds at pair
    // 0, where size and index are both 0.
    if (h->GetTableSize() == FLastRDWRIndex)
        h->ClearRefreshFlag();
    DoOnChange();
    return true;
}

// --- batch ---

uint8_t THART_OstGenWithEchoMap::FirstEchoMapItemRDControl()
{
    FLastRDWRIndex = 0;
    return hartbatch::bcNext;
}

uint8_t THART_OstGenWithEchoMap::NextEchoMapIndexForReadBatch()
{
    // The size comes from the reply to pair 0, so that reply must be processed before this step
    // runs. A size of 3 gives the requests 0, 1, 2, 3 and then IndexDone, on which
    // RdEchoMapPairForBatch sends nothing.
    FLastRDWRIndex = FLastRDWRIndex < FEchoMapHolder->GetTableSize() ? uint8_t(FLastRDWRIndex + 1)
                                                                     : hartbatch::IndexDone;
    return FLastRDWRIndex;
}

bool THART_OstGenWithEchoMap::RdEchoMapPairForBatch()
{
    return FLastRDWRIndex == hartbatch::IndexDone ? NothingToSend() : RdEchoMapPair(FLastRDWRIndex);
}

uint8_t THART_OstGenWithEchoMap::EchoMapParamsRDStartControl()
{
    // Ticks left from an earlier read would otherwise be read again and copied to the map. With an
    // empty table none are set anew, as there is no map to describe.
    ClearParamTableChecked();
    if (!FEchoMapHolder->TableIsEmpty())
        SetEchoMapInfoParamsChecked();
    FLastRDWRIndex = GetFirstCheckedParam();
    return FLastRDWRIndex == hartbatch::IndexDone ? hartbatch::bcEnd : hartbatch::bcNext;
}

uint8_t THART_OstGenWithEchoMap::EchoMapParamsRDEndControl()
{
    EchoMapHolder::TEchoMapParametersInfos *infos = FEchoMapHolder->EchoMapParamInfos();
    infos->BeginUpdate();
    for (int i = 0; i < hartost::ParamCount; ++i) {
        const THART_OstGenericParamItem &p = FParamTable[size_t(i)];
        // Only ticked parameters were part of this batch; the others may hold older values and are
        // left out of the map's information.
        if (!p.Checked)
            continue;
        infos->SetValueByParamID(uint16_t(i), float(p.Value));
        // Parameter 4 supplies the distance unit. Parameters 10 and 11 set the same 4 and 20 mA
        // unit, so if both are ticked, that of 11 stands.
        if (i == 4)
            infos->SetDistanceUnit(p.DimCode, p.Dim);
        else if (i == 10 || i == 11)
            infos->SetAssigned4And20mAValueUnit(p.DimCode, p.Dim);
    }
    infos->EndUpdate();
    return hartbatch::bcNext;
}

void THART_OstGenWithEchoMap::AddBatchTo_EchoMapParamsRDBatch()
{
    // The outer two items send nothing: the first picks the parameters and the last copies the
    // results. The middle one repeats over the ticked parameters. The batch list is not cleared
    // here, so the steps can follow others.
    AddBatchItem({}, {}, [this] { return EchoMapParamsRDStartControl(); });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
    AddBatchItem({}, {}, [this] { return EchoMapParamsRDEndControl(); });
}

void THART_OstGenWithEchoMap::PrepareEchomapReadBatch()
{
    ClearBatchList();
    // The order matters: the parameter steps decide by the table size, which is known only after
    // the pairs have been read.
    AddBatchItem({}, {}, [this] { return FirstEchoMapItemRDControl(); });
    AddBatchItem([this] { return RdEchoMapPairForBatch(); }, [this] { return NextEchoMapIndexForReadBatch(); });
    AddBatchTo_EchoMapParamsRDBatch();
}
