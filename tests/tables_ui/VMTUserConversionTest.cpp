/*
 * Checks how user rows are converted to device values and back, mostly through the user-data frame
 * and once through the bare function. Selector 1 in parameters 700 and 701 takes the user value
 * from the distance or volume, selector 2 takes it over as it is for the input, and the reverse
 * holds for the output. Each row keeps its own status, while the return value tells whether the
 * calculation as a whole could be done. The fixture links table, converter and parameters to the
 * frame before a test starts.
 */
#include "VMTFramesTestUtil.h"
#include "VMTListWTPanelFrameV3.h"
#include "VMTUserValueConversion.h"
#include "MyPHComboBox.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace vmtframetest;

namespace {

// The user-data frame over a parameter set and a table of user rows.
struct ConversionFixture
{
    TUserDataParams P;
    std::unique_ptr<TVMTableHolder_V3> Holder;
    // Declared last so that it is destroyed first: the frame is given plain pointers to the
    // holder, the converter and the parameters above.
    TVMTListWTPanel_FrameV3 Frame;

    ConversionFixture(std::initializer_list<std::pair<double, double>> Rows, bool WithVolume = true)
        : P(WithVolume), Holder(UserRowsHolder(Rows))
    {
        Frame.SetVMT_Holders(Holder.get());
        Frame.SetValueConverter(P.Converter.get());
        Frame.SetParameterHolder(P.Params.get());
    }
    TVMTableItem_V3 *Row(int i) const { return Holder->VMTable()->GetItem(i); }
};

} // namespace

TEST(VMTUserConversion, InputBeyondTheDistanceMarksTheRowAndTheOthersGoOn)
{
    // With selector 1 and a distance of 10 m the inputs become 10 - 12 = -2, 10 - 5 = 5 and 10 - 3
    // = 7. The negative result is stored as well as marked.
    ConversionFixture f({{12, 100}, {5, 200}, {3, 300}});
    EXPECT_TRUE(f.Frame.ConvertUserToDevValues(true)); // wrong rows do not fail the calculation
    EXPECT_DOUBLE_EQ(f.Row(0)->InputValue(), -2.0);
    EXPECT_EQ(f.Row(0)->Status(), QStringLiteral("Conv. error! (input)"));
    EXPECT_EQ(f.Row(0)->ItemState(), BTItemS_ItemValueWrong); // the output's OK does not clear it
    EXPECT_DOUBLE_EQ(f.Row(1)->InputValue(), 5.0);
    EXPECT_DOUBLE_EQ(f.Row(2)->InputValue(), 7.0);
    EXPECT_DOUBLE_EQ(f.Row(2)->OutputValue(), 300.0);
    EXPECT_EQ(f.Row(2)->ItemState(), BTItemS_ItemValueOk);
}

TEST(VMTUserConversion, OutputEqualToTheVolumeGivesZeroAndOk)
{
    ConversionFixture f({{1, 1000}});
    // Selector 2 keeps the input at 1 and turns the output into 1000 - 1000 = 0. Zero is still a
    // valid result; the distance test above shows that a negative one is not.
    f.P.InSet->SetValue(2);
    f.P.OutSet->SetValue(2);
    EXPECT_TRUE(f.Frame.ConvertUserToDevValues(true));
    EXPECT_DOUBLE_EQ(f.Row(0)->InputValue(), 1.0);
    EXPECT_DOUBLE_EQ(f.Row(0)->OutputValue(), 0.0);
    EXPECT_EQ(f.Row(0)->ItemState(), BTItemS_ItemValueOk);
}

TEST(VMTUserConversion, SelectorOutsideOneAndTwoIsMarkedAsImpossible)
{
    ConversionFixture f({{1, 10}});
    f.P.InSet->SetValue(3);
    EXPECT_TRUE(f.Frame.ConvertUserToDevValues(false));
    EXPECT_EQ(f.Row(0)->Status(), QStringLiteral("Conv. error! - not possible state"));
    EXPECT_EQ(f.Row(0)->ItemState(), BTItemS_ItemValueWrong);
}

TEST(VMTUserConversion, UnconvertibleUnitStopsAtTheFirstError)
{
    ConversionFixture f({{1, 10}, {2, 20}, {3, 30}});
    f.Row(1)->SetUserInputUnitCode(UnitLitre); // a volume cannot become a distance
    // The third row still has its start value here, 1.5 from UserRowsHolder.
    const double untouched = f.Row(2)->InputValue();
    // With true the calculation ends at the second row, after the first became 10 - 1 = 9. With
    // false, as for g below, it goes on and the third row becomes 10 - 3 = 7, yet the result is
    // still false.
    EXPECT_FALSE(f.Frame.ConvertUserToDevValues(true));
    EXPECT_DOUBLE_EQ(f.Row(0)->InputValue(), 9.0);
    EXPECT_DOUBLE_EQ(f.Row(2)->InputValue(), untouched);
    ConversionFixture g({{1, 10}, {2, 20}, {3, 30}});
    g.Row(1)->SetUserInputUnitCode(UnitLitre);
    EXPECT_FALSE(g.Frame.ConvertUserToDevValues(false));
    EXPECT_DOUBLE_EQ(g.Row(2)->InputValue(), 7.0);
}

TEST(VMTUserConversion, MissingParameterLeavesTheTableUntouched)
{
    // Without the volume parameter both directions are refused before any row is written, even
    // though the input column alone would need only the distance.
    ConversionFixture f({{1, 10}}, false);
    const double before = f.Row(0)->InputValue();
    EXPECT_FALSE(f.Frame.ConvertUserToDevValues(true));
    EXPECT_FALSE(f.Frame.ConvertDevToUserValues(true));
    EXPECT_DOUBLE_EQ(f.Row(0)->InputValue(), before);
    EXPECT_DOUBLE_EQ(f.Row(0)->UserInputValue(), 1.0);
}

TEST(VMTUserConversion, NaNDifferenceIsMarkedWrong)
{
    // 10 - NaN is NaN, which a plain test for a negative result would let through.
    ConversionFixture f({{std::numeric_limits<double>::quiet_NaN(), 10}});
    EXPECT_TRUE(f.Frame.ConvertUserToDevValues(true));
    EXPECT_EQ(f.Row(0)->Status(), QStringLiteral("Conv. error! (input)"));
    EXPECT_EQ(f.Row(0)->ItemState(), BTItemS_ItemValueWrong);
}

TEST(VMTUserConversion, SourceUnitChoiceConvertsOnlyWithAutoConvert)
{
    for (bool convert : {true, false}) {
        SCOPED_TRACE(convert);
        ConversionFixture f({{1.5, 10}, {2, 20}});
        f.Frame.AutoConvertByUnitCodeSourceUnitCheckBox()->setChecked(convert);
        TMyPHComboBox *combo = f.Frame.SourceUnitPHComboBox();
        ASSERT_EQ(combo->count(), 2);
        combo->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test has to emit it. Index 1 is the mm entry of the value list.
        emit combo->activated(1);
        EXPECT_EQ(f.P.InUnit->Value(), UnitMM);
        EXPECT_EQ(f.Holder->VMTable()->UserInputValueUnitCode(), UnitMM);
        // The unit code changes in both runs; the numbers follow only with the box checked, 1.5 m
        // becoming 1500 mm.
        EXPECT_DOUBLE_EQ(f.Row(0)->UserInputValue(), convert ? 1500.0 : 1.5);
        EXPECT_DOUBLE_EQ(f.Row(1)->UserInputValue(), convert ? 2000.0 : 2.0);
    }
}

TEST(VMTUserConversion, EndOfDownloadSetsTheColumnsAndRecalculatesOnce)
{
    ConversionFixture f({{0, 0}, {0, 0}});
    TVMTableItems_V3 *t = f.Holder->VMTable();
    t->GetItem(0)->SetInputValue(4.0);
    t->GetItem(0)->SetOutputValue(40.0);
    // Starts from 1 so that the switch to 2 by the end of the download is visible. Input selector
    // 2 and output selector 1 both take values over unchanged, hence 4 and 40 below.
    f.P.InSet->SetValue(1);
    t->SetAndSendEndDownloadProcessEvent(true);
    EXPECT_EQ(f.P.InSet->Value(), 2);
    EXPECT_EQ(f.P.OutSet->Value(), 1);
    EXPECT_DOUBLE_EQ(f.Row(0)->UserInputValue(), 4.0);
    EXPECT_DOUBLE_EQ(f.Row(0)->UserOutputValue(), 40.0);
    EXPECT_TRUE(t->UserValuesCalculatedEndOk());
    // A changed device value shows whether a second event recalculates: the user input would
    // become 6.
    t->GetItem(0)->SetInputValue(6.0);
    t->SetAndSendEndDownloadProcessEvent(true);
    EXPECT_DOUBLE_EQ(f.Row(0)->UserInputValue(), 4.0); // already calculated
}

TEST(VMTUserConversion, PureFunctionRefusesAnIncompleteSetAtOnce)
{
    TUserDataParams p;
    auto holder = UserRowsHolder({{1, 1}});
    // Only the converter is set, so the parameters are what is lacking; the second call also has
    // no table.
    TVMTUserDataParams params;
    params.Converter = p.Converter.get();
    EXPECT_FALSE(ConvertUserToDevValues(holder->VMTable(), params, false));
    EXPECT_FALSE(ConvertUserToDevValues(nullptr, params, false));
}
