#pragma once

// Registers the GL900 device object (151/0x973E) with the device registry by the class
// name its row gives.
void RegisterGL900Devices();
