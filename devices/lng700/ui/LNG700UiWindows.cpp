#include "LNG700UiWindows.h"

#include "DevHartOstLNG700.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstLNG700Windows.h"
#include "OstLNG700_2WireUserCalWin.h"

// Outside any namespace: the resource's initialiser is a global function.
static void InitLNG700UiResources() { Q_INIT_RESOURCE(devices_lng700_ui); }

void RegisterLNG700UiWindows()
{
    InitLNG700UiResources();
    // The 2-wire and 3-wire windows show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstLNG700PrgWForm::staticMetaObject.className()), QStringLiteral("LNG700Device"));
    devwindows::RegisterProgWindow<THARTOstLNG700_2WirePrgWForm>(TDev_HartOstLNG700_2Wire::ProgWindowName());
    devwindows::RegisterProgWindow<THARTOstLNG700_3WirePrgWForm>(TDev_HartOstLNG700_3Wire::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstLNG700_2WireMeasWForm>(TDev_HartOstLNG700::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstLNG700_2WireTrendWindow>(TDev_HartOstLNG700::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstLNG700DeviceStatusANDErrorForm>(TDev_HartOstLNG700::StatusWindowName());
    // The sensor offset calibration: on the controller that owns the engine.
    devwindows::RegisterNetworkUserCalWindow<TOstLNG700_2WireUserCalWin>(TDev_HartOstLNG700_2Wire::UserCalWindowName());
}
