/*
 * Keeps a flat list of records (one root, the networks and their devices) and shows it either as a
 * tree with tick boxes or as a plain list of networks. Calls from the owner find a record by ID,
 * change it and then bring the widgets into line. A user's tick goes the other way: a change
 * handler finds the record behind the widget item, ApplyNodeTick stores the tick, and a callback
 * tells the owner. Removal marks records and drops their tree nodes before the marked ones are
 * erased. Signal blockers and the two flags FTreeHandlersOn and FSettingRoot stop changes made by
 * code from being taken for the user's.
 */
#include "NodesListForms.h"

#include "ShellPictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int NodesListIndexRole = Qt::UserRole + 1; // the item's running number

// aImage indexes the table directly, so it must be 0 for the root, 1 for a network or 2 for a
// device.
QIcon NodesListIcon(int aImage)
{
    static const char *const names[] = {":/shell/HostPC.svg", ":/shell/Network.svg", ":/shell/Device.svg"};
    return QIcon(QString::fromLatin1(names[aImage]));
}
} // namespace

// The order matters: the widgets and menu must exist before the action and the view mode are set.
// Qt::Window makes this a window of its own even when it has an owner widget.
TNodeokListForm::TNodeokListForm(QWidget *AOwner, bool aTreeViewMode) : QWidget(AOwner, Qt::Window)
{
    ShellInitPictures();
    setWindowTitle(tr("Network list"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    resize(270, 433); // wide enough for "Network 01 [ttyUSB0]" and its devices
    BuildWidgets();
    BuildMenu();
    // The owner switches this action on through SetAddNetworkMenuEnabled; UpdatePopupStates leaves
    // it alone.
    FAddNetwork->setEnabled(false);
    FTreeViewRootName = tr("HOST PC");
    // The root must be the first item added and must stay in the list: the rest of the class
    // reaches it as FVirtualItemsLista.front() without testing for an empty list. The deleting
    // methods therefore pass over it.
    TItem *root = AddItem(TItemTipusok::t_Root, FTreeViewRootName);
    root->tv_item_id = NewTreeNode(nullptr, *root, 0, true);
    FTreeHandlersOn = true;
    SetTreeViewModActive(aTreeViewMode);
}

TNodeokListForm::~TNodeokListForm() = default;

void TNodeokListForm::BuildWidgets()
{
    FGroupBox = new QGroupBox(tr("Network list"), this);
    NodeokTreeView = new QTreeWidget(FGroupBox);
    NodeokTreeView->setHeaderHidden(true);
    NodeokTreeView->setIndentation(21);
    // Captions are never cut short: the tree scrolls sideways instead.
    NodeokTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Stretching would override the resize mode of the last section, and the only column here is
    // the last one.
    NodeokTreeView->header()->setStretchLastSection(false);
    NodeokTreeView->setTextElideMode(Qt::ElideNone);
    NodeokTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NodeokTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    NodeokTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    NodeokListView = new QTreeWidget(FGroupBox);
    NodeokListView->setRootIsDecorated(false);
    NodeokListView->setHeaderLabels({tr("No."), tr("Port"), tr("Device Num."), tr("Status")});
    NodeokListView->setColumnWidth(0, 110); // the tick box and "Network 01"
    NodeokListView->setColumnWidth(1, 55);
    NodeokListView->setColumnWidth(2, 90);
    NodeokListView->header()->setMinimumSectionSize(40);
    NodeokListView->header()->setStretchLastSection(true);
    NodeokListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NodeokListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    NodeokListView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *box = new QVBoxLayout(FGroupBox);
    box->addWidget(NodeokTreeView);
    box->addWidget(NodeokListView);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(FGroupBox);

    // These handlers are connected before the root item exists. TreeItemChanged and
    // TreeExpansionChanged stay idle until the constructor sets FTreeHandlersOn.
    connect(NodeokTreeView, &QTreeWidget::itemChanged, this, &TNodeokListForm::TreeItemChanged);
    connect(NodeokTreeView, &QTreeWidget::currentItemChanged, this, &TNodeokListForm::TreeCurrentChanged);
    connect(NodeokTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *n, int) { TreeDoubleClicked(n); });
    connect(NodeokTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { TreeExpansionChanged(n, true); });
    connect(NodeokTreeView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *n) { TreeExpansionChanged(n, false); });
    connect(NodeokListView, &QTreeWidget::itemChanged, this, &TNodeokListForm::ListItemChanged);
    connect(NodeokListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *r, int) { ListDoubleClicked(r); });
}

void TNodeokListForm::BuildMenu()
{
    NodeokListPopupmenu = new QMenu(this);
    FAddNetwork = NodeokListPopupmenu->addAction(tr("Add network"));
    NodeokListPopupmenu->addSeparator();
    FDelNetwork = NodeokListPopupmenu->addAction(tr("Del network"));
    FDelAllNetwork = NodeokListPopupmenu->addAction(tr("Del all network"));
    FDelSelectedNetwork = NodeokListPopupmenu->addAction(tr("Del selected network"));
    NodeokListPopupmenu->addSeparator();
    FShowAllNetwork = NodeokListPopupmenu->addAction(tr("Show all network"));
    FHideAll = NodeokListPopupmenu->addAction(tr("Hide all"));
    // The callback is looked up at each click, so the owner may set or replace it after the form
    // is built.
    connect(FAddNetwork, &QAction::triggered, this, [this] {
        if (OnAddNetwork)
            OnAddNetwork(this);
    });
    connect(FDelNetwork, &QAction::triggered, this, &TNodeokListForm::DelSelectedTreeNetwork);
    connect(FDelAllNetwork, &QAction::triggered, this, &TNodeokListForm::DelAllNetworkCommand);
    connect(FDelSelectedNetwork, &QAction::triggered, this, &TNodeokListForm::DelTickedNetworks);
    connect(FShowAllNetwork, &QAction::triggered, this, &TNodeokListForm::ShowAllNetwork);
    connect(FHideAll, &QAction::triggered, this, &TNodeokListForm::HideAll);
    // One menu serves both views, so its actions are set for the current mode just before it
    // opens. The position arrives in viewport coordinates, hence the mapping from the viewport and
    // not from the view.
    auto popup = [this](QTreeWidget *view, const QPoint &pos) {
        UpdatePopupStates();
        NodeokListPopupmenu->popup(view->viewport()->mapToGlobal(pos));
    };
    connect(NodeokTreeView, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &p) { popup(NodeokTreeView, p); });
    connect(NodeokListView, &QWidget::customContextMenuRequested, this, [=, this](const QPoint &p) { popup(NodeokListView, p); });
}

// ID 3 on port ttyUSB0 gives "Network 03 [ttyUSB0]". ListRowCaption cuts this text at the bracket,
// so the two formats must change together.
QString TNodeokListForm::NodeCaption(int32_t aID, const QString &aPort)
{
    return QStringLiteral("Network") + QString::asprintf(" %02d [", aID) + aPort + QLatin1Char(']');
}

// Device IDs count from zero but are shown from one: ID 0 with the name "Pump" gives "1 [Pump]".
QString TNodeokListForm::DeviceCaption(int32_t aID, const QString &aName)
{
    return QString::number(aID + 1) + QStringLiteral(" [") + aName + QLatin1Char(']');
}

// Takes the part before the first '[': "Network 03 [ttyUSB0]" has it at position 11, so the first
// 11 characters are kept and trimmed to "Network 03". Without a '[' and a later ']' the result is
// empty.
QString TNodeokListForm::ListRowCaption(const QString &aNodeCaption)
{
    const qsizetype open = aNodeCaption.indexOf(QLatin1Char('['));
    if (open < 0 || aNodeCaption.indexOf(QLatin1Char(']'), open) < 0)
        return {};
    return aNodeCaption.left(open).trimmed();
}

// Only swaps which view is visible. Ticks made in the other view are carried over by ToggleMode,
// not here.
void TNodeokListForm::SetTreeViewModActive(bool Value)
{
    FListViewOrTreeViewMode = Value;
    NodeokTreeView->setVisible(Value);
    NodeokListView->setVisible(!Value);
}

void TNodeokListForm::SetTreeViewRootName(const QString &Value)
{
    FTreeViewRootName = Value;
    TItem &root = *FVirtualItemsLista.front();
    root.item_caption_id = Value;
    if (root.tv_item_id)
        root.tv_item_id->setText(0, Value);
}

bool TNodeokListForm::AddNetworkMenuEnabled() const { return FAddNetwork->isEnabled(); }
void TNodeokListForm::SetAddNetworkMenuEnabled(bool Value) { FAddNetwork->setEnabled(Value); }

// The caller must fill in node or dev straight away, because the lookups dereference them by item
// type. The list holds pointers, so the returned item stays put when the list grows and is valid
// until RemoveMarked erases it.
TNodeokListForm::TItem *TNodeokListForm::AddItem(TItemTipusok aType, const QString &aCaption)
{
    auto item = std::make_unique<TItem>();
    item->item_type = aType;
    item->item_caption_id = aCaption;
    item->index = FIndex++;
    FVirtualItemsLista.push_back(std::move(item));
    return FVirtualItemsLista.back().get();
}

// Returns the first match, so a network ID should be used once. Items marked for removal count as
// gone, which lets a callback run between marking and erasing without finding them.
TNodeokListForm::TItem *TNodeokListForm::FindNode(int32_t aNodeID) const
{
    for (const auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Node && !it->torlendo_elem && it->node->ID == aNodeID)
            return it.get();
    return nullptr;
}

// A device is found only while its network can be found too.
TNodeokListForm::TItem *TNodeokListForm::FindDevice(int32_t aNodeID, int32_t aDevID) const
{
    if (!FindNode(aNodeID))
        return nullptr;
    for (const auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Device && !it->torlendo_elem && it->dev->NodeID == aNodeID &&
            it->dev->ID == aDevID)
            return it.get();
    return nullptr;
}

TNodeokListForm::TItem *TNodeokListForm::ItemOfTreeNode(const QTreeWidgetItem *aNode) const
{
    // Items without a tree node hold a null handle, so a null argument would otherwise match the
    // first of them.
    if (!aNode)
        return nullptr;
    for (const auto &it : FVirtualItemsLista)
        if (it->tv_item_id == aNode)
            return it.get();
    return nullptr;
}

// Rows are matched by the running number stored in them, not by position, since positions shift
// whenever the list is rebuilt. The type test keeps the result to networks, so callers may use
// item->node freely.
TNodeokListForm::TItem *TNodeokListForm::ItemOfListRow(const QTreeWidgetItem *aRow) const
{
    if (!aRow)
        return nullptr;
    const uint16_t index = aRow->data(0, NodesListIndexRole).value<uint16_t>();
    for (const auto &it : FVirtualItemsLista)
        if (it->index == index && it->item_type == TItemTipusok::t_Node)
            return it.get();
    return nullptr;
}

QTreeWidgetItem *TNodeokListForm::NewTreeNode(QTreeWidgetItem *aParent, const TItem &aItem, int aImage, bool aChecked)
{
    // Setting the text and the tick would emit itemChanged before the caller has stored the new
    // handle in the item. The tree owns the node; the item only keeps a pointer to it.
    const QSignalBlocker block(NodeokTreeView);
    auto *node = aParent ? new QTreeWidgetItem(aParent) : new QTreeWidgetItem(NodeokTreeView);
    node->setText(0, aItem.item_caption_id);
    node->setIcon(0, NodesListIcon(aImage));
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    node->setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
    node->setData(0, NodesListIndexRole, aItem.index);
    return node;
}

// Must run before the record is erased. The handle is copied first because the loop clears aItem's
// own handle as well, and the loop has to finish before the delete, since it climbs through the
// parents of nodes that are about to be freed.
void TNodeokListForm::DeleteTreeNode(TItem &aItem)
{
    QTreeWidgetItem *node = aItem.tv_item_id;
    if (!node)
        return;
    // Qt frees the children with the node: forget their handles too.
    for (auto &it : FVirtualItemsLista)
        for (QTreeWidgetItem *p = it->tv_item_id; p; p = p->parent())
            if (p == node) {
                it->tv_item_id = nullptr;
                break;
            }
    // Deleting the current node moves the current item, and TreeCurrentChanged would then put a
    // question to the owner about a node the user never chose.
    const QSignalBlocker block(NodeokTreeView);
    delete node;
}

// The caption is built here from the ID and port, whatever the given record holds in NodeCaption.
// DeviceNum is taken as given.
void TNodeokListForm::AddNode(const TNodeType &one_node)
{
    const QString caption = NodeCaption(one_node.ID, one_node.ComportNev);
    TItem *item = AddItem(TItemTipusok::t_Node, caption);
    item->node = std::make_unique<TNodeType>(one_node);
    item->node->NodeCaption = caption;
    item->node->expanded = false;
    ++FNodesNum;
    item->tv_item_id = NewTreeNode(FVirtualItemsLista.front()->tv_item_id, *item, 1, one_node.Enabled_stat);
    item->tv_item_id->setExpanded(false);
    RebuildListView();
    // Each added network opens the root again, even if the user had folded it up.
    FVirtualItemsLista.front()->tv_item_id->setExpanded(true);
}

void TNodeokListForm::AddNode(int32_t Node_ID, const QString &ComportNev, bool EnNode, int32_t DevNum,
                              const QString &status_str)
{
    TNodeType n;
    n.ID = Node_ID;
    n.ComportNev = ComportNev;
    n.Enabled_stat = EnNode;
    n.DeviceNum = DevNum;
    n.status = status_str;
    AddNode(n);
}

void TNodeokListForm::RefreshListRow(const TItem &aNode)
{
    // An index of -1 means the network has no row at the moment.
    if (aNode.item_index_lv < 0 || aNode.item_index_lv >= NodeokListView->topLevelItemCount())
        return;
    // With signals on, a changed caption in column 0 would reach ListItemChanged while the box
    // still shows the old tick, and that old tick would be written back over the record.
    const QSignalBlocker block(NodeokListView);
    QTreeWidgetItem *row = NodeokListView->topLevelItem(aNode.item_index_lv);
    row->setText(0, ListRowCaption(aNode.node->NodeCaption));
    row->setText(1, aNode.node->ComportNev);
    row->setText(2, QString::number(aNode.node->DeviceNum));
    row->setText(3, aNode.node->status);
    row->setCheckState(0, aNode.node->Enabled_stat ? Qt::Checked : Qt::Unchecked);
}

// One row per network not marked for removal, in model order; each network
// remembers its row.
void TNodeokListForm::RebuildListView()
{
    // The rows are rebuilt whole because a removal shifts the positions after it: with three
    // networks, deleting the second moves the third from row 2 to row 1. Clearing also drops the
    // current row, so nothing is selected afterwards.
    const QSignalBlocker block(NodeokListView);
    NodeokListView->clear();
    for (const auto &it : FVirtualItemsLista) {
        it->item_index_lv = -1;
        if (it->item_type != TItemTipusok::t_Node || it->torlendo_elem)
            continue;
        auto *row = new QTreeWidgetItem(NodeokListView);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setData(0, NodesListIndexRole, it->index);
        // The position must be stored before RefreshListRow, which finds the row through it.
        it->item_index_lv = NodeokListView->indexOfTopLevelItem(row);
        RefreshListRow(*it);
    }
}

// Replaces the whole record except for the expansion, which belongs to the view and not to the
// caller. The caption is rebuilt from the new ID and port.
bool TNodeokListForm::UpdateNodeID(int32_t ID, const TNodeType &one_node)
{
    TItem *item = FindNode(ID);
    if (!item)
        return false;
    const bool expanded = item->node->expanded;
    *item->node = one_node;
    item->node->expanded = expanded;
    item->node->NodeCaption = NodeCaption(one_node.ID, one_node.ComportNev);
    item->item_caption_id = item->node->NodeCaption;
    RefreshListRow(*item);
    if (item->tv_item_id) {
        const QSignalBlocker block(NodeokTreeView);
        item->tv_item_id->setText(0, item->item_caption_id);
        item->tv_item_id->setCheckState(0, one_node.Enabled_stat ? Qt::Checked : Qt::Unchecked);
    }
    // The tick was set with signals blocked, so TreeItemChanged did not recount the networks.
    CountLevel1AndSetRoot();
    return true;
}

// The ID serves both as the key and as the ID of the new record, so this form leaves the number
// alone.
bool TNodeokListForm::UpdateNodeID(int32_t ID, const QString &ComportNev, bool EnNode, int32_t DevNum,
                                   const QString &status_str)
{
    TNodeType n;
    n.ID = ID;
    n.ComportNev = ComportNev;
    n.Enabled_stat = EnNode;
    n.DeviceNum = DevNum;
    n.status = status_str;
    return UpdateNodeID(ID, n);
}

bool TNodeokListForm::UpdateNodeStatusID(int32_t ID, const QString &new_stat)
{
    TItem *item = FindNode(ID);
    if (!item)
        return false;
    item->node->status = new_stat;
    RefreshListRow(*item);
    return true;
}

// The record takes the tick first, so the tree's change handler finds nothing to
// report and the owner's order does not come back to it as an event.
bool TNodeokListForm::UpdateNodeEnabledStateID(int32_t id, bool state)
{
    TItem *item = FindNode(id);
    if (!item)
        return false;
    item->node->Enabled_stat = state;
    RefreshListRow(*item);
    // Signals stay on here: TreeItemChanged reports nothing, but it still recounts the networks
    // and brings the root's box into line.
    SetTreeTick(item->tv_item_id, state);
    return true;
}

bool TNodeokListForm::UpdateNodePortNevID(int32_t ID, const QString &new_pnev)
{
    TItem *item = FindNode(ID);
    if (!item)
        return false;
    item->node->ComportNev = new_pnev;
    item->node->NodeCaption = NodeCaption(item->node->ID, new_pnev);
    item->item_caption_id = item->node->NodeCaption;
    RefreshListRow(*item);
    if (item->tv_item_id) {
        // A new text emits itemChanged just as a tick does, and here the handler would have
        // nothing to do.
        const QSignalBlocker block(NodeokTreeView);
        item->tv_item_id->setText(0, item->item_caption_id);
    }
    return true;
}

bool TNodeokListForm::UpdateNodeDeviceNumID(int32_t ID, int32_t new_dev_num)
{
    TItem *item = FindNode(ID);
    if (!item)
        return false;
    // The number is the owner's figure, not a count of the device items. AddDeviceByNode does not
    // raise it, while DelDeviceByNode lowers it by one and DelAllDeviceByNode sets it to zero.
    item->node->DeviceNum = new_dev_num;
    RefreshListRow(*item);
    return true;
}

// Node_ID decides the network, whatever NodeID the given record carries. False, with nothing
// added, when that network is not found.
bool TNodeokListForm::AddDeviceByNode(const TDevType &new_dev, int32_t Node_ID)
{
    TItem *net = FindNode(Node_ID);
    if (!net)
        return false;
    const QString caption = DeviceCaption(new_dev.ID, new_dev.DeviceName);
    TItem *item = AddItem(TItemTipusok::t_Device, caption);
    item->dev = std::make_unique<TDevType>(new_dev);
    item->dev->NodeID = Node_ID;
    item->dev->DevCaption = caption;
    item->dev->expanded = false;
    if (net->tv_item_id) {
        item->tv_item_id = NewTreeNode(net->tv_item_id, *item, 2, new_dev.en_state);
        // The flag was just set to false, so adding a device folds its network up.
        net->tv_item_id->setExpanded(item->dev->expanded);
    }
    return true;
}

bool TNodeokListForm::AddDeviceByNode(int32_t Node_ID, int32_t Dev_ID, const QString &DeviceName, bool enabled,
                                      const QString &status_str, const QDateTime &TimeStamp)
{
    TDevType d;
    d.ID = Dev_ID;
    d.DeviceName = DeviceName;
    d.NodeID = Node_ID;
    d.en_state = enabled;
    d.status = status_str;
    d.TimeStamp = TimeStamp;
    return AddDeviceByNode(d, Node_ID);
}

// Asks the owner even when the owner itself makes the call, unlike DelNodeID. The completion
// callback comes last, when the item is gone and the network's device count is up to date.
bool TNodeokListForm::DelDeviceByNode(int32_t Node_ID, int32_t Dev_ID)
{
    TItem *dev = FindDevice(Node_ID, Dev_ID);
    if (!dev)
        return false;
    bool allowed = true;
    if (OnDeviceItemDelete)
        OnDeviceItemDelete(this, Node_ID, Dev_ID, allowed);
    dev = FindDevice(Node_ID, Dev_ID); // the question may have changed the model
    if (!allowed || !dev)
        return false;
    DeleteTreeNode(*dev);
    dev->torlendo_elem = true;
    RemoveMarked();
    if (TItem *net = FindNode(Node_ID)) {
        // The count comes from the owner and may be lower than the number of items, so it is held
        // at zero.
        net->node->DeviceNum = std::max(0, net->node->DeviceNum - 1);
        RefreshListRow(*net);
    }
    if (OnDeviceItemDeleteComplete)
        OnDeviceItemDeleteComplete(this, Node_ID, Dev_ID);
    return true;
}

// Neither asks nor reports. The items are only marked inside the loop, as erasing there would
// upset the iteration; net itself is unmarked and so outlives RemoveMarked.
bool TNodeokListForm::DelAllDeviceByNode(int32_t Node_ID)
{
    TItem *net = FindNode(Node_ID);
    if (!net)
        return false;
    for (auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Device && it->dev->NodeID == Node_ID) {
            DeleteTreeNode(*it);
            it->torlendo_elem = true;
        }
    RemoveMarked();
    net->node->DeviceNum = 0;
    RefreshListRow(*net);
    return true;
}

bool TNodeokListForm::UpdateDeviceCheckedState(int32_t Node_ID, int32_t Dev_ID, bool new_ch_state)
{
    TItem *dev = FindDevice(Node_ID, Dev_ID);
    if (!dev)
        return false;
    if (dev->dev->en_state == new_ch_state)
        return true;
    // The record changes before the tick, so TreeItemChanged finds both equal and the owner gets
    // no event for its own order. With the state already as asked, the method returns early and
    // leaves everything as it is.
    dev->dev->en_state = new_ch_state;
    dev->dev->DevCaption = DeviceCaption(dev->dev->ID, dev->dev->DeviceName);
    dev->item_caption_id = dev->dev->DevCaption;
    if (dev->tv_item_id) {
        const QSignalBlocker block(NodeokTreeView);
        dev->tv_item_id->setText(0, dev->item_caption_id);
        dev->tv_item_id->setIcon(0, NodesListIcon(2));
    }
    SetTreeTick(dev->tv_item_id, new_ch_state);
    return true;
}

// Frees the marked items, so pointers to them die here. Call it after the loops over the list have
// ended and after the tree nodes have been dropped.
void TNodeokListForm::RemoveMarked()
{
    std::erase_if(FVirtualItemsLista, [](const auto &it) { return it->torlendo_elem; });
}

// Marks the network and its devices, drops their tree nodes; the caller removes them.
void TNodeokListForm::RemoveNetwork(TItem &aNode)
{
    aNode.torlendo_elem = true;
    const int32_t id = aNode.node->ID;
    DeleteTreeNode(aNode);
    // The devices' tree nodes went with the network's node and their handles are already cleared,
    // so marking is enough.
    for (auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Device && it->dev->NodeID == id)
            it->torlendo_elem = true;
    FNodesNum = std::max(0, FNodesNum - 1);
}

// Serves both sources of a deletion. An order from the owner is carried out without question or
// report; one from the user is first put to the owner and reported once the views are up to date.
bool TNodeokListForm::DeleteNetwork(int32_t aNodeID, bool aOwnerOrdered)
{
    TItem *net = FindNode(aNodeID);
    if (!net)
        return false;
    if (!aOwnerOrdered) {
        bool allowed = true;
        if (OnNodeItemDelete)
            OnNodeItemDelete(this, aNodeID, allowed);
        // The owner may have deleted the network while answering, which would leave the earlier
        // pointer dangling, so it is looked up again.
        net = FindNode(aNodeID);
        if (!allowed || !net)
            return false;
    }
    FKulsoParancsJott = aOwnerOrdered;
    RemoveNetwork(*net);
    RemoveMarked();
    RebuildListView();
    CountLevel1AndSetRoot();
    if (!aOwnerOrdered && OnNodeItemDeletedComplete)
        OnNodeItemDeletedComplete(this, aNodeID);
    FKulsoParancsJott = false;
    return true;
}

bool TNodeokListForm::DelNodeID(int32_t ID) { return DeleteNetwork(ID, true); }

// Uses the current item of the visible view. With the root, a device or nothing selected there is
// no deletion.
void TNodeokListForm::DelSelectedTreeNetwork()
{
    TItem *item = FListViewOrTreeViewMode ? ItemOfTreeNode(NodeokTreeView->currentItem())
                                          : ItemOfListRow(NodeokListView->currentItem());
    if (item && item->item_type == TItemTipusok::t_Node)
        DeleteNetwork(item->node->ID, false);
}

// Every network is marked before any event fires, so an owner deleting its own
// network from the event and calling DelNodeID back finds nothing to do.
void TNodeokListForm::DelAllNode()
{
    std::vector<int32_t> ids;
    for (auto &it : FVirtualItemsLista) {
        if (it->item_type == TItemTipusok::t_Root || it->torlendo_elem)
            continue;
        if (it->item_type == TItemTipusok::t_Node)
            ids.push_back(it->node->ID);
        // A device whose network went first has no handle left, so for it this call returns at
        // once.
        DeleteTreeNode(*it);
        it->torlendo_elem = true;
    }
    for (int32_t id : ids)
        if (OnNodeItemDeletedComplete)
            OnNodeItemDeletedComplete(this, id);
    FNodesNum = 0;
    RemoveMarked();
    RebuildListView();
    CountLevel1AndSetRoot();
}

// The owner is asked once for the whole lot; DelAllNode then reports each network, and a last
// callback closes the command.
void TNodeokListForm::DelAllNetworkCommand()
{
    bool allowed = true;
    if (OnNodeAllItemDelete)
        OnNodeAllItemDelete(this, allowed);
    if (!allowed)
        return;
    DelAllNode();
    if (OnNodeAllItemDeletedComplete)
        OnNodeAllItemDeletedComplete(this);
}

void TNodeokListForm::DelTickedNetworks()
{
    bool allowed = true;
    if (OnNodeSelectedItemDelete)
        OnNodeSelectedItemDelete(this, allowed);
    if (!allowed)
        return;
    // The IDs are kept apart because the records are gone by the time the callbacks run. The
    // callbacks wait until the list and both views are settled, since they may call back into the
    // form.
    std::vector<int32_t> ids;
    for (auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Node && !it->torlendo_elem && it->node->Enabled_stat) {
            ids.push_back(it->node->ID);
            // Only marks records and drops nodes, so the loop over the list can go on.
            RemoveNetwork(*it);
        }
    RemoveMarked();
    RebuildListView();
    CountLevel1AndSetRoot();
    for (int32_t id : ids)
        if (OnNodeItemDeletedComplete)
            OnNodeItemDeletedComplete(this, id);
    if (OnNodeSelectedItemDeleteComplete)
        OnNodeSelectedItemDeleteComplete(this);
}

void TNodeokListForm::SetTreeTick(QTreeWidgetItem *aNode, bool aChecked)
{
    if (!aNode)
        return;
    aNode->setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
}

// Without the flag, TreeItemChanged would take this for the user's tick on the root and copy it to
// the networks.
void TNodeokListForm::SetRootTick(bool aChecked)
{
    QTreeWidgetItem *root = FVirtualItemsLista.front()->tv_item_id;
    if (!root)
        return;
    FSettingRoot = true;
    root->setCheckState(0, aChecked ? Qt::Checked : Qt::Unchecked);
    FSettingRoot = false;
}

// Networks are the root's direct children, so devices are not counted. The figures come from the
// boxes in the tree, not from the records; without a root node they are zero and the result is
// false.
bool TNodeokListForm::CountLevel1()
{
    QTreeWidgetItem *root = FVirtualItemsLista.front()->tv_item_id;
    Level1_ItemNum = Level1_ChItemNum = Level1_NoChItemNum = 0;
    if (!root)
        return false;
    for (int i = 0; i < root->childCount(); ++i) {
        ++Level1_ItemNum;
        if (root->child(i)->checkState(0) == Qt::Checked)
            ++Level1_ChItemNum;
        else
            ++Level1_NoChItemNum;
    }
    return true;
}

// With three networks, three ticks set the root's box and none clears it, while one or two leave
// it as it was. With no networks the first test holds as 0 == 0, so an empty root ends up ticked.
void TNodeokListForm::CountLevel1AndSetRoot()
{
    if (!CountLevel1())
        return;
    if (Level1_ChItemNum == Level1_ItemNum)
        SetRootTick(true);
    else if (Level1_NoChItemNum == Level1_ItemNum)
        SetRootTick(false);
}

// A tick is reported only when it differs from the record: a tick set by code
// after the record was updated does not come back as an event.
void TNodeokListForm::ApplyNodeTick(TItem &aItem, bool aChecked)
{
    // The record is written before the callback, so an owner that answers by setting the same tick
    // causes no second event. A tick made in the list does not reach the tree here; ToggleMode
    // copies it over.
    if (aItem.item_type == TItemTipusok::t_Node && aItem.node->Enabled_stat != aChecked) {
        aItem.node->Enabled_stat = aChecked;
        RefreshListRow(aItem);
        if (OnChangeNodeCheckedState)
            OnChangeNodeCheckedState(this, aItem.node->ID, aChecked);
    } else if (aItem.item_type == TItemTipusok::t_Device && aItem.dev->en_state != aChecked) {
        aItem.dev->en_state = aChecked;
        if (OnChangeDeviceCheckedState)
            OnChangeDeviceCheckedState(this, aItem.dev->NodeID, aItem.dev->ID, aChecked);
    }
}

// Called for text changes as well as for ticks, by code as well as by the user. A tick on the root
// spreads to the networks, but a tick on a network does not spread to its devices.
void TNodeokListForm::TreeItemChanged(QTreeWidgetItem *aNode, int aColumn)
{
    if (!FTreeHandlersOn || aColumn != 0 || FSettingRoot)
        return;
    TItem *item = ItemOfTreeNode(aNode);
    if (!item)
        return;
    const bool checked = aNode->checkState(0) == Qt::Checked;
    if (item->item_type == TItemTipusok::t_Root) {
        // Each box that really changes comes back through this handler, which stores and reports
        // it; a box already in the wanted state emits nothing.
        for (int i = 0; i < aNode->childCount(); ++i)
            aNode->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        CountLevel1AndSetRoot();
        return;
    }
    const int32_t index = item->index;
    ApplyNodeTick(*item, checked);
    // The event may have deleted the item; count on what is left.
    if (std::any_of(FVirtualItemsLista.begin(), FVirtualItemsLista.end(),
                    [index](const auto &it) { return it->index == index; }))
        CountLevel1AndSetRoot();
}

void TNodeokListForm::ListItemChanged(QTreeWidgetItem *aRow, int aColumn)
{
    TItem *item = ItemOfListRow(aRow);
    if (aColumn != 0 || !item)
        return;
    const bool checked = aRow->checkState(0) == Qt::Checked;
    bool allowed = true;
    // The signal also comes for other changes in the column, so the owner is asked only when the
    // box and the record differ.
    if (item->node->Enabled_stat != checked && OnChangeNodeCheckedStateEnabled)
        OnChangeNodeCheckedStateEnabled(this, item->node->ID, item->node->Enabled_stat, checked, allowed);
    if (!allowed) {
        // The record still holds the old tick, so refreshing the row from it undoes the click,
        // with signals blocked.
        RefreshListRow(*item);
        return;
    }
    ApplyNodeTick(*item, checked);
}

// The question comes before the selection moves; a refusal puts it back.
void TNodeokListForm::TreeCurrentChanged(QTreeWidgetItem *aCurrent, QTreeWidgetItem *aPrevious)
{
    TItem *item = ItemOfTreeNode(aCurrent);
    // Putting the selection back emits this signal again, and without the flag the owner would be
    // asked about the previous item too.
    if (FRevertingSelection || !item || item->item_type == TItemTipusok::t_Root)
        return;
    const bool nodeTick = aCurrent->checkState(0) == Qt::Checked;
    bool allowed = true;
    if (item->item_type == TItemTipusok::t_Node && OnChangeNodeCheckedStateEnabled)
        OnChangeNodeCheckedStateEnabled(this, item->node->ID, item->node->Enabled_stat, nodeTick, allowed);
    else if (item->item_type == TItemTipusok::t_Device && OnChacngeDeviceCheckedStateEnabled)
        OnChacngeDeviceCheckedStateEnabled(this, item->dev->NodeID, item->dev->ID, item->dev->en_state, nodeTick,
                                           allowed);
    if (!allowed) {
        FRevertingSelection = true;
        NodeokTreeView->setCurrentItem(aPrevious);
        FRevertingSelection = false;
    }
}

void TNodeokListForm::TreeDoubleClicked(QTreeWidgetItem *aNode)
{
    TItem *item = ItemOfTreeNode(aNode);
    if (!item)
        return;
    if (item->item_type == TItemTipusok::t_Node && OnDBClickATNodeItem)
        OnDBClickATNodeItem(this, item->node->ID);
    else if (item->item_type == TItemTipusok::t_Device && OnDBClickATDeviceItem)
        OnDBClickATDeviceItem(this, item->dev->NodeID, item->dev->ID);
}

void TNodeokListForm::ListDoubleClicked(QTreeWidgetItem *aRow)
{
    if (TItem *item = ItemOfListRow(aRow); item && OnDBClickATNodeItem)
        OnDBClickATNodeItem(this, item->node->ID);
}

// Stores the expansion in the record, from where RebuildTree restores it. While RebuildTree runs,
// the handlers are off, so its own opening and folding does not overwrite what was stored.
void TNodeokListForm::TreeExpansionChanged(QTreeWidgetItem *aNode, bool aExpanded)
{
    TItem *item = FTreeHandlersOn ? ItemOfTreeNode(aNode) : nullptr;
    if (!item)
        return;
    if (item->node)
        item->node->expanded = aExpanded;
    else if (item->dev)
        item->dev->expanded = aExpanded;
    else
        item->expanded = aExpanded;
}

// The tree is rebuilt from the model in model order, with the handlers off.
void TNodeokListForm::RebuildTree()
{
    FTreeHandlersOn = false;
    {
        const QSignalBlocker block(NodeokTreeView);
        // This frees the nodes, so the handles in the items are stale until the code below gives
        // each item a new one.
        NodeokTreeView->clear();
    }
    TItem &root = *FVirtualItemsLista.front();
    // The root starts ticked. The count at the end clears it only if there are networks and none
    // is ticked, so a mixed tree shows a ticked root after a rebuild.
    root.tv_item_id = NewTreeNode(nullptr, root, 0, true);
    for (auto &it : FVirtualItemsLista) {
        if (it->item_type == TItemTipusok::t_Node)
            it->tv_item_id = NewTreeNode(root.tv_item_id, *it, 1, it->node->Enabled_stat);
        else if (it->item_type == TItemTipusok::t_Device) {
            // AddDeviceByNode takes a device only under a network already in the list, so the
            // network comes earlier in this loop and has its new node by now.
            TItem *net = FindNode(it->dev->NodeID);
            it->tv_item_id = net && net->tv_item_id ? NewTreeNode(net->tv_item_id, *it, 2, it->dev->en_state) : nullptr;
        }
    }
    // With at least one network the root opens on every rebuild, whatever state was stored for it.
    root.tv_item_id->setExpanded(root.expanded || FNodesNum > 0);
    for (auto &it : FVirtualItemsLista)
        if (it->item_type == TItemTipusok::t_Node && it->tv_item_id)
            it->tv_item_id->setExpanded(it->node->expanded);
    CountLevel1AndSetRoot();
    FTreeHandlersOn = true;
}

void TNodeokListForm::ShowAllNetwork()
{
    if (FListViewOrTreeViewMode) {
        if (QTreeWidgetItem *root = FVirtualItemsLista.front()->tv_item_id)
            root->setCheckState(0, Qt::Checked);
        return;
    }
    // Each box that changes goes through ListItemChanged, so the owner may refuse network by
    // network.
    for (int i = 0; i < NodeokListView->topLevelItemCount(); ++i)
        NodeokListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TNodeokListForm::HideAll()
{
    if (FListViewOrTreeViewMode) {
        if (QTreeWidgetItem *root = FVirtualItemsLista.front()->tv_item_id)
            root->setCheckState(0, Qt::Unchecked);
        return;
    }
    for (int i = 0; i < NodeokListView->topLevelItemCount(); ++i)
        NodeokListView->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void TNodeokListForm::ToggleMode()
{
    // From here on FListViewOrTreeViewMode holds the new mode, so the loop fills the view that has
    // just become visible from the records.
    SetTreeViewModActive(!FListViewOrTreeViewMode);
    for (auto &it : FVirtualItemsLista) {
        if (it->item_type != TItemTipusok::t_Node)
            continue;
        if (FListViewOrTreeViewMode) {
            const QSignalBlocker block(NodeokTreeView);
            SetTreeTick(it->tv_item_id, it->node->Enabled_stat);
        } else {
            RefreshListRow(*it);
        }
    }
    // The ticks were set with signals blocked, so the root's box has to be brought into line by
    // hand.
    if (FListViewOrTreeViewMode)
        CountLevel1AndSetRoot();
}

void TNodeokListForm::UpdatePopupStates()
{
    CountLevel1(); // networks added since the last tick count
    const bool any = FListViewOrTreeViewMode ? FNodesNum > 0 : NodeokListView->topLevelItemCount() > 0;
    for (QAction *a : {FDelNetwork, FDelAllNetwork, FDelSelectedNetwork, FShowAllNetwork, FHideAll})
        a->setEnabled(any);
    if (!any)
        return;
    if (FListViewOrTreeViewMode) {
        const TItem *sel = ItemOfTreeNode(NodeokTreeView->currentItem());
        // Matches DelSelectedTreeNetwork, which does nothing for the root or a device.
        FDelNetwork->setEnabled(sel && sel->item_type == TItemTipusok::t_Node);
    } else {
        FDelNetwork->setEnabled(NodeokListView->currentItem() != nullptr);
    }
    FDelSelectedNetwork->setEnabled(Level1_ChItemNum > 0);
}

// The tree is built anew each time the window is shown, so node pointers and the tree's current
// item do not outlast a hide and show; the expansion of the networks does, as it is kept in the
// records.
void TNodeokListForm::showEvent(QShowEvent *event)
{
    RebuildTree();
    QWidget::showEvent(event);
}

// The owner is told, not asked: the callback has no argument through which to refuse the close.
void TNodeokListForm::closeEvent(QCloseEvent *event)
{
    if (OnClose)
        OnClose(this);
    QWidget::closeEvent(event);
}
