// A device that answers one request after the time-out, on a line paced like a real
// 1200 baud line: the retry, sent at once after the silent time-out, takes that late
// answer (an answer to the same request), the retry's own answer is never taken for
// the next request, and every later request gets the answer the device sent for it.

#include "HartNetworkTestUtil.h"

#include "HARTEncoding.h"
#include "HARTGenMBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace hartnettest;

namespace {

struct LateReplyOnPacedLine : public TSimLineNetworkTest
{
    std::mutex SentMutex;
    QList<float> Sent; // the primary values the device sent, in order

    void SetUp() override
    {
        const int dev = Sim.AddDevice(SimLineDevice(Hart5Key, 5));
        // Each answer to command 1 carries the next value: 101, 102, ...
        Sim.RegisterCommand(dev, 1, [this](THartSimDevice &, const THARTFrame &) {
            std::lock_guard lock(SentMutex);
            const float value = 101.0f + float(Sent.size());
            Sent << value;
            QByteArray data(5, '\0');
            data[0] = char(45);
            WriteFloat(reinterpret_cast<uint8_t *>(data.data()) + 1, value);
            return THartSimReply::Ok(data);
        });
        THartSimFault late;
        late.DelayMs = 900; // past the 800 ms time-out, while the retry waits
        late.Times = 1;
        Sim.SetFault(dev, 1, late);
        Sim.SetPaced(true);
        StartLine();
        if (HasFatalFailure())
            return;
        Engine->SetWaitTimeout(800);
        Engine->SetGapTime(600);
    }
};

} // namespace

TEST_F(LateReplyOnPacedLine, EveryBatchGetsTheValueTheDeviceSentForItsOwnRequest)
{
    THART_Generic *e = Net->AddDevice(Hart5Key);
    QList<float> accepted;
    Net->SetOnDeviceChanged([&](QObject *, THART_Generic *engine, TSystemStatus) {
        if (engine == e && engine->FCmdReceived == 1)
            accepted << engine->MeasBlock()->PV();
    });
    for (int batch = 0; batch < 4; ++batch) {
        SCOPED_TRACE(batch);
        e->ClearBatchList();
        e->AddBatchItem([e] { return e->RdPrimaryVariable(); });
        Net->StartSingleBatchCommandList(e->Index(), sys_stat_BatchReading);
        ASSERT_TRUE(WaitIdle(20000));
        EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList(batch + 1, QStringLiteral("end 0")));
    }
    // The first request's late answer was taken for its retry; the retry's own answer,
    // 102, right behind it, was never taken for the next request.
    std::lock_guard lock(SentMutex);
    EXPECT_EQ(Sent, (QList<float>{101, 102, 103, 104, 105}));
    EXPECT_EQ(accepted, (QList<float>{101, 103, 104, 105}));
}
