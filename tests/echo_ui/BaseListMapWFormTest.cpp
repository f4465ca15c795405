/*
 * Drives the echo map list window through its public methods, its actions and simulated keys, and
 * checks the chart, panels, menus and events that result. The fixture points the program settings
 * at a temporary file and builds windows that record the steps of a storage change. A test usually
 * creates a window, attaches a storage holder where it needs data, performs an operation and reads
 * the state back from the chart or widgets. Some tests let the event loop run, because part of the
 * work after showing a window is delayed. The last test uses the same window through the interface
 * a device controller sees.
 */
#include "BaseListMapWForm.h"

#include "Chart.h"
#include "ColorComboBox.h"
#include "EchoMapDiagramSettingsForm.h"
#include "EchoMapInfoParameters.h"
#include "EchoUiTestData.h"
#include "ModalDialogHelper.h"
#include "ProgramSettingsFile.h"
#include "ScriptedDialogService.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records the storage-change operations in order.
class TRecordingListMapWForm : public TBaseListMapWForm
{
public:
    using TBaseListMapWForm::TBaseListMapWForm;
    // The list grows over the life of the window and is not cleared on a new attach, so a test can
    // also see that no step was added.
    QStringList Calls;

protected:
    // This step and the refresh are only recorded and do not reach the base class. The After step
    // is recorded and then passed on.
    void BeforeEchoInfoStorageHolderChange() override { Calls << QStringLiteral("Before"); }
    void RefreshDiagramFromStorage() override { Calls << QStringLiteral("Refresh"); }
    void AfterEchoInfoStorageHolderChange() override
    {
        Calls << QStringLiteral("After");
        TBaseListMapWForm::AfterEchoInfoStorageHolderChange();
    }
};

struct TEchoWinFixture : ::testing::Test
{
    // Members are destroyed after the destructor body, so the old settings path is back in place
    // before this directory is removed.
    QTemporaryDir Dir;
    TScriptedDialogService Dialogs;
    // Read by its initialiser, which runs before the constructor body switches to the temporary
    // file. Assigned after that switch, it would hold the temporary path and the old one would be
    // lost.
    QString OldSettings = SettingsFileNameWithPath();
    TEchoWinFixture() { SetSettingsFileNameWithPath(Dir.filePath(QStringLiteral("settings.ini"))); }
    ~TEchoWinFixture() override { SetSettingsFileNameWithPath(OldSettings); }
    static std::unique_ptr<TRecordingListMapWForm> NewWindow()
    {
        auto w = std::make_unique<TRecordingListMapWForm>();
        // Init is a separate call on the finished object, so whatever a subclass constructor has
        // set is already there when it runs.
        w->Init();
        return w;
    }
};

TEST_F(TEchoWinFixture, AttachSameStorageDoesNothingAndNilKeepsTheSixFixedSeries)
{
    auto w = NewWindow();
    TEchoInfoStorageHolder storage;
    EXPECT_EQ(w->EchoListMapChart()->SeriesCount(), 8); // six fixed, AD inc. and uV
    w->SetEchoInfoStorageHolder(&storage);
    EXPECT_EQ(w->Calls, (QStringList{"Before", "Refresh", "After"}));
    w->SetEchoInfoStorageHolder(&storage);
    // Attaching the holder that is already attached runs none of the three steps, so the count
    // stays at three.
    EXPECT_EQ(w->Calls.size(), 3);
    w->EchoMapSeries()->AddXY(1, 2);
    // Detaching removes the two series beyond the fixed ones, from 8 to 6, and empties the fixed
    // ones, but keeps those objects and their tags.
    w->SetEchoInfoStorageHolder(nullptr);
    EXPECT_EQ(w->EchoListMapChart()->SeriesCount(), TBaseListMapWForm::FixedSeriesCount);
    EXPECT_EQ(w->EchoMapSeries()->Count(), 0);
    EXPECT_EQ(w->SelectedEchoListBarSeries()->Tag(), TBaseListMapWForm::SelectedEchoSeriesTag);
}

TEST(EchoWinCursor, DragCopyCursorIsDrawn)
{
    const QPixmap pixmap = TBaseListMapWForm::DragCopyCursor().pixmap();
    ASSERT_FALSE(pixmap.isNull());
    // A pixmap can be non-null and still fully transparent, so one pixel that belongs to the
    // drawing is checked as well.
    EXPECT_NE(pixmap.toImage().pixelColor(4, 8).alpha(), 0); // the arrow
}

TEST_F(TEchoWinFixture, StorageFreedFirstIsForgotten)
{
    auto w = NewWindow();
    auto storage = std::make_unique<TEchoInfoStorageHolder>();
    w->SetEchoInfoStorageHolder(storage.get());
    // The window holds a plain pointer to a holder it does not own. It must drop that pointer when
    // the holder is destroyed, or its own destruction would use freed memory.
    storage.reset();
    EXPECT_EQ(w->EchoInfoStorageHolder(), nullptr);
    w.reset(); // and the window goes cleanly after it
}

TEST_F(TEchoWinFixture, NoDataTextFollowsTheRefreshFlag)
{
    auto w = NewWindow();
    TEchoInfoStorageHolder storage;
    w->SetEchoInfoStorageHolder(&storage);
    storage.SetRefreshFlag();
    storage.ClearRefreshFlag();
    // The test asks isHidden() because the window itself is never shown; isVisible() would be
    // false for any child of it. The text appears when the refresh flag is cleared while the
    // storage is still empty.
    EXPECT_FALSE(w->NoEchoSignalMsgInfoLabel()->isHidden());
    EXPECT_EQ(w->NoEchoSignalMsgInfoLabel()->text(), QStringLiteral("Attention!\r\nNo echo map data. Please refresh!"));
    // A running refresh hides the text again, and once the storage holds data, clearing the flag
    // no longer brings it back.
    storage.SetRefreshFlag();
    EXPECT_TRUE(w->NoEchoSignalMsgInfoLabel()->isHidden());
    EchoUiFillStorage(storage, true);
    storage.ClearRefreshFlag();
    EXPECT_TRUE(w->NoEchoSignalMsgInfoLabel()->isHidden());
}

TEST_F(TEchoWinFixture, FirstShowRefreshesOnceOnlyWhileEnabled)
{
    // The disabled round expects Show, AfterShow twice over. The enabled round has one Refresh
    // more, after the first AfterShow; the second show adds none.
    for (bool enabled : {false, true}) {
        auto w = NewWindow();
        TEchoInfoStorageHolder storage;
        w->SetEchoInfoStorageHolder(&storage);
        w->SetEnabledRefreshAtFirstStart(true);
        w->SetRefreshEnabled(enabled);
        QStringList events;
        w->OnRefreshStart = [&](QObject *) { events << QStringLiteral("Refresh"); };
        w->OnWinShowEvent = [&](QObject *) { events << QStringLiteral("Show"); };
        w->OnAfterShowEvent = [&](QObject *) { events << QStringLiteral("AfterShow"); };
        w->show();
        // Runs the event loop for a while, so that work delayed until after the show is done
        // before the window is hidden.
        QTest::qWait(20);
        w->hide();
        w->show();
        QTest::qWait(20);
        QStringList expected{"Show", "AfterShow"};
        if (enabled)
            expected << "Refresh";
        expected << "Show" << "AfterShow";
        EXPECT_EQ(events, expected) << enabled;
    }
}

TEST_F(TEchoWinFixture, SecurityLevelReachesTheInfoParameters)
{
    auto w = NewWindow();
    TEchoInfoStorageHolder storage;
    w->SetEchoInfoStorageHolder(&storage);
    // The level is set after the storage was attached, so the window has to pass it on at once and
    // not just at the next attach. The number 127 arrives as service user and 60 as calibration
    // user.
    w->SetUserSecurityLevel(127);
    EXPECT_EQ(storage.EchoMapParamInfos()->ActualUserTypeAccessLevel(), uALev_ServiceUser);
    w->SetUserSecurityLevel(60);
    EXPECT_EQ(storage.EchoMapParamInfos()->ActualUserTypeAccessLevel(), uALev_CalUser);
}

TEST_F(TEchoWinFixture, ExtraAxisTable)
{
    auto w = NewWindow();
    TChart *chart = w->EchoListMapChart();
    EXPECT_EQ(w->ExtraAxisNum(), 4);
    EXPECT_TRUE(w->AddExtraAxis({.Name = "Third",
                                 .Title = "T",
                                 .Maximum = 10,
                                 .Increment = 1,
                                 .Automatic = false,
                                 .Colour = clGreen,
                                 .Position = -70}));
    // The table has room for five entries. It starts with four, "Third" takes the last place and
    // this one is refused. The count of five below shows that the refused call leaves no axis
    // behind in the chart.
    EXPECT_FALSE(w->AddExtraAxis({.Name = "Sixth",
                                  .Title = "S",
                                  .Maximum = 10,
                                  .Increment = 1,
                                  .Automatic = false,
                                  .Colour = clGreen,
                                  .Position = -80}));
    EXPECT_EQ(chart->CustomAxisCount(), 5);
    // Deleting the middle axis: later entries move down with their axes.
    EXPECT_TRUE(w->DeleteExtraAxis("EchoMapuV"));
    // "Third" moves from place 4 to place 3 in the table, and its axis does the same in the chart.
    // Both lists are read by the same index, so they must shift together.
    EXPECT_EQ(w->ExtraAxisNum(), 4);
    EXPECT_EQ(w->ExtraAxisTableName(3), QStringLiteral("Third"));
    EXPECT_EQ(w->ExtraAxisTablePosition(3), -70);
    // The name belongs to the derived axis class, so the cast is valid only for axes created with
    // that type, as those of this table are.
    EXPECT_EQ(static_cast<TChartAxisWName *>(chart->CustomAxis(3))->AxisName(), QStringLiteral("Third"));
    // The triangles drew against the deleted uV axis. They fall back to the left axis and do not
    // keep a pointer to an axis that is gone.
    EXPECT_EQ(w->EchoListTriangleSeries()->VertAxis(), chart->LeftAxis());
    EXPECT_FALSE(w->DeleteExtraAxis("Missing"));
}

TEST_F(TEchoWinFixture, HidingAllSeriesHidesTheVerticalCustomAxes)
{
    auto w = NewWindow();
    TChart *chart = w->EchoListMapChart();
    EXPECT_TRUE(chart->CustomAxis(2)->Visible());
    EXPECT_TRUE(chart->CustomAxis(3)->Visible());
    // Threshold on AD inc. (left), the triangles on uV (right) are off; the two extra series use them.
    EXPECT_EQ(chart->MarginLeft(), 10 + 55);
    // Each side starts with a margin of 10 and gets 55 more for the custom axis shown there, which
    // gives 65.
    EXPECT_EQ(chart->MarginRight(), 10 + 55);
    w->Action("Action_HideAllSeries")->trigger();
    EXPECT_FALSE(chart->CustomAxis(2)->Visible());
    EXPECT_FALSE(chart->CustomAxis(3)->Visible());
    EXPECT_EQ(chart->MarginLeft(), 10);
    // Switching one series on and arranging the axes again is enough to bring custom axis 2 back.
    // The menu entry carries the series number plus 100, so series 2 has entry 102.
    w->SetSeriesActive(2, true);
    w->ArrangeExtraAxes();
    EXPECT_TRUE(chart->CustomAxis(2)->Visible());
    EXPECT_TRUE(w->FindSeriesMenuItem(102)->isChecked());
}

TEST_F(TEchoWinFixture, SeriesMenuAndNoiseEntry)
{
    auto w = NewWindow();
    ASSERT_NE(w->NoiseSeriesMenuItem(), nullptr);
    EXPECT_TRUE(w->NoiseSeriesMenuItem()->isVisible());
    // The entry is only hidden, not removed, so the pointer to it stays valid.
    w->SetShowNoiseSeries(false);
    EXPECT_FALSE(w->NoiseSeriesMenuItem()->isVisible());
    QAction *threshold = w->FindSeriesMenuItem(103);
    ASSERT_NE(threshold, nullptr);
    EXPECT_EQ(threshold->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_3));
    // The threshold series starts switched off. Triggering its entry must change the series and
    // the check mark together.
    threshold->trigger();
    EXPECT_TRUE(w->ThresholdSeries()->Active());
    EXPECT_TRUE(threshold->isChecked());
    EXPECT_TRUE(w->DeleteSeriesByName("SeriesEchoMapuV"));
    // Deleting a series also takes its menu entry away. A number without a series, such as 42
    // below, gives false.
    EXPECT_EQ(w->FindSeriesMenuItem(107), nullptr);
    EXPECT_FALSE(w->DeleteSeries(42));
}

TEST_F(TEchoWinFixture, SeriesUnitsGoToTheAxisTitles)
{
    auto w = NewWindow();
    // The result is 0 when there is no series with that number.
    EXPECT_EQ(w->SetSeriesUnit("cm", 99, true), 0);
    // With false as the last argument the unit does not go to the left axis, whose title keeps dB.
    // With true, as for series 5 below, it goes to the title of the vertical axis that series
    // uses.
    EXPECT_EQ(w->SetSeriesUnit("cm", 2, false), 1);
    EXPECT_EQ(w->EchoListMapChart()->LeftAxis()->Title(), QStringLiteral("Amplitude [dB]"));
    EXPECT_EQ(w->SetSeriesUnit("uV", 5, true), 1);
    EXPECT_EQ(w->EchoListMapChart()->CustomAxis(3)->Title(), QStringLiteral("Ampl [uV]"));
    EXPECT_FALSE(w->SetAxisTitleUnit("m", nullptr));
}

TEST_F(TEchoWinFixture, ZoomAndScroll)
{
    auto w = NewWindow();
    w->resize(900, 600);
    w->show();
    TChart *chart = w->EchoListMapChart();
    for (int k = 0; k <= 10; ++k)
        w->EchoMapSeries()->AddXY(k, k * 2.0);
    chart->BottomAxis()->SetMinMax(0, 10);
    // Zoom - with the bottom minimum at 0 does nothing.
    w->ZoomMinus();
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 0);
    // Zoom + narrows the custom axes by 5 % of their span at each end, once per
    // click also where two series (threshold and AD inc.) share the axis.
    TChartAxis *ad = chart->CustomAxis(2);
    w->ZoomPlus();
    // The step is 204.8, so the axis should run from 204.8 to 3891.2. A second step for the other
    // series on the same axis would add 5 % of the remaining 3686.4 and move the minimum to
    // 389.12.
    const double once = 4096 * 0.05;
    EXPECT_DOUBLE_EQ(ad->Minimum(), once);
    EXPECT_DOUBLE_EQ(ad->Maximum(), 4096 - once);
    EXPECT_GT(chart->BottomAxis()->Minimum(), 0);
    // The scroll bar cannot move the axis below 0.
    chart->BottomAxis()->SetMinMax(2, 4);
    // Bar value 50 puts the minimum at 5. The span of 2 is kept, so the maximum follows to 7.
    w->HorizScrollBar()->setValue(50);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 5);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 7);
    // Keys: Right scrolls by a hundredth of the span, keypad - zooms out.
    const double before = chart->BottomAxis()->Minimum();
    // The span is 2 here, so one key press moves the axis by 0.02.
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_NEAR(chart->BottomAxis()->Minimum(), before + 0.02, 1e-9);
    // The keypad modifier is what marks this minus as the one on the keypad.
    QTest::keyClick(chart, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_LT(chart->BottomAxis()->Minimum(), before + 0.02);
    QTest::keyClick(chart, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TEchoWinFixture, MouseZoomSetsTheCustomAxesToTheRectangle)
{
    auto w = NewWindow();
    w->resize(900, 600);
    w->show();
    TChart *chart = w->EchoListMapChart();
    for (int k = 0; k <= 10; ++k)
        w->EchoMapSeries()->AddXY(k, k * 2.0);
    // Painting into a pixmap makes the chart work out its layout, so that the rectangle and the
    // pixel positions read next belong to the current size.
    chart->grab();
    // The four insets all differ, so edges that were mixed up would give other values.
    const QRect rect = chart->ChartRect().adjusted(40, 30, -60, -50);
    // The AD inc. axis is shared by two series; every custom vertical axis takes the
    // values it had at the rectangle's lower and upper edges.
    struct Expected
    {
        TChartAxis *Axis;
        double Low, High;
    };
    std::vector<Expected> expected;
    for (int i = 0; i < chart->CustomAxisCount(); ++i) {
        TChartAxis *axis = chart->CustomAxis(i);
        if (axis->Horizontal())
            continue;
        // The values must be read before the zoom, because the same pixel stands for another value
        // once the range has changed. Pixels count downwards, so the bottom edge gives the low
        // value and the top edge the high one.
        expected.push_back({axis, axis->CalcPosPoint(rect.bottom()), axis->CalcPosPoint(rect.top())});
    }
    ASSERT_FALSE(expected.empty());
    chart->ZoomRect(rect);
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.Axis->Title().toStdString());
        // The tolerance is a millionth of the span, which suits axes of very different ranges.
        EXPECT_NEAR(e.Axis->Minimum(), e.Low, 1e-6 * (e.High - e.Low));
        EXPECT_NEAR(e.Axis->Maximum(), e.High, 1e-6 * (e.High - e.Low));
        EXPECT_LT(e.Low, e.High);
    }
}

TEST_F(TEchoWinFixture, ArrowsAndKeypadSignsStayWithTheFocusedListOutsideTheChart)
{
    auto w = NewWindow();
    w->resize(900, 600);
    // The list is a child of the window and not of the chart. The window owns it and deletes it.
    auto *list = new QListWidget(w.get());
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list->setCurrentRow(0);
    w->show();
    TChart *chart = w->EchoListMapChart();
    chart->BottomAxis()->SetMinMax(2, 6);
    chart->LeftAxis()->SetMinMax(0, 10);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    // In the chart this key would scroll and the keypad plus would zoom. Sent to the list, they
    // must leave both axis ranges as they were set above.
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 2);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 6);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 10);
    // The chart itself still takes them, and Alt+F4 closes from anywhere.
    QTest::keyClick(chart, Qt::Key_Right);
    // The span is 4, so a hundredth of it moves the minimum from 2 to 2.04.
    EXPECT_NEAR(chart->BottomAxis()->Minimum(), 2.04, 1e-9);
    QTest::keyClick(list, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TEchoWinFixture, Panels)
{
    auto w = NewWindow();
    w->show();
    EXPECT_TRUE(w->AllPanelsVisible() == false);
    EXPECT_FALSE(w->Action("Action_ShowHideLeftPanel")->isVisible());
    w->SetLeftPanelVisible(true); // forbidden: stays hidden
    // Panels are checked with isHidden(), which tells the panel's own state apart from that of its
    // parents.
    EXPECT_TRUE(w->BalPanel()->isHidden());
    w->SetPossibleUseLeftPanel(true);
    EXPECT_TRUE(w->Action("Action_ShowHideLeftPanel")->isVisible());
    w->SetLeftPanelVisible(true);
    EXPECT_FALSE(w->BalPanel()->isHidden());
    EXPECT_TRUE(w->Action("Action_HideLeftPanel")->isEnabled());
    EXPECT_TRUE(w->Action("Action_ShowHideLeftPanel")->isChecked());
    // Withdrawing the permission hides an open panel and disables its hide action, so no forbidden
    // panel stays on screen.
    w->SetPossibleUseLeftPanel(false); // hides it first
    EXPECT_TRUE(w->BalPanel()->isHidden());
    EXPECT_FALSE(w->Action("Action_HideLeftPanel")->isEnabled());
    w->SetPossibleUseRightPanel(true);
    w->SetPossibleUseBottomPanel(true);
    // All three panels must be allowed before this, since forbidden ones stay hidden. The action
    // is a toggle: the first trigger shows the panels and the second hides them, the buttons panel
    // included.
    w->Action("Action_ShowAllPanelOnOff")->trigger();
    EXPECT_TRUE(w->AllPanelsVisible());
    EXPECT_FALSE(w->JobbPanel()->isHidden());
    EXPECT_FALSE(w->BottomPanel()->isHidden());
    EXPECT_TRUE(w->Action("Action_ShowAllPanelOnOff")->isChecked());
    w->Action("Action_ShowAllPanelOnOff")->trigger();
    EXPECT_TRUE(w->JobbPanel()->isHidden());
    EXPECT_TRUE(w->ButtonsPanel()->isHidden());
    w->SetTopCPanelVisible(true, true);
    EXPECT_FALSE(w->TopCPanel()->isHidden());
}

TEST_F(TEchoWinFixture, PanelsAllowedInASubclassConstructorStayAllowedAfterInit)
{
    // The permissions are given in the constructor, before Init has run. Init must keep them and
    // bring the matching actions in line, and must not reset them to forbidden.
    struct TSidePanelsWindow : TBaseListMapWForm
    {
        TSidePanelsWindow()
        {
            SetPossibleUseLeftPanel(true);
            SetPossibleUseRightPanel(true);
        }
    } w;
    w.Init();
    EXPECT_TRUE(w.PossibleUseLeftPanel());
    EXPECT_TRUE(w.PossibleUseRightPanel());
    // The constructor did not allow the bottom panel, so Init must not have allowed all of them.
    EXPECT_FALSE(w.PossibleUseBottomPanel());
    EXPECT_TRUE(w.Action("Action_ShowHideLeftPanel")->isVisible());
    EXPECT_TRUE(w.BalPanel()->isHidden()) << "allowed panels still start hidden";
    w.SetAllPanelsVisible(true);
    EXPECT_FALSE(w.BalPanel()->isHidden());
    EXPECT_FALSE(w.JobbPanel()->isHidden());
}

TEST_F(TEchoWinFixture, SidePanelsShownAfterTheFirstShowGetRoomBesideTheChart)
{
    auto w = NewWindow();
    w->resize(900, 600);
    w->show();
    // Lets the first layout of the shown window finish, so the panels appear in a window that has
    // already divided its width. A panel could then be visible and still have a width of 0.
    QApplication::processEvents();
    w->SetPossibleUseLeftPanel(true);
    w->SetPossibleUseRightPanel(true);
    w->SetPossibleUseBottomPanel(true);
    w->SetAllPanelsVisible(true);
    QApplication::processEvents();
    EXPECT_GT(w->BalPanel()->width(), 0);
    EXPECT_GT(w->JobbPanel()->width(), 0);
    EXPECT_GT(w->BottomPanel()->height(), 0);
    // The chart must keep the larger share of the width next to the left panel.
    EXPECT_GT(w->EchoListMapChart()->width(), w->BalPanel()->width());
}

TEST_F(TEchoWinFixture, LookIsSavedAndSelectedEchoRecoloured)
{
    TEchoInfoStorageHolder storage;
    EchoUiFillStorage(storage, true);
    {
        // The inner block ends the life of the first window before the file is read, so the second
        // window can get the colour only from what was saved.
        auto w = NewWindow();
        w->SetEchoInfoStorageHolder(&storage);
        // Series 0 and 5 are the bars and the triangles. Both get the same three points, so the
        // same index means the same echo in each.
        for (int i = 0; i < 3; ++i) {
            w->AddSeriesXY(0, 1.0 + i, 10.0 + i, QString(), clDefault);
            w->AddSeriesXY(5, 1.0 + i, 10.0 + i, QString(), clDefault);
        }
        // Starts with a colour other than the one picked in the dialog, so the change can be seen.
        w->SelectedEchoListBarSeries()->SetColor(clLime);
        // Has to be set up before the dialog is opened, because ExecuteDiagramSettings does not
        // return until the dialog is closed.
        auto ran = testutil::DriveNextModal([](QDialog *d) {
            auto *form = qobject_cast<TEchoMapDiagramSettingsForm *>(d);
            ASSERT_NE(form, nullptr);
            TColorComboBox *combo = form->SelectedEchoColor_ColorComboBox();
            combo->SetSelected(clFuchsia);
            // The handler is called by hand after the selection was set from code, as a choice by
            // the user would do.
            combo->OnChange(combo);
            form->ApplySettingsToChart();
            d->accept();
        });
        w->ExecuteDiagramSettings();
        // Shows that the dialog really opened and the steps inside it ran.
        EXPECT_TRUE(*ran);
        // Point 1 takes the new colour in both series, while point 0 must keep its own;
        // recolouring the whole series would be wrong.
        EXPECT_EQ(w->EchoListBarSeries()->PointColor(1), w->SelectedEchoListBarSeries()->Color());
        EXPECT_EQ(w->EchoListTriangleSeries()->PointColor(1), w->SelectedEchoListBarSeries()->Color());
        EXPECT_NE(w->EchoListBarSeries()->PointColor(0), w->SelectedEchoListBarSeries()->Color());
    }
    QFile file(SettingsFileNameWithPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[EchoListMapDiagram"));
    auto second = NewWindow();
    EXPECT_EQ(second->DiagramSettingsForm()->SelectedItemColor(), clFuchsia);
}

// ---- as a device controller's echo window

TEST_F(TEchoWinFixture, AsADeviceEchoWindowItTakesTheControllersSettingsAndEvents)
{
    auto w = NewWindow();
    // The settings go in through the interface and are read back through the window, which shows
    // that both share one state.
    IDevEchoMapWindow *device = w.get();
    TEchoInfoStorageHolder storage;
    QStringList events;
    device->SetOnWinShow([&] { events << QStringLiteral("Show"); });
    device->SetOnWinClosed([&] { events << QStringLiteral("Closed"); });
    device->SetOnRefreshGomb([&] { events << QStringLiteral("Refresh"); });
    device->SetRefreshEnabled(true);
    device->SetUserSecurityLevel(51);
    device->SetCaption(QStringLiteral("Echo map - Node [01]"));
    device->SetEnabledSelfFileSaveLoadMethods(true); // the base has no file commands of its own
    device->ShowButtonsPanel();
    device->SetEnabledRefreshAtFirstStart(true);
    device->SetEchoInfoStorageHolder(&storage);
    EXPECT_TRUE(w->RefreshEnabled());
    EXPECT_EQ(w->UserSecurityLevel(), 51);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Echo map - Node [01]"));
    EXPECT_TRUE(w->EnabledRefreshAtFirstStart());
    EXPECT_EQ(w->EchoInfoStorageHolder(), &storage);
    // Closing this window must not count towards ending the application, as Qt would otherwise do
    // after the last window.
    EXPECT_FALSE(w->testAttribute(Qt::WA_QuitOnClose));

    // Shown, it asks its first refresh; the user's refresh asks again; closed, it says so.
    device->Show();
    EXPECT_TRUE(device->Showing());
    EXPECT_TRUE(w->PanelVisible(TBaseListMapWForm::PanelButtons));
    // The first refresh is asked for only after the show, from the event loop. Without the wait
    // the user's refresh could come before it.
    QTest::qWait(20);
    w->Action(QStringLiteral("Action_Refresh"))->trigger();
    device->Close();
    EXPECT_FALSE(device->Showing());
    EXPECT_EQ(events, (QStringList{"Show", "Refresh", "Refresh", "Closed"}));

    // Emptied events fire nothing.
    device->SetOnWinShow({});
    device->SetOnWinClosed({});
    device->SetOnRefreshGomb({});
    device->Show();
    w->ExecuteRefresh();
    device->Close();
    // The count stays at the four events from before, although the window was shown, refreshed and
    // closed once more.
    EXPECT_EQ(events.size(), 4);

    // Minimised and restored; a modal show ends with the result the controller sets.
    device->Show();
    w->showMinimized();
    EXPECT_TRUE(device->IsMinimized());
    device->ShowNormal();
    EXPECT_FALSE(device->IsMinimized());
    device->Close();
    EXPECT_FALSE(device->IsModal());
    bool wasModal = false;
    // The callback must be in place before exec(), which blocks. The modal state is read inside
    // it, because it holds only while exec() is running.
    auto ran = testutil::DriveNextModal([&](QDialog *) {
        wasModal = device->IsModal();
        device->SetModalResult(devwin::mrOk);
    });
    // Setting the result ends the modal loop without a separate close, and exec() returns that
    // same value.
    EXPECT_EQ(w->exec(), devwin::mrOk);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(wasModal);
}

} // namespace
