#include "WMZ4xxUiWindows.h"

#include "DevHartOstWMZ4xx.h"
#include "DevWindowRegistration.h"
#include "HARTOstWMZ4xxWindows.h"
#include "OstWMZ4xxUserCalWin.h"

void RegisterWMZ4xxUiWindows()
{
    devwindows::RegisterProgWindow<THARTOstWMZ4xxPrgWForm>(TDev_HartOstWMZ4xx::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstWMZ4xxMeasWForm>(TDev_HartOstWMZ4xx::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstWMZ4xx_TrendWindow>(TDev_HartOstWMZ4xx::TrendWindowName());
    // The user calibration wizard: on the controller that owns the engine.
    devwindows::RegisterNetworkUserCalWindow<TOstWMZ4xxUserCalWin>(TDev_HartOstWMZ4xx::UserCalWindowName());
}
