/*
 * Builds three sample charts, a trend, an echo map and a marker diagram, and registers them as
 * gallery pages. Each builder sets up axes first, then attaches series and fills them with
 * computed curves, so a chart looks the same on each run. The builders share no state and return a
 * new chart without a parent, which the caller has to take over. They lie outside the unnamed
 * namespace, so other sources can call them as well.
 */
#include "Chart.h"
#include "DateTimeUtils.h"
#include "GalleryCharts.h"
#include "GalleryPages.h"

#include <cmath>

TChart *GalleryTrendChart()
{
    auto *chart = new TChart;
    chart->resize(1000, 560);
    chart->SetTitleText(QStringLiteral("Measured values - Trend Diagram"));
    // The 55 matches the -55 pixel position given to the two custom axes below, so a change to one
    // calls for the same change to the other.
    chart->SetMarginLeft(10 + 55);
    chart->SetMarginRight(10 + 55);
    TChartAxis *bottom = chart->BottomAxis();
    bottom->SetDateTime(true);
    bottom->SetDateTimeFormat(QStringLiteral("yyyy.MM.dd h:mm:ss"));
    bottom->SetLabelsMultiLine(true);
    // TDateTime counts in days, so 1 / SecsPerDay is one second.
    bottom->SetIncrement(1.0 / SecsPerDay);
    bottom->SetTitle(QStringLiteral("Elapsed Time"));
    bottom->SetTitleBold(true);
    chart->LeftAxis()->SetTitle(QStringLiteral("PV [m]"));
    chart->LeftAxis()->SetTitleColor(clRed);
    chart->LeftAxis()->SetTitleBold(true);
    TChartAxis *right = chart->RightAxis();
    right->SetVisible(true);
    right->SetTitle(QStringLiteral("Current [mA]"));
    right->SetTitleColor(clGreen);
    right->SetTitleBold(true);
    right->SetMinMax(0, 22);
    const QString names[] = {QStringLiteral("SV [°C]"), QStringLiteral("Level [m]")};
    const TColor colours[] = {clBlue, clFuchsia};
    const TDateTime t0 = EncodeDateTime(2024, 5, 6, 10, 0, 0, 0);
    // PV gets no SetVertAxis call, unlike the other three series. It and Current are added before
    // the loop, so the series order is PV, Current, SV, Level even though their points come last.
    TChartSeries *pv = chart->AddSeries(TSeriesKind::Line);
    pv->SetTitle(QStringLiteral("PV"));
    pv->SetPointerVisible(true);
    pv->SetPointerStyle(TPointerStyle::Diamond);
    pv->SetPointerSize(2);
    TChartSeries *current = chart->AddSeries(TSeriesKind::Line);
    current->SetTitle(QStringLiteral("Current"));
    current->SetColor(clGreen);
    current->SetVertAxis(right);
    // Each pass makes one axis and the series that is scaled on it, both in the same colour so
    // that they can be matched by eye.
    for (int k = 0; k < 2; ++k) {
        TChartAxisWName *axis = chart->AddCustomAxis(false, k == 1);
        axis->SetAxisName(QStringLiteral("Extra%1").arg(k));
        axis->SetTitle(names[k]);
        axis->SetTitleColor(colours[k]);
        axis->SetTitleBold(true);
        axis->SetAxisColor(colours[k]);
        axis->SetLabelsColor(colours[k]);
        axis->SetGridVisible(false);
        axis->SetPositionPixels(-55);
        TChartSeries *s = chart->AddSeries(TSeriesKind::Line);
        // Keeps the text before the first space, so "SV [°C]" on the axis becomes "SV" as the
        // series title.
        s->SetTitle(names[k].section(QLatin1Char(' '), 0, 0));
        s->SetColor(colours[k]);
        s->SetVertAxis(axis);
        for (int i = 0; i < 120; ++i)
            s->AddXY(t0 + i * 2.0 / SecsPerDay, k == 0 ? 20 + 5 * std::sin(i / 15.0) : 3 + 0.01 * i);
    }
    // 120 points, 2 seconds apart, cover 238 seconds. PV swings between 1.0 and 2.0 while the
    // current follows the same sine between 4 and 20, so PV 1.5 goes with 12 mA. That stays inside
    // the 0 to 22 range of the right axis.
    for (int i = 0; i < 120; ++i) {
        const TDateTime t = t0 + i * 2.0 / SecsPerDay;
        pv->AddXY(t, 1.5 + 0.5 * std::sin(i / 10.0));
        current->AddXY(t, 4 + 16 * (0.5 + 0.5 * std::sin(i / 10.0)));
    }
    return chart;
}

TChart *GalleryEchoChart()
{
    auto *chart = new TChart;
    chart->resize(900, 520);
    chart->SetTitleText(QStringLiteral("Device Echo map"));
    TChartAxis *bottom = chart->BottomAxis();
    bottom->SetTitle(QStringLiteral("Distance [m]"));
    bottom->SetLabelsFormat(QStringLiteral("0.###"));
    bottom->SetIncrement(0.001);
    bottom->SetMinMax(0, 8);
    chart->LeftAxis()->SetTitle(QStringLiteral("Amplitude [dB]"));
    chart->LeftAxis()->SetIncrement(0.01);
    chart->RightAxis()->SetMinMax(0, 22);
    const TColor gridColours[] = {clBlue, clRed};
    const Qt::PenStyle gridStyles[] = {Qt::DashDotDotLine, Qt::SolidLine};
    // These two axes serve as carriers for marked distances: title, line and ticks are off, and
    // the grid settings give each its own look. Their range must equal the bottom axis range of 0
    // to 8, or the items added below would appear at the wrong distance.
    for (int k = 0; k < 2; ++k) {
        TChartAxis *axis = chart->AddCustomAxis(true);
        axis->SetTitle(QStringLiteral("NO_VISIBLE_AXES"));
        axis->SetTitleVisible(false);
        axis->SetAxisLineVisible(false);
        axis->SetTicksVisible(false);
        axis->SetGridColor(gridColours[k]);
        axis->SetGridWidth(2);
        axis->SetGridStyle(gridStyles[k]);
        axis->SetPositionPixels(k == 0 ? -20 : -50);
        axis->SetMinMax(0, 8);
    }
    // The label repeats the position as plain text, so the number and the text must be changed
    // together.
    chart->CustomAxis(0)->AddItem({6.5, QStringLiteral("Max. Distance (P04=6.500m)"), clBlue, true});
    chart->CustomAxis(0)->AddItem({0.4, QStringLiteral("Dead zone\r(Close-end blocking, Min. Distance, P05=0.400m)"), clBlue, true});
    chart->CustomAxis(1)->AddItem({4.0, QStringLiteral("Assignment of 4 mA (P06=4.000m)"), clRed, true});
    TChartSeries *bars = chart->AddSeries(TSeriesKind::Bar);
    bars->SetTitle(QStringLiteral("Echo list"));
    bars->SetColor(clBlue);
    bars->SetBarWidthPercent(1);
    bars->SetTransparency(20);
    // The second peak has a level of 0, so a bar starting at zero would have no height. -30 is
    // also the lower edge of the noise area.
    bars->SetOrigin(-30);
    TChartSeries *map = chart->AddSeries(TSeriesKind::Line);
    map->SetTitle(QStringLiteral("Echo map"));
    map->SetColor(clBlue);
    map->SetPenWidth(2);
    TChartSeries *noise = chart->AddSeries(TSeriesKind::Shape);
    noise->SetTitle(QStringLiteral("Noise"));
    noise->SetColor(clGray);
    noise->SetTransparency(50);
    noise->SetOutlineVisible(false);
    // Two opposite corners describe the noise area: the full 0 to 8 distance, from -30 up to -12.
    noise->AddXY(0, -30);
    noise->AddXY(8, -12);
    TChartSeries *tri = chart->AddSeries(TSeriesKind::Point);
    tri->SetTitle(QStringLiteral("Echo list"));
    tri->SetColor(clBlue);
    tri->SetPointerStyle(TPointerStyle::DownTriangle);
    tri->SetMarks({true, true, true, 10, true});
    // 401 points in steps of 0.02 run from 0 to 8. Two bell curves, 40 high at 3.2 and 25 high at
    // 5.6, stand on a base of -25 with a ripple of at most 2.
    for (int i = 0; i <= 400; ++i) {
        const double x = i * 0.02;
        const double echo = 40 * std::exp(-std::pow((x - 3.2) / 0.15, 2)) + 25 * std::exp(-std::pow((x - 5.6) / 0.2, 2));
        map->AddXY(x, -25 + echo + 2 * std::sin(i * 0.7));
    }
    // The tops of the two bell curves without the ripple: -25 + 40 = 15 and -25 + 25 = 0. Moving a
    // peak in the curve means moving it here too.
    const double peaks[][2] = {{3.2, 15}, {5.6, 0}};
    for (int k = 0; k < 2; ++k) {
        // Gives "3.200 m" and "15.0 dB" for the first peak, plus the "Selected peak" line that
        // goes with its red colour.
        const QString label = QStringLiteral("%1 m\r%2 dB").arg(peaks[k][0], 0, 'f', 3).arg(peaks[k][1], 0, 'f', 1)
            + (k == 0 ? QStringLiteral("\rSelected peak") : QString());
        bars->AddXY(peaks[k][0], peaks[k][1], label, k == 0 ? clRed : clDefault);
        tri->AddXY(peaks[k][0], peaks[k][1], label, k == 0 ? clRed : clDefault);
    }
    return chart;
}

TChart *GalleryMarkersChart()
{
    auto *chart = new TChart;
    chart->resize(900, 480);
    chart->SetTitleText(QStringLiteral("Markers diagram"));
    chart->SetGradientVisible(true);
    chart->SetGradientStartColor(0x80FFFF);
    chart->SetGradientEndColor(clSilver);
    chart->SetLegendVisible(false);
    chart->LeftAxis()->SetVisible(false);
    chart->SetZoomDirection(TZoomDirection::Horizontal);
    chart->SetPanning(TPanningMode::Horizontal);
    TChartAxis *bottom = chart->BottomAxis();
    bottom->SetDateTime(true);
    bottom->SetDateTimeFormat(QStringLiteral("yyyy.MM.dd h:mm:ss"));
    bottom->SetLabelsMultiLine(true);
    bottom->SetTitle(QStringLiteral("Elapsed Time"));
    bottom->SetTitleBold(true);
    const QString captions[] = {QStringLiteral("Echo lost"), QStringLiteral("Over range"),
                                QStringLiteral("Simulation"), QStringLiteral("Hardware error")};
    const TColor colours[] = {clRed, clBlue, clGreen, clPurple};
    // Must match the length of captions and colours, which the loop indexes up to n - 1.
    const int n = 4;
    chart->SetMarginLeft(130);
    const TDateTime t0 = EncodeDateTime(2024, 5, 6, 10, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        TChartAxis *axis = chart->AddCustomAxis();
        axis->SetTitle(captions[i]);
        axis->SetTitleColor(colours[i]);
        axis->SetTitleBold(true);
        axis->SetTitleAngle(0);
        axis->SetAxisColor(colours[i]);
        axis->SetIncrement(1);
        axis->SetMinMax(0, 1);
        // Splits the height into equal bands, in percent: 0 to 25 for the first marker, 25 to 50
        // for the second, up to 75 to 100 for the last.
        axis->SetStartEndPositions(100.0 / n * i, 100.0 / n * (i + 1));
        TChartSeries *s = chart->AddSeries(TSeriesKind::Line);
        s->SetTitle(captions[i]);
        s->SetColor(colours[i]);
        s->SetPenWidth(2);
        // The signal has just the values 0 and 1, so steps show the moment of change where a plain
        // line would draw a slope.
        s->SetStairs(true);
        s->SetVertAxis(axis);
        // Integer division makes a square wave that differs per marker. Marker 0 is 0 for k = 0 to
        // 6 and 1 for k = 7 to 13; marker 3 switches after 16 samples. With 5 seconds between
        // samples, 60 of them span 295 seconds.
        for (int k = 0; k < 60; ++k)
            s->AddXY(t0 + k * 5.0 / SecsPerDay, ((k / (7 + 3 * i)) % 2) ? 1 : 0);
    }
    return chart;
}

namespace {

// Charts are widgets and cannot be built during static initialisation, so just the lambdas are
// registered here.
const bool ChartGalleryRegistered = AddGalleryPages({
    {QStringLiteral("chart-trend"), [] { return GalleryTrendChart(); }},
    {QStringLiteral("chart-echo"), [] { return GalleryEchoChart(); }},
    {QStringLiteral("chart-markers"), [] { return GalleryMarkersChart(); }},
});

} // namespace
