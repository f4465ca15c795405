/*
 * Creates the controller's HR200 engine and returns it typed, or null while none exists.
 */
#include "DevHartOstHR200.h"

#include "HARTOstHR200.h"

THART_OstHR200 *TDev_HartOstHR200::Engine() const
{
    return qobject_cast<THART_OstHR200 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstHR200::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstHR200>(AOwner);
}
