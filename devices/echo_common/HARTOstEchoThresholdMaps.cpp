// The threshold map side of the echo transmitter layer: the mask ADC offsets and the
// threshold map computation.

#include "HARTOstEchoTransmitter.h"

#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "EchoMapItems.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapGeometry.h"
#include "ThresholdMapItems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void THART_OstEchoTransmitter::CalcMaskADCOffsets()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    if (!d || FCalcedThresholdCurveDescriptorSettingsOffsetValues)
        return;
    FCalcedThresholdCurveDescriptorSettingsOffsetValues = true;
    TTHSettingsType *set = d->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    for (int32_t i = 0; i < main->Count(); ++i) {
        TThresholdSettingsItem *p = main->GetItem(i);
        // A device's offset may be any 32-bit number: the sum stays within the value's range.
        p->SetADCValue(uint16_t(std::clamp<int64_t>(int64_t(p->ADCValue()) + p->ADCOffset(), 0, UINT16_MAX)));
    }
    for (int32_t m = 0; m < masks->Count(); ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        if (!mask->GetValueOkValid() || !mask->Enabled())
            continue;
        const double x = mask->DistValue();
        const TThresholdSettingsItem *lo = nullptr;
        const TThresholdSettingsItem *hi = nullptr;
        for (int32_t j = 0; j + 1 < main->Count(); ++j) {
            // A distance that is not a number passes the upper bound.
            if (main->GetItem(j)->DistValue() <= x && !(x > main->GetItem(j + 1)->DistValue())) {
                lo = main->GetItem(j);
                hi = main->GetItem(j + 1);
                break;
            }
        }
        if (!lo || !lo->GetValueOkValid() || !hi->GetValueOkValid() || lo->DistValue() == hi->DistValue())
            continue;
        const double a = thresholdgeometry::LineValueAt(x, lo->DistValue(), lo->GetAdcValueWithoutOffset(),
                                                        hi->DistValue(), hi->GetAdcValueWithoutOffset());
        const double b =
            thresholdgeometry::LineValueAt(x, lo->DistValue(), lo->ADCValue(), hi->DistValue(), hi->ADCValue());
        const double offset = std::trunc(b - a);
        if (!std::isfinite(offset) || std::abs(offset) > 65535)
            continue;
        mask->SetADCOffset(int32_t(offset));
        mask->SetADCValue(uint16_t(mask->ADCValue() + mask->ADCOffset()));
    }
}


// --- the threshold map ---

namespace {

using namespace thresholdgeometry;

constexpr int32_t TypeStartInhibit = 600;
constexpr int32_t TypeStartRise = 601;
constexpr int32_t TypeMainBase = 700;
constexpr int32_t TypeMovedEnd = 702;
constexpr int32_t TypeBeyondMap = 800;
constexpr int32_t TypeMaskStartOnLine = 900;
constexpr int32_t TypeCrossBefore = 902;
constexpr int32_t TypeMaskStart = 903;
constexpr int32_t TypeMaskCentre = 904;
constexpr int32_t TypeMaskEnd = 905;
constexpr int32_t TypeCrossAfter = 907;
constexpr int32_t TypeMaskEndOnLine = 908;
constexpr int32_t TypeMaskClose = 909;
constexpr int32_t TypeEndRise = 1000;
constexpr int32_t TypeEndInhibit = 1001;
constexpr double FullScale = 4095;
constexpr double EndInhibitStretch = 1.05;

// A level as a map point's AD value: truncated, held to 16 bits; a level that is not
// a number is never truncated (0).
uint16_t LevelToAD(double aLevel)
{
    if (!std::isfinite(aLevel))
        return 0;
    return uint16_t(std::clamp(std::trunc(aLevel), 0.0, 65535.0));
}

bool ValidAndEnabled(const TThresholdSettingsItem *aItem)
{
    return aItem && aItem->GetValueOkValid() && aItem->Enabled();
}

// The level on the line through two items at aX; the first item's level when the line
// gives no number (equal or unusable distances).
double LevelOnLine(double aX, const TThresholdSettingsItem *a, const TThresholdSettingsItem *b)
{
    const double v = a->DistValue() == b->DistValue()
                         ? NAN
                         : LineValueAt(aX, a->DistValue(), a->ADCValue(), b->DistValue(), b->ADCValue());
    return std::isfinite(v) ? v : double(a->ADCValue());
}

void AppendTo(TOutlineRecord *aRecord, const TThresholdMapItem *aPoint)
{
    if (aRecord && aPoint)
        aRecord->Append(aPoint->DistValue(), aPoint->AmplValue(), aPoint->TypeID(), aPoint->GroupID());
}

void SetRanges(TThresholdMapItem *aPoint, double aXMin, double aXMax, double aYMin, double aYMax)
{
    aPoint->BeginUpdate();
    aPoint->SetXAxisCheckOn(true);
    aPoint->SetXAxisMovableMinValue(aXMin);
    aPoint->SetXAxisMovableMaxValue(aXMax);
    aPoint->SetYAxisCheckOn(true);
    aPoint->SetYAxisMovableMinValue(aYMin);
    aPoint->SetYAxisMovableMaxValue(aYMax);
    aPoint->EndUpdate();
}

void Hide(TThresholdMapItem *aPoint)
{
    if (aPoint)
        aPoint->SetVisible(false);
}

} // namespace

uint16_t THART_OstEchoTransmitter::ThresholdStartInhibitLevel() const
{
    if (EchoMember() != TEchoTransmitterMember::Kx700Pro)
        return ThresholdInhibitLevel();
    const TThresholdSettingsItem *start =
        FThresholdCurveDescriptorSettings
            ? FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->StartPoint()
            : nullptr;
    return IsFw208OrLater() && start ? start->ADCValue() : uint16_t(FullScale);
}

uint16_t THART_OstEchoTransmitter::ThresholdEndInhibitLevel() const
{
    if (EchoMember() != TEchoTransmitterMember::Kx700Pro)
        return ThresholdInhibitLevel();
    const TThresholdSettingsItem *last =
        FThresholdCurveDescriptorSettings
            ? FThresholdCurveDescriptorSettings->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems()->LastItem()
            : nullptr;
    return IsFw208OrLater() && last ? last->ADCValue() : uint16_t(FullScale);
}

bool THART_OstEchoTransmitter::IsInterfaceModeByP00() const
{
    const double p00 = std::nearbyint(FParamTable[0].Value);
    if (!std::isfinite(p00) || std::abs(p00) > 1e15)
        return false;
    const QString digits = QStringLiteral("%1").arg(qint64(p00), 4, 10, QLatin1Char('0'));
    return digits.size() >= 4 && digits.at(3) == QLatin1Char('2');
}

void THART_OstEchoTransmitter::BeforeThresholdMapPoints()
{
    if (EchoMember() != TEchoTransmitterMember::GL900)
        return;
    TThresholdMapItems *face = FEchoInfoStorageHolder->InterfaceThresholdMap();
    face->DelAllItems();
    face->SetRefreshFlag();
    FInterfaceThresholdOffset = 0;
    TEchoMapInfoParamItems *info = FEchoInfoStorageHolder->EchoInfoParameters();
    TEchoMapInfoParamItem *p35 = info->FindItemByParamNumberID(35);
    TEchoMapInfoParamItem *p4000 = info->FindItemByParamNumberID(4000);
    TEchoMapInfoParamItem *p4001 = info->FindItemByParamNumberID(4001);
    if (!p35 || !p4000 || !p4001)
        return;
    const double gain = FThresholdCurveDescriptorSettings->GetAktUserGainValue();
    p4001->SetValue(gain);
    const double lift = std::nearbyint(std::trunc(p35->Value()) * gain);
    p4000->SetValue(lift);
    // An offset without a 16-bit form lifts nothing.
    FInterfaceThresholdOffset = std::isfinite(lift) && std::abs(lift) <= 65535 ? int32_t(lift) : 0;
}

void THART_OstEchoTransmitter::AfterThresholdMapPoints()
{
    if (EchoMember() != TEchoTransmitterMember::GL900)
        return;
    TThresholdMapItems *th = FEchoInfoStorageHolder->ThresholdMap();
    TThresholdMapItems *face = FEchoInfoStorageHolder->InterfaceThresholdMap();
    if (IsInterfaceModeByP00()) {
        const int32_t lift = FInterfaceThresholdOffset;
        for (int32_t i = 0; i < th->Count(); ++i) {
            const TThresholdMapItem *p = th->GetItem(i);
            // A lift above full scale is dropped for that point alone.
            const double ampl = lift + p->AmplValue() <= FullScale ? p->AmplValue() + lift : p->AmplValue();
            const uint16_t ad = lift + p->ADValue() <= FullScale ? uint16_t(p->ADValue() + lift) : p->ADValue();
            face->AddNewItem(p->DistValue(), p->DistUnitStr(), p->DistUnitCode(), ampl, p->AmplUnitStr(),
                             p->AmplUnitCode(), ad, nullptr, p->GroupID(), p->TypeID(), false, true);
        }
    }
    face->ClearRefreshFlag();
}

void THART_OstEchoTransmitter::CalcThresholdMaps()
{
    TThresholdCurveDescriptorSettings *d = FThresholdCurveDescriptorSettings;
    TEchoMapItems *echo = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->EchoMap(0) : nullptr;
    TThresholdMapItems *th = FEchoInfoStorageHolder ? FEchoInfoStorageHolder->ThresholdMap() : nullptr;
    if (!d || !echo || !th)
        return;
    TTHSettingsType *set = d->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
    const bool inhibit = th->ShowInhibitItems();
    const uint8_t mapUnit = echo->DistUnitCode();

    // 1. A fresh map; the outlines of this run only.
    th->DelAllItems();
    th->SetRefreshFlag();
    TOutlines outlines;
    const TEchoMapItem *first = echo->FirstItem();
    const TEchoMapItem *last = echo->LastItem();
    const int32_t lastIndex = echo->Count() - 1;
    const auto add = [&](const TEchoMapItem *aAt, double aDistance, double aLevel, TThresholdSettingsItem *aItem,
                         int32_t aGroup, int32_t aType, bool aEditable) {
        return th->AddNewItem(aDistance, aAt->DistUnitStr(), aAt->DistUnitCode(), aLevel, QString(), 0,
                              LevelToAD(aLevel), aItem, aGroup, aType, aEditable, false);
    };
    const auto insert = [&](int32_t aIndex, const TEchoMapItem *aUnitsOf, double aDistance, double aLevel,
                            int32_t aGroup, int32_t aType) {
        return th->InsertNewItem(std::max(aIndex, 0), aDistance, aUnitsOf->DistUnitStr(), aUnitsOf->DistUnitCode(),
                                 aLevel, QString(), 0, LevelToAD(aLevel), nullptr, aGroup, aType, false, false);
    };
    BeforeThresholdMapPoints();
    const double inhibitLevel = ThresholdInhibitLevel();

    // 2. Start inhibit.
    if (first && inhibit)
        AppendTo(outlines.MainRecord(0), add(first, first->DistValue(), ThresholdStartInhibitLevel(), nullptr,
                                             MainThresholdGroup, TypeStartInhibit, false));

    // 3. Coarse positions of changed main items.
    for (int32_t k = 0; k < main->Count(); ++k) {
        TThresholdSettingsItem *item = main->GetItem(k);
        if (!item->Modified())
            continue;
        item->BeginUpdate();
        item->SetDistCoarse(uint16_t(DistanceToSampleIndex(item->DistValueUnitCode(), item->DistValue())));
        item->SetWidthCoarse(0);
        item->SetDistWidthValue(0);
        item->SetModified(false);
        if (ThresholdRecheckModifiedValidity())
            item->SelfCheckValidityAndSetValidityTo(true, false);
        item->EndUpdate();
    }

    // 4. Main points; items beyond the records are left out.
    for (int32_t k = 0; k < main->Count(); ++k) {
        TThresholdSettingsItem *item = main->GetItem(k);
        TOutlineRecord *record = outlines.MainRecord(k);
        const TEchoMapItem *h = echo->GetItem(item->DistCoarse());
        if (!record || !ValidAndEnabled(item) || !h) {
            item->SetTag(-1);
            continue;
        }
        item->SetTag(k);
        if (th->Count() == 1 && inhibit && ThresholdInhibitRisesShown())
            AppendTo(record, add(h, h->DistValue(), inhibitLevel, nullptr, MainThresholdGroup, TypeStartRise, false));
        TThresholdMapItem *p =
            add(h, h->DistValue(), item->ADCValue(), item, MainThresholdGroup, TypeMainBase + k, true);
        if (p) {
            item->SetTag(p->Index());
            const TThresholdSettingsItem *prev = main->GetItem(k - 1);
            const TThresholdSettingsItem *next = main->GetItem(k + 1);
            double max = last->DistValue();
            if (next) {
                const double n = SampleIndexToDistance(next->DistCoarse(), mapUnit);
                if (n <= max)
                    max = n;
            }
            SetRanges(p, prev ? SampleIndexToDistance(prev->DistCoarse(), mapUnit) : 0.0, max, 0, inhibitLevel);
        }
        AppendTo(record, p);
        record->Used = true;
    }
    for (int32_t k = 0; k < main->Count(); ++k)
        if (TOutlineRecord *record = outlines.MainRecord(k))
            record->Used = true;

    // 5. The first main item beyond the map moves to the last map point.
    TThresholdMapItem *movedEnd = nullptr;
    for (int32_t k = 1; k < main->Count() && k < TOutlines::RecordCount; ++k) {
        TThresholdSettingsItem *item = main->GetItem(k);
        const TThresholdSettingsItem *before = main->GetItem(k - 1);
        if (item->Tag() != -1 || before->Tag() == -1)
            continue;
        if (ValidAndEnabled(item) && ValidAndEnabled(before) && last) {
            const double level = LevelOnLine(last->DistValue(), before, item);
            movedEnd = add(last, last->DistValue(), level, item, MainThresholdGroup, TypeBeyondMap, true);
            if (movedEnd) {
                item->SetTag(lastIndex);
                if (item == main->EndPoint()) {
                    SetRanges(movedEnd, SampleIndexToDistance(item->DistCoarse(), mapUnit), last->DistValue(), 0,
                              inhibitLevel);
                    movedEnd->SetTypeID(TypeMovedEnd);
                } else {
                    SetRanges(movedEnd, 0, 0, 0, inhibitLevel);
                }
            }
            AppendTo(outlines.MainRecord(2), movedEnd);
        }
        break;
    }

    // 6. End inhibit.
    const TThresholdSettingsItem *lastMain = main->LastItem();
    if (inhibit && ValidAndEnabled(lastMain)) {
        if (ThresholdInhibitRisesShown()) {
            TThresholdMapItem *rise = nullptr;
            if (const TEchoMapItem *at = echo->GetItem(lastMain->DistCoarse()))
                rise = add(at, at->DistValue(), inhibitLevel, nullptr, MainThresholdGroup, TypeEndRise, false);
            else if (movedEnd)
                rise = th->AddNewItem(movedEnd->DistValue(), movedEnd->DistUnitStr(), movedEnd->DistUnitCode(),
                                      inhibitLevel, QString(), 0, LevelToAD(inhibitLevel), nullptr, MainThresholdGroup,
                                      TypeEndRise, false, false);
            AppendTo(outlines.MainRecord(2), rise);
        }
        if (last)
            AppendTo(outlines.MainRecord(2), add(last, EndInhibitStretch * last->DistValue(),
                                                 ThresholdEndInhibitLevel(), nullptr, MainThresholdGroup,
                                                 TypeEndInhibit, false));
    }

    // 7. Coarse positions of changed masks; the masks by position.
    for (int32_t m = 0; m < masks->Count(); ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        if (!mask->Modified())
            continue;
        mask->BeginUpdate();
        mask->SetDistCoarse(uint16_t(DistanceToSampleIndex(mask->DistValueUnitCode(), mask->DistValue())));
        if (mask->DistWidthValue() != 0)
            mask->SetWidthCoarse(uint16_t(WidthToSampleCount(mask->DistValueUnitCode(), mask->DistWidthValue())));
        if (mask->WidthCoarse() == 0)
            mask->SetWidthCoarse(10);
        mask->SetModified(false);
        if (ThresholdRecheckModifiedValidity())
            mask->SelfCheckValidityAndSetValidityTo(true, false);
        mask->EndUpdate();
    }
    masks->Sort();

    // 8. A mask inside an equal or higher one is disabled.
    for (int32_t a = 0; a < masks->Count(); ++a) {
        const TThresholdSettingsItem *outer = masks->GetItem(a);
        for (int32_t b = 0; b < masks->Count(); ++b) {
            TThresholdSettingsItem *inner = masks->GetItem(b);
            if (a == b || !outer->Enabled() || !inner->Enabled())
                continue;
            const int32_t ac = outer->DistCoarse(), aw = outer->WidthCoarse() / 2;
            const int32_t bc = inner->DistCoarse(), bw = inner->WidthCoarse() / 2;
            if (outer->ADCValue() >= inner->ADCValue() && ac + aw >= bc + bw && bc - bw >= ac - aw)
                inner->SetEnabled(false);
        }
    }

    // 9. Mask outlines.
    const TThresholdSettingsItem *startPoint = main->StartPoint();
    for (int32_t m = 0; m < masks->Count() && m < TOutlines::RecordCount; ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        TOutlineRecord *record = outlines.MaskRecord(m);
        record->Used = true;
        const int32_t group = MaskThresholdGroupBase + m;
        const int32_t c = mask->DistCoarse(), halfW = mask->WidthCoarse() / 2;
        const TEchoMapItem *h = echo->GetItem(c);
        const TEchoMapItem *pAt = c - halfW >= 0 ? echo->GetItem(c - halfW) : nullptr;
        const TEchoMapItem *qAt = echo->GetItem(c + halfW);
        const TThresholdSettingsItem *lo = nullptr, *hi = nullptr;
        for (int32_t i = 0; i + 1 < main->Count(); ++i)
            if (main->GetItem(i)->DistCoarse() <= c && c <= main->GetItem(i + 1)->DistCoarse()) {
                lo = main->GetItem(i);
                hi = main->GetItem(i + 1);
                break;
            }
        // A NaN distance differs: the level then falls back to the first item's.
        const bool usable = lo && lo->GetValueOkValid() && hi->GetValueOkValid() && lo->DistValue() != hi->DistValue();
        if (!ValidAndEnabled(mask))
            continue;
        if (!h || !pAt) {
            mask->SetEnabled(false);
            continue;
        }
        // The main curve under the left edge: the left foot's level and the middle
        // point's floor; a mask off the main segments may go down to 0.
        const double j = usable ? LevelOnLine(pAt->DistValue(), lo, hi) : 0;
        const double level = mask->ADCValue();
        const double halfWidth = mask->DistWidthValue() / 2;
        const bool inside = qAt != nullptr;
        const double endDistance = inside ? qAt->DistValue() : h->DistValue() + (h->DistValue() - pAt->DistValue());
        const double s = usable ? LevelOnLine(endDistance, lo, hi) : 0;
        if (usable)
            AppendTo(record, add(pAt, pAt->DistValue(), j, nullptr, group, TypeMaskStartOnLine, false));
        TThresholdMapItem *start = add(pAt, pAt->DistValue(), level, mask, group, TypeMaskStart, true);
        if (start) {
            const TThresholdSettingsItem *prev = masks->GetItem(m - 1);
            const double from = prev && prev->GetValueOkValid() ? prev->DistValue() + prev->DistWidthValue() / 2
                                : lo                            ? lo->DistValue()
                                                                : 0.0;
            SetRanges(start, from, h->DistValue(), 0, 0);
        }
        AppendTo(record, start);
        if (lo && (level < lo->ADCValue() || level < hi->ADCValue()))
            record->Closing = true;
        if (TThresholdMapItem *centre = add(h, h->DistValue(), level, mask, group, TypeMaskCentre, true)) {
            SetRanges(centre, (startPoint ? startPoint->DistValue() : 0.0) + halfWidth, last->DistValue() - halfWidth,
                      j, inhibitLevel);
            AppendTo(record, centre);
        }
        const TEchoMapItem *endAt = inside ? qAt : h;
        if (TThresholdMapItem *end = add(endAt, endDistance, level, mask, group, TypeMaskEnd, true)) {
            const TThresholdSettingsItem *next = masks->GetItem(m + 1);
            const double to = next && next->GetValueOkValid() ? next->DistValue() - next->DistWidthValue() / 2
                              : lo                            ? hi->DistValue()
                                                              : 0.0;
            SetRanges(end, h->DistValue(), to, 0, 0);
            end->SetVisible(inside);
            AppendTo(record, end);
        }
        TThresholdMapItem *onLine = nullptr, *close = nullptr;
        if (usable) {
            onLine = add(endAt, endDistance, s, nullptr, group, TypeMaskEndOnLine, true);
            if (onLine) {
                SetRanges(onLine, 0, 0, 0, 0);
                onLine->SetVisible(inside);
            }
            AppendTo(record, onLine);
            close = add(endAt, endDistance, s, nullptr, group, TypeMaskClose, false);
            if (close)
                close->SetVisible(inside);
            AppendTo(record, close);
        }
        if (!inside)
            continue;
        if (record->Closing && start)
            record->Append(start->DistValue(), start->AmplValue(), TypeMaskClose, group);
        if (movedEnd && movedEnd->DistValue() == qAt->DistValue()) {
            Hide(movedEnd);
            Hide(onLine);
            Hide(close);
        }
    }

    // 10.
    th->Sort();

    // 11. Crossing masks.
    for (int32_t a = 0; a < TOutlines::RecordCount; ++a) {
        const TOutlineRecord &ri = outlines.Mask[size_t(a)];
        if (!ri.Used)
            continue;
        const int32_t groupI = MaskThresholdGroupBase + a;
        for (int32_t b = 0; b < TOutlines::RecordCount; ++b) {
            const TOutlineRecord &rj = outlines.Mask[size_t(b)];
            if (b == a || !rj.Used)
                continue;
            const int32_t groupJ = MaskThresholdGroupBase + b;
            if (SegmentsIntersect(ri.At(1), ri.At(3), rj.At(0), rj.At(1))) {
                if (const TThresholdMapItem *at = th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskStart))
                    insert(at->Index() - 1, at, at->DistValue(), ri.At(3).Y, groupJ, TypeCrossBefore);
                if (ri.Closing)
                    for (int n = 0; n < ri.Count; ++n)
                        if (PointInOutline(rj, rj.Count, ri.At(n).Y, ri.At(n).X) != -1)
                            Hide(th->GetItemByGroupIDAndTypeID(groupI, ri.TypeAt(n)));
                Hide(th->GetItemByGroupIDAndTypeID(groupI, TypeMaskEndOnLine));
                Hide(th->GetItemByGroupIDAndTypeID(groupI, TypeMaskClose));
                Hide(th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskStartOnLine));
            }
            if (SegmentsIntersect(ri.At(1), ri.At(3), rj.At(3), rj.At(4)))
                if (const TThresholdMapItem *at = th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskEnd))
                    insert(at->Index() + 1, at, at->DistValue(), ri.At(3).Y, groupJ, TypeCrossAfter);
        }
    }

    // 12. Masks crossing the inhibit outlines.
    for (int32_t k = 0; k < 3; ++k) {
        const TOutlineRecord &mr = outlines.Main[size_t(k)];
        if (!mr.Used || mr.Count < 2)
            continue;
        for (const TOutlineRecord &r : outlines.Mask) {
            if (!r.Used)
                continue;
            const auto replace = [&](int aSlot, int aOffset) {
                TThresholdMapItem *at = th->GetItemByGroupIDAndTypeID(MainThresholdGroup, mr.TypeAt(aSlot));
                if (!at)
                    return;
                Hide(at);
                insert(at->Index() + aOffset, at, mr.At(aSlot == 2 ? 1 : 0).X, r.At(3).Y, MainThresholdGroup,
                       at->TypeID());
            };
            if (SegmentsIntersect(r.At(1), r.At(3), mr.At(1), mr.At(2)))
                replace(2, 0);
            if (SegmentsIntersect(r.At(1), r.At(3), mr.At(0), mr.At(1)))
                replace(0, -1);
        }
    }

    // 13. Points under an outline are hidden; never the last.
    for (int32_t i = 0; i + 1 < th->Count(); ++i) {
        TThresholdMapItem *p = th->GetItem(i);
        const double x = p->DistValue(), y = p->AmplValue();
        bool hidden = false;
        if (p->GroupID() != MainThresholdGroup) {
            for (const TOutlineRecord &r : outlines.Mask)
                hidden = hidden || (r.Used && r.GroupID != p->GroupID() && PointInOutline(r, r.Count, y, x) == 1);
            for (const TOutlineRecord &r : outlines.Main)
                hidden = hidden || (r.Used && r.Count > 2 && PointInOutline(r, r.Count, y, x) != -1);
        } else if (p->TypeID() == TypeMainBase + 1) {
            for (const TOutlineRecord &r : outlines.Mask)
                hidden = hidden || (r.Used && (PointInOutline(r, r.Count, y, x) == 1
                                               || (r.At(1).X <= x && x <= r.At(3).X && r.At(3).Y <= y)));
        }
        if (hidden)
            Hide(p);
    }

    // 14.
    th->DelAllNotVisibleItems();
    AfterThresholdMapPoints();
    th->ClearRefreshFlag();
}
