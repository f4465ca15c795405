#include "ML400Devices.h"

#include "DevHartOstML400.h"
#include "DeviceRegistry.h"

void RegisterML400Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HartOstML400>(TDev_HartOstMember::RegistryClassName(QStringLiteral("ML400")));
}
