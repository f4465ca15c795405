#include "WindowPlacement.h"
#include "ModalWindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {
// What the window manager adds around a window it has not framed yet.
constexpr QMargins AssumedFrame{4, 30, 4, 4};
constexpr int CascadeStep = 28;
constexpr int CascadeLength = 8;
constexpr char ButtonBarProperty[] = "verimoButtonBar";
constexpr char PlacedProperty[] = "verimoPlacedOnScreen";
constexpr char PlaceAgainProperty[] = "verimoPlaceAgain";

struct TFrame
{
    QMargins Margins;
    // The platform reports the frame: a move places the frame, not the window.
    bool Known = false;
};

// A platform may report a thinner frame than the window manager then draws: the
// assumed frame is counted at least, side by side.
TFrame FrameOf(const QWidget *aWindow)
{
    const QRect inner = aWindow->geometry();
    const QRect reported = aWindow->frameGeometry();
    if (reported == inner)
        return {AssumedFrame, false};
    return {QMargins(std::max(inner.left() - reported.left(), AssumedFrame.left()),
                     std::max(inner.top() - reported.top(), AssumedFrame.top()),
                     std::max(reported.right() - inner.right(), AssumedFrame.right()),
                     std::max(reported.bottom() - inner.bottom(), AssumedFrame.bottom())),
            true};
}

QRect ScreenArea(const QWidget *aWindow)
{
    const QScreen *screen = aWindow && aWindow->screen() ? aWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Puts the window's frame (as FramedRectOf counts it) at aFramed's top-left, the window
// resized to aFramed less the frame where aResize.
void SetFramedRect(QWidget *aWindow, const QRect &aFramed, bool aResize)
{
    const TFrame frame = FrameOf(aWindow);
    const QSize size = aFramed.size().shrunkBy(frame.Margins).expandedTo(QSize(1, 1));
    if (aResize && size != aWindow->size())
        aWindow->resize(size);
    const QPoint inside(frame.Margins.left(), frame.Margins.top());
    QPoint place;
    if (frame.Known)
        place = aFramed.topLeft() + inside - (aWindow->geometry().topLeft() - aWindow->frameGeometry().topLeft());
    else if (aWindow->testAttribute(Qt::WA_WState_Created))
        place = aFramed.topLeft() + inside; // made but not framed yet: a move places the window itself
    else
        place = aFramed.topLeft(); // not made yet: a move places the frame it will get
    if (place != aWindow->pos())
        aWindow->move(place);
}

bool ClearOf(const QRect &aRect, const QList<QRect> &aKeepClear)
{
    return std::none_of(aKeepClear.begin(), aKeepClear.end(), [&](const QRect &b) { return aRect.intersects(b); });
}

Qt::Edge Opposite(Qt::Edge aSide)
{
    switch (aSide) {
    case Qt::LeftEdge: return Qt::RightEdge;
    case Qt::RightEdge: return Qt::LeftEdge;
    case Qt::TopEdge: return Qt::BottomEdge;
    case Qt::BottomEdge: return Qt::TopEdge;
    }
    return aSide;
}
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

QRect FitRectClearOf(const QRect &aWanted, const QRect &aAvailable, const QList<QRect> &aKeepClear,
                     const QSize &aLeast)
{
    const QRect fitted = FitRectInto(aWanted, aAvailable);
    if (ClearOf(fitted, aKeepClear))
        return fitted;
    // Beside one of the bars (below, above, left or right of it), the rest as fitted.
    std::optional<QRect> best;
    int shortest = INT_MAX;
    for (const QRect &bar : aKeepClear) {
        const QPoint places[] = {{fitted.left(), bar.bottom() + 1},
                                 {fitted.left(), bar.top() - fitted.height()},
                                 {bar.left() - fitted.width(), fitted.top()},
                                 {bar.right() + 1, fitted.top()}};
        for (const QPoint &place : places) {
            const QRect moved(place, fitted.size());
            const int distance = std::abs(place.x() - fitted.left()) + std::abs(place.y() - fitted.top());
            if (distance < shortest && aAvailable.contains(moved) && ClearOf(moved, aKeepClear)) {
                best = moved;
                shortest = distance;
            }
        }
    }
    if (best || !aLeast.isValid())
        return best.value_or(fitted);
    // No room at its size: the largest room beside a bar that the window fits at its least.
    const QSize least = aLeast.boundedTo(fitted.size());
    long largest = 0;
    for (const QRect &bar : aKeepClear) {
        const int below = std::min(fitted.height(), aAvailable.bottom() - bar.bottom());
        const int above = std::min(fitted.height(), bar.top() - aAvailable.top());
        const int left = std::min(fitted.width(), bar.left() - aAvailable.left());
        const int right = std::min(fitted.width(), aAvailable.right() - bar.right());
        const QRect rooms[] = {{fitted.left(), bar.bottom() + 1, fitted.width(), below},
                               {fitted.left(), bar.top() - above, fitted.width(), above},
                               {bar.left() - left, fitted.top(), left, fitted.height()},
                               {bar.right() + 1, fitted.top(), right, fitted.height()}};
        for (const QRect &room : rooms) {
            if (room.width() < least.width() || room.height() < least.height() || !aAvailable.contains(room)
                || !ClearOf(room, aKeepClear))
                continue;
            const long area = long(room.width()) * room.height();
            const int distance = std::abs(room.left() - fitted.left()) + std::abs(room.top() - fitted.top());
            if (area > largest || (area == largest && distance < shortest)) {
                best = room;
                largest = area;
                shortest = distance;
            }
        }
    }
    return best.value_or(fitted);
}

void MarkButtonBar(QWidget *aBar)
{
    if (aBar)
        aBar->setProperty(ButtonBarProperty, true);
}

QList<QRect> ButtonBarsOf(const QWidget *aWindow)
{
    QList<QRect> bars;
    if (!aWindow)
        return bars;
    const QList<QWidget *> widgets = aWindow->findChildren<QWidget *>();
    for (const QWidget *w : widgets)
        if ((qobject_cast<const QToolBar *>(w) || w->property(ButtonBarProperty).toBool()) && w->isVisible()
            && w->window() == aWindow)
            bars.append(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    return bars;
}

QRect FramedRectOf(const QWidget *aWindow)
{
    const TFrame frame = FrameOf(aWindow);
    // Before the window is made, its position is that of the frame it will get.
    if (!frame.Known && !aWindow->testAttribute(Qt::WA_WState_Created))
        return {aWindow->pos(), aWindow->size().grownBy(frame.Margins)};
    return aWindow->geometry().marginsAdded(frame.Margins);
}

void FitWindowOnScreen(QWidget *aWindow)
{
    if (aWindow)
        SetFramedRect(aWindow, FitRectInto(FramedRectOf(aWindow), ScreenArea(aWindow)), true);
}

void MoveWindowOnScreen(QWidget *aWindow)
{
    if (aWindow)
        SetFramedRect(aWindow, FitRectInto(FramedRectOf(aWindow), ScreenArea(aWindow)), false);
}

QSize LeastFramedSizeOf(const QWidget *aWindow)
{
    if (!aWindow)
        return {};
    const QSize least = aWindow->minimumSize().expandedTo(aWindow->minimumSizeHint());
    if (least.width() <= 0 || least.height() <= 0)
        return {};
    return least.grownBy(FrameOf(aWindow).Margins);
}

void FitWindowClearOf(QWidget *aWindow, const QWidget *aOpener)
{
    if (aWindow)
        SetFramedRect(aWindow,
                      FitRectClearOf(FramedRectOf(aWindow), ScreenArea(aWindow), ButtonBarsOf(aOpener),
                                     LeastFramedSizeOf(aWindow)),
                      true);
}

void CentreWindowOver(QWidget *aWindow, const QWidget *aOver)
{
    if (!aWindow)
        return;
    const bool over = aOver && aOver->isVisible();
    const QRect area = ScreenArea(over ? aOver : aWindow);
    QRect framed = FramedRectOf(aWindow);
    framed.moveCenter((over ? FramedRectOf(aOver) : area).center());
    SetFramedRect(aWindow,
                  FitRectClearOf(framed, area, over ? ButtonBarsOf(aOver) : QList<QRect>(), LeastFramedSizeOf(aWindow)),
                  true);
}

void CentreModalWindowOverOpener(QWidget *aWindow)
{
    const QWidget *over = QApplication::activeWindow();
    if (!over || over == aWindow || !over->isVisible() || ButtonBarsOf(over).isEmpty()) {
        over = nullptr;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<const QMainWindow *>(w) && w->isVisible())
                over = w;
    }
    CentreWindowOver(aWindow, over);
}

void PlaceWindowBeside(QWidget *aWindow, const QWidget *aBeside, Qt::Edge aSide)
{
    if (!aWindow)
        return;
    if (!aBeside || !aBeside->isVisible()) {
        FitWindowOnScreen(aWindow);
        return;
    }
    const QRect area = ScreenArea(aBeside);
    const QRect beside = FramedRectOf(aBeside);
    const QSize size = FramedRectOf(aWindow).size();
    const auto at = [&](Qt::Edge aEdge) -> QRect {
        switch (aEdge) {
        case Qt::LeftEdge: return {QPoint(beside.left() - size.width(), beside.top()), size};
        case Qt::RightEdge: return {QPoint(beside.right() + 1, beside.top()), size};
        case Qt::TopEdge: return {QPoint(beside.left(), beside.top() - size.height()), size};
        case Qt::BottomEdge: return {QPoint(beside.left(), beside.bottom() + 1), size};
        }
        return {};
    };
    // Moved along the side where the screen ends there, but never over the other window.
    for (const Qt::Edge side : {aSide, Opposite(aSide)}) {
        const QRect fitted = FitRectInto(at(side), area);
        if (fitted.size() == size && !fitted.intersects(beside)) {
            SetFramedRect(aWindow, fitted, false);
            return;
        }
    }
    SetFramedRect(aWindow, FitRectClearOf(at(aSide), area, ButtonBarsOf(aBeside), LeastFramedSizeOf(aWindow)), true);
}

QPoint CascadeOffset(int aIndex)
{
    const int step = (aIndex < 0 ? 0 : aIndex % CascadeLength) * CascadeStep;
    return {step, step};
}

namespace {
// The modal window open now that aWindow would stay blocked behind (a device's service
// window opening the device's status or markers window); none when aWindow is in it.
QWindow *ModalWindowBlocking(const QWidget *aWindow)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == aWindow || modal->isAncestorOf(aWindow) || !modal->windowHandle())
        return nullptr;
    return modal->windowHandle();
}

// Belonging to that modal window leaves aWindow usable while it is open and keeps it in
// front of it; once it closes, aWindow is again a window of its own.
void BelongToModalWindow(QWidget *aWindow)
{
    QWindow *modal = ModalWindowBlocking(aWindow);
    QWindow *handle = aWindow->windowHandle();
    if (modal && handle && handle->transientParent() != modal)
        handle->setTransientParent(modal);
}
} // namespace

void ShowWindowInFront(QWidget *aWindow)
{
    if (!aWindow)
        return;
    if (aWindow->isVisible())
        BelongToModalWindow(aWindow);
    if (aWindow->isMinimized())
        aWindow->showNormal();
    else if (!aWindow->isVisible())
        aWindow->show();
    aWindow->raise();
    aWindow->activateWindow();
}

// ---------------------------------------------------------------- the guard

TWindowPlacementGuard::TWindowPlacementGuard(QWidget *aOwner) : QObject(aOwner)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

namespace {
// Before the window system shows the window: once it is mapped, the window manager
// does not read whom it belongs to again.
void BelongToOwnerWindow(QWidget *aWindow, const QWidget *aOwnerWindow)
{
    if (!aWindow->isWindow() || aWindow->windowType() != Qt::Dialog || aWindow->parentWidget()
        || aWindow->isModal() || aWindow == aOwnerWindow)
        return;
    if (ModalWindowBlocking(aWindow)) {
        BelongToModalWindow(aWindow);
        return;
    }
    QWindow *handle = aWindow->windowHandle();
    QWindow *owner = aOwnerWindow->windowHandle();
    if (handle && owner && !handle->transientParent())
        handle->setTransientParent(owner);
}
} // namespace

namespace {
// The bars a window that leaves the others usable keeps clear of: those of the window it
// is opened from (the active one); one without button bars (a passing message, the
// window itself) stands for none, and the owner's window's are kept clear of then.
QList<QRect> BarsToKeepClear(const QWidget *aWindow, const QWidget *aOwnerWindow)
{
    const QWidget *opener = QApplication::activeWindow();
    QList<QRect> bars = opener && opener != aWindow && opener->isVisible() ? ButtonBarsOf(opener) : QList<QRect>();
    if (bars.isEmpty())
        bars = ButtonBarsOf(aOwnerWindow);
    return bars;
}

void PlaceClearOf(QWidget *aWindow, const QList<QRect> &aBars)
{
    SetFramedRect(aWindow, FitRectClearOf(FramedRectOf(aWindow), ScreenArea(aWindow), aBars, LeastFramedSizeOf(aWindow)),
                  true);
}

// A window grown or shrunk by the program while shown is placed again at once, in the
// same pass as its growing, so that it is never seen over the bars: it stays where it is
// unless it sticks out of the screen or covers the bars, and moves (or shrinks) only as
// far as that needs. Its own resizing by the placement passes here again and is left be.
void PlaceAgain(QWidget *aWindow, const QWidget *aOwnerWindow)
{
    if (aWindow->property(PlaceAgainProperty).toBool() || aWindow->isMinimized() || aWindow->isMaximized()
        || aWindow->isFullScreen())
        return;
    aWindow->setProperty(PlaceAgainProperty, true);
    PlaceClearOf(aWindow, BarsToKeepClear(aWindow, aOwnerWindow));
    aWindow->setProperty(PlaceAgainProperty, false);
}
} // namespace

// Every event of the application passes here: only a top-level window's showing and the
// program's resizing of a shown one stop.
bool TWindowPlacementGuard::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const QEvent::Type type = aEvent->type();
    if (type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::Resize)
        return false;
    if (!aWatched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(aWatched);
    const QWidget *own = static_cast<const QWidget *>(parent())->window();
    if (type == QEvent::Show && !aEvent->spontaneous()) {
        BelongToOwnerWindow(window, own);
        return false;
    }
    const Qt::WindowType kind = window->windowType();
    if (!window->isWindow() || (kind != Qt::Window && kind != Qt::Dialog))
        return false;
    const bool placed = window->property(PlacedProperty).toBool();
    if (window == own) {
        if (type == QEvent::ShowToParent && !placed) {
            window->setProperty(PlacedProperty, true);
            FitWindowOnScreen(window);
        }
        return false;
    }
    if (type == QEvent::Resize) {
        // The window's own growing (its content changed), not the user's dragging of it.
        if (placed && !aEvent->spontaneous() && window->isVisible())
            PlaceAgain(window, own);
        return false;
    }
    if (type != QEvent::ShowToParent)
        return false;
    // Shown again (a window the user closed is only hidden): where the user left it,
    // unless that is over the bars.
    if (placed) {
        if (!window->isModal())
            PlaceClearOf(window, BarsToKeepClear(window, own));
        return false;
    }
    window->setProperty(PlacedProperty, true);
    if (window->isModal()) {
        FitWindowOnScreen(window);
        return false;
    }
    PlaceClearOf(window, BarsToKeepClear(window, own));
    return false;
}
