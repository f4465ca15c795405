/*
 * Registers TDev_HartOstNOU700 as the controller for the member name "NOU700".
 */
#include "NOU700Devices.h"

#include "DevHartOstNOU700.h"

void RegisterNOU700Devices()
{
    RegisterOstMemberController<TDev_HartOstNOU700>(QStringLiteral("NOU700"));
}
