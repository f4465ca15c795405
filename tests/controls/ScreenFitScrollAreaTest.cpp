// A stack of pages in a screen-fitting scroll area: the area asks for its largest page,
// while the page shown is laid out only as large as it needs, so that a page that scrolls
// itself (a long list) shows its own bars inside the area.

#include "ScreenFitScrollArea.h"
#include "TestUtil.h"

#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct TPagedArea
{
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    // The screen leaves the area less room than the larger page needs.
    TScreenFitScrollArea *Area = new TScreenFitScrollArea(nullptr, QSize(300, 200));
    QStackedWidget *Stack = new QStackedWidget;
    QWidget *Wide = new QWidget;
    QWidget *ListPage = new QWidget;
    QTreeWidget *List = new QTreeWidget;

    // A page wider and taller than the window, and a page with a long list in it whose
    // own least size is aListLeast.
    explicit TPagedArea(QSize aListLeast)
    {
        Wide->setMinimumSize(1500, 900);
        auto *listLayout = new QVBoxLayout(ListPage);
        listLayout->addWidget(List);
        List->setMinimumSize(aListLeast);
        for (int i = 0; i < 200; ++i)
            new QTreeWidgetItem(List, {QStringLiteral("row %1 with a text of some length").arg(i)});
        Stack->addWidget(Wide);
        Stack->addWidget(ListPage);
        Area->SetContentWholeWhereRoom(true);
        Area->SetPageStack(Stack);
        auto *layout = new QVBoxLayout(Window.get());
        layout->addWidget(Area);
        Window->resize(500, 400);
        Window->show();
    }
    // Shows page aIndex and waits until the stack is laid out for it and the area shows
    // the bars it scrolls by.
    void Show(int aIndex)
    {
        Stack->setCurrentIndex(aIndex);
        const QWidget *page = Stack->widget(aIndex);
        testutil::waitFor([&] {
            const QSize viewport = Area->viewport()->size();
            const QSize least = page->minimumSizeHint().expandedTo(page->minimumSize());
            const auto shown = [](const QScrollBar *aBar) { return aBar->isVisible() == (aBar->maximum() > 0); };
            return Stack->size() == viewport.expandedTo(least) && page->size() == Stack->size()
                   && shown(Area->horizontalScrollBar()) && shown(Area->verticalScrollBar());
        });
    }
    // The bar lies inside the area's viewport.
    bool InViewport(const QScrollBar *aBar) const
    {
        return Area->viewport()->rect().contains(QRect(aBar->mapTo(Area->viewport(), QPoint(0, 0)), aBar->size()));
    }
};

} // namespace

TEST(ScreenFitScrollArea, AListPageLiesInTheViewportWithItsOwnBarsWhileTheAreaAsksForTheLargestPage)
{
    TPagedArea paged(QSize(100, 80));
    paged.Show(0);
    const QSize asked = paged.Area->minimumSizeHint();
    const QSize hint = paged.Area->sizeHint();
    EXPECT_TRUE(paged.Area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(paged.Area->verticalScrollBar()->isVisible());
    EXPECT_GE(paged.Stack->width(), 1500);

    paged.Show(1);
    EXPECT_EQ(paged.Stack->size(), paged.Area->viewport()->size());
    EXPECT_FALSE(paged.Area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(paged.Area->verticalScrollBar()->isVisible());
    ASSERT_TRUE(paged.List->verticalScrollBar()->isVisible());
    EXPECT_TRUE(paged.InViewport(paged.List->verticalScrollBar()))
        << "list " << paged.List->width() << "x" << paged.List->height() << " in a viewport of "
        << paged.Area->viewport()->width() << "x" << paged.Area->viewport()->height();
    // The window goes on asking for the largest page.
    EXPECT_EQ(paged.Area->minimumSizeHint(), asked);
    EXPECT_EQ(paged.Area->sizeHint(), hint);

    paged.Show(0);
    EXPECT_GE(paged.Stack->width(), 1500);
    EXPECT_TRUE(paged.Area->horizontalScrollBar()->isVisible());
}

// A list page that needs more than the viewport still scrolls in the area, as far as it
// needs and no further.
TEST(ScreenFitScrollArea, AListPageLargerThanTheViewportScrollsOnlyAsFarAsItNeeds)
{
    TPagedArea paged(QSize(700, 80));
    paged.Show(1);
    EXPECT_EQ(paged.Stack->width(), paged.ListPage->minimumSizeHint().width());
    EXPECT_EQ(paged.Stack->height(), paged.Area->viewport()->height());
    EXPECT_TRUE(paged.Area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(paged.Area->verticalScrollBar()->isVisible());
}
