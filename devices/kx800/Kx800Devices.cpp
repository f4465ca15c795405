#include "Kx800Devices.h"

#include "DevHartOstKx800.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterKx800Controller(const char *aMember)
{
    TDeviceRegistry::RegisterControllerClass<TController>(TDev_HartOstKx800::RegistryClassName(QString::fromLatin1(aMember)));
}
} // namespace

void RegisterKx800Devices()
{
    RegisterKx800Controller<TDev_HartOstKL800>("KL800");
    RegisterKx800Controller<TDev_HartOstKM800>("KM800");
    RegisterKx800Controller<TDev_HartOstKV800>("KV800");
    RegisterKx800Controller<TDev_HartOstKR800>("KR800");
}
