/*
 * Checks how the parameters read from a file are matched against those a device already holds, and
 * which values are then applied. The tests fill Target, load a written source file into the
 * temporary holder of Sl and compare the returned number of applied parameters. While matching
 * runs, callbacks copy each reported item into Seen and the outcome into MatchResult, so statuses
 * can still be checked once the temporary holder is emptied. A test that needs the loaded items
 * afterwards must call KeepForInspection before Load; ApplyParameter can then finish the job in a
 * second step.
 */
#include "ParameterFileTestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>

using partest::AddParam;

namespace {

// What matching decided for one loaded parameter, copied by value. Looking up a number in Seen
// that was never reported creates an entry with Status -2, which differs from the -1 an unmatched
// item carries.
struct TSeen {
    int32_t Status = -2;
    bool Checked = false;
    TParamValueType Type = t_pvalue_single;
    TParamItemBesorolasType Group = pt_NotDefined;
};

class ParameterMatching : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test writes into
        // a directory that could not be created.
        ASSERT_TRUE(Dir.isValid());
        Sl.SetSaveLoadParameterHolder(&Target);
        // Each loaded parameter as matching leaves it, by number.
        Sl.SetOnProgressParametersMatching([this](QObject *, int32_t, int32_t index) {
            // The index is the position in the temporary holder, not the parameter number, so the
            // item is fetched first and Seen is keyed by its number.
            const TParameterItem *L = Sl.TemporaryParameterHolder()->Parameters()->GetItem(index);
            Seen[L->ParameterNumberID()] = {L->StatusIndex(), L->Checked(), L->ValueType(), L->ParamGroup()};
        });
        // Turns the flag into 1 or 0, leaving -1 to mean that the event never came.
        Sl.SetOnEndCheckParametersMatching([this](QObject *, bool ok) { MatchResult = ok ? 1 : 0; });
    }

    // Writes src.xml with the items Fill adds and loads it. The result is the number of parameters
    // applied to Target: two items in the file with one unknown to the target give 1. A second
    // call in the same test would use the same file name.
    int32_t Load(const std::function<void(TParameterItems *)> &Fill)
    {
        const QString file = partest::WriteSourceFile(Dir.filePath(QStringLiteral("src.xml")), Fill);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns int32_t.
        EXPECT_FALSE(file.isEmpty());
        return Sl.LoadFromFile(file);
    }

    // Answers a matching error with cancel: nothing is applied, but the loaded items stay in the
    // temporary holder. The handler is asked only when matching fails, so the tests using it cause
    // a failure on purpose, for instance with a number the target lacks or a value above its
    // maximum.
    void KeepForInspection()
    {
        Sl.SetOnParameterMatchingError([](QObject *, TParameterHolder *, TParameterHolder *, TApplyParameters &a) {
            a = mCancelParameter;
        });
    }

    QTemporaryDir Dir;
    // Declared before Sl, so it is destroyed after the loader that was given its address.
    TParameterHolder Target;
    TParameterSaveAndLoader Sl;
    std::map<int32_t, TSeen> Seen;
    // Stays -1 until the end-of-matching event arrives, which separates a failed match (0) from
    // one that sent no event.
    int32_t MatchResult = -1;
};

} // namespace

// With no error handler set, a failed match does not stop the load: 5 reaches parameter 1, while
// 99 is neither applied nor added to the target.
TEST_F(ParameterMatching, UnknownParameterIsLeftOutAndTheOthersStillApply)
{
    AddParam(Target.Parameters(), 1, t_pvalue_single, 0);
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 1, t_pvalue_single, 5);
                  AddParam(ps, 99, t_pvalue_single, 7);
              }),
              1);
    EXPECT_EQ(MatchResult, 0);
    EXPECT_EQ(Seen[99].Status, pstNotFound);
    EXPECT_FALSE(Seen[99].Checked);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(1)->Value(), 5.0f);
    EXPECT_EQ(Target.Parameters()->Count(), 1);
}

// A file item's group, given as a number or by its name, is read as that group; one
// that names none is not defined.
TEST_F(ParameterMatching, EachFileItemReadsItsOwnGroup)
{
    // Row i describes the file item numbered i + 1. The writing loop, the attribute patch and the
    // final check share this rule, so a new row needs no other change.
    const struct
    {
        const char *Group; // null: no attribute
        TParamItemBesorolasType Read;
    } rows[] = {
        {"1", pt_Normal},   {"Information", pt_Info}, {"4", pt_Service}, {"7", pt_UserCalibrate},
        {"8", pt_Hidden},   {"Hidden", pt_Hidden},    {"9", pt_NotDefined}, {nullptr, pt_NotDefined},
    };
    const QString file = partest::WriteSourceFile(Dir.filePath(QStringLiteral("groups.xml")), [&](TParameterItems *ps) {
        for (int32_t i = 0; i < int32_t(std::size(rows)); ++i)
            AddParam(ps, i + 1, t_pvalue_single, 1);
    });
    ASSERT_FALSE(file.isEmpty());
    // The attribute is put into the saved XML directly, which allows texts that a group value
    // could not produce, such as a name or the number 9 that stands for no group.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.toLocal8Bit().constData()));
    for (pugi::xpath_node n : doc.select_nodes("//Item")) {
        // ID 1 selects row 0. A missing ID would read as 0 and index before the array, so this
        // relies on the numbers 1 and up given when the file was written.
        const char *group = rows[n.node().attribute("ID").as_int() - 1].Group;
        if (group)
            n.node().append_attribute("Group").set_value(group);
    }
    ASSERT_TRUE(doc.save_file(file.toLocal8Bit().constData()));
    // Matching gives a parameter the device holds the device's own group: the device
    // holds none of these.
    AddParam(Target.Parameters(), 100, t_pvalue_single, 0);
    Sl.LoadFromFile(file);
    for (int32_t i = 0; i < int32_t(std::size(rows)); ++i)
        EXPECT_EQ(int(Seen[i + 1].Group), int(rows[i].Read)) << (rows[i].Group ? rows[i].Group : "no group");
}

TEST_F(ParameterMatching, FloatForAnIntegerTargetIsConvertedAndApplied)
{
    // The range 0 to 100 is checked too: 12.5 becomes 12, which lies inside it, so the conversion
    // is the only thing matching has to report.
    TParameterItem *t = AddParam(Target.Parameters(), 5, t_pvalue_integer, 0);
    t->SetMinValue(0);
    t->SetMinValueCheck(true);
    t->SetMaxValue(100);
    t->SetMaxValueCheck(true);
    EXPECT_EQ(Load([](TParameterItems *ps) { AddParam(ps, 5, t_pvalue_single, 12.5f); }), 1);
    EXPECT_EQ(MatchResult, 1);
    // A type mismatch that could be converted is reported in the status, yet the item stays
    // checked and the whole match counts as successful.
    EXPECT_EQ(Seen[5].Status, pstTypeNotMatch);
    EXPECT_TRUE(Seen[5].Checked);
    // The loaded item itself has taken the target's type by the time it is reported.
    EXPECT_EQ(Seen[5].Type, t_pvalue_integer);
    EXPECT_EQ(t->Value(), 12.0f); // cut toward zero: an integer parameter holds no fraction
    EXPECT_EQ(t->StatusIndex(), pstValidated);
}

// One item for each reason to refuse: 150 is above 100, -3 is below 0, number 9 is read-only, and
// 10 and 11 mix text with numbers. None is applied, so the count is 0.
TEST_F(ParameterMatching, ValuesOutsideTheTargetsRangeAreNotApplied)
{
    TParameterItem *high = AddParam(Target.Parameters(), 7, t_pvalue_single, 1);
    high->SetMaxValue(100);
    high->SetMaxValueCheck(true);
    TParameterItem *low = AddParam(Target.Parameters(), 8, t_pvalue_single, 1);
    low->SetMinValue(0);
    low->SetMinValueCheck(true);
    TParameterItem *ro = AddParam(Target.Parameters(), 9, t_pvalue_single, 1);
    ro->SetReadOnlyParameter(true);
    TParameterItem *text = AddParam(Target.Parameters(), 10, t_pvalue_single, 1);
    TParameterItem *four = AddParam(Target.Parameters(), 11, t_pvalue_string4, 0, QStringLiteral("ABCD"));
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 7, t_pvalue_single, 150);
                  AddParam(ps, 8, t_pvalue_single, -3);
                  AddParam(ps, 9, t_pvalue_single, 3);
                  AddParam(ps, 10, t_pvalue_string, 0, QStringLiteral("abc"));
                  AddParam(ps, 11, t_pvalue_integer, 42);
              }),
              0);
    // Nor a number a text for a four-character text parameter.
    EXPECT_EQ(four->ValueInStr(), QStringLiteral("ABCD"));
    EXPECT_NE(four->StatusIndex(), pstValidated);
    EXPECT_EQ(Seen[7].Status, pstTooHigh);
    EXPECT_EQ(Seen[8].Status, pstTooLow);
    EXPECT_EQ(Seen[9].Status, pstReadOnly);
    // A text carries no number for a number parameter.
    EXPECT_EQ(Seen[10].Status, pstValueError);
    // The targets started at 1, so an unchanged 1 together with a status other than validated
    // shows that the refused value never got through.
    for (const TParameterItem *p : {high, low, ro, text}) {
        EXPECT_EQ(p->Value(), 1.0f);
        EXPECT_NE(p->StatusIndex(), pstValidated);
    }
}

// The value 50 breaks the limit of 10 and would be too high for a normal parameter. In the hidden
// group it gets the OK status, and the check handler is not consulted.
TEST_F(ParameterMatching, HiddenTargetAcceptsAnyValueWithoutTheCheckHandler)
{
    TParameterItem *t = AddParam(Target.Parameters(), 8, t_pvalue_single, 1);
    t->SetParamGroup(pt_Hidden);
    t->SetMaxValue(10);
    t->SetMaxValueCheck(true);
    int32_t handlerCalls = 0;
    Sl.SetOnParameterMatchingCheck([&](QObject *, TParameterItem *, TParameterItem *, TParamStatusIndexek &) { ++handlerCalls; });
    Load([](TParameterItems *ps) { AddParam(ps, 8, t_pvalue_single, 50); });
    EXPECT_EQ(MatchResult, 1);
    EXPECT_EQ(Seen[8].Status, pstOk);
    EXPECT_TRUE(Seen[8].Checked);
    EXPECT_EQ(handlerCalls, 0);
}

TEST_F(ParameterMatching, ApprovalOfOneParameterDoesNotHideAnotherFailure)
{
    TParameterItem *high = AddParam(Target.Parameters(), 7, t_pvalue_single, 1);
    high->SetMaxValue(100);
    high->SetMaxValueCheck(true);
    AddParam(Target.Parameters(), 1, t_pvalue_single, 1)->SetMaxValueCheck(false);
    std::vector<int32_t> seenByHandler;
    // The status comes in by reference with the verdict reached so far. Leaving it alone keeps
    // that verdict, so 7 remains too high.
    Sl.SetOnParameterMatchingCheck([&](QObject *, TParameterItem *L, TParameterItem *, TParamStatusIndexek &s) {
        seenByHandler.push_back(L->ParameterNumberID());
        if (L->ParameterNumberID() == 1)
            s = pstOk; // approves this one, says nothing about the other
    });
    KeepForInspection();
    // The failing parameter comes first, the approved one last.
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 7, t_pvalue_single, 150);
                  AddParam(ps, 1, t_pvalue_single, 5);
              }),
              0);
    // The handler is called for the failing item as well, in file order.
    EXPECT_EQ(seenByHandler, (std::vector<int32_t>{7, 1}));
    EXPECT_EQ(MatchResult, 0);
    EXPECT_EQ(Seen[7].Status, pstTooHigh);
    EXPECT_EQ(Seen[1].Status, pstOk);
    // The error handler answers with cancel, so the target keeps its old value.
    EXPECT_EQ(high->Value(), 1.0f);
}

// The opposite of an approval: 6 would fit parameter 2, but the handler's status replaces the good
// one. Only parameter 1 is applied, and the overall result is a failure.
TEST_F(ParameterMatching, HandlerRefusalUnchecksTheParameter)
{
    AddParam(Target.Parameters(), 1, t_pvalue_single, 1);
    AddParam(Target.Parameters(), 2, t_pvalue_single, 1);
    Sl.SetOnParameterMatchingCheck([](QObject *, TParameterItem *L, TParameterItem *, TParamStatusIndexek &s) {
        if (L->ParameterNumberID() == 2)
            s = pstValueError;
    });
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 1, t_pvalue_single, 5);
                  AddParam(ps, 2, t_pvalue_single, 6);
              }),
              1);
    EXPECT_EQ(MatchResult, 0);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(1)->Value(), 5.0f);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(2)->Value(), 1.0f);
}

TEST_F(ParameterMatching, CustomMatchingSetsNoStatusesAndSendsNoEvents)
{
    AddParam(Target.Parameters(), 1, t_pvalue_single, 1);
    int32_t events = 0;
    Sl.SetOnStartCheckParametersMatching([&](QObject *, int32_t) { ++events; });
    // This handler takes the place of the built-in matching. The loaded items therefore still have
    // status -1 when it runs, and its ok flag alone gives the outcome.
    Sl.SetOnCustomParameterMatchingAfterLoad([](QObject *, TParameterHolder *, TParameterHolder *loaded, bool &ok) {
        for (int32_t i = 0; i < loaded->Parameters()->Count(); ++i) {
            EXPECT_EQ(loaded->Parameters()->GetItem(i)->StatusIndex(), -1);
        }
        ok = false;
    });
    // Since the custom handler reports failure, the error handler decides what happens next;
    // cancel makes Load return 0.
    KeepForInspection();
    EXPECT_EQ(Load([](TParameterItems *ps) { AddParam(ps, 1, t_pvalue_single, 5); }), 0);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(MatchResult, -1);
}

TEST_F(ParameterMatching, CancelKeepsTheLoadForInspectionAndALaterApplyAppliesTheChecked)
{
    AddParam(Target.Parameters(), 1, t_pvalue_integer, 0);
    AddParam(Target.Parameters(), 2, t_pvalue_single, 0);
    KeepForInspection();
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 1, t_pvalue_single, 3);
                  AddParam(ps, 99, t_pvalue_single, 7);
                  AddParam(ps, 2, t_pvalue_single, 4);
              }),
              0);
    // A cancelled load is the user's choice and leaves no error code.
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), 0);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(1)->Value(), 0.0f);
    // The unknown 99 is kept beside the two usable items, although it is not checked.
    ASSERT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 3);
    // The converted parameter is checked with a status other than OK.
    EXPECT_EQ(Sl.GetFirstWrongCheckedItemIndex(), 0);
    EXPECT_EQ(Sl.GetFirstWrongCheckedItem()->ParameterNumberID(), 1);

    // Applies the checked items only: 1 and 2 go to the target, 99 is passed over, hence 2 out of
    // 3. A successful apply also empties the temporary holder, so no wrong item is left to find.
    EXPECT_EQ(Sl.ApplyParameter(), 2);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(1)->Value(), 3.0f);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(2)->Value(), 4.0f);
    EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
    EXPECT_EQ(Sl.GetFirstWrongCheckedItemIndex(), -1);
}

// Like cancel, this answer applies nothing, not even parameter 1 which matched; unlike cancel, it
// empties the temporary holder, so no later apply is possible.
TEST_F(ParameterMatching, EmptyAnswerDropsTheLoad)
{
    AddParam(Target.Parameters(), 1, t_pvalue_single, 0);
    Sl.SetOnParameterMatchingError([](QObject *, TParameterHolder *, TParameterHolder *, TApplyParameters &a) {
        a = mEmptyParameter;
    });
    EXPECT_EQ(Load([](TParameterItems *ps) {
                  AddParam(ps, 1, t_pvalue_single, 3);
                  AddParam(ps, 99, t_pvalue_single, 7);
              }),
              0);
    EXPECT_EQ(Target.Parameters()->GetItemByPID(1)->Value(), 0.0f);
    EXPECT_EQ(Sl.TemporaryParameterHolder()->Parameters()->Count(), 0);
}

TEST_F(ParameterMatching, ApplyRefusesWhenTheCheckBeforeApplyFails)
{
    TParameterItem *t = AddParam(Target.Parameters(), 1, t_pvalue_single, 0);
    KeepForInspection();
    Load([](TParameterItems *ps) {
        AddParam(ps, 1, t_pvalue_single, 50);
        AddParam(ps, 99, t_pvalue_single, 7);
    });
    // The target's range narrows between the load and the apply.
    t->SetMaxValue(10);
    t->SetMaxValueCheck(true);
    // Applying checks the kept items again against the target as it is now. The 50 was fine at
    // load time but exceeds the new maximum of 10, so nothing is written and an error code is set.
    EXPECT_EQ(Sl.ApplyParameter(), 0);
    EXPECT_EQ(Sl.LastErrorCodeATLoad(), -3000);
    EXPECT_EQ(t->Value(), 0.0f);
}
