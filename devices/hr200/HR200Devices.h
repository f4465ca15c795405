#pragma once

// Registers the HR200 controller class in the device registry under its row's class
// name (manufacturer 151, device type 0x1E).
void RegisterHR200Devices();
