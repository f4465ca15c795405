#pragma once

#include "MyDTMSubControls.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

// What the layout of a composite parameter row depends on.
struct TDTMLayoutInput
{
    QRect Client;                   // after the border and bevel insets
    int OffsetX = 3;
    int OffsetY = 0;
    TAlignment Alignment = taLeftJustify; // of the caption above or below the row
    bool RightToLeft = false;             // exchanges left and right alignment
    TVerticalAlignment VerticalAlignment = taAlignTop;
    TBoundLabelPosition Position = blpLeft;
    QSize Caption, Image, Value, Unit;
    int CaptionSpace = 3;
    int ImageSpace = 3;
    int UnitSpace = 3;
    int FloatLeft = 0;
    int FloatTop = 0;
    bool AlignTo = true;   // the caption above or below aligns to the value control
    bool UnitShown = true; // the unit label is visible
    TStateImageVertPoz ImagePoz = stImgVPoz_Center;
};

// Top-left corners of the four parts, in the row's coordinates.
struct TDTMLayout
{
    QPoint Caption, Image, Value, Unit;
};

// The layout of a row: caption, state image, value control and unit label side
// by side in one line of the tallest part's height, the caption also above,
// below, right of the row or at a free place. Integer arithmetic only.
TDTMLayout DTMArrange(const TDTMLayoutInput &In);

// The state icon of an item: not valid, then changed, then insecure, else valid.
TMyImageIndexType DTMStateIconType(bool Valid, bool Changed, bool Insecure);
