#pragma once

#include "Colors.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TChart;
class TChartAxis;
class QCPAbstractPlottable;

enum class TSeriesKind {
    Line,     // joined points, optional pointers and stairs
    FastLine, // joined points, never pointers
    Point,    // pointers only
    Bar,      // bars from the origin
    Shape     // a rectangle spanned by the first two points
};

// How a line series' line is stroked.
enum class TSeriesPenStyle { Solid, Dash, Dot };

enum class TPointerStyle { Rectangle, Circle, Triangle, DownTriangle, Cross, DiagCross, Star, Diamond, SmallDot };

// Brush patterns, in the order the settings file stores them (0 to 7).
enum class TBrushPattern { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

struct TSeriesMarks
{
    bool Visible = false;
    bool Bold = false;
    bool MultiLine = false; // blanks break lines too ("\r" always does)
    int ArrowLength = 10;   // pixels from the point to the mark
    bool Frame = true;      // rounded frame around the text
};

// One series of a TChart, known by its place in the chart's series list. The
// points are kept as given (X, Y, label, own colour, in the order added): X
// values are never converted, so a TDateTime read back is the one written. A
// NaN Y is a null point: nothing is drawn there and a line has a gap.
class TChartSeries : public QObject
{
    Q_OBJECT
public:
    TChartSeries(TChart *chart, TSeriesKind kind);
    ~TChartSeries() override;

    TChart *Chart() const { return FChart; }
    TSeriesKind Kind() const { return FKind; }
    // Place in the chart's series list.
    int Index() const;

    QString Name() const { return objectName(); }
    void SetName(const QString &value) { setObjectName(value); }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }
    bool Active() const { return FActive; }
    void SetActive(bool value);
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool value);
    // Listed by editors such as the chart settings dialog.
    bool ShowInEditor() const { return FShowInEditor; }
    void SetShowInEditor(bool value) { FShowInEditor = value; }

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int value);
    TSeriesPenStyle PenStyle() const { return FPenStyle; }
    void SetPenStyle(TSeriesPenStyle value);
    bool Stairs() const { return FStairs; }
    void SetStairs(bool value);
    bool PointerVisible() const { return FPointerVisible; }
    void SetPointerVisible(bool value);
    TPointerStyle PointerStyle() const { return FPointerStyle; }
    void SetPointerStyle(TPointerStyle value);
    int PointerSize() const { return FPointerSize; }
    void SetPointerSize(int value);
    // Bars: width in percent of the space each bar has, and the value they start at.
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int value);
    double Origin() const { return FOrigin; }
    void SetOrigin(double value);
    // Bars and shapes: 0 opaque to 100 invisible.
    int Transparency() const { return FTransparency; }
    void SetTransparency(int value);
    // Shapes: fill colour and pattern, outline.
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor value);
    TBrushPattern BrushPattern() const { return FBrushPattern; }
    void SetBrushPattern(TBrushPattern value);
    bool OutlineVisible() const { return FOutlineVisible; }
    void SetOutlineVisible(bool value);
    const TSeriesMarks &Marks() const { return FMarks; }
    void SetMarks(const TSeriesMarks &value);
    // FormatFloat pattern of a mark that has no label.
    QString ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString &value) { FValueFormat = value; }
    bool XValuesDateTime() const { return FXDateTime; }
    void SetXValuesDateTime(bool value);

    // Axes: the vertical one (left, right or custom) and the horizontal one.
    TChartAxis *VertAxis() const { return FVertAxis; }
    void SetVertAxis(TChartAxis *axis);
    TChartAxis *HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(TChartAxis *axis);

    // Points.
    int Count() const { return static_cast<int>(FX.size()); }
    double XValue(int index) const { return FX[index]; }
    double YValue(int index) const { return FY[index]; }
    bool IsNull(int index) const;
    QString Label(int index) const;
    // The point's own colour, or the series colour.
    TColor PointColor(int index) const;
    // Adds a point; answers its index. Fires OnAfterAdd.
    int AddXY(double x, double y, const QString &label = QString(), TColor color = clDefault);
    int AddNullXY(double x, const QString &label = QString());
    void SetXValue(int index, double x);
    void SetYValue(int index, double y);
    void SetLabel(int index, const QString &label);
    void SetPointColor(int index, TColor color);
    // False for an index out of range.
    bool Delete(int index);
    // The count points from index on, in one go; false when they are not all there.
    bool Delete(int index, int count);
    void Clear();
    // Extremes over the non-null points (0 for an empty series).
    double MinXValue() const;
    double MaxXValue() const;
    double MinYValue() const;
    double MaxYValue() const;

    // Screen. The point under a widget pixel, or -1.
    int Clicked(int x, int y) const;
    double XScreenToValue(int x) const;
    double YScreenToValue(int y) const;
    double CalcXPos(int index) const;
    double CalcYPos(int index) const;

    // After each added point: the series and the point's index.
    std::function<void(TChartSeries *series, int index)> OnAfterAdd;

    // The chart's internals.
    QCPAbstractPlottable *Plottable() const { return FPlottable; }
    void Sync();
    // Drops the axis (it is being deleted): the series falls back to the standard one.
    void ForgetAxis(TChartAxis *axis);
    // Text of a point's mark: its label, else the value in ValueFormat.
    QString MarkText(int index) const;
    bool HasOwnColors() const { return !FColors.empty(); }
    // X values ascending and none a gap (NaN): drawing may then search the points in view.
    bool XAscending() const;
    void RangeOf(bool xValues, double &minimum, double &maximum, bool &found) const;

private:
    void Changed();
    void DataChanged(bool appendOnly);
    void CreatePlottable();
    void SyncLineData();
    void UpdateBounds() const;
    bool KeepsBarOrigin() const { return FKind == TSeriesKind::Bar; }

    TChart *FChart;
    TSeriesKind FKind;
    QCPAbstractPlottable *FPlottable = nullptr; // owned by the QCustomPlot
    QString FTitle;
    int32_t FTag = 0;
    bool FActive = true, FShowInLegend = true, FShowInEditor = true;
    TColor FColor = clRed;
    int FPenWidth = 1;
    TSeriesPenStyle FPenStyle = TSeriesPenStyle::Solid;
    bool FStairs = false, FPointerVisible = false;
    TPointerStyle FPointerStyle = TPointerStyle::Rectangle;
    int FPointerSize = 4;
    int FBarWidthPercent = 70;
    double FOrigin = 0;
    int FTransparency = 0;
    TColor FBrushColor = clWhite;
    TBrushPattern FBrushPattern = TBrushPattern::Solid;
    bool FOutlineVisible = true;
    TSeriesMarks FMarks;
    QString FValueFormat;
    bool FXDateTime = false;
    TChartAxis *FVertAxis = nullptr;
    TChartAxis *FHorizAxis = nullptr;

    std::vector<double> FX, FY;
    std::vector<QString> FLabels; // empty until a label is given
    std::vector<TColor> FColors;  // empty until an own colour is given
    int FSyncedCount = 0;         // points already in the line's data container
    bool FSyncAll = true;
    mutable bool FBoundsValid = false;
    mutable double FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
    mutable bool FHasBounds = false;
    mutable int FAscendingChecked = 0; // leading points known to be in ascending X order
    mutable bool FAscending = true;
};
