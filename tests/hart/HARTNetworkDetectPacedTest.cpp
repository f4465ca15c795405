// Detection on a line that answers at the pace of a real 1200 baud line: every
// device of the scanned range is found with its own identity and texts, also past
// a silent address, and a network left at its default stops at the first device.

#include "HartNetworkTestUtil.h"

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

struct DetectOnPacedLine : public TSimLineNetworkTest
{
    // Devices at 0 and 2, none at 1.
    void SetUp() override
    {
        for (uint8_t a : {0, 2}) {
            THartSimDevice d = SimLineDevice(TDevice{true, a, 0x1000u + a, 0x97, 0x10, 1, 5}, 5);
            d.Tag = QStringLiteral("T%1").arg(a);
            Sim.AddDevice(d);
        }
        Sim.SetPaced(true);
        StartLine();
        if (HasFatalFailure())
            return;
        Engine->SetWaitTimeout(300);
        Engine->SetGapTime(20);
    }
};

} // namespace

TEST_F(DetectOnPacedLine, FindsEveryDeviceOfTheRange)
{
    Net->SetOnlyFirstDetect(false);
    Net->Detect(2);
    ASSERT_TRUE(WaitIdle(30000));
    ASSERT_EQ(Net->GetDeviceCount(), 2);
    for (uint8_t i = 0; i < 2; ++i) {
        const uint8_t address = uint8_t(2 * i);
        SCOPED_TRACE(int(address));
        const TDevice id = Net->GetDevice(i)->GetDeviceIDData();
        EXPECT_EQ(id.Saddress, address);
        EXPECT_EQ(id.DevID, 0x1000u + address);
        EXPECT_EQ(Net->GetDevice(i)->GetTag(), QStringLiteral("T%1").arg(address));
    }
}

TEST_F(DetectOnPacedLine, DefaultStopsAtTheFirstDevice)
{
    Net->Detect(2);
    ASSERT_TRUE(WaitIdle(30000));
    ASSERT_EQ(Net->GetDeviceCount(), 1);
    EXPECT_EQ(Net->GetDevice(0)->GetDeviceIDData().DevID, 0x1000u);
    EXPECT_EQ(Sim.RequestCount(1), 0); // the device at 2 is never asked
}
