#pragma once

#include "BaseFrames.h"

class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The two HR200 pages of the programming window. The setters the window uses put the
// value into the controls with the change events suppressed; the user's edits go out
// through the base frames' DoChange (parameter, digit, value).

// The "Application" page: operating mode, unit system and unit, which together are the
// unit code in digit 1 of P10. The unit list shown for mode m and system s is list
// s + m × stride + 1 of the table (stride 1 for the old-firmware table, 2 for the others).
class TApplication_Frame_HR200 : public TApplication_Frame
{
    Q_OBJECT
public:
    explicit TApplication_Frame_HR200(QWidget *parent = nullptr);

    // The P10 unit code of a mode, system and unit index: 0 mbar, 1 psi, 2 mmH2O,
    // 3 ftH2O, 4 cmH2O, 5 mH2O; -1 for any other combination.
    static int32_t P10Code(int32_t aMode, int32_t aSystem, int32_t aUnit);
    // The mode, system and unit index of a code; false (and 0, 0, 0) for another code.
    static bool P10Choice(int32_t aCode, int32_t &aMode, int32_t &aSystem, int32_t &aUnit);

    int32_t LepesTav() const { return FLepesTav; }
    void SetLepesTav(int32_t Value) { FLepesTav = Value; }

    // The code of the three lists' choice (-1 when it is none of the six).
    int32_t GetP10Value() const;
    // Selects the code's mode, system and unit, stores the unit text and raises the unit
    // event with the code; reports nothing. A code none of the six (a device's own) chooses
    // no line: the three lists show it as held, the unit "-".
    void SetP10Value(int32_t aCode);

    // The user's choices.
    void HR200OperatingModeChange();
    void HR200CalcSystemChange();
    void HR200UnitChange();

protected:
    // Filling with a table: the systems of list 0 with system 0, the units of the
    // current mode keeping the unit index; without one both lists go empty and disabled.
    void RefreshCalcSystemAndEngUnitsCombos() override;

private:
    void FillLists(int32_t aSystem, int32_t aMode, int32_t aUnit);
    // A mode or system change: the units refilled keeping the index, then the events.
    void ModeOrSystemChanged();
    // A choice in one list while the lists show P10 not read (no mode or no system chosen):
    // it would make a code of the others, which were not read either. Refused, all three
    // show not read again; true when so.
    bool RefusedOverNotRead();
    void ShowHeldCode(int32_t aCode);

    int32_t FLepesTav = 1;
    int32_t FHeldCode = -1; // the device's code no line has, while the lists show it
};

// The "Outputs" page: the values of 4 mA (P0) and 20 mA (P1) in the P10 unit and the
// error indication (P12 digit 1). A new unit code converts both values from the old
// code's unit (a value of 0 stays 0) and reports them, even while change events are
// suppressed, since the device must get the converted range.
class TOutputsFrame_HR200 : public TOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_HR200(QWidget *parent = nullptr);

    // Takes the code as both the old and the new one: nothing is converted. A fill from
    // the device's values sets it before the unit event reaches the frame.
    void TakeMertekegysegCodeUnconverted(int32_t aCode);
    // Shows or hides the error-indication label and list.
    void SetErrorIndicationFieldOn(bool aOn);
    bool ErrorIndicationFieldOn() const { return FErrorIndicationOn; }

    void OutputValueFor4mA_SpinEditChange();
    void OutputValueFor20mA_SpinEditChange();
    void ErrorIndication_ComboboxChange();

    TMySpinEdit *OutputValueFor4mA_SpinEdit() const { return F4mA; }
    TMySpinEdit *OutputValueFor20mA_SpinEdit() const { return F20mA; }
    TMyBaseComboBox *ErrorIndication_Combobox() const { return FErrorIndication; }
    QLabel *ErrorIndicationLabel() const { return FErrorIndicationLabel; }
    QLabel *MertekegysegLabel00() const { return FUnit00; }
    QLabel *MertekegysegLabel01() const { return FUnit01; }

protected:
    void ApplyMertekegyseg(const QString &Value) override;
    void ApplyMertekegysegCode(int32_t Value) override;
    void ApplyOutputValueFor4mA(float Value) override;
    void ApplyOutputValueFor20mA(float Value) override;
    void ApplyErrorIndication_ItemIndex(int32_t Value) override;

private:
    bool FConversionOff = false;
    bool FErrorIndicationOn = true;
    TMySpinEdit *F4mA;
    TMySpinEdit *F20mA;
    QLabel *FUnit00;
    QLabel *FUnit01;
    QLabel *FErrorIndicationLabel;
    TMyBaseComboBox *FErrorIndication;
};
