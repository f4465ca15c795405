#pragma once

#include "CmdModeComPort.h"
#include "KUL703CommandEngine.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

// The adapter's power states are the modem's: one enumeration serves both ports.
using TKUL703PowerState = TKUL702PowerState;

using TKUL703BridgeModeChangedEvent = std::function<void(QObject *Sender, TKUL703BridgeMode aBridgeMode)>;
using TKUL703EnteredProgramedModeEvent =
    std::function<void(QObject *Sender, bool aProgModeEntered, TKUL703PrModesType aSelectedProgMode)>;

// Listener link of an adapter port: the port calls every registered link's
// callback (in registration order, the port as sender) before its own event.
class TKUL703EventLink : public TCmdModeEventLink
{
    Q_OBJECT
public:
    explicit TKUL703EventLink(QObject *AOwner = nullptr) : TCmdModeEventLink(AOwner) {}

    // Into another TKUL703EventLink: the twelve callbacks, then the base's.
    void AssignTo(TPersistent *Dest) override;

    TKUL703BridgeModeChangedEvent FOnBridgeModeChanged;
    TKUL703EnteredProgramedModeEvent FOnEnteredProgramedMode;
};

// The serial port through which the reader reaches the KUL703 adapter and,
// behind it in bridge mode, the logger. Outside command mode it is a plain
// port carrying the logger protocol on the user's line settings; adapter
// commands run as transactions of the command-mode layer (9600 baud, DTR on
// 200 ms before and off 200 ms after each three-byte frame). Operations that
// need several adapter commands run as command lists.
//
// A reply of the adapter is four bytes; the receive buffers hold 128, and
// bytes beyond that are dropped and logged. A reply whose sum fails is sent
// again up to CommandMaxRetryCount times.
//
// Catch mode exchanges one raw byte block with the target after the adapter
// entered RX231 programming mode; it uses its own timer and buffers.
//
// Operations with a wait (10000 ms, 30000 ms, the supply wait, the catch
// exchange) run a local event loop; an operation asked for during a wait is
// refused as busy, and destroying the port ends the wait at once.
class TCustomComportKUL703 : public TCustomComportCmdMode
{
    Q_OBJECT
public:
    explicit TCustomComportKUL703(QObject *AOwner = nullptr);
    ~TCustomComportKUL703() override;

    static constexpr int32_t DefaultDTRWaitTime = 200;
    static constexpr int32_t OperationWaitTime = 10000;
    static constexpr int32_t LongOperationWaitTime = 30000;

    // --- listeners
    void RegisterEventLink(TKUL703EventLink *aEventLink) { FEventLinkList.Register(aEventLink); }
    void UnRegisterEventLink(TKUL703EventLink *aEventLink) { FEventLinkList.Unregister(aEventLink); }

    // --- configuration
    TKUL703CommandEngine *CommandEngine() const { return FCommandEngine; }
    // The configuration the user wants (a record without owner engine: it sends nothing itself).
    TKUL703CmdEConfigSettings *AdditionalConfigSettings() const { return FAdditionalConfigSettings; }
    void SetAdditionalConfigSettings(TKUL703CmdEConfigSettings *Value);
    // The configuration the adapter last reported.
    TKUL703CmdEConfigSettings *DeviceConfingSettings() const { return FCommandEngine->ConfigSettings(); }
    // Error word in the low 16 bits, status word in the high 16 bits.
    uint32_t ErrorAndStatus() const { return FCommandEngine->ErrorAndStatus(); }
    bool ShowCommandEngineLogOn() const { return FShowCommandEngineLogOn; }
    void SetShowCommandEngineLogOn(bool Value) { FShowCommandEngineLogOn = Value; }
    // DTR lead and trail of a frame, in ms (tests shorten it).
    int32_t DTRWaitTimeMs() const { return FDTRWaitTimeMs; }
    void SetDTRWaitTimeMs(int32_t Value) { FDTRWaitTimeMs = std::max(Value, 1); }

    // --- versions
    TKUL703FWVersion FWVersion() const { return FCommandEngine->FWVersion(); }
    // "major.minor", or "??" while the version is 0.
    QString FWVersionInStr() const;
    TKUL703ApiAndBootloaderVersion ApiVersion() const { return FCommandEngine->ApiVersion(); }
    TKUL703ApiAndBootloaderVersion BootloaderVersion() const { return FCommandEngine->BootloaderVersion(); }
    // "major.minor (patch)", or "??" while all are 0.
    QString ApiVersionInStr() const;
    QString BootloaderVersionInStr() const;
    uint8_t CommunicationMode() const { return FCommandEngine->CommunicationMode(); }
    bool DevIsLiteVersion() const { return FCommandEngine->IsDeviceLiteVersion(); }

    // Reply time-out of an adapter command with aDefault for the ordinary ones:
    // 3000 ms for the reset, supply and bridge commands, 5000 ms for three of
    // the programming modes.
    static int32_t CommandReplyTimeOut(uint8_t aCmdNum, int32_t aDefault);
    // The gap that ends a reply to aCmdNum.
    static int32_t CommandReplyGap(uint8_t aCmdNum, int32_t aDefault);

    // --- single commands (refused as busy while a list runs or the layer is not idle)
    void SendCmd(uint8_t aCmdNum, int32_t aCmdParam0 = -1);
    bool SendAllAdditionalConfigSettingsTo();
    bool SendResetCmdTo(bool aWaitCmdsProcessEnd);
    bool SendReadFwVersionCmdTo();
    bool SendReadStatusCmdTo();
    bool SendTargetRunOnCmdTo();

    // --- command lists; each answers whether it started (with a wait: its outcome)
    bool SendReadFwVerAndStatusCmdTo(bool aWaitCmdsProcessEnd);
    bool SendBridgeModeCmdTo(TKUL703BridgeMode aBridgeMode, TKUL703IntfBaud aBauds, int32_t aCustomBaudRate,
                             TKUL703TargetPWMode aTargetPowerState);
    bool SendNormalBridgeModeOnCmdTo(TKUL703IntfBaud aBauds, int32_t aCustomBaudRate,
                                     TKUL703TargetPWMode aTargetPowerState, bool aWaitCmdsProcessEnd,
                                     int32_t aWaitSupplyOnTimeInMiliSec);
    bool SendAUXBridgeModeOnCmdTo(TKUL703IntfBaud aBauds, int32_t aCustomBaudRate,
                                  TKUL703TargetPWMode aTargetPowerState, bool aWaitCmdsProcessEnd);
    bool SendBridgeModeOffCmdTo(bool aWaitCmdsProcessEnd);
    bool SendBridgeModeOffAndPowerOffCmdTo(bool aWaitCmdsProcessEnd);
    // Refuses the adapter and undefined modes (csErr_NotCompatibleDevice) and a
    // rate the mode has no code for (csErr_IllegalBaudError).
    bool SendProgammingModeCmdTo(TKUL703PrModesType aSelectedProgMode, TKUL703IntfBaud aBauds,
                                 TKUL703TargetPWMode aTargetPowerState);
    // Enters RX231 programming and exchanges one raw block with the target.
    // aReceived gets what came back (at most CmdBufferSize bytes).
    bool SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(TKUL703IntfBaud aBauds,
                                                            TKUL703TargetPWMode aTargetPowerState,
                                                            const QByteArray &aSendCmdsBytes,
                                                            int32_t aWaitTimeoutTimeInMSec,
                                                            int32_t aMinReceivedBytesCount, QByteArray &aReceived);
    bool SendPowerOnCmdTo();
    bool SendPowerOffCmdTo();

    // The user's line takes the wanted bridge rate (with its custom rate) or
    // programming rate; false for a setting without a rate.
    bool ChangeUserPortBaudToBridgeBaud();
    bool ChangeUserPortBaudToAdditionalBaud();

    bool EnteredProgramedModeSuccessfullOk() const { return FEnteredProgramedModeSuccessfullOk; }

    // --- catch mode
    bool CatchBufferModeOn() const { return FCatchBufferModeOn; }
    TCommandEngineState CatchCmdState() const { return FCatchCmdState; }
    TCommandSendError CatchLastCmdError() const { return FLastCatchCmdErrorState; }
    int32_t CatchMaxRetryCount() const { return FCatchMaxRetryCount; }
    void SetCatchMaxRetryCount(int32_t Value) { FCatchMaxRetryCount = std::max(Value, 0); }
    uint32_t CatchGapTime() const { return FCatchGapTime; }
    void SetCatchGapTime(uint32_t Value) { FCatchGapTime = std::max<uint32_t>(Value, 1); }

    // --- published events of the adapter (the shared ones are TCustomComportCmdMode's)
    TKUL703BridgeModeChangedEvent OnBridgeModeChanged;
    TKUL703EnteredProgramedModeEvent OnEnteredProgramedMode;
    TCommandEngineErrorEvent OnCatchCmdError;
    TNotifyEvent OnCatchBufferReceived;

protected:
    TBaseCommandEngine *EngineBase() const override { return FCommandEngine; }
    bool SendStepCmd(uint8_t aCmdNum, int32_t aQueryValue) override;
    int32_t AnswerTimeOut(uint8_t aCmdNum) const override { return CommandReplyTimeOut(aCmdNum, FTimeOutTime); }
    int32_t ReplyGap() const override;
    int32_t DTRWaitTime() const override { return FDTRWaitTimeMs; }
    bool ResendsOnChecksumError() const override { return true; }
    bool AutoCloseWanted() const override;
    void AfterOpenCommands() override;
    bool RxCharOtherWay(int32_t count) override;
    bool ExceptionOtherWay(const QString &aComportMessage, int64_t aWinError, const QString &aWinMessage) override;
    bool LogAllowed() const override { return FShowCommandEngineLogOn; }

private:
    // Refuses while a list runs, the layer is not idle or a wait runs.
    bool RefusedAsBusy();
    // Clears the list and fills the wanted configuration without sending it.
    void PrepareList(const std::function<void(TKUL703CmdEConfigSettings *)> &aWanted);
    bool StartList();
    void AddSupplySteps(bool aSupplyOn);
    int32_t SupplyCheck() const;
    int32_t FirmwareCheck() const;
    int32_t BridgeEnd();
    int32_t ProgrammingEnd();
    void NotifyBridgeModeChanged(TKUL703BridgeMode aMode);
    void NotifyEnteredProgramedMode(bool aEntered, TKUL703PrModesType aMode);
    bool MoveUserLineTo(TKUL703IntfBaud aSetting, int32_t aCustomRate);
    // catch mode
    void CatchError(TCommandSendError aError, const QString &aText);
    bool CatchSend(bool aResend);
    void CatchTimerTick();
    void CatchCollect(int32_t count);

    TKUL703CommandEngine *FCommandEngine = nullptr;        // owned (child)
    TKUL703CmdEConfigSettings *FAdditionalConfigSettings = nullptr; // owned (child)
    bool FTempDisableApplyCommandSettings = false;
    bool FShowCommandEngineLogOn = true;
    int32_t FDTRWaitTimeMs = DefaultDTRWaitTime;
    bool FEnteredProgramedModeSuccessfullOk = false;

    // catch mode
    bool FCatchBufferModeOn = false;
    std::array<uint8_t, CmdBufferSize> FCatchRxBuffer{};
    std::array<uint8_t, CmdBufferSize> FCatchTxBuffer{};
    uint16_t FCatchBufferRxCount = 0;
    uint16_t FCatchBufferTxCount = 0;
    TMyTimer *FCatchTimer = nullptr;                       // owned (child), threaded
    TCommandEngineState FCatchCmdState = cmest_Idle;
    int32_t FCatchTimerTimeoutTime = 1000;
    uint32_t FCatchGapTime = 500;
    int32_t FCatchMinRxCount = 0;
    int32_t FCatchRetryCount = 0;
    int32_t FCatchMaxRetryCount = 3;
    uint32_t FCatchLastCmdSendByteCount = 0;
    TCommandSendError FLastCatchCmdErrorState = csErr_NoErrorCmdSuccessfull;
};

// The published form; one sits on the logger reader window.
class TKUL703ComPort : public TCustomComportKUL703
{
    Q_OBJECT
public:
    explicit TKUL703ComPort(QObject *AOwner = nullptr) : TCustomComportKUL703(AOwner) {}
};
