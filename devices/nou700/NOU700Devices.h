#pragma once

// Puts the NOU700 controller into the device registry under its row's class name.
void RegisterNOU700Devices();
