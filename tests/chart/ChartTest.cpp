/*
 * Checks charts at three levels: the values the model holds, the pixels the axes report, and the
 * colours found in a grabbed image. The drawing tests build a TChartProbe, add series and axes,
 * then call Grab, which repaints before it takes the picture. At turns a value pair into the pixel
 * to look at, so it is used once a Grab has laid out the plot with its current ranges. Tests of
 * ranges, scrolling and queued replots use a bare TChart and read its numbers. Mouse behaviour is
 * driven with QTest events on the widget, and callbacks record into locals what the chart reported
 * and when.
 */
#include "Chart.h"
#include "ChartColors.h"
#include "ChartPlottables.h"
#include "ChartTestUtil.h"
#include "ColorComboBox.h"
#include "ScriptedDialogService.h"
#include "DateTimeUtils.h"

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstring>
#include <string>
#include <gtest/gtest.h>

TEST(ChartColors, StoredValuesResolveAgainstThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    EXPECT_EQ(ColorToQColor(clBtnFace, palette), QColor(1, 2, 3));
    // The signed 32-bit reading of 0x8000000F. The number itself is pinned because stored settings
    // hold it, so a changed constant would make old values resolve differently.
    EXPECT_EQ(clBtnFace, -2147483633);
    // Red and navy together catch swapped channels: a swap would give (0, 0, 255) and (128, 0, 0).
    EXPECT_EQ(ColorToQColor(clRed, palette), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(clNavy, palette), QColor(0, 0, 128));
    EXPECT_FALSE(ColorToQColor(clNone, palette).isValid());
    EXPECT_EQ(QColorToColor(QColor(0, 255, 255)), clAqua);
}

TEST(Chart, DateTimeXValuesReadBackBitIdentical)
{
    TChart chart;
    TChartSeries *s = chart.AddSeries(TSeriesKind::Line);
    chart.BottomAxis()->SetDateTime(true);
    // Near 45000 a double advances in steps of about 7e-12, so a conversion to another unit and
    // back can change the last bits. The comparison by memcmp would see that where a comparison
    // with a tolerance would not.
    const TDateTime times[] = {EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), 45123.456789123456, Now()};
    for (TDateTime t : times)
        s->AddXY(t, 1.0);
    chart.Repaint();
    auto *graph = static_cast<QCPGraph *>(s->Plottable());
    for (int i = 0; i < 3; ++i) {
        const double model = s->XValue(i);
        EXPECT_EQ(std::memcmp(&times[i], &model, sizeof(double)), 0) << i;
        // The second time is earlier than the first, and QCustomPlot keeps graph data sorted by
        // key, while the model is read in the order of adding. The drawn key is therefore searched
        // for in the whole graph and not expected at index i.
        bool drawn = false;
        for (int k = 0; k < graph->data()->size(); ++k)
            drawn = drawn || std::memcmp(&times[i], &graph->data()->at(k)->key, sizeof(double)) == 0;
        EXPECT_TRUE(drawn) << i;
    }
}

TEST(Chart, StairsAndNullGapsAreDrawnAsSteps)
{
    TChartProbe p;
    TChartSeries *stairs = p.Chart->AddSeries(TSeriesKind::Line);
    stairs->SetColor(clBlue);
    // A pen three pixels wide keeps the probe on the line even though At cuts positions down to
    // whole pixels.
    stairs->SetPenWidth(3);
    stairs->SetStairs(true);
    // Drawn as a step, the line stays at 0 until x = 1 and then drops to -8. A straight line
    // between the two points would pass through (0.5, -4), which is the pixel probed for no blue.
    stairs->AddXY(0, 0);
    stairs->AddXY(1, -8);
    TChartSeries *gap = p.Chart->AddSeries(TSeriesKind::FastLine);
    gap->SetColor(clRed);
    gap->SetPenWidth(3);
    // The null point has drawn neighbours at 2.5 and 3.5 on the same height, so a line that merely
    // skipped it would still colour the pixel at x = 3.
    for (double x : {2.0, 2.5, 3.0, 3.5, 4.0})
        x == 3.0 ? gap->AddNullXY(x) : gap->AddXY(x, -4);
    const QImage img = p.Grab();
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(0.5, 0)), Qt::blue));   // step holds the left value
    EXPECT_FALSE(TChartProbe::Near(img.pixelColor(p.At(0.5, -4)), Qt::blue)); // no diagonal
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(2.25, -4)), Qt::red));
    EXPECT_FALSE(TChartProbe::Near(img.pixelColor(p.At(3.0, -4)), Qt::red)); // the null point leaves a gap
}

TEST(Chart, DashedLinesLeaveGapsAndOwnPointColoursColourTheirSegment)
{
    TChartProbe p;
    TChartSeries *dashed = p.Chart->AddSeries(TSeriesKind::Line);
    EXPECT_EQ(dashed->PenStyle(), TSeriesPenStyle::Solid);
    dashed->SetColor(clRed);
    dashed->SetPenWidth(2);
    dashed->SetPenStyle(TSeriesPenStyle::Dash);
    dashed->AddXY(0, -2);
    dashed->AddXY(4, -2);
    TChartSeries *coloured = p.Chart->AddSeries(TSeriesKind::Line);
    coloured->SetColor(clBlue);
    coloured->SetPenWidth(3);
    coloured->AddXY(0, -8);
    coloured->AddXY(2, -8);
    // A point's own colour applies to the segment that ends in it: 2 to 4 turns red, while 0 to 2
    // keeps the series' blue. The probes at x = 1 and x = 3 sit in the middle of each.
    coloured->AddXY(4, -8, QString(), clRed);
    const QImage img = p.Grab();
    int red = 0, other = 0;
    const int y = p.At(0, -2).y();
    // Walks along the line a little inside both ends and sorts each column into red or not red. A
    // solid line would leave other at 0, a missing line would leave red at 0.
    for (int x = p.At(0.5, -2).x(); x < p.At(3.5, -2).x(); ++x) {
        bool hit = false;
        // The drawn row may differ by a pixel from the truncated one, so a column counts as red if
        // any of three rows is.
        for (int dy = -1; dy <= 1; ++dy)
            hit = hit || TChartProbe::Near(img.pixelColor(x, y + dy), Qt::red);
        hit ? ++red : ++other;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(other, 0); // the dashes have gaps
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(1, -8)), Qt::blue));
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(3, -8)), Qt::red));
}

TEST(Chart, DownTrianglesAndOwnBarColours)
{
    TChartProbe p;
    TChartSeries *tri = p.Chart->AddSeries(TSeriesKind::Point);
    tri->SetPointerStyle(TPointerStyle::DownTriangle);
    tri->SetPointerSize(8);
    tri->AddXY(0.5, -2, QString(), clRed);
    TChartSeries *bars = p.Chart->AddSeries(TSeriesKind::Bar);
    bars->SetBarWidthPercent(50);
    // The origin equals the left axis's minimum, so the bars fill the plot from its floor up to -6
    // and the probes at -9 fall halfway up.
    bars->SetOrigin(-12);
    bars->AddXY(1.5, -6, QString(), clRed);
    bars->AddXY(2.5, -6, QString(), clLime);
    bars->AddXY(3.5, -6, QString(), clBlue);
    const QImage img = p.Grab();
    const QPoint c = p.At(0.5, -2);
    // Counts red pixels in 25 columns centred on the point. Widget y grows downwards, so a
    // negative dy is a row above the point.
    auto redInRow = [&](int dy) {
        int n = 0;
        for (int dx = -12; dx <= 12; ++dx)
            n += TChartProbe::Near(img.pixelColor(c + QPoint(dx, dy)), Qt::red) ? 1 : 0;
        return n;
    };
    EXPECT_GT(redInRow(-4), 2 * redInRow(5)); // wide side up, tip down
    // Shows that row 5 still crosses the marker; otherwise the ratio above would also hold for a
    // marker that ends before that row.
    EXPECT_GT(redInRow(5), 0);
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(1.5, -9)), Qt::red));
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(2.5, -9)), Qt::green, 60));
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(3.5, -9)), Qt::blue));
}

TEST(Chart, BarStartsAtItsOrigin)
{
    TChartProbe p;
    TChartSeries *bars = p.Chart->AddSeries(TSeriesKind::Bar);
    bars->SetColor(clBlue);
    bars->SetBarWidthPercent(20);
    // The bar covers only -10.5 to -10. One drawn from 0 would colour -9.5, and one drawn from the
    // axis's floor at -12 would colour -11.
    bars->SetOrigin(-10.5);
    bars->AddXY(2, -10);
    const QImage img = p.Grab();
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(p.At(2, -10.25)), Qt::blue));
    EXPECT_FALSE(TChartProbe::Near(img.pixelColor(p.At(2, -9.5)), Qt::blue));
    EXPECT_FALSE(TChartProbe::Near(img.pixelColor(p.At(2, -11)), Qt::blue));
}

TEST(Chart, CustomAxesSitTheirPixelsOutsideThePlot)
{
    TChartProbe p;
    // Custom axes at 55 and 110 pixels need room to the left of the plot, and the margin of 160
    // gives the outer one that room.
    p.Chart->SetMarginLeft(160);
    TChartAxis *a = p.Chart->AddCustomAxis();
    TChartAxis *b = p.Chart->AddCustomAxis();
    // Negative pixels lie outside the plot, counted from its left edge. The axes hold exactly
    // these distances here because nothing nearer the plot reaches that far.
    a->SetPositionPixels(-55);
    b->SetPositionPixels(-110);
    a->SetAxisColor(clRed);
    b->SetAxisColor(clRed);
    const QImage img = p.Grab();
    const QRect plot = p.Chart->ChartRect();
    EXPECT_EQ(a->PixelPosition(), plot.left() - 55);
    EXPECT_EQ(b->PixelPosition(), plot.left() - 110);
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(b->PixelPosition(), plot.center().y()), Qt::red));
    EXPECT_GE(plot.left(), 160);
}

TEST(Chart, VerticalCustomAxesStandBeyondTheTitleOfTheAxesNearerThePlot)
{
    // A trend's PV axis with wide labels and a title, and the SV and TV axes asked for
    // 55 and 110 pixels beside the plot on the same side: each axis line stands beyond
    // the labels and title nearer the plot. With the standard axis hidden the first
    // keeps its pixels.
    for (const bool right : {false, true}) {
        for (const bool standardShown : {true, false}) {
            SCOPED_TRACE(std::string(right ? "right" : "left") + (standardShown ? ", shown" : ", hidden"));
            TChartProbe p;
            TChartAxis *standard = right ? p.Chart->RightAxis() : p.Chart->LeftAxis();
            // A wide range with three decimals makes the labels long, so the standard axis takes
            // up much of the space the next one asked for.
            standard->SetMinMax(-12345.678, 12345.678);
            standard->SetLabelsFormat(QStringLiteral("0.000"));
            standard->SetTitle(QStringLiteral("PV [m3]"));
            standard->SetVisible(standardShown);
            TChartAxis *sv = p.Chart->AddCustomAxis(false, right);
            TChartAxis *tv = p.Chart->AddCustomAxis(false, right);
            for (TChartAxis *axis : {sv, tv}) {
                axis->SetMinMax(0, 100);
                axis->SetTitle(axis == sv ? QStringLiteral("SV") : QStringLiteral("TV"));
            }
            // Asked for in the other order than they were made.
            tv->SetPositionPixels(-110);
            sv->SetPositionPixels(-55);
            p.Grab();
            const QRect plot = p.Chart->ChartRect();
            // Reach is measured from the plot's edge to the outer end of the axis's labels and
            // title, not from the axis's own line. That makes it comparable with distance for
            // another axis, and with the widget's edge further down.
            const auto reach = [](TChartAxis *a) { return static_cast<TChartQcpAxis *>(a->QcpAxis())->Reach(); };
            // Distance outwards from the plot, positive on both sides, so the same checks serve
            // the left and the right axes.
            const auto distance = [&](TChartAxis *a) {
                return right ? a->PixelPosition() - plot.right() : plot.left() - a->PixelPosition();
            };
            if (standardShown)
                EXPECT_GT(distance(sv), reach(standard));
            else
                EXPECT_EQ(distance(sv), 55);
            EXPECT_GT(distance(tv), reach(sv));
            // The asked pixels are a lower limit: an axis is pushed further out when something is
            // in its way, but not drawn in closer.
            EXPECT_GE(distance(tv), 110);
            // The widget leaves room for the outer axis's labels and title.
            if (right)
                EXPECT_LE(plot.right() + reach(tv), p.Chart->width());
            else
                EXPECT_GE(plot.left() - reach(tv), 0);
        }
    }
}

TEST(Chart, HorizontalCustomAxisLabelsLieBeyondTheBottomAxisTitle)
{
    // Two labelled axes asked for 20 and 50 pixels below the plot, under a bottom axis
    // with labels and a title: each starts beyond what lies before it. With the
    // bottom axis hidden, the first one keeps its pixels.
    for (const bool bottomShown : {true, false}) {
        SCOPED_TRACE(bottomShown);
        TChartProbe p;
        p.Chart->BottomAxis()->SetTitle(QStringLiteral("Distance [m]"));
        p.Chart->BottomAxis()->SetVisible(bottomShown);
        TChartAxis *blue = p.Chart->AddCustomAxis(true);
        TChartAxis *red = p.Chart->AddCustomAxis(true);
        for (TChartAxis *axis : {blue, red}) {
            axis->SetMinMax(0, 4);
            // With the titles off, the labels alone decide how far each of these axes reaches.
            axis->SetTitleVisible(false);
            axis->AddItem({2.5, QStringLiteral("Zero-level Distance"), clBlue, true});
        }
        blue->SetPositionPixels(-20);
        red->SetPositionPixels(-50);
        p.Grab();
        auto *bottom = static_cast<TChartQcpAxis *>(p.Chart->BottomAxis()->QcpAxis());
        auto *first = static_cast<TChartQcpAxis *>(blue->QcpAxis());
        const int plotBottom = p.Chart->ChartRect().bottom();
        if (bottomShown)
            EXPECT_GT(blue->PixelPosition(), plotBottom + bottom->Reach());
        else
            EXPECT_EQ(blue->PixelPosition(), plotBottom + 20);
        EXPECT_GT(red->PixelPosition(), plotBottom + first->Reach());
        EXPECT_GE(red->PixelPosition(), plotBottom + 50);
        // The widget leaves room for the outer labels.
        EXPECT_LE(plotBottom + static_cast<TChartQcpAxis *>(red->QcpAxis())->Reach(), p.Chart->height());
    }
}

// A mark over a point near the top of the plot goes below it; near a side it moves in.
TEST(Chart, MarksStayInsideThePlot)
{
    const QRectF plot(10, 10, 400, 300);
    const QSizeF text(60, 14);
    // Expected sides for a box 18 high in a plot starting at y = 10. At y = 15 only 5 pixels are
    // free above, so the box goes below. At x = 12 a centred box 66 wide would start at -21 and
    // has to move right. The last row needs both: 10 pixels above, and a centred box would end at
    // 441, beyond the edge at 410.
    const struct
    {
        QPointF Point;
        bool Above;
    } rows[] = {{{200, 200}, true}, {{200, 15}, false}, {{12, 200}, true}, {{408, 20}, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Point.x());
        const QRectF box = ChartMarkBox(row.Point, text, 8, plot);
        EXPECT_TRUE(plot.contains(box)) << box.x() << " " << box.y();
        // This and the next check demand that the box lies wholly on one side of the point, so it
        // can't cover the point it marks.
        EXPECT_EQ(box.bottom() <= row.Point.y(), row.Above);
        EXPECT_EQ(box.top() >= row.Point.y(), !row.Above);
        // The box is the text size plus 6 in width and 4 in height; moving it must not shrink it.
        EXPECT_EQ(box.size(), QSizeF(66, 18));
    }
}

TEST(Chart, PercentBandsMapTheirRangeOntoTheirEdges)
{
    std::vector<double> many; // bands lower than an axis rect's default minimum
    // 24 edges give 23 bands of about 4.35 percent, less than 22 pixels each in a chart 500 pixels
    // high.
    for (int i = 0; i <= 23; ++i)
        many.push_back(100.0 / 23 * i);
    for (const std::vector<double> &edges : {std::vector<double>{0, 33.33, 66.67, 100},
                                             std::vector<double>{0, 25, 50, 75, 100}, many}) {
        TChartProbe p;
        std::vector<TChartAxis *> bands;
        // Neighbouring bands share an edge, so n edges make n - 1 bands. Comparing i + 1 with the
        // size avoids subtracting from an unsigned number.
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            TChartAxis *axis = p.Chart->AddCustomAxis();
            axis->SetMinMax(0, 1);
            axis->SetStartEndPositions(edges[i], edges[i + 1]);
            TChartSeries *s = p.Chart->AddSeries(TSeriesKind::Line);
            s->SetVertAxis(axis);
            s->AddXY(1, 0);
            bands.push_back(axis);
        }
        p.Grab();
        const QRect plot = p.Chart->ChartRect();
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // A band's edges are whole pixels.
            EXPECT_NEAR(bands[i]->CalcPosValue(1), plot.top() + plot.height() * edges[i] / 100, 3.0);
            EXPECT_NEAR(bands[i]->CalcPosValue(0), plot.top() + plot.height() * edges[i + 1] / 100, 3.0);
        }
    }
}

TEST(Chart, StackedBandsKeepTheirLabelsInsideTheirOwnBand)
{
    // Bands lower than two labels: each band's 0 and 1 would meet the next band's. At the
    // lower height a band is lower than two labels of the chart's font.
    const int count = 23;
    // Divided among 23 bands, these heights leave at most about 30 and 26 pixels for each.
    for (int height : {700, 600}) {
        SCOPED_TRACE(height);
        TChartProbe p;
        p.Chart->resize(800, height);
        std::vector<TChartAxis *> bands;
        for (int i = 0; i < count; ++i) {
            TChartAxis *axis = p.Chart->AddCustomAxis();
            axis->SetMinMax(0, 1);
            // A step of 1 puts ticks on whole values only: 0 and 1 at first, and -1, 0 and 1 after
            // the range is widened below.
            axis->SetIncrement(1);
            axis->SetStartEndPositions(100.0 / count * i, 100.0 / count * (i + 1));
            TChartSeries *s = p.Chart->AddSeries(TSeriesKind::Line);
            s->SetVertAxis(axis);
            s->AddXY(1, i % 2);
            bands.push_back(axis);
        }
        // Every band shows its two end labels, top first as asked, inside the band; no two
        // labels of the chart meet.
        auto expectLabels = [&](const QString &bottom, const QString &top) {
            // Grab comes first because the label places belong to the last layout. The ASSERT
            // checks leave only this lambda, so the test goes on after a failure in it.
            p.Grab();
            std::vector<QRect> placed;
            for (TChartAxis *band : bands) {
                auto *axis = qobject_cast<TChartQcpAxis *>(band->QcpAxis());
                ASSERT_NE(axis, nullptr);
                const QVector<TChartQcpAxis::TLabelPlace> places = axis->LabelPlaces();
                ASSERT_EQ(places.size(), 2);
                // LabelPlaces lists the lower value first, which is the lower label on screen.
                EXPECT_EQ(places[0].Text, bottom);
                EXPECT_EQ(places[1].Text, top);
                for (const TChartQcpAxis::TLabelPlace &place : places) {
                    EXPECT_GE(place.Rect.top(), axis->axisRect()->top());
                    EXPECT_LE(place.Rect.bottom(), axis->axisRect()->bottom());
                    EXPECT_LT(place.Rect.right(), p.Chart->ChartRect().left()) << "left of the plot";
                    placed.push_back(place.Rect);
                }
                EXPECT_LE(places[1].Rect.bottom(), places[0].Rect.top());
            }
            // Compares each pair once, 46 labels in all, so labels of neighbouring bands are
            // covered as well as the two within a band.
            for (std::size_t i = 0; i < placed.size(); ++i)
                for (std::size_t k = i + 1; k < placed.size(); ++k)
                    EXPECT_FALSE(placed[i].intersects(placed[k])) << i << " " << k;
        };
        expectLabels(QStringLiteral("0"), QStringLiteral("1"));
        // An automatic band over a constant 0 spans -1..1: the 0 between the ends is left out.
        for (TChartAxis *band : bands)
            band->SetMinMax(-1, 1);
        expectLabels(QStringLiteral("-1"), QStringLiteral("1"));
        // Only the label of the middle value is dropped; its tick stays, so the axis still has
        // three.
        EXPECT_EQ(bands[0]->QcpAxis()->tickVector().size(), 3);
    }
}

TEST(Chart, LabelItemsReplaceTheAutomaticLabels)
{
    TChartProbe p;
    TChartAxis *axis = p.Chart->AddCustomAxis(true);
    axis->SetMinMax(0, 4);
    // The items are added with 2.5 before 1, yet the ticks below come out in rising order, each
    // with its own text. The carriage return in the second text becomes a line feed.
    axis->AddItem({2.5, QStringLiteral("Max. Distance"), clBlue, true});
    axis->AddItem({1, QStringLiteral("Dead zone\r(Min. Distance)"), clBlue, true});
    p.Grab();
    EXPECT_EQ(axis->QcpAxis()->tickVector(), (QVector<double>{1, 2.5}));
    EXPECT_EQ(axis->QcpAxis()->tickVectorLabels(),
              (QVector<QString>{QStringLiteral("Dead zone\n(Min. Distance)"), QStringLiteral("Max. Distance")}));
    // Without items the axis goes back to ticks of its own, which on 0 to 4 are more than the two
    // items gave.
    axis->ClearItems();
    p.Grab();
    EXPECT_GT(axis->QcpAxis()->tickVector().size(), 2);
}

TEST(Chart, LegendClickSwitchesTheSeriesThenReports)
{
    TChartProbe p;
    p.Chart->SetLegendVisible(true);
    TChartSeries *a = p.Chart->AddSeries(TSeriesKind::Line);
    a->SetTitle(QStringLiteral("PV"));
    p.Chart->AddSeries(TSeriesKind::Line)->SetTitle(QStringLiteral("Current"));
    // Starts as true, so a false afterwards can only come from a callback that ran once the series
    // was already switched off.
    bool activeWhenReported = true;
    int reports = 0;
    p.Chart->OnClickLegend = [&](QObject *) {
        ++reports;
        activeWhenReported = a->Active();
    };
    p.Grab();
    // Item 0 is the series added first. Its rectangle exists only after a layout, hence the Grab
    // before it.
    const QPoint entry = p.Chart->legend->item(0)->outerRect().center();
    QTest::mouseClick(p.Chart.get(), Qt::LeftButton, Qt::NoModifier, entry);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(activeWhenReported);
    p.Grab();
    EXPECT_FALSE(a->Plottable()->visible());
}

TEST(Chart, ZoomByPercentAndUndoRestoresAutomaticAxes)
{
    TChart chart;
    chart.resize(600, 400);
    TChartSeries *s = chart.AddSeries(TSeriesKind::Line);
    s->AddXY(0, 0);
    s->AddXY(100, 10);
    chart.Repaint();
    // An ASSERT, since the numbers below all start from automatic ranges of 0 to 100 and 0 to 10.
    ASSERT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 100);
    // 105 moves each end inwards by 5 percent of the current range: 0 to 100 becomes 5 to 95, and
    // the left axis starts at 0.5.
    chart.ZoomPercent(105);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Minimum(), 5);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 95);
    EXPECT_DOUBLE_EQ(chart.LeftAxis()->Minimum(), 0.5);
    EXPECT_FALSE(chart.BottomAxis()->Automatic());
    // 95 moves each end outwards by 5 percent of the range now shown, 4.5 of 90, which gives 0.5
    // to 99.5. It therefore doesn't exactly reverse the step before.
    chart.ZoomPercent(95);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Minimum(), 0.5);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 99.5);
    chart.Repaint(); // a manual axis keeps its zoomed range
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 99.5);
    // One call goes back past both zoom steps, to the automatic state before the first.
    chart.UndoZoom();
    EXPECT_TRUE(chart.BottomAxis()->Automatic());
    EXPECT_TRUE(chart.LeftAxis()->Automatic());
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart.BottomAxis()->Maximum(), 100);
    EXPECT_FALSE(chart.Zoomed());
}

TEST(Chart, HorizontalZoomRectangleKeepsTheVerticalRange)
{
    TChartProbe p;
    p.Chart->SetZoomDirection(TZoomDirection::Horizontal);
    int zooms = 0;
    p.Chart->OnZoom = [&](QObject *) { ++zooms; };
    p.Grab();
    // The drag also covers 10 units vertically, so an unchanged left axis shows that the direction
    // setting discards that part.
    const QPoint from = p.At(1, 0), to = p.At(3, -10);
    QTest::mousePress(p.Chart.get(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(p.Chart.get(), (from + to) / 2);
    QTest::mouseMove(p.Chart.get(), to);
    QTest::mouseRelease(p.Chart.get(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(zooms, 1);
    // Mouse positions are whole pixels, and one pixel is a little over 0.005 units on this axis,
    // so the tolerance allows a few pixels.
    EXPECT_NEAR(p.Chart->BottomAxis()->Minimum(), 1, 0.02);
    EXPECT_NEAR(p.Chart->BottomAxis()->Maximum(), 3, 0.02);
    EXPECT_DOUBLE_EQ(p.Chart->LeftAxis()->Minimum(), -12);
    EXPECT_DOUBLE_EQ(p.Chart->LeftAxis()->Maximum(), 2);
}

TEST(Chart, ScrollingWithLimitCheckStopsAtTheData)
{
    TChart chart;
    TChartSeries *s = chart.AddSeries(TSeriesKind::Line);
    s->AddXY(0, 0);
    s->AddXY(100, 1);
    TChartAxis *bottom = chart.BottomAxis();
    bottom->SetMinMax(80, 90);
    // Unchecked, this would give 100 to 110. The check stops the upper end at the data's 100 and
    // keeps the width of 10; scrolling by -200 likewise ends at 0 to 10.
    bottom->Scroll(20, true);
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 90);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 100);
    bottom->Scroll(-200, true);
    EXPECT_DOUBLE_EQ(bottom->Minimum(), 0);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), 10);
    // Without the check the range may leave the data: 0 to 10 moves to -5 to 5.
    bottom->Scroll(-5, false);
    EXPECT_DOUBLE_EQ(bottom->Minimum(), -5);
}

TEST(Chart, HitTestAndCursorValues)
{
    TChartProbe p;
    TChartSeries *s = p.Chart->AddSeries(TSeriesKind::Point);
    s->AddXY(2, -5);
    s->AddXY(3, -1);
    p.Grab();
    const QPoint at = p.At(3, -1);
    // Clicked returns the index of a point close to the pixel, or -1. An offset of two pixels
    // across and one up still hits; 40 pixels do not.
    EXPECT_EQ(s->Clicked(at.x() + 2, at.y() - 1), 1);
    EXPECT_EQ(s->Clicked(at.x() + 40, at.y()), -1);
    EXPECT_NEAR(s->XScreenToValue(at.x()), 3, 0.01);
    // The vertical tolerance is wider because a pixel covers more there: 14 units over less than
    // 500 pixels is about 0.03 each.
    EXPECT_NEAR(s->YScreenToValue(at.y()), -1, 0.05);
    TChartSeries *clicked = nullptr;
    int index = -1;
    Qt::MouseButton button = Qt::NoButton;
    p.Chart->OnClickSeries = [&](QObject *, TChartSeries *series, int i, Qt::MouseButton b, Qt::KeyboardModifiers,
                                 int, int) {
        clicked = series;
        index = i;
        button = b;
    };
    QTest::mouseClick(p.Chart.get(), Qt::RightButton, Qt::NoModifier, p.At(2, -5));
    EXPECT_EQ(clicked, s);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(button, Qt::RightButton);
}

TEST(Chart, AutomaticEndsFitApartAndReplotsAreQueuedOncePerTurn)
{
    TChart chart;
    chart.resize(400, 300);
    TChartAxis *left = chart.LeftAxis();
    left->SetAutomatic(false);
    left->SetAutomaticMinimum(false);
    left->SetMinimum(-3);
    left->SetAutomaticMaximum(true);
    int draws = 0;
    chart.OnAfterDraw = [&](QObject *) { ++draws; };
    TChartSeries *s = chart.AddSeries(TSeriesKind::Line);
    // Lets replots queued by the setup run, and then clears the count, so that only draws caused
    // by the loop are counted.
    QApplication::processEvents();
    draws = 0;
    // The values run from 5 to 20. The automatic maximum follows them to 20, while the fixed
    // minimum stays at -3 rather than moving to 5.
    for (int i = 0; i < 100; ++i)
        s->AddXY(i, 5 + i % 16);
    EXPECT_TRUE(chart.ReplotQueued());
    QApplication::processEvents();
    // A second turn would reveal a replot queued by the first one; the count has to stay at 1.
    QApplication::processEvents();
    EXPECT_EQ(draws, 1);
    EXPECT_DOUBLE_EQ(left->Minimum(), -3);
    EXPECT_DOUBLE_EQ(left->Maximum(), 20);
}

TEST(ColorComboBox, OffersStoredColoursAndAsksForCustomOnes)
{
    TScriptedDialogService dialogs;
    TColorComboBox box;
    int changes = 0;
    box.OnChange = [&](QObject *) { ++changes; };
    box.SetSelected(clBtnFace);
    EXPECT_EQ(box.Selected(), clBtnFace);
    // Setting the colour from code doesn't report a change; only a user's choice does.
    EXPECT_EQ(changes, 0);
    const int custom = box.count() - 1;
    EXPECT_EQ(box.itemText(custom), QStringLiteral("Custom..."));
    dialogs.ExpectColor(QColor()); // cancelled: the colour stays
    // QComboBox emits activated for a user's choice, so emitting it by hand stands for picking the
    // entry.
    emit box.activated(custom);
    EXPECT_EQ(box.Selected(), clBtnFace);
    dialogs.ExpectColor(QColor(0x12, 0x34, 0x56));
    // The last index is read again and not taken from custom, so the step doesn't depend on the
    // list keeping its length.
    emit box.activated(box.count() - 1);
    EXPECT_EQ(box.Selected(), RGBToColor(0x12, 0x34, 0x56));
    // One change in total: the cancelled dialog reported none and the accepted one reported once.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

TEST(Chart, CrossHairIsDrawnOnTheOverlayWithoutAReplot)
{
    TChartProbe p;
    p.Grab();
    int draws = 0;
    p.Chart->OnAfterDraw = [&](QObject *) { ++draws; };
    const QPoint at = p.At(1, -6);
    p.Chart->SetCrossHair(true, at, clRed);
    // Grabs the widget directly. Grab of the probe would call Repaint, and the check that nothing
    // was replotted would lose its meaning.
    const QImage img = p.Chart->grab().toImage();
    // Probes each arm 30 pixels from the crossing, so both the horizontal and the vertical line
    // must be there.
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(at.x() + 30, at.y()), Qt::red));
    EXPECT_TRUE(TChartProbe::Near(img.pixelColor(at.x(), at.y() - 30), Qt::red));
    EXPECT_EQ(draws, 0);
    EXPECT_FALSE(p.Chart->ReplotQueued());
    p.Chart->SetCrossHair(false);
    EXPECT_FALSE(TChartProbe::Near(p.Chart->grab().toImage().pixelColor(at.x() + 30, at.y()), Qt::red));
}

// A long line is thinned once for its data and key range: a replot after a point moved, after
// points were added and after the key range changed draws the line as it now is.
TEST(Chart, LongLineRedrawsWhatChangedSinceTheLastReplot)
{
    TChartProbe p;
    TChartSeries *line = p.Chart->AddSeries(TSeriesKind::FastLine);
    line->SetColor(clBlue);
    constexpr int Points = 40000; // many points per pixel column
    // The keys run from 0 to just under 4 in steps of 0.0001, at least 50 points for each pixel
    // column.
    for (int i = 0; i < Points; ++i)
        line->AddXY(i * 4.0 / Points, -4);
    // The lambda below captures this image by reference, so each new Grab changes what it looks
    // at, and At follows the axis range of that moment.
    QImage img;
    // The line's row may lie one pixel off the value's truncated pixel.
    const auto blueAt = [&](double x, double y) {
        bool hit = false;
        for (int dy = -1; dy <= 1; ++dy)
            hit = hit || TChartProbe::Near(img.pixelColor(p.At(x, y) + QPoint(0, dy)), Qt::blue);
        return hit;
    };
    img = p.Grab();
    EXPECT_TRUE(blueAt(2, -4));
    img = p.Grab(); // the same replot again
    EXPECT_TRUE(blueAt(2, -4));
    // Only values change here; the keys and the number of points stay the same. Thinned points
    // kept on the strength of those alone would still draw the line at -4.
    for (int i = 0; i < Points; ++i)
        line->SetYValue(i, -8);
    img = p.Grab();
    EXPECT_TRUE(blueAt(2, -8));
    EXPECT_FALSE(blueAt(2, -4));
    // Appends keys from 4 to just under 8 and then moves the view onto them, so both the data and
    // the key range differ from the last replot.
    for (int i = 0; i < Points; ++i)
        line->AddXY(4 + i * 4.0 / Points, -2);
    p.Chart->BottomAxis()->SetMinMax(4, 8);
    img = p.Grab();
    EXPECT_TRUE(blueAt(6, -2));
    EXPECT_FALSE(blueAt(6, -8));
}
