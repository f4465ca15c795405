#pragma once

#include "Colors.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <span>

// Turns the program's stored colour values into QColors at paint time: RGB
// values directly, system colours through the palette, so a look saved with
// clBtnFace still follows the desktop theme.

// clNone and clDefault give an invalid QColor (nothing is painted).
QColor ColorToQColor(TColor color, const QPalette &palette);
// Against the application palette.
QColor ColorToQColor(TColor color);
// An opaque QColor as an RGB value ($00BBGGRR); the alpha is dropped.
TColor QColorToColor(const QColor &color);

struct TNamedColor
{
    TColor Color;
    const char *Name; // English name, translated by the colour box
};
// The sixteen standard colours, black to white.
std::span<const TNamedColor> StandardColors();
// The system colours a colour box offers, with their palette roles.
std::span<const TNamedColor> SystemColors();
