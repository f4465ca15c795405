/*
 * Drives one form that shows the same networks as a tree and as a list, and checks that both
 * views, its item store and its callbacks agree. The fixture fills the form with two networks and
 * three devices and records the tick and deletion callbacks in two vectors. Tests then act either
 * as the user, through tree or list items, or as the owner, through the form's methods, and
 * compare the captions, ticks, counts and recorded calls that result.
 */
#include "NodesListForms.h"

#include <QAction>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Two networks (1 ticked, 2 not) and three devices.
struct NodesListFixture : ::testing::Test
{
    TNodeokListForm Form{nullptr, true};
    std::vector<std::pair<int, bool>> NodeTicks;
    std::vector<int> Deleted;

    void SetUp() override
    {
        // Both recorders are in place before the networks are added, so a callback fired while
        // building would land in the vectors. ListModeAndSwitch relies on there being none: it
        // expects its own tick as the sole entry, without clearing first.
        Form.OnChangeNodeCheckedState = [this](QObject *, int id, bool t) { NodeTicks.emplace_back(id, t); };
        Form.OnNodeItemDeletedComplete = [this](QObject *, int id) { Deleted.push_back(id); };
        Form.AddNode(1, "ttyUSB0", true, 2, "Ready");
        Form.AddNode(2, "ttyUSB1", false, 1, "Idle");
        Form.AddDeviceByNode(1, 0, "LT-101", false, "", {});
        Form.AddDeviceByNode(1, 1, "PT-102", false, "", {});
        Form.AddDeviceByNode(2, 0, "TT-201", false, "", {});
    }
    QTreeWidgetItem *Root() { return Form.TreeView()->topLevelItem(0); }
    // The index is the position in the tree, not the network's id: Net(0) is network 1 at first,
    // and network 2 once network 1 is gone and the tree is rebuilt.
    QTreeWidgetItem *Net(int i) { return Root()->child(i); }
    int DeviceItems()
    {
        int n = 0;
        // Items() holds more than devices, so entries are filtered by type; the fixture starts
        // with three devices.
        for (const auto &it : Form.Items())
            n += it->item_type == TItemTipusok::t_Device;
        return n;
    }
};

} // namespace

TEST(NodesListCaptions, Formats)
{
    // The network number is padded to two digits (1 gives "01"), while the device caption shows
    // its zero-based address plus one (0 gives "1"). The list caption is cut at the opening
    // bracket, and a text without one gives an empty string.
    EXPECT_EQ(TNodeokListForm::NodeCaption(1, "ttyUSB0"), "Network 01 [ttyUSB0]");
    EXPECT_EQ(TNodeokListForm::ListRowCaption("Network 01 [ttyUSB0]"), "Network 01");
    EXPECT_EQ(TNodeokListForm::ListRowCaption("Network 01 ttyUSB0]"), "");
    EXPECT_EQ(TNodeokListForm::DeviceCaption(0, "LT-101"), "1 [LT-101]");
}

TEST_F(NodesListFixture, BuildsTreeAndList)
{
    EXPECT_EQ(Root()->text(0), "HOST PC");
    ASSERT_EQ(Root()->childCount(), 2);
    EXPECT_EQ(Net(0)->text(0), "Network 01 [ttyUSB0]");
    EXPECT_EQ(Net(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Net(0)->child(0)->text(0), "1 [LT-101]");
    EXPECT_FALSE(Net(0)->isExpanded()); // adding a device collapses its network
    QTreeWidgetItem *row = Form.ListView()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "Network 01");
    EXPECT_EQ(row->text(1), "ttyUSB0");
    EXPECT_EQ(row->text(2), "2");
    EXPECT_EQ(row->text(3), "Ready");
    EXPECT_EQ(Form.NodesNum(), 2);
}

TEST_F(NodesListFixture, DeviceCaptionKeptAfterTick)
{
    // Address 0 is the device captioned "1": the update goes by address, and the tick must leave
    // the caption as it was.
    ASSERT_TRUE(Form.UpdateDeviceCheckedState(1, 0, true));
    EXPECT_EQ(Net(0)->child(0)->text(0), "1 [LT-101]");
    EXPECT_EQ(Net(0)->child(0)->checkState(0), Qt::Checked);
}

TEST_F(NodesListFixture, RootFollowsNetworksAndTicksThem)
{
    // Network 1 starts ticked, so this makes both ticked. The root loses its tick only when the
    // last ticked network loses its own, two steps further on.
    Net(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Root()->checkState(0), Qt::Checked);
    Net(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Root()->checkState(0), Qt::Checked); // mixed keeps the root
    Net(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Root()->checkState(0), Qt::Unchecked);
    // The three ticks above were recorded too; clearing leaves just what the root's tick causes,
    // one call per network in tree order.
    NodeTicks.clear();
    Root()->setCheckState(0, Qt::Checked);
    EXPECT_EQ(NodeTicks, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
}

TEST_F(NodesListFixture, TickByOwnerDoesNotBounce)
{
    int calls = 0;
    Form.OnChangeNodeCheckedState = [&](QObject *, int id, bool t) {
        ++calls;
        // Runs while the form is still inside its own tick callback. If this update reported a
        // change again, the handler would re-enter itself and calls would pass 1.
        Form.UpdateNodeEnabledStateID(id, t); // the owner confirms the tick
    };
    Net(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(calls, 1);
    Form.UpdateNodeEnabledStateID(2, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Net(1)->checkState(0), Qt::Unchecked);
}

TEST_F(NodesListFixture, DeleteTickedRemovesDevicesAndRebuildFindsAll)
{
    Form.DelTickedNetworks();
    // Only network 1 was added ticked. Its two devices leave the store with it, so one of the
    // three remains.
    EXPECT_EQ(Deleted, std::vector<int>{1});
    EXPECT_EQ(DeviceItems(), 1);
    Form.show();
    ASSERT_EQ(Root()->childCount(), 1);
    EXPECT_EQ(Net(0)->text(0), "Network 02 [ttyUSB1]");
    EXPECT_EQ(Net(0)->childCount(), 1);
    EXPECT_EQ(Form.ListView()->topLevelItemCount(), 1);
    EXPECT_EQ(Form.ListView()->topLevelItem(0)->text(0), "Network 02");
}

TEST_F(NodesListFixture, DelAllFiresPerNetworkAndOwnerCallbackIsSafe)
{
    bool delBack = true;
    Form.OnNodeItemDeletedComplete = [&](QObject *, int id) {
        Deleted.push_back(id);
        // Calls back into the form in the middle of its deletion loop. The flag stays true only if
        // DelNodeID returned false for both ids.
        delBack = delBack && !Form.DelNodeID(id); // already marked: nothing to do
    };
    bool done = false;
    Form.OnNodeAllItemDeletedComplete = [&](QObject *) { done = true; };
    Form.DelAllNetworkCommand();
    EXPECT_EQ(Deleted, (std::vector<int>{1, 2}));
    EXPECT_TRUE(delBack);
    EXPECT_TRUE(done);
    // One entry outlives the deletion, and the tree still has its root, now without children.
    EXPECT_EQ(Form.Items().size(), 1u);
    EXPECT_EQ(Root()->childCount(), 0);
    EXPECT_EQ(Form.NodesNum(), 0);
}

TEST_F(NodesListFixture, RefusedQuestionsStopDeletion)
{
    // The answer travels back through the bool reference. All three questions are refused, so
    // whichever one a command asks, it must leave the networks alone.
    Form.OnNodeItemDelete = [](QObject *, int, bool &ok) { ok = false; };
    Form.OnNodeAllItemDelete = [](QObject *, bool &ok) { ok = false; };
    Form.OnNodeSelectedItemDelete = [](QObject *, bool &ok) { ok = false; };
    // Gives the delete-selected command a network to work on; otherwise it could pass by having
    // nothing to delete.
    Form.TreeView()->setCurrentItem(Net(0));
    Form.DelSelectedTreeNetwork();
    Form.DelAllNetworkCommand();
    Form.DelTickedNetworks();
    EXPECT_TRUE(Deleted.empty());
    EXPECT_EQ(Root()->childCount(), 2);
}

TEST_F(NodesListFixture, DelNodeIDIsQuietAndOnce)
{
    // Deletion by id returns its result and skips the completion callback, unlike the delete
    // commands. A second call, or a status update for the deleted id, returns false.
    EXPECT_TRUE(Form.DelNodeID(1));
    EXPECT_TRUE(Deleted.empty());
    EXPECT_FALSE(Form.DelNodeID(1));
    EXPECT_EQ(DeviceItems(), 1);
    EXPECT_FALSE(Form.UpdateNodeStatusID(1, "x"));
}

TEST_F(NodesListFixture, DevicesDeleteAndCount)
{
    EXPECT_TRUE(Form.DelDeviceByNode(1, 1));
    // The device count column follows the deletions, from 2 to 1 and then to 0. Adding to network
    // 9, which does not exist, is refused.
    EXPECT_EQ(Form.ListView()->topLevelItem(0)->text(2), "1");
    EXPECT_TRUE(Form.DelAllDeviceByNode(1));
    EXPECT_EQ(Net(0)->childCount(), 0);
    EXPECT_EQ(Form.ListView()->topLevelItem(0)->text(2), "0");
    EXPECT_FALSE(Form.AddDeviceByNode(9, 0, "X", false, "", {}));
}

TEST_F(NodesListFixture, PopupStates)
{
    // The action states are read after a call to UpdatePopupStates, so the test repeats it after
    // changing the current item and after emptying the form.
    Form.UpdatePopupStates();
    EXPECT_FALSE(Form.DelNetworkAction()->isEnabled());
    EXPECT_TRUE(Form.DelAllNetworkAction()->isEnabled());
    EXPECT_TRUE(Form.DelSelectedNetworkAction()->isEnabled());
    Form.TreeView()->setCurrentItem(Net(1));
    Form.UpdatePopupStates();
    EXPECT_TRUE(Form.DelNetworkAction()->isEnabled());
    Form.DelAllNode();
    Form.UpdatePopupStates();
    for (QAction *a : {Form.DelNetworkAction(), Form.DelAllNetworkAction(), Form.DelSelectedNetworkAction(),
                       Form.ShowAllNetworkAction(), Form.HideAllAction()})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(Form.AddNetworkAction()->isEnabled());
}

TEST_F(NodesListFixture, ListModeAndSwitch)
{
    Form.ToggleMode();
    EXPECT_FALSE(Form.TreeViewModActive());
    Form.ListView()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(NodeTicks, (std::vector<std::pair<int, bool>>{{2, true}}));
    Form.HideAll();
    EXPECT_EQ(NodeTicks.back(), (std::pair<int, bool>{2, false}));
    // One tick from the list row plus one untick for each of the two networks makes three, with
    // network 2 reported last.
    EXPECT_EQ(NodeTicks.size(), 3u);
    Form.ToggleMode();
    EXPECT_TRUE(Form.TreeViewModActive());
    // The unticking was done in list mode; the tree must show it after the switch back, root
    // included.
    EXPECT_EQ(Net(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Root()->checkState(0), Qt::Unchecked);
}
