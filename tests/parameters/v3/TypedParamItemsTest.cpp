/*
 * Takes single float, integer, byte and string items through the life of a value: conversion to
 * the item's type, comparison with the present value, the limit rules, storage and the events sent
 * to registered links. An item keeps its current, last, saved and default values apart, and the
 * changed flag comes from comparing the current value with the saved one. Two switches alter the
 * outcome: one makes an item refuse wrong values instead of storing them as invalid, the other
 * lets the unit code count as a change.
 */
#include "ParamItemTestUtil.h"

#include "DependenceValueTransfer.h"
#include "ValueNameLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace v3test;

// Creates one item of each class through the class reference and checks what it has before
// anything is assigned.
TEST(TypedParamItems, EachClassFixesItsTypes)
{
    // The text is what a new item shows: integers are padded to four digits, so zero reads 0000,
    // while a byte shows a plain 0.
    struct Case { TMyCollectionItemClass cls; TV3ParamValueType type; TRParamType rtype; const char *text; };
    const Case cases[] = {
        {TMyCollectionItemClass::Of<TFloatParamItem>(), pvt_Float, ptype_Float, "0"},
        {TMyCollectionItemClass::Of<TIntegerParamItem>(), pvt_Integer, ptype_Integer, "0000"},
        {TMyCollectionItemClass::Of<TByteParamItem>(), pvt_Byte, ptype_Byte, "0"},
        {TMyCollectionItemClass::Of<TStringParamItem>(), pvt_String, ptype_String, ""},
    };
    // The collection's own item class is the base class, so the concrete class has to come from
    // the reference passed for each case.
    TBaseItems items(nullptr, TMyCollectionItemClass::Of<TBaseParamItem>());
    for (const Case &c : cases) {
        // The id is built from the type, which gives the four items different ids in the one
        // collection.
        TBaseParamItem *item = CreateParamItemOfClass(c.cls, &items, 40 + int(c.type));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ParameterType(), c.type);
        EXPECT_EQ(item->RealParamTypeValue(), c.rtype);
        EXPECT_EQ(item->ParameterID(), 40 + int(c.type));
        EXPECT_EQ(item->ValueInStr(), QString::fromLatin1(c.text));
        EXPECT_EQ(item->Collection(), &items);
        // The limit rules exist from the start, in string items too; they are switched on later
        // and not added.
        EXPECT_EQ(item->ValueLimits()->Count(), 3);
    }
    EXPECT_EQ(items.Count(), 4);
    // A name list entry is a collection item but not a parameter item. The answer is null, and the
    // unchanged count shows that nothing was left behind in the collection.
    EXPECT_EQ(CreateParamItemOfClass(TMyCollectionItemClass::Of<TValueNameListItem>(), &items, 1), nullptr);
    EXPECT_EQ(items.Count(), 4);
}

// An assignment that changes nothing has to stay silent, or items that follow each other would
// keep passing on the same value.
TEST(TypedParamItems, AssigningTheCurrentValueAgainSendsNothing)
{
    auto item = MakeItem<TFloatParamItem>();
    // Set before the recorder is registered, so its events are not in the list checked below.
    item->SetValue(3);
    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    EXPECT_FALSE(item->SetValueAsFloat(3));
    EXPECT_TRUE(rec.Events.isEmpty());
    EXPECT_TRUE(item->SetValueAsFloat(4));
    EXPECT_TRUE(item->ValueChangedATLastAssignment());
    // One assignment sends two pairs of events, in this order. A listener must therefore cope with
    // being called more than once per change.
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("changed"), QStringLiteral("value"), QStringLiteral("changed"),
                                       QStringLiteral("value")}))
        << "the value text, then the value";

    // A NaN never equals anything, so it always passes.
    EXPECT_TRUE(item->SetValueAsFloat(std::numeric_limits<double>::quiet_NaN()));
    // The second call is the telling one: the item already holds NaN, yet the assignment counts as
    // a change.
    EXPECT_TRUE(item->SetValueAsFloat(std::numeric_limits<double>::quiet_NaN()));
}

// The same value, 150 against a range of 0 to 100, is tried with the switch on and then off.
TEST(TypedParamItems, WrongValuesAreRefusedOnlyWhenDisabled)
{
    auto item = MakeItem<TFloatParamItem>();
    SetRange1(item.get(), 0.0, 100.0);
    item->SetValue(50);
    item->SetDisabledWrongValueAssigment(true);
    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    // A refusal leaves no trace: the answer is false, 50 stays and no link hears of it.
    EXPECT_FALSE(item->SetValueAsFloat(150));
    EXPECT_DOUBLE_EQ(item->Value(), 50);
    EXPECT_TRUE(rec.Events.isEmpty());

    item->SetDisabledWrongValueAssigment(false);
    // With the switch off the value is stored and the answer is true, so success here does not
    // mean valid; callers have to ask for validity separately.
    EXPECT_TRUE(item->SetValueAsFloat(150));
    EXPECT_DOUBLE_EQ(item->Value(), 150);
    EXPECT_FALSE(item->ValueValid());
    EXPECT_EQ(item->ModificationStates(), pMSt_Invalid);
    EXPECT_EQ(rec.Count(QStringLiteral("valid")), 1);
    // Index 1 is the max-min rule that SetRange1 set up, the one that 150 breaks.
    EXPECT_EQ(item->ValueLimits()->LastNotInLimitsSelectedLimitItemIndex(), 1);
}

// The fraction is dropped toward zero, and a byte then keeps the low eight bits of the whole
// number. Out of range input therefore wraps and is not clamped.
TEST(TypedParamItems, NumbersAreTruncatedIntoIntegersAndBytes)
{
    auto i = MakeItem<TIntegerParamItem>();
    auto b = MakeItem<TByteParamItem>();
    // For the byte, -2.9 becomes -2 and then 256 - 2 = 254, 257 leaves 1, and 65536.5 becomes
    // 65536, a multiple of 256, which leaves 0.
    struct Case { double in; int32_t asInt; uint8_t asByte; };
    const Case cases[] = {
        {2.9, 2, 2}, {-2.9, -2, 254}, {257.0, 257, 1}, {255.99, 255, 255}, {65536.5, 65536, 0},
    };
    for (const Case &c : cases) {
        i->SetValueAsFloat(c.in);
        b->SetValueAsFloat(c.in);
        EXPECT_EQ(i->Value(), c.asInt) << c.in;
        EXPECT_EQ(b->Value(), c.asByte) << c.in;
        double back = 0;
        EXPECT_TRUE(i->GetValueAsFloat(back));
        // Reading back gives the truncated number, so the fraction is lost for good at the
        // assignment.
        EXPECT_DOUBLE_EQ(back, c.asInt);
    }
    // Still the 0 from the last case, 65536.5.
    EXPECT_EQ(b->ValueInStr(), QStringLiteral("0"));
    b->SetValue(7);
    EXPECT_EQ(b->ValueInStr(), QStringLiteral("7"));
}

// Padding sets a minimum width: short numbers are filled with zeros and long ones are not cut.
TEST(TypedParamItems, IntegerItemsShowFourDigits)
{
    TLocaleGuard c(QLocale::c());
    auto item = MakeItem<TIntegerParamItem>();
    EXPECT_EQ(item->LeadingZeroNum(), 4);
    EXPECT_EQ(item->DecimalNum(), 0);
    item->SetValue(5);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("0005"));
    // The sign does not count as a digit, so -42 gets two zeros after the minus.
    item->SetValue(-42);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("-0042"));
    item->SetValue(123456);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("123456"));
    item->SetDecimalNum(3); // decimals do not count for integers
    item->SetLeadingZeroNum(0);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("123456"));
    // The default text follows the same padding setting, which is 0 by now; with four digits it
    // would be padded like the value.
    item->SetDefaultValue(9);
    EXPECT_EQ(item->DefaultValueInStr(), QStringLiteral("9"));
}

// Follows one item through its four stored values. The steps build on each other, so their order
// has to stay.
TEST(TypedParamItems, SavedChangedAndLastValue)
{
    auto item = MakeItem<TFloatParamItem>();
    item->SetValue(10);
    EXPECT_TRUE(item->GetValueChanged());
    // Takes the current 10 over as the saved value, which clears the changed flag.
    item->SetValueOkSaved();
    EXPECT_FALSE(item->GetValueChanged());
    EXPECT_DOUBLE_EQ(item->SavedValue(), 10);
    item->SetValue(12);
    EXPECT_TRUE(item->GetValueChanged());
    EXPECT_EQ(item->ModificationStates(), pMSt_Modified);
    // Swaps the current and the last value: 12 and 10 change places, and the flag clears because
    // 10 is also the saved value.
    item->SetValueToLast();
    EXPECT_DOUBLE_EQ(item->Value(), 10);
    EXPECT_FALSE(item->GetValueChanged());
    item->SetValueToLast(); // one step of undo toggles
    EXPECT_DOUBLE_EQ(item->Value(), 12);

    item->SetDefaultValue(1);
    item->SetValueToDefault();
    EXPECT_DOUBLE_EQ(item->Value(), 1);
    // The saved 10 has survived the undo steps and the default, since none of them writes it.
    item->SetValueToSaved();
    EXPECT_DOUBLE_EQ(item->Value(), 10);

    // The unit counts for the changed flag only with both conversion switches on.
    item->SetValueUnitCode(33);
    item->CheckValueState();
    EXPECT_FALSE(item->GetValueChanged());
    item->SetAutoValueConvertOnByUnitCode(true);
    item->CheckValueState();
    EXPECT_TRUE(item->GetValueChanged());
    item->SetAutoValueConvertEnabledByUnitCode(false);
    item->CheckValueState();
    EXPECT_FALSE(item->GetValueChanged());
}

// A text is read by the rules of the item's type. One that is no number leaves the stored value as
// it was.
TEST(TypedParamItems, DefaultAndSavedTextsParseByType)
{
    // Fixes the decimal point, so the result does not depend on the machine's locale.
    TLocaleGuard c(QLocale::c());
    auto f = MakeItem<TFloatParamItem>();
    f->SetDefaultValueInStr(QStringLiteral("2.75"));
    EXPECT_DOUBLE_EQ(f->DefaultValue(), 2.75);
    f->SetDefaultValueInStr(QStringLiteral("two"));
    EXPECT_DOUBLE_EQ(f->DefaultValue(), 2.75);
    f->SetSavedValueInStr(QStringLiteral("-1.5"));
    EXPECT_DOUBLE_EQ(f->SavedValue(), -1.5);
    EXPECT_TRUE(f->GetValueChanged()) << "a saved value change re-checks the state";

    auto i = MakeItem<TIntegerParamItem>();
    i->SetDefaultValueInStr(QStringLiteral("-7.9"));
    EXPECT_EQ(i->DefaultValue(), -7);
    auto b = MakeItem<TByteParamItem>();
    // 300 does not fit a byte and wraps to 300 - 256 = 44; the text read back shows the stored 44.
    b->SetSavedValueInStr(QStringLiteral("300"));
    EXPECT_EQ(b->SavedValue(), 44);
    EXPECT_EQ(b->SavedValueInStr(), QStringLiteral("44"));
    auto s = MakeItem<TStringParamItem>();
    s->SetDefaultValueInStr(QStringLiteral("abc"));
    EXPECT_EQ(s->DefaultValue(), QStringLiteral("abc"));
    EXPECT_EQ(s->DefaultValueInStr(), QStringLiteral("abc"));
}

// Repairs an item by taking a value that a switched on rule accepts: the minimum for a range, the
// fixed value for an equality rule.
TEST(TypedParamItems, FirstLimitOkValueTakesTheRulesValueAndUnit)
{
    auto f = MakeItem<TFloatParamItem>();
    EXPECT_FALSE(f->SetValueToFirstLimitOkValue()) << "no rule switched on";
    SetRange1(f.get(), 10.0, 20.0);
    // With the unit check on, the rule's unit code is part of what is valid, so the item must take
    // over 45 along with the value 10.
    f->MaxMinValueLimit1()->SetCheckUnitCodeOn(true);
    f->MaxMinValueLimit1()->SetMinValueUnitCode(45);
    f->MaxMinValueLimit1()->SetMaxValueUnitCode(45);
    EXPECT_TRUE(f->SetValueToFirstLimitOkValue());
    EXPECT_DOUBLE_EQ(f->Value(), 10);
    EXPECT_EQ(f->ValueUnitCode(), 45);
    EXPECT_TRUE(f->ValueValid());

    auto b = MakeItem<TByteParamItem>();
    auto *eq = b->EqualValueLimit();
    ASSERT_NE(eq, nullptr);
    eq->SetEqualValue(9);
    eq->SetLimitCheckOn(true);
    EXPECT_TRUE(b->SetValueToFirstLimitOkValue());
    EXPECT_EQ(b->Value(), 9);

    auto s = MakeItem<TStringParamItem>();
    s->SetValueUnitCode(12);
    auto *seq = s->EqualValueLimit();
    seq->SetEqualValue(QStringLiteral("ON"));
    seq->SetLimitCheckOn(true);
    // Switching the rule on judges the present text at once, without a new assignment.
    EXPECT_FALSE(s->ValueValid()) << "the empty text is not ON";
    EXPECT_TRUE(s->SetValueToFirstLimitOkValue());
    EXPECT_EQ(s->Value(), QStringLiteral("ON"));
    // No unit check was switched on for this rule, so the item keeps its own code 12.
    EXPECT_EQ(s->ValueUnitCode(), 12);
    EXPECT_TRUE(s->ValueValid());
}

// The maximum length applies on assignment and also when it is lowered later.
TEST(TypedParamItems, StringsAreCutToTheirMaximumLength)
{
    auto s = MakeItem<TStringParamItem>();
    s->SetStrMaxLength(4);
    TLinkRecorder rec;
    s->RegisterLink(rec.Link.get());
    s->SetValue(QStringLiteral("ABCDEFG"));
    EXPECT_EQ(s->Value(), QStringLiteral("ABCD"));
    EXPECT_EQ(s->ValueInStr(), QStringLiteral("ABCD"));
    EXPECT_TRUE(s->ValueChangedATLastAssignment());
    EXPECT_GE(rec.Count(QStringLiteral("value")), 1);

    // The comparison is made after the cut: ABCDXYZ becomes ABCD, which is already there, so this
    // is no change.
    s->SetValue(QStringLiteral("ABCDXYZ")); // cut to the same text
    EXPECT_EQ(s->Value(), QStringLiteral("ABCD"));
    EXPECT_FALSE(s->ValueChangedATLastAssignment());

    // A maximum of 0 means no limit; the 11 characters below are kept whole.
    s->SetStrMaxLength(0);
    s->SetValue(QStringLiteral("longer text"));
    s->SetStrMaxLength(6); // lowering the maximum cuts the present text
    EXPECT_EQ(s->Value(), QStringLiteral("longer"));
    s->SetLen(3);
    EXPECT_EQ(s->Value(), QStringLiteral("lon"));
    // SetLen fixes the length in both directions: it cuts at 3 and fills up with spaces to 5.
    s->SetLen(5);
    EXPECT_EQ(s->Value(), QStringLiteral("lon  "));
}

// With a range on, characters outside it are dropped from the text; with wrong values disabled,
// the text is refused as a whole.
TEST(TypedParamItems, SetValueWithCheckKeepsOnlyAcceptedCharacters)
{
    auto s = MakeItem<TStringParamItem>();
    EXPECT_TRUE(s->SetValueWithCheck(QStringLiteral("a1b")));
    EXPECT_EQ(s->Value(), QStringLiteral("a1b")) << "no check on: the text as it is";

    // For a string the range applies to its characters one by one, here from 0 to 9.
    auto *digits = s->MaxMinValueLimit1();
    digits->SetMinValue(QLatin1Char('0'));
    digits->SetMaxValue(QLatin1Char('9'));
    digits->SetMinValueCheckOn(true);
    digits->SetMaxValueCheckOn(true);
    // The letter, the minus, the point and the space fall out, which leaves 12345.
    EXPECT_TRUE(s->SetValueWithCheck(QStringLiteral("12a-3.4 5")));
    EXPECT_EQ(s->Value(), QStringLiteral("12345"));
    EXPECT_TRUE(s->ValueValid());
    // Unlike SetValueAsFloat, which answers false for the value already held.
    EXPECT_TRUE(s->SetValueWithCheck(QStringLiteral("12345"))) << "an equal text answers true";

    s->SetDisabledWrongValueAssigment(true);
    // Not shortened to 9: once refusal is on, one bad character rejects the text and the old value
    // stays.
    EXPECT_FALSE(s->SetValueWithCheck(QStringLiteral("9x")));
    EXPECT_EQ(s->Value(), QStringLiteral("12345"));
    EXPECT_FALSE(s->NewValueIsPossibleAssignIn(QStringLiteral("9x")));
    EXPECT_TRUE(s->NewValueIsPossibleAssignIn(QStringLiteral("98")));
}

// A string item can be written and read as a number. The text is what is stored, so digits beyond
// the decimals set here are gone when it is read back.
TEST(TypedParamItems, StringFloatViews)
{
    TLocaleGuard c(QLocale::c());
    auto s = MakeItem<TStringParamItem>();
    s->SetDecimalNum(2);
    EXPECT_TRUE(s->SetValueAsFloat(3.14159));
    EXPECT_EQ(s->Value(), QStringLiteral("3.14"));
    double v = 0;
    EXPECT_TRUE(s->GetValueAsFloat(v));
    EXPECT_DOUBLE_EQ(v, 3.14);
    s->SetValue(QStringLiteral("n/a"));
    EXPECT_FALSE(s->GetValueAsFloat(v));
    // -1 is the integer answer for a text that is no number; the float view reports the same case
    // by returning false.
    EXPECT_EQ(GetParamItemValueAsInteger(s.get()), -1);
    s->SetValueInStr(QStringLiteral("raw text"));
    EXPECT_EQ(s->Value(), QStringLiteral("raw text"));
    EXPECT_EQ(s->ValueInString(), QStringLiteral("raw text"));
}

// Assign brings the value, default and saved texts, and sends the events that a normal assignment
// sends.
TEST(TypedParamItems, StringAssignGoesThroughTheDestinationsAssignment)
{
    auto src = MakeItem<TStringParamItem>(1);
    src->SetValue(QStringLiteral("abc"));
    src->SetDefaultValue(QStringLiteral("d"));
    src->SetSavedValue(QStringLiteral("s"));
    auto dst = MakeItem<TStringParamItem>(2);
    TLinkRecorder rec;
    dst->RegisterLink(rec.Link.get());
    dst->Assign(src.get());
    EXPECT_EQ(dst->Value(), QStringLiteral("abc"));
    EXPECT_EQ(dst->DefaultValue(), QStringLiteral("d"));
    EXPECT_EQ(dst->SavedValue(), QStringLiteral("s"));
    EXPECT_GE(rec.Count(QStringLiteral("value")), 1) << "the assignment notifies";
    dst->SetValue(QStringLiteral("zz"));
    // The copied text went through the normal assignment, so undo can return to it after zz.
    dst->SetValueToLast();
    EXPECT_EQ(dst->Value(), QStringLiteral("abc"));

    // A destination whose own limits refuse the text keeps its value until the
    // settings (limits included) are copied over it.
    auto strict = MakeItem<TStringParamItem>(3);
    auto *eq = strict->EqualValueLimit();
    eq->SetEqualValue(QStringLiteral("only"));
    eq->SetLimitCheckOn(true);
    // The refusal is switched on with a rule that abc breaks, so the text cannot get in by the
    // ordinary assignment.
    strict->SetDisabledWrongValueAssigment(true);
    strict->Assign(src.get());
    EXPECT_EQ(strict->Value(), QStringLiteral("abc")) << "the base copy brings the text";
    // The rule was replaced by the source's, so the text only is no longer required of this item.
    EXPECT_EQ(strict->EqualValueLimit()->EqualValue(), QString());
}
