#pragma once

#include "NLxxxFrames.h"

// The pages of the ML400 programming window, on the NL pages.

// Mode and volume unit (P1, P2), rounding (P3) and the operating range P5 and P6.
class TMeasureConfigFrame_ML400 : public TModeUnitConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_ML400(QWidget *parent = nullptr);

    int32_t Rounding_ItemIndex() const;
    void SetRounding_ItemIndex(int32_t Value);
    float P5_Value() const;
    void SetP5_Value(float Value);
    float P6_Value() const;
    void SetP6_Value(float Value);

    TMyBaseComboBox *Rounding_Combobox() const { return FRounding; }
    TMySpinEdit *P5_SpinEdit() const { return FP5; }
    TMySpinEdit *P6_SpinEdit() const { return FP6; }

private:
    TMyBaseComboBox *FRounding;
    TMySpinEdit *FP5;
    TMySpinEdit *FP6;
};

// The 4 mA and 20 mA assignments and the error indication "3.8mA" (P12 digit 1 = 1) or
// "22mA" (2); no fixed current.
class TOutputsFrame_ML400 : public TOutputsFrame_NLx00
{
    Q_OBJECT
public:
    explicit TOutputsFrame_ML400(QWidget *parent = nullptr);

protected:
    int32_t ErrorIndicationIndex(int32_t aDigit) const override { return aDigit - 1; }
    int32_t ErrorIndicationDigit(int32_t aIndex) const override { return aIndex + 1; }
};

// The NL800's page with a damping list of eight and the density of the medium.
class TMeasureOptimalizeFrame_ML400 : public TMeasureOptimalizeFrame_NL800
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_ML400(QWidget *parent = nullptr);
};

// The ML400 window's value lists.
const TNLxxxMemberTables &ML400MemberTables();
// The outputs unit and linearisation units of a mode: "%" for the relative and the
// percentage modes, the engineering unit for the level, the volume unit for the volume.
TNLxxxUnitRefresh ML400UnitRefresh(int32_t aMode, const QString &aEngineeringUnit, const QString &aVolumeUnit);
