/*
 * Makes the engine of each LNG700 variant and, for the 2-wire one, its calibration window.
 */
#include "DevHartOstLNG700.h"

#include "DevHartWindows.h"
#include "HARTOstLNG700_2Wire.h"
#include "HARTOstLNG700_3Wire.h"

void TDev_HartOstLNG700_2Wire::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstLNG700_2Wire>(AOwner);
}

void TDev_HartOstLNG700_2Wire::CreateDevUserCalWin()
{
    // The engine pointer is passed as it stands now, so CreateDeviceHARTEngine has to run first.
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins, UserCalWindowName(),
                                             FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstLNG700_3Wire::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstLNG700_3Wire>(AOwner);
}
