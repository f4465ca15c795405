/*
 * Binds each controller type to the member name it is registered under, one call per member.
 */
#include "WVxxxxDevices.h"

#include "DevHartOstWxxxxx.h"

void RegisterWVxxxxDevices()
{
    RegisterOstMemberController<TDev_HartOstWVR600>(QStringLiteral("WVR600"));
    RegisterOstMemberController<TDev_HartOstWVB600>(QStringLiteral("WVB600"));
    RegisterOstMemberController<TDev_HartOstWVQ600>(QStringLiteral("WVQ600"));
}
