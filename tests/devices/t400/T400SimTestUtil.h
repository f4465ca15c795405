#pragma once

#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "HartSimT400.h"

// A T400 engine against the simulator playing the example t400.json over its
// pseudo-terminal, its stored threshold sets with gain multipliers the engine accepts
// (as the example file gives them); each batch is walked one exchange
// at a time, as the network runs it.
class TT400SimTest : public hartenginetest::TSimFileLineTest
{
protected:
    // Call from SetUp; aModify changes the simulated device further.
    void StartT400Sim(const std::function<void(THartSimDevice &)> &aModify = {})
    {
        StartSimFromFile(QStringLiteral(T400_EXAMPLE_FILE));
        if (HasFatalFailure())
            return;
        E = EngineFor<THART_OstT400>(0);
        Sim.ModifyDevice(0, [&aModify](THartSimDevice &d) {
            THartSimK700State &echo = d.State<THartSimT400State>()->Echo700;
            for (THartSimK700ThresholdSet *set : {&echo.UserSet, &echo.CalibrationSet}) {
                set->Gain = 0;
                set->GainMultipliers = {1.0f, 2.111f, 4.4f, 8.927f};
            }
            if (aModify)
                aModify(d);
        });
    }
    void TearDown() override
    {
        E.reset();
        TSimFileLineTest::TearDown();
    }
    // Walks the engine's batch; true when it ran to its end without a failed exchange.
    bool RunBatch() { return !Walk(*E).EndedByError(); }
    const THartSimT400State &SimState() { return *(Device = Sim.Device(0)).State<THartSimT400State>(); }

    std::unique_ptr<THART_OstT400> E;
    THartSimDevice Device;
};
