/*
 * Edits the colours and scale of one chart axis: LoadFromChartAxis fills the controls, the user
 * changes them, and WriteToChartAxis copies them back when the owner calls it. User actions end in
 * UserChanged, which calls OnChanged; nothing here writes to an axis by itself. FUpdating is a
 * nesting counter raised around changes made by code, and UserChanged stays silent while it is
 * above zero. FEnabledScales gates the setters for the automatic flags, the inverted flag and the
 * two end values, so it must be on before a load can fill them.
 */
#include "DiagramAxisSettingsFrame.h"

#include "ChartAxis.h"
#include "ColorComboBox.h"
#include "DiagramSpinEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Builds the group for one end of the scale. The box and the edit go back through the reference
// parameters, which sets the caller's member pointers.
QGroupBox *AxisFrameEndGroup(const QString &title, QCheckBox *&autoBox, TMySpinEdit *&edit, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(group);
    autoBox = new QCheckBox(TDiagramAxisSettingsFrame::tr("Auto"), group);
    edit = CreateDiagramFloatSpinEdit(group);
    layout->addWidget(autoBox);
    layout->addWidget(edit);
    return group;
}

} // namespace

TDiagramAxisSettingsFrame::TDiagramAxisSettingsFrame(QWidget *parent) : QWidget(parent)
{
    auto *colour = new QGroupBox(tr("Colour"), this);
    auto *colourLayout = new QFormLayout(colour);
    FAxisColor = new TColorComboBox(colour);
    FLabelColor = new TColorComboBox(colour);
    colourLayout->addRow(tr("Axis Colour:"), FAxisColor);
    colourLayout->addRow(tr("Label Font Colour:"), FLabelColor);

    FScales = new QGroupBox(tr("Scales"), this);
    auto *scales = new QVBoxLayout(FScales);
    FAutomatic = new QCheckBox(tr("Automatic"), FScales);
    auto *ends = new QHBoxLayout;
    FMinGroup = AxisFrameEndGroup(tr("Minimum"), FMinAuto, FMinValue, FScales);
    FMaxGroup = AxisFrameEndGroup(tr("Maximum"), FMaxAuto, FMaxValue, FScales);
    ends->addWidget(FMinGroup);
    ends->addWidget(FMaxGroup);
    FInverted = new QCheckBox(tr("Inverted"), FScales);
    // Hidden explicitly, so it stays hidden when the frame is shown, until
    // SetVisibleScalesInvertedSettings(true).
    FInverted->setVisible(false);
    scales->addWidget(FAutomatic);
    scales->addLayout(ends);
    scales->addWidget(FInverted);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(colour);
    layout->addWidget(FScales);
    layout->addStretch(1);

    FAxisColor->OnChange = [this](QObject *) { UserChanged(); };
    FLabelColor->OnChange = [this](QObject *) { UserChanged(); };
    // QCheckBox emits clicked for a user's click but not for setChecked, so the setters can change
    // the boxes without reaching these handlers.
    connect(FAutomatic, &QCheckBox::clicked, this, [this] { AutomaticClicked(); });
    connect(FMinAuto, &QCheckBox::clicked, this, [this] { AutoClicked(); });
    connect(FMaxAuto, &QCheckBox::clicked, this, [this] { AutoClicked(); });
    connect(FInverted, &QCheckBox::clicked, this, [this] { UserChanged(); });
    // The counter is tested here already, because AutoClicked may tick Automatic before
    // UserChanged makes its own test.
    FMinValue->SetOnChange([this](QObject *) {
        if (FUpdating == 0)
            AutoClicked();
    });
    FMaxValue->SetOnChange([this](QObject *) {
        if (FUpdating == 0)
            UserChanged();
    });
}

// An unset OnChanged is skipped, since calling an empty std::function throws.
void TDiagramAxisSettingsFrame::UserChanged()
{
    if (FUpdating == 0 && OnChanged)
        OnChanged(this);
}

// Ticking Automatic ticks both Auto boxes too. Unticking it leaves them as they are, so
// ScalesAutomatic stays true until one of them is cleared.
void TDiagramAxisSettingsFrame::AutomaticClicked()
{
    if (FAutomatic->isChecked()) {
        ++FUpdating;
        FMinAuto->setChecked(true);
        FMaxAuto->setChecked(true);
        --FUpdating;
    }
    UpdateGroups();
    UserChanged();
}

// Two ticked Auto boxes mean the same as Automatic, so that box is ticked as well. UpdateGroups
// then disables both groups, and the user has to clear Automatic to reach them again.
void TDiagramAxisSettingsFrame::AutoClicked()
{
    if (FMinAuto->isChecked() && FMaxAuto->isChecked()) {
        FAutomatic->setChecked(true);
        UpdateGroups();
    }
    UserChanged();
}

void TDiagramAxisSettingsFrame::UpdateGroups()
{
    FMinGroup->setEnabled(!FAutomatic->isChecked());
    FMaxGroup->setEnabled(!FAutomatic->isChecked());
}

void TDiagramAxisSettingsFrame::SetEnabledScalesSettings(bool value)
{
    FEnabledScales = value;
    FScales->setEnabled(value);
}

// Uses isHidden because isVisible would also be false while a parent window is not yet shown.
bool TDiagramAxisSettingsFrame::VisibleScalesSettings() const { return !FScales->isHidden(); }
void TDiagramAxisSettingsFrame::SetVisibleScalesSettings(bool value) { FScales->setVisible(value); }
// Qt's isEnabled includes the parents, so this reads false while the whole scales group is
// disabled.
bool TDiagramAxisSettingsFrame::EnabledScalesInvertedSettings() const { return FInverted->isEnabled(); }
void TDiagramAxisSettingsFrame::SetEnabledScalesInvertedSettings(bool value) { FInverted->setEnabled(value); }
bool TDiagramAxisSettingsFrame::VisibleScalesInvertedSettings() const { return !FInverted->isHidden(); }
void TDiagramAxisSettingsFrame::SetVisibleScalesInvertedSettings(bool value) { FInverted->setVisible(value); }

bool TDiagramAxisSettingsFrame::ScalesAutomatic() const
{
    return FAutomatic->isChecked() || (FMinAuto->isChecked() && FMaxAuto->isChecked());
}

// Leaves the two Auto boxes alone: after passing false with both still ticked, ScalesAutomatic
// returns true. UpdateGroups is called by hand because setChecked triggers no clicked handler.
void TDiagramAxisSettingsFrame::SetScalesAutomatic(bool value)
{
    if (!FEnabledScales)
        return;
    FAutomatic->setChecked(value);
    UpdateGroups();
}

bool TDiagramAxisSettingsFrame::ScalesInverted() const { return FInverted->isChecked(); }

void TDiagramAxisSettingsFrame::SetScalesInverted(bool value)
{
    if (FEnabledScales)
        FInverted->setChecked(value);
}

int TDiagramAxisSettingsFrame::ScalesDecimalNum() const { return FMinValue->Decimal(); }

void TDiagramAxisSettingsFrame::SetScalesDecimalNum(int value)
{
    ++FUpdating;
    // Clamped before the cast, which would otherwise wrap: 300 becomes 255 instead of 44, and -1
    // becomes 0 instead of 255.
    FMinValue->SetDecimal(uint8_t(std::clamp(value, 0, 255)));
    FMaxValue->SetDecimal(uint8_t(std::clamp(value, 0, 255)));
    --FUpdating;
}

bool TDiagramAxisSettingsFrame::ScalesMinimumAuto() const { return FMinAuto->isChecked(); }
bool TDiagramAxisSettingsFrame::ScalesMaximumAuto() const { return FMaxAuto->isChecked(); }
double TDiagramAxisSettingsFrame::ScalesMinimumValue() const { return FMinValue->Value(); }
double TDiagramAxisSettingsFrame::ScalesMaximumValue() const { return FMaxValue->Value(); }

void TDiagramAxisSettingsFrame::SetScalesMinimumAuto(bool value)
{
    if (FEnabledScales)
        FMinAuto->setChecked(value);
}

void TDiagramAxisSettingsFrame::SetScalesMaximumAuto(bool value)
{
    if (FEnabledScales)
        FMaxAuto->setChecked(value);
}

void TDiagramAxisSettingsFrame::SetScalesMinimumValue(double value)
{
    if (!FEnabledScales)
        return;
    // Keeps the edit's change handler quiet, so a value set by code is not reported as a user
    // change.
    ++FUpdating;
    FMinValue->SetValue(value);
    --FUpdating;
}

void TDiagramAxisSettingsFrame::SetScalesMaximumValue(double value)
{
    if (!FEnabledScales)
        return;
    ++FUpdating;
    FMaxValue->SetValue(value);
    --FUpdating;
}

// The index must be 0 to 3: lower and upper limit of the minimum edit, then lower and upper limit
// of the maximum edit. SetLimitOn uses the same order.
void TDiagramAxisSettingsFrame::SetLimit(int which, double value)
{
    FLimits[which] = value;
    ApplyLimits();
}

void TDiagramAxisSettingsFrame::SetLimitOn(int which, bool value)
{
    FLimitOn[which] = value;
    ApplyLimits();
}

// Passes all four limits on each time, with the counter raised in case a new limit makes an edit
// report a change.
void TDiagramAxisSettingsFrame::ApplyLimits()
{
    ++FUpdating;
    SetDiagramFloatSpinEditLimits(FMinValue, FLimits[0], FLimitOn[0], FLimits[1], FLimitOn[1]);
    SetDiagramFloatSpinEditLimits(FMaxValue, FLimits[2], FLimitOn[2], FLimits[3], FLimitOn[3]);
    --FUpdating;
}

TColor TDiagramAxisSettingsFrame::AxisColor() const { return FAxisColor->Selected(); }
void TDiagramAxisSettingsFrame::SetAxisColor(TColor value) { FAxisColor->SetSelected(value); }
TColor TDiagramAxisSettingsFrame::LabelFontColor() const { return FLabelColor->Selected(); }
void TDiagramAxisSettingsFrame::SetLabelFontColor(TColor value) { FLabelColor->SetSelected(value); }

// The value setters raise FUpdating again inside this block; since it is a counter, they bring it
// from 2 back to 1 and the frame stays silent to the end. With the scale settings disabled only
// the two colours are loaded.
void TDiagramAxisSettingsFrame::LoadFromChartAxis(const TChartAxis *axis)
{
    ++FUpdating;
    SetScalesAutomatic(axis->Automatic());
    SetScalesInverted(axis->Inverted());
    SetScalesMinimumAuto(axis->AutomaticMinimum());
    SetScalesMinimumValue(axis->Minimum());
    SetScalesMaximumAuto(axis->AutomaticMaximum());
    SetScalesMaximumValue(axis->Maximum());
    SetAxisColor(axis->TitleColor());
    SetLabelFontColor(axis->LabelsColor());
    --FUpdating;
}

void TDiagramAxisSettingsFrame::WriteToChartAxis(TChartAxis *axis) const
{
    axis->SetAutomatic(ScalesAutomatic());
    axis->SetInverted(ScalesInverted());
    const bool minManual = !ScalesMinimumAuto(), maxManual = !ScalesMaximumAuto();
    const double minimum = ScalesMinimumValue(), maximum = ScalesMaximumValue();
    // The pair is not compared with the axis' old range. Moving from 0..10 to 20..30 end by end
    // would refuse the minimum, as 20 is not below 10, and leave 0..30.
    if (minManual && maxManual && minimum < maximum) {
        axis->SetMinimum(minimum);
        axis->SetMaximum(maximum);
    } else {
        // Also reached when both ends are manual but not in order. With the axis at 0..10 and the
        // frame at 8 and 5, the minimum 8 is taken, and then 5 is refused because it is not above
        // 8.
        if (minManual && minimum < axis->Maximum())
            axis->SetMinimum(minimum);
        if (maxManual && maximum > axis->Minimum())
            axis->SetMaximum(maximum);
    }
    // Set after the values, so the flags finish as the boxes show them.
    axis->SetAutomaticMinimum(ScalesMinimumAuto());
    axis->SetAutomaticMaximum(ScalesMaximumAuto());
    // One colour box serves both the title and the axis line; loading reads it from the title.
    axis->SetTitleColor(AxisColor());
    axis->SetAxisColor(AxisColor());
    axis->SetLabelsColor(LabelFontColor());
}
