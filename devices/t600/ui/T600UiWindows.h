#pragma once

// Registers the T600's programming, measurement, trend and status windows in the
// window factory's maps under the class names its controller asks for.
void RegisterT600UiWindows();
