#include "ML400UiWindows.h"

#include "HARTOstML400Windows.h"
#include "OstMemberWindows.h"

void RegisterML400UiWindows()
{
    RegisterOstMemberWindows<THARTOstML400PrgWForm, THARTOstML400MeasWForm, TOstML400DeviceStatusANDErrorForm>(
        QStringLiteral("ML400"));
}
