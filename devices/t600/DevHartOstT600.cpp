/*
 * Creates the T600 engine and hands it back typed, null if none is held.
 */
#include "DevHartOstT600.h"

#include "HARTOstT600.h"

THART_OstT600 *TDev_HartOstT600::Engine() const
{
    return qobject_cast<THART_OstT600 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstT600::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstT600>(AOwner);
}
