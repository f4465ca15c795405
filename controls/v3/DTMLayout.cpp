/*
 * Works out where the four parts of a parameter row go, and which state icon fits an item, from
 * plain values and without touching a widget. DTMArrange places the parts relative to the client
 * corner: first the line height, then image, value and unit from left to right, then the caption,
 * which above or below the row needs the image and value places already set. The image's vertical
 * shift and the client corner are added last.
 */
#include "DTMLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DTMHalf(int x)
{
    return x / 2; // truncates toward zero
}

// The caption's x above or below the row.
int DTMCaptionX(const TDTMLayoutInput &In, const TDTMLayout &Out)
{
    TAlignment alignment = In.Alignment;
    if (In.RightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const int cW = In.Caption.width();
    const int vX = Out.Value.x();
    const int vW = In.Value.width();
    const int unitW = In.UnitShown ? In.UnitSpace + In.Unit.width() : 0;
    switch (alignment) {
    case taRightJustify:
        // With vX 30, vW 100, cW 80 and a unit 20 wide after a space of 3, the caption starts at
        // 50 under AlignTo, and otherwise at 73, where it ends flush with the unit.
        return In.AlignTo ? vX + vW - cW : vX + vW + unitW - cW;
    case taCenter:
        if (In.AlignTo)
            return vX + DTMHalf(std::abs(cW - vW));
        return Out.Image.x() + DTMHalf(In.Image.width() + In.ImageSpace + vW + unitW - cW);
    case taLeftJustify:
        break;
    }
    return In.AlignTo ? vX : In.OffsetX;
}

} // namespace

TDTMLayout DTMArrange(const TDTMLayoutInput &In)
{
    const int cH = In.Caption.height();
    const int L = std::max({cH < 1 ? 0 : cH, In.Image.height(), In.Unit.height(), In.Value.height()});
    const bool stacked = In.Position == blpAbove || In.Position == blpBelow;
    const int T = stacked ? cH + In.CaptionSpace + L : L;
    const int H = In.Client.height();
    // With T 41 in a client 60 high, V is 19 at the bottom and 9 in the centre. When T exceeds H,
    // both give a negative V and the row starts above the client's top.
    int V = 0;
    if (In.VerticalAlignment == taAlignBottom)
        V = H - T;
    else if (In.VerticalAlignment == taVerticalCenter)
        V = DTMHalf(H - T);
    // The row's line starts lower when the caption stands above it.
    const int rowY = In.OffsetY + V + (In.Position == blpAbove ? cH + In.CaptionSpace : 0);
    TDTMLayout out;
    const int imageX = In.Position == blpLeft ? In.OffsetX + In.Caption.width() + In.CaptionSpace : In.OffsetX;
    out.Image = QPoint(imageX, rowY + DTMHalf(L - In.Image.height()));
    out.Value = QPoint(imageX + In.Image.width() + In.ImageSpace, rowY + DTMHalf(L - In.Value.height()));
    out.Unit = QPoint(out.Value.x() + In.Value.width() + In.UnitSpace,
                      out.Value.y() + DTMHalf(In.Value.height() - In.Unit.height()));
    switch (In.Position) {
    case blpLeft:
        out.Caption = QPoint(In.OffsetX, rowY + DTMHalf(L - cH));
        break;
    case blpRight:
        out.Caption = QPoint(out.Unit.x() + In.Unit.width() + In.CaptionSpace, rowY + DTMHalf(L - cH));
        break;
    case blpFloat:
        out.Caption = QPoint(In.FloatLeft + In.OffsetX, In.FloatTop + In.OffsetY);
        break;
    case blpAbove:
        out.Caption = QPoint(DTMCaptionX(In, out), In.OffsetY + V);
        break;
    case blpBelow:
        out.Caption = QPoint(DTMCaptionX(In, out), out.Value.y() + In.Value.height() + In.CaptionSpace);
        break;
    }
    // The image is centred already, so the same half moves it to an edge: with L 22 and an image
    // 18 high, its offset of 2 becomes 0 or 4.
    const int imageShift = DTMHalf(L - In.Image.height());
    if (In.ImagePoz == stImgVPoz_Top)
        out.Image.ry() -= imageShift;
    else if (In.ImagePoz == stImgVPoz_Bottom)
        out.Image.ry() += imageShift;
    const QPoint origin = In.Client.topLeft();
    for (QPoint *p : {&out.Caption, &out.Image, &out.Value, &out.Unit})
        *p += origin;
    return out;
}

TMyImageIndexType DTMStateIconType(bool Valid, bool Changed, bool Insecure)
{
    if (!Valid)
        return tmi_NotValid;
    if (Changed)
        return tmi_Changed;
    if (Insecure)
        return tmi_Insecure;
    return tmi_Valid;
}
