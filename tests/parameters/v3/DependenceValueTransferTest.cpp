/*
 * Checks how a source item's value plus an offset ends up in a target item's equal, maximum or
 * minimum limit. The transfer tests build typed items, put offsets into the fake dependence
 * settings where the target has them, call an Apply function and read the limit back. Offsets must
 * be in place before the call that uses them. The other tests take single steps by themselves:
 * converting the offset into the source's unit, reading an item's value as an integer, and finding
 * the item class for a type code.
 */
#include "ParamItemTestUtil.h"

#include "DependenceValueTransfer.h"

#include <gtest/gtest.h>

using namespace v3test;

namespace {

using TFloatTarget = TWithFakeDependences<TFloatParamItem>;
using TIntegerTarget = TWithFakeDependences<TIntegerParamItem>;

// The default unit 0 suits OnWithoutUnitCode, where the offset counts as a number already in the
// source's unit. Of the modes tested here, only OnWithSelfUnitCode gets its result from this unit.
TMaxMinEqOffsetSettings Offset(TDependenceMaxMinEqOffsetValueMode mode, double value, uint8_t unit = 0)
{
    TMaxMinEqOffsetSettings s;
    s.OffsetValueMode = mode;
    s.OffsetValue = value;
    s.OffsetValueUnitCode = unit;
    return s;
}

// The kind is used directly as the array index, so the equal, maximum and minimum offsets sit in
// separate slots and setting one leaves the others alone.
void SetOffset(TFakeDependences *deps, TMaxMinEqDependenceKind kind, TMaxMinEqOffsetSettings s)
{
    deps->Offsets[int(kind)] = s;
}

} // namespace

TEST(DependenceValueTransfer, FloatSourcePlusOffsetBecomesTheTargetsMaximum)
{
    auto source = MakeItem<TFloatParamItem>(1);
    source->SetValueUnitCode(45);
    source->SetValue(20.5);
    auto target = MakeItem<TFloatTarget>(2);
    SetOffset(target->Deps(), TMaxMinEqDependenceKind::Max, Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, 5));

    EXPECT_TRUE(ApplyMaxDependenceValue(source.get(), target.get(), 2));
    // 20.5 + 5 = 25.5. The position 2 passed to the call picks the second limit, so the first one
    // still holds 0.
    EXPECT_DOUBLE_EQ(target->MaxMinValueLimit2()->MaxValue(), 25.5);
    EXPECT_DOUBLE_EQ(target->MaxMinValueLimit1()->MaxValue(), 0) << "only the rule at the index";

    // A rule that checks units takes the value in the source's unit.
    auto *rule = target->MaxMinValueLimit1();
    // Rule and source both use unit 45 here, so the sum goes in without conversion.
    rule->SetCheckUnitCodeOn(true);
    rule->SetMaxValueUnitCode(45);
    EXPECT_TRUE(ApplyMaxDependenceValue(source.get(), target.get(), 1));
    EXPECT_DOUBLE_EQ(rule->MaxValue(), 25.5);
    // With automatic conversion off, a rule in unit 44 cannot take a value in unit 45. The refused
    // call must leave the 25.5 from the call before it.
    rule->SetMaxValueUnitCode(44);
    rule->SetAutoConvertAtUnitCodeOn(false);
    EXPECT_FALSE(ApplyMaxDependenceValue(source.get(), target.get(), 1)) << "the rule refuses another unit";
    EXPECT_DOUBLE_EQ(rule->MaxValue(), 25.5);

    // The minimum has its own offset: 20.5 - 2.5 = 18. The 5 stored for the maximum plays no part.
    SetOffset(target->Deps(), TMaxMinEqDependenceKind::Min, Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, -2.5));
    EXPECT_TRUE(ApplyMinDependenceValue(source.get(), target.get(), 2));
    EXPECT_DOUBLE_EQ(target->MaxMinValueLimit2()->MinValue(), 18);
}

TEST(DependenceValueTransfer, NothingIsWrittenWithoutAUsableLimit)
{
    auto source = MakeItem<TFloatParamItem>(1);
    source->SetValue(3);
    auto target = MakeItem<TFloatParamItem>(2);
    auto text = MakeItem<TStringParamItem>(3);

    // Maximum and minimum rules sit at positions 1 and 2, so 0, -1 and 3 are refused. Missing
    // items and text items on either side are refused as well.
    EXPECT_FALSE(ApplyMaxDependenceValue(source.get(), target.get(), 0)) << "position 0 is the equal rule's";
    EXPECT_DOUBLE_EQ(target->EqualValueLimit()->EqualValue(), 0);
    EXPECT_FALSE(ApplyMaxDependenceValue(source.get(), target.get(), -1));
    EXPECT_FALSE(ApplyMaxDependenceValue(source.get(), target.get(), 3));
    EXPECT_FALSE(ApplyMinDependenceValue(nullptr, target.get(), 1));
    EXPECT_FALSE(ApplyMinDependenceValue(source.get(), nullptr, 1));
    EXPECT_FALSE(ApplyMaxDependenceValue(text.get(), target.get(), 1));
    EXPECT_FALSE(ApplyMaxDependenceValue(source.get(), text.get(), 1));
    EXPECT_FALSE(ApplyEqDependenceValue(source.get(), text.get()));
    // Has to stand before the successful call below, which writes 3 into this same limit.
    EXPECT_DOUBLE_EQ(target->MaxMinValueLimit1()->MaxValue(), 0);

    // Without dependence settings the offset is 0.
    EXPECT_TRUE(ApplyMaxDependenceValue(source.get(), target.get(), 1));
    EXPECT_DOUBLE_EQ(target->MaxMinValueLimit1()->MaxValue(), 3);
}

TEST(DependenceValueTransfer, EqualDependenceNeedsAnEqualRuleAtPositionZero)
{
    auto source = MakeItem<TIntegerParamItem>(1);
    source->SetValue(6);
    auto target = MakeItem<TIntegerTarget>(2);
    // The two offsets differ widely so that reading the wrong slot shows: the equal offset gives
    // 7, the maximum's would give 106.
    SetOffset(target->Deps(), TMaxMinEqDependenceKind::Eq, Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, 1.9));
    SetOffset(target->Deps(), TMaxMinEqDependenceKind::Max, Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, 100));
    EXPECT_TRUE(ApplyEqDependenceValue(source.get(), target.get()));
    EXPECT_EQ(target->EqualValueLimit()->EqualValue(), 7) << "the equal settings' offset, truncated";

    // After Clear the single rule from Add() takes position 0. It is not an equal rule, so
    // position alone is not enough: the call answers false and the rule's maximum stays 0.
    target->ValueLimits()->Clear();
    target->ValueLimits()->Add();
    EXPECT_FALSE(ApplyEqDependenceValue(source.get(), target.get()));
    EXPECT_EQ(target->ValueLimits()->GetItem(0)->MaxValue(), 0);
}

// The source's type decides where a fraction is lost. A float source adds first, so 2.7 + 0.6 =
// 3.3 gives 3, where cutting each part first would give 2. An integer source cuts the offset
// towards zero first: -2.9 becomes -2 and 7 - 2 = 5. A byte source cuts 300.7 to 300 and keeps 300
// - 256 = 44; the sum 44 + 250 = 294 is not cut to a byte again.
TEST(DependenceValueTransfer, WholeNumberPairs)
{
    struct Case { TV3ParamValueType src; double srcValue; TV3ParamValueType tgt; double offset; double max; };
    const Case cases[] = {
        {pvt_Float, 2.7, pvt_Integer, 0.6, 3},     // (offset + value) truncated
        {pvt_Float, 2.7, pvt_Byte, 0.6, 3},
        {pvt_Float, -2.7, pvt_Float, 0.5, -2.2},   // float stays float
        {pvt_Integer, 7, pvt_Float, 2.9, 9},       // offset truncated, then added
        {pvt_Integer, 7, pvt_Integer, -2.9, 5},
        {pvt_Byte, 250, pvt_Integer, 300.7, 294},  // offset's low 8 bits (44) plus the byte
        {pvt_Byte, 3, pvt_Float, 1.5, 4},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TBaseParamItem> source(
            CreateParamItemOfClass(ParamItemClassOfValueType(c.src), nullptr, 1));
        source->SetValueAsFloat(c.srcValue);
        std::unique_ptr<TBaseParamItem> target;
        // Fetched from the concrete type, because the base pointer does not offer Deps(). Moving
        // the smart pointer leaves the item where it is, so this pointer stays valid.
        TFakeDependences *deps = nullptr;
        if (c.tgt == pvt_Float) {
            auto t = MakeItem<TFloatTarget>(2);
            deps = t->Deps();
            target = std::move(t);
        } else if (c.tgt == pvt_Integer) {
            auto t = MakeItem<TIntegerTarget>(2);
            deps = t->Deps();
            target = std::move(t);
        } else {
            auto t = MakeItem<TWithFakeDependences<TByteParamItem>>(2);
            deps = t->Deps();
            target = std::move(t);
        }
        SetOffset(deps, TMaxMinEqDependenceKind::Max, Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, c.offset));
        EXPECT_TRUE(ApplyMaxDependenceValue(source.get(), target.get(), 1)) << int(c.src) << "->" << int(c.tgt);
        // The common number rule reads the maximum as a double whatever the target's type, so one
        // comparison serves all rows. Position 1 is the one passed to the Apply call.
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(target->ValueLimits()->GetItem(1));
        ASSERT_NE(rule, nullptr);
        EXPECT_DOUBLE_EQ(rule->MaxValueInFloat(), c.max) << int(c.src) << "->" << int(c.tgt);
    }
}

TEST(DependenceValueTransfer, OffsetInTheSourcesUnit)
{
    auto conv = MakeConverter();
    double barToPsi = 0;
    // The factor comes from the converter itself, so the expected results below follow its own
    // precision instead of a typed constant.
    ASSERT_TRUE(conv->ConvertValueByUnitCode(1, 7, 6, barToPsi));
    auto target = MakeItem<TFloatParamItem>();
    target->SetValueUnitCode(7);

    struct Case { TDependenceMaxMinEqOffsetValueMode mode; uint8_t offsetUnit; bool converter; double result; };
    const Case cases[] = {
        {dpeMMEqOffsetVMode_Off, 7, true, 0},
        {dpeMMEqOffsetVMode_OnWithoutUnitCode, 7, true, 2},
        {dpeMMEqOffsetVMode_OnWithSelfUnitCode, 7, true, 2 * barToPsi},
        {dpeMMEqOffsetVMode_OnWithSelfUnitCode, 32, true, 0},  // degC does not convert to psi: no offset
        {dpeMMEqOffsetVMode_OnWithSelfUnitCode, 7, false, 2},  // without a converter as it is
        {dpeMMEqOffsetVMode_SelfParamItemUnitCode, 11, true, 2 * barToPsi}, // from the target's bar
        {TDependenceMaxMinEqOffsetValueMode(9), 7, true, 0},
    };
    for (const Case &c : cases) {
        // Set on every pass, also to null, so no row inherits the converter of the row before. The
        // converter is declared before the items that point to it and is therefore destroyed after
        // them.
        target->SetValueConverterComp(c.converter ? conv.get() : nullptr);
        const TMaxMinEqOffsetSettings s = Offset(c.mode, 2, c.offsetUnit);
        EXPECT_NEAR(GetMaxMinEqOffsetValue(target.get(), &s, 6), c.result, 1e-9) << int(c.mode);
    }
    const TMaxMinEqOffsetSettings on = Offset(dpeMMEqOffsetVMode_OnWithoutUnitCode, 2);
    // A missing item or missing settings count as no offset, even though the mode is on.
    EXPECT_EQ(GetMaxMinEqOffsetValue(nullptr, &on, 6), 0);
    EXPECT_EQ(GetMaxMinEqOffsetValue(target.get(), nullptr, 6), 0);

    // Through the target's own settings, into a limit.
    auto withDeps = MakeItem<TFloatTarget>();
    withDeps->SetValueConverterComp(conv.get());
    SetOffset(withDeps->Deps(), TMaxMinEqDependenceKind::Max, Offset(dpeMMEqOffsetVMode_OnWithSelfUnitCode, 1, 7));
    auto source = MakeItem<TFloatParamItem>();
    source->SetValueUnitCode(6);
    source->SetValue(10);
    EXPECT_NEAR(GetMaxMinEqOffsetValue(withDeps.get(), TMaxMinEqDependenceKind::Max, 6), barToPsi, 1e-9);
    // The conversion comes first and the cut to a whole number after it: 1 bar is about 14.5 psi,
    // which gives 14.
    EXPECT_EQ(GetMaxMinEqOffsetValueInInteger(withDeps.get(), TMaxMinEqDependenceKind::Max, 6), int32_t(barToPsi));
    EXPECT_TRUE(ApplyMaxDependenceValue(source.get(), withDeps.get(), 1));
    // The source holds 10 psi and the offset is 1 bar, so the offset must be converted before the
    // two are added.
    EXPECT_NEAR(withDeps->MaxMinValueLimit1()->MaxValue(), 10 + barToPsi, 1e-9);
}

// Fractions are cut towards zero, so -2.7 gives -2 and not -3, and a byte of 200 stays positive.
// Text gives -1 even when it reads "12", as does a missing item, so callers cannot tell this
// answer from a real value of -1.
TEST(DependenceValueTransfer, ValueAsInteger)
{
    auto f = MakeItem<TFloatParamItem>();
    f->SetValue(-2.7);
    auto i = MakeItem<TIntegerParamItem>();
    i->SetValue(-5);
    auto b = MakeItem<TByteParamItem>();
    b->SetValue(200);
    auto s = MakeItem<TStringParamItem>();
    s->SetValue(QStringLiteral("12"));
    EXPECT_EQ(GetParamItemValueAsInteger(f.get()), -2);
    EXPECT_EQ(GetParamItemValueAsInteger(i.get()), -5);
    EXPECT_EQ(GetParamItemValueAsInteger(b.get()), 200);
    EXPECT_EQ(GetParamItemValueAsInteger(s.get()), -1);
    EXPECT_EQ(GetParamItemValueAsInteger(nullptr), -1);
}

TEST(DependenceValueTransfer, ItemClassesOfTypes)
{
    const auto f = TMyCollectionItemClass::Of<TFloatParamItem>();
    const auto i = TMyCollectionItemClass::Of<TIntegerParamItem>();
    const auto b = TMyCollectionItemClass::Of<TByteParamItem>();
    const auto s = TMyCollectionItemClass::Of<TStringParamItem>();
    const auto base = TMyCollectionItemClass::Of<TBaseParamItem>();

    EXPECT_EQ(ParamItemClassOfValueType(pvt_Float), f);
    EXPECT_EQ(ParamItemClassOfValueType(pvt_Integer), i);
    EXPECT_EQ(ParamItemClassOfValueType(pvt_Byte), b);
    EXPECT_EQ(ParamItemClassOfValueType(pvt_String), s);
    EXPECT_EQ(ParamItemClassOfValueType(4), base);

    // The segmented types share the byte item's class. Adding 128 to the integer type does not
    // change its class, while 7 and 255 end at the base class.
    struct Case { uint8_t type; TMyCollectionItemClass cls; };
    const Case cases[] = {
        {ptype_Float, f},           {ptype_Integer, i},         {ptype_Byte, b},
        {ptype_String, s},          {ptype_Segmented, b},       {ptype_Segmented_DC_BA, b},
        {ptype_Segmented_D_C_BA, b}, {128 + ptype_Integer, i},  {7, base},
        {255, base},
    };
    for (const Case &c : cases) {
        // The type is printed as an int because a uint8_t would be streamed as a character.
        EXPECT_EQ(ParamItemClassOfRealParamType(c.type), c.cls) << int(c.type);
    }
}
