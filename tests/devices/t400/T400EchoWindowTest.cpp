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
#include "ThresholdSettingsListView.h"
#include "../../echo_ui/ListMapViewerTestData.h"
#include "../echo_common/EchoThresholdWindowTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A T400 engine whose threshold map is a start point, a mask, an end point and an end
// marker without item; the window, shown and editing on, draws it so that 200 amplitude
// units are less than a pixel.
class T400EchoWindow : public echowindowtest::TEchoThresholdWindowTest<THART_OstT400, TT400EchoListMapWForm>
{
protected:
    // Builds a fresh line on each call and appends to it before the window is set up. Two tests
    // below call SetUp again for every row of their table, on top of the call the test framework
    // makes, so nothing here may count on running once.
    void SetUp() override
    {
        std::vector<echowindowtest::TLinePoint> line = echowindowtest::MaskedThresholdLine();
        // Appended last, so the points of the shared line keep the indices the tests below use.
        line.push_back({909, 8.5, 1500, false, -2});
        SetUpWindow(line);
    }

    // Moves point aIndex of the threshold line so that the pixel under it reads aOffset
    // amplitude units below the point, and clicks that pixel.
    void ClickOffFromPoint(int aIndex, double aOffset, Qt::MouseButton aButton = Qt::LeftButton)
    {
        // The pixel is computed before the point is moved and the press goes to that same pixel.
        // Computing it after the move could land on a neighbouring pixel and spoil the offset.
        TChartSeries *line = Window->ThresholdSeries();
        const QPoint at(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        // Starting from the value the pixel itself reads takes pixel rounding out of the test: if
        // the pixel reads 3000 and aOffset is 200.4, the point is set to 3200.4, exactly 200.4
        // from the cursor's value.
        line->SetYValue(aIndex, line->YScreenToValue(at.y()) + aOffset);
        Window->EchoListMapChart()->Repaint();
        // The marker must still be hit with the offset applied, so that a refused pick comes from
        // the amplitude range and not from a miss on the chart. A failed ASSERT leaves only this
        // helper, without the press; the calling test goes on.
        ASSERT_EQ(line->Clicked(at.x(), at.y()), aIndex) << "the click must land on the point's marker";
        // Press without release, so a pick is still in progress when the test asks ClickProgress.
        QTest::mousePress(Window->EchoListMapChart(), aButton, {}, at);
    }

    // Presses on point aIndex, moves to the pixel of (aX, aY) and, with aRelease, lets go.
    QPoint Drag(int aIndex, double aX, double aY, bool aRelease = true)
    {
        // The start pixel comes from the point's drawn position, the target pixel from the axes.
        // Both are rounded to whole pixels, so callers compare the values reached with a
        // tolerance, or with what the line itself reports.
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        const QPoint from(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        const QPoint to(qRound(chart->BottomAxis()->CalcPosValue(aX)), qRound(chart->LeftAxis()->CalcPosValue(aY)));
        // A pixel spans several hundred amplitude units: the point sits on the pressed pixel.
        line->SetYValue(aIndex, line->YScreenToValue(from.y()));
        // An EXPECT, since ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(line->Clicked(from.x(), from.y()), aIndex) << "the press must land on the point's marker";
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, to);
        // Without the release the drag stays open: the test can look at the line in mid-drag and
        // then send the release itself, at a place of its choosing.
        if (aRelease)
            QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        return to;
    }

    // Clicks the chart where the echo map reads (aX, aY).
    void ClickChartAt(double aX, double aY)
    {
        // The values pass through whole pixels, so what the chart reads back is near (aX, aY) and
        // not equal to it. At the amplitudes used here that can be a few hundred units.
        TChart *chart = Window->EchoListMapChart();
        const QPoint at(qRound(chart->BottomAxis()->CalcPosValue(aX)), qRound(chart->LeftAxis()->CalcPosValue(aY)));
        QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    }

    QPoint PixelOf(int aIndex) const
    {
        // Computed anew from the line's present values, in the chart's own pixels, so a result
        // kept from before a redraw may be out of date.
        TChartSeries *line = Window->ThresholdSeries();
        return {qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex))};
    }

    TThresholdSettingsItems *MaskItems() const
    {
        // These are the engine's own items and not copies: what a test sets on them is what the
        // window works with.
        return Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MaskThresholdSettings()
            ->ThresholdSettingsItems();
    }

    // Every mask item but the first one drawn is free for a new mask point.
    void FreeMaskItems()
    {
        // Starts at 1 because item 0 belongs to the mask already on the line. The others are
        // disabled, and a disabled item is a free slot for the add functions.
        for (int32_t i = 1; i < MaskItems()->Count(); ++i)
            MaskItems()->GetItem(i)->SetEnabled(false);
        Window->RefreshThresholdSeries();
    }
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
    // Offsets of both signs are tried on the mask's middle, just inside and just outside the
    // range. Index 1 is a mask foot, which is refused even at offset 0 because it is not editable.
    struct Row
    {
        int Index;
        double Offset;
        bool Picked;
    } rows[] = {{3, 200.4, true}, {3, -200.4, true}, {3, 200.6, false}, {3, -200.6, false}, {1, 0, false}};
    for (const Row &r : rows) {
        // Every row needs a new start: the row before moved its point and, if it picked, left the
        // button pressed.
        SetUp();
        // Fetched after SetUp and placed in the edit frame first. It comes from the main settings,
        // not the mask settings, so a pick has to replace it and a miss has to leave it, and the
        // two outcomes cannot be confused.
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

// Offset 0 on the mask's middle would be picked with editing on, so the switch alone is what stops
// it here. The edit frame was given no item beforehand and must still have none.
TEST_F(T400EchoWindow, NothingIsPickedWithEditingOff)
{
    Window->SetClickEditOn(false);
    ClickOffFromPoint(3, 0);
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), nullptr);
}

// Indices 2, 3 and 4 are the mask's left edge, middle and right edge; 0 and 6 are the start and
// end points. The rows share one window, so the row for 0 also shows that a right click elsewhere
// drops the earlier choice of 4 back to -1. A right click starts no drag in any row.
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

// Walks through two switches. Triggering the action ends the editing mode, which hides the top
// panel and the point markers and takes away the red. SetEditEnabled(false) goes further and
// withdraws the means of turning the mode on again.
TEST_F(T400EchoWindow, EditingSwitchShowsTheEditFrameAndMarksEditablePoints)
{
    QAction *edit = Window->Action(QStringLiteral("Action_EnabledThresholdEdit"));
    TChartSeries *line = Window->ThresholdSeries();
    EXPECT_TRUE(edit->isChecked());
    EXPECT_TRUE(Window->ThresholdEditEnabledGomb()->isChecked());
    EXPECT_TRUE(Window->PanelVisible(TBaseListMapWForm::PanelTop));
    EXPECT_TRUE(line->PointerVisible());
    // Red marks a point that can be dragged. Point 1, a mask foot, only follows its edge and so
    // keeps another colour.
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
    // A menu is shown or hidden through its menu action, so that is where its visibility is read.
    EXPECT_FALSE(Window->ThresholdSettingsMenu()->menuAction()->isVisible());
}

// The five actions are enabled only when all three switches are on. Each of the last three rows
// turns off exactly one, so a switch that was ignored would show up in its own row.
TEST_F(T400EchoWindow, DeviceActionsNeedRefreshEnabledAndEditing)
{
    struct Row
    {
        bool Refresh, ClickEdit, EditEnabled, Enabled;
    } rows[] = {{true, true, true, true}, {false, true, true, false}, {true, false, true, false},
                {true, true, false, false}};
    for (const Row &r : rows) {
        // All three switches are set in each round, so no row inherits a state from the one
        // before.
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

// The mask starts with its middle at 4.0 and a width of 2.0. Dragged to about 6.0, its edges go to
// about 5.0 and 7.0 and its feet with them. While the button is down only the line and its map
// points are checked; the settings item is checked after the release.
TEST_F(T400EchoWindow, DraggingTheMaskMiddleMovesTheMaskAndKeepsItsWidth)
{
    TChartSeries *line = Window->ThresholdSeries();
    Drag(3, 6.0, 3500, false);
    ASSERT_TRUE(Window->ClickProgress());
    // The middle lands on a whole pixel and not exactly on 6.0. The other points are therefore
    // compared with the middle actually reached, and those comparisons can be exact.
    const double middle = line->XValue(3);
    EXPECT_NEAR(middle, 6.0, 0.05);
    // The wide tolerance is one of pixels: one pixel covers several hundred amplitude units.
    EXPECT_NEAR(line->YValue(3), 3500, 600);
    EXPECT_DOUBLE_EQ(line->XValue(2), middle - 1.0);
    EXPECT_DOUBLE_EQ(line->XValue(4), middle + 1.0);
    EXPECT_DOUBLE_EQ(line->XValue(1), middle - 1.0) << "the left foot follows its edge";
    EXPECT_DOUBLE_EQ(line->XValue(5), middle + 1.0) << "the right foot follows its edge";
    EXPECT_DOUBLE_EQ(line->YValue(2), line->YValue(3));
    EXPECT_DOUBLE_EQ(line->YValue(4), line->YValue(3));
    EXPECT_DOUBLE_EQ(Window->ClickWidthValue(), 2.0);
    EXPECT_DOUBLE_EQ(Point(3)->DistValue(), middle);

    // Cleared in mid-drag, so that the flag found below can only have been set by the release.
    MaskItem()->SetModified(false);
    // Released at (1, 1), far from the last move. The item still takes the distance of that move,
    // so the place of the release does not count.
    QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_NEAR(MaskItem()->DistValue(), middle, 1e-9);
    EXPECT_DOUBLE_EQ(MaskItem()->DistWidthValue(), 2.0);
    // The amplitude is cut off, not rounded: 3499.9 would be stored as 3499.
    EXPECT_EQ(MaskItem()->ADCValue(), uint16_t(std::trunc(Point(3)->AmplValue())));
    EXPECT_TRUE(MaskItem()->Modified());
    // One recompute for the whole drag, however far the mask was moved.
    EXPECT_EQ(Recomputes, 1);
}

// The middle stays at 4.0 and the two edges lie at equal distances from it, so the width is twice
// the distance of the dragged edge. The left edge taken to 3.5 gives 2 * 0.5 = 1.0; the right edge
// taken to 4.25 gives 2 * 0.25 = 0.5.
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
        // The item's distance is set to a known value and its flag cleared before the drag, so the
        // checks below see only what the drag wrote.
        MaskItem()->SetDistValue(4.0);
        MaskItem()->SetModified(false);
        Drag(r.Index, r.ToX, 2000);
        // Half the width as it came out after pixel rounding, measured at the edge that was
        // dragged. The exact checks that follow use it in place of the table's value.
        const double w = std::fabs(line->XValue(3) - (r.Index == 2 ? line->XValue(2) : line->XValue(4)));
        EXPECT_NEAR(w, r.Width / 2, 0.05) << r.Index << " to " << r.ToX;
        EXPECT_DOUBLE_EQ(line->XValue(2), 4.0 - w);
        EXPECT_DOUBLE_EQ(line->XValue(4), 4.0 + w);
        EXPECT_DOUBLE_EQ(MaskItem()->DistWidthValue(), 2 * w);
        EXPECT_DOUBLE_EQ(MaskItem()->DistValue(), 4.0) << "an edge changes only the width";
        EXPECT_TRUE(MaskItem()->Modified());
    }
}

// The two coordinates are limited separately. The point may move from 7.0 to 9.0 along the
// distance axis, so a drag to 9.5 leaves the distance as it was while the amplitude still follows
// the mouse.
TEST_F(T400EchoWindow, AMoveOutsideItsLimitsKeepsThatCoordinate)
{
    TChartSeries *line = Window->ThresholdSeries();
    TThresholdMapItem *end = Point(6);
    end->SetXAxisCheckOn(true);
    end->SetXAxisMovableMinValue(7.0);
    end->SetXAxisMovableMaxValue(9.0);
    TThresholdSettingsItem *item = end->ThresholdSettingsItem();
    ASSERT_NE(item, nullptr);
    // The item's own distance differs from the drawn one on purpose: writing the drawn 8.0 back on
    // release would lose the 0.004.
    item->SetDistValue(8.004); // drawn on its sample at 8.0
    Drag(6, 9.5, 3900, false);
    EXPECT_DOUBLE_EQ(line->XValue(6), 8.0);
    EXPECT_NEAR(line->YValue(6), 3900, 600);
    // An end point is no mask, so there is no width to carry along or to write.
    EXPECT_DOUBLE_EQ(Window->ClickWidthValue(), 0.0);
    QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_DOUBLE_EQ(item->DistValue(), 8.004) << "the distance that did not move stays the item's";
    EXPECT_EQ(item->ADCValue(), uint16_t(std::trunc(end->AmplValue())));
    EXPECT_DOUBLE_EQ(item->DistWidthValue(), 0.0);
}

// The refusal comes at the press: no drag begins, so the move that follows finds nothing to shift
// and the middle stays at 4.0. The warning is scripted beforehand, and the last check fails if it
// never appeared.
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
    // The pop-up menu enables these two actions when it opens over a mask point. It is not opened
    // here, so the test enables them itself.
    locked->setEnabled(true);
    del->setEnabled(true);
    // Deleting a mask point means disabling its item, so the item has to be enabled first for the
    // change to be seen.
    MaskItem()->SetEnabled(true);

    ClickOffFromPoint(3, 0, Qt::RightButton);
    locked->trigger();
    EXPECT_TRUE(Point(3)->Locked());
    EXPECT_TRUE(locked->isChecked());
    // Each action uses up the choice: after locking, no point is selected.
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), -1);
    EXPECT_EQ(Recomputes, 1);

    locked->trigger(); // nothing chosen: nothing changes
    EXPECT_TRUE(Point(3)->Locked());

    // The right click is needed again because locking dropped the choice. The point is still
    // locked at this moment, and the lock does not prevent its deletion.
    ClickOffFromPoint(3, 0, Qt::RightButton);
    del->trigger();
    EXPECT_FALSE(MaskItem()->Enabled());
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), -1);
    // One recompute for the lock and one for the deletion; the trigger with nothing chosen added
    // none.
    EXPECT_EQ(Recomputes, 2);
}

TEST_F(T400EchoWindow, AddModeIsLeftByEscapeAndPlacesAMaskPointAtTheNextChartClick)
{
    // Free slots are needed, since with all mask items in use the add mode is refused with a
    // message.
    FreeMaskItems();
    TScriptedDialogService dialogs;
    // Add mode is entered twice in this test, and each entry shows the instruction once.
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Click on the digram where you want to insert"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Click on the digram where you want to insert"));

    Window->Action_AddNewThresholdMaskPoint2Execute();
    EXPECT_TRUE(Window->AddNewThMPointProcessing());
    QTest::keyClick(Window.get(), Qt::Key_Escape);
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    EXPECT_TRUE(Window->isVisible()) << "Escape ends the add mode, not the window";
    // Leaving the mode without placing a point asks for no recompute.
    EXPECT_EQ(Recomputes, 0);

    Window->Action_AddNewThresholdMaskPoint2Execute();
    ClickChartAt(6.5, 2500);
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    EXPECT_EQ(Recomputes, 1);
    // The new point is recognised by its place: an enabled item within 0.1 of 6.5. The other items
    // were disabled and the mask already drawn sits at 4.0, so only the added one can match.
    const TThresholdSettingsItem *added = nullptr;
    for (int32_t i = 0; i < MaskItems()->Count(); ++i)
        if (MaskItems()->GetItem(i)->Enabled() && std::fabs(MaskItems()->GetItem(i)->DistValue() - 6.5) < 0.1)
            added = MaskItems()->GetItem(i);
    ASSERT_NE(added, nullptr);
    EXPECT_NEAR(added->ADCValue(), 2500, 600); // a pixel spans a few hundred amplitude units
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, ThePopupLeavesAddModeAndChoosesThePointUnderTheMouse)
{
    FreeMaskItems();
    TScriptedDialogService dialogs;
    // Only one instruction is scripted, for the add mode entered here. Adding from the pop-up
    // further down already knows its place and must not ask for a click.
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Click on the digram"));
    Window->Action_AddNewThresholdMaskPoint2Execute();
    QAction *del = Window->Action(QStringLiteral("Action_DelCurrentThresholdMaskPoint"));
    QAction *locked = Window->Action(QStringLiteral("Action_LockedCurrentThresholdPoint"));
    // Locked directly on the point, so the tick on the action below can only come from the pop-up
    // reading the point's state.
    Point(3)->SetLocked(true);

    Window->EchoMapWinPopupMenuPopup(PixelOf(3));
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), 3);
    EXPECT_TRUE(del->isEnabled());
    EXPECT_TRUE(locked->isEnabled());
    EXPECT_TRUE(locked->isChecked());
    EXPECT_TRUE(Window->Action(QStringLiteral("Action_AddNewThresholdMaskPoint"))->isEnabled());

    // Sixty pixels below the middle there is no point to choose. The earlier choice is dropped and
    // both point actions are disabled again.
    Window->EchoMapWinPopupMenuPopup(PixelOf(3) + QPoint(0, 60));
    EXPECT_EQ(Window->SelectedThresholdPointIndex(), -1);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(locked->isEnabled());

    // "Add new Threshold mask point" puts the mask where the pop-up was opened.
    Window->EchoMapWinPopupMenuPopup(
        QPoint(qRound(Window->EchoListMapChart()->BottomAxis()->CalcPosValue(7.0)), PixelOf(3).y()));
    Window->Action_AddNewThresholdMaskPointExecute();
    // Counts only the point just added; opening the pop-up and leaving add mode caused no
    // recompute.
    EXPECT_EQ(Recomputes, 1);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, NoMaskPointIsAddedBeyondTheMaximumAndTheUserIsTold)
{
    // Fills the slots until the storage reports none left. The bound of 100 keeps the loop from
    // running on if that never happens; the ASSERT below then ends the test. Adding with a last
    // argument of false asks for no recompute, so the count is still 0 at the end.
    for (int i = 0; i < 100 && Storage->IsPossibleAddNewThresholdMaskPoint(); ++i)
        Storage->AddToNewThreholdMaskPoint(0, 1000, 0, 1.0 + i * 0.1, false);
    ASSERT_FALSE(Storage->IsPossibleAddNewThresholdMaskPoint());
    TScriptedDialogService dialogs;
    // The same message twice, once for each way of adding a point.
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You have reached the maximum number of \"threshold mask\" points!"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You have reached the maximum number of \"threshold mask\" points!"));
    Window->Action_AddNewThresholdMaskPointExecute();
    Window->Action_AddNewThresholdMaskPoint2Execute();
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    EXPECT_EQ(Recomputes, 0);
    EXPECT_FALSE(Window->Action(QStringLiteral("Action_AddNewThresholdMaskPoint"))->isEnabled());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, DeviceRequestsGoOutOnlyWithEditingOnAndTheirEventSet)
{
    using TExecute = void (TT400EchoListMapWForm::*)();
    // Pairs a request with the event it raises, through pointers to members, so both requests go
    // through the same steps.
    struct TCase
    {
        const char *Name;
        TExecute Execute;
        TEchoWinNotifyEvent TT400EchoListMapWForm::*Event;
    };
    const TCase cases[] = {
        {"apply", &TT400EchoListMapWForm::Action_ApplyAndSendThresholdSettingsToDeviceExecute,
         &TT400EchoListMapWForm::OnApplyThresholdSettingsToDevice},
        {"read", &TT400EchoListMapWForm::Action_ReadThresholdSettingsFromDeviceExecute,
         &TT400EchoListMapWForm::OnReadThresholdSettingsFromDevice},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        int fired = 0;
        ((*Window).*(c.Execute))(); // no event: nothing
        (*Window).*(c.Event) = [&fired](QObject *) { ++fired; };
        // The event is set by now, so only the switched-off editing can hold the request back.
        Window->SetClickEditOn(false);
        ((*Window).*(c.Execute))();
        EXPECT_EQ(fired, 0);
        Window->SetClickEditOn(true);
        ((*Window).*(c.Execute))();
        // Exactly one firing after three calls: those without an event and with editing off were
        // dropped and not saved up for later.
        EXPECT_EQ(fired, 1);
    }
    // The read asks for a recompute once the window may refresh again.
    Window->SetRefreshEnabled(false);
    // The pending recompute is used up the first time refreshing is turned back on. Turning it off
    // and on again below must not add another.
    Window->SetRefreshEnabled(true);
    EXPECT_EQ(Recomputes, 1);
    Window->SetRefreshEnabled(false);
    Window->SetRefreshEnabled(true);
    EXPECT_EQ(Recomputes, 1);
}

TEST_F(T400EchoWindow, ResetAsksFirstAndGoesOutOnlyOnYes)
{
    int fired = 0;
    Window->OnResetThresholdSettingsFromDevice = [&fired](QObject *) { ++fired; };
    TScriptedDialogService dialogs;
    // Answered in this order: the first reset is cancelled, the second confirmed.
    dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("You are about to reset the threshold settings"));
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("You are about to reset the threshold settings"));
    // The edit frame is given an item so that its fate can be followed: it stays through the
    // cancelled reset and is let go once the reset goes out.
    Window->ThresholdSettingsItemEditFrm()->SetThresholdSettingsItem(MaskItem());
    Window->Action_ResetThresholdSettingsToDeviceExecute();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), MaskItem());
    Window->Action_ResetThresholdSettingsToDeviceExecute();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Window->ThresholdSettingsItemEditFrm()->ThresholdSettingsItem(), nullptr);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, AnItemEditedInItsDialogRecomputesTheCurveOnlyWhenConfirmed)
{
    bool confirm = false;
    TThresholdSettingsItem *edited = nullptr;
    Window->EditThresholdSettingsItem = [&](QWidget *, TThresholdSettingsItem *item) {
        edited = item;
        return confirm;
    };
    for (TThresholdSettingsListView *view : {Window->MainThresholdSettingsLV(), Window->MaskThresholdSettingsLV()}) {
        ASSERT_TRUE(view->OnUserEditItem);
        // Starts as true, so a refused edit has to set it to false and cannot pass by leaving it
        // alone.
        bool success = true;
        confirm = false;
        view->OnUserEditItem(view, MaskItem(), success, {});
        EXPECT_FALSE(success);
        confirm = true;
        view->OnUserEditItem(view, MaskItem(), success, {});
        EXPECT_TRUE(success);
        EXPECT_EQ(edited, MaskItem());
    }
    // Two lists with one confirmed and one refused edit each: only the confirmed ones count.
    EXPECT_EQ(Recomputes, 2);
}

// The blocks build on each other: the first writes a file holding 1234, the second leaves 999 in
// memory, the third must keep that 999, and the last brings 1234 back. Changing their order breaks
// the values expected.
TEST_F(T400EchoWindow, ThresholdSettingsFilesSaveWithTheirExtensionAndARefusedLoadChangesNothing)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("x"));
    const QString ths = dir.filePath(QStringLiteral("x.ths"));
    MaskItem()->SetEnabled(true);
    MaskItem()->SetADCValue(1234);
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(plain, 2); // "Any file"
        Window->Action_SaveTHSettingsToFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        // The name was given without an extension and under the "Any file" filter; the file is
        // still written as x.ths and nothing is written as x.
        ASSERT_TRUE(QFile::exists(ths));
        EXPECT_FALSE(QFile::exists(plain));
    }
    {
        // Cancel at the overwrite question shows the dialog again; cancelling it saves nothing.
        const QByteArray before = [&] { QFile f(ths); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // Differs from the value in the file, so an overwrite would change the bytes compared
        // below.
        MaskItem()->SetADCValue(999);
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(ths);
        dialogs.ExpectMessageDlg(mrCancel, QStringLiteral("The specified file already exists!"));
        // An empty name stands for a cancelled file dialog, which ends the saving.
        dialogs.ExpectSaveFile(QString());
        Window->Action_SaveTHSettingsToFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        QFile f(ths);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    {
        const QString bad = dir.filePath(QStringLiteral("bad.ths"));
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<not a settings file");
        f.close();
        TScriptedDialogService dialogs;
        dialogs.ExpectOpenFile(bad);
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Loading the \"threshold\" setting data from a file failed!"));
        Window->Action_LoadTHSettingsFromFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(MaskItem()->ADCValue(), 999);
        // A refused load asks for no recompute; the successful one at the end brings the count to
        // 1.
        EXPECT_EQ(Recomputes, 0);
    }
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectOpenFile(ths);
        Window->Action_LoadTHSettingsFromFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(MaskItem()->ADCValue(), 1234);
        EXPECT_EQ(Recomputes, 1);
    }
}

// A threshold settings file the window refuses says why below the window's warning, and
// the settings stay.
TEST_F(T400EchoWindow, ARefusedThresholdFileSaysWhyBelowTheWarning)
{
    QTemporaryDir dir;
    const QString ths = dir.filePath(QStringLiteral("x.ths"));
    // A recognisable value, so the cases below can find it in the saved text and replace it.
    MaskItem()->SetADCValue(1234);
    Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->SetValid(true); // a set that was read
    ASSERT_EQ(Storage->SaveToFileOnlyUserThresholdDescriptorSettings(ths, false, false), 1);
    const QByteArray saved = [&] { QFile f(ths); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Replacing text that is not there would leave the bytes unchanged without a sign, so the
    // attribute is checked first.
    ASSERT_TRUE(saved.contains("ADCValue=\"1234\""));
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Reason;
    } cases[] = {
        {"empty", QByteArray(), "The file is empty."},
        {"another kind of file", "<VMT_Settings_File><Header/></VMT_Settings_File>",
         "The file is no threshold settings file."},
        {"a value that does not read", QByteArray(saved).replace("ADCValue=\"1234\"", "ADCValue=\"-999999\""),
         "the value ADCValue=\"-999999\" does not read"},
        // The window loads with the checksum check off: the values are checked all the same.
        {"a distance of 1e300", [&] {
             QByteArray bytes = saved;
             // Replaces the first DistValue attribute whole. The search text is 12 characters
             // long, so the closing quote is looked for from at + 12. For a value of 4.5 that
             // quote is at at + 15, and the length comes to 16, both quotes included. The leading
             // space keeps the search from matching the end of a longer attribute name.
             const qsizetype at = bytes.indexOf(" DistValue=\"");
             return bytes.replace(at, bytes.indexOf('"', at + 12) - at + 1, " DistValue=\"1e300\"");
         }(),
         "DistValue=\"1e+300\" of UserSettingsSet > MainThresholdSettings > <Item TSItemID=\"1\"> lies outside what "
         "the device takes (-10 to 250 m)."},
        {"a set count of 2147483647", QByteArray(saved).replace("DataCount=\"1\"", "DataCount=\"2147483647\""),
         "The value DataCount=\"2147483647\" of ThresholdCurveDescriptorSettings does not match the 1 sets"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFile f(ths);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Bytes);
        f.close();
        // Set again in every round, so a load that got through would show as a changed value.
        MaskItem()->SetADCValue(999);
        TScriptedDialogService dialogs;
        dialogs.ExpectOpenFile(ths);
        // The reason is only a part of the message; the check further down makes sure the general
        // warning opens the text.
        dialogs.ExpectMessageDlg(mrOk, QString::fromUtf8(c.Reason));
        Window->Action_LoadTHSettingsFromFileExecute();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_TRUE(dialogs.Requests().back().Text.startsWith(
            QStringLiteral("Loading the \"threshold\" setting data from a file failed!\r\n")));
        EXPECT_EQ(MaskItem()->ADCValue(), 999);
        EXPECT_EQ(Recomputes, 0);
    }
}

// The window over a storage filled as a device reading leaves it: echo map, echo list,
// info parameters.
TEST(T400EchoWindowDrawing, DrawsTheEchoInADIncrementsWithItsMarksRangeAndZeroLevelLabels)
{
    TEchoInfoStorageHolder storage;
    viewertest::Fill38718(storage);
    TT400EchoListMapWForm window;
    window.Init();
    window.SetEchoInfoStorageHolder(&storage);
    TChart *chart = window.EchoListMapChart();
    TChartSeries *map = chart->Series(2);
    TChartSeries *marks = chart->Series(5);
    EXPECT_EQ(map->Count(), 200) << "the transmit signal is drawn too";
    EXPECT_EQ(map->YValue(0), 3000);
    ASSERT_EQ(marks->Count(), 2);
    // The mark stands at 1800 on the amplitude axis while its label gives the amplitude in dB: the
    // chart is drawn in increments, the labels keep the unit of the echo list.
    EXPECT_EQ(marks->YValue(0), 1800);
    EXPECT_EQ(marks->Label(0), QStringLiteral("0.800 m\r35.00 dB\rSelected peak"));
    EXPECT_EQ(marks->PointColor(0), window.SelectedEchoListBarSeries()->Color());
    EXPECT_EQ(marks->Label(1), QStringLiteral("1.600 m\r22.00 dB"));
    EXPECT_TRUE(chart->LeftAxis()->Title().contains(QStringLiteral("[ADInc.]")));
    EXPECT_TRUE(chart->BottomAxis()->Title().contains(QStringLiteral("[m]")));
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Increment(), 0.001);
    // The axis reaches a little beyond the data on both sides: 1.05 * -0.03 = -0.0315 at the near
    // end and 1.2 * 1.96 = 2.352 at the far end.
    EXPECT_NEAR(chart->BottomAxis()->Minimum(), 1.05 * -0.03, 1e-12);
    EXPECT_NEAR(chart->BottomAxis()->Maximum(), 1.2 * 1.96, 1e-12);
    ASSERT_EQ(window.Bottom2Axes()->Items().size(), 2u);
    EXPECT_EQ(window.Bottom2Axes()->Items()[0].Text, QStringLiteral("Zero-level Distance (P04=1.900m)"));
    EXPECT_EQ(window.Bottom2Axes()->Items()[1].Text, QStringLiteral("Dead zone\r(Min. Distance, P05=0.200m)"));

    window.SetShowAdoJel(false);
    // Hiding the transmit signal takes its four points off the drawn map, leaving 196.
    EXPECT_EQ(map->Count(), 200 - 4);

    // Millimetres: whole units.
    storage.EchoMap(0)->SetDistAndAmplUnit(QStringLiteral("mm"), 49, QStringLiteral("dB"), 244);
    // Map and list each carry their own unit, so both are changed before the redraw.
    storage.EchoList()->SetDistAndAmplUnit(QStringLiteral("mm"), 49, QStringLiteral("dB"), 244);
    window.RefreshDiagramFromStorage();
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Increment(), 1.0);
    // Setting the unit does not convert the distance: the stored 1.6 is now read as millimetres
    // and shown in whole units, hence 2 and not 1600.
    EXPECT_EQ(marks->Label(1), QStringLiteral("2 mm\r22.00 dB"));
}

// The result code tells the outcomes apart: 1 for a file written, -1 for a cancelled dialog, -2
// for extended data that has not been read, -3 for a file that already exists, -1003 for a window
// without a storage, and a negative value for a failed load.
TEST(T400EchoWindowDrawing, OwnDatFilesAnswerTheirCodes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("echo.dat"));
    TT400EchoListMapWForm window;
    window.Init();
    EXPECT_EQ(window.SaveDataToFile(path, false), -1003);
    TEchoInfoStorageHolder storage;
    viewertest::Fill38718(storage);
    window.SetEnabledSelfFileSaveLoadMethods(true);
    window.SetEchoInfoStorageHolder(&storage);
    EXPECT_TRUE(window.Action(QStringLiteral("Action_SaveDataToFile"))->isEnabled());
    EXPECT_TRUE(window.FileOperationsMenu()->menuAction()->isVisible());
    {
        TScriptedDialogService dialogs;
        dialogs.ExpectSaveFile(QString());
        EXPECT_EQ(window.SaveDataToFile(QString(), true), -1);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    }
    EXPECT_EQ(window.SaveDataToFile(path, false), 1);
    EXPECT_EQ(window.SaveDataToFile(path, false), -3) << "an existing file is kept without messages";
    {
        // The full diagnostic asked for while its map is ticked but not read: nothing saved.
        TEchoMapItems *full = storage.EchoMap(2);
        // Emptied but still ticked and enabled: the map is asked for and has nothing to save,
        // which is the state that must stop the full save.
        full->DelAllItems();
        full->SetUplDwlChecked(true);
        full->SetEnabled(true);
        window.Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->setChecked(true);
        const QString fullPath = dir.filePath(QStringLiteral("full.dat"));
        TScriptedDialogService dialogs;
        dialogs.ExpectMessageDlg(mrOk, QStringLiteral("You must read the data again to save the extended data!"));
        EXPECT_EQ(window.SaveDataToFile(fullPath, true), -2);
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_FALSE(QFile::exists(fullPath));
        // Switched off again so that the option does not carry over into what follows.
        window.Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"))->setChecked(false);
    }
    // Damages the file saved above, so the load fails on a file that was good until then.
    ASSERT_TRUE(viewertest::SpoilDatChecksum(path));
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error loading file"));
    EXPECT_LT(window.LoadDataFromFile(path, true), 0);
    // The failed load leaves the storage with the map it had.
    EXPECT_EQ(storage.EchoMap(0)->Count(), 200);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST_F(T400EchoWindow, TheHandCursorShowsOnlyOverAnEditablePointWhileEditing)
{
    TChart *chart = Window->EchoListMapChart();
    QTest::mouseMove(chart, PixelOf(3));
    EXPECT_EQ(chart->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(chart, PixelOf(1)); // a mask foot: not editable
    EXPECT_EQ(chart->cursor().shape(), Qt::ArrowCursor);
    // Brings the hand back first. Switching editing off must then restore the arrow at once,
    // without waiting for the mouse to move.
    QTest::mouseMove(chart, PixelOf(3));
    Window->SetClickEditOn(false);
    EXPECT_EQ(chart->cursor().shape(), Qt::ArrowCursor);
    // A further move over the point, with editing off, must not bring the hand back.
    QTest::mouseMove(chart, PixelOf(3) + QPoint(1, 0));
    EXPECT_EQ(chart->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(T400EchoWindow, AddModeIsLeftByAPressBesideTheChartAndByARedraw)
{
    FreeMaskItems();
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Click on the digram"));
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Click on the digram"));
    Window->Action_AddNewThresholdMaskPoint2Execute();
    ASSERT_TRUE(Window->AddNewThMPointProcessing());
    // Sent to the window itself and not to the chart, so it cannot count as the click that places
    // the point.
    QTest::mousePress(Window.get(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    Window->Action_AddNewThresholdMaskPoint2Execute();
    ASSERT_TRUE(Window->AddNewThMPointProcessing());
    Window->RefreshDiagramFromStorage();
    EXPECT_FALSE(Window->AddNewThMPointProcessing());
    // Neither way out placed a point, so no recompute was asked for.
    EXPECT_EQ(Recomputes, 0);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}
