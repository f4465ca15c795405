#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QWidget;

// What a control of a device window shows, for the controls whose binding does not tell:
// a control bound to a parameter item through its binding settings (and the unit label of
// its row) needs none of this. Every other control that shows a number, a choice or a unit
// says here what it shows:
//  - a device parameter (its value, a digit of it, or its unit): the window shows it as not
//    read or not held from that parameter's state;
//  - a device variable of a measurement or status window (PV, a totaliser, the loop
//    current, a status word...): "-" until an answer has brought it;
//  - no device value at all, with the reason (a caption, a total the window computes, a
//    unit the user chose).
// Kept as properties of the widget, so that a window, a frame and a test read them alike.
namespace shownvalue {

void ShowsParameter(QWidget *aControl, int aParamNumber);
// The parameter the control shows; -1: none.
int ShownParameter(const QWidget *aControl);
// The control shows a value that also depends on aParamNumber (a unit or the lines of a list
// that the measurement mode decides): while that parameter is not read or not held, the
// control shows so too. One call per parameter.
void AlsoFollows(QWidget *aControl, int aParamNumber);
// The parameters the control follows besides the one it shows; empty: none.
QList<int> FollowedParameters(const QWidget *aControl);

// The variable aVariable, as the window's code names it ("PV", "TOT1", "loop current",
// "status word"), which the device's answer to aCommand brings: until the window has that
// answer, the control shows "-".
void ShowsVariable(QWidget *aControl, int aCommand, const QString &aVariable);
// The same, for a variable that the answer to any of aCommands brings.
void ShowsVariable(QWidget *aControl, std::initializer_list<int> aCommands, const QString &aVariable);
// The variable the control shows; empty: none.
QString ShownVariable(const QWidget *aControl);
// The command whose answer brings it (the first, where several do); -1: none.
int ShownVariableCommand(const QWidget *aControl);
// Every command whose answer brings it; empty: none, or it depends on the family.
QList<int> ShownVariableCommands(const QWidget *aControl);

// The control shows nothing the device holds; aReason says why (it must not be empty).
void ShowsNoDeviceValue(QWidget *aControl, const QString &aReason);
// Why the control shows no device value; empty: it was not declared so.
QString NoDeviceValueReason(const QWidget *aControl);

// The control says what it shows: a parameter, a variable or no device value. (A control
// bound through its binding settings says it there, not here.)
bool Declared(const QWidget *aControl);

} // namespace shownvalue
