/*
 * Draws indicator shapes, a row of triangles or a rectangle, in an on or an off style, with a
 * timer for blinking. Changes to the look only store state and schedule a repaint; paintEvent then
 * works out the picture from that state and the current size. The geometry and running-light rules
 * are free functions that need no widget. Each style object belongs to its shape and calls back to
 * repaint it when its pen or brush changes.
 */
#include "MyTriangle.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr int TriangleMaxCount = 5;
constexpr int ShapeDefaultSize = 16;
constexpr int ShapeDefaultInterval = 1000; // ms

// Window-text pen, solid lime (on) or green (off) brush.
void InitShapeStyles(QWidget *shape, TStyleSettings *&on, TStyleSettings *&off)
{
    // The palette is read once, at construction; a later palette change leaves this pen as it is.
    const QPen pen(shape->palette().color(QPalette::WindowText));
    on = new TStyleSettings(pen, QBrush(QColor(0, 255, 0)), shape);
    off = new TStyleSettings(pen, QBrush(QColor(0, 128, 0)), shape);
    // The callbacks hold a bare pointer to the shape. That works because the styles are its
    // children and are deleted with it.
    on->SetOnChanged([shape](QObject *) { shape->update(); });
    off->SetOnChanged([shape](QObject *) { shape->update(); });
}

} // namespace

// ---- style ----------------------------------------------------------------------

TStyleSettings::TStyleSettings(const QPen &Pen, const QBrush &Brush, QObject *parent)
    : QObject(parent), FPen(Pen), FBrush(Brush)
{
}

void TStyleSettings::SetPen(const QPen &Value)
{
    if (FPen == Value)
        return;
    FPen = Value;
    Changed();
}

void TStyleSettings::SetBrush(const QBrush &Value)
{
    if (FBrush == Value)
        return;
    FBrush = Value;
    Changed();
}

void TStyleSettings::Assign(const TStyleSettings *Source)
{
    // Both parts are compared before either is copied, so a change of pen and brush gives one
    // callback where SetPen plus SetBrush would give two. The callback itself is not copied: the
    // target keeps its own.
    if (!Source || Source == this || (FPen == Source->FPen && FBrush == Source->FBrush))
        return;
    FPen = Source->FPen;
    FBrush = Source->FBrush;
    Changed();
}

void TStyleSettings::Changed()
{
    if (FOnChanged)
        FOnChanged(this);
}

// ---- geometry -------------------------------------------------------------------

std::array<QPoint, 3> TriangleCorners(TTriangleDirection Direction, int Index, int Count, int Width, int Height,
                                      int SpaceWidth)
{
    // Count must be at least 1, which SetTriangleNCount ensures for the widget. Division drops the
    // remainder: width 50 with 3 triangles gives slots of 16 and leaves 2 pixels unused at the
    // right.
    const int w = Width / Count;
    const int h = Height / Count;
    const int i = Index;
    const int s = SpaceWidth;
    switch (Direction) {
    case tdTriangleLeft:
        return {QPoint(w * i, Height / 2), QPoint(w * (i + 1) - s, 0), QPoint(w * (i + 1) - s, Height)};
    case tdTriangleUp:
        return {QPoint(Width / 2, h * i), QPoint(Width, h * (i + 1) - s), QPoint(0, h * (i + 1) - s)};
    case tdTriangleDown:
        return {QPoint(0, h * i), QPoint(Width, h * i), QPoint(Width / 2, h * (i + 1) - s)};
    case tdTriangleRight:
        break;
    }
    // Right is handled after the switch so that every path returns. Triangle 1 of 3 in 48 x 16
    // with space 4 has its base at x 16 and its tip at (28, 8).
    return {QPoint(w * i, 0), QPoint(w * (i + 1) - s, Height / 2), QPoint(w * i, Height)};
}

bool TriangleIsOn(TBlinkingType Blinking, bool StateOn, int RunIndex, TTriangleDirection Direction, int Index,
                  int Count)
{
    if (Blinking != tBlinkingOnRunningLight)
        return StateOn;
    // k: the place of the triangle counted the way they point.
    const bool forward = Direction == tdTriangleRight || Direction == tdTriangleDown;
    // Of 3 triangles pointing left, index 2 is the rightmost; it gets k = 1 and lights first.
    const int k = forward ? Index + 1 : Count - Index;
    return k <= RunIndex;
}

int NextRunningLightIndex(int RunIndex, int Count)
{
    // With 3 triangles the index runs 0 to 4, so a cycle takes five ticks: one all dark and two
    // all lit. An index left too high after Count was lowered returns to 0 on the next tick.
    return RunIndex < Count + 1 ? RunIndex + 1 : 0;
}

// ---- triangle -------------------------------------------------------------------

TTriangle::TTriangle(QWidget *parent) : QWidget(parent)
{
    InitShapeStyles(this, FOnStyle, FOffStyle);
    FTimer.setInterval(ShapeDefaultInterval);
    connect(&FTimer, &QTimer::timeout, this, &TTriangle::BlinkTick);
    resize(ShapeDefaultSize, ShapeDefaultSize);
}

TTriangle::~TTriangle()
{
    FTimer.stop();
}

void TTriangle::SetTriangleDirection(TTriangleDirection Value)
{
    if (FDirection == Value)
        return;
    FDirection = Value;
    update();
}

void TTriangle::SetStateOn(bool Value)
{
    if (FStateOn == Value)
        return;
    FStateOn = Value;
    update();
}

void TTriangle::SetBlinkingType(TBlinkingType Value)
{
    // There is no test for an equal value: setting the same blinking type again restarts the
    // running interval. StateOn and the running-light index keep their last values when blinking
    // stops.
    FBlinkingType = Value;
    if (Value == tBlinkingOff)
        FTimer.stop();
    else
        FTimer.start();
    update();
}

void TTriangle::SetBlinkingInterval(uint32_t Value)
{
    // QTimer restarts an active timer when its interval is set, so the test keeps an unchanged
    // value from delaying the next tick.
    if (BlinkingInterval() != Value)
        FTimer.setInterval(int(Value));
}

void TTriangle::SetSpaceWidth(int Value)
{
    if (FSpaceWidth == Value)
        return;
    FSpaceWidth = Value;
    update();
}

void TTriangle::SetTriangleNCount(int Value)
{
    if (Value < 1 || Value > TriangleMaxCount || Value == FCount)
        return;
    FCount = Value;
    update();
}

void TTriangle::BlinkTick()
{
    // The field is toggled directly because the update() below serves both branches. With blinking
    // off, a direct call only repaints.
    if (FBlinkingType == tBlinkingOnNormal)
        FStateOn = !FStateOn;
    else if (FBlinkingType == tBlinkingOnRunningLight)
        FRunIndex = NextRunningLightIndex(FRunIndex, FCount);
    update();
}

void TTriangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < FCount; ++i) {
        const TStyleSettings *style =
            TriangleIsOn(FBlinkingType, FStateOn, FRunIndex, FDirection, i, FCount) ? FOnStyle : FOffStyle;
        p.setPen(style->Pen());
        p.setBrush(style->Brush());
        // Corners are worked out from the current size on each paint, so a resize needs no
        // handler.
        const auto corners = TriangleCorners(FDirection, i, FCount, width(), height(), FSpaceWidth);
        p.drawPolygon(corners.data(), int(corners.size()));
    }
}

// ---- rectangle ------------------------------------------------------------------

TRectangle::TRectangle(QWidget *parent) : QWidget(parent)
{
    InitShapeStyles(this, FOnStyle, FOffStyle);
    FTimer.setInterval(ShapeDefaultInterval);
    connect(&FTimer, &QTimer::timeout, this, &TRectangle::BlinkTick);
    resize(ShapeDefaultSize, ShapeDefaultSize);
}

TRectangle::~TRectangle()
{
    FTimer.stop();
    FTimer.disconnect(this);
}

void TRectangle::SetStateOn(bool Value)
{
    if (FStateOn == Value)
        return;
    FStateOn = Value;
    update();
}

void TRectangle::SetBlinking(bool Value)
{
    // Passing true while already blinking restarts the interval; passing false leaves StateOn as
    // the last tick set it.
    FBlinking = Value;
    if (Value)
        FTimer.start();
    else
        FTimer.stop();
}

void TRectangle::SetBlinkingInterval(uint32_t Value)
{
    if (BlinkingInterval() != Value)
        FTimer.setInterval(int(Value));
}

void TRectangle::paintEvent(QPaintEvent *)
{
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so a 15 x 15 rectangle fills the default 16 x 16 control.
    QPainter p(this);
    const TStyleSettings *style = FStateOn ? FOnStyle : FOffStyle;
    p.setPen(style->Pen());
    p.setBrush(style->Brush());
    // The pen's outline stays inside the control.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
