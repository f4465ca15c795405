// A lost port holds the device list's port commands off until the user connects again
// (Node Settings, or Connect): no refresh on the way switches one back on,
// neither a device window that closes, nor a polling that ends, nor a row selected;
// otherwise Detect would open the port again under a list that stays grey and takes
// no selection. Connected again with the simulator back, the list takes commands:
// Detect finds the devices and Device Settings opens the row's window. The same holds
// when the line goes at any step of stopping polling.

#include "MainFormOnSim.h"

#include "LineLostOnSim.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QRegularExpression>

namespace modemerrorsim {

constexpr int LT101 = 0; // the row and the simulator's index

struct ModemErrorStateOnSim : mainformsim::TMainFormOnSim
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLE_CONFIG), 2);
    }

    // The simulator stopped while the line is idle or busy: the list has told the loss.
    void LoseTheLine()
    {
        Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(mainformsim::PortLostText));
        Sim.Stop();
        ASSERT_TRUE(testutil::waitFor(
            [this] { return List->IsFormDisabledAtModemError() && Dialogs.PendingCount() == 0; }, 15000));
        QCoreApplication::processEvents(); // what the network reports after the loss
    }

    // The port commands are off and stay off through a row selected and a main-window
    // Detect of every network; the ways back are on.
    void ExpectPortCommandsHeldOff()
    {
        EXPECT_TRUE(List->IsFormDisabledAtModemError());
        EXPECT_FALSE(List->DeviceListView->isEnabled());
        Select(LT101);
        for (QAction *a : {List->Action_DeviceDetecting, List->Action_DeviceDetectingAll, List->Action_DeviceSettings,
                           List->Action_TrendWindowOn, List->Action_PollingStartStop,
                           List->Action_DeviceUserCalibration})
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        List->NodeDetectStart();
        EXPECT_FALSE(Net()->DetectingIsProgress());
        EXPECT_FALSE(List->ComEngine()->Connected());
        EXPECT_TRUE(List->Action_NodeSettings->isEnabled()); // the way back on the toolbar
    }

    // The simulator back on the same link and Node Settings confirmed with OK: the list
    // takes commands again, Detect opens the port and finds both devices, and Device
    // Settings opens LT-101's window.
    void ConnectAgainAndOpenTheWindow()
    {
        Link.Close();
        Sim.Stop();
        ASSERT_TRUE(StartSimulator());
        auto driven = testutil::DriveNextModal([](QDialog *dialog) {
            auto *add = qobject_cast<TAddNetworkForm *>(dialog);
            ASSERT_NE(add, nullptr);
            testutil::waitFor([add] { return !add->SelfRefreshProgress(); });
            add->OkGomb()->click();
        });
        List->Action_NodeSettings->trigger();
        ASSERT_TRUE(*driven);
        // The test's short line times again (as after Add Network).
        List->ComEngine()->SetWaitTimeout(uint32_t(TimeoutMs));
        List->ComEngine()->SetGapTime(GapMs);
        EXPECT_FALSE(List->IsFormDisabledAtModemError());
        EXPECT_TRUE(List->DeviceListView->isEnabled());
        DetectAll(2);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(List->Row(LT101)->text(TNodeListForm::colStatus), QStringLiteral("OK!"));
        bool opened = false;
        InSettingsWindow<THARTGenericPrgWForm>(LT101, [&](THARTGenericPrgWForm *) { opened = true; });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    }
};

TEST_F(ModemErrorStateOnSim, LostWhileIdle)
{
    LoseTheLine();
    ASSERT_FALSE(HasFatalFailure());
    ExpectPortCommandsHeldOff();
    ConnectAgainAndOpenTheWindow();
}

TEST_F(ModemErrorStateOnSim, LostWhilePolling)
{
    List->Row(LT101)->setCheckState(TNodeListForm::colNo, Qt::Checked);
    List->Action_PollingStartStop->trigger();
    ASSERT_TRUE(testutil::waitFor([this] { return Net()->GetPollingStateIsProgress(); }, 10000));
    LoseTheLine();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Net()->GetPollingStateIsProgress());
    // The log says why polling ended: the user did not end it.
    const QStringList log = NodeLogLines();
    const auto lost = log.indexOf(QRegularExpression(QStringLiteral("The communication port disappeared.*")));
    const auto ended = log.indexOf(QStringLiteral("End polling: the communication port disappeared."));
    EXPECT_GE(lost, 0) << log.join(u'\n').toStdString();
    EXPECT_GT(ended, lost) << log.join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("End polling by User."))) << log.join(u'\n').toStdString();
    ExpectPortCommandsHeldOff();
    ConnectAgainAndOpenTheWindow();
}

// The programming window's first read cut by the loss, the window closed after.
TEST_F(ModemErrorStateOnSim, LostWhileADeviceWindowReadsAndTheWindowClosedAfter)
{
    mainformsim::TLineLoss line{*this};
    auto ran = line.LoseTheLineInTheNextWindowsRead([](int, const THARTFrame &) { return true; });
    ASSERT_TRUE(RunListCommand(QStringLiteral("Device Settings"), LT101));
    ASSERT_TRUE(*ran);
    ASSERT_FALSE(HasFatalFailure());
    line.ExpectOneBoxInEnglish(0);
    ExpectPortCommandsHeldOff();
    ConnectAgainAndOpenTheWindow();
}

} // namespace modemerrorsim

namespace pollingstoplosssim {

constexpr int TT701 = 0; // lng700.json: the row and the simulator's index

// The steps of stopping polling, each the moment the line goes.
enum class TLossAt {
    BeforeTheStop, // the line has gone, its loss not yet told, when Polling is pressed
    AnswerAwaited, // the stop waits for the answer of the request in flight
    PollingEnds,   // the answer has come and polling ends
    PollingEnded,  // polling has ended, nothing runs on the line
};

struct TLossStep
{
    const char *Name;
    TLossAt At;
};

// TT-701 polled, Polling pressed to stop it and the line lost at one step of the stop:
// whatever the network was doing, the list is grey, the loss told once, and the port
// commands stay off until the user connects again; a right-click on the list's
// caption opens its menu and starts nothing.
struct PortLostAsPollingStops : mainformsim::TMainFormOnSim, ::testing::WithParamInterface<TLossStep>
{
    void SetUp() override
    {
        TMainFormOnSim::SetUp();
        StartWithDevicesFound(QStringLiteral(HARTSIM_EXAMPLES_DIR "/lng700.json"), 3);
    }
    void StartPolling()
    {
        List->Row(TT701)->setCheckState(TNodeListForm::colNo, Qt::Checked);
        List->Action_PollingStartStop->trigger();
        ASSERT_TRUE(Net()->GetPollingStateIsProgress());
        const int before = Sim.ReplyCount(TT701);
        ASSERT_TRUE(testutil::waitFor([&] { return Sim.ReplyCount(TT701) > before + 2; }, 10000));
    }
    void PressPolling() { List->Action_PollingStartStop->trigger(); }
    void LoseTheLineAt(TLossAt aAt)
    {
        switch (aAt) {
        case TLossAt::BeforeTheStop:
            Sim.Stop();
            PressPolling();
            break;
        case TLossAt::AnswerAwaited: {
            mainformsim::TLineLoss line{*this};
            line.HoldNext([](int aIndex, const THARTFrame &) { return aIndex == TT701; });
            ASSERT_TRUE(testutil::waitFor([&] { return Net()->ExchangeInFlight() && Sim.InjectedFaults() > 0; }, 10000));
            PressPolling();
            ASSERT_TRUE(Net()->GetPollingStateIsProgress()); // the stop waits for the answer
            Sim.Stop();
            break;
        }
        case TLossAt::PollingEnds: {
            auto *link = new THARTNetworkEventLinks(List);
            link->FOnPollingEnd = [this](QObject *) { Sim.Stop(); };
            Net()->RegisterLink(link);
            PressPolling();
            ASSERT_TRUE(testutil::waitFor([&] { return !Sim.Running(); }, 10000));
            Net()->UnRegisterLink(link);
            break;
        }
        case TLossAt::PollingEnded:
            PressPolling();
            ASSERT_TRUE(testutil::waitFor([&] { return !Net()->GetPollingStateIsProgress(); }, 10000));
            Sim.Stop();
            break;
        }
    }
    // A right-click on the "Devices list" caption: its menu opens, nothing starts.
    void RightClickTheCaption()
    {
        QGroupBox *box = List->findChild<QGroupBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->title(), QStringLiteral("Devices list"));
        const QPoint at(box->fontMetrics().horizontalAdvance(box->title()) / 2, box->fontMetrics().height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QCoreApplication::sendEvent(box, &event);
        QMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                menu = m;
        ASSERT_NE(menu, nullptr);
        QStringList enabled;
        for (QAction *a : menu->actions())
            if (a->isEnabled() && a->isVisible() && !a->isSeparator())
                enabled << a->text();
        EXPECT_FALSE(enabled.contains(QStringLiteral("Detect"))) << enabled.join(u',').toStdString();
        EXPECT_FALSE(enabled.contains(QStringLiteral("Detect All"))) << enabled.join(u',').toStdString();
        menu->hide();
        QCoreApplication::processEvents();
        EXPECT_FALSE(Net()->DetectingIsProgress());
        EXPECT_EQ(List->RowCount(), 3);
    }
};

TEST_P(PortLostAsPollingStops, TheLossIsToldOnceAndThePortCommandsStayOffUntilConnect)
{
    StartPolling();
    ASSERT_FALSE(HasFatalFailure());
    Dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(mainformsim::PortLostText));
    LoseTheLineAt(GetParam().At);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(testutil::waitFor(
        [this] { return List->IsFormDisabledAtModemError() && Dialogs.PendingCount() == 0; }, 15000));
    // What the network still reports once polling has ended reaches the list too.
    ASSERT_TRUE(testutil::waitFor([this] {
        return !Net()->GetPollingStateIsProgress() && !Net()->ExchangeInFlight()
               && Net()->GetSystemStatus() == sys_stat_IDLE;
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(List->IsFormDisabledAtModemError());
    EXPECT_FALSE(List->DeviceListView->isEnabled());
    for (QAction *a : {List->Action_DeviceDetecting, List->Action_DeviceDetectingAll, List->Action_DeviceSettings,
                       List->Action_PollingStartStop})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(List->Action_Connect->isEnabled());
    EXPECT_EQ(Dialogs.Requests().size(), 1u);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    RightClickTheCaption();
}

INSTANTIATE_TEST_SUITE_P(
    StepsOfTheStop, PortLostAsPollingStops,
    ::testing::Values(TLossStep{"BeforeTheStop", TLossAt::BeforeTheStop},
                      TLossStep{"WhileTheStopAwaitsTheAnswer", TLossAt::AnswerAwaited},
                      TLossStep{"AsTheAnswerEndsPolling", TLossAt::PollingEnds},
                      TLossStep{"AfterPollingEnded", TLossAt::PollingEnded}),
    [](const ::testing::TestParamInfo<TLossStep> &aInfo) { return std::string(aInfo.param.Name); });

} // namespace pollingstoplosssim
