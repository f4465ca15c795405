#pragma once

#include "BLEGattLink.h"
#include "CmdModeComPort.h"
#include "KUL702BluetoothBLSettings.h"
#include "KUL702CommandEngine.h"
#include "KUL702PortCmdLists.h"
#include "SLComportSettings.h"
#include "SimpleCmdItemsHolder.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QEventLoop;
class TBLECentral;
class TMyTimer;
class TKUL702ComPort;

using TFindBTModemEndEvent = std::function<void(QObject *Sender, bool FoundBTSuccessfull, const QString &PortName)>;
using TSerialCommModeChangeEvent =
    std::function<void(QObject *Sender, bool SwitchToCommModeSuccesfull, const QString &PortName)>;

// Listener link of a modem port: the port calls every registered link's
// callback (in registration order, the port as sender) before its own event.
class TKUL702EventLink : public TCmdModeEventLink
{
    Q_OBJECT
public:
    explicit TKUL702EventLink(QObject *AOwner = nullptr) : TCmdModeEventLink(AOwner) {}

    // Into another TKUL702EventLink: the twelve callbacks, then the base's.
    void AssignTo(TPersistent *Dest) override;

    TFindBTModemEndEvent FOnFindBTModemEnd;
    TSerialCommModeChangeEvent FOnSerialCommModeChange;
};

// Waits of the transaction layer, in ms. The defaults are the modem's own
// timing; tests shorten the long ones.
struct TKUL702PortTimings
{
    int32_t ModulCmdTimeOut = 2500;   // answer time-out of the Bluetooth module commands 9, 10, 13, 15
    int32_t FindBTTimeOut = 1000;     // answer time-out of the find command 11 and its greeting 111
    int32_t FindBTReadyWait = 600;    // greeting bytes already there when the find command is answered
    int32_t FindBTGap = 100;          // from the copied greeting to its evaluation
    int32_t SwitchToBTWait = 500;     // the temporary port switches the modem to the Bluetooth link
    int32_t DTRSettleTime = 15;       // DTR settles before and after a request
    int32_t BLECloseWaitTimeout = 3000; // a closing Bluetooth LE link reports itself down
};

// Serial port of every link to the KUL702 USB HART modem. Besides carrying
// HART frames like any serial port, it owns the modem's configuration engine
// and runs the engine's requests as transactions of the command-mode layer
// (TCustomComportCmdMode): command settings, DTR around the frame, reply gap,
// retries, time-outs, lists. While a transaction runs, received bytes go to
// the reply buffer instead of OnRxChar; when the layer is idle again the
// user's settings are back on the port.
//
// Command lists (KUL702PortCmdLists.cpp) run sequences of configuration
// commands: version and status, the whole configuration, the Bluetooth pairing
// test and the switch between the modem's USB and Bluetooth serial links. The
// Bluetooth LE link and DTR flashing are in KUL702PortBLELink.cpp.
//
// A modem with a Bluetooth LE module can carry the configuration protocol over
// GATT instead (forced Bluetooth LE mode): requests are written to the modem
// service's write characteristic and the replies arrive as notifications; a
// request on a link that is down reconnects first (state cmest_WaitConnectTo)
// when auto reconnect is on. The port also flashes DTR of a COM port so that a
// user can tell which physical modem a port is.
//
// All of it runs on the GUI thread. The DTR settle wait and the closing of a
// Bluetooth LE link run a local event loop, so timer ticks and receive events
// may arrive inside them; the transaction state, FInTransaction and the link's
// own flags keep them from starting a second one.
class TCustomComportKUL702 : public TCustomComportCmdMode
{
    Q_OBJECT
public:
    explicit TCustomComportKUL702(QObject *AOwner = nullptr);
    ~TCustomComportKUL702() override;

    // --- listeners
    void RegisterEventLink(TKUL702EventLink *aEventLink) { FEventLinkList.Register(aEventLink); }
    void UnRegisterEventLink(TKUL702EventLink *aEventLink) { FEventLinkList.Unregister(aEventLink); }

    // --- settings
    TCommandEComportSettings *CommandEngineBTComPortSettings() const { return FCommandEngineBTComPortSettings; }
    void SetCommandEngineBTComPortSettings(TCommandEComportSettings *Value);
    // While the port is open and the object is not inside an update, first
    // takes the modem's last reported configuration from the engine.
    TKUL702CmdEConfigSettings *AdditionalConfigSettings();
    void SetAdditionalConfigSettings(TKUL702CmdEConfigSettings *Value);
    TKUL702BTModulAdditionalSettings *BTModulAdditionalConfigSettings() const;
    void SetBTModulAdditionalConfigSettings(TKUL702BTModulAdditionalSettings *Value);
    TKUL702BluetoothBLSettings *BluetoothBLSettings() const { return FBluetoothBLSettings; }
    void SetBluetoothBLSettings(TKUL702BluetoothBLSettings *Value);
    const TKUL702PortTimings &Timings() const { return FTimings; }
    void SetTimings(const TKUL702PortTimings &Value) { FTimings = Value; }

    // --- state
    TKUL702CommandEngine *CommandEngine() const { return FCommandEngine; }
    // Error word in the low 16 bits, status word in the high 16 bits.
    uint32_t ErrorAndStatus() const;
    TKUL702CommunicationMode CommunicationMode() const;
    TKUL702PowerState ModemPowerState() const { return PowerState(); }
    // Reading true also marks the modem as shut down.
    bool ModemTurnedOffSuccesfull();
    bool ModeBTFindSuccessfull() const;
    TTempKULPortState TempKULPortState() const { return FTempKULPortState; }
    TKUL702ComPort *TempKULPort() const { return FTempKULPort; }

    // The engine talks over Bluetooth, or the modem is on its Bluetooth serial link.
    bool SendCommandThroughBluetooth() const;
    // Only the engine's Bluetooth messaging flag.
    void SetSendCommandThroughBluetooth(bool Value);
    QString BluetoothModuleName() const;
    QString BluetoothModuleAdditionalName() const;
    void SetBluetoothModuleAdditionalName(const QString &Value);

    TKUL702FWVersion GetFWVersion() const;
    // "??" before the version is known, else "major.minor".
    QString GetFWVersionInStr() const;

    bool IsBluetoothModulPresent() const;
    virtual bool IsShouldBeBluetoothModule() const;
    bool IsServiceProgIntfImplemented() const;
    bool IsBLEModulType() const;
    bool IsBLModulOn();
    bool IsBLEModulNewCmdType() const;

    // --- single modem operations
    void SendCmd(uint8_t aCmdNum, int32_t aCmdParam0);
    void SendResetCmdToModem();
    void SendReadFwVersionCmdToModem();
    void SendReadStatusCmdToModem();
    bool SendAllAdditionalConfigSettingsToModem();
    void SendRSOnCmdToModem();
    void SendLPAndRSOnCmdToModem();
    void SendRSOffCmdToModem();
    void SendLPAndRSOffCmdToModem();
    void SendLPOffCmdToModem();
    void SendOperatingModeServIntfCmdToModem();
    void SendOperatingModeHARTCmdToModem();
    void SendSetServiceIntfBaudCmdToModem(TKUL702SerIntfBaud aServIntfBaud);
    void SendBTModulOnCmdToModem();
    void SendBTModulOffCmdToModem();
    void SendBTModulSetAdditionalNameCmdToModem(const QString &aBTMAdditionalName);
    void SendBTModulGetAdditionalNameCmdToModem();
    void SendBTModulGetPSWCmdToModem();
    void SendBTModuleGetModulTypeCmdToModem();
    void SendBTModuleSetPSWCmdToModem(const QString &aBTMPSW);
    void SendTurnOffCmdToModem();
    void SendSwitchToBTSerialCommMode();
    // The user's baud rate follows the modem's service-interface speed (one
    // change notification); false for a speed without a rate.
    bool ChangeUserPortBaudToServiceIntfBaud();

    // --- command lists
    void SendReadFwVerAndStatusCmdToModem();
    void SendAllSettingsWithBTMASettingsToModem();
    // Bluetooth pairing test: does aBTPortName belong to this modem? Answers
    // whether it started; the outcome comes through OnFindBTModemEnd and
    // ModeBTFindSuccessfull.
    bool SendFindBTModulCmdToModem(const QString &aBTPortName);
    void SendSwitchToBTSerialCommModeWithBTPortPTest(const QString &aBTPortName);
    void SendSwitchToUsbSerialCommMode();

    // --- Bluetooth LE link
    // On: the port talks to a Bluetooth LE modem over GATT (sub type 2001, the
    // engine's Bluetooth link); off: the engine's USB link.
    void SetForcedBLEMode(bool aEnabled);
    // Closes the link; with aWaitDisconnect until the modem reports it down.
    void CloseForcedBLEConnection(bool aWaitDisconnect);
    // The link is up: completed, and the device reports it connected.
    bool IsBLEConnected() const;
    TBLECentral *BluetoothLE() const;

    // --- published events of the modem (the shared ones are TCustomComportCmdMode's)
    TFindBTModemEndEvent OnFindBTModemEnd;
    TSerialCommModeChangeEvent OnSerialCommModeChange;

    void SetPort(const QString &name) override;

protected:
    // --- hooks of the command-mode layer
    TBaseCommandEngine *EngineBase() const override { return FCommandEngine; }
    bool SendStepCmd(uint8_t aCmdNum, int32_t aQueryValue) override { return FCommandEngine->SendCmd(aCmdNum, aQueryValue); }
    int32_t AnswerTimeOut(uint8_t aCmdNum) const override;
    int32_t ReplyGap() const override;
    int32_t OtherStateInterval(TCommandEngineState aState) const override;
    int32_t DTRWaitTime() const override { return FTimings.DTRSettleTime; }
    TCommandEComportSettings *CommandLineSettings() const override;
    bool RestoreKeepsPortName() const override;
    bool UserLineFollowsPort() const override { return !SendCommandThroughBluetooth(); }
    bool FlashingPossible() const override { return !SendCommandThroughBluetooth(); }
    bool SendOtherWay(bool aResend) override;
    bool DTROffAfterFrame() const override { return !(IsBLEModulType() && SendCommandThroughBluetooth()); }
    void OtherStateTick(TCommandEngineState aState) override;
    bool AcceptedReply() override;
    void ResetSideState() override { SetTempKULPortState(TKULst_Idle); }
    bool AutoCloseWanted() const override;
    bool CloseOtherWay(bool aListDone) override;
    void AfterOpenCommands() override;
    bool RxCharOtherWay(int32_t count) override { Q_UNUSED(count); return IsBLEPathActive(); }
    bool ExceptionEndsQuietly() override;
    bool KeepsBuffersAtClose() const override;
    void DevSubTypeIDChanged() override;

private:
    void NotifyFindBTModemEnd(bool aFound, const QString &aPortName);
    void NotifySerialCommModeChange(bool aSwitched, const QString &aPortName);

    void AdditionalConfigChanged();
    bool IsBLEPathActive() const;
    void RunCloseHooksWithoutClosing();

    // --- Bluetooth LE link (the link itself is TBLEGattLink)
    // Starts a connection attempt; false when none started (a link that is up,
    // an attempt or a close that runs, or a failure, which gave a link result).
    bool BLEOpen(bool aWait);
    // The end of a connection attempt: a failure ends a request that waits for
    // the link; OnOpenedSuccesfull in both cases.
    void BLELinkResult(bool aOk);
    void BLEAttemptFailed(TBLEGattLinkFailure aFailure, const QString &aText, bool aCloseLink);
    void BLEConnectingEnd(bool aConnected);
    // A request (or its resend) over the link; a link that is down is opened
    // first when auto reconnect is on.
    void BLESendRequest(bool aResend);
    void BLEWrite(bool aResend, bool aResetRetries);
    bool BLESendAfterConnect();
    // The request cannot go out: "BLE not connected!", csErr_DevicePortNotOpen.
    void BLENotConnectedEnd();
    void BLEReceived(const QByteArray &aBytes);
    // False when the port went away while waiting (the caller must not touch it).
    bool BLECloseConnection(bool aWait);

    // --- command lists (KUL702PortCmdLists.cpp)
    bool BluetoothCheck();
    void SendIfNotImmediate();
    // Changes the modem configuration when no command runs, then sends it unless the
    // change already did.
    void ChangeConfigAndSend(const std::function<void(TKUL702CmdEConfigSettings *)> &aChange);
    // pairing test
    bool FindStep();
    void FindReply();
    void WaitBTFoundTick();
    void TempPortRxChar(int32_t aCount);
    void TempPortException(TComException aKind, const QString &aComportMessage, int64_t aWinError,
                           const QString &aWinMessage);
    void SetTempKULPortState(TTempKULPortState aState);
    void CreateTempPort();
    void FreeTempPort();
    void ClearTempRx();
    // link switch
    bool SwitchStep();
    void SwitchBackAfterFailure();
    void TempSwitchError(TCommandSendError aError);
    void TempSwitchState(TCommandEngineState aState);
    void TempSwitchSuccess(uint16_t aCmdNum);
    // The temporary port goes: no timers, no handlers, closed.
    void Detach();

    TKUL702CommandEngine *FCommandEngine = nullptr;
    TCommandEComportSettings *FCommandEngineBTComPortSettings = nullptr;
    TKUL702CmdEConfigSettings *FAdditionalConfigSettings = nullptr;
    TKUL702BluetoothBLSettings *FBluetoothBLSettings = nullptr;
    TKUL702PortTimings FTimings;

    // Bluetooth LE link
    TBLEGattLink *FBLELink = nullptr;       // child
    bool FSendDataBytesAfterConnectOn = false; // a request waits for the link
    bool FBLEWaitingIsResend = false;       // ... and it is a resend (its retries count on)
    bool FBLEOpeningForSend = false;        // a send opens the link: it ends its own request

    // pairing test and link switch
    QString FTempUsbSerPortName;
    TKUL702ComPort *FTempKULPort = nullptr;
    TTempKULPortState FTempKULPortState = TKULst_Idle;
    bool FTempKULBOpenedPort = false;
    std::array<uint8_t, KUL702TempPortRxBufferSize> FTempKULPortRxBuffer{};
    uint16_t FTempKULPortRxCount = 0;
    uint16_t FTempKULPortMinNeedRxCount = 2;
    bool FTempKULFindBTPortProgressing = false;
    int32_t FTempKULMaxRetryCount = 2;
    int32_t FTempKULRetryCount = 0;
    bool FTempKULBeforeBTOnState = false;
    QString FBTPortNameAtSwitchToBTSerialCommMode;
};

// The published form.
class TKUL702ComPort : public TCustomComportKUL702
{
    Q_OBJECT
public:
    explicit TKUL702ComPort(QObject *AOwner = nullptr) : TCustomComportKUL702(AOwner) {}
};
