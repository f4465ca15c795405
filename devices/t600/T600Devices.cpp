/*
 * Registers the T600 controller class under the name the class supplies.
 */
#include "T600Devices.h"

#include "DevHartOstT600.h"
#include "DeviceRegistry.h"

void RegisterT600Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HartOstT600>(TDev_HartOstT600::RegistryClassName());
}
