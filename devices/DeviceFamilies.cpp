#include "DeviceFamilies.h"

// Each family adds its Register<Device>Devices() and Register<Device>UiWindows() here,
// in the order of devices/CMakeLists.txt.
void RegisterDeviceFamilies() {}
