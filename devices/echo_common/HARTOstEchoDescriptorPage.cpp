// Page table 12 of the T400 and GL900 members: the threshold curve descriptor's user
// set as one little-endian 95-byte page, read by command 144 and written by 145.

#include "HARTOstEchoTransmitter.h"

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "HARTValueConverter.h"
#include "OstReplyReader.h"
#include "ThresholdCurveDescriptor.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace hartbatch;

namespace {

constexpr uint8_t PgUnitMetre = 45;
constexpr int32_t PgOffsetInfoParam = 34;
// Page byte n stands at reply byte 6 + n: the unit at 6, the first word at 7.
constexpr int PgHead = 6;          // error and status words, table, page
constexpr int PgTable10Count = 36; // a byte count of 38
constexpr double PgWriteDistanceMax = 250000.0;
constexpr double PgWriteDistanceMin = -100000.0;
// These are also the base of the upper limit in GainMultiplierAcceptable, the default plus 20,
// which is 28.927 for index 3.
constexpr double PgDefaultMultipliers[4] = {1.0, 2.111, 4.4, 8.927};

void PgAppendU16(QByteArray &aPage, uint16_t aValue)
{
    char b[2];
    qToLittleEndian(aValue, b);
    aPage.append(b, 2);
}

void PgAppendFloat(QByteArray &aPage, double aValue)
{
    char b[4];
    // Narrowed to a single first; its bit pattern then goes out low byte first whatever the byte
    // order of the host.
    qToLittleEndian(std::bit_cast<uint32_t>(float(aValue)), b);
    aPage.append(b, 4);
}

// A distance as the page carries it: beyond 250000 (or not a number) 250000, below
// -100000 zero.
double PgWireDistance(double aValue)
{
    // NaN needs its own test: it compares false with both limits and would otherwise be returned
    // as it is. The two limits themselves pass unchanged.
    if (std::isnan(aValue) || aValue > PgWriteDistanceMax)
        return PgWriteDistanceMax;
    if (aValue < PgWriteDistanceMin)
        return 0.0;
    return aValue;
}

} // namespace

bool THART_OstEchoTransmitter::HasThresholdDescriptorPage() const
{
    return EchoTraits().HasThresholdDescriptorPage;
}

double THART_OstEchoTransmitter::DefaultGainMultiplier(int aIndex)
{
    return aIndex >= 0 && aIndex < 4 ? PgDefaultMultipliers[aIndex] : 1.0;
}

bool THART_OstEchoTransmitter::GainMultiplierAcceptable(int aIndex, double aMultiplier)
{
    // Zero, negative values and NaN fail, and so does an index outside 0..3. Index 1 takes values
    // above 0 up to 22.111.
    return aIndex >= 0 && aIndex < 4 && aMultiplier > 0.0 && aMultiplier <= PgDefaultMultipliers[aIndex] + 20.0;
}

// --- reading ---

bool THART_OstEchoTransmitter::Process_RdExtTablePageCmd144(uint8_t aTableIndex)
{
    // The base class goes first; a table it accepts does not get to the switch below.
    if (THART_OstEchoDeviceCommands::Process_RdExtTablePageCmd144(aTableIndex))
        return true;
    if (!HasThresholdDescriptorPage())
        return false;
    switch (aTableIndex) {
    // Only the length is tested here; nothing of this table is stored.
    case ThermicHistogramTable: return ReplyDataCount() >= PgTable10Count;
    case ThresholdDescriptorTable: return Process_RdThresholdCurveDescriptorPage();
    default: return false;
    }
}

bool THART_OstEchoTransmitter::Process_RdThresholdCurveDescriptorPage()
{
    // This test is what lets the reads below dereference the reader's results unchecked: the last
    // mask ends with page byte 94, which is reply byte 100.
    if (ReplyDataCount() < PgHead + ThresholdDescriptorPageBytes)
        return false;
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d)
        return false;
    const TOstReplyReader r(ReplyData(), ReplyDataCount());
    // Reply byte 5 is the page number. Another page is accepted without storing anything.
    if (*r.U8(5) != 0)
        return true; // the engines transfer page 0 only
    // Both readers take an offset in the page, not in the reply: u16(1) reads reply bytes 7 and 8.
    const auto u16 = [&r](int aAt) { return *r.U16LE(PgHead + aAt); };
    const auto f32 = [&r](int aAt) { return double(std::bit_cast<float>(*r.U32LE(PgHead + aAt))); };
    const uint8_t unit = *r.U8(PgHead);
    TTHSettingsType *set = d->UserSettingsSet();

    // The descriptor's update encloses the set's. No path returns before both are ended, and a new
    // early return would have to end them as well.
    d->BeginUpdate();
    set->BeginUpdate();
    d->SetInitedValue(u16(1));
    // Exactly 1 means enabled; any other word reads as off.
    set->SetEnabled(u16(3) == 1);
    d->SetFix(u16(5));
    d->SetTxPkAmplitude(u16(7));
    d->SetGain(u16(9));
    bool found = false;
    // The offset is not part of the page. It comes from the echo info parameter, where a missing
    // entry or -1 counts as 0, and it must be set before adcOf uses it.
    const double offset = EchoInfoValue(PgOffsetInfoParam, found);
    d->SetThresholdOffsetValue(!found || offset == -1.0 ? 0.0 : offset);
    bool setValid = true;
    // A multiplier out of range is stored all the same, so that a write can return it. It makes
    // the whole set not valid, and through setValid every main point and mask below too.
    for (int k = 0; k < 4; ++k) {
        const double m = f32(11 + 4 * k);
        set->SetGainMultiplier(k, m);
        setValid = setValid && GainMultiplierAcceptable(k, m);
    }
    set->SetValid(setValid);
    set->SetAut_width_rel(u16(27));
    set->SetAut_height_rel(u16(29));
    set->SetAut_width_abs(f32(31));
    set->SetAut_height_abs(u16(35));
    d->SetDistanceUnitCode(unit);
    // Only a unit code still at 0 is filled in; an echo list that already has a unit keeps it.
    if (FEchoInfoStorageHolder && FEchoInfoStorageHolder->EchoList() &&
        FEchoInfoStorageHolder->EchoList()->DistUnitCode() == 0)
        FEchoInfoStorageHolder->EchoList()->SetDistUnitCode(unit);

    // Asked for after the gain and the multipliers are stored, so that it is not worked out from
    // the previous page.
    const double gain = d->GetAktUserGainValue();
    const QString unitText = GetDim(unit);
    // A distance in metres for the limit test; the value itself when it does not convert.
    const auto inMetres = [this, unit](double aValue) {
        double out = aValue;
        if (!FValueUnitConverter || !FValueUnitConverter->ConvertValueByUnitCode(aValue, unit, PgUnitMetre, out, -1))
            out = aValue;
        return out;
    };
    const auto inLimits = [](double aMetres) {
        // Both ends belong to the range. NaN fails both comparisons and so counts as outside.
        return aMetres >= ThDistanceMinMetres && aMetres <= ThDistanceMaxMetres;
    };
    // L: the ADC value of a device AD, truncated, held to 0..4095, 0 without an integer form.
    const auto adcOf = [&](uint16_t aAD) {
        // With a gain of 2 and an offset of 10, AD 100 gives 210, while AD 3000 gives 6010 and is
        // held to 4095. The clamp comes before the cast because casting a double outside the range
        // of uint16_t is undefined.
        const double x = aAD * gain + d->ThresholdOffsetValue();
        return std::isfinite(x) ? uint16_t(std::clamp(std::trunc(x), 0.0, double(ThMaxDeviceAD))) : uint16_t(0);
    };
    const auto coarse = [this, unit](double aDistance) {
        // 0xFFFF stands for a distance without a sample index, so it can't be mistaken for sample
        // 0.
        const int32_t i = DistanceToSampleIndex(unit, aDistance);
        return i < 0 ? uint16_t(0xFFFF) : uint16_t(i);
    };

    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    set->MainThresholdSettings()->SetValid(true);
    // Main points have IDs 1 to 3 and take 6 bytes each, a distance and an AD, at page bytes 37,
    // 43 and 49.
    for (int k = 0; k < 3; ++k) {
        const double dist = f32(37 + 6 * k);
        const uint16_t ad = u16(41 + 6 * k);
        // A point that fails keeps its raw AD and distance, which the write sends back, but gets 0
        // as ADC value and sample index. One such point makes the whole list not valid.
        const bool good = ad <= ThMaxDeviceAD && inLimits(inMetres(dist)) && setValid;
        if (!good)
            set->MainThresholdSettings()->SetValid(false);
        main->SetTHItemValuesTo(k + 1, good ? adcOf(ad) : uint16_t(0), ad, good ? coarse(dist) : uint16_t(0), 0, dist,
                                unit, unitText, 0.0, good, true, 0);
    }
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    set->MaskThresholdSettings()->SetValid(true);
    for (int k = 0; k < 4; ++k) {
        // Masks have IDs 4 to 7 and take 10 bytes each, a distance, an AD and a width, at page
        // bytes 55, 65, 75 and 85.
        const double dist = f32(55 + 10 * k);
        const uint16_t ad = u16(59 + 10 * k);
        const double width = f32(61 + 10 * k);
        const bool good = ad <= ThMaxDeviceAD && inLimits(inMetres(dist)) && inLimits(inMetres(width)) && setValid;
        if (!good)
            set->MaskThresholdSettings()->SetValid(false);
        // A distance of exactly 0 marks a mask as off. The write mirrors this by sending 0 for a
        // valid mask that is switched off.
        masks->SetTHItemValuesTo(k + 4, good ? adcOf(ad) : uint16_t(0), ad, good ? coarse(dist) : uint16_t(0),
                                 good ? uint16_t(DistWidthToCoarse(unit, width)) : uint16_t(0), dist, unit, unitText,
                                 width, good, dist != 0.0, 0);
    }
    // After sorting, a mask's place in the list no longer tells its slot in the page, so the write
    // gets its masks through ThresholdMasksBySlot.
    masks->Sort();
    d->SetValid(true);
    // The bytes as received, without the unit byte, hence the + 1. The write hands the same
    // stretch of its own page to KeepThresholdBodyAsRead.
    RememberThresholdSetAsRead(QByteArray(reinterpret_cast<const char *>(ReplyData()) + PgHead + 1, ThSetBodyBytes));
    set->EndUpdate();
    CopyThresholdDescriptorToInfoParams(false);
    d->EndUpdate();
    return true;
}

// --- writing ---

bool THART_OstEchoTransmitter::ThresholdDescriptorPageSendable() const
{
    const TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    // Has to come first, as the lines below use the descriptor without a null test.
    if (!ThresholdSetKnown())
        return false;
    const double gain = d->GetAktUserGainValue();
    const TTHSettingsType *set = d->UserSettingsSet();
    // The page carries it as a single as it stands: a larger one would go out as infinity
    // (unless it is the device's own, which goes back as the device sent it).
    if (!ThresholdValueFitsSingle(set->Aut_width_abs()) && !ThresholdRealHeldAsRead(set, 4))
        return false;
    // Uses the same conversion as the page build, so one item without a device AD is found here,
    // before a batch is queued or a byte is put.
    for (const TThresholdSettings *list : {set->MainThresholdSettings(), set->MaskThresholdSettings()}) {
        const TThresholdSettingsItems *items = list->ThresholdSettingsItems();
        for (int32_t i = 0; i < items->Count(); ++i)
            if (!ThresholdItemDeviceAD(items->GetItem(i), gain, 0))
                return false;
    }
    return true;
}

bool THART_OstEchoTransmitter::PutTablePageData(uint8_t aTableIndex, uint8_t aPageIndex)
{
    if (aTableIndex == ThresholdDescriptorTable && HasThresholdDescriptorPage())
        return PutThresholdCurveDescriptorPageData(aPageIndex);
    return THART_OstEchoDeviceCommands::PutTablePageData(aTableIndex, aPageIndex);
}

bool THART_OstEchoTransmitter::PutThresholdCurveDescriptorPageData(uint8_t aPageIndex)
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    // AddBatchTo_WriteDescriptorPage makes this test when it queues the write; it is repeated
    // because the set can change before the page is built.
    if (!ThresholdDescriptorPageSendable())
        return false;
    // Other pages carry no data, and that counts as success.
    if (aPageIndex != 0)
        return true;
    TTHSettingsType *set = d->UserSettingsSet();
    // The order of the appends is the layout; no offsets are given. It must match the offsets of
    // the read: unit at 0, words from 1, multipliers from 11, automatic widths and heights from
    // 27, main points from 37, masks from 55.
    QByteArray page;
    page.append(char(d->DistanceUnitCode()));
    PgAppendU16(page, d->InitedValue());
    PgAppendU16(page, set->Enabled() ? 1 : 0);
    PgAppendU16(page, d->Fix());
    PgAppendU16(page, d->TxPkAmplitude());
    PgAppendU16(page, d->Gain());
    // As the set holds them: one the device would not take (the set is then marked not
    // valid) goes back as the device or the file gave it, never as a default.
    for (int k = 0; k < 4; ++k)
        PgAppendFloat(page, set->GainMultiplier(k));
    PgAppendU16(page, set->Aut_width_rel());
    PgAppendU16(page, set->Aut_height_rel());
    PgAppendFloat(page, set->Aut_width_abs());
    PgAppendU16(page, set->Aut_height_abs());
    const double gain = d->GetAktUserGainValue();
    const auto deviceAD = [&](const TThresholdSettingsItem *aItem) { return ThresholdItemDeviceAD(aItem, gain, 0); };
    // An item marked not valid goes as it holds it: no bound, and its distance also when
    // it is off.
    const auto wire = [](const TThresholdSettingsItem *aItem, double aValue) {
        return aItem && !aItem->ValueOkValid() ? aValue : PgWireDistance(aValue);
    };
    const TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    std::vector<const TThresholdSettingsItem *> points;
    for (int k = 0; k < 3; ++k) {
        // Looked up by ID, not by position. A missing point goes out as distance 0 and AD 0, and
        // its null entry keeps the later points in their slots.
        const TThresholdSettingsItem *p = main->FoundItemByTSItemID(k + 1);
        points.push_back(p);
        const std::optional<uint16_t> ad = p ? deviceAD(p) : std::optional<uint16_t>(0);
        // Nothing has been put into the request yet, so giving up here leaves no partial page
        // behind.
        if (!ad)
            return false;
        PgAppendFloat(page, wire(p, p ? p->DistValue() : 0.0));
        PgAppendU16(page, *ad);
    }
    std::vector<const TThresholdSettingsItem *> masks =
        ThresholdMasksBySlot(set->MaskThresholdSettings()->ThresholdSettingsItems());
    // Exactly four slots keep the page at 37 + 18 + 40 = 95 bytes. An empty slot becomes ten zero
    // bytes.
    masks.resize(4, nullptr);
    for (const TThresholdSettingsItem *mask : masks) {
        const std::optional<uint16_t> ad = mask ? deviceAD(mask) : std::optional<uint16_t>(0);
        if (!ad)
            return false;
        const bool on = mask && (mask->Enabled() || !mask->ValueOkValid());
        PgAppendFloat(page, on ? wire(mask, mask->DistValue()) : 0.0);
        PgAppendU16(page, *ad);
        // The width goes out even for a mask that is off; the zero distance alone says so.
        PgAppendFloat(page, wire(mask, mask ? mask->DistWidthValue() : 0.0));
    }
    QByteArray body = page.mid(1);
    // Works on the body without the unit byte, the form in which the read kept it. Points and
    // masks are passed in page order, null for an empty slot.
    KeepThresholdBodyAsRead(body, set, points, masks);
    page = page.left(1) + body;
    PutNByte(page);
    return true;
}

bool THART_OstEchoTransmitter::Process_WrExtTablePageCmd145(uint8_t aTableIndex)
{
    if (aTableIndex == ThresholdDescriptorTable && HasThresholdDescriptorPage())
        return Process_WrThresholdCurveDescriptorPage();
    return THART_OstEchoDeviceCommands::Process_WrExtTablePageCmd145(aTableIndex);
}

// Takes no values from the reply: the set already holds what was sent, so only its states change
// and the data derived from it is renewed.
bool THART_OstEchoTransmitter::Process_WrThresholdCurveDescriptorPage()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d)
        return false;
    if (*TOstReplyReader(ReplyData(), ReplyDataCount()).U8(5) == 0) {
        for (TThresholdSettings *list : {d->UserSettingsSet()->MainThresholdSettings(),
                                         d->UserSettingsSet()->MaskThresholdSettings()}) {
            list->ThresholdSettingsItems()->SetAllItemDownloadedOkState(true);
            list->ThresholdSettingsItems()->SetAllItemModifyState(false);
        }
    }
    d->SetModified(false);
    CopyThresholdDescriptorToInfoParams(false);
    CalcThresholdMaps();
    return true;
}

// --- batches ---

bool THART_OstEchoTransmitter::RdThresholdCurveDescriptorPageForBatch()
{
    FAllReadableWriteablePageCount = 1; // one page: the progress counts it
    return ReadTableByPageCmd144(ThresholdDescriptorTable, 0);
}

bool THART_OstEchoTransmitter::WrThresholdCurveDescriptorPageForBatch()
{
    FAllReadableWriteablePageCount = 1;
    return WriteTableByPageCmd145(ThresholdDescriptorTable, 0);
}

void THART_OstEchoTransmitter::AddBatchTo_ReadDescriptorPage()
{
    FAllReadableWriteablePageCount = 1;
    // Queued ahead of the reads because a skip can only affect items that come after it.
    if (EchoTraits().DescriptorReadSkipsWhenSampleDistValid)
        AddBatchItem({}, {}, [this] { return SkipIfOneSampleDistValidControl(); });
    AddBatchItem([this] { return ReadSweepControlMarkingDescriptorItems(); });
    AddBatchItem([this] { return RdThresholdCurveDescriptorPageForBatch(); });
}

bool THART_OstEchoTransmitter::AddBatchTo_WriteDescriptorPage()
{
    // Tested before anything is queued, so a refusal leaves the batch list as it was and the
    // device is not put into remote mode for nothing.
    if (!ThresholdDescriptorPageSendable())
        return false;
    FAllReadableWriteablePageCount = 1;
    AddBatchItem([this] { return EnterRemote(); });
    AddBatchItem([this] { return WrThresholdCurveDescriptorPageForBatch(); });
    // The exit is left out only if the model has this trait and the calibration mode is on; in
    // every other case the batch leaves the remote mode it entered.
    if (!EchoTraits().DescriptorWriteStaysRemoteInCalMode || !DeviceCalUzemModOn())
        AddBatchItem([this] { return ExitRemote(); });
    return true;
}
