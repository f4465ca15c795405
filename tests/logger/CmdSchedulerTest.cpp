/*
 * Builds small step lists and checks which step gets selected, what state the passed steps are
 * left in and which request comes out. Short helpers append steps to a list owned by a holder, so
 * a step's position is the order in which it was added and the expectations refer to it by index.
 * The earlier tests call selection, search, counting and copying directly, while the last two let
 * NextRequest walk a whole list. Such a walk needs an order: add the steps, call InitStart to drop
 * the selection, select the first step with StepNextSelectedItem, then ask for the request.
 */
#include "CmdSchedulerHolder.h"

#include <gtest/gtest.h>
#include <functional>

// The logger reader's step lists: selection rules, marking, counting, end
// functions and the run contract the reader relies on.

namespace {

// GoogleTest constructs a new fixture for each test, so every test begins with its own holder and
// no steps carry over.
struct CmdScheduler : ::testing::Test
{
    TCmdSchedulerHolder Holder;
    // Points into Holder, so it has to be declared after it: members are initialised in
    // declaration order.
    TCmdSchedulerItems *List = Holder.CmdSchedulerItems();

    // Adds the plainest request step: parameter 0 and no functions, so nothing but its enabled
    // flag, state and position can influence the outcome.
    TCmdSchedulerItem *Query(int32_t cmd, int32_t group = 0)
    {
        return List->AddNewQueryFnc(cmd, 0, group, nullptr, nullptr, nullptr);
    }
    // The result is captured by value because the stored function runs long after this helper has
    // returned.
    TCmdSchedulerItem *Control(int32_t cmd, int32_t result, int32_t group = 0)
    {
        return List->AddNewControlFnc(cmd, [result](TBaseSchedulerItem *) { return result; }, group);
    }
    TCmdSchedulerItem *Separator(int32_t cmd, int32_t group = 0)
    {
        return List->AddNewSeparatorFnc(cmd, group, nullptr);
    }
    // Collects the state of each step in list order, so one comparison covers both the steps that
    // must be marked and those that must stay untouched.
    QList<int32_t> States() const
    {
        QList<int32_t> out;
        for (int32_t i = 0; i < List->Count(); ++i)
            out << List->GetItem(i)->SuccessedErrorState();
        return out;
    }
};

} // namespace

TEST_F(CmdScheduler, StepNextSelectedOverOnlyDisabledStepsKeepsTheSelection)
{
    // With nothing selected, the first step call takes index 0. The second finds only disabled
    // steps and returns null, yet the selection stays at 0 instead of becoming -1 or moving to a
    // disabled step.
    Query(1);
    Query(2)->SetEnabled(false);
    Query(3)->SetEnabled(false);
    ASSERT_EQ(List->StepNextSelectedItem(), List->GetItem(0));
    EXPECT_EQ(List->StepNextSelectedItem(), nullptr);
    EXPECT_EQ(List->LastSelectedItemIndex(), 0);
}

TEST_F(CmdScheduler, NPlusNNeverTargetsTheLastStep)
{
    for (int32_t cmd : {1, 2, 3, 4})
        Query(cmd);
    // From index 2 a jump of 1 would reach index 3, the last of four steps, and is refused,
    // although the ordinary next-step search does return that step. From index 0 a jump of 2 lands
    // on index 2.
    List->SetLastSelectedItemIndex(2);
    EXPECT_EQ(List->GetNextNPluszNItem(1), nullptr);
    EXPECT_EQ(List->GetNextSelectedItem(), List->GetItem(3));
    List->SetLastSelectedItemIndex(0);
    EXPECT_EQ(List->GetNextNPluszNItem(2), List->GetItem(2));
    // A disabled target makes the jump fail; it does not slide on to the next enabled step.
    List->GetItem(2)->SetEnabled(false);
    EXPECT_EQ(List->GetNextNPluszNItem(2), nullptr);
}

TEST_F(CmdScheduler, SeparatorSearchMarksThePassedEnabledSteps)
{
    Query(1);
    Query(2);
    Query(5)->SetEnabled(false);
    Control(3, 0);
    Separator(4);
    // The search starts at index 0 and stops at the separator at index 4. Indexes 1 and 3 are
    // passed and marked, index 2 is disabled and keeps its state, and neither the starting step
    // nor the separator found is marked.
    List->SetLastSelectedItemIndex(0);
    EXPECT_EQ(List->StepNextSeparatorItem(true, ScdISt_OkSuccessed), List->GetItem(4));
    EXPECT_EQ(List->LastSelectedItemIndex(), 4);
    EXPECT_EQ(States(), (QList<int32_t>{ScdISt_NotDef, ScdISt_OkSuccessed, ScdISt_NotDef, ScdISt_OkSuccessed,
                                        ScdISt_NotDef}));
}

TEST_F(CmdScheduler, SeparatorSearchFiltersByCommandAndGroup)
{
    Query(1, 10);
    Separator(7, 10);
    Separator(8, 20);
    Separator(7, 20);
    List->SetLastSelectedItemIndex(0);
    // Zero for the command or the group means no filter on it. Command 8 therefore finds index 2
    // whatever its group, while command 7 with group 20 passes over index 1, which has the right
    // command but group 10.
    EXPECT_EQ(List->GetNextSeparatorItem(-1, 0, 0), List->GetItem(1));
    EXPECT_EQ(List->GetNextSeparatorItem(-1, 8, 0), List->GetItem(2));
    EXPECT_EQ(List->GetNextSeparatorItem(-1, 7, 20), List->GetItem(3));
    EXPECT_EQ(List->GetNextSeparatorItem(-1, 9, 0), nullptr);
    // The search begins behind the given index: starting from 1, the separator at index 1 is not
    // found again although its command is 7, and the result is index 3.
    EXPECT_EQ(List->GetItem(0)->GetNextSeparatorItem(1, 7, 0), List->GetItem(3));
}

TEST_F(CmdScheduler, ZeroGroupsTakeTheGroupOfTheStepAddedLast)
{
    // A step added with group 0 inherits the group of the step before it, so the two zeros after
    // 1000 become 1000 and the one after 1001 becomes 1001. The very first zero has nothing to
    // inherit and stays 0.
    for (int32_t g : {0, 1000, 0, 0, 1001, 0})
        Query(1, g);
    QList<int32_t> groups;
    for (int32_t i = 0; i < List->Count(); ++i)
        groups << List->GetItem(i)->GroupID();
    EXPECT_EQ(groups, (QList<int32_t>{0, 1000, 1000, 1000, 1001, 1001}));
    // Clearing also forgets the inherited group. The remembered value becomes -1, but the next
    // step added with 0 still gets group 0, not -1.
    List->Clear();
    EXPECT_EQ(List->LastGroupID(), -1);
    EXPECT_EQ(Query(1)->GroupID(), 0);
}

TEST_F(CmdScheduler, EndFunctionsChainTheirFlag)
{
    QList<bool> seen;
    auto end = [&](bool setFalse) {
        // The flag is taken by reference, so a change made here is seen by the next end function
        // and by the caller. setFalse must be copied, since it is a parameter of the outer lambda
        // and is gone when that returns.
        return [&seen, setFalse](TBaseSchedulerItem *, bool &ok) {
            seen << ok;
            if (setFalse)
                ok = false;
        };
    };
    Query(1);
    List->AddNewEndFnc(1, end(true), 0);
    List->AddNewEndFnc(1, end(false), 0);
    List->AddNewEndFnc(1, end(false), 0);
    bool ok = true;
    // The return value is separate from the flag: the call yields true although the first function
    // turned ok to false. That false does not stop the chain either, as the other two still run
    // and record it.
    EXPECT_TRUE(List->ExecuteAllEndFunctions(-1, -1, ok, 0));
    EXPECT_EQ(seen, (QList<bool>{true, false, false}));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(List->ExecuteAllEndFunctions(-1, -1, ok, 9));
    TCmdSchedulerItems empty;
    EXPECT_FALSE(empty.ExecuteAllEndFunctions(-1, -1, ok, 0));
}

TEST_F(CmdScheduler, AddingWithoutTheNeededFunctionAddsNothing)
{
    EXPECT_EQ(List->AddNewControlFnc(1, nullptr, 0), nullptr);
    // The typed empty value selects the numeric kind of index function; AddNewIndexFnc also
    // accepts one that works on texts.
    EXPECT_EQ(List->AddNewIndexFnc(1, 0, TScdIndexFunctionNumberType{}, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(List->Count(), 0);
    // A separator is useful as a mere jump target, so unlike control and index steps it is
    // accepted without a function.
    TCmdSchedulerItem *separator = List->AddNewSeparatorFnc(1, 0, nullptr);
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->ItemType(), ScdIt_SeparatorFnc);
    EXPECT_EQ(List->Count(), 1);
}

TEST_F(CmdScheduler, StepCountingCountsRequestsAndIndexCalls)
{
    Query(1);
    Control(2, 0);
    // 1, 2, then exhausted: three calls.
    List->AddNewIndexFnc(28, 0, [](TBaseSchedulerItem *, int32_t last) { return last < 2 ? last + 1 : -1; }, 0,
                         nullptr, nullptr);
    // Texts "a", "b", then empty: three calls.
    List->AddNewIndexFnc(40, QStringLiteral("x"),
                         [](TBaseSchedulerItem *, const QString &last) {
                             // The text index starts from a single space, not from an empty text,
                             // because an empty text is the sign that the index is exhausted.
                             return last == QStringLiteral(" ") ? QStringLiteral("a")
                                    : last == QStringLiteral("a") ? QStringLiteral("b")
                                                                  : QString();
                         },
                         0, nullptr, nullptr);
    List->AddNewEndFnc(0, nullptr, 0);
    // Without index calls only the plain query counts; the control, index and end steps add
    // nothing. With them, each index step adds its number of calls, including the one that reports
    // exhaustion.
    EXPECT_EQ(List->CalculateStepNumber(false), 1);
    EXPECT_EQ(List->CalculateStepNumber(true), 1 + 3 + 3);
    // Counting really runs the index function, so its last result must be back at 0 afterwards, or
    // the run would begin with an index already used up.
    EXPECT_EQ(List->GetItem(2)->LastIndexNumFncResult(), 0);
    Query(5);
    Query(6);
    // Only steps added since the previous count are added to the total: 7 plus two new queries
    // gives 9, and repeating the call finds nothing new and stays at 9.
    EXPECT_EQ(List->CalculateStepNumberFromLastAddOkAndAdd(false), 7 + 2);
    EXPECT_EQ(List->CalculateStepNumberFromLastAddOkAndAdd(false), 9);
    // The total does not drop below zero: 9 less 20 gives 0, and adding -3 to that leaves 0.
    EXPECT_EQ(List->DecCmdStepNumber(20), 0);
    EXPECT_EQ(List->AddCmdStepNumber(-3), 0);
    TCmdSchedulerItems empty;
    EXPECT_EQ(empty.CalculateStepNumber(true), -1);
}

TEST_F(CmdScheduler, AllSuccessfulFiltersByGroupAndCommand)
{
    // An empty list does not count as successful.
    EXPECT_FALSE(List->IsAllCmdSuccessfullProcessed(-1, -1));
    Query(1, 10)->SetEStateSuccessedState();
    Query(2, 10);
    Query(1, 20)->SetEStateSuccessedState();
    Query(3, 20)->SetEnabled(false);
    struct TCase
    {
        int32_t Group, Cmd;
        bool All;
    };
    // A filter of -1 matches everything. Disabled steps never hold back success, so group 20
    // passes with its command 3 unprocessed, and even a filter that matches only that disabled
    // step gives true. The open command 2 in group 10 is what fails the other rows.
    const TCase cases[] = {{-1, -1, false}, {10, -1, false}, {20, -1, true}, {-1, 1, true},
                           {-1, 2, false},  {10, 1, true},   {20, 3, true}};
    for (const TCase &c : cases)
        EXPECT_EQ(List->IsAllCmdSuccessfullProcessed(c.Group, c.Cmd), c.All) << c.Group << " " << c.Cmd;
    List->GetItem(1)->SetEStateSuccessedState();
    EXPECT_TRUE(List->IsAllCmdSuccessfullProcessed(-1));
}

TEST_F(CmdScheduler, AutomaticIndexAdvancesOnEachRead)
{
    TCmdSchedulerItem *item = List->AddNewQueryFnc(
        28, 7, 0, nullptr, [](TBaseSchedulerItem *, int32_t last) { return last + 256; }, nullptr);
    // Until automatic mode is on, the fixed parameter 7 is returned and the index function is not
    // consulted.
    EXPECT_EQ(item->RequestDataByte(), 7);
    item->SetAutoIndexFncIncModeOn(true);
    item->SetLastIndexNumFncResult(0);
    // Each read hands out the current index and then advances it, so reading twice gives 0 and
    // then 256. Reading has a side effect, and the value is not cut to eight bits.
    EXPECT_EQ(item->RequestDataByte(), 0);
    EXPECT_EQ(item->RequestDataByte(), 256);
    bool ok = true;
    // Each kind of missing function answers with its own code, and none of these calls changes the
    // state of the step.
    EXPECT_EQ(item->ExecuteEndFnc(ok), ScdNoEndFnc);
    EXPECT_EQ(item->ExecuteControlFnc(), ScdNoControlFnc);
    EXPECT_EQ(item->ExecuteQueryFnc(), ScdNoQueryFnc);
    EXPECT_EQ(item->ExecuteSeparatorFnc(), ScdNoSeparatorFnc);
    EXPECT_EQ(item->ExecuteErrorFnc(), ScdNoErrorFnc);
    EXPECT_EQ(item->SuccessedErrorState(), ScdISt_NotDef);
}

TEST_F(CmdScheduler, AssignCopiesStepsAndSelection)
{
    Query(1, 5);
    Control(2, 0);
    List->SetLastSelectedItemIndex(1);
    TCmdSchedulerHolder other;
    other.SetCmdSchedulerItems(List);
    TCmdSchedulerItems *copy = other.CmdSchedulerItems();
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->LastSelectedItemIndex(), 1);
    EXPECT_EQ(copy->GetItem(0)->GroupID(), 5);
    // Running the copied control step gives 0, which shows that the function came along and not
    // just the plain values.
    EXPECT_EQ(copy->GetItem(1)->ExecuteControlFnc(), 0);
    other.InitStart();
    EXPECT_EQ(copy->LastSelectedItemIndex(), -1);
    EXPECT_EQ(copy->GetItem(1)->SuccessedErrorState(), ScdISt_NotDef);
}

// The run contract: from the selected step, the decisions until a request is
// sent (its command) or the list ends (0).
TEST_F(CmdScheduler, RunContractRowsGiveTheRequestOrTheEnd)
{
    struct TCase
    {
        const char *Name;
        std::function<void(CmdScheduler &)> Build;
        // When true, the selected step is passed to NextRequest, which then moves on instead of
        // sending it again: with queries 5 and 9 the result is 9, not 5.
        bool Answered; // the selected step is the one just answered
        int32_t Sent;  // command of the request, 0 when the list ends
    };
    auto fn = [](int32_t r) { return [r](TBaseSchedulerItem *) { return r; }; };
    // Ignores the previous index, so -1 is exhausted at the first call and other values never run
    // out. Exhaustion alone does not settle a query step: if its query function returns 0,
    // parameter 2 is still sent but parameter -1 is skipped.
    auto idx = [](int32_t r) { return [r](TBaseSchedulerItem *, int32_t) { return r; }; };
    // Query 9 is mostly the step that should be reached, with 8 and 7 as steps that must not be
    // sent. In the jump row, control result 2 leads from index 0 to index 2; the trailing query 7
    // is needed there, because without it index 2 would be the last step and the list would end,
    // as the row after it shows.
    const TCase cases[] = {
        {"end step runs and moves on",
         [](CmdScheduler &t) {
             t.List->AddNewEndFnc(1, nullptr, 0);
             t.Query(9);
         },
         false, 9},
        {"control 0: next", [&](CmdScheduler &t) { t.Control(1, 0); t.Query(9); }, false, 9},
        {"control -2: any separator",
         [&](CmdScheduler &t) { t.Control(1, -2); t.Query(8); t.Separator(3); t.Query(9); }, false, 9},
        {"control -4: separator with its command",
         [&](CmdScheduler &t) { t.Control(3, -4); t.Separator(2); t.Query(8); t.Separator(3); t.Query(9); t.Query(7); },
         false, 9},
        {"control -5: separator of its group",
         [&](CmdScheduler &t) { t.Control(1, -5, 50); t.Separator(2, 60); t.Query(8); t.Separator(2, 50); t.Query(9); },
         false, 9},
        {"control -6: command and group",
         [&](CmdScheduler &t) {
             // The first two separators each match only the group or only the command of the
             // control step, so a search that checked just one of them would stop too early.
             t.Control(2, -6, 50);
             t.Separator(2, 60);
             t.Separator(3, 50);
             t.Separator(2, 50);
             t.Query(9);
         },
         false, 9},
        {"control N: N plus N", [&](CmdScheduler &t) { t.Control(1, 2); t.Query(8); t.Query(9); t.Query(7); }, false, 9},
        {"control N beyond the last but one ends",
         [&](CmdScheduler &t) { t.Control(1, 2); t.Query(8); t.Query(9); }, false, 0},
        {"control other ends", [&](CmdScheduler &t) { t.Control(1, -9); t.Query(9); }, false, 0},
        {"separator function 0: next",
         [&](CmdScheduler &t) { t.List->AddNewSeparatorFnc(1, 0, fn(0)); t.Query(9); }, false, 9},
        {"separator function other ends",
         [&](CmdScheduler &t) { t.List->AddNewSeparatorFnc(1, 0, fn(1)); t.Query(9); }, false, 0},
        {"separator without function: next", [&](CmdScheduler &t) { t.Separator(1); t.Query(9); }, false, 9},
        {"index exhausted: next",
         [&](CmdScheduler &t) { t.List->AddNewIndexFnc(5, 0, idx(-1), 0, nullptr, nullptr); t.Query(9); }, false, 9},
        {"index without query: sends",
         [&](CmdScheduler &t) { t.List->AddNewIndexFnc(5, 0, idx(3), 0, nullptr, nullptr); t.Query(9); }, false, 5},
        {"index with query 0: sends",
         [&](CmdScheduler &t) { t.List->AddNewIndexFnc(5, 0, idx(3), 0, fn(0), nullptr); t.Query(9); }, false, 5},
        {"index with query -1: ends",
         [&](CmdScheduler &t) { t.List->AddNewIndexFnc(5, 0, idx(3), 0, fn(-1), nullptr); t.Query(9); }, false, 0},
        {"index with query other: next",
         [&](CmdScheduler &t) { t.List->AddNewIndexFnc(5, 0, idx(3), 0, fn(2), nullptr); t.Query(9); }, false, 9},
        {"query -1 ends",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, fn(-1), nullptr, nullptr); t.Query(9); }, false, 0},
        {"query other: next",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, fn(3), nullptr, nullptr); t.Query(9); }, false, 9},
        {"query 0 sends",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, fn(0), nullptr, nullptr); t.Query(9); }, false, 5},
        {"query 0 just answered: next",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, fn(0), nullptr, nullptr); t.Query(9); }, true, 9},
        {"query 0 with index going on: sends",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, fn(0), idx(4), nullptr); t.Query(9); }, false, 5},
        {"query 0 with index exhausted and parameter -1: next",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, -1, 0, fn(0), idx(-1), nullptr); t.Query(9); }, false, 9},
        {"query 0 with index exhausted and a parameter: sends",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 2, 0, fn(0), idx(-1), nullptr); t.Query(9); }, false, 5},
        {"plain query sends", [&](CmdScheduler &t) { t.Query(5); t.Query(9); }, false, 5},
        {"plain query just answered: next", [&](CmdScheduler &t) { t.Query(5); t.Query(9); }, true, 9},
        {"plain query with index exhausted: next",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, nullptr, idx(-1), nullptr); t.Query(9); }, false, 9},
        {"plain query with index: sends",
         [&](CmdScheduler &t) { t.List->AddNewQueryFnc(5, 0, 0, nullptr, idx(1), nullptr); t.Query(9); }, false, 5},
        {"other step ends", [&](CmdScheduler &t) { t.Query(5)->SetItemType(ScdIt_ControlFnc); t.Query(9); }, false, 0},
        {"other step just answered: next",
         [&](CmdScheduler &t) { t.Query(5)->SetItemType(ScdIt_ControlFnc); t.Query(9); }, true, 9},
        {"the list runs out", [&](CmdScheduler &t) { t.List->AddNewEndFnc(1, nullptr, 0); }, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows share one list, so the steps and the selection of the previous row must go
        // before the next is built.
        List->ClearAndInitLastSItem();
        c.Build(*this);
        Holder.InitStart();
        // NextRequest decides from the selected step, so one must be selected first. A failure
        // here ends the whole test, not just this row.
        ASSERT_NE(List->StepNextSelectedItem(), nullptr);
        const TScdRequest r = List->NextRequest(c.Answered ? List->LastSelectedItem() : nullptr);
        // The command is read only when a step came back; a null item means the list has ended and
        // is compared as 0.
        EXPECT_EQ(r.Item ? r.CmdNum : 0, c.Sent);
        if (r.Item) {
            // The selection rests on the step being sent, so the caller can pass that same step
            // back once it is answered.
            EXPECT_EQ(List->LastSelectedItem(), r.Item);
        }
    }
}

TEST_F(CmdScheduler, ControlJumpsMarkThePassedSteps)
{
    // Result 3 jumps from index 0 to index 3, the query with command 4. The query with command 5
    // is needed behind it, since a jump cannot land on the last step.
    Control(1, 3);
    Query(2);
    Query(3);
    Query(4);
    Query(5);
    Holder.InitStart();
    List->StepNextSelectedItem();
    EXPECT_EQ(List->NextRequest(nullptr).CmdNum, 4);
    // The control step itself is marked along with the two queries it skips, unlike the starting
    // step of a plain separator search. The target stays undefined because its request has only
    // just been handed out.
    EXPECT_EQ(States(), (QList<int32_t>{ScdISt_OkSuccessed, ScdISt_OkSuccessed, ScdISt_OkSuccessed, ScdISt_NotDef,
                                        ScdISt_NotDef}));
}
