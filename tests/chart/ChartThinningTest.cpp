// The line graph thins a long line from where pixel columns start and from block value
// ranges: the points must be exactly those QCustomPlot's walk over every point gives,
// whatever the data (NaN and infinite values, signed zeros, bursts and gaps, equal keys),
// the axis (reversed, a part of the data in view) and after points are appended.

#include "ChartTestUtil.h"

#include "ChartPlottables.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Both thinnings of the same points side by side.
struct TThinProbe : TChartLineGraph
{
    using TChartLineGraph::TChartLineGraph;
    QVector<QCPGraphData> Ours(qsizetype aFirst, qsizetype aLast) const
    {
        QVector<QCPGraphData> points;
        TChartLineGraph::getOptimizedLineData(&points, data()->constBegin() + aFirst, data()->constBegin() + aLast);
        return points;
    }
    QVector<QCPGraphData> Walked(qsizetype aFirst, qsizetype aLast) const
    {
        QVector<QCPGraphData> points;
        QCPGraph::getOptimizedLineData(&points, data()->constBegin() + aFirst, data()->constBegin() + aLast);
        return points;
    }
};

// Bit for bit: a NaN equals a NaN, 0.0 is not -0.0.
::testing::AssertionResult SamePoints(const QVector<QCPGraphData> &aOurs, const QVector<QCPGraphData> &aWalked)
{
    if (aOurs.size() != aWalked.size())
        return ::testing::AssertionFailure() << aOurs.size() << " points, the walk gives " << aWalked.size();
    for (qsizetype i = 0; i < aOurs.size(); ++i)
        if (std::bit_cast<quint64>(aOurs[i].key) != std::bit_cast<quint64>(aWalked[i].key)
            || std::bit_cast<quint64>(aOurs[i].value) != std::bit_cast<quint64>(aWalked[i].value))
            return ::testing::AssertionFailure() << "point " << i << ": " << aOurs[i].key << ", " << aOurs[i].value
                                                 << " where the walk gives " << aWalked[i].key << ", "
                                                 << aWalked[i].value;
    return ::testing::AssertionSuccess();
}

struct TThinningCase
{
    const char *Name;
    int Count;
    std::function<void(int, QRandomGenerator &, double &, double &)> Point; // index → key, value
    bool Reversed = false;
    double ViewFrom = 0, ViewTo = 1; // the key axis's range as parts of the keys' span
};

void PrintTo(const TThinningCase &aCase, std::ostream *aOut) { *aOut << aCase.Name; }

class ChartThinning : public ::testing::TestWithParam<TThinningCase>
{
};

TEST_P(ChartThinning, GivesThePointsOfQCustomPlotsWalk)
{
    const TThinningCase &c = GetParam();
    TChartProbe probe;
    probe.Chart->Repaint(); // lays out the plot: the key axis has its pixels
    TChartSeries *series = probe.Chart->AddSeries(TSeriesKind::Line);
    QCPAxis *key = series->Plottable()->keyAxis();
    auto *graph = new TThinProbe(series, key, series->Plottable()->valueAxis());
    graph->setAdaptiveSampling(true);
    QRandomGenerator random(1234);
    QVector<double> keys, values;
    for (int i = 0; i < c.Count; ++i) {
        double x = 0, y = 0;
        c.Point(i, random, x, y);
        keys << x;
        values << y;
    }
    graph->setData(keys, values, true);
    graph->DataChanged(false);
    const auto view = [&] {
        const double lo = graph->data()->constBegin()->key, hi = (graph->data()->constEnd() - 1)->key;
        key->setRange(lo + (hi - lo) * c.ViewFrom, lo + (hi - lo) * c.ViewTo);
        key->setRangeReversed(c.Reversed);
    };
    view();
    const qsizetype n = graph->data()->size();
    EXPECT_TRUE(SamePoints(graph->Ours(0, n), graph->Walked(0, n)));
    EXPECT_TRUE(SamePoints(graph->Ours(n / 7, n - n / 5), graph->Walked(n / 7, n - n / 5)));
    // A trend's cycle: one more point, a key range that follows it.
    for (int i = c.Count; i < c.Count + 70; ++i) {
        double x = 0, y = 0;
        c.Point(i, random, x, y);
        graph->addData(x, y);
        graph->DataChanged(true);
        view();
        const qsizetype count = graph->data()->size();
        ASSERT_TRUE(SamePoints(graph->Ours(0, count), graph->Walked(0, count))) << "after point " << i;
    }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartThinning,
    ::testing::Values(
        TThinningCase{"NoisyTrend", 200000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i / 86400.0;
                          y = std::sin(i / 500.0) + r.generateDouble() * 0.1;
                      }},
        TThinningCase{"NaNInfiniteAndSignedZeroValues", 60000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i;
                          const int kind = int(r.bounded(12));
                          y = kind == 0 ? NaN : kind == 1 ? Inf : kind == 2 ? -Inf : kind == 3 ? -0.0 : kind == 4 ? 0.0
                                                                                                    : r.bounded(5) - 2;
                      }},
        TThinningCase{"NaNRuns", 60000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i;
                          y = (i / 300) % 3 == 1 ? NaN : r.generateDouble();
                      }},
        TThinningCase{"BurstsGapsAndEqualKeys", 50000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          // bursts of 400 points on 40 keys, then a gap of many pixels
                          x = (i / 400) * 1000.0 + (i % 400) / 10;
                          y = r.generateDouble() * 100 - 50;
                      }},
        TThinningCase{"ReversedAxis", 80000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i * 0.5;
                          y = std::cos(i / 90.0) * (1 + r.generateDouble());
                      },
                      true},
        TThinningCase{"PartInView", 120000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = -5000 + i * 0.25;
                          y = r.generateDouble();
                      },
                      false, 0.3, 0.45},
        TThinningCase{"NaNKey", 30000,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i == 15000 ? NaN : i;
                          y = r.generateDouble();
                      }},
        TThinningCase{"FewerPointsThanPixels", 500,
                      [](int i, QRandomGenerator &r, double &x, double &y) {
                          x = i;
                          y = r.generateDouble();
                      }}),
    [](const ::testing::TestParamInfo<TThinningCase> &aInfo) { return std::string(aInfo.param.Name); });

} // namespace
