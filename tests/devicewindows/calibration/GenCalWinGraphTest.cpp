// The graph calibration window on a network over the scripted line answered by a
// simulated maker device.

#include "CalWinTestUtil.h"
#include "GraphCalWinTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "DeviceStatusBar.h"
#include "HARTOstGeneric.h"
#include "ScriptedDialogService.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace calwintest;

namespace {

// Gives each test a network on a scripted line, one device engine and the record its windows write
// to. The record is shared because a window's destructor still stores its result there, and tests
// read it after the window is gone. Windows are locals of the test bodies, so they go before the
// network and the engine they use.
struct GraphCalWin : public ::testing::Test
{
    TNetFixture F{false};
    THART_OstGeneric *Engine = nullptr;
    std::shared_ptr<TGraphCalRecord> Record = std::make_shared<TGraphCalRecord>();
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();

    void SetUp() override
    {
        F.Sim = hartosttest::OstSimDevice();
        Engine = F.Net.AddDevice<THART_OstGeneric>(Hart5Key);
    }
    std::unique_ptr<TTestGraphCalWin> Window()
    {
        // Every window made in one test uses the same engine and record, so the counters in the
        // record add up across windows. There is no parameter holder.
        return std::make_unique<TTestGraphCalWin>(Engine, nullptr, Record);
    }
    // Shows the window modally, closing it by force should it stay open.
    int ShowModal(TTestGraphCalWin &w)
    {
        QTimer guard;
        guard.setSingleShot(true);
        // The qualified call goes straight to QDialog::done, past any override and its close
        // query. The code 99 makes the caller's comparison fail after 8 seconds instead of leaving
        // the test hanging.
        QObject::connect(&guard, &QTimer::timeout, &w, [&w] { w.QDialog::done(99); });
        guard.start(8000);
        return w.ShowDeviceCalWindow(0);
    }
};

} // namespace

TEST_F(GraphCalWin, StatusReadGoesOnWithTheSubclass)
{
    auto w = Window();
    EXPECT_EQ(ShowModal(*w), devwin::mrOk);
    EXPECT_EQ(Record->Continued, 1);
    // Opening the window costs exactly one command, 128. The default OnContinue then closes it
    // with OK.
    EXPECT_EQ(F.Line.WrittenCommands(), QList<uint16_t>{128});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GenCalForm"));
}

TEST_F(GraphCalWin, ManualMenuWarnsAndEndsWithCancel)
{
    // Set in the simulated device before the window opens, so the opening status read already
    // reports it. The subclass must then not be continued.
    F.Sim.Maker->StatusBits |= hartost::stManualMode;
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remote mode locked by manual menu!"));
    auto w = Window();
    EXPECT_EQ(ShowModal(*w), devwin::mrCancel);
    EXPECT_EQ(Record->Continued, 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GraphCalWin, FailedFirstReadClosesWithCancel)
{
    F.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Fail(QStringLiteral("Time out")); };
    TScriptedDialogService dialogs; // every question answered Cancel
    auto w = Window();
    EXPECT_EQ(ShowModal(*w), devwin::mrCancel);
    bool warned = false;
    // More than one question may come after the failure, so the warning is looked for in all of
    // them and not at a fixed place.
    for (const auto &r : dialogs.Requests())
        warned = warned || r.Text.contains(QLatin1String("download parameters failed!"));
    EXPECT_TRUE(warned);
    EXPECT_EQ(Record->Continued, 0);
}

TEST_F(GraphCalWin, ClosingClearsEveryHandlerBeforeTheClosedEvent)
{
    // Plays the owner that had its handlers on the network before the window came.
    THARTNetworkHandlerStack::Install(&F.Net, Markers(Calls, QStringLiteral("list")));
    auto w = Window();
    w->SetOnCalWindowClosed([this](QObject *) {
        // Counted before the list's markers go back in, since they would otherwise be counted too.
        Record->InstalledAtClosed = InstalledCount(F.Net);
        // The device list puts its full hook set back.
        THARTNetworkHandlerStack::Install(&F.Net, Markers(Calls, QStringLiteral("list")));
    });
    EXPECT_EQ(ShowModal(*w), devwin::mrOk);
    EXPECT_EQ(w->DeviceStatusBar()->PanelText(TDeviceStatusBar::ConnectionPanel), QStringLiteral("Connected"));
    Calls->clear();
    CallQuietSlots(F.Net);
    EXPECT_TRUE(Calls->isEmpty()); // the window's own while it exists
    // The closed event comes with the destruction and not with the end of ShowModal: until here
    // the markers stayed silent, so the list's handlers were not back yet.
    w.reset();
    // The record starts at -1, so 0 shows both that the event came and that it found every slot
    // empty.
    EXPECT_EQ(Record->InstalledAtClosed, 0);
    Calls->clear();
    CallAllSlots(F.Net);
    EXPECT_EQ(Calls->size(), 8); // the line is no communication engine: eight slots
    for (const QString &c : *Calls) {
        EXPECT_TRUE(c.startsWith(QLatin1String("list:")));
    }
}

TEST_F(GraphCalWin, CloseQueryMatrix)
{
    // The flags up to firstShow are the window's situation, answer is the reply to the question,
    // and the last three are the expected outcome.
    struct Case
    {
        const char *name;
        bool calibrationOk, modify, unsaved, incomplete, firstShow;
        TModalResult answer; // mrNone: nothing asked
        bool mayClose, cancelOn, modifyAfter;
    };
    // With a correct calibration the question comes only if the data is both modified and unsaved.
    // With an incorrect one it comes only if modified data is incomplete and this is not the first
    // show. Leaving clears the modified flag in both cases, but only leaving unsaved data sets
    // CancelOn; staying changes nothing.
    const Case cases[] = {
        {"unchanged", true, false, true, false, false, mrNone, true, false, false},
        {"changed but saved", true, true, false, false, false, mrNone, true, false, true},
        {"unsaved, leave", true, true, true, false, false, mrYes, true, true, false},
        {"unsaved, stay", true, true, true, false, false, mrCancel, false, false, true},
        {"not correct, complete", false, true, false, false, false, mrNone, true, false, true},
        {"incomplete at opening", false, true, false, true, true, mrNone, true, false, true},
        {"incomplete, leave", false, true, false, true, false, mrYes, true, false, false},
        {"incomplete, stay", false, true, false, true, false, mrCancel, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is shared by all cases, so its error is set anew in each round, while the
        // window is a fresh one.
        Engine->FErrStat.error = c.calibrationOk ? 0 : hartost::errCalibrationNotOk;
        auto w = Window();
        w->SetCalModify(c.modify);
        w->Unsaved = c.unsaved;
        w->Incomplete = c.incomplete;
        w->SetFirstShow(c.firstShow);
        TScriptedDialogService dialogs;
        if (c.answer != mrNone)
            dialogs.ExpectMessageDlg(c.answer, c.calibrationOk ? QStringLiteral("Are you sure to exit without saving?")
                                                               : QStringLiteral("calibration of the device is not correct"));
        EXPECT_EQ(w->FormCloseQuery(), c.mayClose);
        EXPECT_EQ(w->CancelOn(), c.cancelOn);
        EXPECT_EQ(w->CalModify(), c.modifyAfter);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST_F(GraphCalWin, EveryCloseGoesThroughTheCloseQuery)
{
    auto w = Window();
    // Replaces the default that closes with OK: only the wait ends, and the window stays open for
    // the closing attempts below.
    w->OnContinue = [](TTestGraphCalWin &win) { win.EndWait(); };
    w->show();
    ASSERT_TRUE(testutil::waitFor([this] { return Record->Continued == 1; }, 3000));
    ASSERT_TRUE(F.WaitIdle());
    // Both flags are needed for the close query to ask, as the matrix above shows.
    w->SetCalModify(true);
    w->Unsaved = true;
    TScriptedDialogService dialogs;
    QTest::keyClick(w.get(), Qt::Key_F4, Qt::AltModifier); // swallowed: nothing asked
    EXPECT_TRUE(w->isVisible());
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The calibration settings changed!"));
    w->close(); // the title bar's close
    EXPECT_TRUE(w->isVisible());
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The calibration settings changed!"));
    w->reject(); // Escape
    EXPECT_TRUE(w->isVisible());
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure to exit without saving?"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->CancelOn());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(GraphCalWin, ErrorAnswersShowTextsWithoutAWriteProtectedReplyAsTheyCame)
{
    auto w = Window();
    // The window is never shown; its handlers are put on the network directly and called by hand
    // below.
    w->Install();
    struct Case
    {
        TRetryErrorMode mode;
        const char *message;
        TModalResult answer;
        const char *shown;
        TRetryErrorMode result;
    };
    // When the process ends at once, the text is shown unchanged and the mode stays. Otherwise the
    // text gets an "Error: " prefix and the mode becomes DecideLater whatever the answer. Mode
    // Next also offers Ignore.
    const Case cases[] = {
        {rt_errMode_immediately_end_process, "INWRITE PROTECT!", mrOk, "INWRITE PROTECT!",
         rt_errMode_immediately_end_process},
        {rt_errMode_immediately_end_process, "Refused INWRITE PROTECT!", mrOk, "Refused INWRITE PROTECT!",
         rt_errMode_immediately_end_process},
        {rt_errMode_immediately_end_process, "PROTECT!", mrOk, "PROTECT!", rt_errMode_immediately_end_process},
        {rt_errMode_EndError, "Timeout", mrRetry, "Error: Timeout", rt_errMode_DecideLater},
        {rt_errMode_Next, "Timeout", mrIgnore, "Retry, Cancel, or jump to the next item (Ignore)?", rt_errMode_DecideLater},
        {rt_errMode_Next, "Timeout", mrCancel, "Error: Timeout", rt_errMode_DecideLater},
        {rt_errMode_Retry, "Timeout", mrRetry, "Error: Timeout", rt_errMode_DecideLater},
    };
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&F.Net);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(c.answer, QString::fromLatin1(c.shown));
        // The handler takes the mode by reference and may overwrite it, so each case passes a
        // copy.
        TRetryErrorMode mode = c.mode;
        h.CmdError(&F.Net, QString::fromLatin1(c.message), 0, mode);
        EXPECT_EQ(mode, c.result);
        QCoreApplication::processEvents(); // a report waits until the handler returned
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        // A scripted text need only be part of the question, so a bare "PROTECT!" would also match
        // a longer message. The exact text is therefore compared here.
        if (c.mode == rt_errMode_immediately_end_process) {
            EXPECT_EQ(dialogs.Requests().front().Text, QString::fromLatin1(c.message)); // shown as it came
        }
    }
}

TEST_F(GraphCalWin, StatusRequestIsIgnoredWhileBusy)
{
    auto w = Window();
    w->Install();
    w->OnContinue = [](TTestGraphCalWin &win) { win.EndWait(); };
    // While the network is busy the request is dropped, not put off: a request kept for later
    // would appear as a second send after the return to idle.
    F.Net.SetSystemStatus(sys_stat_BatchReading);
    w->RequestDeviceStatus();
    EXPECT_EQ(F.Line.Sends, 0);
    F.Net.SetSystemStatus(sys_stat_IDLE);
    w->RequestDeviceStatus();
    EXPECT_TRUE(F.WaitIdle());
    EXPECT_EQ(F.Line.Sends, 1);
    EXPECT_EQ(Record->Continued, 1);
}

TEST_F(GraphCalWin, FormCloseStopsPolling)
{
    auto w = Window();
    F.Net.SetPollingNoWindowModeEnabled(true);
    ASSERT_TRUE(F.Net.AddItemToPollingList(0));
    ASSERT_TRUE(F.Net.DevicePollingOn_ATNoWindowModeEnabled());
    // Three sends show that polling really repeats before it is stopped.
    ASSERT_TRUE(testutil::waitFor([this] { return F.Line.Sends >= 3; }, 3000));
    EXPECT_TRUE(F.Net.GetPollingStateIsProgress());
    w->FormClose();
    // The stop is given up to 3 seconds and is not expected on return from FormClose.
    EXPECT_TRUE(testutil::waitFor([this] { return !F.Net.GetPollingStateIsProgress(); }, 3000));
}

TEST_F(GraphCalWin, BackAndNextSkipDisabledPages)
{
    auto w = Window();
    QTabWidget *pages = w->Calibration_PageControl();
    for (int i = 1; i < 4; ++i)
        pages->addTab(new QWidget, QStringLiteral("Page %1").arg(i));
    // Page 2 lies between the two pages in use: Next goes from 1 to 3 and Back from 3 to 1, then
    // to 0.
    pages->setTabEnabled(2, false);
    pages->setCurrentIndex(1);
    w->NextGombClick();
    EXPECT_EQ(pages->currentIndex(), 3);
    w->BackGombClick();
    EXPECT_EQ(pages->currentIndex(), 1);
    w->BackGombClick();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_FALSE(w->BackGomb()->isEnabled()); // the sensor info page
    EXPECT_TRUE(w->NextGomb()->isEnabled());
}

// Restored from minimised, the window is not shown anew: no second opening read.
TEST_F(GraphCalWin, RestoringFromMinimisedStartsNoSecondStatusRead)
{
    auto w = Window();
    w->OnContinue = [](TTestGraphCalWin &win) { win.EndWait(); };
    w->show();
    ASSERT_TRUE(testutil::waitFor([this] { return Record->Continued == 1; }, 3000));
    ASSERT_TRUE(F.WaitIdle());
    // The opening read is already in this count, so a second one would raise it.
    const int sends = F.Line.Sends;
    w->Calibration_PageControl()->addTab(new QWidget, QStringLiteral("Page 1"));
    // Moved off page 0, because a jump back to the first page would otherwise go unnoticed.
    w->Calibration_PageControl()->setCurrentIndex(1);
    QShowEvent restored;
    // Qt marks events from the window system as spontaneous, and this mark is what tells a restore
    // from a show() by the program.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(w.get(), &restored); // sendEvent would clear the mark
    // Leaves time for a wrongly started read to reach the line before the sends are compared.
    QTest::qWait(50);
    EXPECT_TRUE(F.WaitIdle());
    EXPECT_EQ(F.Line.Sends, sends);
    EXPECT_EQ(Record->Continued, 1);
    EXPECT_EQ(w->Calibration_PageControl()->currentIndex(), 1); // the page stays
}
