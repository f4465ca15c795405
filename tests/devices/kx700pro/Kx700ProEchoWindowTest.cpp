// The Kx700Pro echo window and its echo page: what they do otherwise than the T400's,
// over a Kx700Pro engine's threshold settings with a hand-made threshold line, and over
// a filled echo storage; how a drag moves a mask and what a release writes back.

#include "Kx700ProEchoWindows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "EchoInfoStorageHolder.h"
#include "HARTOstKx700Pro.h"
#include "ThresholdCurveDescriptor.h"
#include "ScriptedDialogService.h"
#include "ThresholdSettingsListView.h"
#include "../../echo_ui/ListMapViewerTestData.h"
#include "../echo_common/EchoThresholdWindowTestFixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A start point, a mask (900, 903, 904, 905, 908) and an end point over the engine's
// user set, drawn over an amplitude range so wide that a pixel is several hundred units.
class Kx700ProEchoWindow
    : public echowindowtest::TEchoThresholdWindowTest<THART_OstKx700Pro, TKx700ProEchoListMapWForm>
{
protected:
    void SetUp() override { SetUpWindow(echowindowtest::MaskedThresholdLine()); }

    // Presses on point aIndex and, with aMove, drags it to the pixel of (aX, aY).
    void PressAndMove(int aIndex, double aX, double aY, bool aMove = true)
    {
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        const QPoint from(qRound(line->CalcXPos(aIndex)), qRound(line->CalcYPos(aIndex)));
        line->SetYValue(aIndex, line->YScreenToValue(from.y()));
        ASSERT_EQ(line->Clicked(from.x(), from.y()), aIndex) << "the press must land on the point's marker";
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        if (aMove)
            QTest::mouseMove(chart, QPoint(qRound(chart->BottomAxis()->CalcPosValue(aX)),
                                           qRound(chart->LeftAxis()->CalcPosValue(aY))));
    }

    void Release() { QTest::mouseRelease(Window->EchoListMapChart(), Qt::LeftButton, {}, QPoint(1, 1)); }
};

} // namespace

TEST_F(Kx700ProEchoWindow, HasANarrowLeftPanelWithTheThresholdListsAndNoInfoList)
{
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Echo Diagram"));
    EXPECT_EQ(Window->EchoInfoParamLV(), nullptr);
    EXPECT_FALSE(Window->PossibleUseRightPanel());
    EXPECT_EQ(Window->BalPanel()->maximumWidth(), 100);
    auto *apply = Window->BalPanel()->findChild<QPushButton *>(QStringLiteral("ApplyThresholdSettingsGomb"));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text().simplified(), QStringLiteral("Apply Threshold settings"));
    EXPECT_LE(apply->sizeHint().width(), 100 - 4) << "the narrow panel shows the button's text whole";
    TTHSettingsType *set = Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet();
    EXPECT_EQ(Window->MainThresholdSettingsLV()->ThresholdSettingsHolder(), set->MainThresholdSettings());
    EXPECT_EQ(Window->MaskThresholdSettingsLV()->ThresholdSettingsHolder(), set->MaskThresholdSettings());
    Window->SetEchoInfoStorageHolder(nullptr);
    EXPECT_EQ(Window->MainThresholdSettingsLV()->ThresholdSettingsHolder(), nullptr);
}

TEST_F(Kx700ProEchoWindow, ReleasingTheMaskMiddleKeepsTheStoredWidth)
{
    MaskItem()->SetDistWidthValue(3.5);
    MaskItem()->SetModified(false);
    PressAndMove(3, 6.0, 3500);
    ASSERT_TRUE(Window->ClickProgress());
    const double middle = Window->ThresholdSeries()->XValue(3);
    EXPECT_NEAR(middle, 6.0, 0.05);
    Release();
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_NEAR(MaskItem()->DistValue(), middle, 1e-9);
    EXPECT_DOUBLE_EQ(MaskItem()->DistWidthValue(), 3.5) << "the T400 window would write the drawn 2.0";
    EXPECT_EQ(MaskItem()->ADCValue(), uint16_t(std::trunc(Point(3)->AmplValue())));
    EXPECT_TRUE(MaskItem()->Modified());
    EXPECT_EQ(Recomputes, 1);
}

TEST_F(Kx700ProEchoWindow, ALockedPointReleasedIsNotWrittenBack)
{
    MaskItem()->SetDistWidthValue(3.5);
    MaskItem()->SetModified(false);
    const double dist = MaskItem()->DistValue();
    PressAndMove(3, 0, 0, false);
    ASSERT_TRUE(Window->ClickProgress());
    Point(3)->SetLocked(true); // locked while held
    Release();
    EXPECT_FALSE(Window->ClickProgress());
    EXPECT_FALSE(MaskItem()->Modified());
    EXPECT_DOUBLE_EQ(MaskItem()->DistValue(), dist);
    EXPECT_EQ(Recomputes, 0);
}

TEST(Kx700ProEchoWindowDrawing, AThresholdMapWithoutDescriptorIsDrawnAndEveryEchoRowToo)
{
    TEchoInfoStorageHolder storage;
    viewertest::FillKR700Like(storage);
    storage.EchoList()->GetItem(2)->SetDistValueValid(false);
    const double points[][2] = {{0.5, 900}, {2.0, 700}, {2.9, 400}};
    for (const auto &p : points)
        storage.ThresholdMap()->AddNewItem(p[0], QStringLiteral("m"), 45, p[1], QStringLiteral("ADInc."), 0,
                                           uint16_t(p[1] / 10), nullptr, 1, 700, false, false);
    ASSERT_EQ(storage.ThresholdCurveDescriptorSettings(), nullptr);
    TKx700ProEchoListMapWForm w;
    w.Init();
    w.SetEchoInfoStorageHolder(&storage);
    w.RefreshDiagramFromStorage();
    ASSERT_EQ(w.ThresholdSeries()->Count(), 3);
    EXPECT_DOUBLE_EQ(w.ThresholdSeries()->XValue(1), 2.0);
    EXPECT_FALSE(w.THInvalidMsgLabel()->isVisibleTo(&w));
    EXPECT_EQ(w.EchoListTriangleSeries()->Count(), 3) << "the row without a valid distance is drawn too";
}

TEST(Kx700ProEchoWindowDrawing, ProximityTextFollowsP82AtEveryInfoChange)
{
    TEchoInfoStorageHolder storage;
    viewertest::FillKR700Like(storage);
    TKx700ProEchoListMapWForm w;
    w.Init();
    w.SetEchoInfoStorageHolder(&storage);
    w.show();
    TEchoMapInfoParamItem *p82 = storage.EchoInfoParameters()->FindItemByParamNumberID(82);
    struct Row
    {
        bool Used;
        double Value;
        bool Shown;
    } rows[] = {{true, 1, true},   {true, 2, false}, {true, 3.7, true}, {true, -1, true},
                {false, 1, false}, {true, std::numeric_limits<double>::quiet_NaN(), false}};
    for (const Row &r : rows) {
        p82->SetUsedOn(r.Used);
        p82->SetValue(r.Value);
        w.RefreshDiagramFromStorage(); // an info change
        EXPECT_EQ(w.BalFelsoSarokInfoLabel()->isVisibleTo(&w), r.Shown) << r.Used << " " << r.Value;
        EXPECT_EQ(w.BalFelsoSarokInfoLabel()->text(),
                  r.Shown ? QStringLiteral("Proximity measurement is active.") : QString());
    }
}

TEST(Kx700ProEchoFrame, OpensTheKx700ProWindowWithoutRefreshAtFirstStart)
{
    TKx700ProEchoListMapFrame frame;
    frame.SetUserSecurityLevel(20);
    QStringList fired;
    frame.SetOnApplyThresholdSettingsToDevice([&](QObject *sender) {
        EXPECT_EQ(sender, &frame);
        fired << QStringLiteral("apply");
    });
    frame.ShowEchoMapDiagram();
    auto *window = qobject_cast<TKx700ProEchoListMapWForm *>(frame.GetEchoListMapDiagramForm());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->UserSecurityLevel(), 20);
    EXPECT_FALSE(window->EnabledRefreshAtFirstStart());
    window->OnApplyThresholdSettingsToDevice(window);
    EXPECT_EQ(fired, QStringList{QStringLiteral("apply")});
}

// The T400 window has the curve recomputed once it may refresh after an info parameter
// write; the Kx700Pro window does not.
TEST(Kx700ProEchoWindowInfoWrite, AnInfoParameterWriteLeavesTheCurveAloneUnlikeTheT400s)
{
    for (const bool kx700Pro : {true, false}) {
        SCOPED_TRACE(kx700Pro ? "Kx700Pro" : "T400");
        TEchoInfoStorageHolder storage;
        viewertest::FillKR700Like(storage);
        storage.EchoInfoParameters()->FindItemByParamNumberID(4)->SetUsedOn(true);
        int recomputes = 0;
        TEchoInfoSHEventLink link;
        link.SetOnStartReCalcThreholdMaps([&recomputes](QObject *) { ++recomputes; });
        storage.RegisterLink(&link);
        std::unique_ptr<TT400EchoListMapWForm> w(kx700Pro ? new TKx700ProEchoListMapWForm
                                                          : new TT400EchoListMapWForm);
        w->Init();
        w->SetEchoInfoStorageHolder(&storage);
        w->SetClickEditOn(true);
        int writes = 0;
        w->OnWriteEchoInfoParamsToDevice = [&writes](QObject *) { ++writes; };
        w->Action_ApplyThresholdOffsetParamAndOtherExecute();
        EXPECT_EQ(writes, 1);
        w->SetRefreshEnabled(false);
        w->SetRefreshEnabled(true);
        EXPECT_EQ(recomputes, kx700Pro ? 0 : 1);
        w.reset();
        storage.UnRegisterLink(&link);
    }
}

// A .dat file whose checksum does not hold is refused with the T400 window's message
// and changes neither the storage nor what the window draws.
TEST(Kx700ProEchoWindowFiles, ADamagedDatFileIsRefusedAndTheDrawingStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("echo.dat"));
    TEchoInfoStorageHolder storage;
    viewertest::Fill38718(storage);
    TKx700ProEchoListMapWForm window;
    window.Init();
    window.SetEnabledSelfFileSaveLoadMethods(true);
    window.SetEchoInfoStorageHolder(&storage);
    window.RefreshDiagramFromStorage();
    ASSERT_EQ(window.SaveDataToFile(path, false), 1);
    ASSERT_TRUE(viewertest::SpoilDatChecksum(path));

    const int samples = storage.EchoMap(0)->Count();
    const double firstAmpl = storage.EchoMap(0)->GetItem(0)->AmplValue();
    TChart *chart = window.EchoListMapChart();
    std::vector<int> drawn;
    for (int s = 0; s < chart->SeriesCount(); ++s)
        drawn.push_back(chart->Series(s)->Count());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Error loading file :incorrect checksum!\r\nLoading failed!"));
    EXPECT_EQ(window.LoadDataFromFile(path, true), -2);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_EQ(storage.EchoMap(0)->Count(), samples);
    EXPECT_DOUBLE_EQ(storage.EchoMap(0)->GetItem(0)->AmplValue(), firstAmpl);
    for (int s = 0; s < chart->SeriesCount(); ++s)
        EXPECT_EQ(chart->Series(s)->Count(), drawn[size_t(s)]) << s;
}

// ---- drags: how a mask's edges and feet follow the dragged point, and what a release
// of a main point writes back to its settings item

namespace {

using echowindowtest::TLinePoint;

// Main points and a mask whose feet (900, 908, 909) lie far below its top on the
// chart, so that a press on an edge picks the edge.
std::vector<TLinePoint> MaskWithFeet()
{
    return {
        {700, 1.0, 3000, true, -1},    {900, 3.0, -60000, false, 0}, {903, 3.0, 60000, true, 0},
        {904, 4.0, 60000, true, 0},    {905, 5.0, 60000, true, 0},   {908, 5.0, -60000, true, 0},
        {909, 5.0, -60000, false, 0},  {702, 8.0, 1500, true, -1},
    };
}
enum : int { Foot900 = 1, Left903, Middle904, Right905, Foot908, Close909 };

// The start and mid points and the cut of the main curve at the end of the echo map,
// standing for the end point (main item 2).
std::vector<TLinePoint> CutMainCurve()
{
    return {{700, 1.0, 3000, true, -1}, {701, 4.0, 2000, true, -1}, {800, 9.0, 1500, true, -2}};
}

class Kx700ProEchoDrag : public Kx700ProEchoWindow
{
protected:
    void SetUp() override {}
    // A new window over aLine, the previous one gone first.
    void Fresh(const std::vector<TLinePoint> &aLine)
    {
        if (Storage) {
            Window.reset();
            Storage->UnRegisterLink(RecomputeLink.get());
            Storage.reset();
        }
        SetUpWindow(aLine);
    }
    double X(int aIndex) const { return Window->ThresholdSeries()->XValue(aIndex); }
    double Y(int aIndex) const { return Window->ThresholdSeries()->YValue(aIndex); }
    TThresholdSettingsItem *MainItem(int aIndex) const
    {
        return Engine->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MainThresholdSettings()
            ->ThresholdSettingsItems()->GetItem(aIndex);
    }
};

} // namespace

TEST_F(Kx700ProEchoDrag, TheMaskEdgesAndFeetFollowTheDraggedPoint)
{
    const struct
    {
        const char *Name;
        int Dragged;
        double ToX;
        double Width; // the mask's width after the drag; < 0: kept
    } cases[] = {
        {"the middle moves the mask", Middle904, 6.0, -1},
        {"the left edge widens it about the middle", Left903, 2.5, 3.0},
        {"the right edge widens it about the middle", Right905, 5.5, 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh(MaskWithFeet());
        PressAndMove(c.Dragged, c.ToX, 60000);
        ASSERT_TRUE(Window->ClickProgress());
        // Edges symmetric about the middle, level with it.
        EXPECT_NEAR(X(Middle904) - X(Left903), X(Right905) - X(Middle904), 1e-9);
        EXPECT_DOUBLE_EQ(Y(Left903), Y(Middle904));
        EXPECT_DOUBLE_EQ(Y(Right905), Y(Middle904));
        if (c.Width < 0) {
            EXPECT_NEAR(X(Middle904), c.ToX, 0.05);
            EXPECT_NEAR(X(Right905) - X(Left903), 2.0, 1e-9) << "the mask keeps its width";
        } else {
            EXPECT_NEAR(X(Middle904), 4.0, 1e-9) << "the middle stays";
            EXPECT_NEAR(X(Right905) - X(Left903), c.Width, 0.1);
        }
        // The feet stand under the edges; the closing point with the right foot.
        EXPECT_DOUBLE_EQ(X(Foot900), X(Left903));
        EXPECT_DOUBLE_EQ(X(Foot908), X(Right905));
        EXPECT_DOUBLE_EQ(X(Close909), X(Right905));
        Release();
    }
}

TEST_F(Kx700ProEchoDrag, ReleasingAMainPointWritesItsLevelAndOnlyAPlacedPointItsDistance)
{
    const struct
    {
        const char *Name;
        int Index;
        double ToX, ToY;
        bool WritesDistance;
    } cases[] = {
        {"the cut at the end of the map (800)", 2, 9.0, 3500, false},
        {"the mid point (701)", 1, 5.0, 3800, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh(CutMainCurve());
        TThresholdSettingsItem *end = MainItem(2);
        Point(2)->SetThresholdSettingsItem(end);
        end->SetDistValue(12.0);
        end->SetADCValue(1500);
        TThresholdSettingsItem *item = Point(c.Index)->ThresholdSettingsItem();
        ASSERT_NE(item, nullptr);
        const double distBefore = item->DistValue();
        const uint16_t adcBefore = item->ADCValue();
        item->SetDistWidthValue(0.7);
        item->SetModified(false);
        PressAndMove(c.Index, c.ToX, c.ToY);
        ASSERT_TRUE(Window->ClickProgress());
        Release();
        const double ampl = Point(c.Index)->AmplValue();
        EXPECT_NEAR(ampl, c.ToY, 400) << "dragged up";
        EXPECT_EQ(item->ADCValue(), uint16_t(std::trunc(ampl)));
        EXPECT_NE(item->ADCValue(), adcBefore);
        EXPECT_DOUBLE_EQ(item->DistWidthValue(), 0.0);
        if (c.WritesDistance)
            EXPECT_NEAR(item->DistValue(), Point(c.Index)->DistValue(), 1e-9);
        else
            EXPECT_DOUBLE_EQ(item->DistValue(), distBefore);
        EXPECT_TRUE(item->Modified());
        EXPECT_EQ(Recomputes, 1);
    }
}

// The mid point is drawn on the echo map's sample nearest its item's distance, a little
// off the distance the device gave; the press lands a pixel or two off the point. A click
// selects the point and changes nothing; a drag straight up keeps the item's distance
// exactly, a drag straight to the side its level.
TEST_F(Kx700ProEchoDrag, AClickChangesNothingAndAStraightDragOnlyItsOwnCoordinate)
{
    const struct
    {
        const char *Name;
        QPoint Press; // from the point's pixel
        QPoint Move;  // from the press; none: a click
        bool Distance, Level; // the item's distance, its level changed
    } cases[] = {
        {"a click", {1, 1}, {}, false, false},
        {"straight up", {1, -1}, {0, -40}, false, true},
        {"straight to the side", {-1, 1}, {40, 0}, true, false},
        {"away and back", {1, 1}, {0, 0}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh(CutMainCurve());
        // The item's own distance and level, beside where its point is drawn (4.0 m, 2000).
        TThresholdSettingsItem *item = MainItem(1);
        ASSERT_EQ(Point(1)->ThresholdSettingsItem(), item);
        item->SetDistValue(3.993);
        item->SetADCValue(2003);
        item->SetModified(false);
        TChartSeries *line = Window->ThresholdSeries();
        TChart *chart = Window->EchoListMapChart();
        // A pixel of a few amplitude units, as the device's scale draws it.
        chart->LeftAxis()->SetMinMax(0, 5000);
        chart->Repaint();
        const QPoint press = QPoint(qRound(line->CalcXPos(1)), qRound(line->CalcYPos(1))) + c.Press;
        ASSERT_EQ(line->Clicked(press.x(), press.y()), 1) << "the press must land on the point's marker";
        QTest::mousePress(chart, Qt::LeftButton, {}, press);
        ASSERT_TRUE(Window->ClickProgress());
        if (c.Name == std::string("away and back"))
            QTest::mouseMove(chart, press + QPoint(30, -30));
        if (!c.Move.isNull() || c.Name == std::string("away and back"))
            QTest::mouseMove(chart, press + c.Move);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, press + c.Move);
        EXPECT_FALSE(Window->ClickProgress());
        if (c.Distance)
            EXPECT_GT(item->DistValue(), 4.1);
        else
            EXPECT_EQ(item->DistValue(), 3.993) << "the distance the device gave";
        if (c.Level)
            EXPECT_GT(item->ADCValue(), 2003 + 100);
        else
            EXPECT_EQ(item->ADCValue(), 2003) << "the level the device gave";
        EXPECT_EQ(item->Modified(), c.Distance || c.Level);
    }
}
