/*
 * Builds the ML400 engine for its controller; Engine() yields null while no such engine exists.
 */
#include "DevHartOstML400.h"

#include "HARTOstML400.h"

THART_OstML400 *TDev_HartOstML400::Engine() const { return qobject_cast<THART_OstML400 *>(FDeviceHARTEngine.data()); }

void TDev_HartOstML400::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstML400>(AOwner);
}
