/*
 * Shows the settings of a modem behind a TKUL702ComPort and writes the user's changes back. While
 * the dialog uses a port, its handlers replace the port's own, which are saved first and given
 * back when the dialog closes. Showing the dialog queues a first read; from then on the port's
 * callbacks refresh the controls, run the wait panel and decide when a pending Ok, Cancel or link
 * switch may close the dialog. Callers can also read or set loop power and RS while the dialog
 * stays hidden; those calls wait in a local event loop.
 */
#include "KUL702AdditionalModemSettingsForms.h"


#include "BTModulSetPINCodeForms.h"
#include "CommPortListHolder.h"
#include "CommPortListItems.h"
#include "DeviceWaitingAltForms.h"
#include "DialogService.h"
#include "KUL702CommandEngine.h"
#include "KUL702SelectedBTComportForms.h"
#include "ModemDialogButtons.h"
#include "MyBaseComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The outside operations give up waiting for the modem after this long.
constexpr int32_t KUL702FormOutsideWaitMs = 3000;
// Sub type of a Bluetooth LE modem talking through its Bluetooth link.
constexpr int32_t KUL702FormBLESubType = 2001;

} // namespace

TKUL702AdditionalModemSettingsForm::TKUL702AdditionalModemSettingsForm(QWidget *AOwner) : QDialog(AOwner)
{
    // Holds the configuration as first read from the modem; PortListEnd fills it and Restore
    // writes it back.
    FOrigAdditionalConfigSettings = new TKUL702CmdEConfigSettings(nullptr, this);
    FOrigBTModulAdditionalSettings = new TKUL702BTModulAdditionalSettings(nullptr, this);
    CreateControls();
    // Needs the wait panel that CreateControls has just made.
    WaitPanelClose();
}

TKUL702AdditionalModemSettingsForm::~TKUL702AdditionalModemSettingsForm()
{
    // Done while the form is still whole, because the port's handlers capture this. A caller's
    // port gets its handlers back, an own port is deleted.
    SetComPortKUL702(nullptr);
    FCommunicationPortList = nullptr;
}

// --- controls

void TKUL702AdditionalModemSettingsForm::CreateControls()
{
    setWindowTitle(tr("Modem additional settings..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *info = new QGroupBox(tr("Info"), this);
    auto *infoForm = new QFormLayout(info);
    FVersionLabel = new QLabel(QStringLiteral("-"), info);
    infoForm->addRow(tr("Version:"), FVersionLabel);
    FCommModeLabel = new QLabel(QStringLiteral("-"), info);
    infoForm->addRow(tr("Serial communication mode:"), FCommModeLabel);
    FModulStateLabel = new QLabel(info);
    FModulStateLabel->setToolTip(tr("Bluetooth modul state"));
    FModulStateLabel->setVisible(false);
    infoForm->addRow(FModulStateLabel);
    layout->addWidget(info);

    // The wait panel: the device access wait form, embedded, without Cancel.
    FWaitConnectDHF = new TDeviceHozzaferesForm(this, true);
    FWaitConnectDHF->SetMessageTitle(QStringLiteral(" "));
    FWaitConnectDHF->SetMessageStr(tr("Open the communication port is in progress..."));
    FWaitConnectDHF->SetCancelAbortGombVisible(false);
    FWaitConnectDHF->setVisible(false);
    layout->addWidget(FWaitConnectDHF);

    auto *settings = new QGroupBox(this);
    auto *settingsLayout = new QVBoxLayout(settings);
    FPages = new QTabWidget(settings);
    FPages->setUsesScrollButtons(false); // every tab caption in full
    FModemTab = CreateModemTab();
    FBluetoothTab = CreateBluetoothTab();
    FSpecialTab = CreateSpecialTab();
    FPages->addTab(FModemTab, tr("Modem settings"));
    FPages->addTab(FBluetoothTab, tr("Bluetooth module settings"));
    FPages->addTab(FSpecialTab, tr("Special commands"));
    settingsLayout->addWidget(FPages);
    FSendImmediatelyCheck = new QCheckBox(tr("Send settings immediately"), settings);
    FSendImmediatelyCheck->setToolTip(tr("If the settings are changed automatically sends them..."));
    settingsLayout->addWidget(FSendImmediatelyCheck);
    FRevertCheck = new QCheckBox(tr("Revert to original settings"), settings);
    FRevertCheck->setToolTip(tr("If you click the \"Cancel\" button (or ESC), the settings will revert to the "
                                "original settings"));
    FRevertCheck->setVisible(false);
    settingsLayout->addWidget(FRevertCheck);
    layout->addWidget(settings);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setSizeGripEnabled(false);
    const int widths[4] = {60, 80, 80, 50};
    // The panels show the engine state, the modem's status, its error number and the text of the
    // last send error. The last one takes the remaining width.
    for (int i = 0; i < 4; ++i) {
        FStatusPanels[i] = new QLabel(FStatusBar);
        FStatusPanels[i]->setMinimumWidth(widths[i]);
        FStatusBar->addWidget(FStatusPanels[i], i == 3 ? 1 : 0);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    FOkGomb = ModemDialogButton(this, tr("Ok"), QString());
    FCancelGomb = ModemDialogButton(this, tr("Cancel"), QString());
    FApplyGomb = ModemDialogButton(this, tr("Apply"), QString());
    buttons->addWidget(FOkGomb);
    buttons->addWidget(FCancelGomb);
    buttons->addWidget(FApplyGomb);
    layout->addLayout(buttons);
    layout->addWidget(FStatusBar);

    // While changes are sent at once there is nothing left to apply, so Apply is off. The handler
    // hangs on clicked, so the setChecked in RefreshSendImmediately does not write the flag back
    // to the port.
    connect(FSendImmediatelyCheck, &QCheckBox::clicked, this, [this](bool on) {
        FApplyGomb->setEnabled(!on);
        if (FKUL702ComPort) {
            // Works on a copy of the whole set, so the port's other send flags stay as they are.
            TCommandSendSettings s = FKUL702ComPort->CommandSendSettings();
            s.setFlag(CmdSendSet_SendImmediately, on);
            FKUL702ComPort->SetCommandSendSettings(s);
        }
    });
    connect(FRevertCheck, &QCheckBox::clicked, this, [this](bool on) { FSaveOrigEnabled = on; });
    connect(FOkGomb, &QPushButton::clicked, this, [this] { OkClick(); });
    // Pressing Cancel is taken as consent to lose unsaved changes, so CloseQuery does not ask
    // about them. Escape and the window's close button leave the flag alone and do get the
    // question.
    connect(FCancelGomb, &QPushButton::clicked, this, [this] {
        FAnySettingsChanged = false;
        CancelHandling();
    });
    connect(FApplyGomb, &QPushButton::clicked, this, [this] { Apply(); });
    auto *logKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_F10), this);
    connect(logKey, &QShortcut::activated, this, [this] { ToggleLogMode(); });
}

QWidget *TKUL702AdditionalModemSettingsForm::CreateModemTab()
{
    auto *tab = new QWidget(FPages);
    auto *form = new QFormLayout(tab);
    FLPRSSettingsCBox = new TMyBaseComboBox(tab);
    FLPRSSettingsCBox->SetCaptionValueMode(true);
    // The number behind "=" is the item's value. LPRSChanged and Apply cast it to TKUL702LPRSMode,
    // so the numbers must agree with that enum.
    FLPRSSettingsCBox->SetItems({tr("Loop Power & RS Off") + "=0", tr("Loop Power & RS On") + "=3",
                                 tr("Only RS On") + "=1"});
    FLPRSSettingsCBox->SetOnChange([this](QObject *) { LPRSChanged(); });
    form->addRow(tr("Loop power && RS settings:"), FLPRSSettingsCBox);
    auto *row = new QHBoxLayout;
    FRefreshGomb = ModemDialogButton(tab, tr("Refresh"), tr("Read Modem version, status and settings info"));
    FResetGomb =
        ModemDialogButton(tab, tr("Reset settings"), tr("Reset modem settings to default (Send reset command)"));
    row->addWidget(FRefreshGomb);
    row->addWidget(FResetGomb);
    row->addStretch();
    form->addRow(row);
    connect(FRefreshGomb, &QPushButton::clicked, this, [this] { Read(); });
    connect(FResetGomb, &QPushButton::clicked, this, [this] {
        if (FKUL702ComPort)
            FKUL702ComPort->SendResetCmdToModem();
    });
    return tab;
}

QWidget *TKUL702AdditionalModemSettingsForm::CreateBluetoothTab()
{
    auto *tab = new QWidget(FPages);
    auto *form = new QFormLayout(tab);
    FBTModulCBox = new TMyBaseComboBox(tab);
    FBTModulCBox->SetCaptionValueMode(true);
    // These values are cast to TKUL702BluetoothModulMode, so they must agree with its numbers.
    FBTModulCBox->SetItems({tr("BT Module Off") + "=0", tr("BT Module On") + "=1"});
    // Stays off until RefreshControls finds a Bluetooth module reported by the port; the name and
    // PIN controls below start the same way.
    FBTModulCBox->setEnabled(false);
    FBTModulCBox->SetOnChange([this](QObject *) { BTModulChanged(); });
    form->addRow(tr("Bluetooth module state:"), FBTModulCBox);
    FBTNameEdit = new QLineEdit(tab);
    FBTNameEdit->setMaxLength(10);
    FBTNameEdit->setEnabled(false);
    FSetNameGomb = ModemDialogButton(tab, tr("Set Name"), QString());
    FSetNameGomb->setFlat(true);
    FSetNameGomb->setEnabled(false);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(FBTNameEdit, 1);
    nameRow->addWidget(FSetNameGomb);
    form->addRow(tr("Bluetooth additional name:"), nameRow);
    FChangePINGomb = ModemDialogButton(
        tab, tr("Change PIN code"),
        tr("The default PIN code of the Bluetooth module: %1").arg(QString::fromLatin1(KUL702FactoryDefaultBTPIN)));
    FChangePINGomb->setFlat(true);
    FChangePINGomb->setEnabled(false);
    form->addRow(tr("Bluetooth pairing PIN code:"), FChangePINGomb);
    // textEdited comes from typing and not from setText, so showing the module's stored name does
    // not count as a change.
    connect(FBTNameEdit, &QLineEdit::textEdited, this, [this] {
        if (!FDisableEvent)
            FAnySettingsChanged = true;
    });
    connect(FBTNameEdit, &QLineEdit::returnPressed, this, [this] {
        // Return with Ctrl, Shift or Alt held does nothing here. click() on a disabled button has
        // no effect either, so the name cannot be sent while the button is off.
        if (QApplication::keyboardModifiers() == Qt::NoModifier)
            FSetNameGomb->click();
    });
    connect(FSetNameGomb, &QPushButton::clicked, this, [this] { SetNameClick(); });
    connect(FChangePINGomb, &QPushButton::clicked, this, [this] { ChangePINClick(); });
    return tab;
}

QWidget *TKUL702AdditionalModemSettingsForm::CreateSpecialTab()
{
    auto *tab = new QWidget(FPages);
    auto *v = new QVBoxLayout(tab);
    FSwitchToBTGomb = ModemDialogButton(tab, tr("Switch to BT-serial mode"), tr("Switch to Bluetooth-serial mode"));
    FSwitchToUSBGomb = ModemDialogButton(tab, tr("Switch to USB-serial mode"), tr("Switch to USB-serial mode"));
    FSleepGomb = ModemDialogButton(tab, tr("Switch to sleep mode"), tr("Switch the modem in standby mode"));
    for (QPushButton *b : {FSwitchToBTGomb, FSwitchToUSBGomb, FSleepGomb})
        v->addWidget(b);
    v->addStretch();
    connect(FSwitchToBTGomb, &QPushButton::clicked, this, [this] { SwitchToBTClick(); });
    // The port is tested on each click, because it can be detached while the dialog lives.
    connect(FSwitchToUSBGomb, &QPushButton::clicked, this, [this] {
        if (FKUL702ComPort)
            FKUL702ComPort->SendSwitchToUsbSerialCommMode();
    });
    connect(FSleepGomb, &QPushButton::clicked, this, [this] { SleepClick(); });
    return tab;
}

QString TKUL702AdditionalModemSettingsForm::StatusPanelText(int aPanel) const
{
    return aPanel >= 0 && aPanel < 4 ? FStatusPanels[aPanel]->text() : QString();
}

QString TKUL702AdditionalModemSettingsForm::CommandEngineStateText(TCommandEngineState aState)
{
    // The state's number is the index, so the texts must keep the order of TCommandEngineState,
    // and a new state needs its text at the same place. A number outside the table gives an empty
    // string.
    static const char *const texts[] = {
        QT_TR_NOOP("Idle"),    QT_TR_NOOP("Tx"),     QT_TR_NOOP("Wait"),
        QT_TR_NOOP("Rx"),      QT_TR_NOOP("Ready"),  QT_TR_NOOP("TimeOut"),
        QT_TR_NOOP("Failed"),  QT_TR_NOOP("Idle-StepNextCmd"), QT_TR_NOOP("WaitBTFound"),
        QT_TR_NOOP("WaitSwitchToBTSerMode"), QT_TR_NOOP("WaitConnectTo")};
    // QT_TR_NOOP merely marks the texts for translation; tr looks them up on each call, so a
    // changed language takes effect.
    const int i = int(aState);
    return i >= 0 && i < int(std::size(texts)) ? tr(texts[i]) : QString();
}

QString TKUL702AdditionalModemSettingsForm::CommandSendErrorText(TCommandSendError aError)
{
    // Indexed by the error's number, so the order must follow TCommandSendError. Unlike the state
    // texts, a number outside the table falls back to the text of csErr_UnknownError.
    static const char *const texts[] = {QT_TR_NOOP("No Error Cmd Successfull"),
                                        QT_TR_NOOP("Device Port Not Open"),
                                        QT_TR_NOOP("Device Busy"),
                                        QT_TR_NOOP("No Answer - TimeOut"),
                                        QT_TR_NOOP("Unknow Command"),
                                        QT_TR_NOOP("Command Length Error"),
                                        QT_TR_NOOP("Command Checksum Error"),
                                        QT_TR_NOOP("Illegal Command Error"),
                                        QT_TR_NOOP("Illegal Baud Error"),
                                        QT_TR_NOOP("No Data Frame To Send"),
                                        QT_TR_NOOP("Send Data Not Successfull"),
                                        QT_TR_NOOP("Frame Error"),
                                        QT_TR_NOOP("Command Slave Error"),
                                        QT_TR_NOOP("Not Compatible Device"),
                                        QT_TR_NOOP("Dev. Answered Error - See Error Code"),
                                        QT_TR_NOOP("This Cmd. Not Implemented This Comm. Mode"),
                                        QT_TR_NOOP("Unknown Error"),
                                        QT_TR_NOOP("Try Open Port But Error Open Port")};
    const int i = int(aError);
    return tr(i >= 0 && i < int(std::size(texts)) ? texts[i] : texts[csErr_UnknownError]);
}

// --- properties

int32_t TKUL702AdditionalModemSettingsForm::CommunicationMode() const
{
    // A port already talking over Bluetooth with the LE sub type counts as mode 1, whatever mode
    // was selected. In other cases the selected mode is returned.
    if (FKUL702ComPort && FKUL702ComPort->CommunicationMode() == kulCommMode_BTSerialPort &&
        FKUL702ComPort->DevSubTypeID() == KUL702FormBLESubType)
        return 1;
    return FSelectedCommMode;
}

void TKUL702AdditionalModemSettingsForm::SetCommunicationMode(int32_t Value)
{
    FSelectedCommMode = Value;
    // Mode 1 takes effect on the port at once. Another value is stored here, and the forced mode
    // is not switched off before ApplyForcedBLEMode runs.
    if (FKUL702ComPort && Value == 1)
        FKUL702ComPort->SetForcedBLEMode(true);
}

QString TKUL702AdditionalModemSettingsForm::ComPortName() const
{
    return FKUL702ComPort ? FKUL702ComPort->Port() : QString();
}

void TKUL702AdditionalModemSettingsForm::SetComPortName(const QString &Value)
{
    // An empty name is ignored, so this call cannot be used to detach the port.
    if (Value.isEmpty() || Value == ComPortName())
        return;
    // Without a port from the caller the dialog makes one of its own.
    if (!FKUL702ComPort)
        CreateOwnPort();
    // The new name is passed along because the port still has the old one at this point. In mode 1
    // the sub type is left alone.
    if (CommunicationMode() != 1)
        AutoSetSubType(Value);
    FKUL702ComPort->SetPort(Value);
}

void TKUL702AdditionalModemSettingsForm::SetCommunicationPortList(TCommunicationPortList *Value)
{
    // The list is dropped without being deleted when the dialog closes, so it has to be set again
    // before the next show.
    if (FCommunicationPortList == Value)
        return;
    FCommunicationPortList = Value;
    AutoSetSubType();
}

void TKUL702AdditionalModemSettingsForm::SetEnabledAutoCheckAndSetDevSubTypeID(bool Value)
{
    if (FEnabledAutoCheckAndSetDevSubTypeID == Value)
        return;
    FEnabledAutoCheckAndSetDevSubTypeID = Value;
    // Switching the option on looks the sub type up at once; after switching it off the call
    // returns without doing anything.
    AutoSetSubType();
}

void TKUL702AdditionalModemSettingsForm::SetLogMsgOnMode(TLogMsgOnType Value)
{
    if (FLogMsgOn == Value)
        return;
    FLogMsgOn = Value;
    if (FKUL702ComPort)
        ApplyLogMode();
}

void TKUL702AdditionalModemSettingsForm::ApplyLogMode()
{
    // The port must be set, which both callers make sure of. The original mode puts back the
    // handler saved by InstallHandlers, so that has to run first.
    switch (FLogMsgOn) {
    case TLogMsg_Off: FKUL702ComPort->OnLogMsg = nullptr; break;
    case TLogMsg_OnOriginal: FKUL702ComPort->OnLogMsg = FKUL702StackLinkList.OnLogMsg; break;
    case TLogMsg_OnInnerLog:
        FKUL702ComPort->OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t t) {
            PortLog(c, m, t);
        };
        break;
    }
}

void TKUL702AdditionalModemSettingsForm::CloseFormCancelNotDoAnything()
{
    // Avoids the question about unsaved changes. Calling done directly also leaves out the offer
    // to restore; a busy port still leads to a question.
    FAnySettingsChanged = false;
    done(QDialog::Rejected);
}

// --- the port

bool TKUL702AdditionalModemSettingsForm::OwnsPort() const
{
    // Ownership is read from the QObject parent. A caller must therefore not make this dialog the
    // parent of its port, or the dialog would delete it.
    return FKUL702ComPort && FKUL702ComPort->parent() == this;
}

void TKUL702AdditionalModemSettingsForm::CreateOwnPort()
{
    auto *port = new TKUL702ComPort(this);
    port->SetCommandSendSettings(port->CommandSendSettings() | CmdSendSet_SendImmediately);
    // A mode selected before the port existed is passed on now.
    port->SetForcedBLEMode(FSelectedCommMode == 1);
    // Set before InstallHandlers, which works on this member.
    FKUL702ComPort = port;
    InstallHandlers();
}

// Gives the port the sub type the port list knows for the name (the port's own
// name when none is given); an unlisted port keeps its sub type.
void TKUL702AdditionalModemSettingsForm::AutoSetSubType(const QString &aName)
{
    // Needs the option, a port and a list; if one is missing, the sub type stays.
    if (!FEnabledAutoCheckAndSetDevSubTypeID || !FKUL702ComPort || !FCommunicationPortList)
        return;
    const int32_t subType =
        FCommunicationPortList->GetSubTypeIDByComportName(aName.isEmpty() ? FKUL702ComPort->Port() : aName);
    // -2 is the list's answer for a name it does not hold.
    if (subType != -2)
        FKUL702ComPort->SetDevSubTypeID(subType);
}

void TKUL702AdditionalModemSettingsForm::SetComPortKUL702(TKUL702ComPort *Value)
{
    // The handlers come off while the member still points to the old port, and only then may an
    // own port be deleted. Setting the same port again skips this part but still refreshes the
    // display.
    if (Value != FKUL702ComPort) {
        if (FKUL702ComPort) {
            RemoveHandlers();
            if (OwnsPort())
                delete FKUL702ComPort.data();
        }
        FKUL702ComPort = Value;
    }
    if (!FKUL702ComPort)
        return;
    InstallHandlers();
    if (FSelectedCommMode == 1)
        FKUL702ComPort->SetForcedBLEMode(true);
    else
        AutoSetSubType();
    // On a classic Bluetooth serial link the port's own name is also the modem's Bluetooth port.
    // Storing it lets PortSuccess find the list entry after a switch to USB.
    if (FKUL702ComPort->CommunicationMode() == kulCommMode_BTSerialPort && !FKUL702ComPort->IsBLEModulType())
        FKUL702ComPort->CommandEngineBTComPortSettings()->SetPort(FKUL702ComPort->Port());
    RefreshAll();
}

void TKUL702AdditionalModemSettingsForm::InstallHandlers()
{
    TKUL702ComPort *port = FKUL702ComPort;
    // A second run would save the dialog's own handlers as if they were the port's, and the real
    // ones would be lost. FCommPortConnected prevents that.
    if (!port || FCommPortConnected)
        return;
    // Filled by position, so the order here must match the members of TKUL702SavedPortHandlers.
    FKUL702StackLinkList = TKUL702SavedPortHandlers{port->OnBeforeOpen,
                                                    port->OnCommandEngineError,
                                                    port->OnCommandEngineStateChanged,
                                                    port->OnCommandSuccessfull,
                                                    port->OnLogMsg,
                                                    port->OnOpenedSuccesfull,
                                                    port->OnCommandListStartProcess,
                                                    port->OnCommandListProcessing,
                                                    port->OnCommandListProcessEnd};
    port->OnBeforeOpen = [this](QObject *) { PortBeforeOpen(); };
    port->OnCommandEngineError = [this](QObject *, TCommandSendError e) { PortError(e); };
    port->OnCommandEngineStateChanged = [this](QObject *, TCommandEngineState s) { PortStateChanged(s); };
    port->OnCommandSuccessfull = [this](QObject *, uint16_t c) { PortSuccess(c); };
    port->OnOpenedSuccesfull = [this](QObject *, bool ok) { PortOpened(ok); };
    port->OnCommandListProcessEnd = [this](QObject *, bool ok) { PortListEnd(ok); };
    // In the original mode the port's log handler is left in place, so there is nothing to set.
    if (FLogMsgOn != TLogMsg_OnOriginal)
        ApplyLogMode();
    port->SetCommandSendSettings(port->CommandSendSettings() | CmdSendSet_OpenPortAutoIfNotOpen);
    FCommPortConnected = true;
    // Tells RemoveHandlers whether the port was open before the dialog came; if so, it is left
    // open.
    FKUL702ComPortIsConnectedWhenIConnect = port->Connected();
}

void TKUL702AdditionalModemSettingsForm::RemoveHandlers()
{
    TKUL702ComPort *port = FKUL702ComPort;
    if (!port || !FCommPortConnected)
        return;
    // Cleared before Close, so a call that comes back here while the port is closing returns at
    // once.
    FCommPortConnected = false;
    // Closes a port that was opened during the dialog's use. This happens before the handlers are
    // given back, so the dialog's handlers are still in place while it closes.
    if (!FKUL702ComPortIsConnectedWhenIConnect && port->Connected())
        port->Close();
    // An own port has no other user whose handlers would have to come back.
    if (OwnsPort())
        return;
    const TKUL702SavedPortHandlers &saved = FKUL702StackLinkList;
    port->OnCommandListProcessEnd = saved.OnCommandListProcessEnd;
    port->OnCommandListProcessing = saved.OnCommandListProcessing;
    port->OnCommandListStartProcess = saved.OnCommandListStartProcess;
    port->OnOpenedSuccesfull = saved.OnOpenedSuccesfull;
    port->OnLogMsg = saved.OnLogMsg;
    port->OnCommandSuccessfull = saved.OnCommandSuccessfull;
    port->OnCommandEngineStateChanged = saved.OnCommandEngineStateChanged;
    port->OnCommandEngineError = saved.OnCommandEngineError;
    port->OnBeforeOpen = saved.OnBeforeOpen;
}

// --- showing the port's state

void TKUL702AdditionalModemSettingsForm::RefreshSendImmediately()
{
    const bool on = FKUL702ComPort && FKUL702ComPort->CommandSendSettings().testFlag(CmdSendSet_SendImmediately);
    FSendImmediatelyCheck->setChecked(on);
    // Same rule as in the check box's handler: Apply is available while changes are not sent at
    // once. Without a port the box is clear and Apply is enabled, but Apply itself then returns at
    // once.
    FApplyGomb->setEnabled(!on);
}

void TKUL702AdditionalModemSettingsForm::RefreshInfo()
{
    if (!FKUL702ComPort) {
        FVersionLabel->setText(QStringLiteral("-"));
        FStatusPanels[1]->clear();
        FStatusPanels[2]->clear();
        return;
    }
    // One 32-bit value holds both: the status in the upper 16 bits, the error in the lower.
    // 0x00020005 shows as status 2 and error 5.
    const uint32_t errorAndStatus = FKUL702ComPort->ErrorAndStatus();
    FVersionLabel->setText(FKUL702ComPort->GetFWVersionInStr());
    FStatusPanels[1]->setText(tr("Status: %1").arg(errorAndStatus >> 16));
    FStatusPanels[2]->setText(tr("Error: %1").arg(errorAndStatus & 0xFFFF));
}

void TKUL702AdditionalModemSettingsForm::RefreshControls()
{
    TKUL702ComPort *port = FKUL702ComPort;
    if (!port)
        return;
    // Filling the combo boxes must not look like a choice by the user, which would mark the
    // settings as changed and write them to the port. The return for a missing port stands before
    // this line, so the flag cannot stay set.
    FDisableEvent = true;
    const TKUL702CommunicationMode link = port->CommunicationMode();
    FCommModeLabel->setText(link == kulCommMode_USBSerialPort ? tr("USB-serial") : tr("BT-serial"));
    TKUL702CmdEConfigSettings *cfg = port->AdditionalConfigSettings();
    const TKUL702LPRSMode lprs = cfg->LPRSSettings();
    // The off mode is shown as item 0 whatever its enum number is; the other modes are looked up
    // by their own number, 3 or 1 in the list.
    FLPRSSettingsCBox->SetCaptionValueInInteger(lprs == kulLPRSMode_LoopPowerOffRSOff ? 0 : int32_t(lprs));
    const bool present = port->IsBluetoothModulPresent();
    FModulStateLabel->setText(present ? tr("BT module Ok, present.") : tr("BT module not present."));
    // Two different questions: whether this modem should have a Bluetooth module decides if the
    // tabs are shown, and whether the module is present decides if their controls can be used.
    const bool btTabs = port->IsShouldBeBluetoothModule();
    FPages->setTabVisible(FPages->indexOf(FBluetoothTab), btTabs);
    FPages->setTabVisible(FPages->indexOf(FSpecialTab), btTabs);
    FModulStateLabel->setVisible(btTabs);
    FBTModulCBox->setEnabled(present);
    FBTModulCBox->SetCaptionValueInInteger(int32_t(cfg->BluetoothModuleMode()));
    // Name and PIN can be changed over the USB link alone, and with the module present.
    const bool nameEditable = present && link == kulCommMode_USBSerialPort;
    FBTNameEdit->setEnabled(nameEditable);
    // The module's stored name, unless the user typed one not sent yet.
    if ((port->ErrorAndStatus() & 0xFFFF) == 0 && !FBTNameEdit->isModified())
        FBTNameEdit->setText(port->BluetoothModuleAdditionalName());
    FSetNameGomb->setEnabled(nameEditable);
    FChangePINGomb->setEnabled(nameEditable);
    // Each switch button is offered only when the modem is not already on that link.
    FSwitchToBTGomb->setEnabled(link != kulCommMode_BTSerialPort);
    FSwitchToUSBGomb->setEnabled(link != kulCommMode_USBSerialPort);
    FResetGomb->setEnabled(link == kulCommMode_USBSerialPort);
    FDisableEvent = false;
}

void TKUL702AdditionalModemSettingsForm::RefreshAll()
{
    RefreshSendImmediately();
    RefreshInfo();
    RefreshControls();
}

// --- wait panel

bool TKUL702AdditionalModemSettingsForm::ShowsWaitPanel() const
{
    // The panel belongs to the active dialog, so work on the port in the background does not bring
    // it up. SetAndSendLPRSStateFromOut forces it for a hidden dialog.
    return isActiveWindow() || FForcedShowPrForm;
}

QString TKUL702AdditionalModemSettingsForm::WaitPanelMessage() const
{
    // Asks whether the panel would show inside this dialog, so the answer is right even while the
    // dialog itself is hidden.
    return FWaitConnectDHF->isVisibleTo(this) ? FWaitConnectDHF->MessageLabel()->text() : QString();
}

void TKUL702AdditionalModemSettingsForm::WaitPanelShow(const QString &aTitle, const QString &aMessage)
{
    FWaitConnectDHF->SetMessageTitle(aTitle);
    FWaitConnectDHF->SetMessageStr(aMessage);
    FWaitConnectDHF->Show();
    // Blocks the whole dialog while the port works. Each way out of the work must reach
    // WaitPanelClose, or the dialog stays disabled. Repeated calls just change the texts.
    setEnabled(false);
}

void TKUL702AdditionalModemSettingsForm::WaitPanelClose()
{
    FWaitConnectDHF->hide();
    setEnabled(true);
}

// --- handlers on the port

void TKUL702AdditionalModemSettingsForm::PortBeforeOpen()
{
    if (ShowsWaitPanel())
        WaitPanelShow(QStringLiteral(" "), tr("Open the communication port is in progress..."));
}

void TKUL702AdditionalModemSettingsForm::PortOpened(bool)
{
    // The result does not matter here: the panel also has to go when opening failed.
    WaitPanelClose();
}

void TKUL702AdditionalModemSettingsForm::PortStateChanged(TCommandEngineState aState)
{
    FStatusPanels[0]->setText(CommandEngineStateText(aState));
    RefreshAll();
    // cmest_IdleNextCmd is a different state, so between two commands of a list the panel stays up
    // and the dialog stays disabled.
    if (aState == cmest_Idle) {
        FRefreshingProgress = false;
        WaitPanelClose();
    } else if (ShowsWaitPanel()) {
        WaitPanelShow(QString(), tr("Settings read / write..."));
    }
}

void TKUL702AdditionalModemSettingsForm::PortError(TCommandSendError aError)
{
    // Cleared here too, so RefreshStatusSettingsFromModem is not blocked after a failed read.
    FRefreshingProgress = false;
    FStatusPanels[3]->setText(CommandSendErrorText(aError));
    RefreshAll();
    // The message waits in the event queue, because the port is still inside the call that
    // reported the error.
    if (aError != csErr_NoErrorCmdSuccessfull)
        ShowErrorLater(tr("Error: ") + CommandSendErrorText(aError));
}

void TKUL702AdditionalModemSettingsForm::PortSuccess(uint16_t aCmdNum)
{
    TKUL702ComPort *port = FKUL702ComPort;
    // In cmest_IdleNextCmd more commands are waiting, so the changes are not all written yet and
    // the flag has to stay.
    if (port->CommandEngineState() != cmest_IdleNextCmd)
        FAnySettingsChanged = false;
    FStatusPanels[3]->clear();
    RefreshAll();
    TCommunicationPortListItem *btItem = nullptr;
    if (FCommunicationPortList && FCommunicationPortList->ComportListItems()) {
        // Looks up the entry of the modem's Bluetooth port. An entry that is not marked as a
        // Bluetooth modem is dropped, so its setting below is left alone.
        btItem = FCommunicationPortList->ComportListItems()->FoundItemByComportNev(
            port->CommandEngineBTComPortSettings()->Port());
        if (btItem && !btItem->OstBTModem())
            btItem = nullptr;
    }
    switch (aCmdNum) {
    case KUL702Cmd::GetStatus:
    case KUL702Cmd::BTGetStatus:
        if (isVisible())
            RefreshControls();
        if (FOnSettingsStatusChangedEvent)
            FOnSettingsStatusChangedEvent(this);
        break;
    case KUL702Cmd::SwitchToBTSerial:
        // The modem is now on the other link, so no restore is offered when the dialog closes.
        FOrigACSActive = false;
        if (btItem)
            btItem->SetEnabledMoreModemSettings(true);
        CloseLater(QDialog::Accepted);
        break;
    case KUL702Cmd::TurnOff:
        // Cleared even if more commands are waiting: the modem is off, and the question about
        // unsaved changes would hold up the closing.
        FAnySettingsChanged = false;
        CloseLater(QDialog::Rejected);
        break;
    case KUL702Cmd::BTSwitchToUsbSerial:
        FOrigACSActive = false;
        if (btItem)
            btItem->SetEnabledMoreModemSettings(false);
        // Runs now and not after closing, because it needs the port list, which done drops.
        if (port->CommunicationMode() == kulCommMode_USBSerialPort)
            PortSwitchedToUsb();
        CloseLater(QDialog::Accepted);
        break;
    default: break;
    }
}

// The USB port the modem answers on now: the free sibling of the current entry,
// else the sibling name the entry keeps, else the first free port.
void TKUL702AdditionalModemSettingsForm::PortSwitchedToUsb()
{
    if (!FCommunicationPortList || !FCommunicationPortList->ComportListItems())
        return;
    TCommunicationPortListItems *items = FCommunicationPortList->ComportListItems();
    TCommunicationPortListItem *entry = items->FoundItemByComportNev(FKUL702ComPort->Port());
    // A sibling that exists but is in use, or is itself a Bluetooth modem, does not lead to the
    // stored sibling name: that name counts only when no sibling entry exists. Such a case takes
    // the first free port.
    TCommunicationPortListItem *sibling = entry ? entry->SiblingItem() : nullptr;
    if (sibling && !sibling->BluetoothModem() && !sibling->Used() && !sibling->OutUsed())
        FSwitchToUsbSerialPortName = sibling->ComportNev();
    else if (entry && !sibling && !entry->SiblingComportNev().isEmpty())
        FSwitchToUsbSerialPortName = entry->SiblingComportNev();
    else
        FSwitchToUsbSerialPortName = FCommunicationPortList->GetFirstUnUsedComportName();
}

void TKUL702AdditionalModemSettingsForm::PortListEnd(bool aAllSuccessfull)
{
    // Worked out before the flags are cleared at the end. A read started by the Refresh button
    // does not set FFirstReadSettings, so it neither takes a snapshot nor closes the dialog on
    // failure.
    const bool firstRead = FRefreshingProgress && FFirstReadSettings;
    if (aAllSuccessfull) {
        FAnySettingsChanged = false;
        // Ok and a restore on Cancel both wait for this moment: the dialog closes after the modem
        // has taken the whole list.
        if (FApplySettingsAndExit)
            CloseLater(QDialog::Accepted);
        else if (FCancelSettingsAndExit)
            CloseLater(QDialog::Rejected);
        // The settings as the modem first reported them are kept for Restore, and from here on
        // Cancel may offer to put them back.
        if (firstRead && FRevertCheck->isChecked() && FKUL702ComPort) {
            FKUL702ComPort->AdditionalConfigSettings()->AssignTo(FOrigAdditionalConfigSettings);
            FOrigACSActive = true;
        }
    } else if (firstRead) {
        // Without a successful first read there is nothing right to edit, so the dialog closes
        // after the message. Queued, because the port is still calling this handler.
        QMetaObject::invokeMethod(
            this,
            [this] {
                DialogService().MessageDlg(tr("The modem settings read failed!") + QStringLiteral("\r\n") +
                                               tr("Please check the modem and try again!"),
                                           mtError, {mbOK});
                CloseFormCancelNotDoAnything();
            },
            Qt::QueuedConnection);
    }
    // Also cleared after a failure: a failed write leaves the dialog open, and a later successful
    // list must not close it by surprise.
    FApplySettingsAndExit = false;
    FCancelSettingsAndExit = false;
    FRefreshingProgress = false;
    FFirstReadSettings = false;
}

void TKUL702AdditionalModemSettingsForm::PortLog(const QString &aClass, const QString &aMsg, int32_t aClassType)
{
    // Lines are passed on in the inner log mode alone.
    if (FLogMsgOn == TLogMsg_OnInnerLog && FOnLogEvent)
        FOnLogEvent(this, aClass, aMsg, aClassType);
}

// A port handler must not close the dialog itself: closing gives the port back
// its own handlers while the port is still calling ours.
void TKUL702AdditionalModemSettingsForm::CloseLater(int r)
{
    QMetaObject::invokeMethod(
        this,
        [this, r] {
            // The user may have closed the dialog before the queued call runs. With this as
            // context, the call is dropped if the dialog is destroyed first.
            if (isVisible())
                done(r);
        },
        Qt::QueuedConnection);
}

void TKUL702AdditionalModemSettingsForm::ShowErrorLater(const QString &aText)
{
    // The text is copied into the call, as the caller's string is gone by the time it runs. The
    // message box runs its own event loop, which must not start inside a port callback.
    QMetaObject::invokeMethod(
        this, [aText] { DialogService().MessageDlg(aText, mtError, {mbOK}); }, Qt::QueuedConnection);
}

// --- user actions

void TKUL702AdditionalModemSettingsForm::WriteConfig(const std::function<void(TKUL702CmdEConfigSettings *)> &aChange)
{
    TKUL702ComPort *port = FKUL702ComPort;
    const TCommandSendSettings before = port->CommandSendSettings();
    // With immediate sending on, each setter would start a write of its own. The flag is taken off
    // for the change and comes back after EndUpdate, and then everything goes out in one send. The
    // caller must make sure that there is a port.
    port->SetCommandSendSettings(before & ~TCommandSendSettings(CmdSendSet_SendImmediately));
    TKUL702CmdEConfigSettings *cfg = port->AdditionalConfigSettings();
    cfg->BeginUpdate();
    aChange(cfg);
    cfg->EndUpdate();
    port->SetCommandSendSettings(before);
    port->SendAllSettingsWithBTMASettingsToModem();
}

void TKUL702AdditionalModemSettingsForm::LPRSChanged()
{
    if (FDisableEvent || !FKUL702ComPort)
        return;
    // The value goes into the port's settings here. If immediate sending is off, it reaches the
    // modem with the next Apply, and this flag makes Ok run one.
    FAnySettingsChanged = true;
    FKUL702ComPort->AdditionalConfigSettings()->SetLPRSSettings(
        TKUL702LPRSMode(FLPRSSettingsCBox->GetCaptionValueInInteger()));
}

void TKUL702AdditionalModemSettingsForm::BTModulChanged()
{
    // Ignores the changes RefreshControls makes while it fills the box.
    if (FDisableEvent || !FKUL702ComPort)
        return;
    FAnySettingsChanged = true;
    FKUL702ComPort->AdditionalConfigSettings()->SetBluetoothModuleMode(
        TKUL702BluetoothModulMode(FBTModulCBox->GetCaptionValueInInteger()));
}

void TKUL702AdditionalModemSettingsForm::SetNameClick()
{
    if (!FKUL702ComPort)
        return;
    FKUL702ComPort->SendBTModulSetAdditionalNameCmdToModem(FBTNameEdit->text());
    // While the edit counts as modified, RefreshControls leaves its text alone. After sending, the
    // name reported by the module may be shown again.
    FBTNameEdit->setModified(false);
}

void TKUL702AdditionalModemSettingsForm::ChangePINClick()
{
    TBTModulSetPINCodeForm form(this);
    // The port is tested after exec, because it can go away while the PIN dialog is open. The PIN
    // is passed as text, so leading zeros are kept.
    if (form.exec() == QDialog::Accepted && FKUL702ComPort)
        FKUL702ComPort->SendBTModuleSetPSWCmdToModem(form.PINCodeInStr());
}

void TKUL702AdditionalModemSettingsForm::SwitchToBTClick()
{
    TKUL702ComPort *port = FKUL702ComPort;
    if (!port || !FCommunicationPortList || !FCommunicationPortList->ComportListItems())
        return;
    TCommunicationPortListItems *items = FCommunicationPortList->ComportListItems();
    QStringList lines, hints;
    QString selected;
    auto addChoice = [&](TCommunicationPortListItem *item) {
        const QString name = item->ComportNev();
        // Name, alias and value in one line: COM5 with the alias Modem gives "COM5 (Modem)=COM5".
        // The hint is the same text without the value.
        lines << name + " (" + item->AliasName() + ")=" + name;
        hints << name + " (" + item->AliasName() + ")";
    };
    TCommunicationPortListItem *entry = items->FoundItemByComportNev(port->Port());
    // If the current entry is a USB modem whose sibling is a Bluetooth modem, that sibling belongs
    // to the same device and is the one choice offered.
    TCommunicationPortListItem *sibling = entry && entry->OstUSBModem() ? entry->SiblingItem() : nullptr;
    const bool bySibling = sibling && sibling->OstBTModem();
    if (bySibling) {
        addChoice(sibling);
        selected = sibling->ComportNev();
    } else {
        // Without such a sibling all Bluetooth modem ports of the list are offered, with the port
        // stored in the engine's settings preselected.
        for (int32_t i = 0; i < items->Count(); ++i)
            if (items->Items(i)->BluetoothModem())
                addChoice(items->Items(i));
        selected = port->CommandEngineBTComPortSettings()->Port();
    }
    // A Bluetooth LE modem can switch without a chosen port, so an empty list is no obstacle for
    // it. Other modems need one, and the user gets a warning instead.
    if (lines.isEmpty()) {
        if (port->IsBLEModulType())
            port->SendSwitchToBTSerialCommMode();
        else
            DialogService().MessageDlg(tr("Can not find selectable communications port with Bluetooth!") +
                                           QStringLiteral("\r\n") +
                                           tr("Please check your Bluetooth modem and/or a pair of!"),
                                       mtWarning, {mbOK});
        return;
    }
    // The ports listed now may belong to another modem, so the user has to agree before choosing.
    // The sibling needs no such question.
    if (!bySibling) {
        const QString question =
            tr("Automatically it failed to find Bluetooth modem for your USB communication port!") + "\r\n" +
            tr("Please check your Bluetooth modem and/or a pair of!") + "\r\n" +
            tr("Or you want to choose your existing Bluetooth ports one?") + "\r\n\r\n" + tr("Attention!") +
            "\r\n" +
            tr("In this case, \"foreign\" Bluetooth (not part of the modem currently being used) ports can be "
               "selected!");
        if (DialogService().MessageDlg(question, mtWarning, {mbYes, mbCancel}) != mrYes)
            return;
    }
    TKUL702SelectedBTPortForm form(this);
    form.SetComPortItemsList(lines);
    form.SetComPortItemsHintsList(hints);
    form.SetSelectedComPort(selected);
    // Both the question and the selection run event loops, so the port is tested again before it
    // is used.
    if (form.exec() == QDialog::Accepted && FKUL702ComPort)
        FKUL702ComPort->SendSwitchToBTSerialCommModeWithBTPortPTest(form.SelectedComPort());
}

void TKUL702AdditionalModemSettingsForm::SleepClick()
{
    const QString text = tr("Attention!") + "\r\n" + tr("Are you sure that the modem switches to standby mode? ") +
                         "\r\n" +
                         tr("If the modem switches to standby (sleep) mode it is referred to as the modem only to "
                            "wake up pressing the buttons found on the side or by reconnecting!");
    // Cancel is the default button, so a careless Return does not put the modem to sleep. When the
    // command succeeds, PortSuccess closes the dialog.
    if (DialogService().MessageDlg(text, mtConfirmation, {mbYes, mbCancel}, mbCancel) == mrYes && FKUL702ComPort)
        FKUL702ComPort->SendTurnOffCmdToModem();
}

void TKUL702AdditionalModemSettingsForm::ToggleLogMode()
{
    // From the off mode the first press goes to the original handler; later presses change between
    // that and the inner log. The key does not lead back to off.
    SetLogMsgOnMode(FLogMsgOn == TLogMsg_OnOriginal ? TLogMsg_OnInnerLog : TLogMsg_OnOriginal);
    DialogService().ShowMessage(tr("Ok - Communication log Enabled"));
}

void TKUL702AdditionalModemSettingsForm::OkClick()
{
    // With changes pending the dialog does not close here. PortListEnd closes it once the write
    // has succeeded; after an error it stays open for another try.
    if (FAnySettingsChanged) {
        FApplySettingsAndExit = true;
        Apply();
        return;
    }
    FOrigACSActive = false;
    done(QDialog::Accepted);
}

// --- writing, restoring, closing

void TKUL702AdditionalModemSettingsForm::Apply()
{
    if (!FKUL702ComPort)
        return;
    // Applied settings are accepted ones, so a later Cancel does not offer the old values any
    // more.
    FOrigACSActive = false;
    // The three values are read before the write starts. Port callbacks during the write refresh
    // the controls from the port and could replace what the user chose.
    const auto lprs = TKUL702LPRSMode(FLPRSSettingsCBox->GetCaptionValueInInteger());
    const auto bt = TKUL702BluetoothModulMode(FBTModulCBox->GetCaptionValueInInteger());
    const QString name = FBTNameEdit->text();
    WriteConfig([this, lprs, bt, name](TKUL702CmdEConfigSettings *cfg) {
        cfg->SetLPRSSettings(lprs);
        cfg->SetBluetoothModuleMode(bt);
        FKUL702ComPort->SetBluetoothModuleAdditionalName(name);
    });
}

void TKUL702AdditionalModemSettingsForm::Restore()
{
    if (!FOrigACSActive || !FKUL702ComPort)
        return;
    // Cleared first, so the snapshot is written back once.
    FOrigACSActive = false;
    const TKUL702CmdEConfigSettings *orig = FOrigAdditionalConfigSettings;
    WriteConfig([orig](TKUL702CmdEConfigSettings *cfg) {
        // Four values are put back. The Bluetooth name is not among them, so a changed name stays.
        cfg->SetOperatingMode(orig->OperatingMode());
        cfg->SetServiceInterfaceBaudSettings(orig->ServiceInterfaceBaudSettings());
        cfg->SetLPRSSettings(orig->LPRSSettings());
        cfg->SetBluetoothModuleMode(orig->BluetoothModuleMode());
    });
}

bool TKUL702AdditionalModemSettingsForm::RestoreQuestion()
{
    if (!FOrigACSActive || !FKUL702ComPort || !FRevertCheck->isChecked())
        return false;
    // Equal settings need no restore, so the user is not asked.
    if (FKUL702ComPort->AdditionalConfigSettings()->IsEqual(FOrigAdditionalConfigSettings))
        return false;
    // No is the default, so a plain Return keeps the present settings.
    return DialogService().MessageDlg(tr("The modem settings have been changed, restore the original settings?"),
                                      mtConfirmation, {mbYes, mbNo}, mbNo) == mrYes;
}

void TKUL702AdditionalModemSettingsForm::CancelHandling()
{
    if (FKUL702ComPort && FOrigACSActive && RestoreQuestion()) {
        // On Yes the dialog stays open until the old settings are written; PortListEnd then closes
        // it as rejected.
        FCancelSettingsAndExit = true;
        Restore();
        return;
    }
    done(QDialog::Rejected);
}

// False keeps the dialog open.
bool TKUL702AdditionalModemSettingsForm::CloseQuery(int r)
{
    // An accepted result closes without a question, since the work behind it is already finished.
    if (!FKUL702ComPort || r != QDialog::Rejected)
        return true;
    // The busy question comes first, and its answer is final: after a Yes the unsaved changes are
    // not asked about as well.
    if (FKUL702ComPort->IsDeviceBusy())
        return DialogService().MessageDlg(tr("Are you sure abort the current process?"), mtConfirmation,
                                          {mbYes, mbNo}) == mrYes;
    if (FAnySettingsChanged)
        return DialogService().MessageDlg(tr("The settings changed but not saved!") + QStringLiteral("\r\n") +
                                              tr("Are you sure exit whitout save the changed settings?"),
                                          mtConfirmation, {mbYes, mbCancel}) == mrYes;
    return true;
}

void TKUL702AdditionalModemSettingsForm::done(int r)
{
    // A dialog that is not shown has nothing to ask, and it keeps its handlers and its port list.
    if (!isVisible()) {
        QDialog::done(r);
        return;
    }
    // A refused close returns before anything is given back, so the dialog goes on working with
    // its port.
    if (!CloseQuery(r))
        return;
    // The port itself stays attached; showEvent installs the handlers again on the next use.
    RemoveHandlers();
    FCommunicationPortList = nullptr;
    WaitPanelClose();
    QDialog::done(r);
}

void TKUL702AdditionalModemSettingsForm::closeEvent(QCloseEvent *event)
{
    // The event is refused and the closing is left to done, so the restore offer and the questions
    // apply to the window's close button too.
    event->ignore();
    CancelHandling();
}

void TKUL702AdditionalModemSettingsForm::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape by rejecting the dialog directly, which skips the offer to
    // restore the settings.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelHandling();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- show

void TKUL702AdditionalModemSettingsForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show sent by the window system, for example on restoring the window, must not start
    // another first read.
    if (event->spontaneous())
        return;
    FPages->setCurrentWidget(FModemTab);
    // Closing removed the handlers; a port kept from the last use gets them again.
    InstallHandlers();
    RefreshAll();
    // Queued, so the read starts after the show event is finished. The wait panel appears only in
    // an active window, which the dialog is not yet during this event.
    QMetaObject::invokeMethod(this, [this] { StartFirstRead(); }, Qt::QueuedConnection);
}

void TKUL702AdditionalModemSettingsForm::StartFirstRead()
{
    // A busy engine is left alone. No first read then takes place, so there is no snapshot and
    // Cancel has nothing to restore.
    if (!FKUL702ComPort || !FCommPortConnected || !FKUL702ComPort->IsCommandEngineIdle())
        return;
    // A port name from an earlier switch to USB must not be taken for a result of this use.
    FSwitchToUsbSerialPortName.clear();
    FFirstReadSettings = true;
    Read();
}

void TKUL702AdditionalModemSettingsForm::Read()
{
    if (!FKUL702ComPort)
        return;
    // Set before sending, because the port's callbacks test it and clear it.
    FRefreshingProgress = true;
    FKUL702ComPort->SendReadFwVerAndStatusCmdToModem();
}

void TKUL702AdditionalModemSettingsForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The parent may be any widget inside a window, so window() is used to find the top-level one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && parentWidget())
        parentWidget()->window()->showMinimized();
}

// --- the outside operations

// Forced Bluetooth LE mode by CommunicationMode. Switching it off moves the
// port to the USB link, so only a port that is in that mode leaves it: a modem
// on its Bluetooth serial link stays there.
void TKUL702AdditionalModemSettingsForm::ApplyForcedBLEMode()
{
    // The port is used without a test here; both callers check it first.
    if (CommunicationMode() == 1)
        FKUL702ComPort->SetForcedBLEMode(true);
    else if (FKUL702ComPort->DevSubTypeID() == KUL702FormBLESubType)
        FKUL702ComPort->SetForcedBLEMode(false);
}

// Runs the event loop while the port is busy, at most aMs; false when it gave up
// or another wait runs.
bool TKUL702AdditionalModemSettingsForm::WaitWhilePortBusy(int32_t aMs)
{
    // The loop below delivers events, and one of them may lead back here. A nested wait would hold
    // up the outer one, so it is refused.
    if (FWaiting)
        return false;
    FWaiting = true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    auto check = [&] {
        // The port can be detached while the loop runs, so it is tested on each tick before it is
        // asked.
        if (!FKUL702ComPort || !FKUL702ComPort->IsDeviceBusy() || clock.elapsed() >= aMs)
            loop.quit();
    };
    connect(&tick, &QTimer::timeout, &loop, check);
    // A check every 10 ms, so a wait of 3000 ms makes up to about 300 of them. Between them the
    // loop serves the port's events, without which it could not become idle.
    tick.start(10);
    check();
    loop.exec();
    FWaiting = false;
    // Asked again after the loop: a wait that ran out of time leaves a busy port and gives false.
    return FKUL702ComPort && !FKUL702ComPort->IsDeviceBusy();
}

void TKUL702AdditionalModemSettingsForm::RefreshStatusSettingsFromModem(bool &aLPOnOffSt, bool &aRSOnOffSt)
{
    // A busy port or a running read skips the new request, and the caller gets the values the port
    // already holds. The same happens when the wait times out.
    if (FKUL702ComPort && !FRefreshingProgress && !FKUL702ComPort->IsDeviceBusy()) {
        FRefreshingProgress = true;
        ApplyForcedBLEMode();
        FKUL702ComPort->SendReadStatusCmdToModem();
        WaitWhilePortBusy(KUL702FormOutsideWaitMs);
        FRefreshingProgress = false;
        FForcedShowPrForm = false;
    }
    // The port may have gone during the wait. Both outputs then stay as the caller set them, so
    // the caller should give them a value beforehand.
    if (!FKUL702ComPort)
        return;
    LPRSSwitchStates(FKUL702ComPort->AdditionalConfigSettings()->LPRSSettings(), aLPOnOffSt, aRSOnOffSt);
}

void TKUL702AdditionalModemSettingsForm::LPRSSwitchStates(TKUL702LPRSMode aMode, bool &aLPOnOffSt, bool &aRSOnOffSt)
{
    // Both on gives true, true; RS only gives false, true; any other mode gives false, false. Loop
    // power without RS does not occur.
    aLPOnOffSt = aMode == kulLPRSMode_LoopPowerOnRSOn;
    aRSOnOffSt = aLPOnOffSt || aMode == kulLPRSMode_RSOnlyOn;
}

void TKUL702AdditionalModemSettingsForm::SetAndSendLPRSStateFromOut(bool aLPOnOffSt, bool aRSOnOffSt)
{
    // Returns without a sign when the port is busy, so the caller cannot take the states as sent.
    if (!FKUL702ComPort || FKUL702ComPort->IsDeviceBusy())
        return;
    ApplyForcedBLEMode();
    // The reverse of LPRSSwitchStates. There is no mode for loop power alone, so true, false also
    // switches RS on.
    const TKUL702LPRSMode lprs = aLPOnOffSt    ? kulLPRSMode_LoopPowerOnRSOn
                                 : !aRSOnOffSt ? kulLPRSMode_LoopPowerOffRSOff
                                               : kulLPRSMode_RSOnlyOn;
    const bool showing = isVisible();
    // A hidden dialog is not the active window, so the wait panel has to be forced. It is set
    // before WriteConfig, whose send may already trigger the port's callbacks.
    if (!showing)
        FForcedShowPrForm = true;
    WriteConfig([lprs](TKUL702CmdEConfigSettings *cfg) { cfg->SetLPRSSettings(lprs); });
    // Hidden, the call returns after the write has ended or the time is up. With the dialog
    // visible it returns at once and the port's callbacks do the rest.
    if (!showing) {
        WaitWhilePortBusy(KUL702FormOutsideWaitMs);
        FForcedShowPrForm = false;
    }
}
