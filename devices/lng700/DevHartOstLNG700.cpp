#include "DevHartOstLNG700.h"

#include "DevHartWindows.h"
#include "HARTOstLNG700_2Wire.h"
#include "HARTOstLNG700_3Wire.h"

void TDev_HartOstLNG700::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstLNG700::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstLNG700::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HartOstLNG700::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(),
                                            static_cast<QObject *>(this), FMyNodeID, FMyDevID);
}

void TDev_HartOstLNG700_2Wire::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstLNG700_2Wire>(AOwner);
}

void TDev_HartOstLNG700_2Wire::CreateDevUserCalWin()
{
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins, UserCalWindowName(),
                                             FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstLNG700_3Wire::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstLNG700_3Wire>(AOwner);
}
