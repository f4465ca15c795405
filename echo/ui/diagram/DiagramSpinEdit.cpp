#include "DiagramSpinEdit.h"

#include <limits>

QDoubleSpinBox *CreateDiagramFloatSpinEdit(QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setDecimals(3);
    edit->setLocale(QLocale());
    edit->setKeyboardTracking(false);
    SetDiagramFloatSpinEditLimits(edit, 0, false, 0, false);
    return edit;
}

void SetDiagramFloatSpinEditLimits(QDoubleSpinBox *edit, double minimum, bool minimumOn, double maximum,
                                   bool maximumOn)
{
    const double open = 1e12; // wide enough for any axis, narrow enough for a sensible box width
    edit->setRange(minimumOn ? minimum : -open, maximumOn ? maximum : open);
}
