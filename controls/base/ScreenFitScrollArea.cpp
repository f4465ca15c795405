#include "ScreenFitScrollArea.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

TScreenFitScrollArea::TScreenFitScrollArea(QWidget *aParent, QSize aReserved)
    : QScrollArea(aParent), FReserved(aReserved)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int TScreenFitScrollArea::ScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

QSize TScreenFitScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!widget())
        return QScrollArea::sizeHint();
    QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return content;
    const QSize room = screen->availableGeometry().size() - FReserved;
    if (content.height() > room.height()) {
        content.setHeight(room.height());
        content.rwidth() += ScrollBarWidth();
    }
    if (content.width() > room.width()) {
        content.setWidth(room.width());
        content.rheight() = std::min(content.height() + ScrollBarWidth(), room.height());
    }
    return content;
}

QSize TScreenFitScrollArea::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!widget())
        return QScrollArea::minimumSizeHint();
    int least = widget()->minimumSizeHint().width() + frame + ScrollBarWidth();
    // Content wider than the screen scrolls sideways rather than push the window past it.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        least = std::min(least, screen->availableGeometry().width() - FReserved.width());
    return {least, std::min(widget()->minimumSizeHint().height(), 120) + frame};
}

// A scroll area does not pass its content's changed needs on by itself: the window's
// layout is told to ask the area's hints again, and a window that grows for them is
// kept within the screen.
bool TScreenFitScrollArea::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const bool handled = QScrollArea::eventFilter(aWatched, aEvent);
    if (aWatched == widget() && aEvent->type() == QEvent::LayoutRequest) {
        updateGeometry();
        if (QWidget *shown = window(); shown != this && shown->isVisible())
            QTimer::singleShot(0, shown, [shown] { MoveWindowOnScreen(shown); });
    }
    return handled;
}
