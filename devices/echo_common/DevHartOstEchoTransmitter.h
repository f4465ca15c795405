#pragma once

#include "DevHartGeneric.h"
#include "HARTNetworkTypes.h"

class THART_OstGenWithRWTableCmds;
class TBaseStatusAndErrorHolder;

// The device controller the echo transmitters share (widget-free): it makes the family's
// engine, asks the window factory's maps for its windows by their class names (nothing
// registered: no window), and runs the echo window. That window is shown only in fast
// page mode; it saves its own echo files, refreshes at its first start and hands the
// device its four requests (apply, read and reset of the threshold settings, the write
// of changed info parameters), which go to the engine as one batch each while the
// network is idle; a busy network gets nothing, but the window always gets the engine's
// echo storage back. A family names its engine, window classes and threshold reset.
class TDev_HartOstEchoTransmitter : public TDev_HartOstGeneric
{
    Q_OBJECT
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;

    // The family's window classes, as registered in the factory's maps: every family
    // names all of them.
    QString ProgWindowClassName() const override = 0;
    QString MeasWindowClassName() const override = 0;
    QString TrendWindowClassName() const override = 0;
    QString StatusWindowClassName() const override = 0;
    virtual QString EchoMapWindowClassName() const = 0;

    // The engine as an echo engine; null before it exists.
    THART_OstGenWithRWTableCmds *EchoEngine() const;

    void PushStatusToStatusWin() override;
    void ReadDevEchoMapData() override;
    void ApplyUserSecurityLevel(uint8_t aLevel) override;
    // After a simulation reply (command 180) also the programming window's status panel,
    // for the families with the simulation.
    void UpdateDevProgWinFields() override;
    bool IsDeviceHasEchoMapWindow() const override { return true; }
    // The echo data are read by pages only.
    bool IsDeviceSupportedEchoMapWindow() const override;
    // The first show reads the firmware versions once when the network is idle.
    void ShowDevEchoMapWin() override;

    // The echo window's requests (what its four events run).
    void ApplyThresholdSettingsToDevice();
    void ReadThresholdSettingsFromDevice();
    void ResetThresholdSettingsInDevice();
    void WriteEchoInfoParamsToDevice();

protected:
    // The holder a HART 7 status window of the family's own class shows; null for none.
    virtual TBaseStatusAndErrorHolder *AdditionalStatusHolder() const { return nullptr; }
    // Builds the engine's batch that puts the factory threshold settings over the user's;
    // true when the batch is to be started. The echo transmitter engines have it; others
    // build nothing.
    virtual bool PrepareThresholdSettingsReset();
    // Whether a command 180 reply rebuilds the programming window's status panel.
    virtual bool HasSimulationStatusPanel() const { return true; }

    void CreateDevEchoMapWin() override;

private:
    // Steps every echo window request shares: the engine on a network, the storage back
    // to the window; false unless the network is idle.
    bool EchoRequestMayStart();
    void StartEchoBatch(TSystemStatus aSystemState);
};
