#pragma once

#include "CloseAction.h"
#include "Persistent.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TCommPortListEventLink;
class TCommunicationPortList;
class TCommunicationPortListItem;
class TMyBaseComboBox;
class TMySpinEdit;
class TNodeNetworkSettingsHolder;

enum TStartRefreshMode {
    tSRefM_Idle,
    tSRefM_ManualRefresh,
    tSRefM_ManualRefreshDevArrived,
    tSRefM_ManualRefreshDevRemoved,
    tSRefM_AutoRefreshDevArrived,
    tSRefM_AutoRefreshDevRemoved,
    tSRefM_FirstShow
};

// (sender, in/out port name, communication mode) -> what to do next (0..3, -2).
using TMoreModemSettingsEvent = std::function<int32_t(QObject *, QString &, int32_t)>;
// (sender, port, mode, loop power on, RS on) -> the modem took the command.
using TMoreModemSettingsSendCmdEvent = std::function<bool(QObject *, const QString &, int32_t, bool, bool)>;
// (sender, port, mode, in/out loop power on, in/out RS on) -> the states were read.
using TMoreModemSettingsRefreshStatusEvent = std::function<bool(QObject *, const QString &, int32_t, bool &, bool &)>;
using TAddNetworkCloseEvent = std::function<void(QObject *, TCloseAction &)>;

// The dialog in which the user picks the communication mode, the port and the
// transport and detection settings of a network. It edits its own copy of the
// settings and keeps its port choice in step with the program's port list.
class TAddNetworkForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddNetworkForm(QWidget *AOwner = nullptr);
    ~TAddNetworkForm() override;

    void SetCommunicationPortList(TCommunicationPortList *Value);
    void SetDefaultNetworkSettings(TNodeNetworkSettingsHolder *Value) { FDefaultNetworkSettings = Value; }
    // Copies the settings into the working copy and shows them.
    void SetNetworkSettings(TNodeNetworkSettingsHolder *Value);
    TNodeNetworkSettingsHolder *AktNetworkSettings() const { return FAktNetworkSettings; }
    QString SelectedComPort() const;
    void SetSelectedComPort(const QString &Value);
    TCommunicationPortListItem *SelectedComPortListItem() const;
    int32_t NodeID() const { return FAktNodeID; }
    void SetNodeID(int32_t Value);
    void SetSpecialDetectModeEnabledAndVisible(bool Value);
    void SetOnClickMoreModemSettingsGomb(TMoreModemSettingsEvent Value);
    void SetOnMoreModemSettingsSendCmd(TMoreModemSettingsSendCmdEvent Value) { FOnSendCmd = std::move(Value); }
    void SetOnMoreModemSettingsRefreshStatus(TMoreModemSettingsRefreshStatusEvent Value)
    {
        FOnRefreshStatus = std::move(Value);
    }
    void SetOnAfterClosedForm(TAddNetworkCloseEvent Value) { FOnAfterClosedForm = std::move(Value); }
    void SetOnAfterShowForm(TNotifyEvent Value) { FOnAfterShowForm = std::move(Value); }

    // Forgets the entry port; the working copy becomes the defaults.
    void RefreshNetworkSettings();
    void RefreshAllNetworkSettingsFromOut();
    // Sets both switches without sending anything.
    void UpadateRSLPButtonsStates(bool aLPOn, bool aRSOn);

    bool SelfRefreshProgress() const { return FSelfRefreshProgress; }
    TStartRefreshMode RefreshModeState() const { return FRefreshModeState; }
    QString EntryComport() const { return FBelepoComport; }
    // Starts a port list refresh for the reason given (nothing while one runs).
    void StartRefresh(TStartRefreshMode aMode);

    TMyBaseComboBox *CommunicationModeComboBox() const { return FModeCombo; }
    TMyBaseComboBox *ComportComboBox() const { return FComportCombo; }
    TMySpinEdit *TimeOutSpinEdit() const { return FTimeOutSpin; }
    TMySpinEdit *GapTimeSpinEdit() const { return FGapTimeSpin; }
    TMySpinEdit *StartAddressSpinEdit() const { return FStartAddressSpin; }
    TMySpinEdit *EndAddressSpinEdit() const { return FEndAddressSpin; }
    TMySpinEdit *MaxRetryCountSpinEdit() const { return FMaxRetrySpin; }
    QCheckBox *ShowOnlyCompatibleCheckBox() const { return FShowOnlyCompatibleCheck; }
    QCheckBox *AutoComportListaRefreshCheckBox() const { return FAutoRefreshCheck; }
    QCheckBox *SaveSettingsAsDefaultCheckBox() const { return FSaveAsDefaultCheck; }
    QPushButton *SelectedModemSettingsGomb() const { return FModemSettingsGomb; }
    QPushButton *ModBusAdditionalSettingsGomb() const { return FModBusGomb; }
    QPushButton *ETarnAdditionalSettingsGomb() const { return FETarnGomb; }
    QPushButton *MoreLessSettingsGomb() const { return FMoreLessGomb; }
    QPushButton *ClearDefaultSettingsGomb() const { return FClearDefaultsGomb; }
    QPushButton *SelModemSettingsLPOnGomb() const { return FLPGomb; }
    QPushButton *SelModemSettingsRSOnGomb() const { return FRSGomb; }
    QToolButton *RefreshSpeedButton() const { return FRefreshButton; }
    QPushButton *OkGomb() const { return FOkGomb; }
    QPushButton *CancelGomb() const { return FCancelGomb; }

protected:
    // Run after every show, through a queued call; raises OnAfterShowForm.
    virtual void AfterShowForm();
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    void reject() override;
    // Closing the port drop-down stops the DTR blink.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    QWidget *CreateExtraPanel();
    void ShowSettings();
    // The two time fields show the working copy's times.
    void ShowHeldTimes();
    void ShowMoreLess();
    void FillComportChoice();
    void SetPortFilter();
    void ShowSelectedPort();
    void UpdateModemButtons(TCommunicationPortListItem *aItem);
    void SelectPortOrModem(const QString &aName);
    QString FirstFreeModemPort() const;
    bool IsMakersModem(const TCommunicationPortListItem *aItem, bool aBLE) const;
    void OkClick();
    bool OkClickSelected(TCommunicationPortListItem *aItem);
    // False, with the user told and the field focused, when the time-out, the cycle time
    // or (with special detection) the address range of the working copy cannot work.
    bool CheckWorkingSettings();
    void LPClicked(bool aDown);
    void RSClicked(bool aDown);
    void ShowSwitches(bool aLP, bool aRS);
    void SendSwitches(bool aLP, bool aRS);
    void MoreModemSettingsClick();
    void ModBusClick();
    void ClearDefaultsClick();
    void StartUpdate();
    void EndUpdate();
    void EndUpdateByMode(TStartRefreshMode aMode);
    void EndUpdateRemoved();
    void DevicesArrived();
    void DevicesRemoved();
    bool ListQuiet() const;
    void DropDownEntered(int aRow);

    int32_t FAktNodeID = -1;
    TCommunicationPortList *FCommunationPortLista = nullptr;
    TCommPortListEventLink *FCommPortListEventLink = nullptr;
    TNodeNetworkSettingsHolder *FDefaultNetworkSettings = nullptr;
    TNodeNetworkSettingsHolder *FAktNetworkSettings = nullptr;
    bool FAutoMoreModeCloseOn = true;
    bool FSpecialDetectModeEnabledAndVisible = false;
    bool FSelfRefreshProgress = false;
    TStartRefreshMode FRefreshModeState = tSRefM_Idle;
    QString FBelepoComport;
    TMoreModemSettingsEvent FOnClickMoreModemSettingsGomb;
    bool FMoreModemSettingsActive = false;
    TMoreModemSettingsSendCmdEvent FOnSendCmd;
    TMoreModemSettingsRefreshStatusEvent FOnRefreshStatus;
    TAddNetworkCloseEvent FOnAfterClosedForm;
    TNotifyEvent FOnAfterShowForm;
    bool FBfStateLP = false;
    bool FBfStateRS = false;
    bool FRSLPButtonsProgress = false;
    bool FShowing = false; // controls are being filled from the working copy
    QString FBlinkingPort;

    TMyBaseComboBox *FModeCombo = nullptr;
    TMyBaseComboBox *FComportCombo = nullptr;
    QToolButton *FRefreshButton = nullptr;
    TMySpinEdit *FTimeOutSpin = nullptr;
    TMySpinEdit *FGapTimeSpin = nullptr;
    QPushButton *FModemSettingsGomb = nullptr;
    QPushButton *FModBusGomb = nullptr;
    QPushButton *FETarnGomb = nullptr;
    QWidget *FExtraPanel = nullptr;
    QGroupBox *FSpecialDetectGroup = nullptr;
    TMySpinEdit *FStartAddressSpin = nullptr;
    TMySpinEdit *FEndAddressSpin = nullptr;
    TMySpinEdit *FMaxRetrySpin = nullptr;
    QCheckBox *FOnlyFirstDetectCheck = nullptr;
    QCheckBox *FFullRangeCheck = nullptr;
    QCheckBox *FAutoRefreshCheck = nullptr;
    QCheckBox *FShowOnlyCompatibleCheck = nullptr;
    QCheckBox *FSaveAsDefaultCheck = nullptr;
    QPushButton *FClearDefaultsGomb = nullptr;
    QPushButton *FMoreLessGomb = nullptr;
    QPushButton *FLPGomb = nullptr;
    QPushButton *FRSGomb = nullptr;
    QPushButton *FOkGomb = nullptr;
    QPushButton *FCancelGomb = nullptr;
};
