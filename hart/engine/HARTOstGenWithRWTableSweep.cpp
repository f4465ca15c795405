// The page-table engine's sweep control (201 to 203), feature flags (206) and
// extended device variables (141): requests, replies and their batches.

#include "HARTOstGenWithRWTableCommands.h"

#include "EchoInfoStorageHolder.h"
#include "FeaturesFlagsHolder.h"
#include "HARTEncoding.h"

#include <array>
#include <cmath>

namespace {
// Reply data bytes (byte count - 2) of the shortest accepted replies.
constexpr int SweepStartDataBytes = 7 - 2;
// The last field read is the two-byte value at offset 32, which ends at byte 33, so 34 bytes are
// needed.
constexpr int SweepControlDataBytes = 36 - 2;
// Four head bytes, the index and four flag bytes make 9.
constexpr int FeatureFlagsDataBytes = 11 - 2;
// The 9 bytes of the short reply plus the 30 feature bytes make 39; a reply between the two
// lengths is taken for its flags alone.
constexpr int FeatureBytesDataBytes = 41 - 2;
constexpr int FeatureBytesInReply = 30; // feature bytes 4..33

// Command 203's control index of each sweep setting, in identifier order.
constexpr std::array<uint8_t, SweepSettingCount> SweepControlIndexes = {3,   7,   0,   1,   2,   4,   5,   6,
                                                                         8,   128, 129, 130, 132, 133, 134, 136};

bool SweepSetIsEmpty(TUSwChangedTypes aSet) { return aSet.toInt() == 0; }
} // namespace

// --- sweep control ---

uint8_t THART_OstGenWithRWTableCmds::SweepControlIndex(TUSwChangedType aType)
{
    // Identifiers outside the table give IndexDone, which the write loop takes as "nothing left".
    // Identifier 0 gives control index 3, identifier 9 gives 128.
    return uint8_t(aType) < SweepSettingCount ? SweepControlIndexes[uint8_t(aType)] : hartbatch::IndexDone;
}

// The reverse of SweepControlIndex, found by searching the same table, so both directions stay in
// step when an entry changes. Control index 128 gives identifier 9; if nothing matches, aType is
// left untouched.
bool THART_OstGenWithRWTableCmds::SweepSettingOfControlIndex(uint8_t aControlIndex, TUSwChangedType &aType)
{
    for (uint8_t i = 0; i < SweepSettingCount; ++i)
        if (SweepControlIndexes[i] == aControlIndex) {
            aType = TUSwChangedType(i);
            return true;
        }
    return false;
}

bool THART_OstGenWithRWTableCmds::StartSweep_Cmd201(uint8_t aMeasuringCycleCountAndSweepMode)
{
    if (!BeginLongRequest(201))
        return false;
    FStartSweepMeasuringCycleCount = aMeasuringCycleCountAndSweepMode;
    Put8bit(aMeasuringCycleCountAndSweepMode);
    return EndRequest(true);
}

bool THART_OstGenWithRWTableCmds::ReadSweepControl_Cmd202() { return BuildLongRequest(202); }

bool THART_OstGenWithRWTableCmds::WriteSweepControl_Cmd203(uint8_t aControlIndex, uint32_t aValue)
{
    if (!BeginLongRequest(203))
        return false;
    // Kept for the reply: Process_WrSweepControlCmd203 finds the written setting by this index.
    FLastRDWRIndex = aControlIndex;
    Put8bit(aControlIndex);
    Put32bit(aValue);
    return EndRequest(true);
}

bool THART_OstGenWithRWTableCmds::Process_StartSweepCmd201()
{
    if (ReplyDataCount() < SweepStartDataBytes)
        return false;
    FErrStat = ReplyES(ReplyData());
    FStartSweepRemainingCycleCount = ReplyData()[4];
    DoOnChange();
    return true;
}

// Stores the common reply of commands 202 and 203 as device settings. The caller must have checked
// the length, as bytes up to offset 33 are read, and must have set FErrStat, which is stored along
// with them.
void THART_OstGenWithRWTableCmds::StoreSweepReply(const uint8_t *d, bool aCopyAllToUser)
{
    TSweepControlDataSettingsHolder *h = FSweepControlDataSettingsHolder;
    h->BeginUpdate();
    h->SetErrorAndStatusBits(FErrStat);
    h->SetSensorIndex(d[4]);
    h->SetFrequencyInHz(SwapLong(d + 5));
    h->SetAverageNumber(d[9]);
    h->SetLongSweepLengthInMSec(Swap(d + 10));
    h->SetLongWindowPosInSampleCount(Swap(d + 12));
    h->SetEOLongSweepDampingInUSec(Swap(d + 14));
    h->SetLongDrivePulseCount(d[16]);
    h->SetLongDeplPulseCount(d[17]);
    h->SetLongSweepEnergyInPercent(d[18]);
    h->SetLongFixGain(d[19]);
    h->SetShortSweepLengthInMSec(Swap(d + 20));
    h->SetShortWindowPosInSampleCount(Swap(d + 22));
    h->SetEOShortSweepDampingInUSec(Swap(d + 24));
    h->SetShortDrivePulseCount(d[26]);
    h->SetShortDeplPulseCount(d[27]);
    h->SetShortSweepEnergyInPercent(d[28]);
    h->SetShortFixGain(d[29]);
    // The offset travels in tenths: a raw 25 is stored as 2.5. Dividing by 10.0 rather than 10
    // keeps the fraction.
    h->SetLongSamplingOffsetInUSec(Swap(d + 30) / 10.0);
    h->SetShortSamplingOffsetInUSec(Swap(d + 32) / 10.0);
    // The sample positions have just changed, so the distances computed for the old ones no longer
    // hold; RefreshSweepWindowDistances below sets them again where it can.
    h->SetLongWindowPosDistanceValueValid(false);
    h->SetShortWindowPosDistanceValueValid(false);
    // A full copy replaces the user's settings with the device's. It suits a plain read, but after
    // a write it would discard edits that still wait to be sent.
    if (aCopyAllToUser)
        h->SetAllDevSettingsToUser();
    RefreshSweepWindowDistances();
    h->EndUpdate();
}

bool THART_OstGenWithRWTableCmds::Process_RdSweepControlCmd202()
{
    if (ReplyDataCount() < SweepControlDataBytes)
        return false;
    FErrStat = ReplyES(ReplyData());
    // Command 203's parser passes through here too, so the received command decides whether the
    // user settings are overwritten.
    StoreSweepReply(ReplyData(), FCmdReceived == 202);
    DoOnChange();
    return true;
}

bool THART_OstGenWithRWTableCmds::Process_WrSweepControlCmd203()
{
    if (!Process_RdSweepControlCmd202())
        return false;
    TUSwChangedType written{};
    // After a write just the setting that was sent is taken over into the user settings; the other
    // edits stay pending. Change listeners have already been called by the read parser at this
    // point.
    if (SweepSettingOfControlIndex(FLastRDWRIndex, written))
        FSweepControlDataSettingsHolder->SetSelectedDevSettingsToUser(written);
    return true;
}

// Translates the window positions from sample counts into distances by looking them up in the echo
// maps, map 0 for the long and map 1 for the short window. Without a map or a matching item the
// distance stays marked invalid, so it must not be shown as a value.
void THART_OstGenWithRWTableCmds::RefreshSweepWindowDistances()
{
    TSweepControlDataSettingsHolder *h = FSweepControlDataSettingsHolder;
    h->BeginUpdate();
    h->SetLongWindowPosDistanceValueValid(false);
    h->SetShortWindowPosDistanceValueValid(false);
    TEchoMapItems *lf = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    TEchoMapItems *sf = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(1) : nullptr;
    // The position is limited before the cast to a signed index: 3000000000 becomes 2147483647
    // rather than a negative number.
    const TEchoMapItem *sl = lf ? lf->GetItem(int32_t(std::min<uint32_t>(h->LongWindowPosInSampleCount(), INT32_MAX))) : nullptr;
    if (sl) {
        h->SetLongWindowPosInDistance(sl->DistValue());
        h->SetLongWindowDistanceUnitCode(sl->DistUnitCode());
        h->SetLongWindowPosDistanceValueValid(true);
    }
    const TEchoMapItem *ss = sf ? sf->GetItem(int32_t(std::min<uint32_t>(h->ShortWindowPosInSampleCount(), INT32_MAX))) : nullptr;
    if (ss) {
        h->SetShortWindowPosInDistance(ss->DistValue());
        h->SetShortWindowDistanceUnitCode(ss->DistUnitCode());
        h->SetShortWindowPosDistanceValueValid(true);
    }
    h->EndUpdate();
}

bool THART_OstGenWithRWTableCmds::SweepUserValue(TUSwChangedType aType, uint32_t &aValue) const
{
    const double v = FSweepControlDataSettingsHolder->UserSweepControlSettings()->SettingValue(aType);
    // The device takes whole 32-bit numbers: a fraction is cut, anything else refused.
    if (!(v >= 0.0) || v >= 4294967296.0)
        return false;
    // The range check above must come first, since converting a double outside the 32-bit range is
    // undefined in C++. A value of 12.9 is sent as 12. The negated comparison there also refuses
    // NaN.
    aValue = uint32_t(v);
    return true;
}

// Hands out the lowest pending setting and moves it from the pending to the taken set. This
// happens before the request is sent, so the second set holds settings whose turn has come,
// whether or not a reply has confirmed them.
uint8_t THART_OstGenWithRWTableCmds::TakeNextSweepSetting()
{
    for (uint8_t i = 0; i < SweepSettingCount; ++i) {
        const auto type = TUSwChangedType(i);
        if (!SweepSetHas(FSweepControlAktCmdList, type))
            continue;
        FSweepControlAktCmdList &= ~SweepSetting(type);
        FSweepControlSuccessedCmdList |= SweepSetting(type);
        FLastRDWRIndex = SweepControlIndex(type);
        return FLastRDWRIndex;
    }
    FLastRDWRIndex = hartbatch::IndexDone;
    return FLastRDWRIndex;
}

uint8_t THART_OstGenWithRWTableCmds::SweepWriteStartControl()
{
    // Takes the first setting ahead of the mode change, so with nothing to write the batch ends
    // before the device is put into calibration mode.
    return TakeNextSweepSetting() == hartbatch::IndexDone ? hartbatch::bcEnd : hartbatch::bcNext;
}

bool THART_OstGenWithRWTableCmds::WrSweepControlForBatch()
{
    if (FLastRDWRIndex == hartbatch::IndexDone)
        return NothingToSend();
    TUSwChangedType type{};
    uint32_t value = 0;
    // The value is read again when its turn comes, so an edit made since the batch was prepared is
    // the one sent, and it has to pass the range check again.
    if (!SweepSettingOfControlIndex(FLastRDWRIndex, type) || !SweepUserValue(type, value))
        return QueryRefused(tr("No such sweep control setting!"));
    return WriteSweepControl_Cmd203(FLastRDWRIndex, value);
}

uint8_t THART_OstGenWithRWTableCmds::SweepWriteEndControl()
{
    // With no setting taken, the user's values are left alone.
    if (SweepSetIsEmpty(FSweepControlSuccessedCmdList))
        return hartbatch::bcNext;
    TSweepControlDataSettingsHolder *h = FSweepControlDataSettingsHolder;
    TUserSweepControlDataSettings *user = h->UserSweepControlSettings();
    h->BeginUpdate();
    user->BeginUpdate();
    // Settings that were not taken get the device value back, which includes edits outside the
    // selection. Afterwards the user settings differ from the device's at most for settings that
    // had their turn.
    for (uint8_t i = 0; i < SweepSettingCount; ++i)
        if (!SweepSetHas(FSweepControlSuccessedCmdList, TUSwChangedType(i)))
            h->SetSelectedDevSettingsToUser(TUSwChangedType(i));
    user->EndUpdate();
    h->EndUpdate();
    return hartbatch::bcNext;
}

bool THART_OstGenWithRWTableCmds::PrepareWriteSelectedSweepControlSettingsWriteBatch(
    TUSwChangedTypes aSelectedSweepControlSettings)
{
    if (SweepSetIsEmpty(aSelectedSweepControlSettings))
        return false;
    // Checked before anything is built: a refusal half-way would leave the device in
    // factory calibration mode.
    for (uint8_t i = 0; i < SweepSettingCount; ++i) {
        uint32_t value = 0;
        if (SweepSetHas(aSelectedSweepControlSettings, TUSwChangedType(i)) && !SweepUserValue(TUSwChangedType(i), value))
            return false;
    }
    // The sets and the batch list change only after the checks have passed, so a refusal leaves an
    // earlier batch intact.
    FSweepControlAktCmdList = aSelectedSweepControlSettings;
    FSweepControlSuccessedCmdList = {};
    ClearBatchList();
    // The order is fixed: the first setting is picked, calibration mode entered, the one-shot
    // sweep mode requested, and then one command 203 goes out per setting. Leaving the mode comes
    // after the loop, and the clean-up of the user settings comes last.
    AddBatchItem({}, {}, [this] { return SweepWriteStartControl(); });
    AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem([this] { return StartSweepOneShootModeOnWithOffAnalyze(); });
    AddBatchItem([this] { return WrSweepControlForBatch(); }, [this] { return TakeNextSweepSetting(); });
    AddBatchItem([this] { return ExitRemote(); });
    AddBatchItem({}, {}, [this] { return SweepWriteEndControl(); });
    return !IsBatchListEmpty();
}

bool THART_OstGenWithRWTableCmds::PrepareWriteChangedSweepControlSettingsWriteBatch()
{
    if (!FSweepControlDataSettingsHolder->IsAnyUserSettingsChanged())
        return false;
    return PrepareWriteSelectedSweepControlSettingsWriteBatch(FSweepControlDataSettingsHolder->GetChangedUserSettingsList());
}

// --- feature flags ---

bool THART_OstGenWithRWTableCmds::SetFeatureFlags_Cmd206(uint16_t aAccessCode, uint8_t aIndex, uint8_t aDecadeValue)
{
    if (!BeginLongRequest(206))
        return false;
    // Remembered so that the reply parser can tell whether the index it gets back is the one that
    // was written.
    FLastFeFlagsRWIndex = aIndex;
    Put16bit(aAccessCode);
    Put8bit(aIndex);
    Put8bit(aDecadeValue);
    return EndRequest(true);
}

namespace {

// The byte of the field with that read/write index is marked as written.
void FeatureFieldByteDownloaded(TDevFeatureFlagsHolder *h, uint8_t aRWIndex)
{
    if (const TFeatureDigitsItem *field = h->FeatureFlagsDigits()->FoundItemByRWIndex(aRWIndex)) {
        h->SetSelectedByteModifyState(field->ByteIndex(), false);
        h->SetSelectedByteDownloadedOk(field->ByteIndex(), true);
    }
}

// The bytes the user changed and has not written yet, other than the confirmed
// field's: a write reply reports the device's old values for them.
std::array<int16_t, TBaseDevFeatureFlagsHolder::MaxByteCounts> PendingFeatureBytes(TDevFeatureFlagsHolder *h,
                                                                                   uint8_t aConfirmedRWIndex)
{
    std::array<int16_t, TBaseDevFeatureFlagsHolder::MaxByteCounts> kept;
    // -1 marks a byte that is not kept. The 16-bit element type leaves room for it beside all byte
    // values from 0 to 255.
    kept.fill(-1);
    const TFeatureDigitsItem *confirmed = h->FeatureFlagsDigits()->FoundItemByRWIndex(aConfirmedRWIndex);
    for (uint8_t b = 0; b < h->ByteCounts() && b < kept.size(); ++b) {
        uint8_t v = 0;
        if (h->IsSelectedByteModified(b) && !(confirmed && confirmed->ByteIndex() == b) && h->GetValue(b, v))
            kept[b] = v;
    }
    return kept;
}

} // namespace

bool THART_OstGenWithRWTableCmds::Process_FeatureFlagsCmd206()
{
    if (ReplyDataCount() < FeatureFlagsDataBytes)
        return false;
    const uint8_t *d = ReplyData();
    FErrStat = ReplyES(d);
    // Without a holder the reply is still accepted: the status is updated and the change reported,
    // but no flags are stored.
    if (TDevFeatureFlagsHolder *h = FFeatureFlagsSettingsHolder) {
        const uint8_t index = d[4];
        // Must be taken before the first store below, since the reply's bytes overwrite the values
        // the user has not sent yet.
        const auto kept = PendingFeatureBytes(h, index); // used by a write reply only
        h->BeginUpdate();
        h->SetFeatureFlagsValue(SwapLong(d + 5));
        // The short form ends after the flags, so the loop over the feature bytes runs only if
        // they all arrived.
        const bool bytes = ReplyDataCount() >= FeatureBytesDataBytes;
        for (int i = 0; bytes && i < FeatureBytesInReply; ++i) {
            // Byte 4 comes from d[9] and byte 33 from d[38]. Their read/write indexes run
            // alongside from 10 to 39.
            h->SetValue(uint8_t(4 + i), d[9 + i]);
            if (index == 0)
                FeatureFieldByteDownloaded(h, uint8_t(10 + i));
        }
        // Index 0 is handled as a complete read that leaves nothing pending. With another index
        // the kept edits are put back over the device's old values, and just the field that was
        // asked for is marked as written.
        if (index == 0)
            h->SetValueOkSavedAndDownloadedOk();
        else {
            for (uint8_t b = 0; b < kept.size(); ++b)
                if (kept[b] >= 0)
                    h->SetValue(b, uint8_t(kept[b]));
            if (index == FLastFeFlagsRWIndex)
                FeatureFieldByteDownloaded(h, index);
        }
        h->EndUpdate();
        h->SetUsedOn(true);
    }
    DoOnChange();
    return true;
}

uint8_t THART_OstGenWithRWTableCmds::FeatureFlagsAfterTestControl()
{
    // Set whatever the outcome, so the version is read for this purpose once. If the flags are not
    // supported, the feature read that follows is skipped.
    FFeatureFlagsRWPossibleUseTested = true;
    return IsDevFeatureFlagsRWSupported() ? hartbatch::bcNext : hartbatch::bcSkipNext;
}

void THART_OstGenWithRWTableCmds::AddBatchTo_GetInfosAfterParamRDBatch()
{
    // Support unknown or absent while building means the decision moves into the batch: the
    // version is read unless that was done before, and the last control passes over
    // ReadFeatureFlags if the device cannot answer it.
    if (!IsDevFeatureFlagsRWSupported()) {
        AddBatchItem({}, {}, [this] {
            return FFeatureFlagsRWPossibleUseTested ? hartbatch::bcSkipNext : hartbatch::bcNext;
        });
        AddBatchItem([this] { return RdFwVersionParamForBatch(); });
        AddBatchItem({}, {}, [this] { return TakeOverFwVersionInfo(); });
        AddBatchItem({}, {}, [this] { return FeatureFlagsAfterTestControl(); });
    }
    AddBatchItem([this] { return ReadFeatureFlags(); });
}

uint8_t THART_OstGenWithRWTableCmds::FirstModifiedFeatureControl()
{
    // Set before the search, so that without a modified field WrSelectedFeatureForBatch finds
    // nothing to send.
    FLastFeFlagsRWIndex = hartbatch::IndexDone;
    const TFeatureDigitsItem *field =
        FFeatureFlagsSettingsHolder ? FFeatureFlagsSettingsHolder->FeatureFlagsDigits()->GetFirstModifiedItem() : nullptr;
    if (!field)
        return hartbatch::bcEnd;
    // Two keys are kept: the digit identifier finds the field again for sending and stepping,
    // while the read/write index is compared with the reply.
    FLastFeFlagsDigitID = uint8_t(field->DigitID());
    FLastFeFlagsRWIndex = field->RWIndex();
    return hartbatch::bcNext;
}

bool THART_OstGenWithRWTableCmds::WrSelectedFeatureForBatch()
{
    if (FLastFeFlagsRWIndex == hartbatch::IndexDone)
        return NothingToSend();
    const TFeatureDigitsItem *field =
        FFeatureFlagsSettingsHolder ? FFeatureFlagsSettingsHolder->FeatureFlagsDigits()->FoundItemByDigitID(FLastFeFlagsDigitID)
                                    : nullptr;
    if (!field)
        return QueryRefused(tr("No such feature field!"));
    // Fields with a read/write index below 10 send their own value. From 10 on the index addresses
    // a whole feature byte, as in the reply parser, so the complete byte is sent.
    const uint8_t value = field->RWIndex() < 10 ? uint8_t(field->Value()) : field->GetRealByteValue();
    return SetFeatureFlags_Cmd206(hartost::FeatureFlagsWriteAccessCode, field->RWIndex(), value);
}

uint8_t THART_OstGenWithRWTableCmds::NextModifiedFeatureForBatch()
{
    TFeatureDigitsItems *digits = FFeatureFlagsSettingsHolder ? FFeatureFlagsSettingsHolder->FeatureFlagsDigits() : nullptr;
    TFeatureDigitsItem *last = digits ? digits->FoundItemByDigitID(FLastFeFlagsDigitID) : nullptr;
    const TFeatureDigitsItem *next = last ? digits->StepNextModifieditem(last) : nullptr;
    // A missing holder, a field that is no longer found and the end of the modified fields all
    // arrive here as null and end the loop.
    if (!next) {
        FLastFeFlagsRWIndex = hartbatch::IndexDone;
        return FLastFeFlagsRWIndex;
    }
    FLastFeFlagsDigitID = uint8_t(next->DigitID());
    FLastFeFlagsRWIndex = next->RWIndex();
    return FLastFeFlagsRWIndex;
}

bool THART_OstGenWithRWTableCmds::AddBatchTo_WriteAllChangedFeatureFlagsSettingsWriteBatch(
    bool aForcedExitCalModeEnabled, bool aLoadParamDefaultEnabled)
{
    if (!FFeatureFlagsSettingsHolder || !FFeatureFlagsSettingsHolder->IsAnyByteModified())
        return false;
    // Stands before the mode change, so a batch whose edits have vanished by the time it runs ends
    // without entering calibration mode.
    AddBatchItem({}, {}, [this] { return FirstModifiedFeatureControl(); });
    if (aForcedExitCalModeEnabled)
        AddBatchItem([this] { return EnterFactCalMode(); });
    AddBatchItem([this] { return WrSelectedFeatureForBatch(); }, [this] { return NextModifiedFeatureForBatch(); });
    if (aForcedExitCalModeEnabled)
        AddBatchItem([this] { return ExitRemote(); });
    AddBatchItem({}, {}, [] { return hartbatch::bcNext; });
    // Loading the defaults comes after the feature writes and, if that was asked for, after
    // calibration mode has been left.
    if (aLoadParamDefaultEnabled)
        AddBatchItem([this] { return LdDefault(1); });
    return !IsBatchListEmpty();
}

bool THART_OstGenWithRWTableCmds::PrepareWriteAllChangedFeatureFlagsSettingsWriteBatch(bool aForcedExitCalModeEnabled,
                                                                                    bool aLoadParamDefaultEnabled)
{
    // The list is cleared before the check for modified bytes, so a false result means the earlier
    // batch is gone as well.
    ClearBatchList();
    return AddBatchTo_WriteAllChangedFeatureFlagsSettingsWriteBatch(aForcedExitCalModeEnabled, aLoadParamDefaultEnabled);
}

bool THART_OstGenWithRWTableCmds::PrepareWriteSelectedFeatureFlagsSettingsWriteBatch(uint8_t aDigitIndex,
                                                                                  bool aForcedExitCalModeEnabled)
{
    // Despite its name, aDigitIndex is looked up as a read/write index. The field need not be
    // modified: its present value is sent either way.
    const TFeatureDigitsItem *field =
        FFeatureFlagsSettingsHolder ? FFeatureFlagsSettingsHolder->FeatureFlagsDigits()->FoundItemByRWIndex(aDigitIndex)
                                    : nullptr;
    if (!field)
        return false;
    FLastFeFlagsDigitID = uint8_t(field->DigitID());
    FLastFeFlagsRWIndex = field->RWIndex();
    ClearBatchList();
    if (aForcedExitCalModeEnabled)
        AddBatchItem([this] { return EnterFactCalMode(); });
    // No step function is given, as there is one field to write and nothing to move on to.
    AddBatchItem([this] { return WrSelectedFeatureForBatch(); });
    if (aForcedExitCalModeEnabled)
        AddBatchItem([this] { return ExitRemote(); });
    return !IsBatchListEmpty();
}
