#pragma once

// Registers the controllers of the four Kx800 members in the device registry under
// their rows' class names (manufacturer 151, device types 1 to 4).
void RegisterKx800Devices();
