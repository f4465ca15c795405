/*
 * Makes the HR200 controller class known to the device registry by name.
 */
#include "HR200Devices.h"

#include "DevHartOstHR200.h"
#include "DeviceRegistry.h"

void RegisterHR200Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HartOstHR200>(TDev_HartOstHR200::RegistryClassName());
}
