/*
 * Ties each labelled T400 controller class to the registry name built from its label; class and
 * label must agree in each call.
 */
#include "T400Devices.h"

#include "DevHartOstT400.h"
#include "DeviceRegistry.h"

void RegisterT400Devices()
{
    using D = TDev_HARTOstT400;
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstT400>(D::RegistryClassName(TT400Label::Ostrand));
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstBrannickT400>(D::RegistryClassName(TT400Label::Brannick));
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstGranielT400>(D::RegistryClassName(TT400Label::Graniel));
}
