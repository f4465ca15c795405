// Controllers of both classes on the HART simulator's line, through the real transport:
// real replies reach the scripted windows.

#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTGenMBlock.h"
#include "HartSimulator.h"

#include <gtest/gtest.h>

using namespace hartnettest;
using namespace devharttest;

namespace {

// A device that also answers the maker commands.
THartSimDevice DevSimDevice(const TDevice &key, uint8_t hartRevision)
{
    // The maker part is switched on here, on top of the plain line device. Without it the HART 5
    // maker case would have no answers to commands 128 and 129.
    THartSimDevice d = SimLineDevice(key, hartRevision);
    d.Maker = THartSimMaker{};
    return d;
}

struct TDevSimCase
{
    bool Maker;
    const TDevice *Key;
};

} // namespace

struct DevControllersOnSimLine : public TSimLineNetworkTest
{
    void SetUp() override
    {
        Sim.AddDevice(DevSimDevice(Hart5Key, 5));
        Sim.AddDevice(DevSimDevice(Hart7Key, 7));
        StartLine();
    }
};

TEST_F(DevControllersOnSimLine, BothClassesPushRealRepliesIntoTheirWindows)
{
    const TDevSimCase cases[] = {{false, &Hart5Key}, {false, &Hart7Key}, {true, &Hart5Key}, {true, &Hart7Key}};
    for (const TDevSimCase &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Maker ? "maker" : "generic") << " HART " << c.Key->DevHARTType);
        TFakeWindows windows;
        // The cast brings both branches to the base type, so the rest of the pass runs the same
        // calls on either class.
        TDev_HartGeneric *controller = c.Maker ? static_cast<TDev_HartGeneric *>(Net->AddController<TDev_HartOstGeneric>(*c.Key))
                                               : Net->AddController<TDev_HartGeneric>(*c.Key);
        controller->SetUpdateSettingOptions(
            {uAutoUpdateMeasWinFields, uAutoUpdateStatusWinFields, uAutoUpdateTrendWinFields});
        ASSERT_NE(controller->ShowDevMeasWin(0, 0, 0, 0), nullptr);
        ASSERT_NE(controller->ShowDevTrendWin(), nullptr);
        controller->ShowDevStatusWin();
        const bool hasStatus = c.Maker || c.Key->DevHARTType > 6;
        ASSERT_EQ(windows.Status != nullptr, hasStatus);

        THART_Generic *engine = controller->DeviceHARTEngine();
        engine->PrepareMeasBatch();
        Net->StartSingleBatchCommandList(engine->Index(), sys_stat_OneCMD);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(Rec.Only(QStringLiteral("end")).value(0), QStringLiteral("end 0"));
        EXPECT_FLOAT_EQ(engine->MeasBlock()->PV(), 2.5f);
        // Commands 1, 2, 3, and with the maker 128 and 129 once more each.
        EXPECT_EQ(windows.Meas->Refreshes, c.Maker ? 5 : 3);
        // The trend window counts only commands 1, 2 and 3. The maker's two extra replies refresh
        // the measured value window (3 + 2 = 5) but leave this count at 3.
        EXPECT_EQ(windows.Trend->Updates, 3);

        if (hasStatus) {
            // The batch has already recorded its own end, so the list is emptied to make value(0)
            // below the end of the status refresh.
            Rec.Events.clear();
            // The two counters are summed because the push that arrives depends on the class: only
            // the maker controller may raise ErrStatPushes.
            const int pushes = windows.Status->AdditionalPushes + windows.Status->ErrStatPushes;
            windows.Status->OnRefresh(Net->MyID(), controller->MyDevID());
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Rec.Only(QStringLiteral("end")).value(0), QStringLiteral("end 0"));
            EXPECT_GT(windows.Status->AdditionalPushes + windows.Status->ErrStatPushes, pushes);
            EXPECT_EQ(windows.Status->ErrStatPushes > 0, c.Maker);
        }
        Rec.Events.clear();
        // The controllers must go while this pass's fake windows still exist, and the next pass
        // then starts with an empty network.
        Net->Devices_FreeAll();
    }
}
