// The calibration window bases on a network: borrowing and giving back its
// exchange handlers, showing, batch progress, error answers, keys and pages.

#include "CalWinTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "BaseWizardCalWinForms.h"
#include "ComEngine.h"
#include "DeviceStatusBar.h"
#include "DeviceWaitingAltForms.h"
#include "ScriptedDialogService.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using namespace hartnettest;
using namespace calwintest;

namespace {

// A wizard that counts its hooks.
class TCountingCalWin : public TWizardBaseCalWin
{
public:
    using TWizardBaseCalWin::TWizardBaseCalWin;
    int FirstShows = 0, AfterShows = 0, Inits = 0, NetworkChanges = 0, DeviceChanges = 0;

protected:
    void InitCalWindow() override { ++Inits; }
    void DoFirstShowWindow() override { ++FirstShows; }
    void DoAfterShowWindow() override
    {
        ++AfterShows;
        // This is the one hook here that passes the call on to the base class; the others only
        // count.
        TWizardBaseCalWin::DoAfterShowWindow();
    }
    void DoAfterNetworkChange() override { ++NetworkChanges; }
    void DoAfterDeviceChange() override { ++DeviceChanges; }
};

// Puts three devices on one network and installs marker handlers there in the role of the
// programming window. Each calibration window made by Window() borrows the slots from these
// markers, and ProgrammingHandlersBack() tells whether they were returned. A test that installs
// further handlers or calls slots must clear Calls before it reads the list.
struct BaseCalWinOnNetwork : public ::testing::Test
{
    // Declared before Net, so it is destroyed after it.
    TComEngine Engine; // not opened: a line whose port is closed
    TTestNetwork Net;
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();

    void SetUp() override
    {
        Net.SetComEngine(&Engine);
        for (uint32_t id : {0x100001u, 0x100002u, 0x0A1B2Cu}) {
            TDevice key = Hart5Key;
            key.DevID = id;
            // The count is read before the device is added, so the addresses run 0, 1, 2.
            key.Saddress = uint8_t(Net.GetDeviceCount());
            Net.AddDevice(key);
        }
        // Installed before a window exists, so these are the handlers the window finds and has to
        // save.
        THARTNetworkHandlerStack::Install(&Net, Markers(Calls, QStringLiteral("prog")));
    }
    // Detaches the engine while both objects still exist.
    void TearDown() override { Net.SetComEngine(nullptr); }

    TDev_HartGeneric *Controller(int i) { return Net.GetDevice_(uint8_t(i)); }
    // The caller owns the window; destroying it is one way to make it give the handlers back.
    std::unique_ptr<TCountingCalWin> Window(int device = 0)
    {
        return std::unique_ptr<TCountingCalWin>(NewObject<TCountingCalWin>(nullptr, Controller(device), nullptr));
    }
    // True when all ten slots hold the programming window's own handlers.
    bool ProgrammingHandlersBack()
    {
        Calls->clear();
        CallAllSlots(Net);
        if (Calls->size() != 10)
            return false;
        for (const QString &c : *Calls)
            if (!c.startsWith(QLatin1String("prog:")))
                return false;
        // Ten entries could still be one slot called repeatedly; the set proves that they are ten
        // different ones.
        return QSet<QString>(Calls->begin(), Calls->end()).size() == 10;
    }
};

} // namespace

TEST_F(BaseCalWinOnNetwork, BorrowsTheTenHandlersAndGivesThemBackExactly)
{
    {
        // The inner block ends the window's life before the check below it, so that check sees
        // what the destructor restored.
        auto w = Window();
        // A count of 1 needs InitCalWindow to run after construction: a virtual call from the base
        // constructor would not reach this override.
        EXPECT_EQ(w->Inits, 1);
        EXPECT_EQ(w->HARTNetwork(), &Net);
        EXPECT_TRUE(w->HARTNetworkConnected());
        EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::ConnectionPanel), QStringLiteral("Connected"));
        EXPECT_TRUE(w->FormStatusBar()->PanelText(TDeviceStatusBar::PortPanel).endsWith(QLatin1String(" Closed.")));
        Calls->clear();
        CallQuietSlots(Net);
        EXPECT_TRUE(Calls->isEmpty()) << Calls->join(u' ').toStdString();
        // An empty Calls list could also mean empty slots; the count of ten rules that out.
        EXPECT_EQ(InstalledCount(Net), 10);
        // Calls the installed handler directly, so the text can reach the panel only through the
        // window's own handler.
        THARTNetworkHandlerStack::Installed(&Net).StateChanged(&Engine, QStringLiteral("RX"));
        EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::ExchangePanel), QStringLiteral("RX"));
    }
    EXPECT_TRUE(ProgrammingHandlersBack()) << Calls->join(u' ').toStdString();
}

TEST_F(BaseCalWinOnNetwork, RebindingOnTheSameNetworkNeverStacksTheWindowsOwnHandlers)
{
    auto w = Window(0);
    EXPECT_EQ(w->NetworkChanges, 1);
    w->SetDevice(Controller(1));
    w->SetDevice(Controller(2));
    EXPECT_EQ(w->NetworkChanges, 1); // the same network: no network change
    // Creating the window binds device 0, and the two calls above bind 1 and 2, which makes three
    // changes.
    EXPECT_EQ(w->DeviceChanges, 3);
    // Only the programming handlers are saved. A second level would hold the window's own
    // handlers, and giving back would then restore those instead.
    EXPECT_EQ(w->SavedHandlerDepth(), 1);
    EXPECT_TRUE(w->HARTNetworkConnected());
    // Unbinding returns the handlers while the window is still alive.
    w->SetDevice(nullptr);
    EXPECT_FALSE(w->HARTNetworkConnected());
    EXPECT_EQ(w->FormStatusBar()->PanelText(TDeviceStatusBar::ConnectionPanel), QStringLiteral("Disconnected"));
    EXPECT_TRUE(ProgrammingHandlersBack()) << Calls->join(u' ').toStdString();
    w.reset();
    // Destroying the window after it was unbound must not restore a second time.
    EXPECT_TRUE(ProgrammingHandlersBack());
}

TEST_F(BaseCalWinOnNetwork, FirstShowRunsOnceAfterShowEveryTime)
{
    auto w = Window();
    int shown = 0;
    w->SetOnShowWindow([&](QObject *) { ++shown; });
    for (int i = 0; i < 2; ++i) {
        w->show();
        EXPECT_EQ(shown, i + 1); // at once
        // Unlike the show callback, this hook runs later from the event loop, so the test has to
        // wait for it.
        EXPECT_TRUE(testutil::waitFor([&] { return w->AfterShows == i + 1; }, 2000));
        w->hide();
    }
    EXPECT_EQ(w->FirstShows, 1);
    EXPECT_EQ(w->AfterShows, 2);
}

// A window opened over this one holds the handlers; restoring this one from
// minimised neither takes them back nor runs the show hooks.
TEST_F(BaseCalWinOnNetwork, RestoringFromMinimisedLeavesTheHandlersAndHooksAlone)
{
    auto w = Window();
    int shown = 0;
    w->SetOnShowWindow([&](QObject *) { ++shown; });
    w->show();
    ASSERT_TRUE(testutil::waitFor([&] { return w->AfterShows == 1; }, 2000));
    // These markers act as the window opened on top, which now holds the slots.
    THARTNetworkHandlerStack::Install(&Net, Markers(Calls, QStringLiteral("inner")));
    QShowEvent restored;
    // A spontaneous event is one that comes from the window system, as on restoring; show() sends
    // one without this mark.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    QCoreApplication::instance()->notify(w.get(), &restored); // sendEvent would clear the mark
    // Gives a wrongly queued after-show hook time to run; without the wait the count below could
    // pass too early.
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->AfterShows, 1);
    Calls->clear();
    CallQuietSlots(Net);
    EXPECT_EQ(Calls->size(), 3);
    for (const QString &c : *Calls) {
        EXPECT_TRUE(c.startsWith(QLatin1String("inner:"))) << c.toStdString();
    }
    // The plain show puts the window's own back (as after the device list's unhook).
    w->hide();
    w->show();
    Calls->clear();
    CallQuietSlots(Net);
    EXPECT_TRUE(Calls->isEmpty()) << Calls->join(u' ').toStdString();
}

TEST_F(BaseCalWinOnNetwork, BatchStartWithoutCountShowsNoBarAndProgressNamesTheDevice)
{
    auto w = Window(2);
    w->show();
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    // A count of 0 means the length is unknown, so the wait form appears without its bar.
    h.CmdStart(&Net, 2, 0, sys_stat_ReadSettings);
    TDeviceHozzaferesForm *wait = w->DeviceHozzaferesForm();
    EXPECT_TRUE(wait->isVisible());
    EXPECT_FALSE(wait->ProgressBar()->isVisible());
    EXPECT_TRUE(wait->CancelGomb()->isVisible());
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Node [07]"));
    // The window is locked during the batch, but the wait form must stay usable or its cancel
    // button could not be clicked.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(wait->isEnabled());

    h.CmdStart(&Net, 2, 5, sys_stat_ReadSettings);
    EXPECT_TRUE(wait->ProgressBar()->isVisible());
    // The index counts from 0, so index 1 of 5 puts the bar at 2. The device number is shown from
    // 1 in the same way: device 2 appears as 03.
    h.CmdProgress(&Net, false, 2, 5, 1, 48, QString());
    const QString name = Net.GetDevice(2)->GetCommandNameStr(48);
    // With an empty name the label check below would pass without proving that the command is
    // named.
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(wait->MessageLabel()->text(), QStringLiteral("Device: 03 [0A1B2C], ") + name);
    EXPECT_EQ(wait->ProgressBar()->value(), 2);

    h.CmdEnd(&Net, false);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(wait->isVisible());
}

TEST_F(BaseCalWinOnNetwork, RetryModeAnswersFollowTheQuestion)
{
    auto w = Window();
    struct Case
    {
        TRetryErrorMode mode;
        const char *message;
        TModalResult answer;
        const char *shown;
        TRetryErrorMode result;
    };
    const Case cases[] = {
        // A text without a refused reply behind it is only shown (write protection is state).
        {rt_errMode_immediately_end_process, "INWRITE PROTECT!", mrOk, "Error: INWRITE PROTECT!",
         rt_errMode_immediately_end_process},
        {rt_errMode_EndError, "INWRITE PROTECT!", mrOk, "Error: INWRITE PROTECT!", rt_errMode_EndError},
        {rt_errMode_EndError, "Timeout", mrOk, "Error: Timeout", rt_errMode_EndError},
        {rt_errMode_Next, "Timeout", mrIgnore, "Retry, process Cancel, or jump to the next item (Ignore)?",
         rt_errMode_DecideLater},
        {rt_errMode_Next, "Timeout", mrCancel, "Error: Timeout", rt_errMode_DecideLater},
        {rt_errMode_Next, "Timeout", mrRetry, "Error: Timeout", rt_errMode_DecideLater},
        {rt_errMode_Retry, "Timeout", mrCancel, "Error: Timeout", rt_errMode_DecideLater},
        {rt_errMode_End, "Timeout", mrRetry, "Error: Timeout", rt_errMode_DecideLater},
    };
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(c.answer, QString::fromLatin1(c.shown));
        // The handler overwrites this variable with its decision, so each row starts from its own
        // copy.
        TRetryErrorMode mode = c.mode;
        h.CmdError(&Net, QString::fromLatin1(c.message), 0, mode);
        // Ignore, Cancel and Retry all give rt_errMode_DecideLater here, so this value says only
        // that the decision is still open, not which button was chosen.
        EXPECT_EQ(mode, c.result);
        QCoreApplication::processEvents(); // a report waits until the handler returned
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
}

TEST_F(BaseCalWinOnNetwork, CancelIsAskedOnlyWhileTheWaitFormOffersIt)
{
    auto w = Window();
    const THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(&Net);
    // Starts a batch first, so that the wait form is up and offers its cancel button.
    h.CmdStart(&Net, 0, 3, sys_stat_ReadSettings);
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure the process terminated?"));
    // Starts as false, so the true below must come from the Yes answer; the No answer then has to
    // turn that true back to false.
    bool enabled = false;
    h.CmdCancel(&Net, 0, 3, 1, enabled);
    EXPECT_TRUE(enabled);
    dialogs.ExpectMessageDlg(mrNo);
    h.CmdCancel(&Net, 0, 3, 1, enabled);
    EXPECT_FALSE(enabled);
    // With the button hidden no question may appear: none is scripted for this call, and enabled
    // must keep its value.
    w->DeviceHozzaferesForm()->SetCancelAbortGombVisible(false);
    enabled = true;
    h.CmdCancel(&Net, 0, 3, 1, enabled);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    // The end after a cancel has to unlock the window just as the normal end does.
    h.CmdEndCancel(&Net, 0, 3, 1);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(BaseCalWinOnNetwork, AltF4DoesNotCloseButTheButtonsDo)
{
    auto w = Window();
    w->show();
    QTest::keyClick(w.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(w->isVisible());
    // Closes the window and sets its result even though it was opened with show() and not run as a
    // modal dialog.
    w->EndModal(devwin::mrOk);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), devwin::mrOk);
}

TEST_F(BaseCalWinOnNetwork, NetworkGoneFirstIsForgottenWithoutRestoring)
{
    // Uses a network of its own, because the fixture's network outlives every window made in a
    // test.
    auto net = std::make_unique<TTestNetwork>();
    TDev_HartGeneric *c = net->AddController<TTestDevController<THART_Generic>>(Hart5Key);
    auto w = std::unique_ptr<TCountingCalWin>(NewObject<TCountingCalWin>(net.get(), c, nullptr));
    EXPECT_TRUE(w->HARTNetworkConnected());
    net.reset();
    // The window must drop both pointers when the network dies, or its destructor would reach into
    // freed memory.
    EXPECT_EQ(w->HARTNetwork(), nullptr);
    EXPECT_EQ(w->Device(), nullptr);
    w.reset(); // nothing to give back, nothing touched
}

TEST(WizardBaseCalWin, BackAndNextSkipDisabledPages)
{
    TWizardBaseCalWin w(nullptr);
    w.AfterConstruction();
    QTabWidget *pages = w.CalibrationPageControl();
    for (int i = 0; i < 4; ++i)
        pages->addTab(new QWidget, QStringLiteral("Page %1").arg(i));
    // With page 2 disabled, Next must go from 1 to 3 and Back from 3 to 1.
    pages->setTabEnabled(2, false);
    w.show();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(w.TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Page 0"));
    w.SetActivePageIndex(1);
    w.NextGomb()->click();
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(w.TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Page 3"));
    w.NextGomb()->click(); // the last page
    EXPECT_EQ(pages->currentIndex(), 3);
    w.BackGomb()->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    w.HelpGomb()->click(); // Help goes back as well
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(w.TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Page 0"));
    EXPECT_FALSE(w.HARTNetworkConnected()); // no device: unbound
}

TEST(WizardBaseCalWin, TheHeaderShowsAPageCaptionAsItsTabDoes)
{
    TWizardBaseCalWin w(nullptr);
    w.AfterConstruction();
    // In a tab text "&&" stands for one visible ampersand, since a single one marks a shortcut
    // key; the header has to show it the same way.
    w.CalibrationPageControl()->addTab(new QWidget, QStringLiteral("Calibration data && Info"));
    w.SetActivePageIndex(0);
    EXPECT_EQ(w.TopPanelPageControlCaptionGHP()->text(), QStringLiteral("Calibration data & Info"));
}
