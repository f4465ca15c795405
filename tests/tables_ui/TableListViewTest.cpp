/*
 * Exercises the table list views on real table holders: key commands, edit rights, menus, column
 * sets, cell texts and the enabled state. A helper builds a holder with known numbers, a view is
 * bound to its raw pointer, and the tests act through keys, commands, settings or the Qt model,
 * then look for the effect in the table or in the view. The key, access, move and menu tests share
 * a fixture that shows the view in edit mode with focus; the others build their own view. OnUser
 * handlers give the user's decision through their Ok argument.
 */
#include "CalTableListView.h"
#include "VMTableListView.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Row i gets input 10 * i and output 2 * i, so row 1 reads 10 and 2, and row 0 holds a real, valid
// zero. The caller owns the holder; views get a plain pointer to it.
std::unique_ptr<TVMTableHolder_V3> ListViewTestVMT(int Rows)
{
    std::unique_ptr<TVMTableHolder_V3> h(NewObject<TVMTableHolder_V3>());
    h->SetEnabled(true);
    TVMTableItems_V3 *t = h->VMTable();
    WithinUpdate(*t, [&] {
        for (int i = 0; i < Rows; ++i) {
            auto *r = static_cast<TVMTableItem_V3 *>(t->Add());
            r->SetInputValue(i * 10.0);
            r->SetOutputValue(i * 2.0);
            r->SetItemOk();
        }
    });
    return h;
}

struct ListViewFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so View goes first and its table still exists while
    // it is torn down.
    std::unique_ptr<TVMTableHolder_V3> Holder = ListViewTestVMT(4);
    TVMTableListView View;
    void SetUp() override
    {
        View.SetVMTableHolder(Holder.get());
        View.SetEditModeOn(true);
        View.resize(400, 300);
        View.show();
        QApplication::setActiveWindow(&View);
        View.setFocus();
        // A failed ASSERT in SetUp makes gtest skip the test body, so a window that does not
        // become active is not mistaken for a broken key command.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
    }
    TVMTableItems_V3 *Table() { return Holder->VMTable(); }
    // Looks the row up by position at each call, so after a delete or a move the same index can
    // give another item.
    TVMTableItem_V3 *Row(int i) { return static_cast<TVMTableItem_V3 *>(Table()->GetItem(i)); }
};

} // namespace

// Plain Delete invalidates the selected row's values and keeps the row, while Ctrl+Delete removes
// the row itself: the count stays 4 after the first and drops to 3 after the second.
TEST_F(ListViewFixture, KeysRunTheTableCommands)
{
    View.SetSelected(1);
    QTest::keyClick(&View, Qt::Key_Delete);
    EXPECT_EQ(Table()->Count(), 4);
    EXPECT_FALSE(Row(1)->InputValueValid());
    EXPECT_TRUE(Row(0)->InputValueValid());

    View.SetSelected(2);
    QTest::keyClick(&View, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Table()->Count(), 3);

    int asked = 0;
    // The new row is kept because the handler sets Ok; the count goes back from 3 to 4.
    View.OnUserInsertItem = [&](QObject *, TVMTableItem_V3 *, TVMTEditValueType, bool &Ok) { ++asked, Ok = true; };
    View.SetSelected(0);
    QTest::keyClick(&View, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Table()->Count(), 4);
}

TEST_F(ListViewFixture, DeleteKeyHonoursTheAccessSet)
{
    // The right to edit and the right to delete rows do not cover clearing a row's values, so
    // plain Delete must leave row 1 valid.
    View.SetEditModeOnAccessSettings({emas_EditItem, emas_DelItems});
    View.SetSelected(1);
    QTest::keyClick(&View, Qt::Key_Delete);
    EXPECT_TRUE(Row(1)->InputValueValid());
}

TEST_F(ListViewFixture, MoveKeysMoveTheFocusedRowEvenWithRepeatedNumbers)
{
    View.SetItemMoveModeEnabled(true);
    Row(3)->SetNoIndex(2); // numbers repeat: rows 1 and 3 are both number 2
    // The item's address is compared, since its number no longer tells it apart from row 1. Ctrl+U
    // takes it from position 3 to 2, and Ctrl+D brings it back, which works only if the focus
    // moved along with the item.
    TBaseTableItem *moving = Row(3);
    View.SetSelected(3);
    QTest::keyClick(&View, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Row(2), moving);
    EXPECT_EQ(View.FocusedRow(), 2);
    QTest::keyClick(&View, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Row(3), moving);
}

// In edit mode the view's own menu takes the place of the one set from outside, and several rows
// can be selected. Leaving edit mode brings back the outside menu and single selection.
TEST_F(ListViewFixture, EditModeSwapsMenusAndSelection)
{
    QMenu designer;
    View.SetPopupMenu(&designer);
    EXPECT_EQ(View.CurrentPopupMenu(), View.EditModePopupMenu());
    EXPECT_EQ(View.selectionMode(), QAbstractItemView::ExtendedSelection);
    View.SetEditModeOn(false);
    EXPECT_EQ(View.CurrentPopupMenu(), &designer);
    EXPECT_EQ(View.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(View.MenuItemEnabled(lvtag::Edit));

    View.SetEditModeOn(true);
    EXPECT_FALSE(View.MenuItemVisible(lvtag::Move));
    // One permitted direction is enough to show the Move entry, with just that direction below it.
    // Entries whose right is missing from the set are hidden, not merely greyed out.
    View.SetEditModeOnAccessSettings({emas_MoveItemDown});
    EXPECT_TRUE(View.MenuItemVisible(lvtag::Move));
    EXPECT_FALSE(View.MenuItemVisible(lvtag::MoveUp));
    EXPECT_TRUE(View.MenuItemVisible(lvtag::MoveDown));
    EXPECT_FALSE(View.MenuItemVisible(lvtag::Edit));
    EXPECT_FALSE(View.MenuItemVisible(lvtag::LoadFromFile));
}

TEST(TableListView, EnabledStateFollowsTheTable)
{
    TVMTableListView view;
    // With no table bound, the switch leaves the widget enabled. Once a table is bound, disabling
    // its holder reaches the view without a further call on the view.
    view.SetViewEnabled(false);
    EXPECT_TRUE(view.isEnabled());
    auto holder = ListViewTestVMT(2);
    view.SetVMTableHolder(holder.get());
    EXPECT_TRUE(view.isEnabled());
    holder->SetEnabled(false);
    EXPECT_FALSE(view.isEnabled());
}

TEST(TableListView, BindingAHugeTableFetchesOnlyVisibleRows)
{
    std::unique_ptr<TVMTableHolder_V3> h(NewObject<TVMTableHolder_V3>());
    h->SetEnabled(true);
    h->VMTable()->SetTableSize(100000);
    ASSERT_EQ(h->VMTable()->Count(), 100000);
    TVMTableListView view;
    view.resize(300, 200);
    view.SetVMTableHolder(h.get());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grabbing renders the widget, so the visible rows have been asked for before the count is
    // read. A view 200 pixels high has room for far fewer than 100 rows, so a higher count would
    // mean that rows out of sight were fetched too.
    view.grab();
    EXPECT_GT(view.FetchedRowCount(), 0);
    EXPECT_LT(view.FetchedRowCount(), 100);
}

TEST(TableListView, VMTColumnSets)
{
    TVMTableListView view;
    using S = TVMTShowValueSettings;
    const std::pair<S, QString> cases[] = {
        {{tvmt_ShowValue_DevValues}, "1001 1003 1004 1005 1006"},
        {{tvmt_ShowValue_UserValues}, "1001 1007 1008 1009 1010"},
        {{tvmt_ShowValue_DevValues, tvmt_ShowValue_UserValues}, "1001 1003 1004 1005 1006 1007 1008 1009 1010"},
        {{}, "1001"},
        {{tvmt_ShowValue_DevValues, tvmt_ShowValue_StatusField}, "1001 1003 1004 1005 1006 1002"},
        {{tvmt_ShowValue_UserValues, tvmt_ShowValue_StatusField}, "1001 1007 1008 1009 1010 1002"},
        {{tvmt_ShowValue_DevValues, tvmt_ShowValue_UserValues, tvmt_ShowValue_StatusField},
         "1001 1003 1004 1005 1006 1007 1008 1009 1010 1002"},
        {{tvmt_ShowValue_StatusField}, "1001 1002"},
    };
    // The same view goes through the sets in turn, so each one has to replace the columns of the
    // one before: the empty set follows a nine-column layout and must leave 1001 alone. The status
    // column 1002 comes last wherever it is asked for.
    for (const auto &[set, want] : cases) {
        view.SetShowValuesSettings(set);
        EXPECT_EQ(view.ColumnCaptions(), want);
    }
}

TEST(TableListView, VMTReplacementTexts)
{
    auto h = ListViewTestVMT(1);
    TVMTableListView view;
    view.SetVMTableHolder(h.get());
    auto *row = static_cast<TVMTableItem_V3 *>(h->VMTable()->GetItem(0));
    row->SetOutputValueValid(false);
    EXPECT_EQ(view.ItemText(0, 1003), "0.000");
    EXPECT_EQ(view.ItemText(0, 1005), "-");
    // Showing an invalid value takes two settings, the column group's flag and the general one.
    // With both on, the input reads 0.000, while the output, whose own flag is off, keeps its
    // dash.
    row->SetInputValueValid(false);
    view.ShowSettings()->SetShowNotValid(vmtv_Input, true);
    EXPECT_EQ(view.ItemText(0, 1003), "-"); // the flag alone does nothing
    view.ShowSettings()->SetShowNotValidValue(true);
    EXPECT_EQ(view.ItemText(0, 1003), "0.000");
    EXPECT_EQ(view.ItemText(0, 1005), "-");
    view.SetColumnDecimalNum(vmtv_Input, 1); // held until the columns format apart
    EXPECT_EQ(view.ItemText(0, 1003), "0.000");
    view.SetDifferentFormatSettings(true);
    EXPECT_EQ(view.ItemText(0, 1003), "0.0");
}

TEST(TableListView, VMTEditAddInsert)
{
    auto h = ListViewTestVMT(2);
    TVMTableListView view;
    view.SetVMTableHolder(h.get());
    view.SetEditModeOn(true);
    // The handler changes the item and then refuses, and the table's row must still hold its old
    // input, 1 * 10 = 10.
    view.OnUserEditItem = [](QObject *, TVMTableItem_V3 *Item, TVMTEditValueType, bool &Ok) {
        Item->SetInputValue(99);
        Ok = false;
    };
    view.SetSelected(1);
    view.StartEditItem();
    EXPECT_EQ(static_cast<TVMTableItem_V3 *>(h->VMTable()->GetItem(1))->InputValue(), 10.0);

    QStringList log;
    view.OnUserAddItem = [&](QObject *, TVMTableItem_V3 *Item, TVMTEditValueType, bool &Ok) {
        log << "add " + QString::number(Item->NoIndex());
        Ok = true;
    };
    view.StartAddNewItem();
    EXPECT_EQ(h->VMTable()->Count(), 3);
    // With nothing selected, the insert command goes through the add handler: the log gets a
    // second "add" entry, numbered 4 because three rows exist by then.
    view.clearSelection();
    view.StartInsertNewItem();
    EXPECT_EQ(log, (QStringList{"add 3", "add 4"}));
    EXPECT_EQ(h->VMTable()->Count(), 4);
}

TEST(TableListView, CalExtraColumnsStatusAndCheck)
{
    std::unique_ptr<TCalTableHolder_V3> h(NewObject<TCalTableHolder_V3>());
    h->SetEnabled(true);
    auto *row = static_cast<TCalTableItem_V3 *>(h->CalTable()->Add());
    row->SetStatus(QStringLiteral("ok"));
    TCalTableListView view;
    view.SetCalTableHolder(h.get());
    // The second round shows that columns switched off and on again return to the same places,
    // whatever was removed before.
    for (int round = 0; round < 2; ++round) {
        view.SetExtraValueColumnOn(true);
        view.SetExtra2ValueColumnOn(true);
        EXPECT_EQ(view.ColumnCaptions(), "1001 1003 1004 1005 1006 1007 1008 1009 1010");
        view.SetExtraValueColumnOn(false);
        EXPECT_EQ(view.ColumnCaptions(), "1001 1003 1004 1005 1006 1009 1010");
        view.SetExtra2ValueColumnOn(false);
        EXPECT_EQ(view.ColumnCaptions(), "1001 1003 1004 1005 1006");
    }
    EXPECT_EQ(view.model()->data(view.model()->index(0, 0)).toString(), "01");
    view.SetStatusColumnOn(true);
    // The column's position is looked up by its tag, and the assertion stops the test before a
    // negative position could be used as a model index.
    const int status = view.ColumnByTag(1002);
    ASSERT_GE(status, 0);
    EXPECT_EQ(view.model()->data(view.model()->index(0, status)).toString(), "ok");
    view.SetCheckboxes(true);
    view.model()->setData(view.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(row->Checked());
}

TEST(TableListView, CalReplacementTexts)
{
    std::unique_ptr<TCalTableHolder_V3> h(NewObject<TCalTableHolder_V3>());
    auto *row = static_cast<TCalTableItem_V3 *>(h->CalTable()->Add());
    TCalTableListView view;
    view.SetCalTableHolder(h.get());
    view.SetExtra2ValueColumnOn(true);
    const int at = row->Index();
    row->SetCheckExtraValueValidStateOn(true); // else extra values show whatever their state
    row->SetValue(calg_Target, 5);
    // The same flag gives a different text by group: a dash in the second extra columns, but a
    // zero with two decimals for the source. The target has no flag set, so it shows 5.00 while
    // valid and a dash once invalid.
    view.ShowSettings()->SetShowNotValid(calg_Extra2, true);
    EXPECT_EQ(view.ItemText(at, 1009), "-");
    view.ShowSettings()->SetShowNotValid(calg_Extra2, false);
    view.ShowSettings()->SetShowNotValid(calg_Source, true);
    EXPECT_EQ(view.ItemText(at, 1003), "0.00");
    EXPECT_EQ(view.ItemText(at, 1005), "5.00");
    row->SetValueValid(calg_Target, false);
    EXPECT_EQ(view.ItemText(at, 1005), "-");
}
