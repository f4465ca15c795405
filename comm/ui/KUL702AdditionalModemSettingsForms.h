#pragma once

#include "CommPortListHolder.h"
#include "CommandEngineTypes.h"
#include "KUL702TComPort.h"
#include "Persistent.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class TDeviceHozzaferesForm;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TCommunicationPortList;
class TKUL702BTModulAdditionalSettings;
class TKUL702CmdEConfigSettings;
class TMyBaseComboBox;

// Where the port's log lines go while the dialog's handlers are installed.
enum TLogMsgOnType : int32_t { TLogMsg_Off = 0, TLogMsg_OnOriginal = 1, TLogMsg_OnInnerLog = 2 };

// The port's own handlers while the dialog's are installed.
struct TKUL702SavedPortHandlers
{
    TComNotifyEvent OnBeforeOpen;
    TCommandEngineErrorEvent OnCommandEngineError;
    TCommandEngineStateChangedEvent OnCommandEngineStateChanged;
    TCommandSuccessfullEvent OnCommandSuccessfull;
    TOnLogMsgEvent OnLogMsg;
    TOpenedSuccesfullEvent OnOpenedSuccesfull;
    TCommandListStartProcessEvent OnCommandListStartProcess;
    TCommandListProcessingEvent OnCommandListProcessing;
    TCommandListProcessEndEvent OnCommandListProcessEnd;
};

// The dialog in which the user reads and changes the configuration of a KUL702
// modem: loop power and RS, the Bluetooth module's state, name and PIN, and the
// link switches and sleep. It works through a modem port: one handed in (the
// port of an open network) or one of its own, created when only a name is set.
// The owner keeps one instance and also uses it unshown, to read or to set the
// loop power and RS state (RefreshStatusSettingsFromModem,
// SetAndSendLPRSStateFromOut).
//
// While a port is attached and the dialog is in use, the dialog's handlers
// replace the port's published events; the port gets its own back when the
// dialog closes or another port is attached. Main thread only.
class TKUL702AdditionalModemSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TKUL702AdditionalModemSettingsForm(QWidget *AOwner = nullptr);
    ~TKUL702AdditionalModemSettingsForm() override;

    // 0 a serial link, 1 Bluetooth LE.
    int32_t CommunicationMode() const;
    void SetCommunicationMode(int32_t Value);
    // Empty without a port.
    QString ComPortName() const;
    // Creates the dialog's own port when none is attached.
    void SetComPortName(const QString &Value);
    TKUL702ComPort *ComPortKUL702() const { return FKUL702ComPort; }
    // Attaches a port (not owned); none detaches.
    void SetComPortKUL702(TKUL702ComPort *Value);
    TCommunicationPortList *CommunicationPortList() const { return FCommunicationPortList; }
    void SetCommunicationPortList(TCommunicationPortList *Value); // not owned
    bool EnabledAutoCheckAndSetDevSubTypeID() const { return FEnabledAutoCheckAndSetDevSubTypeID; }
    void SetEnabledAutoCheckAndSetDevSubTypeID(bool Value);
    TLogMsgOnType LogMsgOnMode() const { return FLogMsgOn; }
    void SetLogMsgOnMode(TLogMsgOnType Value);
    bool RefreshingProgress() const { return FRefreshingProgress; }
    void SetOnLogMsgEvent(TOnLogMsgEvent Value) { FOnLogEvent = std::move(Value); }
    void SetOnSettingsStatusChangedEvent(TNotifyEvent Value) { FOnSettingsStatusChangedEvent = std::move(Value); }

    // Closes with Cancel without asking about unwritten changes.
    void CloseFormCancelNotDoAnything();
    // The USB port the modem answers on after a switch back to USB; empty otherwise.
    QString GetSwitchedToUsbSerialPortName() const { return FSwitchToUsbSerialPortName; }
    // Reads the modem status (waiting at most 3 s) and answers the loop power
    // and RS state of the port's configuration.
    void RefreshStatusSettingsFromModem(bool &aLPOnOffSt, bool &aRSOnOffSt);
    // Writes the loop power and RS state; unshown, waits at most 3 s for the end.
    void SetAndSendLPRSStateFromOut(bool aLPOnOffSt, bool aRSOnOffSt);

    // The dialog's handlers are on the port.
    bool HandlersInstalled() const { return FCommPortConnected; }
    bool AnySettingsChanged() const { return FAnySettingsChanged; }
    // The wait panel's message; empty while it is closed.
    QString WaitPanelMessage() const;

    TMyBaseComboBox *LPRSSettingsCBox() const { return FLPRSSettingsCBox; }
    TMyBaseComboBox *BluetoothModulOnOffStateCBox() const { return FBTModulCBox; }
    QLineEdit *BTAdditionalNameEdit() const { return FBTNameEdit; }
    QLabel *VersionLabel() const { return FVersionLabel; }
    QLabel *CommModeLabel() const { return FCommModeLabel; }
    QLabel *ModulStateLabel() const { return FModulStateLabel; }
    QTabWidget *PageControl() const { return FPages; }
    QWidget *BluetoothTab() const { return FBluetoothTab; }
    QWidget *SpecialTab() const { return FSpecialTab; }
    QCheckBox *SendImmediatelyCheckBox() const { return FSendImmediatelyCheck; }
    QCheckBox *RevertToOriginalCheckBox() const { return FRevertCheck; }
    QStatusBar *StatusBar() const { return FStatusBar; }
    QString StatusPanelText(int aPanel) const;
    QPushButton *RefreshGomb() const { return FRefreshGomb; }
    QPushButton *ResetGomb() const { return FResetGomb; }
    QPushButton *SetNameGomb() const { return FSetNameGomb; }
    QPushButton *ChangePINGomb() const { return FChangePINGomb; }
    QPushButton *SwitchToBTGomb() const { return FSwitchToBTGomb; }
    QPushButton *SwitchToUSBGomb() const { return FSwitchToUSBGomb; }
    QPushButton *SleepGomb() const { return FSleepGomb; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }
    QPushButton *ApplyGomb() const { return FApplyGomb; }

    // The loop power and RS switch states of a setting: loop power includes RS.
    static void LPRSSwitchStates(TKUL702LPRSMode aMode, bool &aLPOnOffSt, bool &aRSOnOffSt);
    static QString CommandEngineStateText(TCommandEngineState aState);
    static QString CommandSendErrorText(TCommandSendError aError);

protected:
    // The read that runs once the dialog is shown.
    virtual void StartFirstRead();
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int r) override;

private:
    void CreateControls();
    QWidget *CreateModemTab();
    QWidget *CreateBluetoothTab();
    QWidget *CreateSpecialTab();
    bool OwnsPort() const;
    void CreateOwnPort();
    void AutoSetSubType(const QString &aName = QString());
    void InstallHandlers();
    void RemoveHandlers();
    void ApplyLogMode();
    void RefreshSendImmediately();
    void RefreshInfo();
    void RefreshControls();
    void RefreshAll();
    void Read();
    void Apply();
    void Restore();
    bool RestoreQuestion();
    void CancelHandling();
    bool CloseQuery(int r);
    void CloseLater(int r);
    void ShowErrorLater(const QString &aText);
    void WriteConfig(const std::function<void(TKUL702CmdEConfigSettings *)> &aChange);
    bool WaitWhilePortBusy(int32_t aMs);
    void ApplyForcedBLEMode();
    bool ShowsWaitPanel() const;
    // The embedded device access wait form with the message; the dialog is disabled
    // meanwhile.
    void WaitPanelShow(const QString &aTitle, const QString &aMessage);
    void WaitPanelClose();

    // handlers installed on the port
    void PortBeforeOpen();
    void PortOpened(bool aOk);
    void PortStateChanged(TCommandEngineState aState);
    void PortError(TCommandSendError aError);
    void PortSuccess(uint16_t aCmdNum);
    void PortSwitchedToUsb();
    void PortListEnd(bool aAllSuccessfull);
    void PortLog(const QString &aClass, const QString &aMsg, int32_t aClassType);

    // user actions
    void LPRSChanged();
    void BTModulChanged();
    void SetNameClick();
    void ChangePINClick();
    void SwitchToBTClick();
    void SleepClick();
    void OkClick();
    void ToggleLogMode();

    QPointer<TKUL702ComPort> FKUL702ComPort;
    bool FDisableEvent = false;
    TKUL702SavedPortHandlers FKUL702StackLinkList;
    bool FCommPortConnected = false;
    bool FKUL702ComPortIsConnectedWhenIConnect = false;
    TNotifyEvent FOnSettingsStatusChangedEvent;
    QString FSwitchToUsbSerialPortName;
    QPointer<TCommunicationPortList> FCommunicationPortList;
    bool FForcedShowPrForm = false;
    bool FRefreshingProgress = false;
    bool FApplySettingsAndExit = false;
    bool FCancelSettingsAndExit = false;
    bool FAnySettingsChanged = false;
    bool FEnabledAutoCheckAndSetDevSubTypeID = true;
    TLogMsgOnType FLogMsgOn = TLogMsg_Off;
    TOnLogMsgEvent FOnLogEvent;
    TKUL702CmdEConfigSettings *FOrigAdditionalConfigSettings = nullptr; // child
    TKUL702BTModulAdditionalSettings *FOrigBTModulAdditionalSettings = nullptr; // child
    bool FOrigACSActive = false;
    bool FSaveOrigEnabled = false;
    bool FFirstReadSettings = false;
    int32_t FSelectedCommMode = 0;
    bool FWaiting = false; // re-entry guard of WaitWhilePortBusy

    TDeviceHozzaferesForm *FWaitConnectDHF = nullptr; // child, embedded
    QLabel *FVersionLabel = nullptr;
    QLabel *FCommModeLabel = nullptr;
    QLabel *FModulStateLabel = nullptr;
    QTabWidget *FPages = nullptr;
    QWidget *FModemTab = nullptr;
    QWidget *FBluetoothTab = nullptr;
    QWidget *FSpecialTab = nullptr;
    TMyBaseComboBox *FLPRSSettingsCBox = nullptr;
    TMyBaseComboBox *FBTModulCBox = nullptr;
    QLineEdit *FBTNameEdit = nullptr;
    QPushButton *FRefreshGomb = nullptr;
    QPushButton *FResetGomb = nullptr;
    QPushButton *FSetNameGomb = nullptr;
    QPushButton *FChangePINGomb = nullptr;
    QPushButton *FSwitchToBTGomb = nullptr;
    QPushButton *FSwitchToUSBGomb = nullptr;
    QPushButton *FSleepGomb = nullptr;
    QCheckBox *FSendImmediatelyCheck = nullptr;
    QCheckBox *FRevertCheck = nullptr;
    QStatusBar *FStatusBar = nullptr;
    QLabel *FStatusPanels[4] = {};
    QPushButton *FOkGomb = nullptr;
    QPushButton *FCancelGomb = nullptr;
    QPushButton *FApplyGomb = nullptr;
};
