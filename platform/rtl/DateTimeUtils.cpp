/*
 * Converts between a TDateTime double, calendar fields and Qt date types, and renders a value
 * through a format string. Decoding into fields or Qt types goes through SplitOrThrow, which
 * yields a day number counted from BaseDate and the milliseconds of that day; encoding builds the
 * double from the same two parts. Negative day numbers need care in both directions, because their
 * time fraction is subtracted, not added. FormatDateTime splits the value once into TParts, and
 * FormatParts then walks the format, calling itself for tokens that stand for a format held in the
 * settings.
 */
#include "DateTimeUtils.h"

#include "Exceptions.h"
#include "FormatSettings.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

// Day 0 of the scale: 1900-01-01 is day 2.
const QDate BaseDate(1899, 12, 30);
constexpr int64_t MinDay = -693593; // 0001-01-01
constexpr int64_t MaxDay = 2958465; // 9999-12-31

// Day number and milliseconds of the day, rounded to the millisecond.
bool Split(TDateTime value, int64_t &day, int32_t &msec)
{
    // The margin of one day is needed because the fraction reaches past the limit days: 2958465.5
    // is noon of the last day and -693593.5 noon of the first. NaN and infinity must stop here,
    // since casting them to an integer is undefined.
    if (!std::isfinite(value) || value < double(MinDay) - 1 || value > double(MaxDay) + 1)
        return false;
    double whole = 0;
    // modf gives both parts the sign of value: -1.25 becomes day -1 and fraction -0.25, which fabs
    // turns into 21600000 ms, or 06:00.
    const double frac = std::modf(value, &whole);
    day = int64_t(whole);
    int64_t ms = std::llround(std::fabs(frac) * MSecsPerDay);
    // Rounding can reach a full day: 1.999999999 has 86399999.91 ms, which rounds to 86400000.
    // That is no valid time of day, so it becomes 0 ms of day 2.
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        day += value < 0 ? -1 : 1;
    }
    msec = int32_t(ms);
    return day >= MinDay && day <= MaxDay;
}

// Lets the decoders fail before they touch their output parameters.
void SplitOrThrow(TDateTime value, int64_t &day, int32_t &msec)
{
    if (!Split(value, day, msec))
        throw EConvertError(QStringLiteral("Invalid date/time value"));
}

// Day -1 with 21600000 ms gives -1 - 0.25 = -1.25. Adding the fraction would give -0.75, which
// Split reads as 18:00 on day 0.
TDateTime Combine(int64_t day, int32_t msec)
{
    const double time = double(msec) / MSecsPerDay;
    return day < 0 ? double(day) - time : double(day) + time;
}

} // namespace

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime &value)
{
    // QDate accepts years outside 1 to 9999, so the range is tested apart from the calendar. A
    // refused date, such as 30 February, leaves value untouched.
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    value = double(BaseDate.daysTo(QDate(year, month, day)));
    return true;
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime &value)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    // The largest accepted time, 23:59:59.999, is 86399999 ms, so the sum fits an int and the
    // result stays below 1. 06:00 gives 21600000 / 86400000 = 0.25.
    value = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime v = 0;
    if (!TryEncodeDate(year, month, day, v))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return v;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
{
    TDateTime v = 0;
    if (!TryEncodeTime(hour, min, sec, msec, v))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return v;
}

TDateTime EncodeDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t min,
                         uint16_t sec, uint16_t msec)
{
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, min, sec, msec);
    // Follows the sign rule of Combine, so that the decoders read the same time back.
    return date < 0 ? date - time : date + time;
}

void DecodeDate(TDateTime value, uint16_t &year, uint16_t &month, uint16_t &day)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    const QDate date = BaseDate.addDays(d);
    year = uint16_t(date.year());
    month = uint16_t(date.month());
    day = uint16_t(date.day());
}

void DecodeTime(TDateTime value, uint16_t &hour, uint16_t &min, uint16_t &sec, uint16_t &msec)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    hour = uint16_t(ms / 3600000);
    min = uint16_t(ms / 60000 % 60);
    sec = uint16_t(ms / 1000 % 60);
    msec = uint16_t(ms % 1000);
}

void DecodeDateTime(TDateTime value, uint16_t &year, uint16_t &month, uint16_t &day, uint16_t &hour,
                    uint16_t &min, uint16_t &sec, uint16_t &msec)
{
    // Both calls split the same value, so a time that rounds up to midnight moves the date and
    // clears the clock together.
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

uint16_t DayOfWeek(TDateTime value)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, and adding 1 gives the
    // documented numbering.
    return uint16_t(BaseDate.addDays(d).dayOfWeek() % 7 + 1);
}

TDateTime DateOf(TDateTime value)
{
    // Truncating toward zero also finds the midnight of negative values: -1.25 gives -1. Nothing
    // is rounded, so 1.9999999999 stays on day 1 here, while DecodeDate reports day 2.
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    double whole = 0;
    // The fraction of a negative value is negative too; fabs makes -1.25 give 0.25.
    return std::fabs(std::modf(value, &whole));
}

TDateTime QDateToDateTime(QDate date)
{
    // An invalid date yields 0, which reads back as 1899-12-30, so a caller that must tell them
    // apart has to test the date first.
    return date.isValid() ? double(BaseDate.daysTo(date)) : 0.0;
}

TDateTime QDateTimeToDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0;
    return Combine(BaseDate.daysTo(dateTime.date()), dateTime.time().msecsSinceStartOfDay());
}

QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    // The fields are labelled with spec, not converted: a fraction of 0.5 reads 12:00 in local
    // time and in UTC alike.
    return QDateTime(BaseDate.addDays(d), QTime::fromMSecsSinceStartOfDay(ms), spec);
}

QDate DateTimeToQDate(TDateTime value)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    return BaseDate.addDays(d);
}

QTime DateTimeToQTime(TDateTime value)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    return QTime::fromMSecsSinceStartOfDay(ms);
}

TDateTime Now()
{
    // The zone offset is looked up at most once a second per thread: each lookup
    // re-reads the zone file when TZ is unset, and item change stamps call Now()
    // for every value they store. Offsets only change on whole seconds.
    thread_local qint64 lookedUpSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetMs = 0;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    // lookedUpSecond starts at the lowest qint64, so the first call in a thread takes this branch.
    if (utcMs / 1000 != lookedUpSecond) {
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
        lookedUpSecond = utcMs / 1000;
    }
    // Adding the offset and labelling the sum as UTC makes the fields read as local time without a
    // second zone lookup: 10:00 UTC at +2 hours is read as 12:00.
    return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(utcMs + offsetMs, Qt::UTC));
}

TDateTime NowUTC()
{
    return QDateTimeToDateTime(QDateTime::currentDateTimeUtc());
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

// ---- FormatDateTime ---------------------------------------------------------

namespace {

// Holds the value split once, so nested formats show the same rounded moment.
struct TParts
{
    int Year, Month, Day, DayOfWeek; // DayOfWeek 0 = Sunday
    int Hour, Min, Sec, MSec;
};

bool StartsWithI(const QString &s, qsizetype at, const char *what)
{
    const QLatin1String w(what);
    return s.size() - at >= w.size() && QStringView(s).mid(at, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

void AppendNumber(QString &out, int value, int digits)
{
    // digits is a minimum width: 7 with 2 gives 07, while 123 with 1 stays 123.
    out += QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// Whether an am/pm marker follows before the next hour field.
bool UsesTwelveHourClock(const QString &format, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            // The first unquoted a or h decides. In "h am/pm h" a marker follows the first h but
            // not the second, so hour 15 shows as 3 and then as 15.
            return StartsWithI(format, i, "am/pm") || StartsWithI(format, i, "a/p") || StartsWithI(format, i, "ampm");
        } else if (c == QLatin1Char('h') || c == QLatin1Char('H')) {
            return false;
        }
    }
    return false;
}

// Appends to out, so nested calls continue the same text. count holds the characters used by the
// current token and advances i at the end of the pass; it must stay at least 1 or the loop would
// stand still.
void FormatParts(QString &out, const QString &format, const TParts &p, const TFormatSettings &fs, int depth)
{
    if (depth > 2)
        return; // a format naming itself through ddddd/t/c
    const qsizetype n = format.size();
    QChar lastToken; // last field letter, upper case
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        const QChar token = c.toUpper();
        qsizetype count = 1;
        // Compares upper-case forms, so "Yy" is a run of two.
        auto countRun = [&]() {
            while (i + count < n && format.at(i + count).toUpper() == token)
                ++count;
        };
        switch (token.unicode()) {
        case u'Y':
            countRun();
            if (count <= 2)
                AppendNumber(out, p.Year % 100, 2);
            else
                AppendNumber(out, p.Year, 4);
            break;
        case u'M':
            countRun();
            // lastToken ignores separators, so mm in "hh:mm" means minutes, while in "yyyy-mm" it
            // is the month.
            if (lastToken == QLatin1Char('H') && count <= 2) {
                AppendNumber(out, p.Min, count);
            } else if (count <= 2) {
                AppendNumber(out, p.Month, count);
            } else if (count == 3) {
                out += fs.ShortMonthNames[size_t(p.Month - 1)];
            } else {
                out += fs.LongMonthNames[size_t(p.Month - 1)];
            }
            break;
        case u'D':
            countRun();
            switch (count) {
            case 1:
            case 2:
                AppendNumber(out, p.Day, int(count));
                break;
            case 3:
                out += fs.ShortDayNames[size_t(p.DayOfWeek)];
                break;
            case 4:
                out += fs.LongDayNames[size_t(p.DayOfWeek)];
                break;
            case 5:
                FormatParts(out, fs.ShortDateFormat, p, fs, depth + 1);
                break;
            default:
                FormatParts(out, fs.LongDateFormat, p, fs, depth + 1);
                break;
            }
            break;
        case u'H': {
            countRun();
            int h = p.Hour;
            // On the 12-hour clock, 0 becomes 12, 12 stays 12 and 15 becomes 3.
            if (UsesTwelveHourClock(format, i + count))
                h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
            AppendNumber(out, h, std::min<int>(int(count), 2));
            break;
        }
        case u'N':
            countRun();
            AppendNumber(out, p.Min, std::min<int>(int(count), 2));
            break;
        case u'S':
            countRun();
            AppendNumber(out, p.Sec, std::min<int>(int(count), 2));
            break;
        case u'Z':
            countRun();
            // zz is padded to three digits like zzz; z alone is not padded, so 7 ms shows as 7.
            AppendNumber(out, p.MSec, count == 1 ? 1 : 3);
            break;
        case u'T':
            countRun();
            FormatParts(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
            break;
        case u'C':
            countRun();
            FormatParts(out, fs.ShortDateFormat, p, fs, depth + 1);
            // The parts are already rounded, so a value less than half a millisecond past midnight
            // drops its time as well.
            if (p.Hour || p.Min || p.Sec || p.MSec) {
                out += QLatin1Char(' ');
                FormatParts(out, fs.LongTimeFormat, p, fs, depth + 1);
            }
            break;
        case u'A':
            if (StartsWithI(format, i, "am/pm")) {
                // The letters are copied from the format, which keeps their case: "AM/pm" gives AM
                // before noon and pm from 12:00 on.
                out += format.mid(p.Hour >= 12 ? i + 3 : i, 2);
                count = 5;
            } else if (StartsWithI(format, i, "a/p")) {
                out += format.at(p.Hour >= 12 ? i + 2 : i);
                count = 3;
            } else if (StartsWithI(format, i, "ampm")) {
                out += p.Hour >= 12 ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                out += c;
            }
            break;
        case u'/':
            out += fs.DateSeparator;
            break;
        case u':':
            out += fs.TimeSeparator;
            break;
        case u'\'':
        case u'"': {
            // Without a closing quote the rest of the format is literal; count then carries i one
            // past n, which ends the loop.
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            count = stop - i + 1;
            break;
        }
        default:
            out += c;
            break;
        }
        // Another letter field in between ends the link to the hour: in "hh:ss mm" the mm is the
        // month.
        if (token.isLetter() && token != QLatin1Char('A'))
            lastToken = token;
        i += count;
    }
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings)
{
    int64_t d = 0;
    int32_t ms = 0;
    SplitOrThrow(value, d, ms);
    const QDate date = BaseDate.addDays(d);
    const TParts p{date.year(), date.month(), date.day(), date.dayOfWeek() % 7,
                   ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000};
    QString out;
    FormatParts(out, format.isEmpty() ? QStringLiteral("c") : format, p, settings, 0);
    return out;
}

QString DateToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

QString TimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}
