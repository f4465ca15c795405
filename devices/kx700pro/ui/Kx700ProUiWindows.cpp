#include "Kx700ProUiWindows.h"

#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProPrgWindows.h"
#include "Kx700ProWindows.h"

void RegisterKx700ProUiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstKx700ProPrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("Kx700ProDevice"));
    RegisterKx700ProPrgWindows();
    devwindows::RegisterEchoMapWindow<TKx700ProEchoListMapWForm>(QStringLiteral("TKx700ProEchoListMapWForm"));
    devwindows::RegisterMeasWindow<THARTOstKx700ProMeasWForm>(QStringLiteral("THARTOstKx700ProMeasWForm"));
    devwindows::RegisterTrendWindow<THARTOstKx700ProTrendWindow>(QStringLiteral("THARTOstKx700ProTrendWindow"));
    devwindows::RegisterStatusWindow<TOstKx700ProDeviceStatusANDErrorForm>(
        QStringLiteral("TOstKx700ProDeviceStatusANDErrorForm"));
}
