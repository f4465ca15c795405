#pragma once

#include <QDoubleSpinBox>

// The floating-point spin edit of the chart settings frames: 3 decimals, the
// user's decimal separator, limits that are enforced only while their check is on.
// One factory, so the dialog can move to the program's own spin edit in one place.
QDoubleSpinBox *CreateDiagramFloatSpinEdit(QWidget *parent);

// Sets the lower and upper limit of such an edit; a limit whose check is off is open.
void SetDiagramFloatSpinEditLimits(QDoubleSpinBox *edit, double minimum, bool minimumOn, double maximum,
                                   bool maximumOn);
