#pragma once

#include "BaseFrames.h"

#include <cstdint>

class QLabel;
class TMyBaseComboBox;
class TMySpinEdit;

// The current-output page as the Ost families build it: the 4 mA and 20 mA assignments,
// each with the engineering unit beside it, and the error indication (digit 1 of its
// parameter). The family builds the controls into these members, lays them out and
// connects them with ConnectCurrentOutput. The frame's own writes into the controls run
// under FFilling and report nothing.
class TOstOutputsFrame : public TOutputsFrame
{
    Q_OBJECT
public:
    using TOutputsFrame::TOutputsFrame;

    TMySpinEdit *OutputValueFor4mA_SpinEdit = nullptr;
    TMySpinEdit *OutputValueFor20mA_SpinEdit = nullptr;
    TMyBaseComboBox *ErrorIndication_Combobox = nullptr;
    QLabel *Unit4mALabel = nullptr;
    QLabel *Unit20mALabel = nullptr;

protected:
    void ApplyMertekegyseg(const QString &aUnit) override;
    void ApplyOutputValueFor4mA(float Value) override;
    void ApplyOutputValueFor20mA(float Value) override;
    // A digit whose index lies outside the list shows as the device's value, marked.
    void ApplyErrorIndication_ItemIndex(int32_t Value) override;
    // Reports the user's edits: the two assignments whole, the error indication as
    // digit 1 of its parameter.
    void ConnectCurrentOutput(uint8_t a4mAParam, uint8_t a20mAParam, uint8_t aErrorIndicationParam);
    // Neither the window's nor the frame's own write runs: an edit is the user's.
    bool Reporting() const { return !EventChangeDisabled() && !FFilling; }
    // The error indication's list index for a digit, and the digit for an index.
    virtual int32_t ErrorIndicationIndex(int32_t aDigit) const { return aDigit; }
    virtual int32_t ErrorIndicationDigit(int32_t aIndex) const { return aIndex; }

    bool FFilling = false;
};
