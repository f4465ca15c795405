#include "DevHartOstK700.h"

#include "DevHartWindows.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HARTV7GenAStatusErrors.h"

THART_OstK700Common *TDev_HARTOstK700::Engine() const
{
    return qobject_cast<THART_OstK700Common *>(FDeviceHARTEngine.data());
}

void TDev_HARTOstK700::CreateDevProgWin()
{
    TDev_HartOstEchoTransmitter::CreateDevProgWin();
    if (!FProgWindow && !TDevWindowFactory::Instance().ProgWins.contains(ProgWindowClassName()))
        CreateOstGenericProgWin();
}

TBaseStatusAndErrorHolder *TDev_HARTOstK700::AdditionalStatusHolder() const
{
    THART_OstK700Common *engine = Engine();
    return engine ? engine->GetAdditionalDevStatusAndError() : nullptr;
}

void TDev_HARTOstKR700::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstKR700>(AOwner); }

void TDev_HARTOstKV700::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstKV700>(AOwner); }
