/*
 * Runs the dialogue with a Kx700Pro: it builds batches of commands, sends requests and moves the
 * replies into the measured-values block, the parameter table and the echo storage. The Prepare
 * and AddBatchTo methods only queue functions; these run later and so see the device's state at
 * that time. The Process methods then take up the replies. AfterConstruction has to run before any
 * of this, as it sets up the tables, echo items and holders, partly through virtual creators that
 * a derived engine replaces.
 */
#include "HARTOstKx700Pro.h"

#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapInfoParameters.h"
#include "EchoMapItems.h"
#include "HARTValueConverter.h"
#include "HARTV7GenAStatusErrors.h"
#include "Kx700ProDeviceData.h"
#include "OstReplyReader.h"

#include <array>

using namespace hartbatch;

namespace {

// Sample times of the four echo maps in microseconds.
constexpr std::array<double, 4> MapSampleTimes{97.65625, 97.65625, 9.765625, 9.765625};
constexpr int Record141Inbound = 60;
constexpr int Tot64Inbound = 34;
constexpr int LinTableMaxSize = 99;

} // namespace

// Deletes the holder here instead of leaving it to the deletion of the QObject children. The
// member is cleared first, so that nothing reached during the delete finds a half-destroyed
// holder.
THART_OstKx700Pro::~THART_OstKx700Pro()
{
    TOstKx700ProVariablesExtHolder *vars = FVariablesExtHolder;
    FVariablesExtHolder = nullptr;
    delete vars;
}

TOstKx700ProVariablesExtHolder *THART_OstKx700Pro::CreateVariablesExtHolder()
{
    return NewObject<TOstKx700ProVariablesExtHolder>(this);
}

// DeviceTypeID() and CreateVariablesExtHolder() are virtual, so they are called here and not in a
// constructor, where a derived engine's overrides would not yet be reached.
void THART_OstKx700Pro::AfterConstruction()
{
    // The inherited setup must come first: the code below uses the echo info storage holder
    // without a null check.
    THART_OstEchoTransmitter::AfterConstruction();
    SetUpPageTableEngine(DeviceTypeID(), LinTableMaxSize);

    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    info->BeginUpdate();
    Add700EchoInfoParams(info, tr("Gain, near-far measurement"));
    AddThresholdDescriptorInfoParams(info, ThresholdInfoGroup, InfoSecurityUser);
    TransferAllInfoParams(info);
    info->EndUpdate();
    FEchoInfoStorageHolder->EchoMapParamInfos()->SetCheckOnUserSecurityLevel(true);
    // Maps 0 and 1 get 97.65625 µs per sample, maps 2 and 3 a tenth of that, 9.765625 µs. Only map
    // 0 starts out checked for upload and download; an index without a map is passed over.
    for (int k = 0; k < int(MapSampleTimes.size()); ++k)
        if (TEchoMapItems *map = FEchoInfoStorageHolder->EchoMap(k)) {
            map->SetSampleTimeInUSec(MapSampleTimes[size_t(k)]);
            map->SetUplDwlChecked(k == 0);
        }

    FVariablesExtHolder = CreateVariablesExtHolder();

    SetUpEchoPollingParameters();
}

void THART_OstKx700Pro::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstKx700ProMeasBlock>(this);
}

void THART_OstKx700Pro::AllocAdditionalTransmitterStatusHolder(int32_t /*aHARTRev*/)
{
    // The HART 7 holder is created whatever HART revision is passed in.
    FAdditionalTransmitterStatus = NewObject<TAdditionalDevStatusAndErrorHV7>(this);
}

TDevFeatureFlagsHolder *THART_OstKx700Pro::CreateDevFeatureFlagsHolder()
{
    return NewObject<TKx700ProDevFeatureFlagsHolder>(this);
}

THART_OstKx700ProMeasBlock *THART_OstKx700Pro::GetKx700ProMeasBlock() const
{
    return dynamic_cast<THART_OstKx700ProMeasBlock *>(FMeasBlock);
}

TKx700ProDevFeatureFlagsHolder *THART_OstKx700Pro::DevFeatureFlagsHolder() const
{
    return dynamic_cast<TKx700ProDevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}

TAdditionalDevStatusAndErrorHV7 *THART_OstKx700Pro::AdditionalDevStatusAndError() const
{
    return dynamic_cast<TAdditionalDevStatusAndErrorHV7 *>(FAdditionalTransmitterStatus);
}

QString THART_OstKx700Pro::GetCommandNameStr(uint8_t command_code) const
{
    switch (command_code) {
    case 154:
        return tr("Threshold management");
    case 170:
        return tr("Read ID Tables data");
    case 171:
        return tr("Write ID Tables data");
    case 180:
        return tr("Enter/Exit device simulation mode");
    default:
        return THART_OstEchoTransmitter::GetCommandNameStr(command_code);
    }
}

TRemoteModeEnTypes THART_OstKx700Pro::GetSupportedRemoteModes() const
{
    return TRemoteModeEnTypes{tRemMEnT_NormalMode, tRemMEnT_FactCalMode};
}

bool THART_OstKx700Pro::DeviceIsLocked() const
{
    // The user lock counts as a lock too, in addition to the conditions of the inherited test.
    return THART_OstEchoTransmitter::DeviceIsLocked() || DeviceIsUserLocked();
}

TFastPageTableSupportedModes THART_OstKx700Pro::GetSupportedPageReadTablesSet() const
{
    return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap, tTSupM_SFEchoMap,
                          tTSupM_LWEchoMap, tTSupM_SWEchoMap});
}

// --- batches ---

void THART_OstKx700Pro::PrepareIdentBatch()
{
    THART_OstEchoTransmitter::PrepareIdentBatch();
    AddBatchTo_RdFactoryIDTablesAtStart();
    FDisableAbortBatchListProcess = true;
}

void THART_OstKx700Pro::AddBatchTo_RdFactoryIDTablesAtStart()
{
    AddBatchItem([this] { return ReadFactoryID_BasicID(); });
}

// The choice between the plain and the 64-bit totaliser read is made while the list is built, so a
// changed setting takes effect with the next measuring batch, not in the one already running.
void THART_OstKx700Pro::PrepareMeasBatch()
{
    ClearBatchList();
    if (DeviceCalUzemModOn()) {
        FCal->AddBatchTo_CalPolling();
        return;
    }
    AddBatchTo_HwCodeRead();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    if (FEnabledReadUInt64BitTOTs)
        AddBatchItem([this] { return RdDevVar_FlowExtTOT64(); });
    else
        AddBatchItem([this] { return RdDevVar_Flow(); });
    AddBatchTo_ReadPollingParametersIfEnabledRead();
}

void THART_OstKx700Pro::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstKx700Pro::AddBatchTo_GetInfosAfterParamRDBatch()
{
    THART_OstEchoTransmitter::AddBatchTo_GetInfosAfterParamRDBatch();
    if (SimulationIsActive())
        CheckOnSimulationParameters();
    // This item sends no command; its function decides while the batch runs. Once the ID strings
    // are in, bcSkipNext passes over the read that follows.
    AddBatchItem({}, {}, [this] { return FDevFactoryIDTablesReadedOk ? bcSkipNext : bcNext; });
    AddBatchItem([this] { return ReadFactoryID_AllExluseBasic(); });
}

// --- calibration operation ---

void THART_OstKx700Pro::PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue)
{
    ClearBatchList();
    // The calibration object receives these steps as a callback and thus decides where in its own
    // sequence they are queued. The default-load flag is read when the callback runs.
    FCal->AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(aFixCurrentValue, [this] {
        if (!FLoadDefaultThresholdAtEnterCalMode)
            return;
        // Cancels remote operation only if the device is in calibration mode at this point;
        // otherwise the next item is skipped.
        AddBatchItem({}, {}, [this] { return DeviceIsCalMode() ? bcNext : bcSkipNext; });
        AddBatchItem([this] { return CancelRemote(); });
        // The mode is tested again because the cancel above may have ended it. A device that was
        // not in calibration mode skips the cancel and enters the mode here; one still in it skips
        // the entry.
        AddBatchItem({}, {}, [this] { return DeviceIsCalMode() ? bcSkipNext : bcNext; });
        AddBatchItem([this] { return EnterFactCalMode(); });
        AddBatchItem([this] { return ThresholdManagementCmd_InitFromFactoryDefaultSet(); });
        AddBatchItem([this] { return ExitRemote(); });
        // The active set is read back after the factory defaults were made active, so that the
        // copy in the next step takes what the device now holds.
        AddBatchItem([this] { return ThresholdManagementCmd_ReadCurrentActiveSet(); });
        AddBatchItem({}, {}, [this] { return CopyActiveSetToCalAsDownloaded(); });
    });
}

bool THART_OstKx700Pro::PrepareExitFactoryCalModeWithSave(bool aSaveThresholdToCalDataAndUserStore)
{
    ClearBatchList();
    // The list has already been cleared at this point, so a refusal leaves an empty batch and not
    // the previous one.
    if (aSaveThresholdToCalDataAndUserStore && !ThresholdWriteSetSendableFromUser())
        return false;
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ExitRemote(); });
    if (aSaveThresholdToCalDataAndUserStore)
        AddToBatchWriteTresholdCurveDescriptorInfoToUserAndCalSet();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ExitRemote(); });
    return true;
}

void THART_OstKx700Pro::AddToBatch_CalParamReadAndSettingsReadBatch()
{
    THART_OstEchoTransmitter::AddToBatch_CalParamReadAndSettingsReadBatch();
    AddBatchItem([this] { return ReadFactoryID_AllExluseBasic(); });
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    // The calibration set is read between entering factory calibration mode and cancelling it,
    // while the reads above are queued ahead of the mode change. A read added later that needs
    // this mode belongs before the cancel.
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem([this] { return ThresholdManagementCmd_ReadCalibrationDataSet(); });
    AddBatchItem([this] { return CancelRemote(); });
}

// --- firmware ---

uint8_t THART_OstKx700Pro::TakeOverFwVersionInfo()
{
    // Works on a local copy: the main version is decoded from its parameter, the sub versions from
    // theirs, and only SetDevFwInfo() puts the result back. Leaving that call out would lose both.
    TDevInfoDevStaticControllersFwVersionsType fw = FDeviceIdentificationData->DevFwInfo();
    echofw::DecodeMainFw(FParamTable[ParMainFwVersion].Value, FParamTable[ParMainFwVersion].Attrib, fw.MainCFwVer);
    echofw::DecodeSubFw(FParamTable[ParSubFwVersions].Value, fw);
    FDeviceIdentificationData->SetDevFwInfo(fw);
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->EchoInfoParameters()->SetUsedOnState(ParInfoGain, IsDevSupportedKozelMeresMod());
    return bcNext;
}

// --- polling ---

bool THART_OstKx700Pro::RdDevVar_FlowExtTOT64()
{
    if (!BeginLongRequest(129))
        return false;
    // The single data byte 1 asks command 129 for its 64-bit form. Process_RDDEVVAR_FLOW() takes
    // the replies to both forms and tells them apart by their length.
    Put8bit(1);
    return EndRequest(true);
}

bool THART_OstKx700Pro::Process_RDDEVVAR_FLOW()
{
    // A reply below 34 inbound bytes goes to the inherited code as a plain 129 reply, even if the
    // 64-bit form was requested.
    if (!MakerReplyHas(Tot64Inbound))
        return THART_OstEchoTransmitter::Process_RDDEVVAR_FLOW();
    // The unit code is at offset 14, the first count at 15 to 22 and the second at 23 to 30. All
    // three are read before the block is touched, so a reply lacking one of them changes nothing.
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    const auto unit = r.U8(14);
    const auto tot1 = r.U64(15);
    const auto tot2 = r.U64(23);
    if (!unit || !tot1 || !tot2)
        return false;
    THART_OstGenericMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    StoreDevVarHead(ReplyData());
    // Unless the model copies them while the conversion is off, the counts never
    // overwrite the block's totalisers themselves: those change only through a
    // successful conversion into their unit.
    const bool copy = !FEnabledAutoTOTUnitConvert && Tot64CopiedToFloatTotalisers();
    m->SetTOTUInt64UnitANDUnitCode(GetDim(*unit), *unit, copy);
    m->SetTOT1UInt64(*tot1, copy);
    m->SetTOT2UInt64(*tot2, copy);
    if (FEnabledAutoTOTUnitConvert) {
        // A failed conversion keeps the block's previous totaliser.
        double out = 0;
        // The count is converted from the reply's unit to the block's: 1500 litres becomes 1.5 if
        // the block counts in cubic metres. Above 2^53 a double cannot hold every whole number, so
        // the converted value may be rounded there; the 64-bit count stored above is not affected.
        if (FValueUnitConverter->ConvertValueByUnitCode(double(*tot1), *unit, m->GetTOTUnitCode(), out, -1))
            m->SetTOT1(out);
        if (FValueUnitConverter->ConvertValueByUnitCode(double(*tot2), *unit, m->GetTOTUnitCode(), out, -1))
            m->SetTOT2(out);
    }
    // The update is closed before the change is announced, so that listeners find the unit and
    // both totalisers from the same reply.
    m->EndUpdate();
    DoOnChange();
    return true;
}

bool THART_OstKx700Pro::Process_RdDevVarExtCmd141()
{
    if (!MakerReplyHas(Record141Inbound))
        return false;
    // The status is kept in the engine as well as in the block. No other field of the record is
    // taken over here, and the extended holder stays as it is.
    FErrStat = ReplyES(ReplyData());
    THART_OstGenericMeasBlock *m = GetMeasBlock();
    m->BeginUpdate();
    m->SetES(FErrStat);
    m->EndUpdate();
    DoOnChange();
    return true;
}

// Only ever withdraws the validity; a selected peak does not restore it here. Without a storage
// holder nothing happens.
void THART_OstKx700Pro::ForgetMeasuredDistanceWithoutSelectedPeak()
{
    if (FEchoInfoStorageHolder && !FEchoInfoStorageHolder->EchoList()->SelectedPeakItem())
        FEchoInfoStorageHolder->SetMDistValueValid(false);
}

uint8_t THART_OstKx700Pro::EchoListAndLFMapReadDone()
{
    ForgetMeasuredDistanceWithoutSelectedPeak();
    return THART_OstEchoTransmitter::EchoListAndLFMapReadDone();
}

// The distance check and the threshold maps come before the inherited end step, so both are
// settled when it runs. Its result decides how the batch goes on.
uint8_t THART_OstKx700Pro::FinishEchoListAndMapsRead()
{
    ForgetMeasuredDistanceWithoutSelectedPeak();
    CalcThresholdMaps();
    return THART_OstEchoTransmitter::FinishEchoListAndMapsRead();
}
