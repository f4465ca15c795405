#pragma once

// Registers the GL200 controller class in the device registry under its rows' class
// name (manufacturers 69 and 151, device type 0xEC).
void RegisterGL200Devices();
