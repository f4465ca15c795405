// A lost port holds the device list's port commands off until the user connects again
// (Node Settings, or Connect): no refresh on the way switches one back on,
// neither a device window that closes, nor a polling that ends, nor a row selected;
// otherwise Detect would open the port again under a list that stays grey and takes
// no selection. Connected again with the simulator back, the list takes commands:
// Detect finds the devices and Device Settings opens the row's window.

#include "MainFormOnSim.h"

#include "LineLostOnSim.h"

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
