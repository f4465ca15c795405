#include "DevHartGeneric.h"

#include "HARTOstGeneric.h"

void TDev_HartOstGeneric::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstGeneric>(AOwner);
}

void TDev_HartOstGeneric::CreateDevProgWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().OstGenericProgWin)
        FProgWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstGeneric::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    if (const auto &maker = TDevWindowFactory::Instance().OstGenericMeasWin)
        FMeasWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth, mwHeight);
}

void TDev_HartOstGeneric::CreateDevTrendWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().OstGenericTrendWin)
        FTrendWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID);
}

// Every maker device has one, whatever its HART revision.
void TDev_HartOstGeneric::CreateDevStatusWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().OstGenStatusWin)
        FStatusWindow = maker(this, FMyNodeID, FMyDevID);
}

void TDev_HartOstGeneric::PushStatusToStatusWin()
{
    auto *window = dynamic_cast<IDevErrStatWindow *>(FStatusWindow);
    auto *engine = qobject_cast<THART_OstGeneric *>(FDeviceHARTEngine.data());
    if (!window || !engine)
        return;
    const THART_ERRSTAT es = engine->ErrStat();
    window->SetDeviceErrorAndStatus(uint32_t(es.status) << 16 | es.error);
}

void TDev_HartOstGeneric::UpdateDevMeasWinFields()
{
    TDev_HartGeneric::UpdateDevMeasWinFields();
    const uint8_t cmd = LastReceivedCmd();
    if ((cmd == 128 || cmd == 129) && FMeasWindow)
        FMeasWindow->UpdateMeasValueInWindow();
}
