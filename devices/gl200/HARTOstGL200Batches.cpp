// The GL200's command batches and the control and index steps they run.

#include "HARTOstGL200.h"

#include "DevIdentDataHolder.h"

#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "VMTContainer.h"

using namespace hartbatch;

namespace {
// A step that returns this value closes one section of PrepareRecordingCMDBatch, where a step that
// returns bcJumpPastSeparator leaves the rest of its section unrun.
constexpr uint8_t Separator = 4; // THART_Generic::CommandSeparatorForBatch()

// What each write of parameters carries: the pairs of command 135 by pair, the customer
// bytes of 133, the identification numbers of 161 by transaction, the service bytes of
// 163; the factory pairs of 165 (pairs 2 to 4) from their first number.
constexpr int PairParams[4][2] = {{gl200::PTankHeight, gl200::PProbeLength},
                                  {gl200::POptionalUnitName, gl200::POptionalUnitFactor},
                                  {gl200::PDeadZone, gl200::PDetectionDelay},
                                  {gl200::PThresholdAmplitude, gl200::PThresholdDistance}};
// The order follows the bytes that WrParam puts into command 133. ParamsOfLastWrite reports all
// three after such a write, because they travel together even when only one of them was marked.
constexpr int CustomerBytes[3] = {gl200::PCurrentOutputMode, gl200::PCurrentOutputErrorMode, gl200::PErrorDelay};
// The position is the transaction number of command 161, which is not the numbering of the reads:
// the nomenclature number is written as transaction 2 but read as transaction 4 of command 160.
constexpr int IdentificationParams[4] = {gl200::PFrenchCommissionNumber, gl200::PGermanCommissionNumber,
                                        gl200::PNomenclatureNumber, gl200::PSerialNumber};
constexpr int ServiceBytes[3] = {gl200::PProbeType, gl200::PVcoConvValue, gl200::PApplicationType};
// Pair 3 gives POffsetOfMeasure + 2, and the second number of a pair is always the next one up.
// The formula holds for pairs 2 to 4 only, so callers check or loop within that range.
constexpr int FactoryPairFirst(int aPair)
{
    return gl200::POffsetOfMeasure + (aPair - 2) * 2;
}
} // namespace

// --- control and index steps ---

uint8_t THART_OstGL200::StartVMTIndexForReadBatch()
{
    // The index is set even for an empty table. In that case bcSkipNext passes over the item added
    // right after this step, so the repeated point read has to stay directly behind it.
    FLastRDWRIndex = 0;
    return FVMTTable->TableIsEmpty() ? bcSkipNext : bcNext;
}

// Moves the loop of point reads on by one. With three points the index runs 0, 1, 2 and the next
// call returns IndexDone. The comparison is made in int, so a size of 0 becomes -1 and also ends
// the loop.
uint8_t THART_OstGL200::NextVMTIndexForReadBatch()
{
    if (int(FLastRDWRIndex) >= FVMTTable->GetTableSize() - 1)
        return IndexDone;
    return ++FLastRDWRIndex;
}

bool THART_OstGL200::RdVMTForBatch()
{
    // IndexDone is a marker and not a table position, so it must never reach RdVTPoint, which
    // would put it into the request as a point index.
    return FLastRDWRIndex == IndexDone ? NothingToSend() : RdVTPoint(FLastRDWRIndex);
}

bool THART_OstGL200::WrVMTForBatch()
{
    // The same guard as for reads. WrVTPoint would look the marker up as a point of the table, and
    // refuse it if the table is shorter than that.
    return FLastRDWRIndex == IndexDone ? NothingToSend() : WrVTPoint(FLastRDWRIndex);
}

// Finds the first selected point and leaves it in FLastRDWRIndex. With nothing selected the index
// keeps its old value, and bcSkipNext passes over the point read that follows this step.
uint8_t THART_OstGL200::StartVMTIndexForReadOnlySelectedBatch()
{
    for (int i = 0; i < FVMTTable->GetTableSize(); ++i) {
        if (FVMTTable->GetItem(i)->Selected()) {
            FLastRDWRIndex = uint8_t(i);
            return bcNext;
        }
    }
    return bcSkipNext;
}

// Goes on from the point just handled to the next selected one. With points 2 and 5 selected out
// of 8, the start step sets 2, the first call here returns 5, and the second finds nothing at 6
// and 7 and returns IndexDone.
uint8_t THART_OstGL200::NextVMTIndexForReadOnlySelectedBatch()
{
    const int size = FVMTTable->GetTableSize();
    if (int(FLastRDWRIndex) >= size - 1)
        return IndexDone;
    for (int i = FLastRDWRIndex + 1; i < size; ++i) {
        if (FVMTTable->GetItem(i)->Selected()) {
            FLastRDWRIndex = uint8_t(i);
            return FLastRDWRIndex;
        }
    }
    return IndexDone;
}

uint8_t THART_OstGL200::StartOscDataReadBatch()
{
    // Blocks are counted from 1, unlike table points, which start at 0. Process_184 relies on
    // this: it opens the refresh of the curve when block 1 arrives. NumberOfBlocks comes from the
    // reply to transaction 0, so that request has to be answered before this step runs.
    FLastRDWRIndex = 1;
    return FOscilloscopeDORVEXField->NumberOfBlocks() > 0 ? bcNext : bcSkipNext;
}

uint8_t THART_OstGL200::NextOscDataIndexForReadBatch()
{
    // As blocks count from 1, the last one equals NumberOfBlocks. With three blocks the index runs
    // 1, 2, 3 and then IndexDone.
    if (FLastRDWRIndex >= FOscilloscopeDORVEXField->NumberOfBlocks())
        return IndexDone;
    return ++FLastRDWRIndex;
}

bool THART_OstGL200::OscDataReadForBatch()
{
    return FLastRDWRIndex == IndexDone ? NothingToSend() : OscilloscopeFNC_FORDORVEX(1, FLastRDWRIndex);
}

// Copies the parameter values that belong to the curve into the holder and then marks it valid. It
// sends nothing itself, so the reads of pulses, gains, pairs 0 and 3 and factory pair 2 must have
// been answered before, or old values are stored beside the new curve.
uint8_t THART_OstGL200::EndOscDataReadBatch()
{
    TOscilloscopeDataHolderForDorvex *osc = FOscilloscopeDORVEXField;
    // Parameters are kept as numbers, while the holder wants bytes. A value outside 0 to 255
    // becomes 0 and does not wrap, so 256 gives 0 and so does -1.
    auto byte = [this](int p) {
        const int v = PInt(p);
        return uint8_t(v >= 0 && v <= 255 ? v : 0);
    };
    TPulsesInfo &pulses = *osc->PulseInfo();
    pulses.DelayOfRefPulse = byte(60);
    pulses.RefPozInWindow = byte(61);
    pulses.RefAmplitude = PValue(gl200::PReferencePulseAmplitude);
    pulses.NumOfRefATLStart = byte(63);
    pulses.FlangeWinNumber = byte(64);
    pulses.FlangePozInWin = byte(65);
    pulses.FlangeAmplitude = PValue(gl200::PFlangePulseAmplitude);
    pulses.NumOfFlangeATLStart = byte(67);
    pulses.LevelWinNum = byte(68);
    pulses.LevelPozInWin = byte(69);
    pulses.LevelAmplitude = PValue(gl200::PLevelPulseInfoAmplitude);
    pulses.NumOfLevATLStart = byte(71);
    TOtherParamInfo &other = *osc->OtherParamInfo();
    other.ThresholdAmplitude_P9 = PValue(gl200::PThresholdAmplitude);
    other.ThresholdDistance_P10 = PValue(gl200::PThresholdDistance);
    other.AmplitudeOfLevelPulse_P23 = PValue(gl200::PLevelPulseAmplitude);
    other.GainOfLevelPulse_P22 = byte(22);
    other.OffsetOfMeasure_P45 = PValue(gl200::POffsetOfMeasure);
    other.PeriodOfMeasure_P46 = PValue(gl200::PPeriodOfMeasure);
    other.ProbeLength_P7 = PValue(gl200::PProbeLength);
    other.TankHeight_P5 = PValue(gl200::PTankHeight);
    // Closes the refresh that Process_184 opens with block 1. The holder is marked valid only
    // after its data is complete.
    osc->EndRefreshing();
    osc->SetValidState(true);
    return bcNext;
}

// --- building blocks ---

void THART_OstGL200::AddVMTRead()
{
    // The point count is asked first because its parser resizes the local table. The start step
    // and the loop then work with the device's size, and Process_140_141 stores a point only if it
    // lies inside that size.
    AddBatchItem([this] { return RdVTPointNumber(); });
    AddBatchItem({}, {}, [this] { return StartVMTIndexForReadBatch(); });
    // An item with a second callable repeats: the first one sends the request for the current
    // index, the second one supplies the next index or IndexDone.
    AddBatchItem([this] { return RdVMTForBatch(); }, [this] { return NextVMTIndexForReadBatch(); });
}

void THART_OstGL200::AddSettingsRead(bool aWithVolumeTable, bool aWithCmd48)
{
    // The steps run long after this loop has ended, so t is captured by value. Captured by
    // reference, it would refer to a variable that no longer exists.
    for (uint8_t t = 0; t <= 5; ++t)
        AddBatchItem([this, t] { return RdIdentificationNumbers(t); });
    AddBatchItem([this] { return RdPVSensorInfo(); });
    AddBatchItem([this] { return RdPVOutputInfo(); });
    if (aWithCmd48)
        AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
    AddBatchItem([this] { return RdParam(); });
    // The variables come before the parameter pairs and the volume table. Their replies set the
    // length and volume unit codes, which are needed to convert the threshold distance of pair 3
    // from millimetres and to label the table points. Variables 1 and 2 also set the engineering
    // system that the volume unit of 3 and 4 depends on.
    for (uint8_t v = 1; v <= 4; ++v)
        AddBatchItem([this, v] { return RdTransmitterVarInfo(v); });
    for (uint8_t i = 0; i <= 3; ++i)
        AddBatchItem([this, i] { return RdParamPairs(i); });
    if (aWithVolumeTable)
        AddVMTRead();
    AddBatchItem([this] { return RdDynamicVarAssign(); });
    AddBatchItem([this] { return RdNonFloatServiceItems(); });
    for (uint8_t i = 2; i <= 4; ++i)
        AddBatchItem([this, i] { return RdFactoryParamPairs(i); });
}

// --- the generic engine's batches ---

void THART_OstGL200::PrepareMeasBatch()
{
    FBatchList.clear();
    AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
    // Calibration mode is looked at while the list is built, not while it runs. A change of mode
    // takes effect only when the batch is prepared again.
    if (!FCalibrationMode)
        AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
}

void THART_OstGL200::AddBatchTo_GetDeviceStatusBatch()
{
    AddBatchItem([this] { return RdPVOutputInfo(); });
    AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
}

void THART_OstGL200::PrepareGetDeviceStatusBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    AddBatchTo_GetDeviceStatusBatch();
}

void THART_OstGL200::AddBatchTo_StartInfoBatch()
{
    AddSettingsRead(true, true);
    // The flag is cleared by a step at the end of the list and not while the list is built, so
    // PrepareOscDataReadWithNeededParamsBatch keeps asking for the settings until such a read has
    // got this far.
    AddBatchItem({}, {}, [this] {
        FNeedReadParamsAtReadOscData = false;
        return bcNext;
    });
}

void THART_OstGL200::PrepareStartInfoBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    AddBatchTo_StartInfoBatch();
}

void THART_OstGL200::AddBatchTo_AllSettingRDBatch()
{
    AddBatchItem([this] { return RdMessage(); });
    AddBatchItem([this] { return RdTagDescDate(); });
    AddBatchTo_StartInfoBatch();
}

void THART_OstGL200::PrepareAllSettingRDBatch()
{
    ClearBatchList();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    AddBatchTo_AllSettingRDBatch();
}

void THART_OstGL200::AddBatchTo_SetHibaAram22mABatch()
{
    // The current values are read first because WrParam sends three bytes at once. Without the
    // read, the two bytes that are not meant to change would be overwritten with whatever is held
    // locally.
    AddBatchItem([this] { return RdParam(); });
    AddBatchItem([this] { return WrParamP12HibaAram22mA(); });
}

void THART_OstGL200::PrepareRecordingCMDBatch(int32_t aRecordingMode, int32_t aRecordingOptions)
{
    // A higher mode returns before the list is cleared, so a batch prepared earlier is still in
    // place afterwards.
    if (aRecordingMode > 1)
        return;
    ClearBatchList();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    // 1: the reset step.
    AddBatchItem({}, {}, [this] {
        FLastRDWRIndex = 0;
        FLastTransNum = 0;
        return bcNext;
    });
    // 2, 3: the settings; a failure marks them not valid.
    AddSettingsRead(false, false);
    AddBatchItem({}, {}, [this] {
        if (FParamTable)
            FParamTable->Parameters()->SetValidState(true);
        return bcNext;
    });
    // The fourth callable stands at the end of a section. It withdraws the valid state and returns
    // Separator, so a failure in this section does not touch the table, the measured values or the
    // curve.
    AddBatchItem({}, {}, {}, [this] {
        if (FParamTable)
            FParamTable->Parameters()->SetValidState(false);
        return Separator;
    });
    // 4: the volume table.
    AddBatchItem([this] { return RdVTPointNumber(); });
    AddBatchItem({}, {}, [this] {
        FLastRDWRIndex = 0;
        // A jump past the separator is used here and not bcSkipNext: skipping one item would only
        // leave out the point reads, and the step after them would still mark the empty table
        // valid.
        return FVMTTable->TableIsEmpty() ? bcJumpPastSeparator : bcNext;
    });
    AddBatchItem([this] { return RdVMTForBatch(); }, [this] { return NextVMTIndexForReadBatch(); });
    AddBatchItem({}, {}, [this] {
        FVMTTable->SetValidState(true);
        return bcNext;
    });
    AddBatchItem({}, {}, {}, [this] {
        FVMTTable->SetValidState(false);
        return Separator;
    });
    // 5: the measured values.
    AddBatchItem({}, {}, [] { return bcNext; });
    AddBatchItem([this] { return RdCurrentPercentOfRange(); });
    AddBatchItem([this] { return RdCurrAndFourDVar(); });
    AddBatchItem([this] { return RdAllAdditionalTransmitteStatus(); });
    AddBatchItem({}, {}, [] { return bcNext; });
    AddBatchItem({}, {}, {}, [this] {
        FMeasBlock->SetValidState(false);
        return Separator;
    });
    // 6: the echo curve, at the level pulse gain.
    if (aRecordingOptions != 1)
        return;
    // A value above 3 makes OscilloscopeFNC_FORDORVEX_Trans0 send PLevelPulseGain as the gain. The
    // gains are therefore read in the step before it, so that the gain is the device's present
    // one.
    FOscilloscopeDORVEXField->SetAskedGainValue(4);
    AddBatchItem([this] { return GetDynamicMagGains(); });
    AddBatchItem([this] { return OscilloscopeFNC_FORDORVEX_Trans0(); });
    AddBatchItem({}, {}, [this] {
        FLastRDWRIndex = 1;
        // With no blocks the whole rest of the section is left out, including EndOscDataReadBatch.
        // The ordinary curve batch skips only the block reads.
        return FOscilloscopeDORVEXField->NumberOfBlocks() > 0 ? bcNext : bcJumpPastSeparator;
    });
    AddBatchItem([this] { return OscDataReadForBatch(); }, [this] { return NextOscDataIndexForReadBatch(); });
    AddBatchItem([this] { return RdInfoOnPulses(); });
    // Pairs 0 and 3 and factory pair 2, which this step copies, are not read again here because
    // the settings section of the same batch has already asked for them.
    AddBatchItem({}, {}, [this] { return EndOscDataReadBatch(); });
    AddBatchItem({}, {}, {}, [this] {
        FOscilloscopeDORVEXField->SetValidState(false);
        return Separator;
    });
}

// --- parameter read and write ---

void THART_OstGL200::AddBatchTo_ParamReadBatch()
{
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    auto any = [this](std::initializer_list<int> ps) {
        for (int p : ps)
            if (PMarked(p))
                return true;
        return false;
    };
    if (any({11, 12, 13, 14, 15}))
        AddBatchItem([this] { return RdParam(); });
    if (any({0, 1, 2, 80, 81}))
        for (uint8_t v = 1; v <= 4; ++v)
            AddBatchItem([this, v] { return RdTransmitterVarInfo(v); });
    if (any({16, 17, 18}))
        AddBatchItem([this] { return RdPVOutputInfo(); });
    if (any({5, 7}))
        AddBatchItem([this] { return RdParamPairs(0); });
    if (any({3, 4}))
        AddBatchItem([this] { return RdParamPairs(1); });
    if (any({6, 8}))
        AddBatchItem([this] { return RdParamPairs(2); });
    if (any({9, 10}))
        AddBatchItem([this] { return RdParamPairs(3); });
    if (any({60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}))
        AddBatchItem([this] { return RdInfoOnPulses(); });
    // The position in this list is the transaction number of command 160. Parameter 73 stands
    // fifth, so marking it adds transaction 4. The order has to match the cases of Process_160.
    const int identification[] = {75, 76, 77, 72, 73, 74};
    for (uint8_t t = 0; t < 6; ++t)
        if (PMarked(identification[t]))
            AddBatchItem([this, t] { return RdIdentificationNumbers(t); });
    if (any({45, 46}))
        AddBatchItem([this] { return RdFactoryParamPairs(2); });
    if (any({47, 48}))
        AddBatchItem([this] { return RdFactoryParamPairs(3); });
    if (any({49, 50}))
        AddBatchItem([this] { return RdFactoryParamPairs(4); });
    if (any({40, 41, 42, 43, 44}))
        AddBatchItem([this] { return RdNonFloatServiceItems(); });
    if (any({20, 21}))
        AddBatchItem([this] { return RdVTPointNumber(); });
    if (any({22, 23}))
        AddBatchItem([this] { return GetDynamicMagGains(); });
}

void THART_OstGL200::PrepareParamReadBatch()
{
    FBatchList.clear();
    AddBatchTo_ParamReadBatch();
}

// Builds the writes for the marked parameters. The marks are tested now, while the values are
// mostly fetched when a step runs, so a value changed in between is sent in its changed form.
void THART_OstGL200::AddBatchTo_ParamWriteBatch(bool aWithVolumeTable)
{
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    PrepareParamsForWrite();
    auto any = [this](std::initializer_list<int> ps) {
        for (int p : ps)
            if (PMarked(p))
                return true;
        return false;
    };
    if (PMarked(gl200::PLengthUnit)) {
        // The unit code changes while the list is built, before any request goes out.
        // WrParamPairs(3) uses it later to convert the threshold distance to millimetres, so the
        // distance is taken to be in the new unit.
        ffUnitsCode_Hossz = LengthUnitCodeFromParams();
        AddBatchItem([this] { return WrTransmitterVarUnits_Level(); });
        AddBatchItem([this] { return WrTransmitterVarUnits_Distance(); });
    }
    // A pair is always written whole. If only the probe length is marked, the tank height is sent
    // along with the value held locally, so that value should be current.
    for (uint8_t i = 0; i < 4; ++i)
        if (any({PairParams[i][0], PairParams[i][1]}))
            AddBatchItem([this, i] { return WrParamPairs(i); });
    if (any({CustomerBytes[0], CustomerBytes[1], CustomerBytes[2]}))
        AddBatchItem([this] { return WrParam(); });
    if (any({gl200::PValueFor4mA, gl200::PValueFor20mA}))
        AddBatchItem([this] { return WrPVRangeValue(); });
    if (PMarked(gl200::PVolumeUnit)) {
        ffUnitsCode_Terfogat = VolumeUnitCodeFromParams(PInt(gl200::PVolumeUnit));
        AddBatchItem([this] { return WrTransmitterVarUnits_Volume(); });
        AddBatchItem([this] { return WrTransmitterVarUnits_UllageVolume(); });
    }
    if (aWithVolumeTable)
        AddBatchTo_VMTWriteBatch();
    if (PMarked(gl200::PDampingTime)) {
        // A status read earlier in the same batch (command 15) replaces FDamping with the
        // device's value; the write sends the one prepared here.
        const float damping = FDamping;
        AddBatchItem([this, damping] {
            FDamping = damping;
            return WrDampingvalue();
        });
    }
    if (PMarked(gl200::PShortAddress))
        AddBatchItem([this] {
            // The mask keeps the address within 0 to 63, so 70 would be sent as 6. The address is
            // stored when the step runs, so the steps ahead of it still see the old one.
            FDeviceIdentificationData->SetShortAddress(uint8_t(PInt(gl200::PShortAddress) & 0x3F));
            return WrPollAddr();
        });
    for (uint8_t t = 0; t < 4; ++t)
        if (PMarked(IdentificationParams[t]))
            AddBatchItem([this, t] { return WrIdentificationNumbers(t); });
    // Pair numbers start at 2 here. Pair 4 covers POffsetOfMeasure + 4 and + 5, and one mark on
    // either number sends both.
    for (uint8_t i = 2; i <= 4; ++i)
        if (any({FactoryPairFirst(i), FactoryPairFirst(i) + 1}))
            AddBatchItem([this, i] { return WrFactoryParamPairs(i); });
    if (any({ServiceBytes[0], ServiceBytes[1], ServiceBytes[2]}))
        AddBatchItem([this] { return WrNonFloatServiceItems(); });
}

// Tells which parameters the last answered write carried. The command number alone is not enough
// for 53, 135, 161 and 165, so the index or transaction left by the request picks the group. It
// must be asked before another request changes those fields. Other commands give an empty list.
QList<int> THART_OstGL200::ParamsOfLastWrite() const
{
    switch (FCmdReceived) {
    case 6: return {gl200::PShortAddress};
    case 34: return {gl200::PDampingTime};
    case 35: return {gl200::PValueFor4mA, gl200::PValueFor20mA};
    case 53: // the unit goes to two variables: it is the device's once the second took it
        if (FLastRDWRIndex == 2)
            return {gl200::PLengthUnit};
        if (FLastRDWRIndex == 4)
            return {gl200::PVolumeUnit};
        return {};
    case 133: return {CustomerBytes[0], CustomerBytes[1], CustomerBytes[2]};
    // The index is shared with table points and curve blocks and can be larger than 3, so it is
    // checked before it is used on the four rows.
    case 135: return FLastRDWRIndex < 4 ? QList<int>{PairParams[FLastRDWRIndex][0], PairParams[FLastRDWRIndex][1]}
                                        : QList<int>{};
    case 161: return FLastTransNum < 4 ? QList<int>{IdentificationParams[FLastTransNum]} : QList<int>{};
    case 163: return {ServiceBytes[0], ServiceBytes[1], ServiceBytes[2]};
    case 165:
        return FLastRDWRIndex >= 2 && FLastRDWRIndex <= 4
                   ? QList<int>{FactoryPairFirst(FLastRDWRIndex), FactoryPairFirst(FLastRDWRIndex) + 1}
                   : QList<int>{};
    default: return {};
    }
}

void THART_OstGL200::PrepareParamWriteBatch()
{
    FBatchList.clear();
    // A plain parameter write leaves the volume table out; passing true would put the table writes
    // between the volume unit and the damping.
    AddBatchTo_ParamWriteBatch(false);
}

// --- volume table ---

void THART_OstGL200::AddBatchTo_VMTReadBatch()
{
    AddVMTRead();
}

void THART_OstGL200::PrepareVMTReadBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    AddBatchTo_VMTReadBatch();
}

void THART_OstGL200::AddBatchTo_VMTReadOnlySelectedBatch()
{
    AddBatchItem([this] { return RdVTPointNumber(); });
    // The selection is searched after the count has been read, so the search runs over the table
    // size the device reported.
    AddBatchItem({}, {}, [this] { return StartVMTIndexForReadOnlySelectedBatch(); });
    AddBatchItem([this] { return RdVMTForBatch(); }, [this] { return NextVMTIndexForReadOnlySelectedBatch(); });
}

void THART_OstGL200::PrepareVMTReadOnlySelectedBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    AddBatchTo_VMTReadOnlySelectedBatch();
}

void THART_OstGL200::AddBatchTo_VMTWriteBatch()
{
    AddBatchItem({}, {}, [this] { return StartVMTIndexForWriteBatch(); });
    AddBatchItem([this] { return WrVMTForBatch(); }, [this] { return NextVMTIndexForWriteBatch(); });
    // The count goes out after the points. Its reply is handled by the same parser as a count
    // read, which sets the table size and the two volume table parameters.
    AddBatchItem([this] { return WrVTPointNumber(); });
}

void THART_OstGL200::PrepareVMTWriteBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    AddBatchTo_VMTWriteBatch();
}

void THART_OstGL200::AddBatchTo_VMTWriteOnlySelectedBatch()
{
    AddBatchItem({}, {}, [this] { return StartVMTIndexForVMTWriteOnlySelectedBatch(); });
    AddBatchItem([this] { return WrVMTForBatch(); }, [this] { return NextVMTIndexForVMTWriteOnlySelectedBatch(); });
    AddBatchItem([this] { return WrVTPointNumber(); });
}

void THART_OstGL200::PrepareVMTWriteOnlySelectedBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    AddBatchTo_VMTWriteOnlySelectedBatch();
}

void THART_OstGL200::AddBatchTo_VMTClearBatch()
{
    AddBatchItem([this] { return ClearAllVTItem(); });
}

// --- units ---

void THART_OstGL200::AddBatchTo_NewVolUnitBatch(int aVolumeIndex)
{
    // The code is changed as soon as the steps are added, not when the device accepts it, and both
    // volume variables are given the same unit.
    ffUnitsCode_Terfogat = VolumeUnitCodeFromParams(aVolumeIndex);
    AddBatchItem([this] { return WrTransmitterVarUnits_Volume(); });
    AddBatchItem([this] { return WrTransmitterVarUnits_UllageVolume(); });
}

void THART_OstGL200::AddBatchTo_ChangeVolAndDistUnitBatch(uint8_t aLengthCode, uint8_t aVolumeCode,
                                                         bool aReadAllAfter)
{
    // The new codes wait in these two fields until the first step applies them. If that step
    // reports false the batch ends there and no unit is written.
    FNewDistUnitCode = aLengthCode;
    FNewVolUnitCode = aVolumeCode;
    AddBatchItem({}, {}, [this] { return ApplyNewUnitCodes() ? bcNext : bcEnd; });
    AddBatchItem([this] { return WrTransmitterVarUnits_Level(); });
    AddBatchItem([this] { return WrTransmitterVarUnits_Distance(); });
    AddBatchItem([this] { return WrTransmitterVarUnits_Volume(); });
    AddBatchItem([this] { return WrTransmitterVarUnits_UllageVolume(); });
    // The comparison is made while the list is built, before ApplyNewUnitCodes has run, so it
    // still sees the old codes. If both units stay the same, the full read is left out even when
    // it was asked for.
    if (aReadAllAfter && (ffUnitsCode_Hossz != aLengthCode || ffUnitsCode_Terfogat != aVolumeCode))
        AddBatchTo_AllSettingRDBatch();
}

// --- oscilloscope ---

void THART_OstGL200::AddBatchTo_OscDataReadBatch()
{
    // The order matters: the gains may be needed by the transaction 0 request, its reply gives the
    // number of blocks, and only then can the block loop start.
    AddBatchItem([this] { return GetDynamicMagGains(); });
    AddBatchItem([this] { return OscilloscopeFNC_FORDORVEX_Trans0(); });
    AddBatchItem({}, {}, [this] { return StartOscDataReadBatch(); });
    AddBatchItem([this] { return OscDataReadForBatch(); }, [this] { return NextOscDataIndexForReadBatch(); });
    AddBatchItem([this] { return RdInfoOnPulses(); });
    // These three reads supply tank height, probe length, thresholds, offset and period, which
    // EndOscDataReadBatch copies into the curve holder as the last step.
    AddBatchItem([this] { return RdParamPairs(0); });
    AddBatchItem([this] { return RdParamPairs(3); });
    AddBatchItem([this] { return RdFactoryParamPairs(2); });
    AddBatchItem({}, {}, [this] { return EndOscDataReadBatch(); });
}

void THART_OstGL200::PrepareOscDataReadBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    AddBatchTo_OscDataReadBatch();
}

void THART_OstGL200::PrepareOscDataReadWithNeededParamsBatch()
{
    ClearBatchList();
    FLastRDWRIndex = 0;
    // Settings are read ahead of the curve only while the flag is set. They bring the unit code
    // and the optional unit factor that Process_184 stores with the curve. The flag is cleared
    // after that read, so later curve batches are shorter.
    if (FNeedReadParamsAtReadOscData) {
        AddSettingsRead(false, true);
        AddBatchItem({}, {}, [this] {
            FNeedReadParamsAtReadOscData = false;
            return bcNext;
        });
    }
    AddBatchTo_OscDataReadBatch();
}

// --- passwords, pulses, resets, calibration results, histories ---

void THART_OstGL200::PrepareSetResetPasswordBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    // Transaction 1 sends FCostumerPassword, while transaction 0 in PrepareGetPasswordBatch only
    // asks. Both replies end in Process_137, which replaces the local password with the one in the
    // reply.
    AddBatchItem([this] { return SetResetPassword(1); });
    AddBatchItem([this] { return RdPVOutputInfo(); });
}

void THART_OstGL200::PrepareGetPasswordBatch()
{
    FBatchList.clear();
    FLastRDWRIndex = 0;
    FLastTransNum = 0;
    AddBatchItem([this] { return SetResetPassword(0); });
    AddBatchItem([this] { return RdPVOutputInfo(); });
}

void THART_OstGL200::AddBatchTo_RdInfoOnPulsesReadBatch()
{
    AddBatchItem([this] { return RdInfoOnPulses(); });
    AddBatchItem([this] { return RdParamPairs(3); });
}

void THART_OstGL200::PrepareRdInfoOnPulsesReadBatch()
{
    ClearBatchList();
    AddBatchTo_RdInfoOnPulsesReadBatch();
}

void THART_OstGL200::PrepareResetSelectedParametersBatch(bool aCustomer, bool aFactory)
{
    // With nothing chosen the list stays as it was and is not emptied, so an earlier batch is
    // still there.
    if (!aCustomer && !aFactory)
        return;
    ClearBatchList();
    if (aCustomer)
        AddBatchItem([this] { return ResetCustomerFactoryParam(0); });
    if (aFactory)
        AddBatchItem([this] { return ResetCustomerFactoryParam(1); });
}

void THART_OstGL200::AddBatchTo_RdVCOCNAAndVoltagesResultsReadBatch()
{
    // Transaction 2 brings the four voltages and transaction 1 the VCO frequency and the CNA
    // value; Process_179 tells them apart by the number in the reply.
    AddBatchItem([this] { return VCOCalANDVoltageCalc(2); });
    AddBatchItem([this] { return VCOCalANDVoltageCalc(1); });
}

void THART_OstGL200::PrepareRdVCOCNAAndVoltagesReadBatch()
{
    ClearBatchList();
    AddBatchTo_RdVCOCNAAndVoltagesResultsReadBatch();
}

void THART_OstGL200::AddBatchTo_RdStatusHistoryBatch()
{
    AddBatchItem([this] { return RdStatusHistory(); });
}

void THART_OstGL200::AddBatchTo_RdMeasureStatusHistoryBatch()
{
    AddBatchItem([this] { return RdMeasureStatusHistory(); });
}

void THART_OstGL200::PrepareNewOffsetWriteBatch()
{
    ClearBatchList();
    // The offset cannot be written alone: pair 2 carries the period of measure too, so that
    // parameter must hold the device's value before this batch runs.
    AddBatchItem([this] { return WrFactoryParamPairs(2); });
}

void THART_OstGL200::PrepareNewMechSpeedWriteBatch()
{
    ClearBatchList();
    // Pair 3 carries the electrical speed together with the mechanical one, so the electrical one
    // is sent back as it is held locally.
    AddBatchItem([this] { return WrFactoryParamPairs(3); });
}
