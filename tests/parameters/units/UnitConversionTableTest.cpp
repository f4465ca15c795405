/*
 * Checks a table of unit conversion functions: the order of its blocks and entries, the numbers
 * the functions return, and the answer for pairs it does not hold. The layout test and the
 * diagonal test walk the table directly, while values are converted through Convert, which looks a
 * pair up by class and two codes. The expected numbers pin the table's own constants, so replacing
 * a factor by a more exact one fails here.
 */
#include "UnitConversionTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// A pair that is not found records a failure naming both codes and yields NaN instead of calling
// through a null entry. NaN fails the caller's equality and near checks as well.
double Convert(THARTValueUnitClassType aClass, uint16_t aFrom, uint16_t aTo, double aValue)
{
    const TUnitConversionEntry *entry = FindUnitConversion(aClass, aFrom, aTo);
    EXPECT_NE(entry, nullptr) << aFrom << " -> " << aTo;
    return entry ? entry->Function(aValue) : std::nan("");
}

} // namespace

TEST(UnitConversionTable, HoldsElevenBlocksOfAllOrderedPairsInTableOrder)
{
    struct Expected { THARTValueUnitClassType cls; std::vector<uint16_t> codes; };
    // Blocks and codes are compared by position, so their order counts. The codes are not sorted:
    // pressure begins 11, 7, 8.
    const std::vector<Expected> expected = {
        {hvucType_Temperature, {32, 33, 34, 35}},
        {hvucType_Pressure, {11, 7, 8, 6, 239, 3}},
        {hvucType_Volume, {43, 41, 40, 124, 112, 113, 46, 236}},
        {hvucType_Length, {44, 45, 47, 48, 49}},
        {hvucType_Time, {50, 51, 52, 53}},
        {hvucType_Mass, {60, 61, 62, 63, 64, 65, 125}},
        {hvucType_ElectronicPotencial, {36, 58}},
        {hvucType_ElectronicCurrent, {39}},
        {hvucType_Resistance, {37, 163}},
        {hvucType_Velocity, {20, 21, 120}},
        {hvucType_MassPerVolume, {91, 92, 95, 96, 97, 94, 98, 93}},
    };
    const auto &table = UnitConversionTable();
    // Must stop the test on a mismatch, since the loop indexes expected by the table's size.
    ASSERT_EQ(table.size(), expected.size());
    size_t total = 0;
    for (size_t b = 0; b < table.size(); ++b) {
        const TUnitConversionBlock &block = table[b];
        EXPECT_EQ(block.UnitClassType, expected[b].cls);
        EXPECT_EQ(block.UnitCodes, expected[b].codes);
        const auto &codes = expected[b].codes;
        ASSERT_EQ(block.Entries.size(), codes.size() * codes.size());
        // By from-code in block order, then by to-code in the same order.
        for (size_t i = 0; i < codes.size(); ++i)
            for (size_t j = 0; j < codes.size(); ++j) {
                // Row i is the from-code, column j the to-code. For pressure, 7 -> 6 has i = 1 and
                // j = 3 among six codes, so it is entry 1 * 6 + 3 = 9.
                const TUnitConversionEntry &e = block.Entries[i * codes.size() + j];
                EXPECT_EQ(e.FromCode, codes[i]);
                EXPECT_EQ(e.ToCode, codes[j]);
                ASSERT_TRUE(e.Function);
            }
        total += block.Entries.size();
    }
    // Sum of the squared code counts: 16 + 36 + 64 + 25 + 16 + 49 + 4 + 1 + 4 + 9 + 64.
    EXPECT_EQ(total, 288u);
}

TEST(UnitConversionTable, DiagonalLeavesTheValueUnchanged)
{
    for (const TUnitConversionBlock &block : UnitConversionTable())
        for (uint16_t code : block.UnitCodes) {
            // Compared exactly, because a same-unit entry must not pass through the reference
            // unit. Feet to metres and back would turn -123.456 into about -123.4575.
            EXPECT_EQ(Convert(block.UnitClassType, code, code, -123.456), -123.456) << code;
        }
}

TEST(UnitConversionTable, ConvertsThroughTheReferenceUnit)
{
    struct Case { THARTValueUnitClassType cls; uint16_t from, to; double in, out; };
    const Case cases[] = {
        {hvucType_Temperature, 32, 33, 100, 212},
        {hvucType_Temperature, 32, 35, 0, 273.15},
        {hvucType_Temperature, 34, 32, 491.67, 0},
        {hvucType_Temperature, 33, 35, 32, 273.15},
        {hvucType_Pressure, 7, 6, 1, 14.504},
        {hvucType_Pressure, 6, 11, 1, 6894.76},
        {hvucType_Pressure, 11, 6, 100000, 14.504},
        {hvucType_Pressure, 6, 7, 1, 0.0689476},
        {hvucType_Pressure, 239, 8, 1, 0.098063754138},
        {hvucType_Pressure, 8, 239, 0.098063754138, 1},
        {hvucType_Pressure, 3, 8, 1, 29.890195726},
        {hvucType_Pressure, 8, 3, 1, 0.0334561931047},
        {hvucType_Volume, 40, 41, 1, 3.785411784},
        {hvucType_Volume, 46, 40, 1, 0.158987294928 * 264.172052358},
        {hvucType_Volume, 236, 41, 1, 100},
        {hvucType_Volume, 43, 113, 1, 61023.7440947},
        {hvucType_Length, 44, 45, 1, 0.304803706413},
        {hvucType_Length, 45, 44, 1, 3.28083989501},
        {hvucType_Length, 44, 47, 1, 12},
        {hvucType_Length, 47, 44, 12, 12 * 0.0254 * 3.28083989501},
        {hvucType_Length, 44, 49, 1, 304.803706413},
        {hvucType_Length, 48, 49, 1.5, 15},
        {hvucType_Time, 53, 52, 1, 24},
        {hvucType_Time, 52, 50, 1.5, 90},
        {hvucType_Mass, 63, 61, 1, 0.45359237},
        {hvucType_Mass, 62, 60, 1, 1e6},
        {hvucType_Mass, 64, 63, 1, 907.18474 / 0.45359237},
        {hvucType_ElectronicPotencial, 58, 36, 2.5, 2500},
        {hvucType_Resistance, 163, 37, 4.7, 4700},
        {hvucType_Velocity, 21, 120, 1, 3600},
        {hvucType_Velocity, 20, 21, 1, 0.304803706413},
        {hvucType_MassPerVolume, 91, 97, 1, 1000},
        {hvucType_MassPerVolume, 96, 95, 1, 1},
        {hvucType_MassPerVolume, 94, 92, 1, 16.018463374},
        {hvucType_MassPerVolume, 92, 93, 119.826427317, 1},
    };
    for (const Case &c : cases) {
        // The tolerance scales with the result, and the added constant covers an expected 0, such
        // as 491.67 in code 34 to code 32, where the relative part vanishes.
        EXPECT_NEAR(Convert(c.cls, c.from, c.to, c.in), c.out, std::abs(c.out) * 1e-12 + 1e-12)
            << c.from << " -> " << c.to;
    }
}

TEST(UnitConversionTable, FeetAreConvertedAsymmetrically)
{
    const double ftToM = Convert(hvucType_Length, 44, 45, 1);
    const double mToFt = Convert(hvucType_Length, 45, 44, 1);
    EXPECT_EQ(ftToM, 0.304803706413);
    EXPECT_EQ(mToFt, 3.28083989501);
    // The product is about 1.000012, so the two factors are not reciprocals.
    EXPECT_NE(ftToM * mToFt, 1.0);
    // Only ft -> inch is exact; the way back goes through the metre.
    EXPECT_EQ(Convert(hvucType_Length, 44, 47, 1), 12.0);
    // 12 * 0.0254 * 3.28083989501 falls about 1e-12 short of 1.
    EXPECT_NE(Convert(hvucType_Length, 47, 44, 12), 1.0);
}

TEST(UnitConversionTable, CodesWithoutAnEntryAreNotFound)
{
    EXPECT_EQ(FindUnitConversion(hvucType_Pressure, 11, 12), nullptr);   // kPa has no entry
    EXPECT_EQ(FindUnitConversion(hvucType_Pressure, 238, 3), nullptr);   // InH2O has no entry
    // Code 45 exists in the length block, but both codes must belong to the class asked for.
    EXPECT_EQ(FindUnitConversion(hvucType_Temperature, 32, 45), nullptr);
    // A class without a block has no same-unit entry either.
    EXPECT_EQ(FindUnitConversion(hvucType_VolumetricFlow, 17, 17), nullptr);
    EXPECT_EQ(FindUnitConversionBlock(hvucType_ManufacturerSpecific), nullptr);
    ASSERT_NE(FindUnitConversionBlock(hvucType_ElectronicCurrent), nullptr);
    EXPECT_EQ(FindUnitConversionBlock(hvucType_ElectronicCurrent)->Entries.size(), 1u);
}
