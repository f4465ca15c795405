/*
 * Drives the generic device settings window against a simulated device and checks three places
 * after each action: the window itself, the identification data kept by the engine, and the list
 * of HART commands that were sent. Most tests run the window modally through TPrgWinFixture::Run,
 * which hands it to a callback; the others create it, call its handlers directly and delete it
 * themselves. Answers to message boxes are scripted in f.Dialogs before the action that raises
 * them. Edits mark a settings group as changed, and a successful read or write clears that mark.
 */
#include "HartUiTestUtil.h"

#include "DeviceWaitingAltForms.h"
#include "MySpinEdit.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace hartuitest;

namespace {

// The generic window with a count of its auto-update stop hook.
class TCountingPrgWForm : public THARTGenericPrgWForm
{
public:
    using THARTGenericPrgWForm::THARTGenericPrgWForm;
    // Counts the calls of the hook, so a test can tell a queued call from one made at once.
    int Stops = 0;

protected:
    void AutoUpdateStopped() override { ++Stops; }
    // Create is a member of the base class and gets access to the protected part of this class
    // only through this line.
    friend class THARTGenericPrgWForm;
};

// Lists the root's text first and then its direct children in order, so position i in the list
// matches tree item index i. The tree must have a top-level item, as root is used without a check;
// deeper levels are not listed.
QStringList TreeTexts(QTreeWidget *tree)
{
    QStringList out;
    QTreeWidgetItem *root = tree->topLevelItem(0);
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

} // namespace

// ============================================================ change tracking and writes

TEST(HARTGenericPrgWForm, FillingMarksNothingTypingEnablesSendAndTheReadBackClearsIt)
{
    TPrgWinFixture f;
    // The device and the engine start with different tags, so the text in the field shows its
    // source: OLD comes from the engine's data when the window is filled, SIMTAG from the device
    // after the read.
    f.Sim.Tag = QStringLiteral("SIMTAG");
    f.Engine->DeviceIdentData()->SetTag(QStringLiteral("OLD"));
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("OLD"));
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
        TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("NEWTAG"));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Tag));
        EXPECT_TRUE(w->SendGomb()->isEnabled());
        TPrgWinFixture::Click(w, "TagDescDateRdGomb");
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("SIMTAG"));
        // The typed NEWTAG is gone after the read. The field again matches the known device data,
        // so the group mark is cleared and Send is disabled with it.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
    }));
    // Command 13 reads tag, descriptor and date together. It stands alone here, so typing by
    // itself sent nothing.
    EXPECT_EQ(f.Commands(), QList<uint16_t>({13}));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTGenericPrgWForm, UploadWithOnlyTheMessageChangedSendsOnlyCommand17)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        TPrgWinFixture::Type(w->MessageEdit(), QStringLiteral("HELLO WORLD"));
        // The answer has to be scripted before the click, because the click itself leads to the
        // question.
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new settings"));
        w->SendGomb()->click();
        // Checked right after the click and before WaitIdle, while the upload is still on its way
        // and the progress form shows its title.
        EXPECT_EQ(w->ProgressForm()->MessageTitleLabel()->text(), QStringLiteral("Uploading the device settings..."));
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        EXPECT_FALSE(w->SendGomb()->isEnabled());
    }));
    // Command 17 writes the message. No other group was marked as changed, so the upload leaves
    // out the rest.
    EXPECT_EQ(f.Commands(), QList<uint16_t>({17}));
    EXPECT_EQ(f.Sim.Message, QStringLiteral("HELLO WORLD"));
    EXPECT_EQ(f.Engine->DeviceIdentData()->Messages(), QStringLiteral("HELLO WORLD"));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// Send reached while the polling address field still holds the focus (a tool button or a
// shortcut takes none) writes the address the user is typing, not the one from before.
TEST(HARTGenericPrgWForm, SendTakesTheAddressTheUserIsStillTyping)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        TPrgWinFixture::Type(w->MessageEdit(), QStringLiteral("HELLO WORLD"));
        TPrgWinFixture::Type(w->PollingAddressEdit(), QStringLiteral("5"));
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new settings"));
        w->SendGomb()->click();
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
    // Checked with contains and not as a whole list, because the changed message goes out in the
    // same upload.
    EXPECT_TRUE(f.Commands().contains(6));
    EXPECT_EQ(f.Sim.PollingAddress, 5);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTGenericPrgWForm, RefusedWriteKeepsItsGroupShowsThePasswordTextAndRestoresTheIdentification)
{
    TPrgWinFixture f;
    f.Sim.WriteProtected = true;
    f.Sim.Tag = QStringLiteral("OLD");
    // The device and the engine agree on OLD at the start, so a NEWTAG left in the engine's data
    // after the refusal could come only from the failed write.
    f.Engine->DeviceIdentData()->SetTag(QStringLiteral("OLD"));
    f.Engine->DeviceIdentData()->SetDescriptor(QStringLiteral("DESC"));
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("NEWTAG"));
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device is password protected!"));
        TPrgWinFixture::Click(w, "TagDescDateWrGomb");
        ASSERT_TRUE(f.WaitIdle());
        // The report opens once the exchange's callback has returned.
        ASSERT_TRUE(testutil::waitFor([&] { return f.Dialogs.PendingCount() == 0; }));
        // The refused edit isn't lost: the field keeps NEWTAG, its group stays marked and Send
        // stays enabled, so the user can try again. Only the engine's data goes back to the old
        // values, and the keeper that held them for the write is empty again.
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Tag));
        EXPECT_TRUE(w->SendGomb()->isEnabled());
        EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("NEWTAG"));
        EXPECT_FALSE(w->IdentWriteKeeper().AnyHeld());
    }));
    // A single command 18, the write of tag, descriptor and date, means that the refusal wasn't
    // followed by another attempt.
    EXPECT_EQ(f.Commands(), QList<uint16_t>({18}));
    EXPECT_EQ(f.Engine->DeviceIdentData()->Tag(), QStringLiteral("OLD"));
    // The descriptor travels in the same command as the tag, so it has to come through the refusal
    // unchanged as well.
    EXPECT_EQ(f.Engine->DeviceIdentData()->Descriptor(), QStringLiteral("DESC"));
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTGenericPrgWForm, RefusedUploadRestoresEveryWrittenField)
{
    TPrgWinFixture f;
    f.Sim.WriteProtected = true;
    f.Engine->DeviceIdentData()->SetMessages(QStringLiteral("KEEP"));
    // Two groups are changed in this test, so that the upload still has a second write ahead of it
    // when the first is refused.
    f.Engine->DeviceIdentData()->SetFinalAssemblyNumber(7);
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        w->FinalAssNumEdit()->SetValue(99);
        TPrgWinFixture::Type(w->MessageEdit(), QStringLiteral("CHANGED"));
        // The two dialogs come in this order: the question before the upload, then the report of
        // the refusal.
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        f.Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("password protected"));
        w->SendGomb()->click();
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_FinalAssNumber));
        EXPECT_TRUE(w->IsDevSettingsGroupChanged(THARTGenericPrgWForm::dsg_Message));
    }));
    // The final assembly number goes first with command 19. Its refusal ends the upload, so
    // command 17 for the message is not sent, and both groups above remain marked as changed.
    EXPECT_EQ(f.Commands(), QList<uint16_t>({19}));
    EXPECT_EQ(f.Engine->DeviceIdentData()->FinalAssemblyNumber(), 7u);
    EXPECT_EQ(f.Engine->DeviceIdentData()->Messages(), QStringLiteral("KEEP"));
}

TEST(HARTGenericPrgWForm, Hart5HasNoLongTagGroupAndItsButtonsSendNothing)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        EXPECT_TRUE(w->LongTagGroup()->isHidden());
        TPrgWinFixture::Click(w, "LongTagRdGomb");
        TPrgWinFixture::Click(w, "LongTagWrGomb");
        // Nothing should be running here; the wait gives a wrongly started command the time to
        // show up in the list checked below.
        f.WaitIdle();
    }));
    EXPECT_TRUE(f.Commands().isEmpty());
}

TEST(HARTGenericPrgWForm, Hart7ReadsAndWritesTheLongTag)
{
    TPrgWinFixture f(Hart7Key);
    // Longer than the 8 characters of the short tag and in mixed case, which the packed characters
    // of the short tag can't carry.
    f.Sim.LongTag = QStringLiteral("Tank 4 level");
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        EXPECT_FALSE(w->LongTagGroup()->isHidden());
        TPrgWinFixture::Click(w, "LongTagRdGomb");
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_EQ(w->LongTagEdit()->text(), QStringLiteral("Tank 4 level"));
        TPrgWinFixture::Type(w->LongTagEdit(), QStringLiteral("Tank 5 level"));
        TPrgWinFixture::Click(w, "LongTagWrGomb");
        ASSERT_TRUE(f.WaitIdle());
    }));
    // Command 20 reads the long tag and 22 writes it, one command for each button.
    EXPECT_EQ(f.Commands(), QList<uint16_t>({20, 22}));
    EXPECT_EQ(f.Sim.LongTag, QStringLiteral("Tank 5 level"));
    EXPECT_EQ(f.Engine->DeviceIdentData()->LongTag(), QStringLiteral("Tank 5 level"));
}

TEST(HARTGenericPrgWForm, AddressConflictAnsweredNoSendsNothingAndShowsThePlainNumber)
{
    TPrgWinFixture f;
    f.Net.AddDevice(Hart7Key); // polling address 1
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        // Device 0 asks for the address that the second device already has. The text must show it
        // as (1), without padding or a prefix.
        w->PollingAddressEdit()->SetValue(1);
        f.Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("The address (1) is already in use!"));
        TPrgWinFixture::Click(w, "PollingAddressWrGomb");
        f.WaitIdle();
    }));
    EXPECT_TRUE(f.Commands().isEmpty());
    // Answering No leaves the engine at the old address 0, in step with a device that was sent
    // nothing.
    EXPECT_EQ(f.Engine->DeviceIdentData()->ShortAddress(), 0);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

TEST(HARTGenericPrgWForm, PollingAddressWriteWithoutConflictAsksNothing)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        // No device on this network has address 3, so no dialog is scripted for the write.
        w->PollingAddressEdit()->SetValue(3);
        TPrgWinFixture::Click(w, "PollingAddressWrGomb");
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
    EXPECT_EQ(f.Commands(), QList<uint16_t>({6}));
    EXPECT_EQ(f.Sim.PollingAddress, 3);
    // The address has to change on both sides: the device answers at 3 from now on, and the engine
    // has to address it there.
    EXPECT_EQ(f.Engine->DeviceIdentData()->ShortAddress(), 3);
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
}

// ============================================================ closing

TEST(HARTGenericPrgWForm, ClosingWithoutChangesAsksNothingAndEndsOk)
{
    TPrgWinFixture f;
    // -1 is none of the expected results, so a callback that didn't get as far as reading the
    // result can't pass for mrOk.
    int result = -1;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        result = w->result();
    }));
    EXPECT_EQ(result, THARTGenericPrgWForm::mrOk);
    EXPECT_TRUE(f.Dialogs.Requests().empty());
}

TEST(HARTGenericPrgWForm, ClosingWithChangesAsksAndFollowsTheAnswer)
{
    enum TWay { Escape, TitleBar, ByCode };
    // Each of the three ways to close meets both answers. No closes the window with mrNo, and
    // Cancel keeps it open; the Result of 0 in those rows is just a filler, since the result is
    // compared only for a closed window.
    const struct { TWay Way; TModalResult Answer; bool Open; int Result; } cases[] = {
        {Escape, mrNo, false, THARTGenericPrgWForm::mrNo},
        {TitleBar, mrNo, false, THARTGenericPrgWForm::mrNo},
        {ByCode, mrNo, false, THARTGenericPrgWForm::mrNo},
        {Escape, mrCancel, true, 0},
        {TitleBar, mrCancel, true, 0},
        {ByCode, mrCancel, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "way " << int(c.Way) << " answer " << c.Answer);
        // A new fixture for each case, so a window left open, a changed tag or a dialog from one
        // row can't affect the next.
        TPrgWinFixture f;
        ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
            TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("X"));
            f.Dialogs.ExpectMessageDlg(c.Answer, QStringLiteral("The settings changed!"));
            // The three ways have to end in the same question. EndModal is called with mrCancel,
            // yet the row expects mrNo: the result follows the user's answer, not the code passed
            // in.
            if (c.Way == Escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else if (c.Way == TitleBar)
                w->close();
            else
                w->EndModal(THARTGenericPrgWForm::mrCancel);
            EXPECT_EQ(w->isVisible(), c.Open);
            if (!c.Open) {
                EXPECT_EQ(w->result(), c.Result);
            }
        }));
        EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
        // Dropping the changes or staying in the window must not write the edited tag to the
        // device.
        EXPECT_TRUE(f.Commands().isEmpty());
    }
}

TEST(HARTGenericPrgWForm, EscapeWithAModifierDoesNotClose)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(w->isVisible());
    }));
}

TEST(HARTGenericPrgWForm, ClosingWithChangesAnsweredYesStartsTheUploadAndStaysOpen)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        TPrgWinFixture::Type(w->MessageEdit(), QStringLiteral("BYE"));
        // Yes to the first question doesn't write at once; it goes on to the upload, which asks
        // its own question. Both answers are therefore scripted, in this order.
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("The settings changed!"));
        f.Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload"));
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_TRUE(f.WaitIdle());
        // Yes starts the upload but doesn't close the window, even after the upload has gone
        // through and no change is left.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
    EXPECT_EQ(f.Commands(), QList<uint16_t>({17}));
    EXPECT_EQ(f.Sim.Message, QStringLiteral("BYE"));
}

TEST(HARTGenericPrgWForm, SingleCommandButtonsAreDisabledWhileTheNetworkIsBusy)
{
    TPrgWinFixture f;
    ASSERT_TRUE(f.Run([&](THARTGenericPrgWForm *w) {
        // A sample of read and write buttons from several groups, checked before, during and after
        // the exchange.
        const char *buttons[] = {"TagDescDateRdGomb", "MessageWrGomb", "FinalAssNumRdGomb", "SensorInfoRdGomb"};
        for (const char *name : buttons)
            EXPECT_TRUE(w->FindButton(QString::fromLatin1(name))->isEnabled()) << name;
        // A command of the network's own, outside the window's progress form.
        ASSERT_TRUE(f.Engine->RdPrimaryVariable());
        // The engine call above prepares the command and this one starts it. The status is
        // asserted before the buttons, since they would be enabled for a good reason if nothing
        // were running.
        f.Net.SendOneCmdAtBackground(0);
        ASSERT_EQ(f.Net.GetSystemStatus(), sys_stat_OneCMDAtBackground);
        for (const char *name : buttons)
            EXPECT_FALSE(w->FindButton(QString::fromLatin1(name))->isEnabled()) << name;
        ASSERT_TRUE(f.WaitIdle());
        for (const char *name : buttons)
            EXPECT_TRUE(w->FindButton(QString::fromLatin1(name))->isEnabled()) << name;
        // A button that was disabled before stays so.
        EXPECT_FALSE(w->DeviceIDWrGomb()->isEnabled());
    }));
    EXPECT_EQ(f.Commands(), QList<uint16_t>({1}));
}

// ============================================================ progress, errors, status bar

TEST(HARTGenericPrgWForm, ProgressFormTitleByStateAndBarHiddenForACountOf0)
{
    // No exchange runs here. The start and end handlers are called by hand, with the sender left
    // null, so every state can be tried without a device answering.
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    // Count is the number of commands announced and becomes the maximum of the bar; with 0 there
    // is no known end, so the bar is hidden. The background state shows no form and doesn't lock
    // the window, so its Title and Bar are not compared.
    const struct { TSystemStatus State; uint8_t Count; const char *Title; bool Bar; bool Shown; } cases[] = {
        {sys_stat_GetDevSTATUS, 3, "The device status query...", true, true},
        {sys_stat_ReadSettings, 0, "Device parameters, settings reading...", false, true},
        {sys_stat_SendParams, 2, "Uploading the device settings...", true, true},
        {sys_stat_SendSettings, 4, "Uploading the device settings...", true, true},
        {sys_stat_OneCMD, 0, "Device read / write in progress...", false, true},
        {sys_stat_OneCMDAtBackground, 0, "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.State));
        w->DoOneDeviceCMDStart(nullptr, 0, c.Count, c.State);
        TDeviceHozzaferesForm *form = w->ProgressForm();
        EXPECT_EQ(form->isVisible(), c.Shown);
        // AblakTiltva has to go together with the form: true while the form is shown, false once
        // the end handler has run.
        EXPECT_EQ(w->AblakTiltva(), c.Shown);
        if (c.Shown) {
            EXPECT_EQ(form->MessageTitleLabel()->text(), QString::fromLatin1(c.Title));
            EXPECT_EQ(!form->ProgressBar()->isHidden(), c.Bar);
            if (c.Bar) {
                EXPECT_EQ(form->ProgressBar()->maximum(), c.Count);
            }
        }
        // Also called for the background state, where no form was opened, so the end handler has
        // to cope with that.
        w->DoOneDeviceCMDEnd(nullptr, false);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(w->AblakTiltva());
    }
    delete w;
}

TEST(HARTGenericPrgWForm, ErrorDialogAnswersGiveRetryModes)
{
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    // The handler gets the proposed mode by reference and may change it. The two modes that end
    // the process stay as they are and the user just gets a report. The other two become
    // rt_errMode_DecideLater whatever the answer is, because the question is put only after the
    // handler has returned.
    const struct { TRetryErrorMode Proposed; const char *Message; TModalResult Answer; const char *Shown;
                   TRetryErrorMode Result; } cases[] = {
        {rt_errMode_EndError, "Device : INWRITE PROTECT!", mrOk, "Error: Device : INWRITE PROTECT!", rt_errMode_EndError},
        {rt_errMode_immediately_end_process, "lost", mrOk, "Error: lost", rt_errMode_immediately_end_process},
        {rt_errMode_Next, "bad", mrCancel, "Retry, Cancel, or jump to the next item (Ignore)?", rt_errMode_DecideLater},
        {rt_errMode_Next, "bad", mrRetry, "Error: bad", rt_errMode_DecideLater},
        {rt_errMode_Next, "bad", mrIgnore, "Error: bad", rt_errMode_DecideLater},
        {rt_errMode_EndErrorQuery, "bad", mrCancel, "Error: bad", rt_errMode_DecideLater},
        {rt_errMode_EndErrorQuery, "bad", mrRetry, "Error: bad", rt_errMode_DecideLater},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Message);
        // Shown is compared with a part of the dialog's text: two rows with the same mode and
        // message look for different pieces of it.
        f.Dialogs.ExpectMessageDlg(c.Answer, QString::fromLatin1(c.Shown));
        TRetryErrorMode mode = c.Proposed;
        w->DoOneDeviceCMDError(nullptr, QString::fromLatin1(c.Message), 0, mode);
        EXPECT_EQ(mode, c.Result);
        QCoreApplication::processEvents(); // a report or question waits until the handler returned
    }
    EXPECT_TRUE(f.Dialogs.AllAnsweredAsScripted());
    delete w;
}

TEST(HARTGenericPrgWForm, AutoUpdateTextAndTheStopHook)
{
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<TCountingPrgWForm>(f.Engine, nullptr, 0);
    // 3725 s is 1 hour (3600), 2 minutes (120) and 5 seconds, shown as 1:02:05 with minutes and
    // seconds padded to two digits.
    w->RepeatTimerProgress(nullptr, 3725, 3);
    EXPECT_EQ(w->StatusPanelText(THARTGenericPrgWForm::sp_AutoUpdate), QStringLiteral("Auto update in progress... ( 1:02:05 )"));
    // Zero remaining time means the end of the auto update: the panel is emptied at once, while
    // the stop hook comes later from the event loop.
    w->RepeatTimerProgress(nullptr, 0, 0);
    EXPECT_TRUE(w->StatusPanelText(THARTGenericPrgWForm::sp_AutoUpdate).isEmpty());
    EXPECT_EQ(w->Stops, 0); // queued, not called at once
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Stops, 1);
    delete w;
}

TEST(HARTGenericPrgWForm, LevelMarkInPanel4)
{
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    // The panel is empty until a level is set, so the mark checked below comes from
    // SetUserSecurityLevel.
    EXPECT_TRUE(w->StatusPanelText(THARTGenericPrgWForm::sp_UserLevel).isEmpty());
    w->SetUserSecurityLevel(119);
    EXPECT_EQ(w->StatusPanelText(THARTGenericPrgWForm::sp_UserLevel), QStringLiteral("ClU"));
    EXPECT_EQ(w->StatusPanel(THARTGenericPrgWForm::sp_UserLevel)->palette().color(QPalette::Window), QColor(Qt::yellow));
    delete w;
}

// ============================================================ page tree

TEST(HARTGenericPrgWForm, PageTreeListsThePagesAndRootSelectionOffSelectsNoPage)
{
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    EXPECT_EQ(TreeTexts(w->PageTree()), QStringList({"Device (HART Generic)", "Device Identification", "Sensor Info",
                                                      "Output and PV", "Calibration"}));
    EXPECT_EQ(w->PageControl()->currentIndex(), THARTGenericPrgWForm::pg_Identification);
    // Index 0 is the root, so the first page under it is item 1.
    EXPECT_EQ(w->SelectedTreeItemIndex(), 1);
    EXPECT_EQ(w->CaptionPanel()->text(), QStringLiteral("Device Identification"));
    w->SelectTreeItem(3);
    EXPECT_EQ(w->PageControl()->currentIndex(), THARTGenericPrgWForm::pg_OutputAndPV);
    // With the root page off, selecting the root changes no page: the one chosen before, Output
    // and PV, stays in front.
    w->SelectTreeItem(0);
    EXPECT_EQ(w->PageControl()->currentIndex(), THARTGenericPrgWForm::pg_OutputAndPV);
    w->SetRootElemTabSheetOn(true);
    // The root is already selected from the step above, so another item is chosen first to make
    // the return to 0 a real change of selection.
    w->SelectTreeItem(2);
    w->SelectTreeItem(0);
    EXPECT_EQ(w->PageControl()->currentIndex(), THARTGenericPrgWForm::pg_Device);
    // The root is selected and its page in front at this point. Switching that page off moves the
    // selection to the first item below it, so no hidden page is left selected.
    w->SetRootElemTabSheetOn(false);
    EXPECT_EQ(w->SelectedTreeItemIndex(), 1);
    delete w;
}

TEST(HARTGenericPrgWForm, MinimisingTheWindowMinimisesTheMainWindow)
{
    TPrgWinFixture f;
    // The main window is never handed to w, so w has to find it by itself.
    QMainWindow main;
    main.show();
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    w->show();
    w->setWindowState(Qt::WindowMinimized);
    // The change of window state reaches the widgets as events, which have to be handled before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.isMinimized());
    delete w;
}

// A window that grows while shown (a family's frames shown or filled after it opened)
// is moved back in, rather than left running past the screen's edge.
TEST(HARTGenericPrgWForm, AWindowThatGrowsWhileShownStaysOnTheScreen)
{
    TPrgWinFixture f;
    auto *w = THARTGenericPrgWForm::Create<THARTGenericPrgWForm>(f.Engine, nullptr, 0);
    // An extra widget in the window's own layout; raising its minimum height forces the window to
    // grow, as a frame shown later would.
    auto *tall = new QWidget;
    w->layout()->addWidget(tall);
    const QRect screen = w->screen()->availableGeometry();
    QRect opened, grown;
    // Set up before ShowModalForDevice, which doesn't return until the dialog is closed; the
    // callback runs inside it and closes the window at the end.
    auto ran = testutil::DriveNextModal([&](QDialog *d) {
        opened = d->frameGeometry();
        // Taller by more than the room below it, less than the room above and below.
        const int wanted = opened.height() + (screen.bottom() - opened.bottom()) + 10;
        // A window taller than the screen can't fit wherever it is moved, so the checks below make
        // sense only under this limit.
        ASSERT_LT(wanted, screen.height());
        // Grows in steps of 5 and handles events after each, so that the layout resizes the window
        // and the window can move itself. The limit on h ends the loop if the window doesn't
        // follow.
        for (int h = 10; d->height() < wanted && h < screen.height(); h += 5) {
            tall->setMinimumHeight(h);
            QCoreApplication::processEvents();
        }
        grown = d->frameGeometry();
        d->done(THARTGenericPrgWForm::mrNo);
    });
    w->ShowModalForDevice(0);
    // If the callback didn't run, both rectangles are still empty and the checks below would say
    // nothing.
    ASSERT_TRUE(*ran);
    // Guards the checks that follow: a window that didn't grow would stay on the screen without
    // being moved.
    ASSERT_GT(grown.height(), opened.height());
    EXPECT_GE(grown.top(), screen.top());
    EXPECT_LE(grown.bottom(), screen.bottom()) << grown.y() << " " << grown.height() << " in " << screen.height();
    // Only the height changed, so the correction may move the window up but not sideways.
    EXPECT_EQ(grown.left(), opened.left());
    delete w;
}
