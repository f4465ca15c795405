#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

class QFormLayout;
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
// Chooses line aIndex of a list that shows the value aHeld of the device's; a value no line
// has (aIndex outside the lines) is shown as it is, marked (red, its hint saying so), never
// as another line or blank. A negative aHeld (no value) chooses no line. The mark goes with
// the next line chosen, or when the list shows not read.
void ChooseLineOrShowHeld(TMyBaseComboBox *aList, int aIndex, int aHeld);
// The list shows a held value no line has (ChooseLineOrShowHeld).
bool ListShowsHeldWithoutLine(const TMyBaseComboBox *aList);
// The held value the list shows without a line; -1: none (a fill of its lines keeps it so).
int HeldWithoutLine(const TMyBaseComboBox *aList);
// A value with its unit beside it, as one form row.
QWidget *WithUnit(QWidget *aParent, QWidget *aValue, QLabel *aUnit);
// The programming window writes its engineering unit into such a label (SetMarkedLabelsText).
void MarkAsEngineeringUnit(QLabel *aLabel);

// A column of captioned groups, one control in each, the rest of the height empty.
QWidget *GroupColumn(QWidget *aParent, const QList<QPair<QString, QWidget *>> &aGroups);
// A page of two columns of equal width; each column keeps its widgets at the top.
void TwoColumns(QWidget *aPage, QWidget *aLeft, const QList<QWidget *> &aRight);
// A float edit of a length in the engineering unit (a marked unit label) as a form row.
TMySpinEdit *AddLengthRow(QFormLayout *aForm, const QString &aCaption, const char *aName, const QString &aHint);

// A control of a device window's own pages that shows a parameter (its value, or a digit
// of it): after a read that ended early without the parameter, the window shows it as
// not read until a fill puts a value in again (shownvalue::ShowsParameter, which every
// device window reads).
void ShowsParameter(QWidget *aControl, int aParamNumber);
// The parameter the control shows; -1: none.
int ShownParameter(const QWidget *aControl);
// The control as a value not read: an edit or a label "-", a list with nothing chosen, a
// box partly checked. Such a box takes no click: it would send what was not read with it.
void ShowNotRead(QWidget *aControl);
// The control of a parameter the device does not hold: shown not read and greyed.
void ShowNotHeld(QWidget *aControl);
// A value of the parameter came after all: a control ShowNotHeld greyed takes input again
// (the next fill of its page sets what its page's rules give it).
void ShowHeldAgain(QWidget *aControl);

} // namespace pagecontrols
