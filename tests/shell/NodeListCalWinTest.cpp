// The device list's user calibration command over the HART simulator's line: the
// calibration window holds the network's exchange while it is shown, and the list
// has its full hook set again once the window is gone. A programming window that
// is open keeps the command off.

#include "NodeListForm.h"
#include "NodeListOnSim.h"

#include "BaseCalWinForms.h"
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DeviceWaitingAltForms.h"
#include "GenCalWinGraphForms.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "HartSimulator.h"
#include "LogForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "ScriptedDialogService.h"
#include "TestUtil.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum class TListCalKind { Graph, Base };

// What the calibration windows of this file do and saw.
struct TListCalState
{
    TListCalKind Kind = TListCalKind::Graph;
    int Windows = 0;                 // calibration windows made
    std::function<void()> WhileShown; // once the window has read the device
    QStringList Progress;             // the base window's wait form lines
};
TListCalState gListCal;

// A graph calibration window that, once the opening status read went well, runs
// the test's check and closes with OK.
class TListGraphCalWin : public TGenericCalWGraphForm
{
public:
    using TGenericCalWGraphForm::TGenericCalWGraphForm;

protected:
    void ContinueAfterStatusRead() override
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                EndWait();
                if (gListCal.WhileShown)
                    gListCal.WhileShown();
                EndModal(devwin::mrOk);
            },
            Qt::QueuedConnection);
    }
    bool CheckCalDataSaved() override { return true; }
    bool CanCloseAfterRemoteExit() override { return true; }
    bool AskBeforeModifiedExit() override { return false; }
    bool IsCalibrationIncomplete() override { return false; }
    void DoRemoteModeEntered() override {}
};

// A calibration window on the window base that reads the device's status on its
// first show, keeps the wait form's lines, and closes with OK after the read.
class TListBaseCalWin : public TBaseCalWin
{
public:
    using TBaseCalWin::TBaseCalWin;

protected:
    void DoFirstShowWindow() override
    {
        Device()->DeviceHARTEngine()->PrepareGetDeviceStatusBatch();
        HARTNetwork()->StartSingleBatchCommandList(uint8_t(Device()->MyDevID()), sys_stat_GetDevSTATUS);
    }
    void DoOneDeviceCMDProgress(QObject *Sender, bool Query, uint8_t Dev, uint8_t Count, uint8_t Index, uint8_t Cmd,
                                const QString &Text) override
    {
        TBaseCalWin::DoOneDeviceCMDProgress(Sender, Query, Dev, Count, Index, Cmd, Text);
        gListCal.Progress << DeviceHozzaferesForm()->MessageLabel()->text();
    }
    void DoOneDeviceCMDEnd(QObject *Sender, bool EndError) override
    {
        TBaseCalWin::DoOneDeviceCMDEnd(Sender, EndError);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (gListCal.WhileShown)
                    gListCal.WhileShown();
                EndModal(devwin::mrOk);
            },
            Qt::QueuedConnection);
    }
};

class TListCalController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    bool DeviceCalibrateIsExist() const override { return true; }

protected:
    void CreateDevProgWin() override { FProgWindow = new nodelistsim::TFakeProgWindow; }
    void CreateDevUserCalWin() override
    {
        ++gListCal.Windows;
        if (gListCal.Kind == TListCalKind::Graph)
            FUserCalWindow = new TListGraphCalWin(DeviceHARTEngine(), DeviceParameterHolder());
        else
            FUserCalWindow = NewObject<TListBaseCalWin>(nullptr, this, nullptr);
    }
};

using TListCalNetwork = nodelistsim::TNetworkOf<TListCalController>;

// One maker device at address 0.
struct NodeListCalWindow : nodelistsim::TListOnSimLine
{
    void SetUp() override
    {
        gListCal = {};
        THartSimDevice d;
        d.PollingAddress = 0;
        d.ManufacturerID = 151;
        d.DeviceType = 0x0A;
        d.DeviceID = 0x100001;
        d.Tag = QStringLiteral("LT101");
        d.Maker.emplace();
        Sim.AddDevice(d);
        OpenList(new TListCalNetwork(nullptr, 1), 1);
    }
    void TearDown() override
    {
        CloseList();
        gListCal = {};
    }
    bool Detect()
    {
        DetectEnds = -1;
        Form->Action_DeviceDetecting->trigger();
        return testutil::waitFor([this] { return Idle() && DetectEnds >= 0; }, 15000);
    }
    // Triggers the user calibration command; a window that stays open is closed by force.
    void Calibrate()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { Net->GetDevice_(0)->CloseDevUserCalWin(); });
        guard.start(15000);
        Form->Action_DeviceUserCalibration->trigger();
    }
    // The list's hook set: transport and network part (its window events show in
    // the next window's show and close).
    bool FullHookSet() const
    {
        return Form->NetworkEventsHooked() && Form->TransportEventsHooked() && bool(Engine->OnStateChanged())
               && bool(Engine->OnMessage()) && bool(Engine->OnComEngineTerminatedError())
               && Net->EventLinks().contains(Form->NetworkLink()) && bool(Net->OnOneDeviceCMDStart())
               && bool(Net->OnOneDeviceCMDProgress()) && bool(Net->OnOneDeviceCMDEnd())
               && bool(Net->OnOneDeviceCMDError());
    }
};

} // namespace

TEST_F(NodeListCalWindow, CalibrationWindowsFromTheListGiveTheListItsFullHookSetBack)
{
    for (TListCalKind kind : {TListCalKind::Graph, TListCalKind::Base}) {
        SCOPED_TRACE(kind == TListCalKind::Graph ? "graph window" : "base window");
        ASSERT_TRUE(Detect());
        ASSERT_TRUE(FullHookSet());
        gListCal.Kind = kind;
        gListCal.Progress.clear();
        bool listPartGone = false, windowHasTheBatch = false;
        gListCal.WhileShown = [&] {
            listPartGone = !Form->NetworkEventsHooked() && !Net->OnDeviceChanged() && !Net->OnFrameError();
            windowHasTheBatch = bool(Net->OnOneDeviceCMDStart()) && bool(Net->OnOneDeviceCMDEnd());
        };
        Form->DeviceListView->setCurrentItem(Form->Row(0));
        ASSERT_TRUE(Form->Action_DeviceUserCalibration->isEnabled());
        TScriptedDialogService dialogs;
        const int before = gListCal.Windows;
        Calibrate();
        EXPECT_EQ(gListCal.Windows, before + 1);
        EXPECT_EQ(Net->GetDevice_(0)->GetUserCalWindow(), nullptr); // freed by the controller
        EXPECT_TRUE(listPartGone);
        EXPECT_TRUE(windowHasTheBatch);
        EXPECT_TRUE(dialogs.Requests().empty());
        EXPECT_TRUE(FullHookSet());
        EXPECT_GE(Sim.RequestCount(0, 128), 1);
        if (kind == TListCalKind::Base) {
            // The window saw its batch although the list dropped its part on the show.
            const QString line = QStringLiteral("Device: 01 [100001], ")
                                 + Net->GetDevice(0)->GetCommandNameStr(128);
            EXPECT_TRUE(gListCal.Progress.contains(line)) << gListCal.Progress.join(u'|').toStdString();
        }
        ASSERT_TRUE(testutil::waitFor([this] { return Idle(); }, 5000));
    }
    // The list works on its own hooks again: a second detection ends in the list.
    ASSERT_TRUE(Detect());
    EXPECT_EQ(DetectEnds, 1);
}

TEST_F(NodeListCalWindow, NoCalibrationWindowWhileTheProgrammingWindowIsOpen)
{
    ASSERT_TRUE(Detect());
    Form->DeviceListView->setCurrentItem(Form->Row(0));
    bool calibrationOff = false;
    nodelistsim::WhileProgShown = [&] {
        calibrationOff = !Form->Action_DeviceUserCalibration->isEnabled();
        Form->Action_DeviceUserCalibration->trigger();
    };
    Form->Action_DeviceSettings->trigger();
    EXPECT_TRUE(calibrationOff);
    EXPECT_EQ(gListCal.Windows, 0);
    EXPECT_TRUE(FullHookSet());
    EXPECT_TRUE(Form->Action_DeviceUserCalibration->isEnabled());
}
