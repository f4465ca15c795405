/*
 * Exercises a rule that checks values against a lower and an upper bound, each with its own
 * switch, plus one switch for the whole check. The table test hands each case a fresh rule, so a
 * case starts from the defaults and leaves nothing behind. The other two tests cover how bound
 * texts follow the locale, how often changes are reported and what Assign carries over.
 */
#include "CheckOnOffSettings.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Passes nullptr as the argument of CreateIn; the caller owns the rule through the unique_ptr.
std::unique_ptr<TCheckOnOffMaxMinEqSettingsItem> CheckOnOffRule()
{
    return std::unique_ptr<TCheckOnOffMaxMinEqSettingsItem>(
        TMyCollectionItem::CreateIn<TCheckOnOffMaxMinEqSettingsItem>(nullptr));
}

struct CheckOnOffCase
{
    const char *Name;
    // The generic lambdas in the table fit here because they are called with exactly this
    // reference type.
    std::function<void(TCheckOnOffMaxMinEqSettingsItem &)> Check;
};

} // namespace

TEST(CheckOnOffSettings, EdgeCasesHold)
{
    const std::vector<CheckOnOffCase> cases = {
        {"only a minimum of 5; inactive accepts all",
         [](auto &r) {
             r.SetMinValue(5);
             r.SetMinValueCheckOn(true);
             EXPECT_TRUE(r.IsValueInLimit(5.0));
             EXPECT_TRUE(r.IsValueInLimit(7.5));
             EXPECT_FALSE(r.IsValueInLimit(4.99));
             // Reports the outcome of the latest IsValueInLimit call, the rejected 4.99, so it
             // must stay right after that call.
             EXPECT_FALSE(r.IsValueCheckOkAtLast());
             r.SetLimitCheckOnEnabled(false);
             EXPECT_TRUE(r.IsValueInLimit(4.99));
         }},
        {"first accepted value: minimum of a range, else the bound that is on, else none",
         [](auto &r) {
             r.SetMinValue(1);
             r.SetMaxValue(3);
             r.SetMinValueCheckOn(true);
             r.SetMaxValueCheckOn(true);
             EXPECT_EQ(r.GetFirstLimitInOkValue(), 1.0);
             // The range 1 to 3 gave its minimum; with the minimum off, 3 is the bound left.
             r.SetMinValueCheckOn(false);
             EXPECT_EQ(r.GetFirstLimitInOkValue(), 3.0);
             EXPECT_EQ(r.GetFirstLimitInOkValueStr(), "3");
             r.SetMaxValueCheckOn(false);
             EXPECT_EQ(r.GetFirstLimitInOkValue(), -1.0);
             EXPECT_EQ(r.GetFirstLimitInOkValueStr(), "");
         }},
        {"the text test with maximum B rejects C and a",
         [](auto &r) {
             // Texts compare by character code: A (65) and B (66) pass, while C (67) and a (97)
             // lie above B.
             r.SetMaxValueStr(QStringLiteral("B"));
             r.SetMaxValueCheckOn(true);
             EXPECT_TRUE(r.IsValueInLimit(QStringLiteral("A")));
             EXPECT_TRUE(r.IsValueInLimit(QStringLiteral("B")));
             EXPECT_FALSE(r.IsValueInLimit(QStringLiteral("C")));
             EXPECT_FALSE(r.IsValueInLimit(QStringLiteral("a")));
         }},
        {"a maximum text that is no number changes the text only",
         [](auto &r) {
             r.SetMaxValue(2);
             // Text and number may disagree from here on, because unparsable text leaves the old
             // number 2 in place.
             r.SetMaxValueStr(QStringLiteral("abc"));
             EXPECT_EQ(r.MaxValueStr(), "abc");
             EXPECT_EQ(r.MaxValue(), 2.0);
         }},
        {"LimitCheckOn cannot be switched on outside equal mode",
         [](auto &r) {
             r.SetLimitCheckOn(true);
             EXPECT_FALSE(r.LimitCheckOn());
             EXPECT_FALSE(r.MaxValueCheckOn());
         }},
    };
    for (const CheckOnOffCase &c : cases) {
        // Adds the case name to failures raised inside the lambda, which otherwise show only a
        // line.
        SCOPED_TRACE(c.Name);
        auto rule = CheckOnOffRule();
        c.Check(*rule);
    }
}

TEST(CheckOnOffSettings, BoundsFollowTheUsersNumberFormat)
{
    // German uses a decimal comma, so the locale must be set before a bound is converted.
    const testutil::TLocaleGuard comma(QLocale(QLocale::German, QLocale::Germany));
    auto rule = CheckOnOffRule();
    int changes = 0;
    rule->SetOnChanged([&](QObject *) { ++changes; });
    rule->SetMaxValue(1.5);
    EXPECT_EQ(rule->MaxValueStr(), "1,5");
    EXPECT_EQ(changes, 2); // the number, then its text
    rule->SetMinValueStr(QStringLiteral("0,25"));
    EXPECT_EQ(rule->MinValue(), 0.25);
    EXPECT_EQ(rule->MinValueStr(), "0,25");
}

TEST(CheckOnOffSettings, AssignCopiesBoundsAndSwitches)
{
    auto source = CheckOnOffRule();
    source->SetMaxValue(8);
    // No number produces this text, so a copy that rebuilt texts from numbers would fail below.
    source->SetMinValueStr(QStringLiteral("x"));
    source->SetMaxValueCheckOn(true);
    source->SetLimitCheckOnEnabled(false);
    auto target = CheckOnOffRule();
    int changes = 0;
    target->SetOnChanged([&](QObject *) { ++changes; });
    target->Assign(source.get());
    // Several properties differ, yet the whole copy is reported once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target->MaxValue(), 8.0);
    EXPECT_EQ(target->MinValueStr(), "x");
    EXPECT_TRUE(target->MaxValueCheckOn());
    EXPECT_FALSE(target->LimitCheckOnEnabled());
    target->SetNoIndex(3);
    EXPECT_EQ(target->GetDisplayName(), "CheckOnOffItem_03");
}
