#pragma once

// Registers the ML400 programming, measurement and status windows in the window factory
// under the names its controller asks for.
void RegisterML400UiWindows();
