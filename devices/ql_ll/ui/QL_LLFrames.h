#pragma once

#include "BaseFrames.h"
#include "HARTOstQL_LL.h"
#include "OstFrames.h"

class QGroupBox;
class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The four pages of the twins' programming windows. Every control reports (parameter,
// digit, value) through the frame's DoChange, silent while change events are
// suppressed; the setters put a value into the controls with events suppressed.

// Operating mode, unit system and unit, which together are the unit code in digit 1 of
// P10. QL_QF: the unit list of mode m under system s is list s + 2 × m + 1; codes 0
// "Bar, mBar", 1 "Psi", 2 "m", 3 "ft" (pressure/level × metric/imperial), -1 for any
// other choice. LL_LF: one operating mode and one unit system (both lists disabled);
// the code is the unit index.
class TApplication_Frame_QL_LL : public TApplication_Frame
{
    Q_OBJECT
public:
    TApplication_Frame_QL_LL(QWidget *parent, TQL_LLFamily aFamily);

    // QL_QF: the code of (operating mode, unit system, unit index).
    static int32_t QL_QFCode(int32_t aMode, int32_t aSystem, int32_t aUnit);

    int32_t GetP10Value() const;
    // Shows a code with change events suppressed: QL_QF codes 0-3 select their mode and
    // system (another value leaves the lists as they are), LL_LF selects that unit;
    // then the calculation-system change runs.
    void SetP10Value(int32_t aCode);

    // The user's choices.
    void QL_LLOperatingModeChange();
    void QL_LLCalcSystemChange();
    void QL_LLUnitChange();

protected:
    void RefreshCalcSystemAndEngUnitsCombos() override;

private:
    void FillLists(int32_t aUnit);
    // The refill, the unit event and change, the P10 report (QL_QF) and the system event.
    void CalcSystemChanged(int32_t aUnit);
    int32_t UnitCode() const;

    TQL_LLFamily FFamily;
};

class TApplication_Frame_QL_QF : public TApplication_Frame_QL_LL
{
    Q_OBJECT
public:
    explicit TApplication_Frame_QL_QF(QWidget *parent = nullptr) : TApplication_Frame_QL_LL(parent, TQL_LLFamily::QL_QF) {}
};

class TApplication_Frame_LL_LF : public TApplication_Frame_QL_LL
{
    Q_OBJECT
public:
    explicit TApplication_Frame_LL_LF(QWidget *parent = nullptr) : TApplication_Frame_QL_LL(parent, TQL_LLFamily::LL_LF) {}
};

// The 4 mA (P0) and 20 mA (P1) values with the engineering unit on marked labels, and
// the error indication (P12 digit 1: "3.8mA", "22mA").
class TOutputsFrame_QL_LL : public TOstOutputsFrame
{
    Q_OBJECT
public:
    TOutputsFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily);
};

// The displayed value (P11 digit 4: the unit or "%"), the rounding (P11 digit 1, QL_QF)
// and the offset P7.
class TMeasureConfigFrame_QL_LL : public TMeasureConfigFrame
{
    Q_OBJECT
public:
    TMeasureConfigFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily);

    int32_t GetKijelzes() const;
    // Selects the displayed value and remembers it.
    void SetKijelzes(int32_t Value);
    int32_t GetRounding_ItemIndex() const;
    void SetRounding_ItemIndex(int32_t Value);
    float GetP7_Value() const;
    void SetP7_Value(float Value);

    TMyBaseComboBox *Kijelzes_ComboBox = nullptr;
    TMyBaseComboBox *Rounding_ComboBox = nullptr; // null for LL_LF
    TMySpinEdit *P7_SpinEdit = nullptr;
    QGroupBox *OffsetGroup = nullptr;
    QLabel *Diagram = nullptr; // the offset's picture; null for LL_LF

protected:
    void FillMeasureModeAndUnitLists() override {}
    void ApplyMertekEgysegRendszerType() override {}
    // The displayed-value list: the unit and "%", the remembered index selected.
    void ApplyMertekegyseg(const QString &Value) override;

private:
    int32_t FKijelzesIndex = -1;
};

// Damping (P11 digit 2) and noise suppression (P11 digit 3); QL_QF also the specific
// gravity (P5, "kg/dm3" or "lb/ft3") and the gravitational acceleration (P6, "m/s2" or
// "ft/s2").
class TMeasureOptimalizeFrame_QL_LL : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    TMeasureOptimalizeFrame_QL_LL(QWidget *parent, TQL_LLFamily aFamily);

    int32_t GetZajElnyomasMod() const;
    void SetZajElnyomasMod(int32_t Value);
    float GetVelocityGravity() const;
    void SetVelocityGravity(float Value);

    QGroupBox *DampingGroup = nullptr;
    TMyBaseComboBox *Damping_ComboBox = nullptr;
    QGroupBox *NoiseGroup = nullptr;
    TMyBaseComboBox *Noise_ComboBox = nullptr;
    QGroupBox *DensityGroup = nullptr; // null for LL_LF
    TMySpinEdit *SpecificGravity_SpinEdit = nullptr;
    QLabel *SpecificGravityUnitLabel = nullptr;
    TMySpinEdit *Gravity_SpinEdit = nullptr;
    QLabel *GravityUnitLabel = nullptr;

protected:
    void ApplyCalcSystemType(int32_t Value) override;
    void ApplySpecificGravity(float Value) override;
    void ApplySpecificGravityUnit(const QString &Value) override;
    void ApplyDampingTime(int32_t Value) override;

private:
    TQL_LLFamily FFamily;
};
