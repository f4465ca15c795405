// The operating modes and device tests of the echo transmitter layer, with the rows of
// the T400 and GL900 members: the coarse distance constants of command 202, factory
// calibration, diagnostic mode, the relay test and the three factory resets.

#include "HARTOstEchoTransmitter.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "FeaturesFlagsHolder.h"
#include "OstReplyReader.h"
#include "ThresholdCurveDescriptor.h"

#include <cmath>

using namespace hartbatch;

namespace {
// The reply layout adds up to this: the error and status word at 0, four floats at 4, 8, 12 and
// 16, and a 32-bit word at 20 that ends at byte 23.
constexpr int CoarseConstantsBytes = 24;
constexpr uint8_t CoarseUnitMetre = 45;
constexpr int32_t ParCoarseTxRise = 2026;
constexpr int32_t ParCoarseUnitLength1 = 2027;
constexpr int32_t ParCoarseUnitLength2 = 2028;
constexpr int32_t ParCoarseDistanceOffset = 2029;
constexpr int32_t ParCoarseDisplayMultiplier = 2030;
// The feature flag digit a T400 diagnostic entry may reset to 0.
constexpr int32_t DiagClearedFeatureDigit = 11;
} // namespace

// --- coarse distance constants (command 202 of the T400 and GL900 members) ---

bool THART_OstEchoTransmitter::ReadSweepControl_Cmd202()
{
    // The values of the descriptor group are marked not valid only once the inherited call has
    // succeeded. If it fails, the items keep their valid state, because no new reply is on its way
    // to replace them.
    if (!THART_OstEchoDeviceCommands::ReadSweepControl_Cmd202())
        return false;
    if (FEchoInfoStorageHolder)
        FEchoInfoStorageHolder->EchoInfoParameters()->SetValueValidStateAll(DescriptorInfoGroup, false);
    return true;
}

bool THART_OstEchoTransmitter::Process_RdSweepControlCmd202()
{
    // A device without the descriptor page answers 202 with other content, so its reply goes to
    // the inherited parser untouched.
    if (!HasThresholdDescriptorPage())
        return THART_OstEchoDeviceCommands::Process_RdSweepControlCmd202();
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // All 24 bytes are required even on a model that does not take the multiplier at byte 20. The
    // dereferenced reads below rely on this test.
    if (!r.Has(0, CoarseConstantsBytes))
        return false;
    FErrStat = THART_ERRSTAT::FromSwapped(*r.U32(0));
    if (FEchoInfoStorageHolder) {
        TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
        // Stores one constant as a fresh device value. An item the model does not have is skipped
        // without an error, and unit code 0 stands for a number without a unit, which gets an
        // empty unit text.
        const auto take = [&](int32_t aNumber, double aValue, uint8_t aUnit) {
            TEchoMapInfoParamItem *p = info->FindItemByParamNumberID(aNumber);
            if (!p)
                return;
            p->SetValue(aValue);
            p->SetValueUnitCode(aUnit);
            p->SetValueUnit(aUnit ? GetDim(aUnit) : QString());
            p->SetValueValid(true);
            p->SetValueChanged(false); // read from the device, not changed by the user
        };
        // The order inside this update matters: the constants are stored first,
        // CalcOneSampleDistance derives the map's scale from them, and CalcEchoMapSampleDistances
        // then applies that scale to the samples.
        info->BeginUpdate();
        take(ParCoarseTxRise, *r.Float(4), 0);
        take(ParCoarseUnitLength1, *r.Float(8), CoarseUnitMetre);
        take(ParCoarseUnitLength2, *r.Float(12), CoarseUnitMetre);
        take(ParCoarseDistanceOffset, *r.Float(16), CoarseUnitMetre);
        if (EchoTraits().CoarseReplyHasDisplayMultiplier)
            take(ParCoarseDisplayMultiplier, double(*r.U32(20)), 0);
        CalcOneSampleDistance();
        CalcEchoMapSampleDistances();
        info->EndUpdate();
    }
    DoOnChange();
    return true;
}

// Gives echo map 0 its distance per sample. With a descriptor page the step is the first unit
// length in metres, so a length of 0.005 gives 0.005 m per sample; without one
// RefreshOneSampleDistance does the work.
void THART_OstEchoTransmitter::CalcOneSampleDistance()
{
    if (!HasThresholdDescriptorPage()) {
        RefreshOneSampleDistance(0);
        return;
    }
    TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    if (!map)
        return;
    const TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    const TEchoMapInfoParamItem *rise = info->FindItemByParamNumberID(ParCoarseTxRise);
    const TEchoMapInfoParamItem *length = info->FindItemByParamNumberID(ParCoarseUnitLength1);
    const TEchoMapInfoParamItem *length2 = info->FindItemByParamNumberID(ParCoarseUnitLength2);
    const TEchoMapInfoParamItem *offset = info->FindItemByParamNumberID(ParCoarseDistanceOffset);
    // Not above 0 (NaN included): the previous scale stays.
    if (!rise || !length || !length2 || !offset || !(length->Value() > 0))
        return;
    map->SetOneSampleDistanceValueUnitCode(CoarseUnitMetre);
    map->SetOneSampleDistanceValue(std::abs(length->Value()));
    // The scale counts as valid only while the rise, length and offset items are all valid.
    // Otherwise CalcEchoMapSampleDistances returns early and the samples keep the distances they
    // had.
    map->SetOneSampleDistValid(rise->ValueValid() && length->ValueValid() && offset->ValueValid());
}

// Recomputes the distance of each sample in map 0 from its index, in the unit the echo list
// currently uses, so that the map and the list can be compared directly. Call it after
// CalcOneSampleDistance, since it needs a valid scale.
void THART_OstEchoTransmitter::CalcEchoMapSampleDistances()
{
    TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    if (!map || !map->OneSampleDistValid())
        return;
    const uint8_t unit = FEchoInfoStorageHolder->EchoList()->DistUnitCode();
    const QString unitText = GetDim(unit);
    map->BeginUpdate();
    for (int32_t i = 0; i < map->Count(); ++i) {
        TEchoMapItem *item = map->GetItem(i);
        item->SetDistValue(SampleIndexToDistance(i, unit));
        item->SetDistUnitCode(unit);
        item->SetDistUnitStr(unitText);
        item->SetDistValueValid(true);
    }
    map->EndUpdate();
}

// --- factory calibration and diagnostic mode ---

void THART_OstEchoTransmitter::PrepareEnterFactoryCalModeWithFixCurrentMode(float aFixCurrentValue)
{
    // Needs a model with a calibration operation, because FCal is dereferenced here. The operation
    // builds the batch and calls back at the point where the parameter read belongs.
    ClearBatchList();
    // With the defaults loaded the parameters are read back before the mode is entered.
    FCal->AddBatchTo_EnterFactoryCalModeWithFixCurrentMode(aFixCurrentValue, [this] {
        if (FCal->LoadDefaultAtEnterCalMode())
            AddBatchTo_ParamsRDBatch();
    });
}

void THART_OstEchoTransmitter::PrepareExitFactoryCalModeWithSave()
{
    // The status is queued ahead of the exit, and ExitRemote is built only when the batch reaches
    // that item.
    ClearBatchList();
    AddBatchTo_GetDeviceStatusBatch();
    AddBatchItem([this] { return ExitRemote(); });
}

bool THART_OstEchoTransmitter::PrepareEnterDiagModeWithFixCurrentMode(bool aClearUserFFlagsToDefault,
                                                                      float aFixCurrentValue)
{
    // Cleared before the support test, so a refused call leaves an empty batch and not the steps
    // of an earlier one.
    ClearBatchList();
    if (!HasDiagModeAndFactoryResets())
        return false;
    AddBatchTo_GetDeviceStatusBatch();
    // The test uses the current in the form it would be sent, not the raw argument. When that form
    // is not above 0 the fixed current steps are left out and the batch goes straight on.
    if (TEchoCalOperation::FixCurrentOnWire(aFixCurrentValue) > 0) {
        FCal->AddBatchTo_FixCurrentMode(aFixCurrentValue);
        AddBatchTo_GetDeviceStatusBatch();
    }
    if (aClearUserFFlagsToDefault && EchoTraits().DiagModeClearsUserFeatureFlags) {
        TFeatureDigitsItem *digit = FFeatureFlagsSettingsHolder && FFeatureFlagsSettingsHolder->FeatureFlagsDigits()
                                        ? FFeatureFlagsSettingsHolder->FeatureFlagsDigits()->FoundItemByDigitID(
                                              DiagClearedFeatureDigit)
                                        : nullptr;
        // The digit is changed now, while the batch is being prepared, so that the call below,
        // which writes changed settings, finds it. Without the settings holder or the digit,
        // nothing is reset here but the write steps are still added.
        if (digit)
            digit->SetValue(0);
        AddBatchTo_WriteAllChangedFeatureFlagsSettingsWriteBatch(true, false);
    }
    // Evaluated when the batch runs, after the status read above has refreshed the device state.
    // It skips exactly one item, so EnterDiagMode has to stay directly behind it.
    AddBatchItem({}, {}, [this] { return DeviceIsDiagMode() ? bcSkipNext : bcNext; });
    AddBatchItem([this] { return EnterDiagMode(); });
    return true;
}

void THART_OstEchoTransmitter::PrepareExitDiagModeWithCancel()
{
    PrepareExitFactoryCalModeWithCancel();
}

// --- relay test ---

bool THART_OstEchoTransmitter::PrepareRelayTestMode(uint8_t aModeState, bool aExitCalModeAfterEnd, bool aExitWithSave)
{
    if (!EchoTraits().RelayTestInAnyMode)
        return THART_OstEchoDeviceCommands::PrepareRelayTestMode(aModeState, aExitCalModeAfterEnd, aExitWithSave);
    // The T400 tests its relay in whatever mode it is in and leaves it so.
    ClearBatchList();
    // On this path the two exit arguments have no effect. A state above 2 queues no relay command,
    // so the batch consists of the two status reads and the call still returns true.
    AddBatchTo_GetDeviceStatusBatch();
    if (aModeState <= 2)
        AddBatchItem([this, aModeState] { return WriteRelayTestMode(aModeState); });
    AddBatchTo_GetDeviceStatusBatch();
    return true;
}

// --- factory resets ---

bool THART_OstEchoTransmitter::FactoryResetAllowed()
{
    if (HasDiagModeAndFactoryResets())
        return true;
    // A refusal also empties the list, so steps prepared earlier cannot be run in place of the
    // reset.
    ClearBatchList();
    return false;
}

bool THART_OstEchoTransmitter::PrepareFactoryResetWithOverwriteUserThresholdWithCalTh()
{
    if (!FactoryResetAllowed())
        return false;
    if (!PrepareFactoryReset(hartost::FactoryResetPassword, FactoryResetUserFromCalSet))
        return false;
    // The descriptor is read back before the map control runs, because that control compares the
    // map's unit with the descriptor's. In the other order it would compare with the unit from
    // before the reset.
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    if (EchoTraits().CalThresholdResetClearsEchoMap)
        AddBatchItem({}, {}, [this] { return ClearEchoMapOnUnitChangeControl(); });
    return true;
}

bool THART_OstEchoTransmitter::PrepareFactoryResetWithCalAndUserThresholdDataWithFWDefaults()
{
    if (!FactoryResetAllowed())
        return false;
    if (!PrepareFactoryReset(hartost::FactoryResetPassword, FactoryResetThresholdsToFwDefaults))
        return false;
    // Only the descriptor is read again here; unlike the reset from the calibration set, this one
    // has no step that clears the echo map.
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    return true;
}

bool THART_OstEchoTransmitter::PrepareFactoryResetWithFullFactoryReset()
{
    return FactoryResetAllowed() && PrepareFactoryReset(hartost::FactoryResetPassword, FactoryResetFull);
}

// Batch control that drops the samples of map 0 when their distance unit no longer matches the
// descriptor's. With both units at 45 nothing is deleted; with 45 against another code the map is
// emptied. It returns bcNext on each path, so it never stops or shortens the batch.
uint8_t THART_OstEchoTransmitter::ClearEchoMapOnUnitChangeControl()
{
    TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    if (!map || !FThresholdCurveDescriptorSettings || map->Count() == 0 ||
        map->DistUnitCode() == FThresholdCurveDescriptorSettings->DistanceUnitCode())
        return bcNext;
    // The refresh flag is set around the deletion and must be cleared again afterwards; nothing
    // between the two calls returns early.
    FEchoInfoStorageHolder->SetRefreshFlag();
    map->BeginUpdate();
    map->DelAllItems();
    map->EndUpdate();
    FEchoInfoStorageHolder->ClearRefreshFlag();
    return bcNext;
}
