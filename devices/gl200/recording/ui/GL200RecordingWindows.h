#pragma once

// Fills the device list's recording-window slot: the GL200 recording window for a
// GL200 controller, none for any other.
void RegisterGL200RecordingWindows();
