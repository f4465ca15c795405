// The threshold management command 154 of the echo transmitters: its builders, the
// little-endian set body, the reply parser into the threshold curve descriptor, the
// descriptor's spread over the echo info items and the threshold batches.

#include "HARTOstEchoTransmitter.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "OstReplyReader.h"
#include "ThresholdCurveDescriptor.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

using namespace hartbatch;

namespace {

// Unit code 45 is metres. A read reply's distances and widths are taken in this unit, both for the
// sample conversion and for the unit stored with the item.
constexpr uint8_t ThUnitMetre = 45;
// Number of the echo info item the threshold offset is taken from when a set is read; the offset
// then enters each point's AD conversion.
constexpr int32_t ThOffsetInfoParam = 34;
// Inbound counts: below 8 nothing is read; a read reply's last mask width ends at data
// byte 98.
constexpr int ThMinInbound = 8;
// Both inbound counts stand three above the data bytes the parser touches: 8 for the 5 bytes of
// status and function code, 102 for the 99 bytes up to the last mask width.
constexpr int ThReadInbound = 102;
constexpr int ThMainPoints = 3;
// The main points' ADC offsets are three floats at data bytes 19, 23 and 27. These are the same
// bytes as gain multipliers 1 to 3, which are read from 15 + 4 * k.
constexpr int ThMainOffsetsAt = 19;

// Little-endian writers of the body.
void ThAppendU16LE(QByteArray &aBody, uint16_t aValue)
{
    // The conversion goes through a byte buffer, so the body's byte order doesn't depend on the
    // host's.
    char b[2];
    qToLittleEndian(aValue, b);
    aBody.append(b, 2);
}

void ThAppendFloatLE(QByteArray &aBody, float aValue)
{
    // The bit pattern is converted rather than the number, so the float travels as it stands.
    char b[4];
    qToLittleEndian(std::bit_cast<uint32_t>(aValue), b);
    aBody.append(b, 4);
}

// A double as the float the body carries; the set was checked sendable, so every value
// fits (0.0 stands only where that check was bypassed).
float ThWireFloat(double aValue)
{
    return ThresholdValueFitsSingle(aValue) ? float(aValue) : 0.0f;
}

QString ThNumber(double aValue)
{
    // Fifteen significant digits are enough for the message and hide the binary rounding tail a
    // double shows with more digits.
    return QString::number(aValue, 'g', 15);
}

// ThClampAD4095: gain × AD + offset truncated and held to 0..4095; nothing when not finite.
std::optional<uint16_t> ThClampAD4095(double aValue)
{
    // The test has to come before the clamp: a NaN passes through std::clamp unchanged, and
    // converting it to an integer is undefined.
    if (!std::isfinite(aValue))
        return std::nullopt;
    // Truncation goes toward zero, so 161.5 gives 161. Values outside the range stick to its ends,
    // so 6000 gives 4095 and the device's own number can't be computed back from the result.
    return uint16_t(std::clamp(std::trunc(aValue), 0.0, double(THART_OstEchoTransmitter::ThMaxDeviceAD)));
}

// A 16-bit coarse field of a sample index: -1 (no sample) is 65535.
uint16_t ThCoarseField(int32_t aIndex)
{
    return aIndex < 0 ? uint16_t(0xFFFF) : uint16_t(aIndex);
}

// A real the set still holds as the read left it: the same single, as the write carries it
// (a file brings a single back only to its 15 digits, a negative zero as a zero), or the
// same bits (a NaN).
bool ThSameAsRead(double aValue, uint64_t aBitsRead)
{
    // The bit comparison is what lets a NaN match, since a NaN never equals itself. The float
    // comparison covers a value reloaded from text: a single 0.1 read as 0.10000000149011612 and
    // saved with 15 digits differs as a double but rounds to the same single.
    const double read = std::bit_cast<double>(aBitsRead);
    return std::bit_cast<uint64_t>(aValue) == aBitsRead ||
           (ThresholdValueFitsSingle(aValue) && ThresholdValueFitsSingle(read) && float(aValue) == float(read));
}

// Marks the points and masks of one set as agreeing with the device: downloaded, and with no
// pending edit.
void ThMarkSetDownloaded(TTHSettingsType *aSet)
{
    for (TThresholdSettings *list : {aSet->MainThresholdSettings(), aSet->MaskThresholdSettings()}) {
        list->ThresholdSettingsItems()->SetAllItemDownloadedOkState(true);
        list->ThresholdSettingsItems()->SetAllItemModifyState(false);
    }
}

} // namespace

// --- builders ---

bool THART_OstEchoTransmitter::ThresholdManagementCmd_ReadCalibrationDataSet()
{
    // The read codes depend on the firmware. Where IsFw208OrLater() holds, code 1 names the user
    // set, so the calibration set is 2 and the factory default set 3; otherwise they are 1 and 2.
    // The reply parser maps the echoed code back by the same rule, so both places must change
    // together.
    return ThresholdManagementCmd_CMD154(IsFw208OrLater() ? 2 : 1);
}

bool THART_OstEchoTransmitter::ThresholdManagementCmd_ReadFactoryDefaultDataSet()
{
    return ThresholdManagementCmd_CMD154(IsFw208OrLater() ? 3 : 2);
}

// Builds the request for any function code. Only the write of the active set carries a body after
// the code; the others send the single code byte. A set that can't be sent is refused with its
// reason before the request is begun.
bool THART_OstEchoTransmitter::ThresholdManagementCmd_CMD154(uint8_t aFunctionCode)
{
    if (aFunctionCode == ThWriteActiveSet)
        if (const QString why = ThresholdWriteSetNotSendableReason(); !why.isEmpty())
            return QueryRefused(why);
    if (!BeginLongRequest(154))
        return false;
    // Set after the request has been begun, so a refused call leaves the previous code in place.
    FLastRDWRIndex = aFunctionCode;
    Put8bit(aFunctionCode);
    if (aFunctionCode == ThWriteActiveSet && !PutThresholdSetBody())
        return false;
    return EndRequest(true);
}

// The inverse of the reading conversion: offset out, gain out, truncate, then subtract the item's
// ADC offset and hold to the device range. With ADC 1000, threshold offset 100, gain 2 and ADC
// offset 10 it gives 900 / 2 - 10 = 440. The truncation comes before the subtraction.
std::optional<uint16_t> THART_OstEchoTransmitter::ThresholdDeviceAD(double aADCValue, double aThresholdOffset,
                                                                    double aGain, int32_t aADCOffset)
{
    const double q = (aADCValue - aThresholdOffset) / aGain;
    // A zero gain ends here as infinity or NaN, and a gain or offset that is NaN does too. The
    // missing value is what the sendable check reports as an AD value that cannot be computed.
    if (!std::isfinite(q))
        return std::nullopt;
    const double ad = std::trunc(q) - double(aADCOffset);
    return uint16_t(std::clamp(ad, 0.0, double(ThMaxDeviceAD)));
}

// Chooses between the device's own number and a computed one, because the conversion loses
// information. With gain 1.5 and no offset, device value 101 is shown as trunc(151.5) = 151, and
// 151 / 1.5 truncates back to 100. An untouched item would thus drift by one on each write.
std::optional<uint16_t> THART_OstEchoTransmitter::ThresholdItemDeviceAD(const TThresholdSettingsItem *aItem,
                                                                        double aGain, int32_t aADCOffset) const
{
    // An item marked not valid has no amplitude to convert, so the device value it holds is passed
    // on.
    if (!aItem->ValueOkValid())
        return aItem->DevADCValue();
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    const double offset = d ? d->ThresholdOffsetValue() : 0.0;
    // At another scale the amplitude no longer stands for the device's value.
    if (aGain == FThresholdAsReadGain && offset == FThresholdAsReadOffset)
        for (const TThresholdItemAsRead &read : FThresholdItemsAsRead)
            if (read.TSItemID == aItem->TSItemID() && read.ADCValue == aItem->ADCValue() &&
                read.DevADCValue == aItem->DevADCValue())
                return aItem->DevADCValue();
    return ThresholdDeviceAD(aItem->ADCValue(), offset, aGain, aADCOffset);
}

// Takes the snapshot that later writes compare against: the scale, the raw body, the bits of the
// five reals and every point and mask. It is taken from the user set, which after a read of the
// active set is a copy of it.
void THART_OstEchoTransmitter::RememberThresholdSetAsRead(const QByteArray &aBody)
{
    // Clearing first means that a missing descriptor or a body of another size leaves no remains
    // of an earlier read.
    ForgetThresholdSetAsRead();
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d)
        return;
    FThresholdDeviceValuesRead = true;
    FThresholdAsReadGain = d->GetAktUserGainValue();
    FThresholdAsReadOffset = d->ThresholdOffsetValue();
    const TTHSettingsType *set = d->UserSettingsSet();
    if (aBody.size() == ThSetBodyBytes)
        FThresholdBodyAsRead = aBody;
    // Bits are kept instead of numbers so that a NaN can be recognised again. Indexes 0 to 3 are
    // the gain multipliers and 4 is the automatic width; ThresholdRealHeldAsRead uses the same
    // numbering.
    for (int k = 0; k < 4; ++k)
        FThresholdRealBitsAsRead[k] = std::bit_cast<uint64_t>(set->GainMultiplier(k));
    FThresholdRealBitsAsRead[4] = std::bit_cast<uint64_t>(set->Aut_width_abs());
    for (const TThresholdSettings *list : {set->MainThresholdSettings(), set->MaskThresholdSettings()}) {
        const TThresholdSettingsItems *items = list->ThresholdSettingsItems();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TThresholdSettingsItem *item = items->GetItem(i);
            FThresholdItemsAsRead.push_back({item->TSItemID(), item->ADCValue(), item->DevADCValue(),
                                             std::bit_cast<uint64_t>(item->DistValue()),
                                             std::bit_cast<uint64_t>(item->DistWidthValue()), item->Enabled()});
        }
    }
}

// True when the item's record in the remembered body still describes it. This asks more than
// ThresholdItemDeviceAD does: distance, width and enabled state must match too, since the whole
// record is sent back and not just the AD value.
bool THART_OstEchoTransmitter::ThresholdItemHeldAsRead(const TThresholdSettingsItem *aItem) const
{
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    // Without a remembered body there are no bytes to send back, and at another gain or offset the
    // same amplitude stands for a different device value.
    if (!aItem || !d || FThresholdBodyAsRead.isEmpty() || d->GetAktUserGainValue() != FThresholdAsReadGain ||
        d->ThresholdOffsetValue() != FThresholdAsReadOffset)
        return false;
    for (const TThresholdItemAsRead &read : FThresholdItemsAsRead)
        if (read.TSItemID == aItem->TSItemID())
            return read.ADCValue == aItem->ADCValue() && read.DevADCValue == aItem->DevADCValue() &&
                   ThSameAsRead(aItem->DistValue(), read.DistBits) &&
                   ThSameAsRead(aItem->DistWidthValue(), read.WidthBits) && read.Enabled == aItem->Enabled();
    return false;
}

// Index 0 to 3 asks about a gain multiplier and 4 about the automatic width; any other index
// counts as not held.
bool THART_OstEchoTransmitter::ThresholdRealHeldAsRead(const TTHSettingsType *aSet, int aIndex) const
{
    if (FThresholdBodyAsRead.isEmpty() || aIndex < 0 || aIndex > 4)
        return false;
    return ThSameAsRead(aIndex < 4 ? aSet->GainMultiplier(aIndex) : aSet->Aut_width_abs(),
                        FThresholdRealBitsAsRead[aIndex]);
}

// Overwrites the parts of a freshly built body that nobody has changed with the bytes the device
// sent. This keeps values the float path would alter, such as a NaN that ThWireFloat turns into
// 0.0. The 16-bit fields outside the points and masks need no such care, as they pass through
// without conversion.
void THART_OstEchoTransmitter::KeepThresholdBodyAsRead(QByteArray &aBody, const TTHSettingsType *aSet,
                                                       const std::vector<const TThresholdSettingsItem *> &aPoints,
                                                       const std::vector<const TThresholdSettingsItem *> &aMasks) const
{
    // The fixed places below hold just for a full body. A set with a mask too few or too many
    // gives another length, and it is then left as built.
    if (aBody.size() != ThSetBodyBytes || FThresholdBodyAsRead.size() != ThSetBodyBytes)
        return;
    const auto keep = [&](int aAt, int aSize) { aBody.replace(aAt, aSize, FThresholdBodyAsRead.mid(aAt, aSize)); };
    // Body places: multipliers from 10, the automatic width at 30, the points' records of
    // six bytes from 36, the masks' of ten from 54.
    for (int k = 0; k < 5; ++k)
        if (ThresholdRealHeldAsRead(aSet, k))
            keep(k < 4 ? 10 + 4 * k : 30, 4);
    // The ID must match the place as well: point k has ID k + 1. Otherwise the bytes kept here
    // would belong to a different point.
    for (size_t k = 0; k < aPoints.size() && k < size_t(ThMainPoints); ++k)
        if (aPoints[k] && aPoints[k]->TSItemID() == int32_t(k) + 1 && ThresholdItemHeldAsRead(aPoints[k]))
            keep(36 + 6 * int(k), 6);
    // Masks have IDs 4 to 7 for places 0 to 3, so mask 6 has its record at 54 + 10 * 2 = 74. A
    // mask that was put in a foreign slot keeps its newly built record.
    for (size_t m = 0; m < aMasks.size() && m < 4; ++m)
        if (aMasks[m] && aMasks[m]->TSItemID() == int32_t(m) + 4 && ThresholdItemHeldAsRead(aMasks[m]))
            keep(54 + 10 * int(m), 10);
}

// Puts the masks in the order of their device slots, whatever order the list has, since the parser
// sorts the masks after a read. A mask with a duplicate or out-of-range ID fills a slot left free,
// in list order: IDs 5, 9, 4, 5 come out as 4, 5, 9, 5.
std::vector<const TThresholdSettingsItem *>
THART_OstEchoTransmitter::ThresholdMasksBySlot(const TThresholdSettingsItems *aMasks)
{
    constexpr int32_t FirstSlotID = 4;
    const int32_t count = aMasks ? aMasks->Count() : 0;
    std::vector<const TThresholdSettingsItem *> bySlot(size_t(count), nullptr);
    std::vector<const TThresholdSettingsItem *> others;
    for (int32_t i = 0; i < count; ++i) {
        const TThresholdSettingsItem *mask = aMasks->GetItem(i);
        const int32_t slot = mask->TSItemID() - FirstSlotID;
        if (slot >= 0 && slot < count && !bySlot[size_t(slot)])
            bySlot[size_t(slot)] = mask;
        else
            others.push_back(mask);
    }
    auto next = others.begin();
    // Each mask not placed by its ID leaves exactly one slot empty, so the iterator can't run past
    // the end and no null entry is returned.
    for (const TThresholdSettingsItem *&slot : bySlot)
        if (!slot)
            slot = *next++;
    return bySlot;
}

// Judges the set that the next write would send, as chosen by the flag ThresholdWriteAllowed last
// stored. The FromUser variants judge the user set regardless of that flag and leave it alone.
bool THART_OstEchoTransmitter::ThresholdWriteSetSendable() const
{
    return ThresholdSetSendable(FEnabledInitCurrentActiveSetFromUser);
}

bool THART_OstEchoTransmitter::ThresholdWriteSetSendableFromUser() const
{
    return ThresholdSetSendable(true);
}

QString THART_OstEchoTransmitter::ThresholdWriteSetNotSendableReason() const
{
    return ThresholdSetNotSendableReason(FEnabledInitCurrentActiveSetFromUser);
}

QString THART_OstEchoTransmitter::ThresholdWriteSetNotSendableReasonFromUser() const
{
    return ThresholdSetNotSendableReason(true);
}

// A descriptor object alone is not enough: it must have been marked valid, otherwise its values
// are not the settings of any device or file.
bool THART_OstEchoTransmitter::ThresholdSetKnown() const
{
    return FThresholdCurveDescriptorSettings && FThresholdCurveDescriptorSettings->Valid();
}

// Returns the first obstacle as text for the user; an empty string means the set can be sent. The
// checks must accept the same values that PutThresholdSetBody writes, so a change to one needs the
// matching change in the other.
QString THART_OstEchoTransmitter::ThresholdSetNotSendableReason(bool aFromUser) const
{
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!ThresholdSetKnown())
        return tr("The threshold settings have been neither read from the device nor loaded from a file.");
    // When the write starts by copying the user set into the active set, the user set is the one
    // to check, because the active set still holds its old values at this point.
    const TTHSettingsType *set = aFromUser ? d->UserSettingsSet() : d->CurrentActiveSet();
    const TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    if (main->Count() < ThMainPoints)
        return tr("The main threshold has no start, mid or end point.");
    // Every real goes out as a single: a larger one would reach the device as infinity.
    const auto single = [](const QString &aWhat, double aValue) {
        return tr("%1 (%2) cannot be sent: the device takes numbers from -%3 to %3 only.")
            .arg(aWhat, ThNumber(aValue), QString::number(double(std::numeric_limits<float>::max()), 'g', 7));
    };
    // What the set holds as the device gave it goes back in the device's own bytes.
    for (int k = 0; k < 4; ++k)
        if (set->GainMultiplierKnown(k) && !ThresholdValueFitsSingle(set->GainMultiplier(k)) &&
            !ThresholdRealHeldAsRead(set, k))
            return single(tr("The gain multiplier %1").arg(k + 1), set->GainMultiplier(k));
    // Index 4 is the automatic width in the remembered reals.
    if (!ThresholdValueFitsSingle(set->Aut_width_abs()) && !ThresholdRealHeldAsRead(set, 4))
        return single(tr("The automatic width"), set->Aut_width_abs());
    // The active set's gain once the user set is copied in is the user set's.
    const double gain = aFromUser ? d->GetAktUserGainValue() : d->GetAktCurrentGainValue();
    for (const TThresholdSettings *list : {set->MainThresholdSettings(), set->MaskThresholdSettings()}) {
        const bool masks = list == set->MaskThresholdSettings();
        const TThresholdSettingsItems *items = list->ThresholdSettingsItems();
        for (int32_t i = 0; i < items->Count(); ++i) {
            const TThresholdSettingsItem *item = items->GetItem(i);
            const QString name = item->CaptionName().isEmpty() ? tr("threshold item %1").arg(item->TSItemID())
                                                               : QStringLiteral("\"%1\"").arg(item->CaptionName());
            // Checked before the shortcut for unchanged items, since each point and mask needs an
            // AD value for the body.
            if (!ThresholdItemDeviceAD(item, gain, item->ADCOffset()))
                return tr("The AD value of %1 cannot be computed: the gain or the threshold offset is no number.")
                    .arg(name);
            // The device's own bytes go back for this item, so its reals may be a NaN or outside
            // the range of a single.
            if (ThresholdItemHeldAsRead(item))
                continue;
            // A disabled mask goes out at distance 0.0 whatever it holds; one marked not valid
            // as it holds it.
            if ((!masks || item->Enabled() || !item->ValueOkValid()) && !ThresholdValueFitsSingle(item->DistValue()))
                return single(tr("The distance of %1").arg(name), item->DistValue());
            // The width is written for a disabled mask too, so unlike the distance it is checked
            // in either state.
            if (masks && !ThresholdValueFitsSingle(item->DistWidthValue()))
                return single(tr("The width of %1").arg(name), item->DistWidthValue());
        }
    }
    return {};
}

bool THART_OstEchoTransmitter::PutThresholdSetBody()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!ThresholdWriteSetSendable())
        return false;
    // The copy must come before the set and its gain are fetched below, or the body would carry
    // the previous active settings. It comes after the check, so a refused write leaves the active
    // set untouched.
    if (FEnabledInitCurrentActiveSetFromUser)
        d->InitCurrentActiveSetFromUser();
    const TTHSettingsType *set = d->CurrentActiveSet();
    const double gain = d->GetAktCurrentGainValue();
    // The check has already refused a set with an AD value that can't be computed, so the 0 is
    // just the fallback the optional needs.
    const auto deviceAD = [&](const TThresholdSettingsItem *aItem) {
        return ThresholdItemDeviceAD(aItem, gain, aItem->ADCOffset()).value_or(0);
    };
    // The order of the appends is the wire layout, and KeepThresholdBodyAsRead relies on its
    // offsets. Five words take 10 bytes, the multipliers 16, the automatic values 10, the three
    // points 18 and four masks 40, which makes 94. In a read reply the same layout starts at data
    // byte 5.
    QByteArray body;
    ThAppendU16LE(body, d->InitedValue());
    ThAppendU16LE(body, set->Enabled() ? 1 : 0);
    ThAppendU16LE(body, d->Fix());
    ThAppendU16LE(body, d->TxPkAmplitude());
    ThAppendU16LE(body, d->Gain());
    // The multipliers go back as the set holds them; one never given (a set loaded from a
    // file without it) goes as a fresh device's.
    constexpr float FreshMultipliers[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
        ThAppendFloatLE(body, set->GainMultiplierKnown(k) ? ThWireFloat(set->GainMultiplier(k)) : FreshMultipliers[k]);
    ThAppendU16LE(body, set->Aut_width_rel());
    ThAppendU16LE(body, set->Aut_height_rel());
    ThAppendFloatLE(body, ThWireFloat(set->Aut_width_abs()));
    ThAppendU16LE(body, set->Aut_height_abs());
    const TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    const std::vector<const TThresholdSettingsItem *> points = {main->StartPoint(), main->MidPoint(), main->EndPoint()};
    for (const TThresholdSettingsItem *p : points) {
        ThAppendFloatLE(body, ThWireFloat(p->DistValue()));
        ThAppendU16LE(body, deviceAD(p));
    }
    // Sent by slot and not by list position, so a sorted list doesn't move a mask to another place
    // in the device.
    const std::vector<const TThresholdSettingsItem *> masks =
        ThresholdMasksBySlot(set->MaskThresholdSettings()->ThresholdSettingsItems());
    for (const TThresholdSettingsItem *mask : masks) {
        // A mask marked not valid goes as it holds it, its distance too.
        const bool asHeld = mask->Enabled() || !mask->ValueOkValid();
        ThAppendFloatLE(body, asHeld ? ThWireFloat(mask->DistValue()) : 0.0f);
        ThAppendU16LE(body, deviceAD(mask));
        ThAppendFloatLE(body, ThWireFloat(mask->DistWidthValue()));
    }
    // Runs last, because it replaces finished records in place by their offsets.
    KeepThresholdBodyAsRead(body, set, points, masks);
    PutNByte(body);
    return true;
}

// --- reply ---

bool THART_OstEchoTransmitter::Process_ThresholdManagementCmd154()
{
    // Handles the reply of every function code, steered by the code the device echoes. A reply too
    // short for status and code is dropped without a change notice. The unchecked reads below rely
    // on this count and on the longer one for read replies.
    if (!MakerReplyHas(ThMinInbound))
        return false;
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // The set's floats as they stand: a NaN stays a NaN.
    const auto floatLE = [&r](int aOffset) { return std::bit_cast<float>(*r.U32LE(aOffset)); };
    FErrStat = THART_ERRSTAT::FromSwapped(*r.U32(0));
    const uint8_t code = *r.U8(4);
    const bool fw208 = IsFw208OrLater();
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;

    // The set a read code names with this firmware; none for another code.
    TTHSettingsType *target = nullptr;
    TSetType targetType = tSType_CActiveSet;
    // Maps the read codes back to their sets, matching the codes the request builders choose by
    // firmware.
    if (d) {
        switch (code) {
        case 0: targetType = tSType_CActiveSet; break;
        case 1: targetType = fw208 ? tSType_UserSet : tSType_CalSet; break;
        case 2: targetType = fw208 ? tSType_CalSet : tSType_FactDefSet; break;
        case 3: targetType = tSType_FactDefSet; break;
        default: break;
        }
    }
    // Code 3 counts as a read on the later firmware alone. Elsewhere no target is set for it,
    // although the switch has already chosen a type.
    const bool read = code <= 2 || (code == 3 && fw208);
    if (read && d)
        target = d->Set(targetType);
    // An unlisted code makes the method return false, yet the change notice at the end is still
    // sent because the status was stored. The two clearing codes are accepted just where
    // IsFw208OrLater() holds.
    const bool recognised = read || code == ThWriteActiveSet || code == ThStoreToUserSet || code == ThStoreToCalSet ||
                            code == ThInitFromCalSet || code == ThInitFromFactoryDefaultSet ||
                            (fw208 && (code == ThClearUserEEArea || code == ThClearAllEEArea));
    bool ok = recognised;

    if (read) {
        // Tested before any update begins, so a truncated reply leaves the stored set as it was.
        if (!MakerReplyHas(ThReadInbound))
            return false;
        if (target) {
            const bool activeOrUser = targetType == tSType_CActiveSet || targetType == tSType_UserSet;
            // Reads of the active and user sets restart the offset calculation: the flag is
            // dropped and the ADC offsets are zeroed here, and CalcMaskADCOffsets runs once the
            // reply is stored.
            if (activeOrUser)
                FCalcedThresholdCurveDescriptorSettingsOffsetValues = false;
            d->BeginUpdate();
            target->BeginUpdate();
            TThresholdSettingsItems *main = target->MainThresholdSettings()->ThresholdSettingsItems();
            TThresholdSettingsItems *masks = target->MaskThresholdSettings()->ThresholdSettingsItems();
            if (activeOrUser)
                for (TThresholdSettingsItems *items : {main, masks})
                    for (int32_t i = 0; i < items->Count(); ++i)
                        items->GetItem(i)->SetADCOffset(0);
            d->SetInitedValue(*r.U16LE(5));
            target->SetEnabled(*r.U16LE(7) == 1);
            d->SetFix(*r.U16LE(9));
            d->SetTxPkAmplitude(*r.U16LE(11));
            d->SetGain(*r.U16LE(13));
            bool found = false;
            // The offset must be in the descriptor before the points are taken, as their
            // amplitudes are computed with it. An absent info item and a value of -1 both count as
            // no offset.
            const double threshold = EchoInfoValue(ThOffsetInfoParam, found);
            d->SetThresholdOffsetValue(!found || threshold == -1.0 ? 0.0 : threshold);
            for (int k = 0; k < 4; ++k)
                target->SetGainMultiplier(k, floatLE(15 + 4 * k));
            target->SetAut_width_rel(*r.U16LE(31));
            target->SetAut_height_rel(*r.U16LE(33));
            target->SetAut_width_abs(floatLE(35));
            target->SetAut_height_abs(*r.U16LE(39));
            d->SetDistanceUnitCode(ThUnitMetre);
            // Each set's own gain: the active set's current gain, the user set's user
            // gain, the calibration and factory default sets' own.
            double gain = 1.0;
            // Fetched after the reply's gain and multipliers have been stored, so the points are
            // scaled with the settings they arrived with.
            switch (targetType) {
            case tSType_CActiveSet: gain = d->GetAktCurrentGainValue(); break;
            case tSType_UserSet: gain = d->GetAktUserGainValue(); break;
            case tSType_CalSet: gain = d->GetAktCalGainValue(); break;
            case tSType_FactDefSet: gain = d->GetAktFactDefGaingValue(); break;
            }
            const QString metre = GetDim(ThUnitMetre);
            // One point of the reply into its item; false for a value without an integer form.
            const auto take = [&](TThresholdSettingsItems *aItems, int32_t aID, int aAt, bool aMask, double aOffset) {
                const double distance = floatLE(aAt);
                const uint16_t deviceAD = *r.U16LE(aAt + 4);
                const double width = aMask ? double(floatLE(aAt + 6)) : 0.0;
                // For example, device value 101 at gain 1.5 and offset 10 gives 161.5, stored as
                // 161. The device value is stored beside it, so the original stays available.
                const std::optional<uint16_t> adc = ThClampAD4095(gain * deviceAD + d->ThresholdOffsetValue());
                // An offset beyond the integer range has no integer form either.
                if (!adc || !std::isfinite(aOffset) || std::fabs(aOffset) >= 2147483648.0)
                    return false;
                // The device marks an unused mask by distance 0, so that clears both closing flags
                // of a mask. A main point keeps its last flag set even at distance 0.
                const bool present = distance != 0; // a NaN distance counts as present
                return aItems->SetTHItemValuesTo(aID, *adc, deviceAD,
                                                 ThCoarseField(DistanceToSampleIndex(ThUnitMetre, distance)),
                                                 aMask ? uint16_t(WidthToSampleCount(ThUnitMetre, width)) : 0,
                                                 distance, ThUnitMetre, metre, width, present, aMask ? present : true,
                                                 int32_t(std::trunc(aOffset)));
            };
            target->MainThresholdSettings()->SetValid(true);
            // Point records start at 41 and are six bytes apart: 41, 47 and 53. The loop stops at
            // the first value that can't be taken, and the masks are then not read at all.
            for (int k = 0; k < ThMainPoints && ok; ++k)
                ok = take(main, k + 1, 41 + 6 * k, false, floatLE(ThMainOffsetsAt + 4 * k));
            if (ok) {
                target->MaskThresholdSettings()->SetValid(true);
                // Mask records start at 59, ten bytes apart, and get IDs 4 to 7. The IDs remember
                // the device slot once the list has been sorted.
                for (int m = 0; m < 4 && ok; ++m)
                    ok = take(masks, m + 4, 59 + 10 * m, true, 0.0);
            }
            if (ok) {
                masks->Sort();
                // Set after all three points and four masks were taken; a failed parse doesn't
                // mark the descriptor valid.
                d->SetValid(true);
            }
            // The closing steps run whatever the parse gave.
            if (targetType == tSType_CActiveSet)
                d->CopyCurrentActiveSetToUser();
            // The target closes first, while the descriptor's update stays open until the info
            // items, mask offsets and threshold maps have been brought in line with the new set.
            target->EndUpdate();
            DescriptorToInfoParams();
            if (activeOrUser) {
                // The snapshot follows the offset calculation, so it records the items as that
                // step leaves them. After a failed parse it is dropped, because a half-filled set
                // must not be matched against old device bytes.
                CalcMaskADCOffsets();
                if (ok)
                    RememberThresholdSetAsRead(r.Has(5, ThSetBodyBytes)
                                                   ? QByteArray(reinterpret_cast<const char *>(ReplyData()) + 5,
                                                                ThSetBodyBytes)
                                                   : QByteArray());
                else
                    ForgetThresholdSetAsRead();
            }
            // A read of the factory default set leaves the threshold maps alone.
            if (targetType != tSType_FactDefSet)
                CalcThresholdMaps();
            d->EndUpdate();
        }
    } else if (d && (code == ThWriteActiveSet || code == ThStoreToUserSet || code == ThStoreToCalSet)) {
        // These replies are not parsed for set data, so the local sets are brought to what the
        // command did: a store to calibration copies the active set into the calibration set. The
        // set concerned then counts as downloaded.
        TTHSettingsType *set = d->CurrentActiveSet();
        if (code == ThStoreToUserSet) {
            set = d->UserSettingsSet();
        } else if (code == ThStoreToCalSet) {
            d->CopyCurrentActiveSetToCal();
            set = d->CalSettingsSet();
        }
        ThMarkSetDownloaded(set);
        d->SetModified(false);
        DescriptorToInfoParams();
        CalcThresholdMaps();
    }
    // Also reached by the initialising and clearing codes, which change no local set. Their new
    // values arrive with a later read.
    DoOnChange();
    return ok;
}

// Has the form of a batch step: it does the same local update as a confirmed store to calibration
// and lets the batch go on, with or without a descriptor.
uint8_t THART_OstEchoTransmitter::CopyActiveSetToCalAsDownloaded()
{
    if (TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings) {
        d->CopyCurrentActiveSetToCal();
        ThMarkSetDownloaded(d->CalSettingsSet());
    }
    return bcNext;
}

// --- the descriptor over the info items ---

void THART_OstEchoTransmitter::DescriptorToInfoParams(bool aWithCalSet)
{
    // Copies the descriptor one way, into the info items. An edit made in an info item alone is
    // overwritten here.
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!FEchoInfoStorageHolder || !d)
        return;
    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    // Items the storage doesn't have are passed over, so a device with fewer info items needs no
    // special case.
    const auto put = [info](int32_t aParam, double aValue) {
        if (TEchoMapInfoParamItem *item = info->FindItemByParamNumberID(aParam)) {
            item->SetValue(aValue);
            item->SetValueValid(true);
            item->SetValueChanged(false); // mirrors the device's settings
        }
    };
    info->BeginUpdate();
    put(3000, d->InitedValue());
    put(3001, d->TxPkAmplitude());
    put(3002, d->Gain());
    put(3020, d->Fix());
    struct TSetRows
    {
        const TTHSettingsType *Set;
        int32_t Multipliers; // 4 items
        int32_t Automatic;   // width rel, height rel, width abs, height abs
        int32_t Main;        // coarse distance and device AD of start, mid, end
        int32_t Masks;       // coarse distance, coarse width, device AD of masks 1..4
    };
    // Each number is the first of a run of info items. Mask 3 of the user set, for example, goes
    // to 3033 + 3 * 2 = 3039 for its distance, then 3040 for the width and 3041 for the AD value.
    const TSetRows sets[] = {{d->UserSettingsSet(), 3003, 3011, 3021, 3033},
                             {d->CalSettingsSet(), 3007, 3016, 3027, 3045}};
    for (const TSetRows &row : sets) {
        if (row.Set == d->CalSettingsSet() && !aWithCalSet)
            continue;
        for (int k = 0; k < 4; ++k)
            put(row.Multipliers + k, row.Set->GainMultiplier(k));
        // The user set's fourth automatic value is 3015: the device has no 3014.
        const int32_t heightAbs = row.Automatic == 3011 ? 3015 : row.Automatic + 3;
        put(row.Automatic, row.Set->Aut_width_rel());
        put(row.Automatic + 1, row.Set->Aut_height_rel());
        put(row.Automatic + 2, row.Set->Aut_width_abs());
        put(heightAbs, row.Set->Aut_height_abs());
        const TThresholdSettingsItems *main = row.Set->MainThresholdSettings()->ThresholdSettingsItems();
        // Points and masks are looked up by ID and not by position, because sorting can reorder
        // the list; a missing one leaves its items unchanged.
        for (int k = 0; k < ThMainPoints; ++k)
            if (const TThresholdSettingsItem *p = main->FoundItemByTSItemID(k + 1)) {
                put(row.Main + 2 * k, p->DistCoarse());
                put(row.Main + 2 * k + 1, p->DevADCValue());
            }
        const TThresholdSettingsItems *masks = row.Set->MaskThresholdSettings()->ThresholdSettingsItems();
        for (int m = 0; m < 4; ++m)
            if (const TThresholdSettingsItem *mask = masks->FoundItemByTSItemID(m + 4)) {
                put(row.Masks + 3 * m, mask->DistCoarse());
                put(row.Masks + 3 * m + 1, mask->WidthCoarse());
                put(row.Masks + 3 * m + 2, mask->DevADCValue());
            }
    }
    info->EndUpdate();
}

// --- batches ---

void THART_OstEchoTransmitter::AddBatchTo_ReadTresholdCurveDescriptorInfo()
{
    // Devices with a descriptor page read the set from there. The others use command 154 and first
    // need the length of one echo sample, because the reply parser turns distances into sample
    // indexes as it stores them.
    THART_OstEchoDeviceCommands::AddBatchTo_ReadTresholdCurveDescriptorInfo();
    if (HasThresholdDescriptorPage()) {
        AddBatchTo_ReadDescriptorPage();
        return;
    }
    AddBatchItem({}, {}, [this] {
        // With a valid sample distance in map 0 the batch jumps ahead instead of going on to the
        // info pages.
        const TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
        return map && map->OneSampleDistValid() ? bcJumpPastSeparator : bcNext;
    });
    AddBatchTo_EchoInfoParamsByPages(false);
    AddBatchItem({}, {}, {}, [this] {
        // The index of the zero distance is reset before the sample distance is calculated from
        // the info items just read.
        if (TEchoMapItems *map = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr)
            map->SetIndexOfSampleAtZeroDistance(-1);
        CalcOneSampleDistance();
        return bcNext;
    });
    AddBatchItem([this] { return ThresholdManagementCmd_ReadCurrentActiveSet(); });
}

// Brings the device into the mode the threshold commands run in. Which mode is decided while the
// batch is built, but whether the device is already in it is tested when the step runs, and the
// entry command is then skipped.
void THART_OstEchoTransmitter::AddBatchTo_ThresholdEntry(TThresholdEntry aEntry)
{
    AddBatchItem([this] { return RdDevVar_Vol(); });
    const bool factory = aEntry == TThresholdEntry::FactoryCalibration ||
                         (aEntry == TThresholdEntry::ByOperation && DeviceCalUzemModOn());
    if (factory) {
        AddBatchItem({}, {}, [this] { return DeviceIsCalMode() ? bcSkipNext : bcNext; });
        AddBatchItem([this] { return EnterFactCalMode(); });
    } else {
        AddBatchItem({}, {}, [this] { return DeviceIsRemoteMode() ? bcSkipNext : bcNext; });
        AddBatchItem([this] { return EnterRemote(); });
    }
}

void THART_OstEchoTransmitter::AddBatchTo_ThresholdCommand(uint8_t aFunctionCode)
{
    AddBatchItem([this, aFunctionCode] { return ThresholdManagementCmd_CMD154(aFunctionCode); });
}

void THART_OstEchoTransmitter::AddBatchTo_ThresholdExit()
{
    // During a calibration operation the device stays in its mode, so the remaining steps of that
    // operation can go on. The test is made when the batch is built.
    if (!DeviceCalUzemModOn())
        AddBatchItem([this] { return ExitRemote(); });
}

// Has a lasting effect besides its answer: the flag stays set and decides, when the batch later
// runs, whether PutThresholdSetBody copies the user set first. It must be stored before the check,
// which reads it.
bool THART_OstEchoTransmitter::ThresholdWriteAllowed(bool aInitFromUser)
{
    FEnabledInitCurrentActiveSetFromUser = aInitFromUser;
    return ThresholdWriteSetSendable();
}

bool THART_OstEchoTransmitter::AddBatchTo_WriteTresholdCurveDescriptorInfo()
{
    if (!THART_OstEchoDeviceCommands::AddBatchTo_WriteTresholdCurveDescriptorInfo())
        return false;
    if (HasThresholdDescriptorPage())
        return AddBatchTo_WriteDescriptorPage();
    // Asked before the first step is queued, so a refused write adds none of the steps below.
    if (!ThresholdWriteAllowed(true))
        return false;
    AddBatchTo_ThresholdEntry(TThresholdEntry::ByOperation);
    // The order matters: the body goes into the active set, and the store command that follows
    // carries no data of its own.
    AddBatchTo_ThresholdCommand(ThWriteActiveSet);
    AddBatchTo_ThresholdCommand(ThStoreToUserSet);
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareWriteTresholdCurveDescriptorInfoToActiveSetWithNotSave(
    bool aEnabledInitCurrentActiveSetFromUser)
{
    // Changes the active set alone and queues no store command. The list is emptied before the
    // check, so a refusal leaves an empty batch.
    ClearBatchList();
    if (!ThresholdWriteAllowed(aEnabledInitCurrentActiveSetFromUser))
        return false;
    AddBatchTo_ThresholdEntry(TThresholdEntry::ByOperation);
    AddBatchTo_ThresholdCommand(ThWriteActiveSet);
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareWriteTresholdCurveDescriptorInfoToUser()
{
    if (!ThresholdWriteAllowed(true))
        return false;
    // Asks for remote mode outright, whatever operation is running.
    AddBatchTo_ThresholdEntry(TThresholdEntry::Remote);
    AddBatchTo_ThresholdCommand(ThWriteActiveSet);
    AddBatchTo_ThresholdCommand(ThStoreToUserSet);
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareWriteTresholdCurveDescriptorInfoToCal()
{
    ClearBatchList();
    if (!ThresholdWriteAllowed(true))
        return false;
    AddBatchTo_ThresholdEntry(TThresholdEntry::FactoryCalibration);
    AddBatchTo_ThresholdCommand(ThWriteActiveSet);
    AddBatchTo_ThresholdCommand(ThStoreToCalSet);
    // Reading the set back replaces the local copy made on the store reply with the values the
    // device really holds.
    AddBatchItem([this] { return ThresholdManagementCmd_ReadCalibrationDataSet(); });
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareInitThresholdCurveDescriptorInfoToCalSet()
{
    ClearBatchList();
    AddBatchTo_ThresholdEntry(TThresholdEntry::ByOperation);
    AddBatchTo_ThresholdCommand(ThInitFromCalSet);
    AddBatchTo_ThresholdExit();
    // The reply to the initialising command brings no set data, so the descriptor is read again to
    // bring the local sets up to date.
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    return true;
}

bool THART_OstEchoTransmitter::PrepareInitThresholdCurveDescriptorInfoToFactDefaultSet()
{
    ClearBatchList();
    AddBatchTo_ThresholdEntry(TThresholdEntry::ByOperation);
    AddBatchTo_ThresholdCommand(ThInitFromFactoryDefaultSet);
    AddBatchTo_ThresholdExit();
    // The calibration set is read as well, since the descriptor read that follows asks for the
    // active set.
    AddBatchItem([this] { return ThresholdManagementCmd_ReadCalibrationDataSet(); });
    AddBatchTo_ReadTresholdCurveDescriptorInfo();
    return true;
}

bool THART_OstEchoTransmitter::PrepareWriteTresholdCurveDescriptorInfoToUserAndCalSet()
{
    ClearBatchList();
    return AddToBatchWriteTresholdCurveDescriptorInfoToUserAndCalSet();
}

// Adds to the list without clearing it, so a caller can put these steps into a larger batch; the
// Prepare form above clears first. One body serves both stores, as each store command follows the
// same write of the active set.
bool THART_OstEchoTransmitter::AddToBatchWriteTresholdCurveDescriptorInfoToUserAndCalSet()
{
    if (!ThresholdWriteAllowed(true))
        return false;
    AddBatchTo_ThresholdEntry(TThresholdEntry::FactoryCalibration);
    AddBatchTo_ThresholdCommand(ThWriteActiveSet);
    AddBatchTo_ThresholdCommand(ThStoreToUserSet);
    AddBatchTo_ThresholdCommand(ThStoreToCalSet);
    AddBatchItem([this] { return ThresholdManagementCmd_ReadCalibrationDataSet(); });
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareClearThresholdCurveDescriptorUserEEArea()
{
    // Clears through a single command without a body, so no set has to be known or checked. The
    // reply changes none of the local sets.
    AddBatchTo_ThresholdEntry(TThresholdEntry::FactoryCalibration);
    AddBatchTo_ThresholdCommand(ThClearUserEEArea);
    AddBatchTo_ThresholdExit();
    return true;
}

bool THART_OstEchoTransmitter::PrepareClearThresholdCurveDescriptorAllEEArea()
{
    // Takes the same path as the clearing of the user area, with the code for all areas.
    AddBatchTo_ThresholdEntry(TThresholdEntry::FactoryCalibration);
    AddBatchTo_ThresholdCommand(ThClearAllEEArea);
    AddBatchTo_ThresholdExit();
    return true;
}
