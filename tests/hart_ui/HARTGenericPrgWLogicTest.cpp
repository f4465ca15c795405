/*
 * Checks the free functions that turn user levels, system states and captions into the texts and
 * colours of the programming window. The tests run tables of inputs and expected results through
 * them, with no window, device or event loop, and add the input to the failure message so that a
 * bad row can be found.
 */
#include "HARTGenericPrgWLogic.h"

#include <gtest/gtest.h>

TEST(HARTGenericPrgWLogic, LevelMarkByLevel)
{
    // The rows stand on both sides of each step: 17 has no mark, 18 to 118 give SuU, 119 to 126
    // ClU, and 127 upwards SeU.
    const struct { uint8_t Level; const char *Mark; } cases[] = {
        {17, ""}, {18, "SuU"}, {51, "SuU"}, {118, "SuU"}, {119, "ClU"}, {126, "ClU"}, {127, "SeU"}, {255, "SeU"},
    };
    for (const auto &c : cases) {
        // The cast makes the level print as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(HartPrgUserLevelMark(c.Level), QString::fromLatin1(c.Mark)) << int(c.Level);
    }
}

TEST(HARTGenericPrgWLogic, ProgressTitleByState)
{
    const struct { TSystemStatus State; const char *Title; } cases[] = {
        {sys_stat_GetDevSTATUS, "The device status query..."},
        {sys_stat_GETParams, "Device parameters, settings reading..."},
        {sys_stat_ReadSettings, "Device parameters, settings reading..."},
        {sys_stat_SendParams, "Uploading the device settings..."},
        {sys_stat_SendSettings, "Uploading the device settings..."},
        {sys_stat_OneCMD, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HartPrgProgressTitle(c.State), QString::fromLatin1(c.Title)) << int(c.State);
    }
}

TEST(HARTGenericPrgWLogic, AutoUpdateTextByState)
{
    // Only state 3 shows the time, as hours without padding, then two-digit minutes and seconds:
    // 3725 = 1 * 3600 + 2 * 60 + 5 gives 1:02:05. States 1, 2 and 4 ignore the seconds.
    const struct { int32_t State; uint32_t Seconds; const char *Text; } cases[] = {
        {0, 10, ""},
        {1, 10, "Auto update in progress... Reading data"},
        {2, 10, "Auto update in progress... Reading data"},
        {4, 10, "Auto update in progress... Reading data"},
        {3, 3725, "Auto update in progress... ( 1:02:05 )"},
        {3, 59, "Auto update in progress... ( 0:00:59 )"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HartPrgAutoUpdateText(c.State, c.Seconds), QString::fromLatin1(c.Text)) << c.State;
    }
}

TEST(HARTGenericPrgWLogic, ModeCaption)
{
    // An old mode mark is replaced, not added to, so repeated calls do not pile up marks. Removing
    // it leaves the space before it ("Dev "), and adding one to "Dev " does not double that space.
    const struct { const char *Caption; bool Show; bool Basic; const char *Result; } cases[] = {
        {"Dev [Advanced Mode]", true, true, "Dev [Basic Mode]"},
        {"Dev [Basic Mode]", true, true, "Dev [Basic Mode]"},
        {"Dev", true, false, "Dev [Advanced Mode]"},
        {"Dev [Advanced Mode]", false, false, "Dev "},
        {"Dev", false, true, "Dev"},
        {"Dev ", true, false, "Dev [Advanced Mode]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HartPrgModeCaption(QString::fromLatin1(c.Caption), c.Show, c.Basic), QString::fromLatin1(c.Result))
            << c.Caption;
    }
}

TEST(HARTGenericPrgWLogic, StatePanelColours)
{
    // A default QColor is invalid and stands for no special background, as for IDLE and READY.
    const struct { const char *Text; bool Bold; QColor Colour; } cases[] = {
        {"WAIT", true, QColor(Qt::yellow)}, {"TX", true, QColor(Qt::yellow)}, {"RX", true, QColor(Qt::green)},
        {"FAILED", true, QColor(Qt::red)},  {"IDLE", false, QColor()},        {"READY", false, QColor()},
    };
    for (const auto &c : cases) {
        const THartPrgPanelLook look = HartPrgStatePanelLook(QString::fromLatin1(c.Text));
        EXPECT_EQ(look.Bold, c.Bold) << c.Text;
        EXPECT_EQ(look.Background, c.Colour) << c.Text;
    }
    EXPECT_FALSE(HartPrgLevelPanelLook(17).Background.isValid());
    EXPECT_EQ(HartPrgLevelPanelLook(18).Background, QColor(Qt::yellow));
}
