#pragma once

// The T400 windows the device objects open by class name: the TR400, TV400 and TL800
// programming windows and the partner firms' ones, the measurement, trend and status
// windows and the echo window.
void RegisterT400UiWindows();
