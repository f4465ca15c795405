/*
 * Runs the network object against a scripted line and checks which commands went out, which events
 * were reported and which state remains. Batch items or a single command are set up on a device, a
 * start call sends the first request, and the event loop then carries replies back until the
 * network is idle. The line's responder chooses the outcome of a request, while the recorder keeps
 * events as text and answers the network's questions. Handlers and responders are installed before
 * the start whose exchange they are to influence.
 */
#include "HartNetworkTestUtil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// A device with a batch of commands 1, 2 and 3; a cancel is requested once command 1 is sent.
struct TCancelRun
{
    TNetFixture F;
    THART_Generic *E = nullptr;

    TCancelRun()
    {
        E = F.Net.AddDevice(Hart5Key);
        // The items capture this, so the run object must stay at its address for as long as the
        // batch can call them.
        E->AddBatchItem([this] { return E->RdPrimaryVariable(); });
        E->AddBatchItem([this] { return E->RdCurrentPercentOfRange(); });
        E->AddBatchItem([this] { return E->RdCurrAndFourDVar(); });
        // Short on purpose: the watchdog has to fire well before the 300 ms reply delay used
        // further down.
        F.Net.SetTimeOutTimer_TimeOutValue(80);
    }
    void StartAndCancel(TSystemStatus s = sys_stat_OneCMD)
    {
        F.Net.StartSingleBatchCommandList(0, s);
        // The cancel follows the start directly, before the event loop handles the reply to
        // command 1, so that reply is the first point where the cancel can be honoured.
        F.Net.CancelInProgressProcess();
    }
};

} // namespace

TEST(HARTNetworkCancel, AConfirmedCancelEndsTheBatchAtTheNextReply)
{
    TCancelRun run;
    run.StartAndCancel();
    // The cancel request arms the watchdog, and the end of the batch must disarm it again, as
    // checked below.
    EXPECT_TRUE(run.F.Net.TimeOutTimerArmed());
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Line.WrittenCommands(), QList<uint16_t>{1});
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("cancel?")).size(), 1);
    // The text tells the endings apart: "endcancel" for a cancel, "end 0" for a normal end and
    // "end 1" for the error case further down.
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"endcancel"});
    EXPECT_TRUE(run.F.Net.OneDeviceCmdCancelProgress());
    EXPECT_FALSE(run.F.Net.TimeOutTimerArmed());
    // Commands 2 and 3 were never sent, so the cancel has to clear them or they would run with the
    // next batch.
    EXPECT_TRUE(run.E->IsBatchListEmpty());
}

TEST(HARTNetworkCancel, AWithdrawnCancelLetsTheBatchGoOn)
{
    TCancelRun run;
    // Returning false takes the cancel back. The batch then goes on with command 2, and the
    // watchdog must be disarmed or it would still force an end.
    run.F.Rec.OnCancelAsked = [] { return false; };
    run.StartAndCancel();
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Line.WrittenCommands(), (QList<uint16_t>{1, 2, 3}));
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
    EXPECT_FALSE(run.F.Net.TimeOutTimerArmed());
}

// A handler that defers the cancel question leaves the batch waiting with nothing in
// flight and no watchdog; the later answer withdraws the cancel or ends the batch. Only
// the network's own question can be deferred.
TEST(HARTNetworkCancel, ADeferredCancelQuestionWaitsForItsAnswer)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        TCancelRun run;
        // No question is being asked yet, so there is nothing to defer and the call is refused.
        EXPECT_FALSE(run.F.Net.DeferOneDeviceCmdCancel());
        bool deferred = false;
        // The handler leaves its bool argument alone, because the answer comes later through
        // DecideOneDeviceCmdCancel.
        run.F.Net.SetOnOneDeviceCMDCancel([&](QObject *, uint8_t, uint8_t, uint8_t, bool &) {
            deferred = run.F.Net.DeferOneDeviceCmdCancel();
        });
        run.StartAndCancel();
        ASSERT_TRUE(testutil::waitFor([&] { return run.F.Net.OneDeviceCmdCancelDecisionPending(); }));
        EXPECT_TRUE(deferred);
        // These passes give a batch that wrongly went on the chance to send command 2 before the
        // checks.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(run.F.Line.WrittenCommands(), QList<uint16_t>{1});
        EXPECT_FALSE(run.F.Net.ExchangeInFlight());
        EXPECT_FALSE(run.F.Net.TimeOutTimerArmed());
        run.F.Net.CancelSingleBatch(); // the question on screen decides, not another click
        EXPECT_TRUE(run.F.Net.OneDeviceCmdCancelDecisionPending());
        run.F.Net.DecideOneDeviceCmdCancel(cancel);
        ASSERT_TRUE(run.F.WaitIdle());
        const QList<uint16_t> written = cancel ? QList<uint16_t>{1} : QList<uint16_t>{1, 2, 3};
        EXPECT_EQ(run.F.Line.WrittenCommands(), written);
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{cancel ? "endcancel" : "end 0"});
        EXPECT_FALSE(run.F.Net.OneDeviceCmdCancelDecisionPending());
        // No decision is pending any more, so this answer must not start or cancel anything.
        run.F.Net.DecideOneDeviceCmdCancel(true); // a late answer changes nothing
        EXPECT_FALSE(run.F.Net.OneDeviceCmdInProgress());
    }
}

// Cancel in the parameter states only sets the flag nobody reads; windows cancel with CancelSingleBatch.
TEST(HARTNetworkCancel, CancelInProgressProcessIsANoOpForParameterStates)
{
    TCancelRun run;
    // Only the state differs from the confirmed cancel above, yet all three commands are sent and
    // the end is a normal one.
    run.StartAndCancel(sys_stat_GETParams);
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Line.WrittenCommands(), (QList<uint16_t>{1, 2, 3}));
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
}

// The watchdog forces the end of a cancel no reply honours and abandons the exchange:
// a late answer reaches nobody.
TEST(HARTNetworkCancel, TheWatchdogForcesTheCancelAndDropsTheLateAnswer)
{
    TCancelRun run;
    bool stubborn = true;
    // The responder captures stubborn by reference, so clearing the flag later makes the same
    // responder answer at once.
    run.F.Line.Responder = [&](const QByteArray &request, int) {
        auto o = TFakeOutcome::Answer(SimReplyTo(run.F.Sim, request));
        o.DelayMs = stubborn ? 300 : 0;
        return o;
    };
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    run.F.Net.CancelSingleBatch();
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"endcancel"});
    EXPECT_TRUE(run.F.Line.LogLines().contains(QStringLiteral("SYS ERROR: HALT PROGRESS @ TIME OUT!")));
    // The forced end tells the line once to discard the exchange, which keeps the delayed answer
    // from being delivered.
    EXPECT_EQ(run.F.Line.Discards, 1);
    EXPECT_FALSE(run.F.Net.TimeOutTimerArmed());

    // The next batch runs undisturbed.
    stubborn = false;
    // A single item is enough to show that the forced end emptied the list: leftover commands
    // would add further "done" events to the one expected below.
    run.E->AddBatchItem([&] { return run.E->RdPrimaryVariable(); });
    run.F.Rec.Events.clear();
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(run.F.WaitIdle());
    // The condition is never true, so this waits the full 350 ms. That outlasts the 300 ms delay,
    // and a late answer would have shown up by then.
    testutil::waitFor([] { return false; }, 350);
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("done")).size(), 1);
}

// The same with a line that does not honour the discard: the network drops the late outcome itself.
TEST(HARTNetworkCancel, AnOutcomeWithNothingInFlightIsDropped)
{
    TCancelRun run;
    // The line reports neither an answer nor an error, so only the watchdog can end this batch.
    run.F.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Quiet(); };
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    run.F.Net.CancelSingleBatch();
    ASSERT_TRUE(run.F.WaitIdle());
    TComEngineBuffer buffer{};
    uint16_t n = 0;
    // The line's three callbacks are called by hand to imitate an answer, a receive error and a
    // send error arriving late. None may add an end or an error event, or move the network out of
    // idle.
    run.F.Line.OnReceived()(&run.F.Line, buffer, n);
    run.F.Line.OnError()(&run.F.Line, comf_NoAnswer, TComEngine::NoAnswerText);
    run.F.Line.OnErrorByDataSend()(&run.F.Line, QStringLiteral("Error: 0 byte send (@resend)!"));
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"endcancel"});
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), QStringList{});
    EXPECT_EQ(run.F.Net.GetSystemStatus(), sys_stat_IDLE);
}

// ============================================================ auto-repeat

TEST(HARTNetworkAutoRepeat, PhasesRunAndTheBatchListIsKeptUntilStopped)
{
    TCancelRun run;
    run.F.Net.SetAutoRepeatTickInterval(10);
    run.F.Net.StartSingleBatchCommandListAutoTimerRepeatMode(0, 2, sys_stat_BatchReading);
    // Two countdowns lie before the third end, so the seven phases compared below have certainly
    // been recorded. Only matches part of the event text, which is why "end" elsewhere finds
    // "endcancel" too.
    ASSERT_TRUE(testutil::waitFor([&] { return run.F.Rec.Only(QStringLiteral("end 0")).size() == 3; }));
    // The same items are run again in the next cycle, so a normal end must not empty the list in
    // this mode.
    EXPECT_FALSE(run.E->IsBatchListEmpty());
    EXPECT_TRUE(run.F.Net.AutoRepeatModeActive());
    const QStringList phases = run.F.Rec.Only(QStringLiteral("repeat"));
    ASSERT_GE(phases.size(), 7);
    // The second number follows the count passed at the start: it stays 2 through the first batch,
    // drops to 1 and 0, and is back at 2 after the second batch.
    EXPECT_EQ(phases.mid(0, 7), (QStringList{"repeat 1 2", "repeat 4 2", "repeat 2 2", "repeat 3 1", "repeat 3 0",
                                             "repeat 4 0", "repeat 2 2"}));
    // Stopping in the pause between two batches means no exchange is in flight, so the idle state
    // and the empty list can be checked right after the call.
    ASSERT_TRUE(testutil::waitFor([&] { return run.F.Net.GetSystemStatus() == sys_stat_IDLE_BUT_AutoRepeatTimerActive; }));
    run.F.Net.StopAutoTimerRepeatMode();
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("repeat")).last(), QStringLiteral("repeat 0 0"));
    EXPECT_EQ(run.F.Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_TRUE(run.E->IsBatchListEmpty());
    EXPECT_FALSE(run.F.Net.AutoRepeatTimerRunning());
}

TEST(HARTNetworkAutoRepeat, AnErrorEndsTheMode)
{
    TCancelRun run;
    run.F.Net.SetAutoRepeatTickInterval(10);
    int cycle = 0;
    run.F.Line.Responder = [&](const QByteArray &request, int) {
        THARTFrame r;
        ParseHARTFrame(request, r);
        // The counter only advances for command 1, which opens a batch, so the value 2 means the
        // first request of the second cycle. The first cycle completes normally.
        if (r.Command == 1 && ++cycle == 2)
            return TFakeOutcome::NoAnswer();
        return TFakeOutcome::Answer(SimReplyTo(run.F.Sim, request));
    };
    // Without this, a resent command 1 would be counted as 3 and answered, and the batch would
    // recover instead of ending with an error.
    run.F.Net.SetMaxReSendRetryNum(0);
    run.F.Net.StartSingleBatchCommandListAutoTimerRepeatMode(0, 1, sys_stat_BatchReading);
    ASSERT_TRUE(testutil::waitFor([&] { return run.F.Rec.Only(QStringLiteral("end 1")).size() == 1; }));
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_FALSE(run.F.Net.AutoRepeatModeActive());
    EXPECT_FALSE(run.F.Net.AutoRepeatTimerRunning());
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("repeat")).last(), QStringLiteral("repeat 0 0"));
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), (QStringList{"end 0", "end 1"}));
}

// A batch filled for the auto-repeat device while the mode runs is lost: stopping the
// mode clears that device's list first.
TEST(HARTNetworkAutoRepeat, ABatchStartedWhileTheModeRunsForThatDeviceIsLost)
{
    TCancelRun run;
    // Ten ticks of this length keep the pause far longer than the test, so no repeat starts by
    // itself and changes the count of written requests.
    run.F.Net.SetAutoRepeatTickInterval(1000);
    run.F.Net.StartSingleBatchCommandListAutoTimerRepeatMode(0, 10, sys_stat_BatchReading);
    ASSERT_TRUE(testutil::waitFor([&] { return run.F.Net.GetSystemStatus() == sys_stat_IDLE_BUT_AutoRepeatTimerActive; }));
    const int written = int(run.F.Line.Written.size());
    run.E->AddBatchItem([&] { return run.E->RdMessage(); });
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    // The start stops the mode, which clears the old items and the new one alike. Nothing is left
    // to send, and the network is idle as soon as the call returns.
    EXPECT_EQ(run.F.Line.Written.size(), written);
    EXPECT_EQ(run.F.Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_FALSE(run.F.Net.AutoRepeatModeActive());
}

// ============================================================ single commands and logs

TEST(HARTNetworkSingleCmd, ASingleCommandFromIdleRunsAsOneCmdAndEndsOnce)
{
    TNetFixture f;
    THART_Generic *e = f.Net.AddDevice(Hart5Key);
    // The read call prepares the request and must succeed before SendOneCmd can send it for device
    // 0.
    ASSERT_TRUE(e->RdPrimaryVariable());
    f.Net.SendOneCmd(0);
    EXPECT_EQ(f.Net.GetSystemStatus(), sys_stat_OneCMD);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_EQ(f.Rec.Events, (QStringList{"state 14", "start 0 0 14", "sent 1 0/0", "done 1 0/0", "end 0", "state 0"}));

    f.Rec.Events.clear();
    ASSERT_TRUE(e->RdPrimaryVariable());
    f.Net.SendOneCmdAtBackground(0);
    EXPECT_EQ(f.Net.GetSystemStatus(), sys_stat_OneCMDAtBackground);
    ASSERT_TRUE(f.WaitIdle());
    // The background variant reports the same sequence with its own state number, but without the
    // "sent" event.
    EXPECT_EQ(f.Rec.Events, (QStringList{"state 24", "start 0 0 24", "done 1 0/0", "end 0", "state 0"}));
}

TEST(HARTNetworkLog, SendingAndProcessingLinesAreExact)
{
    TNetFixture f;
    THART_Generic *e = f.Net.AddDevice(Hart5Key);
    // Counts the requests of one command. The retry handlers below have it sent again after both
    // good and bad replies, so a single SendOneCmd passes through all five cases.
    int n = 0;
    f.Line.Responder = [&](const QByteArray &request, int) {
        QByteArray reply = SimReplyTo(f.Sim, request);
        const auto coded = [&](uint8_t rc, QByteArray data) { return CodedReply(f.Sim, request, rc, std::move(data)); };
        switch (n++) {
        case 0: return TFakeOutcome::Answer(reply);
        // The last byte of a HART frame is its checksum, so flipping one bit there guarantees a
        // mismatch. The command number can then not be relied on and is logged between question
        // marks.
        case 1: reply[reply.size() - 1] = char(reply.back() ^ 1); return TFakeOutcome::Answer(reply);
        case 2: return coded(hartsim::rcAccessRestricted, {});
        case 3: return coded(hartsim::rcBusy, {});
        // The response code is good, but one data byte is too short for command 1, which returns a
        // unit code and a four-byte float. The frame passes and the engine rejects the content.
        default: return coded(0, QByteArray(1, '\0'));
        }
    };
    f.Rec.OnAnsweredDecision = [](TRetryErrorMode) { return rt_errMode_Retry; };
    f.Rec.OnErrorDecision = [](const QString &, TRetryErrorMode) { return rt_errMode_Retry; };
    ASSERT_TRUE(e->RdPrimaryVariable());
    f.Net.SendOneCmd(0);
    ASSERT_TRUE(f.WaitIdle());
    const QString dev = QStringLiteral("Processing ... Device: 97.10.123456, HART: ");
    // The sending line appears once although five replies are processed, because resends do not
    // log it again. Spacing counts too, including the trailing blank and the double blank before
    // "Device" in the last entry.
    const QStringList expected{
        "STX Sending... Device: 97.10.123456 - Cmd: 1 ",
        "SYS " + dev + "OK, Device: OK! -> Cmd: 1",
        "FERR " + dev + "CRC, Device: OK! -> Cmd: ?? 1 ??",
        "FERR " + dev + "OK, Device: ACCESS RESTRICTED! -> Cmd: 1; Response Err.Codes: 0, 16, 0",
        "FERR " + dev + "OK, Device: DEVICE BUSY! -> Cmd: 1; Response Err.Codes: 0, 32, 0",
        "FERR " + dev + "OK, SLAVE ENGINE ERROR,  Device: OK! -> Cmd: 1; Response Err.Codes: 0, 0, 0",
    };
    QStringList lines;
    // Other log lines are left out, so the comparison covers only the text and order of these two
    // kinds.
    for (const QString &l : f.Line.LogLines())
        if (l.contains(QStringLiteral("Sending")) || l.contains(QStringLiteral("Processing")))
            lines << l;
    EXPECT_EQ(lines, expected);
    // Busy is a warning; the other error lines take their class from the class word.
    for (int i = 0; i < f.Line.Log.Count(); ++i) {
        const TLogLine &l = f.Line.Log.Line(i);
        // This has to be tested before the class word, since the busy line also carries FERR and
        // would otherwise be expected to have the error class.
        if (l.Message.contains(QStringLiteral("DEVICE BUSY!"))) {
            EXPECT_EQ(l.ClassType, LogClass_Warning);
        } else if (l.ClassWord == QLatin1String("FERR")) {
            EXPECT_EQ(l.ClassType, LogClass_FERR);
        }
    }
}
