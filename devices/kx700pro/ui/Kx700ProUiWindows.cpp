#include "Kx700ProUiWindows.h"

#include "DevWindowRegistration.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProPrgWindows.h"
#include "Kx700ProWindows.h"

void RegisterKx700ProUiWindows()
{
    RegisterKx700ProPrgWindows();
    devwindows::RegisterEchoMapWindow<TKx700ProEchoListMapWForm>(QStringLiteral("TKx700ProEchoListMapWForm"));
    devwindows::RegisterMeasWindow<THARTOstKx700ProMeasWForm>(QStringLiteral("THARTOstKx700ProMeasWForm"));
    devwindows::RegisterTrendWindow<THARTOstKx700ProTrendWindow>(QStringLiteral("THARTOstKx700ProTrendWindow"));
    devwindows::RegisterStatusWindow<TOstKx700ProDeviceStatusANDErrorForm>(
        QStringLiteral("TOstKx700ProDeviceStatusANDErrorForm"));
}
