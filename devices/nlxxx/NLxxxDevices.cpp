#include "NLxxxDevices.h"

#include "DevHartOstNLxxx.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterNLxxxController(const char *aMember)
{
    TDeviceRegistry::RegisterClass(TDev_HartOstNLxxx::RegistryClassName(QString::fromLatin1(aMember)),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TController>(AOwner, NodeID, DevID);
                                   });
}
} // namespace

void RegisterNLxxxDevices()
{
    RegisterNLxxxController<TDev_HartOstNL700>("NL700");
    RegisterNLxxxController<TDev_HartOstNL800>("NL800");
}
