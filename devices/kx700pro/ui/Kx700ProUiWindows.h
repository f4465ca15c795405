#pragma once

// The Kx700Pro windows the device object opens by class name: the Kx700Pro, KR700 Pro
// and KV700 Pro programming windows and the echo diagram.
void RegisterKx700ProUiWindows();
