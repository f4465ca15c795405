// A silent recording through the real transport engine on the HART simulator's line,
// giving way to batches for another device on the same line.

#include "HartRecordingTestUtil.h"

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace hartrectest;

namespace {

// Puts devices A and B on one simulated line, each with its own controller. A is network device 0
// and is recorded. B is device 1 and gets the batches.
struct RecordingOnSimLine : public TSimLineNetworkTest
{
    int SimA = -1, SimB = -1;
    TDevice KeyB;

    void SetUp() override
    {
        // B starts as a copy of A's key. DevID and Saddress must differ, or the two could not be
        // told apart on the shared line.
        KeyB = Hart5Key;
        KeyB.DevID = 0x000B0B;
        KeyB.Saddress = 1;
        SimA = Sim.AddDevice(SimLineDevice(Hart5Key, 5));
        SimB = Sim.AddDevice(SimLineDevice(KeyB, 5));
        StartLine();
        // A fatal assertion inside StartLine returns from StartLine alone, so SetUp has to stop
        // here itself before it touches Net.
        if (HasFatalFailure())
            return;
        Net->AddController<TRecController>(Hart5Key);
        Net->AddController<TRecController>(KeyB);
        Net->SetRecordingSuspendReTime(1);
        Net->SetRecordingIdleCheckInterval(20);
    }
    // Waits until the recording sends again after a suspension.
    bool WaitResumed(int repliesBefore)
    {
        // The flag alone would not prove traffic. Two replies beyond the given count show that A
        // is really being asked again.
        return testutil::waitFor(
            [&] { return !Net->RecordingSuspended() && Sim.ReplyCount(SimA) >= repliesBefore + 2; }, 10000);
    }
};

TEST_F(RecordingOnSimLine, ASilentRecordingInterleavesWithBatchesToAnotherDevice)
{
    int resumes = 0;
    Net->SetOnRecordingProgress([&](QObject *, int32_t, int32_t, TRecordingState s, int32_t) {
        if (s == rec_stat_Suspended)
            ++resumes;
    });
    ASSERT_TRUE(Net->StartRecordingNow(RecordingMode_SilentBackground, 0, 0));
    ASSERT_TRUE(testutil::waitFor([&] { return Sim.ReplyCount(SimA) >= 3; }, 10000));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        THART_Generic *b = Net->GetDevice(1);
        b->AddBatchItem([b] { return b->RdPrimaryVariable(); });
        b->AddBatchItem([b] { return b->RdCurrentPercentOfRange(); });
        b->AddBatchItem([b] { return b->RdCurrAndFourDVar(); });
        Net->StartSingleBatchCommandList(1, sys_stat_BatchReading);
        EXPECT_TRUE(Net->RecordingSuspended());
        ASSERT_TRUE(testutil::waitFor([&] { return Rec.Ends == round; }, 10000));
        // Taken after the batch has ended, so replies from before the suspension do not count
        // towards the resumption.
        const int repliesA = Sim.ReplyCount(SimA);
        ASSERT_TRUE(WaitResumed(repliesA));
        EXPECT_EQ(Net->GetSystemStatus(), sys_stat_RecordingSilentMode);
    }
    EXPECT_EQ(Rec.Only(QStringLiteral("end")), QStringList({"end 0", "end 0", "end 0"}));
    // Three rounds of three requests make 9. A repeated request would raise the count.
    EXPECT_EQ(Asked(SimB), 9) << "each batch request asked once";
    EXPECT_EQ(resumes, 3);
    // A silent recording ends inside this call, so the next check needs no wait.
    Net->StopRecording(-1, false);
    EXPECT_FALSE(Net->RecordingIsProgress());
    EXPECT_TRUE(WaitIdle());
    for (int i = 0; i < Log.Count(); ++i) {
        const QString line = Log.Line(i).ClassWord + QLatin1Char(' ') + Log.Line(i).Message;
        EXPECT_FALSE(line.contains(QStringLiteral("refused")) || line.contains(QStringLiteral("handler error")))
            << line.toStdString();
    }
}

} // namespace
