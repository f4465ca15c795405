/*
 * Joins three parties: the device's engine, which prepares command batches, the network, which
 * runs them, and the echo window, whose events ask for them. A request first passes the common
 * gate EchoRequestMayStart, then has the engine prepare its batch, and last starts that batch by
 * the engine's index. The order matters because the start call passes no commands, only the index
 * and a status. The windows are optional throughout, so each use of one is preceded by a null
 * test.
 */
#include "DevHartOstEchoTransmitter.h"

#include "DevHartWindows.h"
#include "HARTNetwork.h"
#include "HARTOstEchoTransmitter.h"

#include <QObject>

// The cast gives null both for a missing engine and for one of another class, so callers test the
// result or pass the gate first.
THART_OstGenWithRWTableCmds *TDev_HartOstEchoTransmitter::EchoEngine() const
{
    return qobject_cast<THART_OstGenWithRWTableCmds *>(FDeviceHARTEngine.data());
}

// ---- the echo window, by class name (the others are the maker base's, from the names)

void TDev_HartOstEchoTransmitter::CreateDevEchoMapWin()
{
    // The factory gives null when nothing is registered under the class name; the controller then
    // works on without an echo window.
    FEchoMapWindow = TDevWindowFactory::Make(TDevWindowFactory::Instance().EchoMapWins, EchoMapWindowClassName(),
                                             static_cast<QObject *>(this), FMyNodeID, FMyDevID);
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
    if (THART_OstGenWithRWTableCmds *engine = EchoEngine())
        FEchoMapWindow->SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
    // The four callbacks capture this controller, so they may run only while it lives.
    FEchoMapWindow->SetOnApplyThresholdSettingsToDevice([this] { ApplyThresholdSettingsToDevice(); });
    FEchoMapWindow->SetOnReadThresholdSettingsFromDevice([this] { ReadThresholdSettingsFromDevice(); });
    FEchoMapWindow->SetOnResetThresholdSettingsFromDevice([this] { ResetThresholdSettingsInDevice(); });
    FEchoMapWindow->SetOnWriteEchoInfoParamsToDevice([this] { WriteEchoInfoParamsToDevice(); });
}

// ---- echo data

bool TDev_HartOstEchoTransmitter::EchoRequestMayStart()
{
    TBaseHARTNetwork *network = Network();
    THART_OstGenWithRWTableCmds *engine = EchoEngine();
    if (!network || !engine)
        return false;
    // The storage is handed over before the idle test, so a request refused on a busy network
    // still leaves the window with the engine's data.
    if (FEchoMapWindow)
        FEchoMapWindow->SetEchoInfoStorageHolder(engine->EchoInfoStorageHolder());
    return network->GetSystemStatus() == sys_stat_IDLE; // a busy network never gets a second batch
}

// Network and engine are used without a null test: call this only after EchoRequestMayStart has
// returned true.
void TDev_HartOstEchoTransmitter::StartEchoBatch(TSystemStatus aSystemState)
{
    Network()->StartSingleBatchCommandList(EchoEngine()->Index(), aSystemState);
}

void TDev_HartOstEchoTransmitter::ReadDevEchoMapData()
{
    if (!EchoRequestMayStart())
        return;
    // The two middle flags are opposites: with the user's sweep editing on they are false and
    // true, with it off true and false.
    const bool editMode = EchoEngine()->UserSweepEditModeOn();
    if (EchoEngine()->PrepareReadSupportedEchoListAndMapsReadBatch(true, true, !editMode, editMode, true))
        StartEchoBatch(sys_stat_ReadingDeviceData);
}

// A failed preparation is silent unless the user can act on it. The reason is asked for only when
// there is a window, the engine is an echo transmitter engine, the set is known and there is no
// threshold descriptor page; an empty reason shows nothing.
void TDev_HartOstEchoTransmitter::ApplyThresholdSettingsToDevice()
{
    // A set the engine may not send (never read, nothing loaded) starts nothing.
    if (!EchoRequestMayStart())
        return;
    if (EchoEngine()->PrepareWriteTresholdCurveDescriptorInfo()) {
        StartEchoBatch(sys_stat_SendSettings);
        return;
    }
    // A known set with a value the device cannot take: the window says which.
    auto *engine = qobject_cast<THART_OstEchoTransmitter *>(EchoEngine());
    if (!FEchoMapWindow || !engine || !engine->ThresholdSetKnown() || engine->HasThresholdDescriptorPage())
        return;
    if (const QString why = engine->ThresholdWriteSetNotSendableReasonFromUser(); !why.isEmpty())
        FEchoMapWindow->ShowThresholdSettingsNotSent(why);
}

void TDev_HartOstEchoTransmitter::ReadThresholdSettingsFromDevice()
{
    if (!EchoRequestMayStart())
        return;
    // The preparation's outcome is not looked at here, so the batch is started in each case once
    // the gate is passed.
    EchoEngine()->PrepareReadTresholdCurveDescriptorInfo();
    StartEchoBatch(sys_stat_ReadSettings);
}

void TDev_HartOstEchoTransmitter::ResetThresholdSettingsInDevice()
{
    // The gate stands first in the condition, so nothing is prepared while the network is busy.
    if (EchoRequestMayStart() && PrepareThresholdSettingsReset())
        StartEchoBatch(sys_stat_SendSettings);
}

void TDev_HartOstEchoTransmitter::WriteEchoInfoParamsToDevice()
{
    if (EchoRequestMayStart() && EchoEngine()->PrepareWriteEchoInfoAllSelectedToDownloadParam())
        StartEchoBatch(sys_stat_SendSettings);
}

bool TDev_HartOstEchoTransmitter::PrepareThresholdSettingsReset()
{
    // This needs the narrower engine class; another engine gives false, and the caller then starts
    // no batch.
    auto *engine = qobject_cast<THART_OstEchoTransmitter *>(FDeviceHARTEngine.data());
    if (!engine)
        return false;
    // Started whatever the preparation answers, as the other threshold requests are.
    engine->PrepareFactoryResetWithOverwriteUserThresholdWithCalTh();
    return true;
}

bool TDev_HartOstEchoTransmitter::IsDeviceSupportedEchoMapWindow() const
{
    const THART_OstGenWithRWTableCmds *engine = EchoEngine();
    // Both must hold: an engine that supports fast page mode but has it switched off still gets no
    // echo window.
    return engine && engine->IsFastTableByPageReadWriteModeSupported() &&
           engine->FastTableByPageReadWriteModeEnabled();
}

void TDev_HartOstEchoTransmitter::ShowDevEchoMapWin()
{
    if (!IsDeviceSupportedEchoMapWindow())
        return;
    // Noted before the base call, which may create the window. Later shows skip the version read,
    // and so does a first show that ended without a window.
    const bool first = !FEchoMapWindow;
    TDev_HartOstGeneric::ShowDevEchoMapWin();
    if (!first || !FEchoMapWindow)
        return;
    TBaseHARTNetwork *network = Network();
    THART_OstGenWithRWTableCmds *engine = EchoEngine();
    if (network && engine && network->GetSystemStatus() == sys_stat_IDLE && engine->PrepareRdFwVersionReadBatch(true))
        network->StartSingleBatchCommandList(engine->Index(), sys_stat_ReadingDeviceData);
}

void TDev_HartOstEchoTransmitter::ApplyUserSecurityLevel(uint8_t aLevel)
{
    TDev_HartOstGeneric::ApplyUserSecurityLevel(aLevel);
    // The echo window also takes the level when it is created, so a change made before that is not
    // lost.
    if (FEchoMapWindow)
        FEchoMapWindow->SetUserSecurityLevel(aLevel);
}

void TDev_HartOstEchoTransmitter::UpdateDevProgWinFields()
{
    TDev_HartOstGeneric::UpdateDevProgWinFields();
    // The panel is rebuilt only when the last reply was to command 180; other replies get just the
    // base update.
    if (HasSimulationStatusPanel() && LastReceivedCmd() == 180 && FProgWindow)
        FProgWindow->UpdateDeviceStatusPanelFromHART_ErrANDStat();
}

// ---- status

// Only a status window of the family's own class shows the holder.
void TDev_HartOstEchoTransmitter::PushStatusToStatusWin()
{
    TDev_HartOstGeneric::PushStatusToStatusWin();
    // The status window is held through an interface, so both casts may fail. The class test goes
    // by name and also accepts classes derived from the family's own.
    auto *window = dynamic_cast<IDevAdditionalStatusWindow *>(FStatusWindow);
    auto *object = dynamic_cast<QObject *>(FStatusWindow);
    TBaseStatusAndErrorHolder *holder = AdditionalStatusHolder();
    if (window && object && holder && object->inherits(StatusWindowClassName().toLatin1().constData()))
        window->SetAdditionalStatus(holder);
}
