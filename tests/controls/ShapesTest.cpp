#include "MyGroupBox.h"
#include "MyTriangle.h"
#include "PHTestFixture.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MyTriangle, CountOutsideOneToFiveIsIgnored)
{
    TTriangle t;
    t.SetTriangleNCount(3);
    t.SetTriangleNCount(6);
    t.SetTriangleNCount(0);
    EXPECT_EQ(t.TriangleNCount(), 3);
}

TEST(MyTriangle, CornerTable)
{
    using P = QPoint;
    // Triangle 1 of 2 in a 40 x 20 control, 4 pixels of space.
    const std::pair<TTriangleDirection, std::array<QPoint, 3>> cases[] = {
        {tdTriangleRight, {P(20, 0), P(36, 10), P(20, 20)}},
        {tdTriangleLeft, {P(20, 10), P(36, 0), P(36, 20)}},
        {tdTriangleUp, {P(20, 10), P(40, 16), P(0, 16)}},
        {tdTriangleDown, {P(0, 10), P(40, 10), P(20, 16)}},
    };
    for (const auto &[direction, corners] : cases) {
        EXPECT_EQ(TriangleCorners(direction, 1, 2, 40, 20, 4), corners) << int(direction);
    }
}

TEST(MyTriangle, RunningLightUpLightsFromTheBottom)
{
    TTriangle t;
    t.SetTriangleNCount(3);
    t.SetTriangleDirection(tdTriangleUp);
    t.SetBlinkingType(tBlinkingOnRunningLight);
    EXPECT_TRUE(t.TimerActive());
    const auto lit = [&] {
        std::array<bool, 3> on{};
        for (int i = 0; i < 3; ++i)
            on[i] = TriangleIsOn(t.BlinkingType(), t.StateOn(), t.RunningLightIndex(), t.TriangleDirection(), i, 3);
        return on;
    };
    // Index 0 is the top triangle.
    const std::array<bool, 3> expected[] = {
        {false, false, true}, {false, true, true}, {true, true, true}, {true, true, true}, {false, false, false}};
    EXPECT_EQ(lit(), (std::array<bool, 3>{false, false, false}));
    for (const auto &e : expected) {
        t.BlinkTick();
        EXPECT_EQ(lit(), e) << t.RunningLightIndex();
    }
}

TEST(MyTriangle, BlinkingTogglesStateOnEachTick)
{
    TTriangle t;
    t.SetBlinking(true);
    EXPECT_EQ(t.BlinkingType(), tBlinkingOnNormal);
    EXPECT_TRUE(t.TimerActive());
    t.BlinkTick();
    EXPECT_TRUE(t.StateOn());
    t.BlinkTick();
    EXPECT_FALSE(t.StateOn());
    t.SetBlinking(false);
    EXPECT_FALSE(t.TimerActive());
    TRectangle r;
    r.SetBlinking(true);
    EXPECT_TRUE(r.TimerActive());
    r.BlinkTick();
    EXPECT_TRUE(r.StateOn());
}

TEST(MyGroupBox, ClickHandsTheFocusToTheEnclosingBoxOrTheGrandparent)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *panel = new QWidget(&window);
    auto *outer = new TMyGroupBox(QStringLiteral("Outer"), panel);
    auto *inner = new TMyGroupBox(QStringLiteral("Inner"), outer);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(panel);
    ASSERT_TRUE(phtest::ShowFocused(window, edit));
    inner->Click();
    EXPECT_TRUE(outer->hasFocus());
    edit->setFocus();
    outer->Click(); // the parent is no group box: its parent takes the focus
    EXPECT_TRUE(window.hasFocus());
}
