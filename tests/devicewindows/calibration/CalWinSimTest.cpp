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
#include <QTimer>
#include <gtest/gtest.h>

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
    EXPECT_GE(Sim.RequestCount(SimDevice, 128), 1);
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
