#pragma once

// A network's device list window on the simulator's line, bound as the main window
// binds them, and a programming window stand-in that runs a test's check while shown.

#include "ComEngine.h"
#include "DevHartWindows.h"
#include "HARTNetwork.h"
#include "HartSimulator.h"
#include "LineAsked.h"
#include "LogForm.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"

#include <QAction>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace nodelistsim {

// Runs while a TFakeProgWindow is shown; the fixture clears it after each test.
inline std::function<void()> WhileProgShown;

// Shows itself modally for a moment: its show, close and closed events, with the
// test's check between them.
class TFakeProgWindow : public IDevProgWindow
{
public:
    int ShowModalForDevice(uint8_t) override
    {
        if (FShow)
            FShow();
        if (WhileProgShown)
            WhileProgShown();
        if (FClose)
            FClose();
        if (FClosed)
            FClosed();
        return devwin::mrOk;
    }
    void EndModal(int) override {}
    void SetOnWinShow(TDevWinNotify v) override { FShow = std::move(v); }
    void SetOnWinClose(TDevWinNotify v) override { FClose = std::move(v); }
    void SetOnWinClosed(TDevWinNotify v) override { FClosed = std::move(v); }
    uint8_t UserSecurityLevel() const override { return 17; }
    void SetUserSecurityLevel(uint8_t) override {}
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override {}
    void UpdateMessageFields() override {}
    void UpdateTagAndDateFields() override {}
    void UpdateSensorInfoFields() override {}
    void UpdateOutputAndPVFields() override {}
    void UpdateCalibrationFields() override {}

private:
    TDevWinNotify FShow, FClose, FClosed;
};

// A network whose every device gets the test's controller.
template <class TController>
class TNetworkOf : public THARTNetwork
{
public:
    using THARTNetwork::THARTNetwork;
    TDev_HartGeneric *CreateDeviceController(const TDevice &, int32_t DevIndex) override
    {
        return NewObject<TController>(this, FMyID, DevIndex);
    }
};

struct TListOnSimLine : ::testing::Test
{
    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine; // outlives the window, which only closes it
    std::unique_ptr<TLogForm> NodeLog;
    std::unique_ptr<TNodeListForm> Form;
    THARTNetwork *Net = nullptr; // owned by the window
    int DetectEnds = -1;
    // The line's own log, which the window does not show: what the line asked each
    // device for is counted from it.
    TLogModel LineLog;
    hartnettest::TLineAsked LineAsked;
    // What the line asked the simulator's device aIndex for (hartsim::AnyCommand: all
    // of it) since OpenList or ResetAsked, each request once: a retry after a slow
    // moment is the line's, not the window's. Sim.RequestCount counts it twice.
    int Asked(int aIndex, int aCommand = hartsim::AnyCommand) { return LineAsked.Count(Sim, aIndex, aCommand); }
    void ResetAsked()
    {
        Sim.ResetCounts();
        LineAsked.Reset();
    }

    // Starts the simulator with the devices added so far, then binds aNet (the window
    // takes it) and the window to its line, scanning addresses 0 to aLastAddress.
    void OpenList(THARTNetwork *aNet, int aLastAddress)
    {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->SetWaitTimeout(60);
        Engine->SetGapTime(15);
        Engine->SetMaxRetryCount(1);
        Engine->SetLogForm(&LineLog);
        LineAsked.Attach(LineLog);
        NodeLog = std::make_unique<TLogForm>(nullptr, false, 1);
        Form = std::make_unique<TNodeListForm>(nullptr, 1);
        Net = aNet;
        Net->SetOnlyFirstDetect(false);
        Net->SetComEngine(Engine.get());
        Form->SetFormTitleComName(QStringLiteral("ttySIM"));
        Form->SetHartNetwork(Net);
        Form->SetLogForm(NodeLog.get());
        TNodeNetworkSettingsHolder settings;
        settings.SetSpecialDetectOn(true);
        settings.SetSDStartAddress(0);
        settings.SetSDEndAddress(aLastAddress);
        settings.SetOnlyFirstDetect(false);
        Form->SetMyNodeNetworkSettings(&settings);
        Form->SetOnDeviceDetectEnd([this](QObject *, int32_t, int32_t n) { DetectEnds = n; });
    }
    void CloseList()
    {
        Form.reset();
        Engine.reset();
        NodeLog.reset();
        Sim.Stop();
        WhileProgShown = nullptr;
    }
    bool Idle()
    {
        return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight() && !Net->DetectingIsProgress()
               && Form->FormEnabled();
    }
};

} // namespace nodelistsim
