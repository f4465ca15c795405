#pragma once

// Registers the Kx800 members' measurement and status windows in the window
// factory's maps by class name.
void RegisterKx800UiWindows();
