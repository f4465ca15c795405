#pragma once

// Registers the WMZ4xx windows in the window factory's maps by class name.
void RegisterWMZ4xxUiWindows();
