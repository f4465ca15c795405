// The T400 family end to end through the program's own registration: the main window,
// the real network and the simulator playing tools/hartsim/examples/t400.json (a TR400,
// a TV800, a Brannick HBV-2 and a Graniel K50 at addresses 0 to 3). Each window is
// opened where a user opens it. VERIMO_SCREENSHOT_DIR, when set, receives pictures.

#include "T400FamilyOnSim.h"

#include "../echo_common/EchoMaskDragSteps.h"
#include "../echo_common/EchoTrendSteps.h"

#include "Chart.h"
#include "ChartSeries.h"
#include "DevHartOstT400.h"
#include "DeviceRegistry.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "H7DevAStatusErrorFrame.h"
#include "HARTOstT400.h"
#include "HartSimT400.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "PollingParameterHolder.h"
#include "StatusBitCheckList.h"
#include "T400DeviceData.h"
#include "T400EchoListMapWForm.h"
#include "T400PrgWindows.h"
#include "T400Windows.h"
#include "ThresholdCurveDescriptor.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace t400familyonsimtest {

using namespace t400familyonsim;

TEST_F(T400FamilyOnSim, DetectAllFindsTheFourDevicesAndEachGetsItsObject)
{
    Open();
    const struct
    {
        const char *Tag;
        const char *Class;
    } rows[] = {{"TR-400", "TDev_HARTOstT400"},
                {"TV-800", "TDev_HARTOstT400"},
                {"HBV-2", "TDev_HARTOstBrannickT400"},
                {"K50-TANK", "TDev_HARTOstGranielT400"}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List->Row(row)->text(TNodeListForm::colTag), QString::fromLatin1(rows[row].Tag));
        TDev_HartGeneric *controller = Controller(row);
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->metaObject()->className(), rows[row].Class);
        EXPECT_EQ(TDeviceRegistry::IntendedClassName(controller->DeviceHARTEngine()->GetDeviceIDData()),
                  QString::fromLatin1(rows[row].Class));
    }
    Shot(Form.get(), QStringLiteral("t400-family-device-list.png"));
    Form.reset();
}

// The measurement window comes with polling of the ticked row and shows the PV; the
// simulating TV800's notice blinks. Trend On with the totaliser and echo amplitude
// ticked in the legend gets their points.
TEST_F(T400FamilyOnSim, PollingFillsTheMeasurementWindowAndTheTrendWithItsTickedItems)
{
    Open();
    TDev_HARTOstT400 *tr = T400(TR400Row);
    ASSERT_NE(tr, nullptr);
    StopPolling();
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), TR400Row));
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Trend On"), TR400Row));
    auto *trend = dynamic_cast<THARTOstT400TrendWindow *>(tr->DeviceTrendWin());
    ASSERT_NE(trend, nullptr);
    TChart *chart = trend->TrendChart();
    ASSERT_EQ(chart->SeriesCount(), 5);
    // The level, TOT1 (item 77) and the echo amplitude (72), as the legend ticks them.
    echotrendsteps::TickSeries(chart, {2, 3, 4});
    const auto pointed = [chart](int s) { return echotrendsteps::HasDrawnPoint(chart, s); };
    ASSERT_TRUE(PollUntil(TR400Row, [&] {
        return tr->DeviceMeasWin() && chart->Series(0)->Count() >= 2 && pointed(3) && pointed(4);
    })) << chart->Series(0)->Count() << " " << chart->Series(3)->Count() << " " << chart->Series(4)->Count();
    auto *meas = dynamic_cast<THARTOstT400MeasWForm *>(tr->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    EXPECT_EQ(meas->PrimaryValueStaticText->text(), QStringLiteral("6.400 m"));
    EXPECT_FALSE(meas->BlinkingTimer->isActive());
    Shot(meas, QStringLiteral("t400-family-meas-window.png"));
    // The TOT1 axis follows its series: it is fitted to the TR400's totaliser (item 77),
    // not left at the empty chart's range.
    chart->Repaint();
    const TChartSeries *tot1 = chart->Series(3);
    ASSERT_NE(tot1->VertAxis(), nullptr);
    for (int i = 0; i < tot1->Count(); ++i) {
        if (tot1->IsNull(i) || !std::isfinite(tot1->YValue(i)))
            continue;
        EXPECT_NEAR(tot1->YValue(i), 1520.5, 0.01) << i;
        EXPECT_LE(tot1->VertAxis()->Minimum(), tot1->YValue(i)) << i;
        EXPECT_GE(tot1->VertAxis()->Maximum(), tot1->YValue(i)) << i;
    }
    Shot(trend, QStringLiteral("t400-family-trend-window.png"));
    StopPolling();

    // The TV800 simulates (its P84 is set in the example): the notice blinks.
    TDev_HARTOstT400 *tv = T400(TV800Row);
    ASSERT_NE(tv, nullptr);
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), TV800Row));
    ASSERT_TRUE(PollUntil(TV800Row, [tv] {
        auto *m = dynamic_cast<THARTOstT400MeasWForm *>(tv->DeviceMeasWin());
        return m && m->BlinkingTimer->isActive();
    }));
    auto *blinking = dynamic_cast<THARTOstT400MeasWForm *>(tv->DeviceMeasWin());
    EXPECT_TRUE(testutil::waitFor([blinking] { return blinking->SimModeOnBlinkingInfoMsgLabel->isVisible(); }, 5000));
    EXPECT_EQ(blinking->SimModeOnBlinkingInfoMsgLabel->text(), QStringLiteral("Simulation mode active!"));
    Shot(blinking, QStringLiteral("t400-family-meas-window-simulating.png"));
    StopPolling();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

// The K50's relay error (bit 13) is red in its status window, opened from the
// measurement window's box and from Show Device Status Window; its "Status 5:" shows
// the tank's warning.
TEST_F(T400FamilyOnSim, TheStatusWindowShowsTheSimulatedErrorBitInRed)
{
    Open();
    TDev_HARTOstT400 *k50 = T400(GranielRow);
    ASSERT_NE(k50, nullptr);
    StopPolling();
    ASSERT_TRUE(RunRowCommand(QStringLiteral("Measuring window On"), GranielRow));
    ASSERT_TRUE(PollUntil(GranielRow, [k50] { return k50->DeviceMeasWin() != nullptr; }));
    auto *meas = dynamic_cast<THARTOstT400MeasWForm *>(k50->DeviceMeasWin());
    ASSERT_NE(meas, nullptr);
    meas->ShowDeviceStatusCheckBox->click();
    ASSERT_TRUE(testutil::waitFor([k50] { return k50->DeviceStatusWin() != nullptr; }, 5000));
    auto *status = dynamic_cast<TOstT400DeviceStatusANDErrorForm *>(k50->DeviceStatusWin());
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(testutil::waitFor([status] { return status->ErrorList()->IsChecked(13); }, 20000));
    EXPECT_EQ(status->ErrorList()->PaintedColor(13), clRed);
    EXPECT_FALSE(status->ErrorList()->IsChecked(0));
    EXPECT_EQ(status->StatusFrame()->DeviceErrorAndStatus(),
              static_cast<TBaseStatusAndErrorHolder *>(k50->Engine()->AdditionalDevStatusAndError()));
    EXPECT_TRUE(testutil::waitFor([status] { return status->StatusFrame()->CheckList(5)->IsChecked(0); }, 20000));
    Shot(status, QStringLiteral("t400-family-status-window.png"));
    StopPolling();
    k50->CloseDevStatusWin();
    EXPECT_EQ(k50->DeviceStatusWin(), nullptr);

    ASSERT_TRUE(RunRowCommand(QStringLiteral("Show Device Status Window"), GranielRow));
    auto *again = dynamic_cast<TOstT400DeviceStatusANDErrorForm *>(k50->DeviceStatusWin());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    k50->CloseDevStatusWin();
    Form.reset();
}

// The device list's Echo Diagram: Refresh reads the echo list and the LF map; a mask
// dragged on the chart and applied is held by the device, and a re-read draws the same
// threshold line.
TEST_F(T400FamilyOnSim, TheEchoDiagramReadsTheEchoAndTheDeviceHoldsAnAppliedMask)
{
    Open();
    TDev_HARTOstT400 *tr = T400(TR400Row);
    ASSERT_NE(tr, nullptr);
    StopPolling();
    ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), TR400Row));
    auto *echo = dynamic_cast<TT400EchoListMapWForm *>(tr->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    EXPECT_TRUE(echo->isVisible());
    ASSERT_TRUE(Idle(20000));
    THART_OstT400 *e = tr->Engine();
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    const int before = Asked(TR400Row);
    echo->ExecuteRefresh();
    ASSERT_TRUE(testutil::waitFor([&] { return Asked(TR400Row) > before; }, 10000));
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(storage->EchoList()->Count(), 2);
    ASSERT_GT(storage->EchoMap(0)->Count(), 0);
    EXPECT_EQ(echo->EchoListMapChart()->Series(2)->Count(), storage->EchoMap(0)->Count());

    // Threshold editing on, as the user switches it, then the settings read.
    echo->SetClickEditOn(true);
    echo->Action_ReadThresholdSettingsFromDeviceExecute();
    ASSERT_TRUE(Idle(30000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(e->ThresholdCurveDescriptorSettings()->UserSettingsSet()->Valid());
    ASSERT_TRUE(echowindowtest::AddDragAndApplyMask(echo, storage, [&] { return Idle(30000); }, [&] {
        Shot(echo, QStringLiteral("t400-family-echo-diagram-mask.png"));
    }));
    const THartSimDevice device = Sim.Device(TR400Row);
    EXPECT_TRUE(echowindowtest::HoldsLiftedMask(device.State<THartSimT400State>()->Echo700));
    echowindowtest::ExpectReReadDrawsSameLine(echo, [&] { return Idle(30000); }, 2.0);
    Shot(echo, QStringLiteral("t400-family-echo-diagram.png"));
    echo->close();
    for (const auto &r : Dialogs.Unexpected())
        ADD_FAILURE() << "unexpected dialog: " << r.Text.toStdString();
    Form.reset();
}

} // namespace t400familyonsimtest
