/*
 * Enters the GL900's windows in the window factory under the names that TDev_HARTOstGL900
 * supplies, so the registration and the controller share one spelling.
 */
#include "GL900UiWindows.h"

#include "DevHartOstGL900.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "GL900EchoWindows.h"
#include "GL900PrgWindows.h"
#include "GL900Windows.h"

void RegisterGL900UiWindows()
{
    // The picture's key is the class name from the meta-object, so it follows a renaming of the
    // window class by itself.
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstGL900PrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("GL900Device"));
    using D = TDev_HARTOstGL900;
    devwindows::RegisterProgWindow<THARTOstGL900PrgWForm>(D::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstGL900MeasWForm>(D::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstGL900TrendWindow>(D::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstGL900DeviceStatusANDErrorForm>(D::StatusWindowName());
    devwindows::RegisterEchoMapWindow<TGL900EchoListMapWForm>(D::EchoMapWindowName());
}
