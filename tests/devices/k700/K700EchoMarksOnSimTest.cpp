// The KR700 of k700.json through the program's own registration: the echo diagram that
// the device list opens marks each echo of the device's list at that echo's distance on
// the chart's distance axis.

#include "MainFormOnSimRows.h"

#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartOstK700.h"
#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "HARTOstK700Common.h"
#include "K700EchoWindows.h"

#include <cmath>

namespace k700echomarksonsimtest {

constexpr int KR700Row = 0;
// Position of the series with the echo marks in the window's chart. It depends on the order in
// which the chart's series are created and has to follow a change there.
constexpr int EchoListMarks = 5;

struct K700EchoMarksOnSim : mainformsim::TMainFormOnSimRows
{
};

// Goes from detection through a firmware read and the list command to the chart. Each step waits
// for an idle network, because the next one starts traffic of its own.
TEST_F(K700EchoMarksOnSim, EachEchoOfTheListIsMarkedAtItsDistance)
{
    ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(K700_EXAMPLE_FILE)));
    Create();
    AddNetwork();
    DetectAll(3);
    auto *controller = dynamic_cast<TDev_HARTOstK700 *>(Controller(KR700Row));
    ASSERT_NE(controller, nullptr);
    THART_OstK700Common *e = controller->Engine();
    // Background polling would compete for the line with the batch started below.
    StopPolling();
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(e->PrepareRdFwVersionReadBatch(false));
    Net()->StartSingleBatchCommandList(e->Index(), sys_stat_ReadingDeviceData);
    ASSERT_TRUE(Idle(20000));

    ASSERT_TRUE(RunListCommand(QStringLiteral("Echo Diagram"), KR700Row));
    auto *echo = dynamic_cast<TKR700EchoListMapWForm *>(controller->EchoMapWin());
    ASSERT_NE(echo, nullptr);
    ASSERT_TRUE(Idle(20000));
    TEchoInfoStorageHolder *storage = e->EchoInfoStorageHolder();
    // Opening the diagram may leave the map empty. In that case a refresh is started by hand, and
    // the test waits first for samples and then for the end of the whole read.
    if (storage->EchoMap(0)->Count() == 0) {
        echo->ExecuteRefresh();
        ASSERT_TRUE(testutil::waitFor([storage] { return storage->EchoMap(0)->Count() > 0; }, 20000));
        ASSERT_TRUE(Idle(20000));
    }
    // Pixel positions depend on the chart's size, so the window is laid out before the axis is
    // asked for them.
    echo->resize(1200, 700);
    echo->show();
    QCoreApplication::processEvents();

    // The device's list: 6.600 m and 9.100 m.
    TEchoListItems *list = storage->EchoList();
    ASSERT_EQ(list->Count(), 2);
    const double distances[] = {6.6, 9.1};
    TChart *chart = echo->EchoListMapChart();
    TChartSeries *marks = chart->Series(EchoListMarks);
    ASSERT_EQ(marks->Count(), 2);
    TChartAxis *axis = chart->BottomAxis();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(list->GetItem(i)->DistValue(), distances[i], 1e-4);
        // Both distances go through the same axis, so the tolerance of 1.0 means one pixel at
        // whatever scale the chart has chosen.
        const double atPixel = axis->CalcPosValue(marks->XValue(i));
        EXPECT_NEAR(atPixel, axis->CalcPosValue(distances[i]), 1.0)
            << "marked at " << marks->XValue(i) << " m";
    }
    echo->close();
    EXPECT_TRUE(Dialogs.AllAnsweredAsScripted());
    Form.reset();
}

} // namespace k700echomarksonsimtest
