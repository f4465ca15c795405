// The HR200 model of the simulator, without the engine: 128 with the sensor
// temperature, 48, and the sub-command layer of 200 with the HR200's codes, error
// counters and maker serial number; its defaults overridden by a set-up.

#include "HARTEncoding.h"
#include "HARTOstTypes.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimHR200.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Hands the frame straight to HartSimAnswer, with no port or line between. The address is left
// unset because the device is passed in directly; d is not const, as commands may change its
// state.
THartSimReply HR200Ask(THartSimDevice &d, uint16_t command, const QByteArray &data = {})
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = data;
    return HartSimAnswer(d, f);
}

// Builds code, length, data and CRC. Code 4 without data gives 04 00 and two CRC bytes; a code
// with an LE32 argument gives 8 bytes. The length is one byte, so data must stay within 255 bytes.
QByteArray HR200SubCmd(uint8_t aCode, const QByteArray &aData = {})
{
    QByteArray f(1, char(aCode));
    f.append(char(uint8_t(aData.size())));
    f.append(aData);
    // Taken over code, length and data before the CRC itself is appended, low byte first.
    const uint16_t crc = THartSimSubCmd::CRC16(f);
    f.append(char(uint8_t(crc)));
    f.append(char(uint8_t(crc >> 8)));
    return f;
}

// Low byte first, so 0x01020304 becomes 04 03 02 01.
QByteArray LE32(uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char(uint8_t(v >> (8 * i))));
    return b;
}

// The error word of a sub-command reply and its data (after error, status, code, length).
std::pair<int, QByteArray> HR200SubReply(THartSimDevice &d, uint8_t aCode, const QByteArray &aData = {})
{
    const THartSimReply r = HR200Ask(d, 200, HR200SubCmd(aCode, aData));
    // Command 200 itself succeeds even when the sub-command is refused; the refusal is in the
    // error word inside the data.
    EXPECT_EQ(r.ResponseCode, 0);
    const QByteArray &f = r.Data;
    // Guards the reads of bytes 0 to 5. The -1 lies outside the 16-bit range, so it can't be
    // mistaken for a real error word.
    if (f.size() < 8)
        return {-1, {}};
    // The error word is low byte first. The length in byte 5 cuts off what follows the data: with
    // length 42, bytes 6 to 47 are returned.
    return {uint8_t(f.at(0)) | uint8_t(f.at(1)) << 8, f.mid(6, uint8_t(f.at(5)))};
}

// Has no bounds check, so callers assert the reply size first.
float HR200FloatAt(const QByteArray &b, int aOffset)
{
    return SwapFloat(reinterpret_cast<const uint8_t *>(b.constData()) + aOffset);
}

// Reads the file anew on each call, so a test may change its device freely. With too few devices
// it returns a default one instead of indexing past the end.
THartSimDevice HR200ExampleDevice(int aIndex)
{
    THartSimConfig config;
    QString error;
    const QString file = QDir(QStringLiteral(HARTSIM_EXAMPLES_DIR)).filePath(QStringLiteral("hr200.json"));
    EXPECT_TRUE(LoadHartSimConfig(file, config, &error)) << error.toStdString();
    EXPECT_EQ(config.Devices.size(), 2u);
    return config.Devices.size() > size_t(aIndex) ? config.Devices[size_t(aIndex)] : THartSimDevice{};
}

} // namespace

TEST(HartSimHR200, Command128CarriesPVTheSensorTemperatureAndTheCurrent)
{
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("hr200")));
    EXPECT_EQ(d.DeviceType, 30);
    EXPECT_EQ(d.HARTRevision, 5);
    // Set after the personality is applied, because that call fills in the model's own defaults.
    d.PV().Unit = 241;
    d.PV().Value = 1.25f;
    d.State<THartSimHR200State>()->Temperature = 71.5f;
    d.State<THartSimHR200State>()->TemperatureUnit = 33;
    const THartSimReply r = HR200Ask(d, 128);
    // Needed for the reads up to byte 21: unit at 4, primary value at 5, temperature unit at 9,
    // temperature at 10, current at 18.
    ASSERT_EQ(r.Data.size(), 22);
    EXPECT_EQ(uint8_t(r.Data.at(4)), 241);
    EXPECT_FLOAT_EQ(HR200FloatAt(r.Data, 5), 1.25f);
    EXPECT_EQ(uint8_t(r.Data.at(9)), 33);
    EXPECT_FLOAT_EQ(HR200FloatAt(r.Data, 10), 71.5f);
    EXPECT_FLOAT_EQ(HR200FloatAt(r.Data, 18), d.LoopCurrent());
    // fromHex skips the blank, which leaves nine bytes; command 48 must return them from the
    // front.
    d.AdditionalStatus = QByteArray::fromHex("0102030400000000 00");
    EXPECT_EQ(HR200Ask(d, 48).Data.left(4), QByteArray::fromHex("01020304"));
}

TEST(HartSimHR200, TheSubCommandLayerTakesTheHR200CodesAndHoldsCountersAndSerial)
{
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("hr200")));
    // A wrong code must be refused first; the right enter code then opens the way for the save
    // code after it.
    EXPECT_NE(HR200SubReply(d, 0, LE32(0x01020304)).first, 0);
    EXPECT_EQ(HR200SubReply(d, 0, LE32(hartost::HR200FactoryEnterCode)).first, 0);
    EXPECT_EQ(HR200SubReply(d, 2, LE32(hartost::HR200FactorySaveCode)).first, 0);
    const auto [counterError, counters] = HR200SubReply(d, 4);
    EXPECT_EQ(counterError, 0);
    // 42 bytes are 21 counters of two bytes. Low byte first, 03 00 01 00 reads as 3 and 1.
    ASSERT_EQ(counters.size(), 42);
    EXPECT_EQ(counters.left(4), QByteArray::fromHex("03000100"));
    const auto [serialError, serial] = HR200SubReply(d, 48);
    EXPECT_EQ(serialError, 0);
    // The serial number fills 16 characters, padded with blanks.
    EXPECT_EQ(serial, QByteArray("HR200-000001    "));
}

TEST(HartSimHR200, TheExampleOverridesTheDefaultsWithItsEntries)
{
    THartSimDevice fresh = HR200ExampleDevice(0);
    EXPECT_EQ(fresh.Personality, QStringLiteral("hr200"));
    EXPECT_EQ(HR200SubReply(fresh, 48).second, QByteArray("HR2-1407-0001   "));
    // The first counter is 5 here against the model's default of 3, so the value must come from
    // the example file.
    EXPECT_EQ(HR200SubReply(fresh, 4).second.left(4), QByteArray::fromHex("05000100"));
    EXPECT_FLOAT_EQ(float(fresh.Maker->Parameters.at(97).Value), 2.14f);
    EXPECT_EQ(fresh.SubCmd->FactoryEnterCode, hartost::HR200FactoryEnterCode);

    THartSimDevice old = HR200ExampleDevice(1);
    EXPECT_EQ(HR200SubReply(old, 48).second, QByteArray(16, ' ')); // no maker serial number
    // Reads as the counters 0, 0 and 4.
    EXPECT_EQ(HR200SubReply(old, 4).second.left(6), QByteArray::fromHex("000000000400"));
    EXPECT_FLOAT_EQ(float(old.Maker->Parameters.at(97).Value), 1.99f);
    EXPECT_EQ(old.Maker->Parameters.at(10).Value, 2.0); // mmH2O
    EXPECT_FLOAT_EQ(float(old.Maker->Parameters.at(22).Value), 0.1f); // the defaults stay
    const THartSimReply r = HR200Ask(old, 128);
    ASSERT_EQ(r.Data.size(), 22);
    EXPECT_EQ(uint8_t(r.Data.at(4)), 239);
    EXPECT_EQ(uint8_t(r.Data.at(9)), 33);
    EXPECT_EQ(HR200Ask(old, 48).Data.left(4), QByteArray::fromHex("01000007"));
}

TEST(HartSimHR200, AMalformedStateObjectIsRefusedWithItsPlace)
{
    struct TCase
    {
        const char *Json;
        const char *Place;
    };
    // The limits match the replies: a serial number of 17 characters exceeds the 16 sent, and more
    // than 21 counters exceed the 42 bytes. Unit 34 is refused where 33 is taken, and an array in
    // place of the state object is refused as a whole.
    const TCase cases[] = {
        {R"({"devices":[{"personality":"hr200","hr200":{"temperatureUnit":34}}]})",
         R"(device 0, hr200, "temperatureUnit")"},
        {R"({"devices":[{"personality":"hr200","hr200":{"serialNumber":"12345678901234567"}}]})",
         R"(device 0, hr200, "serialNumber")"},
        {R"({"devices":[{"personality":"hr200","hr200":{"errorCounters":[1,-1]}}]})",
         R"(device 0, hr200, "errorCounters")"},
        {R"({"devices":[{"personality":"hr200","hr200":{"errorCounters":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}}]})",
         R"(device 0, hr200, "errorCounters": at most 21)"},
        {R"({"devices":[{"personality":"hr200","hr200":{"colour":1}}]})", R"(device 0, hr200, "colour": unknown key)"},
        {R"({"devices":[{"personality":"hr200","hr200":[]}]})", "device 0, hr200: an object was expected"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        THartSimConfig config;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.Place))) << error.toStdString();
        EXPECT_TRUE(config.Devices.empty());
    }
}
