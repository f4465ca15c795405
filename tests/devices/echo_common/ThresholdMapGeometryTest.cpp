// The threshold map geometry, each function alone, and the mask ADC offsets of the
// echo transmitter layer.

#include "HARTOstKx700Pro.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapGeometry.h"

#include <boost/geometry.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

// Named: the unity build puts this file beside the other tests' helpers.
namespace thresholdgeometrytest {

using namespace thresholdgeometry;

// The line runs on past both of its points instead of being clamped to them. From (0, 0) to (4, 8)
// the slope is 2, so X = 6 gives 12; from (0, 10) to (2, 0) it is -5, so X = -1 gives 15. The last
// case asks at the first point itself and must get Y1 back.
TEST(ThresholdMapGeometry, LineValueAtInterpolatesAndExtrapolates)
{
    const struct
    {
        double X, X1, Y1, X2, Y2, Expected;
    } cases[] = {
        {2, 0, 0, 4, 8, 4}, {6, 0, 0, 4, 8, 12}, {-1, 0, 10, 2, 0, 15}, {1, 1, 3000, 4, 2000, 3000},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(LineValueAt(c.X, c.X1, c.Y1, c.X2, c.Y2), c.Expected) << c.X;
}

TEST(ThresholdMapGeometry, OrientationIsTheSignOfTheCrossProduct)
{
    EXPECT_EQ(Orientation({0, 0}, {1, 0}, {0, 1}), 1);
    EXPECT_EQ(Orientation({0, 0}, {0, 1}, {1, 0}), -1);
    EXPECT_EQ(Orientation({0, 0}, {1, 1}, {2, 2}), 0);
    // A NaN coordinate makes the cross product NaN, and NaN compares false with everything, so the
    // answer depends on which sign the function leaves for last. This pins it as 1; reordering the
    // comparisons could change it.
    EXPECT_EQ(Orientation({0, 0}, {NAN, 1}, {2, 2}), 1);
}

// The arguments are two corners, in either order, and then the point. Only the box is tested, not
// the segment: (1, 0) is off the diagonal from (2, 2) to (0, 0) and still gives true, so the
// answer says "on the segment" only for a point already known to be collinear.
TEST(ThresholdMapGeometry, OnSegmentBoxIncludesItsBounds)
{
    EXPECT_TRUE(OnSegmentBox({0, 0}, {2, 2}, {2, 2}));
    EXPECT_TRUE(OnSegmentBox({2, 2}, {0, 0}, {1, 0}));
    EXPECT_FALSE(OnSegmentBox({0, 0}, {2, 2}, {3, 1}));
}

TEST(ThresholdMapGeometry, SegmentsIntersectCases)
{
    // In the collinear cases every cross product is zero, so only the extents can tell overlap
    // (0..2 and 1..3) from a gap (0..1 and 2..3). The NaN case is the crossing one with a single
    // coordinate replaced, and must count as no intersection.
    const struct
    {
        const char *Name;
        TPoint P1, P2, Q1, Q2;
        bool Expected;
    } cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touching at an end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"NaN", {0, 0}, {NAN, 2}, {0, 2}, {2, 0}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SegmentsIntersect(c.P1, c.P2, c.Q1, c.Q2), c.Expected) << c.Name;
}

TEST(ThresholdMapGeometry, SegmentsIntersectAgreesWithBoostGeometryOnFiniteSegments)
{
    namespace bg = boost::geometry;
    using BPoint = bg::model::d2::point_xy<double>;
    using BSegment = bg::model::segment<BPoint>;
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may draw other coordinates, because the standard does not fix the algorithm of
    // uniform_int_distribution.
    std::mt19937 random(20261213);
    // Small integer coordinates make touching and collinear cases common and exact.
    std::uniform_int_distribution<int> coordinate(0, 6);
    // The 7 by 7 grid has 49 points, so about one segment in 49 has both ends at the same point.
    // Some hundred runs for each segment therefore cover that case too.
    for (int i = 0; i < 5000; ++i) {
        const TPoint p[4] = {{double(coordinate(random)), double(coordinate(random))},
                             {double(coordinate(random)), double(coordinate(random))},
                             {double(coordinate(random)), double(coordinate(random))},
                             {double(coordinate(random)), double(coordinate(random))}};
        const BSegment a{BPoint(p[0].X, p[0].Y), BPoint(p[1].X, p[1].Y)};
        const BSegment b{BPoint(p[2].X, p[2].Y), BPoint(p[3].X, p[3].Y)};
        // ASSERT stops at the first disagreement, so the log holds one set of coordinates to
        // replay and not thousands.
        ASSERT_EQ(SegmentsIntersect(p[0], p[1], p[2], p[3]), bg::intersects(a, b))
            << p[0].X << "," << p[0].Y << " " << p[1].X << "," << p[1].Y << " / " << p[2].X << "," << p[2].Y << " "
            << p[3].X << "," << p[3].Y;
    }
}

// After the record come the number of points to use, then Y, then X. The result is 1 inside, 0 on
// an edge and -1 outside.
TEST(ThresholdMapGeometry, PointInOutlineOfAnOpenOutline)
{
    // A mask outline: up at 1, across at 100 to 3, down at 3; not joined back.
    TOutlineRecord r;
    for (const TPoint &p : {TPoint{1, 0}, TPoint{1, 100}, TPoint{3, 100}, TPoint{3, 0}})
        ASSERT_TRUE(r.Append(p.X, p.Y, 900, 120000));
    EXPECT_EQ(PointInOutline(r, 1, 50, 2), -1); // fewer than 2 points
    EXPECT_EQ(PointInOutline(r, 4, 50, 2), 1);  // under the top edge
    EXPECT_EQ(PointInOutline(r, 4, 100, 2), 0); // on it
    EXPECT_EQ(PointInOutline(r, 4, 150, 2), -1);
    EXPECT_EQ(PointInOutline(r, 4, 50, 4), -1); // beyond it; the vertical edges count for nothing
    // Taking each edge without its lower end but with its upper one gives an X shared by two
    // consecutive edges to just one of them, so it is not counted twice.
    EXPECT_EQ(PointInOutline(r, 4, 50, 1), -1); // the lower end is excluded
    EXPECT_EQ(PointInOutline(r, 4, 50, 3), 1);  // the upper end is included
}

TEST(ThresholdMapGeometry, RecordsAreBoundedAndIndexesChecked)
{
    TOutlineRecord r;
    for (int i = 0; i < TOutlineRecord::MaxPoints; ++i)
        EXPECT_TRUE(r.Append(i, i, 700, 110000));
    // A full record refuses the point and keeps its count, so a caller that ignores the result
    // loses the point but does not write past the end.
    EXPECT_FALSE(r.Append(99, 99, 700, 110000));
    EXPECT_EQ(r.Count, TOutlineRecord::MaxPoints);
    EXPECT_EQ(r.At(-1).X, 0);
    // The last point stored has X = MaxPoints - 1, so the 0 here shows that an index past the end
    // is not clamped to the last point.
    EXPECT_EQ(r.At(TOutlineRecord::MaxPoints).X, 0);
    // Each point stored has type 700, so 0 means that 12 is outside the record.
    EXPECT_EQ(r.TypeAt(12), 0);
    EXPECT_TRUE(r.Used);
    TOutlines all;
    EXPECT_EQ(all.MainRecord(TOutlines::RecordCount), nullptr);
    EXPECT_EQ(all.MaskRecord(-1), nullptr);
    // A valid index gives a record even if nothing was appended to it. Callers need both checks:
    // null for a bad index, Used for an empty record.
    ASSERT_NE(all.MaskRecord(10), nullptr);
    EXPECT_FALSE(all.MaskRecord(10)->Used);
}

namespace {

// The caller owns the engine. Each case takes a new one, because CalcMaskADCOffsets changes the
// ADC values in the settings.
std::unique_ptr<THART_OstKx700Pro> Engine()
{
    return std::unique_ptr<THART_OstKx700Pro>(NewObject<THART_OstKx700Pro>(nullptr));
}

// The user set: main points at 1, 4 and 8 m with ADC 3000, 2000 and 1500 and ADC
// offsets 100, 200 and 0; the first mask at aMaskDistance with ADC 2500.
TTHSettingsType *FillUserSet(THART_OstKx700Pro &e, double aMaskDistance, bool aMidValid = true,
                             double aMidDistance = 4.0)
{
    TTHSettingsType *set = e.ThresholdCurveDescriptorSettings()->UserSettingsSet();
    TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
    const struct
    {
        double Distance;
        uint16_t ADC;
        int32_t Offset;
    } points[] = {{1.0, 3000, 100}, {aMidDistance, 2000, 200}, {8.0, 1500, 0}};
    for (int k = 0; k < 3; ++k) {
        TThresholdSettingsItem *p = main->GetItem(k);
        p->SetDistValue(points[k].Distance);
        p->SetADCValue(points[k].ADC);
        p->SetADCOffset(points[k].Offset);
        p->SetValueOkValid(k != 1 || aMidValid);
    }
    TThresholdSettingsItem *mask = set->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0);
    mask->SetDistValue(aMaskDistance);
    mask->SetADCValue(2500);
    // Starts at zero so that an offset read after the run is the one CalcMaskADCOffsets worked
    // out.
    mask->SetADCOffset(0);
    mask->SetEnabled(true);
    mask->SetValueOkValid(true);
    return set;
}

} // namespace

TEST(EchoTransmitterMaskOffsets, AMaskBetweenTwoMainPointsTakesTheLiftOfTheLine)
{
    const struct
    {
        const char *Name;
        double MaskDistance;
        bool MidValid;
        double MidDistance;
        int32_t Offset;
    } cases[] = {
        // Main ADCs become 3100 and 2200; at 2.5 m: b = 2650, a = 2500, offset 150.
        {"between start and mid", 2.5, true, 4.0, 150},
        {"no pair beyond the end", 9.0, true, 4.0, 0},
        {"an invalid main item", 2.5, false, 4.0, 0},
        {"equal distances", 1.0, true, 1.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = Engine();
        TTHSettingsType *set = FillUserSet(*e, c.MaskDistance, c.MidValid, c.MidDistance);
        e->CalcMaskADCOffsets();
        const TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
        // The main items gain their own offsets in all four cases, even where the mid item is not
        // valid; validity and distances only decide the mask's offset.
        EXPECT_EQ(main->GetItem(0)->ADCValue(), 3100);
        EXPECT_EQ(main->GetItem(1)->ADCValue(), 2200);
        const TThresholdSettingsItem *mask = set->MaskThresholdSettings()->ThresholdSettingsItems()->GetItem(0);
        EXPECT_EQ(mask->ADCOffset(), c.Offset);
        EXPECT_EQ(mask->ADCValue(), 2500 + c.Offset);
        // Once per flag: a second run changes nothing.
        e->CalcMaskADCOffsets();
        // Adding the offset again would give 3200 here.
        EXPECT_EQ(main->GetItem(0)->ADCValue(), 3100);
    }
}

} // namespace thresholdgeometrytest
