/*
 * Checks the decision rules behind the list views as plain functions, with no widget created. Each
 * test passes in the state a view would gather, such as style flags, menu state, a width function
 * or a row-number function, and compares the returned colours, text, tags or row. Because fonts,
 * styles and tables are replaced by small stand-alone inputs, the expected values can be worked
 * out by hand.
 */
#include "ListViewLogic.h"

#include <gtest/gtest.h>

namespace {

// Gives the styles distinct colours, so a result shows which style it came from. A default QColor
// is invalid and means "none", which lets the focused style test how a missing colour falls back
// to the selected one.
TListViewStyleColors LogicTestStyle(TListViewStyleKind Kind)
{
    switch (Kind) {
    case lvs_Enabled: return {Qt::white, Qt::black, QColor()};
    case lvs_Disabled: return {Qt::lightGray, Qt::gray, QColor()};
    case lvs_Selected: return {Qt::blue, Qt::yellow, Qt::darkBlue};
    case lvs_Focused: return {QColor(), Qt::red, QColor()}; // colour and border "none"
    case lvs_NotFocused: return {QColor(128, 128, 128), Qt::black, Qt::gray};
    }
    return {};
}

} // namespace

TEST(ListViewLogic, StyleResolution)
{
    struct Case { TCellStyleInput In; QColor Brush, Pen, Text; };
    const Case cases[] = {
        // unfocused view, hide-selection on: enabled style
        {{true, false, true, false, true, true, 1}, Qt::white, Qt::white, Qt::black},
        // unfocused view, hide-selection off: not-focused style
        {{true, false, true, false, false, true, 1}, QColor(128, 128, 128), Qt::gray, Qt::black},
        // focused view, selected: selected style on every column with row select
        {{true, false, true, true, true, true, 2}, Qt::blue, Qt::darkBlue, Qt::yellow},
        // without row select only column 0 takes it
        {{true, false, true, true, true, false, 2}, Qt::white, Qt::white, Qt::black},
        // focused row: focused style, its "none" colours keep the selected ones
        {{true, true, true, true, true, true, 0}, Qt::blue, Qt::darkBlue, Qt::red},
        // disabled view: disabled style whatever the selection
        {{true, true, false, true, true, true, 0}, Qt::lightGray, Qt::lightGray, Qt::gray},
    };
    for (const Case &c : cases) {
        const TCellColors got = ResolveCellColors(c.In, LogicTestStyle);
        EXPECT_EQ(got.Brush, c.Brush);
        EXPECT_EQ(got.Pen, c.Pen);
        EXPECT_EQ(got.Text, c.Text);
    }
}

TEST(ListViewLogic, CutText)
{
    // Every character is 10 wide, so the results do not depend on a font.
    auto width = [](const QString &s) { return int(s.size()) * 10; };
    struct Case { QString Text; int Width; QString Want; };
    // A cut text has as many characters as the width holds when rounded up: 45 gives five,
    // "ab...", and 25 gives three, "a..". The first character is kept even at width 5, and the
    // dots shrink from three to none as room runs out.
    const Case cases[] = {
        {"abc", 30, "abc"},      {"", 0, ""},          {"abcdefgh", 45, "ab..."},
        {"abcdefgh", 25, "a.."}, {"ab", 15, "a."},     {"ab", 10, "a"},
        {"ab", 5, "a"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CutCellText(c.Text, c.Width, width), c.Want) << c.Text.toStdString() << " " << c.Width;
    }
}

TEST(ListViewLogic, PopupEnabling)
{
    using namespace lvtag;
    TTablePopupInput in;
    in.EditModeOn = true;
    in.HasTable = true;
    EXPECT_EQ(EnabledTablePopupTags(in), (QSet<int>{Add, Insert}));
    // A full table blocks both ways of adding, and with no rows or selection nothing else is left
    // to enable.
    in.TableIsFull = true;
    EXPECT_TRUE(EnabledTablePopupTags(in).isEmpty());
    in = {};
    in.EditModeOn = in.HasTable = true;
    in.Size = 3;
    // At the minimal size both delete entries go off although a row is selected.
    in.TableIsMinimalSize = true;
    in.ItemSelected = true;
    QSet<int> got = EnabledTablePopupTags(in);
    EXPECT_FALSE(got.contains(DelItems) || got.contains(DelContents));
    EXPECT_FALSE(got.contains(MoveUp));
    // Moving needs this flag and a selected row together; the checks after it take the selection
    // away again.
    in.ItemMoveEnabled = true;
    EXPECT_TRUE(EnabledTablePopupTags(in).contains(MoveDown));
    in.ItemSelected = false;
    EXPECT_FALSE(EnabledTablePopupTags(in).contains(MoveDown));
    in.EditModeOn = false;
    EXPECT_TRUE(EnabledTablePopupTags(in).isEmpty());
}

TEST(ListViewLogic, NumberSearch)
{
    auto number = [](int row) { return std::optional<int>(row + 1); };
    EXPECT_EQ(FindRowByNumberText("0", 0, true, 12, number), -1);
    EXPECT_EQ(FindRowByNumberText("1", 0, true, 12, number), 0);
    // The match is on the beginning of the number: from row 1 onwards the first number starting
    // with "1" is 10, in row 9.
    EXPECT_EQ(FindRowByNumberText("1", 1, true, 12, number), 9);
    // Rows 5 to 11 carry the numbers 6 to 12, none starting with "3". Only with the wrap on does
    // the search go back and find row 2.
    EXPECT_EQ(FindRowByNumberText("3", 5, false, 12, number), -1);
    EXPECT_EQ(FindRowByNumberText("3", 5, true, 12, number), 2);
    // The start row itself is searched too.
    EXPECT_EQ(FindRowByNumberText("12", 11, false, 12, number), 11);
    // From row 2 on there is no number; such rows must be passed over and not end up as a match.
    auto missing = [](int row) { return row < 2 ? std::optional<int>(row + 1) : std::nullopt; };
    EXPECT_EQ(FindRowByNumberText("5", 0, true, 12, missing), -1);
}

TEST(ListViewLogic, DecimalNum)
{
    EXPECT_FALSE(AcceptDecimalNum(2, 10));
    // Setting the value that is already there is refused as well, so an accepted number always
    // means a change.
    EXPECT_FALSE(AcceptDecimalNum(2, 2));
    EXPECT_TRUE(AcceptDecimalNum(2, 0));
    EXPECT_EQ(DecimalFormat(0), "%0.0f");
    EXPECT_EQ(FormatValue(DecimalFormat(3), 1.23456), "1.235");
}

TEST(ListViewLogic, ReplacementRules)
{
    // linearisation: row, settings test, own flag, value valid -> shown
    EXPECT_TRUE(VMTValueShown(true, false, false, false));
    // An invalid value is still shown when the settings test and the own flag are both on; the
    // next two lines show that either one alone is not enough.
    EXPECT_TRUE(VMTValueShown(false, true, true, false));
    EXPECT_FALSE(VMTValueShown(false, true, false, false));
    EXPECT_FALSE(VMTValueShown(false, false, true, false));
    EXPECT_TRUE(VMTValueShown(false, false, false, true));
    // calibration: only the second extra flag on -> the test fails -> replacement
    EXPECT_FALSE(CalValueShown(false, false, true, false, true, true));
    // This call and the next differ only in the third flag, so here that flag alone decides.
    EXPECT_TRUE(CalValueShown(false, true, true, false, false, false));
    EXPECT_FALSE(CalValueShown(false, true, false, false, false, false));
    EXPECT_TRUE(CalValueShown(false, false, false, false, true, false));
}
