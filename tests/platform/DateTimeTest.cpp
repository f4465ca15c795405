/*
 * Checks day-count date values, whose whole part counts days from 30 December 1899 and whose
 * fraction is the time of day. Values built by the encode calls go back through decoding,
 * QDateTime conversion and FormatDateTime, mostly driven by tables of cases that print the failing
 * input. The later tests cover the settings that formatting relies on: fixed ones, patterns
 * translated from Qt, and ones taken from a QLocale.
 */
#include "DateTimeUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace {

std::string DtS(const QString &s) { return s.toStdString(); }

// The case tables store &Inv(), so this must return a reference to an object that outlives the
// call.
const TFormatSettings &Inv() { return TFormatSettings::Invariant(); }

} // namespace

TEST(DateTime, EncodesDaysSince18991230)
{
    const struct
    {
        uint16_t y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1970, 1, 1, UnixDateDelta}, {2000, 1, 1, 36526},
        {2024, 2, 29, 45351}, {1, 1, 1, MinDateTime}, {9999, 12, 31, 2958465},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
        uint16_t y = 0, m = 0, d = 0;
        DecodeDate(c.expected, y, m, d);
        // Packs the fields into one number, 2024-02-29 becoming 20240229, so one comparison checks
        // the whole date.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // Before the base day the time still counts forward from midnight.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);

    for (auto bad : {std::array<uint16_t, 3>{2023, 2, 29}, {0, 1, 1}, {2024, 13, 1}, {2024, 1, 0}, {10000, 1, 1}}) {
        EXPECT_THROW(EncodeDate(bad[0], bad[1], bad[2]), EConvertError);
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    // 7 is a marker: the Try variant reports failure through its result and must leave the output
    // untouched.
    TDateTime v = 7;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_EQ(v, 7);
}

TEST(DateTime, DecodesToTheNearestMillisecond)
{
    // Below zero the fraction still counts forward from midnight: -1.25 is day -1, 29 December, at
    // 06:00, and -0.5 is day 0 at 12:00, the same moment as 0.5. The value 0.9999999999 is about 9
    // microseconds short of midnight, so rounding to a millisecond has to carry into the date too.
    const struct
    {
        TDateTime value;
        int y, mo, d, h, mi, s, ms;
    } cases[] = {
        {EncodeDateTime(2024, 3, 5, 14, 7, 9, 45), 2024, 3, 5, 14, 7, 9, 45},
        {EncodeDateTime(2024, 3, 5, 23, 59, 59, 999), 2024, 3, 5, 23, 59, 59, 999},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},
        {-0.5, 1899, 12, 30, 12, 0, 0, 0},
        {0.9999999999, 1899, 12, 31, 0, 0, 0, 0},   // rounds up into the next day
        {-1.9999999999, 1899, 12, 28, 0, 0, 0, 0}, // ... also before the base day
    };
    for (const auto &c : cases) {
        uint16_t y, mo, d, h, mi, s, ms;
        DecodeDateTime(c.value, y, mo, d, h, mi, s, ms);
        EXPECT_EQ((std::array<int, 7>{y, mo, d, h, mi, s, ms}), (std::array<int, 7>{c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms}))
            << c.value;
    }
    uint16_t a, b, c;
    // NaN and infinity have no date; 3e6 lies past 2958465, which is 9999-12-31, and -7e5 lies
    // before the first day of year 1.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3e6, -7e5}) {
        EXPECT_THROW(DecodeDate(bad, a, b, c), EConvertError) << bad;
    }
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // Tuesday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1); // Sunday
}

TEST(DateTime, ConvertsToAndFromQDateTimeAsWallClock)
{
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    // No zone offset is applied: local time and UTC give the same date and clock fields, and the
    // trip back restores v.
    for (auto spec : {Qt::LocalTime, Qt::UTC}) {
        const QDateTime q = DateTimeToQDateTime(v, spec);
        EXPECT_EQ(q.timeSpec(), spec);
        EXPECT_EQ(q.date(), QDate(2024, 3, 5));
        EXPECT_EQ(q.time(), QTime(14, 7, 9, 45));
        EXPECT_DOUBLE_EQ(QDateTimeToDateTime(q), v);
    }
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)), UnixDateDelta);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)), -1.25);
    // An invalid QDateTime becomes 0, which is also midnight on 30 December 1899, so the number
    // alone can't tell them apart.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
    EXPECT_EQ(DateTimeToQDate(v), QDate(2024, 3, 5));
    EXPECT_EQ(DateTimeToQTime(v), QTime(14, 7, 9, 45));
    EXPECT_EQ(QDateToDateTime(QDate(2000, 1, 1)), 36526);
    EXPECT_DOUBLE_EQ(DateOf(v) + TimeOf(v), v);

    // Now() reads the same clock as Qt.
    const double before = QDateTimeToDateTime(QDateTime::currentDateTime());
    const double now = Now();
    // One day is 1.0, so this allows a minute between the two clock reads, while a zone offset of
    // an hour would still fail.
    EXPECT_LT(std::fabs(now - before), 60.0 / SecsPerDay);
}

TEST(FormatDateTime, ExpandsTokens)
{
    TFormatSettings dash;
    dash.DateSeparator = QLatin1Char('-');
    dash.TimeSeparator = QLatin1Char('.');
    const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    // The meaning of m depends on its neighbours: in "YYYY.MM.DD hh:mm:ss.zzz" the first pair is
    // the month and the one after hh is minutes. An am/pm marker changes the hour that stands
    // before it, so 14 prints as 2 and hour 0 as 12. An empty format acts like c, which leaves out
    // the time at exact midnight.
    const struct
    {
        const char *format;
        TDateTime value;
        const TFormatSettings *fs;
        const char *expected;
    } cases[] = {
        {"yyyy.mm.dd", t, &Inv(), "2024.03.05"},
        {"h:mm:ss", t, &Inv(), "14:07:09"},
        {"hh:nn:ss", EncodeTime(9, 5, 3, 0), &Inv(), "09:05:03"},
        {"h:mm:ss", EncodeTime(9, 5, 3, 0), &Inv(), "9:05:03"},
        {"YYYY.MM.DD hh:nn:ss", t, &Inv(), "2024.03.05 14:07:09"},
        {"YYYY.MM.DD hh:mm:ss.zzz", t, &Inv(), "2024.03.05 14:07:09.045"},
        {"h:m:s z", t, &Inv(), "14:7:9 45"},
        {"yy/m/d", t, &dash, "24-3-5"},
        {"dd/mm/yyyy hh:nn", t, &dash, "05-03-2024 14.07"},
        {"yyyy.mm.dd", t, &dash, "2024.03.05"}, // '.' is a literal, not the separator
        {"h:nn am/pm", t, &Inv(), "2:07 pm"},
        {"hh:nn AM/PM", t, &Inv(), "02:07 PM"},
        {"h a/p", t, &Inv(), "2 p"},
        {"h ampm", t, &Inv(), "2 PM"},
        {"h:nn am/pm", EncodeTime(0, 30, 0, 0), &Inv(), "12:30 am"},
        {"h:nn am/pm", EncodeTime(12, 0, 0, 0), &Inv(), "12:00 pm"},
        {"ddd dddd", t, &Inv(), "Tue Tuesday"},
        {"mmm mmmm", t, &Inv(), "Mar March"},
        {"ddddd", t, &Inv(), "2024.03.05"},
        {"tt", t, &Inv(), "14:07:09"},
        {"t", t, &Inv(), "14:07"},
        {"c", t, &Inv(), "2024.03.05 14:07:09"},
        {"c", midnight, &Inv(), "2024.03.05"},
        {"", t, &Inv(), "2024.03.05 14:07:09"},
        {"'yyyy' yyyy", t, &Inv(), "yyyy 2024"},
        {"\"at\" h", t, &Inv(), "at 14"},
        {"yyyy.mm.dd hh:nn:ss", -1.25, &Inv(), "1899.12.29 06:00:00"},
        {"yyyy.mm.dd hh:nn:ss.zzz", 0.9999999999, &Inv(), "1899.12.31 00:00:00.000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DtS(FormatDateTime(QString::fromUtf8(c.format), c.value, *c.fs)), c.expected) << c.format;
    }

    EXPECT_EQ(DtS(DateToStr(t, Inv())), "2024.03.05");
    EXPECT_EQ(DtS(TimeToStr(t, Inv())), "14:07:09");
    EXPECT_EQ(DtS(DateTimeToStr(t, Inv())), "2024.03.05 14:07:09");
    EXPECT_THROW(FormatDateTime(QStringLiteral("hh"), std::numeric_limits<double>::quiet_NaN(), Inv()), EConvertError);
}

TEST(FormatSettings, InvariantIsTheFileFormat)
{
    const TFormatSettings &fs = TFormatSettings::Invariant();
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(DtS(fs.ShortDateFormat), "yyyy.mm.dd");
    EXPECT_EQ(DtS(fs.LongTimeFormat), "h:mm:ss");
    EXPECT_EQ(DtS(TFormatSettings().ShortDateFormat), "yyyy.mm.dd");
}

TEST(FormatSettings, TranslatesQtFormats)
{
    // Qt writes months as M and minutes as m; these become m and n. Separator characters become
    // '/' and ':' so that FormatDateTime can insert the configured ones. With '.' for both, the
    // tokens around it decide, so d.M.yyyy H.mm gives d/m/yyyy h:nn. A literal ':' must be quoted
    // when the time separator is '.', or 14:07 would print as 14.07.
    const struct
    {
        const char *qt;
        char dateSep, timeSep;
        const char *expected;
    } cases[] = {
        {"dd.MM.yyyy", '.', ':', "dd/mm/yyyy"},
        {"M/d/yy", '/', ':', "m/d/yy"},
        {"HH:mm:ss", '/', ':', "hh:nn:ss"},
        {"h:mm:ss AP t", '/', ':', "h:nn:ss ampm"},
        {"dddd, MMMM d, yyyy", '/', ':', "dddd, mmmm d, yyyy"},
        {"d 'de' MMMM", '/', ':', "d 'de' mmmm"},
        {"d.M.yyyy H.mm", '.', '.', "d/m/yyyy h:nn"}, // same character for both separators
        {"yyyy. MM. dd.", '.', ':', "yyyy/ mm/ dd/"},
        {"HH:mm", '-', '.', "hh':'nn"}, // a ':' that is not the separator stays a ':'
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DtS(QtToDelphiDateTimeFormat(QString::fromUtf8(c.qt), QLatin1Char(c.dateSep), QLatin1Char(c.timeSep))),
                  c.expected)
            << c.qt;
    }
}

TEST(FormatSettings, FollowsALocale)
{
    const TFormatSettings de = TFormatSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(de.ThousandSeparator, QLatin1Char('.'));
    // With ',' as the decimal separator, the list separator has to be another character; the
    // United States settings below can use ','.
    EXPECT_EQ(de.ListSeparator, QLatin1Char(';'));
    EXPECT_EQ(de.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.TimeSeparator, QLatin1Char(':'));
    const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(DtS(DateToStr(t, de)), "05.03.24");
    EXPECT_EQ(DtS(TimeToStr(t, de)), "14:07:09");
    // Day and month names must come from the settings, since neither the format nor the value
    // carries a language.
    EXPECT_EQ(DtS(FormatDateTime(QStringLiteral("dddd, mmmm"), t, de)), "Dienstag, März");

    const TFormatSettings us = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.ListSeparator, QLatin1Char(','));
    EXPECT_EQ(DtS(DateToStr(t, us)), "3/5/24");
    EXPECT_EQ(DtS(TimeToStr(t, us)), "2:07:09 PM");
}
