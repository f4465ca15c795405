#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// Top-level windows open inside the screen, their title bars reachable, and clear of the
// button bars of the window they open over where the screen has room beside them.

// aWanted moved (and, when larger, shrunk) into aAvailable. Pure.
QRect FitRectInto(const QRect &aWanted, const QRect &aAvailable);

// aWanted fitted into aAvailable; where it then covers one of aKeepClear and aAvailable
// has room for it beside them, moved the shortest way to a place that covers none. Where
// there is no such room at its size but there is at aLeast (a valid size), it is shrunk into
// the largest room beside them that covers none (the shortest move among equal ones); else
// it stays as fitted. Pure.
QRect FitRectClearOf(const QRect &aWanted, const QRect &aAvailable, const QList<QRect> &aKeepClear,
                     const QSize &aLeast = QSize());

// A window's button bar, which the windows opened over that window keep clear of: its
// tool bars are, other widgets (a menu bar) are once marked.
void MarkButtonBar(QWidget *aBar);
// The window's button bars (visible ones, with their frames) in screen coordinates.
QList<QRect> ButtonBarsOf(const QWidget *aWindow);

// The window with its frame, in screen coordinates: the frame the window manager drew,
// or, before it has framed the window, the one it is assumed to draw (the title bar
// above the window, the borders around).
QRect FramedRectOf(const QWidget *aWindow);

// The window's frame inside the available area of its screen (the primary screen
// before it is shown): a window larger than the area is shrunk to it, one that
// sticks out is moved in.
void FitWindowOnScreen(QWidget *aWindow);

// As FitWindowOnScreen, but the window keeps its size: only moved in, its left and
// top edges first when it is larger than the area.
void MoveWindowOnScreen(QWidget *aWindow);

// The least size the window can take with its frame (its minimum size, or what its
// layout needs); invalid when it tells none. The placements below shrink a window no
// further than this to keep it clear of button bars.
QSize LeastFramedSizeOf(const QWidget *aWindow);

// As FitWindowOnScreen, and clear of aOpener's button bars where the screen has room.
void FitWindowClearOf(QWidget *aWindow, const QWidget *aOpener);

// The window centred over aOver (the screen's available area when none), then fitted
// on the screen clear of aOver's button bars.
void CentreWindowOver(QWidget *aWindow, const QWidget *aOver);

// The window directly beside aBeside on aSide (left or right: top edges aligned; top or
// bottom: left edges aligned), on the opposite side where aSide has no room for it;
// where neither has, fitted on the screen clear of aBeside's button bars.
void PlaceWindowBeside(QWidget *aWindow, const QWidget *aBeside, Qt::Edge aSide);

// The step between windows of one kind opened one after the other, so that each
// one's title stays visible: the n-th (from 0) is n steps down and right of the
// first, starting again after a few.
QPoint CascadeOffset(int aIndex);

// The flags of a window of its own that stays in front of the main window while the
// user works in both (a device's measurement, trend or markers window): a dialog kind,
// which the window manager keeps over the window it belongs to (TWindowPlacementGuard
// makes that the main window), with the buttons of a normal window.
inline constexpr Qt::WindowFlags InFrontWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                      | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The window shown (restored when minimised), raised over the others and made the
// active window.
void ShowWindowInFront(QWidget *aWindow);

// Watches the application's top-level windows: each one, when it first comes up, is
// fitted on the screen, and one that leaves the window it opens over usable (not
// modal) is kept clear of the button bars of the window active when it came up (the
// one it was opened from; the owner's window when none is, or when the active one has
// no button bars, as a passing message has not) where the screen has room.
// Windows that place themselves do so when they are shown; this only moves what then
// sticks out or covers. A window of a dialog kind without a parent that leaves the
// others usable belongs to the owner's window as it is shown: the window manager keeps
// it in front of that window, whatever raises that window later (a click in it, a
// dialog closing over it). It watches while it lives.
class TWindowPlacementGuard : public QObject
{
    Q_OBJECT
public:
    explicit TWindowPlacementGuard(QWidget *aOwner);

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
};
