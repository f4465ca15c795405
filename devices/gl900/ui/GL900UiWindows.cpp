#include "GL900UiWindows.h"

#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "GL900EchoWindows.h"
#include "GL900PrgWindows.h"
#include "GL900Windows.h"

void RegisterGL900UiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstGL900PrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("GL900Device"));
    RegisterGL900PrgWindows();
    devwindows::RegisterMeasWindow<THARTOstGL900MeasWForm>(QStringLiteral("THARTOstGL900MeasWForm"));
    devwindows::RegisterTrendWindow<THARTOstGL900TrendWindow>(QStringLiteral("THARTOstGL900TrendWindow"));
    devwindows::RegisterStatusWindow<TOstGL900DeviceStatusANDErrorForm>(
        QStringLiteral("TOstGL900DeviceStatusANDErrorForm"));
    devwindows::RegisterEchoMapWindow<TGL900EchoListMapWForm>(QStringLiteral("TGL900EchoListMapWForm"));
}
