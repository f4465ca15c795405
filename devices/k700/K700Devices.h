#pragma once

// Registers the KR700 and KV700 controllers with the device registry by the class
// names its table gives (151/0x970D below revision 2, 151/0x970E).
void RegisterK700Devices();
