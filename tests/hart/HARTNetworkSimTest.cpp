// The network through the real transport engine on the HART simulator's line.

#include "HartNetworkTestUtil.h"

#include "ComEngine.h"
#include "HartSimulator.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <random>

using namespace hartnettest;

namespace {

// A HART 5 and a HART 7 device on the simulator's line.
struct NetworkOnSimLine : public TSimLineNetworkTest
{
    int Dev5 = -1, Dev7 = -1;
    THART_Generic *E5 = nullptr;
    THART_Generic *E7 = nullptr;

    void SetUp() override
    {
        Dev5 = Sim.AddDevice(SimLineDevice(Hart5Key, 5));
        Dev7 = Sim.AddDevice(SimLineDevice(Hart7Key, 7));
        StartLine();
        if (HasFatalFailure())
            return;
        E5 = Net->AddDevice(Hart5Key);
        E7 = Net->AddDevice(Hart7Key);
    }
};

} // namespace

TEST_F(NetworkOnSimLine, Hart5AndHart7BatchesRunThroughTheTransport)
{
    for (THART_Generic *e : {E5, E7}) {
        SCOPED_TRACE(e->IsHART7OrLater() ? "HART 7" : "HART 5");
        Rec.Events.clear();
        e->PrepareMeasBatch();
        Net->StartSingleBatchCommandList(e->Index(), sys_stat_GetDevSTATUS);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
        EXPECT_EQ(Rec.Only(QStringLiteral("done")).size(), 3);
        EXPECT_EQ(e->FCmdReceived, 3);
    }
    EXPECT_EQ(Sim.ReplyCount(Dev5), 3);
    EXPECT_EQ(Sim.ReplyCount(Dev7), 3);
}

TEST_F(NetworkOnSimLine, ABusyDeviceIsAskedAgainWhileReading)
{
    THartSimFault busy;
    busy.ResponseCode = hartsim::rcBusy;
    busy.Times = 2;
    Sim.SetFault(Dev5, 1, busy);
    E5->PrepareMeasBatch();
    Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
    EXPECT_EQ(Sim.RequestCount(Dev5, 1), 3);
}

// What a test of a window counts: the line's retry after a silent moment and the
// network's asking again of a busy device are the line's, one request of the caller;
// the caller asking again is a request of its own.
TEST_F(NetworkOnSimLine, WhatTheLineAskedCountsEachRequestOnceHoweverOftenTheLineSentIt)
{
    THartSimFault silent;
    silent.Silent = true;
    silent.Times = 1;
    THartSimFault busy;
    busy.ResponseCode = hartsim::rcBusy;
    busy.Times = 2;
    const struct
    {
        const char *Name;
        THartSimFault Fault;
        int Received; // by the simulator, for the first batch
    } cases[] = {
        {"silent once: the line's retry after its time-out", silent, 2},
        {"busy twice: asked again by the network", busy, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ResetAsked();
        Sim.SetFault(Dev5, 1, c.Fault);
        for (int asked = 1; asked <= 2; ++asked) {
            E5->PrepareMeasBatch();
            Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Asked(Dev5, 1), asked);
        }
        EXPECT_EQ(Sim.RequestCount(Dev5, 1), c.Received + 1);
        EXPECT_EQ(Asked(Dev7), 0);
        Sim.ClearFaults();
    }
}

// Seeded random faults of the simulated devices and cancels, through the real
// transport; ends with the port lost while the transport retries.
TEST_F(NetworkOnSimLine, SoakWithDeviceFaultsAndCancels)
{
    const auto seed = uint32_t(std::random_device{}());
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    Net->SetTimeOutTimer_TimeOutValue(150);
    int accepted = 0, mismatched = 0;
    Net->SetOnDeviceChanged([&](QObject *, THART_Generic *e, TSystemStatus) {
        ++accepted;
        mismatched += e->FCmdReceived != e->FCmdTransmitted ? 1 : 0;
    });
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        THartSimFault fault;
        switch (pick(9)) {
        case 0: fault.Silent = true; break;
        case 1: fault.DelayMs = 90; break; // later than the response time-out
        case 2: fault.CorruptChecksum = true; break;
        case 3: fault.TruncateBytes = 3; break;
        case 4: fault.Garbage = QByteArray("\x12\x34", 2); break;
        case 5: fault.ResponseCode = hartsim::rcBusy; break;
        case 6: fault.ResponseCode = hartsim::rcInvalidSelection; break;
        case 7: fault.ResponseCode = hartsim::rcAccessRestricted; break;
        default: fault.DropFirst = 1; break;
        }
        fault.Times = 1 + pick(2);
        THART_Generic *e = pick(2) ? E5 : E7;
        const int dev = e == E5 ? Dev5 : Dev7;
        Sim.ClearFaults();
        Sim.SetFault(dev, hartsim::AnyCommand, fault);
        Rec.Events.clear();
        Rec.Ends = 0;
        e->PrepareMeasBatch();
        const TSystemStatus states[] = {sys_stat_GETParams, sys_stat_SendParams, sys_stat_GetDevSTATUS};
        Net->StartSingleBatchCommandList(e->Index(), states[pick(3)]);
        if (pick(4) == 0)
            QTimer::singleShot(pick(80), Net.get(), [this] { Net->CancelSingleBatch(); });
        ASSERT_TRUE(WaitIdle()) << Rec.Events.join('\n').toStdString();
        testutil::waitFor([] { return false; }, 20); // let a cancel timer pass
        EXPECT_EQ(Rec.Ends, 1) << Rec.Events.join('\n').toStdString();
        EXPECT_FALSE(Net->TimeOutTimerArmed());
    }
    EXPECT_GT(accepted, 60);
    EXPECT_EQ(mismatched, 0);

    // The port goes while the transport retries a silent request.
    THartSimFault silent;
    silent.Silent = true;
    Sim.ClearFaults();
    Sim.SetFault(Dev5, hartsim::AnyCommand, silent);
    Rec.Events.clear();
    Rec.Ends = 0;
    E5->PrepareMeasBatch();
    Net->StartSingleBatchCommandList(0, sys_stat_GETParams);
    ASSERT_TRUE(testutil::waitFor([&] { return Sim.RequestCount(Dev5) >= 2; }));
    Sim.Stop();
    ASSERT_TRUE(testutil::waitFor([&] { return Rec.Ends == 1; }));
    EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
    EXPECT_FALSE(Net->ExchangeInFlight());
    EXPECT_FALSE(Net->TimeOutTimerArmed());
}

// One exchange at a time: a batch's end handler may start the next batch at once, which
// then runs to its own end with the network busy until then; a start asked for while a
// batch runs is refused, never sent beside the exchange in flight.
TEST_F(NetworkOnSimLine, AnEndHandlerStartsTheNextBatchAndAStartDuringABatchIsRefused)
{
    THARTNetworkEventLinks link;
    int ends = 0;
    bool busyAfterFirstEnd = false;
    bool startedFromEnd = false;
    link.FOnOneDeviceCMDEnd = [&](QObject *, bool) {
        if (++ends != 1)
            return;
        E7->PrepareMeasBatch();
        startedFromEnd = Net->StartSingleBatchCommandList(E7->Index(), sys_stat_GetDevSTATUS);
        QTimer::singleShot(0, [&] { busyAfterFirstEnd = Net->OneDeviceCmdInProgress(); });
    };
    Net->RegisterLink(&link);
    E5->PrepareMeasBatch();
    ASSERT_TRUE(Net->StartSingleBatchCommandList(E5->Index(), sys_stat_GetDevSTATUS));
    ASSERT_TRUE(Net->ExchangeInFlight());
    E7->PrepareMeasBatch();
    EXPECT_FALSE(Net->StartSingleBatchCommandList(E7->Index(), sys_stat_GetDevSTATUS));
    EXPECT_FALSE(E7->IsBatchListEmpty()); // kept for a later start
    ASSERT_TRUE(WaitIdle());
    Net->UnRegisterLink(&link);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(startedFromEnd);
    EXPECT_TRUE(busyAfterFirstEnd);
    EXPECT_EQ(Sim.ReplyCount(Dev5), 3);
    EXPECT_EQ(Sim.ReplyCount(Dev7), 3);
    EXPECT_EQ(Net->GetSystemStatus(), sys_stat_IDLE);
}
