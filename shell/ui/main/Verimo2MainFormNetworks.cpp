// The networks of the main window: creation and deletion with their node ids, the
// node log windows menu, and the answers to the network list and device list windows.

#include "Verimo2MainForm.h"

#include "AddNetworkForm.h"
#include "AddNetworkModemServices.h"
#include "ComEngine.h"
#include "DialogService.h"
#include "Format.h"
#include "HARTNetwork.h"
#include "LogForm.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "NodesListForms.h"
#include "OneDockedSettingsPersistent.h"
#include "OneNetworksNodeItem.h"

#include <QAction>
#include <QDateTime>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

namespace {

// Numbers in messages are formatted with invariant settings, so the texts do not vary with the
// user's regional settings.
QString Fmt(const QString &aFormat, std::initializer_list<TVarRec> aArgs)
{
    return Format(aFormat, aArgs, TFormatSettings::Invariant());
}

// Turns the stored default docking number into a dock area: 0 gives no area, 1 left, 2 right.
// Every other value, negative ones included, lands at the bottom, so an odd setting still yields a
// usable place.
Qt::DockWidgetArea NodeLogDockSite(int32_t aDefaultDocked)
{
    switch (aDefaultDocked) {
    case 0:
        return Qt::NoDockWidgetArea;
    case 1:
        return Qt::LeftDockWidgetArea;
    case 2:
        return Qt::RightDockWidgetArea;
    default:
        return Qt::BottomDockWidgetArea;
    }
}

// Translates the mode kept in the network settings into the engine's own enumeration. A mode
// without a case of its own is run as a serial port.
TComMode ComModeOf(TCommunicationMode aMode)
{
    switch (aMode) {
    case tComMode_Bluetooth:
        return tComM_BluetoothBLE;
    case tComMode_ModBusOverPlur:
        return tComM_PlurentaModBUSOverHART;
    default:
        return tComM_SerialPort;
    }
}

} // namespace

// ============================================================ look-ups

TOneNetworksNodeItem *TVerimo2_MainForm::NodeItemByID(int32_t aNodeID) const
{
    // Searches by id because an id is not a position: with ids 0, 1 and 2, deleting the first
    // network leaves id 2 at index 1.
    for (const auto &item : FNodeLists)
        if (item->NodeID() == aNodeID)
            return item.get();
    return nullptr;
}

TOneNetworksNodeItem *TVerimo2_MainForm::NodeItemByForm(const QObject *aForm) const
{
    // The test for an existing form comes first, so a null aForm can't match an item that has no
    // window.
    for (const auto &item : FNodeLists)
        if (item->NodeForm() && item->NodeForm() == aForm)
            return item.get();
    return nullptr;
}

TOneNetworksNodeItem *TVerimo2_MainForm::ActiveNodeItem() const
{
    QMdiSubWindow *sub = FMDIArea->currentSubWindow();
    // Closing a device list window hides it without destroying it, so the current sub-window may
    // be a hidden one, which does not count as active.
    if (!sub || sub->isHidden())
        return nullptr;
    return NodeItemByForm(sub->widget());
}

std::vector<TNodeLogFormEntry> TVerimo2_MainForm::NodeLogFormEntries() const
{
    // The entries are a snapshot in the order of FNodeLists. Their panel pointers are borrowed and
    // dangle once the network is deleted, so the result should be built anew for each use.
    std::vector<TNodeLogFormEntry> entries;
    for (const auto &item : FNodeLists) {
        TNodeLogFormEntry entry;
        entry.PortName = item->NodeCaption();
        entry.NodeEnabled = item->NodeEnabled();
        entry.LogFormOn = item->NodeLogFormVisible();
        entry.LogPanel = item->NodeLogFormDockPanel();
        entries.push_back(entry);
    }
    return entries;
}

// ============================================================ creation

bool TVerimo2_MainForm::AddNetwork()
{
    EnsureAddNetworkForm();
    // Passes while FNodeNums is 0 to 9; with ten networks present the user is told and nothing is
    // created.
    if (FNodeNums > MaxNodeNums - 1) {
        DialogService().MessageDlg(Fmt(tr("The maximum number of nodes: %d, you can not create more!"), {MaxNodeNums}),
                                   mtInformation, TMsgDlgButtons{mbOK});
        return false;
    }
    FCommunicationPortsList->SetDefaultCommPortName(FDefaultNetworkSettings->SelectedComPort());
    const QString firstFree = FCommunicationPortsList->GetFirstUnUsedComportName();
    FAddNetworkForm->SetSpecialDetectModeEnabledAndVisible(true);
    FAddNetworkForm->SetDefaultNetworkSettings(FDefaultNetworkSettings);
    FAddNetworkForm->RefreshNetworkSettings();
    FAddNetworkForm->SetSelectedComPort(firstFree);
    // Ids count up from 0, so -1 belongs to no network. The dialog is shared: each device list
    // window also receives it below as its settings dialog.
    FAddNetworkForm->SetNodeID(-1);
    // No network object exists up to this point, so cancelling, or accepting without a port, needs
    // no clean-up.
    if (FAddNetworkForm->exec() != QDialog::Accepted)
        return false;
    const QString port = FAddNetworkForm->SelectedComPort();
    if (port.isEmpty())
        return false;
    TNodeNetworkSettingsHolder *settings = FAddNetworkForm->AktNetworkSettings();

    FNodeLists.push_back(std::make_unique<TOneNetworksNodeItem>());
    // The raw pointer stays good when the vector grows, since only the unique_ptr moves and not
    // the item it owns.
    TOneNetworksNodeItem *item = FNodeLists.back().get();
    // The id comes from its own running counter and not from the number of networks. After adding
    // 0, 1 and 2 and deleting 1, FNodeNums is 2 but the next id is 3, so it can't collide with the
    // living id 2.
    item->SetNodeID(FNodeIDNums);
    item->SetNodeCaption(port);
    item->SetNodeEnabled(true);
    item->SetIndex(int32_t(FNodeLists.size()) - 1);
    const int32_t id = item->NodeID();

    // The device list window lives in a tab of the document area.
    auto *form = new TNodeListForm(nullptr, id);
    form->SetFormTitleComName(port);
    QMdiSubWindow *sub = FMDIArea->addSubWindow(form);
    // QMdiArea marks the sub-window it creates for deletion on close. That is switched off because
    // the item keeps a pointer to the form; FreeNetworkWindows deletes both.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    item->SetNodeForm(form);

    // Its log window, in a dock panel placed as stored for this port, else by default.
    auto *log = new TLogForm(this, false, id);
    log->setObjectName(QStringLiteral("NodeLogForm%1").arg(id));
    TOneDockedSettingsPersistent record;
    // Filled from the window's own bounds before the read, so the record holds a geometry even
    // when nothing is stored for this port.
    record.SetBoundsFromForm(log);
    const bool stored = TMainFormSettings::ReadNodeLogFormSettings(
        FSettings->SaveLoadSettingsFileName(), TMainFormSettings::NodeLogFormsSection, &record, port);
    item->SetNodeLogFormDockPanel(FSettings->CreateDockPanel(log, NodeLogDockSite(FSettings->NodeLogFormDefaultDocked()),
                                                             &record, !stored, FSettings->VisibleOnNodeLogForm()));

    // Its transport engine and HART network.
    auto engine = std::make_unique<TComEngine>();
    engine->SetComMode(ComModeOf(settings->SelectedCommunicationMode()));
    engine->SetPort(port);
    // Clamped before the cast: a cycle time of -5 would otherwise become a wait of 4294967291.
    engine->SetWaitTimeout(uint32_t(std::max(0, settings->CycleTime())));
    engine->SetGapTime(settings->GapTime());
    engine->SetPLModbusSettings(settings->ModBusSettings());
    // The port may have no list item behind it; the engine's DTR setting is then left as it was.
    if (TCommunicationPortListItem *listed = FAddNetworkForm->SelectedComPortListItem())
        engine->SetDTRChangeDisabled(listed->DisabledModemDTRChanged());
    // The log model belongs to the log window, while the engine outlives that window on deletion,
    // so FreeNetworkWindows detaches it first.
    engine->SetLogForm(log->LogModel());
    THARTNetwork *network = FStartup.NetworkFactory ? FStartup.NetworkFactory(nullptr, id) : new THARTNetwork(nullptr, id);
    network->SetDeviceIDPossibleZeroModeEnabled(FDevIDPossibleZeroModeOn);
    network->SetOnlyFirstDetect(false);
    // The network gets a plain pointer and the item takes ownership on the next line. The order
    // matters: after the move, engine.get() would be null. The move does not change the engine's
    // address.
    network->SetComEngine(engine.get());
    item->SetComEngine(std::move(engine));

    form->SetHartNetwork(network);
    form->SetLogForm(log);
    form->SetSystemLogForm(FMainLogForm);
    form->SetNodeSettingsDialog(FAddNetworkForm);
    form->SetDownloadAutomatikDeviceInfoTagAndMessage(true);
    form->SetDownloadDeviceStatusAutomatikATDShowDevicePrgWin(true);
    form->SetMyNodeNetworkSettings(settings);
    // The callbacks are bound before the window is shown, so nothing it reports from then on is
    // missed.
    BindNodeListForm(item);
    form->show();
    sub->show();

    FNodeokListForm->AddNode(id, port, true, 0, item->NodeStatus());
    SystemLog(Fmt(tr("Hálózat (Network) hozzáadva: Node [%0.2d], com port: %s"), {id, port}));
    // Must be raised before UpdateNetworkActions, which reads it: the tenth network disables
    // adding, the second brings up the tabs.
    ++FNodeNums;
    UpdateNetworkActions();
    ++FNodeIDNums;
    AddNodeLogMenuItem(item);
    return true;
}

// Passes what a device list window reports on to the network list, addressed by node id. The
// callbacks hold the main window and not the item, so they stay usable while the item is being
// taken apart.
void TVerimo2_MainForm::BindNodeListForm(TOneNetworksNodeItem *aItem)
{
    TNodeListForm *form = aItem->NodeForm();
    form->SetOnChangeNodeSettings([this](QObject *, const QString &oldPort, const QString &newPort, int32_t id) {
        FNodeokListForm->UpdateNodePortNevID(id, newPort);
        SystemLog(Fmt(tr("Node: Node [%0.2d], com port changed: %s to %s"), {id, oldPort, newPort}));
    });
    // Closing the window marks the network's row as disabled; the network itself stays.
    form->SetOnCloseNodeDeviceForm([this](QObject *, int32_t id) { FNodeokListForm->UpdateNodeEnabledStateID(id, false); });
    form->SetOnAddDeviceToNode([this](QObject *, int32_t nodeID, int32_t devID, const QString &name, const TDevice &,
                                      uint8_t count, const QString &status) {
        FNodeokListForm->UpdateNodeDeviceNumID(nodeID, count);
        FNodeokListForm->AddDeviceByNode(nodeID, devID, name, true, status, QDateTime::currentDateTime());
    });
    form->SetOnDeviceDetectEnd([this](QObject *, int32_t nodeID, int32_t) { FNodeokListForm->DelAllDeviceByNode(nodeID); });
    // The reverse of OnChangeDeviceCheckedState in ConnectNetworkListEvents: here the window's
    // state sets the tick, there the tick opens or closes the window.
    form->SetOnDeviceMeasWinChangeCheckedState([this](QObject *, int32_t nodeID, int32_t devID, bool checked) {
        FNodeokListForm->UpdateDeviceCheckedState(nodeID, devID, checked);
    });
}

void TVerimo2_MainForm::AddNodeLogMenuItem(TOneNetworksNodeItem *aItem)
{
    TNodeListForm *form = aItem->NodeForm();
    auto *entry = new QAction(aItem->NodeLogFormCaption(), NodeLogWindows1);
    // The entry carries the node id plus the base, so node 3 is stored as 1014.
    entry->setData(aItem->NodeID() + NodeLogMenuTagBase);
    entry->setCheckable(true);
    entry->setEnabled(form->IsLogWindowEnabled());
    entry->setChecked(form->IsLogWindowOn());
    // Connected to triggered and not toggled, so setting the check mark from code does not run the
    // handler.
    connect(entry, &QAction::triggered, this, [this, entry](bool checked) { OnOffNodeLogWindowsExecute(entry, checked); });
    NodeLogWindows1->addAction(entry);
    aItem->SetNodeLogFormMenuItem(entry);
}

// ============================================================ deletion

// The log panel (with its window), the device list window (with its HART network),
// then the engine: each goes before what it uses.
void TVerimo2_MainForm::FreeNetworkWindows(TOneNetworksNodeItem *aItem)
{
    // Taken out of the item into a local, so the engine survives the windows and goes last. The
    // log pointer is cleared because the log model disappears with the panel.
    std::unique_ptr<TComEngine> engine = aItem->TakeComEngine();
    if (engine)
        engine->SetLogForm(nullptr);
    if (QDockWidget *panel = aItem->NodeLogFormDockPanel()) {
        panel->close();
        delete panel;
    }
    if (TNodeListForm *form = aItem->NodeForm()) {
        // The parent has to be read before the form is deleted. It is deleted too only if it
        // really is an MDI sub-window, as a form placed elsewhere may have another parent.
        QWidget *holder = form->parentWidget();
        delete form;
        if (qobject_cast<QMdiSubWindow *>(holder))
            delete holder;
    }
    // Deleting the action also removes it from the log windows menu; a null pointer is harmless
    // here.
    delete aItem->NodeLogFormMenuItem();
    // The HART network used this engine through a plain pointer, so the engine may go only now.
    engine.reset();
}

bool TVerimo2_MainForm::DeleteNetwork(int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= int32_t(FNodeLists.size()))
        return false;
    // The item leaves the vector before its windows are destroyed, so a look-up made during the
    // teardown no longer finds it; the local pointer keeps it alive until the return.
    std::unique_ptr<TOneNetworksNodeItem> item = std::move(FNodeLists[size_t(aIndex)]);
    FNodeLists.erase(FNodeLists.begin() + aIndex);
    if (!item->NodeForm()) {
        FreeNetworkWindows(item.get());
        return false;
    }
    const int32_t id = item->NodeID();
    QString port;
    // The port can have been changed since the network was added, so the current settings are
    // asked first; the caption given at creation is the fallback.
    if (TNodeNetworkSettingsHolder *settings = item->NodeForm()->MyNodeNetworkSettings())
        port = settings->SelectedComPort();
    if (port.isEmpty())
        port = item->NodeCaption();
    // The result only selects the log message below: the port is named there if the port list
    // accepted the change.
    const bool listed = FCommunicationPortsList->SetComportNameUsedState(port, false);
    item->SetNodeLogFormVisible(false);
    FreeNetworkWindows(item.get());
    // The row is removed after the windows, so a callback fired while they close still meets its
    // row.
    FNodeokListForm->DelNodeID(id);
    if (FNodeNums > 0)
        --FNodeNums;
    // Numbering restarts at 0 only when no network is left, as no living id can then be repeated.
    if (FNodeNums == 0)
        FNodeIDNums = 0;
    UpdateNetworkActions();
    if (listed)
        SystemLog(Fmt(tr("Network delete: Node [%0.2d], com port is free again (%s)."), {id, port}));
    else
        SystemLog(Fmt(tr("Network delete: Node [%0.2d], com port is free again."), {id}));
    return true;
}

bool TVerimo2_MainForm::DeleteNetworkByNodeID(int32_t aNodeID)
{
    // Returns straight after deleting, since the erase shifts the later entries and the loop must
    // not go on with them.
    for (size_t i = 0; i < FNodeLists.size(); ++i)
        if (FNodeLists[i]->NodeID() == aNodeID)
            return DeleteNetwork(int32_t(i));
    return false;
}

void TVerimo2_MainForm::DeleteAllNetworks()
{
    // Each call erases the first entry even when it returns false, so the loop ends. The counters
    // are set to zero afterwards whatever the single deletions did to them.
    while (!FNodeLists.empty())
        DeleteNetwork(0);
    FNodeNums = 0;
    UpdateNetworkActions();
    FNodeIDNums = 0;
}

// Derives the state of the network actions from FNodeNums, so it has to be called after every
// change of that counter.
void TVerimo2_MainForm::UpdateNetworkActions()
{
    const bool any = FNodeNums > 0;
    MainFormAction_DetectStartAllNode->setEnabled(any);
    MainFormAction_AddNetwork->setEnabled(FNodeNums != MaxNodeNums);
    MainFormAction_DelNetwork->setEnabled(any);
    MainFormAction_DelAllNetwork->setEnabled(any);
    MainFormAction_TryConnect->setEnabled(any);
    MainFormAction_Disconnect->setEnabled(MainFormAction_TryConnect->isEnabled());
    // The tab bar is looked up as a direct child of the area and may be absent. It is shown from
    // two networks on, since a single document needs no tabs.
    if (auto *tabs = FMDIArea->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        tabs->setVisible(FNodeNums >= 2);
}

// ============================================================ network list window

void TVerimo2_MainForm::ConnectNetworkListEvents()
{
    TNodeokListForm *list = FNodeokListForm;
    // Network ticks only show and hide windows, which the tabbed area does not do.
    list->OnChangeNodeCheckedState = [](QObject *, int32_t, bool) {};
    list->OnChangeDeviceCheckedState = [this](QObject *, int32_t nodeID, int32_t devID, bool checked) {
        // An id without a network or window is ignored, as the list and the networks are separate
        // stores.
        if (TOneNetworksNodeItem *item = NodeItemByID(nodeID); item && item->NodeForm())
            item->NodeForm()->MeasWindowOnOFF(devID, checked);
    };
    list->OnDBClickATNodeItem = [this](QObject *, int32_t nodeID) {
        if (TOneNetworksNodeItem *item = NodeItemByID(nodeID); item && item->NodeForm()) {
            item->NodeForm()->FormMutat();
            if (auto *sub = qobject_cast<QMdiSubWindow *>(item->NodeForm()->parentWidget()))
                FMDIArea->setActiveSubWindow(sub);
        }
    };
    list->OnDBClickATDeviceItem = [](QObject *, int32_t, int32_t) {};
    // This step only asks; the answer goes back through allow. The network itself is deleted in
    // OnNodeItemDeletedComplete.
    list->OnNodeItemDelete = [this](QObject *, int32_t nodeID, bool &allow) {
        allow = AskYesNo(Fmt(tr("Are you sure you want to delete %0.2d Node?"), {nodeID}));
    };
    list->OnNodeItemDeletedComplete = [this](QObject *, int32_t nodeID) { DeleteNetworkByNodeID(nodeID); };
    list->OnNodeAllItemDelete = [this](QObject *, bool &allow) {
        allow = AskYesNo(tr("Are you sure you want to delete all the Node?"));
    };
    list->OnNodeSelectedItemDelete = [this](QObject *, bool &allow) {
        allow = AskYesNo(tr("Are you sure you want to delete all selected Node?"));
    };
    list->OnDeviceItemDelete = [](QObject *, int32_t, int32_t, bool &) {};
    // Goes through the action and not straight to AddNetwork, so the list obeys the same enabled
    // state as the menu, including the limit of ten.
    list->OnAddNetwork = [this](QObject *) {
        if (MainFormAction_AddNetwork->isEnabled())
            MainFormAction_AddNetwork->trigger();
    };
    list->OnClose = [this](QObject *) { MainFormAction_ProjectWindowShowHide->setChecked(false); };
}

// ============================================================ modem services

int32_t TVerimo2_MainForm::MoreModemSettingsClick(QObject *Sender, QString &aPort, int32_t aMode)
{
    return FModemServices->MoreModemSettingsClick(Sender, aPort, aMode);
}

bool TVerimo2_MainForm::MoreModemSettingsSendCmd(QObject *Sender, const QString &aPort, int32_t aMode, bool aLP, bool aRS)
{
    return FModemServices->MoreModemSettingsSendCmd(Sender, aPort, aMode, aLP, aRS);
}

// The two states come back through aLP and aRS; the return value is the service's own result.
bool TVerimo2_MainForm::MoreModemSettingsRefreshStatus(QObject *Sender, const QString &aPort, int32_t aMode, bool &aLP,
                                                       bool &aRS)
{
    return FModemServices->MoreModemSettingsRefreshStatus(Sender, aPort, aMode, aLP, aRS);
}
