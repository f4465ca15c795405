/*
 * Gives the KMQ700 device object its own engine and enters its class in the device registry.
 */
#include "DevHartOstKMQ700.h"

#include "DeviceRegistry.h"
#include "HARTOstKMQ700.h"

void TDev_HARTOstKMQ700::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKMQ700>(AOwner);
}

void RegisterKMQ700Devices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstKMQ700>(TDev_HARTOstKMQ700::RegistryClassName());
}
