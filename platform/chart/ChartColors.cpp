/*
 * Translates stored colour values into QColors and back, and lists the named colours on offer. A
 * system colour is looked up by its index in a table of palette roles at each call, so the result
 * follows the palette passed in; other values are split into their RGB bytes.
 */
#include "ChartColors.h"

#include <QGuiApplication>
#include <array>

namespace {

// The group counts as much as the role: index 17 is the text of a disabled widget, index 3 the
// highlight of an inactive window.
struct TSystemColorRole
{
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The system colour indexes mapped onto palette roles. Caption colours have no
// palette role; the highlight pair stands in for them.
constexpr std::array<TSystemColorRole, 20> ChartColorsSystemRoles{{
    {0, QPalette::Active, QPalette::Button},         {1, QPalette::Active, QPalette::Window},
    {2, QPalette::Active, QPalette::Highlight},      {3, QPalette::Inactive, QPalette::Highlight},
    {4, QPalette::Active, QPalette::Window},         {5, QPalette::Active, QPalette::Base},
    {6, QPalette::Active, QPalette::Shadow},         {7, QPalette::Active, QPalette::WindowText},
    {8, QPalette::Active, QPalette::Text},           {9, QPalette::Active, QPalette::HighlightedText},
    {13, QPalette::Active, QPalette::Highlight},     {14, QPalette::Active, QPalette::HighlightedText},
    {15, QPalette::Active, QPalette::Button},        {16, QPalette::Active, QPalette::Dark},
    {17, QPalette::Disabled, QPalette::Text},        {18, QPalette::Active, QPalette::ButtonText},
    {20, QPalette::Active, QPalette::Light},         {22, QPalette::Active, QPalette::Midlight},
    {23, QPalette::Active, QPalette::ToolTipText},   {24, QPalette::Active, QPalette::ToolTipBase},
}};

constexpr std::array<TNamedColor, 16> ChartColorsStandard{{
    {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"}, {clOlive, "Olive"},
    {clNavy, "Navy"},   {clPurple, "Purple"}, {clTeal, "Teal"},   {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},     {clLime, "Lime"},   {clYellow, "Yellow"},
    {clBlue, "Blue"},   {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"}, {clWhite, "White"},
}};

constexpr std::array<TNamedColor, 12> ChartColorsSystem{{
    {clBtnFace, "Button Face"},     {clBtnText, "Button Text"},     {clBtnShadow, "Button Shadow"},
    {clBtnHighlight, "Button Highlight"}, {clWindow, "Window Background"}, {clWindowText, "Window Text"},
    {clHighlight, "Highlight Background"}, {clHighlightText, "Highlight Text"},
    {clActiveCaption, "Active Caption"}, {clGrayText, "Gray Text"}, {clInfoBk, "Info Background"},
    {clInfoText, "Info Text"},
}};

} // namespace

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    // Sorted out first, so that these two markers are neither looked up in the palette nor split
    // into RGB bytes.
    if (color == clNone || color == clDefault)
        return QColor();
    if (IsSystemColor(color)) {
        const int index = SystemColorIndex(color);
        // The indexes have gaps (10 to 12, 19 and 21 are absent), so a row's position is not its
        // index: index 13 stands in row 10.
        for (const TSystemColorRole &r : ChartColorsSystemRoles)
            if (r.Index == index)
                return palette.color(r.Group, r.Role);
        // An index without a row, such as 10, is shown as the window background.
        return palette.color(QPalette::Active, QPalette::Window);
    }
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QColor ColorToQColor(TColor color)
{
    return ColorToQColor(color, QGuiApplication::palette());
}

TColor QColorToColor(const QColor &color)
{
    // An invalid QColor comes out as black, so clNone does not survive a round trip through
    // ColorToQColor.
    const QColor rgb = color.toRgb();
    return RGBToColor(static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
                      static_cast<uint8_t>(rgb.blue()));
}

std::span<const TNamedColor> StandardColors()
{
    // The span points into a constant table that lives as long as the program, so callers may keep
    // it.
    return ChartColorsStandard;
}

std::span<const TNamedColor> SystemColors()
{
    return ChartColorsSystem;
}
