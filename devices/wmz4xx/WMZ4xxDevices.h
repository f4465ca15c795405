#pragma once

// Registers the WMZ4xx controller class in the device registry under its row's class
// name (manufacturer 151, device type 0x1F).
void RegisterWMZ4xxDevices();
