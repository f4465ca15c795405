#include "KMQ700UiWindows.h"

#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "KMQ700EchoWindows.h"
#include "KMQ700PrgWindows.h"
#include "KMQ700Windows.h"

void RegisterKMQ700UiWindows()
{
    // The KMQ700 window derives from the Kx700Pro's; its own picture is found first.
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstKMQ700PrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("KMQ700Device"));
    RegisterKMQ700PrgWindows();
    devwindows::RegisterEchoMapWindow<TKMQ700EchoListMapWForm>(QStringLiteral("TKMQ700EchoListMapWForm"));
    devwindows::RegisterMeasWindow<THARTOstKMQ700MeasWForm>(QStringLiteral("THARTOstKMQ700MeasWForm"));
    devwindows::RegisterTrendWindow<THARTOstKMQ700TrendWindow>(QStringLiteral("THARTOstKMQ700TrendWindow"));
    devwindows::RegisterStatusWindow<TOstKMQ700DeviceStatusANDErrorForm>(
        QStringLiteral("TOstKMQ700DeviceStatusANDErrorForm"));
}
