/*
 * Keys one controller class by the name it supplies itself.
 */
#include "GL900Devices.h"

#include "DevHartOstGL900.h"
#include "DeviceRegistry.h"

void RegisterGL900Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstGL900>(TDev_HARTOstGL900::RegistryClassName());
}
