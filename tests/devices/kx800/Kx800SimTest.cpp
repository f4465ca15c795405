// The Kx800 engines against the simulator's kx800 model over a pseudo-terminal, with
// the devices of the example file: TOT1, the KV800's simulation and firmware version,
// the polling parameters, and replies that are short or broken.

#include "HartOstTestUtil.h"

#include "DevIdentDataHolder.h"
#include "HARTOstKx800.h"
#include "HARTOstKx800MBlock.h"
#include "HartSimConfig.h"
#include "PollingParameterHolder.h"

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

// Indexes of the example file's devices (at polling addresses 1 to 4).
constexpr int KL800Device = 0;
// The index serves both EngineFor and the simulator's own device list.
constexpr int KV800Device = 2;

class Kx800OnTheLine : public hartenginetest::TSimFileLineTest
{
protected:
    // Runs before every test, so each one starts from the values in the example file and does not
    // see a totaliser or simulation changed by another.
    void SetUp() override { StartSimFromFile(QStringLiteral(KX800_EXAMPLE_FILE)); }
};

} // namespace

// Command 137 needs remote mode, so the batch wraps it in two commands 130, one to enter and one
// to leave. The measurement is then read again, so the zero comes from the device and not from the
// engine's own bookkeeping.
TEST_F(Kx800OnTheLine, ClearingTOT1ResetsTheDevicesTotaliserAsCommand129ReadsIt)
{
    auto e = EngineFor<THART_OstKL800>(KL800Device);
    e->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(e->GetMeasBlock()->GetTOT1(), 1250.5);

    e->PrepareTOT1ClearBatch();
    const TWalkResult cleared = Walk(*e);
    EXPECT_FALSE(cleared.EndedByError());
    EXPECT_EQ(cleared.Sent, (std::vector<uint16_t>{130, 137, 130}));
    EXPECT_EQ(Sim.Device(KL800Device).Maker->Totalizer1, 0.0f);
    EXPECT_FALSE(Sim.Device(KL800Device).Maker->InRemoteMode());

    e->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(e->GetMeasBlock()->GetTOT1(), 0.0);
}

TEST_F(Kx800OnTheLine, SimulationModeTwoHoldsPVAtTheLowerValueUntilItIsExited)
{
    auto e = EngineFor<THART_OstKV800>(KV800Device);
    // The arguments are mode, cycle time, lower and upper value. 4.25 has an exact float form, so
    // the comparisons can ask for equality.
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(2, 10, 4.25f, 8.0f));
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_TRUE(e->SimulationIsActive());
    EXPECT_EQ(e->GetMeasBlock()->PV(), 4.25f);
    EXPECT_EQ(Sim.Device(KV800Device).Maker->Parameters.at(86).Value, 4.25);
    // A second measurement shows that the value is held and was not just taken from the reply to
    // 180.
    e->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_EQ(e->GetMeasBlock()->PV(), 4.25f);

    ASSERT_TRUE(e->PrepareExitSimulationMode());
    ASSERT_FALSE(Walk(*e).EndedByError());
    EXPECT_FALSE(e->SimulationIsActive());
    EXPECT_EQ(e->GetParam(84).Value, 0);
    EXPECT_EQ(Sim.Device(KV800Device).Maker->Parameters.at(85).Value, 10); // exit sent the held values
}

TEST_F(Kx800OnTheLine, SimulationModeOneMovesPVBetweenTheTwoValues)
{
    auto e = EngineFor<THART_OstKV800>(KV800Device);
    ASSERT_TRUE(e->PrepareEnterExitSimulationMode(1, 2, 5.0f, 6.0f));
    ASSERT_FALSE(Walk(*e).EndedByError());
    // The value moves with time, so three readings are checked against the two limits and not
    // against a fixed number.
    for (int i = 0; i < 3; ++i) {
        e->PrepareMeasBatch();
        ASSERT_FALSE(Walk(*e).EndedByError());
        EXPECT_GE(e->GetMeasBlock()->PV(), 5.0f);
        EXPECT_LE(e->GetMeasBlock()->PV(), 6.0f);
    }
}

// P97 is 3160 in the example file, which splits into 3, 1 and 60.
TEST_F(Kx800OnTheLine, TheFirmwareReadDecodesTheDevicesP97)
{
    auto e = EngineFor<THART_OstKV800>(KV800Device);
    e->PrepareIdentBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    const TDevInfoFwVersionType &main = e->DeviceIdentData()->DevFwInfo().MainCFwVer;
    EXPECT_EQ(main.SpecVer, 3);
    EXPECT_EQ(main.MajorVer, 1);
    EXPECT_EQ(main.MinorVer, 60);
    EXPECT_TRUE(e->SimModePossibleUseTested());
}

TEST_F(Kx800OnTheLine, PollingReadsTheEchoAmplitudeAndTOT1)
{
    auto e = EngineFor<THART_OstKV800>(KV800Device);
    // The polling table must be ticked before the batch is prepared, so that the two parameters
    // are included. The counters are reset just before the walk to leave out earlier traffic.
    e->PollingParameterHolder()->PollingParameterTable()->CheckedAll();
    e->PrepareMeasBatch();
    Sim.ResetCounts();
    ASSERT_FALSE(Walk(*e).EndedByError());
    // The hardware code, then the two polling parameters.
    EXPECT_EQ(Sim.RequestCount(KV800Device, 131), 3);
    EXPECT_TRUE(e->GetMeasBlock()->GetRelayPresent()); // 1330
    EXPECT_EQ(e->GetParam(72).Value, 41.5);
    EXPECT_EQ(e->GetParam(77).Value, 3751.5);
}

// A good measurement comes first, so there are known values to hold. Each fault must then end as
// an error and leave those values as they were.
TEST_F(Kx800OnTheLine, ShortAndBrokenRepliesEndAsErrorsWithTheHeldValuesKept)
{
    auto kl = EngineFor<THART_OstKL800>(KL800Device);
    kl->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*kl).EndedByError());
    const THART_ERRSTAT held = kl->ErrStat();

    // A 137 reply of three data bytes.
    Sim.RegisterCommand(KL800Device, 137, [](THartSimDevice &, const THARTFrame &) {
        // The full reply has four bytes, an error word and a status word, so three are one too
        // few.
        return THartSimReply::Ok(QByteArray::fromHex("000000"));
    });
    ASSERT_TRUE(kl->ClearTOT1());
    EXPECT_EQ(Line->Exchange(*kl), cerr_UNKOWNCMD);
    EXPECT_EQ(kl->ErrStat(), held);

    // A 129 reply with a bad checksum.
    THartSimFault corrupt;
    corrupt.CorruptChecksum = true;
    Sim.SetFault(KL800Device, 129, corrupt);
    kl->PrepareMeasBatch();
    const TWalkResult broken = Walk(*kl);
    EXPECT_TRUE(broken.EndedByError());
    // 1250.5 is the value of the first measurement, so nothing from the corrupted reply was taken
    // over.
    EXPECT_EQ(kl->GetMeasBlock()->GetTOT1(), 1250.5);

    // A 180 reply of fifteen data bytes.
    auto kv = EngineFor<THART_OstKV800>(KV800Device);
    // Gives P84 to P87 the known value 1. The request below asks for mode 2, so a mode taken from
    // the request or from the short reply would show in P84.
    for (int p = 84; p <= 87; ++p)
        kv->SetParam(p, 1);
    Sim.RegisterCommand(KV800Device, 180, [](THartSimDevice &, const THARTFrame &) {
        // The full reply to 180 has 16 bytes, so this one is a byte short.
        return THartSimReply::Ok(QByteArray(15, '\0'));
    });
    ASSERT_TRUE(kv->WrSimulationCmd180(2, 1, 1, 1));
    EXPECT_EQ(Line->Exchange(*kv), cerr_UNKOWNCMD);
    for (int p = 84; p <= 87; ++p)
        EXPECT_EQ(kv->GetParam(p).Value, 1) << p;
}

TEST_F(Kx800OnTheLine, OnlyTheKV800Simulates)
{
    // The engine accepts the request because it is a KV800 engine. The refusal comes from the
    // device, which does not implement command 180 as a KL800, and its simulation bit stays clear.
    auto kl = EngineFor<THART_OstKV800>(KL800Device); // a KV800 engine at the KL800
    ASSERT_TRUE(kl->PrepareEnterExitSimulationMode(2, 1, 1, 1));
    EXPECT_TRUE(Walk(*kl).EndedByError());
    EXPECT_EQ(Sim.Device(KL800Device).Maker->StatusBits & hartost::stSimulation, 0);
}
