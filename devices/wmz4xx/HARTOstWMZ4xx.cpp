/*
 * Runs the WMZ4xx protocol, in which subcommands travel inside one carrier command.
 * AfterConstruction() builds the subcommand engine, its storage and the carriage that joins them
 * to this engine. The Prepare methods fill the batch list with steps, and replies come back
 * through Process() to the carriage.
 */
#include "HARTOstWMZ4xx.h"

#include "DevIdentDataHolder.h"
#include "OstWMZ4xxSubCommandEngine.h"
#include "ParameterNItems.h"
#include "SubCommandCarriage.h"

THART_OstWMZ4xx::THART_OstWMZ4xx(QObject *AOwner) : THART_OstGeneric(AOwner) {}

THART_OstWMZ4xx::~THART_OstWMZ4xx()
{
    // The layer before its storage, as both are children of this engine.
    FCarriage.reset();
    // The field is cleared before the object is deleted, so no code running during the deletion
    // finds a dangling pointer in it.
    delete std::exchange(FSubCommandEngine, nullptr);
    delete std::exchange(FSubCommandDataStorage, nullptr);
}

void THART_OstWMZ4xx::AfterConstruction()
{
    THART_OstGeneric::AfterConstruction();
    FDeviceIdentificationData->SetTypeID(DeviceTypeID);
    FSubCommandEngine = NewObject<TOstWMZ4xxSubCommandEngine>(this);
    FSubCommandDataStorage = NewObject<TOstWMZ4xxSubCommandEngineDataHoldersStorage>(this);
    TParameterNItems *parameters = FSubCommandDataStorage->DeviceParameters()->ParameterNTable();
    parameters->AddNewItem(0, 0);
    parameters->AddNewItem(1, 0);
    // The storage is attached before the carriage is made, so the carriage receives a subcommand
    // engine that is ready for use.
    FSubCommandEngine->SetDataHolderStorage(FSubCommandDataStorage);
    FCarriage = std::make_unique<TSubCommand200Carriage>(this, FSubCommandEngine, SubCommandCarrier);
}

void THART_OstWMZ4xx::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstWMZ4xxMeasBlock>(this);
}

void THART_OstWMZ4xx::PrepareMeasBatch()
{
    // During calibration the measuring cycle reads the calibration variables instead. That method
    // clears the list itself, hence the early return.
    if (FSubCommandEngine && FSubCommandEngine->IsCalibrationModeOn()) {
        PrepareReadVariablesCmdList();
        return;
    }
    ClearBatchList();
    AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

void THART_OstWMZ4xx::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdPVOutputInfo(); });
}

bool THART_OstWMZ4xx::SendSubCommand(uint8_t aSubCommandNum, uint8_t aIndex, uint16_t aParam)
{
    // Without a carriage the request is refused with false.
    return FCarriage && FCarriage->Request(aSubCommandNum, aIndex, aParam);
}

bool THART_OstWMZ4xx::ProcessSubCommandReply()
{
    return FCarriage && FCarriage->ProcessReply(cerr_UNKOWNCMD) == cerr_OK;
}

TComError THART_OstWMZ4xx::Process(const uint8_t *Buffer, int Count)
{
    ComError = THART_OstGeneric::Process(Buffer, Count);
    // The base engine goes first, and only commands it does not know are handled below. Those end
    // as cerr_OK or cerr_SLAVEERROR, so cerr_UNKOWNCMD never leaves this method.
    if (ComError != cerr_UNKOWNCMD)
        return ComError;
    if (FCmdReceived == SubCommandCarrier)
        return ComError = ProcessSubCommandReply() ? cerr_OK : cerr_SLAVEERROR;
    return ComError = cerr_SLAVEERROR;
}

QString THART_OstWMZ4xx::GetCommandNameStr(uint8_t command_code) const
{
    if (command_code == SubCommandCarrier && FSubCommandEngine)
        return NumberedName(tr("D. Factory Cal. Cmd (SubCommand : %1)"), FSubCommandEngine->TransmittedCmd());
    return THART_OstGeneric::GetCommandNameStr(command_code);
}

// --- command lists ---

void THART_OstWMZ4xx::PrepareReadAllParametersCmdList()
{
    ClearBatchList();
    AddBatchItem([this] { return SubCmd08Step(); });
    AddBatchItem([this] { return SubCmd21NoDataStep(); });
}

void THART_OstWMZ4xx::PrepareReadVariablesCmdList()
{
    ClearBatchList();
    AddBatchItem([this] { return SubCmd34Step(); });
    AddBatchItem([this] { return SubCmd21WithDataStep(); });
}

void THART_OstWMZ4xx::PrepareSetKCorrectionValueCmdList()
{
    ClearBatchList();
    AddBatchItem([this] { return SubCmd18Step(); });
    AddBatchItem([this] { return SubCmd21WithDataStep(); });
}

void THART_OstWMZ4xx::PrepareLastStepSaveAllCalSettingsCmdList()
{
    ClearBatchList();
    // Two pairs in fixed order: step 36 with its step 21 carrying data, then step 09 with a step
    // 21 without data.
    AddBatchItem([this] { return SubCmd36Step(); });
    AddBatchItem([this] { return SubCmd21WithDataStep(); });
    AddBatchItem([this] { return SubCmd09Step(); });
    AddBatchItem([this] { return SubCmd21NoDataStep(); });
}
