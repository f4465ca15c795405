// The Kx700Pro echo window and its echo page: what they do otherwise than the T400's,
// over a Kx700Pro engine's threshold settings with a hand-made threshold line, and over
// a filled echo storage.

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
