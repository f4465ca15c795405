/*
 * Exercises rows and lists of echo values, each row holding a distance and an amplitude with unit
 * texts and codes, validity flags, a number and the index of the selected echo. The tests build a
 * list on the stack, fill it through one of the add, insert or update forms, then read results
 * back from the row pointer or the list. Notices are counted by handlers set after the filling, so
 * setup does not disturb the counts. Lists and rows share unit state: setters on the list reach
 * its rows, and the list's own unit outlives them.
 */
#include "EchoListItems.h"
#include "EchoTestUnitTable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

namespace {

// Rows 1 m apart in metres and dB, none of them the selected echo.
void EchoListFillRows(TEchoListItems &List, int Rows)
{
    // Rows = 3 gives distances 1, 2, 3 and amplitudes 0, -10, -20, so a test can tell rows apart
    // by value. The unit pairs m/45 and dB/244 are the starting point that later unit setters must
    // replace.
    for (int i = 0; i < Rows; ++i)
        List.AddNewItem(-1, 1.0 * (i + 1), QStringLiteral("m"), 45, -10.0 * i, QStringLiteral("dB"), 244, "");
}

// Counts the list's OnChanged notices.
struct TEchoListChangeCounter
{
    // The handler captures this, so the counter must stay where it was built while the list can
    // still send notices. Build it after filling the list, or the filling is counted as well.
    explicit TEchoListChangeCounter(TEchoListItems &List)
    {
        // This takes the list's OnChanged handler for the counter, so a test using it should not
        // set another one on the same list.
        List.SetOnChanged([this](QObject *) { ++Changes; });
    }
    int Changes = 0;
};

} // namespace

TEST(EchoListItem, NewRowHasTheDefaultUnitsAndNoSelectedEcho)
{
    TEchoListItems list;
    TEchoListItem *row = list.Add();
    EXPECT_EQ(row->DistUnitStr(), QString());
    EXPECT_EQ(row->DistUnitCode(), 0);
    EXPECT_EQ(row->AmplUnitStr(), QStringLiteral("dB"));
    EXPECT_EQ(row->AmplUnitCode(), 244);
    EXPECT_EQ(row->IndexSPeak(), -1);
    EXPECT_FALSE(row->IsSelectedPeak());
    EXPECT_FALSE(row->ValueOkValid());
}

// Setting a value also turns on that value's own valid flag and leaves the other one alone.
// Notices depend on comparing old and new: 2.5 gives one, the repeated 2.5 none.
TEST(EchoListItem, ValueMarksItsFlagValidAndNaNAlwaysCountsAsAChange)
{
    TEchoListItems list;
    TEchoListItem *row = list.Add();
    int valueChanges = 0;
    list.SetOnItemChanged([&](QObject *, TBaseTableItem *) { ++valueChanges; });
    row->SetDistValue(2.5);
    EXPECT_TRUE(row->DistValueValid());
    EXPECT_FALSE(row->AmplValueValid());
    EXPECT_EQ(row->ItemState(), BTItemS_NewItemValueChanged);
    EXPECT_EQ(valueChanges, 1);
    row->SetDistValue(2.5);
    EXPECT_EQ(valueChanges, 1);
    // NaN compares unequal even to itself, so both calls count as changes and the total goes from
    // 1 to 3.
    row->SetAmplValue(std::nan(""));
    row->SetAmplValue(std::nan(""));
    EXPECT_EQ(valueChanges, 3);
}

// ValueOkValid reads as the AND of the distance flag, the amplitude flag and the row's own flag,
// while its setter writes the three together. Clearing one of them is therefore enough to make the
// row read as not valid.
TEST(EchoListItem, ValueOkValidNeedsAllThreeFlagsAndSetsThemTogether)
{
    TEchoListItems list;
    TEchoListItem *row = list.Add();
    row->SetDistValue(1.0);
    row->SetAmplValue(-3.0);
    EXPECT_FALSE(row->ValueOkValid()); // the row's own flag is still off
    row->SetValueOkValid(true);
    EXPECT_TRUE(row->ValueOkValid());
    row->SetAmplValueValid(false);
    EXPECT_FALSE(row->ValueOkValid());
    row->SetValueOkValid(false);
    EXPECT_FALSE(row->DistValueValid());
}

TEST(EchoListItem, ClearItemValueKeepsUnitsSelectedEchoAndFreeValues)
{
    TEchoListItems list;
    TEchoListItem *row = list.AddNewItem(0, 1.5, QStringLiteral("m"), 45, -7.0, QStringLiteral("dB"), 244, "ok");
    row->SetExtraValue(9.0);
    row->SetAmplADValue(300);
    // Clearing resets the measured values, the flags, the status and the item state. What
    // describes the row rather than the measurement stays: its units, its selected index 0 and the
    // extra value 9.0.
    row->ClearItemValue();
    EXPECT_EQ(row->DistValue(), 0.0);
    EXPECT_EQ(row->AmplValue(), 0.0);
    EXPECT_EQ(row->AmplADValue(), 0);
    EXPECT_FALSE(row->ValueOkValid());
    EXPECT_EQ(row->Status(), QString());
    EXPECT_EQ(row->ItemState(), BTItemS_UnInitialized);
    EXPECT_EQ(row->DistUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(row->IndexSPeak(), 0);
    EXPECT_EQ(row->ExtraValue(), 9.0);
}

// The row starts with texts that do not match its codes, "metre" with 45 and "x" with 7, so a
// correct result can only have come from the table, which answers "u" followed by the code.
TEST(EchoListItem, SwitchingAutoUnitsOnDerivesBothTextsFromTheirCodes)
{
    echotest::TEchoTestUnitTable table;
    TEchoListItems list;
    list.SetUnitCodeTableComp(&table);
    TEchoListItem *row = list.AddNewItem(-1, 1.0, QStringLiteral("metre"), 45, 2.0, QStringLiteral("x"), 7, "");
    row->SetAutoUnitStrByUnitCodeOn(true);
    EXPECT_EQ(row->DistUnitStr(), QStringLiteral("u45"));
    EXPECT_EQ(row->AmplUnitStr(), QStringLiteral("u7"));
    // While automatic texts are on, the code is the only way to change a text: the direct write is
    // dropped without an error, and the new code 44 then brings "u44".
    row->SetDistUnitStr(QStringLiteral("refused"));
    EXPECT_EQ(row->DistUnitStr(), QStringLiteral("u45"));
    row->SetDistUnitCode(44);
    EXPECT_EQ(row->DistUnitStr(), QStringLiteral("u44"));
}

TEST(EchoListItems, ListUnitIsTheFirstRowsAndIsKeptAfterTheRowsGo)
{
    TEchoListItems list;
    // Code 12 is stored while the list is empty, then gives way to the 44 of the first row added.
    list.SetDistUnitCode(12);
    list.AddNewItem(-1, 1.0, QStringLiteral("ft"), 44, 2.0, QStringLiteral("dB"), 244, "");
    EXPECT_EQ(list.DistUnitCode(), 44);
    EXPECT_EQ(list.DistUnitStr(), QStringLiteral("ft"));
    list.DelAllItems();
    EXPECT_EQ(list.DistUnitCode(), 44);
    EXPECT_EQ(list.DistUnitStr(), QStringLiteral("ft"));
}

TEST(EchoListItems, WithAutoUnitsTextsFollowCodes)
{
    echotest::TEchoTestUnitTable table;
    TEchoListItems list;
    list.SetUnitCodeTableComp(&table);
    list.SetAutoUnitDimByUnitCode(true);
    // Automatic mode refuses a direct text on the list too, so the text is still empty here.
    list.SetDistUnitStr(QStringLiteral("refused"));
    EXPECT_EQ(list.DistUnitStr(), QString());
    // Empty list: the list's own text comes from the table.
    list.SetDistUnitCode(45);
    EXPECT_EQ(list.DistUnitStr(), QStringLiteral("u45"));

    TEchoListItems rows;
    rows.SetUnitCodeTableComp(&table);
    // The rows get their "m" texts before automatic mode is switched on, so the later "u44" shows
    // that setting the list's code rewrites existing rows.
    EchoListFillRows(rows, 2);
    rows.SetAutoUnitDimByUnitCode(true);
    rows.SetDistUnitCode(44);
    EXPECT_EQ(rows.GetItem(0)->DistUnitStr(), QStringLiteral("u44"));
    EXPECT_EQ(rows.GetItem(1)->DistUnitStr(), QStringLiteral("u44"));
    EXPECT_EQ(rows.DistUnitStr(), QStringLiteral("u44"));
}

TEST(EchoListItems, TwoPartUnitSettersGiveOneChange)
{
    TEchoListItems list;
    EchoListFillRows(list, 3);
    TEchoListChangeCounter counter(list);
    // Four fields on three rows change here, yet observers hear of it once, because the setter
    // groups the writes into one update.
    list.SetDistAndAmplUnit(QStringLiteral("ft"), 44, QStringLiteral("V"), 58);
    EXPECT_EQ(counter.Changes, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetItem(i)->DistUnitStr(), QStringLiteral("ft"));
        EXPECT_EQ(list.GetItem(i)->AmplUnitCode(), 58);
    }
}

TEST(EchoListItems, SelectedEchoIsTheRowAtTheReportedPosition)
{
    TEchoListItems list;
    EchoListFillRows(list, 5);
    TEchoListItem *row = list.GetItem(3);
    // A row counts as selected when its stored IndexSPeak equals its current Index, here 3 and 3.
    // The number form answers 4, one more than the index.
    row->SetIndexSPeak(3);
    EXPECT_TRUE(row->IsSelectedPeak());
    EXPECT_EQ(list.SelectedPeakItem(), row);
    EXPECT_EQ(list.SelectedPeakIndex(), 3);
    EXPECT_EQ(list.SelectedPeakNoIndex(), 4);
    // The move changes the row's Index to 1 but leaves the stored 3, so the two no longer match
    // and the list has no selected row.
    list.MoveItem(3, 1);
    EXPECT_FALSE(row->IsSelectedPeak());
    EXPECT_EQ(list.SelectedPeakItem(), nullptr);
    EXPECT_EQ(list.SelectedPeakIndex(), -1);
    // Selecting a row stores its present index, which is 1 after the move.
    row->SetSelectedPeak(true);
    EXPECT_EQ(row->IndexSPeak(), 1);
}

TEST(EchoListItems, ShortFormsNumberTheNewRow)
{
    TEchoListItems list;
    EchoListFillRows(list, 5);
    // With five rows present, the short add uses 6 for both the number and IndexSPeak. The new
    // row's index is 5, so it does not count as selected.
    TEchoListItem *added = list.AddNewItem(7.0, -20.0, QStringLiteral("new"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->NoIndex(), 6);
    EXPECT_EQ(added->IndexSPeak(), 6);
    EXPECT_FALSE(added->IsSelectedPeak());
    EXPECT_EQ(added->DistUnitStr(), QStringLiteral("m"));
    EXPECT_TRUE(added->ValueOkValid());

    TEchoListItems other;
    EchoListFillRows(other, 5);
    // Inserting stores the position itself, 5, and the number 6, so this row is selected, unlike
    // the added one above.
    TEchoListItem *inserted = other.InsertNewItem(5, 7.0, -20.0, QString());
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->IndexSPeak(), 5);
    EXPECT_EQ(inserted->NoIndex(), 6);
    EXPECT_TRUE(inserted->IsSelectedPeak());
    // With six rows the last usable position is 6, so 7 is refused with null and the count stays.
    EXPECT_EQ(other.InsertNewItem(7, 1.0, 1.0, QString()), nullptr);
    EXPECT_EQ(other.Count(), 6);
}

TEST(EchoListItems, FullFormFillsTheRowWithOneChange)
{
    TEchoListItems list;
    TEchoListChangeCounter counter(list);
    TEchoListItem *row =
        list.AddNewItem(9, 0, 3.25, QStringLiteral("m"), 45, -12.5, QStringLiteral("dB"), 244, QStringLiteral("ok"));
    EXPECT_EQ(counter.Changes, 1);
    EXPECT_EQ(row->NoIndex(), 9);
    EXPECT_EQ(row->DistValue(), 3.25);
    EXPECT_EQ(row->AmplValue(), -12.5);
    EXPECT_EQ(row->Status(), QStringLiteral("ok"));
    EXPECT_TRUE(row->ValueOkValid());
    EXPECT_TRUE(row->IsSelectedPeak());
}

TEST(EchoListItems, UpdateItemMovesTheRowToTheSelectedEchoPosition)
{
    TEchoListItems list;
    EchoListFillRows(list, 4);
    TEchoListItem *row = list.GetItem(0);
    // The second argument is the selected echo's position: row 0 is moved to index 2 and then
    // matches it.
    EXPECT_TRUE(list.UpdateItem(0, 2, 9.0, -1.0, QStringLiteral("moved")));
    EXPECT_EQ(row->Index(), 2);
    EXPECT_TRUE(row->IsSelectedPeak());
    EXPECT_EQ(row->NoIndex(), 1); // short forms keep the number
    EXPECT_EQ(row->DistValue(), 9.0);

    TEchoListItem *first = list.GetItem(0);
    // A selected position of -1 leaves the row where it is, and an index equal to the row count
    // answers false.
    EXPECT_TRUE(list.UpdateItem(0, -1, 1.0, -1.0, QString()));
    EXPECT_EQ(first->Index(), 0);
    EXPECT_FALSE(list.UpdateItem(4, -1, 1.0, -1.0, QString()));
    // Only the full form renumbers; its own position moves nothing.
    EXPECT_TRUE(list.UpdateItem(1, 7, 1, 1.0, QStringLiteral("ft"), 44, 1.0, QStringLiteral("V"), 58, QString()));
    EXPECT_EQ(list.GetItem(1)->NoIndex(), 7);
    EXPECT_EQ(list.GetItem(1)->DistUnitStr(), QStringLiteral("ft"));
}

TEST(EchoListItems, AFullListAnswersNullAndStaysUnchanged)
{
    TEchoListItems list;
    list.SetTableMaxSize(2);
    EchoListFillRows(list, 2);
    TEchoListChangeCounter counter(list);
    // Three add forms are tried at the limit of 2, because each must refuse with null and send no
    // notice.
    EXPECT_EQ(list.AddNewItem(1.0, 2.0, QString()), nullptr);
    EXPECT_EQ(list.AddNewItem(-1, 1.0, 44, 2.0, 244, QString()), nullptr);
    EXPECT_EQ(list.Add(), nullptr);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(counter.Changes, 0);
}

TEST(EchoListItems, GrowingTheTableGivesNewRowsTheListUnits)
{
    TEchoListItems list;
    // An empty list still stores the units, and rows made later by resizing start with them.
    list.SetDistAndAmplUnit(QStringLiteral("ft"), 44, QStringLiteral("V"), 58);
    list.SetTableSize(3);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(2)->DistUnitStr(), QStringLiteral("ft"));
    EXPECT_EQ(list.GetItem(2)->AmplUnitCode(), 58);
}

TEST(EchoListItems, AssignCopiesUnitsFlagAndRows)
{
    TEchoListItems source;
    EchoListFillRows(source, 3);
    source.SetUplDwlChecked(false);
    source.GetItem(1)->SetExtraValue2(4.5);
    TEchoListItems copy;
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_FALSE(copy.UplDwlChecked());
    EXPECT_EQ(copy.DistUnitStr(), QStringLiteral("m"));
    EXPECT_EQ(copy.GetItem(1)->ExtraValue2(), 4.5);
    EXPECT_EQ(copy.GetItem(2)->DistValue(), 3.0);
    // Once the copied rows are gone, the unit can only come from the copy itself.
    copy.DelAllItems();
    EXPECT_EQ(copy.DistUnitCode(), 45);
}
