/*
 * Enters the KMQ700's device picture and its five windows in the tables from which they are looked
 * up by class name.
 */
#include "KMQ700UiWindows.h"

#include "DevHartOstKMQ700.h"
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
    using D = TDev_HARTOstKMQ700;
    // Each name comes from the static function that the device object's override also returns. A
    // literal here could drift from it, and the device object would then ask for a name nobody
    // registered.
    devwindows::RegisterProgWindow<THARTOstKMQ700PrgWForm>(D::ProgWindowName());
    devwindows::RegisterEchoMapWindow<TKMQ700EchoListMapWForm>(D::EchoMapWindowName());
    devwindows::RegisterMeasWindow<THARTOstKMQ700MeasWForm>(D::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstKMQ700TrendWindow>(D::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstKMQ700DeviceStatusANDErrorForm>(D::StatusWindowName());
}
