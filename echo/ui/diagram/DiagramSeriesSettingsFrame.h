#pragma once

#include "Colors.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TChartSeries;
class TColorComboBox;

// Look of one series (or of all of them). User changes fire OnChanged with a
// kind: 0 colour, 1 width, 2 marks, 3 points shown or point size, 4 pattern
// type, colour or transparency. Values set by the program fire nothing.
class TDiagramSeriesSettingsFrame : public QWidget
{
    Q_OBJECT
public:
    enum TChangeKind { ckColor = 0, ckWidth = 1, ckMarks = 2, ckPoints = 3, ckPattern = 4 };

    explicit TDiagramSeriesSettingsFrame(QWidget *parent = nullptr);

    TColor SeriesColor() const;
    void SetSeriesColor(TColor value);
    bool SeriesColorChangedEnabled() const;
    void SetSeriesColorChangedEnabled(bool value);
    int SeriesWidth() const;
    void SetSeriesWidth(int value);
    bool SeriesMarkOn() const;
    void SetSeriesMarkOn(bool value);
    // The "Points" group is shown.
    bool SeriesPointsVisible() const;
    void SetSeriesPointsVisible(bool value);
    bool SeriesPointsOn() const;
    void SetSeriesPointsOn(bool value);
    int SeriesPointsSize() const;
    void SetSeriesPointsSize(int value);
    bool SeriesPatternTypeVisible() const;
    void SetSeriesPatternTypeVisible(bool value) { ShowPatternSettings(value); }
    // 0 "Solid" to 7 "DiagCross".
    int SeriesPatternType() const;
    void SetSeriesPatternType(int value);
    TColor SeriesPatternColor() const;
    void SetSeriesPatternColor(TColor value);
    int SeriesPatternTransparancy() const;
    void SetSeriesPatternTransparancy(int value);
    void ShowPatternSettings(bool value);

    void LoadFromChartSeries(const TChartSeries *series);
    void WriteToChartSeries(TChartSeries *series) const;

    std::function<void(QObject *sender, int kind)> OnChanged;

    TColorComboBox *ColorBox() const { return FColor; }
    QSpinBox *WidthEdit() const { return FWidth; }
    QCheckBox *MarksCheck() const { return FMarks; }

private:
    void UserChanged(int kind);

    QGroupBox *FFormat;
    TColorComboBox *FColor;
    QSpinBox *FWidth;
    QLabel *FPatternLabels[3];
    QComboBox *FPatternType;
    TColorComboBox *FPatternColor;
    QSpinBox *FTransparency;
    QCheckBox *FMarks;
    QGroupBox *FPoints;
    QCheckBox *FPointsOn;
    QSpinBox *FPointSize;
    int FUpdating = 0;
};
