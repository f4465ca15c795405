/*
 * Keeps the points of an outline in fixed slots and answers plane questions about them. Append
 * fills the slots in order; SegmentsIntersect builds on Orientation and OnSegmentBox, and
 * PointInOutline on LineValueAt. Comparisons are exact, with no tolerance, so a touch counts only
 * when the computed doubles agree.
 */
#include "ThresholdMapGeometry.h"

#include <algorithm>
#include <cmath>

namespace thresholdgeometry {

bool TOutlineRecord::Append(double aDistance, double aAmplitude, int32_t aTypeID, int32_t aGroupID)
{
    if (Count >= MaxPoints)
        return false;
    Points[Count] = {aDistance, aAmplitude, aTypeID};
    ++Count;
    GroupID = aGroupID;
    Used = true;
    return true;
}

TPoint TOutlineRecord::At(int aIndex) const
{
    // The bound is MaxPoints, not Count, so callers may read a slot that was not filled.
    if (aIndex < 0 || aIndex >= MaxPoints)
        return {};
    return {Points[size_t(aIndex)].Distance, Points[size_t(aIndex)].Amplitude};
}

int32_t TOutlineRecord::TypeAt(int aIndex) const
{
    return aIndex < 0 || aIndex >= MaxPoints ? 0 : Points[size_t(aIndex)].TypeID;
}

TOutlineRecord *TOutlines::MainRecord(int aIndex)
{
    return aIndex < 0 || aIndex >= RecordCount ? nullptr : &Main[size_t(aIndex)];
}

TOutlineRecord *TOutlines::MaskRecord(int aIndex)
{
    return aIndex < 0 || aIndex >= RecordCount ? nullptr : &Mask[size_t(aIndex)];
}

double LineValueAt(double aX, double aX1, double aY1, double aX2, double aY2)
{
    // Equal aX1 and aX2 divide by zero, so PointInOutline and LevelOnLine rule that out before
    // calling.
    return aY1 + (aY2 - aY1) / (aX2 - aX1) * (aX - aX1);
}

int Orientation(const TPoint &a, const TPoint &b, const TPoint &c)
{
    const double v = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
    if (v < 0)
        return -1;
    if (v == 0)
        return 0;
    return 1; // positive, or not a number
}

bool OnSegmentBox(const TPoint &a, const TPoint &b, const TPoint &p)
{
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

bool SegmentsIntersect(const TPoint &p1, const TPoint &p2, const TPoint &q1, const TPoint &q2)
{
    const int o1 = Orientation(q1, q2, p1);
    const int o2 = Orientation(q1, q2, p2);
    const int o3 = Orientation(p1, p2, q1);
    const int o4 = Orientation(p1, p2, q2);
    // A product of -1 means strictly opposite sides; zeros are left to the touching tests below.
    if (o1 * o2 == -1 && o3 * o4 == -1)
        return true;
    return (o1 == 0 && OnSegmentBox(q1, q2, p1)) || (o2 == 0 && OnSegmentBox(q1, q2, p2)) ||
           (o3 == 0 && OnSegmentBox(p1, p2, q1)) || (o4 == 0 && OnSegmentBox(p1, p2, q2));
}

int PointInOutline(const TOutlineRecord &aRecord, int aCount, double aAmplitude, double aDistance)
{
    if (aCount < 2)
        return -1;
    const int count = std::min(aCount, TOutlineRecord::MaxPoints);
    int r = -1;
    for (int i = 0; i + 1 < count; ++i) {
        const TPoint a = aRecord.At(i);
        const TPoint b = aRecord.At(i + 1);
        if (a.X == b.X)
            continue;
        // Open on the left so that a joint counts once: distance 5 matches edge 0..5 but not
        // 5..10.
        if (!(std::min(a.X, b.X) < aDistance && aDistance <= std::max(a.X, b.X)))
            continue;
        const double edge = LineValueAt(aDistance, a.X, a.Y, b.X, b.Y);
        // Each edge above the point flips the result: under a flat edge at 10, amplitude 4 gives 1
        // and 12 stays -1. A 0 survives later flips.
        if (aAmplitude < edge)
            r = -r;
        else if (aAmplitude == edge)
            r = 0;
    }
    return r;
}

} // namespace thresholdgeometry
