#pragma once

#include "ChartAxis.h"
#include "ChartSeries.h"
#include "Colors.h"

#include <qcustomplot.h>

#include <functional>
#include <memory>
#include <vector>

class QCPTextElement;
class TChartDecorations;

enum class TZoomDirection { Horizontal, Vertical, Both };
enum class TPanningMode { None, Horizontal, Vertical, Both };

// The program's chart: a QCustomPlot driven through a model of title,
// background, legend, axes and series. Every change queues one replot for the
// next event-loop turn (Invalidate); Repaint fits the automatic axes and draws
// at once.
//
// Mouse: a left drag draws a zoom rectangle (right to left undoes the zoom), a
// middle drag pans, a click on a legend entry's box switches its series, a
// press on a point reports the series and the point. Colours are TColor values
// resolved against the palette when painting.
class TChart : public QCustomPlot
{
    Q_OBJECT
public:
    explicit TChart(QWidget *parent = nullptr);
    ~TChart() override;

    // Title.
    QString TitleText() const { return FTitleText; }
    void SetTitleText(const QString &value);
    bool TitleVisible() const { return FTitleVisible; }
    void SetTitleVisible(bool value);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor value);
    bool TitleBold() const { return FTitleBold; }
    void SetTitleBold(bool value);

    // Background: the chart colour, or a vertical gradient (clNone middle: two
    // stops). The sub-gradient fills the plot area while visible.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool GradientVisible() const { return FGradientVisible; }
    void SetGradientVisible(bool value);
    TColor GradientStartColor() const { return FGradientStart; }
    void SetGradientStartColor(TColor value);
    TColor GradientMiddleColor() const { return FGradientMiddle; }
    void SetGradientMiddleColor(TColor value);
    TColor GradientEndColor() const { return FGradientEnd; }
    void SetGradientEndColor(TColor value);
    bool SubGradientVisible() const { return FSubGradientVisible; }
    void SetSubGradientVisible(bool value);
    TColor SubGradientStartColor() const { return FSubGradientStart; }
    void SetSubGradientStartColor(TColor value);

    // Legend under the plot: one entry per series shown in the legend, with a
    // check box that switches the series.
    bool LegendVisible() const { return FLegendVisible; }
    void SetLegendVisible(bool value);
    bool LegendTransparent() const { return FLegendTransparent; }
    void SetLegendTransparent(bool value);
    TColor LegendStartColor() const { return FLegendStart; }
    void SetLegendStartColor(TColor value);
    TColor LegendMiddleColor() const { return FLegendMiddle; }
    void SetLegendMiddleColor(TColor value);
    TColor LegendEndColor() const { return FLegendEnd; }
    void SetLegendEndColor(TColor value);

    // Pixels between the widget edge and the axes' labels of each side.
    int MarginLeft() const { return FMargins[0]; }
    int MarginTop() const { return FMargins[1]; }
    int MarginRight() const { return FMargins[2]; }
    int MarginBottom() const { return FMargins[3]; }
    void SetMarginLeft(int value) { SetMargin(0, value); }
    void SetMarginTop(int value) { SetMargin(1, value); }
    void SetMarginRight(int value) { SetMargin(2, value); }
    void SetMarginBottom(int value) { SetMargin(3, value); }

    // Axes.
    TChartAxis *LeftAxis() const { return FStandardAxes[0].get(); }
    TChartAxis *TopAxis() const { return FStandardAxes[1].get(); }
    TChartAxis *RightAxis() const { return FStandardAxes[2].get(); }
    TChartAxis *BottomAxis() const { return FStandardAxes[3].get(); }
    int CustomAxisCount() const { return static_cast<int>(FCustomAxes.size()); }
    // nullptr out of range.
    TChartAxis *CustomAxis(int index) const;
    int IndexOfCustomAxis(const TChartAxis *axis) const;
    // A new custom axis (vertical on the left unless told otherwise).
    TChartAxisWName *AddCustomAxis(bool horizontal = false, bool otherSide = false);
    // Series drawn against it fall back to the standard axis. False out of range.
    bool DeleteCustomAxis(int index);
    void ClearCustomAxes();
    // Every axis: left, top, right, bottom, then the custom ones.
    std::vector<TChartAxis *> AllAxes() const;

    // Series.
    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TChartSeries *Series(int index) const;
    int IndexOfSeries(const TChartSeries *series) const;
    // A new series at the end, against the left and bottom axes.
    TChartSeries *AddSeries(TSeriesKind kind);
    // First series of that name, or nullptr.
    TChartSeries *SeriesByName(const QString &name) const;
    bool DeleteSeries(int index);
    void RemoveAllSeries();
    // The values of every series.
    void ClearAllSeriesValues();

    // Zoom and panning.
    bool AllowZoom() const { return FAllowZoom; }
    void SetAllowZoom(bool value) { FAllowZoom = value; }
    TZoomDirection ZoomDirection() const { return FZoomDirection; }
    void SetZoomDirection(TZoomDirection value) { FZoomDirection = value; }
    TColor ZoomPenColor() const { return FZoomPenColor; }
    void SetZoomPenColor(TColor value) { FZoomPenColor = value; }
    TPanningMode Panning() const { return FPanning; }
    void SetPanning(TPanningMode value) { FPanning = value; }
    // Moves each end of the four standard axes inward by (percent - 100) % of
    // its span (outward below 100); the axes become manual. Fires OnZoom.
    void ZoomPercent(double percent);
    // Applies a pixel rectangle as the range of the standard axes of the zoom
    // direction, as a mouse zoom does. Fires OnZoom.
    void ZoomRect(const QRect &rect);
    // Every axis back as before the first zoom, automatic flags included. Fires OnUndoZoom.
    void UndoZoom();
    bool Zoomed() const { return FZoomed; }
    // The rectangle of the last mouse zoom, in widget pixels.
    QRect LastZoomRect() const { return FLastZoomRect; }

    // The plot area in widget pixels.
    QRect ChartRect() const;
    // Cross-hair lines through a pixel, drawn on an overlay without redrawing the series.
    void SetCrossHair(bool visible, const QPoint &pos = QPoint(), TColor color = clYellow);
    bool CrossHairVisible() const { return FCrossHairVisible; }
    QPoint CrossHairPos() const { return FCrossHairPos; }

    // Replots: Invalidate queues one for the next event-loop turn; Repaint fits
    // and draws now.
    void Invalidate();
    void Repaint();
    bool ReplotQueued() const { return FReplotQueued; }
    // Fits the automatic axes to their series without drawing.
    void FitAxes();

    // Events; the sender is the chart.
    std::function<void(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    std::function<void(QObject *, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;
    std::function<void(QObject *)> OnClick;
    // A press on a point of an active series: the series, the point, the button, the pixel.
    std::function<void(QObject *, TChartSeries *, int, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>
        OnClickSeries;
    // After a legend check box switched its series.
    std::function<void(QObject *)> OnClickLegend;
    std::function<void(QObject *)> OnZoom;
    std::function<void(QObject *)> OnUndoZoom;
    std::function<void(QObject *)> OnScroll;
    std::function<void(QObject *)> OnAfterDraw;

    // The chart's internals.
    void SeriesChanged(TChartSeries *series);
    void LegendChanged();
    void LegendEntryToggled(TChartSeries *series);
    QCPAxisRect *MainRect() const { return axisRect(); }
    void AxisRecreated(TChartAxis *axis);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Redraws the overlay (cross-hair, zoom rubber band, titles across vertical axes).
    void ReplotOverlay();
    struct TAxisState
    {
        TChartAxis *Axis;
        double Minimum, Maximum;
        bool Automatic, AutomaticMinimum, AutomaticMaximum;
    };

    void SetMargin(int side, int value);
    void SyncAll();
    void SyncBackground();
    void SyncTitle();
    void SyncLegend();
    void RememberZoomStart();
    void PanBy(const QPoint &delta);
    bool PressOnLegend(const QPointF &pos) const;
    template <typename T> void Set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Invalidate();
    }

    QString FTitleText;
    bool FTitleVisible = true;
    TColor FTitleColor = clBlack;
    bool FTitleBold = true;
    TColor FColor = clWhite;
    bool FGradientVisible = false;
    TColor FGradientStart = clWhite, FGradientMiddle = clNone, FGradientEnd = clSilver;
    bool FSubGradientVisible = false;
    TColor FSubGradientStart = clWhite;
    bool FLegendVisible = true, FLegendTransparent = false;
    TColor FLegendStart = clWhite, FLegendMiddle = clNone, FLegendEnd = clWhite;
    int FMargins[4] = {10, 10, 10, 10};
    bool FAllowZoom = true;
    TZoomDirection FZoomDirection = TZoomDirection::Both;
    TColor FZoomPenColor = clBlack;
    TPanningMode FPanning = TPanningMode::Both;

    std::unique_ptr<TChartAxis> FStandardAxes[4];
    std::vector<std::unique_ptr<TChartAxisWName>> FCustomAxes;
    std::vector<std::unique_ptr<TChartSeries>> FSeries;
    QCPTextElement *FTitleElement = nullptr; // owned by the layout
    TChartDecorations *FDecorations = nullptr; // owned by the QCustomPlot
    bool FLegendDirty = true;
    bool FLayoutBuilt = false, FLayoutTitle = false, FLayoutLegend = false;
    bool FReplotQueued = false;

    bool FZoomed = false;
    std::vector<TAxisState> FZoomStart;
    QRect FLastZoomRect;
    bool FZoomDragging = false, FPanDragging = false, FMouseMoved = false;
    QPoint FPressPos, FLastPanPos;
    QRect FZoomRubber;
    bool FCrossHairVisible = false;
    QPoint FCrossHairPos;
    TColor FCrossHairColor = clYellow;

    friend class TChartDecorations;
};
