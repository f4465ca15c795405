/*
 * Finds the K700 engine behind the controller by a checked cast, so a missing or different engine
 * gives null, and settles which programming window opens.
 */
#include "DevHartOstK700.h"

#include "DevHartWindows.h"
#include "HARTV7GenAStatusErrors.h"

THART_OstK700Common *TDev_HARTOstK700::Engine() const
{
    return qobject_cast<THART_OstK700Common *>(FDeviceHARTEngine.data());
}

void TDev_HARTOstK700::CreateDevProgWin()
{
    TDev_HartOstEchoTransmitter::CreateDevProgWin();
    // The generic window is made only when the family's class is unregistered; a registered class
    // that produced no window is not replaced.
    if (!FProgWindow && !TDevWindowFactory::Instance().ProgWins.contains(ProgWindowClassName()))
        CreateOstGenericProgWin();
}

TBaseStatusAndErrorHolder *TDev_HARTOstK700::AdditionalStatusHolder() const
{
    THART_OstK700Common *engine = Engine();
    return engine ? engine->GetAdditionalDevStatusAndError() : nullptr;
}
