/*
 * Adapts the shared K700 engine to the KV700, chiefly by adding factory calibration. While
 * calibration mode is on, the calibration object's polling takes the place of the normal
 * measurement batch, and entering and leaving that mode are batches of their own. Unlike the
 * KR700, command 141 is not split into variables here.
 */
#include "HARTOstKV700.h"

#include "EchoFwVersions.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "K700DeviceData.h"
#include "OstReplyReader.h"

#include <cmath>

using namespace hartbatch;

THART_OstKV700::THART_OstKV700(QObject *AOwner)
    : THART_OstK700Common(AOwner)
{
    CreateCalOperation();
}

THART_OstKV700::~THART_OstKV700() = default;

void THART_OstKV700::AfterConstruction()
{
    THART_OstK700Common::AfterConstruction();
    // Created after the shared setup; it is not handed to the measurement block here, as the
    // KR700's is.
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
    // Only a negative P96 fails this gate; zero, any positive number and a NaN all get the full
    // set.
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
    // The parameter's attribute is passed along with its value, whereas the shared decoder works
    // from the number alone.
    echofw::DecodeMainFw(aP96, FParamTable[ParMainFwVersion].Attrib, aMain);
}

void THART_OstKV700::TakeOverMeasuredDistance()
{
    // No distance is written here; an echo list without a selected peak just withdraws the
    // validity.
    if (FEchoInfoStorageHolder && !FEchoInfoStorageHolder->EchoList()->SelectedPeakItem())
        FEchoInfoStorageHolder->SetMDistValueValid(false);
}

bool THART_OstKV700::Process_RdDevVarExtCmd141()
{
    return StoreESIntoBlock(Record141Bytes);
}

void THART_OstKV700::PrepareMeasBatch()
{
    // The mode is checked each time a batch is prepared, so a change takes effect with the next
    // one.
    if (!FCal->DeviceCalUzemModOn()) {
        THART_OstK700Common::PrepareMeasBatch();
        return;
    }
    ClearBatchList();
    FCal->AddBatchTo_CalPolling();
}

// --- calibration batches ---

void THART_OstKV700::PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue)
{
    ClearBatchList();
    FCal->AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(aFixCurrentValue);
}

void THART_OstKV700::PrepareExitFactoryCalModeWithSave()
{
    ClearBatchList();
    // The order counts: the measurement read is queued ahead of the command that leaves the remote
    // mode.
    AddBatchItem([this] { return RdDevVar_Vol(); });
    AddBatchItem([this] { return ExitRemote(); });
}
