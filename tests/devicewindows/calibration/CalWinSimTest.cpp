// The calibration windows end to end: the real transport engine on the HART
// simulator's line, a network and a maker device's controller.

#include "CalWinTestUtil.h"
#include "GraphCalWinTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "BaseCalWinForms.h"
#include "DeviceWaitingAltForms.h"
#include "HARTOstGeneric.h"
#include "ScriptedDialogService.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

using namespace hartnettest;
using namespace calwintest;

namespace {

// A maker device whose controller opens a graph calibration window as its user
// calibration window (the generic controllers have none).
class TCalTestController : public TDev_HartOstGeneric
{
public:
    using TDev_HartOstGeneric::TDev_HartOstGeneric;
    std::shared_ptr<TGraphCalRecord> Record = std::make_shared<TGraphCalRecord>();
    bool DeviceCalibrateIsExist() const override { return true; }

protected:
    void CreateDevUserCalWin() override
    {
        FUserCalWindow = new TTestGraphCalWin(DeviceHARTEngine(), DeviceParameterHolder(), Record);
    }
};

// A calibration window that keeps every progress line its wait form showed.
class TProgressCalWin : public TBaseCalWin
{
public:
    using TBaseCalWin::TBaseCalWin;
    QStringList Lines;

protected:
    void DoOneDeviceCMDProgress(QObject *Sender, bool Query, uint8_t Dev, uint8_t Count, uint8_t Index, uint8_t Cmd,
                                const QString &Text) override
    {
        TBaseCalWin::DoOneDeviceCMDProgress(Sender, Query, Dev, Count, Index, Cmd, Text);
        Lines << DeviceHozzaferesForm()->MessageLabel()->text();
    }
};

struct CalWinOnSimLine : public TSimLineNetworkTest
{
    int SimDevice = -1;
    TCalTestController *Controller = nullptr;

    void Begin(bool manualMenu)
    {
        THartSimDevice d = hartosttest::OstSimDevice();
        if (manualMenu)
            d.Maker->StatusBits |= hartost::stManualMode;
        SimDevice = Sim.AddDevice(d);
        StartLine();
        if (HasFatalFailure())
            return;
        Controller = Net->AddController<TCalTestController>(Hart5Key);
    }
    // Opens the user calibration window as the device list does; closes it by
    // force should it stay open.
    void OpenUserCalWindow()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] { Controller->CloseDevUserCalWin(); });
        guard.start(15000);
        Controller->ShowDevUserCalWin();
    }
};

} // namespace

TEST_F(CalWinOnSimLine, GraphWindowReadsTheStatusAndGoesOn)
{
    Begin(false);
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    OpenUserCalWindow();
    EXPECT_EQ(Controller->Record->Continued, 1);
    EXPECT_EQ(Controller->Record->Result, devwin::mrOk);
    EXPECT_EQ(Controller->GetUserCalWindow(), nullptr); // the controller freed it
    EXPECT_TRUE(dialogs.Requests().empty());
    EXPECT_GE(Asked(SimDevice, 128), 1);
}

TEST_F(CalWinOnSimLine, GraphWindowWarnsAndCancelsInTheManualMenu)
{
    Begin(true);
    ASSERT_FALSE(HasFatalFailure());
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrOk, QStringLiteral("Remote mode locked by manual menu!"));
    OpenUserCalWindow();
    EXPECT_EQ(Controller->Record->Continued, 0);
    EXPECT_EQ(Controller->Record->Result, devwin::mrCancel);
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
}

// A refused status read asks Retry or Cancel once the exchange's callback has
// returned, while the network waits for the answer: Retry reads again and the window
// goes on; Cancel ends the batch, warns and closes the window.
TEST_F(CalWinOnSimLine, GraphWindowAsksRetryOrCancelAfterTheExchangeAndActsOnTheAnswer)
{
    Begin(false);
    ASSERT_FALSE(HasFatalFailure());
    struct Case
    {
        TModalResult Answer;
        int Requests, Continued, Result;
    };
    const Case cases[] = {{mrRetry, 2, 1, devwin::mrOk}, {mrCancel, 1, 0, devwin::mrCancel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        THartSimFault refused;
        refused.ResponseCode = hartsim::rcInvalidSelection;
        refused.Times = 1;
        Sim.ClearFaults();
        Sim.SetFault(SimDevice, 128, refused);
        // What the device received: the user's Retry sends the same request again.
        const int before = Sim.RequestCount(SimDevice, 128);
        *Controller->Record = TGraphCalRecord();
        TScriptedDialogService dialogs;
        std::vector<bool> askedWhileWaiting;
        dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) {
            askedWhileWaiting.push_back(Net->OneDeviceCmdDecisionPending());
        };
        dialogs.ExpectMessageDlg(c.Answer, QStringLiteral("Device : INVALID SELECTION!"));
        if (c.Answer == mrCancel)
            dialogs.ExpectMessageDlg(mrOk, QStringLiteral("download parameters failed!"));
        OpenUserCalWindow();
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        ASSERT_FALSE(askedWhileWaiting.empty());
        EXPECT_TRUE(askedWhileWaiting.front()) << "asked inside the exchange's callback";
        EXPECT_EQ(Sim.RequestCount(SimDevice, 128) - before, c.Requests);
        EXPECT_EQ(Controller->Record->Continued, c.Continued);
        EXPECT_EQ(Controller->Record->Result, c.Result);
        EXPECT_FALSE(Net->OneDeviceCmdDecisionPending());
    }
}

TEST_F(CalWinOnSimLine, BaseWindowShowsProgressAndGivesTheHandlersBack)
{
    Begin(false);
    ASSERT_FALSE(HasFatalFailure());
    auto calls = std::make_shared<QStringList>();
    THARTNetworkHandlerStack::Install(Net.get(), Markers(calls, QStringLiteral("prog")));
    auto w = std::unique_ptr<TProgressCalWin>(NewObject<TProgressCalWin>(Net.get(), Controller, nullptr));
    w->show();
    Controller->DeviceHARTEngine()->PrepareGetDeviceStatusBatch();
    Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
    EXPECT_FALSE(w->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->DeviceHozzaferesForm()->isVisible());
    const QString line =
        QStringLiteral("Device: 01 [123456], ") + Controller->DeviceHARTEngine()->GetCommandNameStr(128);
    EXPECT_TRUE(w->Lines.contains(line)) << w->Lines.join(u'|').toStdString();
    calls->clear();
    CallQuietSlots(*Net);
    EXPECT_TRUE(calls->isEmpty());
    w.reset();
    calls->clear();
    CallAllSlots(*Net);
    EXPECT_EQ(calls->size(), 10);
    for (const QString &c : *calls) {
        EXPECT_TRUE(c.startsWith(QLatin1String("prog:"))) << c.toStdString();
    }
}

// The network sends "HART: OK\r\nDevice : INWRITE PROTECT!" for a write-protected
// reply: the window knows it by the reply's response code and shows the password
// text, once the exchange's callback has returned.
TEST_F(CalWinOnSimLine, BaseWindowShowsThePasswordTextForAWriteProtectedReplyAfterTheExchange)
{
    Begin(false);
    ASSERT_FALSE(HasFatalFailure());
    auto w = std::unique_ptr<TProgressCalWin>(NewObject<TProgressCalWin>(Net.get(), Controller, nullptr));
    w->show();
    TCallbackProbe probe(Net.get());
    struct Case { int code; const char *shown; };
    const Case cases[] = {
        {hartsim::rcWriteProtected, "The device is password protected!\nThe given password is wrong"},
        {hartsim::rcInvalidSelection, "Error: HART: OK\r\nDevice : INVALID SELECTION!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        THartSimFault refused;
        refused.ResponseCode = c.code;
        Sim.SetFault(SimDevice, 128, refused);
        TScriptedDialogService dialogs;
        std::vector<int> depths;
        dialogs.OnRequest = [&](const TScriptedDialogService::TRequest &) { depths.push_back(probe.Depth()); };
        dialogs.ExpectMessageDlg(mrOk, QString::fromLatin1(c.shown));
        Controller->DeviceHARTEngine()->PrepareGetDeviceStatusBatch();
        Net->StartSingleBatchCommandList(0, sys_stat_GetDevSTATUS);
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(testutil::waitFor([&] { return dialogs.PendingCount() == 0; }));
        EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
        EXPECT_EQ(depths, std::vector<int>{0});
        EXPECT_TRUE(w->isEnabled());
        Sim.ClearFaults();
    }
}

TEST_F(CalWinOnSimLine, TheWaitFormsCancelCancelsTheBatch)
{
    Begin(false);
    ASSERT_FALSE(HasFatalFailure());
    auto w = std::unique_ptr<TProgressCalWin>(NewObject<TProgressCalWin>(Net.get(), Controller, nullptr));
    w->show();
    // Slow replies: the cancel is asked while the batch still runs.
    THartSimFault slow;
    slow.DelayMs = 150;
    Sim.SetFault(SimDevice, hartsim::AnyCommand, slow);
    ResetAsked();
    TScriptedDialogService dialogs;
    dialogs.ExpectMessageDlg(mrYes, QStringLiteral("Are you sure the process terminated?"));
    THART_Generic *engine = Controller->DeviceHARTEngine();
    engine->ClearBatchList();
    engine->AddBatchTo_RdTagDescDateBatch();
    engine->AddBatchTo_RdMessageBatch();
    engine->AddBatchTo_RdTagDescDateBatch();
    engine->AddBatchTo_RdMessageBatch();
    const int commands = int(engine->BatchList().size());
    ASSERT_GT(commands, 2);
    Net->StartSingleBatchCommandList(0, sys_stat_ReadSettings);
    ASSERT_TRUE(w->DeviceHozzaferesForm()->isVisible());
    w->DeviceHozzaferesForm()->CancelGomb()->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(dialogs.AllAnsweredAsScripted());
    EXPECT_FALSE(w->DeviceHozzaferesForm()->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_LT(Asked(SimDevice, hartsim::AnyCommand), commands);
}
