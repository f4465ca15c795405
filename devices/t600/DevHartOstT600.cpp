#include "DevHartOstT600.h"

#include "DevHartWindows.h"
#include "HARTOstT600.h"

THART_OstT600 *TDev_HartOstT600::Engine() const
{
    return qobject_cast<THART_OstT600 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstT600::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstT600>(AOwner);
}

void TDev_HartOstT600::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstT600::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstT600::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HartOstT600::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(),
                                            static_cast<QObject *>(this), FMyNodeID, FMyDevID);
}
