#pragma once

#include <QScrollArea>

// A scroll area that wants its content's whole size as far as the screen has room: a
// window built around it opens whole where it fits and scrolls where it does not, and
// can be made smaller than its content without cutting anything off. Its width never
// goes below the content's narrowest, so only the height scrolls.
//
// It follows its content: when the content's layout changes what it needs (a section
// collapsed or expanded, rows shown or hidden), the area tells its window's layout, and
// a shown window takes the width the content now wants and grows, within the screen,
// where the content no longer fits its height. A window that only needs the area puts
// it in its layout; nothing else.
class TScreenFitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // aReserved: what the window needs around the area (its other rows, the frame).
    explicit TScreenFitScrollArea(QWidget *aParent = nullptr, QSize aReserved = QSize(40, 140));

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    int ScrollBarWidth() const;
    void FollowContent();

    QSize FReserved;
    QSize FLastHint;
};
