// Recording over the scripted line: refusals, normal and silent starts, the trigger,
// suspension by foreground work and the idle check, errors, stops and ends.
#include "HartRecordingTestUtil.h"

#include "ScriptedDialogService.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace hartrectest;
using namespace devharttest;

namespace {

// Held as int32_t, so a case table can also carry a number that is no mode, such as 2.
constexpr int32_t RecNormal = RecordingMode_Normal;
constexpr int32_t RecSilent = RecordingMode_SilentBackground;

// Every recording and batch event of a network as a line.
struct TRecEvents
{
    // Events in order of arrival, each a word and often a number. States appear as their enum
    // value, so tests can compare both content and order as text.
    QStringList Ev;

    // The handlers keep a pointer to this object, so it must not be copied or moved in place of
    // the attached one.
    void Attach(TBaseHARTNetwork &n)
    {
        n.SetOnRecordingProgress([this](QObject *, int32_t, int32_t, TRecordingState s, int32_t) {
            Ev << QStringLiteral("rec %1").arg(int(s));
        });
        n.SetOnRecordingStart([this](QObject *, int32_t m) { Ev << QStringLiteral("start %1").arg(m); });
        n.SetOnRecordingStartButWaitStartTriggerSignal([this](QObject *, int32_t m) { Ev << QStringLiteral("armed %1").arg(m); });
        n.SetOnRecordingStop([this](QObject *, bool e) { Ev << QStringLiteral("stop %1").arg(e ? 1 : 0); });
        n.SetOnRecordingFirstCycleEnd([this](QObject *) { Ev << QStringLiteral("first"); });
        n.SetOnRecordingError([this](QObject *, const QString &t) { Ev << QStringLiteral("error ") + t; });
        n.SetOnRecordingIDLECheckerTimerProgress([this](QObject *, int32_t left) { Ev << QStringLiteral("idle %1").arg(left); });
        n.SetOnOneDeviceCMDEnd([this](QObject *, bool e) { Ev << QStringLiteral("end %1").arg(e ? 1 : 0); });
        n.SetOnOneDeviceCMDEndCancel([this](QObject *, uint8_t, uint8_t, uint8_t) { Ev << QStringLiteral("endcancel"); });
        n.SetOnSystemStateChangedEvent([this](QObject *, int32_t s) { Ev << QStringLiteral("state %1").arg(s); });
    }
    // Keeps the order of arrival. The match is by prefix: "end" also picks up "endcancel", so a
    // comparison with a single "end 0" shows as well that no cancel event came.
    QStringList Only(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : Ev)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }
    // Gives -1 when the event is absent, so check the result before using it as a starting point
    // or in an order comparison.
    int IndexOf(const QString &e, int from = 0) const { return int(Ev.indexOf(e, from)); }
};

struct Recording : public ::testing::Test
{
    TSimLine L;
    // Refers into L, so L has to be declared before it.
    TBaseHARTNetwork &Net = L.Net;
    TRecEvents R;

    void SetUp() override
    {
        R.Attach(Net);
        // Small values keep the waits short. The 3 below is also the number at which the idle
        // countdown starts, seen as "idle 3" down to "idle 0".
        Net.SetRecordingIdleCheckInterval(5);
        Net.SetRecordingSuspendReTime(3);
    }
    bool WaitWrites(const std::function<bool()> &cond) { return testutil::waitFor(cond, 5000); }
    bool WaitCount(const QString &write, int n)
    {
        // At least n, not exactly n: a cyclic recording keeps writing and may already have passed
        // n when the condition is looked at.
        return WaitWrites([&] { return L.Count(write) >= n; });
    }
    bool WaitEnded()
    {
        // The three conditions need not turn true together: a normal recording told to stop still
        // waits for its reply. A test that starts something new on the same line needs them all.
        return testutil::waitFor(
            [&] { return !Net.RecordingIsProgress() && !Net.ExchangeInFlight() && Net.GetSystemStatus() == sys_stat_IDLE; },
            5000);
    }
    // A batch of commands 1, 2 and 3 on the device, started as a window would.
    void StartBatch(uint8_t dev)
    {
        // The items are callables that build their request when they are run. They capture the
        // device pointer by value, because they run after this method has returned.
        THART_Generic *e = Net.GetDevice(dev);
        e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
        e->AddBatchItem([e] { return e->RdCurrentPercentOfRange(); });
        e->AddBatchItem([e] { return e->RdCurrAndFourDVar(); });
        Net.StartSingleBatchCommandList(dev, sys_stat_BatchReading);
    }
    // Nothing more goes out once the event loop has run dry.
    void ExpectQuietLine()
    {
        const int sends = L.Line.Sends;
        // Twenty passes deliver what is already queued, including events posted by earlier ones.
        // processEvents does not wait for timers that are not yet due, so this shows that nothing
        // is pending, not that nothing is scheduled for later.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(L.Line.Sends, sends);
        EXPECT_FALSE(Net.ExchangeInFlight());
    }
};

// Each case builds its own line and event log instead of using the fixture's, so that what one
// refusal leaves behind cannot hide or cause the next. The batch at the end shows that the refused
// start has not kept the line.
TEST_F(Recording, EveryRefusalLeavesTheLineToTheSingleBatch)
{
    struct Case
    {
        const char *Name;
        int32_t Mode;
        int32_t Dev;
        bool Recordable;
        std::function<void(TRecEngine &)> Layout;
        bool ArmedToo; // the armed start is refused the same way
    };
    const auto controlThenRequest = [](uint8_t r) {
        // The answer is captured by value at both levels, since the layout and its control run
        // long after controlThenRequest has returned.
        return [r](TRecEngine &e) {
            e.AddControl([r] { return r; });
            e.AddRequest(1);
        };
    };
    // One controller is added, as device 0, so device 5 has none. An empty Layout keeps the
    // engine's own list, while a lambda that adds nothing gives an empty list. In
    // controlThenRequest the control is item 0 and the request item 1: an answer of 2 leads to
    // item 2, past the end, and an answer of 0 ends the walk.
    const Case cases[] = {
        {"no controller", RecNormal, 5, true, {}, true},
        {"no recording mode", RecSilent, 0, false, {}, true},
        {"empty list, normal", RecNormal, 0, true, [](TRecEngine &) {}, true},
        {"empty list, silent", RecSilent, 0, true, [](TRecEngine &) {}, true},
        {"leading control moves past the end", RecNormal, 0, true, controlThenRequest(2), true},
        {"leading control ends", RecNormal, 0, true, controlThenRequest(0), true},
        {"unknown mode", 2, 0, true, {}, true},
    };
    for (const Case &k : cases) {
        TSimLine line;
        TRecEvents ev;
        ev.Attach(line.Net);
        TRecController *c = line.Add(0x10);
        c->Recordable = k.Recordable;
        c->Engine()->Layout = k.Layout;
        EXPECT_FALSE(line.Net.StartRecordingNow(k.Mode, 0, k.Dev)) << k.Name;
        if (k.ArmedToo) {
            EXPECT_FALSE(line.Net.StartRecordingAndWaitStartTrigger(k.Mode, 0, k.Dev)) << k.Name;
        }
        EXPECT_FALSE(line.Net.RecordingIsProgress()) << k.Name;
        EXPECT_EQ(line.Net.GetSystemStatus(), sys_stat_IDLE) << k.Name;
        EXPECT_EQ(line.Line.Sends, 0) << k.Name;
        // A refusal is told by the return value alone. No recording state is reported, not even a
        // start followed by a stop.
        EXPECT_TRUE(ev.Only(QStringLiteral("rec")).isEmpty()) << k.Name;
        // The next single batch runs on the usual binding.
        THART_Generic *e = line.Net.GetDevice(0);
        e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
        line.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
        EXPECT_TRUE(testutil::waitFor([&] { return ev.Ev.contains(QStringLiteral("end 0")); }, 3000)) << k.Name;
    }
}

TEST_F(Recording, AStartWhileRecordingAnswersTrueAndChangesNothing)
{
    TRecController *c = L.Add(0x10);
    ASSERT_TRUE(Net.StartRecordingNow(RecSilent, 0, 0));
    // Read after the first start, so that a second preparation of the list by either later call
    // would show. Rebuilding it under a running walk would change the items being sent.
    const int prepared = c->Engine()->Prepared;
    // True here means that a recording is running, not that the requested one was started: the
    // mode stays silent although normal was asked for.
    EXPECT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
    EXPECT_TRUE(Net.StartRecordingAndWaitStartTrigger(RecNormal, 0, 0));
    EXPECT_EQ(c->Engine()->Prepared, prepared);
    EXPECT_EQ(Net.RecordingMode(), RecSilent);
    Net.StopRecording(-1, false);
    EXPECT_TRUE(WaitEnded());
}

TEST_F(Recording, ANormalRecordingHoldsTheLineRunsCyclicallyAndStopsAtTheNextReply)
{
    L.Add(0x10);
    ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
    // Read now: the log keeps its last lines only, and a fast build runs many cycles below.
    EXPECT_TRUE(L.Line.LogLines().contains(QStringLiteral("SYS Start recording (Normal Mode)... [Device: 97.10.000010]")));
    // Only the first two reports are compared, because the running cycles may add more. 10 is
    // reported for a normal start and 11 for a silent one, and 2 follows in both.
    EXPECT_EQ(R.Only(QStringLiteral("rec")).mid(0, 2), QStringList({QStringLiteral("rec 10"), QStringLiteral("rec 2")}));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingNormalMode);
    EXPECT_EQ(Net.RecordingStatus(), rstatus_NormalNow);
    EXPECT_TRUE(Net.RecordingProgressReally());
    ASSERT_TRUE(WaitWrites([&] { return L.Writes.size() >= 10; }));
    // The engine's own list is commands 1, 2 and 3. Seven writes cover two whole cycles and the
    // first request of the third, which shows the wrap back to item 0 twice.
    EXPECT_EQ(L.Writes.mid(0, 7), QStringList({"0:1", "0:2", "0:3", "0:1", "0:2", "0:3", "0:1"}));
    // Ten writes mean that three cycles are complete, yet the event has come once: it marks the
    // first cycle and not each one.
    EXPECT_EQ(R.Ev.count(QStringLiteral("first")), 1);
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingNormalMode);

    // With false as the second argument a normal recording lets the exchange in flight finish, so
    // nothing is discarded. The timeout timer stays armed meanwhile, in case the reply never
    // comes. With true the recording ends at once.
    Net.StopRecording(0, false);
    EXPECT_TRUE(Net.RecordingIsProgress()) << "the reply in flight ends it";
    EXPECT_TRUE(Net.TimeOutTimerArmed());
    EXPECT_TRUE(WaitEnded());
    EXPECT_EQ(L.Line.Discards, 0);
    EXPECT_FALSE(Net.TimeOutTimerArmed());
    EXPECT_EQ(R.Only(QStringLiteral("stop")), QStringList({QStringLiteral("stop 0")}));
    EXPECT_TRUE(R.Only(QStringLiteral("end")).isEmpty());
    ExpectQuietLine();
    EXPECT_TRUE(L.Line.LogLines().contains(QStringLiteral("SYS End recording (Normal mode). [Device: 97.10.000010]")));
}

TEST_F(Recording, ArmedRecordingsWaitForTheirTrigger)
{
    L.Add(0x10);
    L.Add(0x20);
    // RecNormal: the line is reserved while waiting; a trigger for another device ends it.
    ASSERT_TRUE(Net.StartRecordingAndWaitStartTrigger(RecNormal, 0, 0));
    EXPECT_EQ(R.Only(QStringLiteral("rec")), QStringList({QStringLiteral("rec 7")}));
    EXPECT_TRUE(R.Ev.contains(QStringLiteral("armed 0")));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingNormalMode);
    ExpectQuietLine();
    EXPECT_FALSE(Net.StartRecordingStartTrigger(1));
    EXPECT_FALSE(Net.RecordingIsProgress());
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_EQ(L.Line.Sends, 0);

    ASSERT_TRUE(Net.StartRecordingAndWaitStartTrigger(RecNormal, 0, 0));
    // Drops the "rec 7" of the arming, so that the list below begins with what the trigger
    // reports.
    R.Ev.clear();
    EXPECT_TRUE(Net.StartRecordingStartTrigger(0));
    EXPECT_EQ(R.Only(QStringLiteral("rec")).mid(0, 2), QStringList({QStringLiteral("rec 10"), QStringLiteral("rec 2")}));
    // A triggered start keeps a status of its own, distinct from the rstatus_NormalNow of an
    // immediate start.
    EXPECT_EQ(Net.RecordingStatus(), rstatus_NormalStartAtTime);
    ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 1));
    // Passing true ends the recording without waiting for the reply, and -1 addresses it whichever
    // device it runs on.
    Net.StopRecording(-1, true);
    ASSERT_TRUE(WaitEnded());

    // RecSilent: armed without taking the line, then sending from item 0.
    L.Writes.clear();
    R.Ev.clear();
    ASSERT_TRUE(Net.StartRecordingAndWaitStartTrigger(RecSilent, 0, 1));
    EXPECT_EQ(R.Only(QStringLiteral("rec")), QStringList({QStringLiteral("rec 8")}));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
    ExpectQuietLine();
    EXPECT_TRUE(Net.StartRecordingStartTrigger(1));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingSilentMode);
    // The events were not cleared after arming, so index 0 still holds "rec 8" and the trigger's
    // reports start at 1.
    EXPECT_EQ(R.Only(QStringLiteral("rec")).mid(1, 2), QStringList({QStringLiteral("rec 11"), QStringLiteral("rec 2")}));
    ASSERT_TRUE(WaitCount(QStringLiteral("1:3"), 1));
    EXPECT_EQ(L.Writes.first(), QStringLiteral("1:1"));
    Net.StopRecording(-1, false);
    EXPECT_FALSE(Net.RecordingIsProgress()) << "silent: at once";
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
}

TEST_F(Recording, ASilentStartDuringABatchWaitsForTheIdleTimeAfterIt)
{
    L.Add(0x10);
    L.Add(0x20);
    StartBatch(1);
    ASSERT_EQ(Net.GetSystemStatus(), sys_stat_BatchReading);
    ASSERT_TRUE(Net.StartRecordingNow(RecSilent, 0, 0));
    // The start is accepted and at once followed by a suspension, 11 and then 9, because the batch
    // holds the line. The recording exists from here on but has sent nothing.
    EXPECT_EQ(R.Only(QStringLiteral("rec")), QStringList({QStringLiteral("rec 11"), QStringLiteral("rec 9")}));
    EXPECT_TRUE(Net.RecordingSuspended());
    ASSERT_TRUE(WaitCount(QStringLiteral("0:1"), 1));
    // The position of the recording's first request. What was written before it must be exactly
    // the batch.
    const int firstOwn = int(L.Writes.indexOf(QStringLiteral("0:1")));
    EXPECT_EQ(L.Writes.mid(0, firstOwn), QStringList({"1:1", "1:2", "1:3"})) << "nothing of the recording before";
    // The whole idle time counted after the batch ended.
    const int end = R.IndexOf(QStringLiteral("end 0"));
    ASSERT_GE(end, 0);
    // Searched from the end of the batch, so that a countdown value from earlier cannot satisfy
    // it. The 3 is the suspend time from SetUp: the count has to begin in full after the batch and
    // not carry on from a part already used up.
    const int three = R.IndexOf(QStringLiteral("idle 3"), end);
    ASSERT_GE(three, 0);
    EXPECT_LT(three, R.IndexOf(QStringLiteral("idle 2"), three));
    EXPECT_LT(R.IndexOf(QStringLiteral("idle 1"), three), R.IndexOf(QStringLiteral("idle 0"), three));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingSilentMode);
    EXPECT_EQ(Net.RecordingStatus(), rstatus_SilentNow);
    EXPECT_FALSE(Net.RecordingSuspended());
    EXPECT_EQ(L.Line.Overlaps, 0);
    Net.StopRecording(-1, false);
    EXPECT_TRUE(WaitEnded());
}

TEST_F(Recording, ASingleBatchDuringASilentRecordingDropsItsPendingRequest)
{
    L.Add(0x10);
    L.Add(0x20);
    bool hold = true; // the device keeps the recording's command 2 unanswered
    // Returning nullopt leaves the reply to the simulated device, and Quiet gives none. The script
    // reads hold by reference, so the test can change the behaviour between two requests.
    L.Script = [&](int dev, uint16_t cmd, int, const QByteArray &) -> std::optional<TFakeOutcome> {
        if (dev == 0 && cmd == 2 && hold)
            return TFakeOutcome::Quiet();
        return std::nullopt;
    };
    ASSERT_TRUE(Net.StartRecordingNow(RecSilent, 0, 0));
    ASSERT_TRUE(WaitCount(QStringLiteral("0:2"), 1));
    ASSERT_TRUE(Net.ExchangeInFlight());
    // Released while command 2 is still pending. That request stays unanswered, but the ones sent
    // after the resumption get their reply.
    hold = false;
    R.Ev.clear();
    const int batchStart = int(L.Writes.size());
    StartBatch(1);
    // The batch does not wait for the pending reply. The request is discarded and the batch takes
    // the line within the call.
    EXPECT_EQ(L.Line.Discards, 1);
    EXPECT_TRUE(Net.RecordingSuspended());
    // value(0) gives an empty string when nothing was reported, so a missing event fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(R.Only(QStringLiteral("rec")).value(0), QStringLiteral("rec 9"));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_BatchReading);
    // Three batch requests and two of the recording. The fifth write shows that the recording goes
    // on after its first request.
    ASSERT_TRUE(WaitWrites([&] { return L.Writes.size() >= batchStart + 5; }));
    EXPECT_EQ(L.Writes.mid(batchStart, 4), QStringList({"1:1", "1:2", "1:3", "0:1"})) << "resumed from item 0";
    EXPECT_EQ(R.Only(QStringLiteral("end")), QStringList({QStringLiteral("end 0")}));
    EXPECT_EQ(L.Line.Overlaps, 0);
    Net.StopRecording(-1, false);
    EXPECT_FALSE(Net.RecordingIsProgress());
    EXPECT_TRUE(WaitEnded());
    ExpectQuietLine();
}

TEST_F(Recording, PollingAndASingleCommandTakeTheLineFromASilentRecording)
{
    TFakeWindows windows;
    L.Add(0x10);
    L.Add(0x20);
    ASSERT_TRUE(Net.StartRecordingNow(RecSilent, 0, 0));
    ASSERT_TRUE(WaitCount(QStringLiteral("0:2"), 1));

    // A single command: its own state, its one outcome, then the recording again.
    THART_Generic *b = Net.GetDevice(1);
    // This prepares the request, and SendOneCmd below puts it on the line, where it appears as
    // "1:12".
    ASSERT_TRUE(b->RdMessage());
    int from = int(L.Writes.size());
    Net.SendOneCmd(1);
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_OneCMD);
    EXPECT_TRUE(Net.RecordingSuspended());
    ASSERT_TRUE(WaitWrites([&] { return L.Writes.size() >= from + 2; }));
    EXPECT_EQ(L.Writes.mid(from, 2), QStringList({"1:12", "0:1"}));
    EXPECT_EQ(R.Only(QStringLiteral("end")), QStringList({QStringLiteral("end 0")}));

    // Polling starts although the recording holds the line, and gives it back at its end.
    ASSERT_NE(Net.GetDevice_(1)->ShowDevMeasWin(0, 0, 0, 0), nullptr);
    const int discards = L.Line.Discards;
    // Whether the recording has a request out at this moment depends on timing. The flag is read
    // just before the start, so that the expected number of discards is 1 or 0 to match.
    const bool recordingInFlight = Net.ExchangeInFlight();
    ASSERT_TRUE(Net.DevicesPollingOn_ATMeasWindowMode());
    EXPECT_EQ(L.Line.Discards, discards + (recordingInFlight ? 1 : 0));
    EXPECT_TRUE(Net.RecordingSuspended());
    from = int(L.Writes.size());
    ASSERT_TRUE(WaitWrites([&] { return L.Writes.size() >= from + 4; }));
    for (const QString &w : L.Writes.mid(from, 4)) {
        EXPECT_TRUE(w.startsWith(QStringLiteral("1:"))) << w.toStdString();
    }
    Net.DevicesPollingStop();
    ASSERT_TRUE(testutil::waitFor([&] { return !Net.GetPollingStateIsProgress(); }, 5000));
    // Taken once polling has ended. The next write must then be the recording's, starting again at
    // item 0.
    from = int(L.Writes.size());
    ASSERT_TRUE(WaitWrites([&] { return L.Writes.size() >= from + 1; }));
    EXPECT_EQ(L.Writes.at(from), QStringLiteral("0:1"));
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingSilentMode);
    EXPECT_EQ(L.Line.Overlaps, 0);
    Net.StopRecording(1, false); // another device: ignored
    EXPECT_TRUE(Net.RecordingIsProgress());
    // The general cancel ends a silent recording within the call too, just as StopRecording does.
    Net.CancelInProgressProcess();
    EXPECT_FALSE(Net.RecordingIsProgress());
    EXPECT_TRUE(WaitEnded());
}

TEST_F(Recording, TheManualMenuBitEndsItWithTheTextAfterLeavingRemoteMode)
{
    L.AddMaker<TRecOstController>(0x10);
    ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
    ASSERT_TRUE(WaitCount(QStringLiteral("0:129"), 1));
    // Command 129 has put the device in remote mode. The test needs this state, because leaving it
    // again with command 130 is the step that must come before the stop event.
    ASSERT_TRUE(L.Sims[0].Maker->InRemoteMode());
    QStringList atStop;
    // The values are read inside the handler, since after WaitEnded the state is idle and the
    // order of the steps can no longer be seen.
    Net.SetOnRecordingStop([&](QObject *, bool e) {
        atStop << QStringLiteral("stop %1 state %2 remote %3 in flight %4")
                      .arg(e)
                      .arg(int(Net.GetSystemStatus()))
                      .arg(L.Sims[0].Maker->InRemoteMode())
                      .arg(Net.ExchangeInFlight());
    });
    QStringList states;
    Net.SetOnSystemStateChangedEvent([&](QObject *, int32_t s) { states << QString::number(s); });
    // Set while the recording runs, so it is found during the cycle and not at the start.
    L.Sims[0].Maker->StatusBits |= hartost::stManualMode;
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(L.Writes.last(), QStringLiteral("0:130"));
    EXPECT_EQ(atStop, QStringList({QStringLiteral("stop 1 state 22 remote 0 in flight 0")}))
        << "the leave-remote request answered while the line stays the recording's";
    // A single change, straight to idle. A separate state for the leave-remote request would add
    // an entry.
    EXPECT_EQ(states, QStringList({QStringLiteral("0")}));
    EXPECT_TRUE(R.Ev.contains(QStringLiteral("error ") + TBaseHARTNetwork::ManualMenuLockText()));
    EXPECT_TRUE(R.Only(QStringLiteral("end")).isEmpty()) << "no window events";
    ExpectQuietLine();
}

// Tells a reply that arrived broken from one that arrived whole but refuses the command. The first
// is worth asking for again, the second is not.
TEST_F(Recording, FrameErrorsAreResentUpToThreeTimesThenTheNextGroupFollows)
{
    L.Add(0x10);
    enum TReply { Damaged, Cut, Refused };
    struct Case
    {
        const char *Name;
        TReply Reply;
        QStringList Writes;
    };
    // For the broken replies command 2 goes out once and is then resent three times, four writes
    // in all, before the walk moves on to command 3. A refusal is a complete answer, so one write
    // is enough.
    const Case cases[] = {
        {"damaged reply", Damaged, {"0:1", "0:2", "0:2", "0:2", "0:2", "0:3"}},
        {"cut reply", Cut, {"0:1", "0:2", "0:2", "0:2", "0:2", "0:3"}},
        {"refused by the device", Refused, {"0:1", "0:2", "0:3"}},
    };
    for (const Case &k : cases) {
        L.Writes.clear();
        const int resends = L.Line.ReSends;
        L.Script = [&](int dev, uint16_t cmd, int, const QByteArray &req) -> std::optional<TFakeOutcome> {
            if (dev != 0 || cmd != 2)
                return std::nullopt;
            if (k.Reply == Cut) {
                // Starts from the reply the device would really give and takes off its last three
                // bytes, so the beginning is genuine and just the end is lacking.
                QByteArray cut = hartnettest::SimReplyTo(L.Sims[0], req);
                cut.chop(3);
                return TFakeOutcome::Answer(cut);
            }
            return k.Reply == Damaged ? L.DamagedReply(0, 2) : hartnettest::CodedReply(L.Sims[0], req, 64);
        };
        ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0)) << k.Name;
        ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 1)) << k.Name;
        // Compared up to the length of the expected list, as later cycles may already have added
        // writes.
        EXPECT_EQ(L.Writes.mid(0, k.Writes.size()), k.Writes) << k.Name;
        EXPECT_EQ(L.Line.ReSends > resends, k.Reply != Refused) << k.Name;
        EXPECT_TRUE(Net.RecordingIsProgress()) << k.Name;
        Net.StopRecording(-1, true);
        ASSERT_TRUE(WaitEnded());
    }
    // The events are not cleared between the cases, so this asks for the report at least once over
    // the three of them.
    EXPECT_TRUE(R.Ev.contains(QStringLiteral("rec 5")));
}

// A command the device left unanswered is told by the transport's fault, whatever the
// error's text; another failure that reads alike is a command error.
TEST_F(Recording, AnUnansweredCommandIsToldByTheTransportsFaultNotByItsText)
{
    L.Add(0x10);
    struct Case
    {
        TFakeOutcome Outcome;
        TRecordingState Reported;
    };
    // Text and fault are crossed on purpose. The first case has an unfamiliar text with the
    // no-answer fault, the second the usual no-answer text with a link fault. Code that went by
    // the text would get both wrong.
    const Case cases[] = {
        {TFakeOutcome::Fail(QStringLiteral("Gateway: no answer"), comf_NoAnswer), rec_stat_CmdNoAnswer},
        {TFakeOutcome::Fail(TComEngine::NoAnswerText, comf_Link), rec_stat_CmdError},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.Reported));
        R.Ev.clear();
        L.Writes.clear();
        L.Script = [&](int dev, uint16_t cmd, int, const QByteArray &) -> std::optional<TFakeOutcome> {
            if (dev != 0 || cmd != 2)
                return std::nullopt;
            return k.Outcome;
        };
        ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
        ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 1));
        Net.StopRecording(-1, true);
        ASSERT_TRUE(WaitEnded());
        const QStringList reported = R.Only(QStringLiteral("rec"));
        EXPECT_TRUE(reported.contains(QStringLiteral("rec %1").arg(int(k.Reported)))) << reported.join(' ').toStdString();
        // The other state must be absent too, otherwise an outcome reported both ways would pass.
        for (TRecordingState other : {rec_stat_CmdNoAnswer, rec_stat_CmdError}) {
            if (other != k.Reported) {
                EXPECT_FALSE(reported.contains(QStringLiteral("rec %1").arg(int(other))));
            }
        }
    }
}

TEST_F(Recording, AnItemThatCannotBeBuiltSkipsItsGroup)
{
    TRecController *c = L.Add(0x10);
    // The separators make two groups: 1, refused, 2 and then 3. Request 1 has already gone out
    // when the refused item is met. The rest of that group, request 2, is dropped and the walk
    // goes on after the separator with 3.
    c->Engine()->Layout = [](TRecEngine &e) {
        e.AddRequest(1);
        e.AddRefused();
        e.AddRequest(2);
        e.AddSeparator();
        e.AddRequest(3);
        e.AddSeparator();
    };
    ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
    // The second "0:3" proves a second cycle: the refused item is met again in each pass and does
    // not end the recording.
    ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 2));
    EXPECT_EQ(L.Writes.mid(0, 4), QStringList({"0:1", "0:3", "0:1", "0:3"}));
    EXPECT_TRUE(L.Line.LogLines().contains(QStringLiteral("ERR Recording request not built: not now")));
    Net.StopRecording(-1, true);
    ASSERT_TRUE(WaitEnded());

    // A list of which nothing can be built ends instead of spinning.
    c->Engine()->Layout = [](TRecEngine &e) {
        e.AddRefused();
        e.AddSeparator();
    };
    R.Ev.clear();
    for (int32_t mode : {RecNormal, RecSilent}) {
        // The start answers true although the recording is over when it returns. The failure is
        // told by the events, "stop 1" and the error text, so a caller cannot rely on the return
        // value alone.
        EXPECT_TRUE(Net.StartRecordingNow(mode, 0, 0));
        EXPECT_FALSE(Net.RecordingIsProgress());
    }
    EXPECT_EQ(R.Only(QStringLiteral("stop")), QStringList({QStringLiteral("stop 1"), QStringLiteral("stop 1")}));
    EXPECT_EQ(R.Ev.count(QStringLiteral("error No request to send!")), 2);
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_IDLE);
    ExpectQuietLine();
}

TEST_F(Recording, ControlItemsSteerTheWalkAndAnIndexedItemRepeats)
{
    TRecController *c = L.Add(0x10);
    int pass = 0;
    // Items by index: 0 control, 1 indexed, 2 control, 3 request 2, 4 separator, 5 request 3, 6
    // separator. A control's answer is how far to move on. From item 2 the first pass answers 2
    // and lands on the separator at 4, and later passes answer 3 and land on item 5. Either way
    // request 3 is next and request 2 is never sent.
    c->Engine()->Layout = [&](TRecEngine &e) {
        e.AddControl([] { return uint8_t(1); }); // leading: moves on
        // One item that sends command 1 three times before the walk moves on, hence the three
        // "0:1" at the start of a pass.
        e.AddIndexed(1, 3);
        e.AddControl([&] { return uint8_t(++pass == 1 ? 2 : 3); }); // skip 2 once, then past the separator
        e.AddRequest(2);
        e.AddSeparator();
        e.AddRequest(3);
        e.AddSeparator();
    };
    ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
    ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 2));
    EXPECT_EQ(L.Writes.mid(0, 5), QStringList({"0:1", "0:1", "0:1", "0:3", "0:1"}));
    Net.StopRecording(-1, true);
    ASSERT_TRUE(WaitEnded());
}

// A reply or timeout that comes after the end must not be taken for the outcome of a batch, which
// would raise an "end" event for work nobody started.
TEST_F(Recording, ALateOutcomeOfAnEndedNormalRecordingReachesNoBatchHandler)
{
    L.Add(0x10);
    // Kept short for the watchdog case, where the timeout is what ends the recording.
    Net.SetTimeOutTimer_TimeOutValue(20);
    struct Case
    {
        const char *Name;
        std::function<void()> End;
    };
    // The first two end the recording within the call and drop the pending request. The third
    // waits for a reply that the script never gives, so the timeout timer has to finish it.
    const Case cases[] = {
        {"cancel", [&] { Net.CancelInProgressProcess(); }},
        {"stop at once", [&] { Net.StopRecording(-1, true); }},
        {"watchdog", [&] { Net.StopRecording(-1, false); }},
    };
    for (const Case &k : cases) {
        bool quiet = false;
        L.Script = [&](int, uint16_t cmd, int, const QByteArray &) -> std::optional<TFakeOutcome> {
            if (cmd == 3 && quiet)
                return TFakeOutcome::Quiet();
            return std::nullopt;
        };
        quiet = true;
        L.Writes.clear();
        R.Ev.clear();
        const int discards = L.Line.Discards;
        ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0)) << k.Name;
        ASSERT_TRUE(WaitCount(QStringLiteral("0:3"), 1)) << k.Name;
        // The cases mean something only with a request pending, and leaving command 3 unanswered
        // guarantees one.
        ASSERT_TRUE(Net.ExchangeInFlight());
        k.End();
        ASSERT_TRUE(WaitEnded()) << k.Name;
        // Exactly one more than before: each way of ending drops the pending request once, the
        // timeout included.
        EXPECT_EQ(L.Line.Discards, discards + 1) << k.Name;
        EXPECT_TRUE(R.Only(QStringLiteral("end")).isEmpty()) << k.Name;
        EXPECT_EQ(R.Only(QStringLiteral("stop")), QStringList({QStringLiteral("stop 0")})) << k.Name;
        ExpectQuietLine();
    }
    EXPECT_TRUE(L.Line.LogLines().contains(QStringLiteral("SYS ") + TBaseHARTNetwork::TimeOutHaltText()));
}

TEST_F(Recording, AProgrammingWindowHoldsASilentRecordingOffUntilItCloses)
{
    TFakeWindows windows;
    L.Add(0x10);
    L.Add(0x20);
    ASSERT_TRUE(Net.StartRecordingNow(RecSilent, 0, 0));
    ASSERT_TRUE(WaitCount(QStringLiteral("0:2"), 1));
    QStringList inside;
    windows.OnProgMade = [&](TFakeProgWin &w) {
        // Runs while ShowDeviceProgAblak has not yet returned, so both snapshots show the
        // recording with the window open.
        w.OnModal = [&](TFakeProgWin &) {
            // The line is idle here and still no idle check runs. It is the open window that holds
            // the recording off, not a countdown.
            inside << QStringLiteral("suspended %1 check %2 state %3")
                          .arg(Net.RecordingSuspended())
                          .arg(Net.RecordingIdleCheckRunning())
                          .arg(int(Net.GetSystemStatus()));
            // The window's own batch: the line turns idle after it, and still the
            // recording waits for the window.
            StartBatch(1);
            testutil::waitFor([&] { return R.Ev.contains(QStringLiteral("end 0")); }, 3000);
            // Gives an idle check wrongly started by the end of the batch the chance to show
            // itself before the second snapshot.
            for (int i = 0; i < 50; ++i)
                QCoreApplication::processEvents();
            inside << QStringLiteral("suspended %1 check %2").arg(Net.RecordingSuspended()).arg(Net.RecordingIdleCheckRunning());
            return devwin::mrOk;
        };
    };
    const int before = int(L.Writes.size());
    Net.ShowDeviceProgAblak(1);
    EXPECT_EQ(inside, QStringList({QStringLiteral("suspended 1 check 0 state 0"), QStringLiteral("suspended 1 check 0")}));
    EXPECT_FALSE(Net.RecordingSuspended()) << "resumed as the window closed";
    EXPECT_EQ(Net.GetSystemStatus(), sys_stat_RecordingSilentMode);
    // No length is given, so an extra write would fail too. The recording returns at item 0 with
    // the closing of the window, without a new idle time.
    EXPECT_EQ(L.Writes.mid(before), QStringList({"1:1", "1:2", "1:3", "0:1"}));
    Net.StopRecording(-1, false);
    EXPECT_TRUE(WaitEnded());
}

TEST_F(Recording, DetectionAndMultiDeviceWorkEndARecordingFirst)
{
    L.Add(0x10);
    // Pass 0 goes through the detection, pass 1 through a multi-device batch. Both end the
    // recording for good, unlike a single batch, which merely suspends a silent one.
    for (int which = 0; which < 2; ++which) {
        ASSERT_TRUE(Net.StartRecordingNow(RecNormal, 0, 0));
        ASSERT_TRUE(WaitCount(QStringLiteral("0:2"), 1));
        R.Ev.clear();
        if (which == 0)
            Net.GetTagsMessage();
        else
            Net.StartMultiBatchCommandList(sys_stat_GETDevINFO);
        // Checked without a wait: the recording must be over before the new work takes the line.
        EXPECT_FALSE(Net.RecordingIsProgress());
        EXPECT_EQ(R.Only(QStringLiteral("stop")), QStringList({QStringLiteral("stop 0")}));
        // The started work has to finish as well, or the next pass would find the line taken.
        ASSERT_TRUE(testutil::waitFor([&] { return Net.GetSystemStatus() == sys_stat_IDLE && !Net.ExchangeInFlight(); }, 5000));
        EXPECT_EQ(L.Line.Overlaps, 0);
    }
}

} // namespace
