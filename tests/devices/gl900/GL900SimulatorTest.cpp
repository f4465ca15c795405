// The simulator's gl900 personality as its example set-up gives it, without a line.

#include "HartSimConfig.h"
#include "HartSimGL900.h"

#include <gtest/gtest.h>

namespace gl900simulatortest {

TEST(GL900Simulator, ExampleLoadsWithItsStateAndSignedMapSamples)
{
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(LoadHartSimConfig(QStringLiteral(GL900_EXAMPLE_FILE), config, &error)) << error.toStdString();
    ASSERT_EQ(config.Devices.size(), 1u);
    const THartSimDevice &d = config.Devices[0];
    EXPECT_EQ(d.DeviceType, 0x973E);
    const THartSimGL900State *s = d.State<THartSimGL900State>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Record141, 62);
    EXPECT_EQ(s->RestartCounter, 4);
    EXPECT_EQ(s->LabeledName, QStringLiteral("GL900-L"));
    EXPECT_FLOAT_EQ(s->HWDiagnostic[0], 3.01f);
    EXPECT_EQ(s->HWDiagnosticWords[4], 480);
    EXPECT_FLOAT_EQ(s->T400.Echo700.SensorTemperature, 22.5f);
    const std::vector<uint16_t> &map = d.Maker->Echo.Maps[0];
    ASSERT_GE(map.size(), 341u);
    // Bit 0 of a sample is its mark. The four checks take both edges of one marked run: clear at
    // 299, set at 300 and at 340, clear again at 341, so a run shifted by one sample fails.
    EXPECT_EQ(map[299] & 1, 0);
    EXPECT_EQ(map[300] & 1, 1);
    EXPECT_EQ(map[340] & 1, 1);
    EXPECT_EQ(map[341] & 1, 0);
}

TEST(GL900Simulator, RecordFormIsChecked)
{
    THartSimConfig config;
    QString error;
    // The value 60 must be refused, and the message must name the key. The second check ties the
    // refusal to recordForm, since a parse that failed for another reason would also return false.
    EXPECT_FALSE(ParseHartSimConfigJson(R"({"devices":[{"personality":"gl900","gl900":{"recordForm":60}}]})", config,
                                        &error));
    EXPECT_TRUE(error.contains(QStringLiteral("recordForm"))) << error.toStdString();
}

} // namespace gl900simulatortest
