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

THartSimDevice DevSimDevice(const TDevice &key, uint8_t hartRevision)
{
    THartSimDevice d;
    d.PollingAddress = key.Saddress;
    d.HARTRevision = hartRevision;
    d.ManufacturerID = key.DevFactID;
    d.DeviceType = key.DevTypeID;
    d.DeviceID = key.DevID;
    d.Variables[0].Value = 2.5f;
    d.Maker = THartSimMaker{};
    return d;
}

struct TSimCase
{
    bool Maker;
    const TDevice *Key;
};

} // namespace

struct DevControllersOnSimLine : public ::testing::Test
{
    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine;
    TLogModel Log;
    std::unique_ptr<TTestNetwork> Net;
    TNetRecorder Rec;

    void SetUp() override
    {
        Sim.AddDevice(DevSimDevice(Hart5Key, 5));
        Sim.AddDevice(DevSimDevice(Hart7Key, 7));
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->Open();
        ASSERT_TRUE(Engine->Connected());
        Engine->SetWaitTimeout(60);
        Engine->SetGapTime(15);
        Engine->SetLogForm(&Log);
        Net = std::make_unique<TTestNetwork>();
        Net->SetComEngine(Engine.get());
        Rec.Attach(*Net);
    }
    void TearDown() override
    {
        Net.reset();
        Engine.reset();
        Sim.Stop();
    }
    bool WaitIdle(int ms = 5000)
    {
        return testutil::waitFor(
            [this] {
                return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight()
                       && !Net->OneDeviceCmdInProgress() && Engine->ComState() == cst_IDLE;
            },
            ms);
    }
};

TEST_F(DevControllersOnSimLine, BothClassesPushRealRepliesIntoTheirWindows)
{
    const TSimCase cases[] = {{false, &Hart5Key}, {false, &Hart7Key}, {true, &Hart5Key}, {true, &Hart7Key}};
    for (const TSimCase &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Maker ? "maker" : "generic") << " HART " << c.Key->DevHARTType);
        TFakeWindows windows;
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
        EXPECT_EQ(windows.Trend->Updates, 3);

        if (hasStatus) {
            Rec.Events.clear();
            const int pushes = windows.Status->AdditionalPushes + windows.Status->ErrStatPushes;
            windows.Status->OnRefresh(Net->MyID(), controller->MyDevID());
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(Rec.Only(QStringLiteral("end")).value(0), QStringLiteral("end 0"));
            EXPECT_GT(windows.Status->AdditionalPushes + windows.Status->ErrStatPushes, pushes);
            EXPECT_EQ(windows.Status->ErrStatPushes > 0, c.Maker);
        }
        Rec.Events.clear();
        Net->Devices_FreeAll();
    }
}
