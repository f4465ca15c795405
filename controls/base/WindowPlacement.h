#pragma once

#include <QRect>

class QWidget;

// Top-level windows open inside the screen.

// aWanted moved (and, when larger, shrunk) into aAvailable. Pure.
QRect FitRectInto(const QRect &aWanted, const QRect &aAvailable);

// The window's frame inside the available area of its screen (the primary screen
// before it is shown): a window larger than the area is shrunk to it, one that
// sticks out is moved in. The title bar is counted before the window manager has
// framed the window.
void FitWindowOnScreen(QWidget *aWindow);

// As FitWindowOnScreen, but the window keeps its size: only moved in, its left and
// top edges first when it is larger than the area.
void MoveWindowOnScreen(QWidget *aWindow);

// The window centred over aOver (the screen's available area when none), then fitted
// on the screen.
void CentreWindowOver(QWidget *aWindow, const QWidget *aOver);

// The step between windows of one kind opened one after the other, so that each
// one's title stays visible: the n-th (from 0) is n steps down and right of the
// first, starting again after a few.
QPoint CascadeOffset(int aIndex);
