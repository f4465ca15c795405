/*
 * Builds the page of controls for the look of one chart series and copies values both ways between
 * those controls and a TChartSeries. LoadFromChartSeries fills the controls and shows or hides the
 * point and pattern settings by the kind of series; WriteToChartSeries hands the values back by
 * the same rule. Edits by the user pass through UserChanged to the OnChanged callback. FUpdating
 * is the counter that keeps value changes made by the program from being reported as edits.
 */
#include "DiagramSeriesSettingsFrame.h"

#include "ChartSeries.h"
#include "ColorComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TDiagramSeriesSettingsFrame::TDiagramSeriesSettingsFrame(QWidget *parent) : QWidget(parent)
{
    FFormat = new QGroupBox(tr("Format"), this);
    auto *format = new QFormLayout(FFormat);
    FColor = new TColorComboBox(FFormat);
    FWidth = new QSpinBox(FFormat);
    FWidth->setRange(1, 15);
    FPatternType = new QComboBox(FFormat);
    FPatternType->addItems({tr("Solid"), tr("Clear"), tr("Horizontal"), tr("Vertical"), tr("FDiagonal"),
                            tr("BDiagonal"), tr("Cross"), tr("DiagCross")});
    FPatternColor = new TColorComboBox(FFormat);
    FTransparency = new QSpinBox(FFormat);
    FTransparency->setRange(0, 100);
    // These three labels are kept as members, unlike those addRow makes from a string, so that
    // ShowPatternSettings can hide them together with their fields.
    FPatternLabels[0] = new QLabel(tr("Pattern type:"), FFormat);
    FPatternLabels[1] = new QLabel(tr("Pattern Colour:"), FFormat);
    FPatternLabels[2] = new QLabel(tr("Transparency:"), FFormat);
    format->addRow(tr("Series Colour:"), FColor);
    format->addRow(tr("Series Width:"), FWidth);
    format->addRow(FPatternLabels[0], FPatternType);
    format->addRow(FPatternLabels[1], FPatternColor);
    format->addRow(FPatternLabels[2], FTransparency);

    auto *marks = new QGroupBox(tr("Marks"), this);
    FMarks = new QCheckBox(tr("Marks On"), marks);
    (new QVBoxLayout(marks))->addWidget(FMarks);

    FPoints = new QGroupBox(tr("Points"), this);
    auto *points = new QFormLayout(FPoints);
    FPointsOn = new QCheckBox(tr("Points Visible"), FPoints);
    FPointSize = new QSpinBox(FPoints);
    FPointSize->setRange(4, 25);
    points->addRow(FPointsOn);
    points->addRow(tr("Point Size:"), FPointSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FFormat);
    layout->addWidget(marks);
    layout->addWidget(FPoints);
    layout->addStretch(1);
    ShowPatternSettings(false);

    // The check boxes report through clicked and the pattern list through activated, which Qt
    // emits for user actions only. The spin boxes report through valueChanged, which setValue
    // emits as well, so their setters have to raise FUpdating.
    FColor->OnChange = [this](QObject *) { UserChanged(ckColor); };
    FPatternColor->OnChange = [this](QObject *) { UserChanged(ckPattern); };
    connect(FWidth, &QSpinBox::valueChanged, this, [this] { UserChanged(ckWidth); });
    connect(FMarks, &QCheckBox::clicked, this, [this] { UserChanged(ckMarks); });
    connect(FPointsOn, &QCheckBox::clicked, this, [this] { UserChanged(ckPoints); });
    connect(FPointSize, &QSpinBox::valueChanged, this, [this] { UserChanged(ckPoints); });
    connect(FPatternType, &QComboBox::activated, this, [this] { UserChanged(ckPattern); });
    connect(FTransparency, &QSpinBox::valueChanged, this, [this] { UserChanged(ckPattern); });
}

// Drops the report while FUpdating is above zero. OnChanged is tested because calling an empty
// std::function throws.
void TDiagramSeriesSettingsFrame::UserChanged(int kind)
{
    if (FUpdating == 0 && OnChanged)
        OnChanged(this, kind);
}

void TDiagramSeriesSettingsFrame::ShowPatternSettings(bool value)
{
    for (QLabel *l : FPatternLabels)
        l->setVisible(value);
    FPatternType->setVisible(value);
    FPatternColor->setVisible(value);
    FTransparency->setVisible(value);
}

TColor TDiagramSeriesSettingsFrame::SeriesColor() const { return FColor->Selected(); }
void TDiagramSeriesSettingsFrame::SetSeriesColor(TColor value) { FColor->SetSelected(value); }
bool TDiagramSeriesSettingsFrame::SeriesColorChangedEnabled() const { return FColor->isEnabled(); }
void TDiagramSeriesSettingsFrame::SetSeriesColorChangedEnabled(bool value) { FColor->setEnabled(value); }
int TDiagramSeriesSettingsFrame::SeriesWidth() const { return FWidth->value(); }
bool TDiagramSeriesSettingsFrame::SeriesMarkOn() const { return FMarks->isChecked(); }
// Asks isHidden and not isVisible: on a page that is not the current one isVisible is false even
// for a group that was set to be shown.
bool TDiagramSeriesSettingsFrame::SeriesPointsVisible() const { return !FPoints->isHidden(); }
void TDiagramSeriesSettingsFrame::SetSeriesPointsVisible(bool value) { FPoints->setVisible(value); }
bool TDiagramSeriesSettingsFrame::SeriesPointsOn() const { return FPointsOn->isChecked(); }
int TDiagramSeriesSettingsFrame::SeriesPointsSize() const { return FPointSize->value(); }
bool TDiagramSeriesSettingsFrame::SeriesPatternTypeVisible() const { return !FPatternType->isHidden(); }
int TDiagramSeriesSettingsFrame::SeriesPatternType() const { return FPatternType->currentIndex(); }
TColor TDiagramSeriesSettingsFrame::SeriesPatternColor() const { return FPatternColor->Selected(); }
void TDiagramSeriesSettingsFrame::SetSeriesPatternColor(TColor value) { FPatternColor->SetSelected(value); }
int TDiagramSeriesSettingsFrame::SeriesPatternTransparancy() const { return FTransparency->value(); }

// The guard is a counter because it nests: loading a series raises it to 1, this setter to 2 and
// back to 1, so the load is still guarded afterwards. The spin box clamps to its range, so 20
// becomes 15.
void TDiagramSeriesSettingsFrame::SetSeriesWidth(int value)
{
    ++FUpdating;
    FWidth->setValue(value);
    --FUpdating;
}

void TDiagramSeriesSettingsFrame::SetSeriesMarkOn(bool value) { FMarks->setChecked(value); }
void TDiagramSeriesSettingsFrame::SetSeriesPointsOn(bool value) { FPointsOn->setChecked(value); }

void TDiagramSeriesSettingsFrame::SetSeriesPointsSize(int value)
{
    ++FUpdating;
    FPointSize->setValue(value);
    --FUpdating;
}

// An index outside the list falls back to the first entry: with eight entries, -1 and 8 both
// select 0.
void TDiagramSeriesSettingsFrame::SetSeriesPatternType(int value)
{
    FPatternType->setCurrentIndex(value >= 0 && value < FPatternType->count() ? value : 0);
}

void TDiagramSeriesSettingsFrame::SetSeriesPatternTransparancy(int value)
{
    ++FUpdating;
    FTransparency->setValue(value);
    --FUpdating;
}

// The series must not be null. Point values are read for a line and pattern values for a shape;
// otherwise those controls are hidden and keep what they held before.
void TDiagramSeriesSettingsFrame::LoadFromChartSeries(const TChartSeries *series)
{
    ++FUpdating;
    SetSeriesColor(series->Color());
    SetSeriesWidth(series->PenWidth());
    SetSeriesMarkOn(series->Marks().Visible);
    const bool line = series->Kind() == TSeriesKind::Line;
    SetSeriesPointsVisible(line);
    if (line) {
        SetSeriesPointsOn(series->PointerVisible());
        SetSeriesPointsSize(series->PointerSize());
    }
    const bool shape = series->Kind() == TSeriesKind::Shape;
    ShowPatternSettings(shape);
    if (shape) {
        SetSeriesPatternColor(series->BrushColor());
        // The list index is the numeric value of TBrushPattern here and in WriteToChartSeries, so
        // the entries must stay in the order of that enum.
        SetSeriesPatternType(static_cast<int>(series->BrushPattern()));
        SetSeriesPatternTransparancy(series->Transparency());
    }
    --FUpdating;
}

// Writes the point and pattern values only to the kind of series they are loaded from, since for
// other kinds the hidden controls may hold values of an earlier series.
void TDiagramSeriesSettingsFrame::WriteToChartSeries(TChartSeries *series) const
{
    series->SetColor(SeriesColor());
    series->SetPenWidth(SeriesWidth());
    // The marks are copied, changed in one field and set back, so their other fields stay as they
    // were.
    TSeriesMarks marks = series->Marks();
    marks.Visible = SeriesMarkOn();
    series->SetMarks(marks);
    if (series->Kind() == TSeriesKind::Shape) {
        series->SetBrushColor(SeriesPatternColor());
        series->SetBrushPattern(static_cast<TBrushPattern>(SeriesPatternType()));
        series->SetTransparency(SeriesPatternTransparancy());
    }
    if (series->Kind() == TSeriesKind::Line) {
        series->SetPointerVisible(SeriesPointsOn());
        series->SetPointerSize(SeriesPointsSize());
    }
}
