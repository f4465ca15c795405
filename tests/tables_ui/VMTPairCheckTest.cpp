/*
 * Pins down which tables the pair check accepts, and which code and row it reports for the others.
 * The first tests feed CheckVMTPairs with plain pairs and CheckVMTTable with a holder, for the
 * order and zero rules. The later ones add TVMTPointLimits and the text built from a point's
 * fault. Rows count from 1 in these results, and an accepted table gives code 0 and row -1.
 */
#include "VMTPairCheck.h"
#include "VMTContainerV3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double PairCheckNaN = std::numeric_limits<double>::quiet_NaN();

struct PairCheckCase
{
    const char *Name;
    std::vector<TVMTCheckPair> Pairs;
    // Lets a table begin with zero outputs that do not rise; the cases below show how far this
    // goes.
    bool ZerosAllowed;
    bool Ok;
    int32_t Code;
    int32_t Row;
};

} // namespace

// A row is at fault when its input or output does not exceed the one before, so the second of two
// equal values is named: outputs 5, 5 give row 2. NaN never compares as greater and ends up under
// the same codes. With zeros allowed, 0, 0, 3 passes, while 0, 0, 0, 4 is refused with row 4, the
// row after the last zero.
TEST(VMTPairCheck, CasesGiveCodeAndRow)
{
    const PairCheckCase cases[] = {
        {"empty", {}, false, false, VMTCheck_EmptyTable, -1},
        {"one row, input 0", {{0, 5}}, false, false, VMTCheck_ZeroOnly, 1},
        {"one row, output 0", {{3, 0}}, false, false, VMTCheck_ZeroOnly, 1},
        {"one row, both set", {{3, 5}}, false, true, 0, -1},
        {"one row, NaN pair", {{PairCheckNaN, PairCheckNaN}}, false, false, VMTCheck_ZeroOnly, 1},
        {"one row, NaN output", {{3, PairCheckNaN}}, false, false, VMTCheck_ZeroOnly, 1},
        {"inputs 1, 1", {{1, 1}, {1, 2}}, false, false, VMTCheck_InputNotRising, 2},
        {"outputs 5, 5", {{1, 5}, {2, 5}}, false, false, VMTCheck_OutputNotRising, 2},
        {"rising", {{1, 1}, {2, 2}, {3, 4}}, false, true, 0, -1},
        {"NaN input at row 3", {{1, 1}, {2, 2}, {PairCheckNaN, 4}}, false, false, VMTCheck_InputNotRising, 3},
        {"zero outputs without allowance", {{1, 0}, {2, 0}, {3, 3}}, false, false, VMTCheck_OutputNotRising, 2},
        {"allowed 0, 0, 3", {{1, 0}, {2, 0}, {3, 3}}, true, true, 0, -1},
        {"allowed 0, 0, 0, 4", {{1, 0}, {2, 0}, {3, 0}, {4, 4}}, true, false, VMTCheck_OutputNotRising, 4},
        {"allowed 0 then NaN", {{0, 0}, {1, PairCheckNaN}}, true, false, VMTCheck_OutputNotRising, 2},
        {"allowed, NaN output first", {{1, PairCheckNaN}, {2, 3}}, true, false, VMTCheck_OutputNotRising, 2},
    };
    for (const PairCheckCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Neither 99 is a possible result here, so a check that left code or row unwritten on
        // success would show.
        int32_t code = 99, row = 99;
        EXPECT_EQ(CheckVMTPairs(c.Pairs, c.ZerosAllowed, code, row), c.Ok);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(row, c.Row);
    }
}

TEST(VMTPairCheck, TableCheckReadsTheDevicePairsAndRefusesNoHolder)
{
    int32_t code = 0, row = 0;
    EXPECT_FALSE(CheckVMTTable(nullptr, false, code, row));
    EXPECT_EQ(code, VMTCheck_NoHolder);
    std::unique_ptr<TVMTableHolder_V3> holder(NewObject<TVMTableHolder_V3>());
    EXPECT_FALSE(CheckVMTTable(holder.get(), false, code, row));
    EXPECT_EQ(code, VMTCheck_EmptyTable);
    // The first two arguments are the device pair, the last two numbers the user pair. Device
    // outputs 10, 10 do not rise but user outputs 0, 5 do, so VMTCheck_OutputNotRising at row 2
    // can come only from the device pairs.
    holder->VMTable()->AddNewItemWithUserData(1.0, 10.0, 99.0, 0.0, QString());
    holder->VMTable()->AddNewItemWithUserData(2.0, 10.0, 1.0, 5.0, QString());
    EXPECT_FALSE(CheckVMTTable(holder.get(), false, code, row));
    EXPECT_EQ(code, VMTCheck_OutputNotRising);
    EXPECT_EQ(row, 2);
}

// A table a device cannot take is refused before a send, naming the point: a value that
// is infinite or beyond single precision always, one outside the limits the window
// knows (a 3000 mm tank: levels 0 ... 3000) too. NaN keeps the order rules' codes.
TEST(VMTPairCheck, APointTheDeviceCannotTakeIsRefusedAtItsRow)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    TVMTPointLimits tank;
    tank.InputMin = 0;
    tank.InputMax = 3000;
    const TVMTPointLimits none;
    struct LimitCase
    {
        const char *Name;
        std::vector<TVMTCheckPair> Pairs;
        // A reference, so tank and none must outlive the cases, and tank has to be filled in
        // before the check runs.
        const TVMTPointLimits &Limits;
        bool Ok;
        int32_t Code;
        int32_t Row;
    };
    // Limits include their ends: 3000 passes and 3000.5 does not. For 0, 1e12, 2000 the expected
    // fault is the limit at row 2, not the falling input at row 3, so the user is led to the wrong
    // value itself. 1e39 is finite as a double but above the largest float, about 3.4e38.
    const LimitCase cases[] = {
        {"good table", {{0, 0}, {1000, 2.5}, {2000, 6}, {3000, 10}}, tank, true, 0, -1},
        {"1e12 at point 4", {{0, 1}, {1000, 2.5}, {2000, 6}, {1e12, 10}}, tank, false, VMTCheck_PointOutsideLimits, 4},
        {"1e12 before a lower point", {{0, 1}, {1e12, 2.5}, {2000, 6}}, tank, false, VMTCheck_PointOutsideLimits, 2},
        {"beyond the tank height", {{0, 1}, {3000.5, 2}}, tank, false, VMTCheck_PointOutsideLimits, 2},
        {"below the bottom", {{-1, 1}, {10, 2}}, tank, false, VMTCheck_PointOutsideLimits, 1},
        {"infinite input, no limits", {{1, 1}, {inf, 2}}, none, false, VMTCheck_PointOutsideLimits, 2},
        {"infinite output, one row", {{1, inf}}, none, false, VMTCheck_PointOutsideLimits, 1},
        {"minus infinity first", {{-inf, 1}, {1, 2}}, none, false, VMTCheck_PointOutsideLimits, 1},
        {"beyond single precision", {{1, 1}, {2, 1e39}}, none, false, VMTCheck_PointOutsideLimits, 2},
        {"1e12 without limits is a number", {{1, 1}, {1e12, 2}}, none, true, 0, -1},
        {"NaN input keeps the order code", {{0, 1}, {PairCheckNaN, 2}}, tank, false, VMTCheck_InputNotRising, 2},
        {"NaN alone keeps the zero code", {{PairCheckNaN, PairCheckNaN}}, tank, false, VMTCheck_ZeroOnly, 1},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t code = 99, row = 99;
        // Zeros are allowed throughout, so that no refusal here hangs on that switch.
        EXPECT_EQ(CheckVMTPairs(c.Pairs, true, code, row, c.Limits), c.Ok);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(row, c.Row);
    }
}

TEST(VMTPairCheck, TheFaultTextNamesThePointItsValueAndTheRange)
{
    TVMTPointLimits tank;
    tank.InputMin = 0;
    tank.InputMax = 3000;
    tank.InputUnit = QStringLiteral("mm");
    tank.OutputUnit = QStringLiteral("m3");
    // The nearest float is 999999995904; the text still has to read 1E12, so the number is rounded
    // for display.
    const float shown = 1e12f; // what a single-precision point keeps of 1e12
    EXPECT_EQ(VMTPointFaultText(CheckVMTPointLimits(tank, shown, 10), 4, shown, 10, tank),
              QStringLiteral("Point 4: the input value 1E12 mm is outside what the device measures (0 ... 3000 mm)."));
    // Input 5 lies within 0 ... 3000, so the text must go on to the output. An infinite value is
    // outside any range, which is why this sentence names none.
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(VMTPointFaultText(CheckVMTPointLimits(tank, 5, inf), 2, 5, inf, tank),
              QStringLiteral("Point 2: the output value INF is not a number the device can take."));
    EXPECT_EQ(VMTPointFaultText(CheckVMTPointLimits(tank, PairCheckNaN, 1), 1, PairCheckNaN, 1, tank),
              QStringLiteral("Point 1: the input value NAN is not a number the device can take."));
    // A point on the upper limit has no fault, and no fault means an empty text.
    EXPECT_TRUE(VMTPointFaultText(CheckVMTPointLimits(tank, 3000, 1), 1, 3000, 1, tank).isEmpty());
}
