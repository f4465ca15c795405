#pragma once

// Registers the controllers of the three WVxxxx members in the device registry under
// their rows' class names (manufacturer 151, device types 7 to 9).
void RegisterWVxxxxDevices();
