#pragma once

// Registers the controllers of the two LNG700 variants in the device registry under
// their rows' class names (manufacturer 151, device types 18 and 19).
void RegisterLNG700Devices();
