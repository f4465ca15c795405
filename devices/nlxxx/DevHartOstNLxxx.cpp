#include "DevHartOstNLxxx.h"

#include "HARTOstNLxxx.h"

THART_OstNLxxx *TDev_HartOstNLxxx::Engine() const
{
    return qobject_cast<THART_OstNLxxx *>(FDeviceHARTEngine.data());
}

void TDev_HartOstNL700::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstNL700>(AOwner);
}

void TDev_HartOstNL800::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstNL800>(AOwner);
}
