/*
 * Turns the KR700's command 141 record into values in the variables holder, which the measurement
 * block is given once both exist. The distance shown with the echo list comes from that same
 * holder, so it is as recent as the last complete record. The firmware number decides which tables
 * may be read by fast pages.
 */
#include "HARTOstKR700.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "K700DeviceData.h"
#include "OstReplyReader.h"

THART_OstKR700::~THART_OstKR700()
{
    // The holder is a child of this engine and is destroyed with it, so the block's pointer to it
    // is cleared while both still exist.
    if (auto *block = GetMeasBlock())
        block->SetVariablesExtHolder(nullptr);
}

void THART_OstKR700::AfterConstruction()
{
    THART_OstK700Common::AfterConstruction();
    FVariablesExtHolder = NewObject<TOstKR700VariablesExtHolder>(this);
    if (auto *block = GetMeasBlock())
        block->SetVariablesExtHolder(FVariablesExtHolder);
}

void THART_OstKR700::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstKR700MeasBlock>(this);
}

TDevFeatureFlagsHolder *THART_OstKR700::CreateDevFeatureFlagsHolder()
{
    return new TKR700DevFeatureFlagsHolder(this);
}

THART_OstKR700MeasBlock *THART_OstKR700::GetMeasBlock() const
{
    return dynamic_cast<THART_OstKR700MeasBlock *>(FMeasBlock);
}

TKR700DevFeatureFlagsHolder *THART_OstKR700::GetDevFeatureFlagsHolder() const
{
    return dynamic_cast<TKR700DevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}

TFastPageTableSupportedModes THART_OstKR700::GetSupportedPageReadTablesSet() const
{
    // The higher threshold must be tested first, since 120 also satisfies 115. Firmware 118 gets
    // the four tables of the second list, 120 or a NaN all seven.
    if (FwAtLeast(120))
        return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap, tTSupM_SFEchoMap,
                              tTSupM_LWEchoMap, tTSupM_SWEchoMap});
    if (FwAtLeast(115))
        return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap});
    return {};
}

void THART_OstKR700::TakeOverMeasuredDistance()
{
    TEchoInfoStorageHolder *storage = FEchoInfoStorageHolder;
    if (!storage || !FVariablesExtHolder)
        return;
    // With no peak selected the distance is only marked invalid; the stored value and unit stay as
    // they were.
    if (!storage->EchoList()->SelectedPeakItem()) {
        storage->SetMDistValueValid(false);
        return;
    }
    // The valid flag is set last, once the value and its unit belong together.
    storage->SetMDistValue(FVariablesExtHolder->DistValue());
    storage->SetMDistValueUnitStr(FVariablesExtHolder->LevDistValueUnitStr());
    storage->SetMDistValueUnitCode(FVariablesExtHolder->LevDistValueUnitCode());
    storage->SetMDistValueValid(true);
}

bool THART_OstKR700::Process_RdDevVarExtCmd141()
{
    // Every field is read before anything is stored: a short record changes nothing.
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The offsets follow each other without gaps: the last field, one byte at 57, ends the 58-byte
    // record. A field shifted or widened here moves every offset after it.
    const auto es = r.U32(0);
    const auto warnings = r.U16(4);
    const auto pvUnit = r.U8(6);
    const auto pv = r.Float(7);
    const auto pvIsNaN = r.FloatIsNaN(7);
    const auto baseUnit = r.U8(11);
    const auto base = r.Float(12);
    const auto levUnit = r.U8(16);
    const auto level = r.Float(17);
    const auto dist = r.Float(21);
    const auto totUnit = r.U8(25);
    const auto tot1Int = r.U32(26);
    const auto tot1Fract = r.U32(30);
    const auto tot2Int = r.U32(34);
    const auto tot2Fract = r.U32(38);
    const auto tempUnit = r.U8(42);
    const auto temp = r.Float(43);
    const auto current = r.Float(47);
    const auto sensorPercent = r.U8(51);
    const auto outputPercent = r.U8(52);
    const auto p76 = r.Float(53);
    const auto p01 = r.U8(57);
    // These test whether each field was present, not what it holds, so a zero passes, as does a
    // pvIsNaN that is false. A 57-byte reply lacks only p01 and is still refused whole.
    if (!es || !warnings || !pvUnit || !pv || !pvIsNaN || !baseUnit || !base || !levUnit || !level || !dist ||
        !totUnit || !tot1Int || !tot1Fract || !tot2Int || !tot2Fract || !tempUnit || !temp || !current ||
        !sensorPercent || !outputPercent || !p76 || !p01)
        return false;

    THART_OstKR700MeasBlock *block = GetMeasBlock();
    TOstKR700VariablesExtHolder *h = FVariablesExtHolder;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    // The holder's update is nested inside the block's and closes first, so all values are in
    // place when the block's ends; DoOnChange follows after both.
    block->BeginUpdate();
    block->SetES(FErrStat);
    h->BeginUpdate();
    h->SetErrorAndStatusBits(FErrStat);
    h->SetWarningBits(*warnings);
    h->SetPVValueUnitStr(GetDim(*pvUnit));
    h->SetPVValueUnitCode(*pvUnit);
    h->SetPVValue(*pv);
    // The PV is stored in the holder even when it is NaN; this flag is what tells the block that
    // it is not a number.
    block->SetPVValidStateNonNAN(!*pvIsNaN);
    h->SetBaseValueUnitStr(GetDim(*baseUnit));
    h->SetBaseValueUnitCode(*baseUnit);
    h->SetBaseValue(*base);
    h->SetLevDistValueUnitStr(GetDim(*levUnit));
    h->SetLevDistValueUnitCode(*levUnit);
    h->SetLevelValue(*level);
    h->SetDistValue(*dist);
    h->SetTOTUnitStr(GetDim(*totUnit));
    h->SetTOTUnitCode(*totUnit);
    h->SetTOT1Int(*tot1Int);
    h->SetTOT1Fract(*tot1Fract);
    h->SetTOT2Int(*tot2Int);
    h->SetTOT2Fract(*tot2Fract);
    h->SetSensorTempValueUnitStr(GetDim(*tempUnit));
    h->SetSensorTempValueUnitCode(*tempUnit);
    h->SetSensorTempValue(*temp);
    h->SetOutputCurrentValue(*current);
    // The record carries no unit byte for the current, so the unit is fixed here.
    h->SetOutputCurrentValueUnitStr(GetDim(echounits::MilliAmpere));
    h->SetOutputCurrentValueUnitCode(echounits::MilliAmpere);
    h->SetSensorPercentRange(*sensorPercent);
    h->SetOutputPercentRange(*outputPercent);
    h->SetP76Value(*p76);
    h->SetP01ValuePVMode(*p01);
    h->EndUpdate();
    block->EndUpdate();
    DoOnChange();
    return true;
}
