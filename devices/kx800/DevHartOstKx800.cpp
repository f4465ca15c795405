#include "DevHartOstKx800.h"

#include "HARTOstKx800.h"

QStringList TDev_HartOstKx800::MemberNames()
{
    return {QStringLiteral("KL800"), QStringLiteral("KM800"), QStringLiteral("KV800"), QStringLiteral("KR800")};
}

THART_OstKx800 *TDev_HartOstKx800::Engine() const
{
    return qobject_cast<THART_OstKx800 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstKL800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKL800>(AOwner);
}

void TDev_HartOstKM800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKM800>(AOwner);
}

void TDev_HartOstKV800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKV800>(AOwner);
}

void TDev_HartOstKR800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKR800>(AOwner);
}
