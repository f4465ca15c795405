#include "T600Devices.h"

#include "DevHartOstT600.h"
#include "DeviceRegistry.h"

void RegisterT600Devices()
{
    TDeviceRegistry::RegisterClass(TDev_HartOstT600::RegistryClassName(),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TDev_HartOstT600>(AOwner, NodeID, DevID);
                                   });
}
