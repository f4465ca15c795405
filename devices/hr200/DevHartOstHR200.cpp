#include "DevHartOstHR200.h"

#include "DevHartWindows.h"
#include "HARTOstHR200.h"

THART_OstHR200 *TDev_HartOstHR200::Engine() const
{
    return qobject_cast<THART_OstHR200 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstHR200::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstHR200>(AOwner);
}

void TDev_HartOstHR200::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstHR200::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstHR200::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HartOstHR200::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(),
                                            static_cast<QObject *>(this), FMyNodeID, FMyDevID);
}
