/*
 * Declares a window that shows networks and their devices either as a tree or as a flat list, with
 * one vector of items as the model behind both. The owner fills and changes that model through the
 * Add, Del and Update calls, which name a network by its ID and a device by network ID plus device
 * ID. User actions travel the other way, through the std::function members, whose bool& parameters
 * let the owner refuse. Items refer to their tree entries by raw pointer, so the model and the
 * widget have to change together.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// t_UnKnow is what a new item holds until it gets its type, so code that branches on the type has
// to allow for it.
enum class TItemTipusok { t_Root, t_Node, t_Device, t_mWin, t_progWin, t_calWin, t_Other, t_UnKnow };

// One network as the owner describes it.
struct TNodeType
{
    QString NodeCaption;
    int32_t ID = 0;
    QString ComportNev;
    bool Enabled_stat = false;
    QString status;
    int32_t DeviceNum = 0;
    bool expanded = false;
};

// One device of a network; ID is its index in the network.
struct TDevType
{
    int32_t ID = 0;
    QString DevCaption;
    QString DeviceName;
    // Device numbers can repeat from one network to the next, so ID alone does not name a device;
    // FindDevice takes the network number and the device number together.
    int32_t NodeID = 0;
    uint8_t DevSAddress = 0;
    uint16_t DevManufactID = 0;
    uint16_t DevType_ID = 0;
    uint32_t DevID = 0;
    bool en_state = false;
    QString status;
    QDateTime TimeStamp;
    bool expanded = false;
};

// One entry of the window's model: the root, a network or a device.
struct TVirtualListForListAndTreeViewItem
{
    TItemTipusok item_type = TItemTipusok::t_UnKnow;
    QString item_caption_id;
    bool item_enabled = true;
    uint16_t index = 0;
    // Both pointers start null and a root entry has neither record, so test the pointer or
    // item_type before reading through it. The unique_ptr members also make an item movable but
    // not copyable.
    std::unique_ptr<TNodeType> node; // networks only
    std::unique_ptr<TDevType> dev;   // devices only
    bool torlendo_elem = false;
    int32_t item_index_lv = -1;
    // Not owned: destroying the item does not delete the tree entry, and deleting the entry leaves
    // this pointer dangling until it is reset.
    QTreeWidgetItem *tv_item_id = nullptr;
    bool expanded = false;
};

// The "Network list" window: the host computer, its networks and their devices
// with check boxes (tree mode), or the networks as a flat list (list mode). It
// knows only what the owner tells it and reports the user's actions as events.
// Every answer parameter starts true, so an unassigned question allows the action.
class TNodeokListForm : public QWidget
{
    Q_OBJECT
public:
    TNodeokListForm(QWidget *AOwner, bool aTreeViewMode);
    ~TNodeokListForm() override;

    // Events (Sender first); bool& parameters are answers.
    std::function<void(QObject *, int32_t, bool)> OnChangeNodeCheckedState;
    // Calling an unassigned std::function throws std::bad_function_call, so an event has to be
    // tested before it is raised.
    std::function<void(QObject *, int32_t, bool, bool, bool &)> OnChangeNodeCheckedStateEnabled;
    std::function<void(QObject *, int32_t, int32_t, bool)> OnChangeDeviceCheckedState;
    std::function<void(QObject *, int32_t, int32_t, bool, bool, bool &)> OnChacngeDeviceCheckedStateEnabled;
    std::function<void(QObject *, int32_t)> OnDBClickATNodeItem;
    std::function<void(QObject *, int32_t, int32_t)> OnDBClickATDeviceItem;
    std::function<void(QObject *, int32_t, bool &)> OnNodeItemDelete;
    std::function<void(QObject *, int32_t)> OnNodeItemDeletedComplete;
    std::function<void(QObject *, bool &)> OnNodeAllItemDelete;
    std::function<void(QObject *)> OnNodeAllItemDeletedComplete;
    std::function<void(QObject *, bool &)> OnNodeSelectedItemDelete;
    std::function<void(QObject *)> OnNodeSelectedItemDeleteComplete;
    std::function<void(QObject *, int32_t, int32_t, bool &)> OnDeviceItemDelete;
    std::function<void(QObject *, int32_t, int32_t)> OnDeviceItemDeleteComplete;
    std::function<void(QObject *)> OnAddNetwork;
    std::function<void(QObject *)> OnClose;

    bool TreeViewModActive() const { return FListViewOrTreeViewMode; }
    void SetTreeViewModActive(bool Value);
    QString TreeViewRootName() const { return FTreeViewRootName; }
    void SetTreeViewRootName(const QString &Value);
    bool AddNetworkMenuEnabled() const;
    void SetAddNetworkMenuEnabled(bool Value);

    void AddNode(const TNodeType &one_node);
    // Passes no caption and no expanded flag, which the TNodeType overload can carry.
    void AddNode(int32_t Node_ID, const QString &ComportNev, bool EnNode, int32_t DevNum, const QString &status_str);
    bool DelNodeID(int32_t ID);
    void DelAllNode();
    bool UpdateNodeID(int32_t ID, const TNodeType &one_node);
    bool UpdateNodeID(int32_t ID, const QString &ComportNev, bool EnNode, int32_t DevNum, const QString &status_str);
    bool UpdateNodeStatusID(int32_t ID, const QString &new_stat);
    bool UpdateNodeEnabledStateID(int32_t id, bool state);
    bool UpdateNodePortNevID(int32_t ID, const QString &new_pnev);
    bool UpdateNodeDeviceNumID(int32_t ID, int32_t new_dev_num);
    // The network number arrives twice, as Node_ID and as new_dev.NodeID; a caller that fills both
    // alike does not depend on which one is read.
    bool AddDeviceByNode(const TDevType &new_dev, int32_t Node_ID);
    // Has no parameters for DevSAddress, DevManufactID, DevType_ID and DevID, so a caller that
    // knows these needs the TDevType overload.
    bool AddDeviceByNode(int32_t Node_ID, int32_t Dev_ID, const QString &DeviceName, bool enabled,
                         const QString &status_str, const QDateTime &TimeStamp);
    bool DelDeviceByNode(int32_t Node_ID, int32_t Dev_ID);
    bool DelAllDeviceByNode(int32_t Node_ID);
    bool UpdateDeviceCheckedState(int32_t Node_ID, int32_t Dev_ID, bool new_ch_state);

    // The menu commands and the mode toggle, as the user chooses them.
    void DelSelectedTreeNetwork();
    void DelAllNetworkCommand();
    void DelTickedNetworks();
    void ShowAllNetwork();
    void HideAll();
    void ToggleMode();
    // Sets the popup entries' states as when the menu opens.
    void UpdatePopupStates();

    // Captions as the window builds them.
    static QString NodeCaption(int32_t aID, const QString &aPort);
    static QString DeviceCaption(int32_t aID, const QString &aName);
    static QString ListRowCaption(const QString &aNodeCaption);

    // Read access for the owner and tests.
    const std::vector<std::unique_ptr<TVirtualListForListAndTreeViewItem>> &Items() const { return FVirtualItemsLista; }
    int32_t NodesNum() const { return FNodesNum; }
    uint32_t Level1ItemNum() const { return Level1_ItemNum; }
    uint32_t Level1ChItemNum() const { return Level1_ChItemNum; }
    QTreeWidget *TreeView() const { return NodeokTreeView; }
    QTreeWidget *ListView() const { return NodeokListView; }
    QMenu *PopupMenu() const { return NodeokListPopupmenu; }
    QAction *AddNetworkAction() const { return FAddNetwork; }
    QAction *DelNetworkAction() const { return FDelNetwork; }
    QAction *DelAllNetworkAction() const { return FDelAllNetwork; }
    QAction *DelSelectedNetworkAction() const { return FDelSelectedNetwork; }
    QAction *ShowAllNetworkAction() const { return FShowAllNetwork; }
    QAction *HideAllAction() const { return FHideAll; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using TItem = TVirtualListForListAndTreeViewItem;

    void BuildWidgets();
    void BuildMenu();
    // The returned pointer is borrowed from FVirtualItemsLista and dies with the item, so it must
    // not be deleted or kept past a removal.
    TItem *AddItem(TItemTipusok aType, const QString &aCaption);
    TItem *FindNode(int32_t aNodeID) const;
    TItem *FindDevice(int32_t aNodeID, int32_t aDevID) const;
    TItem *ItemOfTreeNode(const QTreeWidgetItem *aNode) const;
    TItem *ItemOfListRow(const QTreeWidgetItem *aRow) const;
    QTreeWidgetItem *NewTreeNode(QTreeWidgetItem *aParent, const TItem &aItem, int aImage, bool aChecked);
    void DeleteTreeNode(TItem &aItem);
    void RemoveMarked();
    void RemoveNetwork(TItem &aNode);
    bool DeleteNetwork(int32_t aNodeID, bool aOwnerOrdered);
    void RefreshListRow(const TItem &aNode);
    void RebuildListView();
    void RebuildTree();
    bool CountLevel1();
    void CountLevel1AndSetRoot();
    void SetRootTick(bool aChecked);
    void SetTreeTick(QTreeWidgetItem *aNode, bool aChecked);
    // QTreeWidget emits itemChanged for changes made by code as well as by the user, so a tick set
    // by the program can arrive here too.
    void TreeItemChanged(QTreeWidgetItem *aNode, int aColumn);
    void ListItemChanged(QTreeWidgetItem *aRow, int aColumn);
    void TreeCurrentChanged(QTreeWidgetItem *aCurrent, QTreeWidgetItem *aPrevious);
    void TreeDoubleClicked(QTreeWidgetItem *aNode);
    void ListDoubleClicked(QTreeWidgetItem *aRow);
    void TreeExpansionChanged(QTreeWidgetItem *aNode, bool aExpanded);
    void ApplyNodeTick(TItem &aItem, bool aChecked);
    void ConnectTreeHandlers(bool aOn);

    QGroupBox *FGroupBox = nullptr;
    QTreeWidget *NodeokTreeView = nullptr;
    QTreeWidget *NodeokListView = nullptr;
    QMenu *NodeokListPopupmenu = nullptr;
    QAction *FAddNetwork = nullptr;
    QAction *FDelNetwork = nullptr;
    QAction *FDelAllNetwork = nullptr;
    QAction *FDelSelectedNetwork = nullptr;
    QAction *FShowAllNetwork = nullptr;
    QAction *FHideAll = nullptr;

    bool FKulsoParancsJott = false;
    QString FTreeViewRootName;
    // True stands for the tree and false for the list, as TreeViewModActive returns it unchanged.
    bool FListViewOrTreeViewMode = true;
    // Holds the root, networks and devices side by side. Since the elements are unique_ptrs,
    // growing the vector moves the pointers and not the items, so a TItem* stays valid until its
    // item is removed.
    std::vector<std::unique_ptr<TItem>> FVirtualItemsLista;
    // Same 16-bit width as the index field of an item: counting on from 65535 gives 0 again.
    uint16_t FIndex = 0;
    int32_t FNodesNum = 0;
    // Unsigned, so taking 1 from a count of 0 gives 4294967295 instead of -1; test before counting
    // down.
    uint32_t Level1_ItemNum = 0;
    uint32_t Level1_ChItemNum = 0;
    uint32_t Level1_NoChItemNum = 0;
    bool FTreeHandlersOn = false;
    bool FSettingRoot = false;   // the root tick is being set from the count
    // Setting the current item inside a currentItemChanged handler emits the signal again, and the
    // flag lets that nested call be told from a user's choice.
    bool FRevertingSelection = false;
    bool FFillingList = false;
};
