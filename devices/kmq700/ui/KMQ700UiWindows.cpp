#include "KMQ700UiWindows.h"

#include "DevWindowRegistration.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700PrgWindows.h"
#include "KMQ700Windows.h"

void RegisterKMQ700UiWindows()
{
    RegisterKMQ700PrgWindows();
    devwindows::RegisterEchoMapWindow<TKMQ700EchoListMapWForm>(QStringLiteral("TKMQ700EchoListMapWForm"));
    devwindows::RegisterMeasWindow<THARTOstKMQ700MeasWForm>(QStringLiteral("THARTOstKMQ700MeasWForm"));
    devwindows::RegisterTrendWindow<THARTOstKMQ700TrendWindow>(QStringLiteral("THARTOstKMQ700TrendWindow"));
    devwindows::RegisterStatusWindow<TOstKMQ700DeviceStatusANDErrorForm>(
        QStringLiteral("TOstKMQ700DeviceStatusANDErrorForm"));
}
