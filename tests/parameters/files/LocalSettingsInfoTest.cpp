/*
 * Tests an object that holds the separators and the date and time formats, in an automatic or a
 * manual mode. Automatic mode refuses changes; manual mode checks each value against the
 * characters allowed for it, and a setter answers true only if the value really changed. The
 * settings travel in a LocalSettings XML element, and loading one switches the object to manual.
 */
#include "myLocalSettingsInfo.h"

#include <gtest/gtest.h>

namespace {

// Setters answer false for an unchanged value, so the tests need known starting values: the
// decimal default is a comma, which makes setting '.' a change.
void MakeManual(TMyLocalSettingsInfo &s)
{
    s.SetLocalSettingsMode(LSMode_Manual);
    s.InitDefaultLocalSettings();
}

} // namespace

TEST(LocalSettingsInfo, AutomaticModeRefusesEveryChange)
{
    TMyLocalSettingsInfo s;
    ASSERT_EQ(s.LocalSettingsMode(), LSMode_Auto);
    const QChar before = s.DecimalSeparator();
    // The candidate must differ from the current separator, or a refusal would look the same as
    // the false given for an unchanged value.
    const QChar other = before == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    EXPECT_FALSE(s.SetDecimalSeparator(other));
    EXPECT_EQ(s.DecimalSeparator(), before);
    EXPECT_FALSE(s.SetDateFormat(QStringLiteral("dd/mm/yyyy")));
}

TEST(LocalSettingsInfo, ManualModeTakesOnlyCheckedValues)
{
    TMyLocalSettingsInfo s;
    MakeManual(s);
    EXPECT_TRUE(s.SetDateFormat(QStringLiteral("dd/mm/yyyy")));
    // The space is not what spoils this format, as "dd mm yy" passes the check further down; the
    // letter h is.
    EXPECT_FALSE(s.SetDateFormat(QStringLiteral("dd.mm.yyyy hh")));
    EXPECT_EQ(s.DateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_FALSE(s.SetDateFormat(QStringLiteral("dd/mm/yyyy"))); // unchanged
    EXPECT_TRUE(s.SetDecimalSeparator(QLatin1Char('.')));
    EXPECT_TRUE(s.SetDecimalSeparator(QLatin1Char(';')));
    // A space is refused as decimal separator, and the semicolon set before it stays.
    EXPECT_FALSE(s.SetDecimalSeparator(QLatin1Char(' ')));
    EXPECT_EQ(s.DecimalSeparator(), QLatin1Char(';'));
}

TEST(LocalSettingsInfo, ChecksFollowTheirCharacterSets)
{
    struct Case {
        const char *Text;
        bool Ok;
    };
    // The AM/PM marker counts only as a whole: "hh:mm A" fails although A is one of its letters,
    // while "ampm h:mm" shows that lower case and a leading position are fine.
    for (const Case &c : {Case{"hh:mm:ss AMPM", true}, Case{"hh:mm:sx", false}, Case{"h", true}, Case{"x", false},
                          Case{"", false}, Case{"hh:mm A", false}, Case{"ampm h:mm", true}})
        EXPECT_EQ(TMyLocalSettingsInfo::CheckTimeFormatIsOk(QString::fromLatin1(c.Text)), c.Ok) << c.Text;
    for (const Case &c : {Case{"yyyy-mm-dd", true}, Case{"dd mm yy", true}, Case{"", false}, Case{"yyyy.mm.dd h", false}}) {
        EXPECT_EQ(TMyLocalSettingsInfo::CheckDateFormatIsOk(QString::fromLatin1(c.Text)), c.Ok) << c.Text;
    }
    // The three checks have different character sets: '-' may separate dates, but neither list
    // items nor times.
    EXPECT_TRUE(TMyLocalSettingsInfo::CheckListItemSeparatorIsOk(QLatin1Char('\\')));
    EXPECT_FALSE(TMyLocalSettingsInfo::CheckListItemSeparatorIsOk(QLatin1Char('-')));
    EXPECT_TRUE(TMyLocalSettingsInfo::CheckDateSeparatorIsOk(QLatin1Char('-')));
    EXPECT_FALSE(TMyLocalSettingsInfo::CheckTimeSeparatorIsOk(QLatin1Char('-')));
}

TEST(LocalSettingsInfo, XmlElementRoundTrips)
{
    TMyLocalSettingsInfo a;
    MakeManual(a);
    // Setters answer true only for a change, so these assertions also show that none of the six
    // values equals its default.
    ASSERT_TRUE(a.SetDecimalSeparator(QLatin1Char('.')));
    ASSERT_TRUE(a.SetListItemSeparator(QLatin1Char('/')));
    ASSERT_TRUE(a.SetDateFormat(QStringLiteral("dd-mm-yyyy")));
    ASSERT_TRUE(a.SetDateSeparator(QLatin1Char('-')));
    ASSERT_TRUE(a.SetTimeFormat(QStringLiteral("hh.mm.ss")));
    ASSERT_TRUE(a.SetTimeSeparator(QLatin1Char('.')));

    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("Header");
    // An element that is already there shows that the settings are appended after it, where
    // last_child() finds them.
    parent.append_child("First");
    ASSERT_TRUE(a.SaveSettingsToXMLNode(parent));
    const pugi::xml_node e = parent.last_child();
    EXPECT_STREQ(e.name(), "LocalSettings");
    // Attributes in their fixed order.
    const char *names[] = {"DecimalSeparator", "ListItemSeparator", "DateFormat", "DateSeparator", "TimeFormat", "TimeSeparator"};
    pugi::xml_attribute attr = e.first_attribute();
    // Stepping with next_attribute() checks the order; looking the names up would check only that
    // they exist.
    for (const char *n : names) {
        ASSERT_TRUE(attr);
        EXPECT_STREQ(attr.name(), n);
        attr = attr.next_attribute();
    }

    TMyLocalSettingsInfo b; // automatic: reading switches it to manual
    // The parent is passed here and the loader finds the child itself; the tests below pass the
    // LocalSettings element directly, and both ways work.
    ASSERT_TRUE(b.LoadSettingsFromXMLNode(parent));
    EXPECT_EQ(b.LocalSettingsMode(), LSMode_Manual);
    EXPECT_EQ(b.DecimalSeparator(), a.DecimalSeparator());
    EXPECT_EQ(b.ListItemSeparator(), a.ListItemSeparator());
    EXPECT_EQ(b.DateFormat(), a.DateFormat());
    EXPECT_EQ(b.DateSeparator(), a.DateSeparator());
    EXPECT_EQ(b.TimeFormat(), a.TimeFormat());
    EXPECT_EQ(b.TimeSeparator(), a.TimeSeparator());

    QChar dec, list;
    QString date, time;
    // This function wants the element itself and gives back four values; the date and time
    // separators are not among them.
    ASSERT_TRUE(ReadLocalSettingsFromXMLNode(e, dec, list, date, time));
    EXPECT_EQ(dec, QLatin1Char('.'));
    EXPECT_EQ(list, QLatin1Char('/'));
    EXPECT_EQ(date, QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(time, QStringLiteral("hh.mm.ss"));

    // The snapshot as a format description for writers and readers.
    const TFormatSettings fs = b.GetFormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(fs.LongTimeFormat, QStringLiteral("hh.mm.ss"));
}

TEST(LocalSettingsInfo, MissingSeparatorsAreDerivedFromTheFormats)
{
    // A separator without its own attribute is taken from the format: "yyyy-mm-dd" gives '-' and
    // "hh.mm" gives '.'. A format that has none, such as "yyyymmdd" or "hhmmss", ends up with '.'
    // for dates and ':' for times.
    struct Case {
        const char *DateFormat;
        char DateSep;
        const char *TimeFormat;
        char TimeSep;
    } cases[] = {{"yyyy-mm-dd", '-', "hh.mm", '.'}, {"yyyymmdd", '.', "hhmmss", ':'}};
    for (const Case &c : cases) {
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("LocalSettings");
        e.append_attribute("DecimalSeparator") = ",";
        e.append_attribute("ListItemSeparator") = ";";
        e.append_attribute("DateFormat") = c.DateFormat;
        e.append_attribute("TimeFormat") = c.TimeFormat;
        TMyLocalSettingsInfo s;
        MakeManual(s);
        ASSERT_TRUE(s.LoadSettingsFromXMLNode(e)) << c.DateFormat;
        EXPECT_EQ(s.DateSeparator(), QLatin1Char(c.DateSep)) << c.DateFormat;
        EXPECT_EQ(s.TimeSeparator(), QLatin1Char(c.TimeSep)) << c.TimeFormat;
    }
}

TEST(LocalSettingsInfo, ReadingSwitchesToManualEvenWhenAnAttributeIsMissing)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("LocalSettings");
    e.append_attribute("DecimalSeparator") = ".";
    TMyLocalSettingsInfo s;
    // The load fails, yet the mode has changed by then; a caller that wants automatic mode after a
    // failed load must set it again.
    EXPECT_FALSE(s.LoadSettingsFromXMLNode(e));
    EXPECT_EQ(s.LocalSettingsMode(), LSMode_Manual);
    QChar dec, list;
    QString date, time;
    EXPECT_FALSE(ReadLocalSettingsFromXMLNode(e, dec, list, date, time));
    EXPECT_FALSE(ReadLocalSettingsFromXMLNode(doc.append_child("Other"), dec, list, date, time));
    // The three attributes missing so far are added, so the empty list separator is the only thing
    // left to refuse.
    e.append_attribute("ListItemSeparator") = "";
    e.append_attribute("DateFormat") = "yyyy";
    e.append_attribute("TimeFormat") = "hh";
    EXPECT_FALSE(ReadLocalSettingsFromXMLNode(e, dec, list, date, time)); // empty separator
    EXPECT_FALSE(s.SaveSettingsToXMLNode(pugi::xml_node()));
}
