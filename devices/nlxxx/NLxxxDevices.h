#pragma once

// Registers the NL700 and NL800 controllers in the device registry under their rows'
// class names (manufacturer 151, device types 11 and 6).
void RegisterNLxxxDevices();
