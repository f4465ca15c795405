/*
 * Checks a parameter frame that edits values, requests sending, takes in device replies and saves
 * or loads files. An edit through the dialog changes the item, checks and stars its row and raises
 * OnParametersChange; the send button raises OnParametersSendButton; the tests then play the
 * device by passing replies in. The fixture records both callbacks, so a test can also prove that
 * nothing was raised. Dialog answers are queued before the call that needs them.
 */
#include "DevIdentDataHolder.h"
#include "FileSizeLimit.h"
#include "ModalDialogHelper.h"
#include "MySpinEdit.h"
#include "ParameterEditForms.h"
#include "ParameterHolder.h"
#include "ParameterSaveAndLoaders.h"
#include "Parameters_frame.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Leaves the item with a confirmed value of 1. ValueChangeOK has to follow SetValue, otherwise the
// row would start with a pending change and the tests on marks would mean nothing.
TParameterItem *PFAdd(TParameterHolder &holder, int number, TParamItemBesorolasType group, uint16_t security = 0,
                      TParamValueType type = t_pvalue_single)
{
    TParameterItem *item = holder.Parameters()->AddUsed();
    item->SetParameterNumberID(number);
    item->SetNumStr(QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0')));
    item->SetParamGroup(group);
    item->SetSecurityLevel(security);
    item->SetValueType(type);
    item->SetValue(1);
    item->ValueChangeOK();
    return item;
}

class ParametersFrame : public ::testing::Test
{
protected:
    // The items are added first and the holder is attached afterwards, so the frame has to build
    // its rows from a list that is already filled. P03 is the read-only one and P04 the
    // calibration parameter.
    void SetUp() override
    {
        PFAdd(holder, 1, pt_Normal);
        PFAdd(holder, 2, pt_Normal);
        PFAdd(holder, 3, pt_Info, 0x01 | 0x80);
        PFAdd(holder, 4, pt_Calibrate, 0);
        frame.SetParameterHolder(&holder);
        frame.OnParametersChange = [this](QObject *, uint8_t number, float) { changes.push_back(number); };
        frame.OnParametersSendButton = [this](QObject *) { ++sends; };
    }
    TParameterListRow *Row(int number) const { return frame.RowOfNumber(number); }
    TParameterItem *Item(int number) const { return holder.Parameters()->GetItemByPID(number); }
    // Edits a row through the double click path, typing aValue into the editor.
    void EditRow(int number, double value)
    {
        // EditSelectedParameter works on the current row, so the selection has to come first.
        frame.ParameterListView()->setCurrentItem(Row(number));
        // The callback is registered before the edit call below, which returns once OkClick has
        // closed the form. The cast also proves that the edit form, and not a question, was the
        // next dialog.
        testutil::DriveNextModal([value](QDialog *d) {
            auto *form = qobject_cast<TParameterEditForm *>(d);
            ASSERT_NE(form, nullptr);
            form->ParameterValueSpinEdit->SetValue(value);
            form->OkClick();
        });
        frame.EditSelectedParameter();
    }

    // Declared before the frame, so it is still alive when the frame is destroyed.
    TParameterHolder holder;
    TParameters_Frame frame;
    std::vector<int> changes;
    int sends = 0;
};

} // namespace

TEST_F(ParametersFrame, CalibrationEditAsksOnlyAtServiceLevel)
{
    frame.SetUserSecurityLevel(UserSecurityLevel_Service);
    frame.ParameterListView()->setCurrentItem(Row(4));
    // Proves that the question really came up; without it the unchanged value below could also
    // mean that no dialog was shown.
    bool asked = false;
    testutil::DriveNextModal([&](QDialog *d) {
        auto *ask = qobject_cast<TUserFigyKritikusParamChangeForm *>(d);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->windowTitle(), QStringLiteral("Attention..."));
        asked = true;
        // Answering No ends the edit before a value is entered: P04 keeps 1 and no change is
        // reported.
        ask->NoGomb->click();
    });
    frame.EditSelectedParameter();
    EXPECT_TRUE(asked);
    EXPECT_FLOAT_EQ(Item(4)->Value(), 1.0f);
    EXPECT_TRUE(changes.empty());

    // At this level the edit form must come at once. A question in between would fail the cast in
    // EditRow.
    frame.SetUserSecurityLevel(UserSecurityLevel_Calibration);
    EditRow(4, 2.5);
    EXPECT_FLOAT_EQ(Item(4)->Value(), 2.5f);
    EXPECT_EQ(changes, std::vector<int>{4});
}

TEST_F(ParametersFrame, UnchangedOkRaisesNothingAndTwoEditsSendOnce)
{
    // 1.0 is the value the item already has, so OK counts as no change: no callback and no check
    // mark.
    EditRow(1, 1.0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Row(1)->checkState(0), Qt::Unchecked);

    EditRow(1, 5.0);
    EditRow(2, 6.0);
    // Two edited rows lead to one send request. The request says nothing about the rows; they are
    // found through their check marks and the items' download flags, which remain set after the
    // click.
    frame.ParametersSendButtonClick();
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(frame.GetParamCheckedNum(), 2);
    for (int n : {1, 2}) {
        EXPECT_EQ(Row(n)->checkState(0), Qt::Checked);
        EXPECT_TRUE(Item(n)->CheckedForDownloadUpload());
        EXPECT_EQ(Row(n)->ChangedMark(), QStringLiteral("*"));
    }
    EXPECT_FALSE(Item(4)->CheckedForDownloadUpload());
}

TEST_F(ParametersFrame, SendWithOnlyReadOnlyRowsRaisesNothing)
{
    // A read-only row can be checked by hand and this enables the button. The click then drops the
    // check, and as nothing is left to send it raises no request and the button is disabled again.
    Row(3)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(frame.ParameterekKuldesGomb->isEnabled());
    frame.ParametersSendButtonClick();
    EXPECT_EQ(Row(3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(frame.ParameterekKuldesGomb->isEnabled());
}

TEST_F(ParametersFrame, RepliesUpdateRows)
{
    EditRow(1, 5.0);
    THART_OstGenericParamItem reply;
    reply.Value = 5;
    reply.Status = QStringLiteral("OK!");
    reply.Dim = QStringLiteral("m");
    // The reply carries the 5 that was entered, so it confirms the edit and clears the star. It
    // also supplies the unit shown in column 2.
    frame.UpdateParameterItem(1, reply);
    EXPECT_EQ(Row(1)->ChangedMark(), QString());
    EXPECT_FALSE(Item(1)->ValueChanged()); // the device's value is confirmed
    EXPECT_EQ(Item(1)->StatusIndex(), pstSavedOk);
    EXPECT_EQ(Row(1)->text(2), QStringLiteral("m"));
    EXPECT_FALSE(Row(1)->font(3).bold());

    EditRow(2, 6.0);
    // An error reply confirms nothing: the star stays and the status is shown bold and red.
    frame.UpdateParameterItemATError(2, QStringLiteral("Timeout"));
    EXPECT_EQ(Row(2)->ChangedMark(), QStringLiteral("*"));
    EXPECT_TRUE(Row(2)->font(3).bold());
    EXPECT_EQ(Row(2)->foreground(3).color(), QColor(Qt::red));

    // A device value beyond the program's limits is the device's value: stored and flagged.
    Item(2)->SetMaxValue(10);
    Item(2)->SetMaxValueCheck(true);
    // The reply still says OK!, but 50 is above the limit of 10. The limit wins over the text: the
    // status becomes pstTooHigh and the star is kept.
    reply.Value = 50;
    frame.UpdateParameterItem(2, reply);
    EXPECT_FLOAT_EQ(Item(2)->Value(), 50.0f);
    EXPECT_EQ(Item(2)->StatusIndex(), pstTooHigh);
    EXPECT_EQ(Row(2)->text(3), QStringLiteral("The parameter is outside the allowable range, the value is too large"));
    EXPECT_EQ(Row(2)->ChangedMark(), QStringLiteral("*"));
    EXPECT_EQ(Row(2)->foreground(3).color(), QColor(Qt::red));
}

TEST_F(ParametersFrame, IntegerShowsFourDigits)
{
    TParameterItem *item = PFAdd(holder, 7, pt_Normal, 0, t_pvalue_integer);
    item->SetValue(7);
    // Brings the rows in line with the items in the holder before the text is read; 7 is shown as
    // 0007.
    frame.UpdateAllParameterItemFromParametersHolderAtUsedState();
    EXPECT_EQ(Row(7)->text(1), QStringLiteral("0007"));
}

TEST_F(ParametersFrame, SaveForcesTheFilterExtensionAndMismatchAnsweredNoShowsNoError)
{
    QTemporaryDir dir;
    // The two devices differ in their type ID alone, 10 against 11, which is enough for the
    // mismatch question later.
    TDeviceIdentData device, other;
    device.SetTypeID(10);
    other.SetTypeID(11);
    frame.SetDeviceInfo(&device);
    TScriptedDialogService dialogs;
    // The chosen name has no extension; the second filter adds .txt to it.
    dialogs.ExpectSaveFile(dir.filePath(QStringLiteral("params")), 2);
    QString name;
    ASSERT_TRUE(frame.ShowSaveDialogAndGetSaveFileName(name));
    EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("params.txt"));

    // Checks the rows so that there is something to save. The file is written while the device
    // with type 10 is set.
    frame.SelectAllItem->trigger();
    const QString parFile = dir.filePath(QStringLiteral("params.par"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The parameters saved successfully done!"));
    frame.SaveParamToFileExecute(parFile);
    ASSERT_TRUE(QFileInfo::exists(parFile));

    // An existing file: Cancel asks for a name again, Yes takes it.
    dialogs.ExpectSaveFile(parFile, 1);
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The file already exists!"));
    dialogs.ExpectSaveFile(parFile, 1);
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The file already exists!"));
    ASSERT_TRUE(frame.ShowSaveDialogAndGetSaveFileName(name));
    EXPECT_EQ(name, parFile);
    dialogs.ExpectSaveFile(QString());
    EXPECT_FALSE(frame.ShowSaveDialogAndGetSaveFileName(name));

    // The file came from type 10 and the frame now has type 11. No ends the load with false, and a
    // further error message would find no scripted answer.
    frame.SetDeviceInfo(&other);
    dialogs.ExpectOpenFile(parFile);
    dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The device type does not match the current one!"));
    EXPECT_FALSE(frame.LoadParamFromFileExecute());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// A save the disk refuses says why under the program's text, and the file saved before
// stays. The process's file size limit stands in for a full disk.
TEST_F(ParametersFrame, AFailedSaveShowsTheSystemsReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    TDeviceIdentData device;
    frame.SetDeviceInfo(&device);
    frame.SelectAllItem->trigger();
    const QString parFile = dir.filePath(QStringLiteral("params.par"));
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The parameters saved successfully done!"));
    frame.SaveParamToFileExecute(parFile);
    // The first save has to succeed, since its content is the reference for what must survive the
    // second one.
    const QByteArray before = testutil::readFile(parFile);
    ASSERT_FALSE(before.isEmpty());
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error while save parameters! (Saved num: 00)\nFile too large"));
    {
        // The limit lives in its own block, so it is lifted again before the file is read back.
        // 100 bytes are too few for this file, and the system's text for that error becomes the
        // second line of the message.
        const TFileSizeLimit limit(100);
        ASSERT_TRUE(limit.Ok());
        frame.SaveParamToFileExecute(parFile);
    }
    EXPECT_EQ(testutil::readFile(parFile), before);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
