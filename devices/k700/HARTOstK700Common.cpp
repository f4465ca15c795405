#include "HARTOstK700Common.h"

#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "EchoMeasBlock.h"
#include "HARTV7GenAStatusErrors.h"
#include "OstReplyReader.h"
#include "PollingParameterHolder.h"

#include <array>
#include <cmath>

using namespace hartbatch;

namespace {

// Security words of the info parameters: the user's and the factory's.
constexpr uint16_t SecurityUser = 0xC0FF;
constexpr uint16_t SecurityFactory = 0xC0F0;
constexpr int32_t GainParam = 82;

struct TInfoRow
{
    int32_t Param;
    int32_t Group;
    const char *Caption;
    uint16_t Security;
};

#define INFO_TR(text) QT_TRANSLATE_NOOP("THART_OstK700Common", text)
const std::array<TInfoRow, 16> NewInfoRows{{
    {67, 2, INFO_TR("Threshold min. value"), SecurityUser},
    {68, 2, INFO_TR("Threshold max. value"), SecurityUser},
    {64, 2, INFO_TR("Actual temperature"), SecurityUser},
    {98, 1, INFO_TR("HW code"), SecurityUser},
    {3, 1, INFO_TR("Compensations"), SecurityUser},
    {7, 1, INFO_TR("Manual temperature compensation value"), SecurityUser},
    {GainParam, 2, INFO_TR("Gain"), SecurityUser},
    {50, 1, INFO_TR("Current generator 4mA cal"), SecurityFactory},
    {51, 1, INFO_TR("Current generator 20mA cal"), SecurityFactory},
    {52, 1, INFO_TR("Temp. offset"), SecurityFactory},
    {53, 1, INFO_TR("Temp. span"), SecurityFactory},
    {54, 1, INFO_TR("Dist. offset"), SecurityFactory},
    {55, 1, INFO_TR("Sensor nominal frequency"), SecurityFactory},
    {56, 1, INFO_TR("Temperatures used at P55"), SecurityFactory},
    {57, 1, INFO_TR("Temperature coefficient at sensor nominal frequency"), SecurityFactory},
    {58, 1, INFO_TR("Shooting energy settings"), SecurityFactory},
}};
#undef INFO_TR

// Base items switched used; the rest of the base list is off.
constexpr std::array<int32_t, 13> UsedBaseInfoParams{4, 5, 6, 10, 11, 31, 70, 71, 72, 73, 74, 75, 34};
constexpr int ThresholdItemPosition = 5; // "Treshold", parameter 29 in the base list
constexpr int32_t ThresholdParam = 34;

} // namespace

void THART_OstK700Common::AfterConstruction()
{
    THART_OstGenWithRWTableCmds::AfterConstruction();
    SetFastTableByPageReadWriteModeEnabled(true);
    FEnabledAutoCheckSupportedFastPageModesAtDevChanged = true;
    FDeviceIdentificationData->SetTypeID(DeviceTypeID());
    FP00NumberID = 0;
    SetVMTTableMaxSize(32);

    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    info->BeginUpdate();
    if (TEchoMapInfoParamItem *threshold = info->GetItem(ThresholdItemPosition))
        threshold->SetItemNumberID(ThresholdParam);
    info->SetAllUsedOnState(false);
    for (int32_t param : UsedBaseInfoParams)
        info->SetUsedOnState(param, true);
    for (const TInfoRow &row : NewInfoRows)
        info->AddNew(row.Param, pdst_NotSegmented, true, nullptr, tr(row.Caption), row.Group, row.Security);
    for (int32_t i = 0; i < info->Count(); ++i)
        info->GetItem(i)->SetUplDwnChecked(true);
    info->EndUpdate();
    FEchoInfoStorageHolder->EchoMapParamInfos()->SetCheckOnUserSecurityLevel(true);
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->SetUplDwlChecked(k == 0);

    SetEnabledReadPollingParametersAtPolling(true);
    TPollingParamItems *polling = PollingParameterHolder()->PollingParameterTable();
    polling->BeginUpdate();
    polling->Clear();
    polling->AddNewItem(72, tr("Amplitude of the echo in the measuring window"), 0, 0, QStringLiteral("dB"), -1);
    polling->AddNewItem(77, tr("TOT1 volume flow totaliser"), 0, 0, QString(), -1);
    polling->UplDwnlCheckedAll();
    polling->UnCheckedAll();
    polling->EndUpdate();
}

void THART_OstK700Common::AllocAdditionalTransmitterStatusHolder(int32_t /*aHARTRev*/)
{
    FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorHV7>(this);
}

THART_OstEchoMeasBlock *THART_OstK700Common::GetEchoMeasBlock() const
{
    return dynamic_cast<THART_OstEchoMeasBlock *>(FMeasBlock);
}

TAdditionalDevStatusAndErrorHV7 *THART_OstK700Common::GetAdditionalDevStatusAndError() const
{
    return dynamic_cast<TAdditionalDevStatusAndErrorHV7 *>(FAdditionalTransmitterStatus);
}

void THART_OstK700Common::RegisterMakerReplyParsers()
{
    THART_OstGenWithRWTableCmds::RegisterMakerReplyParsers();
    RegisterMakerReplyParser(137, [this] { return Process_CLEAR_TOT1(); });
    RegisterMakerReplyParser(180, [this] { return Process_Simulation180(); });
}

// --- batches ---

void THART_OstK700Common::PrepareMeasBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return RdDevVar_Flow(); });
    AddBatchTo_ReadPollingParametersIfEnabledRead();
}

void THART_OstK700Common::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstK700Common::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstGenWithRWTableCmds::AddBatchTo_GetInfosAfterParamRDBatch();
    if (SimulationIsActive())
        CheckOnSimulationParameters();
}

QString THART_OstK700Common::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 180)
        return tr("Enter/Exit device simulation mode");
    return THART_OstGenWithRWTableCmds::GetCommandNameStr(command_code);
}

TRemoteModeEnTypes THART_OstK700Common::GetSupportedRemoteModes() const
{
    return TRemoteModeEnTypes{tRemMEnT_NormalMode, tRemMEnT_FactCalMode};
}

bool THART_OstK700Common::DeviceIsLocked() const
{
    return StatusBit(hartost::stUserPassword) || StatusBit(hartost::stUserLock) || StatusBit(hartost::stFactoryLock);
}

// --- firmware ---

bool THART_OstK700Common::FwAtLeast(double aMin) const
{
    const double fw = FParamTable[ParMainFwVersion].Value;
    return std::isnan(fw) || fw >= aMin;
}

void THART_OstK700Common::DecodeMainFw(double aP96, TDevInfoFwVersionType &aMain) const
{
    echofw::DecodeMainFwDecimal(aP96, aMain);
}

uint8_t THART_OstK700Common::TakeOverFwVersionInfo()
{
    TDevInfoDevStaticControllersFwVersionsType fw = FDeviceIdentificationData->DevFwInfo();
    DecodeMainFw(FParamTable[ParMainFwVersion].Value, fw.MainCFwVer);
    echofw::DecodeSubFw(FParamTable[ParSubFwVersions].Value, fw);
    FDeviceIdentificationData->SetDevFwInfo(fw);
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->EchoInfoParameters()->SetUsedOnState(GainParam, IsDevSupportedKozelMeresMod());
    return bcNext;
}

// --- echo reads ---

uint8_t THART_OstK700Common::EchoListAndLFMapReadDone()
{
    TakeOverMeasuredDistance();
    return THART_OstGenWithRWTableCmds::EchoListAndLFMapReadDone();
}

uint8_t THART_OstK700Common::FinishEchoListAndMapsRead()
{
    TakeOverMeasuredDistance();
    return THART_OstGenWithRWTableCmds::FinishEchoListAndMapsRead();
}

// --- totaliser ---

void THART_OstK700Common::PrepareTOT1ClearBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return ClearTOT1(); });
    AddBatchItem([this] { return ExitRemote(); });
}

bool THART_OstK700Common::Process_CLEAR_TOT1()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es)
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    DoOnChange();
    return true;
}

bool THART_OstK700Common::StoreESIntoBlock(int aMinData)
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    if (!es || !r.Has(0, aMinData))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    if (auto *block = dynamic_cast<THART_OstGenericMeasBlock *>(FMeasBlock)) {
        block->BeginUpdate();
        block->SetES(FErrStat);
        block->EndUpdate();
    }
    DoOnChange();
    return true;
}

// --- simulation ---

void THART_OstK700Common::CheckOnSimulationParameters()
{
    for (uint8_t p = ParSimMode; p <= ParSimUpperTrip; ++p)
        SetParamChecked(p, true);
}

bool THART_OstK700Common::PrepareReadSimulationParameters()
{
    ClearParamTableChecked();
    CheckOnSimulationParameters();
    PrepareParamReadBatch();
    return true;
}

std::optional<uint16_t> THART_OstK700Common::ParamAsU16(uint8_t aIndex) const
{
    const double v = FParamTable[aIndex].Value;
    if (!std::isfinite(v) || v < 0 || v > 65535)
        return std::nullopt;
    return uint16_t(v);
}

bool THART_OstK700Common::PrepareEnterExitSimulationMode(uint16_t aSimModeP84, uint16_t aSimCycleTimeP85,
                                                         float aSimLowerTripPointValueP86,
                                                         float aSimUpperTripPointValueP87)
{
    ClearBatchList();
    // A stored cycle time that has no 16-bit form would stop the batch inside remote
    // mode: nothing is built.
    if (aSimModeP84 == 0 && !ParamAsU16(ParSimCycleTime))
        return false;
    SetParam(ParSimMode, aSimModeP84);
    if (aSimModeP84 != 0) {
        SetParam(ParSimCycleTime, aSimCycleTimeP85);
        SetParam(ParSimLowerTrip, aSimLowerTripPointValueP86);
        SetParam(ParSimUpperTrip, aSimUpperTripPointValueP87);
    }
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrSimulationCmd180(); });
    AddBatchItem([this] { return ExitRemote(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
    return !IsBatchListEmpty();
}

bool THART_OstK700Common::WrSimulationCmd180()
{
    const std::optional<uint16_t> mode = ParamAsU16(ParSimMode);
    const std::optional<uint16_t> cycle = ParamAsU16(ParSimCycleTime);
    if (!mode || !cycle)
        return QueryRefused(tr("Simulation mode or cycle time out of range (0..65535)!"));
    if (!BeginLongRequest(180))
        return false;
    Put16bit(*mode);
    Put16bit(*cycle);
    PutFloat(float(FParamTable[ParSimLowerTrip].Value));
    PutFloat(float(FParamTable[ParSimUpperTrip].Value));
    return EndRequest(true);
}

bool THART_OstK700Common::Process_Simulation180()
{
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto es = r.U32(0);
    const auto mode = r.U16(4);
    const auto cycle = r.U16(6);
    const auto lower = r.Float(8);
    const auto upper = r.Float(12);
    if (!es || !mode || !cycle || !lower || !upper || !r.Has(0, 17))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*es);
    SetParam(ParSimMode, *mode);
    SetParam(ParSimCycleTime, *cycle);
    SetParam(ParSimLowerTrip, *lower);
    SetParam(ParSimUpperTrip, *upper);
    DoOnChange();
    return true;
}
