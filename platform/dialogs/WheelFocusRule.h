#pragma once

class QWidget;

// The wheel rule of every window: a field that changes its value by the mouse wheel (a
// spin box, a list, a date edit, the program's own spin edit) takes the wheel only while it
// has the keyboard focus. Without the focus the wheel goes on to what holds the field, the
// page's scroll area, so that a user who scrolls a page never changes a setting on the way;
// nor does the wheel give such a field the focus. The arrows, the keys and the wheel on a
// focused field are left as they are.

// Installs the rule on the application, once, before the first window is made. Main
// thread only.
void InstallWheelFocusRule();

// Marks a field of the program's own that steps its value by the wheel but is neither a
// spin box nor a list (the spin edit built on a line edit), so that the rule holds it too.
void SetStepsByWheel(QWidget *aField);
