// The 700-series models of the simulator, without the engines: every command's reply
// at its length, writes refused outside their modes, the simulation, the fixed current
// of P12, and the models' defaults under an entry's keys in JSON and INI.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimK700.h"
#include "HartSimOut.h"

#include <gtest/gtest.h>

namespace {

// A failed personality is reported but the device is still returned, so the calling test runs on
// with it.
THartSimDevice K700SimModel(const QString &aName)
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, aName));
    return d;
}

// The data is given as hex text; the empty default sends a command without data.
THartSimReply K700Ask(THartSimDevice &d, uint16_t command, const char *hex = "")
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

// Reads the 16-bit word in bytes 2 and 3, so the reply must hold at least four bytes. The
// simulation test looks at mask 0x0020 in it.
uint16_t K700StatusOf(const THartSimReply &r)
{
    return Swap(reinterpret_cast<const uint8_t *>(r.Data.constData()) + 2);
}

TEST(HartSimK700, IdentitiesOfThe700SeriesModels)
{
    struct TCase
    {
        const char *Name;
        uint16_t Type;
        uint8_t Revision;
        double P96;
        uint8_t Attribute;
    };
    // kr700 and kx700pro share type 0x970D and differ in software revision, 1 against 2. P96 is
    // compared as a double, so the kv700's 0x00011302 is expected as 70402.
    const TCase cases[] = {{"kr700", 0x970D, 1, 130, 2}, {"kv700", 0x970E, 1, double(0x00011302), 17},
                           {"kx700pro", 0x970D, 2, 208, 2}, {"kmq700", 0x9710, 1, 208, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const THartSimDevice d = K700SimModel(QString::fromLatin1(c.Name));
        EXPECT_EQ(d.HARTRevision, 7);
        EXPECT_EQ(d.ManufacturerID, 151);
        EXPECT_EQ(d.DeviceType, c.Type);
        EXPECT_EQ(d.SoftwareRevision, c.Revision);
        // Maker is optional and is dereferenced from here on.
        ASSERT_TRUE(d.Maker.has_value());
        EXPECT_EQ(d.Maker->Parameters.at(96).Value, c.P96);
        EXPECT_EQ(d.Maker->Parameters.at(96).Attribute, c.Attribute);
        EXPECT_EQ(d.Maker->Parameters.at(31).Unit, 21);
        // Tests that the parameter exists, whatever its value.
        for (uint8_t p : {95, 98, 34, 67, 68, 82, 3, 7, 64, 84, 85, 86, 87, 88, 39, 8, 12})
            EXPECT_EQ(d.Maker->Parameters.count(p), 1u) << int(p);
    }
}

TEST(HartSimK700, EveryCommandRepliesAtItsLength)
{
    struct TCase
    {
        uint16_t Command;
        const char *Request;
        int DataBytes;
    };
    // No mode is set beforehand, so these commands must answer in the state the personality
    // leaves. Command 182 is the one sent with a data byte.
    const TCase cases[] = {{141, "", 58}, {148, "", 38}, {182, "01", 4}, {128, "", 22}, {129, "", 23}};
    for (const char *model : {"kr700", "kv700", "kx700pro", "kmq700"}) {
        // One device serves the whole run of commands, so an earlier command must not upset a
        // later reply.
        THartSimDevice d = K700SimModel(QString::fromLatin1(model));
        for (const TCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(model)).arg(c.Command).toStdString());
            const THartSimReply r = K700Ask(d, c.Command, c.Request);
            EXPECT_EQ(r.ResponseCode, 0);
            EXPECT_EQ(r.Data.size(), c.DataBytes);
        }
        // A command the model lacks is the maker device's answer.
        EXPECT_EQ(K700Ask(d, 190).ResponseCode, hartsim::rcNotImplemented);
    }
}

TEST(HartSimK700, WritesAreRefusedOutsideTheirModes)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kr700"));
    EXPECT_EQ(K700Ask(d, 137).ResponseCode, hartsim::rcAccessRestricted);
    // The request reads 0002, 001e (30), then the floats 1.5 (3fc00000) and 4.0 (40800000), 12
    // bytes in all.
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc0000040800000").ResponseCode, hartsim::rcAccessRestricted);
    EXPECT_EQ(K700Ask(d, 183, "01").ResponseCode, hartsim::rcAccessRestricted);
    // Command 130 selects the mode by its data: 000001 is remote mode, 000055 factory calibration.
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    // Remote mode isn't enough for 183, which is taken further down under 000055.
    EXPECT_EQ(K700Ask(d, 183, "01").ResponseCode, hartsim::rcAccessRestricted);
    // The same request one byte short, 11 instead of 12. With the mode now right, the length is
    // what refuses it.
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc00000408000").ResponseCode, hartsim::rcTooFewData);
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc0000040800000").ResponseCode, 0);
    ASSERT_EQ(K700Ask(d, 130, "000055").ResponseCode, 0);
    // The data byte becomes the relay state, so 02 is found as RelayState 2.
    EXPECT_EQ(K700Ask(d, 183, "02").ResponseCode, 0);
    EXPECT_EQ(d.State<THartSimK700State>()->RelayState, 2);
}

TEST(HartSimK700, SimulationSetsBitFiveAndThePrimaryValue)
{
    // The reply carries the overall time P88; only the Kx700Pro's request sets it.
    const struct
    {
        const char *Model;
        const char *Request;
        const char *Echo;
    } cases[] = {{"kv700", "0002001e3fc0000040800000", "0002001e3fc00000408000000000"},
                 {"kx700pro", "0002001e3fc0000040800000003c", "0002001e3fc0000040800000003c"}};
    // The kv700 request has 12 bytes and its reply gains 0000 at the end; the kx700pro sends 003c
    // (60) there itself and gets it back.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Model);
        THartSimDevice d = K700SimModel(QString::fromLatin1(c.Model));
        ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
        const THartSimReply r = K700Ask(d, 180, c.Request);
        ASSERT_EQ(r.ResponseCode, 0);
        // The first four bytes, which include the status word, are skipped; the rest must match
        // the echo.
        EXPECT_EQ(r.Data.mid(4).toHex(), QByteArray(c.Echo));
        EXPECT_NE(K700StatusOf(r) & 0x0020, 0);
        const THartSimReply rec = K700Ask(d, 141);
        // 1.5 is the first float of the request, now found as the value at byte 7 of command 141.
        EXPECT_FLOAT_EQ(SwapFloat(reinterpret_cast<const uint8_t *>(rec.Data.constData()) + 7), 1.5f);
        // 0003 is refused as a selection, not for its length: the kv700 gets the longer 14-byte
        // form here as well, and 0000 in the same form is accepted next.
        EXPECT_EQ(K700Ask(d, 180, "0003001e3fc0000040800000003c").ResponseCode, hartsim::rcInvalidSelection);
        // 0000 ends the simulation even though the floats still follow, and the status bit must
        // then be gone from an unrelated command.
        ASSERT_EQ(K700Ask(d, 180, "0000001e3fc0000040800000003c").ResponseCode, 0);
        EXPECT_EQ(K700StatusOf(K700Ask(d, 128)) & 0x0020, 0);
    }
}

TEST(HartSimK700, TotaliserOneIsClearedInRemoteMode)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kr700"));
    // Written straight into the state, so that the zero at the end can come from nothing but
    // command 137.
    d.State<THartSimK700State>()->Tot1 = 12.5;
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    EXPECT_EQ(K700Ask(d, 137).Data.size(), 4);
    EXPECT_EQ(d.State<THartSimK700State>()->Tot1, 0.0);
}

TEST(HartSimK700, ParameterTwelveFixesTheLoopCurrentAtParameterEight)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kv700"));
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    // Command 132 takes the parameter number in one byte and then a float: 08 is P8 and 41480000
    // is 12.5.
    ASSERT_EQ(K700Ask(d, 132, "0841480000").ResponseCode, 0); // P8 := 12.5
    ASSERT_EQ(K700Ask(d, 132, "0c41200000").ResponseCode, 0); // P12 := 10
    // The current must be P8's 12.5, not the 10 written to P12; P12 acts as the switch. Writing 0
    // to it brings FixedCurrent back to 0.
    EXPECT_FLOAT_EQ(d.FixedCurrent, 12.5f);
    ASSERT_EQ(K700Ask(d, 132, "0c00000000").ResponseCode, 0);
    EXPECT_FLOAT_EQ(d.FixedCurrent, 0.0f);
}

// Entries are left incomplete on purpose: parameter 96 without its attribute, one point and one
// mask of several, two multipliers of four. What is left out shows how model defaults and entry
// keys combine.
const char *const K700Json = R"({ "devices": [
  { "personality": "kr700", "address": 1, "deviceId": "0x000101", "maker": { "parameters": [ { "number": 96, "value": 115 } ] },
    "kr700": { "tot1": 4.5, "relayState": 1 } },
  { "personality": "kx700pro", "address": 3, "deviceId": "0x000303", "kx700pro": { "warnings": 7,
    "userSet": { "gain": 1, "gainMultipliers": [ 1, 2.5 ], "points": [ { "distance": 0.5, "ad": 2900 } ], "masks": [ { "distance": 2.0, "ad": 700, "width": 0.25 } ] } } } ] })";

// Has to stay equal in content to K700Json. Lists become indexed keys at every depth, and the
// state object's name is matched although its case differs from the JSON key.
const char *const K700Ini = R"([Device0]
Personality=kr700
Address=1
DeviceId=0x000101
Maker.Parameters.0.Number=96
Maker.Parameters.0.Value=115
Kr700.Tot1=4.5
Kr700.RelayState=1
[Device1]
Personality=kx700pro
Address=3
DeviceId=0x000303
Kx700Pro.Warnings=7
Kx700Pro.UserSet.Gain=1
Kx700Pro.UserSet.GainMultipliers.0=1
Kx700Pro.UserSet.GainMultipliers.1=2.5
Kx700Pro.UserSet.Points.0.Distance=0.5
Kx700Pro.UserSet.Points.0.Ad=2900
Kx700Pro.UserSet.Masks.0.Distance=2.0
Kx700Pro.UserSet.Masks.0.Ad=700
Kx700Pro.UserSet.Masks.0.Width=0.25
)";

// Shared by both formats, so neither may fill a gap differently.
void ExpectK700EntriesRead(const THartSimConfig &config)
{
    ASSERT_EQ(config.Devices.size(), 2u);
    const THartSimDevice &kr = config.Devices[0];
    EXPECT_EQ(kr.Personality, QStringLiteral("kr700"));
    EXPECT_EQ(kr.Maker->Parameters.at(96).Value, 115.0);
    // A value listed without its attribute keeps the model's decimal form.
    EXPECT_EQ(kr.Maker->Parameters.at(96).Attribute, 2);
    // Parameter 98 isn't listed in the entry; listing 96 must not drop the other parameters of the
    // model.
    EXPECT_EQ(kr.Maker->Parameters.at(98).Value, 2.0);
    ASSERT_NE(kr.State<THartSimK700State>(), nullptr);
    EXPECT_EQ(kr.State<THartSimK700State>()->Tot1, 4.5);
    EXPECT_EQ(kr.State<THartSimK700State>()->RelayState, 1);
    const THartSimDevice &kx = config.Devices[1];
    EXPECT_EQ(kx.SoftwareRevision, 2);
    EXPECT_EQ(kx.State<THartSimK700State>()->Warnings, 7);
    // A threshold set key changes what it names; the rest keeps the model's values.
    const THartSimK700ThresholdSet &user = kx.State<THartSimK700State>()->UserSet;
    EXPECT_EQ(user.Gain, 1);
    // Two of the four multipliers were listed, and the remaining two are expected as 0.
    EXPECT_EQ(user.GainMultipliers, (std::array<float, 4>{1.0f, 2.5f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(user.Points[0].Distance, 0.5f);
    EXPECT_EQ(user.Points[0].AD, 2900);
    // Setting the first point leaves the second at its default.
    EXPECT_EQ(user.Points[1], THartSimK700ThresholdSet{}.Points[1]);
    EXPECT_EQ(user.Masks[0], (THartSimK700ThresholdSet::TMask{2.0f, 700, 0.25f}));
    // The userSet key must not leak into the active set, which still equals a default-built one.
    EXPECT_EQ(kx.State<THartSimK700State>()->ActiveSet, THartSimK700ThresholdSet{});
}

TEST(HartSimK700, DefaultsAreOverriddenByTheEntryKeysInJsonAndIniAlike)
{
    THartSimConfig json;
    QString error;
    ASSERT_TRUE(ParseHartSimConfigJson(K700Json, json, &error)) << error.toStdString();
    ExpectK700EntriesRead(json);
    // A separate object, so nothing read from JSON can stand in for a value the INI parser missed.
    THartSimConfig ini;
    ASSERT_TRUE(ParseHartSimConfigIni(QString::fromUtf8(K700Ini).split(QLatin1Char('\n')), ini, &error))
        << error.toStdString();
    ExpectK700EntriesRead(ini);
}

TEST(HartSimK700, ABadStateKeyIsReportedWithItsPlaceAndSetsNothingUp)
{
    struct TCase
    {
        const char *Json;
        const char *Place;
    };
    // Covers both range and count: 256 doesn't fit relayState and 70000 doesn't fit ad, a set
    // takes fewer than four points and no fifth multiplier, and a totaliser can't be negative.
    const TCase cases[] = {
        {R"({"devices":[{"personality":"kr700","kr700":{"colour":1}}]})", R"("colour": unknown key)"},
        {R"({"devices":[{"personality":"kr700","kr700":{"relayState":256}}]})", R"("relayState")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"tot1":-1}}]})", R"("tot1")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"warnings":"x"}}]})", R"("warnings")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"userSet":{"points":[{},{},{},{}]}}}]})", R"("points")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"factorySet":{"masks":[{"ad":70000}]}}}]})", R"("ad")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"userSet":{"gainMultipliers":[1,2,3,4,5]}}}]})",
         R"("gainMultipliers")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"userSet":{"gainMultipliers":["x"]}}}]})",
         R"("gainMultipliers")"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        THartSimConfig config;
        // Set beforehand to show that a failed parse leaves the caller's config as it was.
        config.Paced = true;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error));
        // The device and the key are looked for separately, so the path between them in the
        // message is not fixed here.
        EXPECT_TRUE(error.contains(QLatin1String("device 0"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.Place))) << error.toStdString();
        EXPECT_TRUE(config.Paced);
        EXPECT_TRUE(config.Devices.empty());
    }
}

} // namespace

namespace {

TEST(HartSimK700, Kx700ProTotalisersIdentificationTablesAndTheirModes)
{
    for (const char *model : {"kx700pro", "kmq700"}) {
        SCOPED_TRACE(model);
        THartSimDevice d = K700SimModel(QString::fromLatin1(model));
        d.State<THartSimK700State>()->Tot1 = 42;
        // 129 with sub-command 1: 31 bytes, the totalisers as 64-bit counts; without data the maker's.
        const THartSimReply r129 = K700Ask(d, 129, "01");
        ASSERT_EQ(r129.Data.size(), 31);
        // The total of 42 is held as a floating-point number but sent as a 64-bit integer in bytes
        // 15 to 22.
        EXPECT_EQ(SwapUInt64(reinterpret_cast<const uint8_t *>(r129.Data.constData()) + 15), 42u);
        EXPECT_EQ(K700Ask(d, 129).Data.size(), 23);

        // 138 behind the factory access code, in remote mode.
        EXPECT_EQ(K700Ask(d, 138, "7e1955000000000000" "10e1").ResponseCode, hartsim::rcAccessRestricted);
        ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
        // Differs from the accepted request in its first two bytes, so here the code is refused
        // although the mode is right.
        EXPECT_EQ(K700Ask(d, 138, "123455000000000000" "10e1").ResponseCode, hartsim::rcAccessRestricted);
        EXPECT_EQ(K700Ask(d, 138, "7e1955000000000000" "10e1").ResponseCode, 0);
        // The last two bytes, 10e1, are 4321.
        EXPECT_EQ(d.State<THartSimK700State>()->Tot2, 4321.0);
        EXPECT_EQ(K700Ask(d, 138, "7e1900000000000000" "0000").ResponseCode, 0);
        EXPECT_EQ(d.State<THartSimK700State>()->Tot2, 0.0);

        // 170 by its mask: ES, the mask, the tables.
        struct TCase
        {
            const char *Mask;
            int Bytes;
        };
        // The low bits add up: 01 gives 16 bytes and 0f four times that, 64. The high values
        // don't: f0 gives 76 bytes, but fa gives 16. The 5 added below stands for the bytes ahead
        // of the tables.
        for (const TCase &c : {TCase{"00", 15}, TCase{"01", 16}, TCase{"0f", 64}, TCase{"f0", 76}, TCase{"fa", 16}}) {
            SCOPED_TRACE(c.Mask);
            const THartSimReply r = K700Ask(d, 170, c.Mask);
            ASSERT_EQ(r.ResponseCode, 0);
            EXPECT_EQ(r.Data.size(), 5 + c.Bytes);
        }
        // 171 only in factory calibration mode; it echoes what it stored.
        const char *serial = "02" "4f532d3132333435000000000000000000";
        // Still in remote mode from the 130 above, which isn't enough for 171.
        EXPECT_EQ(K700Ask(d, 171, serial).ResponseCode, hartsim::rcAccessRestricted);
        ASSERT_EQ(K700Ask(d, 130, "000055").ResponseCode, 0);
        const THartSimReply r171 = K700Ask(d, 171, serial);
        ASSERT_EQ(r171.ResponseCode, 0);
        EXPECT_EQ(r171.Data.mid(5, 8), QByteArray("OS-12345"));
        // Reading table 02 back proves the text was stored and not merely echoed.
        EXPECT_EQ(K700Ask(d, 170, "02").Data.mid(5, 8), QByteArray("OS-12345"));
    }
}

} // namespace

namespace {

TEST(HartSimK700, Kx700ProThresholdCodesFollowTheFirmwareAndTheirModes)
{
    struct TCase
    {
        double P96;
        const char *Code;
        uint8_t RemoteMode; // 0, 1 or 85
        uint8_t Expected;
        int Bytes; // data bytes of an accepted reply
    };
    // Firmware 208 knows codes that 207 answers with 2, such as 03 and 80. Where the code is known
    // but the mode is too low the answer is 16: 20 needs remote mode, 21 needs mode 85, and 80 is
    // still refused in remote mode. Code 07 is unknown even to 208.
    const TCase cases[] = {
        {208, "00", 0, 0, 59},  {208, "03", 0, 0, 59},  {207, "02", 0, 0, 59}, {207, "03", 0, 2, 0},
        {208, "07", 0, 2, 0},   {208, "20", 0, 16, 0},  {208, "20", 1, 0, 5},  {208, "21", 1, 16, 0},
        {208, "21", 85, 0, 5},  {208, "41", 1, 0, 5},   {208, "42", 85, 0, 5}, {208, "80", 1, 16, 0},
        {208, "8a", 85, 0, 5},  {207, "80", 85, 2, 0},
    };
    // The KMQ700 answers command 154 as the Kx700Pro does.
    for (const char *model : {"kx700pro", "kmq700"}) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(QStringLiteral("%4 fw %1 code %2 mode %3").arg(c.P96).arg(QLatin1String(c.Code)).arg(c.RemoteMode)
                             .arg(QLatin1String(model)).toStdString());
            // A new device for each row, as the mode set by 130 and any changed set would
            // otherwise carry over.
            THartSimDevice d = K700SimModel(QString::fromLatin1(model));
            // Changed after the personality was applied, so the firmware number has to be looked
            // up when the command is answered.
            d.Maker->Parameters[96].Value = c.P96;
            if (c.RemoteMode) {
                // 85 is 0x55, hence the data 000055.
                ASSERT_EQ(K700Ask(d, 130, c.RemoteMode == 85 ? "000055" : "000001").ResponseCode, 0);
            }
            const THartSimReply r = K700Ask(d, 154, c.Code);
            EXPECT_EQ(r.ResponseCode, c.Expected);
            if (c.Expected == 0) {
                // In the table 59 marks a reply with a whole threshold set, checked here as 99
                // bytes: 4 in front plus a 95-byte body like the one built in the write test. The
                // other accepted replies have 5.
                EXPECT_EQ(r.Data.size(), c.Bytes == 59 ? 99 : c.Bytes);
            }
        }
    }
}

TEST(HartSimK700, Kx700ProThresholdWriteTakesTheLittleEndianBodyIntoTheActiveSet)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kx700pro"));
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    THartSimOut body;
    // The leading 16 (0x10) is the code that writes the active set in remote mode. Field order is
    // the wire format, so moving one call shifts everything after it; 150 lands at byte 7 of the
    // body.
    body.U8(16).U16LE(1).U16LE(1).U16LE(0).U16LE(150).U16LE(3).FLE(1).FLE(0).FLE(0).FLE(0);
    body.U16LE(11).U16LE(22).FLE(0.75f).U16LE(333);
    // Three points of distance and AD, 6 bytes each; 700 belongs to the second, Points[1].
    body.FLE(0.4f).U16LE(2900).FLE(6.0f).U16LE(700).FLE(14.0f).U16LE(350);
    // Four masks of 10 bytes with distances 1 to 4, so Masks[3] is expected at 4.0. They bring the
    // body to 95 bytes.
    for (int m = 0; m < 4; ++m)
        body.FLE(1.0f + m).U16LE(uint16_t(100 + m)).FLE(0.25f);
    // Built by hand because K700Ask takes hex text, while the body is already binary.
    THARTFrame f;
    f.LongFrame = true;
    f.Command = 154;
    f.Data = body.B;
    ASSERT_EQ(HartSimAnswer(d, f).ResponseCode, 0);
    const THartSimK700ThresholdSet &active = d.State<THartSimK700State>()->ActiveSet;
    EXPECT_EQ(active.TxPkAmplitude, 150);
    EXPECT_EQ(active.AutHeightAbs, 333);
    EXPECT_EQ(active.Points[1].AD, 700);
    EXPECT_FLOAT_EQ(active.Masks[3].Distance, 4.0f);
    // Read back little-endian: TxPkAmplitude at 11.
    const THartSimReply r = K700Ask(d, 154, "00");
    // Byte 11 is the body's byte 7 plus the 4 bytes in front. With the high byte first, 150 would
    // stand at 12 and 0 at 11.
    EXPECT_EQ(uint8_t(r.Data[11]), 150);
    EXPECT_EQ(uint8_t(r.Data[12]), 0);
}

} // namespace
