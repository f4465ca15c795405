/*
 * Checks what a HART network does after an exchange of a command batch: go on, resend, skip,
 * report or end. A fake line hands each written request to a Responder, which can spoil the
 * simulated device's reply as the case demands. The tests compare the requests written and the
 * events recorded with the expected ones. Recorder hooks stand in for the window and can replace
 * the network's own decision, so they are set before the batch starts. Every case builds a fresh
 * fixture, starts one batch and waits for idle before comparing.
 */
#include "HartNetworkTestUtil.h"

#include "ComEngine.h"

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// A fault of the line or the device for the requests of one command.
enum class TDecisionFault {
    None, Crc, Length, ComError, Busy, NoAnswer, InvalidSelection, AccessRestricted, Short,
    SilentOtherText, // the transport's no-answer under another text (as a gateway words it)
    LinkNoAnswerText // a link failure that happens to read "No answer!"
};

// The reply the simulated device gives, spoilt by the fault.
TFakeOutcome DecisionFaulty(THartSimDevice &sim, const QByteArray &request, TDecisionFault fault)
{
    QByteArray reply = SimReplyTo(sim, request);
    const auto coded = [&](uint8_t rc) {
        // (rc 0: one data byte, too short for any reading parser)
        return CodedReply(sim, request, rc, rc == 0 ? QByteArray(1, '\0') : QByteArray());
    };
    switch (fault) {
    case TDecisionFault::None: return TFakeOutcome::Answer(reply);
    // XOR with a non-zero value changes the checksum byte whatever it holds, for example 0x10
    // becomes 0x4A, so the damaged frame cannot pass by chance.
    case TDecisionFault::Crc: reply[reply.size() - 1] = char(reply.back() ^ 0x5A); return TFakeOutcome::Answer(reply);
    // Cutting three bytes takes the checksum and two bytes before it, so the frame ends earlier
    // than its byte count announces.
    case TDecisionFault::Length: reply.chop(3); return TFakeOutcome::Answer(reply);
    case TDecisionFault::ComError: return coded(0x88);
    case TDecisionFault::Busy: return coded(hartsim::rcBusy);
    case TDecisionFault::NoAnswer: return TFakeOutcome::NoAnswer();
    case TDecisionFault::InvalidSelection: return coded(hartsim::rcInvalidSelection);
    case TDecisionFault::AccessRestricted: return coded(hartsim::rcAccessRestricted);
    case TDecisionFault::Short: return coded(0);
    case TDecisionFault::SilentOtherText: return TFakeOutcome::Fail(QStringLiteral("Gateway: no answer"), comf_NoAnswer);
    // Paired with the case above, this separates the kind of fault from its wording: the comf_
    // value has to decide between resending and reporting at once, since the text here would
    // suggest the opposite.
    case TDecisionFault::LinkNoAnswerText: return TFakeOutcome::Fail(TComEngine::NoAnswerText, comf_Link);
    }
    return TFakeOutcome::Answer(reply);
}

// A network with one device whose requests of command 1 meet the fault; the batch
// reads commands 1 and 2.
struct TDecisionRun
{
    // The responder and the batch items capture this, so a run has to stay where it was built and
    // must not be copied or moved.
    TNetFixture F;
    THART_Generic *E = nullptr;
    TDecisionFault Fault = TDecisionFault::None;

    explicit TDecisionRun(TDecisionFault fault, uint16_t deviceType = Hart5Key.DevTypeID) : Fault(fault)
    {
        TDevice key = Hart5Key;
        key.DevTypeID = deviceType;
        F.Sim.DeviceType = deviceType;
        E = F.Net.AddDevice(key);
        // The command is parsed out of each request, resends included, so command 1 fails on every
        // attempt while command 2 gets the good reply.
        F.Line.Responder = [this](const QByteArray &request, int) {
            THARTFrame r;
            ParseHARTFrame(request, r);
            return DecisionFaulty(F.Sim, request, r.Command == 1 ? Fault : TDecisionFault::None);
        };
        E->AddBatchItem([this] { return E->RdPrimaryVariable(); });
        E->AddBatchItem([this] { return E->RdCurrentPercentOfRange(); });
    }
    void Run(TSystemStatus s)
    {
        F.Net.StartSingleBatchCommandList(0, s);
        // A fatal assertion in a helper leaves only this function; the calling test still goes on
        // to its own comparisons.
        ASSERT_TRUE(F.WaitIdle());
        EXPECT_EQ(F.Rec.Ends, 1);
        EXPECT_EQ(F.Line.Overlaps, 0);
        EXPECT_FALSE(F.Net.TimeOutTimerArmed());
    }
    int Writes() const { return int(F.Line.Written.size()); }
};

struct TFaultCase
{
    const char *Name;
    TSystemStatus State;
    TDecisionFault Fault;
    uint16_t DeviceType;
    int Writes;           // requests written, resends included
    // An empty list means the row makes no statement about reports, as the comparison is then
    // skipped.
    QStringList Reports;  // error reports (mode, text)
    const char *End;
};

// Start of a report in which the link was fine and the device itself refused; a damaged frame
// gives the reverse, HART: CRC with Device : OK.
const QString HartOk = QStringLiteral("HART: OK\r\nDevice : ");

} // namespace

TEST(HARTNetworkDecision, FaultsAreResentReportedOrSkippedByStateAndDevice)
{
    const uint16_t t = Hart5Key.DevTypeID;
    // Six writes are the first request plus five resends, all of command 1, after which the batch
    // ends. Two writes mean the opposite: command 1 went out once, was skipped, and command 2
    // followed, hence end 0. The same fault appears under several states or device types where
    // those change the result: busy gives 6 writes in sys_stat_GETParams but 1 in
    // sys_stat_SendParams.
    const TFaultCase cases[] = {
        {"CRC resent 5 times while reading", sys_stat_GETParams, TDecisionFault::Crc, t, 6,
         {"error 5 [HART: CRC\r\nDevice : OK!]"}, "end 1"},
        {"LENGTH resent while reading", sys_stat_GETParams, TDecisionFault::Length, t, 6, {}, "end 1"},
        {"communication error resent while reading", sys_stat_GETParams, TDecisionFault::ComError, t, 6, {}, "end 1"},
        {"busy resent while reading", sys_stat_GETParams, TDecisionFault::Busy, t, 6,
         {"error 5 [" + HartOk + "DEVICE BUSY!]"}, "end 1"},
        {"CRC never resent while writing", sys_stat_SendParams, TDecisionFault::Crc, t, 1, {}, "end 1"},
        {"busy never resent while writing", sys_stat_SendParams, TDecisionFault::Busy, t, 1, {}, "end 1"},
        {"no answer resent, then reported", sys_stat_SendParams, TDecisionFault::NoAnswer, t, 6,
         {"error 5 [No answer!]"}, "end 1"},
        {"a silent device is resent whatever the transport's text", sys_stat_SendParams,
         TDecisionFault::SilentOtherText, t, 6, {"error 5 [Gateway: no answer]"}, "end 1"},
        {"a link failure is reported at once though its text reads no answer", sys_stat_SendParams,
         TDecisionFault::LinkNoAnswerText, t, 1, {"error 5 [No answer!]"}, "end 1"},
        {"invalid selection skipped in a parameter read", sys_stat_GETParams, TDecisionFault::InvalidSelection, t, 2,
         {}, "end 0"},
        {"invalid selection skipped in a settings write", sys_stat_SendSettings, TDecisionFault::InvalidSelection, t,
         2, {}, "end 0"},
        {"invalid selection of type 236 reported", sys_stat_GETParams, TDecisionFault::InvalidSelection, 236, 1,
         {"error 5 [" + HartOk + "INVALID SELECTION!]"}, "end 1"},
        {"invalid selection elsewhere reported", sys_stat_BatchReading, TDecisionFault::InvalidSelection, t, 1,
         {"error 5 [" + HartOk + "INVALID SELECTION!]"}, "end 1"},
        {"access restricted reported", sys_stat_GETParams, TDecisionFault::AccessRestricted, t, 1,
         {"error 5 [" + HartOk + "ACCESS RESTRICTED!]"}, "end 1"},
        {"slave engine error", sys_stat_GETParams, TDecisionFault::Short, t, 1, {"error 1 [HART ENGINE SLAVE ERROR!]"},
         "end 1"},
        {"busy of type 236 ends with the manual-menu text", sys_stat_BatchReading, TDecisionFault::Busy, 236, 1,
         {"error 1 [" + TBaseHARTNetwork::ManualMenuLockText() + "]"}, "end 1"},
    };
    for (const TFaultCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TDecisionRun run(c.Fault, c.DeviceType);
        run.Run(c.State);
        EXPECT_EQ(run.Writes(), c.Writes);
        if (!c.Reports.isEmpty()) {
            EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), c.Reports);
        }
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{c.End});
    }
}

TEST(HARTNetworkDecision, WithoutAnErrorHandlerTheBatchEndsOnce)
{
    // With a handler, Short is reported in mode 1 and AccessRestricted in mode 5, while NoAnswer
    // brings no frame at all. With nobody to answer, each must still finish, and Run checks that
    // it does so once.
    for (TDecisionFault fault : {TDecisionFault::Short, TDecisionFault::AccessRestricted, TDecisionFault::NoAnswer}) {
        TDecisionRun run(fault);
        run.F.Net.SetOnOneDeviceCMDError(nullptr);
        run.Run(sys_stat_GETParams);
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
    }
}

namespace {

struct TModeCase
{
    int Mode;
    QList<uint16_t> Sent;
    QStringList Reports;
    const char *End;
    bool IdleLogged = false;
};

// Runs the case's batch and checks what was sent, reported and how it ended.
void CheckModeCase(TDecisionRun &run, const TModeCase &c, bool checkReports)
{
    run.Run(sys_stat_BatchReading);
    EXPECT_EQ(run.F.Line.WrittenCommands(), c.Sent);
    // Tests that answer the report through OnErrorDecision pass false, because their rows leave
    // Reports empty although a report is raised.
    if (checkReports) {
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), c.Reports);
    }
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{c.End});
    const QString idle = QStringLiteral("SYS Batch ended: decision %1 leaves nothing to wait for!").arg(c.Mode);
    // Compared in both directions: the log line must be there for rows that set IdleLogged and
    // absent for the rest, and it has to name the decision of this very row.
    EXPECT_EQ(run.F.Line.LogLines().contains(idle), c.IdleLogged);
}

} // namespace

// The window's decision after an answered exchange (only the first decision is the
// case's; later ones are OK).
TEST(HARTNetworkDecision, AnsweredDecisionsActAsTheTableSays)
{
    // Modes 0 and 3 go on to command 2. Mode 2 repeats command 1, whose second answer is decided
    // as usual, so the line sees 1, 1, 2. Mode 4 also stops after command 1 but counts as an end
    // without error, unlike mode 1. Modes 5 and 6 raise a report although the exchange succeeded,
    // so its text reads OK.
    const TModeCase cases[] = {
        {0, {1, 2}, {}, "end 0"},
        {3, {1, 2}, {}, "end 0"},
        {1, {1}, {}, "end 1"},
        {2, {1, 1, 2}, {}, "end 0"},
        {4, {1}, {}, "end 0"},
        {5, {1}, {"error 1 [" + HartOk + "OK!]"}, "end 1"},
        {6, {1}, {"error 1 [" + HartOk + "OK!]"}, "end 1"},
        {7, {1}, {}, "end 1", true},
        {8, {1}, {}, "end 1", true},
        {9, {1}, {}, "end 1", true},
    };
    for (const TModeCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        TDecisionRun run(TDecisionFault::None);
        int calls = 0;
        run.F.Rec.OnAnsweredDecision = [&](TRetryErrorMode m) {
            // From the second call on the hook passes back m, the network's own decision.
            // Returning 2 each time would ask for another repeat after every good reply.
            return ++calls == 1 ? TRetryErrorMode(c.Mode) : m;
        };
        CheckModeCase(run, c, true);
    }
}

// The window's decision after a failed exchange (access restricted to command 1). The
// refusal is the device's definite answer: a retry the window asks for ends the request
// at once with its text instead.
TEST(HARTNetworkDecision, FailedDecisionsActAsTheTableSays)
{
    const QString report = "error 5 [" + HartOk + "ACCESS RESTRICTED!]";
    const QString shown = "error 1 [" + HartOk + "ACCESS RESTRICTED!]";
    const TModeCase cases[] = {
        {0, {1, 2}, {}, "end 0"},
        {3, {1, 2}, {}, "end 0"},
        {1, {1}, {}, "end 1"},
        {2, {1}, {shown}, "end 1"},
        {4, {1}, {}, "end 0"},
        {5, {1}, {}, "end 1"},
        {6, {1}, {shown}, "end 1"},
        {7, {1}, {report}, "end 1"},
        {8, {1}, {shown}, "end 1"},
        {9, {1}, {shown}, "end 1"},
    };
    for (const TModeCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        TDecisionRun run(TDecisionFault::AccessRestricted);
        int calls = 0;
        run.F.Rec.OnFailedDecision = [&](TRetryErrorMode m) {
            // The condition groups as (++calls == 1 || c.Mode == 8), so mode 8 is given at every
            // call and the other modes only at the first.
            return ++calls == 1 || c.Mode == 8 ? TRetryErrorMode(c.Mode) : m;
        };
        CheckModeCase(run, c, true);
    }
}

// The retry decisions after a failed exchange that is worth repeating (a busy device
// while writing, which the network does not repeat on its own).
TEST(HARTNetworkDecision, FailedRetryDecisionsRepeatABusyWrite)
{
    const QString report = "error 5 [" + HartOk + "DEVICE BUSY!]";
    // With mode 2 the second busy reply meets the network's own decision, which reports it after
    // two writes. Mode 8 keeps asking for a retry, yet the limit of five resends still holds: 1 +
    // 5 = 6 writes, then the report. Mode 9 gets no repeat and no report here.
    const TModeCase cases[] = {
        {2, {1, 1}, {report}, "end 1"},
        {8, {1, 1, 1, 1, 1, 1}, {report}, "end 1"},
        {9, {1}, {}, "end 1", true},
    };
    for (const TModeCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        TDecisionRun run(TDecisionFault::Busy);
        int calls = 0;
        run.F.Rec.OnFailedDecision = [&](TRetryErrorMode m) {
            return ++calls == 1 || c.Mode == 8 ? TRetryErrorMode(c.Mode) : m;
        };
        // The writing state matters: while reading parameters, the network resends a busy command
        // by itself, and the hook's part in the repeats could not be told apart.
        run.Run(sys_stat_SendParams);
        EXPECT_EQ(run.F.Line.WrittenCommands(), c.Sent);
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), c.Reports);
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{c.End});
    }
}

// The window's answer to an error report in mode 5 (the first answer is the case's).
TEST(HARTNetworkDecision, ReportAnswersActAsTheTableSays)
{
    // Answers 2 and 9 send command 1 once more; its second refusal is reported again and then left
    // to the network's own answer, which ends the batch. Only answer 3 goes on to command 2.
    // Answer 4 ends with an error here, although as a decision before the report it gave end 0.
    const TModeCase cases[] = {
        {2, {1, 1}, {}, "end 1"},  {3, {1, 2}, {}, "end 0"},        {4, {1}, {}, "end 1"},
        {5, {1}, {}, "end 1"},     {9, {1, 1}, {}, "end 1"},        {0, {1}, {}, "end 1", true},
        {1, {1}, {}, "end 1", true}, {6, {1}, {}, "end 1", true},   {7, {1}, {}, "end 1", true},
        {8, {1}, {}, "end 1", true},
    };
    for (const TModeCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        TDecisionRun run(TDecisionFault::AccessRestricted);
        int calls = 0;
        run.F.Rec.OnErrorDecision = [&](const QString &, TRetryErrorMode m) {
            return ++calls == 1 ? TRetryErrorMode(c.Mode) : m;
        };
        CheckModeCase(run, c, false);
    }
}

TEST(HARTNetworkDecision, ARetryClearsTheResendCountOnlyWhenAsked)
{
    // Mode 9 in the report starts the count again; the line sees it at 0.
    TDecisionRun run(TDecisionFault::AccessRestricted);
    QList<int> resendNums;
    run.F.Line.Responder = [&](const QByteArray &request, int resendNum) {
        resendNums << resendNum;
        return DecisionFaulty(run.F.Sim, request, TDecisionFault::AccessRestricted);
    };
    int calls = 0;
    run.F.Rec.OnErrorDecision = [&](const QString &, TRetryErrorMode m) {
        ++calls;
        // A plain retry, then a retry that clears the count, then the network's own answer, which
        // lets the batch end; without that third branch the refusals would go on being retried.
        return calls == 1 ? rt_errMode_Retry : calls == 2 ? rt_errMode_RetryClearRetryNumber : m;
    };
    run.Run(sys_stat_BatchReading);
    // The first request carries 0 and the plain retry 1. The clearing retry starts over and
    // carries 1 again, where a running count would have reached 2.
    EXPECT_EQ(resendNums, (QList<int>{0, 1, 1}));
}

// ============================================================ the maker device's remote mode

namespace {

// A maker device put into a remote mode by the batch's first item, whose command 1 then fails.
struct TRemoteRun
{
    TNetFixture F;
    THART_OstGeneric *E = nullptr;
    TDecisionFault Fault;

    TRemoteRun(uint8_t remoteMode, TDecisionFault fault) : Fault(fault)
    {
        F.Sim.Maker = THartSimMaker{};
        E = F.Net.AddDevice<THART_OstGeneric>(Hart5Key);
        F.Line.Responder = [this](const QByteArray &request, int) {
            THARTFrame r;
            ParseHARTFrame(request, r);
            return DecisionFaulty(F.Sim, request, r.Command == 1 ? Fault : TDecisionFault::None);
        };
        // Entering the remote mode has to come before command 1 fails, otherwise there would be no
        // mode to leave. The mode is the part after the slash in the described request: 1 gives
        // 130/1, 85 gives 130/85.
        E->AddBatchItem([this, remoteMode] { return E->EnterExit(0, remoteMode); });
        E->AddBatchItem([this] { return E->RdPrimaryVariable(); });
    }
    QStringList Sent() const
    {
        QStringList out;
        for (const QByteArray &w : F.Line.Written) {
            THARTFrame f;
            ParseHARTFrame(w, f);
            out << hartosttest::OstDescribe(f);
        }
        return out;
    }
};

} // namespace

TEST(HARTNetworkDecision, AFailedBatchLeavesRemoteModeUnlessFactoryCalibrationOrNoAnswer)
{
    // A trailing 130/2 is the network's own request and appears only in the first row. In the
    // third row command 1 appears six times, the first request and five resends, and nothing
    // follows. The last row shows that a batch that goes through leaves the mode as it is.
    struct TCase
    {
        const char *Name;
        uint8_t Mode;
        TDecisionFault Fault;
        QStringList Sent;
    } cases[] = {
        {"remote mode: leave-remote sent", 1, TDecisionFault::AccessRestricted, {"130/1", "1", "130/2"}},
        {"factory calibration: kept", 85, TDecisionFault::AccessRestricted, {"130/85", "1"}},
        {"after no answer: not sent", 1, TDecisionFault::NoAnswer, {"130/1", "1", "1", "1", "1", "1", "1"}},
        {"an ended batch without error: not sent", 1, TDecisionFault::None, {"130/1", "1"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRemoteRun run(c.Mode, c.Fault);
        run.F.Net.StartSingleBatchCommandList(0, sys_stat_DevicePrograming);
        ASSERT_TRUE(run.F.WaitIdle());
        EXPECT_EQ(run.Sent(), c.Sent);
        EXPECT_EQ(run.F.Rec.Ends, 1);
        EXPECT_EQ(run.F.Line.Overlaps, 0);
    }
}

// The leave-remote request goes out after the end event; the network stays busy
// until its outcome, which raises no window event.
TEST(HARTNetworkDecision, TheLeaveRemoteExchangeKeepsTheNetworkBusyUntilItsOutcome)
{
    TRemoteRun run(1, TDecisionFault::AccessRestricted);
    TSystemStatus atEnd = sys_stat_IDLE;
    bool inFlightAtEnd = false;
    run.F.Net.SetOnOneDeviceCMDEnd([&](QObject *, bool) {
        atEnd = run.F.Net.GetSystemStatus();
        // A zero timer fires once the end handler has returned to the event loop; asked inside the
        // handler, the leave-remote request would not be out yet.
        QTimer::singleShot(0, [&] { inFlightAtEnd = run.F.Net.ExchangeInFlight(); });
    });
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_DevicePrograming);
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(atEnd, sys_stat_DevicePrograming);
    EXPECT_TRUE(inFlightAtEnd);
    EXPECT_EQ(run.Sent().last(), QStringLiteral("130/2"));
    const QStringList done = run.F.Rec.Only(QStringLiteral("done"));
    EXPECT_EQ(done.size(), 1); // the reply of 130/1 only
    // One busy stretch covers the batch and the leave-remote exchange: the state goes to 8 once
    // and drops to 0 only after both.
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("state")), (QStringList{"state 8", "state 0"}));
}

TEST(HARTNetworkDecision, TheManualMenuEndsABatchExceptWhileReadingTheStatus)
{
    for (TSystemStatus s : {sys_stat_DevicePrograming, sys_stat_GetDevSTATUS}) {
        TRemoteRun run(1, TDecisionFault::None);
        run.F.Sim.Maker->StatusBits |= hartost::stManualMode;
        run.F.Net.StartSingleBatchCommandList(0, s);
        ASSERT_TRUE(run.F.WaitIdle());
        if (s == sys_stat_GetDevSTATUS) {
            EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
            continue;
        }
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), QStringList{"error 1 [" + TBaseHARTNetwork::ManualMenuLockText() + "]"});
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
        // Command 1 is missing: the reply to 130/1 already ended the batch, and the mode it had
        // entered is left again with 130/2.
        EXPECT_EQ(run.Sent(), (QStringList{"130/1", "130/2"})); // the device is in remote mode
    }
}

// ============================================================ transport failures

TEST(HARTNetworkDecision, ASynchronousSendRefusalAtTheStartEndsWithoutProgress)
{
    TDecisionRun run(TDecisionFault::None);
    run.F.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Refuse(QStringLiteral("No Port for send!")); };
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    EXPECT_TRUE(run.F.WaitIdle());
    // The full list is compared, so a progress event, a second end or a state change before the
    // end would fail. The return to state 0 comes last, after the error and the end.
    EXPECT_EQ(run.F.Rec.Events, (QStringList{"state 5", "start 0 2 5", "error 1 [No Port for send!]", "end 1",
                                             "state 0"}));
}

TEST(HARTNetworkDecision, APortLostDuringARetryEndsTheBatchWithOneOutcome)
{
    TDecisionRun run(TDecisionFault::None);
    // Quiet produces no outcome of its own, so the exchange stays open until the line is lost
    // below.
    run.F.Line.Responder = [](const QByteArray &, int) { return TFakeOutcome::Quiet(); };
    run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(run.F.Net.ExchangeInFlight());
    run.F.Line.LoseLineDuringRetry(); // lost-line hook, then the send error
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("error")), QStringList{"error 1 [The communication port disappeared or no longer exists!]"});
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
    // The windows tell a lost port by the fault, not by the text: the device list's box says it.
    EXPECT_EQ(run.F.Net.LastTransportFault(), comf_PortLost);
}

// The window may answer an error report later (it asks once the handler has
// returned): meanwhile nothing is in flight and no timer runs; the later decision acts
// as the same answer from the handler would (the first answer is the case's).
TEST(HARTNetworkDecision, ALaterDecisionActsAsTheHandlersAnswerWould)
{
    const TModeCase cases[] = {
        {2, {1, 1}, {}, "end 1"}, {3, {1, 2}, {}, "end 0"}, {4, {1}, {}, "end 1"},
        {5, {1}, {}, "end 1"},    {9, {1, 1}, {}, "end 1"},
    };
    for (const TModeCase &c : cases) {
        SCOPED_TRACE(c.Mode);
        TDecisionRun run(TDecisionFault::AccessRestricted);
        int calls = 0;
        int waitedQuietly = 0;
        TBaseHARTNetwork &net = run.F.Net;
        run.F.Rec.OnErrorDecision = [&](const QString &, TRetryErrorMode m) {
            if (++calls != 1)
                return m;
            // Queued, so that it runs after the handler has returned rt_errMode_DecideLater; a
            // direct call would decide before the network knows that it has to wait. With net as
            // the context object, the call is dropped if net is gone.
            QMetaObject::invokeMethod(
                &net,
                [&] {
                    if (net.OneDeviceCmdDecisionPending() && !net.ExchangeInFlight() && !net.TimeOutTimerArmed()
                        && net.OneDeviceCmdInProgress())
                        ++waitedQuietly;
                    net.DecideOneDeviceCmdError(TRetryErrorMode(c.Mode));
                },
                Qt::QueuedConnection);
            return rt_errMode_DecideLater;
        };
        CheckModeCase(run, c, false);
        EXPECT_EQ(waitedQuietly, 1);
        EXPECT_FALSE(net.OneDeviceCmdDecisionPending());
    }
}

// A cancel while the batch waits for the decision ends it cancelled at once; the
// decision that comes after it changes nothing.
TEST(HARTNetworkDecision, ACancelWhileTheDecisionIsPendingEndsTheBatchCancelled)
{
    TDecisionRun run(TDecisionFault::AccessRestricted);
    TBaseHARTNetwork &net = run.F.Net;
    run.F.Rec.OnErrorDecision = [&](const QString &, TRetryErrorMode) {
        QMetaObject::invokeMethod(
            &net,
            [&] {
                // The order is the point: the cancel ends the batch first, and the retry that
                // follows finds no decision pending. Had it been obeyed, the line would show
                // command 1 twice.
                net.CancelSingleBatch();
                net.DecideOneDeviceCmdError(rt_errMode_Retry);
            },
            Qt::QueuedConnection);
        return rt_errMode_DecideLater;
    };
    net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(run.F.WaitIdle());
    EXPECT_EQ(run.F.Line.WrittenCommands(), QList<uint16_t>({1}));
    EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{"endcancel"});
    EXPECT_FALSE(net.TimeOutTimerArmed());
}

// A maker reply the engine cannot use (its data cut short) under the success code is
// reported as not understood, never as "OK"; the device's own refusal keeps the
// device's text.
TEST(HARTNetworkDecision, AReplyTheEngineCannotUseIsReportedAsNotUnderstood)
{
    struct TCase
    {
        const char *Name;
        uint8_t Code;
        QString Report;
    };
    const QString notUnderstood = TBaseHARTNetwork::NotUnderstoodReplyText(128);
    // Both rows cut the data to the same single byte; only the response code differs, so it alone
    // selects the text.
    const TCase cases[] = {
        {"success code", 0, notUnderstood},
        {"write protected", HART_RC_WriteProtected, HartOk + QStringLiteral("INWRITE PROTECT!")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TNetFixture f;
        f.Sim.Maker = THartSimMaker{};
        THART_OstGeneric *e = f.Net.AddDevice<THART_OstGeneric>(Hart5Key);
        f.Line.Responder = [&](const QByteArray &request, int) {
            return CodedReply(f.Sim, request, c.Code, QByteArray(1, '\0'));
        };
        e->AddBatchItem([e] { return e->RdDevVar_Vol(); });
        f.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
        ASSERT_TRUE(f.WaitIdle());
        const QStringList errors = f.Rec.Only(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QStringLiteral("error 5 [%1]").arg(c.Report));
        if (c.Code == 0) {
            EXPECT_EQ(e->ComError, cerr_UNKOWNCMD);
            // The expected text comes from the network class itself, so this checks its wording
            // independently.
            EXPECT_FALSE(errors[0].contains(QLatin1String("OK")));
        }
        EXPECT_EQ(f.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
    }
}
