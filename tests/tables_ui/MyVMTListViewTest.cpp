/*
 * Checks the older linearisation list view together with the table it shows and the dialog that
 * edits a point. Tests build a table, attach it to a view and then act on one side while reading
 * the other: table changes must reach the rows, and menu commands, keys and dialogs must reach the
 * points. The view only refers to the table, which the test owns. Commands that open a modal
 * dialog need their driver set up first, since the call does not return until the dialog is
 * closed.
 */
#include "ListViewLogic.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "MyVMTListView.h"
#include "VMTContainer.h"
#include "VMTItemEditForm.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Point i gets the values i and 10 * i, so a point can be recognised by its value after rows move
// or vanish. The limit is set before filling, and the units too, so that the points take them
// over; the default of -1 sets no limit.
std::unique_ptr<TVMTHolder> OldViewTable(int Points, int32_t MaxSize = -1)
{
    auto h = std::make_unique<TVMTHolder>();
    h->SetTableMaxSize(MaxSize);
    h->SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("l"), 41);
    for (int i = 1; i <= Points; ++i)
        h->AddNewItem(float(i), float(10 * i), QString());
    return h;
}

QSet<int> OldViewEnabledTags(const TVMTListView &View)
{
    QSet<int> out;
    // Walks the tag numbers from the first constant to the last and asks the view about each, so a
    // test can compare the full set and also notice an entry that is enabled by mistake.
    for (int tag = lvtag::CheckInvert; tag <= lvtag::MoveDown; ++tag)
        if (View.MenuItemEnabled(tag))
            out.insert(tag);
    return out;
}

int OldViewStatusColumns(const TVMTListView &View)
{
    int n = 0;
    // Counts by caption and not by tag, so a second status column is noticed however it was added.
    for (const TListViewColumn &c : View.Columns())
        n += c.Caption == QLatin1String("Status");
    return n;
}

} // namespace

TEST(OldVMTListView, MenuHasTheOlderEntriesOnly)
{
    TVMTListView view;
    QStringList captions;
    // The action list includes hidden entries too, which is why "Renumbering" appears in the
    // expected captions although it is not visible.
    for (QAction *a : view.EditModePopupMenu()->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, QStringList({"Edit item", "Add new item", "Insert new item", "Delete item(s)",
                                     "Delete the item(s) contents", "-", "Select all", "Deselect all",
                                     "Select invert", "-", "Delete \"Empty\" items", "Renumbering", "-",
                                     "Load from file...", "Save to file..."}));
    EXPECT_FALSE(view.MenuItemVisible(lvtag::Renumbering));
    EXPECT_FALSE(view.MenuItemVisible(lvtag::LoadFromFile));
    // The load mode brings in the file entry together with its separator, so no lone line is left
    // in the menu when it is off.
    view.SetLoadModeOn(true);
    EXPECT_TRUE(view.MenuItemVisible(lvtag::LoadFromFile));
    EXPECT_TRUE(view.MenuItemVisible(lvtag::Sep112));
    // Null means that the entry does not exist in this view at all, unlike the hidden ones above.
    EXPECT_EQ(view.FindMenuItem(lvtag::CheckAll), nullptr);
    EXPECT_EQ(view.FindMenuItem(lvtag::MoveUp), nullptr);
}

TEST(OldVMTListView, EditModeSwapsMenusAndSelectionMode)
{
    // Declared before the view, so the menu is still alive when the view that points to it is
    // destroyed.
    QMenu user;
    TVMTListView view;
    view.SetPopupMenu(&user);
    EXPECT_EQ(view.CurrentPopupMenu(), &user);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    view.SetEditModeOn(true);
    EXPECT_EQ(view.CurrentPopupMenu(), view.EditModePopupMenu());
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    // Leaving edit mode has to bring back the user's own menu and single selection, not just drop
    // the edit menu.
    view.SetEditModeOn(false);
    EXPECT_EQ(view.CurrentPopupMenu(), &user);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
}

TEST(OldVMTListView, PopupEnablingFollowsTableAndModes)
{
    using namespace lvtag;
    TVMTListView view;
    auto empty = OldViewTable(0);
    view.SetVMTHolder(empty.get());
    EXPECT_TRUE(OldViewEnabledTags(view).isEmpty()); // edit mode off
    view.SetEditModeOn(true);
    EXPECT_EQ(OldViewEnabledTags(view), QSet<int>({Add, Insert}));
    view.SetLoadModeEn(true);
    view.SetLoadModeOn(true);
    view.SetSaveModeEn(true);
    view.SetSaveModeOn(true);
    // Saving stays off although its mode is on and enabled, because the table has no points;
    // loading needs none.
    EXPECT_EQ(OldViewEnabledTags(view), QSet<int>({Add, Insert, LoadFromFile}));

    // Two points with a maximum of two make the table full, so Add and Insert drop out of the set,
    // while the selected row turns on the entries that work on existing points.
    auto full = OldViewTable(2, 2);
    view.SetVMTHolder(full.get());
    view.SetSelected(0);
    // "Renumbering" stays hidden, which keeps it off.
    EXPECT_EQ(OldViewEnabledTags(view), QSet<int>({Edit, DelItems, DelContents, SelAll, DeSelAll, SelInvert, DelEmpty,
                                                   LoadFromFile, SaveToFile}));
    // Without a table everything is off, even though edit, load and save modes are still on.
    view.SetVMTHolder(nullptr);
    EXPECT_TRUE(OldViewEnabledTags(view).isEmpty());
}

TEST(OldVMTListView, RowsShowThePointsAndFollowTheTable)
{
    auto table = OldViewTable(2);
    TVMTListView view;
    view.SetVMTHolder(table.get());
    // The number is padded to two digits, and the values are shown with three decimals.
    EXPECT_EQ(view.ItemText(1, 1), QStringLiteral("02"));
    EXPECT_EQ(view.ItemText(1, 2), QStringLiteral("2.000"));
    EXPECT_EQ(view.ItemText(1, 5), QStringLiteral("l"));
    // The point keeps its value, but an invalid one is shown as an empty cell.
    table->GetItem(1)->SetValueOkValid(false);
    EXPECT_EQ(view.ItemText(1, 2), QString());
    table->AddNewItem(3, 30, QString());
    EXPECT_EQ(view.model()->rowCount(), 3);
    // Selection runs from the point to the view here: nothing is selected through the view itself.
    table->GetItem(2)->SetSelected(true);
    EXPECT_EQ(view.SelectedRows(), QList<int>({2}));
    table->SetEnabled(false);
    EXPECT_FALSE(view.isEnabled());
    // Frees the table while the view still shows it. The view must drop its pointer and its rows
    // on its own, as nobody calls SetVMTHolder(nullptr).
    table.reset();
    EXPECT_EQ(view.VMTHolder(), nullptr);
    EXPECT_EQ(view.model()->rowCount(), 0);
}

TEST(OldVMTListView, DeleteCommandsWorkOnTheSelectedRows)
{
    auto table = OldViewTable(4);
    TVMTListView view;
    view.SetVMTHolder(table.get());
    view.SetEditModeOn(true);
    // Rows 1 and 3 are chosen with a gap between them, so a command that treats the selection as
    // one block would fail.
    view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(view.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Plain Delete clears the contents, even with the menu's entry for it hidden.
    view.ShowMenuItem(lvtag::DelContents, false);
    QTest::keyClick(&view, Qt::Key_Delete);
    // All four rows remain; only the two selected points have lost their validity.
    EXPECT_EQ(table->GetTableSize(), 4);
    EXPECT_EQ(table->GetValidItemNum(), 2);
    EXPECT_FALSE(table->GetItem(1)->ValueOkValid());
    EXPECT_FALSE(table->GetItem(3)->ValueOkValid());
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Removes the first point as a whole. Left are the emptied 2, the valid 3 and the emptied 4,
    // so "DelEmpty" after it leaves just the point with input 3.
    view.ExecutePopupCommand(view.FindMenuItem(lvtag::DelItems));
    EXPECT_EQ(table->GetTableSize(), 3);
    view.ExecutePopupCommand(view.FindMenuItem(lvtag::DelEmpty));
    EXPECT_EQ(table->GetTableSize(), 1);
    EXPECT_FLOAT_EQ(table->GetItem(0)->InputValue(), 3.0f);
}

TEST(OldVMTListView, AddAndInsertNumberAfterTheLastPointAndRenumber)
{
    auto table = OldViewTable(3);
    TVMTListView view;
    view.SetVMTHolder(table.get());
    view.SetEditModeOn(true);
    QString name;
    // Must be prepared before StartAddNewItem, which blocks until the dialog closes. The flag
    // behind ran is checked afterwards, so a dialog that never opened cannot pass unnoticed.
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        auto *form = qobject_cast<TVMTItemEdit *>(d);
        ASSERT_NE(form, nullptr);
        name = form->ItemNameText()->text();
        EXPECT_EQ(form->SourceDimText()->text(), QStringLiteral("m"));
        form->SourceEdit()->SetValue(4.0);
        form->OutputEdit()->SetValue(40.0);
        form->OkButton()->click();
    });
    view.StartAddNewItem();
    ASSERT_TRUE(*ran);
    // The dialog already shows the number to come: one more than the last point's 3.
    EXPECT_EQ(name, QStringLiteral("No. 04"));
    ASSERT_EQ(table->GetTableSize(), 4);
    EXPECT_FLOAT_EQ(table->GetItem(3)->OutputValue(), 40.0f);
    // The dialog only sets values; the new point still has the table's output unit code.
    EXPECT_EQ(table->GetItem(3)->OutputDimCode(), 41);

    view.SetSelected(1);
    ran = testutil::DriveNextModal([](QDialog *d) {
        auto *form = static_cast<TVMTItemEdit *>(d);
        form->SourceEdit()->SetValue(1.5);
        form->OutputEdit()->SetValue(15.0);
        form->OkButton()->click();
    });
    view.StartInsertNewItem();
    ASSERT_TRUE(*ran);
    ASSERT_EQ(table->GetTableSize(), 5);
    // The new point takes the selected row 1 and pushes the old one down.
    EXPECT_FLOAT_EQ(table->GetItem(1)->InputValue(), 1.5f);
    // Inserting gives the numbers 1 to 5 anew by position; otherwise the new point would carry a
    // number out of order.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(table->GetItem(i)->NoIndex(), i + 1);
    }
}

TEST(OldVMTListView, EditorCaptionCarriesOnlyTheLastMode)
{
    auto table = OldViewTable(2);
    TVMTListView view;
    view.SetVMTHolder(table.get());
    view.SetEditModeOn(true);
    view.SetSelected(0);
    QString caption;
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        caption = d->windowTitle();
        // The caption is read before the dialog is dismissed. Rejecting also lets the test show
        // that a cancelled insert adds no point.
        d->reject();
    });
    view.StartEditItem();
    ASSERT_TRUE(*ran);
    EXPECT_EQ(caption, QStringLiteral("Edit VMT values pair [Edit]"));
    ran = testutil::DriveNextModal([&](QDialog *d) {
        caption = d->windowTitle();
        d->reject();
    });
    view.StartInsertNewItem();
    ASSERT_TRUE(*ran);
    // The second opening shows only its own mode, with no "[Edit]" left over from the first.
    EXPECT_EQ(caption, QStringLiteral("Edit VMT values pair [Insert new]"));
    EXPECT_EQ(table->GetTableSize(), 2);
}

TEST(OldVMTListView, EditorOkWritesThePointAndMakesItValid)
{
    TVMTItem point;
    point.SetNoIndex(3);
    point.SetInputValue(1);
    // Starts the point as invalid, so that the valid state checked at the end can only come from
    // pressing OK.
    point.SetValueOkValid(false);
    TVMTItemEdit form;
    auto ran = testutil::DriveNextModal([&](QDialog *) {
        EXPECT_EQ(form.ItemNameText()->text(), QStringLiteral("No. 03"));
        form.SourceEdit()->SetValue(1.0); // unchanged, yet the point becomes valid
        form.OutputEdit()->SetValue(7.5);
        form.OkButton()->click();
    });
    EXPECT_EQ(form.ShowModal(&point, vmtEMode_Edit), QDialog::Accepted);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(point.ValueOkValid());
    EXPECT_FLOAT_EQ(point.OutputValue(), 7.5f);
    // Without a point the form must clear the name left from the earlier showing, and with no mode
    // the caption has no bracketed part.
    form.Show(nullptr, vmtEMode_NoneDef);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit VMT values pair"));
    EXPECT_EQ(form.ItemNameText()->text(), QString());
    form.hide();
}

TEST(OldVMTListView, StatusColumnComesAndGoesOnce)
{
    TVMTListView view;
    EXPECT_EQ(view.StatusColumnIndex(), -1);
    // The second round shows that switching off leaves nothing behind: the column returns at the
    // same index and is still single.
    for (int round = 0; round < 2; ++round) {
        view.SetStatusColumnOn(true);
        EXPECT_EQ(OldViewStatusColumns(view), 1);
        EXPECT_EQ(view.StatusColumnIndex(), 5);
        EXPECT_EQ(view.Columns().at(5).Tag, TCustomVMTListView::StatusColumnTag);
        // Column 4 gives up its automatic width while the status column is there and gets it back
        // once that column is removed.
        EXPECT_FALSE(view.Columns().at(4).AutoSize);
        view.SetStatusColumnOn(false);
        EXPECT_EQ(OldViewStatusColumns(view), 0);
        EXPECT_TRUE(view.Columns().at(4).AutoSize);
    }
    view.SetStatusColumnOn(true);
    // Switching on what is already on must not add a second column.
    view.SetStatusColumnOn(true);
    EXPECT_EQ(OldViewStatusColumns(view), 1);
}

// The older view draws with the list views' delegate, so its cut texts are theirs.
TEST(OldVMTListView, CutTextFollowsTheSharedRule)
{
    const auto width = [](const QString &s) { return int(s.size()) * 10; };
    EXPECT_EQ(CutCellText(QStringLiteral("Level"), 100, width), QStringLiteral("Level"));
    // At 10 per character a width of 55 rounds up to six characters, three letters and three dots;
    // 35 rounds up to four, which leaves one letter.
    EXPECT_EQ(CutCellText(QStringLiteral("Linearisation"), 55, width), QStringLiteral("Lin..."));
    EXPECT_EQ(CutCellText(QStringLiteral("Linearisation"), 35, width), QStringLiteral("L..."));
    TVMTListView view;
    EXPECT_NE(dynamic_cast<TMyCustomListViewV2 *>(&view), nullptr);
}

namespace {

// Counts the check-mark changes the view reports.
class OldViewCheckCounter : public TVMTListView
{
public:
    // Overrides the view's hook without calling the base, so the list holds exactly the row and
    // new state of each report, in order.
    void ItemCheckedChanged(int Row, bool Checked) override { Changes << qMakePair(Row, Checked); }
    QList<QPair<int, bool>> Changes;
};

} // namespace

TEST(OldVMTListView, InvertCheckedFlipsEveryMarkAndReportsEach)
{
    auto table = OldViewTable(3);
    OldViewCheckCounter view;
    view.SetVMTHolder(table.get());
    view.SetCheckboxes(true);
    view.SetItemChecked(1, true);
    // Drops whatever the preparation above has reported, so the list holds only the calls made by
    // InvertChecked.
    view.Changes.clear();
    view.InvertChecked();
    // One report per row from top to bottom, each with the new state: only row 1 was checked, so
    // it alone turns to false.
    EXPECT_EQ(view.Changes, (QList<QPair<int, bool>>{{0, true}, {1, false}, {2, true}}));
    EXPECT_TRUE(view.ItemChecked(0));
    EXPECT_FALSE(view.ItemChecked(1));
    EXPECT_EQ(view.CheckBoxColumn(), 0);
}

namespace {

// True when a V accepts this call from outside the class. It has to be a template, since in
// ordinary code an invalid call would be a compile error and not a false result.
template <class V>
concept OldViewMovesTheCheckBox = requires(V &v) { v.SetCheckBoxColumn(1); };

} // namespace

// The older view keeps its check box in the first column, whatever the columns.
TEST(OldVMTListView, CheckBoxStaysInTheFirstColumn)
{
    // The positive case guards the other two: if the method were renamed, those would hold for the
    // wrong reason, but this line would stop the build.
    static_assert(OldViewMovesTheCheckBox<TMyCustomListViewV2>);
    static_assert(!OldViewMovesTheCheckBox<TVMTListView>);
    static_assert(!OldViewMovesTheCheckBox<TMyCustomListView>);
    auto table = OldViewTable(2);
    TVMTListView view;
    view.SetVMTHolder(table.get());
    view.SetCheckboxes(true);
    // Adds a column and changes the mode before the checks, the two changes that might have moved
    // the check box.
    view.SetStatusColumnOn(true);
    view.SetEditModeOn(true);
    EXPECT_EQ(view.CheckBoxColumn(), 0);
    view.SetItemChecked(1, true);
    EXPECT_TRUE(view.ItemChecked(1));
    EXPECT_EQ(view.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Only column 0 answers the check-state role; an invalid value here means that no box is drawn
    // in the next column.
    EXPECT_FALSE(view.model()->index(1, 1).data(Qt::CheckStateRole).isValid());
}
