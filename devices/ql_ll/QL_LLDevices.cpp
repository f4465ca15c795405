/*
 * Registers one controller class for each twin family under its family name.
 */
#include "QL_LLDevices.h"

#include "DevHartOstQL_LL.h"

void RegisterQL_LLDevices()
{
    RegisterOstMemberController<TDev_HartOstQL_QF>(QStringLiteral("QL_QF"));
    RegisterOstMemberController<TDev_HartOstLL_LF>(QStringLiteral("LL_LF"));
}
