/*
 * Drives a parameter list frame and its edit form against an in-memory parameter holder and checks
 * what a user would see: which rows exist, their marks, texts and colours, and which actions are
 * enabled. PLFAdd puts items into the holder, the frame follows the holder's changes, and the
 * tests look rows up by parameter number after a step, since a change can remove a row. Dialogs
 * are modal, so the scripted answers or the callback that works the form have to be in place
 * before the action that opens them. Visibility comes from matching an item's security bits with
 * the frame's user level, which starts at 17 (0x11).
 */
#include "EditParameterForms.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "ParameterHolder.h"
#include "ParameterList_frame.h"
#include "ParameterStateView.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// An aggregate filled by position, so the member order is the order of the values in the tests'
// braces. {1, pt_Normal, 0} stops before the last member and leaves type at t_pvalue_single.
struct TPLFParam
{
    int number;
    TParamItemBesorolasType group;
    uint16_t security; // 0: open to everyone
    TParamValueType type = t_pvalue_single;
};

// Gives back the new item so that a test can change it later, outside the update, where a change
// reaches the frame on its own. It may also be called inside an update that is already open, as
// the bulk change test does.
TParameterItem *PLFAdd(TParameterHolder &holder, const TPLFParam &p)
{
    // Filled inside one update, as a parameter list load does: the frame sees one bulk change.
    holder.Parameters()->BeginUpdate();
    TParameterItem *item = holder.Parameters()->AddUsed();
    item->SetParameterNumberID(p.number);
    // Field width 2 with zero fill: 1 gives P01 and 12 would give P12. The message and caption
    // checks rely on this form.
    item->SetNumStr(QStringLiteral("P%1").arg(p.number, 2, 10, QLatin1Char('0')));
    item->SetName(QStringLiteral("Param %1").arg(p.number));
    item->SetParamGroup(p.group);
    item->SetSecurityLevel(p.security);
    item->SetValueType(p.type);
    item->SetValueUnitDim(QStringLiteral("m"));
    holder.Parameters()->EndUpdate();
    return item;
}

class ParameterListFrame : public ::testing::Test
{
protected:
    void SetUp() override { frame.SetParameterHolder(&holder); }
    // Searches the frame's current rows and passes over rows that have no item. A null result
    // means that the number has no row, which several tests check for, so a pointer from before a
    // change should be fetched again.
    TParameterListRow *Row(int number) const
    {
        for (TParameterListRow *r : frame.Rows())
            if (r->Item() && r->Item()->ParameterNumberID() == number)
                return r;
        return nullptr;
    }
    // Makes the row current, which is what the edit actions work on. The number needs a row,
    // otherwise a null item is passed on.
    void Select(int number) { frame.ParameterListView()->setCurrentItem(Row(number)); }

    // Declared before the frame and therefore destroyed after it, so the holder outlives the frame
    // that points to it.
    TParameterHolder holder;
    TParameterList_Frame frame;
};

} // namespace

// Security 0 shows a parameter at any level tried here. P04 has 0x08, which shares no bit with
// 0x11, so it gets no row; P05 would pass on security but is left out because of its group.
TEST_F(ParameterListFrame, RowsFollowGroupVisibilityAndMarks)
{
    PLFAdd(holder, {1, pt_Normal, 0});
    PLFAdd(holder, {2, pt_Info, 0x01 | 0x80}); // visible to all, read-only
    PLFAdd(holder, {3, pt_Calibrate, 0x01});   // visible, editable by nobody at 17
    PLFAdd(holder, {4, pt_Service, 0x08});     // service only
    PLFAdd(holder, {5, pt_Hidden, 0});
    PLFAdd(holder, {6, pt_Test, 0});
    // 0x11 holds both bits of level 17. P03 has bit 0 alone and is shown with the RDO mark, while
    // this one is shown without it.
    TParameterItem *changed = PLFAdd(holder, {7, pt_Normal, 0x11});
    changed->SetValue(3);

    // The group here is the index that GroupId reports and GroupHeader takes, so a row can be
    // checked against the header it hangs under.
    struct Expect { int number; int group; const char *rdo; const char *star; };
    const Expect expects[] = {{1, 0, "", ""}, {2, 1, "RDO", ""}, {3, 2, "RDO", ""}, {6, 4, "", ""}, {7, 0, "", "*"}};
    // Seven parameters were added; P04 and P05 have no row, which leaves 5.
    ASSERT_EQ(frame.AktParameterNum(), 5);
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.number);
        TParameterListRow *row = Row(e.number);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GroupId(), e.group);
        EXPECT_EQ(row->parent(), frame.GroupHeader(e.group));
        EXPECT_EQ(row->RdoMark(), QString::fromLatin1(e.rdo));
        EXPECT_EQ(row->ChangedMark(), QString::fromLatin1(e.star));
        EXPECT_EQ(row->NumberText(), QString::number(e.number));
    }
    EXPECT_EQ(Row(1)->text(0), QStringLiteral("P01 Param 1"));
    EXPECT_EQ(frame.GroupHeader(0)->text(0), QStringLiteral("Parameters"));
    EXPECT_EQ(frame.GroupHeader(1)->text(0), QStringLiteral("Info parameters (Read only!)"));
    // Qt answers -1 for an item that is not at the top level of the tree, so a group without
    // visible rows shows no header.
    EXPECT_EQ(frame.ParameterListView()->indexOfTopLevelItem(frame.GroupHeader(3)), -1); // no service row at 17

    // The service level brings in P04, the sixth row, and its text is blue.
    frame.SetUserSecurityLevel(UserSecurityLevel_Service);
    EXPECT_NE(Row(4), nullptr);
    EXPECT_EQ(Row(4)->foreground(0).color(), QColor(Qt::blue));

    // Without grouping the rows themselves move to the top level: the five from before plus P04
    // make 6, with no header counted among them.
    frame.SetGroupViewMode(false);
    EXPECT_FALSE(frame.Action_GroupViewModeOn->isChecked());
    EXPECT_EQ(Row(1)->parent(), nullptr);
    EXPECT_EQ(frame.ParameterListView()->topLevelItemCount(), 6);
}

TEST_F(ParameterListFrame, ItemThatBecomesInvisibleLosesItsRowAtItsNextUpdate)
{
    TParameterItem *item = PLFAdd(holder, {1, pt_Normal, 0x01});
    ASSERT_NE(Row(1), nullptr);
    item->SetSecurityLevel(0x08); // silent: the row stays until the item reports a change
    EXPECT_NE(Row(1), nullptr);
    // A value change makes the frame look at the item again. 0x08 & 0x11 is 0, so the row goes,
    // and as it was the last one the select action is disabled too.
    item->SetValue(2);
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_FALSE(frame.Action_SelectAll->isEnabled());
}

// Unlike a change of an item's own security bits, a change of the user level takes effect on the
// rows at once and in both directions. P02 has security 0 and keeps its row throughout.
TEST_F(ParameterListFrame, ALevelThatNoLongerSeesAParameterRemovesItsRow)
{
    PLFAdd(holder, {1, pt_Normal, 0x01}); // seen by the levels with bit 0
    PLFAdd(holder, {2, pt_Normal, 0});
    ASSERT_NE(Row(1), nullptr);
    frame.SetUserSecurityLevel(18); // 0x12: bit 0 is off
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_NE(Row(2), nullptr);
    EXPECT_EQ(frame.AktParameterNum(), 1);
    frame.SetUserSecurityLevel(UserSecurityLevel_Normal);
    EXPECT_NE(Row(1), nullptr);
}

TEST_F(ParameterListFrame, IntegerValueTextAndStatusColouring)
{
    TParameterItem *item = PLFAdd(holder, {1, pt_Normal, 0, t_pvalue_integer});
    item->SetValue(7);
    // Confirms the value, so the item starts the status cases without a pending change. The text
    // is padded to four digits, 7 giving 0007.
    item->ValueChangeOK();
    EXPECT_EQ(Row(1)->text(1), QStringLiteral("0007"));

    // With index -1 the status text decides: an empty text and the two OK forms stay plain,
    // Timeout turns red and bold. With another index the index decides, 0 being plain and 2 red,
    // although both cases have the same empty text.
    struct Case { int index; const char *status; bool red; };
    const Case cases[] = {{-1, "Ok - saved", false}, {-1, "OK!", false}, {-1, "", false},
                          {-1, "Timeout", true},     {0, "", false},     {2, "", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        item->SetStatus(QString::fromLatin1(c.status));
        item->SetStatusIndex(c.index);
        EXPECT_EQ(Row(1)->foreground(3).color() == QColor(Qt::red), c.red);
        EXPECT_EQ(Row(1)->font(3).bold(), c.red);
    }
    // The loop ended on index 2 with an empty status, so this text can come from nothing but the
    // index.
    EXPECT_EQ(Row(1)->text(3), QStringLiteral("The parameter is outside the allowable range, the value is too small"));

    item->SetValue(8); // "*" mark, status "OK!" clears it
    // Brings the index back from 2 to -1, so that the status text counts again. Timeout then
    // leaves the mark in place, and OK! takes it away.
    item->SetStatusIndex(-1);
    item->SetStatus(QStringLiteral("Timeout"));
    EXPECT_EQ(Row(1)->ChangedMark(), QStringLiteral("*"));
    item->SetStatus(QStringLiteral("OK!"));
    EXPECT_EQ(Row(1)->ChangedMark(), QString());
}

// Checks the mapping from status index to icon and text without a frame. Indexes -1, 8 and 9 pass
// the item's own text through and 0, 1, 4, 6 and 7 replace it. 42 stands for an index the table
// does not know and is treated like -1.
TEST(ParameterStateView, StatusTable)
{
    struct Case { int index; int icon; bool ownText; };
    const Case cases[] = {{-1, 0, true}, {0, 2, false}, {1, 3, false}, {4, 5, false}, {6, 5, false},
                          {7, 7, false}, {8, 1, true},  {9, 8, true},  {42, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const TParameterStateView v = ParameterStateView(c.index, QStringLiteral("own"));
        EXPECT_EQ(v.IconIndex, c.icon);
        EXPECT_EQ(v.Text == QLatin1String("own"), c.ownText);
        EXPECT_FALSE(ParameterStateIcon(v.IconIndex).isNull());
    }
}

TEST_F(ParameterListFrame, ChecksFollowItemsExceptMissingParameters)
{
    TParameterItem *normal = PLFAdd(holder, {1, pt_Normal, 0});
    TParameterItem *info = PLFAdd(holder, {2, pt_Info, 0});
    TParameterItem *missing = PLFAdd(holder, {3, pt_Normal, 0});
    // Status index 1 is what makes the frame refuse a check mark on this row.
    missing->SetStatusIndex(1);
    EXPECT_FALSE(frame.Action_SaveToFile->isEnabled());

    // The frame takes the check back during the call, so both the row and the item are found
    // unchecked right after it.
    Row(3)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Row(3)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(missing->Checked());

    Row(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(normal->Checked());
    EXPECT_TRUE(frame.Action_SaveToFile->isEnabled());

    // Replaces the selection instead of adding to it: P01 was checked before and is unchecked
    // afterwards.
    frame.Action_SelectAllInfoParam->trigger();
    EXPECT_FALSE(normal->Checked());
    EXPECT_TRUE(info->Checked());
    // Inverting swaps P01 and P02. P03 was unchecked too and would become checked by a plain
    // inversion, but it is skipped because of its status.
    frame.Action_SelectInvert->trigger();
    EXPECT_TRUE(normal->Checked());
    EXPECT_FALSE(info->Checked());
    EXPECT_FALSE(missing->Checked());
    frame.Action_DeselectAll->trigger();
    EXPECT_FALSE(frame.Action_SaveToFile->isEnabled());
}

TEST_F(ParameterListFrame, ActionsFollowRowsAndSelection)
{
    EXPECT_FALSE(frame.Action_SelectAll->isEnabled());
    EXPECT_FALSE(frame.ParameterPopupMenu()->isEnabled());
    EXPECT_FALSE(frame.Action_EditParameters->isEnabled());
    PLFAdd(holder, {1, pt_Normal, 0});
    // P02 gets a row despite status index 1, yet selecting it disables editing. The selection
    // moves from P01 to P02 to show that the action follows the current row.
    PLFAdd(holder, {2, pt_Normal, 0})->SetStatusIndex(1);
    EXPECT_TRUE(frame.Action_SelectAll->isEnabled());
    EXPECT_TRUE(frame.ParameterPopupMenu()->isEnabled());
    Select(1);
    EXPECT_TRUE(frame.Action_EditParameters->isEnabled());
    Select(2);
    EXPECT_FALSE(frame.Action_EditParameters->isEnabled());
    holder.Parameters()->AddUsed(); // a plain add gets its row at once
    EXPECT_EQ(frame.AktParameterNum(), 3);
    // Detaching the holder empties the list, though the three items still exist in the holder.
    frame.SetParameterHolder(nullptr);
    EXPECT_EQ(frame.AktParameterNum(), 0);
    EXPECT_FALSE(frame.Action_SelectAll->isEnabled());
}

TEST_F(ParameterListFrame, DeletedItemsRowGoesAndBulkChangeResynchronises)
{
    for (int n = 1; n <= 4; ++n)
        PLFAdd(holder, {n, pt_Normal, 0});
    // After the delete this pointer serves as a lookup key and must not be dereferenced.
    TParameterItem *second = holder.Parameters()->Items(1);
    holder.Parameters()->Delete(1);
    EXPECT_EQ(frame.AktParameterNum(), 3);
    EXPECT_EQ(frame.RowOfItem(second), nullptr);
    EXPECT_EQ(Row(2), nullptr);
    for (TParameterListRow *row : frame.Rows()) {
        EXPECT_NE(row->Item(), nullptr);
    }

    TParameterItems *items = holder.Parameters();
    // The list holds P01, P03 and P04 here. Deleting index 0 moves P03 to index 0 and P04 to index
    // 1, which is what the next lines address. The frame has to catch up with the deletion, the
    // changed value, the new group and the added P09 in one go at EndUpdate.
    items->BeginUpdate();
    items->Delete(0);
    items->Items(0)->SetValue(5); // P03, reported only by the bulk change
    items->Items(1)->SetParamGroup(pt_Calibrate);
    items->Items(1)->SetValue(1);
    PLFAdd(holder, {9, pt_Info, 0});
    items->EndUpdate();
    ASSERT_EQ(frame.AktParameterNum(), 3);
    EXPECT_EQ(Row(1), nullptr);
    EXPECT_EQ(Row(3)->text(1), items->Items(0)->ValueInStr());
    EXPECT_EQ(Row(4)->GroupId(), 2);
    EXPECT_EQ(Row(9)->GroupId(), 1);
}

TEST_F(ParameterListFrame, HolderFreedFirstLeavesNoRows)
{
    // Allocated by hand because it has to die before the frame, the reverse of the fixture's own
    // order. It takes the place of the holder set in SetUp.
    auto *own = new TParameterHolder;
    PLFAdd(*own, {1, pt_Normal, 0});
    frame.SetParameterHolder(own);
    EXPECT_EQ(frame.AktParameterNum(), 1);
    delete own;
    EXPECT_EQ(frame.ParameterHolder(), nullptr);
    EXPECT_EQ(frame.AktParameterNum(), 0);
}

TEST_F(ParameterListFrame, NotEditableParametersWarn)
{
    PLFAdd(holder, {2, pt_Info, 0x01 | 0x80});
    PLFAdd(holder, {3, pt_Calibrate, 0x01});
    // The three answers are used up in this order: the edit action on P02, the Return key on P03
    // and the default value action on P03. The wording differs between a read-only parameter and
    // one that the level may not edit.
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The selected parameter (P02) is read only!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The selected parameters (P03) can not be edited!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("(P03) can not be edited!"));
    Select(2);
    frame.Action_EditParameters->trigger();
    Select(3);
    QTest::keyClick(frame.ParameterListView(), Qt::Key_Return);
    // Items(1) is P03, the selected parameter. Its value must be the same after the refused
    // default.
    const float before = holder.Parameters()->Items(1)->Value();
    frame.Action_SetDefaultValue->trigger();
    EXPECT_EQ(holder.Parameters()->Items(1)->Value(), before);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(ParameterListFrame, EditFormWritesIntoTheItem)
{
    TParameterItem *item = PLFAdd(holder, {1, pt_Normal, 0});
    item->SetMinValue(0);
    item->SetMaxValue(100);
    item->SetMinValueCheck(true);
    item->SetMaxValueCheck(true);
    // Starts from 0 so that the reset to -1 by the edit can be seen.
    item->SetStatusIndex(0);
    Select(1);
    // Has to be registered before the trigger, because the action does not come back until the
    // modal form is closed by the click on OkGomb.
    testutil::DriveNextModal([](QDialog *d) {
        auto *form = qobject_cast<TEditParameterForm *>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit parameter value"));
        EXPECT_EQ(form->ParameterNevLabel->text(), QStringLiteral("P01 ="));
        form->ParameterValueSingle_SpinEdit->SetValue(42.5);
        form->OkGomb->click();
    });
    frame.Action_EditParameters->trigger();
    EXPECT_FLOAT_EQ(item->Value(), 42.5f);
    EXPECT_EQ(item->StatusIndex(), -1);
    EXPECT_EQ(Row(1)->text(1), item->ValueInStr());
    EXPECT_EQ(Row(1)->ChangedMark(), QStringLiteral("*"));
}

TEST(EditParameterForm, OkAppliesOnlyChangesAndRefusesBadValues)
{
    TParameterHolder holder;
    TParameterItem *text = PLFAdd(holder, {1, pt_Normal, 0, t_pvalue_string});
    text->SetValueInStrMaxLength(8);
    text->SetValueInStr(QStringLiteral("TAG"));
    text->SetStatusIndex(0);
    TEditParameterForm form;
    form.SetParameterItem(text);
    EXPECT_EQ(form.ParameterItemDigitType_PageList->currentWidget(), form.StringValue_SPage);
    // Nothing was typed, so the call succeeds without writing to the item, and the status set
    // above survives.
    EXPECT_TRUE(form.ApplyEntry()); // unchanged text keeps the status
    EXPECT_EQ(text->StatusIndex(), 0);
    form.StringValue_Edit->setText(QStringLiteral("TANK1"));
    EXPECT_TRUE(form.ApplyEntry());
    EXPECT_EQ(text->ValueInStr(), QStringLiteral("TANK1"));
    EXPECT_EQ(text->StatusIndex(), -1);

    TParameterItem *number = PLFAdd(holder, {2, pt_Normal, 0, t_pvalue_integer});
    number->SetMaxValue(10);
    number->SetMaxValueCheck(true);
    number->SetStatusIndex(0);
    form.SetParameterItem(number);
    EXPECT_EQ(form.ParameterItemDigitType_PageList->currentWidget(), form.IntegerValue_SPage);
    // The item's limit is 10 and the entry is 50. With the edit's own check out of the way the
    // value reaches ApplyEntry, which refuses it with a message and leaves the item's status at 0.
    form.ParameterValueInteger_SpinEdit->SetCheckMaxValue(false); // let the entry pass the edit's own limit
    form.ParameterValueInteger_SpinEdit->SetMaxValue(1000);
    form.ParameterValueInteger_SpinEdit->SetValue(50);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The entered parameter value is not correct!"));
    EXPECT_FALSE(form.ApplyEntry());
    EXPECT_EQ(number->StatusIndex(), 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());

    // The action puts the default into the editor, replacing the refused 50.
    number->SetDefaultValue(3);
    form.Action_SetDefaultValue->trigger();
    EXPECT_EQ(form.ParameterValueInteger_SpinEdit->IntegerValue(), 3);
}
