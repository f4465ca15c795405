/*
 * Connects the Kx700Pro device object to its engine: it creates the engine, chooses the
 * programming window by the device's sub type and forwards status and threshold reset requests.
 * The forwarding methods accept a missing engine and answer null or false.
 */
#include "DevHartOstKx700Pro.h"

#include "DevIdentDataHolder.h"
#include "DeviceRegistry.h"
#include "HARTOstKx700Pro.h"
#include "HARTV7GenAStatusErrors.h"
#include "Kx700ProDeviceData.h"

// Sub type 0 gives "THARTOstKV700ProPrgWForm"; sub type 2, like any other value but 0, gives
// "THARTOstKR700ProPrgWForm".
QString Kx700ProProgWindowClassName(uint16_t aSubTypeID)
{
    return TDev_HARTOstKx700Pro::ProgWindowName(aSubTypeID != 0 ? QStringLiteral("KR700Pro")
                                                                : QStringLiteral("KV700Pro"));
}

THART_OstKx700Pro *TDev_HARTOstKx700Pro::Engine() const
{
    return qobject_cast<THART_OstKx700Pro *>(FDeviceHARTEngine.data());
}

void TDev_HARTOstKx700Pro::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstKx700Pro>(AOwner);
}

QString TDev_HARTOstKx700Pro::ProgWindowClassName() const
{
    const TDeviceIdentData *ident = FDeviceHARTEngine ? FDeviceHARTEngine->DeviceIdentData() : nullptr;
    // Without an engine or identification data the sub type counts as 0, so the KV700 Pro window
    // is named.
    return Kx700ProProgWindowClassName(ident ? ident->SubTypeID() : 0);
}

TBaseStatusAndErrorHolder *TDev_HARTOstKx700Pro::AdditionalStatusHolder() const
{
    const THART_OstKx700Pro *engine = Engine();
    return engine ? engine->AdditionalDevStatusAndError() : nullptr;
}

bool TDev_HARTOstKx700Pro::PrepareThresholdSettingsReset()
{
    THART_OstKx700Pro *engine = Engine();
    return engine && engine->PrepareInitThresholdCurveDescriptorInfoToCalSet();
}

void RegisterKx700ProDevices()
{
    TDeviceRegistry::RegisterControllerClass<TDev_HARTOstKx700Pro>(TDev_HARTOstKx700Pro::RegistryClassName());
}
