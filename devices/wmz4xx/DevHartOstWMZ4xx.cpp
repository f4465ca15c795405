#include "DevHartOstWMZ4xx.h"

#include "DevHartWindows.h"
#include "HARTOstWMZ4xx.h"

THART_OstWMZ4xx *TDev_HartOstWMZ4xx::Engine() const
{
    return qobject_cast<THART_OstWMZ4xx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstWMZ4xx::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstWMZ4xx>(AOwner);
}

void TDev_HartOstWMZ4xx::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstWMZ4xx::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstWMZ4xx::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HartOstWMZ4xx::CreateDevUserCalWin()
{
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins, UserCalWindowName(),
                                             FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}
