#include "ScreenFitScrollArea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

TScreenFitScrollArea::TScreenFitScrollArea(QWidget *aParent, QSize aReserved)
    : QScrollArea(aParent), FReserved(aReserved)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    return content;
}

QSize TScreenFitScrollArea::minimumSizeHint() const
{
    const int frame = 2 * frameWidth();
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const int least = widget()->minimumSizeHint().width();
    return {least + frame + ScrollBarWidth(), std::min(widget()->minimumSizeHint().height(), 120) + frame};
}

// QScrollArea watches its content already; its layout requests are the ones that change
// what the area needs.
bool TScreenFitScrollArea::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const bool handled = QScrollArea::eventFilter(aWatched, aEvent);
    if (aWatched == widget() && aEvent->type() == QEvent::LayoutRequest)
        FollowContent();
    return handled;
}

void TScreenFitScrollArea::FollowContent()
{
    // The content lays out first, so that the hints below are its new ones.
    if (QLayout *own = widget()->layout())
        own->activate();
    updateGeometry();
    const QSize hint = sizeHint();
    const QSize last = std::exchange(FLastHint, hint);
    QWidget *window = this->window();
    // The first hint is the one the window was opened with.
    if (!last.isValid() || hint == last || window == this || !window->isVisible())
        return;
    if (QLayout *layout = window->layout())
        layout->activate();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window's frame counts against the screen too.
    const QSize fits = room - (window->frameGeometry().size() - window->size());
    const QSize wanted = window->sizeHint().boundedTo(fits);
    // The width follows the content both ways; the height only grows, so that a window the
    // user made taller stays so.
    const int grown = std::max(window->height(), height() < hint.height() ? wanted.height() : 0);
    window->resize(std::min(std::max(wanted.width(), window->minimumWidth()), fits.width()),
                   std::min(grown, std::max(fits.height(), window->height())));
}
