#include "WVxxxxDevices.h"

#include "DevHartOstWxxxxx.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterWVxxxxController(const char *aMember)
{
    TDeviceRegistry::RegisterControllerClass<TController>(
        TDev_HartOstWxxxxx::RegistryClassName(QString::fromLatin1(aMember)));
}
} // namespace

void RegisterWVxxxxDevices()
{
    RegisterWVxxxxController<TDev_HartOstWVR600>("WVR600");
    RegisterWVxxxxController<TDev_HartOstWVB600>("WVB600");
    RegisterWVxxxxController<TDev_HartOstWVQ600>("WVQ600");
}
