#pragma once

// Where the GL200 tests against the simulator start from: the simulator's example GL200
// found by the program's main window, or the GL200 personality on a simulator line
// with its controller on the test network.

#include "DevHartOstGL200.h"
#include "GL200EngineFixture.h"
#include "HartNetworkTestUtil.h"
#include "HartSimGL200.h"
#include "HartSimPersonality.h"
#include "MainFormOnSim.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"

#include <functional>

namespace gl200test {

// The main window with one network on which the example file's GL200 was detected.
struct TGL200MainFormOnSim : mainformsim::TMainFormOnSim
{
    TDev_HartOstGL200 *GL200 = nullptr;

    void OpenExampleGL200()
    {
        ASSERT_TRUE(StartSimulatorFromFile(QStringLiteral(GL200_EXAMPLE_FILE)));
        Create();
        AddNetwork();
        DetectAll(1);
        GL200 = dynamic_cast<TDev_HartOstGL200 *>(Controller(0));
        ASSERT_NE(GL200, nullptr);
    }
    void ModifySim(const std::function<void(THartSimGL200State &)> &aChange)
    {
        Sim.ModifyDevice(0, [&](THartSimDevice &d) { aChange(*d.State<THartSimGL200State>()); });
    }
};

// The GL200 personality (aSetUp changes it first) on the simulator's line, and a GL200
// controller (TController) on the test network; a failed batch ends without a question.
template <class TController = TDev_HartOstGL200>
struct TGL200SimLineTest : hartnettest::TSimLineNetworkTest
{
    TController *Controller = nullptr;
    int SimIndex = -1;

    void StartGL200(const std::function<void(THartSimDevice &, THartSimGL200State &)> &aSetUp = {})
    {
        THartSimDevice d;
        ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("gl200")));
        d.DeviceID = GL200Device.DevID;
        if (aSetUp)
            aSetUp(d, *d.State<THartSimGL200State>());
        SimIndex = Sim.AddDevice(d);
        StartLine();
        if (HasFatalFailure())
            return;
        Controller = Net->template AddController<TController>(GL200Device);
        Rec.OnErrorDecision = [](const QString &, TRetryErrorMode) { return rt_errMode_EndError; };
    }
    THartSimGL200State SimState() const { return *Sim.Device(SimIndex).template State<THartSimGL200State>(); }
    void ModifySim(const std::function<void(THartSimDevice &, THartSimGL200State &)> &aChange)
    {
        Sim.ModifyDevice(SimIndex, [&](THartSimDevice &d) { aChange(d, *d.template State<THartSimGL200State>()); });
    }
    // An item of the controller's parameter image.
    TParameterItem *P(int aP) const { return Controller->DeviceParameterHolder()->Parameters()->GetItemByPID(aP); }
};

} // namespace gl200test
