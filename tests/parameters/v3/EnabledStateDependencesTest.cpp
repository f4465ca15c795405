/*
 * Checks how an item's enabled state follows the value or enabled state of another item it is
 * bound to. A change of the bound item reaches the owner at once, while
 * RefreshDependenceParamsValues evaluates again when nothing on the bound side has changed. The
 * fixture supplies one owner with one bound item, and the test of combined dependences builds
 * three items itself. Several tests first put the owner into the opposite state, so that an update
 * that never arrives cannot pass as a correct one.
 */
#include "DependenceTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

using namespace deptest;

namespace {

// An owner item (id 1) whose enabled dependence watches a bound item (id 2) of type T.
template <class T>
struct TEnabledFixture
{
    // The id of the bound item is set last, so the mode and both values are already in place once
    // the setting has an item to watch.
    TEnabledFixture(TDependenceEnabledMode aMode, double aOn, double aOff)
    {
        Owner = Items.Add<TDepFloat>(1);
        Bound = Items.Add<T>(2);
        Setting = Owner->Deps()->EnabledDependenceSettings();
        Setting->SetDependenceMode(aMode);
        Setting->SetDependenceOnValue(aOn);
        Setting->SetDependenceOffValue(aOff);
        Setting->SetDependenceParamItemID(2);
    }

    TDepItems Items;
    TDepFloat *Owner = nullptr;
    T *Bound = nullptr;
    TParamItemEnabledDependenceSettings *Setting = nullptr;
};

} // namespace

// OnValue enables only at the on value, and OffValue enables everywhere except at the off value.
// OnOffValue treats the two as an inclusive range: with 2 and 5 the values 2 and 5 enable, 1 and 6
// do not.
TEST(EnabledStateDependences, ValueModesFollowTheBoundItemsValue)
{
    struct Case
    {
        TDependenceEnabledMode mode;
        double on, off;
        int32_t value;
        bool enabled;
    };
    const Case cases[] = {
        {dpeMode_OnValue, 3, 0, 3, true},   {dpeMode_OnValue, 3, 0, 2, false},
        {dpeMode_OffValue, 0, 0, 0, false}, {dpeMode_OffValue, 0, 0, 1, true},
        {dpeMode_OffValue, 0, 0, -7, true}, {dpeMode_OnOffValue, 2, 5, 2, true},
        {dpeMode_OnOffValue, 2, 5, 5, true}, {dpeMode_OnOffValue, 2, 5, 1, false},
        {dpeMode_OnOffValue, 2, 5, 6, false},
    };
    for (const Case &c : cases) {
        TEnabledFixture<TDepInteger> f(c.mode, c.on, c.off);
        f.Bound->SetValue(c.value == 0 ? 99 : 0); // start away from the value under test
        f.Bound->SetValue(c.value);
        EXPECT_EQ(f.Owner->Enabled(), c.enabled) << int(c.mode) << " value " << c.value;
        // Asks the setting directly, so the rule is checked apart from its delivery to the owner.
        EXPECT_EQ(f.Setting->EvaluateEnabledState(), c.enabled);
    }
}

TEST(EnabledStateDependences, TextBoundItemAlwaysDisablesAndNaNCountsAsDifferentOrInside)
{
    {
        // Read as a number, "5" would differ from the off value 0 and enable the owner. A text
        // item disables it instead.
        TEnabledFixture<TDepString> f(dpeMode_OffValue, 0, 0);
        f.Bound->SetValue(QStringLiteral("5"));
        EXPECT_FALSE(f.Owner->Enabled());
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN equals nothing, so OnValue finds no match and OffValue finds a difference. It is also
    // neither below 1 nor above 4, so the range check does not place it outside.
    const std::pair<TDependenceEnabledMode, bool> cases[] = {
        {dpeMode_OnValue, false}, {dpeMode_OffValue, true}, {dpeMode_OnOffValue, true}};
    for (const auto &[mode, enabled] : cases) {
        TEnabledFixture<TDepFloat> f(mode, 1, 4);
        f.Owner->SetEnabled(!enabled);
        f.Bound->SetValue(nan);
        EXPECT_EQ(f.Owner->Enabled(), enabled) << int(mode);
    }
}

TEST(EnabledStateDependences, SelfNamedValueListModes)
{
    for (const TDependenceEnabledMode mode : {dpeMode_OnValueSelfVNLTable, dpeMode_OffValueSelfVNLTable}) {
        // The two modes mirror each other: a value listed in the owner's own name list enables in
        // the first and disables in the second.
        const bool on = mode == dpeMode_OnValueSelfVNLTable;
        TEnabledFixture<TDepInteger> f(mode, 0, 0);
        f.Bound->SetValue(3);
        EXPECT_FALSE(f.Owner->Enabled()) << "without a selected list both modes disable";

        // The list has a gap at 2, so 3 is found and 2 is not, although 2 lies between listed
        // values.
        AddNameList(f.Owner, {{0, 0}, {1, 0}, {3, 0}});
        // The list belongs to the owner and the bound item did not change, so the evaluation has
        // to be asked for.
        f.Owner->RefreshDependenceParamsValues();
        EXPECT_EQ(f.Owner->Enabled(), on) << "3 has an entry";
        f.Bound->SetValue(2);
        EXPECT_EQ(f.Owner->Enabled(), !on) << "2 has none";
    }
}

TEST(EnabledStateDependences, NormalModeFollowsTheBoundItemsEnabledState)
{
    TEnabledFixture<TDepInteger> f(dpeMode_Normal, 0, 0);
    f.Bound->SetEnabled(false);
    EXPECT_FALSE(f.Owner->Enabled());
    // The bound item is still disabled here; only its value moves, and the owner must stay
    // disabled.
    f.Bound->SetValue(12);
    EXPECT_FALSE(f.Owner->Enabled()) << "a value change means nothing here";
    f.Bound->SetEnabled(true);
    EXPECT_TRUE(f.Owner->Enabled());
}

TEST(EnabledStateDependences, UseAndRequiresTheBoundItemEnabled)
{
    {
        TEnabledFixture<TDepInteger> f(dpeMode_OnValue, 3, 0);
        f.Setting->SetUseAndDependenceParamEnabledState(true);
        f.Bound->SetValue(3);
        EXPECT_TRUE(f.Owner->Enabled());
        f.Bound->SetEnabled(false);
        EXPECT_FALSE(f.Owner->Enabled()) << "the value matches but the bound item is disabled";
        f.Bound->SetEnabled(true);
        EXPECT_TRUE(f.Owner->Enabled());
    }
    {
        // The bound item's state joins the match before the off mode inverts the result. With 3
        // listed and the item enabled, "not (listed and enabled)" is false; once the item is
        // disabled it becomes true.
        TEnabledFixture<TDepInteger> f(dpeMode_OffValueSelfVNLTable, 0, 0);
        f.Setting->SetUseAndDependenceParamEnabledState(true);
        AddNameList(f.Owner, {{3, 0}});
        f.Bound->SetValue(3);
        EXPECT_FALSE(f.Owner->Enabled()) << "listed value, enabled bound item";
        f.Bound->SetEnabled(false);
        EXPECT_TRUE(f.Owner->Enabled()) << "a disabled bound item enables while the list exists";
    }
}

// The enabled dependence follows item 2's enabled state and the secondary one compares item 3's
// value with 14. The rows go through the four combinations of the two for OR and for AND.
TEST(EnabledStateDependences, EnabledAndSecondaryCombineWithAndOrOr)
{
    struct Case
    {
        TSecDepEnabledCalcMode mode;
        bool aEnabled;
        int32_t bValue;
        bool enabled;
    };
    const Case cases[] = {
        {sdepCalMode_LogicOR, true, 14, true},   {sdepCalMode_LogicOR, true, 0, true},
        {sdepCalMode_LogicOR, false, 14, true},  {sdepCalMode_LogicOR, false, 0, false},
        {sdepCalMode_LogicAND, true, 14, true},  {sdepCalMode_LogicAND, true, 0, false},
        {sdepCalMode_LogicAND, false, 14, false}, {sdepCalMode_LogicAND, false, 0, false},
    };
    for (const Case &c : cases) {
        TDepItems items;
        auto *owner = items.Add<TDepFloat>(1);
        auto *a = items.Add<TDepInteger>(2);
        auto *b = items.Add<TDepInteger>(3);
        auto *enabled = owner->Deps()->EnabledDependenceSettings();
        enabled->SetDependenceMode(dpeMode_Normal);
        // How the two results combine is set on the enabled dependence, not on the secondary one.
        enabled->SetSecDepEnabledCalcMode(c.mode);
        enabled->SetDependenceParamItemID(2);
        auto *secondary = owner->Deps()->SecondaryEnabledDependenceSettings();
        secondary->SetDependenceMode(dpeMode_OnValue);
        secondary->SetDependenceOnValue(14);
        secondary->SetDependenceParamItemID(3);

        b->SetValue(c.bValue);
        a->SetEnabled(c.aEnabled);
        const QString name = QStringLiteral("mode %1, A enabled %2, B %3").arg(c.mode).arg(c.aEnabled).arg(c.bValue);
        // Each of the three checks starts from the wrong state, so each route has to correct the
        // owner by itself.
        owner->SetEnabled(!c.enabled);
        owner->RefreshDependenceParamsValues();
        EXPECT_EQ(owner->Enabled(), c.enabled) << qPrintable(name);
        // Each change goes through the kind that watches the changed item.
        owner->SetEnabled(!c.enabled);
        // Switching away and back gives a real change that ends in the row's own state. Only the
        // result after the second call is compared.
        a->SetEnabled(!c.aEnabled);
        a->SetEnabled(c.aEnabled);
        EXPECT_EQ(owner->Enabled(), c.enabled) << qPrintable(name) << " through the enabled kind";
        owner->SetEnabled(!c.enabled);
        // The detour goes from 14 to 15 or from 0 to 1. Neither 15 nor 1 matches 14, so the return
        // to the row's value settles the result.
        b->SetValue(c.bValue + 1);
        b->SetValue(c.bValue);
        EXPECT_EQ(owner->Enabled(), c.enabled) << qPrintable(name) << " through the secondary kind";
    }
}

TEST(EnabledStateDependences, SwitchingOffLeavesTheLastEnabledState)
{
    TEnabledFixture<TDepInteger> f(dpeMode_OnValue, 3, 0);
    f.Bound->SetValue(2);
    EXPECT_FALSE(f.Owner->Enabled());
    f.Setting->SetDependenceMode(dpeMode_Off);
    EXPECT_FALSE(f.Setting->IsOn());
    // 3 is the on value and would enable the owner if the dependence were still on. Neither this
    // change nor the refresh may touch the state left behind.
    f.Bound->SetValue(3);
    f.Owner->RefreshDependenceParamsValues();
    EXPECT_FALSE(f.Owner->Enabled());
}
