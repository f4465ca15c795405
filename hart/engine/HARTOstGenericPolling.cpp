#include "HARTOstGeneric.h"

#include "PollingParameterHolder.h"

// The polling-parameter read group of the measurement batch: the start control checks
// the table entries of the items that take part, the engine's own parameter read
// steps read them, and the end control copies what was read back into the list.

namespace {
// Set on the entries the start control checks; a processed reply replaces it.
const QString HARTOstGenericPolling_Pending = QStringLiteral("\x01polling read pending");
constexpr int32_t HARTOstGenericPolling_LastParam = 201;
} // namespace

TPollingParameterHolder *THART_OstGeneric::PollingParameterHolder()
{
    if (!FPollingParameterHolder)
        FPollingParameterHolder = new TPollingParameterHolder(this);
    return FPollingParameterHolder;
}

void THART_OstGeneric::AddBatchTo_ReadPollingParameters()
{
    if (!FPollingParameterHolder || !FPollingParameterHolder->PollingParameterTable()->IsAnyUplDwnlChecked())
        return;
    AddBatchItem({}, {}, [this] { return PollingParamsRDStartControl(); });
    AddBatchTo_ParamsRDBatch();
    AddBatchItem({}, {}, [this] { return PollingParamsRDEndControl(); });
    AddBatchItem({}, {}, {}, [this] { return PollingParamsRDSeparatorFnc(); });
}

void THART_OstGeneric::AddBatchTo_ReadPollingParametersIfEnabledRead()
{
    if (FEnabledReadPollingParametersAtPolling)
        AddBatchTo_ReadPollingParameters();
}

uint8_t THART_OstGeneric::PollingParamsRDStartControl()
{
    if (!FPollingParameterHolder)
        return hartbatch::bcJumpPastSeparator;
    ClearParamTableChecked();
    const TPollingParamItems *items = FPollingParameterHolder->PollingParameterTable();
    for (int32_t i = 0; i < items->Count(); ++i) {
        const TPollingParamItem *item = items->GetItem(i);
        if (!item || !item->UplDwnl())
            continue;
        const uint8_t index = uint8_t(item->NumberID() & 0xFF);
        SetParamChecked(index, item->Checked());
        if (item->Checked() && index < hartost::ParamCount)
            FParamTable[index].Status = HARTOstGenericPolling_Pending;
    }
    return GetParamCheckedNum() > 0 ? hartbatch::bcNext : hartbatch::bcJumpPastSeparator;
}

bool THART_OstGeneric::PollingParamReadThisCycle(uint8_t aIndex) const
{
    return aIndex < hartost::ParamCount && FParamTable[aIndex].Status != HARTOstGenericPolling_Pending;
}

// Only items read successfully in this cycle get a value and become valid; the
// others stay invalid rather than showing a stale table value.
uint8_t THART_OstGeneric::PollingParamsRDEndControl()
{
    if (!FPollingParameterHolder)
        return hartbatch::bcNext;
    TPollingParamItems *items = FPollingParameterHolder->PollingParameterTable();
    items->BeginUpdate();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TPollingParamItem *item = items->GetItem(i);
        if (!item)
            continue;
        item->SetValidValue(false);
        const int32_t number = item->NumberID();
        if (!item->UplDwnl() || !item->Checked() || number < 0 || number > HARTOstGenericPolling_LastParam
            || !PollingParamReadThisCycle(uint8_t(number)))
            continue;
        const THART_OstGenericParamItem &entry = FParamTable[size_t(number)];
        item->SetValue(entry.Value);
        item->SetValueUnitCode(entry.DimCode);
        if (entry.DimCode != 0)
            item->SetValueUnitStr(GetDim(entry.DimCode));
        item->SetValidValue(true);
    }
    items->EndUpdate();
    return hartbatch::bcNext;
}
