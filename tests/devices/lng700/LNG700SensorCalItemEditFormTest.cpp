// The row dialog of the LNG700 sensor offset table: the offset from a target, the
// fields, the copy to the other rows, the caption's mode and the keys.

#include "LNG700SensorCalItemEditForm.h"

#include "MySpinEdit.h"
#include "Persistent.h"
#include "ScriptedDialogService.h"
#include "SensorOffsetCalTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TRow
{
    double Source;
    bool SourceValid;
    double Offset;
    bool Learned;
    bool Checked;
    bool Downloaded;
};

struct LNG700RowDialog : public ::testing::Test
{
    TScriptedDialogService Dialogs;
    std::unique_ptr<TSensorOffsetCalTableHolder> Holder{NewObject<TSensorOffsetCalTableHolder>(nullptr)};
    // Declared last, so it is destroyed first, while the table and the scripted dialogs still
    // exist.
    TLNG700_2_Wire_SensorCalOneItemEditForm Form;

    TSensorOffsetCalTableItems *Table() const { return Holder->OffsetCalTable(); }
    TSensorOffsetCalTableItem *Row(int i) const { return Table()->GetItem(i); }
    // Rows in degrees Celsius, numbered from 1; the saved offset is the offset.
    void Fill(const std::vector<TRow> &aRows)
    {
        for (const TRow &r : aRows) {
            auto *row = static_cast<TSensorOffsetCalTableItem *>(Table()->Add());
            // Taken after Add, so the first row gets number 1 and the dialog calls it "Sensor 01".
            row->SetNoIndex(Table()->Count());
            row->SetSourceValueUnit(QStringLiteral("°C"), 32);
            row->SetTargetValueUnit(QStringLiteral("°C"), 32);
            row->SetExtraValueUnit(QStringLiteral("°C"), 32);
            row->SetSourceValue(r.Source);
            row->SetSourceValueValid(r.SourceValid);
            row->SetExtraValue(r.Offset);
            // The dialog takes the saved offset off the reading, so it has to equal the offset
            // that Source contains.
            row->SetSavedOffsetValue(r.Offset);
            // Rows start without a valid target, so a valid one after a test was set by the
            // dialog.
            row->SetTargetValueValid(false);
            row->SetLearned(r.Learned);
            row->SetChecked(r.Checked);
            if (r.Downloaded)
                row->SetItemOkDownloaded();
        }
    }
};

} // namespace

TEST_F(LNG700RowDialog, ATargetGivesTheOffsetFromTheReadingWithoutTheSavedOffset)
{
    Fill({{25.3, true, 0.5, true, true, true}});
    Form.Prepare(Row(0), Table(), false, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
    EXPECT_EQ(Form.SensorNameLabel()->text(), QStringLiteral("Sensor 01"));
    // The box shows the reading and, in brackets, the reading without the saved offset: 25.3 - 0.5
    // = 24.8.
    EXPECT_EQ(Form.MeasuredValueBox()->text(), QStringLiteral("25.3 °C (24.8 °C)"));
    EXPECT_EQ(Form.OffsetValueBox()->text(), QStringLiteral("0.5 °C"));
    EXPECT_TRUE(Form.AutoCalcOffsetCheckBox()->isChecked());
    // While the offset is computed from the target, its field is locked against typing.
    EXPECT_FALSE(Form.NewOffsetValueSPE()->isEnabled());
    Form.TargetValueSPE()->SetValue(25.0);
    // 25.0 - 24.8 gives 0.2. Taking the shown reading instead would give -0.3 and count the old
    // offset twice.
    EXPECT_NEAR(Form.NewOffsetValueSPE()->Value(), 0.2, 1e-9);
    Form.OkGomb()->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_NEAR(Row(0)->ExtraValue(), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(Row(0)->TargetValue(), 25.0);
    EXPECT_TRUE(Row(0)->TargetValueValid());
    EXPECT_TRUE(Row(0)->Learned());
    // The row was downloaded before; the change takes that mark away, as the device still holds
    // the old offset.
    EXPECT_EQ(Row(0)->ItemState(), BTItemS_ItemValueOk);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// Covers both ways out for a row without a reading: a target is turned down and the dialog stays
// open, whereas clearing needs no reading and is accepted.
TEST_F(LNG700RowDialog, ARowWithoutAValidReadingTakesAClearedOffsetButNoComputedOne)
{
    Fill({{-3276.8, false, 1.5, true, true, true}});
    Form.Prepare(Row(0), Table(), false, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
    // A yellow box tells the reading is not valid.
    EXPECT_EQ(Form.MeasuredValueBox()->palette().color(QPalette::Window), QColor(Qt::yellow));
    Form.TargetValueSPE()->SetValue(20.0);
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("One or more of the specified values is incorrect!"));
    Form.OkGomb()->click();
    EXPECT_NE(Form.result(), QDialog::Accepted);
    // The refused OK must leave the row wholly as it was, with its offset, its learned mark and
    // its downloaded state.
    EXPECT_DOUBLE_EQ(Row(0)->ExtraValue(), 1.5);
    EXPECT_TRUE(Row(0)->Learned());
    EXPECT_EQ(Row(0)->ItemState(), BTItemS_ItemValueDownloadedOk);

    // Still the same dialog on the same row. Clearing sets a valid offset of 0 but drops the
    // target and the learned mark, since that 0 was not worked out from a reading.
    Form.ClearOffsetGomb()->click();
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Row(0)->ExtraValue(), 0.0);
    EXPECT_TRUE(Row(0)->ExtraValueValid());
    EXPECT_FALSE(Row(0)->TargetValueValid());
    EXPECT_FALSE(Row(0)->Learned());
    EXPECT_EQ(Row(0)->ItemState(), BTItemS_ItemValueOk);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700RowDialog, UnitsThatDoNotConvertChangeNothing)
{
    Fill({{25.3, true, 0.5, true, true, true}});
    Row(0)->SetTargetValueUnit(QStringLiteral("m"), 45); // metres against degrees
    Form.Prepare(Row(0), Table(), false, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
    Form.TargetValueSPE()->SetValue(25.0);
    // One box is scripted for two tries: the direct call reports only through its return value,
    // while OK shows the message.
    Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("One or more of the specified values is incorrect!"));
    EXPECT_FALSE(Form.ApplySettingsTo(false));
    Form.OkGomb()->click();
    EXPECT_DOUBLE_EQ(Row(0)->ExtraValue(), 0.5);
    EXPECT_EQ(Row(0)->ItemState(), BTItemS_ItemValueDownloadedOk);
    double difference = 0;
    // Unit 45 against unit 32 has no conversion, so the call returns false and the caller must not
    // use the difference.
    EXPECT_FALSE(Form.ConvertedValueDifference(45, 1.0, 32, 1.0, 32, difference));
    // The first value less the second, in the last unit: 212 °F is 100 °C, and 100 - 99 gives 1.
    EXPECT_TRUE(Form.ConvertedValueDifference(33, 212.0, 32, 99.0, 32, difference));
    EXPECT_NEAR(difference, 1.0, 1e-9);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(LNG700RowDialog, TheSettingsGoToTheCheckedOtherRowsEachFromItsOwnReading)
{
    // 1 edited; 2 checked, downloaded with 0.3 in the device; 3 checked without a reading;
    // 4 not checked; 5 checked, not downloaded.
    Fill({{25.3, true, 0.5, true, true, true},
          {24.3, true, 0.3, true, true, true},
          {-3276.8, false, 1.0, true, true, true},
          {30.0, true, 0.7, true, false, true},
          {26.0, true, 0.0, false, true, false}});
    // The list view hands the dialog a copy of its row.
    std::unique_ptr<TSensorOffsetCalTableItem> copy(new TSensorOffsetCalTableItem);
    // The dialog edits this copy, which is a different object from the table's first row. To copy
    // the settings to the others it has to recognise the row they came from by something other
    // than its address.
    copy->Assign(Row(0));
    Form.Prepare(copy.get(), Table(), true, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
    EXPECT_TRUE(Form.UseThisAllOtherCheckBox()->isEnabled());
    Form.UseThisAllOtherCheckBox()->setChecked(true);
    Form.TargetValueSPE()->SetValue(25.0);
    Form.OkGomb()->click();
    ASSERT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_NEAR(copy->ExtraValue(), 0.2, 1e-9);
    // The table's own first row is the edited one: left to the list view's copy-back.
    EXPECT_DOUBLE_EQ(Row(0)->ExtraValue(), 0.5);
    EXPECT_EQ(Row(0)->ItemState(), BTItemS_ItemValueDownloadedOk);

    // Each row gets the target 25.0 less its own reading without offset. Row 1 has 24.3 - 0.3 =
    // 24.0 and gets 1.0. Row 4 has nothing downloaded, so its 26.0 counts as it is and gives -1.0.
    // The edited row's 0.2 itself is not copied to any of them.
    const struct
    {
        int Row;
        double Offset;
        bool Learned;
        bool OffsetValid;
        bool TargetValid;
        TBaseTableItemItemState State;
    } expected[] = {
        {1, 1.0, true, true, true, BTItemS_ItemValueOk},    // raw 24.0
        {2, 0.0, false, true, true, BTItemS_ItemValueOk},   // no reading: 0, not learned (an ok row's offset is valid)
        {3, 0.7, true, true, false, BTItemS_ItemValueDownloadedOk}, // not checked: untouched
        {4, -1.0, true, true, true, BTItemS_ItemValueOk},   // raw is the reading itself
    };
    for (const auto &e : expected) {
        // Row counts from 0, and the trace adds one to match the sensor numbers in the remark
        // above the rows.
        SCOPED_TRACE(e.Row + 1);
        EXPECT_NEAR(Row(e.Row)->ExtraValue(), e.Offset, 1e-9);
        EXPECT_EQ(Row(e.Row)->Learned(), e.Learned);
        EXPECT_EQ(Row(e.Row)->ExtraValueValid(), e.OffsetValid);
        EXPECT_EQ(Row(e.Row)->TargetValueValid(), e.TargetValid);
        EXPECT_EQ(Row(e.Row)->ItemState(), e.State);
    }
    EXPECT_DOUBLE_EQ(Row(1)->TargetValue(), 25.0);
}

TEST_F(LNG700RowDialog, TheCaptionKeepsOneBracketAndOnlyEditingOffersTheCopy)
{
    const QString base = QStringLiteral("Temperature Sensor Correction Table Item");
    const struct
    {
        uint8_t Mode;
        const char *Bracket;
        bool CopyOffered;
    } modes[] = {{3, " [Edit]", true}, {1, " [Add new]", false}, {2, " [Insert new]", false}, {0, "", false}};
    // All modes go through the same dialog one after another, so a bracket that was added without
    // removing the last one would show. Mode 0 comes last and has to give back the bare title.
    for (const auto &m : modes) {
        Form.SetEditMode(m.Mode);
        EXPECT_EQ(Form.windowTitle(), base + QLatin1String(m.Bracket)) << int(m.Mode);
        EXPECT_EQ(Form.UseThisAllOtherCheckBox()->isEnabled(), m.CopyOffered) << int(m.Mode);
    }
}

TEST_F(LNG700RowDialog, EnterStepsToTheNextFieldAndEscCancelsAnywhere)
{
    Fill({{25.3, true, 0.5, true, true, true}});
    Form.Prepare(Row(0), Table(), false, TLNG700_2_Wire_SensorCalOneItemEditForm::emEdit);
    Form.show();
    // Focus can only be checked on a window that is really on the screen, hence the wait before
    // the first key.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    Form.activateWindow();
    // Form.focusWidget gives the form's own focused child, which also works when the window system
    // does not make the window active.
    EXPECT_EQ(Form.focusWidget(), Form.TargetValueSPE());
    QTest::keyClick(Form.TargetValueSPE(), Qt::Key_Return);
    EXPECT_EQ(Form.focusWidget(), Form.OkGomb()); // the new offset is computed, not edited
    // Switching the computation off unlocks the offset field and so adds a stop to the Enter
    // order: target, offset, OK.
    Form.AutoCalcOffsetCheckBox()->click();
    EXPECT_TRUE(Form.NewOffsetValueSPE()->isEnabled());
    Form.TargetValueSPE()->setFocus();
    // The keypad's Enter is a different key code from Return, so both are tried.
    QTest::keyClick(Form.TargetValueSPE(), Qt::Key_Enter);
    EXPECT_EQ(Form.focusWidget(), Form.NewOffsetValueSPE());
    QTest::keyClick(Form.NewOffsetValueSPE(), Qt::Key_Return);
    EXPECT_EQ(Form.focusWidget(), Form.OkGomb());
    // Sent to the checkbox, which holds no text and is not a dialog button, to show that Esc works
    // from any field.
    QTest::keyClick(Form.AutoCalcOffsetCheckBox(), Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(Row(0)->ExtraValue(), 0.5); // Cancel changes nothing
    // Taken last, because showing the form again would upset the visibility check above.
    if (const QString dir = qEnvironmentVariable("VERIMO_SHOT_DIR"); !dir.isEmpty()) {
        Form.show();
        Form.grab().save(dir + QStringLiteral("/lng700_row_dialog.png"));
        Form.hide();
    }
}
