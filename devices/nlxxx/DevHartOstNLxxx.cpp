#include "DevHartOstNLxxx.h"

#include "DevHartWindows.h"
#include "HARTOstNLxxx.h"

THART_OstNLxxx *TDev_HartOstNLxxx::Engine() const
{
    return qobject_cast<THART_OstNLxxx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstMember::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(MemberName()),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstMember::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(MemberName()),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstMember::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins,
                                            StatusWindowName(MemberName()), static_cast<QObject *>(this), FMyNodeID,
                                            FMyDevID);
}

void TDev_HartOstNL700::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstNL700>(AOwner);
}

void TDev_HartOstNL800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstNL800>(AOwner);
}
