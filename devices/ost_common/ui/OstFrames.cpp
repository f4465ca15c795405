/*
 * Moves values between the current-output controls and the device parameters. Values from the
 * window are written under FFilling, and the handlers check Reporting first, so such a write is
 * not sent back as a user's edit.
 */
#include "OstFrames.h"

#include "MyBaseComboBox.h"
#include "MySpinEdit.h"
#include "PageControls.h"

#include <QLabel>

void TOstOutputsFrame::ApplyMertekegyseg(const QString &aUnit)
{
    Unit4mALabel->setText(aUnit);
    Unit20mALabel->setText(aUnit);
}

void TOstOutputsFrame::ApplyOutputValueFor4mA(float Value)
{
    TEventChangeGuard guard(FFilling);
    OutputValueFor4mA_SpinEdit->SetValue(Value);
}

void TOstOutputsFrame::ApplyOutputValueFor20mA(float Value)
{
    TEventChangeGuard guard(FFilling);
    OutputValueFor20mA_SpinEdit->SetValue(Value);
}

void TOstOutputsFrame::ApplyErrorIndication_ItemIndex(int32_t Value)
{
    TEventChangeGuard guard(FFilling);
    // The digit is turned into a list index, and the raw digit goes along so that it can still be
    // shown when no line matches.
    pagecontrols::ChooseLineOrShowHeld(ErrorIndication_Combobox, ErrorIndicationIndex(Value), Value);
}

void TOstOutputsFrame::ConnectCurrentOutput(uint8_t a4mAParam, uint8_t a20mAParam, uint8_t aErrorIndicationParam)
{
    pagecontrols::ShowsParameter(OutputValueFor4mA_SpinEdit, a4mAParam);
    pagecontrols::ShowsParameter(OutputValueFor20mA_SpinEdit, a20mAParam);
    pagecontrols::ShowsParameter(ErrorIndication_Combobox, aErrorIndicationParam);
    // The parameter numbers are captured by value because the handlers run after this method has
    // returned.
    OutputValueFor4mA_SpinEdit->SetOnChange([this, a4mAParam](QObject *) {
        if (Reporting())
            DoChange(a4mAParam, 0, float(OutputValueFor4mA_SpinEdit->Value()));
    });
    OutputValueFor20mA_SpinEdit->SetOnChange([this, a20mAParam](QObject *) {
        if (Reporting())
            DoChange(a20mAParam, 0, float(OutputValueFor20mA_SpinEdit->Value()));
    });
    connect(ErrorIndication_Combobox, &QComboBox::activated, this, [this, aErrorIndicationParam] {
        // The chosen index is turned back into a digit, so a family that overrides one conversion
        // must override the other to match.
        if (Reporting())
            DoChange(aErrorIndicationParam, 1, float(ErrorIndicationDigit(ErrorIndication_Combobox->currentIndex())));
    });
}
