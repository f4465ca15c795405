/*
 * Checks the calculations behind a trend window: LED colours for polling states, file sizes as
 * text, axis titles and the placing of extra axes. Inputs and results are plain values, so no
 * window is created and the tests do not depend on each other. The two LED tests cover different
 * functions: one gives a colour for each number tried, the other an empty optional where a state
 * has no colour.
 */
#include "TrendWindowLogic.h"

#include "PollingState.h"

#include <gtest/gtest.h>

TEST(TrendWindowLogic, PollingStateToLedColor)
{
    // The numbers -1, 4, 7, 12 and 13 fall back to the off colour, while 5 and 6 share red.
    const struct { int State; TColor Color; } cases[] = {
        {-1, PollingLedOffColor}, {0, PollingLedOffColor}, {1, clYellow}, {2, clGreen}, {3, clLime},
        {4, PollingLedOffColor},  {5, clRed},              {6, clRed},    {7, PollingLedOffColor},
        {12, PollingLedOffColor}, {13, PollingLedOffColor}};
    for (const auto &c : cases) {
        EXPECT_EQ(PollingStateToLedColor(c.State), c.Color) << c.State;
    }
    EXPECT_EQ(PollingLedOffColor, clBtnFace);
}

// The windows that follow one exchange light the LED for its states only; the
// calibration frames that follow one device also for the end of its pass.
TEST(TrendWindowLogic, PollingLedColorOfAnExchangeAndOfADevicesPass)
{
    using enum TPollingState;
    const struct
    {
        TPollingState State;
        // Exchange is expected from the call with one argument, Pass from the call with
        // ExchangeAndPass. They differ in two rows: TransportError and AllAnswered have a colour
        // only in Pass.
        std::optional<TColor> Exchange, Pass;
    } cases[] = {
        {DeviceLeft, std::nullopt, std::nullopt},     {RequestSent, clYellow, clYellow},
        {Receiving, clGreen, clGreen},                {Answered, clLime, clLime},
        {NoAnswer, clRed, clRed},                     {AnsweredWithError, clRed, clRed},
        {Paused, std::nullopt, std::nullopt},         {TransportError, std::nullopt, clRed},
        {WaitBeforeCommand, std::nullopt, std::nullopt}, {WaitBeforeCycle, std::nullopt, std::nullopt},
        {AllAnswered, std::nullopt, clLime},          {SomeAnswered, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(PollingStateNumber(c.State));
        EXPECT_EQ(PollingLedColor(PollingStateNumber(c.State)), c.Exchange);
        EXPECT_EQ(PollingLedColor(PollingStateNumber(c.State), TPollingLedStates::ExchangeAndPass), c.Pass);
    }
    // Numbers outside the table above must give no colour at all, which is not the same as
    // PollingLedOffColor.
    for (int32_t unknown : {-1, 4, 14, 255})
        EXPECT_EQ(PollingLedColor(unknown, TPollingLedStates::ExchangeAndPass), std::nullopt) << unknown;
}

#include "FormatSettings.h"

TEST(TrendWindowLogic, FormatFileSize)
{
    const TFormatSettings fs; // '.' decimals, ',' thousands
    // Units step by 1024, and a whole result loses its decimals: 1536 / 1024 = 1.5 gives "1.50
    // KiB", but 2048 gives "2 KiB". 1048000 is still below 1048576, so it stays in KiB as
    // 1023.4375, rounded to 1,023.44. PiB is the last unit, so 2^60 becomes 1,024 PiB. A negative
    // size gives an empty text.
    const struct { int64_t Value; const char *Text; } cases[] = {
        {-1, ""},           {0, "0 Bytes"},          {1023, "1,023 Bytes"}, {1536, "1.50 KiB"},
        {2048, "2 KiB"},    {1048000, "1,023.44 KiB"}, {1048576, "1 MiB"},  {int64_t(1) << 60, "1,024 PiB"}};
    for (const auto &c : cases) {
        EXPECT_EQ(FormatFileSize(c.Value, fs), QString::fromLatin1(c.Text)) << c.Value;
    }
}

TEST(TrendWindowLogic, AxisTitleParts)
{
    EXPECT_EQ(AxisTitleUnitText(QStringLiteral("PV [m] - (Lev)")), QStringLiteral("m"));
    EXPECT_EQ(AxisTitleModeText(QStringLiteral("PV [m] - (Lev)")), QStringLiteral("Lev"));
    EXPECT_EQ(AxisTitleUnitText(QStringLiteral("PV")), QString());
    // An empty unit removes the brackets together with the blank before them. A new unit goes in
    // front of an existing mode, not at the end of the title.
    const struct { const char *Title, *Unit, *Result; } units[] = {
        {"Current", "mA", "Current [mA]"},
        {"PV [m] - (Lev)", "m", "PV [m] - (Lev)"},
        {"PV [m] - (Lev)", "ft", "PV [ft] - (Lev)"},
        {"PV [m] - (Lev)", "", "PV - (Lev)"},
        {"PV - (Lev)", "m", "PV [m] - (Lev)"}};
    for (const auto &c : units) {
        EXPECT_EQ(AxisTitleWithUnit(QString::fromLatin1(c.Title), QString::fromLatin1(c.Unit)), QString::fromLatin1(c.Result))
            << c.Title << " / " << c.Unit;
    }
    // An empty mode also takes the " - " away, and a title without a mode stays as it is.
    const struct { const char *Title, *Mode, *Result; } modes[] = {
        {"PV [m]", "Lev", "PV [m] - (Lev)"},
        {"PV [m] - (Lev)", "Dist", "PV [m] - (Dist)"},
        {"PV [m] - (Lev)", "", "PV [m]"},
        {"PV", "", "PV"}};
    for (const auto &c : modes) {
        EXPECT_EQ(AxisTitleWithMode(QString::fromLatin1(c.Title), QString::fromLatin1(c.Mode)), QString::fromLatin1(c.Result))
            << c.Title << " / " << c.Mode;
    }
}

TEST(TrendWindowLogic, ArrangeExtraAxes)
{
    TTrendArrangeInput in;
    in.Series = {{true, true, -1}, {true, false, -1}};
    EXPECT_FALSE(ArrangeTrendExtraAxes(in).Changed); // PV and current only

    // Two right axes, one left; the series of axis 1 (right) is hidden.
    in.Series = {{true, true, -1}, {false, false, -1}, {true, false, 0}, {false, false, 1}, {true, false, 2}};
    // One entry for each extra axis; the last number of a series above is an index into this list,
    // and -1 means the series has no extra axis.
    in.CustomAxisOnRight = {true, true, false};
    in.ExtraAxisPositions = {-10, -65, -20, 0, 0};
    const TTrendArrangement r = ArrangeTrendExtraAxes(in);
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(r.ActiveCount, 3);
    EXPECT_EQ(r.MarginLeft, 10 + 55);
    EXPECT_EQ(r.MarginRight, 10 + 55);
    ASSERT_EQ(r.AxisPositions.size(), 3u);
    // The first position moves from -10 to 35.
    EXPECT_EQ(r.AxisPositions[0], -10 + 45); // first slot, the current hidden
    // Axis 1 has no visible series, so it gets the marker value instead of a coordinate.
    EXPECT_EQ(r.AxisPositions[1], TrendAxisKeepsPlace);
    EXPECT_EQ(r.AxisPositions[2], -20); // every left axis used: its own slot
    EXPECT_TRUE(r.AxesVisible);
    EXPECT_EQ(r.AxisUsed, (std::vector<bool>{true, false, true})); // the hidden series' axis goes
    // Feeding back the count of 3 found above tells the function that this arrangement is already
    // in place, so the same input reports no change.
    in.LastActiveCount = 3;
    EXPECT_FALSE(ArrangeTrendExtraAxes(in).Changed);
}
