/*
 * Registers each K700 controller class under the name TDev_HARTOstK700 derives from its family
 * text, so that text has to stay exactly as written.
 */
#include "K700Devices.h"

#include "DevHartOstK700.h"
#include "DeviceRegistry.h"

namespace {
template <class TController> void RegisterK700Controller(const char *aFamily)
{
    TDeviceRegistry::RegisterControllerClass<TController>(
        TDev_HARTOstK700::RegistryClassName(QString::fromLatin1(aFamily)));
}
} // namespace

void RegisterK700Devices()
{
    RegisterK700Controller<TDev_HARTOstKR700>("KR700");
    RegisterK700Controller<TDev_HARTOstKV700>("KV700");
}
