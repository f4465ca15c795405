#pragma once

// Registers the LNG700 windows in the window factory's maps by class name: the two
// programming windows and the measurement, trend and status windows both variants use.
void RegisterLNG700UiWindows();
