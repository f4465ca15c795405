/*
 * Binds the name "ML400" to its controller class for the registry.
 */
#include "ML400Devices.h"

#include "DevHartOstML400.h"
#include "DeviceRegistry.h"

void RegisterML400Devices()
{
    RegisterOstMemberController<TDev_HartOstML400>(QStringLiteral("ML400"));
}
