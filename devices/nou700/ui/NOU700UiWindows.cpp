#include "NOU700UiWindows.h"
#include "OstMemberWindows.h"

#include "DevHartOstNOU700.h"
#include "HARTOstNOU700Windows.h"

void RegisterNOU700UiWindows()
{
    RegisterOstMemberWindows<THARTOstNOU700PrgWForm, THARTOstNOU700MeasWForm, TOstNOU700DeviceStatusANDErrorForm>(
        QStringLiteral("NOU700"));
    devwindows::RegisterTrendWindow<THARTOstNOU700TrendWindow>(TDev_HartOstNOU700::TrendWindowName());
}
