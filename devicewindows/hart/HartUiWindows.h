#pragma once

// Fills the program-wide window factory with the windows of this library. The
// program calls it once at start-up, before the main window is created.
void RegisterHartUiWindows();
