#pragma once

class QFormLayout;
class QGroupBox;
class QLabel;
class QWidget;

// A value field of the measurement and trend windows: "-" until the first value, its text
// selectable for copying; bold or centred where the window wants it.
QLabel *WindowValueLabel(QWidget *aParent, const char *aName, bool aBold = false, bool aCentred = false);
// A form of fields added at the end of a group's column (a trend window's measured values).
QFormLayout *FormInGroup(QGroupBox *aGroup);
