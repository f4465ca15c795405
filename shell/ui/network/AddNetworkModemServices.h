#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class TAddNetworkForm;
class TCommunicationPortList;
class TKUL702AdditionalModemSettingsForm;
class TKUL702ComPort;

// The modem services of the add-network dialog: "Further modem settings...",
// the loop power and RS switches and their status read, all through one modem
// settings dialog kept for the program's life. The main window owns it and
// answers which port object an open network holds.
class TAddNetworkModemServices : public QObject
{
    Q_OBJECT
public:
    // aDialogOwner owns the modem dialog once it is needed.
    TAddNetworkModemServices(QWidget *aDialogOwner, TCommunicationPortList *aPortList);

    // Sets the add-network dialog's three modem events to these services, and
    // its after-close event to ReleaseModemPort.
    void Connect(TAddNetworkForm *aForm);
    // The modem dialog lets go of its port (a Bluetooth LE link closes first),
    // so a network's port gets its own handlers back.
    void ReleaseModemPort();

    // The transport port object of the network with the node id; none when no
    // such network is open.
    std::function<TKUL702ComPort *(int32_t aNodeID)> OnFindNetworkPort;
    // A log line of the modem dialog for the network with the node id.
    std::function<void(int32_t aNodeID, const QString &aClass, const QString &aText)> OnNetworkLog;

    // Created on first use.
    TKUL702AdditionalModemSettingsForm *ModemForm() const { return FModemForm; }

    // -1 Cancel, 0 OK, 2 OK after a switch back to USB (aPort then names the USB port).
    int32_t MoreModemSettingsClick(QObject *Sender, QString &aPort, int32_t aMode);
    bool MoreModemSettingsSendCmd(QObject *Sender, const QString &aPort, int32_t aMode, bool aLP, bool aRS);
    bool MoreModemSettingsRefreshStatus(QObject *Sender, const QString &aPort, int32_t aMode, bool &aLP, bool &aRS);

private:
    TAddNetworkForm *FormOf(QObject *Sender, const QString &aPort) const;
    void BeginService(TAddNetworkForm *aForm, int32_t aMode);
    void EndService();
    void AttachPort(const QString &aPort);
    void SettingsStatusChanged();

    QWidget *FDialogOwner;
    QPointer<TCommunicationPortList> FPortList;
    QPointer<TAddNetworkForm> FForm;
    TKUL702AdditionalModemSettingsForm *FModemForm = nullptr; // child of FDialogOwner
    int32_t FSelectedNodeID = -1;
    bool FRefreshActive = false;
};
