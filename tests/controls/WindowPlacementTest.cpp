// Where top-level windows open: inside the screen with their title bars on it, beside
// the window that opened them, clear of its button bars where the screen has room.

#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame a window manager adds, as the placement counts it.
constexpr QMargins Frame{4, 30, 4, 4};

QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect Framed(const QWidget &aWindow) { return aWindow.geometry().marginsAdded(Frame); }

} // namespace

TEST(WindowPlacement, ARectCoveringABarMovesTheShortestWayClearOfIt)
{
    const QRect area(0, 0, 1280, 900);
    const QRect mainBar(0, 60, 1024, 30);
    const QRect listBar(0, 120, 1024, 30);
    struct TCase
    {
        const char *Name;
        QRect Wanted;
        QList<QRect> Bars;
        QRect Expected;
    };
    const TCase cases[] = {
        {"clear already: only fitted", {-50, 300, 400, 300}, {mainBar, listBar}, {0, 300, 400, 300}},
        {"below the lowest of two stacked bars", {100, 100, 900, 634}, {mainBar, listBar}, {100, 150, 900, 634}},
        {"above a bar low on the screen", {100, 700, 400, 300}, {QRect(0, 850, 1280, 30)}, {100, 550, 400, 300}},
        {"beside it, the shorter way", {600, 100, 300, 200}, {QRect(0, 80, 700, 400)}, {700, 100, 300, 200}},
        {"no room beside: fitted over it", {0, 0, 1280, 860}, {listBar}, {0, 0, 1280, 860}},
        {"larger than the screen: shrunk", {0, 0, 2000, 1000}, {}, {0, 0, 1280, 900}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FitRectClearOf(c.Wanted, area, c.Bars), c.Expected) << c.Name;
}

// Where a rect has no room beside the bars at its size, it shrinks into the largest room
// beside them that its least size fits; it stays fitted over them where none does, or
// where it tells no least size.
TEST(WindowPlacement, ARectWithoutRoomAtItsSizeShrinksIntoTheRoomBesideTheBars)
{
    const QRect area(0, 0, 1280, 900);
    const QList<QRect> mainBars{{0, 30, 1280, 22}, {0, 52, 1280, 30}, {0, 120, 1280, 30}};
    struct TCase
    {
        const char *Name;
        QRect Wanted;
        QList<QRect> Bars;
        QSize Least;
        QRect Expected;
    };
    const TCase cases[] = {
        {"below the lowest bar, as tall as the room", {260, 43, 768, 814}, mainBars, {300, 200}, {260, 150, 768, 750}},
        {"its least taller than the room: fitted over them", {260, 43, 768, 814}, mainBars, {300, 800},
         {260, 43, 768, 814}},
        {"no least given: fitted over them", {260, 43, 768, 814}, mainBars, {}, {260, 43, 768, 814}},
        {"beside a bar down the side, as wide as the room", {100, 100, 1200, 400}, {QRect(0, 0, 200, 900)},
         {500, 100}, {200, 100, 1080, 400}},
        {"room at its size: moved, not shrunk", {100, 100, 900, 634}, mainBars, {300, 200}, {100, 150, 900, 634}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FitRectClearOf(c.Wanted, area, c.Bars, c.Least), c.Expected) << c.Name;
}

// A window too tall for the room below its opener's menu and tool bar, centred over the
// opener, is shrunk into that room, no further than its layout allows; a menu bar is kept
// clear once marked.
TEST(WindowPlacement, AWindowCentredOverItsOpenerLeavesItsMenuAndToolBarFree)
{
    QMainWindow opener;
    MarkButtonBar(opener.menuBar());
    opener.menuBar()->addMenu(QStringLiteral("Network"));
    QToolBar *bar = opener.addToolBar(QStringLiteral("Bar"));
    bar->addAction(QStringLiteral("Add Network"));
    opener.setCentralWidget(new QWidget);
    const QRect area = Area();
    opener.setGeometry(area.left() + 4, area.top() + 30, area.width() - 8, area.height() - 34);
    opener.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
    const QRect menuRect(opener.menuBar()->mapToGlobal(QPoint(0, 0)), opener.menuBar()->size());
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    EXPECT_EQ(ButtonBarsOf(&opener).size(), 2);

    QWidget window(nullptr, InFrontWindowFlags);
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QWidget;
    content->setMinimumSize(300, 200);
    layout->addWidget(content);
    window.resize(760, area.height() - 60); // taller than the room below the bars
    window.show();
    CentreWindowOver(&window, &opener);
    const QRect framed = Framed(window);
    EXPECT_TRUE(area.contains(framed));
    EXPECT_FALSE(framed.intersects(menuRect)) << framed.y();
    EXPECT_FALSE(framed.intersects(barRect)) << framed.y();
    EXPECT_GE(window.height(), 200);
    EXPECT_EQ(window.width(), 760);
}

// A window made and shown whose frame starts above and left of the screen is moved
// in with its title bar on the screen; one larger than the screen is shrunk to it.
TEST(WindowPlacement, AShownWindowIsFittedWithItsTitleBarOnTheScreen)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    window.move(Area().left() - 120, Area().top() - 40);
    FitWindowOnScreen(&window);
    EXPECT_TRUE(Area().contains(Framed(window))) << window.x() << "," << window.y();
    EXPECT_EQ(Framed(window).topLeft(), Area().topLeft());

    window.resize(Area().width() + 200, 300);
    MoveWindowOnScreen(&window);
    EXPECT_EQ(window.width(), Area().width() + 200);
    FitWindowOnScreen(&window);
    EXPECT_TRUE(Area().contains(Framed(window)));
}

// Beside the window that opened it: on the side asked for, on the other side where that
// has no room, fitted on the screen clear of its button bars where neither has.
TEST(WindowPlacement, AWindowOpensBesideItsOpener)
{
    QMainWindow opener;
    QToolBar *bar = opener.addToolBar(QStringLiteral("Bar"));
    bar->addAction(QStringLiteral("Polling"));
    const QRect area = Area();
    QWidget window;
    window.resize(300, 200);
    window.show();

    opener.setGeometry(area.left() + 400, area.top() + 100, 300, 300);
    opener.show();
    PlaceWindowBeside(&window, &opener, Qt::LeftEdge);
    EXPECT_EQ(Framed(window).right() + 1, FramedRectOf(&opener).left());
    EXPECT_EQ(Framed(window).top(), FramedRectOf(&opener).top());

    opener.move(area.topLeft()); // no room on its left: on its right
    QTest::qWait(1);
    PlaceWindowBeside(&window, &opener, Qt::LeftEdge);
    EXPECT_EQ(Framed(window).left(), FramedRectOf(&opener).right() + 1);
    EXPECT_TRUE(area.contains(Framed(window)));

    // As wide as the screen: no side has room, the window keeps clear of its tool bar.
    opener.setGeometry(area.left() + 4, area.top() + 30, area.width() - 8, area.height() - 34);
    QTest::qWait(1);
    PlaceWindowBeside(&window, &opener, Qt::LeftEdge);
    EXPECT_TRUE(area.contains(Framed(window)));
    EXPECT_FALSE(Framed(window).intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
}

// Installed, the guard fits every window at its first showing and keeps one that leaves
// its opener usable clear of the opener's tool bars; a modal one is only fitted.
TEST(WindowPlacement, TheGuardPlacesEachWindowWhenItFirstComesUp)
{
    QMainWindow opener;
    QToolBar *bar = opener.addToolBar(QStringLiteral("Bar"));
    bar->addAction(QStringLiteral("Polling"));
    const QRect area = Area();
    opener.setGeometry(area.left() + 4, area.top() + 30, area.width() - 8, area.height() - 34);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QWidget owner;
    new TWindowPlacementGuard(&owner);

    QWidget window;
    window.resize(300, 200);
    window.move(barRect.left() + 10, barRect.top() - 40); // over the bar and above the screen
    window.show();
    EXPECT_TRUE(area.contains(Framed(window)));
    EXPECT_FALSE(Framed(window).intersects(barRect));
    // Shown again: where the user moved it, it stays, unless that is over the bar; then
    // it moves the shortest way clear of it.
    window.hide();
    const QPoint left = window.pos() + QPoint(0, 20);
    window.move(left);
    window.show();
    EXPECT_EQ(window.pos(), left);
    window.hide();
    window.move(barRect.left() + 10, barRect.top());
    window.show();
    EXPECT_FALSE(Framed(window).intersects(barRect));
    EXPECT_EQ(window.x(), barRect.left() + 10);
    // Grown by the program over the bar, it is placed again clear of it as it grows, before
    // anything else is handled, shrunk as far as its layout allows where it must be.
    window.setMinimumSize(100, 100);
    window.resize(300, area.height());
    EXPECT_TRUE(area.contains(Framed(window)));
    EXPECT_FALSE(Framed(window).intersects(barRect));
    EXPECT_LT(window.height(), area.height());

    QDialog modal(&opener);
    modal.resize(300, 200);
    modal.setModal(true);
    modal.move(barRect.left() + 10, barRect.top());
    modal.show();
    EXPECT_TRUE(area.contains(Framed(modal)));
    EXPECT_TRUE(Framed(modal).intersects(barRect));
}

// A parentless window of a dialog kind that leaves the others usable belongs to the
// guard owner's window once shown, so that the window manager keeps it in front of that
// window; a plain window, a modal dialog and a dialog with a parent of its own are left
// as they are.
TEST(WindowPlacement, TheGuardGivesAParentlessNonModalDialogToTheOwnersWindow)
{
    QMainWindow owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    new TWindowPlacementGuard(&owner);

    QWidget inFront(nullptr, InFrontWindowFlags);
    inFront.show();
    ASSERT_NE(inFront.windowHandle(), nullptr);
    EXPECT_EQ(inFront.windowHandle()->transientParent(), owner.windowHandle());

    QWidget plain(nullptr, Qt::Window);
    plain.show();
    EXPECT_EQ(plain.windowHandle()->transientParent(), nullptr);

    QDialog modal;
    modal.setModal(true);
    modal.show();
    EXPECT_EQ(modal.windowHandle()->transientParent(), nullptr);
    modal.hide();

    QWidget other(nullptr, Qt::Window);
    other.show();
    QDialog child(&other);
    child.show();
    EXPECT_EQ(child.windowHandle()->transientParent(), other.windowHandle());
}

// A device window opened from inside a modal window (a device's service window opens its
// status and markers windows) takes clicks while that window is open, whether it is shown
// for the first time or was open already; once the modal window is gone it takes them
// again as a window of the owner.
TEST(WindowPlacement, AWindowShownFromAModalWindowTakesClicksWhileThatWindowIsOpen)
{
    QMainWindow owner;
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    new TWindowPlacementGuard(&owner);

    for (const bool openAlready : {false, true}) {
        SCOPED_TRACE(openAlready ? "open already" : "shown for the first time");
        QWidget device(nullptr, InFrontWindowFlags);
        auto *button = new QPushButton(QStringLiteral("Zoom +"), &device);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        if (openAlready) {
            ShowWindowInFront(&device);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&device));
        }

        auto modal = std::make_unique<QDialog>(&owner);
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal.get()));
        ShowWindowInFront(&device);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&device));
        // Through the window system, as a user's click comes, where a blocked window's stops.
        const QPoint at = button->mapTo(&device, button->rect().center());
        QTest::mouseClick(device.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, 1);

        modal.reset();
        QTest::mouseClick(device.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks, 2);
    }
}

// A device window asked to show: restored from minimised, on top and the active window.
TEST(WindowPlacement, ShowWindowInFrontRestoresRaisesAndActivates)
{
    QWidget other;
    QWidget window(nullptr, InFrontWindowFlags);
    window.show();
    window.showMinimized();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ShowWindowInFront(&window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}
