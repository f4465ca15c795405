#pragma once

// Registers the ML400 controller in the device registry under its row's class name
// (manufacturer 151, device type 5).
void RegisterML400Devices();
