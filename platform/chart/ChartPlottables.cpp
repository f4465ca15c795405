/*
 * Paints a chart's contents through QCustomPlot: tick labels, axes, lines, bars, points, marks,
 * legend entries and the overlay. TChartShapes reads its points from the series at each draw,
 * while TChartLineGraph draws from the QCPGraph data and keeps a thinned copy of the line, which
 * stays right only if DataChanged is called after each change of the data. Opaque bars, and long
 * thin lines on the raster engine, are first reduced to whole-pixel rectangles and then filled
 * together. Where the conditions for such a shortcut do not hold, the code falls back to the
 * ordinary QCustomPlot or QPainter call.
 */
#include "ChartPlottables.h"

#include "Chart.h"
#include "ChartColors.h"
#include "DateTimeUtils.h"
#include "Format.h"
#include "FormatSettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Label steps of a date-time axis, in seconds.
constexpr std::array<double, 22> ChartTickerDateSteps{
    1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200,
    86400, 2 * 86400, 7 * 86400, 14 * 86400, 30 * 86400};

QString ChartTickerBreakLines(QString text)
{
    // The pair goes first; otherwise "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QColor ChartWithTransparency(QColor color, int transparency)
{
    // Transparency is a percentage: 0 gives alpha 255, 50 gives 127 and 100 gives 0. The clamp
    // covers values outside 0 to 100.
    color.setAlpha(std::clamp(255 * (100 - transparency) / 100, 0, 255));
    return color;
}

Qt::BrushStyle ChartBrushStyle(TBrushPattern pattern)
{
    switch (pattern) {
    case TBrushPattern::Solid: return Qt::SolidPattern;
    case TBrushPattern::Clear: return Qt::NoBrush;
    case TBrushPattern::Horizontal: return Qt::HorPattern;
    case TBrushPattern::Vertical: return Qt::VerPattern;
    case TBrushPattern::FDiagonal: return Qt::FDiagPattern;
    case TBrushPattern::BDiagonal: return Qt::BDiagPattern;
    case TBrushPattern::Cross: return Qt::CrossPattern;
    case TBrushPattern::DiagCross: return Qt::DiagCrossPattern;
    }
    // Reached just for a value outside the enumeration.
    return Qt::SolidPattern;
}

} // namespace

// ---- ticker ----

double TChartTicker::DateTimeStep(const QCPRange &range) const
{
    // Axis values count days and the step table counts seconds. One hour with a tick count of 5
    // asks for 720 s a step, and the first table entry not below that is 900 s.
    const double rawSeconds = range.size() * SecsPerDay / std::max(1, tickCount());
    // An increment stored as a fraction of a day may come back a hair above its whole seconds. The
    // factor 0.999999 below keeps 60 s from being passed over for 120 s in that case.
    const double minSeconds = FAxis->Increment() * SecsPerDay;
    for (double s : ChartTickerDateSteps)
        if (s >= rawSeconds && s >= minSeconds * 0.999999)
            return s / SecsPerDay;
    // Past the end of the table the step is 30 days, or the increment if that is longer.
    return std::max(ChartTickerDateSteps.back(), minSeconds) / SecsPerDay;
}

double TChartTicker::getTickStep(const QCPRange &range)
{
    if (FAxis->DateTime())
        return DateTimeStep(range);
    double step = QCPAxisTicker::getTickStep(range);
    // The increment is a lower limit: an automatic step of 0.5 is raised to an increment of 1,
    // while a step of 5 stays.
    const double inc = FAxis->Increment();
    if (inc > 0 && step < inc)
        step = inc;
    return step;
}

int TChartTicker::getSubTickCount(double tickStep)
{
    if (!FAxis->Items().empty() || FAxis->DateTime())
        return 0;
    return QCPAxisTicker::getSubTickCount(tickStep);
}

QVector<double> TChartTicker::createTickVector(double tickStep, const QCPRange &range)
{
    if (FAxis->Items().empty())
        return QCPAxisTicker::createTickVector(tickStep, range);
    QVector<double> ticks;
    // The items' values become the ticks, whatever the step is. They are sorted because
    // QCustomPlot trims ticks to the range by looking for a first and a last index, and the items
    // stand in the order they were added.
    for (const TChartAxisItem &item : FAxis->Items())
        ticks.append(item.Value);
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

QString TChartTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    QString text;
    // The exact comparison holds because createTickVector copied these very values into the ticks.
    // Two items at one value both show the first one's text. Item texts bypass the number formats,
    // the multi-line option and OnGetLabel.
    if (!FAxis->Items().empty()) {
        for (const TChartAxisItem &item : FAxis->Items())
            if (item.Value == tick)
                return ChartTickerBreakLines(item.Text);
        return QString();
    }
    const TFormatSettings &fs = TFormatSettings::Current();
    if (FAxis->DateTime()) {
        const QString format = FAxis->DateTimeFormat().isEmpty() ? QStringLiteral("h:mm:ss") : FAxis->DateTimeFormat();
        text = FormatDateTime(format, tick, fs);
    } else if (!FAxis->LabelsFormat().isEmpty()) {
        text = FormatFloat(FAxis->LabelsFormat(), tick, fs);
    } else {
        // Ticks are computed in steps, so the one meant as zero can come out as something like
        // 1e-17. Below a limit that grows with the maximum (1e-9 for a maximum of 1000) it is
        // written as 0.
        text = FloatToStr(std::abs(tick) < 1e-12 * std::max(1.0, std::abs(FAxis->Maximum())) ? 0.0 : tick, fs);
    }
    if (FAxis->LabelsMultiLine())
        text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    // Called last, so the handler sees the finished text, and blanks it puts in are not broken
    // into lines.
    if (FAxis->OnGetLabel)
        FAxis->OnGetLabel(FAxis, tick, text);
    return text;
}

// ---- axis rect ----

QVector<TChartQcpAxis::TLabelPlace> TChartQcpAxis::LabelPlaces() const
{
    // Works out where the labels of a vertical axis go so that they stay within its height: choose
    // a font, place each label at its tick, then drop those that overlap. A horizontal axis gets
    // an empty list.
    QVector<TLabelPlace> places;
    if (orientation() != Qt::Vertical)
        return places;
    const int spanTop = mAxisRect->top();
    const int spanBottom = mAxisRect->bottom();
    // A band lower than two labels takes a smaller font, so that its end labels fit.
    QFont font = mTickLabelFont;
    // A QFont is sized either in points or in pixels, and the other size reads -1, so both kinds
    // are handled. It stops at 6 points or 8 pixels and then returns false, which ends the loop
    // below.
    auto smaller = [&font] {
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() <= 6)
                return false;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() <= 8)
                return false;
            font.setPixelSize(font.pixelSize() - 1);
        }
        return true;
    };
    // The bottom of a rect is its last pixel, hence the + 1 for the height. In a band of 20 px a
    // font 13 px high needs 26 px for two labels and is reduced until its height is 10.
    if (tickVector().size() > 1)
        while (2 * QFontMetrics(font).height() > spanBottom + 1 - spanTop && smaller()) {
        }
    const QFontMetrics metrics(font);
    // The labels' edge nearest the axis, as QCustomPlot places it.
    const int gap = offset() + std::max(tickLengthOut(), 0) + tickLabelPadding();
    const QVector<double> ticks = tickVector();
    const QVector<QString> texts = tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < texts.size(); ++i) {
        // This measures line breaks too, so a label of several lines gets its full height.
        const QSize size = metrics.size(0, texts[i]);
        const int centre = qRound(coordToPixel(ticks[i]));
        // Centred on the tick, then pushed into the span: in rows 0 to 99 a label 14 high for a
        // tick at 99 starts at 86 instead of 92. The inner max keeps the upper limit from falling
        // below spanTop when the label is taller than the band; such a label starts at the top.
        const int top = std::clamp(centre - size.height() / 2, spanTop, std::max(spanTop, spanBottom + 1 - size.height()));
        // On the left the text ends at the gap, on the right it starts there; right() is the last
        // pixel inside the rect, so one is added.
        const int x = axisType() == atLeft ? mAxisRect->left() - gap - size.width() : mAxisRect->right() + 1 + gap;
        places.push_back({QRect(QPoint(x, top), size), texts[i], font});
    }
    // A band too low for all its labels keeps its end labels, then each inner one that
    // meets none already kept.
    QVector<int> order;
    if (!places.isEmpty())
        order << 0;
    if (places.size() > 1)
        order << int(places.size()) - 1;
    for (int i = 1; i + 1 < places.size(); ++i)
        order << i;
    std::vector<bool> kept(places.size(), false);
    // With five labels the order is 0, 4, 1, 2, 3. The first is kept in any case, the last if it
    // does not meet the first, and the inner ones compete for what is left.
    for (int i : order) {
        bool free = true;
        for (int k = 0; k < places.size() && free; ++k)
            free = !(kept[k] && places[k].Rect.intersects(places[i].Rect));
        kept[i] = free;
    }
    QVector<TLabelPlace> shown;
    // Collected by index again, so the result is in tick order whatever order the labels were
    // chosen in.
    for (int i = 0; i < places.size(); ++i)
        if (kept[i])
            shown.push_back(places[i]);
    return shown;
}

void TChartQcpAxis::draw(QCPPainter *painter)
{
    if (!FLabelsInSpan || !mTickLabels || orientation() != Qt::Vertical) {
        QCPAxis::draw(painter);
        return;
    }
    // QCustomPlot still lays the labels out (unseen), so the title keeps its place beyond them.
    const QColor color = mTickLabelColor;
    // The base class takes the label colour from this member, so it is changed for that one call.
    // Left transparent, it would also be read as the label colour at the next draw.
    mTickLabelColor = Qt::transparent;
    QCPAxis::draw(painter);
    mTickLabelColor = color;
    painter->setPen(color);
    const Qt::Alignment align = (axisType() == atLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (const TLabelPlace &place : LabelPlaces()) {
        painter->setFont(place.Font);
        painter->drawText(place.Rect, int(align), place.Text);
    }
}

TChartAxisRect::TChartAxisRect(TChart *chart) : QCPAxisRect(chart, false), FChart(chart)
{
    setMinimumMargins(QMargins(0, 0, 0, 0));
    // The rect is built without default axes so that its four standard axes are of the class
    // calculateAutoMargin works with. As the first axis on each side they get index 0, which
    // EnsurePlacement and the margin code count on.
    for (QCPAxis::AxisType type : {QCPAxis::atLeft, QCPAxis::atTop, QCPAxis::atRight, QCPAxis::atBottom})
        addAxis(type, new TChartQcpAxis(this, type));
}

// QCustomPlot calls this for each automatic side while it lays out the plot. Besides returning the
// margin it settles the offsets of the custom axes, working from the plot outwards.
int TChartAxisRect::calculateAutoMargin(QCP::MarginSide side)
{
    int margin = 0;
    switch (side) {
    case QCP::msLeft: margin = FChart->MarginLeft(); break;
    case QCP::msTop: margin = FChart->MarginTop(); break;
    case QCP::msRight: margin = FChart->MarginRight(); break;
    default: margin = FChart->MarginBottom(); break;
    }
    QList<QCPAxis *> list = axes(QCPAxis::marginSideToAxisType(side));
    // The standard axis comes first, the custom axes outwards from the plot.
    const auto wanted = [](QCPAxis *a) {
        const auto *axis = qobject_cast<TChartQcpAxis *>(a);
        return axis ? axis->WantedOffset() : a->offset();
    };
    // Sorting makes sense from two custom axes on, as the standard axis at index 0 stays where it
    // is. The sort is stable, so axes with equal wishes keep their order.
    if (list.size() > 2)
        std::stable_sort(list.begin() + 1, list.end(), [&](QCPAxis *a, QCPAxis *b) { return wanted(a) < wanted(b); });
    int result = margin;
    int outerEdge = -1; // of the visible axes before this one
    // The list must already be in order here: each axis is placed past the reach of the visible
    // ones before it. With a wish of 40 and an outer edge at 52 the offset becomes 54.
    for (int i = 0; i < list.size(); ++i) {
        auto *axis = qobject_cast<TChartQcpAxis *>(list[i]);
        if (!axis)
            continue;
        // An axis asked to stand inside the plot stays there.
        if (i > 0 && axis->WantedOffset() >= 0)
            axis->setOffset(outerEdge < 0 ? axis->WantedOffset() : std::max(axis->WantedOffset(), outerEdge + 2));
        // A hidden axis gets its offset but takes no room: it neither pushes the next one outwards
        // nor widens the margin.
        if (!axis->visible())
            continue;
        outerEdge = std::max(outerEdge, axis->Reach());
        // The chart's own margin is added outside the standard axis but not outside custom ones,
        // and the largest demand wins. Margin 10 and a standard reach of 40 ask for 50; a custom
        // axis reaching 95 raises that to 97.
        result = std::max(result, i == 0 ? margin + axis->Reach() : axis->Reach() + 2);
    }
    return result;
}

// ---- pointers and marks ----

QCPScatterStyle ChartPointerStyle(const TChartSeries *series, TColor color)
{
    QCPScatterStyle::ScatterShape shape = QCPScatterStyle::ssSquare;
    switch (series->PointerStyle()) {
    case TPointerStyle::Rectangle: shape = QCPScatterStyle::ssSquare; break;
    case TPointerStyle::Circle: shape = QCPScatterStyle::ssDisc; break;
    case TPointerStyle::Triangle: shape = QCPScatterStyle::ssTriangle; break;
    case TPointerStyle::DownTriangle: shape = QCPScatterStyle::ssTriangleInverted; break;
    case TPointerStyle::Cross: shape = QCPScatterStyle::ssPlus; break;
    case TPointerStyle::DiagCross: shape = QCPScatterStyle::ssCross; break;
    case TPointerStyle::Star: shape = QCPScatterStyle::ssStar; break;
    case TPointerStyle::Diamond: shape = QCPScatterStyle::ssDiamond; break;
    case TPointerStyle::SmallDot: shape = QCPScatterStyle::ssDot; break;
    }
    const QColor c = ColorToQColor(color);
    // PointerSize counts from the centre: 4 gives a symbol 9 px across, an odd number, so that it
    // has a middle pixel. The outline is a darker shade of the fill.
    return QCPScatterStyle(shape, QPen(c.darker(130)), QBrush(c), 2 * series->PointerSize() + 1);
}

QRectF ChartMarkBox(const QPointF &point, const QSizeF &aTextSize, double aArrowLength, const QRectF &aBounds)
{
    // The text gets 3 px of room on the left and right and 2 px above and below. For a point at
    // (100, 50), a text of 30 by 12 and an arrow of 8, the box is 36 by 16 with its corner at (82,
    // 26).
    const double width = aTextSize.width() + 6;
    const double height = aTextSize.height() + 4;
    QRectF box(point.x() - width / 2.0, point.y() - aArrowLength - height, width, height);
    // With no room above, the box goes below the point at the same distance.
    if (box.top() < aBounds.top())
        box.moveTop(point.y() + aArrowLength);
    // The right edge is corrected before the left, so a box wider than the bounds sticks out on
    // the right and the start of its text stays in view.
    if (box.right() > aBounds.right())
        box.moveRight(aBounds.right());
    if (box.left() < aBounds.left())
        box.moveLeft(aBounds.left());
    return box;
}

void ChartDrawMark(QCPPainter *painter, const QPointF &point, const QString &text, const TSeriesMarks &marks,
                   const QRectF &aBounds)
{
    if (text.isEmpty())
        return;
    QFont font = painter->font();
    font.setBold(marks.Bold);
    painter->setFont(font);
    // The width is that of the widest line, so each line is measured apart.
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString &l : lines)
        width = std::max(width, fm.horizontalAdvance(l));
    const int height = fm.height() * int(lines.size());
    const QRectF box = ChartMarkBox(point, QSizeF(width, height), marks.ArrowLength, aBounds);
    // The arrow ends at the box edge that faces the point: the top edge if ChartMarkBox put the
    // box below, else the bottom one.
    const QPointF tip(point.x(), box.top() > point.y() ? box.top() : box.bottom());
    painter->setPen(QPen(Qt::black));
    painter->drawLine(point, tip);
    if (marks.Frame) {
        painter->setBrush(QColor(255, 255, 225));
        painter->drawRoundedRect(box, 3, 3);
    }
    painter->drawText(box, Qt::AlignCenter, text);
}

void ChartDrawPointsAndMarks(QCPPainter *painter, const TChartSeries *series, bool pointers)
{
    // Pen, brush and font are left changed, so the callers save the painter before and restore it
    // after. With pointers false just the marks are drawn.
    const QCPAbstractPlottable *p = series->Plottable();
    const QRect clip = p->keyAxis()->axisRect()->rect();
    for (int i = 0; i < series->Count(); ++i) {
        if (series->IsNull(i))
            continue;
        const QPointF px = p->coordsToPixels(series->XValue(i), series->YValue(i));
        // The 2 px of slack keep points on the plot's border, which rounding may put just outside.
        if (!clip.adjusted(-2, -2, 2, 2).contains(px.toPoint()))
            continue;
        if (pointers) {
            const QCPScatterStyle style = ChartPointerStyle(series, series->PointColor(i));
            style.applyTo(painter, style.pen());
            style.drawShape(painter, px);
        }
        if (series->Marks().Visible) {
            // The text is asked for after the clip test, so points out of view cost no formatting.
            QString text = series->MarkText(i);
            if (series->Marks().MultiLine)
                text.replace(QLatin1Char(' '), QLatin1Char('\n'));
            ChartDrawMark(painter, px, text, series->Marks(), clip);
        }
    }
}

// ---- line graph ----

TChartLineGraph::TChartLineGraph(TChartSeries *series, QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis), FSeries(series)
{
}

void TChartLineGraph::draw(QCPPainter *painter)
{
    QCPGraph::draw(painter);
    // A point with its own colour draws the segment that ends at it in that colour
    // (a straight line only; stairs keep the series colour).
    if (FSeries->HasOwnColors() && !FSeries->Stairs()) {
        painter->save();
        QPen pen = this->pen();
        // Starts at 1 because the first point has no segment that ends at it.
        for (int i = 1; i < FSeries->Count(); ++i) {
            const TColor c = FSeries->PointColor(i);
            // A segment in the series colour has been drawn by QCPGraph already, and one with a
            // null point at either end does not exist.
            if (c == FSeries->Color() || FSeries->IsNull(i) || FSeries->IsNull(i - 1))
                continue;
            pen.setColor(ColorToQColor(c));
            painter->setPen(pen);
            painter->drawLine(coordsToPixels(FSeries->XValue(i - 1), FSeries->YValue(i - 1)),
                              coordsToPixels(FSeries->XValue(i), FSeries->YValue(i)));
        }
        painter->restore();
    }
    // The scatter style of a QCPGraph has one colour for all points, so pointers with colours of
    // their own are drawn here one by one.
    const bool ownPointers = FSeries->PointerVisible() && FSeries->HasOwnColors();
    if (ownPointers || FSeries->Marks().Visible) {
        painter->save();
        ChartDrawPointsAndMarks(painter, FSeries, ownPointers);
        painter->restore();
    }
}

void TChartLineGraph::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    const QPen pen = painter->pen();
    applyDefaultAntialiasingHint(painter);
    // Where QCustomPlot draws a long line segment by segment on the raster engine (no
    // antialiasing, no scaling), an opaque thin pen's pixels are filled as runs and a wider
    // pen's segments are sent in batches: the same pixels either way.
    const bool opaqueSolid = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
        && pen.color().alpha() == 255;
    const bool segmentwise = mParentPlot->plottingHints().testFlag(QCP::phFastPolylines) && !painter->antialiasing()
        && !painter->modes().testFlag(QCPPainter::pmVectorized) && !painter->modes().testFlag(QCPPainter::pmNoCaching)
        && painter->transform().type() == QTransform::TxNone && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Raster && painter->device();
    const QCPAxis *key = keyAxis();
    // A line with no more points than the plot is wide costs few calls, so the shortcuts are left
    // to longer ones.
    if (!segmentwise || !key || lines.size() <= key->axisRect()->width()) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (opaqueSolid && pen.widthF() <= 1) {
        const QRect device(0, 0, painter->device()->width(), painter->device()->height());
        // There is no value when a point lies outside the device; the code then goes on to the
        // batched segments below.
        if (const std::optional<QVector<QRect>> runs = ChartThinLinePixels(lines, device)) {
            ChartFillPixelRects(painter, *runs, pen.color());
            return;
        }
    }
    if (opaqueSolid) {
        // A wider pen strokes every segment on its own either way: the same segments in
        // batches spare a call per segment.
        painter->drawLines(ChartRoundedSegments(lines));
        return;
    }
    // Dashed and translucent pens end up here, since their picture depends on how the line is
    // stroked and where it overlaps itself.
    QCPGraph::drawLinePlot(painter, lines);
}

void TChartLineGraph::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                           const QCPGraphDataContainer::const_iterator &begin,
                                           const QCPGraphDataContainer::const_iterator &end) const
{
    if (!lineData)
        return;
    const QCPAxis *key = keyAxis();
    if (!key) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    // Indexes rather than iterators are remembered, because they can still be compared after the
    // container has moved its points in memory.
    const qsizetype first = begin - mDataContainer->constBegin();
    const qsizetype last = end - mDataContainer->constBegin();
    // The cached line depends on the data, the index range and the key axis' state, and each of
    // them is compared. The value axis' range is not among them, because the thinned points are in
    // axis coordinates and not in pixels. A new influence on the thinning has to be added to this
    // test and to the assignments below.
    TThinnedLine &c = FThinned;
    if (c.Revision != FDataRevision || c.Begin != first || c.End != last || c.KeyRange != key->range()
        || c.AxisRect != key->axisRect()->rect() || c.Reversed != key->rangeReversed() || c.Scale != key->scaleType()
        || c.Adaptive != adaptiveSampling()) {
        c.Points.clear();
        // ThinnedLine gives up before it appends its first point, so the base class starts with an
        // empty vector. Its result is cached in the same way.
        if (!ThinnedLine(c.Points, first, last))
            QCPGraph::getOptimizedLineData(&c.Points, begin, end);
        c.Revision = FDataRevision;
        c.Begin = first;
        c.End = last;
        c.KeyRange = key->range();
        c.AxisRect = key->axisRect()->rect();
        c.Reversed = key->rangeReversed();
        c.Scale = key->scaleType();
        c.Adaptive = adaptiveSampling();
    }
    *lineData = c.Points;
}

// Has to follow each change of the graph's data. A new revision invalidates the thinned line.
// aAppended may be true only if the points already there kept their places and values: the block
// extremes and the checked keys are then kept, and KeysAscending goes on with the new points.
void TChartLineGraph::DataChanged(bool aAppended)
{
    ++FDataRevision;
    if (!aAppended) {
        FBlockLow.clear();
        FBlockHigh.clear();
        FKeysChecked = 0;
        FKeysAscending = true;
    }
}

bool TChartLineGraph::KeysAscending() const
{
    const qsizetype count = mDataContainer->size();
    if (count < FKeysChecked) {
        // Fewer points than checked: only a full change does that, which DataChanged said.
        FBlockLow.clear();
        FBlockHigh.clear();
        FKeysChecked = 0;
        FKeysAscending = true;
    }
    // An empty container has no first element to take the address of.
    if (count == 0)
        return FKeysAscending;
    const QCPGraphData *data = &*mDataContainer->constBegin();
    // Equal keys pass, while an infinite or NaN key fails. Once the result is false the loop no
    // longer runs, and it stays false until a full change resets it.
    for (qsizetype i = FKeysChecked; FKeysAscending && i < count; ++i)
        FKeysAscending = std::isfinite(data[i].key) && (i == 0 || data[i - 1].key <= data[i].key);
    FKeysChecked = count;
    // Goes on after the blocks already stored and takes full blocks only. Block k covers the
    // points from k * ValueBlock up to, not including, (k + 1) * ValueBlock; the points after the
    // last full block are left to WidenValueRange.
    for (qsizetype block = qsizetype(FBlockLow.size()); (block + 1) * ValueBlock <= count; ++block) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (qsizetype i = block * ValueBlock; i < (block + 1) * ValueBlock; ++i) {
            const double v = data[i].value;
            // A NaN value fails both comparisons and is passed over. A block of nothing but NaN
            // keeps low at infinity and high at minus infinity, which widens no range.
            if (v < low)
                low = v;
            if (v > high)
                high = v;
        }
        FBlockLow.push_back(low);
        FBlockHigh.push_back(high);
    }
    return FKeysAscending;
}

void TChartLineGraph::WidenValueRange(const QCPGraphData *aData, qsizetype aFirst, qsizetype aLast, double &aLow,
                                      double &aHigh) const
{
    // Strict comparisons throughout, as the walk makes them: of equal values the first
    // stays, and a NaN start stays NaN.
    const auto widen = [&](double low, double high) {
        if (low < aLow)
            aLow = low;
        if (high > aHigh)
            aHigh = high;
    };
    // The range is covered in three parts: single points up to a block boundary, whole blocks
    // through their stored extremes, and the single points left over. If ValueBlock were 100, the
    // range 250 to 730 would read points 250 to 299, blocks 3 to 6 and points 700 to 729.
    qsizetype i = aFirst;
    for (; i < aLast && i % ValueBlock != 0; ++i)
        widen(aData[i].value, aData[i].value);
    for (; i + ValueBlock <= aLast && i / ValueBlock < qsizetype(FBlockLow.size()); i += ValueBlock)
        widen(FBlockLow[size_t(i / ValueBlock)], FBlockHigh[size_t(i / ValueBlock)]);
    for (; i < aLast; ++i)
        widen(aData[i].value, aData[i].value);
}

// Reduces the line to a few points per pixel column of the key axis: the lowest and the highest
// value, plus the first or last value where a gap lies beside the column. Returns false, with
// nothing appended, when this does not apply.
bool TChartLineGraph::ThinnedLine(QVector<QCPGraphData> &aPoints, qsizetype aFirst, qsizetype aLast) const
{
    const QCPAxis *key = keyAxis();
    // A linear scale is needed because one column width in key units serves the whole axis, and
    // ascending keys because the end of a column is found by bisection. KeysAscending also brings
    // the block extremes up to date for WidenValueRange.
    if (!adaptiveSampling() || !valueAxis() || key->scaleType() != QCPAxis::stLinear || aLast - aFirst < 2
        || !KeysAscending())
        return false;
    const QCPGraphData *data = &*mDataContainer->constBegin();
    // Thinned only from two points per pixel on; fewer are drawn as they are.
    const double span = qAbs(key->coordToPixel(data[aFirst].key) - key->coordToPixel(data[aLast - 1].key));
    if (!(2 * span + 2 < double(INT_MAX)) || aLast - aFirst < qsizetype(int(2 * span + 2)))
        return false;
    // This is -1 where keys grow towards smaller pixels. Truncating a pixel rounds towards the
    // smaller one, so 1 is added in that case to start the column at its low-key edge: a key at
    // pixel 17.6 starts its column at 18 instead of 17.
    const int reversedFactor = key->pixelOrientation();
    const int reversedRound = reversedFactor == -1 ? 1 : 0;
    const auto columnStart = [&](double aKey) { return key->pixelToCoord(int(key->coordToPixel(aKey) + reversedRound)); };
    double start = columnStart(data[aFirst].key);
    double lastEnd = start;
    // The width of one pixel in key units.
    const double epsilon = qAbs(start - key->pixelToCoord(key->coordToPixel(start) + 1.0 * reversedFactor));
    qsizetype columnCount = 1;
    // Each turn handles one column: i is its first point, next the first point after it.
    for (qsizetype i = aFirst;;) {
        // The column's points: i and those after it below the column's end, searched for
        // from where the last column's count puts it (columns hold about as many points)
        // with steps that double: the probes stay near the end.
        const double end = start + epsilon;
        const auto below = [data, end](qsizetype at) { return data[at].key < end; };
        // Point i belongs to its column without a test, so each turn moves on by at least one
        // point even if rounding puts its key at the end.
        qsizetype low = i + 1, high = aLast; // the end lies in [low, high]
        // If the last column held 8 points and i is 100, point 108 is tried first. If it is still
        // in the column, the probes go on at 109, 111 and 115 until one lies past the end.
        const qsizetype guess = std::min(i + columnCount, aLast - 1);
        if (guess >= low && below(guess)) {
            low = guess + 1;
            for (qsizetype step = 1;; step *= 2) {
                const qsizetype probe = low + step - 1;
                // No point past the column's end was found by probing, so high stays at aLast and
                // the bisection settles the rest.
                if (probe >= aLast)
                    break;
                if (!below(probe)) {
                    high = probe;
                    break;
                }
                low = probe + 1;
            }
        } else if (guess >= low) {
            high = guess;
            for (qsizetype step = 1;; step *= 2) {
                const qsizetype probe = high - step;
                if (probe < low)
                    break;
                if (below(probe)) {
                    low = probe + 1;
                    break;
                }
                high = probe;
            }
        }
        // Bisection between the two bounds; low ends at the first point that is not in the column.
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (below(middle))
                low = middle + 1;
            else
                high = middle;
        }
        const qsizetype next = low;
        columnCount = next - i;
        if (next - i >= 2) {
            double minValue = data[i].value, maxValue = minValue;
            WidenValueRange(data, i + 1, next, minValue, maxValue);
            // The last point lies more than a column back, so a line crosses the gap. It has to
            // arrive at this column's first value and not at its minimum.
            if (lastEnd < start - epsilon)
                aPoints.append(QCPGraphData(start + epsilon * 0.2, data[i].value));
            // The minimum and the maximum, set at a quarter and three quarters of the column, are
            // joined by a stroke that covers the column's whole value range.
            aPoints.append(QCPGraphData(start + epsilon * 0.25, minValue));
            aPoints.append(QCPGraphData(start + epsilon * 0.75, maxValue));
            // The counterpart for a gap after the column: the line leaves from the last value. The
            // test of next comes first because data[aLast] is past the points.
            if (next < aLast && data[next].key > start + epsilon * 2)
                aPoints.append(QCPGraphData(start + epsilon * 0.8, data[next - 1].value));
        } else {
            // A lone point keeps its exact key and value.
            aPoints.append(QCPGraphData(data[i].key, data[i].value));
        }
        // Has to stand before the lines below, which read data[next].
        if (next == aLast)
            return true;
        lastEnd = data[next - 1].key;
        i = next;
        start = columnStart(data[i].key);
    }
}

void TChartLineGraph::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    painter->setPen(pen());
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
    if (FSeries->PointerVisible()) {
        // One sample stands for the whole series, so it takes the series colour even if points
        // have their own.
        const QCPScatterStyle style = ChartPointerStyle(FSeries, FSeries->Color());
        style.applyTo(painter, style.pen());
        style.drawShape(painter, rect.center());
    }
}

// ---- shapes ----

TChartShapes::TChartShapes(TChartSeries *series, QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis), FSeries(series)
{
}

QCPRange TChartShapes::getKeyRange(bool &foundRange, QCP::SignDomain) const
{
    double lo = 0, hi = 0;
    // There is no data container here as in a QCPGraph; the points live in the series, which is
    // asked for its X range with true and its Y range with false.
    FSeries->RangeOf(true, lo, hi, foundRange);
    return QCPRange(lo, hi);
}

QCPRange TChartShapes::getValueRange(bool &foundRange, QCP::SignDomain, const QCPRange &) const
{
    double lo = 0, hi = 0;
    FSeries->RangeOf(false, lo, hi, foundRange);
    return QCPRange(lo, hi);
}

double TChartShapes::BarWidthPixels() const
{
    // Each point gets an equal share of the plot's width, of which the bar takes a percentage: 600
    // px for 100 points at 70 percent gives 4 px. Bars are at least 2 px wide, and an empty series
    // does not divide by zero.
    const double space = keyAxis()->axisRect()->width() / double(std::max(1, FSeries->Count()));
    return std::max(2.0, std::floor(space * FSeries->BarWidthPercent() / 100.0));
}

QRectF TChartShapes::BarRect(int index) const
{
    return BarRect(index, BarWidthPixels());
}

QRectF TChartShapes::BarRect(int index, double w) const
{
    if (FSeries->IsNull(index))
        return QRectF();
    // The bar runs from its value to the series' origin. Below the origin the value's pixel lies
    // under the base, which normalized() turns the right way round.
    const QPointF top = coordsToPixels(FSeries->XValue(index), FSeries->YValue(index));
    const QPointF base = coordsToPixels(FSeries->XValue(index), FSeries->Origin());
    return QRectF(QPointF(top.x() - w / 2, top.y()), QPointF(top.x() + w / 2, base.y())).normalized();
}

QRectF TChartShapes::ShapeRect() const
{
    // The first two points are opposite corners, in either order; later points are not used.
    if (FSeries->Count() < 2 || FSeries->IsNull(0) || FSeries->IsNull(1))
        return QRectF();
    return QRectF(coordsToPixels(FSeries->XValue(0), FSeries->YValue(0)),
                  coordsToPixels(FSeries->XValue(1), FSeries->YValue(1)))
        .normalized();
}

TChartShapes::TBarRects TChartShapes::VisibleBarRects() const
{
    TBarRects byColour;
    const int count = FSeries->Count();
    if (count == 0)
        return byColour;
    QCPAxis *key = keyAxis();
    QCPAxis *value = valueAxis();
    const QRectF clip = key->axisRect()->rect();
    const double width = BarWidthPixels();
    const bool horizontal = key->orientation() == Qt::Horizontal;
    int first = 0;
    int end = count;
    // The bisection needs pixel positions that run one way with the index: ascending X on a linear
    // horizontal key axis. Otherwise the loop below tests every bar.
    if (horizontal && key->scaleType() == QCPAxis::stLinear && FSeries->XAscending()) {
        // Only the bars whose centre lies within a bar's width of the plot can reach it.
        const double lo = clip.left() - width - 2;
        const double hi = clip.right() + width + 2;
        // On a reversed axis the pixels fall as the index rises, so the two limits change roles.
        const bool reversed = key->rangeReversed();
        const auto px = [&](int i) { return key->coordToPixel(FSeries->XValue(i)); };
        // Returns the first index for which the test fails, or count if it holds throughout. The
        // test must be true for a leading part of the bars and false for the rest.
        const auto index = [count](const auto &before) {
            int a = 0, b = count;
            while (a < b) {
                const int mid = a + (b - a) / 2;
                if (before(mid))
                    a = mid + 1;
                else
                    b = mid;
            }
            return a;
        };
        first = index([&](int i) { return reversed ? px(i) > hi : px(i) < lo; });
        end = index([&](int i) { return reversed ? px(i) >= lo : px(i) <= hi; });
    }
    // The base of a bar on a horizontal key axis is one pixel row for all.
    const double baseY = value->coordToPixel(FSeries->Origin());
    std::size_t group = 0;
    for (int i = first; i < end; ++i) {
        QRectF r;
        if (horizontal) {
            const double x = FSeries->XValue(i), y = FSeries->YValue(i);
            // NaN coordinates have no pixel position, and a rectangle made from them could not be
            // tested against the plot.
            if (std::isnan(x) || std::isnan(y))
                continue;
            const double px = key->coordToPixel(x);
            r = QRectF(QPointF(px - width / 2, value->coordToPixel(y)), QPointF(px + width / 2, baseY)).normalized();
        } else {
            r = BarRect(i, width);
            if (r.isNull())
                continue;
        }
        if (!r.intersects(clip))
            continue;
        // Neighbouring bars mostly share their colour: the last group is tried first.
        const TColor c = FSeries->PointColor(i);
        if (group >= byColour.size() || byColour[group].first != c) {
            // A colour not seen before opens a new group at the end, so the groups stand in the
            // order in which their colours first appear.
            group = std::size_t(std::find_if(byColour.begin(), byColour.end(), [c](const auto &p) { return p.first == c; })
                                - byColour.begin());
            if (group == byColour.size())
                byColour.push_back({c, QVector<QRectF>()});
        }
        // Bars that start in the same pixel column merge into one rectangle: more bars than
        // pixels are drawn as one per column.
        QVector<QRectF> &rects = byColour[group].second;
        // A bar is compared with the last rectangle of its colour alone, which is enough while the
        // bars come in X order. In another order they simply stay separate.
        if (!rects.isEmpty() && std::floor(rects.back().left()) == std::floor(r.left()))
            rects.back() = rects.back().united(r);
        else
            rects.append(r);
    }
    return byColour;
}

QVector<QRect> ChartBarColumns(const QVector<QRectF> &aRects, const QRect &aClip)
{
    QVector<QRect> columns;
    if (aRects.isEmpty() || aClip.isEmpty())
        return columns;
    // Per pixel column the rows its bars cover: one run, as every bar reaches the origin.
    const int left = aClip.left();
    // The start values mark an empty column, as its top lies below its bottom; the first bar
    // replaces both.
    std::vector<int> top(std::size_t(aClip.width()), std::numeric_limits<int>::max());
    std::vector<int> bottom(std::size_t(aClip.width()), std::numeric_limits<int>::min());
    for (const QRectF &r : aRects) {
        // The right and bottom edges count as exclusive after rounding: a bar from 10.4 to 13.6
        // takes columns 10 to 13, and a neighbour starting at 13.6 begins at 14. Cutting to the
        // clip also keeps the indexes below within the two tables.
        const int c0 = std::max(int(std::lround(r.left())), left);
        const int c1 = std::min(int(std::lround(r.right())) - 1, aClip.right());
        const int t = std::max(int(std::lround(r.top())), aClip.top());
        const int b = std::min(int(std::lround(r.bottom())) - 1, aClip.bottom());
        // No whole row is left, as for a bar whose value lies at the origin or one outside the
        // clip.
        if (t > b)
            continue;
        for (int c = c0; c <= c1; ++c) {
            int &ct = top[std::size_t(c - left)];
            int &cb = bottom[std::size_t(c - left)];
            ct = std::min(ct, t);
            cb = std::max(cb, b);
        }
    }
    // Neighbouring columns with the same rows make one rectangle.
    for (int c = 0; c < aClip.width();) {
        const int t = top[std::size_t(c)], b = bottom[std::size_t(c)];
        int end = c + 1;
        while (end < aClip.width() && top[std::size_t(end)] == t && bottom[std::size_t(end)] == b)
            ++end;
        // A stretch of empty columns forms a run as well; its top lies below its bottom, and it is
        // passed over.
        if (t <= b)
            columns.append(QRect(QPoint(left + c, t), QPoint(left + end - 1, b)));
        c = end;
    }
    return columns;
}

namespace {

// Pixels of one column from Top to Bottom, both ends included.
struct TChartPixelRun
{
    int Column, Top, Bottom;
};

// One segment between whole-pixel points as the raster engine's cosmetic stroker draws it
// with the pen's square caps: one pixel per step along the longer axis, the other
// coordinate stepped in 16.16 fixed point from half a pixel before the start; a point is one
// pixel. Its arithmetic is followed step for step, so that the pixels are the same.
void ChartThinSegmentRuns(QPoint a, QPoint b, std::vector<TChartPixelRun> &runs)
{
    if (a == b) {
        runs.push_back({a.x(), a.y(), a.y()});
        return;
    }
    // In 64ths of a pixel; a further factor of 1024 gives 16.16 fixed point. That fits an int for
    // coordinates below 32768, so the points have to lie within a device of ordinary size.
    int x1 = a.x() * 64, y1 = a.y() * 64, x2 = b.x() * 64, y2 = b.y() * 64;
    // The product needs 64 bits, as n * 65536 would overflow an int. The divisor is the longer
    // side of a segment whose ends differ, so it is not 0.
    const auto fixedDiv = [](int n, int d) { return int(qint64(n) * 65536 / d); };
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        // The ends are put in order so that y grows; the sign of xinc then tells which way the
        // line leans.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int xinc = fixedDiv(x2 - x1, y2 - y1);
        int x = x1 * 1024 - (xinc >> 1);
        // The caps add half a pixel at both ends, so both end pixels are included: from row 2 to
        // row 5, y starts at 2 and ys is 6.
        y1 -= 32;
        y2 += 32;
        int y = (y1 + 32) >> 6;
        const int ys = (y2 + 32) >> 6;
        // Moves x along from the cap's start to the first row drawn, with half a row more for a
        // line leaning right.
        x += ((y * 64) + (xinc > 0 ? 32 : 0) - y1) * xinc >> 6;
        // The rows of one pixel column form a run: count them up to where x crosses its edge.
        while (y < ys) {
            const int column = x >> 16;
            qint64 rows = ys - y;
            // Rows until x reaches the next column, rounded up: at 0.5 with a step of 0.25 the
            // rows at 0.5 and 0.75 stay, which makes 2.
            if (xinc > 0)
                rows = ((qint64(column + 1) << 16) - x + xinc - 1) / xinc;
            else if (xinc < 0)
                rows = (x - (qint64(column) << 16)) / -qint64(xinc) + 1;
            const int n = int(std::min<qint64>(rows, ys - y));
            runs.push_back({column, y, y + n - 1});
            y += n;
            x += n * xinc;
        }
    } else {
        // The same with the axes exchanged, for segments at least as wide as they are high. Each
        // step moves one column on, so every run here is a single pixel.
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int yinc = fixedDiv(y2 - y1, x2 - x1);
        int y = y1 * 1024 - (yinc >> 1);
        x1 -= 32;
        x2 += 32;
        int x = (x1 + 32) >> 6;
        const int xs = (x2 + 32) >> 6;
        if (x == xs)
            return;
        y += ((x * 64) + (yinc > 0 ? 32 : 0) - x1) * yinc >> 6;
        for (; x < xs; ++x, y += yinc)
            runs.push_back({x, y >> 16, y >> 16});
    }
}

} // namespace

QVector<QLine> ChartRoundedSegments(const QVector<QPointF> &aLines)
{
    QVector<QLine> segments;
    segments.reserve(aLines.size());
    // A NaN coordinate marks a gap, and both segments that touch it are left out. A shared point
    // rounds the same way in both its segments, so the line stays connected.
    for (int i = 1; i < aLines.size(); ++i) {
        const QPointF &a = aLines[i - 1], &b = aLines[i];
        if (!std::isnan(a.x()) && !std::isnan(a.y()) && !std::isnan(b.x()) && !std::isnan(b.y()))
            segments.append(QLineF(a, b).toLine());
    }
    return segments;
}

void ChartFillPixelRects(QPainter *painter, const QVector<QRect> &aRects, const QColor &aColor)
{
    QRect bounds;
    for (const QRect &r : aRects)
        bounds |= r;
    const bool plain = painter->transform().type() == QTransform::TxNone && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Raster
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    // The image below equals direct filling only for an opaque colour without a transform;
    // translucent rectangles would have to blend where they overlap.
    if (!plain || aColor.alpha() != 255 || bounds.isEmpty()) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(aColor);
        painter->drawRects(aRects);
        painter->restore();
        return;
    }
    // The raster engine fills a rectangle row by row, a call each: thousands of narrow tall
    // ones cost more than one pass over an image of them. Its opaque pixels replace what
    // lies under them and its transparent ones leave it: the same picture.
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRgb ink = aColor.rgba();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect &r : aRects) {
        // The bounds enclose each rectangle, so the rows written stay inside the image. An opaque
        // colour has the same bits in the premultiplied format, so it can be stored as it is.
        uchar *row = bits + (r.top() - bounds.top()) * stride + (r.left() - bounds.left()) * qsizetype(sizeof(QRgb));
        for (int y = r.height(); y > 0; --y, row += stride)
            std::fill_n(reinterpret_cast<QRgb *>(row), r.width(), ink);
    }
    painter->drawImage(bounds.topLeft(), image);
}

// Gives the pixels of a thin line as rectangles one pixel wide in which no pixel occurs twice. No
// value means that the caller has to draw the line another way. NaN points pass the check because
// ChartRoundedSegments leaves their segments out.
std::optional<QVector<QRect>> ChartThinLinePixels(const QVector<QPointF> &aLines, const QRect &aDevice)
{
    // Outside the device the stroker clips a segment first, which moves its pixels.
    for (const QPointF &p : aLines)
        if (!std::isnan(p.x()) && !std::isnan(p.y())
            && (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !aDevice.contains(p.toPoint())))
            return std::nullopt;
    std::vector<TChartPixelRun> runs;
    runs.reserve(std::size_t(aLines.size()) * 2);
    for (const QLine &segment : ChartRoundedSegments(aLines))
        ChartThinSegmentRuns(segment.p1(), segment.p2(), runs);
    // By column and then by top, so that runs which touch or overlap stand next to each other.
    std::sort(runs.begin(), runs.end(), [](const TChartPixelRun &a, const TChartPixelRun &b) {
        return a.Column != b.Column ? a.Column < b.Column : a.Top < b.Top;
    });
    QVector<QRect> rects;
    for (std::size_t i = 0; i < runs.size();) {
        TChartPixelRun run = runs[i];
        // Runs of rows 3 to 5 and 6 to 8 join into 3 to 8, while one at row 12 starts a new
        // rectangle. The maximum is needed because a run may lie inside the one before it.
        for (++i; i < runs.size() && runs[i].Column == run.Column && runs[i].Top <= run.Bottom + 1; ++i)
            run.Bottom = std::max(run.Bottom, runs[i].Bottom);
        rects.append(QRect(run.Column, run.Top, 1, run.Bottom - run.Top + 1));
    }
    return rects;
}

void TChartShapes::DrawBars(QCPPainter *painter) const
{
    // Thousands of bars (echo maps): one fill call per colour, one brush for a series
    // without own colours.
    painter->setPen(Qt::NoPen);
    // This also sets the size of the per-column tables in ChartBarColumns.
    const QRect clip = keyAxis()->axisRect()->rect();
    const bool opaque = FSeries->Transparency() == 0;
    for (const auto &[colour, rects] : VisibleBarRects()) {
        // Used on both paths: drawRects fills with this brush, and the opaque path reads its
        // colour back from it.
        painter->setBrush(ChartWithTransparency(ColorToQColor(colour), FSeries->Transparency()));
        // Opaque bars as the whole pixels they cover, one rectangle per run of columns:
        // fractional rectangles overlapping each other cost many times as much to fill.
        // Translucent ones overlap as they always have.
        if (opaque)
            ChartFillPixelRects(painter, ChartBarColumns(rects, clip), painter->brush().color());
        else
            painter->drawRects(rects);
    }
}

void TChartShapes::DrawShape(QCPPainter *painter) const
{
    const QRectF r = ShapeRect();
    if (r.isNull())
        return;
    const TBrushPattern pattern = FSeries->BrushPattern();
    // A hatch takes the brush colour and leaves the series colour to the outline; a solid fill
    // takes the series colour itself.
    const TColor fill = pattern == TBrushPattern::Solid ? FSeries->Color() : FSeries->BrushColor();
    painter->setBrush(QBrush(ChartWithTransparency(ColorToQColor(fill), FSeries->Transparency()),
                             ChartBrushStyle(pattern)));
    painter->setPen(FSeries->OutlineVisible() ? QPen(ColorToQColor(FSeries->Color())) : QPen(Qt::NoPen));
    painter->drawRect(r);
}

void TChartShapes::draw(QCPPainter *painter)
{
    // The helpers below leave pen, brush and font changed, and this pair undoes that for whatever
    // is painted next.
    painter->save();
    switch (FSeries->Kind()) {
    case TSeriesKind::Bar:
        DrawBars(painter);
        // Marks come after all the bars, so that no bar covers them; the false leaves out the
        // pointers.
        if (FSeries->Marks().Visible)
            ChartDrawPointsAndMarks(painter, FSeries, false);
        break;
    case TSeriesKind::Shape: DrawShape(painter); break;
    default: ChartDrawPointsAndMarks(painter, FSeries, FSeries->PointerVisible()); break;
    }
    painter->restore();
}

void TChartShapes::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    if (FSeries->Kind() == TSeriesKind::Point) {
        const QCPScatterStyle style = ChartPointerStyle(FSeries, FSeries->Color());
        style.applyTo(painter, style.pen());
        style.drawShape(painter, rect.center());
        return;
    }
    painter->setPen(QPen(Qt::black));
    painter->setBrush(ColorToQColor(FSeries->Color()));
    painter->drawRect(rect.adjusted(2, 1, -2, -1));
}

// ---- legend entry ----

TChartLegendItem::TChartLegendItem(QCPLegend *legend, TChart *chart, TChartSeries *series)
    : QCPAbstractLegendItem(legend), FChart(chart), FSeries(series)
{
}

QRect TChartLegendItem::CheckBoxRect() const
{
    // The same 11 stands in minimumOuterSizeHint and has to change with it.
    const int side = 11;
    return QRect(mRect.left(), mRect.center().y() - side / 2, side, side);
}

QSize TChartLegendItem::minimumOuterSizeHint() const
{
    const QFontMetrics fm(mFont);
    // Adds up what draw places side by side: the box, a gap of 4, the icon, its padding and the
    // title. If the two differ, the title is cut or the legend too wide.
    const int w = 11 + 4 + mParentLegend->iconSize().width() + mParentLegend->iconTextPadding()
        + fm.horizontalAdvance(FSeries->Title());
    const int h = std::max(fm.height(), mParentLegend->iconSize().height());
    return QSize(w + mMargins.left() + mMargins.right(), h + mMargins.top() + mMargins.bottom());
}

void TChartLegendItem::draw(QCPPainter *painter)
{
    const QRect box = CheckBoxRect();
    painter->setPen(QPen(Qt::black));
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    if (FSeries->Active()) {
        painter->setPen(QPen(Qt::black, 1.5));
        painter->drawLine(QPointF(box.left() + 2, box.center().y()), QPointF(box.center().x(), box.bottom() - 2));
        painter->drawLine(QPointF(box.center().x(), box.bottom() - 2), QPointF(box.right() - 2, box.top() + 2));
    }
    const QSize icon = mParentLegend->iconSize();
    const QRectF iconRect(box.right() + 4, mRect.center().y() - icon.height() / 2.0, icon.width(), icon.height());
    painter->save();
    // Keeps a large pointer symbol from painting over the check box or the title. The restore
    // below lifts the clip before the title is drawn.
    painter->setClipRect(iconRect);
    if (auto *graph = qobject_cast<TChartLineGraph *>(FSeries->Plottable()))
        graph->DrawIcon(painter, iconRect);
    else if (auto *shapes = qobject_cast<TChartShapes *>(FSeries->Plottable()))
        shapes->DrawIcon(painter, iconRect);
    painter->restore();
    painter->setFont(mFont);
    painter->setPen(QPen(mTextColor));
    const QRectF textRect(iconRect.right() + mParentLegend->iconTextPadding(), mRect.top(),
                          mRect.right() - iconRect.right(), mRect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, FSeries->Title());
}

void TChartLegendItem::mousePressEvent(QMouseEvent *event, const QVariant &)
{
    // QCustomPlot sends the release to the element that accepted the press, so without this
    // mouseReleaseEvent would not be called.
    event->accept();
}

void TChartLegendItem::mouseReleaseEvent(QMouseEvent *event, const QPointF &)
{
    // The whole entry reacts, not just its check box. Letting go outside it leaves the series as
    // it was.
    if (event->button() == Qt::LeftButton && mRect.contains(event->pos()))
        FChart->LegendEntryToggled(FSeries);
}

// ---- overlay ----

TChartDecorations::TChartDecorations(TChart *chart) : QCPLayerable(chart, QStringLiteral("overlay")), FChart(chart)
{
}

void TChartDecorations::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    painter->setAntialiasing(false);
}

QRect TChartDecorations::clipRect() const
{
    // The titles drawn here stand outside the plot area, so the clip is the whole viewport.
    return FChart->viewport();
}

void TChartDecorations::DrawHorizontalTitle(QCPPainter *painter, TChartAxis *axis) const
{
    QCPAxis *a = axis->QcpAxis();
    QFont font = a->labelFont();
    font.setBold(axis->TitleBold());
    const QFontMetrics tickFm(a->tickLabelFont());
    int labelWidth = 0;
    for (const QString &l : a->tickVectorLabels())
        labelWidth = std::max(labelWidth, tickFm.horizontalAdvance(l));
    const QCPAxisRect *rect = a->axisRect();
    // The title ends 6 px before the widest tick label: with the axis at 80, labels 30 wide and a
    // padding of 5, x is 39.
    const int x = axis->PixelPosition() - (a->tickLabels() ? labelWidth + a->tickLabelPadding() : 0) - 6;
    painter->setFont(font);
    painter->setPen(ColorToQColor(axis->TitleColor()));
    // Reaches from the widget's left edge to x and centres the text over the axis' height; the
    // width stays at 0 when there is no room.
    const QRect target(0, rect->top(), std::max(0, x), rect->height());
    painter->drawText(target, Qt::AlignRight | Qt::AlignVCenter, axis->Title());
}

void TChartDecorations::draw(QCPPainter *painter)
{
    // These are the titles that TChartAxis::ApplyLook leaves off the QCPAxis, so the two
    // conditions have to match or a title appears twice or not at all.
    for (TChartAxis *axis : FChart->AllAxes())
        if (!axis->Horizontal() && axis->Visible() && axis->TitleVisible() && axis->TitleAngle() == 0
            && !axis->Title().isEmpty())
            DrawHorizontalTitle(painter, axis);
    if (!FChart->FZoomRubber.isNull()) {
        painter->setPen(QPen(ColorToQColor(FChart->FZoomPenColor), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // A drag upwards or to the left gives a rectangle with negative sizes, which is turned
        // round before drawing.
        painter->drawRect(FChart->FZoomRubber.normalized());
    }
    if (FChart->FCrossHairVisible) {
        const QRect r = FChart->ChartRect();
        const QPoint p = FChart->FCrossHairPos;
        painter->setPen(QPen(ColorToQColor(FChart->FCrossHairColor)));
        // With the position outside the plot neither line is drawn, instead of one that runs along
        // a border.
        if (r.contains(p)) {
            painter->drawLine(QPoint(r.left(), p.y()), QPoint(r.right(), p.y()));
            painter->drawLine(QPoint(p.x(), r.top()), QPoint(p.x(), r.bottom()));
        }
    }
}
