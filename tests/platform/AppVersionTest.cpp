/*
 * Checks the time, date, text and version formatting helpers against fixed results.
 */
#include "AppVersion.h"

#include <gtest/gtest.h>

TEST(AppVersion, SecondsToHMSStrShowsHoursMinutesSeconds)
{
    const struct { uint32_t seconds; const char *text; } cases[] = {
        {0, "0:00:00"}, {3661, "1:01:01"}, {90000, "25:00:00"},
        {921600, "256:00:00"}, // full hours, no 8-bit wrap
        {59, "0:00:59"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SecondsToHMSStr(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(AppVersion, UnixEpochIsDay25569)
{
    // Day numbers count from 30 December 1899, and the fraction is the part of the day: 43200
    // seconds are half a day.
    EXPECT_DOUBLE_EQ(UnixSecondsToDateTime(0), 25569.0);
    EXPECT_DOUBLE_EQ(UnixSecondsToDateTime(86400 / 2), 25569.5);
}

TEST(AppVersion, TrimTrailingBlanksRemovesOnlyTheTrailingRun)
{
    // Blanks only, so the trailing run is the whole text.
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("  a b  ")), QStringLiteral("  a b"));
    EXPECT_EQ(TrimTrailingChar(QStringLiteral("TAG__"), QLatin1Char('_')), QStringLiteral("TAG"));
}

TEST(AppVersion, FileVersionHasNoLeadingZeros)
{
    EXPECT_EQ(FormatFileVersion(2, 1, 0, 153), QStringLiteral("2.1.0.153"));
    // Three dots mean four parts, whatever the built version is.
    EXPECT_EQ(GetAppFileVersionStr().count(QLatin1Char('.')), 3);
}
