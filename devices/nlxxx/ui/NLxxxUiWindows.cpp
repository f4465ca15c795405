#include "NLxxxUiWindows.h"
#include "OstMemberWindows.h"

#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstNLxxxWindows.h"

void RegisterNLxxxUiWindows()
{
    RegisterOstMemberWindows<THARTOstNL700PrgWForm, THARTOstNL700MeasWForm, TOstNL700DeviceStatusANDErrorForm>(
        QStringLiteral("NL700"));
    RegisterOstMemberWindows<THARTOstNL800PrgWForm, THARTOstNL800MeasWForm, TOstNL800DeviceStatusANDErrorForm>(
        QStringLiteral("NL800"));
}
