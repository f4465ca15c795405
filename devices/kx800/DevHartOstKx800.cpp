/*
 * Lists the Kx800 member names and hands out the controller's engine, null when it is no Kx800
 * engine.
 */
#include "DevHartOstKx800.h"

QStringList TDev_HartOstKx800::MemberNames()
{
    return {QStringLiteral("KL800"), QStringLiteral("KM800"), QStringLiteral("KV800"), QStringLiteral("KR800")};
}

THART_OstKx800 *TDev_HartOstKx800::Engine() const
{
    return qobject_cast<THART_OstKx800 *>(FDeviceHARTEngine.data());
}
