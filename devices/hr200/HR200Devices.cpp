#include "HR200Devices.h"

#include "DevHartOstHR200.h"
#include "DeviceRegistry.h"

void RegisterHR200Devices()
{
    TDeviceRegistry::RegisterClass(TDev_HartOstHR200::RegistryClassName(),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TDev_HartOstHR200>(AOwner, NodeID, DevID);
                                   });
}
