/*
 * Checks how a converter turns a value from one unit code into another and what it does when it
 * cannot. A call needs a unit table, goes to a custom handler if one is set, otherwise to the
 * maker handler or the built-in factors, and a successful result is rounded last. Explicit
 * decimals override the converter's own rounding settings. The later tests cover text output,
 * setter ranges, who owns the unit table, and reading and writing floats with a chosen separator.
 */
#include "HARTUnitCodeTable.h"
#include "HARTValueConverter.h"
#include "ManufacturerUnitTable.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QPointer>

#include <cmath>
#include <memory>

namespace {

// Hands the raw object from NewObject to a unique_ptr, so each test frees its converter, along
// with a unit table the converter still owns.
std::unique_ptr<THARTValueConverter> NewConverter()
{
    return std::unique_ptr<THARTValueConverter>(NewObject<THARTValueConverter>());
}

} // namespace

TEST(HARTValueConverter, ConvertsWithinAClassAndRefusesOtherPairs)
{
    auto conv = NewConverter();
    struct Case { uint16_t from, to; double in; bool ok; double out; };
    // The two length factors are not exact inverses: taking 1 from code 45 to 44 and back gives
    // about 1.000012, so each direction is checked with its own number.
    const Case cases[] = {
        {32, 33, 25, true, 77},
        {33, 32, 212, true, 100},
        {45, 44, 1, true, 3.28083989501},     // asymmetric feet
        {44, 45, 1, true, 0.304803706413},
        {44, 47, 1, true, 12},
        {7, 6, 1, true, 14.504},
        {40, 41, 1, true, 3.785411784},
        {39, 39, 4, true, 4},                 // the only current pair
        {57, 57, 3, true, 3},                 // equal codes need no block
        {200, 200, 3, true, 3},               // even for unknown codes
        {11, 12, 1, false, -1},               // kPa has no entry
        {238, 8, 1, false, -1},               // InH2O has no entry
        {32, 45, 1, false, -1},               // different classes
        {39, 36, 1, false, -1},
        {200, 32, 1, false, -1},              // unknown code
        {200, 201, 1, false, -1},             // both unknown: no block
        {17, 24, 1, false, -1},               // volumetric flow has no block
    };
    for (const Case &c : cases) {
        // The preset -1 is also the expected out of the refused pairs, which shows that a refusal
        // leaves the caller's variable alone. The form that returns the value has no flag and
        // gives back the input instead.
        double out = -1;
        EXPECT_EQ(conv->ConvertValueByUnitCode(c.in, c.from, c.to, out, -1), c.ok) << c.from << "->" << c.to;
        EXPECT_NEAR(out, c.out, 1e-12 * std::abs(c.out)) << c.from << "->" << c.to;
        EXPECT_NEAR(conv->ConvertValueByUnitCode(c.in, c.from, c.to), c.ok ? c.out : c.in, 1e-12 * std::abs(c.out));
    }
}

TEST(HARTValueConverter, ExplicitDecimalsRoundHalvesAwayFromZero)
{
    auto conv = NewConverter();
    struct Case { double in; uint16_t from, to; int32_t decimals; double out; };
    // Converting 45 to 45 leaves the value as it is, so those rows test rounding alone. The others
    // round after converting: 26.07 * 1.8 + 32 = 78.926, which one decimal turns into 78.9 and -1
    // leaves unrounded.
    const Case cases[] = {
        {1.25, 45, 48, 0, 125},
        {-2.5, 45, 45, 0, -3},
        {2.5, 45, 45, 0, 3},
        {-0.5, 45, 45, 0, -1},
        {2.4999, 45, 45, 0, 2},
        {-2.4999, 45, 45, 0, -2},
        {1.25, 45, 45, 1, 1.3},
        {-1.25, 45, 45, 1, -1.3},
        {0.125, 45, 45, 2, 0.13},
        {-1234.5678, 45, 45, 2, -1234.57},
        {26.07, 32, 33, 1, 78.9},
        {26.07, 32, 33, -1, 78.926},
    };
    for (const Case &c : cases) {
        double out = 0;
        ASSERT_TRUE(conv->ConvertValueByUnitCode(c.in, c.from, c.to, out, c.decimals));
        EXPECT_DOUBLE_EQ(out, c.out) << c.in << " d=" << c.decimals;
    }
}

TEST(HARTValueConverter, OwnRoundingRuleAppliesOnlyWhenOnAndAsked)
{
    auto conv = NewConverter();
    double out = 0;
    // Leaving out the decimals selects the converter's own rule, which needs both RoundOn and a
    // DecimalNum other than -1. The steps switch these on one at a time to show that neither is
    // enough alone.
    ASSERT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, out));
    EXPECT_DOUBLE_EQ(out, 78.926); // RoundOn off by default

    conv->SetRoundOn(true);
    ASSERT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, out));
    EXPECT_DOUBLE_EQ(out, 78.926); // DecimalNum -1: no rounding

    conv->SetDecimalNum(1);
    ASSERT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, out));
    EXPECT_DOUBLE_EQ(out, 78.9);
    // The raw value is kept from before rounding, so it still reads 78.926 when the caller
    // received 78.9.
    EXPECT_DOUBLE_EQ(conv->LastConvertedRAWValue(), 78.926);

    ASSERT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, out, 2)); // explicit decimals win
    EXPECT_DOUBLE_EQ(out, 78.93);
    ASSERT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, out, -1));
    EXPECT_DOUBLE_EQ(out, 78.926);
}

TEST(HARTValueConverter, RoundingKeepsValuesItCannotRepresent)
{
    // Scaling 1e300 by 10^20 would exceed the double range, and 10^400 is itself too large, so the
    // value must come back unchanged and not as infinity. A negative count rounds left of the
    // point: 1234.5 is 12.345 hundreds, which gives 1200.
    EXPECT_EQ(RoundValueToDecimals(1e300, 20), 1e300);
    EXPECT_EQ(RoundValueToDecimals(-1e300, 400), -1e300);
    EXPECT_TRUE(std::isnan(RoundValueToDecimals(std::nan(""), 2)));
    EXPECT_EQ(RoundValueToDecimals(1234.5, -2), 1200);
}

TEST(HARTValueConverter, FailedConversionIsNotRounded)
{
    auto conv = NewConverter();
    // Rounding to 0 decimals would turn 1.55 into 2, so an unchanged 1.55 proves that the rounding
    // step is skipped on failure. The raw value then reports the caller's own number.
    double out = 1.55;
    EXPECT_FALSE(conv->ConvertValueByUnitCode(2.5, 32, 45, out, 0));
    EXPECT_EQ(out, 1.55);
    EXPECT_EQ(conv->LastConvertedRAWValue(), 1.55);
}

TEST(HARTValueConverter, CustomHandlerAloneDecides)
{
    auto conv = NewConverter();
    int calls = 0;
    // ok is false on entry, so a handler that returns early refuses the conversion. Once set, it
    // is asked even for equal codes, which would otherwise convert without a factor.
    conv->SetOnCustomValueConvert([&](QObject *sender, double v, uint16_t from, uint16_t to, double &out, bool &ok) {
        EXPECT_EQ(sender, conv.get());
        EXPECT_FALSE(ok);
        ++calls;
        if (from == 32 && to == 32)
            return; // refuses even equal codes
        out = v + from + to;
        ok = true;
    });
    double out = -1;
    EXPECT_FALSE(conv->ConvertValueByUnitCode(5, 32, 32, out));
    EXPECT_EQ(out, -1);
    // The handler gives 0.26 + 1 + 2 = 3.26, and the explicit 0 decimals reduce that to 3.
    EXPECT_TRUE(conv->ConvertValueByUnitCode(0.26, 1, 2, out, 0)); // rounding still applies
    EXPECT_EQ(out, 3);
    EXPECT_EQ(calls, 2);
}

TEST(HARTValueConverter, MakerUnitsGoToTheirHandler)
{
    auto conv = NewConverter();
    TOstDefHMSUnitCodeTableOneDevice maker;
    // UnitCodeTable returns the base type, hence the cast. maker is declared after conv and so is
    // destroyed first; this is fine only because the table drops its pointer when the maker table
    // goes.
    static_cast<THARTUnitCodeTableComp *>(conv->UnitCodeTable())->SetManufacturerSpecificUnitCodeTable(&maker);
    maker.UnitCodeTable()->TableItems()->SetMaxItemsNum(0);
    maker.UnitCodeTable()->TableItems()->AddNew(201, QStringLiteral("x"), QString(), QString());

    double out = -1;
    EXPECT_FALSE(conv->ConvertValueByUnitCode(2, 240, 241, out)); // no handler
    EXPECT_FALSE(conv->ConvertValueByUnitCode(2, 201, 32, out));

    int calls = 0;
    // The handler always writes a value but refuses when either side is code 45, so the tests can
    // tell being asked and refusing from not being asked at all. calls makes that difference
    // visible.
    conv->SetOnManufacturerSpecificValueConvert([&](QObject *, double v, uint16_t from, uint16_t to, double &o, bool &ok) {
        ++calls;
        o = v * 10;
        ok = from != 45 && to != 45;
    });
    EXPECT_TRUE(conv->ConvertValueByUnitCode(2, 240, 241, out));
    EXPECT_EQ(out, 20);
    EXPECT_TRUE(conv->ConvertValueByUnitCode(3, 201, 32, out)); // maker code by the attached table
    EXPECT_EQ(out, 30);
    EXPECT_FALSE(conv->ConvertValueByUnitCode(4, 45, 244, out)); // one side is enough to ask
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(conv->ConvertValueByUnitCode(7, 241, 241, out)); // equal codes: no event
    EXPECT_EQ(out, 7);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(conv->ConvertValueByUnitCode(1, 32, 45, out)); // neither side maker: not asked
    EXPECT_EQ(calls, 3);
}

TEST(HARTValueConverter, TextFormUsesFixedDecimals)
{
    // Pins the decimal point to '.', otherwise the expected texts would depend on the locale of
    // the machine.
    partest::TLocaleGuard locale(QLocale::c());
    auto conv = NewConverter();
    QString text;
    EXPECT_TRUE(conv->ConvertValueByUnitCode(26.07, 32, 33, text, 2));
    EXPECT_EQ(text, QStringLiteral("78.93"));
    conv->SetRoundOn(true);
    conv->SetDecimalNum(1);
    // With -2 the text follows the converter's own rule, here RoundOn with one decimal. An
    // explicit 3 overrides it and shows all of 78.926.
    EXPECT_EQ(conv->ConvertValueByUnitCode(26.07, 32, 33, -2), QStringLiteral("78.9"));
    EXPECT_EQ(conv->ConvertValueByUnitCode(26.07, 32, 33, 3), QStringLiteral("78.926"));
    // Unlike the numeric form, a failed text conversion still writes its output: the unconverted
    // 1.5, formatted with the two decimals asked for.
    EXPECT_FALSE(conv->ConvertValueByUnitCode(1.5, 32, 45, text, 2));
    EXPECT_EQ(text, QStringLiteral("1.50"));
    // Precision limits the significant digits: three of them leave 78.9, and the two fixed
    // decimals then pad it to 78.90.
    conv->SetPrecision(3);
    EXPECT_EQ(conv->ConvertValueByUnitCode(26.07, 32, 33, 2), QStringLiteral("78.90"));
}

TEST(HARTValueConverter, SettersIgnoreValuesOutOfRange)
{
    auto conv = NewConverter();
    EXPECT_EQ(conv->DecimalNum(), -1);
    EXPECT_EQ(conv->Precision(), 15);
    // Starting from 3, not from the default -1, shows that a rejected value keeps the previous
    // setting and does not reset it. 14 is the highest count accepted; for Precision the limits
    // are 0 and 15.
    conv->SetDecimalNum(3);
    for (int32_t v : {15, -2, 100})
        conv->SetDecimalNum(v);
    EXPECT_EQ(conv->DecimalNum(), 3);
    conv->SetDecimalNum(14);
    EXPECT_EQ(conv->DecimalNum(), 14);
    conv->SetPrecision(16);
    conv->SetPrecision(-1);
    EXPECT_EQ(conv->Precision(), 15);
    conv->SetPrecision(0);
    EXPECT_EQ(conv->Precision(), 0);
}

TEST(HARTValueConverter, UnitTableIsOwnedUntilABorrowedOneTakesItsPlace)
{
    auto conv = NewConverter();
    // A QPointer turns null when its object is destroyed, so the test can see whether the
    // converter freed its table without touching freed memory.
    QPointer<TCustomUnitCodeTableComp> own = conv->UnitCodeTable();
    ASSERT_TRUE(qobject_cast<THARTUnitCodeTableComp *>(own.data()));
    EXPECT_TRUE(conv->OwnsUnitCodeTable());

    // This must have no effect: freeing the old table before storing the same pointer would leave
    // the converter with a dangling one.
    conv->SetUnitCodeTable(own); // same table: nothing
    EXPECT_EQ(conv->UnitCodeTable(), own.data());

    auto borrowed = std::make_unique<THARTUnitCodeTableComp>();
    conv->SetUnitCodeTable(borrowed.get());
    EXPECT_TRUE(own.isNull()); // the converter's own table is freed
    EXPECT_FALSE(conv->OwnsUnitCodeTable());
    EXPECT_EQ(conv->ConvertValueByUnitCode(100, 32, 33), 212);

    // The converter does not own this table, but it must notice its destruction and clear the
    // pointer. From then on even equal codes are refused.
    borrowed.reset();
    EXPECT_EQ(conv->UnitCodeTable(), nullptr);
    double out = 0;
    EXPECT_FALSE(conv->ConvertValueByUnitCode(1, 32, 32, out)); // without a table nothing converts

    // Null does not mean working without a table: the converter creates one of its own again. The
    // base converter below starts with none.
    conv->SetUnitCodeTable(nullptr);
    EXPECT_TRUE(conv->OwnsUnitCodeTable());
    EXPECT_EQ(conv->ConvertValueByUnitCode(100, 32, 33), 212);

    std::unique_ptr<TBaseValueConverter> base(NewObject<TBaseValueConverter>());
    EXPECT_EQ(base->UnitCodeTable(), nullptr);
}

TEST(HARTValueConverter, AssignToCopiesTableAndRounding)
{
    auto source = NewConverter();
    source->SetDecimalNum(2);
    source->SetPrecision(7);
    source->SetRoundOn(true);
    std::unique_ptr<TOstHARTValueConverter> dest(NewObject<TOstHARTValueConverter>());
    // The table is shared, not duplicated: dest borrows the one source owns. Destroying source
    // frees it, and dest is left with a null pointer.
    dest->Assign(source.get());
    EXPECT_EQ(dest->UnitCodeTable(), source->UnitCodeTable());
    EXPECT_FALSE(dest->OwnsUnitCodeTable());
    EXPECT_EQ(dest->DecimalNum(), 2);
    EXPECT_EQ(dest->Precision(), 7);
    EXPECT_TRUE(dest->RoundOn());
    source.reset();
    EXPECT_EQ(dest->UnitCodeTable(), nullptr);
}

TEST(HARTValueConverter, FloatTextWithAGivenSeparator)
{
    partest::TLocaleGuard locale(QLocale::c());
    QString text;
    FormatFloatWithSeparator(QLatin1Char(','), text, 1.5);
    EXPECT_EQ(text, QStringLiteral("1,5"));
    FormatFloatWithSeparator(QLatin1Char('.'), text, 0.1);
    EXPECT_EQ(text, QStringLiteral("0.1"));
    FormatFloatWithSeparator(QLatin1Char(','), text, 1e20);
    EXPECT_EQ(text, QStringLiteral("1E20"));

    struct Case { const char *text; char sep; bool ok; double value; };
    // Both the given separator and that of the current locale are accepted, here ',' and '.'.
    // "1,5" with '.' fails because the comma is then neither of them.
    const Case cases[] = {
        {"1,5", ',', true, 1.5},
        {"1.5", ',', true, 1.5},   // the user's own separator still reads
        {"-2,25E2", ',', true, -225},
        {"1,5", '.', false, 0},
        {"1,5,5", ',', false, 0},
        {"abc", ',', false, 0},
        {"", ',', false, 0},
    };
    for (const Case &c : cases) {
        double v = 0;
        EXPECT_EQ(ParseFloatWithSeparator(QString::fromLatin1(c.text), v, QLatin1Char(c.sep)), c.ok) << c.text;
        // The value is compared only after a successful parse; for refused texts only the flag is
        // checked.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}
