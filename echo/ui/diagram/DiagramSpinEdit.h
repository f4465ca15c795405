#pragma once

#include "MySpinEdit.h"

// The floating-point spin edit of the chart settings frames: 3 decimals, the
// user's decimal separator, limits that are enforced only while their check is on.
// One factory, so every edit of the dialog is set up alike.
TMySpinEdit *CreateDiagramFloatSpinEdit(QWidget *parent);

// Sets the lower and upper limit of such an edit; a limit whose check is off is
// open. The value is kept where the new limits allow it, else clamped to them.
void SetDiagramFloatSpinEditLimits(TMySpinEdit *edit, double minimum, bool minimumOn, double maximum,
                                   bool maximumOn);
