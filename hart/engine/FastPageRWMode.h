#pragma once

#include <functional>

// Whether the engines may read and write table pages in the fast page mode. The
// user chooses it in the main window, which sets the hook; without a hook the
// mode is on.
bool IsFastPageRWModeEnabled();
void SetFastPageRWModeHook(std::function<bool()> aHook);
