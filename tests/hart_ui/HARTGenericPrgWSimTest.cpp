/*
 * Drives the programming window against simulated devices and compares what it shows with what the
 * simulator holds. SetUp puts two devices on the line; Run then opens the window through the
 * device, runs a test's body while the window is modal, and closes it. The bodies click read and
 * write buttons and wait for the line to go idle, so that checks see finished exchanges. Results
 * of writes are read back from the simulator, and message boxes are answered by a script that has
 * to be filled before the click that raises them.
 */
#include "HartUiTestUtil.h"

#include "MySpinEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace hartuitest;

// The programming window over a pseudo-terminal: the real transport engine, the
// simulator with a HART 5 device at address 0 and a HART 7 device at 1.
class PrgWinOnSimLine : public hartnettest::TSimLineNetworkTest
{
protected:
    void SetUp() override
    {
        RegisterHartUiWindows();
        // The values set here are the ones the read tests expect to find in the edits and labels,
        // so a change here needs a change there.
        THartSimDevice h5 = hartnettest::SimLineDevice(Hart5Key, 5);
        h5.Tag = QStringLiteral("FIVE");
        h5.Message = QStringLiteral("HART FIVE");
        h5.FinalAssemblyNumber = 1234;
        h5.Variables[0].SensorSerialNumber = 777;
        h5.Variables[0].UpperLimit = 50.0f;
        THartSimDevice h7 = hartnettest::SimLineDevice(Hart7Key, 7);
        h7.LongTag = QStringLiteral("Seven long");
        // The simulator gets its devices before the line starts; the network gets the matching
        // keys only afterwards.
        Sim.AddDevice(h5);
        Sim.AddDevice(h7);
        StartLine();
        Net->AddDevice(Hart5Key);
        Net->AddDevice(Hart7Key);
    }
    void TearDown() override
    {
        // The factory is one shared instance, so the registration made in SetUp is wiped before
        // the next test.
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        hartnettest::TSimLineNetworkTest::TearDown();
    }
    // The driver is armed first because ShowDevProgWin stays inside the modal window until the
    // driver closes it. A failed ASSERT in the body leaves only the body, so the window is still
    // closed. The result is false when no dialog came up for the driver, which is why the tests
    // assert it.
    bool Run(int aDevice, const std::function<void(THARTGenericPrgWForm *)> &aBody)
    {
        auto ran = testutil::DriveNextModal([&](QDialog *d) {
            auto *w = qobject_cast<THARTGenericPrgWForm *>(d);
            ASSERT_NE(w, nullptr);
            aBody(w);
            // Exchanges the body left running are finished before the window closes.
            WaitIdle();
            w->done(THARTGenericPrgWForm::mrNo);
        }, 20000);
        Net->GetDevice_(uint8_t(aDevice))->ShowDevProgWin();
        return *ran;
    }
    // A failed ASSERT here returns from this helper only: the failure is recorded with the
    // button's name, and the calling body goes on.
    void ClickAndWait(THARTGenericPrgWForm *w, const char *aButton)
    {
        TPrgWinFixture::Click(w, aButton);
        ASSERT_TRUE(WaitIdle()) << aButton;
    }

    TScriptedDialogService Dialogs;
};

TEST_F(PrgWinOnSimLine, ReadsEveryPageOfAHart5Device)
{
    ASSERT_TRUE(Run(0, [&](THARTGenericPrgWForm *w) {
        ClickAndWait(w, "FinalAssNumRdGomb");
        ClickAndWait(w, "TagDescDateRdGomb");
        ClickAndWait(w, "MessageRdGomb");
        ClickAndWait(w, "SensorInfoRdGomb");
        ClickAndWait(w, "OutputInfoRdGomb");
        EXPECT_EQ(w->FinalAssNumEdit()->IntegerValue(), 1234);
        EXPECT_EQ(w->TagEdit()->text(), QStringLiteral("FIVE"));
        EXPECT_EQ(w->MessageEdit()->text(), QStringLiteral("HART FIVE"));
        // Labels 0 and 2 show the serial number and the upper limit from SetUp, the limit with two
        // decimals: 50.0f as "50.00". The upper range checked below is not set in SetUp and comes
        // from SimLineDevice.
        EXPECT_EQ(w->SensorLabel(0)->text(), QStringLiteral("777"));
        EXPECT_EQ(w->SensorLabel(2)->text(), QStringLiteral("50.00"));
        EXPECT_DOUBLE_EQ(w->UpperRangeEdit()->Value(), 10.0);
        // Values filled in by a read do not count as changes by the user.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
        // HART 5 has no long tag, so its group is hidden for this device.
        EXPECT_TRUE(w->LongTagGroup()->isHidden());
        EXPECT_TRUE(w->StatusPanelText(THARTGenericPrgWForm::sp_Message).endsWith(QStringLiteral(" Opened.")));
    }));
    EXPECT_TRUE(Dialogs.Requests().empty());
}

TEST_F(PrgWinOnSimLine, WritesTagMessageRangeDampingAndFixedCurrentOfAHart7Device)
{
    ASSERT_TRUE(Run(1, [&](THARTGenericPrgWForm *w) {
        ClickAndWait(w, "LongTagRdGomb");
        ClickAndWait(w, "OutputInfoRdGomb");
        EXPECT_EQ(w->LongTagEdit()->text(), QStringLiteral("Seven long"));
        TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("SEVEN"));
        ClickAndWait(w, "TagDescDateWrGomb");
        TPrgWinFixture::Type(w->MessageEdit(), QStringLiteral("NEW MESSAGE"));
        ClickAndWait(w, "MessageWrGomb");
        // Both limits are entered before the one click, since a single button writes the pair.
        w->UpperRangeEdit()->SetValue(20.5);
        w->LowerRangeEdit()->SetValue(1.5);
        ClickAndWait(w, "RangeWrGomb");
        w->DampingEdit()->SetValue(2.5);
        ClickAndWait(w, "DampingWrGomb");
        w->FixCurrentEdit()->SetValue(12.0);
        ClickAndWait(w, "FixCurrentWrGomb");
        // The confirmed writes have cleared the changed state of the edits typed into above.
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
    // A copy taken after the window has closed, so it holds the outcome of all five writes. The
    // tag is also checked in the network's own device data, which must follow a confirmed write.
    const THartSimDevice d = Sim.Device(1);
    EXPECT_EQ(d.Tag, QStringLiteral("SEVEN"));
    EXPECT_EQ(d.Message, QStringLiteral("NEW MESSAGE"));
    EXPECT_FLOAT_EQ(d.UpperRange, 20.5f);
    EXPECT_FLOAT_EQ(d.LowerRange, 1.5f);
    EXPECT_FLOAT_EQ(d.PV().Damping, 2.5f);
    EXPECT_FLOAT_EQ(d.FixedCurrent, 12.0f);
    EXPECT_EQ(Net->GetDevice(1)->DeviceIdentData()->Tag(), QStringLiteral("SEVEN"));
    EXPECT_TRUE(Dialogs.Requests().empty());
}

// What no read of the window brings, it does not write before the user gives it: the
// final assembly number shows "-" and waits for its read, a DAC trim for a typed current.
TEST_F(PrgWinOnSimLine, TheFinalAssemblyNumberAndTheTrimsWaitForAReadOrATypedValue)
{
    ASSERT_TRUE(Run(0, [&](THARTGenericPrgWForm *w) {
        QPushButton *number = w->FindButton(QStringLiteral("FinalAssNumWrGomb"));
        QPushButton *zero = w->FindButton(QStringLiteral("TrimZeroWrGomb"));
        QPushButton *span = w->FindButton(QStringLiteral("TrimSpanWrGomb"));
        EXPECT_EQ(w->FinalAssNumEdit()->text(), QStringLiteral("-"));
        EXPECT_EQ(w->TrimZeroEdit()->text(), QStringLiteral("-"));
        for (QPushButton *write : {number, zero, span})
            EXPECT_FALSE(write->isEnabled()) << write->objectName().toStdString();
        ClickAndWait(w, "FinalAssNumRdGomb");
        EXPECT_EQ(w->FinalAssNumEdit()->IntegerValue(), 1234);
        EXPECT_TRUE(number->isEnabled());
        // A typed value releases only the button of its own edit: zero is enabled, span stays
        // disabled.
        TPrgWinFixture::Type(w->TrimZeroEdit(), QStringLiteral("4.000"));
        EXPECT_TRUE(zero->isEnabled());
        EXPECT_FALSE(span->isEnabled());
    }));
    // HART command 19 writes the final assembly number and 45 trims the zero of the current
    // output. Enabling the buttons must not have sent either.
    EXPECT_EQ(Asked(0, 19), 0);
    EXPECT_EQ(Asked(0, 45), 0);
}

TEST_F(PrgWinOnSimLine, AddressConflictAnsweredNoSendsNothing)
{
    // Counted before the window opens, so the comparison at the end also demands that opening and
    // closing it send nothing.
    const int frames = Sim.FrameCount();
    ASSERT_TRUE(Run(0, [&](THARTGenericPrgWForm *w) {
        // Address 1 is already taken by the HART 7 device, which raises the conflict question.
        w->PollingAddressEdit()->SetValue(1);
        Dialogs.ExpectMessageDlg(mrNo, QStringLiteral("Address conflict!"));
        TPrgWinFixture::Click(w, "PollingAddressWrGomb");
        WaitIdle();
    }));
    EXPECT_EQ(Sim.FrameCount(), frames);
    EXPECT_EQ(Sim.Device(0).PollingAddress, 0);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// A final assembly number written on its own and confirmed leaves the other pending
// changes to Send, which writes them.
TEST_F(PrgWinOnSimLine, AfterAConfirmedFinalAssemblyWriteSendWritesTheOtherChanges)
{
    ASSERT_TRUE(Run(0, [&](THARTGenericPrgWForm *w) {
        ClickAndWait(w, "FinalAssNumRdGomb");
        ClickAndWait(w, "TagDescDateRdGomb");
        w->FinalAssNumEdit()->SetValue(4321);
        TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("NEWFIVE"));
        ClickAndWait(w, "FinalAssNumWrGomb");
        EXPECT_EQ(Sim.Device(0).FinalAssemblyNumber, 4321u);
        // The typed tag is still unsent, so the window counts as changed and Send stays enabled.
        EXPECT_TRUE(w->IsAnyDevSettingsGroupChanged());
        ASSERT_TRUE(w->SendGomb()->isEnabled());
        Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure upload new settings"));
        // Command 18 writes tag, descriptor and date together. Its count is taken just before
        // Send, so the increase of one belongs to that click alone.
        const int before = Asked(0, 18);
        ClickAndWait(w, "SendGomb");
        EXPECT_EQ(Asked(0, 18), before + 1);
        EXPECT_EQ(Asked(0, 19), 1); // the confirmed number is not written again
        EXPECT_FALSE(w->IsAnyDevSettingsGroupChanged());
    }));
    EXPECT_EQ(Sim.Device(0).Tag, QStringLiteral("NEWFIVE"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

// The simulator's write-protected device refuses the tag write: the window shows the
// password text (known by the reply's response code), once the exchange's callback
// has returned, and the edit stays unconfirmed.
TEST_F(PrgWinOnSimLine, AWriteProtectedDeviceGetsThePasswordTextAfterTheExchange)
{
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.WriteProtected = true; });
    ASSERT_TRUE(Run(0, [&](THARTGenericPrgWForm *w) {
        ClickAndWait(w, "TagDescDateRdGomb");
        // The probe tells how deep the program is inside network callbacks. A depth of 0 at the
        // moment of the request means the message was raised outside of them.
        hartnettest::TCallbackProbe probe(Net.get());
        std::vector<int> depths;
        Dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { depths.push_back(probe.Depth()); };
        Dialogs.ExpectMessageDlg(mrOk, QStringLiteral("The device is password protected!"));
        TPrgWinFixture::Type(w->TagEdit(), QStringLiteral("LOCKED"));
        ClickAndWait(w, "TagDescDateWrGomb");
        // The message is raised only after the callback has returned, so it may come later than
        // the idle line that ClickAndWait waits for.
        ASSERT_TRUE(testutil::waitFor([&] { return Dialogs.PendingCount() == 0; }));
        EXPECT_EQ(depths, std::vector<int>{0});
        // The hook holds references to probe and depths, which end with this body, while Dialogs
        // lives on; it has to be cleared here.
        Dialogs.OnRequest = nullptr;
    }));
    EXPECT_EQ(Sim.Device(0).Tag, QStringLiteral("FIVE"));
    EXPECT_EQ(Net->GetDevice(0)->DeviceIdentData()->Tag(), QStringLiteral("FIVE"));
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}
