/*
 * Pins down the conversions between numbers and text: format strings, float patterns, general and
 * fixed float output, parsing, hexadecimal and the locale settings. Most tests walk a table of
 * inputs and expected results and print the failing input. The float tests pass their separators
 * explicitly, through Dot() or Comma(), so their results do not hang on the machine's locale. Only
 * the last test changes the process-wide default locale, and it puts the old one back.
 */
#include "Exceptions.h"
#include "Format.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Gives UTF-8, which matches expected literals such as "m³/h" and which gtest prints as readable
// text.
std::string S(const QString &s) { return s.toStdString(); }

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Decimal comma, dot thousands: the common continental European settings.
TFormatSettings Comma()
{
    // Only the two separators are replaced; the other fields keep what the default constructor
    // gives them.
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char(',');
    fs.ThousandSeparator = QLatin1Char('.');
    return fs;
}

const TFormatSettings &Dot() { return TFormatSettings::Invariant(); }

// Runs f and returns the message of the EConvertError it throws. If nothing is thrown, the marker
// text comes back, which equals no expected message, so the comparison fails and shows why.
// Exceptions of other types pass through to gtest.
std::string ConvertErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EConvertError &e) {
        return S(e.Message());
    }
    return "<no EConvertError>";
}

} // namespace

TEST(Format, ConvertsEachSpecifierLikeTheRuntime)
{
    // Kept in a named variable because the rows store its address. Comma() returns by value, so
    // there is no lasting object to point to, while Dot() returns a reference and can be used in
    // place.
    const TFormatSettings comma = Comma();
    struct Case
    {
        const char *format;
        // The C++ type of each argument matters as well as its value: %x prints -1 as eight digits
        // but int64_t(-1) as sixteen, and %u treats the two in the same way. The casts in the rows
        // are therefore part of the test.
        std::vector<TVarRec> args;
        const TFormatSettings *fs;
        const char *expected;
    };
    // Some rows traced. "%1:s %0:s %s" with a and b takes index 1, then 0, then carries on after
    // the last index, which gives "b a b". "%*d|%.*f" with 5, 42, 1, 2.25 uses 5 as width for 42
    // and 1 as precision for 2.25, which gives "   42|2.3". The precision of %e counts all digits
    // of the mantissa, so "%.3e" gives 1,23 and not three decimals. A value that rounds to zero
    // loses its sign: -0.001 prints as 0.00.
    const std::vector<Case> cases = {
        // integers: precision is the minimum digit count, zeros after the sign
        {"%d", {42}, &Dot(), "42"},
        {"%d", {-42}, &Dot(), "-42"},
        {"%0.2d", {5}, &Dot(), "05"},
        {"%0.2d", {123}, &Dot(), "123"},
        {"%0.3d", {-5}, &Dot(), "-005"},
        {"%0.5d", {65535}, &Dot(), "65535"},
        {"%0.8d", {int64_t(12345678901)}, &Dot(), "12345678901"},
        {"%d", {std::numeric_limits<int64_t>::min()}, &Dot(), "-9223372036854775808"},
        {"%d", {uint32_t(4000000000u)}, &Dot(), "4000000000"},
        {"%5d|%-5d|", {42, 42}, &Dot(), "   42|42   |"},
        {"%u", {-1}, &Dot(), "4294967295"},
        {"%u", {int64_t(-1)}, &Dot(), "18446744073709551615"},
        // hexadecimal: upper case, two's complement of the argument's width
        {"%x", {255}, &Dot(), "FF"},
        {"%0.2x", {10}, &Dot(), "0A"},
        {"%0.2x", {uint8_t(0xAB)}, &Dot(), "AB"},
        {"%0.4x", {0xBEEF}, &Dot(), "BEEF"},
        {"%0.6x", {0x123}, &Dot(), "000123"},
        {"%8.8x", {0x1F}, &Dot(), "0000001F"},
        {"%x", {-1}, &Dot(), "FFFFFFFF"},
        {"%x", {int64_t(-1)}, &Dot(), "FFFFFFFFFFFFFFFF"},
        // fixed: 2 decimals by default, half away from zero
        {"%f", {1.0}, &Dot(), "1.00"},
        {"%f", {1.0}, &comma, "1,00"},
        {"%f mA", {12.3456}, &Dot(), "12.35 mA"},
        {"%0.3f %s", {1.5, "m"}, &Dot(), "1.500 m"},
        {"%0.3f %s", {-1.5, QStringLiteral("m³/h")}, &comma, "-1,500 m³/h"},
        {"TOT1: %0.3f; TOT2: %0.3f %s", {1.0, 2.0, "l"}, &Dot(), "TOT1: 1.000; TOT2: 2.000 l"},
        {"%0.4f", {1234.5}, &comma, "1234,5000"},
        {"%0.3f", {2.0005}, &Dot(), "2.001"},
        {"%0.2f", {0.125}, &Dot(), "0.13"},
        {"%0.0f", {2.5}, &Dot(), "3"},
        {"%0.0f", {-2.5}, &Dot(), "-3"},
        {"%0.1f", {-0.05}, &Dot(), "-0.1"},
        {"%0.2f", {-0.001}, &Dot(), "0.00"},
        {"%5.1f", {3.14159}, &Dot(), "  3.1"},
        {"%0.1f", {float(0.1f)}, &Dot(), "0.1"},
        {"%f", {NaN}, &Dot(), "NAN"},
        {"%0.3f", {Inf}, &Dot(), "INF"},
        {"%f", {-Inf}, &Dot(), "-INF"},
        // number: thousand separators
        {"%n", {1234567.891}, &Dot(), "1,234,567.89"},
        {"%n", {1234567.891}, &comma, "1.234.567,89"},
        {"%n", {-1234.5}, &Dot(), "-1,234.50"},
        {"%.2n", {1.5}, &Dot(), "1.50"},
        {"%.0n", {2.0}, &Dot(), "2"},
        {"%.0n", {1234.5}, &Dot(), "1,235"},
        {"%n", {999.999}, &Dot(), "1,000.00"},
        // scientific and general
        {"%e", {1234.5}, &Dot(), "1.23450000000000E+003"},
        {"%.3e", {-0.00012345}, &comma, "-1,23E-004"},
        {"%g", {0.5}, &Dot(), "0.5"},
        {"%g", {100.0}, &Dot(), "100"},
        {"%.2g", {123456789.123456789}, &Dot(), "1.2E008"},
        {"Value must be between %0:g and %1:g", {0.0, 20.5}, &comma, "Value must be between 0 and 20,5"},
        // texts, indexes, star arguments
        {"%s", {"abc"}, &Dot(), "abc"},
        {"%.2s|%5s|%-5s|", {"abc", "abc", "abc"}, &Dot(), "ab|  abc|abc  |"},
        {"%s%s", {QChar(u'x'), 'y'}, &Dot(), "xy"},
        {"%1:s %0:s %s", {"a", "b"}, &Dot(), "b a b"},
        {"%*d|%.*f", {5, 42, 1, 2.25}, &Dot(), "   42|2.3"},
        {"100%%", {}, &Dot(), "100%"},
        {"Sensor %0.2d", {3}, &Dot(), "Sensor 03"},
    };
    for (const auto &c : cases) {
        // The span passes however many arguments a row has, including none for "100%%".
        EXPECT_EQ(S(Format(QString::fromUtf8(c.format), std::span<const TVarRec>(c.args), *c.fs)), c.expected)
            << c.format;
    }
}

TEST(Format, BadFormatOrArgumentThrowsConvertError)
{
    // Two kinds of failure have their own message. A specifier that is unknown, cut short or given
    // the wrong type is "invalid or incompatible"; no type is converted to fit, so %f refuses the
    // integer 1. Running out of arguments is "No argument": indexes count from 0, so "%2:d" asks
    // for a third argument where only two are given.
    const struct
    {
        const char *format;
        std::vector<TVarRec> args;
        const char *message;
    } cases[] = {
        {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
        {"%x", {"1"}, "Format '%x' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {"%q", {5}, "Format '%q' invalid or incompatible with argument"},
        {"50%", {}, "Format '50%' invalid or incompatible with argument"},
        {"%0.2", {5}, "Format '%0.2' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
    };
    for (const auto &c : cases) {
        // The result of Format is dropped, as only the exception counts here.
        EXPECT_EQ(ConvertErrorOf([&] { Format(QString::fromUtf8(c.format), std::span<const TVarRec>(c.args), Dot()); }),
                  c.message)
            << c.format;
    }
}

TEST(FormatFloat, AppliesPatternSections)
{
    const TFormatSettings comma = Comma();
    // A pattern may have sections for positive, negative and zero values, split by semicolons.
    // With "#,##0.00;(#,##0.00)" the value -1234 becomes (1,234.00): the negative section replaces
    // the minus sign. An empty negative section falls back to the first one with a minus. The zero
    // section is chosen after rounding, so -0.001 at two decimals prints "Zero".
    const struct
    {
        // A 0 forces a digit and a # shows one only if it is needed: 12 under "0000." gives 0012,
        // while 0.5 under "#.##" gives .5 and zero gives an empty text. A comma among the digits
        // turns on grouping wherever it stands, as "#,#.#" shows with 1,234,567.
        const char *pattern;
        double value;
        const TFormatSettings *fs;
        // In exponent patterns "E+00" writes the sign in both directions and at least two digits,
        // so 1234 gives 1.234E+03; "E-0" writes only a minus, giving 1.234E3 and 5E-1. A value as
        // large as 1e20 leaves the pattern aside and prints as 1E20, and NaN and the infinities
        // print as words.
        const char *expected;
    } cases[] = {
        {"0", 1234, &Dot(), "1234"},
        {"0", 2.5, &Dot(), "3"},
        {"0", -2.5, &Dot(), "-3"},
        {"0", 0.5, &Dot(), "1"},
        {"0.00", 0.125, &Dot(), "0.13"},
        {"0.00", 2.675, &Dot(), "2.68"}, // rounds the decimal the user sees, not the binary neighbour
        {"0.00", 1234, &Dot(), "1234.00"},
        {"0.00", -0.001, &Dot(), "0.00"},
        {"#.##", 1234, &Dot(), "1234"},
        {"#.##", -1234, &Dot(), "-1234"},
        {"#.##", 0.5, &Dot(), ".5"},
        {"#.##", 0, &Dot(), ""},
        {"#.###", 3.14159, &Dot(), "3.142"},
        {"#.###", 0.0005, &Dot(), ".001"},
        {"#.#", 12.25, &comma, "12,3"},
        {"0.###", 2, &Dot(), "2"},
        {"0.###", 1.23456, &Dot(), "1.235"},
        {"0.###", 1.5, &comma, "1,5"},
        {".0##", 0.5, &Dot(), ".5"},
        {".0##", 12.5, &Dot(), "12.5"},
        {".0##", 0.12345, &Dot(), ".123"},
        {".0##", 0, &Dot(), ".0"},
        {"0000.", 12, &Dot(), "0012"},
        {"0000.", 12.6, &Dot(), "0013"},
        {"00", 7, &Dot(), "07"},
        {"0.#", 0.05, &Dot(), "0.1"},
        {"#,##0.00", 1234, &Dot(), "1,234.00"},
        {"#,##0.00", -1234, &Dot(), "-1,234.00"},
        {"#,##0.00", 0.5, &Dot(), "0.50"},
        {"#,##0.00", 1234567.891, &Dot(), "1,234,567.89"},
        {"#,##0.00", 1234.5, &comma, "1.234,50"},
        {",0.##", 1234.5, &Dot(), "1,234.5"},
        {",0.##", 0, &Dot(), "0"},
        {"#,##0.00;(#,##0.00)", -1234, &Dot(), "(1,234.00)"},
        {"#,##0.00;(#,##0.00)", 1234, &Dot(), "1,234.00"},
        {"#,##0.00;;Zero", 0, &Dot(), "Zero"},
        {"#,##0.00;;Zero", -0.001, &Dot(), "Zero"},
        {"#,##0.00;;Zero", -1234, &Dot(), "-1,234.00"},
        {"0.000E+00", 1234, &Dot(), "1.234E+03"},
        {"0.000E+00", -1234, &Dot(), "-1.234E+03"},
        {"0.000E+00", 0.5, &Dot(), "5.000E-01"},
        {"0.000E+00", 0, &Dot(), "0.000E+00"},
        {"#.###E-0", 1234, &Dot(), "1.234E3"},
        {"#.###E-0", 0.5, &Dot(), "5E-1"},
        {"#.###E-0", 0, &Dot(), "0E0"},
        {"00.0;(0.00)", 1.123, &Dot(), "01.1"},
        {"00.0;(0.00)", -1.123, &Dot(), "(1.12)"}, // the negative section rounds by its own decimals
        {"###.###", 12.3456, &Dot(), "12.346"},
        {"000.000", 12.3456, &Dot(), "012.346"},
        {"#,#.#", 1234567, &Dot(), "1,234,567"},
        {"0,0.0", 1234567, &Dot(), "1,234,567.0"},
        {"0.00E+0", 1234567, &Dot(), "1.23E+6"},
        {"0.00E+00", 1234567, &comma, "1,23E+06"},
        {"0.0 'mm'", 1.25, &Dot(), "1.3 mm"},
        {"\"Value: \"0", 5, &Dot(), "Value: 5"},
        {"", 0.1, &Dot(), "0.1"},
        {"0.00", 1e20, &Dot(), "1E20"},
        {"0.00", NaN, &Dot(), "NAN"},
        {"#.###", Inf, &Dot(), "INF"},
        {"#.###", -Inf, &Dot(), "-INF"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(S(FormatFloat(QString::fromUtf8(c.pattern), c.value, *c.fs)), c.expected)
            << c.pattern << " " << c.value;
    }
}

TEST(FloatToStr, GivesFifteenSignificantDigitsInGeneralForm)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 is stored slightly above 0.3 but prints as 0.3.
    // They also set the upper switch to scientific form: 123456789012345 still fits, while 1e15
    // would need a sixteenth digit and prints as 1E15. At the small end 0.0001 stays plain and
    // 0.00001 becomes 1E-5. Negative zero prints without its sign.
    const struct
    {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-5, "1.5E-5"},
        {-1.5, "-1.5"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {NaN, "NAN"},
        {Inf, "INF"},
        {-Inf, "-INF"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(S(FloatToStr(c.value, Dot())), c.expected) << c.expected;
    }
    EXPECT_EQ(S(FloatToStr(1.5, Comma())), "1,5");
    EXPECT_EQ(S(FloatToStr(1.5e-5, Comma())), "1,5E-5");
}

TEST(FloatToStrF, HonoursFormatPrecisionAndDigits)
{
    EXPECT_EQ(S(FloatToStrF(1234.5678, TFloatFormat::ffFixed, 15, 2, Dot())), "1234.57");
    EXPECT_EQ(S(FloatToStrF(1234.5678, TFloatFormat::ffNumber, 15, 2, Comma())), "1.234,57");
    // For ffExponent the first number counts significant digits and the second is the least number
    // of exponent digits: 1234.5 rounds to 1.235 and gets E+03.
    EXPECT_EQ(S(FloatToStrF(1234.5, TFloatFormat::ffExponent, 4, 2, Dot())), "1.235E+03");
    EXPECT_EQ(S(FloatToStrF(123.456, TFloatFormat::ffGeneral, 4, 0, Dot())), "123.5");
    // Seven digits stand before the decimal point but only four are allowed, so fixed form gives
    // way to scientific.
    EXPECT_EQ(S(FloatToStrF(1234567.891, TFloatFormat::ffFixed, 4, 2, Dot())), "1.235E06");
}

TEST(StrToFloat, ReadsTheSettingsDecimalSeparatorOnly)
{
    const TFormatSettings comma = Comma();
    // Blanks around the number, a missing digit on one side of the separator and any case of INF
    // are accepted. A value too small for a double, such as 1e-400, reads as 0 and is no error.
    const struct
    {
        const char *text;
        const TFormatSettings *fs;
        double expected;
    } good[] = {
        {"1.5", &Dot(), 1.5},     {" -2.25 ", &Dot(), -2.25}, {"1e3", &Dot(), 1000},
        {"1,5", &comma, 1.5},     {".5", &Dot(), 0.5},        {"5.", &Dot(), 5},
        {"+3", &Dot(), 3},        {"1.5E-3", &Dot(), 0.0015}, {"-1,5e+2", &comma, -150},
        {"0.1", &Dot(), 0.1},     {"1e-400", &Dot(), 0},      {"007", &Dot(), 7},
        {"-INF", &Dot(), -Inf},   {"inf", &Dot(), Inf},
    };
    for (const auto &c : good) {
        // No row expects -99, so a call that reports success without storing a value fails the
        // comparison below.
        double v = -99;
        EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(c.text), v, *c.fs)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("NAN"), v, Dot()));
    // NaN compares unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(v));

    // The other separator is refused and never skipped: "1,5" fails with the dot settings, and so
    // does "1,000.5", because grouping is not read back. Too large a value, 1e400, is an error,
    // unlike the tiny 1e-400 above.
    const struct
    {
        const char *text;
        const TFormatSettings *fs;
    } bad[] = {
        {"", &Dot()},     {"abc", &Dot()},   {"1.5", &comma}, {"1,5", &Dot()},  {"1.2.3", &Dot()},
        {"1e", &Dot()},   {"--1", &Dot()},   {"1 000", &Dot()}, {"1e400", &Dot()}, {"0x10", &Dot()},
        {".", &Dot()},    {"1,000.5", &Dot()},
    };
    for (const auto &c : bad) {
        double w = 42;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(c.text), w, *c.fs)) << c.text;
        // A failed parse must leave the caller's variable as it was.
        EXPECT_EQ(w, 42) << c.text;
    }
    EXPECT_EQ(ConvertErrorOf([] { StrToFloat(QStringLiteral("xyz"), TFormatSettings::Invariant()); }),
              "'xyz' is not a valid floating point value");
    EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 7.5, Dot()), 7.5);
    EXPECT_EQ(StrToFloatDef(QStringLiteral("2,5"), 7.5, comma), 2.5);
}

TEST(FloatToStr, RoundTripsThroughStrToFloatWithCommaSeparator)
{
    const TFormatSettings comma = Comma();
    // These values need no more than fifteen significant digits, so the text loses nothing. 1.0 /
    // 3 would not do here: its fifteen printed digits read back as a slightly different number.
    for (double v : {0.1, -123.456, 1e-7, 6.02214076e23, 299792458.0}) {
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v, comma), comma), v) << v;
    }
}

TEST(StrToInt, AcceptsDecimalAndDollarHex)
{
    // Hexadecimal digits fill the bits of the result and may set the sign: $FFFFFFFF reads as -1.
    // A minus in front negates, so -$10 is -16. Leading blanks are fine.
    const struct
    {
        const char *text;
        int32_t expected;
    } good[] = {
        {"123", 123},         {"-42", -42},          {"+7", 7},           {"  7", 7},
        {"$1F", 31},          {"$1f", 31},           {"0x1F", 31},        {"-$10", -16},
        {"$FFFFFFFF", -1},    {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto &c : good) {
        int32_t v = 0;
        EXPECT_TRUE(TryStrToInt(QString::fromUtf8(c.text), v)) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // The first numbers lie one beyond either end of the 32-bit range, and $100000000 needs a 33rd
    // bit. Unlike a leading blank, a trailing one is refused.
    for (const char *text : {"", "2147483648", "-2147483649", "12 ", "1.5", "$", "$G", "abc", "$100000000", "1e3",
                             "- 1"}) {
        int32_t v = 5;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, 5) << text;
    }
    EXPECT_EQ(ConvertErrorOf([] { StrToInt(QStringLiteral("abc")); }), "'abc' is not a valid integer value");
    EXPECT_EQ(StrToIntDef(QStringLiteral("abc"), -3), -3);
    EXPECT_EQ(StrToInt(QStringLiteral("$0A")), 10);

    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    // The 64-bit version follows the same rule with sixteen hexadecimal digits.
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    // One above the largest int64_t is out of range, so the default 1 comes back instead of a
    // wrapped value.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 1), 1);
    EXPECT_THROW(StrToInt64(QStringLiteral("99999999999999999999")), EConvertError);
}

TEST(IntToHex, IsUpperCaseWithMinimumDigits)
{
    EXPECT_EQ(S(IntToHex(255, 2)), "FF");
    EXPECT_EQ(S(IntToHex(10, 4)), "000A");
    EXPECT_EQ(S(IntToHex(0, 0)), "0");
    // The second argument is a minimum: four digits stay four although two were asked for.
    EXPECT_EQ(S(IntToHex(uint16_t(0xABCD), 2)), "ABCD");
    // The type of a negative argument decides the width: 32 bits give eight digits, 64 bits
    // sixteen.
    EXPECT_EQ(S(IntToHex(-1, 2)), "FFFFFFFF");
    EXPECT_EQ(S(IntToHex(int64_t(-1), 2)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(S(IntToStr(-5)), "-5");
    EXPECT_EQ(S(IntToStr(std::numeric_limits<int64_t>::max())), "9223372036854775807");
}

TEST(FormatSettings, CurrentFollowsTheDefaultLocaleEachTimeItChanges)
{
    // A default-constructed QLocale takes on the current default, so this must come before the
    // first setDefault.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TFormatSettings::Current().DecimalSeparator, QLatin1Char(','));
    // Month names count from 0, so index 2 is March. The umlaut also shows that the name comes
    // from the locale.
    EXPECT_EQ(TFormatSettings::Current().LongMonthNames[2], QStringLiteral("März"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TFormatSettings::Current().DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(TFormatSettings::Current().LongMonthNames[2], QStringLiteral("March"));
    // Returning to German catches settings that were refreshed once and then kept.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TFormatSettings::Current().DecimalSeparator, QLatin1Char(','));
    // A failed EXPECT does not leave the test, so this still runs after one and later tests get
    // the old locale.
    QLocale::setDefault(saved);
}
