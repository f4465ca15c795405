#pragma once

class QWidget;

// A modal window that opens over the program (a device's programming or recording window)
// centred over the window it is opened from (the active one), clear of that window's
// menu and button bars where the screen has room: the main window's, when the active one
// has none (a measurement window, a message). The user goes back to them after it.
void CentreModalWindowOverOpener(QWidget *aWindow);
