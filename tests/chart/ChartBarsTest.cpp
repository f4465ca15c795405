// Bar series drawn in one pass: the rectangles filled are those of drawing every bar
// one by one and merging the bars that start in one pixel column, whatever part of the
// series is in view.

#include "ChartTestUtil.h"

#include "ChartColors.h"
#include "ChartPlottables.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>

namespace {

// Every bar's own rectangle, in the series' order, merged as the chart merges them.
TChartShapes::TBarRects BarByBarRects(const TChartShapes &aShapes, const TChartSeries &aSeries)
{
    // Colours are kept in the order they first appear, which is also the order in which SameRects
    // compares them.
    TChartShapes::TBarRects byColour;
    const QRectF clip = aShapes.keyAxis()->axisRect()->rect();
    const double width = aShapes.BarWidthPixels();
    for (int i = 0; i < aSeries.Count(); ++i) {
        // Bars without a rectangle and bars outside the axis rectangle add nothing, not even an
        // empty colour group.
        const QRectF r = aShapes.BarRect(i, width);
        if (r.isNull() || !r.intersects(clip))
            continue;
        const TColor c = aSeries.PointColor(i);
        auto it = std::find_if(byColour.begin(), byColour.end(), [c](const auto &p) { return p.first == c; });
        if (it == byColour.end())
            it = byColour.insert(byColour.end(), {c, QVector<QRectF>()});
        QVector<QRectF> &rects = it->second;
        // Only the last rectangle of the same colour is looked at. Left edges 12.1 and 12.8 share
        // column 12 and are united, while 13.0 starts a new rectangle. The union keeps the smaller
        // left edge, which still lies in that column, so a third bar is compared correctly.
        if (!rects.isEmpty() && std::floor(rects.back().left()) == std::floor(r.left()))
            rects.back() = rects.back().united(r);
        else
            rects.append(r);
    }
    return byColour;
}

bool SameRects(const TChartShapes::TBarRects &a, const TChartShapes::TBarRects &b, std::string &why)
{
    if (a.size() != b.size()) {
        why = "colours " + std::to_string(a.size()) + " against " + std::to_string(b.size());
        return false;
    }
    for (std::size_t g = 0; g < a.size(); ++g) {
        // A message showing two equal counts means that the colours differ.
        if (a[g].first != b[g].first || a[g].second.size() != b[g].second.size()) {
            why = "group " + std::to_string(g) + ": " + std::to_string(a[g].second.size()) + " rectangles against "
                + std::to_string(b[g].second.size());
            return false;
        }
        for (int i = 0; i < a[g].second.size(); ++i) {
            // The members are compared one by one because QRectF's own == allows a small
            // tolerance.
            const QRectF &r = a[g].second[i], &s = b[g].second[i];
            // Exactly: the same pixels must be filled.
            if (r.x() != s.x() || r.y() != s.y() || r.width() != s.width() || r.height() != s.height()) {
                why = "group " + std::to_string(g) + " rectangle " + std::to_string(i);
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(ChartBars, OnePassFillsTheRectanglesOfDrawingBarByBar)
{
    struct Case
    {
        const char *Name;
        int Count;
        std::function<double(int)> X;
        std::function<void(TChartProbe &)> View;
        std::function<void(TChartSeries &)> Extra;
    };
    // Stand for the cases that keep the probe's own axis range or leave the points as added.
    const auto noView = [](TChartProbe &) {};
    const auto noExtra = [](TChartSeries &) {};
    // The X formulas shape the cases. In "unordered" the values climb to 3.70 at i = 10 and fall
    // back to 0.07 at i = 11. In "equal X values" the integer division gives i = 0, 1 and 2 the
    // same X of 1, and the next three 1.01.
    const Case cases[] = {
        {"fewer bars than pixels", 40, [](int i) { return i * 0.1; }, noView, noExtra},
        {"more bars than pixels", 4096, [](int i) { return i * 0.001; }, noView, noExtra},
        {"zoomed into the middle", 4096, [](int i) { return i * 0.001; },
         [](TChartProbe &p) { p.Chart->BottomAxis()->SetMinMax(1.3, 1.9); }, noExtra},
        {"zoomed, the axis inverted", 4096, [](int i) { return i * 0.001; },
         [](TChartProbe &p) {
             p.Chart->BottomAxis()->SetMinMax(0.2, 0.5);
             p.Chart->BottomAxis()->SetInverted(true);
         },
         noExtra},
        {"out of view", 500, [](int i) { return 10 + i * 0.01; }, noView, noExtra},
        {"unordered", 3000, [](int i) { return std::fmod(i * 0.37, 4.0); },
         [](TChartProbe &p) { p.Chart->BottomAxis()->SetMinMax(1, 3); }, noExtra},
        {"gaps and own colours, zoomed", 4096, [](int i) { return i * 0.001; },
         [](TChartProbe &p) { p.Chart->BottomAxis()->SetMinMax(0.5, 2.5); },
         [](TChartSeries &s) {
             // The step of 7 makes odd and even indices alternate: 0 is lime, 7 red, 14 lime, so
             // bars of three colours can meet in one pixel column.
             for (int i = 0; i < s.Count(); i += 7)
                 s.SetPointColor(i, i % 2 ? clRed : clLime);
             // A NaN value leaves a gap at 3, 53, 103 and so on.
             for (int i = 3; i < s.Count(); i += 50)
                 s.SetYValue(i, std::nan(""));
         }},
        {"equal X values", 600, [](int i) { return 1 + (i / 3) * 0.01; }, noView, noExtra},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TChartProbe p;
        c.View(p);
        TChartSeries *bars = p.Chart->AddSeries(TSeriesKind::Bar);
        bars->SetBarWidthPercent(1);
        // The values swing around this origin, between about -11 and 1 in the longer cases, so
        // bars extend to both sides of it.
        bars->SetOrigin(-5);
        for (int i = 0; i < c.Count; ++i)
            bars->AddXY(c.X(i), -5 + 6 * std::sin(i / 30.0));
        c.Extra(*bars);
        // Has to be taken before the series is switched off below, as this is the picture with the
        // bars.
        const QImage image = p.Grab();
        const auto *shapes = qobject_cast<TChartShapes *>(bars->Plottable());
        // Stops the test here, since the pointer is dereferenced on the next line.
        ASSERT_NE(shapes, nullptr);
        const TChartShapes::TBarRects drawn = shapes->VisibleBarRects();
        std::string why;
        EXPECT_TRUE(SameRects(drawn, BarByBarRects(*shapes, *bars), why)) << why;

        // The picture: the chart without the bars, with every bar rectangle filled on it.
        const QRect plot = shapes->keyAxis()->axisRect()->rect();
        // The rectangles in drawn are a copy, so hiding the series does not affect them.
        bars->SetActive(false);
        // Both images get one format, so that the pixel comparison is not disturbed by a
        // conversion.
        QImage reference = p.Grab().convertToFormat(image.format());
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&reference);
            painter.setClipRect(plot);
            // A pen would add an outline and make each rectangle larger than its fill.
            painter.setPen(Qt::NoPen);
            // The groups are painted in list order, so where colours overlap the later group
            // covers the earlier one.
            for (const auto &[colour, rects] : drawn) {
                painter.setBrush(ColorToQColor(colour));
                painter.drawRects(rects);
            }
        }
        // Inside the plot, clear of the axes' ticks drawn over it.
        const QRect inner = plot.adjusted(8, 8, -8, -8);
        int differing = 0;
        // QRect's bottom() and right() are the last pixels inside the rectangle, hence the <=.
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                differing += image.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

// The order of the X values is known as points come and go.
TEST(ChartBars, AscendingXIsFollowedThroughChanges)
{
    TChartProbe p;
    TChartSeries *s = p.Chart->AddSeries(TSeriesKind::Bar);
    // A series without points counts as ascending.
    EXPECT_TRUE(s->XAscending());
    s->AddXY(1, 1);
    // An equal X does not break the order; only a smaller one does.
    s->AddXY(1, 2);
    s->AddXY(2, 1);
    EXPECT_TRUE(s->XAscending());
    // 1.5 after 2 goes backwards.
    s->AddXY(1.5, 1);
    EXPECT_FALSE(s->XAscending());
    // Index 3 is the point just added. Without it the X values are 1, 1, 2 again, so the answer
    // must return to true and not stay false.
    s->Delete(3);
    EXPECT_TRUE(s->XAscending());
    s->AddNullXY(3);
    EXPECT_TRUE(s->XAscending()); // a null Y is a gap of the bars, not of the order
    // NaN cannot be ordered against its neighbour, so one such X ends the ascending order, unlike
    // the null Y above.
    s->SetXValue(0, std::nan(""));
    EXPECT_FALSE(s->XAscending());
    // Clearing must also drop the false left by the NaN.
    s->Clear();
    EXPECT_TRUE(s->XAscending());
}
