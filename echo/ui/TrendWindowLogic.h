#pragma once

#include "Colors.h"

// The trend window's rules that need no widget: kept here so the measurement and
// status windows share them and tests check them as tables.

// The colour of the polling LED for the network's polling progress state:
// 1 request sent (yellow), 2 receiving (green), 3 processed (lime), 5 timed out and
// 6 processed with an error (red); every other state switches the LED off.
TColor PollingStateToLedColor(int state);

// The colour of a switched-off LED.
inline constexpr TColor PollingLedOffColor = clBtnFace;
