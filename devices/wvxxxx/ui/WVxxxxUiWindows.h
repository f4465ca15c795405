#pragma once

// Registers the WVxxxx members' programming windows and the family's measurement,
// trend and status windows in the window factory's maps by class name.
void RegisterWVxxxxUiWindows();
