#pragma once

// Fills the device list's recording-window slot (the GL200 recording window for a
// GL200 controller, none for any other) and the main window's record-viewer slot.
void RegisterGL200RecordingWindows();
