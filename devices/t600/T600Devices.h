#pragma once

// Registers the T600 controller in the device registry under its row's class name
// (manufacturer 151, device type 12).
void RegisterT600Devices();
