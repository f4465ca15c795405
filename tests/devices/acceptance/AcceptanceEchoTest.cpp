// The acceptance suite's echo marks: the echo diagram of every echo family, opened from
// the device list, draws each echo of the simulated device's list at its distance on the
// chart's distance axis, within one pixel; the selected peak's mark lies on the echo
// map's peak (in every example the selected echo is the map's highest peak); and every
// threshold point lies within the distance axis, where the user can drag it.

#include "AcceptanceFixture.h"

#include "BaseListMapWForm.h"
#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartGeneric.h"
#include "EchoInfoStorageHolder.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItems.h"

#include <cmath>
#include <vector>

namespace acceptanceechotest {

// One echo diagram: the example file, the device's tag and the distances of the echoes
// the simulated device lists, in the device's distance unit (metres in every example).
struct TEchoMarkRow
{
    const char *File;
    const char *Tag;
    std::vector<double> Distances;
};

// The echoes of the example files ("echo" of each device).
const std::vector<TEchoMarkRow> &EchoMarkRows()
{
    static const std::vector<TEchoMarkRow> rows = {
        {"t400.json", "TR-400", {3.6, 7.9}},
        {"t400.json", "TV-800", {3.6, 7.9}},
        {"t400.json", "HBV-2", {3.6, 7.9}},
        {"t400.json", "K50-TANK", {3.6, 7.9}},
        {"gl900.json", "GL-900", {5.2}},
        {"kx700pro.json", "KR-721", {7.8}},
        {"kx700pro.json", "KV-722", {6.9}},
        {"kmq700.json", "KMQ-710", {6.2}},
        {"k700.json", "KR-701", {6.6, 9.1}},
        {"k700.json", "KV-702", {1.2, 4.9, 8.0}},
        {"k700.json", "KX-703", {7.8}},
    };
    return rows;
}

// The map point nearest the selected peak's mark is the map's highest point or beside it.
void CheckSelectedPeakOnTheMapPeak(const TChartSeries &aMarks, const TChartSeries &aMap)
{
    int selected = -1;
    for (int i = 0; i < aMarks.Count(); ++i)
        if (aMarks.Label(i).contains(QLatin1String("Selected peak")))
            selected = i;
    ASSERT_GE(selected, 0) << "no mark of the selected peak";
    ASSERT_GT(aMap.Count(), 0);
    const double x = aMarks.XValue(selected);
    int highest = 0;
    int nearest = 0;
    for (int i = 1; i < aMap.Count(); ++i) {
        if (aMap.YValue(i) > aMap.YValue(highest))
            highest = i;
        if (std::abs(aMap.XValue(i) - x) < std::abs(aMap.XValue(nearest) - x))
            nearest = i;
    }
    EXPECT_LE(std::abs(nearest - highest), 1)
        << "the selected peak marked at " << x << ", the map's peak at " << aMap.XValue(highest);
}

// Each main point of the user's threshold set is on the threshold line within the
// distance axis, where the user can drag it.
void CheckThresholdPointsOnTheAxis(const TEchoInfoStorageHolder &aStorage, const TChartSeries &aLine,
                                   const TChartAxis &aAxis)
{
    const TBaseThresholdCurveDescriptorSettings *descriptor = aStorage.ThresholdCurveDescriptorSettings();
    if (!descriptor || aLine.Count() == 0) // the KR700 and KV700 draw their line without set points
        return;
    const TThresholdSettingsItems *points = descriptor->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
    for (int32_t i = 0; i < points->Count(); ++i) {
        const double x = points->GetItem(i)->DistValue();
        bool onTheLine = false;
        for (int k = 0; k < aLine.Count(); ++k)
            onTheLine = onTheLine || std::abs(aAxis.CalcPosValue(aLine.XValue(k)) - aAxis.CalcPosValue(x)) <= 1.0;
        EXPECT_TRUE(onTheLine && x >= aAxis.Minimum() && x <= aAxis.Maximum())
            << "threshold point " << i << " at " << x << ", the axis " << aAxis.Minimum() << " .. " << aAxis.Maximum()
            << ", the line to " << aLine.XValue(aLine.Count() - 1);
    }
}

} // namespace acceptanceechotest

void acceptance::TAcceptanceOnSim::CheckEchoMarks()
{
    using namespace acceptanceechotest;
    for (const TEchoMarkRow &row : EchoMarkRows()) {
        if (GetParam() != row.File)
            continue;
        const auto device = std::find_if(Devices.begin(), Devices.end(),
                                         [&](const TExampleDevice &d) { return d.Tag == QLatin1String(row.Tag); });
        ASSERT_NE(device, Devices.end()) << row.Tag;
        SCOPED_TRACE(Name(*device) + " echo diagram");
        TDev_HartGeneric *controller = Controller(device->Row);
        ASSERT_TRUE(RunRowCommand(QStringLiteral("Echo Diagram"), device->Row));
        auto *echo = dynamic_cast<TBaseListMapWForm *>(controller->EchoMapWin());
        ASSERT_NE(echo, nullptr);
        ASSERT_TRUE(Idle(30000));
        TEchoInfoStorageHolder *storage = echo->EchoInfoStorageHolder();
        ASSERT_NE(storage, nullptr);
        if (storage->EchoList()->Count() == 0) {
            echo->ExecuteRefresh();
            ASSERT_TRUE(testutil::waitFor([storage] { return storage->EchoList()->Count() > 0; }, 20000));
            ASSERT_TRUE(Idle(30000));
        }
        echo->resize(1200, 700);
        QCoreApplication::processEvents();
        TChart *chart = echo->EchoListMapChart();
        TChartSeries *marks = echo->EchoListTriangleSeries();
        TChartAxis *axis = chart->BottomAxis();
        ASSERT_EQ(marks->Count(), int(row.Distances.size()));
        for (int i = 0; i < marks->Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(axis->CalcPosValue(marks->XValue(i)), axis->CalcPosValue(row.Distances[size_t(i)]), 1.0)
                << "marked at " << marks->XValue(i) << ", listed at " << row.Distances[size_t(i)];
        }
        CheckSelectedPeakOnTheMapPeak(*marks, *echo->EchoMapSeries());
        CheckThresholdPointsOnTheAxis(*storage, *echo->ThresholdSeries(), *axis);
        echo->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Idle(30000));
    }
}
