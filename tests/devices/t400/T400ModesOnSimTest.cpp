// The T400 engine's modes, coarse constants and threshold descriptor against the
// simulator playing the example t400.json over its pseudo-terminal: each batch walked
// one exchange at a time, as the network runs it.

#include "EchoInfoStorageHolder.h"
#include "EchoListItems.h"
#include "EchoMapItems.h"
#include "HARTOstT400.h"
#include "HartEngineTestUtil.h"
#include "HartSimT400.h"
#include "T400SimTestUtil.h"
#include "ThresholdCurveDescriptor.h"

#include <cmath>

namespace t400modesonsimtest {

using namespace hartenginetest;

class T400ModesOnSim : public TT400SimTest
{
protected:
    void SetUp() override
    {
        StartT400Sim([](THartSimDevice &d) { d.State<THartSimT400State>()->Echo700.CalibrationSet.Points[1].AD = 1111; });
    }
    TThresholdSettingsItems *Main() const
    {
        return E->ThresholdCurveDescriptorSettings()->UserSettingsSet()->MainThresholdSettings()->ThresholdSettingsItems();
    }
};

TEST_F(T400ModesOnSim, CoarseConstantsThenTheEchoMapTakesTheirDistances)
{
    E->ClearBatchList();
    E->AddBatchItem([this] { return E->ReadSweepControl_Cmd202(); });
    ASSERT_TRUE(RunBatch());
    TEchoMapItems *map = E->EchoInfoStorageHolder()->EchoMap(0);
    ASSERT_TRUE(map->OneSampleDistValid());
    EXPECT_FLOAT_EQ(map->OneSampleDistanceValue(), 0.025);

    E->PrepareEchoListAndLFEchoMapReadBatchWFTPg(true);
    ASSERT_TRUE(RunBatch());
    ASSERT_GT(map->Count(), 100);
    EXPECT_GT(E->EchoInfoStorageHolder()->EchoList()->Count(), 0);
    for (int32_t i : {0, 20, 100}) {
        SCOPED_TRACE(i);
        // (i - P2026) * P2027 + P2029 with 20, 0.025 and 0.1.
        EXPECT_NEAR(map->GetItem(i)->DistValue(), (i - 20) * 0.025 + 0.1, 1e-5);
        EXPECT_TRUE(map->GetItem(i)->DistValueValid());
    }
}

TEST_F(T400ModesOnSim, TheDescriptorIsReadEditedWrittenAndReadBackEqual)
{
    E->ClearBatchList();
    E->AddBatchTo_ReadTresholdCurveDescriptorInfo();
    ASSERT_TRUE(RunBatch());
    ASSERT_TRUE(E->ThresholdCurveDescriptorSettings()->Valid());
    TThresholdSettingsItem *mid = Main()->GetItem(1);
    ASSERT_TRUE(mid->GetValueOkValid());
    EXPECT_EQ(mid->ADCValue(), SimState().Echo700.UserSet.Points[1].AD);

    mid->SetADCValue(900);
    E->ClearBatchList();
    ASSERT_TRUE(E->AddBatchTo_WriteTresholdCurveDescriptorInfo());
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(SimState().Echo700.UserSet.Points[1].AD, 900);
    EXPECT_TRUE(mid->DownloadedOk());

    mid->SetADCValue(5);
    E->ClearBatchList();
    E->AddBatchTo_ReadTresholdCurveDescriptorInfo();
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(Main()->GetItem(1)->ADCValue(), 900);

    // Reset 10 copies the calibration set into the user set; the batch reads it back.
    ASSERT_TRUE(E->PrepareFactoryResetWithOverwriteUserThresholdWithCalTh());
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(SimState().Echo700.UserSet.Points[1].AD, 1111);
    EXPECT_EQ(Main()->GetItem(1)->ADCValue(), 1111);
}

TEST_F(T400ModesOnSim, SimulationFixedCurrentAndTOT1Clear)
{
    ASSERT_TRUE(E->PrepareEnterExitSimulationMode(2, 5, 3.0f, 4.0f, 60));
    ASSERT_TRUE(RunBatch());
    EXPECT_TRUE(E->SimulationIsActive());
    ASSERT_TRUE(E->PrepareExitSimulationMode());
    ASSERT_TRUE(RunBatch());
    EXPECT_FALSE(E->SimulationIsActive());
    EXPECT_EQ(E->GetAllParameters()[85].Value, 5); // sent again with mode 0

    // The loop current mode is switched on for the test, whatever the example says.
    Sim.ModifyDevice(0, [](THartSimDevice &d) { d.LoopCurrentMode = 1; });
    ASSERT_TRUE(E->PrepareEnterFixCurrentMode(12.0f));
    const TWalkResult fixed = Walk(*E);
    EXPECT_EQ(fixed.Sent, std::vector<uint16_t>{40});
    ASSERT_FALSE(fixed.EndedByError()) << (fixed.Results.empty() ? -1 : int(fixed.Results.back())) << " rc "
                                       << int(E->LastResponseCodes().ResponsesCMD) << " refused " << fixed.Refused;
    EXPECT_FLOAT_EQ(Sim.Device(0).LoopCurrent(), 12.0f);

    E->PrepareTOT1ClearBatch();
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(SimState().Echo700.Tot1, 0.0);
}

} // namespace t400modesonsimtest
