// The T400 echo window's threshold editing, driven by mouse clicks through the chart over
// a T400 engine's storage with a hand-made threshold line.

#include "T400EchoListMapWForm.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "HARTOstT400.h"
#include "ThresholdCurveDescriptor.h"
#include "ScriptedDialogService.h"
#include "ThresholdSettingsItemEditFrame.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct TLinePoint
{
    int32_t Type;
    double Dist;
    double Ampl;
    bool Editable;
    int MaskItem; // -1: the main item of that position (700..702), -2: none
};

// A T400 engine whose threshold map is a start point, a mask (900, 903, 904, 905, 908)
// and an end point; the window, shown and editing on, draws it over a wide amplitude
// range so that 200 amplitude units are less than a pixel.
class T400EchoWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.reset();
        Engine.reset(NewObject<THART_OstT400>(nullptr));
        // A storage of its own with the engine's settings: a recompute is only counted,
        // so the hand-made line stays.
        Storage = std::make_unique<TEchoInfoStorageHolder>();
        Storage->SetThresholdCurveDescriptorSettings(Engine->ThresholdCurveDescriptorSettings());
        Recomputes = 0;
        RecomputeLink = std::make_unique<TEchoInfoSHEventLink>();
        RecomputeLink->SetOnStartReCalcThreholdMaps([this](QObject *) { ++Recomputes; });
        Storage->RegisterLink(RecomputeLink.get());
        TEchoInfoStorageHolder *storage = Storage.get();
        TTHSettingsType *set = Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet();
        TThresholdSettingsItems *main = set->MainThresholdSettings()->ThresholdSettingsItems();
        TThresholdSettingsItems *masks = set->MaskThresholdSettings()->ThresholdSettingsItems();
        const TLinePoint line[] = {
            {700, 1.0, 3000, true, -1},  {900, 3.0, 800, false, 0},  {903, 3.0, 2000, true, 0},
            {904, 4.0, 2000, true, 0},   {905, 5.0, 2000, true, 0},  {908, 5.0, 800, false, 0},
            {702, 8.0, 1500, true, -1},  {909, 8.5, 1500, false, -2},
        };
        TThresholdMapItems *map = storage->ThresholdMap();
        for (const TLinePoint &p : line) {
            TThresholdSettingsItem *item = p.MaskItem >= 0 ? masks->GetItem(p.MaskItem)
                                           : p.MaskItem == -1 ? main->GetItem(p.Type - 700)
                                                              : nullptr;
            map->AddNewItem(p.Dist, QStringLiteral("m"), 45, p.Ampl, QStringLiteral("ADInc."), 0,
                            uint16_t(p.Ampl / 10), item, p.MaskItem >= 0 ? 2 : 1, p.Type, p.Editable, false);
        }
        Window = std::make_unique<TT400EchoListMapWForm>();
        Window->Init();
        Window->SetEchoInfoStorageHolder(storage);
        Window->resize(1000, 700);
        Window->show();
        Window->SetClickEditOn(true);
        Window->RefreshThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        chart->LeftAxis()->SetAutomatic(false);
        chart->LeftAxis()->SetMinMax(-100000, 100000);
        chart->BottomAxis()->SetAutomatic(false);
        chart->BottomAxis()->SetMinMax(0, 10);
        // Lay out first (editing shows the edit frame above the chart), then fit the axes.
        QApplication::processEvents();
        chart->Repaint();
    }

    // Moves point aIndex of the threshold line so that the pixel under it reads aOffset
    // amplitude units below the point, and clicks that pixel.
    void ClickOffFromPoint(int aIndex, double aOffset, Qt::MouseButton aButton = Qt::LeftButton)
    {
        TChartSeries *line = Window->ThresholdSeries();
        const QPoint at(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        line->SetYValue(aIndex, line->YScreenToValue(at.y()) + aOffset);
        Window->EchoListMapChart()->Repaint();
        ASSERT_EQ(line->Clicked(at.x(), at.y()), aIndex) << "the click must land on the point's marker";
        QTest::mousePress(Window->EchoListMapChart(), aButton, {}, at);
    }

    // Presses on point aIndex, moves to the pixel of (aX, aY) and, with aRelease, lets go.
    QPoint Drag(int aIndex, double aX, double aY, bool aRelease = true)
    {
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        const QPoint from(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        const QPoint to(qRound(chart->BottomAxis()->CalcPosValue(aX)), qRound(chart->LeftAxis()->CalcPosValue(aY)));
        // A pixel spans several hundred amplitude units: the point sits on the pressed pixel.
        line->SetYValue(aIndex, line->YScreenToValue(from.y()));
        EXPECT_EQ(line->Clicked(from.x(), from.y()), aIndex) << "the press must land on the point's marker";
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        if (aRelease)
            QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        return to;
    }

    TThresholdMapItem *Point(int aIndex) const { return Storage->ThresholdMap()->GetItem(aIndex); }

    TThresholdSettingsItem *MaskItem() const
    {
        return Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MaskThresholdSettings()
            ->ThresholdSettingsItems()->GetItem(0);
    }

    void TearDown() override
    {
        Window.reset();
        Storage->UnRegisterLink(RecomputeLink.get());
    }

    std::unique_ptr<THART_OstT400> Engine;
    std::unique_ptr<TEchoInfoStorageHolder> Storage;
    std::unique_ptr<TEchoInfoSHEventLink> RecomputeLink;
    int Recomputes = 0;
    std::unique_ptr<TT400EchoListMapWForm> Window;
};

} // namespace

TEST(T400EchoWindowPick, PicksWithin200Point5AmplitudeUnits)
{
    struct Row
    {
        double CursorY, PointY;
        bool Picked;
    } rows[] = {{0, 200.4, true}, {0, 200.5, true}, {0, 200.6, false}, {1000, 799.6, true}, {1000, 799.4, false}};
    for (const Row &r : rows)
        EXPECT_EQ(EchoThresholdPickWithinRange(r.CursorY, r.PointY), r.Picked) << r.CursorY << " " << r.PointY;
}

TEST_F(T400EchoWindow, LeftClickNearAnEditablePointPicksItAndShowsItsItem)
{
    struct Row
    {
        int Index;
        double Offset;
        bool Picked;
    } rows[] = {{3, 200.4, true}, {3, -200.4, true}, {3, 200.6, false}, {3, -200.6, false}, {1, 0, false}};
    for (const Row &r : rows) {
        SetUp();
        TThresholdSettingsItem *before = Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()
                                             ->MainThresholdSettings()->ThresholdSettingsItems()->GetItem(1);
        Window->ThresholdSettingsItemEditFrm()->SetThresholdSettingsItem(before);
        ClickOffFromPoint(r.Index, r.Offset);
        EXPECT_EQ(Window->ClickProgress(), r.Picked) << r.Index << " " << r.Offset;
        if (r.Picked) {
            EXPECT_EQ(Window->ClickValueIndex(), r.Index);
            EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), MaskItem());
        } else {
            EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), before)
                << "a missed pick leaves the edit frame as it was";
        }
    }
}

TEST_F(T400EchoWindow, NothingIsPickedWithEditingOff)
{
    Window->SetClickEditOn(false);
    ClickOffFromPoint(3, 0);
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), nullptr);
}

TEST_F(T400EchoWindow, RightClickSelectsOnlyMaskPoints)
{
    struct Row
    {
        int Index;
        int Selected;
    } rows[] = {{2, 2}, {3, 3}, {4, 4}, {0, -1}, {6, -1}};
    for (const Row &r : rows) {
        ClickOffFromPoint(r.Index, 0, Qt::RightButton);
        EXPECT_EQ(Window->SelectedThresholdPointIndex(), r.Selected) << r.Index;
        EXPECT_FALSE(Window->ClickProgress());
    }
}

TEST_F(T400EchoWindow, EditingSwitchShowsTheEditFrameAndMarksEditablePoints)
{
    QAction *edit = Window->Action(QStringLiteral("Action_EnabledThresholdEdit"));
    TChartSeries *line = Window->ThresholdSeries();
    EXPECT_TRUE(edit->isChecked());
    EXPECT_TRUE(Window->ThresholdEditEnabledGomb()->isChecked());
    EXPECT_TRUE(Window->PanelVisible(TBaseListMapWForm::PanelTop));
    EXPECT_TRUE(line->PointerVisible());
    EXPECT_EQ(line->PointColor(3), clRed);
    EXPECT_NE(line->PointColor(1), clRed);

    edit->trigger();
    EXPECT_FALSE(Window->ClickEditOn());
    EXPECT_FALSE(Window->ThresholdEditEnabledGomb()->isChecked());
    EXPECT_FALSE(Window->PanelVisible(TBaseListMapWForm::PanelTop));
    EXPECT_FALSE(line->PointerVisible());
    EXPECT_NE(line->PointColor(3), clRed);

    Window->SetEditEnabled(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(Window->ThresholdEditEnabledGomb()->isEnabled());
    EXPECT_FALSE(Window->ThresholdSettingsMenu()->menuAction()->isVisible());
}

TEST_F(T400EchoWindow, DeviceActionsNeedRefreshEnabledAndEditing)
{
    struct Row
    {
        bool Refresh, ClickEdit, EditEnabled, Enabled;
    } rows[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false},
                {true, true, false, false}};
    for (const Row &r : rows) {
        Window->SetRefreshEnabled(r.Refresh);
        Window->SetEditEnabled(r.EditEnabled);
        Window->SetClickEditOn(r.ClickEdit);
        for (const char *name : {"Action_ApplyAndSendThresholdSettingsToDevice", "Action_ResetThresholdSettingsToDevice",
                                 "Action_ReadThresholdSettingsFromDevice", "Action_LoadTHSettingsFromFile",
                                 "Action_SaveTHSettingsToFile"})
            EXPECT_EQ(Window->Action(QLatin1String(name))->isEnabled(), r.Enabled)
                << name << " refresh " << r.Refresh << " click " << r.ClickEdit << " edit " << r.EditEnabled;
    }
}

TEST_F(T400EchoWindow, DraggingTheMaskMiddleMovesTheMaskAndKeepsItsWidth)
{
    TChartSeries *line = Window->ThresholdSeries();
    Drag(3, 6.0, 3500, false);
    ASSERT_TRUE(Window->ClickProgress());
    const double middle = line->XValue(3);
    EXPECT_NEAR(middle, 6.0, 0.05);
    EXPECT_NEAR(line->YValue(3), 3500, 600);
    EXPECT_DOUBLE_EQ(line->XValue(2), middle - 1.0);
    EXPECT_DOUBLE_EQ(line->XValue(4), middle + 1.0);
    EXPECT_DOUBLE_EQ(line->XValue(1), middle - 1.0) << "the left foot follows its edge";
    EXPECT_DOUBLE_EQ(line->XValue(5), middle + 1.0) << "the right foot follows its edge";
    EXPECT_DOUBLE_EQ(line->YValue(2), line->YValue(3));
    EXPECT_DOUBLE_EQ(line->YValue(4), line->YValue(3));
    EXPECT_DOUBLE_EQ(Window->ClickWidthValue(), 2.0);
    EXPECT_DOUBLE_EQ(Point(3)->DistValue(), middle);

    MaskItem()->SetModified(false);
    QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_NEAR(MaskItem()->DistValue(), middle, 1e-9);
    EXPECT_DOUBLE_EQ(MaskItem()->DistWidthValue(), 2.0);
    EXPECT_EQ(MaskItem()->ADCValue(), uint16_t(std::trunc(Point(3)->AmplValue())));
    EXPECT_TRUE(MaskItem()->Modified());
    EXPECT_EQ(Recomputes, 1);
}

TEST_F(T400EchoWindow, DraggingAMaskEdgeMirrorsItAboutTheMiddleAndWritesOnlyTheWidth)
{
    struct Row
    {
        int Index;
        double ToX;
        double Width;
    } rows[] = {{2, 3.5, 1.0}, {4, 4.25, 0.5}, {2, 4.5, 1.0}};
    for (const Row &r : rows) {
        SetUp();
        TChartSeries *line = Window->ThresholdSeries();
        MaskItem()->SetDistValue(4.0);
        MaskItem()->SetModified(false);
        Drag(r.Index, r.ToX, 2000);
        const double w = std::fabs(line->XValue(3) - (r.Index == 2 ? line->XValue(2) : line->XValue(4)));
        EXPECT_NEAR(w, r.Width / 2, 0.05) << r.Index << " to " << r.ToX;
        EXPECT_DOUBLE_EQ(line->XValue(2), 4.0 - w);
        EXPECT_DOUBLE_EQ(line->XValue(4), 4.0 + w);
        EXPECT_DOUBLE_EQ(MaskItem()->DistWidthValue(), 2 * w);
        EXPECT_DOUBLE_EQ(MaskItem()->DistValue(), 4.0) << "an edge changes only the width";
        EXPECT_TRUE(MaskItem()->Modified());
    }
}

TEST_F(T400EchoWindow, AMoveOutsideItsLimitsKeepsThatCoordinate)
{
    TChartSeries *line = Window->ThresholdSeries();
    TThresholdMapItem *end = Point(6);
    end->SetXAxisCheckOn(true);
    end->SetXAxisMovableMinValue(7.0);
    end->SetXAxisMovableMaxValue(9.0);
    Drag(6, 9.5, 3900, false);
    EXPECT_DOUBLE_EQ(line->XValue(6), 8.0);
    EXPECT_NEAR(line->YValue(6), 3900, 600);
    EXPECT_DOUBLE_EQ(Window->ClickWidthValue(), 0.0);
    QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1));
    TThresholdSettingsItem *item = end->ThresholdSettingsItem();
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->DistValue(), 8.0);
    EXPECT_DOUBLE_EQ(item->DistWidthValue(), 0.0);
}

TEST_F(T400EchoWindow, ALockedPointIsNotMovedAndWarns)
{
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("This point cannot be moved, locked!"));
    Point(3)->SetLocked(true);
    Drag(3, 6.0, 3500, false);
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_DOUBLE_EQ(Window->ThresholdSeries()->XValue(3), 4.0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, LockAndDeleteActOnTheRightClickedMaskPoint)
{
    QAction *locked = Window->Action(QStringLiteral("Action_LockedCurrentThresholdPoint"));
    QAction *del = Window->Action(QStringLiteral("Action_DelCurrentThresholdMaskPoint"));
    locked->setEnabled(true);
    del->setEnabled(true);
    MaskItem()->SetEnabled(true);

    ClickOffFromPoint(3, 0, Qt::RightButton);
    locked->trigger();
    EXPECT_TRUE(Point(3)->Locked());
    EXPECT_TRUE(locked->isChecked());
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), -1);
    EXPECT_EQ(Recomputes, 1);

    locked->trigger(); // nothing chosen: nothing changes
    EXPECT_TRUE(Point(3)->Locked());

    ClickOffFromPoint(3, 0, Qt::RightButton);
    del->trigger();
    EXPECT_FALSE(MaskItem()->Enabled());
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), -1);
    EXPECT_EQ(Recomputes, 2);
}
