// A device's windows opened and closed through its network, with fake windows and
// scripted questions: the polling list follows the measurement and trend windows,
// the trend close questions, the programming and calibration window lines.
#include "HartRecordingTestUtil.h"

#include "ScriptedDialogService.h"

#include <gtest/gtest.h>

using namespace hartrectest;
using namespace devharttest;

namespace {

// Drives one network whose windows and questions are fakes. Members are destroyed in reverse
// order, so the line and its network go before the fake windows and the dialog service they were
// used with.
struct DeviceWindows : public ::testing::Test
{
    TFakeWindows Windows;
    TScriptedDialogService Dialogs;
    TSimLine L;
    // A reference into L, so L has to be declared first.
    TBaseHARTNetwork &Net = L.Net;

    void SetUp() override
    {
        // Any question a test has not scripted fails it, which is why tests that expect silence
        // need no further check.
        Dialogs.OnUnexpected = [](const TScriptedDialogService::TRequest &r) {
            ADD_FAILURE() << "unexpected question: " << r.Text.toStdString();
        };
    }
    // Opens the window through the network, so the polling list is updated as well, then takes the
    // fake from Windows.Trend. HasData is set after the show and decides whether a later close
    // asks a question.
    TFakeTrendWin *OpenTrend(uint8_t dev, bool withData)
    {
        Net.ShowDeviceTrendAblak(dev);
        TFakeTrendWin *w = Windows.Trend;
        w->HasData = withData;
        return w;
    }
    // Null means the device is not in the polling list; the tests use that as their membership
    // check.
    const TPollingListItem *Listed(uint8_t dev) const { return Net.FoundPollingListItemByDevIndexID(dev); }
    bool Polling() const { return Net.GetPollingStateIsProgress(); }
    // Counts from the sends made so far, so earlier traffic cannot satisfy the wait: with 12 sends
    // done and 2 more wanted, the target is 14.
    bool WaitSends(int more)
    {
        const int target = L.Line.Sends + more;
        return testutil::waitFor([&] { return L.Line.Sends >= target; }, 5000);
    }
    // Both conditions are needed, because polling can be told to stop while a request is still
    // waiting for its reply.
    bool WaitPollingEnd()
    {
        return testutil::waitFor([&] { return !Polling() && !Net.ExchangeInFlight(); }, 5000);
    }
};

TEST_F(DeviceWindows, AMeasurementWindowJoinsThePollingListWithoutStartingPolling)
{
    L.Add(0x10);
    Net.ShowDeviceMeroAblak(0, QRect(40, 30, 300, 200));
    // The position is the top left corner of the rectangle passed in, 40 and 30.
    EXPECT_TRUE(Windows.Log.contains(QStringLiteral("meas generic 7 0 at 40,30")));
    ASSERT_NE(Listed(0), nullptr);
    EXPECT_EQ(Listed(0)->fItemType, pit_MeasWinItem);
    EXPECT_EQ(Net.GetMeasWindowNumbers(), 1);
    // Opening a window only registers the device; polling starts with
    // DevicesPollingOn_ATMeasWindowMode, which the tests below call themselves.
    EXPECT_FALSE(Polling());
    TFakeMeasWin *first = Windows.Meas;
    Net.ShowDeviceMeroAblak(0, QRect()); // already open: nothing
    EXPECT_EQ(Windows.Meas, first);
    Net.HideDeviceMeroAblak(0);
    EXPECT_EQ(Listed(0), nullptr);
    EXPECT_EQ(Net.GetMeasWindowNumbers(), 0);
}

TEST_F(DeviceWindows, ClosingTheLastMeasurementWindowStopsPollingAtTheNextReply)
{
    L.Add(0x10);
    Net.ShowDeviceMeroAblak(0, QRect());
    TFakeTrendWin *trend = OpenTrend(0, false);
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    ASSERT_TRUE(WaitSends(2));
    // Hidden on the window itself and not through the network, so the list entry survives. A
    // visible trend window would keep polling alive and spoil the check below.
    trend->Hide(); // its device stays listed
    ASSERT_TRUE(Polling());
    // Taken before the close so that the comparison at the end shows the last reply was received
    // normally and not thrown away.
    const int discards = L.Line.Discards;
    Net.HideDeviceMeroAblak(0);
    EXPECT_TRUE(Polling()) << "the request in flight is answered first";
    EXPECT_TRUE(WaitPollingEnd());
    EXPECT_EQ(L.Line.Discards, discards);
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
}

TEST_F(DeviceWindows, AVisibleTrendWindowKeepsPollingRunning)
{
    L.Add(0x10);
    L.Add(0x20);
    Net.ShowDeviceMeroAblak(0, QRect());
    OpenTrend(1, false);
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    // Device 1 has just a trend window, so hiding its measurement window must neither remove its
    // entry nor mark it for deletion.
    Net.HideDeviceMeroAblak(1); // no measurement window: its trend entry stays
    ASSERT_NE(Listed(1), nullptr);
    EXPECT_FALSE(Listed(1)->fItem_del);
    Net.HideDeviceMeroAblak(0);
    // Six further sends leave time for device 0 to drop out of the polling before the last write
    // is looked at.
    ASSERT_TRUE(WaitSends(6));
    EXPECT_TRUE(Polling());
    // endsWith on a string list compares the whole last entry. Where polling stands at this moment
    // is not fixed, so any of three entries of device 1 is accepted.
    EXPECT_TRUE(L.Writes.endsWith(QStringLiteral("1:1")) || L.Writes.endsWith(QStringLiteral("1:2"))
                || L.Writes.endsWith(QStringLiteral("1:3")));
    // Polling would otherwise still be running when the fixture is torn down.
    Net.DevicesPollingStopImmediately();
    EXPECT_TRUE(WaitPollingEnd());
}

TEST_F(DeviceWindows, ATrendWindowWithoutDataClosesWithoutAQuestion)
{
    L.Add(0x10);
    OpenTrend(0, false);
    ASSERT_NE(Listed(0), nullptr);
    Net.CloseDeviceTrendAblak(0, true);
    EXPECT_TRUE(Dialogs.Requests().empty());
    EXPECT_EQ(Net.GetTrendWindowNumbers(), 0);
    EXPECT_EQ(Listed(0), nullptr);
}

TEST_F(DeviceWindows, TheCloseQueryAsksOnlyToFreeAWindowWithData)
{
    const TDev_HartGeneric *c = L.Add(0x10);
    struct Case
    {
        TModalResult Answer;
        TTrendWinCloseSettings Action;
    };
    // Cancel keeps the window and its list entry, Yes frees the window, and No hides it: the
    // object stays but the device leaves the polling list.
    for (const Case &k : {Case{mrCancel, twcs_None}, Case{mrYes, twcs_WinCloseFree}, Case{mrNo, twcs_WinCloseHide}}) {
        TFakeTrendWin *w = OpenTrend(0, true);
        w->Setting = twcs_WinCloseFree;
        // The device number is printed in hexadecimal, so the 0x10 given to Add reads 000010.
        Dialogs.ExpectMessageDlg(k.Answer, QStringLiteral("Node [07] - [97.10.000010]"));
        EXPECT_EQ(w->UserClose(), k.Action) << k.Answer;
        EXPECT_EQ(Dialogs.Requests().back().Type, mtWarning);
        EXPECT_EQ(Dialogs.Requests().back().Buttons, mbYesNoCancel);
        EXPECT_TRUE(Dialogs.Requests().back().Text.startsWith(QStringLiteral("Are you sure to close the window (")));
        // Hiding keeps the object, so the pointer is null after Yes alone, while the list entry
        // below survives Cancel alone.
        EXPECT_EQ(c->DeviceTrendWin() != nullptr, k.Action != twcs_WinCloseFree);
        EXPECT_EQ(Listed(0) != nullptr, k.Action == twcs_None) << k.Answer;
        // Clears what the answer left behind, so each round opens its window from the same start.
        // After Yes the window is already gone and the call has to cope with that.
        Net.GetDevice_(0)->CloseDevTrendWin(true);
        EXPECT_EQ(Listed(0), nullptr);
    }
    // Hiding, or a window without data, asks nothing.
    TFakeTrendWin *w = OpenTrend(0, true);
    w->Setting = twcs_WinCloseHide;
    EXPECT_EQ(w->UserClose(), twcs_WinCloseHide);
    w->HasData = false;
    w->Setting = twcs_WinCloseFree;
    EXPECT_EQ(w->UserClose(), twcs_WinCloseFree);
    // The three questions come from the loop; the two closes after it added none.
    EXPECT_EQ(Dialogs.Requests().size(), 3u);
}

TEST_F(DeviceWindows, ClosingOneTrendWindowWithDataFollowsTheAnswer)
{
    const TDev_HartGeneric *c = L.Add(0x10);
    struct Case
    {
        TModalResult Answer;
        bool Exists, Shown, Listed;
    };
    // Yes destroys the window, No keeps it hidden and unlisted, and Cancel leaves it shown and
    // listed.
    for (const Case &k : {Case{mrCancel, true, true, true}, Case{mrYes, false, false, false},
                          Case{mrNo, true, false, false}}) {
        OpenTrend(0, true);
        Dialogs.ExpectMessageDlg(k.Answer, QStringLiteral("Any unsaved data will be lost!"));
        Net.CloseDeviceTrendAblak(0, true);
        EXPECT_EQ(c->DeviceTrendWin() != nullptr, k.Exists) << k.Answer;
        // The pointer is tested first because the window no longer exists after Yes.
        EXPECT_EQ(c->DeviceTrendWin() && c->DeviceTrendWin()->Showing(), k.Shown) << k.Answer;
        EXPECT_EQ(Listed(0) != nullptr, k.Listed) << k.Answer;
        Net.GetDevice_(0)->CloseDevTrendWin(true);
    }
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
}

TEST_F(DeviceWindows, NoToAllHidesTheRestWithoutFurtherQuestions)
{
    for (uint32_t id : {0x10u, 0x20u, 0x30u})
        L.Add(id);
    for (uint8_t i = 0; i < 3; ++i)
        OpenTrend(i, true);
    // One answer is scripted for three windows, so a second question would be reported as
    // unexpected.
    Dialogs.ExpectMessageDlg(mrNoToAll, QStringLiteral("Node [07] - [97.10.000010]"));
    Net.CloseAllDeviceTrendAblak(true);
    ASSERT_EQ(Dialogs.Requests().size(), 1u);
    EXPECT_EQ(Dialogs.Requests().front().Buttons, mbYesAllNoAllCancel);
    // No to all hides without freeing: three windows still exist, none is visible, and the polling
    // list is empty.
    EXPECT_EQ(Net.GetTrendWindowNumbers(), 3);
    EXPECT_EQ(Net.GetVisibleTrendWindowNumbers(), 0);
    EXPECT_EQ(Net.PollingListCount(), 0);
}

TEST_F(DeviceWindows, CancelInCloseAllLeavesTheRestOpenAndPollingRunning)
{
    for (uint32_t id : {0x10u, 0x20u, 0x30u})
        L.Add(id);
    for (uint8_t i = 0; i < 3; ++i)
        OpenTrend(i, true)->Setting = twcs_WinCloseFree; // asked although the call hides
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    // Yes frees the first window and Cancel stops at the second, so the third is not asked about
    // and both remaining ones stay visible.
    Dialogs.ExpectMessageDlg(mrYes, QStringLiteral("97.10.000010"));
    Dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("97.10.000020"));
    Net.CloseAllDeviceTrendAblak(false);
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(Net.GetDevice_(0)->DeviceTrendWin(), nullptr);
    EXPECT_TRUE(Net.GetDevice_(1)->DeviceTrendWin()->Showing());
    EXPECT_TRUE(Net.GetDevice_(2)->DeviceTrendWin()->Showing());
    EXPECT_TRUE(Polling());
    const int sends = L.Line.Sends;
    ASSERT_TRUE(WaitSends(6)) << "polling goes on";
    // Polling can be in progress and paused at once, so a cancelled close must also leave the
    // pause state off.
    EXPECT_FALSE(Net.GetPollingStateIsPaused());
    EXPECT_GT(L.Line.Sends, sends);
    Net.DevicesPollingStopImmediately();
    EXPECT_TRUE(WaitPollingEnd());
}

TEST_F(DeviceWindows, AWindowTheControllerKeepsStaysInThePollingList)
{
    L.Add(0x10);
    // Run with polling off and then on, because a refused close has to leave the entry intact in
    // both states.
    for (bool polling : {false, true}) {
        TFakeTrendWin *w = OpenTrend(0, false);
        w->Recording = true; // the window's own question is answered No
        if (polling) {
            ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
        }
        Net.CloseDeviceTrendAblak(0, true);
        // One close request puts the window's question once, even though the window refuses to go.
        EXPECT_EQ(w->Questions, 1);
        ASSERT_NE(Listed(0), nullptr) << polling;
        EXPECT_EQ(Listed(0)->fItemType, pit_TrendWinItem);
        // An entry can still be in the list while marked for deletion, so finding it is not
        // enough.
        EXPECT_FALSE(Listed(0)->fItem_del);
        EXPECT_EQ(Polling(), polling);
        if (polling) {
            ASSERT_TRUE(WaitSends(4)) << "the device is still polled";
            Net.DevicesPollingStopImmediately();
            ASSERT_TRUE(WaitPollingEnd());
        }
        // With the recording over, the same close succeeds, and the next round starts with a new
        // window and a question count of its own.
        w->Recording = false;
        Net.CloseDeviceTrendAblak(0, true);
        EXPECT_EQ(Net.GetTrendWindowNumbers(), 0);
    }
}

TEST_F(DeviceWindows, ProgrammingAndCalibrationWindowLinesNameTheirOwnDevices)
{
    L.Add(0x10);
    L.Add(0x20);
    QStringList ev;
    Net.SetOnDevProgWinShow([&](QObject *, int32_t n, int32_t d) { ev << QStringLiteral("prog shown %1 %2").arg(n).arg(d); });
    Net.SetOnDevProgWinClose([&](QObject *, int32_t n, int32_t d) { ev << QStringLiteral("prog closed %1 %2").arg(n).arg(d); });
    Net.SetOnDevCalWinShow([&](QObject *, int32_t n, int32_t d) { ev << QStringLiteral("cal shown %1 %2").arg(n).arg(d); });
    Net.SetOnDevCalWinClose([&](QObject *, int32_t n, int32_t d) { ev << QStringLiteral("cal closed %1 %2").arg(n).arg(d); });
    IDevProgWindow *seen = nullptr;
    // Runs when the programming window is made and gives it a modal handler. That handler has to
    // pick up the network's window pointer while the modal show lasts, since it is null again once
    // the call returns.
    Windows.OnProgMade = [&](TFakeProgWin &w) {
        w.OnModal = [&](TFakeProgWin &self) {
            seen = Net.GetDevicePrgWin();
            // Reports the closing from within the modal show, which is where the closed event
            // comes from.
            if (self.OnClosed)
                self.OnClosed();
            return devwin::mrOk;
        };
    };
    Net.ShowDeviceProgAblak(0);
    EXPECT_EQ(seen, Windows.Prog);
    EXPECT_EQ(Net.GetDevicePrgWin(), nullptr); // gone after the modal show
    // Device 1 is used here and device 0 above, so an event or log line naming the wrong device
    // would show up.
    Net.ShowDeviceCalAblak(1);
    EXPECT_EQ(ev, QStringList({QStringLiteral("prog shown 7 0"), QStringLiteral("prog closed 7 0"),
                               QStringLiteral("cal shown 7 1"), QStringLiteral("cal closed 7 1")}));
    QStringList lines;
    // The log holds other lines too, so the ones about windows are filtered out before the order
    // is compared.
    for (const QString &line : L.Line.LogLines())
        if (line.contains(QStringLiteral(" window...")))
            lines << line;
    EXPECT_EQ(lines, QStringList({QStringLiteral("SYS Open device prog. window... (97.10.000010)"),
                                  QStringLiteral("SYS Close device prog. window... (97.10.000010)"),
                                  QStringLiteral("SYS Open device cal. window... (97.10.000020)"),
                                  QStringLiteral("SYS Close device cal. window... (97.10.000020)")}));
    // Opening the calibration window of device 1 leaves the remembered programming window index at
    // 0.
    EXPECT_EQ(Net.LasDevProgWinIndex(), 0);
}

TEST_F(DeviceWindows, InvalidIndicesDoNothing)
{
    L.Add(0x10);
    // Added as a plain TDev_HartGeneric, which does not offer calibration, while the type Add uses
    // by default does.
    L.Add<TDev_HartGeneric>(0x20);
    EXPECT_TRUE(Net.DeviceCalibrateIsEnabled(0));
    EXPECT_FALSE(Net.DeviceCalibrateIsEnabled(1));
    // Two devices give the indices 0 and 1, so 2 is the first one out of range.
    const uint8_t bad = 2;
    Net.ShowDeviceMeroAblak(bad, QRect());
    Net.HideDeviceMeroAblak(bad);
    Net.ShowDeviceTrendAblak(bad);
    Net.CloseDeviceTrendAblak(bad, true);
    Net.ShowDeviceEchoMapAblak(bad);
    Net.CloseDeviceEchoMapAblak(bad, true);
    Net.ShowDeviceFactoryCalWinNormal(bad);
    Net.CloseDeviceFactoryCalWin(bad, true);
    Net.ShowDeviceProgAblak(bad);
    Net.ShowDeviceCalAblak(bad);
    EXPECT_EQ(Net.ShowDeviceFactoryCalWinModal(bad), -1);
    EXPECT_FALSE(Net.DeviceCalibrateIsEnabled(bad));
    EXPECT_FALSE(Net.IsDeviceEchoMapSupported(bad));
    EXPECT_FALSE(Net.IsDeviceEchoMapCreatedOk(bad));
    EXPECT_FALSE(Net.IsDeviceHasFactoryCalWindow(bad));
    EXPECT_FALSE(Net.IsDeviceSupportedFactoryCalWindow(bad));
    EXPECT_FALSE(Net.IsDeviceShowingFactoryCalWindow(bad));
    EXPECT_FALSE(Net.IsDeviceFactoryCalWindowShowEnabled(bad));
    EXPECT_FALSE(Net.IsDeviceFactoryCalWinCreatedOk(bad));
    // None of the calls above may have reached a window, and the polling list stays empty as well.
    EXPECT_TRUE(Windows.Log.isEmpty());
    EXPECT_EQ(Net.PollingListCount(), 0);
    EXPECT_EQ(Net.GetDevicePrgWin(), nullptr);
}

} // namespace

// A listener's link hears the device windows' show and close before the network's own
// handler; a link that is gone, even one deleted from inside its own event, hears
// nothing more and leaves nothing behind.
TEST_F(DeviceWindows, DeviceWindowEventsReachLinksUntilTheyAreGone)
{
    L.Add(0x10);
    QStringList ev;
    Net.SetOnDevProgWinClose([&](QObject *, int32_t, int32_t) { ev << QStringLiteral("own closed"); });
    // Created on the heap because its own handler deletes it.
    auto *link = new THARTNetworkEventLinks();
    // The delete has to come last: it destroys the link together with this handler, so nothing
    // captured may be used afterwards.
    link->FOnDevProgWinClose = [&](QObject *, int32_t n, int32_t d) {
        ev << QStringLiteral("link closed %1 %2").arg(n).arg(d);
        delete link;
    };
    QPointer<THARTNetworkEventLinks> alive(link);
    // Taken before registering, so an equal size at the end proves that the deleted link left no
    // entry behind.
    const qsizetype before = Net.EventLinks().size();
    Net.RegisterLink(link);
    Windows.OnProgMade = [&](TFakeProgWin &w) {
        w.OnModal = [&](TFakeProgWin &self) {
            if (self.OnClosed)
                self.OnClosed();
            return devwin::mrOk;
        };
    };
    Net.ShowDeviceProgAblak(0);
    EXPECT_TRUE(alive.isNull());
    // The second show finds the link gone, so only the network's own handler adds a line, which
    // makes "own closed" appear twice in the list.
    Net.ShowDeviceProgAblak(0);
    EXPECT_EQ(ev, QStringList({QStringLiteral("link closed 7 0"), QStringLiteral("own closed"),
                               QStringLiteral("own closed")}));
    EXPECT_EQ(Net.EventLinks().size(), before);
}
