#pragma once

#include <QStringList>

class QLabel;
class QWidget;
class TMyBaseComboBox;
class TMySpinEdit;

// The controls the device programming pages are built of, made alike on every page.
namespace pagecontrols {

// A list with its items and nothing selected.
TMyBaseComboBox *Combo(QWidget *aParent, const char *aName, const QStringList &aItems);
// A spin edit for a float (three decimals) or a whole number 0..65535, wide enough
// for a value like "-1234.567".
TMySpinEdit *Spin(QWidget *aParent, const char *aName, bool aFloat);
// A unit label after an edit.
QLabel *UnitLabel(QWidget *aParent, const char *aName, const QString &aText = QString());
// A value with its unit beside it, as one form row.
QWidget *WithUnit(QWidget *aParent, QWidget *aValue, QLabel *aUnit);
// The programming window writes its engineering unit into such a label (SetMarkedLabelsText).
void MarkAsEngineeringUnit(QLabel *aLabel);

} // namespace pagecontrols
