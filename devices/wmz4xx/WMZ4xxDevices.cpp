#include "WMZ4xxDevices.h"

#include "DevHartOstWMZ4xx.h"
#include "DeviceRegistry.h"

void RegisterWMZ4xxDevices()
{
    TDeviceRegistry::RegisterClass(TDev_HartOstWMZ4xx::RegistryClassName(),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TDev_HartOstWMZ4xx>(AOwner, NodeID, DevID);
                                   });
}
