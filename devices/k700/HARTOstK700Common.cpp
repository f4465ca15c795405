/*
 * Builds what the KR700 and KV700 engines share on top of the common echo commands: setup after
 * construction, the polling batches and the firmware handling. The family classes supply
 * thresholds, decoding and the distance takeover through virtual methods. P96 in the parameter
 * table drives both the feature gates and the decoded version, so the version takeover belongs
 * after the read of P96.
 */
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

#include <cmath>

using namespace hartbatch;

void THART_OstK700Common::AfterConstruction()
{
    THART_OstEchoDeviceCommands::AfterConstruction();
    SetFastTableByPageReadWriteModeEnabled(true);
    FEnabledAutoCheckSupportedFastPageModesAtDevChanged = true;
    // DeviceTypeID is pure virtual here, so this has to wait until the family's object is fully
    // constructed; a KR700 then hands over 0x970D.
    FDeviceIdentificationData->SetTypeID(DeviceTypeID());
    FP00NumberID = 0;
    SetVMTTableMaxSize(32);

    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    info->BeginUpdate();
    Add700EchoInfoParams(info, tr("Gain"));
    for (int32_t i = 0; i < info->Count(); ++i)
        info->GetItem(i)->SetUplDwnChecked(true);
    info->EndUpdate();
    FEchoInfoStorageHolder->EchoMapParamInfos()->SetCheckOnUserSecurityLevel(true);
    // Of the four echo maps only map 0 starts out checked; a map that does not exist is skipped.
    for (int k = 0; k < 4; ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k))
            map->SetUplDwlChecked(k == 0);

    SetUpEchoPollingParameters();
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
    // Without the clearing, the items below would be added behind those of the previous batch.
    ClearBatchList();
    AddBatchTo_HwCodeRead();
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
    // A NaN fails every >= comparison, so it needs its own test to pass the gates. With P96 at
    // 118, a minimum of 116 passes and one of 120 does not.
    return std::isnan(fw) || fw >= aMin;
}

void THART_OstK700Common::DecodeMainFw(double aP96, TDevInfoFwVersionType &aMain) const
{
    echofw::DecodeMainFwDecimal(aP96, aMain);
}

uint8_t THART_OstK700Common::TakeOverFwVersionInfo()
{
    // Both decoders work on this local copy, so a field they leave alone keeps its earlier value
    // when the whole set is stored back.
    TDevInfoDevStaticControllersFwVersionsType fw = FDeviceIdentificationData->DevFwInfo();
    DecodeMainFw(FParamTable[ParMainFwVersion].Value, fw.MainCFwVer);
    echofw::DecodeSubFw(FParamTable[ParSubFwVersions].Value, fw);
    FDeviceIdentificationData->SetDevFwInfo(fw);
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->EchoInfoParameters()->SetUsedOnState(ParInfoGain, IsDevSupportedKozelMeresMod());
    return bcNext;
}

// --- echo reads ---

uint8_t THART_OstK700Common::EchoListAndLFMapReadDone()
{
    // Done ahead of the base's completion step, so that step already finds the distance brought up
    // to date.
    TakeOverMeasuredDistance();
    return THART_OstEchoDeviceCommands::EchoListAndLFMapReadDone();
}

uint8_t THART_OstK700Common::FinishEchoListAndMapsRead()
{
    TakeOverMeasuredDistance();
    return THART_OstEchoDeviceCommands::FinishEchoListAndMapsRead();
}

