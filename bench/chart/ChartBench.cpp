// Replot cost of the chart layer at trend and echo sizes; each must stay well
// under one frame (16 ms) in a Release build.
#include "Chart.h"
#include "DateTimeUtils.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<TChart> ChartBenchChart()
{
    auto chart = std::make_unique<TChart>();
    chart->resize(1280, 800);
    chart->SetTitleText(QStringLiteral("Measured values - Trend Diagram"));
    chart->BottomAxis()->SetDateTime(true);
    chart->BottomAxis()->SetDateTimeFormat(QStringLiteral("yyyy.MM.dd h:mm:ss"));
    chart->BottomAxis()->SetLabelsMultiLine(true);
    TChartSeries *trend = chart->AddSeries(TSeriesKind::Line);
    trend->SetTitle(QStringLiteral("PV"));
    const TDateTime t0 = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
    for (int i = 0; i < 1000000; ++i)
        trend->AddXY(t0 + i / double(SecsPerDay), std::sin(i / 500.0));
    TChartAxis *distance = chart->AddCustomAxis(true, true);
    TChartAxis *amplitude = chart->AddCustomAxis(false, true);
    for (int k = 0; k < 4; ++k) {
        TChartSeries *echo = chart->AddSeries(k < 2 ? TSeriesKind::Line : TSeriesKind::Bar);
        echo->SetHorizAxis(distance);
        echo->SetVertAxis(amplitude);
        echo->SetBarWidthPercent(1);
        for (int i = 0; i < 4096; ++i)
            echo->AddXY(i * 0.005, 20 * std::sin(i / (50.0 + k)) - 10);
        if (k == 1) {
            TChartSeries *bars = chart->AddSeries(TSeriesKind::Bar);
            bars->SetHorizAxis(distance);
            bars->SetVertAxis(amplitude);
            for (int i = 0; i < 4096; ++i)
                bars->AddXY(i * 0.005, 5 * std::cos(i / 40.0));
        }
    }
    chart->show();
    chart->Repaint();
    return chart;
}

void BM_ReplotTrendAndEchoes(benchmark::State &state)
{
    auto chart = ChartBenchChart();
    for (auto _ : state)
        chart->Repaint();
}
BENCHMARK(BM_ReplotTrendAndEchoes)->Unit(benchmark::kMillisecond);


void BM_AddPointThenReplot(benchmark::State &state)
{
    auto chart = ChartBenchChart();
    TChartSeries *trend = chart->Series(0);
    double t = trend->MaxXValue();
    for (auto _ : state) {
        t += 1.0 / SecsPerDay;
        trend->AddXY(t, 0.5);
        chart->Repaint();
    }
}
BENCHMARK(BM_AddPointThenReplot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
