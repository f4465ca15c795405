/*
 * Supplies the program's version text and build time from the VERIMO_ build constants, next to
 * stateless helpers that format durations and strip trailing characters.
 */
#include "AppVersion.h"

#include "BuildInfo.h"

QString FormatFileVersion(uint16_t major, uint16_t minor, uint16_t release, uint16_t build)
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString GetAppFileVersionStr()
{
    return FormatFileVersion(VERIMO_VERSION_MAJOR, VERIMO_VERSION_MINOR, VERIMO_VERSION_PATCH,
                             VERIMO_VERSION_TWEAK);
}

TDateTime UnixSecondsToDateTime(int64_t seconds)
{
    // Moves the epoch: 25569 is the day number of 1970-01-01, so 43200 seconds give 25569.5.
    return double(seconds) / 86400.0 + 25569.0;
}

TDateTime GetAppBuildDateTime()
{
    return UnixSecondsToDateTime(VERIMO_BUILD_EPOCH);
}

QString SecondsToHMSStr(uint32_t seconds)
{
    // Hours are shown in full: a logger that ran 256 hours must not read as 0:00:00.
    const uint32_t hours = seconds / 3600;
    // 3725 seconds split into 1, 2 and 5, shown as 1:02:05.
    const uint32_t minutes = (seconds % 3600) / 60;
    const uint32_t secs = seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

QString TrimTrailingChar(const QString &text, QChar ch)
{
    qsizetype end = text.size();
    // Testing end first keeps at(end - 1) off an empty text; a text made up of ch alone ends as
    // empty.
    while (end > 0 && text.at(end - 1) == ch)
        --end;
    return text.left(end);
}

QString TrimTrailingBlanks(const QString &text)
{
    return TrimTrailingChar(text, QLatin1Char(' '));
}
