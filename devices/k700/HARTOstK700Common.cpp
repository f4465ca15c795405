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
    THART_OstEchoDeviceCommands::AfterConstruction();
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
    THART_OstEchoDeviceCommands::AddBatchTo_GetInfosAfterParamRDBatch();
    if (SimulationIsActive())
        CheckOnSimulationParameters();
}

QString THART_OstK700Common::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == 180)
        return tr("Enter/Exit device simulation mode");
    return THART_OstEchoDeviceCommands::GetCommandNameStr(command_code);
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
    return THART_OstEchoDeviceCommands::EchoListAndLFMapReadDone();
}

uint8_t THART_OstK700Common::FinishEchoListAndMapsRead()
{
    TakeOverMeasuredDistance();
    return THART_OstEchoDeviceCommands::FinishEchoListAndMapsRead();
}
