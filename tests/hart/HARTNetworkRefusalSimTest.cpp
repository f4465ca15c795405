// A device's definite refusal ends the request at once with its text, whatever retry
// the window asks for; silence, damaged answers and busy are asked again.

#include "HartNetworkTestUtil.h"

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// A HART 5 device known twice: Dev is its index in the simulator, used to set faults and count
// requests, and E is the network's engine for the same key, used to build and send the batch.
struct RefusalOnSimLine : public TSimLineNetworkTest
{
    int Dev = -1;
    THART_Generic *E = nullptr;

    void SetUp() override
    {
        Dev = Sim.AddDevice(SimLineDevice(Hart5Key, 5));
        StartLine();
        // A fatal failure inside StartLine returns only from StartLine, so SetUp has to stop here
        // itself before it uses Net.
        if (HasFatalFailure())
            return;
        E = Net->AddDevice(Hart5Key);
    }
    // One read of the primary variable as a batch; false when it did not end.
    bool ReadOnce()
    {
        // Callers set the fault first and then call this, so events and request counts start
        // afresh here and each case is judged on its own read.
        Rec.Events.clear();
        Sim.ResetCounts();
        E->ClearBatchList();
        E->AddBatchItem([this] { return E->RdPrimaryVariable(); });
        Net->StartSingleBatchCommandList(E->Index(), sys_stat_BatchReading);
        return WaitIdle(10000);
    }
};

} // namespace

TEST_F(RefusalOnSimLine, ARefusalIsSentOnceAndEndsWithItsText)
{
    struct Case
    {
        uint8_t Code;
        TRetryErrorMode Decision; // what the window asks for
        const char *Text;
    };
    // Code 64 runs under three different decisions to show that none of them brings a second
    // request. A null Text leaves only the start of the error message to be checked.
    const Case cases[] = {
        {64, rt_errMode_RetryIfNotUptoLimitQwery, "COMMAND NOT IMPLEMENTED!"},
        {64, rt_errMode_Retry, "COMMAND NOT IMPLEMENTED!"},
        {64, rt_errMode_RetryClearRetryNumber, "COMMAND NOT IMPLEMENTED!"},
        {2, rt_errMode_RetryIfNotUptoLimitQwery, "INVALID SELECTION!"},
        {3, rt_errMode_RetryIfNotUptoLimitQwery, "PARAMETER TOO LARGE!"},
        {4, rt_errMode_RetryIfNotUptoLimitQwery, "PARAMETER TOO SMALL!"},
        {7, rt_errMode_RetryIfNotUptoLimitQwery, "INWRITE PROTECT!"},
        {11, rt_errMode_RetryIfNotUptoLimitQwery, nullptr},
        {16, rt_errMode_RetryIfNotUptoLimitQwery, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.Code) << ", decision " << int(c.Decision));
        THartSimFault refusal;
        refusal.ResponseCode = c.Code;
        Sim.SetFault(Dev, 1, refusal);
        Rec.OnFailedDecision = [&](TRetryErrorMode) { return c.Decision; };
        ASSERT_TRUE(ReadOnce());
        EXPECT_EQ(Sim.RequestCount(Dev, 1), 1);
        EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
        const QStringList errors = Rec.Only(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1);
        // The message reports the HART side as OK and puts the refusal in the device part, so a
        // refusal is not mistaken for a line error.
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("error 1 [HART: OK\r\nDevice : "))) << errors[0].toStdString();
        if (c.Text) {
            EXPECT_TRUE(errors[0].contains(QLatin1String(c.Text))) << errors[0].toStdString();
        }
    }
}

TEST_F(RefusalOnSimLine, SilenceDamageAndBusyAreAskedAgain)
{
    struct Case
    {
        const char *Name;
        THartSimFault Fault;
    };
    THartSimFault silent, damaged, busy, cut;
    silent.Silent = true;
    damaged.CorruptChecksum = true;
    busy.ResponseCode = hartsim::rcBusy;
    cut.TruncateBytes = 3;
    Engine->SetMaxRetryCount(0); // every repeat is the network's own
    for (const Case &c : {Case{"silent", silent}, Case{"damaged", damaged}, Case{"busy", busy}, Case{"cut", cut}}) {
        SCOPED_TRACE(c.Name);
        THartSimFault twice = c.Fault;
        // Two spoilt answers and then a good one: requests 1 and 2 fail, request 3 succeeds, which
        // gives the count of 3 and the successful "end 0" below.
        twice.Times = 2;
        Sim.SetFault(Dev, 1, twice);
        Rec.OnFailedDecision = [](TRetryErrorMode) { return rt_errMode_RetryIfNotUptoLimitQwery; };
        ASSERT_TRUE(ReadOnce());
        EXPECT_EQ(Sim.RequestCount(Dev, 1), 3);
        EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
        // Repeats that finally succeed must not reach the error handler.
        EXPECT_TRUE(Rec.Only(QStringLiteral("error")).isEmpty());
    }
}
