#include "ScreenFitScrollArea.h"
#include "TestUtil.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of a scroll area over a body of fixed-size blocks, one of them hideable, and a
// row under it, as the status windows are built: the window knows nothing of the area
// beyond putting it in its layout.
struct TFitWindow
{
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QWidget *Wide = nullptr;
    TScreenFitScrollArea *Area = nullptr;

    TFitWindow(int aBlocks, QSize aBlock, QSize aWide)
    {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        for (int i = 0; i < aBlocks; ++i) {
            auto *block = new QWidget(body);
            block->setFixedSize(aBlock);
            column->addWidget(block);
        }
        Wide = new QWidget(body);
        Wide->setFixedSize(aWide);
        column->addWidget(Wide);
        Area = new TScreenFitScrollArea;
        Area->setWidget(body);
        auto *layout = new QVBoxLayout(Window.get());
        layout->addWidget(Area, 1);
        layout->addWidget(new QLabel(QStringLiteral("A row under the area")));
    }
    QSize Room() const { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
};

} // namespace

TEST(ScreenFitScrollArea, AWindowTallerThanTheScreenScrollsAndOneThatFitsOpensWhole)
{
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    struct TCase
    {
        int Blocks;
        bool Scrolls;
    } cases[] = {{2, false}, {screenHeight / 100 + 4, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Blocks);
        TFitWindow w(c.Blocks, QSize(200, 100), QSize(250, 20));
        w.Window->show();
        w.Window->resize(w.Window->sizeHint());
        QCoreApplication::processEvents();
        EXPECT_LE(w.Window->height(), w.Room().height());
        EXPECT_EQ(w.Area->verticalScrollBar()->maximum() > 0, c.Scrolls);
        // The content is never cut at the side: the area is at least as wide as it.
        EXPECT_GE(w.Area->viewport()->width(), w.Area->widget()->minimumSizeHint().width());
    }
}

TEST(ScreenFitScrollArea, AShownWindowsWidthFollowsItsContentBothWaysAndItsHeightOnlyGrows)
{
    TFitWindow w(2, QSize(200, 100), QSize(600, 20));
    w.Window->show();
    w.Window->resize(w.Window->sizeHint());
    QCoreApplication::processEvents();
    const QSize wide = w.Window->size();
    ASSERT_GE(wide.width(), 600);

    // Narrower content: the window follows at once, without the window being told.
    w.Wide->setFixedWidth(300);
    ASSERT_TRUE(testutil::waitFor([&] { return w.Window->width() < wide.width(); }));
    EXPECT_LT(w.Window->width(), 500);
    EXPECT_EQ(w.Window->height(), wide.height());

    // Wider again: back to the width it had.
    w.Wide->setFixedWidth(600);
    ASSERT_TRUE(testutil::waitFor([&] { return w.Window->width() == wide.width(); }));

    // A window the user made taller stays so when the content gets lower.
    w.Window->resize(w.Window->width(), wide.height() + 100);
    QCoreApplication::processEvents();
    w.Wide->setFixedHeight(10);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Window->height(), wide.height() + 100);

    // Taller content grows the window as far as it needs.
    w.Wide->setFixedHeight(300);
    ASSERT_TRUE(testutil::waitFor([&] { return w.Window->height() > wide.height() + 100; }));
    EXPECT_EQ(w.Area->verticalScrollBar()->maximum(), 0);
}
