/*
 * Tests the VMT table itself, whose rows pair an input with an output and keep a saved state and
 * separate user values. Tables are filled directly or through FillVMT and then checked for order,
 * duplicates, unit changes, comparison, calculation and copying. Several tests run a list of cases
 * through one body, with a fresh table per case so that no state carries over. Device values and
 * user values are kept apart throughout: a rule for one must not reach the other unless a
 * calculation is asked for.
 */
#include "TableTestUtil.h"

#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"

#include <gtest/gtest.h>

#include <cmath>

using tabletest::FillVMT;
using tabletest::NewVMTHolder;

namespace {

// The numbers have to agree with the converter and the unit table, as tests expect "m" for 45,
// "cm" for 48 and a factor of 1000 from 45 to 49.
constexpr uint8_t VMTTestMetres = 45;
constexpr uint8_t VMTTestCentimetres = 48;
constexpr uint8_t VMTTestMillimetres = 49;

std::unique_ptr<THARTValueConverter> NewVMTConverter()
{
    return std::unique_ptr<THARTValueConverter>(NewObject<THARTValueConverter>());
}

struct OrderCase
{
    const char *Name;
    // An initializer_list refers to its elements without owning them. They live as long as the
    // case array built from braces below, so a case must not be copied out to outlive that array.
    std::initializer_list<std::pair<double, double>> Rows;
    bool Ok;
    TTableCheckError Error;
    // Row that has to be selected after a failed check, or -1 when the check passes and the
    // selection stays.
    int32_t WrongRow;
};

} // namespace

TEST(VMTContainerV3, CheckWantsStrictlyIncreasingDeviceInputsAndOutputs)
{
    // Equal neighbours already break the order: in 0, 5, 5 the fault is reported at row 2, the
    // later of the pair. The second case has rising inputs, so that the outputs alone fail. NaN is
    // not greater than 0 and fails at row 1.
    const OrderCase cases[] = {
        {"inputs 0 5 5", {{0, 0}, {5, 10}, {5, 20}}, false, tce_TableInputFieldsNotMonotonIncrescen, 2},
        {"outputs 0 10 10", {{0, 0}, {5, 10}, {6, 10}}, false, tce_TableOutputFieldsNotMonotonIncrescen, 2},
        {"NaN input", {{0, 0}, {NAN, 10}}, false, tce_TableInputFieldsNotMonotonIncrescen, 1},
        {"ordered", {{0, 0}, {5, 10}, {6, 11}}, true, tce_NoError, -1},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVMTableItems_V3 table;
        FillVMT(table, c.Rows);
        table.SetUserValueModeUsedOn(true);
        // If user inputs were checked, 99 in front of 5 would break the order and the last case
        // could not pass.
        table.GetItem(0)->SetUserInputValue(99); // user values never count
        // Gives the check a selection to move: a failure has to take it from row 0 to the wrong
        // row, and a pass has to leave it.
        table.GetItem(0)->SetSelected(true);
        TTableCheckError error = tce_NoError;
        EXPECT_EQ(table.TableCheckIsOk(error, true), c.Ok);
        EXPECT_EQ(error, c.Error);
        for (int32_t i = 0; i < table.Count(); ++i) {
            EXPECT_EQ(table.GetItem(i)->Selected(), c.WrongRow < 0 ? i == 0 : i == c.WrongRow) << "row " << i;
        }
    }
}

TEST(VMTContainerV3, DuplicateRuleAppliesToAddsOnly)
{
    struct DupCase
    {
        TDuplicates Mode;
        double Input;
        bool Added;
    };
    // Inputs are compared here. At range 0.5 around 10, 10.3 is refused and 10.6 goes in; 9.5 lies
    // exactly on the edge and still counts as a duplicate. NaN is refused under dupError, and
    // dupAccept lets even the same input in.
    const DupCase cases[] = {{dupIgnore, 10.3, false}, {dupIgnore, 10.6, true}, {dupError, 10.3, false},
                             {dupError, 9.5, false},   {dupError, NAN, false},  {dupAccept, 10.0, true}};
    for (const DupCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Mode) << " " << c.Input);
        TVMTableItems_V3 table;
        table.SetDuplicatesRange(0.5);
        table.AddNewItem(10.0, 1.0, QString());
        table.SetDuplicates(c.Mode);
        // A refused add returns null, so callers have to test the result before using the row.
        EXPECT_EQ(table.AddNewItem(c.Input, 2.0, QString()) != nullptr, c.Added);
        // An insert is not put to the duplicate rule and has to return a row in each case.
        EXPECT_NE(table.InsertNewItem(0, c.Input, 2.0, QString()), nullptr);
    }
}

TEST(VMTContainerV3, AddedRowIsSavedAndUpdateShowsTheChange)
{
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}, {2, 20}});
    TVMTableItem_V3 *row = table.GetItem(1);
    EXPECT_EQ(row->NoIndex(), 2);
    EXPECT_FALSE(row->GetValueChangedState());
    // Both indexes are 1, so the row stays in place. The output goes from the saved 20 to 25,
    // which marks the row and the table as changed.
    EXPECT_TRUE(table.UpdateItem(1, 1, 2.0, 25.0, QStringLiteral("edited")));
    EXPECT_TRUE(row->GetValueChangedState());
    EXPECT_EQ(row->Status(), QStringLiteral("edited"));
    EXPECT_TRUE(table.GetTableItemsChangedState());
    // Goes from the saved values back into the row, not the other way: 25 is given up for 20, and
    // the row counts as unchanged.
    row->SetValueToSaved();
    EXPECT_EQ(row->OutputValue(), 20.0);
    EXPECT_FALSE(row->GetValueChangedState());
    EXPECT_FALSE(table.UpdateItem(5, 0, 1.0, 1.0, QString()));
}

TEST(VMTContainerV3, UpdateMovesTheRowToItsItemNumber)
{
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}, {2, 20}, {3, 30}});
    TVMTableItem_V3 *row = table.GetItem(2);
    // The row at index 2 moves to position 0. It stays the same object, so a pointer taken before
    // the update is still good.
    EXPECT_TRUE(table.UpdateItem(2, 0, 0.5, 5.0, QString()));
    EXPECT_EQ(table.GetItem(0), row);
    EXPECT_EQ(row->NoIndex(), 3); // -2 keeps the number
}

TEST(VMTContainerV3, InsertedRowIsNumberedCountPlusOne)
{
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}, {2, 20}, {3, 30}});
    table.SetTableMaxSize(3);
    // Three rows already fill the size of 3, which an insert ignores. The number is 3 + 1 = 4 in
    // spite of position 0, so NoIndex does not tell where a row stands.
    TVMTableItem_V3 *row = table.InsertNewItem(0, 0.5, 5.0, QString()); // no size limit
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(table.GetItem(0), row);
    EXPECT_EQ(row->NoIndex(), 4);
}

// A unit change by the switch, with it off, and forced: 2.5 of the larger unit become
// 2500 of the smaller one where the values convert.
namespace {
struct TUnitChangeCase
{
    const char *Name;
    bool AutoConvert;
    bool Force;
    double Expected;
};
// The forced case leaves the switch off, so its conversion can come from nothing but the explicit
// call.
const TUnitChangeCase UnitChangeCases[] = {{"switch on", true, false, 2500}, {"switch off", false, false, 2.5},
                                           {"forced", false, true, 2500}};
} // namespace

TEST(VMTContainerV3, UnitCodeChangeConvertsWhereSwitchedOn)
{
    for (const TUnitChangeCase &c : UnitChangeCases) {
        SCOPED_TRACE(c.Name);
        // Created before the table that is given its address, so it is still there when the table
        // is destroyed.
        auto converter = NewVMTConverter();
        TVMTableItems_V3 table;
        table.SetValueConverter(converter.get());
        table.AddNewItem(0, 2.5, VMTTestMetres, 10.0, VMTTestMetres, QString());
        table.GetItem(0)->SetUserInputValueUnit(QStringLiteral("m"), VMTTestMetres);
        table.GetItem(0)->SetUserInputValue(3);
        // Set after the row is filled, so that the switch matters for the change of unit below and
        // not for the filling.
        table.SetAutoConvertByUnitCodeEnabled(c.AutoConvert);
        if (c.Force)
            table.SetInputValueUnitToAndConvertValuesByUnitCode(QStringLiteral("mm"), VMTTestMillimetres);
        else
            table.SetInputValueUnitCode(VMTTestMillimetres);
        // User values have a switch of their own. It is off, so the 3 keeps its value while its
        // unit code changes, even in the case where device values convert.
        table.SetUserInputValueUnitCode(VMTTestMillimetres); // user values: switch off by default
        TVMTableItem_V3 *row = table.GetItem(0);
        // 2.5 m times 1000 gives 2500 mm. With the switch off the number stays 2.5 and is merely
        // labelled anew, as the code changes in each of the three cases.
        EXPECT_DOUBLE_EQ(row->InputValue(), c.Expected);
        EXPECT_EQ(row->InputUnitCode(), VMTTestMillimetres);
        EXPECT_EQ(row->UserInputValue(), 3.0);
        EXPECT_EQ(row->OutputValue(), 10.0);
    }
}

// The output side converts its volumes as the input side converts its lengths: 2.5 m³
// become 2500 l when the output unit changes, the inputs stay.
TEST(VMTContainerV3, OutputVolumesConvertOnAUnitChange)
{
    constexpr uint8_t cubicMetres = 43;
    constexpr uint8_t litres = 41;
    for (const TUnitChangeCase &c : UnitChangeCases) {
        SCOPED_TRACE(c.Name);
        auto converter = NewVMTConverter();
        TVMTableItems_V3 table;
        table.SetValueConverter(converter.get());
        table.AddNewItem(0, 1.0, VMTTestMetres, 2.5, cubicMetres, QString());
        // A second row shows that the change reaches past the first one, from which the table
        // takes its unit.
        table.AddNewItem(1, 2.0, VMTTestMetres, 0.125, cubicMetres, QString());
        table.SetAutoConvertByUnitCodeEnabled(c.AutoConvert);
        if (c.Force)
            table.SetOutputValueUnitToAndConvertValuesByUnitCode(QStringLiteral("l"), litres);
        else
            table.SetOutputValueUnitCode(litres);
        EXPECT_DOUBLE_EQ(table.GetItem(0)->OutputValue(), c.Expected);
        // 2.5 / 0.125 = 20, so one expected value serves both rows: 2500 / 20 = 125 l when
        // converted and 2.5 / 20 = 0.125 when not.
        EXPECT_DOUBLE_EQ(table.GetItem(1)->OutputValue(), c.Expected / 20.0);
        EXPECT_EQ(table.GetItem(0)->OutputUnitCode(), litres);
        EXPECT_EQ(table.GetItem(0)->InputValue(), 1.0);
        EXPECT_EQ(table.GetItem(1)->InputValue(), 2.0);
    }
}

TEST(VMTContainerV3, AutomaticUnitTextsFollowTheCodes)
{
    THARTUnitCodeTableComp units;
    TVMTableItems_V3 table;
    table.SetUnitCodeTableComp(&units);
    table.AddNewItem(0, 1.0, VMTTestMetres, 2.0, VMTTestMetres, QString());
    // Switching this on fills in the texts of rows that are already there: code 45 becomes "m".
    table.SetAutoUnitDimByUnitCode(true);
    EXPECT_EQ(table.GetItem(0)->InputUnitStr(), QStringLiteral("m"));
    // While the texts are automatic, a text set by hand gives way to the one for the code;
    // changing the code is the way to change it.
    table.SetInputValueUnitStr(QStringLiteral("feet"));
    EXPECT_EQ(table.InputValueUnitStr(), QStringLiteral("m"));
    table.SetInputValueUnitCode(VMTTestCentimetres);
    EXPECT_EQ(table.InputValueUnitStr(), QStringLiteral("cm"));
}

TEST(VMTContainerV3, TableUnitGettersFollowTheFirstRow)
{
    TVMTableItems_V3 table;
    table.SetInputValueUnitCode(VMTTestMetres);
    EXPECT_EQ(table.InputValueUnitCode(), VMTTestMetres);
    // Once a row exists the table reports that row's code, 49, in place of the 45 set before.
    table.AddNewItem(0, 1.0, VMTTestMillimetres, 2.0, 0, QString());
    EXPECT_EQ(table.InputValueUnitCode(), VMTTestMillimetres);
    table.Clear();
    EXPECT_EQ(table.InputValueUnitCode(), VMTTestMillimetres); // the last refreshed value
}

TEST(VMTContainerV3, ComparisonCountsDeviceUnits)
{
    TVMTableItems_V3 a;
    TVMTableItems_V3 b;
    a.AddNewItem(0, 1.0, VMTTestMetres, 2.0, VMTTestMetres, QString());
    b.AddNewItem(0, 1.0, VMTTestMetres, 2.0, VMTTestMillimetres, QString());
    // The numbers agree and the output units do not, which is enough for a difference. Setting the
    // code below has no converter to work with, so it changes the label and the tables become
    // equal.
    EXPECT_FALSE(a.TablesCompareIsOk(&b));
    b.SetOutputValueUnitCode(VMTTestMetres);
    EXPECT_TRUE(a.TablesCompareIsOk(&b));
}

TEST(VMTContainerV3, UserModeValidityNeedsBothUserValues)
{
    TVMTableItems_V3 table;
    table.AddNewItem(1.0, 2.0, QString());
    TVMTableItem_V3 *row = table.GetItem(0);
    table.SetUserValueModeUsedOn(true);
    // Setting a value also marks it valid. That is why the output is made invalid by hand here,
    // and why setting it to 6 below is enough to make the row valid again.
    row->SetUserInputValue(5);
    row->SetUserOutputValueValid(false);
    EXPECT_FALSE(row->GetValueOkValid());
    row->SetUserOutputValue(6);
    EXPECT_TRUE(row->GetValueOkValid());
}

TEST(VMTContainerV3, CalculationFailsWhenAnyRowFails)
{
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}, {2, 20}});
    // A converter reports failure through ok, not through its result, so the result written for
    // the first row must be ignored.
    auto twice = [](QObject *, TVMTableItem_V3 *row, double old, uint16_t, uint16_t, double &result, bool &ok) {
        ok = row->Index() != 0; // the first row fails
        result = old * 2;
    };
    table.SetOnConvertDevDataToUserDataInputValue(twice);
    table.SetOnConvertDevDataToUserDataOutputValue(twice);
    // A failed row does not stop the run: row 0 is marked wrong and row 1 still gets 20 * 2 = 40.
    // The overall result is false and is kept for UserValuesCalculatedEndOk.
    EXPECT_FALSE(table.CalcUserValuesByDevValues(false, tVMTConvMode_AllItems));
    EXPECT_FALSE(table.UserValuesCalculatedEndOk());
    EXPECT_EQ(table.GetItem(0)->ItemState(), BTItemS_ItemValueWrong);
    EXPECT_EQ(table.GetItem(0)->Status(), QStringLiteral("Error @ Value Converting..."));
    EXPECT_EQ(table.GetItem(1)->UserOutputValue(), 40.0);
    EXPECT_TRUE(table.GetItem(1)->Status().isEmpty());

    // Restricts the next run to the row that converts, so the failing row is left out and the
    // stored result turns to true.
    table.GetItem(1)->SetChecked(true);
    EXPECT_TRUE(table.CalcUserValuesByDevValues(false, tVMTConvMode_OnlyCheckedItems));
    EXPECT_TRUE(table.UserValuesCalculatedEndOk());
}

TEST(VMTContainerV3, CalculationRefusesWithoutMeans)
{
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}});
    // One handler is not enough: the output side has neither a handler nor a converter, so the
    // calculation refuses before it touches the input.
    table.SetOnConvertUserDataToDevDataInputValue(
        [](QObject *, TVMTableItem_V3 *, double, uint16_t, uint16_t, double &, bool &ok) { ok = true; });
    EXPECT_FALSE(table.CalcDevValuesByUserValues(false, tVMTConvMode_AllItems));
    EXPECT_EQ(table.GetItem(0)->InputValue(), 1.0);
    auto converter = NewVMTConverter();
    table.SetValueConverter(converter.get());
    // The converter now supplies the means, but with no row checked there is nothing to calculate,
    // and that counts as failure too.
    EXPECT_FALSE(table.CalcDevValuesByUserValues(false, tVMTConvMode_OnlyCheckedItems)); // none checked
}

TEST(VMTContainerV3, CopyUnderAMinimumSizeClearsTheRowsWithoutSource)
{
    TVMTableItems_V3 source;
    FillVMT(source, {{1, 10}, {2, 20}});
    TVMTableItems_V3 table;
    FillVMT(table, {{1, 10}, {2, 20}, {3, 30}});
    // The minimum keeps the third row from being removed when two rows are copied over. It stays
    // as an invalid row, so callers can't take Count() as the number of usable rows.
    table.SetTableMinSize(3);
    table.Copy(&source);
    ASSERT_EQ(table.Count(), 3);
    EXPECT_TRUE(table.GetModified());
    EXPECT_FALSE(table.GetItem(2)->GetValueOkValid());
    EXPECT_EQ(table.GetItem(1)->OutputValue(), 20.0);

    TVMTableItems_V3 same;
    FillVMT(same, {{1, 10}, {2, 20}});
    // Copying equal rows must not mark the table as modified; the flag tells of a real difference,
    // not of the call.
    same.Copy(&source);
    EXPECT_FALSE(same.GetModified());
}

TEST(VMTContainerV3, AssignCopesWithTablesMadeOutsideAHolder)
{
    auto holder = NewVMTHolder();
    holder->EnabledUsedModeSettings()->SetParamOnValue(QStringLiteral("7"));
    // A table made without a holder has no settings object, which Assign has to cope with on
    // either side.
    TVMTableItems_V3 loose;
    FillVMT(loose, {{1, 10}});
    loose.SetDuplicatesRange(0.25);
    holder->VMTable()->Assign(&loose);
    EXPECT_EQ(holder->VMTable()->Count(), 1);
    EXPECT_EQ(holder->VMTable()->DuplicatesRange(), 0.25);
    // A source without settings leaves the target's settings as they were and does not clear them.
    EXPECT_EQ(holder->EnabledUsedModeSettings()->ParamOnValue(), QStringLiteral("7"));
    loose.Assign(holder->VMTable());
    // In the other direction no settings object is made or borrowed; the holder's object stays its
    // own.
    EXPECT_EQ(loose.EnabledUsedModeSettings(), nullptr);

    auto other = NewVMTHolder();
    // Assigning whole holders does carry the settings over, along with the rows.
    other->Assign(holder.get());
    EXPECT_EQ(other->EnabledUsedModeSettings()->ParamOnValue(), QStringLiteral("7"));
    EXPECT_EQ(other->VMTable()->Count(), 1);
}
