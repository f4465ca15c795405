#include "HARTOstKV700.h"

#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "K700DeviceData.h"
#include "OstReplyReader.h"

#include <cmath>

using namespace hartbatch;

namespace {
// Parameters the calibration read batch marks.
constexpr std::initializer_list<uint8_t> CalParams{0,  1,  2,  4,  50, 51, 52, 53, 54, 55, 56, 57, 58, 60,
                                                   61, 62, 63, 64, 65, 66, 79, 80, 81, 95, 96, 98};
} // namespace

THART_OstKV700::THART_OstKV700(QObject *AOwner)
    : THART_OstK700Common(AOwner),
      FCal(std::make_unique<TEchoCalOperation>(
          *this, TEchoCalSteps{[this] { return ReadDistanceTestBlock(); },
                               [this](uint8_t aPair) {
                                   return aPair == IndexDone ? NothingToSend() : RdEchoListPairCmd136(aPair);
                               },
                               [this](uint8_t aMode) { return WriteRelayTestMode(aMode); }}))
{
}

THART_OstKV700::~THART_OstKV700() = default;

void THART_OstKV700::AfterConstruction()
{
    THART_OstK700Common::AfterConstruction();
    FVariablesExtHolder = NewObject<TOstKV700VariablesExtHolder>(this);
}

void THART_OstKV700::AllocMeasBlock()
{
    FMeasBlock = NewObject<THART_OstKV700MeasBlock>(this);
}

TDevFeatureFlagsHolder *THART_OstKV700::CreateDevFeatureFlagsHolder()
{
    return new TKV700DevFeatureFlagsHolder(this);
}

THART_OstKV700MeasBlock *THART_OstKV700::GetMeasBlock() const
{
    return dynamic_cast<THART_OstKV700MeasBlock *>(FMeasBlock);
}

TKV700DevFeatureFlagsHolder *THART_OstKV700::GetDevFeatureFlagsHolder() const
{
    return dynamic_cast<TKV700DevFeatureFlagsHolder *>(FFeatureFlagsSettingsHolder);
}

TFastPageTableSupportedModes THART_OstKV700::GetSupportedPageReadTablesSet() const
{
    if (!FwAtLeast(0))
        return {};
    return FastPageModes({tTSupM_ParamTable, tTSupM_VMT, tTSupM_EchoList, tTSupM_LFEchoMap, tTSupM_SFEchoMap,
                          tTSupM_LWEchoMap, tTSupM_SWEchoMap});
}

void THART_OstKV700::RegisterMakerReplyParsers()
{
    THART_OstK700Common::RegisterMakerReplyParsers();
    RegisterTestCommandParsers();
}

void THART_OstKV700::DecodeMainFw(double aP96, TDevInfoFwVersionType &aMain) const
{
    echofw::DecodeMainFw(aP96, FParamTable[ParMainFwVersion].Attrib, aMain);
}

void THART_OstKV700::TakeOverMeasuredDistance()
{
    if (FEchoInfoStorageHolder && !FEchoInfoStorageHolder->EchoList()->SelectedPeakItem())
        FEchoInfoStorageHolder->SetMDistValueValid(false);
}

bool THART_OstKV700::Process_RdDevVarExtCmd141()
{
    return StoreESIntoBlock(Record141Bytes);
}

bool THART_OstKV700::Process_RdEchoListPairCmd136()
{
    if (FCal->DeviceCalUzemModOn()) {
        if (ReplyDataCount() < PairBytes)
            return false;
        FCal->TakePairReply(ReplyData());
    }
    return THART_OstK700Common::Process_RdEchoListPairCmd136();
}

void THART_OstKV700::PrepareMeasBatch()
{
    if (!FCal->DeviceCalUzemModOn()) {
        THART_OstK700Common::PrepareMeasBatch();
        return;
    }
    ClearBatchList();
    FCal->AddBatchTo_CalPolling();
}

// --- test commands ---

bool THART_OstKV700::PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave)
{
    ClearBatchList();
    FCal->AddBatchTo_RelayTestMode(aModeState, aExitCalModeAfterEnd, aExitWithSave);
    return true;
}

// --- calibration batches ---

void THART_OstKV700::PrepareEnterFixCurrentMode(float aFixCurrentValue)
{
    ClearBatchList();
    FCal->AddBatchTo_FixCurrentMode(aFixCurrentValue);
}

void THART_OstKV700::PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue)
{
    ClearBatchList();
    FCal->AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(aFixCurrentValue);
}

void THART_OstKV700::PrepareExitFactoryCalModeWithSave()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ExitRemote(); });
}

void THART_OstKV700::PrepareExitFacotryCalModeWithCancel()
{
    ClearBatchList();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return CancelRemote(); });
    AddBatchItem([this] { return RdDevVar_Vol(); });
}

void THART_OstKV700::PrepareCalParamReadAndSettingsReadBatch()
{
    ClearBatchList();
    ClearParamTableChecked();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddToBatch_CalParamReadAndSettingsReadBatch();
}

void THART_OstKV700::AddToBatch_CalParamReadAndSettingsReadBatch()
{
    for (uint8_t p : CalParams)
        SetParamChecked(p, true);
    AddBatchTo_ParamsRDBatch();
    AddBatchItem([this] { return RdMessage(); });
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchItem([this] { return ReadLongTag(); });
}

void THART_OstKV700::PrepareCalParamWriteBatch()
{
    ClearBatchList();
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem({}, {}, [this] { return FirstCheckedParamWRControl(); });
    AddBatchItem([this] { return WrParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
    AddBatchItem({}, {}, [this] { return FirstCheckedParamRDControl(); });
    AddBatchItem([this] { return RdParamForBatch(); }, [this] { return NextParamIndexForBatch(); });
}

void THART_OstKV700::PrepareCalParamDefaultParameterToltesBatch()
{
    ClearBatchList();
    ClearParamTableChecked();
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem([this] { return LdDefault(1); });
}
