/*
 * Binds the HR200's window types to the names its controller class returns, so each name has a
 * single source, and gives the programming window its device picture.
 */
#include "HR200UiWindows.h"

#include "DevHartOstHR200.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstHR200PrgWForm.h"
#include "HARTOstHR200Windows.h"

void RegisterHR200UiWindows()
{
    // The key is read from the meta-object, so it follows the class if that is renamed.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstHR200PrgWForm::staticMetaObject.className()), QStringLiteral("HR200Device"));
    devwindows::RegisterProgWindow<THARTOstHR200PrgWForm>(TDev_HartOstHR200::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstHR200MeasWForm>(TDev_HartOstHR200::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstHR200TrendWindow>(TDev_HartOstHR200::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstHR200DeviceStatusANDErrorForm>(TDev_HartOstHR200::StatusWindowName());
}
