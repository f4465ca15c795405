// The T400 model of the simulator, without the engine: the status word after command
// 130, the three forms of the 141 record, the warning word in command 48, the basic
// factory table, the kx700pro handlers on the T400's state, its keys in JSON and INI, and
// the lengths it converts to a new length unit.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimK700.h"
#include "HartSimT400.h"

#include <gtest/gtest.h>

namespace {

// EXPECT is used because gtest's ASSERT macros return without a value and so do not fit a function
// that returns one.
THartSimDevice T400SimModel()
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("t400")));
    return d;
}

// Hands the frame straight to the command layer with the data given as hex digits. The device is
// changed in place, so a mode set by one call, such as 130, still holds for the next.
THartSimReply T400Ask(THartSimDevice &d, uint16_t command, const char *hex = "")
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

// Reads the word high byte first from bytes 2 and 3, after the error word. The reply must hold at
// least four data bytes, which is not checked here.
uint16_t T400StatusOf(const THartSimReply &r)
{
    return Swap(reinterpret_cast<const uint8_t *>(r.Data.constData()) + 2);
}

TEST(HartSimT400, IdentityAndFirmwareAboveTheProgramsGates)
{
    const THartSimDevice d = T400SimModel();
    EXPECT_EQ(d.HARTRevision, 7);
    EXPECT_EQ(d.ManufacturerID, 151);
    EXPECT_EQ(d.DeviceType, 0x973C);
    ASSERT_TRUE(d.Maker.has_value());
    EXPECT_EQ(d.Maker->Parameters.at(96).Value, 2315.0);
    EXPECT_EQ(d.Maker->Parameters.at(96).Attribute, 2);
    ASSERT_NE(d.State<THartSimT400State>(), nullptr);
}

TEST(HartSimT400, StatusWordAfterCommand130)
{
    struct TCase
    {
        const char *Request; // password, mode
        uint16_t Set;
        uint16_t Clear;
    };
    // The rows run in order on one device, so each also shows that the mode before it has ended:
    // after 55 the word holds 0x2010, and AA must then drop 0x2000 while it sets 0x0810. The last
    // row clears all three bits, 0x2810 being 0x2000, 0x0800 and 0x0010 together.
    const TCase cases[] = {
        {"000001", 0x0010, 0x2800},
        {"000055", 0x2010, 0x0800},
        {"0000AA", 0x0810, 0x2000},
        {"000000", 0x0000, 0x2810},
    };
    THartSimDevice d = T400SimModel();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Request);
        ASSERT_EQ(T400Ask(d, 130, c.Request).ResponseCode, 0);
        const uint16_t status = T400StatusOf(T400Ask(d, 128));
        EXPECT_EQ(status & c.Set, c.Set);
        EXPECT_EQ(status & c.Clear, 0);
    }
    // Set after the loop because the requests above carry password 0.
    d.Maker->Password = 0x1234;
    EXPECT_NE(T400StatusOf(T400Ask(d, 128)) & 0x0040, 0);
}

TEST(HartSimT400, RecordFormsWarningWordAndBasicTable)
{
    THartSimDevice d = T400SimModel();
    THartSimT400State &s = *d.State<THartSimT400State>();
    // The two bytes differ, so the checks on command 48 below also prove the order: A5 at byte 4,
    // 5A at byte 5.
    s.Echo700.Warnings = 0xA55A;
    s.FWFeatureSubCode = 0x0120;
    for (int bytes : {57, 85, 95}) {
        SCOPED_TRACE(bytes);
        // One setting chooses the form, and its value is the size of the reply's data in bytes.
        d.State<THartSimT400State>()->Record141 = bytes;
        const THartSimReply r = T400Ask(d, 141);
        EXPECT_EQ(r.ResponseCode, 0);
        EXPECT_EQ(r.Data.size(), bytes);
    }
    const THartSimReply status = T400Ask(d, 48);
    ASSERT_GE(status.Data.size(), 6);
    EXPECT_EQ(uint8_t(status.Data[4]), 0xA5);
    EXPECT_EQ(uint8_t(status.Data[5]), 0x5A);
    const THartSimReply basic = T400Ask(d, 170, "00");
    // The sub-code fills the last two of the 20 bytes, high byte first: 0x0120 reads as 01 20 at
    // bytes 18 and 19.
    ASSERT_EQ(basic.Data.size(), 20);
    EXPECT_EQ(basic.Data.mid(18).toHex(), QByteArray("0120"));
    const THartSimReply strings = T400Ask(d, 170, "0F");
    ASSERT_EQ(strings.Data.size(), 69);
    // The text starts at byte 5, after the error word, the status word and the table number.
    EXPECT_EQ(strings.Data.mid(5, 9), QByteArray("TR400-ART"));
}

TEST(HartSimT400, TheKx700ProHandlersWorkOnTheT400sState)
{
    THartSimDevice d = T400SimModel();
    d.State<THartSimT400State>()->Echo700.Tot1 = 12;
    d.State<THartSimT400State>()->Counter = 5;
    // The same request is sent twice, and only the mode differs: code 16 outside remote mode, 0
    // within it.
    EXPECT_EQ(T400Ask(d, 137).ResponseCode, 16); // remote mode needed
    ASSERT_EQ(T400Ask(d, 130, "000001").ResponseCode, 0);
    EXPECT_EQ(T400Ask(d, 137).ResponseCode, 0);
    ASSERT_NE(d.State<THartSimT400State>(), nullptr);
    EXPECT_EQ(d.State<THartSimT400State>()->Echo700.Tot1, 0.0);
    // The reset of the total works on the shared Echo700 part and must leave the T400's own
    // counter at 5.
    EXPECT_EQ(d.State<THartSimT400State>()->Counter, 5);
    // 171 in factory calibration mode; the text reads back with 170.
    ASSERT_EQ(T400Ask(d, 130, "000055").ResponseCode, 0);
    // The request is the table number 08 followed by 16 text bytes, ABC filled up with zeros.
    ASSERT_EQ(T400Ask(d, 171, "0841424300000000000000000000000000").ResponseCode, 0);
    EXPECT_EQ(T400Ask(d, 170, "08").Data.mid(5, 3), QByteArray("ABC"));
    // The simulation sets status bit 5.
    ASSERT_EQ(T400Ask(d, 180, "0002001E3F80000040800000003C").ResponseCode, 0);
    EXPECT_NE(T400StatusOf(T400Ask(d, 128)) & 0x0020, 0);
}

TEST(HartSimT400, PageTablesTenToTwelveAndTheOthersOfTheMakerDevice)
{
    THartSimDevice d = T400SimModel();
    THartSimT400State &s = *d.State<THartSimT400State>();
    s.DistanceUnit = 44;
    // Point 1 gets a value of its own so that the comparison of the set's body below covers
    // changed data too.
    s.Echo700.UserSet.Points[1] = {4.5f, 1234};
    for (const char *table : {"0A00", "0B03"}) {
        SCOPED_TRACE(table);
        const THartSimReply r = T400Ask(d, 144, table);
        ASSERT_EQ(r.ResponseCode, 0);
        // Four bytes for the two words, two for table and page and 30 for the page make 36.
        EXPECT_EQ(r.Data.size(), 36); // error and status words, table, page, 30 bytes
    }
    const THartSimReply page = T400Ask(d, 144, "0C00");
    ASSERT_EQ(page.ResponseCode, 0);
    // The 95 bytes after the six of the head are one for the distance unit, here 44, and 94 for
    // the body of the threshold set.
    ASSERT_EQ(page.Data.size(), 6 + 95);
    EXPECT_EQ(uint8_t(page.Data[6]), 44);
    EXPECT_EQ(page.Data.mid(7), Kx700ProSetBody(s.Echo700.UserSet));
    // Table 0C has its data on page 0; asking for page 1 is an error, not an empty page.
    EXPECT_NE(T400Ask(d, 144, "0C01").ResponseCode, 0);
    EXPECT_EQ(T400Ask(d, 144, "0000").ResponseCode, 0); // the parameter table

    // 145 needs remote mode and stores the page for the next read.
    THartSimK700ThresholdSet written = s.Echo700.UserSet;
    // Gain and the first mask are changed so that a write that stored nothing would show up in the
    // comparison with written.
    written.Gain = 1;
    written.Masks[0] = {2.0f, 700, 0.5f};
    // The request has the form of the page: table, page, unit 45, then the body. That is why the
    // read below, from byte 6 on, must equal the request from byte 2 on.
    const QByteArray request = QByteArray::fromHex("0C00") + char(45) + Kx700ProSetBody(written);
    EXPECT_EQ(T400Ask(d, 145, request.toHex().constData()).ResponseCode, 16);
    ASSERT_EQ(T400Ask(d, 130, "000001").ResponseCode, 0);
    ASSERT_EQ(T400Ask(d, 145, request.toHex().constData()).ResponseCode, 0);
    EXPECT_EQ(d.State<THartSimT400State>()->Echo700.UserSet, written);
    EXPECT_EQ(T400Ask(d, 144, "0C00").Data.mid(6), request.mid(2));
    // Cut to 50 of its 97 bytes, the page is refused although the mode is right.
    EXPECT_NE(T400Ask(d, 145, request.left(50).toHex().constData()).ResponseCode, 0);
}

TEST(HartSimT400, CoarseConstantsInCommand202)
{
    THartSimDevice d = T400SimModel();
    THartSimT400State &s = *d.State<THartSimT400State>();
    s.CoarseTxRise = 4;
    s.CoarseUnitLength1 = 0.0125f;
    s.CoarseDistanceOffset = 1;
    s.DisplayMultiplier = 3;
    const THartSimReply r = T400Ask(d, 202);
    ASSERT_EQ(r.ResponseCode, 0);
    ASSERT_EQ(r.Data.size(), 24);
    // The values follow the two words as four-byte fields, high byte first, so 24 bytes hold five
    // of them. The 4 at byte 4 and the 1 at byte 16 are floats (40800000, 3F800000), but the
    // multiplier at byte 20 is an integer, 00000003.
    EXPECT_EQ(r.Data.mid(4, 4), QByteArray::fromHex("40800000"));
    EXPECT_EQ(r.Data.mid(16, 4), QByteArray::fromHex("3F800000"));
    EXPECT_EQ(r.Data.mid(20, 4), QByteArray::fromHex("00000003"));
}

TEST(HartSimT400, FactoryResetsOfTheThresholdSets)
{
    THartSimDevice d = T400SimModel();
    THartSimK700State &echo = d.State<THartSimT400State>()->Echo700;
    // Three different gains tell afterwards which set was copied to which.
    echo.CalibrationSet.Gain = 3;
    echo.FactorySet.Gain = 0;
    echo.UserSet.Gain = 1;
    EXPECT_EQ(T400Ask(d, 191, "0A7E19").ResponseCode, 16); // calibration mode needed
    ASSERT_EQ(T400Ask(d, 130, "0000AA").ResponseCode, 0);
    // The wrong guard word gets the same code 16 as the wrong mode, so calibration mode is set
    // first to make the guard word the only cause.
    EXPECT_EQ(T400Ask(d, 191, "0A1234").ResponseCode, 16); // a wrong guard word
    ASSERT_EQ(T400Ask(d, 191, "0A7E19").ResponseCode, 0);
    // Mode 0A copies the calibration set, gain 3, to the user set.
    EXPECT_EQ(d.State<THartSimT400State>()->Echo700.UserSet.Gain, 3);
    ASSERT_EQ(T400Ask(d, 191, "0B7E19").ResponseCode, 0);
    EXPECT_EQ(d.State<THartSimT400State>()->Echo700.UserSet.Gain, 0);
    // Mode 0B copies the factory set, gain 0, over the user set and the calibration set alike, so
    // the 3 is gone from both.
    EXPECT_EQ(d.State<THartSimT400State>()->Echo700.CalibrationSet.Gain, 0);
    // Recorded as a number: 0B is 11.
    EXPECT_EQ(d.Maker->LastFactoryResetMode, 11);
    ASSERT_EQ(T400Ask(d, 191, "017E19").ResponseCode, 0); // the maker's own mode
    EXPECT_EQ(d.Maker->LastFactoryResetMode, 1);
}

TEST(HartSimT400, KeysInJsonAndIniAndABadOneWithItsPlace)
{
    const QByteArray json = R"({"devices":[{"personality":"t400","address":2,
        "t400":{"record141":85,"fwFeatureSubCode":288,"tot1":4.5,"warnings":3,"counter":9,
                "articleNumber":"ART-9","headerSelectedPeak255":true,"coarseUnitLength1":0.02,
                "displayMultiplier":4,"distanceUnit":44}}]})";
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(ParseHartSimConfigJson(json, config, &error)) << error.toStdString();
    ASSERT_EQ(config.Devices.size(), 1u);
    const THartSimT400State *s = config.Devices[0].State<THartSimT400State>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Record141, 85);
    EXPECT_EQ(s->FWFeatureSubCode, 288);
    // The keys all stand in one t400 object, yet some land in the Echo700 part shared with the
    // kx700pro handlers (tot1, warnings, articleNumber) and the others in the T400's own fields.
    EXPECT_EQ(s->Echo700.Tot1, 4.5);
    EXPECT_EQ(s->Echo700.Warnings, 3);
    EXPECT_EQ(s->Counter, 9);
    EXPECT_EQ(s->Echo700.IDStrings[0], QByteArray("ART-9"));
    EXPECT_TRUE(s->HeaderSelectedPeak255);
    EXPECT_FLOAT_EQ(s->CoarseUnitLength1, 0.02f);
    EXPECT_EQ(s->DisplayMultiplier, 4u);
    EXPECT_EQ(s->DistanceUnit, 44);

    THartSimConfig ini;
    // The INI form puts the group before the key, T400.Record141, and the personality line comes
    // before it.
    ASSERT_TRUE(ParseHartSimConfigIni({QStringLiteral("[Device0]"), QStringLiteral("Personality=t400"),
                                       QStringLiteral("T400.Record141=57")},
                                      ini, &error))
        << error.toStdString();
    EXPECT_EQ(ini.Devices[0].State<THartSimT400State>()->Record141, 57);

    // One text has a known key with a size that is none of the record's forms, the other an
    // unknown key. Both errors must name the device and the group, and the config must stay
    // without devices.
    for (const char *bad : {R"({"devices":[{"personality":"t400","t400":{"record141":60}}]})",
                            R"({"devices":[{"personality":"t400","t400":{"colour":1}}]})"}) {
        SCOPED_TRACE(bad);
        THartSimConfig refused;
        EXPECT_FALSE(ParseHartSimConfigJson(bad, refused, &error));
        EXPECT_TRUE(error.contains(QLatin1String("device 0, t400"))) << error.toStdString();
        EXPECT_TRUE(refused.Devices.empty());
    }
}

} // namespace

// A new length unit (digit B of P0: m, cm, mm) converts every stored length, as the device
// then gives them in it; another digit of P0, or another parameter, converts nothing.
TEST(HartSimT400, ANewLengthUnitConvertsTheStoredLengths)
{
    // P4 and P5 are the values expected after the write, Unit the unit code that both must then
    // carry.
    struct TCase
    {
        const char *Write; // parameter, value
        double P4;
        double P5;
        uint8_t Unit;
    };
    // Each row starts from what the row before it left. The tens digit of P0 decides: 10 has 1
    // (cm), 20 has 2 (mm), and 120 still has 2, so nothing is converted a second time. P4 goes 10
    // m, 1000 cm, 10000 mm and back to 10 m.
    const TCase cases[] = {
        {"0041200000", 1000, 30, 48},  // P0 := 10: cm
        {"0041a00000", 10000, 300, 49}, // P0 := 20: mm
        {"0042f00000", 10000, 300, 49}, // P0 := 120: another digit only
        {"0000000000", 10, 0.3, 45},    // P0 := 0: m again
        {"0441a00000", 20, 0.3, 45},    // P4 := 20: no unit change
    };
    THartSimDevice d = T400SimModel();
    ASSERT_EQ(T400Ask(d, 130, "000001").ResponseCode, 0);
    // A copy, not a reference, so that it keeps the values from before the writes.
    const THartSimMakerParam temperature = d.Maker->Parameters.at(7);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Write);
        ASSERT_EQ(T400Ask(d, 132, c.Write).ResponseCode, 0);
        const THartSimMakerParam &p4 = d.Maker->Parameters.at(4);
        const THartSimMakerParam &p5 = d.Maker->Parameters.at(5);
        // The tolerance is a thousandth of the expected value, 10 for 10000 but 0.0003 for 0.3, as
        // one fixed limit would not fit both.
        EXPECT_NEAR(p4.Value, c.P4, 1e-3 * c.P4);
        EXPECT_NEAR(p5.Value, c.P5, 1e-3 * c.P5);
        EXPECT_EQ(p4.Unit, c.Unit);
        EXPECT_EQ(p5.Unit, c.Unit);
        EXPECT_EQ(d.Maker->Parameters.at(7).Value, temperature.Value) << "not a length";
        EXPECT_EQ(d.Maker->Parameters.at(7).Unit, temperature.Unit);
    }
}
