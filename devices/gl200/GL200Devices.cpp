/*
 * Registers TDev_HartOstGL200 under the name the class itself supplies.
 */
#include "GL200Devices.h"

#include "DevHartOstGL200.h"
#include "DeviceRegistry.h"

void RegisterGL200Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HartOstGL200>(TDev_HartOstGL200::RegistryClassName());
}
