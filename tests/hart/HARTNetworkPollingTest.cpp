// Polling over the scripted line with fake windows: the list, the walk, errors,
// waits, pause and resume, the ends and the maximum times.
#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "HARTGenMBlock.h"

#include <gtest/gtest.h>

#include <deque>

using namespace hartnettest;
using namespace devharttest;

namespace {

// Runs polling against a fake line. Each request written reaches Respond, which lets Script choose
// the outcome or has the simulated device answer, and the network's notifications are logged in Ev
// as short texts that the tests search and count.
struct Polling : public ::testing::Test
{
    TFakeWindows Windows;
    TFakeLineTransport Line;
    TTestNetwork Net;
    std::deque<THartSimDevice> Sims;
    QStringList Ev;
    // (device index, command) -> the outcome; unset or nullopt: the simulated reply.
    std::function<std::optional<TFakeOutcome>(int dev, uint16_t cmd, const QByteArray &req)> Script;
    // Raised before OnSend runs, so a hook that sees 2 is looking at the second request while it
    // is still unanswered.
    int Sent = 0;
    std::function<void()> OnSend;

    void SetUp() override
    {
        Line.Responder = [this](const QByteArray &req, int) { return Respond(req); };
        Net.SetComEngine(&Line);
        Net.SetOnPollingProgress([this](QObject *, int32_t d, int32_t c, int32_t s) {
            // The three numbers are device, command index and state. In the wait states 9 and 10
            // the middle number is the time left in milliseconds instead, and at the end of
            // polling it is -1.
            Ev << QStringLiteral("p %1 %2 %3").arg(d).arg(c).arg(s);
        });
        Net.SetOnPollingDeviceError([this](QObject *, const QString &, int32_t d) { Ev << QStringLiteral("err %1").arg(d); });
        Net.SetOnPollingNoMoreDeviceError([this](QObject *, int32_t d) { Ev << QStringLiteral("noerr %1").arg(d); });
        Net.SetOnPollingDeviceEnd([this](QObject *) { Ev << QStringLiteral("end"); });
        Net.SetOnPollingStart([this](QObject *, int32_t n) { Ev << QStringLiteral("start %1").arg(n); });
        Net.SetOnPollingPaused([this](QObject *, int32_t d, int32_t c) { Ev << QStringLiteral("paused %1 %2").arg(d).arg(c); });
        Net.SetOnPollingResumed([this](QObject *, int32_t d, int32_t c) { Ev << QStringLiteral("resumed %1 %2").arg(d).arg(c); });
    }
    // Detaches the line while both objects still exist; the members are destroyed only after this.
    void TearDown() override { Net.SetComEngine(nullptr); }

    // Finds the simulated device by the request's long address. A request that matches none gets
    // silence and never reaches Script, while a matched one falls back to the simulated reply when
    // Script is unset or returns nullopt.
    TFakeOutcome Respond(const QByteArray &req)
    {
        ++Sent;
        if (OnSend)
            OnSend();
        THARTFrame f;
        ParseHARTFrame(req, f);
        for (int i = 0; i < int(Sims.size()); ++i) {
            if (!(Sims[size_t(i)].LongAddress() == f.Laddress))
                continue;
            if (Script)
                if (std::optional<TFakeOutcome> o = Script(i, f.Command, req))
                    return *o;
            return TFakeOutcome::Answer(SimReplyTo(Sims[size_t(i)], req));
        }
        return TFakeOutcome::NoAnswer();
    }
    // Adds the device to Sims and to the network together, so one index means the same device in
    // both; Script and OpenMeas rely on that. The id sets the long address apart and must differ
    // between devices. The short address is the count before the push, so the first device gets 0.
    THART_Generic *AddDevice(uint32_t id)
    {
        TDevice key = Hart5Key;
        key.DevID = id;
        key.Saddress = uint8_t(Sims.size());
        Sims.push_back(SimLineDevice(key, 5));
        return Net.AddDevice(key);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void OpenMeas(int dev) { ASSERT_NE(Net.GetDevice_(uint8_t(dev))->ShowDevMeasWin(0, 0, 0, 0), nullptr); }
    // Waits for both conditions, so that counts read afterwards are not changed by an exchange
    // still open.
    bool WaitEnd(int ms = 5000)
    {
        return testutil::waitFor([this] { return !Net.GetPollingStateIsProgress() && !Net.ExchangeInFlight(); }, ms);
    }
    // An event logged earlier satisfies this at once, so clear Ev first when a new occurrence is
    // meant.
    bool WaitFor(const QString &event, int ms = 5000)
    {
        return testutil::waitFor([&] { return Ev.contains(event); }, ms);
    }
    int Count(const QString &event) const { return int(Ev.count(event)); }
    QStringList Logged() const { return Line.LogLines(); }
};

// Adding a type to a listed device returns false and widens its one entry; the five pairs cover
// both orders, equal types and the type without a window.
TEST_F(Polling, TypesMergeWhenAddedAndShrinkWhenRemoved)
{
    AddDevice(0x10);
    struct Case
    {
        TPollingItemType First, Second, Merged;
    };
    const Case cases[] = {
        {pit_MeasWinItem, pit_TrendWinItem, pit_MeasTrendWinItem}, {pit_TrendWinItem, pit_MeasWinItem, pit_MeasTrendWinItem},
        {pit_No_Visual_Item, pit_TrendWinItem, pit_TrendWinItem},  {pit_MeasWinItem, pit_MeasWinItem, pit_MeasWinItem},
        {pit_MeasTrendWinItem, pit_No_Visual_Item, pit_MeasTrendWinItem},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(Net.UpdatePollingList(0, true, c.First));
        EXPECT_FALSE(Net.UpdatePollingList(0, true, c.Second));
        // Fatal on purpose: the next lines read item 0, which must exist.
        ASSERT_EQ(Net.PollingListCount(), 1);
        EXPECT_EQ(Net.PollingListItem(0)->fItemType, c.Merged) << int(c.First) << "+" << int(c.Second);
        EXPECT_EQ(Net.PollingListItem(0)->FCmdDbNum, 3); // the measurement batch's items
        // Removing with pit_No_Visual_Item drops the whole entry whatever its type, so the next
        // pair starts from an empty list.
        Net.UpdatePollingList(0, false, pit_No_Visual_Item);
        EXPECT_EQ(Net.PollingListCount(), 0);
    }
    // Taking the trend part out of a combined entry leaves the measurement part listed, and the
    // call still returns true.
    Net.UpdatePollingList(0, true, pit_MeasTrendWinItem);
    EXPECT_TRUE(Net.UpdatePollingList(0, false, pit_TrendWinItem));
    EXPECT_EQ(Net.PollingListItem(0)->fItemType, pit_MeasWinItem);
}

TEST_F(Polling, PollsEveryWindowDeviceRefreshesAndEndsByUser)
{
    THART_Generic *a = AddDevice(0x10);
    THART_Generic *b = AddDevice(0x20);
    AddDevice(0x30); // no window: not polled
    OpenMeas(0);
    OpenMeas(1);
    auto *measB = Windows.Meas;
    int changed = 0;
    Net.SetOnDeviceChanged([&](QObject *, THART_Generic *, TSystemStatus) { ++changed; });
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_NetworkPolling);
    EXPECT_EQ(Net.GetLastPollingDeviceIndex(), -1);
    // The count is 2 and not 3, because the device without a window is not on the list.
    EXPECT_EQ(Ev.first(), QStringLiteral("start 2"));
    // State 12 closes a cycle in which all commands were answered; waiting for two per device
    // proves that polling goes round again.
    ASSERT_TRUE(testutil::waitFor([&] { return Count(QStringLiteral("p 0 0 12")) >= 2 && Count(QStringLiteral("p 1 0 12")) >= 2; }));
    // This only asks for the stop; a request in flight is still completed, hence the wait that
    // follows.
    Net.DevicesPollingStop();
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_FALSE(Line.InExchange());
    EXPECT_EQ(Line.Overlaps, 0);
    EXPECT_EQ(Count(QStringLiteral("end")), 1);
    EXPECT_TRUE(Ev.contains(QStringLiteral("p 0 -1 0")) && Ev.contains(QStringLiteral("p 1 -1 0")));
    EXPECT_TRUE(Logged().contains(QStringLiteral("SYS End polling by User.")));
    // Two full cycles of three answered commands give at least 6 refreshes.
    EXPECT_GE(measB->Refreshes, 6);
    // One change notification belongs to each counted answer, summed over both devices.
    EXPECT_EQ(changed, int(a->RxCount() + b->RxCount()));
    EXPECT_EQ(a->TxCount(), a->RxCount());
    EXPECT_EQ(Net.GetDevice(2)->TxCount(), 0u);
    // The list built from windows is emptied when polling ends.
    EXPECT_EQ(Net.PollingListCount(), 0);
}

TEST_F(Polling, OneCycleModeEndsAfterTheLastItem)
{
    AddDevice(0x10);
    AddDevice(0x20);
    OpenMeas(0);
    OpenMeas(1);
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
    // All three commands go to one device before the next device gets its turn, and nothing is
    // sent after the sixth.
    EXPECT_EQ(Line.WrittenCommands(), (QList<uint16_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(Logged().contains(QStringLiteral("SYS End polling by One Cycle mode.")));
}

// The outcome of the request in flight still reaches its own engine; the next request
// goes to the next device, and closing the last window ends polling.
TEST_F(Polling, RemovingThePolledDeviceMovesOnAfterItsOutcome)
{
    THART_Generic *a = AddDevice(0x10);
    THART_Generic *b = AddDevice(0x20);
    OpenMeas(0);
    OpenMeas(1);
    bool removed = false;
    OnSend = [&] {
        if (removed || Sent != 2)
            return;
        removed = true; // device 0's second request is on the line
        // The hook runs inside the line's responder, so the closing is posted to the event loop.
        // It then happens after the send has returned, with the request still waiting for its
        // outcome.
        QTimer::singleShot(0, &Net, [&] {
            Net.GetDevice_(0)->CloseDevMeasWin();
            Net.UpdatePollingList(0, false, pit_MeasWinItem);
        });
    };
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    ASSERT_TRUE(testutil::waitFor([&] { return b->RxCount() >= 3; }));
    // Commands 1 and 2 both reached device 0's engine, the second after the device had left the
    // list; the third request is command 1 for device 1.
    EXPECT_EQ(a->RxCount(), 2u);
    EXPECT_EQ(Line.WrittenCommands().mid(0, 3), (QList<uint16_t>{1, 2, 1}));
    EXPECT_EQ(Line.Overlaps, 0);
    EXPECT_EQ(Net.PollingListCount(), 1);
    Net.GetDevice_(1)->CloseDevMeasWin();
    Net.UpdatePollingList(1, false, pit_MeasWinItem);
    // Checked without a wait: removing the last entry ends polling during the call itself.
    EXPECT_FALSE(Net.GetPollingStateIsProgress());
    EXPECT_FALSE(Net.ExchangeInFlight());
    // The count is taken after the end and compared 20 ms later, so a late discard would show.
    const int discards = Line.Discards;
    testutil::waitFor([] { return false; }, 20);
    EXPECT_EQ(Line.Discards, discards);
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
}

// A silent device is reported from its fifth failure on; its error period ends only
// when the counter is back at 0.
TEST_F(Polling, ErrorsAreReportedFromTheFifthFailureAndTheirPeriodEndsAtZero)
{
    AddDevice(0x10);
    OpenMeas(0);
    int silentLeft = 7;
    // The first seven requests get silence, and each one after them a normal answer.
    Script = [&](int, uint16_t, const QByteArray &) -> std::optional<TFakeOutcome> {
        if (silentLeft == 0)
            return std::nullopt;
        --silentLeft;
        return TFakeOutcome::NoAnswer();
    };
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    ASSERT_TRUE(WaitFor(QStringLiteral("noerr 0")));
    Net.DevicesPollingStop();
    ASSERT_TRUE(WaitEnd());
    EXPECT_EQ(Count(QStringLiteral("err 0")), 3); // failures 5, 6 and 7
    // All seven carry command index 0, since a lost reply ends the device's turn and the next
    // cycle begins again with its first command.
    EXPECT_EQ(Count(QStringLiteral("p 0 0 5")), 7);
    // Four answers bring the counter from 4 back to 0; the fourth reports the end of
    // the period before its own progress.
    const int lastErr = int(Ev.lastIndexOf(QStringLiteral("err 0")));
    const int noErr = int(Ev.indexOf(QStringLiteral("noerr 0")));
    int answersBetween = 0;
    // State 3 is the progress of an answered command. The range stops before the noerr event, so
    // it holds three answers; the fourth is the entry right after noerr.
    for (int i = lastErr; i < noErr; ++i)
        answersBetween += Ev[i].endsWith(QStringLiteral(" 3")) ? 1 : 0;
    EXPECT_EQ(answersBetween, 3);
    // Reading with value() gives an empty text past the end of the list, so a missing event fails
    // the check instead of reading out of range.
    EXPECT_TRUE(Ev.value(noErr + 1).endsWith(QStringLiteral(" 3")));
    EXPECT_EQ(Net.GetDevice(0)->LostRxCount(), 7u);
}

// A silent device is told by the transport's fault, whatever the error's text: only it
// counts a lost reply and leaves the device for the cycle (state 5); another failure
// that reads alike is an error (state 8).
TEST_F(Polling, ALostReplyIsToldByTheTransportsFaultNotByItsText)
{
    struct TCase
    {
        TFakeOutcome Outcome;
        const char *Progress;
        uint64_t LostRx;
    };
    // The texts and faults are crossed: the first case has unfamiliar wording with the no-answer
    // fault, the second the usual no-answer wording with a link fault.
    const TCase cases[] = {
        {TFakeOutcome::Fail(QStringLiteral("Gateway: no answer"), comf_NoAnswer), "p 0 0 5", 1u},
        {TFakeOutcome::Fail(TComEngine::NoAnswerText, comf_Link), "p 0 0 8", 0u},
    };
    THART_Generic *a = AddDevice(0x10);
    OpenMeas(0);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Progress);
        Ev.clear();
        // Both cases share one engine, so without this the lost reply of the first would still be
        // counted in the second, which expects 0.
        a->ClearLostRxCountAndWroncCRCErrorRxCount();
        bool failed = false;
        Script = [&](int, uint16_t, const QByteArray &) -> std::optional<TFakeOutcome> {
            // std::exchange returns the old value, so just the first request of the cycle fails
            // and the later ones are answered.
            if (std::exchange(failed, true))
                return std::nullopt;
            return c.Outcome;
        };
        ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
        ASSERT_TRUE(WaitEnd());
        EXPECT_EQ(Count(QString::fromLatin1(c.Progress)), 1);
        EXPECT_EQ(a->LostRxCount(), c.LostRx);
    }
}

TEST_F(Polling, AllAnsweredIsStateTwelveSomeAnsweredMarksTheBlockInvalid)
{
    THART_Generic *a = AddDevice(0x10);
    OpenMeas(0);
    Script = [&](int, uint16_t cmd, const QByteArray &req) -> std::optional<TFakeOutcome> {
        // Command 3 is the last of the cycle, so 1 and 2 have been answered properly by then and
        // the cycle counts as partly answered, state 13.
        if (cmd == 3)
            return CodedReply(Sims[0], req, 6); // answered with an error
        return std::nullopt;
    };
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(Ev.contains(QStringLiteral("p 0 0 13")));
    EXPECT_FALSE(Ev.contains(QStringLiteral("p 0 0 12")));
    EXPECT_FALSE(a->MeasBlock()->Valid());
    // With the normal replies back, the next cycle must report state 12 again: the partly answered
    // one leaves nothing behind that blocks it.
    Script = nullptr;
    Ev.clear();
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(Ev.contains(QStringLiteral("p 0 0 12")));
}

// The device answered the cycle's first command and every later one failed with a
// transport fault other than silence: it answered only some (state 13), and its values
// are marked not valid.
TEST_F(Polling, AnAnswerThenTransportFaultsOtherThanSilenceAreSomeAnsweredAndMarkTheBlockInvalid)
{
    const struct
    {
        const char *Name;
        TFakeOutcome Fault;
    } cases[] = {
        {"a broken link", TFakeOutcome::Fail(QStringLiteral("Link broken!"))},
        {"a failed write", TFakeOutcome::WriteFailed(QStringLiteral("Error: 0 byte send (@send)!"))},
    };
    THART_Generic *a = AddDevice(0x10);
    OpenMeas(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Script = nullptr;
        // A clean cycle first makes the block valid, so the invalid mark checked below can come
        // only from the faulty cycle, and the second case does not inherit it from the first.
        ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
        ASSERT_TRUE(WaitEnd());
        ASSERT_TRUE(a->MeasBlock()->Valid());
        int sent = 0;
        Script = [&](int, uint16_t, const QByteArray &) -> std::optional<TFakeOutcome> {
            if (++sent == 1)
                return std::nullopt;
            return c.Fault;
        };
        Ev.clear();
        ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
        ASSERT_TRUE(WaitEnd());
        // Without a second request no fault would have been delivered and the checks below would
        // test nothing.
        ASSERT_GE(sent, 2);
        EXPECT_TRUE(Ev.contains(QStringLiteral("p 0 0 13")));
        EXPECT_FALSE(Ev.contains(QStringLiteral("p 0 0 12")));
        EXPECT_FALSE(a->MeasBlock()->Valid());
    }
}

// The device answered the cycle's first commands, then one reply was lost: its values
// stay valid (the cycle is not counted as partly answered).
TEST_F(Polling, OneLostReplyLeavesTheDevicesValuesValid)
{
    THART_Generic *a = AddDevice(0x10);
    OpenMeas(0);
    QList<uint16_t> cycle;
    // This first cycle records which commands are sent, so the test can pick the last one without
    // fixing the command list.
    Script = [&](int, uint16_t cmd, const QByteArray &) -> std::optional<TFakeOutcome> {
        cycle << cmd;
        return std::nullopt;
    };
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
    ASSERT_GE(cycle.size(), 2);
    ASSERT_TRUE(a->MeasBlock()->Valid());
    const uint16_t last = cycle.last();
    Script = [&](int, uint16_t cmd, const QByteArray &) -> std::optional<TFakeOutcome> {
        if (cmd == last)
            return TFakeOutcome::NoAnswer();
        return std::nullopt;
    };
    Ev.clear();
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
    // The command index counts from 0, so the last of three commands is reported as "p 0 2 5".
    EXPECT_EQ(Count(QStringLiteral("p 0 %1 5").arg(cycle.size() - 1)), 1);
    EXPECT_FALSE(Ev.contains(QStringLiteral("p 0 0 13")));
    EXPECT_TRUE(a->MeasBlock()->Valid());
}

// A request that cannot be built and a write that fails are failed commands: polling
// goes on with the next command.
TEST_F(Polling, UnbuildableRequestsAndFailedWritesDoNotEndPolling)
{
    AddDevice(0x10);
    THART_Generic *b = AddDevice(0x20);
    TDevice zero = b->GetDeviceIDData();
    zero.DevID = 0;
    b->SetDeviceIDData(zero); // no long address: nothing can be built
    OpenMeas(0);
    OpenMeas(1);
    // Device 0 fails on each write of command 2, which is index 1 and shows as "p 0 1 8". Device 1
    // never gets here, as its requests are not built.
    Script = [&](int, uint16_t cmd, const QByteArray &) -> std::optional<TFakeOutcome> {
        if (cmd == 2)
            return TFakeOutcome::WriteFailed(QStringLiteral("Error: 0 byte send (@send)!"));
        return std::nullopt;
    };
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    // Index 2 is device 1's last command, so seeing it fail twice means that polling passed
    // through all its failures and came round again.
    ASSERT_TRUE(testutil::waitFor([&] { return Count(QStringLiteral("p 1 2 8")) >= 2; }));
    EXPECT_TRUE(Net.GetPollingStateIsProgress());
    EXPECT_GE(Count(QStringLiteral("p 0 1 8")), 2);
    // A request that could not be built is not counted as sent.
    EXPECT_EQ(b->TxCount(), 0u);
    Net.DevicesPollingStop();
    ASSERT_TRUE(WaitEnd());
}

// Windows tell a request that never went out from a device fault by the network's
// state, not by the error's text.
TEST_F(Polling, ReportedErrorsSayWhetherTheRequestWentOut)
{
    AddDevice(0x10);
    OpenMeas(0);
    // With the threshold at 0 the first failure is already reported, so the test need not collect
    // several.
    Net.SetPollingErrorNumThreshold(0);
    std::vector<bool> sendFailed;
    Net.SetOnPollingDeviceError(
        [&](QObject *, const QString &, int32_t) { sendFailed.push_back(Net.LastPollingFault().SendFailed); });
    bool failWrites = true;
    Script = [&](int, uint16_t, const QByteArray &) -> std::optional<TFakeOutcome> {
        if (failWrites)
            return TFakeOutcome::WriteFailed(QStringLiteral("Error: 0 byte send (@send)!"));
        return TFakeOutcome::NoAnswer();
    };
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    ASSERT_TRUE(testutil::waitFor([&] { return !sendFailed.empty(); }));
    EXPECT_TRUE(sendFailed.back());
    failWrites = false;
    const size_t before = sendFailed.size();
    // Asks for two reports more, not one: the first after the switch may still belong to a write
    // that had already failed.
    ASSERT_TRUE(testutil::waitFor([&] { return sendFailed.size() > before + 1; }));
    EXPECT_FALSE(sendFailed.back());
    Net.DevicesPollingStop();
    ASSERT_TRUE(WaitEnd());
}

TEST_F(Polling, WaitsCountDownInTicksAbove999Ms)
{
    AddDevice(0x10);
    AddDevice(0x20);
    OpenMeas(0);
    OpenMeas(1);
    // The 250 is the wait between commands and the 1200 the wait between devices, both in
    // milliseconds.
    Net.SetPollingTimeManagement(true, 250, 1200, 0);
    ASSERT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd(8000));
    // Two command waits per device of one tick each; one device wait of twelve ticks.
    QStringList nine, ten;
    for (const QString &e : Ev) {
        if (e.endsWith(QStringLiteral(" 9")))
            nine << e;
        if (e.endsWith(QStringLiteral(" 10")))
            ten << e;
    }
    // Waits lie between commands, so three commands have two. A wait below 1000 ms is one tick
    // that reports 0 left.
    EXPECT_EQ(nine, (QStringList{"p 0 0 9", "p 0 0 9", "p 1 0 9", "p 1 0 9"}));
    // The 1200 ms wait is cut into steps of 100 ms, reported from 1100 down to 0. The events name
    // device 1, the one about to be polled, and no wait follows the last device.
    ASSERT_EQ(ten.size(), 12);
    EXPECT_EQ(ten.first(), QStringLiteral("p 1 1100 10"));
    EXPECT_EQ(ten.last(), QStringLiteral("p 1 0 10"));
    EXPECT_EQ(Line.WrittenCommands(), (QList<uint16_t>{1, 2, 3, 1, 2, 3}));
}

TEST_F(Polling, PauseStoresThePositionAndResumeGoesOnFromIt)
{
    AddDevice(0x10);
    OpenMeas(0);
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    // The first request is already on the line, so its outcome is taken before the pause holds;
    // the position stored is therefore index 1, the next command.
    Net.DevicesPollingPause();
    ASSERT_TRUE(WaitFor(QStringLiteral("paused 0 1")));
    EXPECT_TRUE(Net.GetPollingStateIsPaused());
    EXPECT_EQ(Net.PausedPollingCmdIndex(), 1);
    EXPECT_EQ(Net.GetPollingProgressState(), 7);
    testutil::waitFor([] { return false; }, 30);
    // Still the single request from before the pause, after 30 ms more.
    EXPECT_EQ(Line.Sends, 1);
    Net.DevicesPollingResume();
    EXPECT_TRUE(Ev.contains(QStringLiteral("resumed 0 1")));
    EXPECT_EQ(Net.PausedPollingCmdIndex(), -1);
    ASSERT_TRUE(testutil::waitFor([&] { return Line.Sends >= 3; }));
    // Command 1 is not repeated and command 2 not skipped across the pause.
    EXPECT_EQ(Line.WrittenCommands().mid(0, 3), (QList<uint16_t>{1, 2, 3}));
    // Stopping while paused ends at once: no outcome would come to honour it.
    Net.DevicesPollingPause();
    ASSERT_TRUE(testutil::waitFor([&] { return Net.GetPollingStateIsPaused(); }));
    Net.SetPollingSystemMaxTimerMode(false, 0);
    Net.DevicesPollingStop();
    EXPECT_FALSE(Net.GetPollingStateIsProgress());
}

TEST_F(Polling, UserMaximumIsCappedAndEndsPolling)
{
    AddDevice(0x10);
    OpenMeas(0);
    Net.SetPollingSystemMaxTimerMode(true, 100);
    // The user maximum of 500 is cut to the system maximum of 100 set just before.
    Net.SetDevicePollingUserMaxTimerMode(true, 500);
    EXPECT_EQ(Net.PollingUserMaxTimeLeft(), 100u);
    Net.SetDevicePollingUserMaxTimerMode(true, 2);
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    EXPECT_TRUE(Logged().contains(QStringLiteral("SYS Start polling... (User Max timer is active! Remaining time: 0:00:02)")));
    // The ticks are given by hand, so no real time has to pass. Three calls exceed the maximum of
    // 2, and polling then stops as after a normal request to stop.
    for (int i = 0; i < 3; ++i)
        Net.PollingMaxTimerTick();
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(Logged().contains(
        QStringLiteral("SYS Polling Max Timer is elapsed (User max. timer). Polling stop in progress...")));
    EXPECT_TRUE(Logged().contains(QStringLiteral("SYS End polling by MaxTime timer. (by User max. timer)")));
    // Running out of the user's time leaves the system-wide limit unspent.
    EXPECT_FALSE(Net.PollingGlobalMaxTimeRanOut());
}

TEST_F(Polling, GlobalMaximumRunOutRefusesWindowModesButNotOneCycle)
{
    AddDevice(0x10);
    OpenMeas(0);
    Net.SetPollingSystemMaxTimerMode(true, 1);
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    // Two ticks against a maximum of 1 run it out.
    Net.PollingMaxTimerTick();
    Net.PollingMaxTimerTick();
    ASSERT_TRUE(WaitEnd());
    EXPECT_TRUE(Net.PollingGlobalMaxTimeRanOut());
    EXPECT_TRUE(Logged().contains(QStringLiteral("SYS End polling by MaxTime timer. (by System max. timer)")));
    // The expired system maximum outlasts the polling it ended: both continuous modes are refused
    // from now on, while a single cycle may still start.
    EXPECT_FALSE(Net.DevicesPollingOn_ATMeasWindowMode());
    EXPECT_FALSE(Net.DevicePollingOn_ATNoWindowModeEnabled());
    EXPECT_TRUE(Logged().contains(
        QStringLiteral("SYS The Polling Max Timer has expired! Query the device can not be started again...")));
    EXPECT_TRUE(Net.DevicePollingOn_ONECycle());
    ASSERT_TRUE(WaitEnd());
}

TEST_F(Polling, NoWindowModeKeepsItsListAndImmediateStopDiscardsTheExchange)
{
    AddDevice(0x10);
    Net.SetPollingNoWindowModeEnabled(true);
    EXPECT_TRUE(Net.AddItemToPollingList(0));
    // A quiet outcome is neither an answer nor a failure, so the exchange stays open until
    // something ends it.
    Script = [&](int, uint16_t, const QByteArray &) -> std::optional<TFakeOutcome> { return TFakeOutcome::Quiet(); };
    ASSERT_TRUE(Net.DevicePollingOn_ATNoWindowModeEnabled());
    EXPECT_TRUE(Net.ExchangeInFlight());
    Net.DevicesPollingStopImmediately();
    // No wait is needed here: the immediate stop drops the open exchange, the one discard counted
    // below, before it returns.
    EXPECT_FALSE(Net.GetPollingStateIsProgress());
    EXPECT_FALSE(Net.ExchangeInFlight());
    EXPECT_EQ(Line.Discards, 1);
    // Unlike a list built from windows, this one survives the end of polling and has to be cleared
    // by a call.
    EXPECT_EQ(Net.PollingListCount(), 1);
    EXPECT_TRUE(Net.ClearAllItemFromPollingList());
    EXPECT_EQ(Net.PollingListCount(), 0);
}

} // namespace

// Two HART 5 devices and one HART 7 polled through the real transport over the
// simulator's line; the second device first stays silent, then sends bad checksums.
class PollingSimLine : public TSimLineNetworkTest
{
};

TEST_F(PollingSimLine, ErrorsComeAndGoValuesRefreshAndNothingIsInFlightAtTheEnd)
{
    TDevice second = Hart5Key;
    second.DevID = 0x222222;
    second.Saddress = 2;
    for (const auto &[key, revision] : {std::pair{Hart5Key, 5}, std::pair{second, 5}, std::pair{Hart7Key, 7}})
        Sim.AddDevice(SimLineDevice(key, uint8_t(revision)));
    THartSimFault silentSpell;
    // Each failed exchange uses up two sends, so 10 drops make five failures, just enough to reach
    // the first reported error.
    silentSpell.DropFirst = 10; // five exchanges of a request and its one retry
    Sim.SetFault(1, hartsim::AnyCommand, silentSpell);
    THartSimFault badChecksums;
    badChecksums.CorruptChecksum = true;
    badChecksums.Times = 2;
    Sim.SetFault(1, 2, badChecksums);
    StartLine();
    THART_Generic *first = Net->AddDevice(Hart5Key);
    THART_Generic *flaky = Net->AddDevice(second);
    THART_Generic *h7 = Net->AddDevice(Hart7Key);
    QStringList errors;
    Net->SetOnPollingDeviceError([&](QObject *, const QString &text, int32_t dev) {
        // Keeps only the first line of the error text, with the device index in front, so the
        // comparison does not depend on any detail lines after it.
        errors << QStringLiteral("%1 %2").arg(dev).arg(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    });
    int periodEnds = 0;
    // Counts ended error periods of device 1 alone, the only one given faults.
    Net->SetOnPollingNoMoreDeviceError([&](QObject *, int32_t dev) { periodEnds += dev == 1 ? 1 : 0; });
    Net->SetPollingNoWindowModeEnabled(true);
    for (uint8_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Net->AddItemToPollingList(i));
    }
    ASSERT_TRUE(Net->DevicePollingOn_ATNoWindowModeEnabled());
    // The end of the period shows that the device failed, was reported and recovered; on a
    // time-out the collected errors are printed.
    ASSERT_TRUE(testutil::waitFor([&] { return periodEnds == 1; }, 20000)) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(errors.value(0), QStringLiteral("1 No answer!"));
    EXPECT_GE(flaky->WrongCRCErrorRxCount(), 2u);
    // Changes the value in the simulated device while polling runs, so it can reach the engine
    // only through a later poll. 7.5 is exact in a float, which makes the == below reliable.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.Variables[0].Value = 7.5f; });
    ASSERT_TRUE(testutil::waitFor([&] { return first->MeasBlock()->PV() == 7.5f; }, 10000));
    EXPECT_GT(h7->RxCount(), 3u);
    Net->DevicesPollingStop();
    ASSERT_TRUE(testutil::waitFor([&] { return !Net->GetPollingStateIsProgress(); }, 5000));
    EXPECT_FALSE(Net->ExchangeInFlight());
    EXPECT_TRUE(WaitIdle());
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
}
