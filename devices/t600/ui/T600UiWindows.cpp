/*
 * Enters the T600 windows and the device picture into shared registries, from which they are later
 * found by class name.
 */
#include "T600UiWindows.h"

#include "DevHartOstT600.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstT600PrgWForm.h"
#include "HARTOstT600Windows.h"

void RegisterT600UiWindows()
{
    // The key comes from the form's meta object and not from a literal, so it follows a renaming
    // of the class.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstT600PrgWForm::staticMetaObject.className()), QStringLiteral("T600Device"));
    devwindows::RegisterProgWindow<THARTOstT600PrgWForm>(TDev_HartOstT600::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstT600MeasWForm>(TDev_HartOstT600::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstT600TrendWindow>(TDev_HartOstT600::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstT600DeviceStatusANDErrorForm>(TDev_HartOstT600::StatusWindowName());
}
