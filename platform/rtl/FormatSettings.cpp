/*
 * Turns a Qt locale into Delphi-style format settings: separators, date and time patterns, AM/PM
 * texts, and month and day names. FromLocale starts from the constructor's English defaults, takes
 * the separators out of the locale's short patterns, then passes them to QtToDelphiDateTimeFormat,
 * which rewrites each Qt pattern into Delphi letters. Current caches the result for the calling
 * thread and rebuilds it when the default locale changes. Invariant bypasses locales and hands out
 * one shared default object.
 */
#include "FormatSettings.h"

#include <QLocale>
#include <optional>
#include <utility>

// Fills the name tables with English texts whatever the system locale is; index 0 is January for
// months and Sunday for days.
TFormatSettings::TFormatSettings()
{
    static const char *const shortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const longMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    static const char *const shortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const longDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 12; ++i) {
        ShortMonthNames[size_t(i)] = QString::fromLatin1(shortMonths[i]);
        LongMonthNames[size_t(i)] = QString::fromLatin1(longMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        ShortDayNames[size_t(i)] = QString::fromLatin1(shortDays[i]);
        LongDayNames[size_t(i)] = QString::fromLatin1(longDays[i]);
    }
}

const TFormatSettings &TFormatSettings::Invariant()
{
    // Built on the first call and kept until the program ends, so the returned reference may be
    // held; initialisation of a local static is thread-safe.
    static const TFormatSettings invariant;
    return invariant;
}

namespace {

// The first separator character of a Qt format (outside quotes), or fallback.
QChar FirstSeparator(const QString &qtFormat, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : qtFormat) {
        // Each quote flips the state, so punctuation inside literal text is not taken for a
        // separator. Letters and blanks are passed over: "dd.MM.yyyy" gives '.'.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Wraps text so that Delphi patterns copy it as it stands. Text containing an apostrophe gets
// double quotes, since the apostrophe would otherwise end the literal.
QString QuoteLiteral(const QString &text)
{
    const QChar quote = text.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
    return quote + text + quote;
}

} // namespace

QString QtToDelphiDateTimeFormat(const QString &qtFormat, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    // Kind of the latest field written. It decides whether a separator character belongs to a date
    // or a time, which matters when a locale uses the same character for both.
    enum class TLast { None, Date, Time } last = TLast::None;
    const qsizetype n = qtFormat.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; '' is a literal quote.
            QString text;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (qtFormat.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && qtFormat.at(j + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                text += qtFormat.at(j);
            }
            // The scan stopped right after the opening quote, so no text was collected and the
            // pair stands for one apostrophe.
            if (j == i + 1)
                text = QStringLiteral("'"); // '' outside quotes
            out += QuoteLiteral(text);
            // Leaves i on the closing quote, and the loop's increment steps past it. Without a
            // closing quote j equals n and the conversion ends.
            i = j;
            continue;
        }
        if (!c.isLetter()) {
            // In Delphi patterns '/' and ':' are placeholders for the configured separators. With
            // '.' as date separator, "dd.MM.yyyy" becomes "dd/mm/yyyy" and prints with dots again.
            // A '/' or ':' that is not such a separator is quoted so that it stays literal.
            if (c == dateSeparator && last == TLast::Date)
                out += QLatin1Char('/');
            else if (c == timeSeparator && last == TLast::Time)
                out += QLatin1Char(':');
            else if (c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('"'))
                out += QuoteLiteral(QString(c));
            else
                out += c;
            continue;
        }
        // A run of the same letter is one field, and its length selects the form.
        qsizetype count = 1;
        while (i + count < n && qtFormat.at(i + count) == c)
            ++count;
        const char16_t letter = c.unicode();
        switch (letter) {
        case u'd':
            // Capped at four because longer runs of 'd' mean a whole date in Delphi, not a day.
            out += QString(std::min<qsizetype>(count, 4), QLatin1Char('d'));
            last = TLast::Date;
            break;
        case u'M':
            out += QString(std::min<qsizetype>(count, 4), QLatin1Char('m'));
            last = TLast::Date;
            break;
        case u'y':
            out += count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            last = TLast::Date;
            break;
        case u'h':
        case u'H':
            out += count == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            last = TLast::Time;
            break;
        // Qt tells minutes from months by case, but Delphi letters ignore case, so minutes become
        // 'n' and 'm' is left to months. "HH:mm" turns into "hh:nn".
        case u'm':
            out += count == 1 ? QStringLiteral("n") : QStringLiteral("nn");
            last = TLast::Time;
            break;
        case u's':
            out += count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            last = TLast::Time;
            break;
        case u'z':
            out += count == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
            last = TLast::Time;
            break;
        case u'A':
        case u'a':
            out += QStringLiteral("ampm");
            // Qt writes the marker as "AP" or "ap"; the second letter differs from the first, so
            // the run count missed it and it must be consumed here.
            if (i + count < n && (qtFormat.at(i + count) == QLatin1Char('P') || qtFormat.at(i + count) == QLatin1Char('p')))
                ++count;
            last = TLast::Time;
            break;
        case u't':
            break; // time zone: not shown
        default:
            out += QuoteLiteral(QString(count, c));
            break;
        }
        // One less than the run length, as the loop's own increment adds the last step.
        i += count - 1;
    }
    // A dropped time zone can leave a blank at the end: "HH:mm:ss t" yields "hh:nn:ss " before
    // trimming.
    return out.trimmed();
}

TFormatSettings TFormatSettings::FromLocale(const QLocale &locale)
{
    TFormatSettings fs;
    fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    fs.ThousandSeparator = group.isEmpty() ? QLatin1Char(' ') : group.at(0);
    // Locales writing a decimal comma separate list items with ';'.
    fs.ListSeparator = fs.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');

    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    // Both separators must be known before any pattern is converted, because the conversion
    // compares characters against them. They come from the short patterns and serve the long ones
    // too.
    fs.DateSeparator = FirstSeparator(shortDate, QLatin1Char('/'));
    fs.TimeSeparator = FirstSeparator(shortTime, QLatin1Char(':'));
    fs.ShortDateFormat = QtToDelphiDateTimeFormat(shortDate, fs.DateSeparator, fs.TimeSeparator);
    fs.LongDateFormat = QtToDelphiDateTimeFormat(locale.dateFormat(QLocale::LongFormat), fs.DateSeparator,
                                                 fs.TimeSeparator);
    fs.ShortTimeFormat = QtToDelphiDateTimeFormat(shortTime, fs.DateSeparator, fs.TimeSeparator);
    fs.LongTimeFormat = QtToDelphiDateTimeFormat(locale.timeFormat(QLocale::LongFormat), fs.DateSeparator,
                                                 fs.TimeSeparator);
    // A locale without its own AM or PM text keeps the value the constructor left.
    if (!locale.amText().isEmpty())
        fs.TimeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        fs.TimePMString = locale.pmText();
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[size_t(i)] = locale.monthName(i + 1, QLocale::ShortFormat);
        fs.LongMonthNames[size_t(i)] = locale.monthName(i + 1, QLocale::LongFormat);
    }
    for (int i = 0; i < 7; ++i) {
        const int qtDay = i == 0 ? 7 : i; // Qt counts from Monday, ours from Sunday
        fs.ShortDayNames[size_t(i)] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[size_t(i)] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

TFormatSettings TFormatSettings::Current()
{
    // Made once for each default locale (per thread): formatters ask for it on every
    // value, and making it reads some forty texts out of the locale.
    thread_local std::optional<std::pair<QLocale, TFormatSettings>> made;
    const QLocale locale;
    // The locale is the cache key, so a changed default locale takes effect on the next call in
    // each thread. Callers get a copy, and altering it leaves the cached settings untouched.
    if (!made || made->first != locale)
        made.emplace(locale, FromLocale(locale));
    return made->second;
}
