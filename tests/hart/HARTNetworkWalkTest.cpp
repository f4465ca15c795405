/*
 * Turns short text items into a batch of read requests, runs it on one device over a simulated
 * line and compares what was sent and reported with the expected lists. TWalkRun builds the batch,
 * taking its request builders from WalkRequest, and control answers and separators then steer
 * which item the network reaches next. Results are read from the fixture's line and recorder, so a
 * test has to wait for the network to go idle before comparing, unless it claims that nothing is
 * sent.
 */
#include "HartNetworkTestUtil.h"

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

// Builders of a few read commands the simulated device answers.
std::function<bool()> WalkRequest(THART_Generic *e, int cmd)
{
    switch (cmd) {
    case 1: return [e] { return e->RdPrimaryVariable(); };
    case 2: return [e] { return e->RdCurrentPercentOfRange(); };
    case 3: return [e] { return e->RdCurrAndFourDVar(); };
    case 12: return [e] { return e->RdMessage(); };
    case 13: return [e] { return e->RdTagDescDate(); };
    // Numbers without a case land here too, so a command used in a test but not listed above would
    // go out as 14.
    default: return [e] { return e->RdPVSensorInfo(); }; // 14
    }
}

// A batch written as text: "1" request of command 1, "c2" control item answering 2,
// "s" separator, "i1" command 1 repeated over three indexes.
struct TWalkCase
{
    const char *Name;
    QStringList Items;
    QList<uint16_t> Sent;
    int SeparatorCalls;
    bool Error = false;
};

// The batch callbacks capture this, so a run has to stay where it was built until its batch is
// over; a copy would leave them counting in the old object.
struct TWalkRun
{
    TNetFixture F;
    THART_Generic *E = nullptr;
    int SeparatorCalls = 0;
    int Index = 0;

    explicit TWalkRun(const QStringList &items)
    {
        E = F.Net.AddDevice(Hart5Key);
        for (const QString &item : items) {
            if (item == QLatin1String("s")) {
                E->AddBatchItem({}, {}, {}, [this] { ++SeparatorCalls; return uint8_t(4); });
            } else if (item.startsWith(QLatin1Char('c'))) {
                const auto r = uint8_t(item.mid(1).toInt());
                // The control item carries request 14, so a 14 among the sent commands shows that
                // the item itself went out, as "c7" expects.
                E->AddBatchItem(WalkRequest(E, 14), {}, [r] { return r; });
            } else if (item.startsWith(QLatin1Char('i'))) {
                E->AddBatchItem(WalkRequest(E, item.mid(1).toInt()), [this] {
                    // Gives 1, 2 and then 255, which goes with three sends of the command. Index
                    // is not reset, so a second "i" item in the same run would get 255 at once.
                    return uint8_t(++Index < 3 ? Index : 255);
                });
            } else {
                E->AddBatchItem(WalkRequest(E, item.toInt()));
            }
        }
    }
    void Run(TSystemStatus s = sys_stat_BatchReading)
    {
        F.Net.StartSingleBatchCommandList(0, s);
        EXPECT_TRUE(F.WaitIdle());
    }
};

} // namespace

TEST(HARTNetworkWalk, ControlSeparatorAndIndexItemsSteerTheWalk)
{
    // Control 2 after command 1 drops "2", leaving 1, 3, 12. Control 3 drops everything up to "s",
    // leaving 1, 12, yet the separator callback still runs once. Without a separator ahead, 3 acts
    // like 1.
    const TWalkCase cases[] = {
        {"control 0 ends", {"1", "c0", "2", "3", "s", "12"}, {1}, 0},
        {"control 1 goes on", {"1", "c1", "2", "3", "s", "12"}, {1, 2, 3, 12}, 1},
        {"control 2 skips one", {"1", "c2", "2", "3", "s", "12"}, {1, 3, 12}, 1},
        {"control 3 jumps the separator", {"1", "c3", "2", "3", "s", "12"}, {1, 12}, 1},
        {"control 3 without separator goes on", {"1", "c3", "2", "3"}, {1, 2, 3}, 0},
        {"control 3 with the separator last ends", {"1", "c3", "2", "s"}, {1}, 1},
        {"another control result sends the item", {"1", "c7", "2"}, {1, 14, 2}, 0},
        {"leading control items are walked first", {"c1", "c2", "1", "2", "3"}, {2, 3}, 0},
        {"a leading jump runs the separator", {"c3", "1", "s", "2"}, {2}, 1},
        {"an index item repeats until 255", {"1", "i13", "2"}, {1, 13, 13, 13, 2}, 0},
        {"separators between requests run once", {"1", "s", "s", "2", "s"}, {1, 2}, 3},
    };
    for (const TWalkCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWalkRun run(c.Items);
        run.Run();
        EXPECT_EQ(run.F.Line.WrittenCommands(), c.Sent);
        EXPECT_EQ(run.SeparatorCalls, c.SeparatorCalls);
        EXPECT_EQ(run.F.Rec.Only(QStringLiteral("end")), QStringList{QStringLiteral("end 0")});
        EXPECT_TRUE(run.E->IsBatchListEmpty());
        EXPECT_EQ(run.F.Line.Overlaps, 0);
    }
}

TEST(HARTNetworkWalk, AnAllControlBatchEndingInThePreWalkSendsAndRaisesNothing)
{
    // Four ways to run out before a request: 1 goes on to a 0; 2 skips the last item; 5 ends the
    // batch here, though an unknown answer after a request sends the item; 3 jumps to a separator
    // with nothing behind it.
    for (const QStringList &items : {QStringList{"c1", "c0"}, QStringList{"c2", "c1"}, QStringList{"c5", "1"},
                                     QStringList{"c3", "1", "s"}}) {
        SCOPED_TRACE(items.join(' ').toStdString());
        TWalkRun run(items);
        // Started without WaitIdle on purpose: the checks below hold only if the walk finishes
        // inside this call.
        run.F.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
        EXPECT_TRUE(run.F.Line.Written.isEmpty());
        EXPECT_TRUE(run.F.Rec.Events.isEmpty());
        EXPECT_EQ(run.F.Net.GetSystemStatus(), sys_stat_IDLE);
        EXPECT_FALSE(run.F.Net.OneDeviceCmdInProgress());
        EXPECT_TRUE(run.E->IsBatchListEmpty());
    }
}

TEST(HARTNetworkWalk, StartEventProgressAndEndFollowTheExchanges)
{
    TWalkRun run({"1", "2"});
    run.Run(sys_stat_GetDevSTATUS);
    // Progress is the zero-based position over the batch size, the same for sent and done, so
    // command 2 shows 1/2. The end comes before the last state change.
    EXPECT_EQ(run.F.Rec.Events,
              (QStringList{"state 4", "start 0 2 4", "sent 1 0/2", "done 1 0/2", "sent 2 1/2", "done 2 1/2", "end 0",
                           "state 0"}));
}

// A request that cannot be built is never sent: the batch ends with the builder's reason.
TEST(HARTNetworkWalk, ARequestThatCannotBeBuiltEndsTheBatchWithItsReason)
{
    TNetFixture f;
    THART_Generic *e = f.Net.AddDevice(Hart5Key);
    e->AddBatchItem(WalkRequest(e, 1));
    e->AddBatchItem([e] { return e->RdUniqueIDWithTAG(QString()); }); // no tag to search for
    e->AddBatchItem(WalkRequest(e, 2));
    f.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
    ASSERT_TRUE(f.WaitIdle());
    // Command 1 had gone out before the failing builder was reached, and command 2 behind it is
    // dropped.
    EXPECT_EQ(f.Line.WrittenCommands(), QList<uint16_t>{1});
    const QStringList errors = f.Rec.Only(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("error 1 [No tag to search for!]"));
    EXPECT_EQ(f.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
}

TEST(HARTNetworkWalk, AnItemWithoutBuilderEndsAndOneThatBuildsNothingPasses)
{
    {
        TNetFixture f;
        THART_Generic *e = f.Net.AddDevice(Hart5Key);
        e->AddBatchItem({}); // no builder at the start
        f.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_TRUE(f.Line.Written.isEmpty());
        EXPECT_EQ(f.Rec.Only(QStringLiteral("error")), QStringList{"error 1 [No request to send!]"});
        EXPECT_EQ(f.Rec.Only(QStringLiteral("end")), QStringList{"end 1"});
    }
    {
        TNetFixture f;
        THART_Generic *e = f.Net.AddDevice(Hart5Key);
        // Returning true without building a request counts as success, unlike the empty builder
        // above. One such item stands before the real request and one after it, so both the start
        // and the end of the walk are covered.
        e->AddBatchItem([] { return true; }); // nothing to send for it
        e->AddBatchItem(WalkRequest(e, 2));
        e->AddBatchItem([] { return true; });
        f.Net.StartSingleBatchCommandList(0, sys_stat_BatchReading);
        ASSERT_TRUE(f.WaitIdle());
        EXPECT_EQ(f.Line.WrittenCommands(), QList<uint16_t>{2});
        EXPECT_EQ(f.Rec.Only(QStringLiteral("end")), QStringList{"end 0"});
    }
}
