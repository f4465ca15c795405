// The distance calibration's calculation without widgets: the new mechanics speed and
// offset from two or three points, the rounding of the spans, the bounds of the results
// with their messages, the order check and the point tolerances.

#include "GL200DistanceCalibration.h"
#include "HARTOstGL200.h"

#include <gtest/gtest.h>

using gl200::TDistCalFailure;
using gl200::TDistCalPoint;

namespace {

// One row of input and expected result. K is the present mechanics speed and O the present offset
// in mm; V and N are the new ones.
struct TDistCalCase
{
    const char *Name;
    QList<TDistCalPoint> Points; // {measured, real} in mm
    float K;
    float O;
    TDistCalFailure Failure;
    float V; // when calculated
    float N;
};

} // namespace

TEST(GL200DistanceCalibration, TheSpeedAndOffsetFollowFromThePoints)
{
    // Three points: R = K / V; N = O + mean of R (O + S) - O - T over first, last, middle.
    const float v3 = 1.0f * (2010.0f / 2000.0f);
    // The new speed is K times the measured span over the real span: (2020 - 10) / 2000 = 1.005. R
    // is then about 0.99502.
    const float r3 = 1.0f / v3;
    // The three terms are about 9.453, 9.453 and 6.468. Their mean, 8.458, is added to the old
    // offset of 100, so about 108.458 is expected.
    const float n3 = 100.0f + ((r3 * (100.0f + 10.0f) - 100.0f - 0.0f) + (r3 * (100.0f + 2020.0f) - 100.0f - 2000.0f) +
                               (r3 * (100.0f + 1012.0f) - 100.0f - 1000.0f)) /
                                  3.0f;
    // For the first row V = 1005 / 1000 = 1.005 and N = 10 / 1.005 = 9.950249. The next three rows
    // pin the rounding of the span to whole millimetres, with halves going to the even number:
    // 1000.5 counts as 1000, giving 2 * 1000 / 2000 = 1, and 1001.5 counts as 1002, giving 2 *
    // 1002 / 2004 = 1. The fraction cut from the span does not show up in their offsets either.
    const TDistCalCase cases[] = {
        {"two points", {{10, 0}, {1015, 1000}}, 1, 0, TDistCalFailure::None, 1.005f, 9.950249f},
        {"measured span 1000.4 counts as 1000", {{0, 0}, {1000.4, 1000}}, 1.2f, 50, TDistCalFailure::None, 1.2f, 50},
        {"span 1000.5 rounds down to even", {{0, 0}, {1000.5, 2000}}, 2, 0, TDistCalFailure::None, 1.0f, 0},
        {"span 1001.5 rounds up to even", {{0, 0}, {1001.5, 2004}}, 2, 0, TDistCalFailure::None, 1.0f, 0},
        {"three points", {{10, 0}, {1012, 1000}, {2020, 2000}}, 1, 100, TDistCalFailure::None, v3, n3},
    };
    for (const TDistCalCase &c : cases) {
        const gl200::TDistCalResult r = gl200::CalculateDistanceCalibration(c.Points, c.K, c.O);
        ASSERT_EQ(r.Failure, c.Failure) << c.Name;
        EXPECT_FLOAT_EQ(r.Speed, c.V) << c.Name;
        // The offset is a small difference of floats in the thousands, where one step is already
        // about 0.0002, so it gets an absolute tolerance instead of the relative one used for the
        // speed.
        EXPECT_NEAR(r.OffsetMM, c.N, 1e-3) << c.Name;
        EXPECT_TRUE(r.Messages.isEmpty()) << c.Name;
    }
}

TEST(GL200DistanceCalibration, ResultsOutsideWhatTheDeviceHoldsAreRefusedWithBothMessages)
{
    struct Refusal
    {
        const char *Name;
        QList<TDistCalPoint> Points;
        float K;
        float O;
        TDistCalFailure Failure;
        QString Warning;
    };
    // The general error is the same for each refusal here and comes first. The warning after it
    // names the value that is out of bounds and shows it with two decimals.
    const QString cannot = "Calibration of the device distance can not be performed with the specified parameter "
                           "values!\r\nPlease check the specified parameter values!";
    // The speeds are 10 * 1250 / 1000 = 12.5 and 1 * 500 / 1000 = 0.5. In the offset rows both
    // spans are 1000, so the speed stays 1 and the offset is measured minus real: 0 - 100 = -100
    // and 25000 - 0 = 25000.
    const Refusal cases[] = {
        {"speed 12.5 above what P48 holds", {{0, 0}, {1250, 1000}}, 10, 0, TDistCalFailure::SpeedOutOfRange,
         "The value of \"mechanics speed\" is incorrect, the value must be between 0.70 and 9.99!\r\nCalculated value: 12.50"},
        {"speed below 0.7", {{0, 0}, {500, 1000}}, 1, 0, TDistCalFailure::SpeedOutOfRange,
         "The value of \"mechanics speed\" is incorrect, the value must be between 0.70 and 9.99!\r\nCalculated value: 0.50"},
        {"offset below 0", {{0, 100}, {1000, 1100}}, 1, 0, TDistCalFailure::OffsetOutOfRange,
         "The value of \"offset of measure\" is incorrect, the value must be between 0.00 mm and 24000.00 mm!\r\n"
         "Calculated value: -100.00 mm"},
        {"offset above 24000", {{25000, 0}, {26000, 1000}}, 1, 0, TDistCalFailure::OffsetOutOfRange,
         "The value of \"offset of measure\" is incorrect, the value must be between 0.00 mm and 24000.00 mm!\r\n"
         "Calculated value: 25000.00 mm"},
    };
    for (const Refusal &c : cases) {
        const gl200::TDistCalResult r = gl200::CalculateDistanceCalibration(c.Points, c.K, c.O);
        EXPECT_EQ(r.Failure, c.Failure) << c.Name;
        // An ASSERT, because the lines below index both messages.
        ASSERT_EQ(r.Messages.size(), 2) << c.Name;
        EXPECT_EQ(r.Messages.at(0), std::make_pair(QStringLiteral("error"), cannot)) << c.Name;
        EXPECT_EQ(r.Messages.at(1), std::make_pair(QStringLiteral("warning"), c.Warning)) << c.Name;
    }
}

TEST(GL200DistanceCalibration, DecreasingPointsAndAZeroSpanAreRefused)
{
    struct Refusal
    {
        const char *Name;
        QList<TDistCalPoint> Points;
        TDistCalFailure Failure;
    };
    // In the last row the real span of 0.4 rounds to 0, which would be the divisor of the speed.
    // The row with the middle point shows that the order is checked between neighbours, not just
    // between first and last.
    const Refusal cases[] = {
        {"measured decreases", {{100, 0}, {50, 1000}}, TDistCalFailure::MeasuredOrder},
        {"real decreases", {{0, 1000}, {1000, 0}}, TDistCalFailure::RealOrder},
        {"middle real above maximum", {{0, 0}, {500, 1500}, {1000, 1000}}, TDistCalFailure::RealOrder},
        {"real span rounds to zero", {{0, 100}, {1000, 100.4}}, TDistCalFailure::ZeroSpan},
    };
    for (const Refusal &c : cases) {
        const gl200::TDistCalResult r = gl200::CalculateDistanceCalibration(c.Points, 1, 0);
        EXPECT_EQ(r.Failure, c.Failure) << c.Name;
        ASSERT_EQ(r.Messages.size(), 1) << c.Name;
        // Both order failures share one text, so only the failure code tells measured from real.
        EXPECT_EQ(r.Messages.at(0).second, c.Failure == TDistCalFailure::ZeroSpan
                                               ? QStringLiteral("The span of the specified distances is zero!\r\n"
                                                                "Please check the specified parameter values!")
                                               : QStringLiteral("The maximum value is less than the minimum value!"))
            << c.Name;
    }
}

// The calculation takes two equal points, but the check of a middle point wants it strictly above
// the minimum: 1000 fails, 1001 passes. The maximum may equal the minimum. A real minimum of 0 is
// refused by its own check, although the calculation accepts it in the cases above.
TEST(GL200DistanceCalibration, EqualNeighboursPassTheOrderCheckButNotTheMiddlePointCheck)
{
    const gl200::TDistCalResult r =
        gl200::CalculateDistanceCalibration({{1010, 1000}, {1010, 1000}, {3010, 3000}}, 1, 0);
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(gl200::DistCalRealMiddleOk(1000, 1000, 3000));
    EXPECT_TRUE(gl200::DistCalRealMiddleOk(1000, 1001, 3000));
    EXPECT_TRUE(gl200::DistCalRealMaximumOk(1000, 1000));
    EXPECT_FALSE(gl200::DistCalRealMaximumOk(1000, 999));
    EXPECT_FALSE(gl200::DistCalRealMinimumOk(0));
}

// The fraction is 1/2000 of the distance: 20000 gives 10, and 10000 gives 5, so the tolerance does
// not jump where the rule changes.
TEST(GL200DistanceCalibration, ThePointToleranceIsFiveMillimetresBelowTenMetresElseAFraction)
{
    EXPECT_FLOAT_EQ(gl200::DistCalTolerance(9999), 5.0f);
    EXPECT_FLOAT_EQ(gl200::DistCalTolerance(10000), 5.0f);
    EXPECT_FLOAT_EQ(gl200::DistCalTolerance(20000), 10.0f);
}

TEST(GL200DistanceCalibration, OnlyLengthUnitsWithAConversionCanCarryTheOffset)
{
    // 240 is the optional unit, converted with P04. Of the refused codes, 43 is a volume unit.
    for (const uint8_t code : {49, 48, 45, 47, 44, 240})
        EXPECT_TRUE(THART_OstGL200::LengthUnitConvertsToMM(code)) << int(code);
    for (const uint8_t code : {0, 43, 57})
        EXPECT_FALSE(THART_OstGL200::LengthUnitConvertsToMM(code)) << int(code);
}
