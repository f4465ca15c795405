/*
 * Builds the drawn threshold map in steps that share one TRun: the settings items, the echo map,
 * the growing list of map points, the outlines and the set of masks left out. Modified settings
 * have to be placed on echo indexes before points are made from them. Main and mask points go both
 * into the map and into outline records, which the last steps read to insert crossing points and
 * hide covered ones. AddStartInhibit must precede AddMainPoints, whose tags AddMovedEnd reads, and
 * the moved end must exist before AddEndInhibit and AddMaskPoints use it.
 */
#include "ThresholdMapSteps.h"

#include "EchoMapItems.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"

#include <algorithm>
#include <cmath>

namespace thresholdmap {

using namespace thresholdgeometry;

namespace {

bool ValidAndEnabled(const TThresholdSettingsItem *aItem)
{
    return aItem && aItem->GetValueOkValid() && aItem->Enabled();
}

void AppendTo(TOutlineRecord *aRecord, const TThresholdMapItem *aPoint)
{
    // Null is skipped so that callers can pass the result of an add unchecked. When the record is
    // full, the point stays in the map but is missing from the outline.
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

// Accepts null because callers pass lookups by group and type that may find nothing.
void Hide(TThresholdMapItem *aPoint)
{
    if (aPoint)
        aPoint->SetVisible(false);
}

} // namespace

uint16_t LevelToAD(double aLevel)
{
    // NaN would pass through the clamp, and casting it or an out-of-range double is undefined.
    // With both guards 12.9 gives 12, -3.7 gives 0 and 70000 gives 65535.
    if (!std::isfinite(aLevel))
        return 0;
    return uint16_t(std::clamp(std::trunc(aLevel), 0.0, 65535.0));
}

double LevelOnLine(double aX, const TThresholdSettingsItem *a, const TThresholdSettingsItem *b)
{
    // Two items at one distance have no slope, so NaN is used and the return below turns it, like
    // any other non-finite result, into the level of a. Neither pointer may be null.
    const double v = a->DistValue() == b->DistValue()
                         ? NAN
                         : LineValueAt(aX, a->DistValue(), a->ADCValue(), b->DistValue(), b->ADCValue());
    return std::isfinite(v) ? v : double(a->ADCValue());
}

bool TRun::MaskDrawn(int32_t aIndex) const
{
    return ValidAndEnabled(Masks->GetItem(aIndex)) &&
           !(aIndex < int32_t(MasksLeftOut.size()) && MasksLeftOut[size_t(aIndex)]);
}

void TRun::LeaveOutMask(int32_t aIndex)
{
    if (aIndex < 0)
        return;
    // The list grows only up to the highest mask left out; MaskDrawn takes an index past its end
    // as not left out.
    if (aIndex >= int32_t(MasksLeftOut.size()))
        MasksLeftOut.resize(size_t(aIndex) + 1, false);
    MasksLeftOut[size_t(aIndex)] = true;
}

TThresholdMapItem *TRun::Add(const TEchoMapItem *aAt, double aDistance, double aLevel, TThresholdSettingsItem *aItem,
                             int32_t aGroup, int32_t aType, bool aEditable) const
{
    // aAt supplies only the distance unit and must not be null. The position is aDistance, which
    // can differ from it, as for the stretched end inhibit point.
    return Map->AddNewItem(aDistance, aAt->DistUnitStr(), aAt->DistUnitCode(), aLevel, QString(), 0,
                           LevelToAD(aLevel), aItem, aGroup, aType, aEditable, false);
}

TThresholdMapItem *TRun::Insert(int32_t aIndex, const TEchoMapItem *aUnitsOf, double aDistance, double aLevel,
                                int32_t aGroup, int32_t aType) const
{
    // AddMaskCrossings asks for the index before its point, which is -1 when that point comes
    // first, hence the floor of 0.
    return Map->InsertNewItem(std::max(aIndex, 0), aDistance, aUnitsOf->DistUnitStr(), aUnitsOf->DistUnitCode(),
                              aLevel, QString(), 0, LevelToAD(aLevel), nullptr, aGroup, aType, false, false);
}

void AddStartInhibit(TRun &aRun, double aLevel)
{
    const TEchoMapItem *first = aRun.Echo->FirstItem();
    if (first && aRun.Inhibit)
        AppendTo(aRun.Outlines.MainRecord(0),
                 aRun.Add(first, first->DistValue(), aLevel, nullptr, MainGroup, TypeStartInhibit, false));
}

void PlaceModifiedMainItems(TRun &aRun, bool aRecheck)
{
    for (int32_t k = 0; k < aRun.Main->Count(); ++k) {
        TThresholdSettingsItem *item = aRun.Main->GetItem(k);
        // Unmodified items keep the echo index they already have; only changed ones are converted
        // from their distance again.
        if (!item->Modified())
            continue;
        item->BeginUpdate();
        item->SetDistCoarse(uint16_t(aRun.DistanceToIndex(item->DistValueUnitCode(), item->DistValue())));
        item->SetWidthCoarse(0);
        item->SetDistWidthValue(0);
        item->SetModified(false);
        if (aRecheck)
            item->SelfCheckValidityAndSetValidityTo(true, false);
        item->EndUpdate();
    }
}

void AddMainPoints(TRun &aRun, bool aRisesShown)
{
    TThresholdSettingsItems *main = aRun.Main;
    const TEchoMapItem *last = aRun.Echo->LastItem();
    for (int32_t k = 0; k < main->Count(); ++k) {
        TThresholdSettingsItem *item = main->GetItem(k);
        TOutlineRecord *record = aRun.Outlines.MainRecord(k);
        const TEchoMapItem *h = aRun.Echo->GetItem(item->DistCoarse());
        if (!record || !ValidAndEnabled(item) || !h) {
            // A tag of -1 marks an item without a point of its own, which is what AddMovedEnd
            // searches for.
            item->SetTag(-1);
            continue;
        }
        item->SetTag(k);
        // A count of 1 means that only the start inhibit point is in the map, so the rise goes in
        // once, ahead of the first main point drawn. If that is item 0, record 0 holds inhibit,
        // rise and main point in slots 0, 1 and 2, the order AddInhibitCrossings works on.
        if (aRun.Map->Count() == 1 && aRun.Inhibit && aRisesShown)
            AppendTo(record,
                     aRun.Add(h, h->DistValue(), aRun.InhibitLevel, nullptr, MainGroup, TypeStartRise, false));
        TThresholdMapItem *p = aRun.Add(h, h->DistValue(), item->ADCValue(), item, MainGroup, TypeMainBase + k, true);
        if (p) {
            item->SetTag(p->Index());
            const TThresholdSettingsItem *prev = main->GetItem(k - 1);
            const TThresholdSettingsItem *next = main->GetItem(k + 1);
            double max = last->DistValue();
            // The point may move up to its next neighbour or the last echo distance, whichever is
            // nearer: with the neighbour at 12 and the map ending at 10 the limit is 10.
            if (next) {
                const double n = aRun.IndexToDistance(next->DistCoarse(), aRun.MapUnit);
                if (n <= max)
                    max = n;
            }
            SetRanges(p, prev ? aRun.IndexToDistance(prev->DistCoarse(), aRun.MapUnit) : 0.0, max, 0,
                      aRun.InhibitLevel);
        }
        AppendTo(record, p);
        record->Used = true;
    }
    // Records of skipped items are marked too, so a used main record can be empty; later steps
    // therefore look at Count as well.
    for (int32_t k = 0; k < main->Count(); ++k)
        if (TOutlineRecord *record = aRun.Outlines.MainRecord(k))
            record->Used = true;
}

void AddMovedEnd(TRun &aRun)
{
    TThresholdSettingsItems *main = aRun.Main;
    const TEchoMapItem *last = aRun.Echo->LastItem();
    for (int32_t k = 1; k < main->Count() && k < TOutlines::RecordCount; ++k) {
        TThresholdSettingsItem *item = main->GetItem(k);
        const TThresholdSettingsItem *before = main->GetItem(k - 1);
        // Searches for the place where the curve leaves the drawn items: the first item without a
        // point that follows one with a point.
        if (item->Tag() != -1 || before->Tag() == -1)
            continue;
        if (ValidAndEnabled(item) && ValidAndEnabled(before) && last) {
            // The new point lies on the line between the two items, at the last echo distance.
            // With level 100 at 8, level 200 at 12 and the map ending at 10, it gets 150.
            const double level = LevelOnLine(last->DistValue(), before, item);
            TThresholdMapItem *movedEnd =
                aRun.Add(last, last->DistValue(), level, item, MainGroup, TypeBeyondMap, true);
            if (movedEnd) {
                item->SetTag(aRun.Echo->Count() - 1);
                if (item == main->EndPoint()) {
                    SetRanges(movedEnd, aRun.IndexToDistance(item->DistCoarse(), aRun.MapUnit), last->DistValue(),
                              0, aRun.InhibitLevel);
                    movedEnd->SetTypeID(TypeMovedEnd);
                } else {
                    SetRanges(movedEnd, 0, 0, 0, aRun.InhibitLevel);
                }
            }
            aRun.MovedEnd = movedEnd;
            // Record 2 is used whatever k is, because AddEndInhibit appends the end of the curve
            // there.
            AppendTo(aRun.Outlines.MainRecord(2), movedEnd);
        }
        // Only the first such pair is tried, even if it yields no point, so a run has at most one
        // moved end.
        break;
    }
}

void AddEndInhibit(TRun &aRun, bool aRisesShown, double aEndLevel)
{
    const TThresholdSettingsItem *lastMain = aRun.Main->LastItem();
    if (!aRun.Inhibit || !ValidAndEnabled(lastMain))
        return;
    const TEchoMapItem *last = aRun.Echo->LastItem();
    // The rise is appended before the end inhibit point so that the outline keeps the order of the
    // curve. When the last item has no echo item at its index, the rise stands at the moved end
    // instead.
    if (aRisesShown) {
        TThresholdMapItem *rise = nullptr;
        if (const TEchoMapItem *at = aRun.Echo->GetItem(lastMain->DistCoarse()))
            rise = aRun.Add(at, at->DistValue(), aRun.InhibitLevel, nullptr, MainGroup, TypeEndRise, false);
        else if (aRun.MovedEnd)
            rise = aRun.Add(aRun.MovedEnd, aRun.MovedEnd->DistValue(), aRun.InhibitLevel, nullptr, MainGroup,
                            TypeEndRise, false);
        AppendTo(aRun.Outlines.MainRecord(2), rise);
    }
    if (last)
        AppendTo(aRun.Outlines.MainRecord(2), aRun.Add(last, EndInhibitStretch * last->DistValue(), aEndLevel,
                                                       nullptr, MainGroup, TypeEndInhibit, false));
}

void PlaceModifiedMasks(TRun &aRun, bool aRecheck)
{
    TThresholdSettingsItems *masks = aRun.Masks;
    for (int32_t m = 0; m < masks->Count(); ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        if (!mask->Modified())
            continue;
        mask->BeginUpdate();
        mask->SetDistCoarse(uint16_t(aRun.DistanceToIndex(mask->DistValueUnitCode(), mask->DistValue())));
        // A width given as a distance wins and sets the count. Only when it is zero is an existing
        // count converted back to a distance, provided the converter is set.
        if (mask->DistWidthValue() != 0)
            mask->SetWidthCoarse(uint16_t(aRun.WidthToCount(mask->DistValueUnitCode(), mask->DistWidthValue())));
        else if (mask->WidthCoarse() != 0 && aRun.CountToWidth)
            mask->SetDistWidthValue(aRun.CountToWidth(mask->DistValueUnitCode(), mask->WidthCoarse()));
        // Catches both a mask with no width at all and a distance width that converted to zero
        // counts.
        if (mask->WidthCoarse() == 0)
            mask->SetWidthCoarse(DefaultMaskWidthCoarse);
        mask->SetModified(false);
        if (aRecheck)
            mask->SelfCheckValidityAndSetValidityTo(true, false);
        mask->EndUpdate();
    }
    // Sorting changes the positions, and MasksLeftOut is indexed by position, so this has to come
    // before any mask is left out. AddMaskPoints also takes the masks at m - 1 and m + 1 as
    // neighbours.
    masks->Sort();
}

void LeaveOutNestedMasks(TRun &aRun)
{
    const TThresholdSettingsItems *masks = aRun.Masks;
    const auto leftOut = [&aRun](int32_t i) {
        return i < int32_t(aRun.MasksLeftOut.size()) && aRun.MasksLeftOut[size_t(i)];
    };
    for (int32_t a = 0; a < masks->Count(); ++a) {
        const TThresholdSettingsItem *outer = masks->GetItem(a);
        for (int32_t b = 0; b < masks->Count(); ++b) {
            const TThresholdSettingsItem *inner = masks->GetItem(b);
            // A mask left out takes no further part in either loop.
            if (a == b || !outer->Enabled() || !inner->Enabled() || leftOut(a) || leftOut(b))
                continue;
            // Half widths are whole counts, so a width of 5 reaches 2 to each side.
            const int32_t ac = outer->DistCoarse(), aw = outer->WidthCoarse() / 2;
            const int32_t bc = inner->DistCoarse(), bw = inner->WidthCoarse() / 2;
            // The inner mask goes when the outer is at least as high and spans it, shared edges
            // included: centre 100 with width 40 spans 80..120 and covers centre 110 with width
            // 20, 100..120. Of two identical masks only the later goes, since leftOut then stops
            // the reverse comparison.
            if (outer->ADCValue() >= inner->ADCValue() && ac + aw >= bc + bw && bc - bw >= ac - aw)
                aRun.LeaveOutMask(b);
        }
    }
}

void AddMaskPoints(TRun &aRun)
{
    TThresholdSettingsItems *main = aRun.Main;
    TThresholdSettingsItems *masks = aRun.Masks;
    const TEchoMapItems *echo = aRun.Echo;
    const TEchoMapItem *last = echo->LastItem();
    const TThresholdSettingsItem *startPoint = main->StartPoint();
    for (int32_t m = 0; m < masks->Count() && m < TOutlines::RecordCount; ++m) {
        TThresholdSettingsItem *mask = masks->GetItem(m);
        TOutlineRecord *record = aRun.Outlines.MaskRecord(m);
        // Set before the checks below, so a mask that is not drawn has a used record without
        // points, whose slots read as zeros.
        record->Used = true;
        const int32_t group = MaskGroupBase + m;
        const int32_t c = mask->DistCoarse(), halfW = mask->WidthCoarse() / 2;
        const TEchoMapItem *h = echo->GetItem(c);
        const TEchoMapItem *pAt = c - halfW >= 0 ? echo->GetItem(c - halfW) : nullptr;
        const TEchoMapItem *qAt = echo->GetItem(c + halfW);
        const TThresholdSettingsItem *lo = nullptr, *hi = nullptr;
        // Finds the main segment over the mask centre, by echo index. A centre exactly on a joint
        // takes the earlier segment; lo and hi are set together or both stay null.
        for (int32_t i = 0; i + 1 < main->Count(); ++i)
            if (main->GetItem(i)->DistCoarse() <= c && c <= main->GetItem(i + 1)->DistCoarse()) {
                lo = main->GetItem(i);
                hi = main->GetItem(i + 1);
                break;
            }
        // A NaN distance differs: the level then falls back to the first item's.
        const bool usable = lo && lo->GetValueOkValid() && hi->GetValueOkValid() && lo->DistValue() != hi->DistValue();
        if (!aRun.MaskDrawn(m))
            continue;
        // A mask needs its centre and left edge on the echo map. Leaving it out here makes
        // MaskDrawn answer false for it from now on. A missing right edge is tolerated and handled
        // through inside.
        if (!h || !pAt) {
            aRun.LeaveOutMask(m);
            continue;
        }
        // The main curve under the left edge: the left foot's level and the middle
        // point's floor; a mask off the main segments may go down to 0.
        const double j = usable ? LevelOnLine(pAt->DistValue(), lo, hi) : 0;
        const double level = mask->ADCValue();
        const double halfWidth = mask->DistWidthValue() / 2;
        const bool inside = qAt != nullptr;
        // A right edge beyond the echo map is mirrored from the left one: centre 50 and left edge
        // 40 give 60. Its points still enter the outline, so crossings can be tested, but are
        // hidden on the map.
        const double endDistance = inside ? qAt->DistValue() : h->DistValue() + (h->DistValue() - pAt->DistValue());
        const double s = usable ? LevelOnLine(endDistance, lo, hi) : 0;
        // The order of the appends is a contract with the later steps. With a usable segment, slot
        // 0 is the left foot, 1 the start, 2 the centre, 3 the end and 4 the right foot;
        // AddMaskCrossings and AddInhibitCrossings address them by number.
        if (usable)
            AppendTo(record, aRun.Add(pAt, pAt->DistValue(), j, nullptr, group, TypeMaskStartOnLine, false));
        TThresholdMapItem *start = aRun.Add(pAt, pAt->DistValue(), level, mask, group, TypeMaskStart, true);
        if (start) {
            const TThresholdSettingsItem *prev = masks->GetItem(m - 1);
            // The left edge may move back to the right edge of the previous mask, or to the start
            // of the main segment if there is no valid one.
            const double from = prev && prev->GetValueOkValid() ? prev->DistValue() + prev->DistWidthValue() / 2
                                : lo                            ? lo->DistValue()
                                                                : 0.0;
            SetRanges(start, from, h->DistValue(), 0, 0);
        }
        AppendTo(record, start);
        // Closing is set when the mask lies below the main curve at either end of its segment.
        if (lo && (level < lo->ADCValue() || level < hi->ADCValue()))
            record->Closing = true;
        if (TThresholdMapItem *centre = aRun.Add(h, h->DistValue(), level, mask, group, TypeMaskCentre, true)) {
            // Both limits are drawn in by half the width to keep the whole mask between start
            // point and last echo item: for 0..10 and width 2 the centre may move in 1..9.
            SetRanges(centre, (startPoint ? startPoint->DistValue() : 0.0) + halfWidth, last->DistValue() - halfWidth,
                      j, aRun.InhibitLevel);
            AppendTo(record, centre);
        }
        const TEchoMapItem *endAt = inside ? qAt : h;
        if (TThresholdMapItem *end = aRun.Add(endAt, endDistance, level, mask, group, TypeMaskEnd, true)) {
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
            onLine = aRun.Add(endAt, endDistance, s, nullptr, group, TypeMaskEndOnLine, true);
            if (onLine) {
                SetRanges(onLine, 0, 0, 0, 0);
                onLine->SetVisible(inside);
            }
            AppendTo(record, onLine);
            close = aRun.Add(endAt, endDistance, s, nullptr, group, TypeMaskClose, false);
            if (close)
                close->SetVisible(inside);
            AppendTo(record, close);
        }
        if (!inside)
            continue;
        // PointInOutline does not join the last point to the first, so the start is repeated in
        // the record only. Take a top at 10 over 0..10 and a right foot at 20: the added edge is
        // at 15 for distance 5, so amplitude 12 is inside while 5, below both edges, is outside.
        if (record->Closing && start)
            record->Append(start->DistValue(), start->AmplValue(), TypeMaskClose, group);
        // The right edge falls on the moved end, so that point and the right foot of the mask are
        // hidden together.
        if (aRun.MovedEnd && aRun.MovedEnd->DistValue() == qAt->DistValue()) {
            Hide(aRun.MovedEnd);
            Hide(onLine);
            Hide(close);
        }
    }
}

void AddMaskCrossings(TRun &aRun)
{
    TThresholdMapItems *th = aRun.Map;
    for (int32_t a = 0; a < TOutlines::RecordCount; ++a) {
        const TOutlineRecord &ri = aRun.Outlines.Mask[size_t(a)];
        if (!ri.Used)
            continue;
        const int32_t groupI = MaskGroupBase + a;
        // Pairs are visited in both orders, because the test is one-sided: the top of mask a
        // against the flanks of mask b.
        for (int32_t b = 0; b < TOutlines::RecordCount; ++b) {
            const TOutlineRecord &rj = aRun.Outlines.Mask[size_t(b)];
            if (b == a || !rj.Used)
                continue;
            const int32_t groupJ = MaskGroupBase + b;
            // The top of a, slots 1 to 3, meets the left flank of b, slots 0 to 1. The new point
            // stands at the left edge of b, at the level of a.
            if (SegmentsIntersect(ri.At(1), ri.At(3), rj.At(0), rj.At(1))) {
                // Points are looked up by group and type each time, since every insertion shifts
                // the map indexes behind it.
                if (const TThresholdMapItem *at = th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskStart))
                    aRun.Insert(at->Index() - 1, at, at->DistValue(), ri.At(3).Y, groupJ, TypeCrossBefore);
                // For a closed outline, the points of a that lie inside b or on its edge are
                // hidden too; the slot's type leads back to the map point.
                if (ri.Closing)
                    for (int n = 0; n < ri.Count; ++n)
                        if (PointInOutline(rj, rj.Count, ri.At(n).Y, ri.At(n).X) != -1)
                            Hide(th->GetItemByGroupIDAndTypeID(groupI, ri.TypeAt(n)));
                Hide(th->GetItemByGroupIDAndTypeID(groupI, TypeMaskEndOnLine));
                Hide(th->GetItemByGroupIDAndTypeID(groupI, TypeMaskClose));
                Hide(th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskStartOnLine));
            }
            // Here the top of a meets the right flank of b, slots 3 to 4, so the new point goes
            // after the end of b.
            if (SegmentsIntersect(ri.At(1), ri.At(3), rj.At(3), rj.At(4)))
                if (const TThresholdMapItem *at = th->GetItemByGroupIDAndTypeID(groupJ, TypeMaskEnd))
                    aRun.Insert(at->Index() + 1, at, at->DistValue(), ri.At(3).Y, groupJ, TypeCrossAfter);
        }
    }
}

void AddInhibitCrossings(TRun &aRun)
{
    // Three records suffice: the start inhibit point and the first main item are in record 0, and
    // the curve's end is appended to record 2.
    for (int32_t k = 0; k < 3; ++k) {
        const TOutlineRecord &mr = aRun.Outlines.Main[size_t(k)];
        if (!mr.Used || mr.Count < 2)
            continue;
        for (const TOutlineRecord &r : aRun.Outlines.Mask) {
            if (!r.Used)
                continue;
            // Swaps a main point for one of the same type at the mask's level. For slot 2 the
            // distance comes from slot 1, the other end of the crossed segment; for slot 0 it is
            // the slot's own.
            const auto replace = [&](int aSlot, int aOffset) {
                TThresholdMapItem *at = aRun.Map->GetItemByGroupIDAndTypeID(MainGroup, mr.TypeAt(aSlot));
                if (!at)
                    return;
                Hide(at);
                aRun.Insert(at->Index() + aOffset, at, mr.At(aSlot == 2 ? 1 : 0).X, r.At(3).Y, MainGroup,
                            at->TypeID());
            };
            if (SegmentsIntersect(r.At(1), r.At(3), mr.At(1), mr.At(2)))
                replace(2, 0);
            if (SegmentsIntersect(r.At(1), r.At(3), mr.At(0), mr.At(1)))
                replace(0, -1);
        }
    }
}

void HideCoveredPoints(TRun &aRun)
{
    TThresholdMapItems *th = aRun.Map;
    const TOutlines &outlines = aRun.Outlines;
    // The last point of the map is not examined.
    for (int32_t i = 0; i + 1 < th->Count(); ++i) {
        TThresholdMapItem *p = th->GetItem(i);
        const double x = p->DistValue(), y = p->AmplValue();
        bool hidden = false;
        if (p->GroupID() != MainGroup) {
            // A mask point is hidden strictly inside another mask, so one lying on that mask's
            // edge stays visible. Its own group is excluded. For main outlines the edge counts as
            // covered, and records of fewer than three points are ignored.
            for (const TOutlineRecord &r : outlines.Mask)
                hidden = hidden || (r.Used && r.GroupID != p->GroupID() && PointInOutline(r, r.Count, y, x) == 1);
            for (const TOutlineRecord &r : outlines.Main)
                hidden = hidden || (r.Used && r.Count > 2 && PointInOutline(r, r.Count, y, x) != -1);
        } else if (p->TypeID() == TypeMainBase + 1) {
            // Of the main points only this type is tested. The second condition covers a point at
            // or above the mask's top, which PointInOutline can report as outside: with a flat top
            // at 50 over 2..4, a point at distance 3 and level 70 gives -1 there but is still
            // hidden.
            for (const TOutlineRecord &r : outlines.Mask)
                hidden = hidden || (r.Used && (PointInOutline(r, r.Count, y, x) == 1
                                               || (r.At(1).X <= x && x <= r.At(3).X && r.At(3).Y <= y)));
        }
        if (hidden)
            Hide(p);
    }
}

} // namespace thresholdmap
