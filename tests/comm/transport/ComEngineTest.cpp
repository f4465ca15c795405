/*
 * Drives a communication engine over a fake serial line and compares the states, log lines, writes
 * and outcomes it produces with expected lists. Tests of defaults, modes and opening build their
 * own fake engine, while those of sending, receiving, retries and port loss share a fixture that
 * starts from an open port, short times and empty recordings. The usual path is to send a frame,
 * feed bytes with Receive, wait until an outcome is recorded and then look at the recorder. Two
 * times govern the results: the time-out of an unanswered request and the gap of silence that ends
 * an answer. State handlers let a test step in during a transition, so the order in which they are
 * set and removed matters.
 */
#include "ComEngineTestUtil.h"
#include "MyBluetoothBLSettings.h"
#include "MyPLModbusSettings.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace comengtest;

namespace {

// The open tests repeat this name literally in their expected messages and log lines, so both have
// to change together.
const QString kPort = QStringLiteral("/dev/ttyKUL0");

// An engine in the serial mode on an open fake line, with short time-outs.
struct SerialEngine : public ::testing::Test
{
    TFakeSerialEngine F;
    // Bound to the engine inside F, so F must stay declared first: members are initialised in the
    // order of their declaration.
    TComEngine &E = *F.Engine;

    void SetUp() override
    {
        E.SetPort(kPort);
        E.Open();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // closed line.
        ASSERT_TRUE(E.Connected());
        // The time-out is longer than the gap. After plain silence a retry therefore needs no
        // further quiet wait; tests that want the opposite raise the gap.
        E.SetWaitTimeout(40);
        E.SetGapTime(30);
        // Opening has already recorded its states and messages. They are dropped here so that
        // tests can compare whole lists from their first send on.
        F.Rec.Clear();
        F.Serial->Trace.clear();
    }

    // Picks the written frames out of the fake's trace, in order. An entry "write 01 02" loses its
    // six leading characters and becomes "01 02"; other entries, such as "purge in out", are
    // skipped. Upper case makes the comparison independent of how the trace spells hex digits.
    QStringList Writes() const
    {
        QStringList out;
        for (const QString &t : F.Serial->Trace)
            if (t.startsWith(QStringLiteral("write ")))
                out << t.mid(6).toUpper();
        return out;
    }
};

} // namespace

TEST(ComEngineBasics, StateTextsAreTheSevenNames)
{
    const QStringList texts{"IDLE", "TX", "WAIT", "RX", "READY", "TIMEDOUT", "FAILED"};
    // The state's number is also the index into the texts, so the loop depends on cst_IDLE being 0
    // and on the states following one another without gaps.
    for (int s = cst_IDLE; s <= cst_FAILED; ++s) {
        EXPECT_EQ(TComEngine::ComStateToText(TComState(s)), texts[s]);
    }
}

TEST(ComEngineBasics, SerialResponseTimeOutFollowsTheFrameLengthAndTheRetries)
{
    // A byte takes 11 bits on the line (start, eight data, parity, stop), so at 1200 baud 120
    // bytes need 120 * 11 / 1200 s = 1100 ms. The base is the wait plus 100 ms for each retry, for
    // example 1000 + 5 * 100 = 1500. Where the line time exceeds the base, the line time plus a
    // tenth is used instead.
    struct Case { uint16_t bytes; uint32_t wait; uint32_t retry; uint32_t ms; };
    const Case cases[] = {
        {20, 1000, 0, 1000}, {20, 1000, 1, 1100}, {20, 1000, 5, 1500},
        {120, 1000, 0, 1210}, // 1100 ms on the line, 10 % on top
        {120, 1000, 1, 1100}, // the line time no longer exceeds the base
        {200, 1000, 0, 2016}, // 1833 ms truncated, then 2016.3 truncated
        {0, 1000, 0, 1000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TComEngine::SerialResponseTimeOut(c.bytes, c.wait, c.retry), c.ms)
            << c.bytes << " bytes, retry " << c.retry;
    }
    // Each retry adds 50 ms to the gap, whatever the frame length: 500, 550, 600.
    EXPECT_EQ(TComEngine::SerialGapTime(500, 0), 500u);
    EXPECT_EQ(TComEngine::SerialGapTime(500, 1), 550u);
    EXPECT_EQ(TComEngine::SerialGapTime(500, 2), 600u);
}

TEST(ComEngineBasics, CreationGivesTheDefaultsAndTheModemLine)
{
    // Created in the Bluetooth mode on purpose: the serial port object must exist and carry its
    // line settings even when the engine starts in another mode.
    TFakeSerialEngine f(tComM_BluetoothBLE);
    TComEngine &e = *f.Engine;
    EXPECT_EQ(e.ComMode(), tComM_BluetoothBLE);
    EXPECT_EQ(e.ComState(), cst_IDLE);
    EXPECT_EQ(e.MaxRetryCount(), 5);
    EXPECT_EQ(e.GapTime(), 500);
    EXPECT_EQ(e.WaitTimeout(), 1000u);
    EXPECT_FALSE(e.InTransaction());
    EXPECT_FALSE(e.Connected());

    TKUL702ComPort *p = e.ComPort();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->BaudRate(), br1200);
    EXPECT_EQ(p->DataBits(), dbEight);
    EXPECT_EQ(p->StopBits(), sbOneStopBit);
    EXPECT_EQ(p->Parity()->Bits(), prOdd);
    EXPECT_EQ(p->Events(), TComEvents(evRxChar) | evTxEmpty);
    EXPECT_EQ(p->FlowControl()->ControlRTS(), rtsToggle);
    EXPECT_EQ(p->FlowControl()->ControlDTR(), dtrDisable);
    EXPECT_FALSE(p->FlowControl()->OutCTSFlow());
    EXPECT_FALSE(p->FlowControl()->XonXoffIn());
    EXPECT_EQ(p->WaitExceptionTimeout(), 3000);
    EXPECT_TRUE(p->CommandSendSettings().testFlag(CmdSendSet_SendImmediately));
    // The user settings hold the rate separately from the port, so it is checked in both places.
    EXPECT_EQ(p->UserComPortSettings()->BaudRate(), br1200);

    // The read and write characteristics differ in a single digit, 2001 against 2002, and are
    // easily swapped. Comparing the full values catches that.
    EXPECT_EQ(e.BluetoothBLSettings()->SelectedServiceUUID(), QUuid(QStringLiteral("{78561101-B19C-45A0-9762-34807607F5A2}")));
    EXPECT_EQ(e.BluetoothBLSettings()->ReadCharacteristicUUID(), QUuid(QStringLiteral("{78562001-B19C-45A0-9762-34807607F5A2}")));
    EXPECT_EQ(e.BluetoothBLSettings()->WriteCharacteristicUUID(), QUuid(QStringLiteral("{78562002-B19C-45A0-9762-34807607F5A2}")));
    EXPECT_EQ(e.BluetoothBLSettings()->MaxDiscoveryTimeInMiliSec(), 2500u);
    EXPECT_EQ(e.PLModbusSettings()->TimeOutTimeInMiliSec(), 3000);
    EXPECT_EQ(e.GetAktMaxRetryCount(), 5u);
}

// Nine is the highest value accepted. Setting 3 first shows that 10 is dropped and not clamped:
// the count stays 3 instead of becoming 9 or falling back to the default 5.
TEST(ComEngineBasics, MaxRetryCountOfTenOrMoreIsIgnored)
{
    TFakeSerialEngine f;
    f.Engine->SetMaxRetryCount(3);
    f.Engine->SetMaxRetryCount(10);
    EXPECT_EQ(f.Engine->MaxRetryCount(), 3);
    f.Engine->SetMaxRetryCount(9);
    EXPECT_EQ(f.Engine->MaxRetryCount(), 9);
}

TEST(ComEngineBasics, SendWithoutPortGivesNoPortForSendOnce)
{
    TFakeSerialEngine f;
    const QByteArray frame = Bytes("FFFF0280000082");
    EXPECT_FALSE(f.Engine->Send(frame));
    // The whole list is compared, which fixes the order as well: the state is back at IDLE before
    // the error is reported, and the error comes once.
    EXPECT_EQ(f.Rec.Events, (QStringList{"state FAILED", "state IDLE", "error No Port for send!"}));
    EXPECT_EQ(f.Rec.Faults, QList<TComFault>{comf_NoPort});
    EXPECT_TRUE(f.Rec.HasLine(QStringLiteral("ERR No Port for send!")));
    EXPECT_FALSE(f.Engine->InTransaction());
}

TEST(ComEngineBasics, NothingIsLoggedWithoutALogAndALogThatGoesIsForgotten)
{
    TFakeSerialEngine f;
    f.Engine->SetLogForm(nullptr);
    // This send fails for want of a port and would normally write an error line, so it takes the
    // logging path with no log set.
    EXPECT_FALSE(f.Engine->Send(Bytes("0102")));
    auto log = std::make_unique<TLogModel>();
    f.Engine->SetLogForm(log.get());
    // Destroying the log must clear the engine's pointer by itself. Otherwise the failing send
    // below would write through a dangling pointer.
    log.reset();
    EXPECT_EQ(f.Engine->LogForm(), nullptr);
    EXPECT_FALSE(f.Engine->Send(Bytes("0102")));
}

TEST(ComEngineBasics, SettingTheCurrentModeDoesNotCloseTheLink)
{
    TFakeSerialEngine f;
    f.Engine->SetPort(kPort);
    f.Engine->Open();
    // Drops the events of opening, so that the counts below belong to the mode changes alone.
    f.Rec.Clear();
    f.Engine->SetComMode(tComM_SerialPort);
    EXPECT_TRUE(f.Engine->Connected());
    EXPECT_EQ(f.Rec.Count(QStringLiteral("disconnected")), 0);
    f.Engine->SetComMode(tComM_PlurentaModBUSOverHART);
    // Asks the serial port itself, because the engine is in another mode by now. The change to a
    // different mode has to close it, with one report.
    EXPECT_FALSE(f.Engine->ComPort()->Connected());
    EXPECT_EQ(f.Rec.Count(QStringLiteral("disconnected")), 1);
}

// SetPort stores the name where the current mode keeps it: in the serial port, in the Bluetooth
// device identifier, or in the PLModbus settings together with the port of that mode. Port reads
// it back from the same place.
TEST(ComEngineBasics, PortPropertyFollowsTheMode)
{
    TFakeSerialEngine f;
    f.Engine->SetPort(kPort);
    EXPECT_EQ(f.Engine->ComPort()->Port(), kPort);
    f.Engine->SetComMode(tComM_BluetoothBLE);
    f.Engine->SetPort(QStringLiteral("C4:7F:51:00:00:01"));
    EXPECT_EQ(f.Engine->Port(), QStringLiteral("C4:7F:51:00:00:01"));
    EXPECT_EQ(f.Engine->ComPort()->BluetoothBLSettings()->DeviceIdentifier(), QStringLiteral("C4:7F:51:00:00:01"));
    // The serial name has to survive a SetPort made in the Bluetooth mode, so that the modes do
    // not overwrite each other's settings.
    EXPECT_EQ(f.Engine->ComPort()->Port(), kPort);
    f.Engine->SetComMode(tComM_PlurentaModBUSOverHART);
    f.Engine->SetPort(QStringLiteral("/dev/ttyGW0"));
    EXPECT_EQ(f.Engine->PLModbusSettings()->Port(), QStringLiteral("/dev/ttyGW0"));
    EXPECT_EQ(f.Engine->ComPortForMBusMode()->Port(), QStringLiteral("/dev/ttyGW0"));
    EXPECT_EQ(f.Engine->Port(), QStringLiteral("/dev/ttyGW0"));
}

// ------------------------------------------------------------ open and close

TEST(ComEngineOpen, OpenAndCloseReportTheirStepsAndSetDTR)
{
    // The second field is the expected level of DTR after opening: raised as a rule, left low when
    // its change is disabled.
    struct Case { bool dtrDisabled; bool dtr; };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        TFakeSerialEngine f;
        f.Engine->SetDTRChangeDisabled(c.dtrDisabled);
        f.Engine->SetPort(kPort);
        f.Engine->Open();
        ASSERT_TRUE(f.Engine->Connected());
        // Read before Close, so that the level is the one set by opening.
        EXPECT_EQ(f.Serial->Dtr, c.dtr);
        f.Engine->Close();
        // IDLE is reported at the start of opening and again at the start of closing, although no
        // exchange has run. "connected 1" follows the message about the opened port, and
        // "disconnected" comes last, after the closing message.
        EXPECT_EQ(f.Rec.Events, (QStringList{"state IDLE", "connecting", "message Start opening port: /dev/ttyKUL0",
                                             "message /dev/ttyKUL0 Opened.", "connected 1", "state IDLE",
                                             "message /dev/ttyKUL0 Port Closed.", "disconnected"}));
        // The log has its own wording, apart from the messages: closing is logged without the port
        // name but reported with it.
        EXPECT_TRUE(f.Rec.HasLine(QStringLiteral("SYS Start opening port: /dev/ttyKUL0")));
        EXPECT_TRUE(f.Rec.HasLine(QStringLiteral("SYS /dev/ttyKUL0 Opened successfuly.")));
        EXPECT_TRUE(f.Rec.HasLine(QStringLiteral("SYS Port Closed.")));
    }
}

TEST(ComEngineOpen, AFailedOpenIsALogLineAndAFalseConnectingEnd)
{
    TFakeSerialEngine f;
    f.Serial->OpenResult = false;
    f.Engine->SetPort(kPort);
    f.Engine->Open();
    EXPECT_FALSE(f.Engine->Connected());
    EXPECT_TRUE(f.Rec.HasLine(QStringLiteral("ERR Failed to open comport! (/dev/ttyKUL0)")));
    EXPECT_EQ(f.Rec.Count(QStringLiteral("message Failed to open comport! (/dev/ttyKUL0)")), 1);
    // A listener that has seen "connecting" needs an end to it. A failed open gives that end as
    // one "connected 0", after the failure message.
    EXPECT_EQ(f.Rec.Events.last(), QStringLiteral("connected 0"));
    EXPECT_EQ(f.Rec.CountPrefix(QStringLiteral("connected ")), 1);
}

// ------------------------------------------------------------------ sending

TEST_F(SerialEngine, ZeroBytesAreRefusedAndTheStateEndsIdle)
{
    // The pointer is null as well, so the count has to be checked before the buffer is read.
    EXPECT_FALSE(E.Send(nullptr, 0));
    // Reported as errorBySend, unlike the missing port, which gives a plain error. The state
    // passes through FAILED but is IDLE again before the report.
    EXPECT_EQ(F.Rec.Events, (QStringList{"state FAILED", "state IDLE", "errorBySend 0 bytes send is impossible!"}));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("ERR Error: The buffer Count=0! ")));
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(SerialEngine, ASendInTheTxStateIsRefusedAndLeavesTheState)
{
    // Starts as true so that the test also fails if the handler never gets to the nested send.
    bool inner = true;
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        if (s == cst_TX) {
            // Taken off before the nested call, so that the handler cannot enter itself again.
            E.SetOnComStateChanged(nullptr);
            inner = E.Send(Bytes("AABB"));
            // Other refusals go through FAILED to IDLE. Doing so here would upset the outer send,
            // which is still under way, so the state must remain TX.
            EXPECT_EQ(E.ComState(), cst_TX);
        }
    });
    EXPECT_TRUE(E.Send(Bytes("0102")));
    EXPECT_FALSE(inner);
    EXPECT_EQ(F.Rec.Count(QStringLiteral("errorBySend Error: TX state active!")), 1);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("ERR Error: TX state active!")));
    EXPECT_EQ(Writes(), QStringList{"01 02"});
}

TEST_F(SerialEngine, AFrameTooLongForTheBufferIsRefused)
{
    // One byte above the limit. The empty list of writes shows that the frame is refused as a
    // whole and not cut to fit.
    EXPECT_FALSE(E.Send(QByteArray(ComEngineBufferSize + 1, 'x')));
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("errorBySend Error: The frame is too long!")), 1);
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_EQ(E.ComState(), cst_IDLE);
}

TEST_F(SerialEngine, AnAnswerIsDeliveredOnceAGapAfterItsLastByte)
{
    const QByteArray frame = Bytes("FFFF0280000082");
    ASSERT_TRUE(E.Send(frame));
    EXPECT_EQ(E.ComState(), cst_WAIT);
    EXPECT_TRUE(E.InTransaction());
    // Seven bytes take 7 * 11 / 1200 s, truncated to 64 ms. That exceeds the 40 ms wait, so a
    // tenth is added and 70 ms is armed, not the 40 set by the fixture.
    EXPECT_EQ(E.ArmedTimeOut(), TComEngine::SerialResponseTimeOut(7, 40, 0));
    EXPECT_EQ(Writes(), QStringList{"FF FF 02 80 00 00 82"});
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("STX OutFrame: FF FF 02 80 00 00 [82]")));

    // The first bytes turn the wait for an answer into the wait for its end: the armed time
    // changes from the response time-out to the 30 ms gap.
    F.Serial->Receive(Bytes("FFFF0680"));
    EXPECT_EQ(E.ComState(), cst_RX);
    EXPECT_EQ(E.ArmedTimeOut(), 30u);
    // Arrives before the gap has run out and is therefore joined to the first piece; both come out
    // as one answer and one ACK line.
    F.Serial->Receive(Bytes("0002000084"));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    // Keeps going after the first outcome, so that a second delivery of the same answer would show
    // up in the counts below.
    Settle();
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("FFFF06800002000084")});
    EXPECT_EQ(F.Rec.Outcomes(), 1);
    EXPECT_EQ(F.Rec.States(), (QStringList{"TX", "WAIT", "RX", "READY", "IDLE"}));
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("ACK InputFrame: FF FF 06 80")), 1);
    EXPECT_TRUE(E.InTransaction()); // a delivered answer leaves it set
}

TEST_F(SerialEngine, SilenceIsRetriedThenNoAnswerOnce)
{
    E.SetMaxRetryCount(2);
    QList<uint32_t> armed;
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        // The armed time is read from the event loop and not in the handler, because WAIT is
        // announced from inside the send. When the queued call runs, that send has returned and
        // its timer is set.
        if (s == cst_WAIT)
            QMetaObject::invokeMethod(&F.Rec.Log, [&] { armed << E.ArmedTimeOut(); }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(E.Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    Settle(150);
    // A maximum of 2 counts the retries only, so the frame is on the line three times: the send
    // and two retries.
    EXPECT_EQ(Writes(), (QStringList{"01 02", "01 02", "01 02"}));
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    EXPECT_EQ(F.Rec.Faults, QList<TComFault>{comf_NoAnswer});
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("RETRY OutFrame: 01 [02]")), 2);
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("FERR No answer!")), 1);
    // 2 bytes are 18 ms on the line: the base wins, 100 ms more per retry.
    EXPECT_EQ(armed, (QList<uint32_t>{40, 140, 240}));
    EXPECT_EQ(E.ComState(), cst_IDLE);
    EXPECT_FALSE(E.InTransaction());
    // The count is kept after the exchange has ended, so a caller can still read how many retries
    // were made.
    EXPECT_EQ(E.RetryCount(), 2);
}

TEST_F(SerialEngine, ARetryCountSetDuringTheWaitCountsTowardsTheMaximum)
{
    E.SetMaxRetryCount(3);
    ASSERT_TRUE(E.Send(Bytes("0102")));
    // Acts as if three retries had already been made. With a maximum of 3, the running time-out
    // leads straight to "No answer!".
    E.SetRetryCount(3);
    EXPECT_EQ(E.RetryCount(), 3);
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    EXPECT_EQ(Writes(), QStringList{"01 02"}); // no retry left
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
}

TEST_F(SerialEngine, TheGapGrowsWithTheRetries)
{
    E.SetMaxRetryCount(1);
    QList<uint32_t> gaps;
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        // The first WAIT has a retry count of 0 and gets no answer, which forces the time-out. The
        // retry raises the count to 1, and only then is a byte fed in.
        if (s == cst_WAIT && E.RetryCount() == 1)
            F.Serial->Receive(Bytes("01")); // an answer to the retry
        if (s == cst_RX)
            gaps << E.AktGapTime();
    });
    ASSERT_TRUE(E.Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    // The 30 ms gap plus 50 ms for one retry gives 80.
    EXPECT_EQ(gaps, QList<uint32_t>{80});
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("01")});
}

TEST_F(SerialEngine, ResendOnTheCallersOrderIsCountedAndLogged)
{
    ASSERT_TRUE(E.Send(Bytes("0102")));
    // An abandoned exchange may still be answered: each resend goes once the line has
    // been quiet.
    for (int n = 1; n <= 2; ++n) {
        // Ends the running exchange without an outcome but keeps the stored frame, which the
        // resend then uses.
        E.LastFrameDiscard();
        ASSERT_TRUE(E.ReSendLastFrame());
        ASSERT_TRUE(testutil::waitFor([&] { return Writes().size() == n + 1; }));
    }
    // Counts the resends ordered by the caller; the first send is not included. A new Send, below,
    // puts it back to 0.
    EXPECT_EQ(E.GetReSendLastFrameNum(), 2);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("RETRY Resend Last frame (Retry num: 1):")));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("RETRY Resend Last frame (Retry num: 2):")));
    // A resend writes the normal STX line besides its RETRY line, so one send and two resends make
    // three.
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("STX OutFrame: 01 [02]")), 3);
    EXPECT_EQ(Writes(), (QStringList{"01 02", "01 02", "01 02"}));
    ASSERT_TRUE(E.Send(Bytes("0304")));
    EXPECT_EQ(E.GetReSendLastFrameNum(), 0);
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        if (s == cst_TX) {
            E.SetOnComStateChanged(nullptr);
            // A resend from inside the TX state is refused in the same way as a send, with the
            // same error text.
            EXPECT_FALSE(E.ReSendLastFrame());
        }
    });
    E.LastFrameDiscard();
    ASSERT_TRUE(E.ReSendLastFrame());
    // No wait is needed: the outer resend has passed through TX, and the nested one has been
    // refused, before the outer call returns.
    EXPECT_EQ(F.Rec.Count(QStringLiteral("errorBySend Error: TX state active!")), 1);
}

// Discarding ends an exchange silently. The state is idle at once, the port is emptied in both
// directions, and neither an answer nor an error is reported, so the caller must not wait for one.
TEST_F(SerialEngine, ADiscardedExchangeGetsNoOutcome)
{
    ASSERT_TRUE(E.Send(Bytes("0102")));
    E.LastFrameDiscard();
    EXPECT_EQ(E.ComState(), cst_IDLE);
    EXPECT_TRUE(F.Serial->Trace.contains(QStringLiteral("purge in out")));
    Settle(150);
    EXPECT_EQ(F.Rec.Outcomes(), 0);
}

TEST_F(SerialEngine, AFailedWriteIsOneErrorBySend)
{
    F.Serial->WriteFails = true;
    // Keeps the port in place after the failure. Without this line a failed write also takes the
    // port away, as the port loss tests use it.
    F.Serial->WriteError.Lost = false;
    EXPECT_FALSE(E.Send(Bytes("010203")));
    EXPECT_TRUE(E.ErrorFlagByErrorSend());
    // A failed write leaves the engine in FAILED, whereas a refused frame ends in IDLE.
    EXPECT_EQ(E.ComState(), cst_FAILED);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("ERR Failed to send bytes of data! Send byte: 0/3")));
    // The "@send" names the path that failed; a retry that fails carries "@resend".
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"errorBySend Error: 0 byte send (@send)!"});
    Settle(100);
    // An errorBySend does not count as an outcome. The caller has learnt of the failure from Send
    // itself, and no "No answer!" may follow.
    EXPECT_EQ(F.Rec.Outcomes(), 0);
}

TEST_F(SerialEngine, AShortWriteIsAWarningAndTheExchangeGoesOn)
{
    // The fake accepts 2 of the 5 bytes. Unlike a write of 0 bytes, this leaves Send successful
    // and the engine waiting for an answer.
    F.Serial->WriteLimit = 2;
    ASSERT_TRUE(E.Send(Bytes("0102030405")));
    EXPECT_EQ(E.CountBySendedByte(), 2u);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral(
        "WARNING The number of bytes be sent does not match the number of bytes sent! (2/5)")));
    EXPECT_EQ(E.ComState(), cst_WAIT);
}

// ------------------------------------------------------------ receive buffer

TEST_F(SerialEngine, ADeliveryPastTheBufferStartsItOverAndAnOversizedOneIsDropped)
{
    // Long enough for all deliveries and checks to be done before the gap ends the answer.
    E.SetGapTime(200);
    ASSERT_TRUE(E.Send(Bytes("01")));
    F.Serial->Receive(QByteArray(1000, '\x11'));
    F.Serial->Receive(QByteArray(100, '\x22')); // 1100 > 1024: starts over
    const uint8_t *buffer = nullptr;
    uint16_t count = 0;
    E.GetInboundFrame(buffer, count);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(buffer[0], 0x22);
    // 1025 bytes do not fit even an empty buffer, so starting over would not help. The delivery is
    // dropped and the 100 bytes already collected stay as they are.
    F.Serial->Receive(QByteArray(ComEngineBufferSize + 1, '\x33'));
    E.GetInboundFrame(buffer, count);
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("WARNING Receive buffer overflow! 1025 bytes dropped.")));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    // The first 1000 bytes are gone: the answer consists of what was collected after the buffer
    // started over.
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{QByteArray(100, '\x22')});
}

TEST_F(SerialEngine, PastThreeHundredBytesTheAnswerEndsOneGapAfterTheLastRestart)
{
    // With 301 bytes the first piece is already past the limit, so later pieces no longer extend
    // the answer. With 100 bytes the total reaches 100 + 15 * 2 = 130, stays below it, and every
    // piece restarts the gap.
    struct Case { int first; bool cut; };
    for (const Case c : {Case{301, true}, Case{100, false}}) {
        F.Rec.Clear();
        E.SetGapTime(150);
        ASSERT_TRUE(E.Send(Bytes("01")));
        F.Serial->Receive(QByteArray(c.first, '\x44'));
        // Pieces keep coming for far longer than a gap.
        int sent = c.first;
        // Fifteen pieces 40 ms apart last about 600 ms, four times the 150 ms gap, while each
        // single pause is well within it.
        for (int i = 0; i < 15; ++i) {
            Settle(40);
            F.Serial->Receive(QByteArray(2, '\x55'));
            sent += 2;
        }
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        ASSERT_EQ(F.Rec.Answers.size(), 1);
        // Where the cut falls depends on the timing, so only "shorter than sent" can be required;
        // the uncut answer must be complete.
        if (c.cut)
            EXPECT_LT(F.Rec.Answers[0].size(), sent) << "the gap was restarted past 300 bytes";
        else
            EXPECT_EQ(F.Rec.Answers[0].size(), sent);
        Settle(200); // what came after the end is logged as stray, not delivered
        EXPECT_EQ(F.Rec.Answers.size(), 1);
    }
}

TEST_F(SerialEngine, IdleBytesGiveOneWarningAGapAfterTheFirst)
{
    F.Serial->Receive(Bytes("AA"));
    F.Serial->Receive(Bytes("BB"));
    // Nothing is logged yet: stray bytes are collected for a gap first, so that pieces belonging
    // together share one warning.
    EXPECT_EQ(F.Rec.Log.Count(), 0);
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Log.Count() > 0; }));
    Settle(100);
    EXPECT_EQ(F.Rec.Lines(), QStringList{"WARNING Undefined Receive activity! Received InputFrame: AA BB"});
    EXPECT_EQ(F.Rec.Outcomes(), 0);
}

TEST_F(SerialEngine, AFullStrayBufferIsLoggedAtOnceAndNothingIsLost)
{
    // 1034 bytes are ten more than the buffer holds. The full buffer is logged during Receive,
    // without any wait, and the remaining ten follow a gap later in a second warning.
    F.Serial->Receive(QByteArray(ComEngineBufferSize + 10, '\x66'));
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("WARNING Undefined Receive activity!")), 1);
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Log.Count() > 1; }));
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("WARNING Undefined Receive activity!")), 2);
}

TEST_F(SerialEngine, BytesArrivingWhileReadyAreLeftInThePort)
{
    // Feeds two bytes in the short time between the end of the answer and its delivery.
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        if (s == cst_READY)
            F.Serial->Receive(Bytes("EEEE"));
    });
    ASSERT_TRUE(E.Send(Bytes("01")));
    F.Serial->Receive(Bytes("02"));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("02")});
    // The two bytes are neither added to the answer nor lost. They stay in the port until
    // something fetches or discards them, for instance the next send.
    EXPECT_EQ(E.ComPort()->InputCount(), 2);
}

TEST_F(SerialEngine, ALateAnswerAfterNoAnswerIsNotDeliveredToTheNextExchange)
{
    E.SetMaxRetryCount(0);
    ASSERT_TRUE(E.Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    F.Serial->Receive(Bytes("0A0B")); // the late answer, while idle
    // Waits until the late bytes have been logged as stray, so that none are left when the next
    // request goes out.
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.CountLines(QStringLiteral("WARNING Undefined")) > 0; }));
    // A different frame is sent at once after "No answer!". The same frame again would first wait
    // for a quiet line.
    ASSERT_TRUE(E.Send(Bytes("0304")));
    F.Serial->Receive(Bytes("0C0D"));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 1; }));
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("0C0D")});
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
}

TEST_F(SerialEngine, BytesLeftOnTheLineAtASendAreDroppedAndLogged)
{
    struct Case
    {
        const char *name;
        std::function<void()> leave; // what is on the line when the request goes
    };
    const Case cases[] = {
        {"collected while idle", [&] { F.Serial->Receive(Bytes("AA")); }},
        {"still in the port", [&] {
             // An answer whose tail came while it was being delivered.
             E.SetOnComStateChanged([&](QObject *, TComState s) {
                 if (s == cst_READY)
                     F.Serial->Receive(Bytes("AA"));
             });
             ASSERT_TRUE(E.Send(Bytes("09")));
             F.Serial->Receive(Bytes("08"));
             ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
             // Removed so that the READY of the exchange under test does not put another AA on the
             // line.
             E.SetOnComStateChanged(nullptr);
             // Checks that the case is set up as meant: one byte has to be left in the port, or
             // the send below would have nothing to discard.
             ASSERT_EQ(E.ComPort()->InputCount(), 1);
             // Removes the answer of the preparing exchange, since the final comparison expects
             // the later answer alone.
             F.Rec.Clear();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        F.Rec.Clear();
        c.leave();
        ASSERT_TRUE(E.Send(Bytes("01")));
        // The send itself has emptied the port, so the byte fed next is the first one of the new
        // exchange.
        EXPECT_EQ(E.ComPort()->InputCount(), 0);
        F.Serial->Receive(Bytes("02"));
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        Settle(100);
        EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("02")});
        // Both cases must give the same single warning, whether the engine had already collected
        // the byte or the port still held it.
        EXPECT_EQ(F.Rec.Lines().filter(QStringLiteral("WARNING")),
                  QStringList{"WARNING Bytes left on the line discarded before sending! Received InputFrame: AA"});
    }
}

// After a time-out of complete silence at least one gap long the retry goes out at
// once: the line has been quiet for longer than any wait would add. An answer that
// then comes is the retry's (the same request); the line is suspect afterwards.
TEST_F(SerialEngine, ASilentTimeOutAtLeastAGapLongIsRetriedAtOnce)
{
    E.SetMaxRetryCount(1);
    // -1 means that the time-out has not been seen yet; any count from 0 up ends the wait below.
    int writesJustAfterTimeOut = -1;
    E.SetOnComStateChanged([&](QObject *, TComState s) {
        // The count is taken by a queued call, right after the time-out has been handled. Finding
        // two writes by then shows that no timer came between the time-out and the retry.
        if (s == cst_TIMEDOUT)
            QMetaObject::invokeMethod(&F.Rec.Log, [&] { writesJustAfterTimeOut = int(Writes().size()); },
                                      Qt::QueuedConnection);
    });
    ASSERT_TRUE(E.Send(Bytes("0102")));
    ASSERT_TRUE(testutil::waitFor([&] { return writesJustAfterTimeOut >= 0; }));
    // Removed so that a later time-out cannot overwrite the count.
    E.SetOnComStateChanged(nullptr);
    EXPECT_EQ(writesJustAfterTimeOut, 2);
    EXPECT_EQ(F.Rec.CountLines(QStringLiteral("WARNING")), 0);
    F.Serial->Receive(Bytes("0A0B"));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("0A0B")});
    // The retry's own answer may still come: the next request waits for a quiet line.
    ASSERT_TRUE(E.Send(Bytes("0304")));
    // Send has returned true, yet the third write is not out: the frame is accepted and held back.
    // A true result therefore does not mean that the bytes are on the line.
    EXPECT_EQ(Writes().size(), 2);
    F.Serial->Receive(Bytes("0C"));
    ASSERT_TRUE(testutil::waitFor([&] { return Writes().size() == 3; }));
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("WARNING Late answer discarded after the time-out! Received InputFrame: 0C")));
    F.Serial->Receive(Bytes("0D0E"));
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 1; }));
    EXPECT_EQ(F.Rec.Answers, (QList<QByteArray>{Bytes("0A0B"), Bytes("0D0E")}));
}

// A time-out shorter than the gap: before the retry or "No answer!" the line must have
// been quiet for one gap, and a late answer in that wait is discarded.
TEST_F(SerialEngine, ATimeOutShorterThanTheGapWaitsForAQuietLineAndDiscardsALateAnswer)
{
    struct Case
    {
        // With one retry left the quiet wait ends in a second write, with none left in "No
        // answer!". The late answer must be discarded in both.
        const char *name;
        uint8_t retries;
    };
    for (const Case c : {Case{"before the retry", 1}, Case{"before No answer", 0}}) {
        SCOPED_TRACE(c.name);
        F.Rec.Clear();
        F.Serial->Trace.clear();
        // The time-out is 40 ms; a long gap leaves the late pieces below time to come on a
        // machine whose event loop is late.
        E.SetGapTime(600);
        E.SetMaxRetryCount(c.retries);
        int writesAtLateAnswer = -1;
        E.SetOnComStateChanged([&](QObject *, TComState s) {
            if (s != cst_TIMEDOUT)
                return;
            // The late answer comes in two pieces, the second more than half a gap later.
            QTimer::singleShot(5, &F.Rec.Log, [&] {
                writesAtLateAnswer = int(Writes().size());
                F.Serial->Receive(Bytes("0A0B"));
            });
            // Comes before the 600 ms gap after the first piece is over, so both pieces end up in
            // one warning, and the line has to be quiet for a gap after this one.
            QTimer::singleShot(400, &F.Rec.Log, [&] { F.Serial->Receive(Bytes("0C")); });
        });
        ASSERT_TRUE(E.Send(Bytes("0102")));
        if (c.retries > 0) {
            ASSERT_TRUE(testutil::waitFor([&] { return Writes().size() == 2; }));
            // Removed as soon as the retry is out, so that a time-out of the retry would not start
            // another pair of late pieces.
            E.SetOnComStateChanged(nullptr);
            EXPECT_EQ(E.ComState(), cst_WAIT);
            F.Serial->Receive(Bytes("0D0E"));
        }
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        // The handler refers to writesAtLateAnswer, which exists for one pass of the loop only, so
        // it must be off before the pass ends.
        E.SetOnComStateChanged(nullptr);
        Settle(100);
        EXPECT_EQ(writesAtLateAnswer, 1); // nothing went out before the late answer came
        EXPECT_TRUE(F.Rec.HasLine(
            QStringLiteral("WARNING Late answer discarded after the time-out! Received InputFrame: 0A 0B 0C")));
        EXPECT_EQ(F.Rec.Outcomes(), 1);
        if (c.retries > 0)
            EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("0D0E")});
        else
            EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No answer!"});
    }
}

// What may still be on the line holds back the next write until the line has been
// quiet for one gap (and the last copy's time-out has run out); what comes meanwhile is
// discarded. Elsewhere the write goes at once.
TEST_F(SerialEngine, TheNextWriteWaitsForAQuietLineOnlyWhereAnAnswerMayStillCome)
{
    struct Case
    {
        const char *name;
        std::function<void()> before; // leaves the stored frame "0102" behind
        std::function<bool()> next;   // the next write
        bool waits;
    };
    const auto answered = [&] {
        ASSERT_TRUE(E.Send(Bytes("0102")));
        F.Serial->Receive(Bytes("0A"));
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    };
    // Without retries the first time-out gives "No answer!" and the stored frame was written once.
    const auto unanswered = [&] {
        E.SetMaxRetryCount(0);
        ASSERT_TRUE(E.Send(Bytes("0102")));
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    };
    const Case cases[] = {
        {"a request after an answer", answered, [&] { return E.Send(Bytes("0304")); }, false},
        {"a resend after an answer", answered, [&] { return E.ReSendLastFrame(); }, false},
        // A cut answer: its rest may follow.
        {"a resend after a refused answer", [&] { answered(); E.AnswerRefused(); },
         [&] { return E.ReSendLastFrame(); }, true},
        {"a request after a refused answer", [&] { answered(); E.AnswerRefused(); },
         [&] { return E.Send(Bytes("0304")); }, true},
        // The answer may be the first copy's: the resend's own may still come.
        {"a request after the answer to a resend",
         [&] {
             answered();
             // After an answer that was accepted a resend is written at once, so its answer can be
             // fed without waiting for the write.
             ASSERT_TRUE(E.ReSendLastFrame());
             F.Serial->Receive(Bytes("0B"));
             ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 1; }));
         },
         [&] { return E.Send(Bytes("0304")); }, true},
        // A late answer would pass for the answer to the same request again.
        {"the same request after No answer", unanswered, [&] { return E.Send(Bytes("0102")); }, true},
        {"another request after No answer", unanswered, [&] { return E.Send(Bytes("0304")); }, false},
        {"a resend after No answer", unanswered, [&] { return E.ReSendLastFrame(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unanswered cases set the maximum to 0; each case has to start with the default
        // again.
        E.SetMaxRetryCount(5);
        F.Rec.Clear();
        c.before();
        // An ASSERT inside a lambda leaves only that lambda, so the test must check for the
        // failure and stop here itself.
        if (HasFatalFailure())
            return;
        // Two gaps of 30 ms pass in silence, and still the cases marked as waiting hold their
        // write back. Quiet time before the call does not count for them.
        Settle(60);
        F.Serial->Trace.clear();
        F.Rec.Clear();
        ASSERT_TRUE(c.next());
        // Checked directly after the call, before the event loop can run: a held-back frame has
        // left no write yet, any other exactly one.
        EXPECT_EQ(Writes().size(), c.waits ? 0 : 1);
        if (c.waits) {
            F.Serial->Receive(Bytes("0E")); // the rest of what was on the line
            ASSERT_TRUE(testutil::waitFor([&] { return Writes().size() == 1; }));
            EXPECT_TRUE(F.Rec.HasLine(
                QStringLiteral("WARNING Late answer discarded after the time-out! Received InputFrame: 0E")));
        }
        // The frame is on the line in every case by now, so this byte has to be taken as its
        // answer.
        F.Serial->Receive(Bytes("0F"));
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("0F")});
        Settle(100);
    }
}

// A busy event loop leaves bytes with the system that the port has not fetched yet.
// Whatever arrived before a frame goes out is never taken for that frame's answer: on
// every path that writes one, the frame waits until those bytes are fetched and
// discarded and the line has been quiet for one gap.
TEST_F(SerialEngine, NoFrameGoesOutWhileBytesThatCameBeforeItAreStillWithTheSystem)
{
    struct Case
    {
        const char *name;
        std::function<void()> before;
        std::function<bool()> next; // "0E" comes in before its frame would go out
        // 0 where the frame itself is held back, 1 where the request went out before the bytes
        // came and its retry is the one held back.
        int writesWhileHeld;        // of the next step
    };
    const auto answered = [&] {
        ASSERT_TRUE(E.Send(Bytes("0102")));
        F.Serial->Receive(Bytes("0A"));
        ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
    };
    // Puts the byte on the line without letting the port see it; it stays so until Fetch.
    const auto hold = [&] { F.Serial->Hold(Bytes("0E")); };
    const Case cases[] = {
        {"a request", answered, [&] { hold(); return E.Send(Bytes("0304")); }, 0},
        {"a resend", answered, [&] { hold(); return E.ReSendLastFrame(); }, 0},
        // The quiet wait's timer runs out before the loop fetched the bytes.
        {"a held-back request", [&] { answered(); E.AnswerRefused(); },
         [&] {
             // After a refused answer the send is accepted but waits for a quiet line, so the byte
             // comes in during that wait.
             const bool sent = E.Send(Bytes("0304"));
             hold();
             return sent;
         },
         0},
        {"a retry after a time-out", [&] { E.SetMaxRetryCount(1); },
         [&] {
             // This request goes out at once. The byte comes while its answer is awaited but is
             // not fetched, so the engine times out and wants to retry.
             const bool sent = E.Send(Bytes("0304"));
             hold();
             return sent;
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        E.SetMaxRetryCount(5);
        F.Rec.Clear();
        c.before();
        if (HasFatalFailure())
            return;
        Settle(60);
        F.Serial->Trace.clear();
        F.Rec.Clear();
        ASSERT_TRUE(c.next());
        Settle(200); // several gaps and time-outs
        EXPECT_EQ(Writes().size(), c.writesWhileHeld);
        // Although the time-outs have long run out, "No answer!" must not be reported while
        // unfetched bytes hold the frame back.
        EXPECT_EQ(F.Rec.Outcomes(), 0);
        F.Serial->Fetch();
        // EXPECT and not ASSERT from here on, so that a failure still reaches the discard at the
        // end of the pass.
        EXPECT_TRUE(testutil::waitFor([&] { return Writes().size() == c.writesWhileHeld + 1; }));
        EXPECT_EQ(F.Rec.CountLines(QStringLiteral("WARNING")), 1);
        // Only the end of the warning is compared, because its wording depends on the path that
        // discarded the byte. On an empty list value(0) gives an empty string, so the check fails
        // instead of reading past the end.
        EXPECT_TRUE(F.Rec.Lines().filter(QStringLiteral("WARNING")).value(0).endsWith(QStringLiteral("InputFrame: 0E")));
        F.Serial->Receive(Bytes("0F"));
        EXPECT_TRUE(testutil::waitFor([&] { return F.Rec.Outcomes() > 0; }));
        EXPECT_EQ(F.Rec.Answers, QList<QByteArray>{Bytes("0F")});
        E.LastFrameDiscard(); // whatever went wrong, the next case starts on a quiet line
        Settle(100);
    }
}

// ------------------------------------------------------------- port loss

TEST_F(SerialEngine, ALostPortIsFailedALogLineAndOneReportUntilOpen)
{
    ASSERT_TRUE(E.Send(Bytes("0102")));
    F.Serial->Lose();
    EXPECT_EQ(E.ComState(), cst_FAILED);
    EXPECT_TRUE(E.TerminatedErrorOn());
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral(
        "ERR ComEngineError:  ComportMsg: ReadFile function failed, WinErrorCode: 5, WinMsg: Input/output error")));
    // The exchange that waited on the port gets its one outcome.
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"error No Port for send!"});
    // Calls the port's error handler directly, as if a write had failed again on the lost port.
    const auto raise = [&] {
        E.ComPort()->OnException(E.ComPort(), CE_WriteFailed, QStringLiteral("WriteFile function failed"), 5,
                                 QStringLiteral("Input/output error"));
    };
    raise();
    // The loss has been reported by Lose already; the second error for the same loss adds nothing.
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated ")), 1);
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("terminated")),
              QStringList{QStringLiteral("terminated The communication port disappeared or no longer exists! -1")});
    F.Serial->Trace.clear();
    EXPECT_FALSE(E.Send(Bytes("0304")));
    EXPECT_TRUE(Writes().isEmpty());
    EXPECT_FALSE(E.ReSendLastFrame());
    Settle(100);
    // The refused send and resend add no outcome. The one counted belongs to the exchange that was
    // running when the port went.
    EXPECT_EQ(F.Rec.Outcomes(), 1);

    // Opening clears the flag and with it the block on reports, so the next loss is reported again
    // and the count reaches 2.
    E.Open();
    EXPECT_FALSE(E.TerminatedErrorOn());
    raise();
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated ")), 2);
}

TEST_F(SerialEngine, OtherPortErrorsChangeNothing)
{
    ASSERT_TRUE(E.Send(Bytes("01")));
    // An error in applying the line settings does not mean that the port has gone, so the running
    // exchange keeps waiting.
    E.ComPort()->OnException(E.ComPort(), CE_SetStateFailed, QStringLiteral("Unable to apply the line settings"), 22,
                             QStringLiteral("Invalid argument"));
    EXPECT_EQ(E.ComState(), cst_WAIT);
    EXPECT_FALSE(E.TerminatedErrorOn());
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated")), 0);
}

// The network waits for the exchange to end on its own terms: a retry lost on the
// line reports the failed write and the loss, never "No answer!".
TEST_F(SerialEngine, ARetryWhoseWriteFailsReportsTheWriteAndTheLossOnly)
{
    E.SetMaxRetryCount(1);
    ASSERT_TRUE(E.Send(Bytes("0102")));
    // Set after the first write has succeeded, so that the failure meets the retry and is reported
    // with "@resend".
    F.Serial->WriteFails = true; // the line goes before the retry
    ASSERT_TRUE(testutil::waitFor([&] { return F.Rec.CountPrefix(QStringLiteral("terminated ")) > 0; }));
    Settle(150);
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")),
              QStringList{"errorBySend Error: 0 byte send (@resend)!"});
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated ")), 1);
    EXPECT_TRUE(F.Rec.HasLine(QStringLiteral("ERR Failed to send bytes of data! Send byte: 0/2")));
    EXPECT_EQ(E.ComState(), cst_FAILED);
    // The flag stays set, as the exchange was broken off by the loss and not closed by "No
    // answer!".
    EXPECT_TRUE(E.InTransaction());
}

TEST_F(SerialEngine, ALossWhileWritingIsReportedByTheWriteAlone)
{
    F.Serial->WriteFails = true; // a lost line: the write fails and the port goes
    EXPECT_FALSE(E.Send(Bytes("0102")));
    // A loss during the wait ends the exchange with "No Port for send!". Here the failed write has
    // already reported the end, so that second error must not appear, while the loss itself is
    // still reported once.
    EXPECT_EQ(F.Rec.Events.filter(QStringLiteral("error")), QStringList{"errorBySend Error: 0 byte send (@send)!"});
    EXPECT_EQ(F.Rec.CountPrefix(QStringLiteral("terminated ")), 1);
    EXPECT_EQ(E.ComState(), cst_FAILED);
    EXPECT_FALSE(E.Connected());
}
