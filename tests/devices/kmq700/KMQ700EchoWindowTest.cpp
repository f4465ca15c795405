// The KMQ700 echo window and its echo page: the Kx700Pro's drawing with the editing
// window's interface but no editing, and the threshold line switched on by the user.

#include "KMQ700EchoWindows.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapInfoParamItems.h"
#include "ThresholdMapItems.h"
#include "../../echo_ui/ListMapViewerTestData.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks an echo window that draws curves but offers neither editing nor file operations, both
// alone and hosted by its frame. The fixture fills a storage with echo data and a small threshold
// map, attaches it to the window and refreshes the diagram. The tests then act through menus,
// short cuts and setters and read the result from chart series and panels. A change in the storage
// reaches the chart when RefreshDiagramFromStorage is called again.
constexpr int ThresholdSeries = 3;
// These numbers are positions in the chart. Added to SeriesMenuTagBase, they also give the tag of
// the series' menu entry.
constexpr int EchoMapSeries = 2;
constexpr int EchoListTriangles = 5;

// A KR700-like storage with a three-point threshold map and no threshold descriptor.
class KMQ700EchoWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewertest::FillKR700Like(Storage);
        const double points[][2] = {{0.5, 900}, {2.0, 700}, {2.9, 400}};
        // The map's integer argument is a tenth of the amplitude: 900, 700 and 400 become 90, 70
        // and 40.
        for (const auto &p : points)
            Storage.ThresholdMap()->AddNewItem(p[0], QStringLiteral("m"), 45, p[1], QStringLiteral("ADInc."), 0,
                                               uint16_t(p[1] / 10), nullptr, 1, 700, false, false);
        // Init comes first, then the storage, then the refresh that draws from it.
        Window.Init();
        Window.SetEchoInfoStorageHolder(&Storage);
        Window.RefreshDiagramFromStorage();
    }

    // The window is given a pointer to the storage. Declared first, the storage is destroyed last
    // and outlives the window.
    TEchoInfoStorageHolder Storage;
    TKMQ700EchoListMapWForm Window;
};

} // namespace

TEST_F(KMQ700EchoWindow, OpensWithTheEchoMapOnlyAndNoEditingUi)
{
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("KMQ700EchoListMapWForm"));
    TChart *chart = Window.EchoListMapChart();
    EXPECT_TRUE(chart->Series(EchoMapSeries)->Active());
    EXPECT_GT(chart->Series(EchoMapSeries)->Count(), 0);
    EXPECT_FALSE(chart->Series(ThresholdSeries)->Active());
    EXPECT_FALSE(chart->Series(EchoListTriangles)->Active());
    // The window still answers the editing interface, but the accessors return null. Code written
    // for the editing window has to check them before use.
    EXPECT_EQ(Window.MainThresholdSettingsLV(), nullptr);
    EXPECT_EQ(Window.MaskThresholdSettingsLV(), nullptr);
    EXPECT_EQ(Window.EchoInfoParamLV(), nullptr);
    EXPECT_EQ(Window.ThresholdSettingsItemEditFrm(), nullptr);
    EXPECT_EQ(Window.ThresholdSettingsMenu(), nullptr);
    EXPECT_EQ(Window.ThresholdEditEnabledGomb(), nullptr);
    EXPECT_EQ(Window.Action(QStringLiteral("Action_EnabledThresholdEdit")), nullptr);
    EXPECT_FALSE(Window.PossibleUseRightPanel());
    EXPECT_FALSE(Window.ClickEditOn());
}

TEST_F(KMQ700EchoWindow, TheSeriesMenuSwitchesOnTheThresholdCurveInTheSeriesColour)
{
    QAction *item = Window.FindSeriesMenuItem(TBaseListMapWForm::SeriesMenuTagBase + ThresholdSeries);
    ASSERT_NE(item, nullptr);
    // Triggering the entry is enough to draw the line; no refresh is needed in between.
    item->trigger();
    TChartSeries *line = Window.EchoListMapChart()->Series(ThresholdSeries);
    EXPECT_TRUE(line->Active());
    ASSERT_EQ(line->Count(), 3);
    EXPECT_DOUBLE_EQ(line->XValue(2), 2.9);
    // Every point must have the series' own colour, so recolouring the series recolours the whole
    // line.
    for (int i = 0; i < line->Count(); ++i)
        EXPECT_EQ(line->PointColor(i), line->Color()) << i;
}

// The panel needs both switches, and the order counts. SetEditEnabled just stores its value; the
// panel changes at the next SetClickEditOn. That second call passes true again, so it must not be
// skipped as a repeated value.
TEST_F(KMQ700EchoWindow, ClickEditOnOnlyShowsTheMarkersAndTheTopPanel)
{
    Window.SetEditEnabled(false);
    Window.SetClickEditOn(true);
    EXPECT_FALSE(Window.PanelVisible(TBaseListMapWForm::PanelTop));
    Window.SetEditEnabled(true); // stored only
    EXPECT_FALSE(Window.PanelVisible(TBaseListMapWForm::PanelTop));
    Window.SetClickEditOn(true);
    EXPECT_TRUE(Window.PanelVisible(TBaseListMapWForm::PanelTop));
    EXPECT_TRUE(Window.ThresholdSeries()->PointerVisible());
    Window.SetClickEditOn(false);
    EXPECT_FALSE(Window.PanelVisible(TBaseListMapWForm::PanelTop));
    EXPECT_FALSE(Window.ThresholdSeries()->PointerVisible());
}

// A raised security level must not rebuild the chart with extra series or lose the drawn samples,
// so both counts are compared with those taken before the call.
TEST_F(KMQ700EchoWindow, AboveLevel17OnlyRedraws)
{
    const int series = Window.EchoListMapChart()->SeriesCount();
    const int samples = Window.EchoListMapChart()->Series(EchoMapSeries)->Count();
    Window.SetUserSecurityLevel(20);
    EXPECT_EQ(Window.EchoListMapChart()->SeriesCount(), series);
    EXPECT_EQ(Window.EchoListMapChart()->Series(EchoMapSeries)->Count(), samples);
}

TEST_F(KMQ700EchoWindow, TheInterfaceSettersTickFullDiagnosticAndEnableSave)
{
    // The setters are called through the interface, as a caller that knows nothing of the window's
    // class would do.
    IEchoListMapSaveLoadEventIntf *intf = &Window;
    QAction *full = Window.Action(QStringLiteral("Action_SaveSettingsSaveAllOnOff"));
    QAction *save = Window.Action(QStringLiteral("Action_SaveDataToFile"));
    QAction *load = Window.Action(QStringLiteral("Action_LoadDataFromFile"));
    ASSERT_TRUE(full && save && load);
    // Both values are tried in turn, so a setter that could switch on but not off again would
    // fail.
    for (bool on : {true, false}) {
        intf->SaveEchoDataWithExtendedDataChanged(on);
        intf->EchoSaveToFileEnabledChanged(on);
        intf->EchoLoadFromFileEnabledChanged(on);
        EXPECT_EQ(full->isChecked(), on);
        EXPECT_EQ(save->isEnabled(), on);
        // The own load entry stays hidden (a hidden action reads as disabled).
        EXPECT_FALSE(load->isVisible());
    }
}

// Every action the pop-up menu reaches, through its submenus too, with the submenus' own.
QList<QAction *> MenuReach(const QMenu *aMenu)
{
    QList<QAction *> reach;
    for (QAction *a : aMenu->actions()) {
        // A hidden entry is skipped before its submenu is looked at, so whatever lies below it
        // counts as out of reach too.
        if (!a->isVisible())
            continue;
        reach << a;
        if (a->menu())
            reach << MenuReach(a->menu());
    }
    return reach;
}

// No file operations of its own, neither as the device's echo window (whose controller
// switches its own saving on) nor on the programming window's echo page.
TEST_F(KMQ700EchoWindow, OffersNoFileOperations)
{
    // All three switches are turned on to show that even then the menu offers nothing for files.
    Window.SetEnabledSelfFileSaveLoadMethods(true);
    Window.SetVisibleSelfFileSave(true);
    Window.SetEnabledSelfFileSave(true);
    TKMQ700ProEchoListMapFrame frame;
    // The hosted window is fetched after this call, which opens the diagram. The cast also proves
    // that the frame made this window class and not a related one.
    frame.ShowEchoMapDiagram();
    auto *hosted = qobject_cast<TKMQ700EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(hosted, nullptr);
    for (TKMQ700EchoListMapWForm *w : {&Window, hosted}) {
        const QList<QAction *> reach = MenuReach(w->PopupMenu());
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(reach.isEmpty());
        for (QAction *a : reach) {
            // The text finds the submenu by its title, and the category finds a file action placed
            // anywhere else in the menu.
            EXPECT_NE(a->text(), QStringLiteral("File Operations"));
            EXPECT_NE(a->property("category").toString(), QStringLiteral("FileOperations")) << a->text().toStdString();
        }
    }
}

TEST_F(KMQ700EchoWindow, ProximityTextFollowsAnOddP82)
{
    Window.show();
    // The item is changed in place inside the storage, so the label follows at the next refresh
    // and not at SetValue. 5 is odd and shows the text; 4 is even and hides it.
    TEchoMapInfoParamItem *p82 = Storage.EchoInfoParameters()->FindItemByParamNumberID(82);
    p82->SetValue(5);
    Window.RefreshDiagramFromStorage();
    EXPECT_TRUE(Window.BalFelsoSarokInfoLabel()->isVisibleTo(&Window));
    p82->SetValue(4);
    Window.RefreshDiagramFromStorage();
    EXPECT_FALSE(Window.BalFelsoSarokInfoLabel()->isVisibleTo(&Window));
}

TEST(KMQ700EchoFrame, OpensTheKMQ700WindowWithoutRefreshAtFirstStart)
{
    TKMQ700ProEchoListMapFrame frame;
    // The level is set while the frame has not yet opened its diagram, so it has to be kept and
    // passed on to the window when that opens.
    frame.SetUserSecurityLevel(12);
    frame.ShowEchoMapDiagram();
    auto *window = qobject_cast<TKMQ700EchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->UserSecurityLevel(), 12);
    EXPECT_FALSE(window->EnabledRefreshAtFirstStart());
}

// The Series menu as a user reads it: at opening only the echo map is drawn; each entry,
// switched on by its short cut, then draws what it names (the selected echo a bar at the
// selected peak), and neither the entries nor the legend name anything twice.
TEST_F(KMQ700EchoWindow, EverySeriesMenuEntryDrawsWhatItNamesOnce)
{
    Window.show();
    // Short cuts reach the active window, so the test stops here if the window cannot become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    TChart *chart = Window.EchoListMapChart();
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries *series = chart->Series(i);
        // A series counts as drawn when it is active and also has points. An active but empty
        // series is therefore accepted at opening, as nothing of it can be seen.
        EXPECT_EQ(series->Active() && series->Count() > 0, i == EchoMapSeries) << series->Title().toStdString();
    }
    QStringList entries;
    for (QAction *entry : Window.SeriesMenu()->actions()) {
        // Entries without data get -1 and fall below the tag base, which leaves out separators and
        // commands that belong to no series.
        const int tag = entry->data().isValid() ? entry->data().toInt() : -1;
        if (tag < TBaseListMapWForm::SeriesMenuTagBase || !entry->isVisible())
            continue;
        TChartSeries *series = chart->Series(tag - TBaseListMapWForm::SeriesMenuTagBase);
        ASSERT_NE(series, nullptr);
        EXPECT_FALSE(entries.contains(entry->text())) << entry->text().toStdString();
        entries << entry->text();
        // The short cut toggles its entry. Pressing it for the echo map, which is already on,
        // would switch that series off, so it is pressed for inactive series alone.
        if (!series->Active())
            QTest::keySequence(&Window, entry->shortcut());
        EXPECT_TRUE(series->Active()) << entry->text().toStdString();
        EXPECT_TRUE(entry->isChecked()) << entry->text().toStdString();
        EXPECT_GT(series->Count(), 0) << entry->text().toStdString() << " draws nothing";
    }
    EXPECT_TRUE(entries.contains(QStringLiteral("Selected Echo")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Echo list")));
    TChartSeries *selected = Window.SelectedEchoListBarSeries();
    // The count is checked first because reading point 0 needs a point. 2.509 is the position of
    // the selected peak in the fixture's echo data.
    ASSERT_EQ(selected->Count(), 1);
    EXPECT_DOUBLE_EQ(selected->XValue(0), 2.509);
    QStringList legend;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->Series(i)->ShowInLegend()) {
            EXPECT_FALSE(legend.contains(chart->Series(i)->Title())) << chart->Series(i)->Title().toStdString();
            legend << chart->Series(i)->Title();
        }
}
