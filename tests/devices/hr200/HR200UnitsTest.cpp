// The HR200's unit conversions: the outputs frame's factor table and the conversion to
// mbar of the range check and the upload.

#include "HR200Units.h"

#include <gtest/gtest.h>

using namespace hr200units;

TEST(HR200Units, TheFactorTableHoldsTheMilliBarColumnInSinglePrecision)
{
    const float column[] = {1.0f, 68.94757f, 0.0980665f, 29.89067f, 0.980665f, 98.0665f};
    for (int from = 0; from < UnitCount; ++from) {
        EXPECT_FLOAT_EQ(FactorTable()[size_t(from)][0], column[from]) << from;
        EXPECT_EQ(FactorTable()[size_t(from)][size_t(from)], 1.0f) << from;
    }
}

TEST(HR200Units, AUnitChangeConvertsOnlyBetweenKnownDifferentCodes)
{
    struct TCase
    {
        float Value;
        int From, To;
        float Expected;
    };
    const TCase cases[] = {
        {1000.0f, 0, 1, 14.50377f}, // mbar to psi, to the five decimals shown
        {0.0f, 0, 1, 0.0f},
        {1000.0f, 2, 2, 1000.0f},   // equal codes
        {1000.0f, 0, 6, 1000.0f},   // outside 0-5
        {1000.0f, -1, 1, 1000.0f},
        {1.0f, 5, 2, 1000.0f},      // mH2O to mmH2O
    };
    for (const TCase &c : cases)
        EXPECT_NEAR(Convert(c.Value, c.From, c.To), c.Expected, 1e-5) << c.Value << " " << c.From << "->" << c.To;
}

TEST(HR200Units, ValuesGoToMilliBarByTheirCode)
{
    struct TCase
    {
        float Value;
        int Code;
        float Expected;
    };
    const TCase cases[] = {
        {100.0f, 2, 9.80665f}, {1.0f, 1, 68.947573f}, {1.0f, 3, 29.890669f}, {1.0f, 4, 0.980665f},
        {1.0f, 5, 98.0665f},   {100.0f, 12, 9.80665f}, {100.0f, 0, 100.0f},   {100.0f, 7, 100.0f},
    };
    for (const TCase &c : cases)
        EXPECT_FLOAT_EQ(ToMilliBar(c.Value, c.Code), c.Expected) << c.Code;
}
