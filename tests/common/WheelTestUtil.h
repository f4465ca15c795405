#pragma once

// A notch of the mouse wheel as the window system delivers it: spontaneous, so that the
// application passes it from the widget under the pointer to its parents until one takes
// it, as it does with a real mouse (an event a test sends straight to a widget goes
// nowhere else). A test that uses it links Qt6::GuiPrivate.

#include <QCoreApplication>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace testutil {

// aDelta -120: one notch towards the user (down the page).
inline void WheelOver(QWidget *aWidget, int aDelta)
{
    QWidget *top = aWidget->window();
    const QPoint local = aWidget->rect().center();
    QWindowSystemInterface::handleWheelEvent(
        top->windowHandle(), QPointF(aWidget->mapTo(top, local)), QPointF(aWidget->mapToGlobal(local)), QPoint(),
        QPoint(0, aDelta));
    QWindowSystemInterface::flushWindowSystemEvents();
    QCoreApplication::processEvents();
}

} // namespace testutil
