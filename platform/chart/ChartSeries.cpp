/*
 * Keeps a series' points in parallel vectors and mirrors its settings into a QCustomPlot
 * plottable. Lines and fast lines get a copy of the points sorted by X, while bars, points and
 * shapes go to a plottable that reads the series itself. Point edits pass through DataChanged,
 * which marks what is stale and tells the chart; the line's copy is brought up to date only when
 * Sync runs. Bounds, X order and the number of copied points are cached, so appending points
 * extends them, and other point edits start them afresh.
 */
#include "ChartSeries.h"

#include "Chart.h"
#include "ChartColors.h"
#include "ChartPlottables.h"
#include "Format.h"
#include "FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// The chart must already have its left and bottom axes, since the plottable is built on them.
// CreatePlottable comes before Sync because Sync uses FPlottable without a check.
TChartSeries::TChartSeries(TChart *chart, TSeriesKind kind)
    : QObject(nullptr), FChart(chart), FKind(kind), FVertAxis(chart->LeftAxis()), FHorizAxis(chart->BottomAxis())
{
    if (kind == TSeriesKind::Point)
        FPointerVisible = true;
    if (kind == TSeriesKind::Shape)
        FShowInLegend = false;
    CreatePlottable();
    Sync();
}

// The plottable holds a pointer back to this series, so it is removed (and thereby deleted) here;
// the chart must still be alive at this point.
TChartSeries::~TChartSeries()
{
    if (FPlottable)
        FChart->removePlottable(FPlottable);
}

int TChartSeries::Index() const
{
    return FChart->IndexOfSeries(this);
}

// A plottable registers itself with the plot of its key axis when constructed, so no separate call
// adds it. The key axis chosen here is provisional: Sync replaces it where the vertical axis names
// its own.
void TChartSeries::CreatePlottable()
{
    QCPAxis *key = FHorizAxis->QcpAxis();
    QCPAxis *value = FVertAxis->QcpAxis();
    if (FKind == TSeriesKind::Line || FKind == TSeriesKind::FastLine) {
        auto *graph = new TChartLineGraph(this, key, value);
        graph->setAdaptiveSampling(true);
        FPlottable = graph;
    } else {
        FPlottable = new TChartShapes(this, key, value);
    }
    FPlottable->setLayer(QStringLiteral("main"));
}

void TChartSeries::Changed()
{
    FChart->SeriesChanged(this);
}

void TChartSeries::DataChanged(bool appendOnly)
{
    // An append leaves the caches alone: AddXY has already widened the bounds, and XAscending and
    // SyncLineData carry on from the counts they reached. After other edits an old extreme or an
    // old copy may be wrong, so everything is redone.
    if (!appendOnly) {
        FSyncAll = true;
        FBoundsValid = false;
        FAscendingChecked = 0;
        FAscending = true;
    }
    FChart->SeriesChanged(this);
}

void TChartSeries::SetTitle(const QString &value)
{
    if (FTitle == value)
        return;
    FTitle = value;
    FChart->LegendChanged();
}

void TChartSeries::SetActive(bool value)
{
    if (FActive == value)
        return;
    FActive = value;
    Changed();
}

void TChartSeries::SetShowInLegend(bool value)
{
    if (FShowInLegend == value)
        return;
    FShowInLegend = value;
    FChart->LegendChanged();
}

void TChartSeries::SetColor(TColor value) { FColor = value; Changed(); }
void TChartSeries::SetPenWidth(int value) { FPenWidth = value; Changed(); }
void TChartSeries::SetPenStyle(TSeriesPenStyle value) { FPenStyle = value; Changed(); }
void TChartSeries::SetStairs(bool value) { FStairs = value; Changed(); }
void TChartSeries::SetPointerVisible(bool value) { FPointerVisible = value; Changed(); }
void TChartSeries::SetPointerStyle(TPointerStyle value) { FPointerStyle = value; Changed(); }
void TChartSeries::SetPointerSize(int value) { FPointerSize = value; Changed(); }
void TChartSeries::SetBarWidthPercent(int value) { FBarWidthPercent = value; Changed(); }
// Clamped to the percent range, so 130 is stored as 100 and -5 as 0.
void TChartSeries::SetTransparency(int value) { FTransparency = std::clamp(value, 0, 100); Changed(); }
void TChartSeries::SetBrushColor(TColor value) { FBrushColor = value; Changed(); }
void TChartSeries::SetBrushPattern(TBrushPattern value) { FBrushPattern = value; Changed(); }
void TChartSeries::SetOutlineVisible(bool value) { FOutlineVisible = value; Changed(); }
void TChartSeries::SetMarks(const TSeriesMarks &value) { FMarks = value; Changed(); }
void TChartSeries::SetXValuesDateTime(bool value) { FXDateTime = value; Changed(); }

void TChartSeries::SetOrigin(double value)
{
    FOrigin = value;
    FBoundsValid = false;
    Changed();
}

// Null selects the chart's left axis. Sync runs before the chart is told, so the plottable is
// already on the new axis by then.
void TChartSeries::SetVertAxis(TChartAxis *axis)
{
    FVertAxis = axis ? axis : FChart->LeftAxis();
    Sync();
    Changed();
}

void TChartSeries::SetHorizAxis(TChartAxis *axis)
{
    FHorizAxis = axis ? axis : FChart->BottomAxis();
    Sync();
    Changed();
}

// Sync moves the plottable off the axis at once, so it does not keep a pointer to one that is
// being deleted.
void TChartSeries::ForgetAxis(TChartAxis *axis)
{
    if (FVertAxis == axis)
        FVertAxis = FChart->LeftAxis();
    if (FHorizAxis == axis)
        FHorizAxis = FChart->BottomAxis();
    Sync();
}

bool TChartSeries::IsNull(int index) const
{
    return std::isnan(FY[index]) || std::isnan(FX[index]);
}

// FLabels is either empty or as long as FX, so the size check covers a series without labels. A
// negative index is not caught.
QString TChartSeries::Label(int index) const
{
    return index < static_cast<int>(FLabels.size()) ? FLabels[index] : QString();
}

// A clDefault entry stands for a point without its own colour, as padded in when another point got
// one.
TColor TChartSeries::PointColor(int index) const
{
    if (index < static_cast<int>(FColors.size()) && FColors[index] != clDefault)
        return FColors[index];
    return FColor;
}

int TChartSeries::AddXY(double x, double y, const QString &label, TColor color)
{
    FX.push_back(x);
    FY.push_back(y);
    // The first label pads the vector for the points before it: a label on the fifth point gives
    // four empty ones and then the label. Colours follow the same scheme with clDefault.
    if (!label.isEmpty() || !FLabels.empty())
        FLabels.resize(FX.size());
    if (!label.isEmpty())
        FLabels.back() = label;
    if (color != clDefault || !FColors.empty())
        FColors.resize(FX.size(), clDefault);
    if (color != clDefault)
        FColors.back() = color;
    // Stale bounds are left for UpdateBounds to rebuild. When they are valid but no point has
    // counted yet, the first one sets both ends instead of being compared with leftover values.
    if (FBoundsValid && !std::isnan(x) && !std::isnan(y)) {
        FMinX = FHasBounds ? std::min(FMinX, x) : x;
        FMaxX = FHasBounds ? std::max(FMaxX, x) : x;
        FMinY = FHasBounds ? std::min(FMinY, y) : y;
        FMaxY = FHasBounds ? std::max(FMaxY, y) : y;
        FHasBounds = true;
    }
    DataChanged(true);
    // Taken before the handler runs, so the answer is this point's index at the time of adding,
    // even if the handler adds or deletes points.
    const int index = Count() - 1;
    if (OnAfterAdd)
        OnAfterAdd(this, index);
    return index;
}

// The X is stored and takes part in the ascending check, but the NaN Y keeps the point out of the
// bounds.
int TChartSeries::AddNullXY(double x, const QString &label)
{
    return AddXY(x, std::numeric_limits<double>::quiet_NaN(), label);
}

void TChartSeries::SetXValue(int index, double x)
{
    FX[index] = x;
    DataChanged(false);
}

void TChartSeries::SetYValue(int index, double y)
{
    FY[index] = y;
    DataChanged(false);
}

// Labels are in neither the line's copy nor the bounds, so Changed is enough and no full resync is
// forced. The resize covers a series that had no labels.
void TChartSeries::SetLabel(int index, const QString &label)
{
    FLabels.resize(FX.size());
    FLabels[index] = label;
    Changed();
}

void TChartSeries::SetPointColor(int index, TColor color)
{
    FColors.resize(FX.size(), clDefault);
    FColors[index] = color;
    Changed();
}

bool TChartSeries::Delete(int index)
{
    return Delete(index, 1);
}

bool TChartSeries::Delete(int index, int count)
{
    // Subtracting avoids overflow in index + count. With 10 points, index 8 and count 3 fail
    // because 3 > 2, and nothing is removed.
    if (index < 0 || count < 1 || count > Count() - index)
        return false;
    // Labels and colours may be empty, so the end is cut to each vector's own size.
    const auto erase = [index, count](auto &values) {
        const int end = std::min(index + count, static_cast<int>(values.size()));
        if (index < end)
            values.erase(values.begin() + index, values.begin() + end);
    };
    erase(FX);
    erase(FY);
    erase(FLabels);
    erase(FColors);
    DataChanged(false);
    return true;
}

void TChartSeries::Clear()
{
    FX.clear();
    FY.clear();
    FLabels.clear();
    FColors.clear();
    DataChanged(false);
}

// Equal neighbours count as ascending, as in the vertical edges of stairs. Once false, the answer
// stays false until an edit other than an append resets it.
bool TChartSeries::XAscending() const
{
    // Checked once per point: appended points extend what is known.
    const int count = Count();
    // Any later NaN fails the comparison with its neighbour, but a single first point has none, so
    // it is tested by itself.
    if (FAscending && FAscendingChecked == 0 && count > 0) {
        FAscending = !std::isnan(FX[0]);
        FAscendingChecked = 1;
    }
    // Starts at the first unchecked point and compares it with the last known one: with 5 checked,
    // the first test is FX[4] against FX[5].
    for (int i = std::max(FAscendingChecked, 1); FAscending && i < count; ++i)
        FAscending = FX[size_t(i) - 1] <= FX[size_t(i)];
    if (FAscending)
        FAscendingChecked = count;
    return FAscending;
}

// A point with a NaN in either coordinate is left out of both ranges, so the X of a null point
// does not widen the X range.
void TChartSeries::UpdateBounds() const
{
    if (FBoundsValid)
        return;
    FHasBounds = false;
    for (std::size_t i = 0; i < FX.size(); ++i) {
        const double x = FX[i], y = FY[i];
        if (std::isnan(x) || std::isnan(y))
            continue;
        FMinX = FHasBounds ? std::min(FMinX, x) : x;
        FMaxX = FHasBounds ? std::max(FMaxX, x) : x;
        FMinY = FHasBounds ? std::min(FMinY, y) : y;
        FMaxY = FHasBounds ? std::max(FMaxY, y) : y;
        FHasBounds = true;
    }
    // Set even when no point counted, so an empty series is not scanned again; FHasBounds tells
    // that case apart.
    FBoundsValid = true;
}

double TChartSeries::MinXValue() const { UpdateBounds(); return FHasBounds ? FMinX : 0; }
double TChartSeries::MaxXValue() const { UpdateBounds(); return FHasBounds ? FMaxX : 0; }
double TChartSeries::MinYValue() const { UpdateBounds(); return FHasBounds ? FMinY : 0; }
double TChartSeries::MaxYValue() const { UpdateBounds(); return FHasBounds ? FMaxY : 0; }

// When nothing is found, minimum and maximum are left untouched, so callers must look at found
// first.
void TChartSeries::RangeOf(bool xValues, double &minimum, double &maximum, bool &found) const
{
    UpdateBounds();
    found = FHasBounds;
    if (!found)
        return;
    minimum = xValues ? FMinX : FMinY;
    maximum = xValues ? FMaxX : FMaxY;
    // Bars are drawn from the origin, so the range has to include it: values 5 to 9 with origin 0
    // give 0 to 9. The cached bounds stay as they are, and MinYValue still answers 5.
    if (!xValues && KeepsBarOrigin()) {
        minimum = std::min(minimum, FOrigin);
        maximum = std::max(maximum, FOrigin);
    }
}

QString TChartSeries::MarkText(int index) const
{
    QString text = Label(index);
    if (text.isEmpty())
        text = FValueFormat.isEmpty() ? FloatToStr(FY[index], TFormatSettings::Current())
                                      : FormatFloat(FValueFormat, FY[index], TFormatSettings::Current());
    // The pair must be replaced first, or one "\r\n" would turn into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TChartSeries::Sync()
{
    QCPAxis *value = FVertAxis->QcpAxis();
    // A key axis tied to the vertical axis wins over the series' own horizontal axis.
    QCPAxis *key = FVertAxis->KeyAxisFor() ? FVertAxis->KeyAxisFor() : FHorizAxis->QcpAxis();
    if (FPlottable->keyAxis() != key)
        FPlottable->setKeyAxis(key);
    if (FPlottable->valueAxis() != value)
        FPlottable->setValueAxis(value);
    FPlottable->setVisible(FActive);
    FPlottable->setName(FTitle);
    const QColor color = ColorToQColor(FColor);
    // Indexed by TSeriesPenStyle, so the order must match that enum.
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    FPlottable->setPen(QPen(color, FPenWidth, styles[int(FPenStyle)]));
    // Smoothing costs more than it shows on long curves and on bars.
    FPlottable->setAntialiased(FKind != TSeriesKind::Bar && Count() < 2000);
    if (auto *graph = qobject_cast<TChartLineGraph *>(FPlottable)) {
        graph->setLineStyle(FStairs ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
        // A QCustomPlot scatter style has one look for the whole graph, so as soon as any point
        // colour is stored it is switched off here and the pointers are left to the series' own
        // drawing.
        const bool qcpPointers = FKind == TSeriesKind::Line && FPointerVisible && FColors.empty();
        graph->setScatterStyle(qcpPointers ? ChartPointerStyle(this, FColor) : QCPScatterStyle());
        SyncLineData();
    }
}

void TChartSeries::SyncLineData()
{
    auto *graph = static_cast<QCPGraph *>(FPlottable);
    // With 1000 points copied and 3 added since, first is 1000 and only those 3 are handled.
    const int first = FSyncAll ? 0 : FSyncedCount;
    // A pending full sync goes on even without points, which is how Clear empties the graph.
    if (!FSyncAll && first >= Count())
        return;
    QVector<double> keys(FX.begin() + first, FX.end());
    QVector<double> values(FY.begin() + first, FY.end());
    // The new points must be in order among themselves and also not start before the last point
    // already copied.
    const bool sorted = std::is_sorted(keys.begin(), keys.end())
        && (first == 0 || keys.isEmpty() || keys.front() >= FX[first - 1]);
    // One point out of order makes the whole series be sorted and replaced, not just the new part.
    // FX and FY keep the order of adding, so point indices stay valid.
    if (!sorted) {
        // Stable order keeps points of equal X as added (the edges of a staircase).
        std::vector<int> order(FX.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return FX[a] < FX[b]; });
        keys.resize(int(order.size()));
        values.resize(int(order.size()));
        for (std::size_t i = 0; i < order.size(); ++i) {
            keys[int(i)] = FX[order[i]];
            values[int(i)] = FY[order[i]];
        }
        // The last argument says the keys are sorted already, which spares the container a sort of
        // its own.
        graph->setData(keys, values, true);
    } else if (first == 0) {
        graph->setData(keys, values, true);
    } else {
        // Point by point: the container then grows its storage ahead, where a
        // block append would copy a long trend for every new point.
        for (int i = 0; i < keys.size(); ++i)
            graph->addData(keys[i], values[i]);
    }
    // Only a pure append may be reported as one; a replaced container makes the graph discard what
    // it derived from the old points.
    static_cast<TChartLineGraph *>(graph)->DataChanged(sorted && first > 0);
    FSyncedCount = Count();
    FSyncAll = false;
}

// Uses the plottable's key axis, which can differ from HorizAxis when the vertical axis brings its
// own.
double TChartSeries::XScreenToValue(int x) const
{
    return FPlottable->keyAxis()->pixelToCoord(x);
}

double TChartSeries::YScreenToValue(int y) const
{
    return FPlottable->valueAxis()->pixelToCoord(y);
}

double TChartSeries::CalcXPos(int index) const
{
    return FPlottable->keyAxis()->coordToPixel(FX[index]);
}

double TChartSeries::CalcYPos(int index) const
{
    return FPlottable->valueAxis()->coordToPixel(FY[index]);
}

int TChartSeries::Clicked(int x, int y) const
{
    if (!FActive)
        return -1;
    const QPointF p(x, y);
    if (auto *shapes = qobject_cast<TChartShapes *>(FPlottable)) {
        if (FKind == TSeriesKind::Bar) {
            // The rectangle is widened by a pixel on each side so that very thin bars can still be
            // hit. Where bars overlap, the lowest index wins.
            for (int i = 0; i < Count(); ++i)
                if (shapes->BarRect(i).adjusted(-1, -1, 1, 1).contains(p))
                    return i;
            return -1;
        }
        if (FKind == TSeriesKind::Shape)
            return shapes->ShapeRect().contains(p) ? 0 : -1;
    }
    // Distance in pixels: a visible pointer of size 4 gives 6, while size 1 or no pointer gives
    // the minimum of 4. Only points are hit, not the line between them.
    const double tolerance = std::max(4.0, FPointerVisible ? FPointerSize + 2.0 : 3.0);
    int best = -1;
    double bestDist = tolerance;
    for (int i = 0; i < Count(); ++i) {
        if (IsNull(i))
            continue;
        const double d = QLineF(p, QPointF(CalcXPos(i), CalcYPos(i))).length();
        // A tie goes to the later point, and a point exactly at the tolerance still counts.
        if (d <= bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}
