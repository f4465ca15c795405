#include "MySpinButton.h"
#include "ScriptedDialogService.h"

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(MySpinButton, HalvesAlongTheDiagonalAndInClassicHalves)
{
    struct Case
    {
        TMySpinButtonStyle Style;
        QSize Size;
        QPoint Pos;
        TMySpinButtonState Expected;
    };
    const Case cases[] = {
        {mysbsDefault, {40, 20}, {30, 15}, mysbBottomDown}, {mysbsDefault, {40, 20}, {10, 5}, mysbTopDown},
        {mysbsDefault, {40, 20}, {30, 4}, mysbTopDown},     {mysbsDefault, {0, 20}, {0, 19}, mysbNotDown},
        {mysbsClassic, {15, 20}, {3, 11}, mysbBottomDown},  {mysbsClassic, {15, 20}, {3, 10}, mysbTopDown},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TMySpinButton::HalfAt(c.Style, c.Size, c.Pos), c.Expected) << c.Pos.x() << "," << c.Pos.y();
    }
}

TEST(MySpinButton, PressRepeatsAfter400ThenEvery100)
{
    TMySpinButton button;
    button.resize(40, 20);
    int top = 0;
    button.SetOnTopClick([&top](QObject *) { ++top; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(top, 1);
    ASSERT_NE(button.RepeatTimer(), nullptr);
    EXPECT_TRUE(button.RepeatTimer()->isActive());
    EXPECT_EQ(button.RepeatTimer()->interval(), 400);
    button.RepeatTimerTick();
    EXPECT_EQ(top, 2);
    EXPECT_EQ(button.RepeatTimer()->interval(), 100);
    button.RepeatTimerTick();
    EXPECT_EQ(top, 3);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_FALSE(button.RepeatTimer()->isActive());
    EXPECT_EQ(button.State(), mysbNotDown);
}

TEST(MySpinButton, DraggingPressesOnlyTheFirstHalf)
{
    TMySpinButton button;
    button.resize(40, 20);
    int bottom = 0;
    button.SetOnBottomClick([&bottom](QObject *) { ++bottom; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(button.State(), mysbBottomDown);
    QTest::mouseMove(&button, QPoint(10, 5));
    EXPECT_EQ(button.State(), mysbNotDown);
    button.RepeatTimerTick(); // nothing pressed, nothing clicked
    QTest::mouseMove(&button, QPoint(30, 15));
    EXPECT_EQ(button.State(), mysbBottomDown);
    QTest::mouseMove(&button, QPoint(60, 15));
    EXPECT_EQ(button.State(), mysbNotDown);
    QTest::mouseMove(&button, QPoint(38, 18));
    button.RepeatTimerTick();
    EXPECT_EQ(bottom, 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(38, 18));
}

TEST(MySpinButton, ARaisingClickStopsTheRepeatAndIsReported)
{
    TScriptedDialogService dialogs;
    TMySpinButton button;
    button.resize(20, 20);
    int calls = 0;
    button.SetOnTopClick([&calls](QObject *) {
        if (++calls == 2)
            throw std::runtime_error("step failed");
    });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("step failed"));
    button.RepeatTimerTick();
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(button.RepeatTimer()->isActive());
    EXPECT_EQ(button.State(), mysbNotDown);
    button.RepeatTimerTick();
    EXPECT_EQ(calls, 2);
}

TEST(MySpinButton, ButtonsOfOneSizeShareOneFaceSet)
{
    ASSERT_EQ(TMySpinButtonBitmapsManager::Instance(), nullptr);
    {
        TMySpinButton a;
        TMySpinButton b;
        auto c = std::make_unique<TMySpinButton>();
        c->resize(15, 20);
        a.grab();
        b.grab();
        c->grab();
        TMySpinButtonBitmapsManager *manager = TMySpinButtonBitmapsManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(a.FaceSet(), b.FaceSet());
        EXPECT_NE(a.FaceSet(), c->FaceSet());
        EXPECT_EQ(manager->SetCount(), 2);
        EXPECT_EQ(a.FaceSet()->ClientCount(), 2);
        c.reset();
        EXPECT_EQ(manager->SetCount(), 1);
        EXPECT_EQ(manager->ClientCount(), 2);

        // A palette change renders the faces again at the next draw.
        const int renders = a.FaceSet()->RenderCount();
        QPalette p = a.palette();
        p.setColor(QPalette::Button, Qt::darkCyan);
        a.setPalette(p);
        const QImage face = a.grab().toImage();
        EXPECT_EQ(a.FaceSet()->RenderCount(), renders + 1);
        EXPECT_EQ(face.pixelColor(10, 3), QColor(Qt::darkCyan));
    }
    EXPECT_EQ(TMySpinButtonBitmapsManager::Instance(), nullptr);
}

TEST(MyUpDown, ArrowsClickUpAndDown)
{
    TMyUpDown upDown;
    QList<TUDBtnType> clicks;
    upDown.SetOnClick([&clicks](QObject *, TUDBtnType b) { clicks << b; });
    upDown.UpButton()->click();
    upDown.DownButton()->click();
    EXPECT_EQ(clicks, (QList<TUDBtnType>{btNext, btPrev}));
    EXPECT_EQ(upDown.width(), DefaultSpinButtonWidth());
    EXPECT_LE(upDown.width(), 15);
}
