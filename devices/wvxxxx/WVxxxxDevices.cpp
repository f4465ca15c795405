#include "WVxxxxDevices.h"

#include "DevHartOstWxxxxx.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterWVxxxxController(const char *aMember)
{
    TDeviceRegistry::RegisterClass(TDev_HartOstWxxxxx::RegistryClassName(QString::fromLatin1(aMember)),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TController>(AOwner, NodeID, DevID);
                                   });
}
} // namespace

void RegisterWVxxxxDevices()
{
    RegisterWVxxxxController<TDev_HartOstWVR600>("WVR600");
    RegisterWVxxxxController<TDev_HartOstWVB600>("WVB600");
    RegisterWVxxxxController<TDev_HartOstWVQ600>("WVQ600");
}
