#pragma once

#include <QPointer>
#include <QScrollArea>

class QStackedWidget;

// A scroll area that wants its content's whole size as far as the screen has room: a
// window built around it opens whole where it fits and scrolls where it does not, and
// can be made smaller than its content without cutting anything off. Its width never
// goes below the content's narrowest while the screen has room for it, so normally only
// the height scrolls; content wider than the screen scrolls sideways too.
class TScreenFitScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    // aReserved: what the window needs around the area (its other rows, the frame).
    explicit TScreenFitScrollArea(QWidget *aParent = nullptr, QSize aReserved = QSize(40, 140));

    // Its least size holds the whole content as far as the screen has room, so that a
    // window built around it is as large as without it where the screen has room and
    // scrolls only where not; else it may be made far smaller than its content.
    void SetContentWholeWhereRoom(bool aWhole);
    // What the window needs around the area, once it is known.
    void SetReserved(const QSize &aReserved);
    // A stack of pages as the content: laid out only as large as the page it shows needs
    // (the area's size hints still hold its largest page), so that a page scrolls no
    // further than it reaches and a page that scrolls itself (a list) lies in the viewport
    // with its own bars in sight.
    void SetPageStack(QStackedWidget *aStack);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QSize FReserved;
    bool FContentWhole = false;
    QPointer<QStackedWidget> FPageStack;
    void FitPageStackToShownPage();
    int ScrollBarWidth() const;
    // What the screen's available area leaves the area beside FReserved.
    QSize Room() const;
};
