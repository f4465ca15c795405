/*
 * Enters the 2-wire and 3-wire controller classes in the device registry, each under the name its
 * own class supplies.
 */
#include "LNG700Devices.h"

#include "DevHartOstLNG700.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterLNG700Controller()
{
    TDeviceRegistry::RegisterControllerClass<TController>(TController::RegistryClassName());
}
} // namespace

void RegisterLNG700Devices()
{
    RegisterLNG700Controller<TDev_HartOstLNG700_2Wire>();
    RegisterLNG700Controller<TDev_HartOstLNG700_3Wire>();
}
