#pragma once

// Registers the HR200's programming, measurement, trend and status windows in the
// window factory's maps by class name.
void RegisterHR200UiWindows();
