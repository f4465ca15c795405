// The acceptance suite's echo marks: the echo diagram of every echo family, opened from
// the device list, draws each echo of the simulated device's list at its distance on the
// chart's distance axis, within one pixel; the selected peak's mark lies on the echo
// map's peak (in every example the selected echo is the map's highest peak); and every
// threshold point lies within the distance axis, where the user can drag it.
// In a diagram that edits the threshold curve, each mask the device holds is drawn, and
// after the diagram's read, the mid point dragged straight up on the chart and "Apply
// Threshold settings", each threshold frame written holds every field as the frame read
// but the mid point's level.

#include "AcceptanceFixture.h"

#include "BaseListMapWForm.h"
#include "Chart.h"
#include "ChartAxis.h"
#include "ChartSeries.h"
#include "DevHartGeneric.h"
#include "EchoInfoStorageHolder.h"
#include "HARTFrame.h"
#include "T400EchoListMapWForm.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"
#include "ThresholdSettings.h"
#include "ThresholdSettingsItems.h"
#include "ThresholdFrames.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace acceptanceechotest {

using acceptance::ThresholdFrameOf;
using acceptance::TThresholdFrame;
using acceptance::TThresholdRepliesHeard;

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

// In a diagram that edits the threshold curve: its read (Refresh), editing switched on,
// the mid point dragged straight up, Apply; each frame written against the frame read.
void CheckThresholdFramesAsRead(acceptance::TAcceptanceOnSim &aSuite, const acceptance::TExampleDevice &aDevice,
                                TBaseListMapWForm *aEcho)
{
    using acceptance::TReceivedRequest;
    THartSimulator &sim = aSuite.Sim;
    auto *echo = dynamic_cast<TT400EchoListMapWForm *>(aEcho);
    if (!echo || !echo->Variant().EditingUi)
        return;
    SCOPED_TRACE("threshold frames");
    TEchoInfoStorageHolder *storage = echo->EchoInfoStorageHolder();
    const THartSimDevice before = sim.Device(aDevice.SimIndex);
    std::vector<TThresholdFrame> read;
    {
        TThresholdRepliesHeard heard(sim, aDevice.SimIndex);
        echo->ExecuteRefresh();
        ASSERT_TRUE(testutil::waitFor([&] { return !heard.Frames().empty(); }, 20000)) << "no threshold set read";
        ASSERT_TRUE(aSuite.Idle(30000));
        read = heard.Frames();
    }
    QCoreApplication::processEvents();
    echo->ThresholdEditEnabledGomb()->click();
    ASSERT_TRUE(echo->ClickEditOn());
    QCoreApplication::processEvents();
    echo->EchoListMapChart()->Repaint();

    // Each mask the device holds is drawn: its middle point stands at its distance.
    const TThresholdMapItems *map = storage->ThresholdMap();
    for (const auto &mask : read.back().Set.Masks) {
        if (mask.Distance == 0)
            continue;
        bool drawn = false;
        for (int32_t i = 0; i < map->Count(); ++i) {
            const TThresholdMapItem *p = map->GetItem(i);
            drawn = drawn || (p->TypeID() == 904 && std::abs(p->DistValue() - mask.Distance) < 0.05);
        }
        EXPECT_TRUE(drawn) << "the mask at " << mask.Distance << " is not drawn";
    }

    int mid = -1;
    for (int32_t i = 0; i < map->Count(); ++i)
        if (map->GetItem(i)->TypeID() == 701)
            mid = i;
    ASSERT_GE(mid, 0) << "no mid point drawn";
    TChartSeries *line = echo->ThresholdSeries();
    TChart *chart = echo->EchoListMapChart();
    const QPoint from(qRound(line->CalcXPos(mid)), qRound(line->CalcYPos(mid)));
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    ASSERT_TRUE(echo->ClickProgress()) << "the press did not pick the mid point";
    QTest::mouseMove(chart, from + QPoint(0, -30));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, from + QPoint(0, -30));
    QCoreApplication::processEvents();

    aSuite.ClearRequests();
    echo->ApplyThresholdSettingsGomb()->click();
    ASSERT_TRUE(testutil::waitFor([&] { return aSuite.Idle(10); }, 30000));
    QCoreApplication::processEvents();
    std::vector<TThresholdFrame> written;
    for (const TReceivedRequest &r : aSuite.Requests())
        if (r.SimIndex == aDevice.SimIndex)
            if (std::optional<TThresholdFrame> frame = ThresholdFrameOf(r.Command, r.Data, false))
                written.push_back(*frame);
    EXPECT_FALSE(written.empty()) << "Apply wrote no threshold frame";
    const TThresholdFrame &was = read.back();
    for (size_t w = 0; w < written.size(); ++w) {
        SCOPED_TRACE(testing::Message() << "frame written " << w + 1 << " of " << written.size());
        const TThresholdFrame &sent = written[w];
        EXPECT_NE(sent.Set.Points[1].AD, was.Set.Points[1].AD) << "the mid point's level dragged";
        THartSimK700ThresholdSet asRead = sent.Set;
        asRead.Points[1].AD = was.Set.Points[1].AD;
        for (const std::string &field : thresholdframe::FieldsChanged(was.Set, asRead))
            ADD_FAILURE() << "written otherwise than read: " << field;
        EXPECT_EQ(sent.Unit, was.Unit) << "the distance unit";
    }
    sim.ModifyDevice(aDevice.SimIndex, [&before](THartSimDevice &d) { d = before; });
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
        CheckThresholdFramesAsRead(*this, *device, echo);
        echo->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Idle(30000));
    }
}
