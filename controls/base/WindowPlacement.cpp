#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// What the window manager adds around a window it has not framed yet.
constexpr QMargins AssumedFrame{4, 30, 4, 4};
constexpr int CascadeStep = 28;
constexpr int CascadeLength = 8;
} // namespace

QRect FitRectInto(const QRect &aWanted, const QRect &aAvailable)
{
    if (!aAvailable.isValid())
        return aWanted;
    const int width = std::min(aWanted.width(), aAvailable.width());
    const int height = std::min(aWanted.height(), aAvailable.height());
    const int left = std::clamp(aWanted.left(), aAvailable.left(), aAvailable.right() + 1 - width);
    const int top = std::clamp(aWanted.top(), aAvailable.top(), aAvailable.bottom() + 1 - height);
    return {left, top, width, height};
}

namespace {
void PlaceOnScreen(QWidget *aWindow, bool aShrink)
{
    if (!aWindow)
        return;
    const QScreen *screen = aWindow->screen() ? aWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is its frame's; before the window manager has framed it
    // the frame is only assumed.
    // A platform may report a thinner frame than the window manager then draws: the
    // assumed frame is counted at least, side by side.
    const bool framed = aWindow->isVisible() && aWindow->frameGeometry() != aWindow->geometry();
    const QRect inner = aWindow->geometry();
    const QRect reported = aWindow->frameGeometry();
    const QMargins frame =
        framed ? QMargins(std::max(inner.left() - reported.left(), AssumedFrame.left()),
                          std::max(inner.top() - reported.top(), AssumedFrame.top()),
                          std::max(reported.right() - inner.right(), AssumedFrame.right()),
                          std::max(reported.bottom() - inner.bottom(), AssumedFrame.bottom()))
               : AssumedFrame;
    const QRect now = framed ? inner.marginsAdded(frame) : QRect(aWindow->pos(), aWindow->size().grownBy(frame));
    const QRect outer = FitRectInto(now, screen->availableGeometry());
    const QSize size = outer.size().shrunkBy(frame);
    if (aShrink && size != aWindow->size())
        aWindow->resize(size.expandedTo(QSize(1, 1)));
    // A move places the frame the platform knows of.
    const QPoint place = framed ? outer.topLeft() + QPoint(frame.left(), frame.top()) - (inner.topLeft() - reported.topLeft())
                                : outer.topLeft();
    if (place != aWindow->pos())
        aWindow->move(place);
}
} // namespace

void FitWindowOnScreen(QWidget *aWindow)
{
    PlaceOnScreen(aWindow, true);
}

void MoveWindowOnScreen(QWidget *aWindow)
{
    PlaceOnScreen(aWindow, false);
}

void CentreWindowOver(QWidget *aWindow, const QWidget *aOver)
{
    if (!aWindow)
        return;
    const QScreen *screen = aOver && aOver->screen() ? aOver->screen() : QGuiApplication::primaryScreen();
    const QRect over = aOver && aOver->isVisible() ? aOver->frameGeometry()
                       : screen                     ? screen->availableGeometry()
                                                    : QRect();
    if (over.isValid()) {
        const QSize outer = aWindow->size().grownBy(AssumedFrame);
        aWindow->move(over.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    FitWindowOnScreen(aWindow);
}

QPoint CascadeOffset(int aIndex)
{
    const int step = (aIndex < 0 ? 0 : aIndex % CascadeLength) * CascadeStep;
    return {step, step};
}
