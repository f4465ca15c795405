/*
 * Draws a round lamp whose colour ShownColor derives from the on and active states. The colour and
 * on setters compare that result before and after a change; while active, a timer flips the blink
 * phase and repaints.
 */
#include "StatusLed.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int BlinkIntervalMs = 500;
}

TStatusLed::TStatusLed(QWidget *AOwner) : QWidget(AOwner)
{
    FOffColor = palette().color(QPalette::Button);
    FBlinkTimer = new QTimer(this);
    FBlinkTimer->setInterval(BlinkIntervalMs);
    connect(FBlinkTimer, &QTimer::timeout, this, [this] {
        FBlinkPhase = !FBlinkPhase;
        update();
    });
    setFixedSize(sizeHint());
}

// A lamp repaints only when what it shows changes: a polling window sets it several
// times an exchange, mostly to what it already shows.
void TStatusLed::SetOffColor(const QColor &Value)
{
    if (FOffColor == Value)
        return;
    const QColor shown = ShownColor();
    FOffColor = Value;
    if (ShownColor() != shown)
        update();
}

void TStatusLed::SetOnColor(const QColor &Value)
{
    if (FOnColor == Value)
        return;
    const QColor shown = ShownColor();
    FOnColor = Value;
    if (ShownColor() != shown)
        update();
}

void TStatusLed::SetOn(bool Value)
{
    if (FOn == Value)
        return;
    const QColor shown = ShownColor();
    FOn = Value;
    if (ShownColor() != shown)
        update();
}

void TStatusLed::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    // Blinking starts with the on colour, and a restart does not pick up the old phase.
    FBlinkPhase = false;
    if (FActive)
        FBlinkTimer->start();
    else
        FBlinkTimer->stop();
    update();
}

QColor TStatusLed::ShownColor() const
{
    // FOn does not matter while blinking, so SetOn then changes nothing on screen until blinking
    // ends.
    const bool lit = FActive ? !FBlinkPhase : FOn;
    return lit ? FOnColor : FOffColor;
}

void TStatusLed::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(ShownColor());
    // At 14 by 14 the circle is 12 across and starts at 1, which leaves the outline room inside
    // the widget.
    const int d = qMin(width(), height()) - 2;
    painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}
