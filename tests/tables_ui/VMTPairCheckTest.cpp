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
    bool ZerosAllowed;
    bool Ok;
    int32_t Code;
    int32_t Row;
};

} // namespace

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
    holder->VMTable()->AddNewItemWithUserData(1.0, 10.0, 99.0, 0.0, QString());
    holder->VMTable()->AddNewItemWithUserData(2.0, 10.0, 1.0, 5.0, QString());
    EXPECT_FALSE(CheckVMTTable(holder.get(), false, code, row));
    EXPECT_EQ(code, VMTCheck_OutputNotRising);
    EXPECT_EQ(row, 2);
}
