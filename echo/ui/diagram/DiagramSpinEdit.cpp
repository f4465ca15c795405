#include "DiagramSpinEdit.h"

TMySpinEdit *CreateDiagramFloatSpinEdit(QWidget *parent)
{
    auto *edit = new TMySpinEdit(parent);
    edit->SetValueType(vtFloat);
    edit->SetDecimal(3);
    SetDiagramFloatSpinEditLimits(edit, 0, false, 0, false);
    return edit;
}

void SetDiagramFloatSpinEditLimits(TMySpinEdit *edit, double minimum, bool minimumOn, double maximum,
                                   bool maximumOn)
{
    // The edit keeps a check on while its limit is nonzero and switches checks
    // as limits cross zero, so an open limit is stored as zero, the checks are
    // set last, and the value taken before is clamped only by the final limits.
    const double value = edit->Value();
    edit->SetMinValue(minimumOn ? minimum : 0);
    edit->SetMaxValue(maximumOn ? maximum : 0);
    edit->SetCheckMinValue(minimumOn);
    edit->SetCheckMaxValue(maximumOn);
    edit->SetValue(value);
}
