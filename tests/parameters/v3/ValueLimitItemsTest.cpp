/*
 * Checks single limit rules for float, integer, byte and text values by asking each rule directly
 * rather than through a list's own decision. A typical test makes a rule with a list's Add or
 * AddEqual, sets its switches, bounds and unit codes, and compares the verdict or stored number
 * with a table of cases whose text labels a failure. Lists built on a null owner have no unit
 * converter, so the conversion tests hand the list a TLimitsTestOwner that carries one. Other
 * tests follow the change callback, the display name, the dependence value and Assign.
 */
#include "LimitsTestOwner.h"
#include "ValueLimitItems.h"
#include "ValueLimitLists.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// NaN compares unequal even to itself and fails each ordered comparison, so the NaN cases need
// their own expected results, both as a checked value and as a bound.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The conversion cases rely on DegC and DegF converting into each other, and on Metre belonging to
// another unit class, so that converting between it and the other two fails.
constexpr uint8_t DegC = 32;
constexpr uint8_t DegF = 33;
constexpr uint8_t Metre = 45;

// The shape also decides how the rule must be created: Equal goes with AddEqual, the other shapes
// with Add.
enum TShape { Range, MaxOnly, MinOnly, NoCheck, Equal };

// Sets the checks, bounds and master switch of a numeric rule.
void Shape(TNumTypeMaxMinLimitItem *r, TShape shape, double min, double max, bool enabled = true)
{
    r->SetLimitCheckOnEnabled(enabled);
    // An equal rule holds one number in both bounds, so writing the maximum is enough and min is
    // not used. SetLimitCheckOn has an effect here because the rule came from AddEqual; on a
    // max/min rule it does nothing.
    if (shape == Equal) {
        r->SetLimitCheckOn(true);
        r->SetMaxValueInFloat(max);
        return;
    }
    // NoCheck matches neither condition, so both switches end up off. The bounds below are written
    // regardless of the switches, so a bound that is consulted while its check is off changes the
    // verdict.
    r->SetMaxValueCheckOn(shape == Range || shape == MaxOnly);
    r->SetMinValueCheckOn(shape == Range || shape == MinOnly);
    r->SetMaxValueInFloat(max);
    r->SetMinValueInFloat(min);
}

} // namespace

// Runs one table against float rules with the unit check left off, so the unit code 0 passed to
// the check plays no part. Bounds are inclusive: 10 passes a range of 0 to 10 and 10.001 does not.
// A rule whose master switch or checks are off allows any value in the table.
TEST(ValueLimitItems, NumericRulesCheckEveryKindAndBoundInclusively)
{
    struct Case { const char *what; TShape shape; double min, max; bool enabled; double value; bool ok; };
    const Case cases[] = {
        {"range low bound", Range, 0, 10, true, 0, true},
        {"range high bound", Range, 0, 10, true, 10, true},
        {"range inside", Range, 0, 10, true, 5, true},
        {"range below", Range, 0, 10, true, -0.001, false},
        {"range above", Range, 0, 10, true, 10.001, false},
        {"range NaN", Range, 0, 10, true, NaN, false},
        {"range switched off", Range, 0, 10, false, -100, true},
        {"no check on", NoCheck, 0, 10, true, 1e9, true},
        {"max only at bound", MaxOnly, 0, 10, true, 10, true},
        {"max only above", MaxOnly, 0, 10, true, 10.5, false},
        {"max only far below", MaxOnly, 0, 10, true, -1e9, true},
        {"min only at bound", MinOnly, 0, 10, true, 0, true},
        {"min only below", MinOnly, 0, 10, true, -0.1, false},
        {"min only far above", MinOnly, 0, 10, true, 1e9, true},
        {"equal", Equal, 0, 1.5, true, 1.5, true},
        {"equal nearly", Equal, 0, 1.5, true, 1.5000001, false},
        {"equal NaN", Equal, 0, 1.5, true, NaN, false},
        {"equal switched off", Equal, 0, 1.5, false, 7, true},
    };
    // One list can hold the rules of all cases because each rule is asked on its own; the rules
    // added earlier have no influence.
    TFloatParamMaxMinEqLimitItems list(nullptr);
    for (const Case &c : cases) {
        TFloatParamMaxMinLimitItem *r = c.shape == Equal ? list.AddEqual() : list.Add();
        Shape(r, c.shape, c.min, c.max, c.enabled);
        EXPECT_EQ(r->IsValueInLimit(0, c.value), c.ok) << c.what;
        // The rule remembers its last verdict, so this must be read before the next check on the
        // same rule.
        EXPECT_EQ(r->IsValueCheckOkAtLast(), c.ok) << c.what;
        float single = static_cast<float>(c.value);
        // The single precision form is asked only when the value survives the conversion
        // unchanged. 10.5 does; 1.5000001 becomes a slightly different number and could earn
        // another verdict. NaN is skipped too, since it does not equal itself.
        if (static_cast<double>(single) == c.value) {
            EXPECT_EQ(r->DoIsValueInLimit(uint8_t(0), single), c.ok) << c.what << " (single)";
        }
    }
}

// The tables hold equal rules through the max/min pointer type, which works because the equal
// classes derive from the max/min ones. One loop can then drive both kinds.
TEST(ValueLimitItems, IntegerAndByteRulesCheckTheirValues)
{
    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    TIntegerParamMaxMinLimitItem *range = ints.Add();
    range->SetMaxValueCheckOn(true);
    range->SetMinValueCheckOn(true);
    range->SetMinValue(-5);
    range->SetMaxValue(7);
    TIntegerParamEqualLimitItem *eq = ints.AddEqual();
    eq->SetLimitCheckOn(true);
    eq->SetEqualValue(-3);
    struct IntCase { TIntegerParamMaxMinLimitItem *rule; int32_t value; bool ok; };
    const IntCase intCases[] = {{range, -5, true}, {range, 7, true}, {range, 8, false}, {range, -6, false},
                                {eq, -3, true},    {eq, -2, false}};
    for (const IntCase &c : intCases) {
        // Integer and byte rules take the value first and the unit code second, the reverse of the
        // float rule's order. Both arguments are numbers, so swapping them may still compile.
        EXPECT_EQ(c.rule->IsValueInLimit(c.value, 0), c.ok) << c.value;
    }

    TByteParamMaxMinEqLimitItems bytes(nullptr);
    TByteParamMaxMinLimitItem *max = bytes.Add();
    // The minimum check stays off, so 0 passes whatever the lower bound holds.
    max->SetMaxValueCheckOn(true);
    max->SetMaxValue(100);
    TByteParamEqualLimitItem *beq = bytes.AddEqual();
    beq->SetLimitCheckOn(true);
    beq->SetEqualValue(200);
    struct ByteCase { TByteParamMaxMinLimitItem *rule; uint8_t value; bool ok; };
    const ByteCase byteCases[] = {{max, 100, true}, {max, 101, false}, {max, 0, true}, {beq, 200, true}, {beq, 201, false}};
    for (const ByteCase &c : byteCases) {
        // The cast makes a failure print a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(c.rule->IsValueInLimit(c.value, 0), c.ok) << int(c.value);
    }
}

// Whole-number rules keep their bounds as doubles and convert when the typed getter reads them.
// The fraction is dropped toward zero, so 7.9 reads as 7 and -7.9 as -7, not -8.
TEST(ValueLimitItems, WholeNumberBoundsTruncateTowardZero)
{
    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    TIntegerParamMaxMinLimitItem *r = ints.Add();
    r->SetMinValue(-5);
    EXPECT_EQ(r->MinValueInFloat(), -5);
    r->SetMaxValueInFloat(7.9);
    EXPECT_EQ(r->MaxValue(), 7);
    r->SetMaxValueInFloat(-7.9);
    EXPECT_EQ(r->MaxValue(), -7);
    // NaN has no whole-number counterpart; the typed getter answers 0 for it.
    r->SetMaxValueInFloat(NaN);
    EXPECT_EQ(r->MaxValue(), 0);
    r->SetMaxValueInFloat(1e300); // beyond every whole type: no undefined conversion
    (void)r->MaxValue();
    // A write equal to the truncated bound keeps the stored double.
    r->SetMaxValueInFloat(7.9);
    r->SetMaxValue(7);
    EXPECT_EQ(r->MaxValueInFloat(), 7.9);

    TByteParamMaxMinEqLimitItems bytes(nullptr);
    TByteParamMaxMinLimitItem *b = bytes.Add();
    // A byte bound is truncated and then wrapped modulo 256: 257 reads as 1, and -1 below reads as
    // 255.
    b->SetMaxValueInFloat(257.0);
    EXPECT_EQ(b->MaxValue(), 1);
    b->SetMinValueInFloat(-1);
    EXPECT_EQ(b->MinValue(), 255);
}

// An equal rule keeps its two bounds and its two unit codes the same, whichever setter is used.
// The test therefore writes through one name and reads through another.
TEST(ValueLimitItems, EqualRulesMoveBothBoundsAndUnitCodes)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    TFloatParamEqualLimitItem *eq = list.AddEqual();
    EXPECT_TRUE(eq->EqModeOn());
    eq->SetEqualValue(2);
    EXPECT_EQ(eq->MinValueInFloat(), 2);
    // Writing the minimum must move the maximum as well, otherwise the rule would turn into a
    // range from 3 to 2.
    eq->SetMinValueInFloat(3);
    EXPECT_EQ(eq->MaxValueInFloat(), 3);
    eq->SetEqualValueUnitCode(Metre);
    EXPECT_EQ(eq->MinValueUnitCode(), Metre);
    eq->SetMinValueUnitCode(DegC);
    EXPECT_EQ(eq->MaxValueUnitCode(), DegC);
    eq->SetLimitCheckOn(true);
    EXPECT_TRUE(eq->MaxValueCheckOn() && eq->MinValueCheckOn());

    // On a max/min rule the equal-only writers do nothing.
    TFloatParamMaxMinLimitItem *r = list.Add();
    r->SetEqualValueUnitCode(Metre);
    r->SetLimitCheckOn(true);
    EXPECT_EQ(r->MaxValueUnitCode(), 0);
    EXPECT_FALSE(r->MaxValueCheckOn() || r->MinValueCheckOn());
    // On a max/min rule the two unit codes are independent, so the minimum's code stays 0 here.
    r->SetMaxValueUnitCode(Metre);
    EXPECT_EQ(r->MinValueUnitCode(), 0);
}

// Varies the unit check, automatic conversion and the presence of a converter. With the unit check
// off the raw numbers are compared. With it on, a value in another unit is converted if that is
// possible and refused otherwise.
TEST(ValueLimitItems, UnitCodesTakePartInTheCheckByTheRuleSettings)
{
    // The owners below receive just the pointer from get(), so the converter is declared ahead of
    // them and outlives them.
    auto converter = NewTestConverter();
    struct Case {
        const char *what;
        bool unitCheck, autoConvert, converter;
        TShape shape;
        uint8_t minUnit, maxUnit;
        double min, max;
        double value;
        uint8_t unit;
        bool ok;
    };
    // 100 DegC is 212 DegF, so against a maximum of 100 DegC, 211 DegF passes and 213 DegF fails.
    // With units ignored, 150 DegF is refused because 150 exceeds 100, although it is only about
    // 65.6 DegC. The cases on a bound pass only if rounding in the conversion does not push an
    // equal value past the inclusive limit.
    const Case cases[] = {
        {"units ignored: raw number compared", false, true, true, MaxOnly, DegC, DegC, 0, 100, 150, DegF, false},
        {"units ignored: raw number inside", false, true, true, MaxOnly, DegC, DegC, 0, 100, 50, DegF, true},
        {"no conversion: other unit refused", true, false, true, MaxOnly, DegC, DegC, 0, 100, 50, DegF, false},
        {"no conversion: own unit compared", true, false, true, MaxOnly, DegC, DegC, 0, 100, 50, DegC, true},
        {"no conversion: own unit outside", true, false, true, MaxOnly, DegC, DegC, 0, 100, 101, DegC, false},
        {"no converter: own unit compared", true, true, false, MaxOnly, DegC, DegC, 0, 100, 50, DegC, true},
        {"no converter: other unit refused", true, true, false, MaxOnly, DegC, DegC, 0, 100, 50, DegF, false},
        {"converted inside", true, true, true, MaxOnly, DegC, DegC, 0, 100, 211, DegF, true},
        {"converted outside", true, true, true, MaxOnly, DegC, DegC, 0, 100, 213, DegF, false},
        {"other unit class refused", true, true, true, MaxOnly, DegC, DegC, 0, 100, 50, Metre, false},
        {"min only converted", true, true, true, MinOnly, DegC, DegC, 0, 100, 31, DegF, false},
        {"range, each bound in its unit", true, true, true, Range, DegC, DegF, 0, 212, 50, DegC, true},
        {"range, below the low bound", true, true, true, Range, DegC, DegF, 0, 212, -1, DegC, false},
        {"range, above the high bound", true, true, true, Range, DegC, DegF, 0, 212, 101, DegC, false},
        {"range, on the high bound held in another unit", true, true, true, Range, DegC, DegF, 0, 212, 100, DegC, true},
        {"range, on the low bound held in another unit", true, true, true, Range, DegF, DegC, 32, 100, 0, DegC, true},
        {"range, on the low bound converted", true, true, true, Range, DegC, DegF, 0, 212, 32, DegF, true},
        {"max only, on the bound converted", true, true, true, MaxOnly, DegC, DegC, 0, 100, 212, DegF, true},
        {"min only, on the bound converted", true, true, true, MinOnly, DegC, DegC, 0, 100, 32, DegF, true},
        {"equal converted", true, true, true, Equal, DegC, DegC, 0, 0, 32, DegF, true},
        {"equal not convertible", true, true, true, Equal, DegC, DegC, 0, 0, 0, Metre, false},
    };
    for (const Case &c : cases) {
        TLimitsTestOwner owner;
        // With no converter, automatic conversion has nothing to work with, and the rule falls
        // back to accepting just its own unit.
        owner.Converter = c.converter ? converter.get() : nullptr;
        auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
        TFloatParamMaxMinLimitItem *r = c.shape == Equal ? list->AddEqual() : list->Add();
        Shape(r, c.shape, c.min, c.max);
        r->SetCheckUnitCodeOn(c.unitCheck);
        r->SetAutoConvertAtUnitCodeOn(c.autoConvert);
        // An equal rule has one unit code for both bounds, so the table's maxUnit is used and
        // minUnit is ignored.
        if (c.shape == Equal) {
            r->SetEqualValueUnitCode(c.maxUnit);
        } else {
            r->SetMaxValueUnitCode(c.maxUnit);
            r->SetMinValueUnitCode(c.minUnit);
        }
        EXPECT_EQ(r->IsValueInLimit(c.unit, c.value), c.ok) << c.what;
    }

    // Whole-number rules convert through the same check: both bounds inclusive.
    TLimitsTestOwner owner;
    owner.Converter = converter.get();
    // Taking the common numeric base lets the same setup serve integer and byte rules. The low
    // bound is 0 DegC and the high bound 212 DegF, so a value must be brought into two different
    // units to be judged.
    const auto shapeInUnits = [](TNumTypeMaxMinLimitItem *r) {
        Shape(r, Range, 0, 212);
        r->SetCheckUnitCodeOn(true);
        r->SetAutoConvertAtUnitCodeOn(true);
        r->SetMinValueUnitCode(DegC);
        r->SetMaxValueUnitCode(DegF);
    };
    auto *ints = new TIntegerParamMaxMinEqLimitItems(&owner);
    TIntegerParamMaxMinLimitItem *i = ints->Add();
    shapeInUnits(i);
    auto *bytes = new TByteParamMaxMinEqLimitItems(&owner);
    TByteParamMaxMinLimitItem *b = bytes->Add();
    shapeInUnits(b);
    // 100 DegC equals the high bound and 32 DegF equals the low bound, while 101 DegC is 213.8
    // DegF and lies outside. The casts select the value type of the call.
    EXPECT_TRUE(i->IsValueInLimit(int32_t(100), DegC));
    EXPECT_TRUE(i->IsValueInLimit(int32_t(32), DegF));
    EXPECT_FALSE(i->IsValueInLimit(int32_t(101), DegC));
    EXPECT_TRUE(b->IsValueInLimit(uint8_t(100), DegC));
    EXPECT_TRUE(b->IsValueInLimit(uint8_t(32), DegF));
    // 31 DegF is about -0.56 DegC. Truncated to a whole number it would become 0 and pass, so the
    // comparison has to use the fractional result even for a byte rule.
    EXPECT_FALSE(b->IsValueInLimit(uint8_t(31), DegF));
}

TEST(ValueLimitItems, ConversionNeedsTheListOwnersConverter)
{
    // A rule outside any list compares its own unit and refuses every other one.
    TFloatParamMaxMinLimitItem loose;
    loose.SetMaxValueCheckOn(true);
    loose.SetMaxValueInFloat(100);
    loose.SetCheckUnitCodeOn(true);
    loose.SetMaxValueUnitCode(DegC);
    EXPECT_TRUE(loose.IsValueInLimit(DegC, 50));
    EXPECT_FALSE(loose.IsValueInLimit(DegF, 50));
    // Writing a bound with a unit code obeys the same condition as checking a value: without a way
    // to convert DegF into the bound's DegC, the write is refused and returns false.
    EXPECT_FALSE(loose.SetMaxValue(DegF, 50.0));
}

// SetMaxValue and SetMinValue with a unit code convert the number into the bound's own unit before
// storing it. When they return false, the bound keeps its former number.
TEST(ValueLimitItems, SetMaxAndMinValueFollowTheUnitSettings)
{
    auto converter = NewTestConverter();
    struct Case { const char *what; bool unitCheck, autoConvert, converter; uint8_t unit; double value; bool ok; double stored; };
    // 50 DegF converts to (50 - 32) * 5 / 9 = 10, which is what the bound stores. A stored value
    // of 100 marks a refused write.
    const Case cases[] = {
        {"units ignored", false, false, false, DegF, 50, true, 50},
        {"own unit only: refused", true, false, true, DegF, 50, false, 100},
        {"own unit only: taken", true, false, true, DegC, 60, true, 60},
        {"conversion without converter: refused", true, true, false, DegF, 50, false, 100},
        {"conversion without converter: own unit", true, true, false, DegC, 70, true, 70},
        {"converted", true, true, true, DegF, 50, true, 10},
        {"not convertible", true, true, true, Metre, 50, false, 100},
    };
    for (const Case &c : cases) {
        TLimitsTestOwner owner;
        owner.Converter = c.converter ? converter.get() : nullptr;
        auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
        TFloatParamMaxMinLimitItem *r = list->Add();
        // Both bounds start at 100, a number that no accepted case stores, so a refused write can
        // be told from an accepted one.
        r->SetMaxValueInFloat(100);
        r->SetMinValueInFloat(100);
        r->SetMaxValueUnitCode(DegC);
        r->SetMinValueUnitCode(DegC);
        r->SetCheckUnitCodeOn(c.unitCheck);
        r->SetAutoConvertAtUnitCodeOn(c.autoConvert);
        EXPECT_EQ(r->SetMaxValue(c.unit, c.value), c.ok) << c.what;
        // A tolerance is used because a converted number may carry a rounding error.
        EXPECT_NEAR(r->MaxValueInFloat(), c.stored, 1e-9) << c.what;
        EXPECT_EQ(r->SetMinValue(c.unit, c.value), c.ok) << c.what;
        EXPECT_NEAR(r->MinValueInFloat(), c.stored, 1e-9) << c.what;
    }

    // The single, integer and byte forms store the same number.
    TFloatParamMaxMinEqLimitItems list(nullptr);
    TFloatParamMaxMinLimitItem *r = list.Add();
    // The unit check is off in this list, so the unit code 0 has no influence and the argument
    // types alone select the overload.
    EXPECT_TRUE(r->SetMaxValue(0, 2.5f));
    EXPECT_EQ(r->MaxValueInFloat(), 2.5);
    EXPECT_TRUE(r->SetMaxValue(0, int32_t(-4)));
    EXPECT_EQ(r->MaxValueInFloat(), -4);
    EXPECT_TRUE(r->SetMinValue(0, uint8_t(200)));
    EXPECT_EQ(r->MinValueInFloat(), 200);
    // An equal rule takes the value into both bounds.
    TFloatParamEqualLimitItem *eq = list.AddEqual();
    EXPECT_TRUE(eq->SetMaxValue(0, 9.0));
    EXPECT_EQ(eq->MinValueInFloat(), 9);
}

// GetFirstLimitInValue offers a value that the rule's settings yield: the minimum if its check is
// on, otherwise the maximum if that check is on. With neither on it returns false.
TEST(ValueLimitItems, FirstValueInsideTheRule)
{
    struct Case { const char *what; TShape shape; bool unitCheck; bool ok; double value; uint8_t unit; };
    // The maximum carries unit code 11 and the minimum 12, so the returned code shows which bound
    // was used. For the range that is -2.5 with code 12.
    const Case cases[] = {
        {"equal", Equal, true, true, 4, 11},
        {"range gives the minimum", Range, true, true, -2.5, 12},
        {"max only", MaxOnly, true, true, 4, 11},
        {"min only", MinOnly, true, true, -2.5, 12},
        {"unit code left alone without unit check", Range, false, true, -2.5, 99},
        {"nothing on", NoCheck, true, false, 77, 99},
    };
    TFloatParamMaxMinEqLimitItems list(nullptr);
    for (const Case &c : cases) {
        TFloatParamMaxMinLimitItem *r = c.shape == Equal ? list.AddEqual() : list.Add();
        Shape(r, c.shape, -2.5, 4, /*enabled*/ false); // the master switch is not consulted
        r->SetCheckUnitCodeOn(c.unitCheck);
        if (c.shape != Equal) {
            r->SetMaxValueUnitCode(11);
            r->SetMinValueUnitCode(12);
        } else {
            r->SetEqualValueUnitCode(11);
        }
        // 77 and 99 occur in neither bound nor its unit code. They must still be there when the
        // call fails, and 99 also when the unit check is off.
        double value = 77;
        uint8_t unit = 99;
        EXPECT_EQ(r->GetFirstLimitInValue(value, unit), c.ok) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        EXPECT_EQ(unit, c.unit) << c.what;
    }

    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    TIntegerParamMaxMinLimitItem *i = ints.Add();
    i->SetMinValueCheckOn(true);
    // The result passes through the same truncation as the typed getters: -7.9 comes out as -7,
    // and the byte bound 257.0 below as 1.
    i->SetMinValueInFloat(-7.9);
    int32_t iv = 0;
    uint8_t unit = 0;
    EXPECT_TRUE(i->GetFirstLimitInValue(iv, unit));
    EXPECT_EQ(iv, -7);
    TByteParamMaxMinEqLimitItems bytes(nullptr);
    TByteParamMaxMinLimitItem *b = bytes.Add();
    b->SetMaxValueCheckOn(true);
    b->SetMaxValueInFloat(257.0);
    uint8_t bv = 0;
    EXPECT_TRUE(b->GetFirstLimitInValue(bv, unit));
    EXPECT_EQ(bv, 1);
}

// The bounds of a text rule are single characters, and each character of the text is held against
// them. With both checks on the bounds are inclusive, but with one check on the bound itself is
// refused: "Az" passes the range, while "az" fails with only the maximum 'z' on. An empty text
// passes.
TEST(ValueLimitItems, TextRulesCheckEveryCharacter)
{
    struct Case { const char *what; bool maxOn, minOn; char16_t min, max; QString text; bool ok; };
    const Case cases[] = {
        {"max only, below", true, false, u'A', u'z', QStringLiteral("abc"), true},
        {"max only, bound is exclusive", true, false, u'A', u'z', QStringLiteral("az"), false},
        {"max only, empty", true, false, u'A', u'z', QString(), true},
        {"range inclusive", true, true, u'A', u'z', QStringLiteral("Az"), true},
        {"range, blank below", true, true, u'A', u'z', QStringLiteral("A z"), false},
        {"range, empty", true, true, u'A', u'z', QString(), true},
        {"range, code units unsigned", true, true, u'A', u'z', QString(QChar(0xE9)), false},
        {"min only, above", false, true, u'A', u'z', QStringLiteral("B"), true},
        {"min only, bound is exclusive", false, true, u'A', u'z', QStringLiteral("A"), false},
        {"nothing on", false, false, u'A', u'z', QStringLiteral("!!"), true},
    };
    TStringParamMaxMinEqLimitItems list(nullptr);
    for (const Case &c : cases) {
        TStringParamMaxMinLimitItem *r = list.Add();
        r->SetMaxValueCheckOn(c.maxOn);
        r->SetMinValueCheckOn(c.minOn);
        r->SetMinValue(QChar(c.min));
        r->SetMaxValue(QChar(c.max));
        EXPECT_EQ(r->IsValueInLimit(c.text), c.ok) << c.what;
        EXPECT_EQ(r->IsValueCheckOkAtLast(), c.ok) << c.what;
    }

    // An equal text rule compares the whole text, case included, instead of going through its
    // characters.
    TStringParamEqualLimitItem *eq = list.AddEqual();
    eq->SetEqualValue(QStringLiteral("Hello"));
    EXPECT_TRUE(eq->IsValueInLimit(QStringLiteral("anything"))); // checks off
    QString first;
    EXPECT_FALSE(eq->GetFirstLimitInValue(first));
    eq->SetLimitCheckOn(true);
    EXPECT_TRUE(eq->IsValueInLimit(QStringLiteral("Hello")));
    EXPECT_FALSE(eq->IsValueInLimit(QStringLiteral("hello")));
    EXPECT_TRUE(eq->GetFirstLimitInValue(first));
    EXPECT_EQ(first, QStringLiteral("Hello"));

    // No bounds are set here: 'A' and 'z' are what a new text rule starts with. The minimum is
    // offered first, and the maximum once the minimum check is off.
    TStringParamMaxMinLimitItem *range = list.Add();
    range->SetMaxValueCheckOn(true);
    range->SetMinValueCheckOn(true);
    EXPECT_TRUE(range->GetFirstLimitInValue(first));
    EXPECT_EQ(first, QStringLiteral("A"));
    range->SetMinValueCheckOn(false);
    EXPECT_TRUE(range->GetFirstLimitInValue(first));
    EXPECT_EQ(first, QStringLiteral("z"));
}

// The dependence value can be read and written as a number or as text. Numeric rules derive the
// text from the number; text rules derive the number from the text and answer -1 when it is not
// numeric.
TEST(ValueLimitItems, DependenceValueTextFollowsTheValueType)
{
    // The default locale is shared by the whole process, so it is saved here and put back at the
    // end. The EXPECT checks between do not return early, so the restoring line is reached after a
    // failed check too.
    QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // ',' is the user's separator
    TFloatParamMaxMinEqLimitItems numbers(nullptr);
    TFloatParamMaxMinLimitItem *n = numbers.Add();
    EXPECT_EQ(n->DependenceValueInFloat(), -1);
    EXPECT_EQ(n->DependenceValueInStr(), QStringLiteral("-1"));
    // The text form is written with a point even under the German locale, while reading accepts
    // both "2.25" and "1,5".
    n->SetDependenceValueInFloat(0.5);
    EXPECT_EQ(n->DependenceValueInStr(), QStringLiteral("0.5"));
    n->SetDependenceValueInStr(QStringLiteral("2.25"));
    EXPECT_EQ(n->DependenceValueInFloat(), 2.25);
    n->SetDependenceValueInStr(QStringLiteral("1,5"));
    EXPECT_EQ(n->DependenceValueInFloat(), 1.5);
    n->SetDependenceValueInStr(QStringLiteral("metric")); // no number: nothing
    EXPECT_EQ(n->DependenceValueInFloat(), 1.5);

    TStringParamMaxMinEqLimitItems texts(nullptr);
    TStringParamMaxMinLimitItem *t = texts.Add();
    t->SetDependenceValueInFloat(3); // ignored on a text rule
    EXPECT_EQ(t->DependenceValueInFloat(), -1);
    t->SetDependenceValueInStr(QStringLiteral("metric"));
    EXPECT_EQ(t->DependenceValueInStr(), QStringLiteral("metric"));
    EXPECT_EQ(t->DependenceValueInFloat(), -1);
    t->SetDependenceValueInStr(QStringLiteral("2.5"));
    EXPECT_EQ(t->DependenceValueInFloat(), 2.5);
    QLocale::setDefault(old);
}

// Each write runs twice: the first must raise one signal, the second, with the same value, none.
// The signal comes from the list, which passes itself as the sender.
TEST(ValueLimitItems, SettersSignalOnlyRealChanges)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    TFloatParamMaxMinLimitItem *r = list.Add();
    int changes = 0;
    list.SetOnChanged([&](QObject *sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    });
    // The NaN write follows the write of 3 so that its first run is a change. Its second run must
    // count as unchanged, which a plain inequality test would get wrong because NaN differs from
    // NaN.
    const std::function<void()> writes[] = {
        [&] { r->SetLimitCaption(QStringLiteral("Low")); },
        [&] { r->SetMaxValueInFloat(3); },
        [&] { r->SetMaxValueInFloat(NaN); },
        [&] { r->SetMaxValueUnitCode(7); },
        [&] { r->SetDependenceValueInFloat(2); },
        [&] { r->SetDependenceModeEnabled(true); },
        [&] { r->SetNoIndex(9); },
    };
    for (const auto &write : writes) {
        const int before = changes;
        write();
        EXPECT_EQ(changes, before + 1);
        write();
        EXPECT_EQ(changes, before + 1);
    }
    // Checking keeps its result without any signal.
    r->IsValueInLimit(0, 1);
    // The array size gives the expected total, one signal per setter, and the check just above
    // must have added none.
    EXPECT_EQ(changes, int(std::size(writes)));
}

// The name is built from NoIndex padded to two digits, followed by an underscore and the caption
// if there is one. NoIndex is taken from the position at creation, so the fourth rule gets 3.
TEST(ValueLimitItems, DisplayNameShowsNumberAndCaption)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    for (int i = 0; i < 4; ++i)
        list.Add();
    TFloatParamMaxMinLimitItem *r = list.GetItem(3);
    EXPECT_EQ(r->NoIndex(), 3);
    EXPECT_EQ(r->GetDisplayName(), QStringLiteral("LimitItem_03"));
    r->SetLimitCaption(QStringLiteral("Low"));
    EXPECT_EQ(r->GetDisplayName(), QStringLiteral("LimitItem_03_Low"));
    // Later moves keep the number taken at creation.
    list.MoveItem(3, 0);
    EXPECT_EQ(list.GetItem(0)->NoIndex(), 3);
}

TEST(ValueLimitItems, AssignCopiesEveryField)
{
    TFloatParamMaxMinEqLimitItems a(nullptr);
    TFloatParamMaxMinLimitItem *src = a.Add();
    // The source is filled with settings that set it apart from the untouched destination, so
    // equal snapshots afterwards come from the copy.
    src->SetLimitCaption(QStringLiteral("Range"));
    src->SetLimitCheckOnEnabled(false);
    src->SetCheckUnitCodeOn(true);
    src->SetAutoConvertAtUnitCodeOn(false);
    src->SetMaxValueCheckOn(true);
    src->SetMaxValueUnitCode(DegC);
    src->SetMinValueUnitCode(DegF);
    src->SetMaxValueInFloat(12.5);
    src->SetMinValueInFloat(-3);
    src->SetNoIndex(6);
    src->SetDependenceModeEnabled(true);
    src->SetDependenceValueInFloat(4);
    TFloatParamMaxMinEqLimitItems b(nullptr);
    TFloatParamMaxMinLimitItem *dst = b.Add();
    int changes = 0;
    b.SetOnChanged([&](QObject *) { ++changes; });
    dst->Assign(src);
    EXPECT_EQ(RuleSnapshot(dst), RuleSnapshot(src));
    // Assign changes many fields but reports once, so listeners do not see a half-copied rule.
    EXPECT_EQ(changes, 1);

    TStringParamMaxMinEqLimitItems texts(nullptr);
    TStringParamEqualLimitItem *tsrc = texts.AddEqual();
    tsrc->SetEqualValue(QStringLiteral("Hi"));
    // The equal text and the character bounds are separate fields of an equal text rule, so both
    // are set to be copied.
    tsrc->SetMaxValue(QLatin1Char('q'));
    tsrc->SetDependenceValueInStr(QStringLiteral("imperial"));
    TStringParamEqualLimitItem *tdst = texts.AddEqual();
    tdst->Assign(tsrc);
    EXPECT_EQ(RuleSnapshot(tdst), RuleSnapshot(tsrc));
}
