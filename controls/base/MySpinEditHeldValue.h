#pragma once

class TMyBaseSpinEdit;

// A value someone else holds (the device's) in a spin edit: within the edit's limits as
// SetValue shows it; beyond them as it is, never clamped, in red, its hint naming the
// limits. Such a value is no change and is not clamped on leaving the edit (it is shown as
// a text without value): only what the user types is checked. The mark goes with the
// next value shown or typed.
void ShowSpinValueAsHeld(TMyBaseSpinEdit *aSpin, double aValue);
// The edit shows a held value beyond its limits that ShowSpinValueAsHeld gave.
bool SpinShowsValueBeyondLimits(const TMyBaseSpinEdit *aSpin);
