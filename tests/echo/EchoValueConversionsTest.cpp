/*
 * Checks the echo value conversions one function at a time: scaled values to dB, AD counts to
 * microvolts, temperature to a velocity factor, hardware codes to offsets and curve values, and
 * distances to sample indexes. The tests share no state, so their order does not matter. Expected
 * numbers sit on table breakpoints, between them and outside the accepted range. The distance
 * tests lean on the hardware code offsets checked earlier: 5100 contributes 0 and 9100 contributes
 * 0.03.
 */
#include "EchoValueConversions.h"
#include "EchoValueTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(EchoValueConversions, NormValueToDBByTableFromMinus80AtLoTo40AtHi)
{
    EXPECT_DOUBLE_EQ(NormValueToDBByTable(100, 100, 200, 2), -80.0);
    EXPECT_NEAR(NormValueToDBByTable(200, 100, 200, 2), 40.005, 1e-9);
    EXPECT_DOUBLE_EQ(NormValueToDBByTable(50, 100, 200, 2), -80.0);
    // An empty range, with lo equal to hi, gives the floor value instead of a division by zero.
    EXPECT_DOUBLE_EQ(NormValueToDBByTable(150, 100, 100, 2), -80.0);
    // Every selector reads the one table.
    EXPECT_DOUBLE_EQ(NormValueToDBByTable(150, 100, 200, 0), NormValueToDBByTable(150, 100, 200, 1));
    // Above hi: extrapolated along the last segment, so still rising.
    EXPECT_GT(NormValueToDBByTable(201, 100, 200, 2), 40.005);
}

TEST(EchoValueConversions, ADIncToMicroVoltInterpolatesAndStaysFiniteAboveTheTable)
{
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(382, 0), 1.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(3850, 0), 500000.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(4002, 0), 1000000.0);
    // The slope after the breakpoint at 382 is 1/41 per count, so 20 counts further on the result
    // is 1 + 20/41, about 1.488.
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(402, 0), 1.0 + 20.0 / 41.0);
    // 500000 * 61685 does not fit 32 bits.
    const double top = ADIncToMicroVolt(65535, 0);
    EXPECT_TRUE(std::isfinite(top));
    // The last segment rises 500000 over 152 counts and is continued: 65535 lies 61685 counts past
    // 3850, which gives about 203411184.
    EXPECT_NEAR(top, 500000.0 + 500000.0 * (65535 - 3850) / 152.0, 1e-3);
}

TEST(EchoValueConversions, ADIncToMicroVoltHoldsAZeroWidthSegmentAndKnowsTwoChannels)
{
    // Channel 1 stays flat from 3700 upwards, whereas channel 0 keeps rising past its table.
    // Channel 2 is unknown and yields 0.
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(3700, 1), 1000000.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(3701, 1), 1000000.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(65535, 1), 1000000.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(396, 1), 40.0);
    EXPECT_DOUBLE_EQ(ADIncToMicroVolt(1000, 2), 0.0);
}

TEST(EchoValueConversions, TempToVelocityFactorFollowsTheTableAndClampsOutside)
{
    EXPECT_EQ(TempToVelocityFactor(200), 1.0);
    EXPECT_DOUBLE_EQ(TempToVelocityFactor(-501), 0.8724699);
    EXPECT_DOUBLE_EQ(TempToVelocityFactor(1501), 1.2236765);
    EXPECT_DOUBLE_EQ(TempToVelocityFactor(0), 253043.0 / 262144.0);
    // Temperatures are in tenths of a degree. -500 is halfway through a segment 200 wide: 223528 +
    // 5127 = 228655, or about 0.87225. Below -500 a fixed value is returned instead.
    EXPECT_DOUBLE_EQ(TempToVelocityFactor(-500), (223528.0 + 100.0 * 10254.0 / 200.0) / 262144.0);
}

TEST(EchoValueConversions, TemperatureTableIsCloseToTheSoundVelocityRatioUpTo69Degrees)
{
    for (const EchoTables::TTempRow &row : EchoTables::kTemperatureTable) {
        if (row.T > 690)
            continue;
        // Sound velocity in a gas grows with the square root of absolute temperature; 293.15 K is
        // the 20 degree reference where the factor is 1.
        const double expected = std::sqrt((273.15 + row.T / 10.0) / 293.15);
        EXPECT_NEAR(double(row.F) / EchoTables::kVelocityFactorScale / expected, 1.0, 0.002) << row.T;
        // Rows below -500 cannot be read back through the function, because it clamps there.
        if (row.T >= -500) {
            EXPECT_DOUBLE_EQ(TempToVelocityFactor(row.T), double(row.F) / EchoTables::kVelocityFactorScale);
        }
    }
}

TEST(EchoValueConversions, HWCodeToOffsetByHardwareKey)
{
    // NaN, infinity and 3.0e38 have no integer value, and converting them to an integer is
    // undefined in C++, so they must be caught before any such conversion.
    const struct
    {
        float code;
        double offset;
    } cases[] = {
        {9100.0f, 0.03},  {4100.4f, 0.042}, {12100.0f, 0.037}, {10100.0f, 0.037}, {5100.0f, 0.0},
        {9300.0f, 0.0},   {8150.0f, 0.03},  {99.0f, 0.0},      {0.0f, 0.0},        {-9100.0f, 0.0},
        {std::numeric_limits<float>::quiet_NaN(), 0.0},       {std::numeric_limits<float>::infinity(), 0.0},
        {3.0e38f, 0.0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(HWCodeToOffset(c.code), c.offset) << c.code;
    }
}

TEST(EchoValueConversions, HWCodeToCurveValueInterpolatesBetweenBreakpointsAndHoldsV4Beyond)
{
    // For code 9100 without the flag, x = 236 and x = 500 both give 415, so the curve is flat from
    // there on.
    const struct
    {
        uint16_t x;
        bool flag;
        float code;
        uint16_t value;
    } cases[] = {
        {0, false, 9100, 1390},  {59, false, 9100, 1309}, {0, true, 9100, 844},   {500, false, 9100, 415},
        {236, false, 9100, 415}, {147, false, 9100, 1128},
        {30, false, 4100, 1546}, {0, false, 6100, 0},     {0, false, 5100, 1562}, {65535, false, 7100, 873},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HWCodeToCurveValue(c.x, c.flag, c.code), c.value) << c.x << " " << c.flag << " " << c.code;
    }
}

TEST(EchoValueConversions, DistToSampleIndexByHWCodeStaysWithin0To5000)
{
    // With vel * tf = 20480 one metre is one sample.
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0, 5100, 0, 0.00005), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0, 5100, 0, 10.0), 12);
    // The huge distance must be limited to 5000 while still a floating-point number, as it fits no
    // integer type.
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 343.0, 5100, 0, 1.0e300), 5000);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 0.0, 5100, 0, 10.0), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 0.0, 343.0, 5100, 0, 10.0), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, std::numeric_limits<double>::infinity(), 5100, 0, 10.0), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(7, 1.0, 343.0, 5100, 0, 10.0), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 343.0, 5100, 0, std::nan("")), 0);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0, 5100, -100.0, 10.0), 0) << "a negative index names no sample";
    EXPECT_EQ(DistToSampleIndexByHWCode(0, -1.0, 20480.0, 5100, 0, 10.0), 0);
}

TEST(EchoValueConversions, DistToSampleIndexByHWCodeRoundsHalvesToEvenAndSubtractsTheOffset)
{
    // Two samples are added to the rounded distance: 2.5 goes to 2 and gives 4, while 3.5 goes to
    // 4 and gives 6. Rounding halves up would give 5 for the first.
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0, 5100, 0, 2.5), 4);
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0, 5100, 0, 3.5), 6);
    EXPECT_EQ(DistToSampleIndexByHWCode(1, 1.0, 20480.0, 5100, 0, 2500.0), 4);  // millimetres
    EXPECT_EQ(DistToSampleIndexByHWCode(0, 1.0, 20480.0 * 0.03, 9100, 0, 3.03), 102); // 3 m / 0.03 + 2
}
