/*
 * Serves the modem events of the add-network form through one modem settings dialog that is
 * created at the first request and reused. A request first has its sender and port name checked,
 * then BeginService prepares the dialog, the dialog does the work on its port, and EndService
 * switches its logging off again. The port object stays with the dialog between requests, and so
 * does the form last served, which SettingsStatusChanged uses to carry switch states back.
 * ReleaseModemPort, tied to the form's after-close event, is what finally detaches the port.
 */
#include "AddNetworkModemServices.h"

#include "AddNetworkForm.h"
#include "CommPortListHolder.h"
#include "KUL702AdditionalModemSettingsForms.h"
#include "NodeNetworkSettingsHolder.h"

#include <QWidget>

TAddNetworkModemServices::TAddNetworkModemServices(QWidget *aDialogOwner, TCommunicationPortList *aPortList)
    : QObject(aDialogOwner), FDialogOwner(aDialogOwner), FPortList(aPortList)
{
}

void TAddNetworkModemServices::Connect(TAddNetworkForm *aForm)
{
    // The handlers capture this object by plain pointer, so it must live as long as the form can
    // still raise them.
    aForm->SetOnClickMoreModemSettingsGomb(
        [this](QObject *s, QString &port, int32_t mode) { return MoreModemSettingsClick(s, port, mode); });
    aForm->SetOnMoreModemSettingsSendCmd([this](QObject *s, const QString &port, int32_t mode, bool lp, bool rs) {
        return MoreModemSettingsSendCmd(s, port, mode, lp, rs);
    });
    aForm->SetOnMoreModemSettingsRefreshStatus(
        [this](QObject *s, const QString &port, int32_t mode, bool &lp, bool &rs) {
            return MoreModemSettingsRefreshStatus(s, port, mode, lp, rs);
        });
    aForm->SetOnAfterClosedForm([this](QObject *, TCloseAction &) { ReleaseModemPort(); });
}

void TAddNetworkModemServices::ReleaseModemPort()
{
    if (!FModemForm || !FModemForm->ComPortKUL702())
        return;
    // Mode 1 is the Bluetooth LE case. Its link has to be closed while the dialog still holds the
    // port object, because the line below drops that pointer.
    if (FModemForm->CommunicationMode() == 1)
        FModemForm->ComPortKUL702()->CloseForcedBLEConnection(false);
    FModemForm->SetComPortKUL702(nullptr);
}

TAddNetworkForm *TAddNetworkModemServices::FormOf(QObject *Sender, const QString &aPort) const
{
    // A sender of another class and an empty port name both give null, and the callers then leave
    // before the modem dialog is created or changed.
    auto *form = qobject_cast<TAddNetworkForm *>(Sender);
    return form && !aPort.isEmpty() ? form : nullptr;
}

void TAddNetworkModemServices::BeginService(TAddNetworkForm *aForm, int32_t aMode)
{
    FForm = aForm;
    FSelectedNodeID = aForm->NodeID();
    if (!FModemForm)
        FModemForm = new TKUL702AdditionalModemSettingsForm(FDialogOwner);
    // Set again for each service because EndService clears it. Lines are dropped while the node id
    // is -1, since there is no network to log them under.
    FModemForm->SetOnLogMsgEvent([this](QObject *, const QString &aClass, const QString &aText, int32_t) {
        if (OnNetworkLog && FSelectedNodeID != -1)
            OnNetworkLog(FSelectedNodeID, aClass, aText);
    });
    FModemForm->SetOnSettingsStatusChangedEvent([this](QObject *) { SettingsStatusChanged(); });
    FModemForm->SetEnabledAutoCheckAndSetDevSubTypeID(true);
    FModemForm->SetCommunicationMode(aMode);
}

void TAddNetworkModemServices::EndService()
{
    // Only the logging is undone. The status handler and the port stay in place, so a later status
    // change can still reach the form.
    FModemForm->SetOnLogMsgEvent(nullptr);
    FModemForm->SetLogMsgOnMode(TLogMsg_Off);
}

// The selected network's port object when one is open, then the port name.
void TAddNetworkModemServices::AttachPort(const QString &aPort)
{
    FModemForm->SetCommunicationPortList(FPortList);
    // With node id -1, no callback or no open network found, the dialog's port object is left as
    // it was and only the name below is set.
    if (FSelectedNodeID != -1 && OnFindNetworkPort)
        if (TKUL702ComPort *port = OnFindNetworkPort(FSelectedNodeID))
            FModemForm->SetComPortKUL702(port);
    FModemForm->SetComPortName(aPort);
}

int32_t TAddNetworkModemServices::MoreModemSettingsClick(QObject *Sender, QString &aPort, int32_t aMode)
{
    TAddNetworkForm *form = FormOf(Sender, aPort);
    if (!form)
        return -1;
    BeginService(form, aMode);
    AttachPort(aPort);
    // Stays -1 on Cancel, and aPort is then untouched. If the dialog is accepted and reports a USB
    // port COM3, the answer is 2 and aPort becomes COM3; if it reports none, the answer is 0 and
    // aPort takes the dialog's own port name.
    int32_t answer = -1;
    if (FModemForm->exec() == QDialog::Accepted) {
        const QString usb = FModemForm->GetSwitchedToUsbSerialPortName();
        answer = usb.isEmpty() ? 0 : 2;
        aPort = usb.isEmpty() ? FModemForm->ComPortName() : usb;
    }
    // Done after Cancel as well, so the form's switches match the settings held by the port
    // however the dialog ended.
    SettingsStatusChanged();
    TKUL702ComPort *port = FModemForm->ComPortKUL702();
    if (port && FModemForm->CommunicationMode() == 1 && !form->isVisible())
        port->CloseForcedBLEConnection(false);
    // The mode may have changed in the dialog, so it is written to the form's working copy before
    // the form is told to refresh.
    if (port && port->IsBLEModulType() && form->isVisible()) {
        form->AktNetworkSettings()->SetSelectedCommunicationMode(TCommunicationMode(port->CommunicationMode()));
        form->RefreshAllNetworkSettingsFromOut();
    }
    EndService();
    return answer;
}

bool TAddNetworkModemServices::MoreModemSettingsSendCmd(QObject *Sender, const QString &aPort, int32_t aMode,
                                                        bool aLP, bool aRS)
{
    TAddNetworkForm *form = FormOf(Sender, aPort);
    if (!form)
        return false;
    BeginService(form, aMode);
    AttachPort(aPort);
    FModemForm->SetAndSendLPRSStateFromOut(aLP, aRS);
    TKUL702ComPort *port = FModemForm->ComPortKUL702();
    if (port && FModemForm->CommunicationMode() == 1 && !form->isVisible())
        port->CloseForcedBLEConnection(true);
    EndService();
    return true;
}

bool TAddNetworkModemServices::MoreModemSettingsRefreshStatus(QObject *Sender, const QString &aPort, int32_t aMode,
                                                              bool &aLP, bool &aRS)
{
    TAddNetworkForm *form = FormOf(Sender, aPort);
    if (!form || FRefreshActive)
        return false;
    // Guards against re-entry: a second status request arriving during this one returns false and
    // leaves aLP and aRS unchanged. The code below has no early return, so the flag is always
    // cleared at the end.
    FRefreshActive = true;
    BeginService(form, aMode);
    FModemForm->SetCommunicationPortList(FPortList);
    TKUL702ComPort *port = FModemForm->ComPortKUL702();
    // When the dialog is already refreshing and has a port, the states come from the settings that
    // port holds, and no second read is started.
    if (FModemForm->RefreshingProgress() && port) {
        TKUL702AdditionalModemSettingsForm::LPRSSwitchStates(port->AdditionalConfigSettings()->LPRSSettings(), aLP,
                                                             aRS);
    } else {
        AttachPort(aPort);
        FModemForm->RefreshStatusSettingsFromModem(aLP, aRS);
    }
    EndService();
    FRefreshActive = false;
    return true;
}

// Reached from the dialog's status event and directly after the dialog closes. FForm is a guarded
// pointer, so a destroyed form reads as null and is skipped like a hidden one. The form's switches
// are set without sending, so this cannot set off a new command.
void TAddNetworkModemServices::SettingsStatusChanged()
{
    TKUL702ComPort *port = FModemForm ? FModemForm->ComPortKUL702() : nullptr;
    if (!port || !FForm || !FForm->isVisible())
        return;
    bool lp = false, rs = false;
    TKUL702AdditionalModemSettingsForm::LPRSSwitchStates(port->AdditionalConfigSettings()->LPRSSettings(), lp, rs);
    FForm->UpadateRSLPButtonsStates(lp, rs);
}
