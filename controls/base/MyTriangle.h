#pragma once

#include "Persistent.h"

#include <QBrush>
#include <QObject>
#include <QPen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

// Pen and brush of one state of a shape. OnChanged fires when either changes.
class TStyleSettings : public QObject
{
    Q_OBJECT
public:
    explicit TStyleSettings(QObject *parent = nullptr) : QObject(parent) {}
    TStyleSettings(const QPen &Pen, const QBrush &Brush, QObject *parent = nullptr);

    QPen Pen() const { return FPen; }
    void SetPen(const QPen &Value);
    QBrush Brush() const { return FBrush; }
    void SetBrush(const QBrush &Value);
    // Copies pen and brush (one OnChanged when anything differs).
    void Assign(const TStyleSettings *Source);

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    void Changed();

    QPen FPen;
    QBrush FBrush;
    TNotifyEvent FOnChanged;
};

enum TTriangleDirection : uint8_t { tdTriangleRight, tdTriangleLeft, tdTriangleUp, tdTriangleDown };
enum TBlinkingType : uint8_t { tBlinkingOff, tBlinkingOnNormal, tBlinkingOnRunningLight };

// The three corners of triangle Index of Count in a Width x Height control,
// SpaceWidth pixels left after each (integer arithmetic throughout).
std::array<QPoint, 3> TriangleCorners(TTriangleDirection Direction, int Index, int Count, int Width, int Height,
                                      int SpaceWidth);
// Whether triangle Index of Count is drawn in the on style. The running light
// (RunIndex 1..Count lit triangles, 0 none) runs the way the triangles point.
bool TriangleIsOn(TBlinkingType Blinking, bool StateOn, int RunIndex, TTriangleDirection Direction, int Index,
                  int Count);
// The running-light index after one tick: 0, 1, ... Count + 1, then 0 again.
int NextRunningLightIndex(int RunIndex, int Count);

// One to five triangles in a row pointing one way, on or off, optionally blinking
// (StateOn toggles each tick) or running (one more triangle lit each tick).
class TTriangle : public QWidget
{
    Q_OBJECT
public:
    explicit TTriangle(QWidget *parent = nullptr);
    ~TTriangle() override;

    TTriangleDirection TriangleDirection() const { return FDirection; }
    void SetTriangleDirection(TTriangleDirection Value);
    bool StateOn() const { return FStateOn; }
    void SetStateOn(bool Value);
    // True for any blinking type but off; setting picks normal blinking or off.
    bool Blinking() const { return FBlinkingType != tBlinkingOff; }
    void SetBlinking(bool Value) { SetBlinkingType(Value ? tBlinkingOnNormal : tBlinkingOff); }
    TBlinkingType BlinkingType() const { return FBlinkingType; }
    // Starts the timer for any type but off, stops it otherwise; repaints.
    void SetBlinkingType(TBlinkingType Value);
    uint32_t BlinkingInterval() const { return uint32_t(FTimer.interval()); }
    void SetBlinkingInterval(uint32_t Value);
    TStyleSettings *OnStateStyle() const { return FOnStyle; }
    void SetOnStateStyle(const TStyleSettings *Value) { FOnStyle->Assign(Value); }
    TStyleSettings *OffStateStyle() const { return FOffStyle; }
    void SetOffStateStyle(const TStyleSettings *Value) { FOffStyle->Assign(Value); }
    int SpaceWidth() const { return FSpaceWidth; }
    void SetSpaceWidth(int Value);
    int TriangleNCount() const { return FCount; }
    // 1..5; other values are ignored.
    void SetTriangleNCount(int Value);
    int RunningLightIndex() const { return FRunIndex; }
    bool TimerActive() const { return FTimer.isActive(); }

    // One timer tick: toggles StateOn or advances the running light.
    void BlinkTick();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer FTimer;
    TStyleSettings *FOnStyle;  // owned (child)
    TStyleSettings *FOffStyle; // owned (child)
    TTriangleDirection FDirection = tdTriangleRight;
    TBlinkingType FBlinkingType = tBlinkingOff;
    bool FStateOn = false;
    int FSpaceWidth = 4;
    int FCount = 1;
    int FRunIndex = 0;
};

// A filled rectangle, on or off, optionally blinking.
class TRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit TRectangle(QWidget *parent = nullptr);
    ~TRectangle() override;

    bool StateOn() const { return FStateOn; }
    void SetStateOn(bool Value);
    bool Blinking() const { return FBlinking; }
    // Starts or stops the timer; no repaint of its own.
    void SetBlinking(bool Value);
    uint32_t BlinkingInterval() const { return uint32_t(FTimer.interval()); }
    void SetBlinkingInterval(uint32_t Value);
    TStyleSettings *OnStateStyle() const { return FOnStyle; }
    void SetOnStateStyle(const TStyleSettings *Value) { FOnStyle->Assign(Value); }
    TStyleSettings *OffStateStyle() const { return FOffStyle; }
    void SetOffStateStyle(const TStyleSettings *Value) { FOffStyle->Assign(Value); }
    bool TimerActive() const { return FTimer.isActive(); }

    // One timer tick: toggles StateOn.
    void BlinkTick() { SetStateOn(!FStateOn); }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer FTimer;
    TStyleSettings *FOnStyle;  // owned (child)
    TStyleSettings *FOffStyle; // owned (child)
    bool FStateOn = false;
    bool FBlinking = false;
};
