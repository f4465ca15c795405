#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

struct TFormatSettings;

// Days since 1899-12-30 00:00 as a double; the fraction is the time of day.
// A TDateTime carries no time zone: it is a wall-clock reading. For days before
// 1899-12-30 the fraction still counts forward from midnight (-1.25 is
// 1899-12-29 06:00).
using TDateTime = double;

inline constexpr double UnixDateDelta = 25569.0; // TDateTime of 1970-01-01
inline constexpr int32_t SecsPerDay = 86400;
inline constexpr int32_t MSecsPerDay = 86400000;
inline constexpr TDateTime MinDateTime = -693593.0;         // 0001-01-01 00:00
inline constexpr TDateTime MaxDateTime = 2958465.99999999;  // 9999-12-31 23:59:59.999

// Throws EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime &value);
bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime &value);
TDateTime EncodeDateTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t min,
                         uint16_t sec, uint16_t msec);

// Rounded to the nearest millisecond. A value outside MinDateTime..MaxDateTime,
// NaN or infinity throws EConvertError "Invalid date/time value".
void DecodeDate(TDateTime value, uint16_t &year, uint16_t &month, uint16_t &day);
void DecodeTime(TDateTime value, uint16_t &hour, uint16_t &min, uint16_t &sec, uint16_t &msec);
void DecodeDateTime(TDateTime value, uint16_t &year, uint16_t &month, uint16_t &day,
                    uint16_t &hour, uint16_t &min, uint16_t &sec, uint16_t &msec);
// 1 = Sunday ... 7 = Saturday.
uint16_t DayOfWeek(TDateTime value);

TDateTime DateOf(TDateTime value); // midnight of the day
TDateTime TimeOf(TDateTime value); // time of day only

TDateTime Now();    // local wall clock
TDateTime NowUTC(); // UTC wall clock
TDateTime Date();   // today, local
TDateTime Time();   // time of day, local

// A QDateTime whose date and time fields are the wall-clock reading of value,
// in the given time spec (local time by default). Throws like DecodeDate.
QDateTime DateTimeToQDateTime(TDateTime value, Qt::TimeSpec spec = Qt::LocalTime);
// The wall-clock reading of dateTime in its own time spec; an invalid QDateTime gives 0.
// Convert first (toLocalTime()/toUTC()) to read it in another zone.
TDateTime QDateTimeToDateTime(const QDateTime &dateTime);
TDateTime QDateToDateTime(QDate date);
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);

// Delphi-style date/time formatting; tokens are case-insensitive:
//   y/yy two-digit year, yyy/yyyy four digits; m mm month (minutes right after an
//   h/hh token), mmm mmmm short/long month name; d dd day, ddd dddd short/long day
//   name, ddddd short date format, dddddd long date format; h hh hour; n nn minute;
//   s ss second; z zzz millisecond; t short time format, tt long time format;
//   c short date plus long time (time left out at midnight); am/pm a/p ampm switch
//   the hour to 12-hour clock; '/' date separator; ':' time separator;
//   '...' and "..." literal text; any other character is copied.
// Throws EConvertError for a value DecodeDate refuses.
QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &settings);
QString DateToStr(TDateTime value, const TFormatSettings &settings);     // ShortDateFormat
QString TimeToStr(TDateTime value, const TFormatSettings &settings);     // LongTimeFormat
QString DateTimeToStr(TDateTime value, const TFormatSettings &settings); // "c"
