// The NL700 and NL800 model of the simulator, without the engine: 128 and 129 with the
// second value, the PWM record of 154, and the test and program-header commands.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimNLxxx.h"

#include <gtest/gtest.h>

namespace {

// Asks a device with the nlxxx personality directly through HartSimAnswer and checks reply sizes,
// values at fixed offsets and the state the commands leave behind. The personality has to be
// applied first, because it supplies the state object that the tests then read and write through
// the device.
THartSimReply NLAsk(THartSimDevice &d, uint16_t command, const char *hex = "")
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

// Does not check the length: the reply must hold four bytes from the offset on, so the tests
// assert the size first.
float NLFloatAt(const THartSimReply &r, int aOffset)
{
    return SwapFloat(reinterpret_cast<const uint8_t *>(r.Data.constData()) + aOffset);
}

} // namespace

TEST(HartSimNLxxx, TheMeasuredValuesCarryTheSecondValueAndTheRange)
{
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("nlxxx")));
    EXPECT_EQ(d.DeviceType, 11);
    d.State<THartSimNLxxxState>()->SecondValue = 19.5f;
    d.State<THartSimNLxxxState>()->SensorRange = 40.0f;
    const THartSimReply r128 = NLAsk(d, 128);
    ASSERT_EQ(r128.Data.size(), 22);
    EXPECT_FLOAT_EQ(NLFloatAt(r128, 10), 19.5f);
    EXPECT_FLOAT_EQ(NLFloatAt(r128, 14), 40.0f);
    const THartSimReply r129 = NLAsk(d, 129);
    ASSERT_EQ(r129.Data.size(), 23);
    EXPECT_FLOAT_EQ(NLFloatAt(r129, 10), 19.5f);
}

TEST(HartSimNLxxx, ThePWMRecordAndTheTestCommands)
{
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("nlxxx")));
    // Another command byte than 0 stores the record; 0 reads it back.
    ASSERT_EQ(NLAsk(d, 154, "01 000003E8 00C8 0000000A 0014 01").ResponseCode, 0);
    // The 17 bytes are four leading ones and the 13-byte record (4+2+4+2+1). The zeros sent along
    // with command byte 0 must not overwrite what was stored.
    const THartSimReply read = NLAsk(d, 154, "00 00000000 0000 00000000 0000 00");
    ASSERT_EQ(read.Data.size(), 17);
    EXPECT_EQ(read.Data.mid(4).toHex(), QByteArray("000003e800c80000000a001401"));
    EXPECT_EQ(NLAsk(d, 154, "00").ResponseCode, 5);
    EXPECT_EQ(NLAsk(d, 181, "41480000").Data.size(), 8);
    // 41480000 is the float 12.5 with its high byte first.
    EXPECT_FLOAT_EQ(d.State<THartSimNLxxxState>()->CurrentTestValue, 12.5f);
    EXPECT_EQ(NLAsk(d, 182, "02").Data.size(), 4);
    EXPECT_EQ(d.State<THartSimNLxxxState>()->SignalTestMode, 2);
    EXPECT_EQ(NLAsk(d, 183, "07").Data.size(), 1);
    EXPECT_EQ(NLAsk(d, 184).Data.size(), 64);
}
