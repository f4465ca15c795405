/*
 * Ties the echo transmitter controller to the GL900 engine: it creates the engine and reaches the
 * status holder through a checked cast, giving null without an engine.
 */
#include "DevHartOstGL900.h"

#include "GL900DeviceData.h"
#include "HARTOstGL900.h"

THART_OstGL900 *TDev_HARTOstGL900::Engine() const { return qobject_cast<THART_OstGL900 *>(FDeviceHARTEngine.data()); }

void TDev_HARTOstGL900::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstGL900>(AOwner); }

TBaseStatusAndErrorHolder *TDev_HARTOstGL900::AdditionalStatusHolder() const
{
    const THART_OstGL900 *engine = Engine();
    return engine ? engine->AdditionalDevStatusAndError() : nullptr;
}
