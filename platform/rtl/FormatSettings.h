#pragma once

#include <QChar>
#include <QLatin1String>
#include <QString>
#include <array>

class QLocale;

// The program's own date and time texts (files, logs, captions).
inline constexpr QLatin1String DefaultDateFormat{"yyyy.mm.dd"};
inline constexpr QLatin1String DefaultTimeFormat{"h:mm:ss"};

// Number, date and time conventions handed explicitly to every formatting and
// parsing function: there is no process-wide decimal separator.
//
// Date/time format texts use the FormatDateTime tokens (yyyy, mm, dd, h, nn, ss,
// ...); '/' in them stands for DateSeparator and ':' for TimeSeparator.
struct TFormatSettings
{
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar ListSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('.');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = DefaultDateFormat;
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("h:mm");
    QString LongTimeFormat = DefaultTimeFormat;
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Index 0 is January / Sunday.
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;

    TFormatSettings(); // same as Invariant()

    // '.' decimal, ',' thousands and list, "yyyy.mm.dd" and "h:mm:ss", English names:
    // the form every file and XML document is written in.
    static const TFormatSettings &Invariant();
    // Separators, formats and names of a locale, its formats translated into
    // FormatDateTime tokens.
    static TFormatSettings FromLocale(const QLocale &locale);
    // The user's current locale (QLocale()).
    static TFormatSettings Current();
};

// Translates a Qt date/time format ("dd.MM.yyyy", "HH:mm:ss AP") into FormatDateTime
// tokens ("dd/mm/yyyy", "hh:nn:ss ampm"): dateSeparator after a date field becomes
// '/', timeSeparator after a time field ':', time-zone fields are dropped and other
// letters are quoted.
QString QtToDelphiDateTimeFormat(const QString &qtFormat, QChar dateSeparator, QChar timeSeparator);
