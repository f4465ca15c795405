/*
 * Adds the WMZ4xx controller class to the device registry.
 */
#include "WMZ4xxDevices.h"

#include "DevHartOstWMZ4xx.h"
#include "DeviceRegistry.h"

void RegisterWMZ4xxDevices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HartOstWMZ4xx>(TDev_HartOstWMZ4xx::RegistryClassName());
}
