/*
 * Drives the calibration table frame and its point editor against a table of points held in
 * memory, then checks rows, events and enabled controls. Tests that need points build a holder
 * first and give the frame its address, so the holder outlives the frame. The frame's click
 * methods are called directly and block while a dialog is open. The answer is therefore arranged
 * beforehand, through DriveNextModal for the editor and TScriptedDialogService for message boxes.
 */
#include "CalTableContainer.h"
#include "CalibrationTableBTframeU.h"
#include "EditCalItemForms.h"
#include "ModalDialogHelper.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// One selection event without its item pointer. Equality is defaulted so that whole vectors can be
// compared, which checks the number and order of events as well as their values.
struct TCalSelection
{
    bool Selected;
    int Index;
    bool operator==(const TCalSelection &) const = default;
};

// A holder with downloaded points at the given targets (sources 1, 2, ...).
void FillDownloaded(TCalTableHolder &h, std::initializer_list<float> targets)
{
    float source = 1;
    for (float t : targets) {
        h.AddNewItem(source++, t, 0);
        // The new point is the last one, hence Count() - 1. The downloaded mark matters to the
        // delete test, where such points are treated differently from new ones.
        h.GetItem(h.Count() - 1)->SetItemOkDownloaded();
    }
}

// Reads seven columns although the view shows five by default: an item keeps texts for columns
// that are not displayed, and text() is empty for one never set. The row must exist, because
// topLevelItem returns null outside the range.
QStringList CalRowTexts(const TCalibrationTableFrame &f, int row)
{
    QStringList out;
    const QTreeWidgetItem *item = f.CalibrationTable_ListView()->topLevelItem(row);
    for (int c = 0; c < 7; ++c)
        out << item->text(c);
    return out;
}

} // namespace

TEST(CalibrationTableFrame, RowsShowValuesStatesAndDashes)
{
    TCalTableHolder h;
    h.AddNewItem(0, 0, 0);
    h.AddNewItem(0, 0, 0);
    h.AddNewItem(0, 0, 0);
    TCalTableOneItem *second = h.GetItem(1);
    second->SetSourceUnitStr(QStringLiteral("mV"));
    second->SetTargetUnitStr(QStringLiteral("pH"));
    // With both values given the point has to count as changed and valid, so its row shows figures
    // instead of dashes.
    second->SetSourceValue(4.5f);
    second->SetTargetValue(7.0f);
    ASSERT_EQ(second->ItemState(), CalItemStateChanged);
    ASSERT_TRUE(second->ValueOkValid());
    TCalTableOneItem *third = h.GetItem(2);
    third->SetTargetValue(3.25f);
    // Only the target was given here, and the point stays in its first-value state. Its row must
    // still print 3.25 while the untouched source shows a dash.
    third->SetValueOkValid(false);
    ASSERT_EQ(third->ItemState(), CalItemStateFirstValue);
    ASSERT_FALSE(third->ValueOkValid());

    TCalibrationTableFrame f;
    f.SetCalTableHolder(&h);
    ASSERT_EQ(f.CalibrationTable_ListView()->topLevelItemCount(), 3);
    EXPECT_EQ(CalRowTexts(f, 1), (QStringList{"01", "4.50", "mV", "7.00", "pH", "0.00", ""}));
    EXPECT_EQ(f.RowImageIndex(1), TCalibrationTableFrame::ImgChanged);
    EXPECT_EQ(CalRowTexts(f, 2).mid(0, 4), (QStringList{"02", "-", "", "3.25"}));
    EXPECT_EQ(CalRowTexts(f, 0).mid(0, 4), (QStringList{"00", "-", "", "-"}));
    EXPECT_EQ(f.RowImageIndex(0), TCalibrationTableFrame::ImgNew);
    // The holder is changed without refilling the frame, so the image index has to follow the
    // item's present state.
    h.GetItem(0)->SetItemOkDownloaded();
    EXPECT_EQ(f.RowImageIndex(0), TCalibrationTableFrame::ImgDownloaded);
    EXPECT_EQ(f.SelectedRow(), 2); // filling selects each row in turn
}

TEST(CalibrationTableFrame, UnknownTargetOffersTheSuggestedValue)
{
    TCalTableHolder h;
    for (int i = 0; i < 4; ++i)
        h.AddNewItem(0, 0, 0); // new points: every target shows "-"
    TCalibrationTableFrame f;
    f.SetPossibleEditMaxTargetValue(14);
    f.SetManualEditModeOn(true);
    f.SetCalTableHolder(&h);
    struct Case { int row; float offered; };
    // With a maximum of 14, row 0 is offered 0, row 1 half of it (7) and row 3 the full 14. This
    // is not an even spread over four points, which would give row 1 about 4.67.
    for (const Case c : {Case{1, 7.0f}, Case{0, 0.0f}, Case{3, 14.0f}}) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(CalRowTexts(f, c.row)[3], QStringLiteral("-"));
        // Starts below every offered value, so a callback that never ran cannot pass for the 0
        // expected of row 0.
        float target = -1, source = -1;
        QString caption;
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            // The cast is unchecked and relies on the next modal dialog being the point editor.
            // The fields are read before Cancel is clicked.
            auto *form = static_cast<TCalItemEditForm *>(d);
            target = form->CalItemTargetValue();
            source = form->CalItemSourceValue();
            caption = form->windowTitle();
            form->CancelGomb()->click();
        });
        EXPECT_FALSE(f.EditTableItem(c.row));
        EXPECT_TRUE(*ran);
        EXPECT_FLOAT_EQ(target, c.offered);
        EXPECT_FLOAT_EQ(source, c.offered);
        EXPECT_EQ(caption, QStringLiteral("Edit Calibration Item... (No. %1)").arg(c.row, 2, 10, QChar('0')));
    }
    EXPECT_EQ(h.Count(), 4);
}

TEST(CalibrationTableFrame, CancelledAddLeavesTheTableAsItWas)
{
    // Two points are already fewer than a minimum of 3. A cancelled add must still take its point
    // away and not keep it to fill the table up.
    for (int minSize : {0, 3}) {
        SCOPED_TRACE(minSize);
        TCalTableHolder h;
        FillDownloaded(h, {4, 7});
        h.SetTableMinSize(minSize);
        TCalibrationTableFrame f;
        f.SetCalTableHolder(&h);
        std::vector<TCalSelection> events;
        // Connected after the holder is set, so selections made while the table is filled are not
        // recorded.
        f.SetOnItemSelectedChanged(
            [&](QObject *, bool selected, int32_t index, TCalTableOneItem *) { events.push_back({selected, index}); });
        ASSERT_TRUE(f.AddNewItem1()->isEnabled());
        auto ran = testutil::DriveNextModal([](QDialog *d) { static_cast<TCalItemEditForm *>(d)->CancelGomb()->click(); });
        f.AddNewItem1Click();
        EXPECT_TRUE(*ran);
        ASSERT_EQ(h.Count(), 2);
        EXPECT_EQ(h.GetItem(1)->TargetValue(), 7.0f);
        EXPECT_EQ(f.CalibrationTable_ListView()->topLevelItemCount(), 2);
        // The new point exists while the editor is open: it is selected as index 2, and its
        // removal is then reported as no selection with -1.
        EXPECT_EQ(events, (std::vector<TCalSelection>{{true, 2}, {false, -1}}));
    }
}

TEST(CalibrationTableFrame, ConfirmedAddKeepsThePointUnlessTheWindowRefuses)
{
    for (bool agree : {true, false}) {
        TCalTableHolder h;
        FillDownloaded(h, {4});
        TCalibrationTableFrame f;
        f.SetPossibleEditMaxTargetValue(14);
        f.SetCalTableHolder(&h);
        int asked = -1;
        // OK in the editor is not final: this handler gets the new point's index, 1 after the
        // single downloaded one, and can refuse through ok. A refusal brings the count back to 1.
        f.SetOnEditANDAddGomb([&](QObject *, int32_t index, bool &ok) {
            asked = index;
            ok = agree;
        });
        auto ran = testutil::DriveNextModal([](QDialog *d) {
            auto *form = static_cast<TCalItemEditForm *>(d);
            form->SetCalItemTargetValue(9.25f);
            form->OkGomb()->click();
        });
        f.AddNewItem1Click();
        EXPECT_TRUE(*ran);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(h.Count(), agree ? 2 : 1);
        if (agree) {
            EXPECT_EQ(h.GetItem(1)->TargetValue(), 9.25f);
            EXPECT_EQ(CalRowTexts(f, 1)[3], QStringLiteral("9.25"));
        }
    }
}

TEST(CalibrationTableFrame, DeleteLeavesDownloadedPointsToTheWindow)
{
    TCalTableHolder h;
    FillDownloaded(h, {4, 7});
    h.AddNewItem(3, 10, 0); // never downloaded
    TCalibrationTableFrame f;
    f.SetCalTableHolder(&h);
    std::vector<int> deleted;
    f.SetOnDelGomb([&](QObject *, int32_t index, bool &) { deleted.push_back(index); });
    TScriptedDialogService dialogs;

    f.CalibrationTable_ListView()->setCurrentItem(f.CalibrationTable_ListView()->topLevelItem(1));
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Permanently delete this item!"));
    f.DeleteItem1Click();
    // Confirmed, yet the point stays: for a downloaded point the frame only passes index 1 to the
    // handler and leaves the removal to it.
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(f.CalibrationTable_ListView()->topLevelItemCount(), 3);

    f.CalibrationTable_ListView()->setCurrentItem(f.CalibrationTable_ListView()->topLevelItem(2));
    dialogs.ExpectMessageDlg(mrCancel);
    f.DeleteItem1Click(); // not confirmed
    dialogs.ExpectMessageDlg(mrYes);
    f.DeleteItem1Click();
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(f.CalibrationTable_ListView()->topLevelItemCount(), 2);
    // Three clicks give two calls: index 1 for the downloaded point, nothing for the cancelled
    // question, and -1 for the new point that the frame removed itself.
    EXPECT_EQ(deleted, (std::vector<int>{1, -1}));
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST(CalibrationTableFrame, VetoedResetChangesNothing)
{
    for (bool allow : {false, true}) {
        TCalTableHolder h;
        FillDownloaded(h, {4, 7, 10});
        TCalibrationTableFrame f;
        f.SetCalTableHolder(&h);
        int index = -1;
        f.SetOnDefaultGomb([&](QObject *, int32_t i, bool &ok) {
            index = i;
            ok = allow;
        });
        f.ResetCalibrationTable1Click();
        // The handler gets 255, which is no row of this table, whether or not it then allows the
        // reset.
        EXPECT_EQ(index, 255);
        // An allowed reset leaves two points, the second with target 0. After a veto all three
        // remain and the second keeps its 7.
        EXPECT_EQ(h.Count(), allow ? 2 : 3);
        EXPECT_EQ(h.GetItem(1)->TargetValue(), allow ? 0.0f : 7.0f);
        EXPECT_EQ(f.CalibrationTable_ListView()->topLevelItemCount(), h.Count());
    }
}

TEST(CalibrationTableFrame, ReadOnlyLeavesOnlyRefresh)
{
    TCalTableHolder h;
    FillDownloaded(h, {4, 7});
    TCalibrationTableBTFrame f;
    // Without a holder even refresh is disabled; setting one enables it.
    EXPECT_FALSE(f.RefreshTableGomb()->isEnabled());
    f.SetCalTableHolder(&h);
    EXPECT_TRUE(f.EditGomb()->isEnabled());
    EXPECT_TRUE(f.UjElemGomb()->isEnabled());
    EXPECT_TRUE(f.TablazatDefaultraGomb()->isEnabled());
    f.SetReadOnlyMode(true);
    EXPECT_FALSE(f.PopupAutoOpen());
    for (QAction *a : {f.EditItem1(), f.AddNewItem1(), f.DeleteItem1(), f.ResetCalibrationTable1()}) {
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    }
    for (QPushButton *b : {f.EditGomb(), f.UjElemGomb(), f.ElemTorleseGomb(), f.TablazatDefaultraGomb()}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    EXPECT_TRUE(f.RefreshCalibrationTable1()->isEnabled());
    EXPECT_TRUE(f.RefreshTableGomb()->isEnabled());
    int refreshed = 0;
    f.SetOnRefreshGomb([&](QObject *) { ++refreshed; });
    // click() does nothing on a disabled button, so the count of 1 also proves that the button
    // works in read-only mode.
    f.RefreshTableGomb()->click();
    EXPECT_EQ(refreshed, 1);
    // No dialog answer is arranged here: the call has to return false without opening the editor.
    EXPECT_FALSE(f.EditTableItem(0));
    EXPECT_EQ(f.EditItem1()->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(f.AddNewItem1()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(f.DeleteItem1()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(f.ResetCalibrationTable1()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(f.RefreshCalibrationTable1()->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST(CalibrationTableFrame, ManualModeWritesBothValues)
{
    for (bool manual : {true, false}) {
        TCalTableHolder h;
        FillDownloaded(h, {4, 7});
        TCalibrationTableFrame f;
        f.SetPossibleEditMaxTargetValue(14);
        f.SetPossibleEditMaxSourceValue(500);
        f.SetManualEditModeOn(manual);
        f.SetCalTableHolder(&h);
        bool sourceShown = false;
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            auto *form = static_cast<TCalItemEditForm *>(d);
            // isVisible() is true only while the dialog is on the screen, so it is sampled inside
            // the callback.
            sourceShown = form->EditCalItemSource_GroupBox()->isVisible();
            // The source is written even when its box is hidden. Outside manual mode the frame
            // must ignore it, and point 0 keeps the source 1 from FillDownloaded.
            form->SetCalItemSourceValue(123.5f);
            form->SetCalItemTargetValue(6.75f);
            form->OkGomb()->click();
        });
        EXPECT_TRUE(f.EditTableItem(0));
        EXPECT_TRUE(*ran);
        EXPECT_EQ(sourceShown, manual);
        EXPECT_EQ(h.GetItem(0)->TargetValue(), 6.75f);
        EXPECT_EQ(h.GetItem(0)->SourceValue(), manual ? 123.5f : 1.0f);
    }
}

TEST(CalibrationTableFrame, ExtraColumnsToggleBackToFive)
{
    // No holder is set, so the columns have to toggle on an empty table too.
    TCalibrationTableFrame f;
    EXPECT_EQ(f.CalibrationTable_ListView()->columnCount(), 5);
    f.SetShowExtraValues(true);
    EXPECT_EQ(f.CalibrationTable_ListView()->columnCount(), 7);
    EXPECT_EQ(f.CalibrationTable_ListView()->headerItem()->text(5), QStringLiteral("Extra Value"));
    f.SetShowExtraValues(false);
    EXPECT_EQ(f.CalibrationTable_ListView()->columnCount(), 5);
}

TEST(CalItemEditForm, ClosingOtherwiseThanOkOrCancelIsCancel)
{
    TCalItemEditForm form;
    // A result code that is neither OK nor Cancel must come back from ShowModal as 2. The same
    // form is then shown again and must return 1, not the earlier result.
    auto ran = testutil::DriveNextModal([](QDialog *d) { d->done(7); });
    EXPECT_EQ(form.ShowModal(), 2);
    EXPECT_TRUE(*ran);
    ran = testutil::DriveNextModal([](QDialog *d) { static_cast<TCalItemEditForm *>(d)->OkGomb()->click(); });
    EXPECT_EQ(form.ShowModal(), 1);
}
