// The T600 model of the simulator, without the engine: the 45-byte record of command
// 141, 128 and 129 in the T600 layout, and the background image that follows a write of
// P49 after the configured polls.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimT600.h"

#include <gtest/gtest.h>

namespace {

THartSimDevice T600SimModel()
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("t600")));
    return d;
}

// Takes the data as bytes, not as hex text, because one test builds a float into its request.
THartSimReply T600Ask(THartSimDevice &d, uint16_t command, const QByteArray &data = {})
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = data;
    return HartSimAnswer(d, f);
}

uint16_t T600StatusOf(const THartSimReply &r) { return Swap(reinterpret_cast<const uint8_t *>(r.Data.constData()) + 2); }

// The offset counts from the start of the data, so it includes the four bytes of error and status
// word.
float T600FloatAt(const THartSimReply &r, int aOffset)
{
    return SwapFloat(reinterpret_cast<const uint8_t *>(r.Data.constData()) + aOffset);
}

} // namespace

TEST(HartSimT600, TheRecordsOf141And128And129)
{
    THartSimDevice d = T600SimModel();
    EXPECT_EQ(d.ManufacturerID, 151);
    EXPECT_EQ(d.DeviceType, 12);
    // Unit and temperature are set by hand so that their places can be told in both records: unit
    // at 34 and value from 35 in 141, unit at 9 and value from 10 in 128.
    d.State<THartSimT600State>()->TemperatureUnit = 33;
    d.State<THartSimT600State>()->Temperature = 70.5f;
    const THartSimReply r141 = T600Ask(d, 141);
    ASSERT_EQ(r141.ResponseCode, 0);
    ASSERT_EQ(r141.Data.size(), 45);
    EXPECT_EQ(uint8_t(r141.Data[34]), 33);
    EXPECT_FLOAT_EQ(T600FloatAt(r141, 35), 70.5f);
    EXPECT_FLOAT_EQ(T600FloatAt(r141, 7), d.PV().Value);
    const THartSimReply r128 = T600Ask(d, 128);
    ASSERT_EQ(r128.Data.size(), 22);
    EXPECT_EQ(uint8_t(r128.Data[9]), 33);
    EXPECT_FLOAT_EQ(T600FloatAt(r128, 10), 70.5f);
    EXPECT_EQ(T600Ask(d, 129).Data.size(), 23);
    EXPECT_DOUBLE_EQ(d.Maker->Parameters.at(74).Value, 18.5);
}

TEST(HartSimT600, AWriteOfP49SetsOrClearsBit15AfterThePolls)
{
    THartSimDevice d = T600SimModel();
    d.State<THartSimT600State>()->BkgImagePolls = 2;
    ASSERT_EQ(T600Ask(d, 130, QByteArray::fromHex("000001")).ResponseCode, 0);
    // Sends P49 as its number and a float, high byte first: 1.0 becomes 31 3F 80 00 00.
    const auto write49 = [&d](float aValue) {
        uint8_t v[4];
        WriteFloat(v, aValue);
        return T600Ask(d, 132, QByteArray(1, char(49)) + QByteArray(reinterpret_cast<const char *>(v), 4));
    };
    ASSERT_EQ(write49(1.0f).ResponseCode, 0);
    EXPECT_EQ(T600StatusOf(T600Ask(d, 141)) & 0x8000, 0);
    EXPECT_EQ(T600StatusOf(T600Ask(d, 141)) & 0x8000, 0);
    // With two polls configured, the first two replies still show the old state and the third
    // shows the bit.
    EXPECT_NE(T600StatusOf(T600Ask(d, 141)) & 0x8000, 0);
    ASSERT_EQ(write49(2.0f).ResponseCode, 0);
    // These two replies use up the polls; the third must have the bit cleared.
    T600Ask(d, 141);
    T600Ask(d, 141);
    EXPECT_EQ(T600StatusOf(T600Ask(d, 141)) & 0x8000, 0);
    // Another value starts nothing.
    ASSERT_EQ(write49(3.0f).ResponseCode, 0);
    // Four replies go past the two polls, so a change wrongly started by the 3 would have had time
    // to set the bit.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(T600StatusOf(T600Ask(d, 141)) & 0x8000, 0);
}
