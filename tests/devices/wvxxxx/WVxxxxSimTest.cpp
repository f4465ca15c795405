// The WVxxxx engines against the simulator's wvxxxx model over a pseudo-terminal, with
// the devices of the example file: measured values, 142, 143, 240, the sensor
// calibration table in calibration mode, and replies cut short.

#include "HartOstTestUtil.h"

#include "HARTOstWxxxxx.h"
#include "HARTOstWxxxxxMBlock.h"
#include "HartSimConfig.h"
#include "HartSimWvxxxx.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace hartenginetest;

namespace {

// Indexes of the example file's devices (at polling addresses 1 to 3).
constexpr int WVR600Device = 0;
constexpr int WVB600Device = 1;
constexpr int WVQ600Device = 2;

class WVxxxxOnTheLine : public hartenginetest::TSimFileLineTest
{
protected:
    void SetUp() override { StartSimFromFile(QStringLiteral(WVXXXX_EXAMPLE_FILE)); }
};

} // namespace

TEST_F(WVxxxxOnTheLine, MeasurementsCarryPVTemperatureRangeAndCurrent)
{
    auto r = EngineFor<THART_OstWVR600>(WVR600Device);
    r->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*r).EndedByError());
    const THART_OstWxxxxxMeasBlock *m = r->GetMeasBlock();
    EXPECT_EQ(m->PV(), 7.25f);
    EXPECT_EQ(m->PVUnitCode(), 59);
    EXPECT_EQ(m->GetTempValue(), 21.5f);
    EXPECT_EQ(m->GetTempUnitCode(), 32);
    EXPECT_EQ(m->GetSensPRange(), 14.0f);
    EXPECT_EQ(m->Current(), Sim.Device(WVR600Device).LoopCurrent());
    EXPECT_EQ(m->GetStatusStateInStr(), QStringLiteral("Ok"));

    // The WVB600 reads its raw mV as TV of command 3 first (after its hardware code, which
    // only the first walk reads).
    auto b = EngineFor<THART_OstWVB600>(WVB600Device);
    b->PrepareMeasBatch();
    const TWalkResult walked = Walk(*b);
    ASSERT_FALSE(walked.EndedByError());
    EXPECT_EQ(walked.Sent, (std::vector<uint16_t>{131, 3, 128}));
    EXPECT_TRUE(b->GetMeasBlock()->GetRelayPresent());
    EXPECT_EQ(Walk(*b).Sent, (std::vector<uint16_t>{3, 128}));
    EXPECT_NEAR(b->GetMeasBlock()->TV(), 251.3f, 0.25f);
    EXPECT_EQ(b->GetMeasBlock()->TVUnitCode(), 36);
    EXPECT_EQ(b->GetMeasBlock()->PV(), 245.0f);

    auto q = EngineFor<THART_OstWVQ600>(WVQ600Device);
    q->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*q).EndedByError());
    EXPECT_EQ(q->GetMeasBlock()->PV(), 82.5f);
    EXPECT_EQ(q->GetMeasBlock()->GetTempValue(), 12.5f);
    EXPECT_EQ(q->GetMeasBlock()->GetShortStatusStateInStr(), QStringLiteral("Sens. Service (Err5)"));
}

TEST_F(WVxxxxOnTheLine, OstrandIDSensorTestBlockAndForcedTestValuesAreAnswered)
{
    auto q = EngineFor<THART_OstWVQ600>(WVQ600Device);
    ASSERT_TRUE(q->RDOstrandID());
    ASSERT_EQ(Line->Exchange(*q), cerr_OK);
    EXPECT_EQ(q->GetOstrandID().Words[2], 0x0600);
    ASSERT_TRUE(q->RDSensorTestBlock());
    ASSERT_EQ(Line->Exchange(*q), cerr_OK);
    EXPECT_EQ(q->GetSensorTestBlock().SensorValuePV, 82.5f);
    EXPECT_EQ(q->GetSensorTestBlock().SensorTemp, 12.5f);
    ASSERT_TRUE(q->ForceTestValue(1, 0x1234, 0x0567));
    ASSERT_EQ(Line->Exchange(*q), cerr_OK);
    EXPECT_EQ(q->GetForceTestValue().ForceFlag, 1);
    EXPECT_EQ(q->GetForceTestValue().AD_Value, 0x1234);
    EXPECT_EQ(q->GetForceTestValue().PV, 82.5f);

    // The other members know no 240: a slave error answers it, nothing is taken.
    auto r = EngineFor<THART_OstWVR600>(WVR600Device);
    std::unique_ptr<THART_OstWVQ600> asQ(NewObject<THART_OstWVQ600>(nullptr));
    asQ->SetDeviceIDData(r->GetDeviceIDData());
    ASSERT_TRUE(asQ->ForceTestValue(1, 2, 3));
    EXPECT_NE(Line->Exchange(*asQ), cerr_OK);
    EXPECT_EQ(asQ->GetForceTestValue(), THART_WVQ600_ForceTestValue{});
}

TEST_F(WVxxxxOnTheLine, CalibrationTableLearnsTheRawValueAndRestoresTheMembersDefaults)
{
    auto r = EngineFor<THART_OstWVR600>(WVR600Device);
    r->PrepareCalTableReadBatch();
    ASSERT_FALSE(Walk(*r).EndedByError());
    uint8_t total = 0;
    EXPECT_EQ(r->GetSensorCalibItem(0, total).Output, 0.0f);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(r->GetSensorCalibItem(1, total).Output, 14.0f);

    // The points are buffers in pH, with the electrode's mV as the extra value.
    EXPECT_EQ(r->GetSensorCalibItem(0, total).Dim, QStringLiteral("pH"));
    EXPECT_EQ(r->GetSensorCalibItem(0, total).ExtraDim, QStringLiteral("mV"));
    EXPECT_NEAR(r->GetSensorCalibItem(0, total).Extra, 414.12f, 0.01f);

    // Learning point 1 in calibration mode takes the device's uncalibrated pH (7.25,
    // the electrode at about -14.8 mV).
    r->SetSensorCalibItem(1, 0.0f, 7.0f);
    r->PrepareCalTableOneItemWriteBatch(1, true, false);
    ASSERT_FALSE(Walk(*r).EndedByError());
    EXPECT_TRUE(r->DeviceIsCalMode());
    const THartSimDevice learned = Sim.Device(WVR600Device);
    ASSERT_EQ(learned.Maker->SensorTable.size(), 2u);
    EXPECT_NEAR(learned.Maker->SensorTable[1].UnCal, 7.25f, 0.05f);
    EXPECT_NEAR(learned.Maker->SensorTable[1].Extra, (7.0f - 7.25f) * 59.16f, 3.0f);
    EXPECT_EQ(learned.Maker->SensorTable[1].Output, 7.0f);

    r->PrepareCalTableRestoreBatch();
    ASSERT_FALSE(Walk(*r).EndedByError());
    const THartSimDevice restored = Sim.Device(WVR600Device);
    ASSERT_EQ(restored.Maker->SensorTable.size(), 2u);
    EXPECT_EQ(restored.Maker->SensorTable[1].Output, 14.0f);

    // 153 clears the sensor information.
    Sim.ModifyDevice(WVR600Device, [](THartSimDevice &d) { d.Maker->Parameters[64].Value = 3; });
    r->PrepareClearSensorInfoClearOnlyBatch();
    ASSERT_FALSE(Walk(*r).EndedByError());
    EXPECT_EQ(Sim.Device(WVR600Device).Maker->Parameters.at(64).Value, 0.0);

    // Without calibration mode the table stays as it is.
    auto q = EngineFor<THART_OstWVQ600>(WVQ600Device);
    ASSERT_TRUE(q->DelSensCalTableItem(0));
    EXPECT_NE(Line->Exchange(*q), cerr_OK);
    EXPECT_EQ(Sim.Device(WVQ600Device).Maker->SensorTable.size(), 3u);
}

TEST_F(WVxxxxOnTheLine, ADevVarReplyCutShortIsRefusedAndTheValuesStay)
{
    const struct
    {
        int Device;
        TComError Expected;
    } cases[] = {{WVR600Device, cerr_UNKOWNCMD}, {WVQ600Device, cerr_SLAVEERROR}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Device);
        auto e = c.Device == WVQ600Device ? std::unique_ptr<THART_OstWxxxxx>(EngineFor<THART_OstWVQ600>(c.Device))
                                          : std::unique_ptr<THART_OstWxxxxx>(EngineFor<THART_OstWVR600>(c.Device));
        ASSERT_TRUE(e->RdDevVar_Vol());
        ASSERT_EQ(Line->Exchange(*e), cerr_OK);
        const float pv = e->GetMeasBlock()->PV();
        Sim.ModifyDevice(c.Device, [](THartSimDevice &d) { d.State<THartSimWvxxxxState>()->CutNext128 = true; });
        Sim.ModifyDevice(c.Device, [](THartSimDevice &d) { d.PV().Value += 1.0f; });
        ASSERT_TRUE(e->RdDevVar_Vol());
        EXPECT_EQ(Line->Exchange(*e), c.Expected);
        EXPECT_EQ(e->GetMeasBlock()->PV(), pv);
        // The next one is whole again.
        ASSERT_TRUE(e->RdDevVar_Vol());
        EXPECT_EQ(Line->Exchange(*e), cerr_OK);
        EXPECT_EQ(e->GetMeasBlock()->PV(), pv + 1.0f);
    }
}
