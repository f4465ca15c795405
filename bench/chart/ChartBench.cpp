// Replot cost of the chart layer with what a user's screen holds: a trend of a million
// points, four echo lines (echo map, threshold stairs, two more) and the bar series of the
// echo window (the echo bars with one selected in its own colour, the selected-echo
// series, the noise band). It must stay well under one frame (16 ms) in a Release build,
// and under 8 ms on the machine where the first figure was taken.
#include "Chart.h"
#include "DateTimeUtils.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int EchoPoints = 4096;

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
    const auto onEchoAxes = [&](TChartSeries *series) {
        series->SetHorizAxis(distance);
        series->SetVertAxis(amplitude);
        return series;
    };
    for (int k = 0; k < 4; ++k) {
        TChartSeries *echo = onEchoAxes(chart->AddSeries(k == 1 ? TSeriesKind::FastLine : TSeriesKind::Line));
        echo->SetPenWidth(k < 2 ? 2 : 1);
        echo->SetStairs(k == 1);
        for (int i = 0; i < EchoPoints; ++i)
            echo->AddXY(i * 0.005, 20 * std::sin(i / (50.0 + k)) - 10 + k);
    }
    TChartSeries *bars = onEchoAxes(chart->AddSeries(TSeriesKind::Bar));
    bars->SetColor(clBlue);
    bars->SetBarWidthPercent(1);
    for (int i = 0; i < EchoPoints; ++i)
        bars->AddXY(i * 0.005, 25 * std::abs(std::cos(i / 40.0)), QString(), i == 1234 ? clRed : clDefault);
    TChartSeries *selected = onEchoAxes(chart->AddSeries(TSeriesKind::Bar));
    selected->SetColor(clRed);
    selected->SetBarWidthPercent(1);
    TChartSeries *noise = onEchoAxes(chart->AddSeries(TSeriesKind::Shape));
    noise->SetColor(clSilver);
    noise->SetBrushColor(clSilver);
    noise->SetOutlineVisible(false);
    noise->AddXY(0, -2);
    noise->AddXY(EchoPoints * 0.005, 2);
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
