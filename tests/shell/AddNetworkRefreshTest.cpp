/*
 * Checks which refresh the add-network dialog starts for each occasion, what it asks the user, and
 * how it leaves the used marks of the ports. A test changes the fake enumeration, then calls the
 * list's arrival or removal notice or clicks in the form, and the form starts a refresh on the
 * list's worker thread. A spy registered with the list copies the worker's flags into FFlags,
 * where the tests read them. Before a further refresh the list has to be quiet, and expected
 * questions are scripted before the step that raises them.
 */
#include "AddNetworkForm.h"

#include "CPLThread.h"
#include "CommPortListHolder.h"
#include "ComPort.h"
#include "CommPortListItems.h"
#include "FakeCommPortListSystem.h"
#include "MyBaseComboBox.h"
#include "NodeNetworkSettingsHolder.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <memory>

// The add-network dialog against the port list over a scripted port
// enumeration: the refreshes it starts, device arrival and removal, and the
// used marks of the entry port. The listed ports are pseudo-terminals, so the
// list's in-use test finds them free.

namespace {

// A pseudo-terminal whose device side is a port nobody holds.
class TAddNetworkPty
{
public:
    // A pseudo-terminal's device side can be opened only after grantpt and unlockpt. If one of the
    // three calls fails the name stays empty, which SetUp turns into a failure.
    TAddNetworkPty()
    {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster >= 0 && grantpt(FMaster) == 0 && unlockpt(FMaster) == 0)
            FName = QString::fromLocal8Bit(ptsname(FMaster));
    }
    ~TAddNetworkPty()
    {
        if (FMaster >= 0)
            close(FMaster);
    }
    QString Name() const { return FName; }

private:
    // -1 means nothing to close. The object owns the descriptor, so it is kept in place and passed
    // by reference; a copy would close the same descriptor a second time.
    int FMaster = -1;
    QString FName;
};

using TRefreshFlags = std::array<bool, 5>;

class AddNetworkRefreshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const TAddNetworkPty &p : FPty) {
            ASSERT_FALSE(p.Name().isEmpty());
        }
        // Fills FPorts with the enumerator, so it has to come before the first ListPorts, which
        // writes through that pointer.
        FList = std::make_unique<TCommunicationPortList>(nullptr, testutil::FakeCommPortListSystem(&FPorts));
        // The third pseudo-terminal is held back, to arrive later as a new device.
        ListPorts({0, 1});
        FList->CreateComportListAndRefreshUSBModemToList();
        ASSERT_EQ(FList->ComportListItems()->Count(), 2);
        // Spy: the five flags of every threaded refresh, read from its worker.
        FSpy = new TCommPortListEventLink(FList.get());
        // Records the flags in the order used check, no list creation, port siblings, Bluetooth
        // info and modem states, BLE devices. Without a worker nothing is recorded, so the size of
        // FFlags counts threaded refreshes.
        FSpy->SetOnStartUpdateCommList([this](QObject *) {
            if (TCPLThread *w = FList->BackgroundWorker())
                FFlags << TRefreshFlags{w->CheckUsedState(), w->NotListCreateList(), w->RefreshPortSiblingsIfNeed(),
                                        w->RefreshBTInfoAndModemStates(), w->RefreshBLEDevicesList()};
        });
        FList->RegisterEventLink(FSpy);
        FForm = std::make_unique<TAddNetworkForm>();
        FForm->SetCommunicationPortList(FList.get());
    }

    void TearDown() override
    {
        FForm.reset();
        // The spy's callback writes to FFlags, which is destroyed before FList, so it is taken off
        // the list here.
        FList->UnRegisterEventLink(FSpy);
    }

    // Changes only what the next enumeration will return. The list keeps its old items until a
    // refresh runs, so a test can have a port vanish or appear at a chosen moment.
    void ListPorts(std::initializer_list<int> aIndexes)
    {
        QList<TSerialPortEntry> entries;
        for (int i : aIndexes)
            entries << TSerialPortEntry{FPty[i].Name(), QStringLiteral("pty")};
        FPorts->SetPorts(entries);
    }

    QString Port(int i) const { return FPty[i].Name(); }

    // Waits for three things: the form's own progress, the list's build, and the worker thread
    // itself. Returns false after eight seconds.
    bool AwaitQuiet()
    {
        // The worker ends a moment after the build's end notice; a refresh asked for before
        // that is not started.
        return testutil::waitFor(
            [&] {
                return !FForm->SelfRefreshProgress() && !FList->IsRefreshUpdateProgress() &&
                       (!FList->BackgroundWorker() || !FList->BackgroundWorker()->isRunning());
            },
            8000);
    }

    // Shown and active, with the first-show refresh done.
    void ShowActive()
    {
        // Showing the form starts a refresh of its own. It is waited out here, so that it neither
        // blocks the next refresh nor adds its flags to those a test counts.
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        ASSERT_TRUE(AwaitQuiet());
    }

    // Declared first and so destroyed last: the ports outlive the list and the form that refer to
    // them.
    std::array<TAddNetworkPty, 3> FPty;
    TFakeSerialPortEnumerator *FPorts = nullptr; // owned by the list
    std::unique_ptr<TCommunicationPortList> FList;
    TCommPortListEventLink *FSpy = nullptr;
    std::unique_ptr<TAddNetworkForm> FForm;
    QList<TRefreshFlags> FFlags;
    TScriptedDialogService FDialogs;
};

TEST_F(AddNetworkRefreshTest, EachRefreshModeStartsItsFlags)
{
    struct TCase
    {
        TStartRefreshMode Mode;
        TRefreshFlags Flags;
    };
    // Only the plain manual refresh asks for Bluetooth info and modem states (fourth flag), and
    // only the first show leaves out the used check (first flag). The two automatic modes also
    // drop the BLE search (fifth flag).
    const TCase cases[] = {
        {tSRefM_ManualRefresh, {true, true, false, true, true}},
        {tSRefM_ManualRefreshDevArrived, {true, true, false, false, true}},
        {tSRefM_ManualRefreshDevRemoved, {true, true, false, false, true}},
        {tSRefM_AutoRefreshDevArrived, {true, true, false, false, false}},
        {tSRefM_AutoRefreshDevRemoved, {true, true, false, false, false}},
        {tSRefM_FirstShow, {false, true, false, false, true}},
    };
    for (const TCase &c : cases) {
        FFlags.clear();
        FForm->StartRefresh(c.Mode);
        // Without this wait the next mode's refresh would be turned away by the worker still
        // running, and its FFlags would stay empty.
        ASSERT_TRUE(AwaitQuiet()) << int(c.Mode);
        ASSERT_EQ(FFlags.size(), 1) << int(c.Mode);
        EXPECT_EQ(FFlags.first(), c.Flags) << int(c.Mode);
        EXPECT_EQ(FForm->RefreshModeState(), tSRefM_Idle);
    }
    FFlags.clear();
    FForm->StartRefresh(tSRefM_Idle);
    EXPECT_FALSE(FForm->SelfRefreshProgress());
    EXPECT_TRUE(FFlags.isEmpty());

    // A refresh asked for while the list's own build runs is not started: the dialog
    // does not wait for an end that never comes, and refreshes again afterwards.
    ASSERT_TRUE(FList->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, false));
    FForm->StartRefresh(tSRefM_ManualRefresh);
    EXPECT_FALSE(FForm->SelfRefreshProgress());
    EXPECT_EQ(FForm->RefreshModeState(), tSRefM_Idle);
    ASSERT_TRUE(AwaitQuiet());
    // The list's own threaded build was recorded by the spy too; dropped here, so that the one
    // entry expected below belongs to the dialog's refresh.
    FFlags.clear();
    FForm->StartRefresh(tSRefM_ManualRefresh);
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_EQ(FFlags.size(), 1);
}

TEST_F(AddNetworkRefreshTest, ArrivalAsksOnlyWhileActiveUnlessAutomatic)
{
    FForm->AktNetworkSettings()->SetAutoRefreshComportList(false);
    FForm->RefreshAllNetworkSettingsFromOut();
    FList->PortArrived(nullptr, Port(2)); // hidden: no question, no refresh
    EXPECT_TRUE(FDialogs.Unexpected().empty());
    EXPECT_FALSE(FForm->SelfRefreshProgress());
    // Shown before the third port is listed: the first-show refresh still finds two ports, and the
    // third can reach the combo box only through the refresh the user agrees to.
    ShowActive();
    ListPorts({0, 1, 2});
    FFlags.clear();
    // Scripted before the notice, because the question is asked and answered inside PortArrived,
    // as the check right after that call requires.
    FDialogs.ExpectMessageDlg(mrYes, QStringLiteral("New modem connected!\r\n"
                                                    "Do you want to update the list of communication ports?"));
    FList->PortArrived(nullptr, Port(2));
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    ASSERT_TRUE(AwaitQuiet());
    ASSERT_EQ(FFlags.size(), 1);
    EXPECT_EQ(FFlags.first(), (TRefreshFlags{true, true, false, false, true}));
    EXPECT_EQ(FForm->ComportComboBox()->count(), 3);
    // Automatic update: no question, the automatic flags.
    FForm->AutoComportListaRefreshCheckBox()->click();
    FFlags.clear();
    FList->PortArrived(nullptr, Port(2));
    ASSERT_TRUE(AwaitQuiet());
    ASSERT_EQ(FFlags.size(), 1);
    // Differs from the refresh after a Yes only in the last flag: the BLE search is left out when
    // nobody asked for the update.
    EXPECT_EQ(FFlags.first(), (TRefreshFlags{true, true, false, false, false}));
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    FForm->hide();
}

TEST_F(AddNetworkRefreshTest, RemovalOfTheEntryPortAsks)
{
    struct TCase
    {
        TModalResult Answer;
        int Selected; // -1 none
    };
    // Yes selects the first port left, which is port 1 as the only one listed. No leaves nothing
    // selected. Cancel keeps port 0 although it is gone.
    for (const TCase c : {TCase{mrYes, 1}, TCase{mrNo, -1}, TCase{mrCancel, 0}}) {
        ListPorts({0, 1});
        // Brings port 0 back into the list after the previous pass removed it.
        FList->RefreshComportListAndUSBModemToList(false, true, false, false, false);
        FList->SetComportNameUsedState(Port(0), true); // the edited network's port
        FForm->AktNetworkSettings()->SetSelectedComPort(Port(0));
        FForm->RefreshAllNetworkSettingsFromOut();
        ShowActive();
        ASSERT_EQ(FForm->EntryComport(), Port(0));
        // Taken away only after the form is shown, as the first-show refresh still has to find the
        // entry port.
        ListPorts({1});
        FDialogs.ExpectMessageDlg(c.Answer, QStringLiteral("The modem (port) it is used up to now has been removed, "
                                                           "it can not be found!\r\n"
                                                           "Please select an other one from the list!\r\n"
                                                           "You want to select the first available port?"));
        FList->PortRemoved(nullptr, Port(0));
        ASSERT_TRUE(AwaitQuiet());
        EXPECT_TRUE(FDialogs.AllAnsweredAsScripted()) << int(c.Answer);
        EXPECT_EQ(FForm->SelectedComPort(), c.Selected < 0 ? QString() : Port(c.Selected)) << int(c.Answer);
        // Closes the dialog, so that the next pass opens it anew with its own entry port.
        FForm->CancelGomb()->click();
    }
}

TEST_F(AddNetworkRefreshTest, LeavingTheEntryPortMovesTheUsedMark)
{
    FList->SetComportNameUsedState(Port(0), true);
    FForm->AktNetworkSettings()->SetSelectedComPort(Port(0));
    FForm->RefreshAllNetworkSettingsFromOut();
    ShowActive();
    ASSERT_EQ(FForm->EntryComport(), Port(0));
    // OK on the entry port closes without a question.
    FForm->OkGomb()->click();
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    EXPECT_TRUE(FDialogs.Requests().empty());
    // The first OK changed nothing, so port 0 is still marked as used when the dialog is opened a
    // second time.
    ShowActive();
    FForm->SetSelectedComPort(Port(1));
    FForm->OkGomb()->click();
    EXPECT_EQ(FForm->result(), QDialog::Accepted);
    // The mark moves on OK: port 0 becomes free, port 1 used, and the entry port is cleared, as
    // there is no longer an old port to give back.
    EXPECT_FALSE(FList->ComportNameIsUsed(Port(0)));
    EXPECT_TRUE(FList->ComportNameIsUsed(Port(1)));
    EXPECT_TRUE(FForm->EntryComport().isEmpty());
    EXPECT_TRUE(FDialogs.Requests().empty());
}

TEST_F(AddNetworkRefreshTest, PortHeldElsewhereAsksTheOtherProgramQuestion)
{
    TComPort holder; // another program's hold on the port
    holder.SetPort(Port(2));
    // Has to be open before the refresh below, since that is when the list tries the new port and
    // marks it as used from outside.
    holder.Open();
    ASSERT_TRUE(holder.Connected());
    ListPorts({0, 1, 2}); // a new port: the list tests whether it is free
    FList->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    TCommunicationPortListItem *item = FList->ComportListItems()->FoundItemByComportNev(Port(2));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->OutUsed());
    FForm->RefreshAllNetworkSettingsFromOut();
    FForm->SetSelectedComPort(Port(2));
    FDialogs.ExpectMessageDlg(mrYes, QStringLiteral("already in use, this port use by another program!\r\n"
                                                    "Choose another port?"));
    FForm->OkGomb()->click();
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    // Use by another program is kept apart from the list's own mark: OutUsed was true above, yet
    // the refused OK must not mark the port as used by a network.
    EXPECT_FALSE(FList->ComportNameIsUsed(Port(2)));
}

TEST_F(AddNetworkRefreshTest, ManualBluetoothRefreshWithoutPairedDeviceWarns)
{
    FForm->AktNetworkSettings()->SetSelectedCommunicationMode(tComMode_Bluetooth);
    FForm->RefreshAllNetworkSettingsFromOut();
    ShowActive();
    FDialogs.ExpectMessageDlg(mrOk, QStringLiteral("Paired device not found!"));
    FForm->RefreshSpeedButton()->click();
    // The warning comes from the event loop some time after the click, so the test waits until the
    // scripted answer has been taken before it waits for the refresh to end.
    ASSERT_TRUE(testutil::waitFor([&] { return FDialogs.PendingCount() == 0; }, 10000));
    ASSERT_TRUE(AwaitQuiet());
    EXPECT_TRUE(FDialogs.AllAnsweredAsScripted());
    FForm->hide();
}

} // namespace
