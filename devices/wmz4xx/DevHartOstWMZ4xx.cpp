/*
 * Supplies the WMZ4xx controller with its own protocol engine and makes its calibration window
 * from the factory.
 */
#include "DevHartOstWMZ4xx.h"

#include "DevHartWindows.h"
#include "HARTOstWMZ4xx.h"

THART_OstWMZ4xx *TDev_HartOstWMZ4xx::Engine() const
{
    // Gives null while no engine exists or when it is of another type.
    return qobject_cast<THART_OstWMZ4xx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstWMZ4xx::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstWMZ4xx>(AOwner);
}

void TDev_HartOstWMZ4xx::CreateDevUserCalWin()
{
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins, UserCalWindowName(),
                                             FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}
