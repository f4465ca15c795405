// The KMQ700 engine against the simulator playing the example kmq700.json over its
// pseudo-terminal, each batch walked one exchange at a time as the network runs it;
// the threshold sets' round trip also against the Kx700Pro of k700.json, which answers
// command 154 alike.

#include "DevIdentDataHolder.h"
#include "DeviceFactoryIDTablesDataHolder.h"
#include "EchoInfoStorageHolder.h"
#include "EchoMapItems.h"
#include "HARTOstKMQ700.h"
#include "HartEngineTestUtil.h"
#include "HartSimK700.h"
#include "ThresholdCurveDescriptor.h"
#include "ThresholdMapItems.h"

namespace kmq700onsimtest {

using namespace hartenginetest;

class KMQ700OnSim : public TSimFileLineTest
{
protected:
    bool Run(THART_Generic &e) { return !Walk(e).EndedByError(); }
    THartSimK700State State(int aIndex) { return *Sim.Device(aIndex).State<THartSimK700State>(); }

    // The threshold sets' round trip on the simulator's device aIndex: the descriptor
    // read fills the active and user sets and the map over echo map 0, the edited user set is written as
    // active and user set (16, 32), "init from cal" (65 and a read) restores the
    // calibration set; with firmware 2.07 the old read codes name the sets.
    void ThresholdRoundTrip(THART_OstKx700Pro &e, int aIndex)
    {
        TThresholdCurveDescriptorSettings *d = e.ThresholdCurveDescriptorSettings();
        const auto start = [](TTHSettingsType *aSet) {
            return aSet->MainThresholdSettings()->ThresholdSettingsItems()->FoundItemByTSItemID(1);
        };
        // The echo read: the info items, echo map 0 by pages and the descriptor.
        ASSERT_TRUE(e.PrepareReadSupportedEchoListAndMapsReadBatch(false, true, false, false, true));
        ASSERT_TRUE(Run(e));
        ASSERT_GT(e.EchoInfoStorageHolder()->EchoMap(0)->Count(), 0);
        e.PrepareReadTresholdCurveDescriptorInfo();
        ASSERT_TRUE(Run(e));
        ASSERT_TRUE(d->Valid());
        const uint16_t deviceAD = State(aIndex).ActiveSet.Points[0].AD;
        EXPECT_EQ(start(d->CurrentActiveSet())->DevADCValue(), deviceAD);
        EXPECT_EQ(start(d->UserSettingsSet())->DevADCValue(), deviceAD);
        const TThresholdMapItem *point = e.EchoInfoStorageHolder()->ThresholdMap()->GetItemByGroupIDAndTypeID(110000, 700);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->ADValue(), start(d->UserSettingsSet())->ADCValue());

        start(d->UserSettingsSet())->SetADCValue(uint16_t(start(d->UserSettingsSet())->ADCValue() - 400));
        Sim.ResetCounts();
        ASSERT_TRUE(e.PrepareWriteTresholdCurveDescriptorInfo());
        ASSERT_TRUE(Run(e));
        EXPECT_EQ(Sim.RequestCount(aIndex, 154), 2);
        EXPECT_EQ(State(aIndex).ActiveSet.Points[0].AD, deviceAD - 400);
        EXPECT_EQ(State(aIndex).UserSet, State(aIndex).ActiveSet);
        EXPECT_FALSE(Sim.Device(aIndex).Maker->InRemoteMode());

        ASSERT_TRUE(e.PrepareInitThresholdCurveDescriptorInfoToCalSet());
        ASSERT_TRUE(Run(e));
        EXPECT_EQ(State(aIndex).ActiveSet, State(aIndex).CalibrationSet);
        EXPECT_EQ(start(d->UserSettingsSet())->DevADCValue(), State(aIndex).CalibrationSet.Points[0].AD);
        EXPECT_FALSE(Sim.Device(aIndex).Maker->InRemoteMode());

        // Firmware 2.07: code 1 reads the calibration set, 2 the factory default set.
        Sim.ModifyDevice(aIndex, [](THartSimDevice &dev) {
            dev.Maker->Parameters[96].Value = 207;
            dev.State<THartSimK700State>()->CalibrationSet.Points[0].AD = 2222;
            dev.State<THartSimK700State>()->FactorySet.Points[0].AD = 3333;
        });
        e.ClearBatchList();
        e.ClearParamTableChecked();
        e.SetParamChecked(96, true);
        e.AddBatchTo_ParamsRDBatch();
        ASSERT_TRUE(Run(e));
        ASSERT_FALSE(e.IsFwVersion208OrLater());
        e.ClearBatchList();
        e.AddBatchItem([&e] { return e.ThresholdManagementCmd_ReadCalibrationDataSet(); });
        e.AddBatchItem([&e] { return e.ThresholdManagementCmd_ReadFactoryDefaultDataSet(); });
        ASSERT_TRUE(Run(e));
        EXPECT_EQ(start(d->CalSettingsSet())->DevADCValue(), 2222);
        EXPECT_EQ(start(d->FactDefSettingsSet())->DevADCValue(), 3333);
    }
};

TEST_F(KMQ700OnSim, IdentifiedPolledAndItsTotaliser2Set)
{
    StartSimFromFile(QStringLiteral(KMQ700_EXAMPLE_FILE));
    ASSERT_FALSE(HasFatalFailure());
    auto e = EngineFor<THART_OstKMQ700>(0);
    EXPECT_EQ(Sim.Device(0).DeviceType, 0x9710);

    // Identification ends with the basic factory table (170/0), and a cancel is ignored.
    e->PrepareIdentBatch();
    EXPECT_TRUE(e->FDisableAbortBatchListProcess);
    Sim.ResetCounts();
    ASSERT_TRUE(Run(*e));
    EXPECT_EQ(Sim.RequestCount(0, 170), 1);
    EXPECT_TRUE(e->FactoryIDTables()->Valid());
    EXPECT_EQ(e->DeviceIdentData()->SubTypeName(), QStringLiteral("KV700"));

    // Polling: 128 and the 32-bit 129, then the 64-bit form.
    e->SetEnabledReadPollingParametersAtPolling(false);
    Sim.ResetCounts();
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(*e));
    EXPECT_EQ(Sim.RequestCount(0, 128), 1);
    EXPECT_EQ(Sim.RequestCount(0, 129), 1);
    EXPECT_EQ(e->GetMeasBlock()->GetTOT1UInt64(), 0u);
    e->SetEnabledReadUInt64BitTOTs(true);
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(*e));
    EXPECT_EQ(e->GetMeasBlock()->GetTOT1UInt64(), 1500u);
    EXPECT_EQ(e->GetMeasBlock()->GetTOT2UInt64(), 250u);
    EXPECT_DOUBLE_EQ(e->GetMeasBlock()->GetTOT1(), 1500.0);

    ASSERT_TRUE(e->PrepareTOT2SetToValueBatch(5000));
    ASSERT_TRUE(Run(*e));
    EXPECT_EQ(State(0).Tot2, 5000.0);
    EXPECT_FALSE(Sim.Device(0).Maker->InRemoteMode());
    e->PrepareMeasBatch();
    ASSERT_TRUE(Run(*e));
    EXPECT_EQ(e->GetMeasBlock()->GetTOT2UInt64(), 5000u);
}

TEST_F(KMQ700OnSim, ThresholdSetsRoundTrip)
{
    StartSimFromFile(QStringLiteral(KMQ700_EXAMPLE_FILE));
    ASSERT_FALSE(HasFatalFailure());
    auto e = EngineFor<THART_OstKMQ700>(0);
    ThresholdRoundTrip(*e, 0);
}

TEST_F(KMQ700OnSim, TheKx700ProAnswersTheSameThresholdRoundTrip)
{
    StartSimFromFile(QStringLiteral(K700_EXAMPLE_FILE));
    ASSERT_FALSE(HasFatalFailure());
    Sim.ModifyDevice(2, [](THartSimDevice &d) { d.State<THartSimK700State>()->CalibrationSet.Points[0].AD = 2500; });
    auto e = EngineFor<THART_OstKx700Pro>(2);
    ThresholdRoundTrip(*e, 2);
}

} // namespace kmq700onsimtest
