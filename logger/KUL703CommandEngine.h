/*
 * Declares a settings record and the engine that talks to the adapter, each of which refers to the
 * other. The engine writes a decoded status reply into its own record, and that record's sending
 * setters hand changes back to the engine as commands. FProcessingProgress breaks this circle
 * while a reply is handled. Callers send a command, feed the answer to ProcessReceivedData and
 * then read the record, the versions and the status bits.
 */
#pragma once

#include "BaseCommandEngine.h"
#include "KUL703Types.h"

#include <cstdint>

class TKUL703CommandEngine;

// One adapter configuration: inside the engine the state the adapter last reported,
// in the port the configuration the user asks for. A record owned by an engine makes
// the engine send its whole configuration on every write of a mode setter (unless the
// engine is processing a reply); a free-standing record sends nothing.
class TKUL703CmdEConfigSettings : public TPersistent
{
    Q_OBJECT
public:
    // Without an engine the record is free-standing. The Qt parent is a separate matter and plays
    // no part in sending.
    explicit TKUL703CmdEConfigSettings(TKUL703CommandEngine *aCommandEngine = nullptr, QObject *parent = nullptr);

    void Init();
    // Only into another record: the settings as plain values (no change mark, no event).
    void AssignTo(TPersistent *Dest) override;
    bool IsEqual(const TKUL703CmdEConfigSettings *aOther) const;
    // Tests the kind of bridge, not the operating mode; a status reply in programming mode leaves
    // this value as it was.
    bool IsBridgeModeOn() const { return FBridgeMode != kulBridgeMode_Off; }

    TKUL703CommandEngine *CommandEngine() const { return FOwnerCommandEngine; }
    TKUL703UzemMode OperatingMode() const { return FOperatingMode; }
    void SetOperatingMode(TKUL703UzemMode aValue);
    TKUL703TargetPWMode TargetPowerMode() const { return FTargetPowerMode; }
    void SetTargetPowerMode(TKUL703TargetPWMode aValue);
    TKUL703BridgeMode BridgeMode() const { return FBridgeMode; }
    void SetBridgeMode(TKUL703BridgeMode aValue);
    TKUL703IntfBaud BaudSettings() const { return FSerIntfBaudSettings; }
    void SetBaudSettings(TKUL703IntfBaud aValue);
    uint8_t BaudRatesByte() const { return FDevBaudratesByte; }
    // Three-bit device code, which SendCmd falls back on when it gets no baud parameter.
    void SetBaudRatesByte(uint8_t aValue);
    uint8_t SelectedMCUTypeByte() const { return FDevSelMCUTypeByte; }
    void SetSelectedMCUTypeByte(uint8_t aValue);
    TKUL703IntfBaud BridgeModeBaudSettings() const { return FBridgeModeBaudSettings; }
    // Stores and reports a change but sends nothing, which SendCMDSetBridgeMode relies on while it
    // prepares a command.
    void SetBridgeModeBaudSettings(TKUL703IntfBaud aValue) { StoreOnly(FBridgeModeBaudSettings, aValue); }
    uint32_t BridgeModeCustomBaudRate() const { return FBridgeModeCustomBaudRate; }
    void SetBridgeModeCustomBaudRate(uint32_t aValue) { StoreOnly(FBridgeModeCustomBaudRate, aValue); }
    TKUL703PrModesType SelectedProgMode() const { return FSelProgMode; }
    // Sends nothing by itself; on an engine-owned record, set this before SetOperatingMode
    // switches to programming.
    void SetSelectedProgMode(TKUL703PrModesType aValue) { StoreOnly(FSelProgMode, aValue); }
    void SetKULUzemModeValue(uint8_t aValue) { StoreOnly(FKUL703UzemMode, aValue); }
    uint8_t KULUzemModeValue() const { return FKUL703UzemMode; }
    bool EnabledChangeBaudAtSetBridgeModeOnSuccess() const { return FEnabledChangeBaudAtSetBridgeModeOnSuccess; }
    // Written directly: no change mark and no event.
    void SetEnabledChangeBaudAtSetBridgeModeOnSuccess(bool aValue) { FEnabledChangeBaudAtSetBridgeModeOnSuccess = aValue; }
    bool EnabledChangeBaudAtSetProgModeOnSuccess() const { return FEnabledChangeBaudAtSetProgModeOnSuccess; }
    void SetEnabledChangeBaudAtSetProgModeOnSuccess(bool aValue) { FEnabledChangeBaudAtSetProgModeOnSuccess = aValue; }

    TMCUType SelectedMCUType() const { return KUL703MCUTypeOf(FDevSelMCUTypeByte); }
    // The baud code is looked up together with the MCU type, so the result changes with either
    // byte.
    TKUL703IntfBaud SelectedBaudRate() const { return KUL703BaudSettingOf(FDevSelMCUTypeByte, FDevBaudratesByte); }

    bool IsChanged() const { return FChangedConfSettings; }
    void ClearChangedFlage() { FChangedConfSettings = false; }
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Calls nest, and each needs its EndUpdate. OnChanged is held back until the outermost one
    // ends, but sending isn't: a mode setter of an engine-owned record still sends at once.
    void BeginUpdate();
    void EndUpdate();

    // Within an update it fires at most once, at the outermost EndUpdate and before OnEndUpdate.
    // Outside, it fires for each stored change.
    TNotifyEvent OnChanged;
    TNotifyEvent OnBeginUpdate;
    TNotifyEvent OnEndUpdate;

private:
    template <class T>
    void StoreOnly(T &aField, T aValue)
    {
        // An equal value leaves both mark and event alone, so repeated status reports stay silent.
        if (aField == aValue)
            return;
        aField = aValue;
        MarkChanged();
    }
    // Stores a differing value, then lets an owner engine send the configuration.
    template <class T>
    void StoreAndSend(T &aField, T aValue)
    {
        // The early return in StoreOnly doesn't end this method, so an equal value is sent too.
        StoreOnly(aField, aValue);
        SendByOwner();
    }
    void MarkChanged();
    void SendByOwner();

    TKUL703CommandEngine *FOwnerCommandEngine = nullptr; // not owned
    TKUL703UzemMode FOperatingMode = kulMMode_AdapterModeOn;
    TKUL703TargetPWMode FTargetPowerMode = kulPWMode_TargetPowerOff;
    TKUL703BridgeMode FBridgeMode = kulBridgeMode_Off;
    TKUL703IntfBaud FSerIntfBaudSettings = kulIntfBR9600;
    TKUL703IntfBaud FBridgeModeBaudSettings = kulIntfBR9600;
    uint32_t FBridgeModeCustomBaudRate = 0;
    bool FEnabledChangeBaudAtSetBridgeModeOnSuccess = true;
    bool FEnabledChangeBaudAtSetProgModeOnSuccess = true;
    uint8_t FDevBaudratesByte = 0;
    uint8_t FDevSelMCUTypeByte = 0;
    uint8_t FKUL703UzemMode = 0;
    TKUL703PrModesType FSelProgMode = kulmodes_Adapter;
    bool FChangedConfSettings = false;
    // Nesting depth of BeginUpdate; above 0 it delays OnChanged.
    int32_t FUpdateCount = 0;
};

// Builds the adapter's three-byte commands (0x35, command, 8-bit sum) and reads its
// four-byte replies (status low byte or version, error byte, status high byte, sum).
class TKUL703CommandEngine : public TBaseCommandEngine
{
    Q_OBJECT
public:
    explicit TKUL703CommandEngine(QObject *AOwner = nullptr);

    void Init() override;

    // False means no frame was built; true says nothing about the adapter's answer.
    bool SendCmd(uint8_t aCmdNum, int32_t aCmdParam0 = -1);
    bool SendCMDResetDevice() { return SendNamed(0); }
    bool SendCMDGetStatus() { return SendNamed(1); }
    bool SendCMDReadFWVersion() { return SendNamed(2); }
    bool SendCMDSetTargetRunModeOn() { return SendNamed(3); }
    // Needs a known firmware version of 3.0 or later, as does the API version; otherwise the reply
    // is taken as status and ends in an error.
    bool SendCMDGetBootloaderVersion() { return SendNamed(33); }
    bool SendCMDGetApiVersion() { return SendNamed(34); }
    bool SendCMDSetBridgeMode(TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBaudSettings);
    bool SendCMDSetProgammingMode(TKUL703PrModesType aSelectedProgMode, TKUL703IntfBaud aBaudsSettings);
    bool SendCompleteConfigSettings(TKUL703UzemMode aOperatingMode, TKUL703TargetPWMode aTargetPowerMode,
                                    TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBaudSettings,
                                    TKUL703PrModesType aSelPrMode);
    bool SendCompleteConfigSettings(const TKUL703CmdEConfigSettings *aConfigSettings);
    // Sends the engine's own record; that record's mode setters end up here.
    bool SendCompleteConfigSettings() { return SendCompleteConfigSettings(FConfigSettings); }
    int32_t GetMinimalByteCountAtCmd() const;
    void SetCommunicationModeState(bool aCommSt);

    // Returns 1 with the sum placed, or -1 if the frame buffer is full.
    int32_t PutChecksum() override;
    // Updates the settings record as well as checking, so it has to run while the busy flag is
    // set, as in ProcessReceivedData.
    TCommandEngineFrameError CheckInboundFrame() override;
    TCommandEngineCommError ProcessReceivedData(const uint8_t *aBuffer, int32_t aCount) override;

    TKUL703CmdEConfigSettings *ConfigSettings() const { return FConfigSettings; }
    TKUL703FWVersion FWVersion() const { return FFWVersion; }
    // Version 3.1 becomes 31; VersionReplyExpected compares this with 30.
    uint32_t FWVersionInDec() const { return FFWVersion.MajorVer * 10u + FFWVersion.MinorVer; }
    TKUL703ApiAndBootloaderVersion BootloaderVersion() const { return FBootloaderVersion; }
    TKUL703ApiAndBootloaderVersion ApiVersion() const { return FApiVersion; }
    bool ProcessingProgress() const { return FProcessingProgress; }
    uint8_t CommunicationMode() const { return FCommunicationMode; }
    // False from the sending of command 1 until its reply is accepted.
    bool LastStatusQverySuccessfullOk() const { return FLastStatusQverySuccessfullOk; }
    // Withdrawn when one of the commands 16 to 19 is sent, and set again by a reply with error
    // byte 0.
    bool EnterProgModeOnSuccessfullOk() const { return FLastEnterProgModeOnSuccessfullOk; }
    // Error word in the low half, status word in the high half.
    uint32_t ErrorAndStatus() const { return uint32_t(FErrStat.Error) | (uint32_t(FErrStat.Status) << 16); }

    // These tests read the last decoded status word. Its high byte is the third reply byte, so
    // 0x2000 is bit 5 there.
    bool IsTargetModeRunning() const { return Status(0x0001); }
    bool IsBridgeModeActive() const { return Status(0x0002); }
    bool IsAUXBridgeModeActive() const { return Status(0x0004); }
    bool IsNormalBridgeModeActive() const { return !Status(0x0004); }
    bool IsTargetVCCPresent() const { return Status(0x0008); }
    bool IsProgModeActive() const { return Status(0x0010); }
    bool IsPowerSourceOnAdapterPowered() const { return !Status(0x2000); }
    bool IsRxMCUOrSlaveMCUEnterToProgrammingModeErrorNotEntry() const { return FErrStat.Error & 0x10; }
    bool IsBootloaderError() const { return FErrStat.Error & 0x40; }
    // The patch number comes from the reply to command 34.
    bool IsDeviceLiteVersion() const { return FApiVersion.PatchNumber == 255; }

private:
    bool Status(uint16_t aBit) const { return (FErrStat.Status & aBit) != 0; }
    bool SendNamed(uint8_t aCmdNum);
    void Build(uint8_t aCmdNum, uint8_t aCommandByte);
    // Judged by the command sent and the firmware version, not by the reply's content.
    bool VersionReplyExpected() const;
    // Reads the status triple; true for a status reply (bit 7 of b2 clear).
    bool DecodeStatus();

    TKUL703FWVersion FFWVersion;
    TKUL703ApiAndBootloaderVersion FBootloaderVersion;
    TKUL703ApiAndBootloaderVersion FApiVersion;
    TKUL703CmdEConfigSettings *FConfigSettings = nullptr; // owned (Qt child)
    // True while a reply is handled, to keep the record's setters from sending.
    bool FProcessingProgress = false;
    uint8_t FCommunicationMode = 0;
    bool FLastStatusQverySuccessfullOk = false;
    bool FLastEnterProgModeOnSuccessfullOk = false;
    // This and the next two fields describe the latest reply; CheckInboundFrame resets them before
    // each check.
    bool FLengthDiffered = false;
    bool FWasStatusReply = false;
    int32_t FLeftAfterTriple = 0;
    uint8_t FReplyBytes[3] = {};
};
