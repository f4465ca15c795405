// The HR200 engine against the simulator's hr200 model over a pseudo-terminal, with
// the devices of the example file: measured values, the maker serial number read at
// identification through sub-command 48, and the error counters of sub-command 4.

#include "DevIdentDataHolder.h"
#include "HARTOstHR200.h"
#include "HartEngineTestUtil.h"
#include "HR200Example.h"
#include "HartSimConfig.h"
#include "SubCommandDataHolders.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace hr200example;

namespace {

class HR200OnTheLine : public TSimFileLineTest
{
protected:
    void SetUp() override { StartSimFromFile(QStringLiteral(HR200_EXAMPLE_FILE)); }
};

bool SentCommand(const TWalkResult &aWalk, uint16_t aCommand)
{
    return std::find(aWalk.Sent.begin(), aWalk.Sent.end(), aCommand) != aWalk.Sent.end();
}

} // namespace

TEST_F(HR200OnTheLine, MeasurementsCarryPressureTemperatureAndCurrent)
{
    auto e = EngineFor<THART_OstHR200>(OldFirmwareDevice);
    e->PrepareMeasBatch();
    ASSERT_FALSE(Walk(*e).EndedByError());
    const THART_OstHR200MeasBlock *m = e->MeasBlock();
    EXPECT_EQ(m->PV(), 1530.0f);
    EXPECT_EQ(m->PVUnitCode(), 239);
    EXPECT_EQ(m->SensorTemp(), 68.0f);
    EXPECT_EQ(m->SensorTempUnit(), QStringLiteral("°F"));
    EXPECT_EQ(m->Current(), Sim.Device(OldFirmwareDevice).LoopCurrent());
    EXPECT_EQ(m->GetStatusStateInStr(), QStringLiteral("Parameter Error"));
}

TEST_F(HR200OnTheLine, IdentificationReadsTheMakerSerialNumberUntilItHasOne)
{
    struct TCase
    {
        int Device;
        QString Serial; // as the identification shows it
        bool SerialIsDeviceId;
        bool AskedAgain; // the serial-number steps come again at the next identification
    };
    const TCase cases[] = {
        {NewFirmwareDevice, QStringLiteral("HR2-1407-0001"), false, false},
        // Without a maker serial number the device id stands in.
        {OldFirmwareDevice, QString::number(0xC802), true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Device);
        auto e = EngineFor<THART_OstHR200>(c.Device);
        e->PrepareIdentBatch();
        const TWalkResult first = Walk(*e);
        ASSERT_FALSE(first.EndedByError());
        EXPECT_TRUE(SentCommand(first, 200));
        EXPECT_EQ(e->DeviceIdentData()->SerialNumber(), c.Serial);
        EXPECT_EQ(e->DeviceIdentData()->DevSerialNumberEQDevID(), c.SerialIsDeviceId);

        e->PrepareIdentBatch();
        const TWalkResult second = Walk(*e);
        ASSERT_FALSE(second.EndedByError());
        EXPECT_EQ(SentCommand(second, 200), c.AskedAgain);
    }
}

TEST_F(HR200OnTheLine, ErrorCountersAreReadThroughSubCommand4)
{
    auto e = EngineFor<THART_OstHR200>(NewFirmwareDevice);
    e->PrepareReadErrorAndErrorCounters();
    ASSERT_FALSE(Walk(*e).EndedByError());
    const TErrorCountersHolderToSubCommandEngine *c = e->SubCommandDataStorage()->DeviceErrorCounters();
    EXPECT_EQ(c->Counter(0), 5);
    EXPECT_EQ(c->Counter(1), 1);
    EXPECT_EQ(c->Counter(3), 2);
    EXPECT_EQ(c->Counter(4), 0);
}
