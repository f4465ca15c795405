// Dense lines: a thin pen's pixels filled as runs, a wider pen's segments sent in batches;
// the pixels are those of QCustomPlot drawing the line segment by segment.

#include "ChartTestUtil.h"

#include "ChartPlottables.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

constexpr QRgb Ink = 0xff102030;
const QSize Device(400, 300);

// As QCustomPlot draws a line without antialiasing: each segment rounded to whole pixels,
// one call each, a NaN point leaving a gap.
QImage SegmentBySegment(const QVector<QPointF> &aLines, int aPenWidth = 1)
{
    QImage image(Device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(Ink), aPenWidth));
    for (int i = 1; i < aLines.size(); ++i) {
        const QPointF &a = aLines[i - 1], &b = aLines[i];
        if (std::isnan(a.x()) || std::isnan(a.y()) || std::isnan(b.x()) || std::isnan(b.y()))
            continue;
        painter.drawLine(QLineF(a, b).toLine());
    }
    return image;
}

QImage Batched(const QVector<QPointF> &aLines, int aPenWidth)
{
    QImage image(Device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(Ink), aPenWidth));
    painter.drawLines(ChartRoundedSegments(aLines));
    return image;
}

QImage Runs(const QVector<QRect> &aRuns)
{
    QImage image(Device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(Ink));
    painter.drawRects(aRuns);
    return image;
}

int DifferentPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A thinned trend: per pixel column its minimum a quarter and its maximum three quarters in,
// as QCustomPlot's adaptive sampling leaves a long line.
QVector<QPointF> ThinnedColumns(double aAmplitude, double aStep)
{
    QVector<QPointF> lines;
    for (int c = 5; c < 390; ++c) {
        const double a = 150 + aAmplitude * std::sin(c * aStep), b = 150 + aAmplitude * std::sin((c + 1) * aStep);
        lines.append(QPointF(c + 0.25, std::max(a, b)));
        lines.append(QPointF(c + 0.75, std::min(a, b)));
    }
    return lines;
}

QVector<QPointF> RandomPoints(int aCount, double aXStep, quint32 aSeed)
{
    QRandomGenerator random(aSeed);
    QVector<QPointF> lines;
    double x = 2;
    for (int i = 0; i < aCount && x < 398; ++i, x += aXStep * random.generateDouble())
        lines.append(QPointF(x, 2 + 296 * random.generateDouble()));
    return lines;
}

struct TLineCase
{
    const char *Name;
    QVector<QPointF> Lines;
};

} // namespace

TEST(ChartThinLinePixels, SamePixelsAsDrawingSegmentBySegment)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVector<QPointF> gap = ThinnedColumns(120, 1.7);
    gap[300] = QPointF(nan, nan);
    gap[301] = QPointF(gap[301].x(), nan);
    const TLineCase cases[] = {
        {"dense band", ThinnedColumns(120, 1.7)},
        {"slow wave", ThinnedColumns(100, 0.01)},
        {"flat line", ThinnedColumns(0, 1)},
        {"random points in every column", RandomPoints(2000, 0.4, 7)},
        {"random points a few columns apart", RandomPoints(300, 3, 11)},
        {"shallow and steep", {{10, 10}, {390, 12}, {391, 290}, {20, 289}, {20, 289}, {21, 150}, {380.6, 150.4}}},
        {"diagonals", {{10, 10}, {290, 290}, {300, 10}, {20, 290.5}, {20.5, 290.49}}},
        {"gap", gap},
        {"one point", {{50.2, 60.7}}},
    };
    for (const TLineCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QVector<QRect>> runs = ChartThinLinePixels(c.Lines, QRect(QPoint(0, 0), Device));
        ASSERT_TRUE(runs.has_value());
        EXPECT_EQ(DifferentPixels(SegmentBySegment(c.Lines), Runs(*runs)), 0);
        // Each pixel once: the runs do not overlap.
        QImage counted(Device, QImage::Format_Grayscale8);
        counted.fill(0);
        for (const QRect &r : *runs)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    counted.setPixel(x, y, qRgb(qGray(counted.pixel(x, y)) + 1, 0, 0));
        int overlapping = 0;
        for (int y = 0; y < Device.height(); ++y)
            for (int x = 0; x < Device.width(); ++x)
                overlapping += qGray(counted.pixel(x, y)) > 1;
        EXPECT_EQ(overlapping, 0);
        for (int width : {2, 3})
            EXPECT_EQ(DifferentPixels(SegmentBySegment(c.Lines, width), Batched(c.Lines, width)), 0) << width;
    }
}

TEST(ChartThinLinePixels, LeavesALineThatWouldBeClippedToThePainter)
{
    const QRect device(QPoint(0, 0), Device);
    EXPECT_FALSE(ChartThinLinePixels({{10, 10}, {20, -3}}, device).has_value());
    EXPECT_FALSE(ChartThinLinePixels({{10, 10}, {400.2, 20}}, device).has_value());
    EXPECT_FALSE(ChartThinLinePixels({{10, 10}, {20, std::numeric_limits<double>::infinity()}}, device).has_value());
}

// In the chart: a trend of more points than pixel columns shows the pixels QCustomPlot's
// own drawing of it shows (taken with a pen one step short of opaque, which it draws itself).
class ChartDenseLine : public ::testing::TestWithParam<int>
{
};

TEST_P(ChartDenseLine, ShowsAsQCustomPlotDrawsIt)
{
    TChartProbe probe;
    TChartSeries *trend = probe.Chart->AddSeries(TSeriesKind::Line);
    trend->SetColor(clBlack);
    trend->SetPenWidth(GetParam());
    for (int i = 0; i < 40000; ++i)
        trend->AddXY(i / 10000.0, -5 + 6 * std::sin(i / 37.0));
    probe.Chart->Repaint();
    const QImage runs = probe.Chart->grab().toImage();
    QPen pen = trend->Plottable()->pen();
    ASSERT_EQ(pen.color().alpha(), 255);
    pen.setColor(QColor(0, 0, 0, 254));
    trend->Plottable()->setPen(pen);
    probe.Chart->replot();
    const QImage own = probe.Chart->grab().toImage();
    ASSERT_EQ(runs.size(), own.size());
    int inked = 0, different = 0;
    for (int y = 0; y < runs.height(); ++y)
        for (int x = 0; x < runs.width(); ++x) {
            const bool a = qGray(runs.pixel(x, y)) < 128, b = qGray(own.pixel(x, y)) < 128;
            inked += a;
            different += a != b;
        }
    EXPECT_GT(inked, 20000);
    EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(PenWidths, ChartDenseLine, ::testing::Values(1, 2));
