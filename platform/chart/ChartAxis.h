#pragma once

#include "Colors.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TChart;
class QCPAxis;
class QCPAxisRect;

enum class TChartAxisKind { Left, Right, Top, Bottom, Custom };

// A text put on an axis in place of its automatic labels (parameter marks).
struct TChartAxisItem
{
    double Value = 0;
    QString Text; // "\r" breaks lines
    TColor Color = clDefault; // clDefault: the axis' label colour
    bool Bold = false;
};

// One axis of a TChart in the terms the windows use. The model holds the look
// and the range; the chart writes it into its QCPAxis at each replot, and an
// automatic axis takes its range from its active series there (each end apart).
//
// Custom axes are vertical or horizontal, on the normal or the other side,
// placed PositionPixels away from the plot area (negative: outside it); a
// vertical custom axis with StartPosition/EndPosition other than 0/100 spans
// only that band of the plot height (0 is the top).
class TChartAxis : public QObject
{
    Q_OBJECT
public:
    TChartAxis(TChart *chart, TChartAxisKind kind, bool horizontal, bool otherSide);
    ~TChartAxis() override;

    TChart *Chart() const { return FChart; }
    TChartAxisKind Kind() const { return FKind; }
    bool IsCustom() const { return FKind == TChartAxisKind::Custom; }
    bool Horizontal() const { return FHorizontal; }
    bool OtherSide() const { return FOtherSide; }
    // Custom axes only: moves the axis to the other side or orientation.
    void SetHorizontal(bool value);
    void SetOtherSide(bool value);
    // Place among the chart's custom axes; -1 for a standard axis.
    int Index() const;
    // The QCustomPlot axis drawn now (recreated when the axis changes rect).
    QCPAxis *QcpAxis() const { return FAxis; }

    // Range. The current ends (the last automatic fit or the values set).
    double Minimum() const { return FMinimum; }
    double Maximum() const { return FMaximum; }
    void SetMinimum(double value);
    void SetMaximum(double value);
    // Both ends, the axis made manual (Automatic and both automatic ends off).
    void SetMinMax(double minimum, double maximum);
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool value);
    // The minimum end fits the data: Automatic or AutomaticMinimum.
    bool MinimumFollowsData() const { return FAutomatic || FAutomaticMinimum; }
    bool MaximumFollowsData() const { return FAutomatic || FAutomaticMaximum; }
    // Smallest step between labels; 0 lets the chart choose. Date-time axes count days.
    double Increment() const { return FIncrement; }
    void SetIncrement(double value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);

    // Title.
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor value);
    bool TitleBold() const { return FTitleBold; }
    void SetTitleBold(bool value);
    // 90 (along a vertical axis, the default) or 0 (horizontal text beside it).
    int TitleAngle() const { return FTitleAngle; }
    void SetTitleAngle(int value);
    bool TitleVisible() const { return FTitleVisible; }
    void SetTitleVisible(bool value);

    // Labels.
    TColor LabelsColor() const { return FLabelsColor; }
    void SetLabelsColor(TColor value);
    bool LabelsBold() const { return FLabelsBold; }
    void SetLabelsBold(bool value);
    bool LabelsVisible() const { return FLabelsVisible; }
    void SetLabelsVisible(bool value);
    // FormatFloat pattern of value labels ("#.###"); empty: general format.
    QString LabelsFormat() const { return FLabelsFormat; }
    void SetLabelsFormat(const QString &value);
    // Values are TDateTime days, labelled with DateTimeFormat (FormatDateTime tokens).
    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool value);
    QString DateTimeFormat() const { return FDateTimeFormat; }
    void SetDateTimeFormat(const QString &value);
    // Blanks in a label start new lines.
    bool LabelsMultiLine() const { return FLabelsMultiLine; }
    void SetLabelsMultiLine(bool value);
    // Last word on each label: the axis, the value and the text to change.
    std::function<void(TChartAxis *axis, double value, QString &text)> OnGetLabel;

    // Axis line, ticks and grid.
    TColor AxisColor() const { return FAxisColor; }
    void SetAxisColor(TColor value);
    bool AxisLineVisible() const { return FAxisLineVisible; }
    void SetAxisLineVisible(bool value);
    bool TicksVisible() const { return FTicksVisible; }
    void SetTicksVisible(bool value);
    bool GridVisible() const { return FGridVisible; }
    void SetGridVisible(bool value);
    TColor GridColor() const { return FGridColor; }
    void SetGridColor(TColor value);
    int GridWidth() const { return FGridWidth; }
    void SetGridWidth(int value);
    Qt::PenStyle GridStyle() const { return FGridStyle; }
    void SetGridStyle(Qt::PenStyle value);

    // Placement of custom axes.
    int PositionPixels() const { return FPositionPixels; }
    void SetPositionPixels(int value);
    double StartPosition() const { return FStartPosition; }
    double EndPosition() const { return FEndPosition; }
    void SetStartEndPositions(double startPercent, double endPercent);
    bool IsBand() const;

    // Label items: while any exist they replace the automatic labels.
    const std::vector<TChartAxisItem> &Items() const { return FItems; }
    void AddItem(const TChartAxisItem &item);
    void ClearItems();

    // Pixel of a value along the axis, and the value at a pixel (widget coordinates).
    double CalcPosValue(double value) const;
    double CalcPosPoint(double pixel) const;
    // Pixel of the axis line across its direction (x of a vertical axis).
    int PixelPosition() const;
    // Smallest and largest value of the active series drawn against this axis;
    // false when none holds a value.
    bool DataRange(double &minimum, double &maximum) const;
    // Moves both ends by offset. With checkLimits the move stops where the
    // visible range reaches the end of the data.
    void Scroll(double offset, bool checkLimits);

    // The chart's internals: places the axis into its rect and writes the look;
    // fits the ends that follow the data.
    void Sync();
    void FitToData();
    QCPAxisRect *BandRect() const { return FBandRect; }
    QCPAxis *KeyAxisFor() const; // key axis of series drawn against this (band) axis

protected:
    void Changed();

private:
    template <typename T> void Set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void EnsurePlacement();
    QCPAxisRect *TargetRect();
    void ApplyLook();
    void ApplyRange();
    int QcpType() const;

    TChart *FChart;
    TChartAxisKind FKind;
    bool FHorizontal;
    bool FOtherSide;
    QCPAxis *FAxis = nullptr;
    QCPAxisRect *FBandRect = nullptr; // owned by the chart's layout
    double FMinimum = 0, FMaximum = 1;
    bool FAutomatic = true, FAutomaticMinimum = true, FAutomaticMaximum = true;
    double FIncrement = 0;
    bool FInverted = false, FVisible = true;
    QString FTitle;
    TColor FTitleColor = clBlack;
    bool FTitleBold = false;
    int FTitleAngle = 90;
    bool FTitleVisible = true;
    TColor FLabelsColor = clBlack;
    bool FLabelsBold = false, FLabelsVisible = true;
    QString FLabelsFormat;
    bool FDateTime = false;
    QString FDateTimeFormat;
    bool FLabelsMultiLine = false;
    TColor FAxisColor = clBlack;
    bool FAxisLineVisible = true, FTicksVisible = true, FGridVisible = true;
    TColor FGridColor = clSilver;
    int FGridWidth = 1;
    Qt::PenStyle FGridStyle = Qt::DotLine;
    int FPositionPixels = 0;
    double FStartPosition = 0, FEndPosition = 100;
    std::vector<TChartAxisItem> FItems;

    friend class TChartTicker;
};

// A custom axis that can be found again by name.
class TChartAxisWName : public TChartAxis
{
    Q_OBJECT
public:
    using TChartAxis::TChartAxis;
    QString AxisName() const { return FAxisName; }
    void SetAxisName(const QString &value) { FAxisName = value; }

private:
    QString FAxisName;
};
