/*
 * Makes one device family's windows known to the program, so that code which looks a window up by
 * name can create it; the function must therefore run before the first such lookup.
 */
#include "WMZ4xxUiWindows.h"

#include "DevHartOstWMZ4xx.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstWMZ4xxWindows.h"
#include "OstWMZ4xxUserCalWin.h"

void RegisterWMZ4xxUiWindows()
{
    // Resources in a static library need this explicit call, and Qt requires it in a function
    // outside any namespace.
    Q_INIT_RESOURCE(devices_wmz4xx_ui);
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstWMZ4xxPrgWForm::staticMetaObject.className()), QStringLiteral("WMZ4xxDevice"));
    devwindows::RegisterProgWindow<THARTOstWMZ4xxPrgWForm>(TDev_HartOstWMZ4xx::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstWMZ4xxMeasWForm>(TDev_HartOstWMZ4xx::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstWMZ4xx_TrendWindow>(TDev_HartOstWMZ4xx::TrendWindowName());
    // The user calibration wizard: on the controller that owns the engine.
    devwindows::RegisterNetworkUserCalWindow<TOstWMZ4xxUserCalWin>(TDev_HartOstWMZ4xx::UserCalWindowName());
}
