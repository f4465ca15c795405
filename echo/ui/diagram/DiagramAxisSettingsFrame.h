#pragma once

#include "Colors.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class TColorComboBox;
class TChartAxis;
class TMySpinEdit;

// Colours and scale of one axis. Values set by the program fire nothing; every
// user change fires OnChanged. The scale setters do nothing while the scale
// settings are disabled (the horizontal axis has only colours).
class TDiagramAxisSettingsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDiagramAxisSettingsFrame(QWidget *parent = nullptr);

    bool EnabledScalesSettings() const { return FEnabledScales; }
    void SetEnabledScalesSettings(bool value);
    bool VisibleScalesSettings() const;
    void SetVisibleScalesSettings(bool value);
    // "Automatic" checked, or both "Auto" boxes.
    bool ScalesAutomatic() const;
    void SetScalesAutomatic(bool value);
    bool EnabledScalesInvertedSettings() const;
    void SetEnabledScalesInvertedSettings(bool value);
    bool VisibleScalesInvertedSettings() const;
    void SetVisibleScalesInvertedSettings(bool value);
    bool ScalesInverted() const;
    void SetScalesInverted(bool value);
    int ScalesDecimalNum() const;
    void SetScalesDecimalNum(int value);
    bool ScalesMinimumAuto() const;
    void SetScalesMinimumAuto(bool value);
    double ScalesMinimumValue() const;
    void SetScalesMinimumValue(double value);
    bool ScalesMaximumAuto() const;
    void SetScalesMaximumAuto(bool value);
    double ScalesMaximumValue() const;
    void SetScalesMaximumValue(double value);
    // Limits of the two edits and whether they are enforced.
    double ScalesMinimumMin() const { return FLimits[0]; }
    void SetScalesMinimumMin(double value) { SetLimit(0, value); }
    bool ScalesMinimumMinCheckOn() const { return FLimitOn[0]; }
    void SetScalesMinimumMinCheckOn(bool value) { SetLimitOn(0, value); }
    double ScalesMinimumMax() const { return FLimits[1]; }
    void SetScalesMinimumMax(double value) { SetLimit(1, value); }
    bool ScalesMinimumMaxCheckOn() const { return FLimitOn[1]; }
    void SetScalesMinimumMaxCheckOn(bool value) { SetLimitOn(1, value); }
    double ScalesMaximumMin() const { return FLimits[2]; }
    void SetScalesMaximumMin(double value) { SetLimit(2, value); }
    bool ScalesMaximumMinCheckOn() const { return FLimitOn[2]; }
    void SetScalesMaximumMinCheckOn(bool value) { SetLimitOn(2, value); }
    double ScalesMaximumMax() const { return FLimits[3]; }
    void SetScalesMaximumMax(double value) { SetLimit(3, value); }
    bool ScalesMaximumMaxCheckOn() const { return FLimitOn[3]; }
    void SetScalesMaximumMaxCheckOn(bool value) { SetLimitOn(3, value); }
    TColor AxisColor() const;
    void SetAxisColor(TColor value);
    TColor LabelFontColor() const;
    void SetLabelFontColor(TColor value);

    // Fills the frame from an axis.
    void LoadFromChartAxis(const TChartAxis *axis);
    // Writes the frame into an axis. A manual range with both ends manual and
    // the minimum below the maximum is applied as a pair; a single manual end
    // only when it stays on its side of the axis' other end.
    void WriteToChartAxis(TChartAxis *axis) const;

    std::function<void(QObject *sender)> OnChanged;

    // Controls, for tests and the gallery.
    QCheckBox *AutomaticCheck() const { return FAutomatic; }
    QCheckBox *MinimumAutoCheck() const { return FMinAuto; }
    QCheckBox *MaximumAutoCheck() const { return FMaxAuto; }
    TMySpinEdit *MinimumEdit() const { return FMinValue; }
    TMySpinEdit *MaximumEdit() const { return FMaxValue; }
    TColorComboBox *AxisColorBox() const { return FAxisColor; }

private:
    void UserChanged();
    void AutomaticClicked();
    void AutoClicked();
    void UpdateGroups();
    void SetLimit(int which, double value);
    void SetLimitOn(int which, bool value);
    void ApplyLimits();

    TColorComboBox *FAxisColor;
    TColorComboBox *FLabelColor;
    QGroupBox *FScales;
    QCheckBox *FAutomatic;
    QGroupBox *FMinGroup;
    QGroupBox *FMaxGroup;
    QCheckBox *FMinAuto;
    QCheckBox *FMaxAuto;
    TMySpinEdit *FMinValue;
    TMySpinEdit *FMaxValue;
    QCheckBox *FInverted;
    bool FEnabledScales = true;
    int FUpdating = 0;
    double FLimits[4] = {0, 0, 0, 0};
    bool FLimitOn[4] = {false, false, false, false};
};
