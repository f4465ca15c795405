// Thousands of batches and single commands against the simulator's devices answered
// in-process, with seeded random faults, window decisions and cancels.

#include "HartNetworkTestUtil.h"

#include "ComEngine.h"

#include <gtest/gtest.h>

#include <random>

using namespace hartnettest;

namespace {

// Drives one network with two engines through random operations. Step starts an operation and runs
// the event loop, the line calls Answer for each request, and the handlers set in Wire count what
// comes of it. The random choices are drawn from Rng, so the seed fixes their sequence, though
// real timers still affect the order in which they are drawn. Handlers and timers capture this, so
// the object must stay where it was built.
struct TSoak
{
    TNetFixture F{false};
    THART_Generic *E5 = nullptr;
    THART_OstGeneric *EM = nullptr; // a maker device (remote mode, leave-remote)
    THartSimDevice Maker;
    std::mt19937 Rng;
    int Starts = 0, Ends = 0, Accepted = 0, Mismatched = 0, LostLines = 0;
    bool Cancelling = false;

    explicit TSoak(uint32_t seed) : Rng(seed)
    {
        E5 = F.Net.AddDevice(Hart5Key);
        TDevice makerKey = Hart7Key;
        makerKey.DevFactID = 151;
        makerKey.DevTypeID = 9;
        makerKey.DevHARTType = 5;
        makerKey.Saddress = 2;
        EM = F.Net.AddDevice<THART_OstGeneric>(makerKey);
        // The simulated device repeats the identity in the engine's key, because Answer chooses
        // between the two devices by comparing the request's long address with this one's.
        Maker.PollingAddress = makerKey.Saddress;
        Maker.ManufacturerID = makerKey.DevFactID;
        Maker.DeviceType = makerKey.DevTypeID;
        Maker.DeviceID = makerKey.DevID;
        Maker.Maker = THartSimMaker{};
        F.Net.SetTimeOutTimer_TimeOutValue(30);
        F.Line.Responder = [this](const QByteArray &request, int resendNum) { return Answer(request, resendNum); };
        Wire();
    }
    // Gives 0 to n - 1, so n must be at least 1. Pick(4) == 0 is a one in four chance.
    int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(Rng)); }

    void Wire()
    {
        TBaseHARTNetwork &n = F.Net;
        n.SetOnOneDeviceCMDStart([this](QObject *, uint8_t, uint8_t, TSystemStatus) { ++Starts; });
        n.SetOnOneDeviceCMDEnd([this](QObject *, bool) { ++Ends; });
        // A cancelled end counts in the same total as a normal one, so Starts and Ends agree only
        // when every start gets exactly one of the two.
        n.SetOnOneDeviceCMDEndCancel([this](QObject *, uint8_t, uint8_t, uint8_t) { ++Ends; });
        n.SetOnDeviceChanged([this](QObject *, THART_Generic *e, TSystemStatus) {
            ++Accepted;
            // The engine's own record of sent and received commands could agree and still be
            // stale, so the received command is also compared with the last frame written to the
            // line.
            THARTFrame last;
            ParseHARTFrame(F.Line.Written.last(), last);
            Mismatched += e->FCmdReceived != e->FCmdTransmitted || e->FCmdReceived != last.Command ? 1 : 0;
        });
        // Keeps the network's proposal three times in four and otherwise draws a decision from the
        // values 0 to 9.
        const auto decide = [this](TRetryErrorMode m) { return Pick(4) ? m : TRetryErrorMode(Pick(10)); };
        n.SetOnDeviceChangedPrgWF([this, decide](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &m) {
            // An accepted answer rarely needs a new decision: one in ten gets here and one in four
            // of those is redrawn, about 1 in 40 overall.
            if (Pick(10) == 0)
                m = decide(m);
        });
        n.SetOnDeviceErrorPrgWF([decide](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &m) { m = decide(m); });
        n.SetOnOneDeviceCMDError([decide](QObject *, const QString &, uint8_t, TRetryErrorMode &m) { m = decide(m); });
        n.SetOnOneDeviceCMDCancel([this](QObject *, uint8_t, uint8_t, uint8_t, bool &enabled) { enabled = Pick(4) != 0; });
    }

    // The device's reply, spoilt now and then.
    TFakeOutcome Answer(const QByteArray &request, int resendNum)
    {
        THARTFrame r;
        ParseHARTFrame(request, r);
        THartSimDevice &dev = r.Laddress == Maker.LongAddress() ? Maker : F.Sim;
        QByteArray reply = SimReplyTo(dev, request);
        const auto coded = [&](uint8_t rc) { return CodedReply(dev, request, rc); };
        TFakeOutcome o = TFakeOutcome::Answer(reply);
        // Cases 0 to 10 can disturb the answer. Drawing from 24 leaves 13 numbers for a plain
        // reply; drawing from 14 leaves three, so a cancel more often meets an exchange in
        // trouble.
        switch (Pick(Cancelling ? 14 : 24)) {
        case 0: return TFakeOutcome::NoAnswer(); // silence
        case 1: o.DelayMs = 1 + Pick(10); return o;                    // late
        // XOR with a nonzero value always changes the byte, so the checksum at the frame's end no
        // longer fits the rest.
        case 2: reply[reply.size() - 1] = char(reply.back() ^ 0x11); return TFakeOutcome::Answer(reply);
        case 3: reply.chop(1 + Pick(4)); return TFakeOutcome::Answer(reply);
        case 4: return TFakeOutcome::Answer(QByteArray("\x00\x7F\x12", 3) + reply); // leading garbage
        case 5: return coded(hartsim::rcBusy);
        case 6: return coded(hartsim::rcInvalidSelection);
        case 7: return coded(hartsim::rcAccessRestricted);
        case 8: return resendNum == 0 ? TFakeOutcome::NoAnswer() : o; // dropped first
        case 9:
            if (Pick(4) == 0) { // the port goes while the transport retries
                // Quiet brings no outcome of its own, so this timer, 0 to 4 ms later, is what ends
                // the exchange. The line is its context, so it cannot fire after the line is gone.
                QTimer::singleShot(Pick(5), &F.Line, [this] {
                    ++LostLines;
                    F.Line.LoseLineDuringRetry();
                });
                return TFakeOutcome::Quiet();
            }
            return o;
        case 10: // slower than the watchdog of a cancel
            // 40 to 69 ms, past the 30 ms set in the constructor, so the watchdog ends the
            // cancelled exchange before the answer comes.
            o.DelayMs = Cancelling ? 40 + Pick(30) : 0;
            return o;
        default: return o;
        }
    }

    // Returns the call instead of making it, so a batch can run it when the item's turn comes,
    // while Step calls it at once for a single command.
    std::function<bool()> Request(THART_Generic *e)
    {
        switch (Pick(5)) {
        case 0: return [e] { return e->RdPrimaryVariable(); };
        case 1: return [e] { return e->RdCurrentPercentOfRange(); };
        case 2: return [e] { return e->RdCurrAndFourDVar(); };
        case 3: return [e] { return e->RdTagDescDate(); };
        default: return [e] { return e->RdMessage(); };
        }
    }

    void FillBatch(THART_Generic *e)
    {
        e->ClearBatchList();
        // Only the maker engine has EnterRemote, and about half of its batches begin with it.
        if (e == EM && Pick(2))
            e->AddBatchItem([this] { return EM->EnterRemote(); });
        for (int i = 0, n = 1 + Pick(5); i < n; ++i) {
            switch (Pick(8)) {
            case 0: e->AddBatchItem({}, {}, {}, [] { return uint8_t(4); }); break;
            case 1: {
                const uint8_t r = uint8_t(1 + Pick(3));
                e->AddBatchItem(Request(e), {}, [r] { return r; });
                break;
            }
            case 2: {
                // The count is shared because the function object may be copied and every copy
                // must count down the same number. Starting from 2 it returns 1, then 0, then 255;
                // starting from 0 it returns 255 at once.
                auto left = std::make_shared<int>(Pick(3));
                e->AddBatchItem(Request(e), [left] { return uint8_t(--*left >= 0 ? *left : 255); });
                break;
            }
            case 3: e->AddBatchItem([] { return true; }); break; // nothing to send
            default: e->AddBatchItem(Request(e)); break;
            }
        }
        e->AddBatchItem(Request(e)); // the walk ends after a request now and then
    }

    QString State() const
    {
        // The two "in flight" values are the network's view and the line's view, which shows where
        // they disagree. Only the last 12 log lines follow, and max keeps the start at 0 for a
        // shorter log.
        return QStringLiteral("state %1, in flight %2/%3, in progress %4, watchdog %5\n")
                   .arg(int(F.Net.GetSystemStatus()))
                   .arg(F.Net.ExchangeInFlight())
                   .arg(F.Line.InExchange())
                   .arg(F.Net.OneDeviceCmdInProgress())
                   .arg(F.Net.TimeOutTimerArmed())
               + F.Line.LogLines().mid(std::max<qsizetype>(0, F.Line.LogLines().size() - 12)).join('\n');
    }

    // One operation; false when the network did not come back to idle.
    bool Step()
    {
        THART_Generic *e = Pick(3) ? static_cast<THART_Generic *>(E5) : EM;
        // Set before anything is sent, since Answer reads it to choose the range of faults and the
        // delay.
        Cancelling = Pick(6) == 0;
        const TSystemStatus states[] = {sys_stat_GETParams,    sys_stat_SendParams,  sys_stat_BatchReading,
                                        sys_stat_GetDevSTATUS, sys_stat_ReadSettings, sys_stat_SendSettings,
                                        sys_stat_DevicePrograming};
        const int op = Pick(10);
        // Of ten operations, six are batches, three are single commands and one is a background
        // command.
        if (op < 6) {
            FillBatch(e);
            F.Net.StartSingleBatchCommandList(e->Index(), states[Pick(7)]);
        } else {
            e->ClearBatchList();
            Request(e)();
            if (op < 9)
                F.Net.SendOneCmd(e->Index());
            else
                F.Net.SendOneCmdAtBackground(e->Index());
        }
        if (Cancelling)
            QTimer::singleShot(Pick(3), &F.Line, [this] { F.Net.CancelSingleBatch(); });
        const bool idle = F.WaitIdle(2000);
        // The network can be idle before the cancel timer fires. That timer waits 2 ms at most, so
        // 4 ms keeps the cancel inside its own step, and the second WaitIdle covers whatever it
        // set off.
        testutil::waitFor([] { return false; }, Cancelling ? 4 : 0); // let a pending cancel pass
        return idle && F.WaitIdle(2000);
    }
};

} // namespace

TEST(HARTNetworkSoak, ThousandsOfOperationsEachEndOnceWithOneOutcomePerExchange)
{
    const QByteArray fixed = qgetenv("VERIMO_SOAK_SEED"); // to replay a failure
    // An unset or empty variable gives a random seed; text that is not a number gives seed 0.
    const auto seed = fixed.isEmpty() ? uint32_t(std::random_device{}()) : fixed.toUInt();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (VERIMO_SOAK_SEED replays it)");
    TSoak soak(seed);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(soak.Step()) << "operation " << i << ": " << soak.State().toStdString();
        // Checked after every operation, so a missing or doubled end is reported where it happened
        // and cannot be evened out by a later one.
        ASSERT_EQ(soak.Ends, soak.Starts) << "operation " << i;
        ASSERT_EQ(soak.F.Line.Overlaps, 0) << "operation " << i;
    }
    const TFakeLineTransport &line = soak.F.Line;
    // Each request written must have been either delivered or discarded, with none left over or
    // counted twice.
    EXPECT_EQ(line.Written.size(), line.Delivered + line.Discards);
    EXPECT_EQ(soak.Mismatched, 0);
    EXPECT_GT(soak.Accepted, 2000);
    // Guards against an empty success: the run must really have met lost lines and discarded
    // exchanges.
    EXPECT_GT(soak.LostLines, 0);
    EXPECT_GT(line.Discards, 0);
    EXPECT_EQ(soak.F.Net.GetSystemStatus(), sys_stat_IDLE);
    EXPECT_FALSE(soak.F.Net.ExchangeInFlight());
    EXPECT_FALSE(soak.F.Net.TimeOutTimerArmed());
    EXPECT_FALSE(line.InExchange());
}
