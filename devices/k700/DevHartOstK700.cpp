#include "DevHartOstK700.h"

#include "DevHartWindows.h"
#include "HARTNetwork.h"
#include "HARTOstKR700.h"
#include "HARTOstKV700.h"
#include "HARTV7GenAStatusErrors.h"
#include "SweepControlDataSettings.h"

THART_OstK700Common *TDev_HARTOstK700::Engine() const
{
    return qobject_cast<THART_OstK700Common *>(FDeviceHARTEngine.data());
}

// ---- windows, by class name

// Without the family's window registered (a build without the family's windows), the maker's one serves.
void TDev_HARTOstK700::CreateDevProgWin()
{
    FProgWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().ProgWins, ProgWindowName(FamilyName()),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, FDeviceParametersData);
    if (!FProgWindow && !TDevWindowFactory::Instance().ProgWins.contains(ProgWindowName(FamilyName())))
        TDev_HartOstGeneric::CreateDevProgWin();
}

void TDev_HARTOstK700::CreateDevMeasWin(int32_t mwLeft, int32_t mwTop, int32_t mwWidth, int32_t mwHeight)
{
    FMeasWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().MeasWins, MeasWindowName(FamilyName()),
                                          FDeviceHARTEngine.data(), FMyNodeID, FMyDevID, mwLeft, mwTop, mwWidth,
                                          mwHeight);
}

void TDev_HARTOstK700::CreateDevTrendWin()
{
    FTrendWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().TrendWins, TrendWindowName(FamilyName()),
                                           FDeviceHARTEngine.data(), FMyNodeID, FMyDevID);
}

void TDev_HARTOstK700::CreateDevStatusWin()
{
    FStatusWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().StatusWins, StatusWindowName(FamilyName()),
                                            static_cast<QObject *>(this), FMyNodeID, FMyDevID);
}

void TDev_HARTOstK700::CreateDevEchoMapWin()
{
    FEchoMapWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().EchoMapWins,
                                             EchoMapWindowName(FamilyName()), static_cast<QObject *>(this),
                                             FMyNodeID, FMyDevID);
    if (!FEchoMapWindow)
        return;
    FEchoMapWindow->SetUserSecurityLevel(FUserSecurityLevel);
    // The window saves its own ".dat" files; loading stays with the viewer.
    FEchoMapWindow->SetEnabledSelfFileSaveLoadMethods(true);
    FEchoMapWindow->SetVisibleSelfFileSave(true);
    FEchoMapWindow->SetEnabledSelfFileSave(true);
    FEchoMapWindow->SetVisibleSelfFileLoad(false);
    FEchoMapWindow->SetEnabledSelfFileLoad(true);
    FEchoMapWindow->ShowButtonsPanel();
    FEchoMapWindow->SetEnabledRefreshAtFirstStart(true);
    if (THART_OstK700Common *engine = Engine())
        FEchoMapWindow->SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
}

// ---- echo data

void TDev_HARTOstK700::ReadDevEchoMapData()
{
    TBaseHARTNetwork *network = Network();
    THART_OstK700Common *engine = Engine();
    if (!network || !engine)
        return;
    if (FEchoMapWindow)
        FEchoMapWindow->SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
    if (network->GetSystemStatus() != sys_stat_IDLE)
        return; // a busy network never gets a second batch
    const bool editMode = engine->UserSweepEditModeOn();
    if (engine->PrepareReadSupportedEchoListAndMapsReadBatch(true, true, !editMode, editMode, true))
        network->StartSingleBatchCommandList(engine->Index(), sys_stat_ReadingDeviceData);
}

bool TDev_HARTOstK700::IsDeviceSupportedEchoMapWindow() const
{
    const THART_OstK700Common *engine = Engine();
    return engine && engine->IsFastTableByPageReadWriteModeSupported() &&
           engine->FastTableByPageReadWriteModeEnabled();
}

void TDev_HARTOstK700::ShowDevEchoMapWin()
{
    if (!IsDeviceSupportedEchoMapWindow())
        return;
    const bool first = !FEchoMapWindow;
    TDev_HartOstGeneric::ShowDevEchoMapWin();
    if (!first || !FEchoMapWindow)
        return;
    TBaseHARTNetwork *network = Network();
    THART_OstK700Common *engine = Engine();
    if (network && engine && network->GetSystemStatus() == sys_stat_IDLE && engine->PrepareRdFwVersionReadBatch(true))
        network->StartSingleBatchCommandList(engine->Index(), sys_stat_ReadingDeviceData);
}

void TDev_HARTOstK700::ApplyUserSecurityLevel(uint8_t aLevel)
{
    TDev_HartOstGeneric::ApplyUserSecurityLevel(aLevel);
    if (FEchoMapWindow)
        FEchoMapWindow->SetUserSecurityLevel(aLevel);
}

// ---- status

void TDev_HARTOstK700::PushStatusToStatusWin()
{
    TDev_HartOstGeneric::PushStatusToStatusWin();
    auto *window = dynamic_cast<IDevAdditionalStatusWindow *>(FStatusWindow);
    THART_OstK700Common *engine = Engine();
    if (window && engine)
        window->SetAdditionalStatus(engine->GetAdditionalDevStatusAndError());
}

// ---- members

void TDev_HARTOstKR700::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstKR700>(AOwner); }

void TDev_HARTOstKR700::UpdateDevProgWinFields()
{
    TDev_HartOstGeneric::UpdateDevProgWinFields();
    if (LastReceivedCmd() == 180 && FProgWindow)
        FProgWindow->UpdateDeviceStatusPanelFromHART_ErrANDStat();
}

void TDev_HARTOstKV700::CreateDeviceHARTEngine(QObject *AOwner) { FDeviceHARTEngine = NewObject<THART_OstKV700>(AOwner); }
