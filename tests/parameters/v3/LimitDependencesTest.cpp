/*
 * Checks how a parameter item's limits and named values follow the value of another item. The
 * owner's dependence settings name the bound item by its ID among the items of one TDepItems, and
 * setting the bound value then carries the effect over to the owner. Depending on the kind of
 * dependence, that effect writes a maximum, minimum or equal limit, selects which limit rules
 * apply, or picks a list or group of value names. The tests switch the dependence on and bind it
 * before they set the value whose effect they check.
 */
#include "DependenceTestUtil.h"

#include <gtest/gtest.h>

using namespace deptest;

TEST(LimitDependences, MaximumAndMinimumFollowTheBoundValuePlusOffset)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepFloat>(2);
    bound->SetValueUnitCode(45);
    auto *max = owner->Deps()->MaxValueDependenceSettings();
    max->SetDependenceOn(true);
    max->SetDependenceParamItemID(2);
    auto *min = owner->Deps()->MinValueDependenceSettings();
    min->SetDependenceOn(true);
    // The minimum goes into rule 2 while the maximum keeps its default, rule 1, so each can be
    // seen without the other touching it.
    min->SetWhichLimitItem(2);
    min->SetOffsetValueMode(dpeMMEqOffsetVMode_OnWithoutUnitCode);
    min->SetOffsetValue(1);
    min->SetDependenceParamItemID(2);

    bound->SetValue(50);
    EXPECT_EQ(owner->MaxMinValueLimit1()->MaxValue(), 50);
    // The limit is the bound value plus the offset, 50 + 1. The unit code 45 on the bound item
    // plays no part in this offset mode.
    EXPECT_EQ(owner->MaxMinValueLimit2()->MinValue(), 51);
    EXPECT_EQ(owner->MaxMinValueLimit2()->MaxValue(), 0) << "the minimum kind writes only the minimum";

    max->SetOffsetValueMode(dpeMMEqOffsetVMode_OnWithoutUnitCode);
    max->SetOffsetValue(-2.5);
    // The bound value stays at 50, so nothing but this call asks for the limit to be worked out
    // again with the new offset: 50 - 2.5 = 47.5.
    owner->RefreshDependenceParamsValues();
    EXPECT_EQ(owner->MaxMinValueLimit1()->MaxValue(), 47.5);

    max->SetWhichLimitItem(0);
    max->SetWhichLimitItem(-3);
    EXPECT_EQ(max->WhichLimitItem(), 1) << "position 0 and below are ignored";

    max->SetDependenceOn(false);
    // A dependence that is off leaves the last limit standing and does not reset it. If it were
    // still on, the maximum would become 10 - 2.5 = 7.5.
    bound->SetValue(10);
    EXPECT_EQ(owner->MaxMinValueLimit1()->MaxValue(), 47.5) << "switched off";
}

TEST(LimitDependences, EqualValueNeedsAnEqualRuleAtPositionZero)
{
    TDepItems items;
    auto *owner = items.Add<TDepInteger>(1);
    auto *bound = items.Add<TDepInteger>(2);
    auto *eq = owner->Deps()->EqValueDependenceSettings();
    eq->SetDependenceOn(true);
    eq->SetDependenceParamItemID(2);
    bound->SetValue(17);
    ASSERT_NE(owner->EqualValueLimit(), nullptr);
    EXPECT_EQ(owner->EqualValueLimit()->EqualValue(), 17);

    // Clearing removes the equal rule, and the added rule of another kind takes position 0. The
    // new bound value 20 must not be written into it, so both its limits stay 0.
    owner->ValueLimits()->Clear();
    owner->ValueLimits()->Add(); // position 0 holds a max/min rule
    bound->SetValue(20);
    EXPECT_EQ(owner->MaxMinValueLimit(0)->MaxValue(), 0);
    EXPECT_EQ(owner->MaxMinValueLimit(0)->MinValue(), 0);
}

TEST(LimitDependences, TextItemsOnEitherSideChangeNoLimit)
{
    TDepItems items;
    auto *textOwner = items.Add<TDepString>(1);
    auto *number = items.Add<TDepFloat>(2);
    auto *owner = items.Add<TDepFloat>(3);
    auto *text = items.Add<TDepString>(4);
    textOwner->Deps()->MaxValueDependenceSettings()->SetDependenceOn(true);
    textOwner->Deps()->MaxValueDependenceSettings()->SetDependenceParamItemID(2);
    owner->Deps()->MaxValueDependenceSettings()->SetDependenceOn(true);
    owner->Deps()->MaxValueDependenceSettings()->SetDependenceParamItemID(4);
    number->SetValue(5);
    text->SetValue(QStringLiteral("7"));
    // The text owner keeps 'z' as its maximum although the number it is bound to became 5.
    EXPECT_EQ(textOwner->MaxMinValueLimit1()->MaxValue(), QLatin1Char('z'));
    // The text "7" could be read as a number, yet a text item on the bound side supplies no limit,
    // so the maximum stays 0.
    EXPECT_EQ(owner->MaxMinValueLimit1()->MaxValue(), 0);
}

TEST(LimitDependences, ValueLimitsSelectTheRulesOfTheBoundValue)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *system = items.Add<TDepInteger>(2);
    // Rule 1 for system 0: 0..10; rule 2 for system 1: 0..100.
    for (int i = 1; i <= 2; ++i) {
        auto *rule = owner->MaxMinValueLimit(i);
        rule->SetDependenceModeEnabled(true);
        // Rule 1 answers to the value 0 and rule 2 to the value 1, one less than the rule's
        // position.
        rule->SetDependenceValueInFloat(i - 1);
        rule->SetMinValue(0.0);
        rule->SetMaxValue(i == 1 ? 10.0 : 100.0);
        rule->SetMinValueCheckOn(true);
        rule->SetMaxValueCheckOn(true);
    }
    auto *s = owner->Deps()->ValueLimitsDependenceSettings();
    s->SetDependenceMode(dpVLMode_ParamValue);
    EXPECT_TRUE(owner->IsValueLimitsDependenceModeOn()) << "dependence mode also while unbound";
    s->SetDependenceParamItemID(2);

    system->SetValue(1);
    EXPECT_EQ(owner->ValueLimits()->SelectedDependenceValueInFloat(), 1);
    // 50 fits the range 0 to 100 of system 1 but not 0 to 10 of system 0. The owner's value is not
    // set again after the switch, so its validity has to change through the dependence alone.
    owner->SetValue(50);
    EXPECT_TRUE(owner->ValueValid());
    system->SetValue(0);
    EXPECT_EQ(owner->ValueLimits()->SelectedDependenceValueInFloat(), 0);
    EXPECT_FALSE(owner->ValueValid()) << "the owner re-checks against the rules of system 0";
}

TEST(LimitDependences, ValueLimitsTakeTheNoIndexOfTheBoundItemsSelectedList)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *textOwner = items.Add<TDepString>(3);
    auto *bound = items.Add<TDepInteger>(2);
    AddNameList(bound, {{0, 0}});
    AddNameList(bound, {{0, 0}});
    // The owners have different types, so both are cast to the common base for the loop, and their
    // settings are then cast back to the derived type.
    for (TBaseParamItem *item : {static_cast<TBaseParamItem *>(owner), static_cast<TBaseParamItem *>(textOwner)}) {
        auto *s = static_cast<TBaseParamItemDependenceSettings *>(item->DependenceSettings())
                      ->ValueLimitsDependenceSettings();
        s->SetDependenceMode(dpVLMode_ParamValueNameListNoIndex);
        s->SetDependenceParamItemID(2);
    }
    bound->SetSelectedValueNameListIndex(1);
    bound->SetValue(4);
    // The bound value is 4, but the owner receives 1, which comes from the selected name list and
    // not from the value. The text owner receives the same number as text.
    EXPECT_EQ(owner->ValueLimits()->SelectedDependenceValueInFloat(), 1);
    EXPECT_EQ(textOwner->ValueLimits()->SelectedDependenceValueInStr(), QStringLiteral("1"));

    bound->SetSelectedValueNameListIndex(5); // no list there: nothing changes
    bound->SetValue(5);
    EXPECT_EQ(owner->ValueLimits()->SelectedDependenceValueInFloat(), 1);
}

TEST(LimitDependences, NamedValueTablesSelectListAndGroupAndMoveTheValueIntoTheLimits)
{
    TDepItems items;
    auto *owner = items.Add<TDepInteger>(1);
    auto *selector = items.Add<TDepFloat>(2);
    auto *group = items.Add<TDepByte>(3);
    auto *rule = owner->MaxMinValueLimit1();
    rule->SetMinValue(10);
    rule->SetMaxValue(20);
    rule->SetMinValueCheckOn(true);
    rule->SetMaxValueCheckOn(true);
    owner->Deps()->ValueNameTableDependenceSettings()->SetDependenceOn(true);
    owner->Deps()->ValueNameTableDependenceSettings()->SetDependenceParamItemID(2);
    owner->Deps()->ValueNameTableSecondaryDependenceSettings()->SetDependenceOn(true);
    owner->Deps()->ValueNameTableSecondaryDependenceSettings()->SetDependenceParamItemID(3);
    int valueEvents = 0;
    TParamItemEventLink link;
    link.SetOnValueChanged([&](QObject *) { ++valueEvents; });
    owner->RegisterLink(&link);

    // The fraction is cut off, so 1.9 selects list 1 and not list 2.
    selector->SetValue(1.9);
    EXPECT_EQ(owner->SelectedValueNameListIndex(), 1);
    EXPECT_EQ(owner->Value(), 10) << "moved to the first value the limits accept";
    EXPECT_GE(valueEvents, 2);

    // The second dependence sets only the group and leaves the list index chosen by the first one
    // at 1.
    group->SetValue(2);
    EXPECT_EQ(owner->SelectedValueNameListGroupIndex(), 2);
    EXPECT_EQ(owner->SelectedValueNameListIndex(), 1);
    // The counter is cleared so that the next check sees only the event raised by the refresh.
    valueEvents = 0;
    owner->Deps()->ValueNameTableSecondaryDependenceSettings()->Refresh();
    EXPECT_EQ(valueEvents, 1) << "the links hear of a value change also when nothing changed";

    // Rounding down would give -1 here, while cutting off the fraction gives the valid index 0.
    selector->SetValue(-0.5);
    EXPECT_EQ(owner->SelectedValueNameListIndex(), 0) << "truncated toward zero";
    // The link is declared after the items and so is destroyed before them. It is taken off while
    // both still exist.
    owner->UnRegisterLink(&link);
}
