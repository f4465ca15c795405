#pragma once

// QCustomPlot pieces behind TChart: the ticker that labels axes the way the
// windows ask, the axis rect that keeps pixel-placed axes where they were put,
// the plottables that draw from a series' own points, the legend entry with
// its check box, and the overlay with zoom rubber band and cross-hair.

#include "ChartSeries.h"

#include <qcustomplot.h>

#include <optional>

class TChart;
class TChartAxis;

class TChartTicker : public QCPAxisTicker
{
public:
    explicit TChartTicker(TChartAxis *axis) : FAxis(axis) {}

protected:
    double getTickStep(const QCPRange &range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;

private:
    double DateTimeStep(const QCPRange &range) const;
    TChartAxis *FAxis;
};

// Every axis of a chart, so its own reach (offset plus labels and title) can
// be asked for when the margins are laid out.
class TChartQcpAxis : public QCPAxis
{
    Q_OBJECT
public:
    TChartQcpAxis(QCPAxisRect *rect, AxisType type) : QCPAxis(rect, type) {}
    int Reach() { return offset() + calculateMargin(); }
    // The distance from the plot that the chart asks for; the axis rect may place a
    // custom axis further out (see TChartAxisRect).
    int WantedOffset() const { return FWantedOffset; }
    void SetWantedOffset(int value)
    {
        FWantedOffset = value;
        setOffset(value);
    }
    // An axis that spans one band of a stack keeps its tick labels inside that band,
    // so that the labels at its ends do not lie over the next band's.
    void SetLabelsInSpan(bool value) { FLabelsInSpan = value; }
    struct TLabelPlace
    {
        QRect Rect;
        QString Text;
        QFont Font;
    };
    // Where draw() puts the tick labels of a labels-in-span axis (left or right side),
    // in a font small enough for the end labels of a low band; labels that would meet
    // others are left out.
    QVector<TLabelPlace> LabelPlaces() const;

protected:
    void draw(QCPPainter *painter) override;

private:
    int FWantedOffset = 0;
    bool FLabelsInSpan = false;
};

// Margins: per side the larger of the chart's margin plus the standard axis,
// and the reach of each visible custom axis at its own offset. QCustomPlot's
// own automatic margins would restack the custom axes' offsets. On every side a
// visible custom axis starts beyond the labels and title of the visible axes nearer
// the plot, so neither its line nor its labels lie over the standard axis's title.
class TChartAxisRect : public QCPAxisRect
{
    Q_OBJECT
public:
    TChartAxisRect(TChart *chart);

protected:
    int calculateAutoMargin(QCP::MarginSide side) override;

private:
    TChart *FChart;
};

// Line and fast-line series: QCustomPlot's graph (adaptive sampling for long
// trends, NaN gaps), plus own-colour pointers and marks drawn from the series.
class TChartLineGraph : public QCPGraph
{
    Q_OBJECT
public:
    TChartLineGraph(TChartSeries *series, QCPAxis *keyAxis, QCPAxis *valueAxis);
    void DrawIcon(QCPPainter *painter, const QRectF &rect) const { drawLegendIcon(painter, rect); }
    double selectTest(const QPointF &, bool, QVariant * = nullptr) const override { return -1; }
    // The graph's data changed (aAppended: points were only added after the last one):
    // the next replot thins the line again.
    void DataChanged(bool aAppended);

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;
    // A dense line (more points than pixel columns) with a thin opaque pen is filled as the
    // pixel runs QCustomPlot's segment by segment drawing covers: each pixel once.
    void drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const override;
    // QCustomPlot's thinning of a long line to a few points per pixel column, kept while
    // the data, the visible points and the key axis's range and pixels stay as they were:
    // a replot that changes none of them (a cross-hair, another series, a resize of the
    // value axis) does not walk a million points again.
    void getOptimizedLineData(QVector<QCPGraphData> *lineData, const QCPGraphDataContainer::const_iterator &begin,
                              const QCPGraphDataContainer::const_iterator &end) const override;

private:
    // QCustomPlot's adaptive sampling of the points [aFirst, aLast) computed from the
    // points where pixel columns start (found by search) and the value range of each column
    // (from the ranges of whole blocks): the same points, without walking every point. False
    // where that does not apply (a logarithmic key axis, too few points, keys not finite and
    // ascending): QCustomPlot's own walk then.
    bool ThinnedLine(QVector<QCPGraphData> &aPoints, qsizetype aFirst, qsizetype aLast) const;
    // Brings the block ranges and the key check up to the container's points.
    bool KeysAscending() const;
    // aLow and aHigh widened over the values of [aFirst, aLast), as QCustomPlot's walk
    // widens them (a NaN value is passed over).
    void WidenValueRange(const QCPGraphData *aData, qsizetype aFirst, qsizetype aLast, double &aLow,
                         double &aHigh) const;
    static constexpr qsizetype ValueBlock = 64;
    struct TThinnedLine
    {
        quint64 Revision = 0;
        qsizetype Begin = -1, End = -1;
        QCPRange KeyRange;
        QRect AxisRect;
        bool Reversed = false;
        QCPAxis::ScaleType Scale = QCPAxis::stLinear;
        bool Adaptive = false;
        QVector<QCPGraphData> Points;
    };
    TChartSeries *FSeries;
    quint64 FDataRevision = 1;
    mutable TThinnedLine FThinned;
    // Per whole block of ValueBlock points: the lowest and highest value that is not NaN.
    mutable std::vector<double> FBlockLow, FBlockHigh;
    // Points whose keys were checked; all of them finite and ascending.
    mutable qsizetype FKeysChecked = 0;
    mutable bool FKeysAscending = true;
};

// Point, bar and shape series, drawn point by point from the series.
class TChartShapes : public QCPAbstractPlottable
{
    Q_OBJECT
public:
    TChartShapes(TChartSeries *series, QCPAxis *keyAxis, QCPAxis *valueAxis);
    void DrawIcon(QCPPainter *painter, const QRectF &rect) const { drawLegendIcon(painter, rect); }
    double selectTest(const QPointF &, bool, QVariant * = nullptr) const override { return -1; }
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;
    // Pixel width of one bar.
    double BarWidthPixels() const;
    // Widget rect of bar index (empty for a null point).
    QRectF BarRect(int index) const;
    QRectF BarRect(int index, double widthPixels) const;
    QRectF ShapeRect() const;
    // What DrawBars fills, per colour in the order drawn: the bars that reach the plot,
    // those that start in one pixel column merged into one rectangle.
    using TBarRects = std::vector<std::pair<TColor, QVector<QRectF>>>;
    TBarRects VisibleBarRects() const;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    void DrawBars(QCPPainter *painter) const;
    void DrawShape(QCPPainter *painter) const;
    TChartSeries *FSeries;
};

class TChartLegendItem : public QCPAbstractLegendItem
{
    Q_OBJECT
public:
    TChartLegendItem(QCPLegend *legend, TChart *chart, TChartSeries *series);
    TChartSeries *Series() const { return FSeries; }
    QRect CheckBoxRect() const;

protected:
    void draw(QCPPainter *painter) override;
    QSize minimumOuterSizeHint() const override;
    void mousePressEvent(QMouseEvent *event, const QVariant &details) override;
    void mouseReleaseEvent(QMouseEvent *event, const QPointF &startPos) override;

private:
    TChart *FChart;
    TChartSeries *FSeries;
};

// Drawn last, on the overlay layer (buffered on its own while the cross-hair or the zoom
// rubber band shows): the zoom rubber band, the cross-hair and axis titles written across
// vertical axes.
class TChartDecorations : public QCPLayerable
{
    Q_OBJECT
public:
    explicit TChartDecorations(TChart *chart);

protected:
    void applyDefaultAntialiasingHint(QCPPainter *painter) const override;
    void draw(QCPPainter *painter) override;
    QRect clipRect() const override;

private:
    void DrawHorizontalTitle(QCPPainter *painter, TChartAxis *axis) const;
    TChart *FChart;
};

// Shared drawing of pointers and marks.
QCPScatterStyle ChartPointerStyle(const TChartSeries *series, TColor color);
// The box of a mark of aTextSize over the point at the end of its arrow; where the box would
// leave aBounds (the plot, which clips it) it goes below the point instead, and it is
// moved sideways to stay inside.
QRectF ChartMarkBox(const QPointF &point, const QSizeF &aTextSize, double aArrowLength, const QRectF &aBounds);
void ChartDrawMark(QCPPainter *painter, const QPointF &point, const QString &text, const TSeriesMarks &marks,
                   const QRectF &aBounds);
void ChartDrawPointsAndMarks(QCPPainter *painter, const TChartSeries *series, bool pointers);
// The whole pixels within aClip that opaque bar rectangles fill (a pixel whose centre
// lies in one), as one rectangle per run of columns with the same rows; every bar must
// reach the series' origin, so each column's rows are one run.
QVector<QRect> ChartBarColumns(const QVector<QRectF> &aRects, const QRect &aClip);
// Fills whole-pixel rectangles that do not overlap in one opaque colour (through an image of
// them where the painter draws plainly on the raster engine).
void ChartFillPixelRects(QPainter *painter, const QVector<QRect> &aRects, const QColor &aColor);
// The segments QCustomPlot draws for aLines without antialiasing: each rounded to whole
// pixels, a NaN point leaving a gap.
QVector<QLine> ChartRoundedSegments(const QVector<QPointF> &aLines);
// The pixels a thin (cosmetic, non-antialiased, solid) pen draws for aLines drawn as
// QCustomPlot draws them without antialiasing (ChartRoundedSegments, each drawn on its
// own), as runs of rows, one pixel column wide,
// each pixel in one run. None when a point lies outside aDevice (where the line would be
// clipped) or is infinite.
std::optional<QVector<QRect>> ChartThinLinePixels(const QVector<QPointF> &aLines, const QRect &aDevice);
