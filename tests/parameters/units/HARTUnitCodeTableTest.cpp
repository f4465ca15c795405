/*
 * Exercises the unit lookup of the HART code table, first with its built-in rows alone and then
 * with a maker's table attached. A lookup reads the built-in row first; codes that are
 * maker-specific or absent there go on to the attached table, which is borrowed by pointer and may
 * be destroyed before its user. Text, class and success flag are checked separately because they
 * do not imply one another. The list tests cover line format, clearing and the appended maker
 * units.
 */
#include "HARTUnitCodeTable.h"
#include "ManufacturerUnitTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// One lookup with its expected answers. found is the returned flag and is not derived from text:
// code 2 is found with an empty text, while code 244 without a maker table gives "dB" and still
// returns false.
struct UnitCase
{
    uint16_t code;
    bool found;
    const char16_t *text;
    THARTValueUnitClassType cls;
};

} // namespace

TEST(HARTUnitCodeTable, BuiltInTableHas142RowsWithUniqueCodes)
{
    const auto rows = HARTUnitCodeTableV5();
    EXPECT_EQ(rows.size(), 142u);
    // A set drops repeated codes, so its size equals the row count only when no code occurs twice.
    std::set<uint32_t> codes;
    for (const auto &row : rows)
        codes.insert(row.UnitCode);
    EXPECT_EQ(codes.size(), rows.size());
}

TEST(HARTUnitCodeTable, CodeGivesTextAndClassWithoutMakerTable)
{
    THARTUnitCodeTableComp table;
    const UnitCase cases[] = {
        {32, true, u"degC", hvucType_Temperature},
        {35, true, u"gradK", hvucType_Temperature},
        {163, true, u"kOhm", hvucType_Resistance},
        {2, true, u"", hvucType_Pressure},             // known class, empty text
        {57, true, u"%", hvucType_Miscellaneous},
        {143, true, u"\u00B0", hvucType_Miscellaneous},
        {236, true, u"hL", hvucType_Volume},
        {72, true, u"", hvucType_MassFlow},            // inside "70 to 76"
        {137, true, u"", hvucType_VolumetricFlow},     // inside "130 to 137"
        {250, true, u"", hvucType_Unknow},
        {251, true, u"", hvucType_Unknow},
        {252, true, u"Unknown", hvucType_Unknow},
        {253, true, u"Special", hvucType_Unknow},
        {200, false, u"", hvucType_Unknow},            // not in the table
        {0, false, u"", hvucType_Unknow},
        {241, false, u"", hvucType_ManufacturerSpecific}, // maker's code, empty row text
        {244, false, u"dB", hvucType_ManufacturerSpecific}, // text set from the row, still false
    };
    for (const UnitCase &c : cases) {
        // A fresh string per case keeps the text of one code from passing as the answer for the
        // next.
        QString text;
        EXPECT_EQ(table.GetUnitStrByUnitCode(c.code, text), c.found) << c.code;
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << c.code;
        EXPECT_EQ(table.GetUnitClassTypeByUnitCode(c.code), c.cls) << c.code;
        EXPECT_EQ(table.GetUnitStrByUnitCode(c.code), QString::fromUtf16(c.text)) << c.code;
    }
}

TEST(HARTUnitCodeTable, MakerCodesAndUnknownCodesGoToTheAttachedTable)
{
    THARTUnitCodeTableComp table;
    TOstDefHMSUnitCodeTableOneDevice maker;
    table.SetManufacturerSpecificUnitCodeTable(&maker);
    // The entries are added after the table was attached, so the expected hits on 247 and 201 show
    // that lookups read the live maker table and not a copy taken at attach time.
    maker.UnitCodeTable()->TableItems()->AddNew(247, QStringLiteral("mm/d"), QString(), QString());
    maker.UnitCodeTable()->TableItems()->SetMaxItemsNum(0);
    maker.UnitCodeTable()->TableItems()->AddNew(201, QStringLiteral("x"), QString(), QString());

    const UnitCase cases[] = {
        {241, true, u"kg/m3", hvucType_ManufacturerSpecific},
        {244, true, u"dB", hvucType_ManufacturerSpecific},
        {242, true, u"msec", hvucType_ManufacturerSpecific}, // the maker's text wins over "ms"
        {247, true, u"mm/d", hvucType_ManufacturerSpecific}, // not a built-in row: class from the maker
        {201, true, u"x", hvucType_ManufacturerSpecific},    // unknown to the built-in table
        {248, false, u"", hvucType_Unknow},
        {32, true, u"degC", hvucType_Temperature},           // built-in rows are not asked further
    };
    for (const UnitCase &c : cases) {
        QString text;
        EXPECT_EQ(table.GetUnitStrByUnitCode(c.code, text), c.found) << c.code;
        EXPECT_EQ(text, QString::fromUtf16(c.text)) << c.code;
        EXPECT_EQ(table.GetUnitClassTypeByUnitCode(c.code), c.cls) << c.code;
    }
}

TEST(HARTUnitCodeTable, DeviceFormAsksTheMakerTableWithTheIds)
{
    THARTUnitCodeTableComp table;
    TOstDefHMSUnitCodeTableOneDevice maker;
    table.SetManufacturerSpecificUnitCodeTable(&maker);
    QString text;
    // The default maker table belongs to maker 151, type 0, so these ids match. With type 5 below,
    // code 241 gets no answer, while built-in code 32 is answered whatever ids are passed.
    EXPECT_TRUE(table.GetUnitStrByUnitCode(244, 151, 0, text));
    EXPECT_EQ(text, QStringLiteral("dB"));
    text.clear();
    EXPECT_FALSE(table.GetUnitStrByUnitCode(241, 151, 5, text));
    EXPECT_TRUE(table.GetUnitStrByUnitCode(32, 1, 2, text));
    EXPECT_EQ(text, QStringLiteral("degC"));
    EXPECT_EQ(table.GetUnitStrByUnitCode(241, 151, 0), QStringLiteral("kg/m3"));
}

TEST(HARTUnitCodeTable, DestroyedMakerTableIsDetached)
{
    THARTUnitCodeTableComp table;
    // Held by pointer so that it can be destroyed while the code table is still alive.
    auto maker = std::make_unique<TOstDefHMSUnitCodeTableOneDevice>();
    table.SetManufacturerSpecificUnitCodeTable(maker.get());
    EXPECT_EQ(table.GetUnitStrByUnitCode(241), QStringLiteral("kg/m3"));
    maker.reset();
    EXPECT_EQ(table.ManufacturerSpecificUnitCodeTable(), nullptr);
    QString text;
    // With the maker gone, 241 is back to the result it has without an attached table: not found.
    EXPECT_FALSE(table.GetUnitStrByUnitCode(241, text));
}

TEST(HARTUnitCodeTable, ListLinesFollowTheModeAndSeparator)
{
    THARTUnitCodeTableComp table;
    QStringList lines;
    ASSERT_TRUE(table.GetAndFillUnitCodeListTo(&lines, true, QLatin1Char('='), true, false));
    ASSERT_EQ(lines.size(), 142);
    EXPECT_EQ(lines.first(), QStringLiteral("=2"));       // empty text starts with the separator
    EXPECT_EQ(lines.at(1), QStringLiteral("ftH2O=3"));
    EXPECT_TRUE(lines.contains(QStringLiteral("%=57")));
    EXPECT_EQ(lines.last(), QStringLiteral("ft/s2=246"));

    // The last argument decides whether the list is cleared first. Without clearing, 1 existing
    // line plus 142 rows gives 143; the later call with clearing brings the same list back to 142.
    QStringList other{QStringLiteral("keep")};
    ASSERT_TRUE(table.GetAndFillUnitCodeListTo(&other, false, QLatin1Char('='), true, false));
    EXPECT_EQ(other.size(), 143);
    EXPECT_EQ(other.first(), QStringLiteral("keep"));
    EXPECT_TRUE(other.contains(QStringLiteral("%(Code: 57)")));

    ASSERT_TRUE(table.GetAndFillUnitCodeListTo(&other, true, QLatin1Char(';'), true, true));
    EXPECT_EQ(other.size(), 142);
    EXPECT_TRUE(other.contains(QStringLiteral("%;57")));

    EXPECT_FALSE(table.GetAndFillUnitCodeListTo(nullptr, true, QLatin1Char('='), true, true));
}

TEST(HARTUnitCodeTable, ListAppendsTheMakerUnitsWhenAsked)
{
    THARTUnitCodeTableComp table;
    TOstDefHMSUnitCodeTableOneDevice maker;
    table.SetManufacturerSpecificUnitCodeTable(&maker);
    QStringList lines;
    ASSERT_TRUE(table.GetAndFillUnitCodeListTo(&lines)); // caption-value, '=', maker units, no clearing
    ASSERT_EQ(lines.size(), 142 + 7);
    EXPECT_EQ(lines.at(142), QStringLiteral("liter/day=240"));
    EXPECT_EQ(lines.last(), QStringLiteral("ft/s2=246"));

    QStringList without;
    // Passing false as the fourth argument leaves the maker's units out although a maker table is
    // attached.
    table.GetAndFillUnitCodeListTo(&without, false, QLatin1Char('='), false, true);
    EXPECT_EQ(without.size(), 142);
}
