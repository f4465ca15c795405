/*
 * Registers each NL controller class under the name its MemberName returns.
 */
#include "NLxxxDevices.h"

#include "DevHartOstNLxxx.h"

void RegisterNLxxxDevices()
{
    RegisterOstMemberController<TDev_HartOstNL700>(QStringLiteral("NL700"));
    RegisterOstMemberController<TDev_HartOstNL800>(QStringLiteral("NL800"));
}
