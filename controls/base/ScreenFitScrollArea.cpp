#include "ScreenFitScrollArea.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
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

void TScreenFitScrollArea::SetContentWholeWhereRoom(bool aWhole)
{
    FContentWhole = aWhole;
    updateGeometry();
}

void TScreenFitScrollArea::SetReserved(const QSize &aReserved)
{
    if (aReserved == FReserved)
        return;
    FReserved = aReserved;
    updateGeometry();
}

void TScreenFitScrollArea::SetPageStack(QStackedWidget *aStack)
{
    setWidget(aStack);
    FPageStack = aStack;
    connect(aStack, &QStackedWidget::currentChanged, this, &TScreenFitScrollArea::FitPageStackToShownPage);
    FitPageStackToShownPage();
}

// The stack's least size set to the shown page's, which the area lays the stack out by in
// place of the largest page's; the size hints go on taking the stack's own.
void TScreenFitScrollArea::FitPageStackToShownPage()
{
    const QWidget *page = FPageStack ? FPageStack->currentWidget() : nullptr;
    if (!page)
        return;
    FPageStack->setMinimumSize(page->minimumSizeHint().expandedTo(page->minimumSize()).expandedTo(QSize(1, 1)));
}

QSize TScreenFitScrollArea::Room() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() - FReserved : QSize();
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
    const QSize room = Room();
    if (FContentWhole && room.isValid()) {
        const QSize content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + QSize(frame, frame);
        // A scroll bar only across a side the room cuts.
        const bool tall = content.height() > room.height();
        const bool wide = content.width() + (tall ? ScrollBarWidth() : 0) > room.width();
        return QSize(content.width() + (tall ? ScrollBarWidth() : 0), content.height() + (wide ? ScrollBarWidth() : 0))
            .boundedTo(room);
    }
    int least = widget()->minimumSizeHint().width() + frame + ScrollBarWidth();
    // Content wider than the screen scrolls sideways rather than push the window past it.
    if (room.isValid())
        least = std::min(least, room.width());
    return {least, std::min(widget()->minimumSizeHint().height(), 120) + frame};
}

// A scroll area does not pass its content's changed needs on by itself: the window's
// layout is told to ask the area's hints again, and a window that grows for them is
// kept within the screen.
bool TScreenFitScrollArea::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const bool handled = QScrollArea::eventFilter(aWatched, aEvent);
    if (aWatched == widget() && aEvent->type() == QEvent::LayoutRequest) {
        FitPageStackToShownPage();
        updateGeometry();
        if (QWidget *shown = window(); shown != this && shown->isVisible())
            QTimer::singleShot(0, shown, [shown] { MoveWindowOnScreen(shown); });
    }
    return handled;
}
