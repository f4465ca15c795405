#include "GL200Devices.h"

#include "DevHartOstGL200.h"
#include "DeviceRegistry.h"

void RegisterGL200Devices()
{
    TDeviceRegistry::RegisterClass(TDev_HartOstGL200::RegistryClassName(),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TDev_HartOstGL200>(AOwner, NodeID, DevID);
                                   });
}
