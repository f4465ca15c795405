/*
 * Gives maker devices their own HART engine and chooses their windows. Each CreateDev... method
 * asks a ...WindowClassName method for a name: a name selects a maker from the factory's table for
 * that window kind, an empty one the maker-generic window. The result goes into the same window
 * pointers the generic controller uses, so its show and close methods work unchanged. The engine
 * has to exist before the windows that are handed it.
 */
#include "DevHartGeneric.h"

#include "HARTOstGeneric.h"

void TDev_HartOstGeneric::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_OstGeneric>(AOwner);
}

void TDev_HartOstGeneric::CreateDevProgWin()
{
    const QString name = ProgWindowClassName();
    // A name decides alone: if the table yields no window for it, the generic window is not tried
    // instead.
    if (name.isEmpty())
        CreateOstGenericProgWin();
    else
        FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, name, FDeviceHARTEngine.data(),
                                              FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstGeneric::CreateOstGenericProgWin()
{
    if (const auto &maker = TDevWindowFactory::Instance().OstGenericProgWin)
        FProgWindow = maker(FDeviceHARTEngine, FMyNodeID, FMyDevID, FDeviceParametersData);
}

void TDev_HartOstGeneric::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    const QString name = MeasWindowClassName();
    // The position and size are passed on in both cases; with no name and no generic maker
    // FMeasWindow stays as it was.
    if (!name.isEmpty())
        FMeasWindow = TDevWindowFactory::Make(factory.MeasWins, name, FDeviceHARTEngine.data(), FMyNodeID, FMyDevID,
                                              mwLeft, mwTop, mwWidth, mwHeight);
    else if (factory.OstGenericMeasWin)
        FMeasWindow = factory.OstGenericMeasWin(FDeviceHARTEngine, FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth, mwHeight);
}

void TDev_HartOstGeneric::CreateDevTrendWin()
{
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    const QString name = TrendWindowClassName();
    if (!name.isEmpty())
        FTrendWindow = TDevWindowFactory::Make(factory.TrendWins, name, FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
    else if (factory.OstGenericTrendWin)
        FTrendWindow = factory.OstGenericTrendWin(FDeviceHARTEngine, FMyNodeID, FMyDevID);
}

// Every maker device has one, whatever its HART revision.
void TDev_HartOstGeneric::CreateDevStatusWin()
{
    const TDevWindowFactory &factory = TDevWindowFactory::Instance();
    const QString name = StatusWindowClassName();
    if (!name.isEmpty())
        FStatusWindow = TDevWindowFactory::Make(factory.StatusWins, name, static_cast<QObject *>(this), FMyNodeID,
                                                FMyDevID);
    else if (factory.OstGenStatusWin)
        FStatusWindow = factory.OstGenStatusWin(this, FMyNodeID, FMyDevID);
}

void TDev_HartOstGeneric::PushStatusToStatusWin()
{
    auto *window = dynamic_cast<IDevErrStatWindow *>(FStatusWindow);
    auto *engine = qobject_cast<THART_OstGeneric *>(FDeviceHARTEngine.data());
    // Covers a status window not yet created as well as one that cannot show this data, because a
    // dynamic_cast of null gives null.
    if (!window || !engine)
        return;
    const THART_ERRSTAT es = engine->ErrStat();
    // Status goes into the upper 16 bits and error into the lower: status 0x0003 with error 0x0010
    // gives 0x00030010.
    window->SetDeviceErrorAndStatus(uint32_t(es.status) << 16 | es.error);
}

void TDev_HartOstGeneric::UpdateDevMeasWinFields()
{
    TDev_HartGeneric::UpdateDevMeasWinFields();
    const uint8_t cmd = LastReceivedCmd();
    // The base update has already run; commands 128 and 129, from the range HART leaves to device
    // makers, additionally refresh the measured value.
    if ((cmd == 128 || cmd == 129) && FMeasWindow)
        FMeasWindow->UpdateMeasValueInWindow();
}
