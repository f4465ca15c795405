/*
 * Table-driven checks of the number rules behind a spin edit, run without any widget: text to
 * value, value to text, normalised text, limits and conversion to integer. RulesFor builds a fresh
 * rules object from a type, a locale, a minimum and a display format, and a test sets further
 * fields on it before calling. Rows hold the English and German spelling of one value, so swapped
 * group and decimal separators are covered together. Results are compared exactly, with no
 * tolerance.
 */
#include "ControlsTestUtil.h"
#include "MySpinEditValueRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fields not set here, such as Thousands, MaxValue and the two limit checks, keep the defaults of
// the rules type. The limits test relies on the checks being off by default.
TMySpinEditValueRules RulesFor(TMySpinValueType type, const QLocale &locale, double minValue = 0,
                               const QString &displayFormat = QString())
{
    TMySpinEditValueRules rules;
    rules.ValueType = type;
    rules.MinValue = minValue;
    rules.DisplayFormat = displayFormat;
    rules.Settings = TFormatSettings::FromLocale(locale);
    return rules;
}

} // namespace

TEST(SpinEditValueRules, ValueFromTextInBothLocales)
{
    struct Case
    {
        TMySpinValueType Type;
        // Also the result for text that cannot be parsed, so it is non-zero where that fallback
        // has to be told apart from a parsed 0.
        double Min;
        const char *Format;
        const char *EnglishText;
        const char *GermanText;
        double Expected;
    };
    // Two rows with format "0.00" part ways: "INF" loses its letters and reads as empty text, 0,
    // while "1E999" keeps its exponent, is too large for a double and gives the minimum, 0.5.
    const Case cases[] = {
        {vtInteger, 0, "", "1,234", "1.234", 1234},
        {vtInteger, 7.4, "", "12a", "12a", 7},        // unparsable: rounded MinValue
        {vtInteger, 7.6, "", "", "", 8},
        {vtInteger, 2.5, "", "x", "x", 2},            // ties go to the even one
        {vtInteger, 3.5, "", "x", "x", 4},
        {vtInteger, -2.5, "", "x", "x", -2},
        {vtHex, 0, "", "FF", "FF", 255},
        {vtHex, 1.5, "", "FG", "FG", 2},
        {vtFloat, 0.5, "", "1,234.5", "1.234,5", 1234.5},
        {vtFloat, 0.5, "", "", "", 0.5},              // empty: MinValue
        {vtFloat, 0.5, "", "1E5", "1E5", 100000},
        {vtFloat, 0.5, "", "1E", "1E", 1},            // an exponent not yet typed is ignored
        {vtFloat, 0.5, "", "INF", "INF", 0.5},        // not finite: MinValue
        {vtFloat, 0.5, "", "NAN", "NAN", 0.5},
        {vtFloat, 0.5, "", "-INF", "-INF", 0.5},
        {vtFloat, 0.5, "0.00", "", "", 0},            // with a format empty text reads 0
        {vtFloat, 0.5, "0.00", "1E5", "1E5", 100000}, // the exponent is kept
        {vtFloat, 0.5, "0.00", "2.5E-", "2,5E-", 2.5},
        {vtFloat, 0.5, "0.00", "INF", "INF", 0},      // letters are stripped
        {vtFloat, 0.5, ",0.##", " 1,234.5 m", " 1.234,5 m", 1234.5},
        {vtFloat, 0.5, "0.00", "-", "-", 0},
        {vtFloat, 0.5, "0.00", "1E999", "1E999", 0.5},
        {vtInteger, 7.4, "", "-", "-", 0},            // a lone sign starts a negative number
        {vtFloat, -50, "", "-", "-", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.EnglishText);
        const QString format = QString::fromLatin1(c.Format);
        EXPECT_EQ(RulesFor(c.Type, ctltest::English(), c.Min, format).ValueFromText(QString::fromLatin1(c.EnglishText)),
                  c.Expected);
        EXPECT_EQ(RulesFor(c.Type, ctltest::German(), c.Min, format).ValueFromText(QString::fromLatin1(c.GermanText)),
                  c.Expected);
    }
}

TEST(SpinEditValueRules, TextFromValue)
{
    struct Case
    {
        TMySpinValueType Type;
        const char *Format;
        bool Thousands;
        double Value;
        // The sign travels beside the value because a typed "-" reads as plain 0; only this flag
        // lets the text come out as "-0".
        bool Negative;
        const char *English;
        const char *German;
    };
    // Hex -1 has 16 digits, the two's complement of a 64-bit integer. In the last row Thousands is
    // off and the text is still grouped, because the format itself has a comma; point and comma in
    // a format are replaced by the locale's separators.
    const Case cases[] = {
        {vtHex, "", false, 255, false, "FF", "FF"},
        {vtHex, "", false, -1, false, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF"},
        {vtInteger, "", true, 1234567, false, "1,234,567", "1.234.567"},
        {vtInteger, "", false, 0, true, "-0", "-0"},  // a typed lone "-"
        {vtFloat, "", false, 1, false, "1.00", "1,00"},
        {vtFloat, "", true, 1234.5, false, "1,234.50", "1.234,50"},
        {vtFloat, ",0.##", false, 1234.5, false, "1,234.5", "1.234,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.English);
        for (const bool german : {false, true}) {
            TMySpinEditValueRules rules = RulesFor(c.Type, german ? ctltest::German() : ctltest::English(), 0,
                                                   QString::fromLatin1(c.Format));
            rules.Thousands = c.Thousands;
            EXPECT_EQ(rules.TextFromValue(c.Value, c.Negative), QString::fromLatin1(german ? c.German : c.English));
        }
    }
}

TEST(SpinEditValueRules, TextToValueTextNormalises)
{
    const TMySpinEditValueRules german = RulesFor(vtFloat, ctltest::German(), 0, QStringLiteral("0.00"));
    // Group separators, blanks and units go, but the decimal separator stays the locale's own: "
    // 1.234,5 " becomes "1234,5", not "1234.5".
    EXPECT_EQ(german.TextToValueText(QStringLiteral(" 1.234,5 ")), QStringLiteral("1234,5"));
    EXPECT_EQ(german.TextToValueText(QStringLiteral("")), QStringLiteral("0"));
    EXPECT_EQ(german.TextToValueText(QStringLiteral("-")), QStringLiteral("-0"));
    const TMySpinEditValueRules english = RulesFor(vtFloat, ctltest::English(), 0, QStringLiteral("0.00"));
    EXPECT_EQ(english.TextToValueText(QStringLiteral("1E5 m")), QStringLiteral("1E5"));
    EXPECT_EQ(english.TextToValueText(QStringLiteral("1e+")), QStringLiteral("1"));
}

TEST(SpinEditValueRules, LimitsClampAndRaiseOnlyWhenAsked)
{
    TMySpinEditValueRules rules = RulesFor(vtFloat, ctltest::English());
    rules.MinValue = 0;
    rules.MaxValue = 10;
    EXPECT_EQ(rules.ClampToLimits(20), 20); // checks off
    rules.CheckMinValue = rules.CheckMaxValue = true;
    EXPECT_EQ(rules.ClampToLimits(20), 10);
    EXPECT_EQ(rules.ClampToLimits(-3), 0);
    // The first argument chooses between the two reactions to 20 with a maximum of 10: false
    // returns the clamped 10, true throws.
    EXPECT_EQ(rules.CheckLimits(false, 20), 10);
    try {
        rules.CheckLimits(true, 20);
        FAIL() << "no range error";
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Value must be between 0 and 10"));
    }
    rules.MinValue = 5;
    rules.MaxValue = 1; // crossed: the maximum wins
    // The two limits are not applied one after the other. 3 is above the maximum 1 and gives 1,
    // without being lifted to the minimum 5 afterwards; 0 is not above 1, so only the minimum acts
    // and gives 5.
    EXPECT_EQ(rules.ClampToLimits(3), 1);
    EXPECT_EQ(rules.ClampToLimits(0), 5);
}

TEST(SpinEditValueRules, IntegerValueSaturatesAndTruncates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A finite value is cut toward zero, where rounding would give -3. NaN takes the second
    // argument instead, and that one is rounded with ties to even: 4.5 gives 4.
    EXPECT_EQ(TMySpinEditValueRules::IntegerValueOf(-2.7, 0), -2);
    EXPECT_EQ(TMySpinEditValueRules::IntegerValueOf(3e10, 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TMySpinEditValueRules::IntegerValueOf(-3e10, 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TMySpinEditValueRules::IntegerValueOf(nan, 4.5), 4);
    EXPECT_EQ(TMySpinEditValueRules::RoundTiesEven(0.5), 0);
    EXPECT_EQ(TMySpinEditValueRules::RoundTiesEven(1.5), 2);
    EXPECT_EQ(TMySpinEditValueRules::RoundTiesEven(-1.5), -2);
    EXPECT_EQ(TMySpinEditValueRules::RoundTiesEven(2.51), 3);
}
