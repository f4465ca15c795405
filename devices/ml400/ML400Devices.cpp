#include "ML400Devices.h"

#include "DevHartOstML400.h"
#include "DeviceRegistry.h"

void RegisterML400Devices()
{
    TDeviceRegistry::RegisterClass(TDev_HartOstMember::RegistryClassName(QStringLiteral("ML400")),
                                   [](QObject *AOwner, int32_t NodeID, int32_t DevID) {
                                       return NewObject<TDev_HartOstML400>(AOwner, NodeID, DevID);
                                   });
}
