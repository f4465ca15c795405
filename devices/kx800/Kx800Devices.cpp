/*
 * One template call per member pairs a device class with its name, spelled as in Kx800Members().
 */
#include "Kx800Devices.h"

#include "DevHartOstKx800.h"

void RegisterKx800Devices()
{
    RegisterOstMemberController<TDev_HartOstKL800>(QStringLiteral("KL800"));
    RegisterOstMemberController<TDev_HartOstKM800>(QStringLiteral("KM800"));
    RegisterOstMemberController<TDev_HartOstKV800>(QStringLiteral("KV800"));
    RegisterOstMemberController<TDev_HartOstKR800>(QStringLiteral("KR800"));
}
