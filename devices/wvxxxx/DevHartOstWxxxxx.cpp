#include "DevHartOstWxxxxx.h"

#include "DevHartWindows.h"
#include "HARTOstWxxxxx.h"

QStringList TDev_HartOstWxxxxx::MemberNames()
{
    return {QStringLiteral("WVR600"), QStringLiteral("WVB600"), QStringLiteral("WVQ600")};
}

THART_OstWxxxxx *TDev_HartOstWxxxxx::Engine() const
{
    return qobject_cast<THART_OstWxxxxx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstWxxxxx::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HartOstWxxxxx::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HartOstWxxxxx::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(),
                                            static_cast<QObject *>(this), FMyNodeID, FMyDevID);
}

void TDev_HartOstWxxxxxMember::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(MemberName()),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstWxxxxxMember::CreateDevUserCalWin()
{
    FUserCalWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().UserCalWins,
                                             UserCalWindowName(MemberName()), FDeviceHARTEngine.data(), FMyNodeID,
                                             FMyDevID, FDeviceParametersData);
}

void TDev_HartOstWVR600::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstWVR600>(AOwner);
}

void TDev_HartOstWVB600::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstWVB600>(AOwner);
}

void TDev_HartOstWVQ600::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstWVQ600>(AOwner);
}
