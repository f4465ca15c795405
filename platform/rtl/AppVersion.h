#pragma once

#include "DateTimeUtils.h"

#include <QString>
#include <cstdint>

// Program version, build date and small text helpers used across the program.

// The program's version as "major.minor.release.build", no leading zeros.
QString GetAppFileVersionStr();
// Formats four version words the same way (empty when all are absent).
QString FormatFileVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// The build time stamp as a TDateTime (UTC seconds / 86400 + 25569, no zone shift).
TDateTime GetAppBuildDateTime();
TDateTime UnixSecondsToDateTime(int64_t seconds);

// "h:mm:ss" of a duration in seconds.
QString SecondsToHMSStr(uint32_t seconds);

QString TrimTrailingChar(const QString &text, QChar ch);
QString TrimTrailingBlanks(const QString &text);
