/*
 * Checks a list of command steps: the defaults of a step, running its methods, change notices,
 * copying, and the placing of steps in the list. A step carries a type, a command number, an error
 * code, a parameter and up to three methods, and the list creates its steps and returns pointers
 * to them. Running a step marks it executed, while success is judged from the error codes that the
 * caller stores in the command steps.
 */
#include "SimpleCmdItemsHolder.h"

#include <gtest/gtest.h>

namespace {

// Counts the change notices that reach the collection.
class TCountingItems : public TSimpleCmdItems
{
public:
    using TSimpleCmdItems::TSimpleCmdItems;
    int Changes = 0;

protected:
    // Takes the place of the inherited handling, so a change is counted here and goes no further.
    void DoChanged() override { ++Changes; }
};

} // namespace

TEST(SimpleCmdItem, DefaultsAndExecutionWithoutMethods)
{
    TSimpleCmdItems items;
    TSimpleCmdItem *item = items.Add();
    EXPECT_EQ(item->ItemType(), SCmdIt_QueryFnc);
    EXPECT_EQ(item->CmdNum(), 0);
    EXPECT_EQ(item->ErrorCode(), -1);
    EXPECT_FALSE(item->Executed());

    EXPECT_EQ(item->QueryPValue(), -1);
    EXPECT_TRUE(item->Executed()) << "reading the parameter marks the step executed";

    struct TCase
    {
        const char *Name;
        std::function<int32_t(TSimpleCmdItem &)> Run;
        int32_t Expected;
    };
    // Each kind has its own answer when no method is set: false for a query, -1000 for control and
    // -2000 for end. A caller can thus tell a missing method from a result.
    const TCase cases[] = {
        {"query", [](TSimpleCmdItem &i) { return int32_t(i.ExecuteQueryFnc()); }, 0},
        {"control", [](TSimpleCmdItem &i) { return i.ExecuteControlFnc(); }, -1000},
        {"end", [](TSimpleCmdItem &i) { return i.ExecuteEndFnc(); }, -2000},
    };
    for (const TCase &c : cases) {
        // Each run sets the flag, so it has to be cleared first for the check to mean anything.
        item->SetExecuted(false);
        EXPECT_EQ(c.Run(*item), c.Expected) << c.Name;
        EXPECT_TRUE(item->Executed()) << c.Name;
    }
}

TEST(SimpleCmdItem, MethodsAnswerThroughExecute)
{
    TSimpleCmdItems items;
    int calls = 0;
    // The methods are passed in the order end, control, query; the differing results 7, 1 and true
    // show below that none is swapped.
    TSimpleCmdItem *item = items.AddNewEndItem(
        12, [&] { ++calls; return 7; }, [&] { ++calls; return 1; }, [&] { ++calls; return true; }, 42);
    EXPECT_EQ(item->ItemType(), SCmdIt_EndFnc);
    EXPECT_EQ(item->CmdNum(), 12);
    EXPECT_TRUE(item->ExecuteQueryFnc());
    EXPECT_EQ(item->ExecuteControlFnc(), 1);
    EXPECT_EQ(item->ExecuteEndFnc(), 7);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(item->QueryPValue(), 42);
}

TEST(SimpleCmdItem, SettersReportToTheCollectionOnlyOnAChange)
{
    TCountingItems items;
    TSimpleCmdItem *item = items.Add();
    // Adding the step may already have reported a change, so counting starts anew here.
    items.Changes = 0;
    // These four calls set the values a new step already has, which must stay silent. The four
    // after them each differ and give one notice each.
    item->SetCmdNum(0);
    item->SetErrorCode(-1);
    item->SetQueryPValue(-1);
    item->SetItemType(SCmdIt_QueryFnc);
    EXPECT_EQ(items.Changes, 0);
    item->SetCmdNum(5);
    item->SetErrorCode(0);
    item->SetQueryPValue(3);
    item->SetItemType(SCmdIt_ControlFnc);
    EXPECT_EQ(items.Changes, 4);
}

TEST(SimpleCmdItem, AssignCopiesEveryField)
{
    TSimpleCmdItems items;
    TSimpleCmdItem *source = items.AddNewControlItem(9, [] { return 33; });
    source->SetErrorCode(0);
    source->SetQueryPValue(77);
    source->SetExecuted(true);
    source->SetEndFnc([] { return 44; });
    source->SetQueryFnc([] { return true; });
    TSimpleCmdItem *dest = items.Add();
    // Index 1 is dest. The values are copied into the existing step, so the pointer taken before
    // stays usable.
    items.SetItem(1, source);
    EXPECT_EQ(dest->ItemType(), SCmdIt_ControlFnc);
    EXPECT_EQ(dest->CmdNum(), 9);
    EXPECT_EQ(dest->ErrorCode(), 0);
    EXPECT_TRUE(dest->Executed());
    EXPECT_EQ(dest->QueryPValue(), 77);
    EXPECT_EQ(dest->ExecuteControlFnc(), 33);
    EXPECT_EQ(dest->ExecuteEndFnc(), 44);
    EXPECT_TRUE(dest->ExecuteQueryFnc());
}

TEST(SimpleCmdItems, BuildersPlaceTheirStepsAndRangeChecksAnswerNull)
{
    TSimpleCmdItems items;
    EXPECT_EQ(items.FirstItem(), nullptr);
    EXPECT_EQ(items.LastItem(), nullptr);
    items.AddNewCmdItem(2, nullptr, -1);
    items.AddNewCmdItem(1, nullptr, 5);
    // The first argument is the position and the second the command number. The numbers go from 2,
    // 1 to 2, 0, 1 here, then to 13, 2, 0, 1, and the last add puts a 0 at the end.
    items.InsertNewControlItem(1, 0, [] { return 0; });
    items.InsertNewCmdItem(0, 13, nullptr, 8);
    items.AddNewControlItem(0, [] { return 1; });

    ASSERT_EQ(items.Count(), 5);
    const int16_t cmds[] = {13, 2, 0, 1, 0};
    const TSimpleCmdItemType types[] = {SCmdIt_QueryFnc, SCmdIt_QueryFnc, SCmdIt_ControlFnc, SCmdIt_QueryFnc,
                                        SCmdIt_ControlFnc};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items.GetItem(i)->CmdNum(), cmds[i]) << i;
        EXPECT_EQ(items.GetItem(i)->ItemType(), types[i]) << i;
    }
    EXPECT_EQ(items.FirstItem(), items.GetItem(0));
    EXPECT_EQ(items.LastItem(), items.GetItem(4));
    EXPECT_EQ(items.GetItem(-1), nullptr);
    EXPECT_EQ(items.GetItem(5), nullptr);
    items.SetItem(5, items.GetItem(0)); // out of range: ignored
    EXPECT_EQ(items.Count(), 5);
}

TEST(SimpleCmdItems, AllSucceededCountsOnlyCommandSteps)
{
    TSimpleCmdItems items;
    EXPECT_FALSE(items.IsAllItemExecuteSuccessed()) << "empty list";

    // Control and end steps also keep the error code they started with, yet they do not count
    // against success.
    items.AddNewControlItem(0, nullptr);
    items.AddNewEndItem(0, nullptr, nullptr, nullptr, -1);
    EXPECT_TRUE(items.IsAllItemExecuteSuccessed()) << "only control and end steps";

    TSimpleCmdItem *cmd = items.AddNewCmdItem(1, nullptr, -1);
    EXPECT_FALSE(items.IsAllItemExecuteSuccessed()) << "an unanswered step keeps -1";
    cmd->SetErrorCode(0);
    EXPECT_TRUE(items.IsAllItemExecuteSuccessed());
    // A code other than 0 is a failure even though the step was answered.
    cmd->SetErrorCode(0x8000);
    EXPECT_FALSE(items.IsAllItemExecuteSuccessed());
}
