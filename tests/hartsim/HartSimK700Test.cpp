// The 700-series models of the simulator, without the engines: every command's reply
// at its length, writes refused outside their modes, the simulation, the fixed current
// of P12, and the models' defaults under an entry's keys in JSON and INI.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimK700.h"

#include <gtest/gtest.h>

namespace {

THartSimDevice K700SimModel(const QString &aName)
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, aName));
    return d;
}

THartSimReply K700Ask(THartSimDevice &d, uint16_t command, const char *hex = "")
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

uint16_t K700StatusOf(const THartSimReply &r)
{
    return Swap(reinterpret_cast<const uint8_t *>(r.Data.constData()) + 2);
}

TEST(HartSimK700, IdentitiesOfTheThreeModels)
{
    struct TCase
    {
        const char *Name;
        uint16_t Type;
        uint8_t Revision;
        double P96;
        uint8_t Attribute;
    };
    const TCase cases[] = {{"kr700", 0x970D, 1, 130, 2}, {"kv700", 0x970E, 1, double(0x00011302), 17},
                           {"kx700pro", 0x970D, 2, 208, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const THartSimDevice d = K700SimModel(QString::fromLatin1(c.Name));
        EXPECT_EQ(d.HARTRevision, 7);
        EXPECT_EQ(d.ManufacturerID, 151);
        EXPECT_EQ(d.DeviceType, c.Type);
        EXPECT_EQ(d.SoftwareRevision, c.Revision);
        ASSERT_TRUE(d.Maker.has_value());
        EXPECT_EQ(d.Maker->Parameters.at(96).Value, c.P96);
        EXPECT_EQ(d.Maker->Parameters.at(96).Attribute, c.Attribute);
        EXPECT_EQ(d.Maker->Parameters.at(31).Unit, 21);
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
    const TCase cases[] = {{141, "", 58}, {148, "", 38}, {182, "01", 4}, {128, "", 22}, {129, "", 23}};
    for (const char *model : {"kr700", "kv700", "kx700pro"}) {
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
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc0000040800000").ResponseCode, hartsim::rcAccessRestricted);
    EXPECT_EQ(K700Ask(d, 183, "01").ResponseCode, hartsim::rcAccessRestricted);
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    EXPECT_EQ(K700Ask(d, 183, "01").ResponseCode, hartsim::rcAccessRestricted);
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc00000408000").ResponseCode, hartsim::rcTooFewData);
    EXPECT_EQ(K700Ask(d, 180, "0002001e3fc0000040800000").ResponseCode, 0);
    ASSERT_EQ(K700Ask(d, 130, "000055").ResponseCode, 0);
    EXPECT_EQ(K700Ask(d, 183, "02").ResponseCode, 0);
    EXPECT_EQ(d.State<THartSimK700State>()->RelayState, 2);
}

TEST(HartSimK700, SimulationSetsBitFiveAndThePrimaryValue)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kv700"));
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    const THartSimReply r = K700Ask(d, 180, "0002001e3fc0000040800000");
    ASSERT_EQ(r.ResponseCode, 0);
    EXPECT_EQ(r.Data.size(), 18);
    EXPECT_EQ(r.Data.mid(4, 12).toHex(), QByteArray("0002001e3fc0000040800000"));
    EXPECT_NE(K700StatusOf(r) & 0x0020, 0);
    const THartSimReply rec = K700Ask(d, 141);
    EXPECT_FLOAT_EQ(SwapFloat(reinterpret_cast<const uint8_t *>(rec.Data.constData()) + 7), 1.5f);
    ASSERT_EQ(K700Ask(d, 180, "0000001e3fc0000040800000").ResponseCode, 0);
    EXPECT_EQ(K700StatusOf(K700Ask(d, 128)) & 0x0020, 0);
}

TEST(HartSimK700, TotaliserOneIsClearedInRemoteMode)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kr700"));
    d.State<THartSimK700State>()->Tot1 = 12.5;
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    EXPECT_EQ(K700Ask(d, 137).Data.size(), 4);
    EXPECT_EQ(d.State<THartSimK700State>()->Tot1, 0.0);
}

TEST(HartSimK700, ParameterTwelveFixesTheLoopCurrentAtParameterEight)
{
    THartSimDevice d = K700SimModel(QStringLiteral("kv700"));
    ASSERT_EQ(K700Ask(d, 130, "000001").ResponseCode, 0);
    ASSERT_EQ(K700Ask(d, 132, "0841480000").ResponseCode, 0); // P8 := 12.5
    ASSERT_EQ(K700Ask(d, 132, "0c41200000").ResponseCode, 0); // P12 := 10
    EXPECT_FLOAT_EQ(d.FixedCurrent, 12.5f);
    ASSERT_EQ(K700Ask(d, 132, "0c00000000").ResponseCode, 0);
    EXPECT_FLOAT_EQ(d.FixedCurrent, 0.0f);
}

const char *const K700Json = R"({ "devices": [
  { "personality": "kr700", "address": 1, "deviceId": "0x000101", "maker": { "parameters": [ { "number": 96, "value": 115 } ] },
    "kr700": { "tot1": 4.5, "relayState": 1 } },
  { "personality": "kx700pro", "address": 3, "deviceId": "0x000303", "kx700pro": { "warnings": 7 } } ] })";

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
)";

void ExpectK700EntriesRead(const THartSimConfig &config)
{
    ASSERT_EQ(config.Devices.size(), 2u);
    const THartSimDevice &kr = config.Devices[0];
    EXPECT_EQ(kr.Personality, QStringLiteral("kr700"));
    EXPECT_EQ(kr.Maker->Parameters.at(96).Value, 115.0);
    EXPECT_EQ(kr.Maker->Parameters.at(98).Value, 2.0);
    ASSERT_NE(kr.State<THartSimK700State>(), nullptr);
    EXPECT_EQ(kr.State<THartSimK700State>()->Tot1, 4.5);
    EXPECT_EQ(kr.State<THartSimK700State>()->RelayState, 1);
    const THartSimDevice &kx = config.Devices[1];
    EXPECT_EQ(kx.SoftwareRevision, 2);
    EXPECT_EQ(kx.State<THartSimK700State>()->Warnings, 7);
}

TEST(HartSimK700, DefaultsAreOverriddenByTheEntryKeysInJsonAndIniAlike)
{
    THartSimConfig json;
    QString error;
    ASSERT_TRUE(ParseHartSimConfigJson(K700Json, json, &error)) << error.toStdString();
    ExpectK700EntriesRead(json);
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
    const TCase cases[] = {
        {R"({"devices":[{"personality":"kr700","kr700":{"colour":1}}]})", R"("colour": unknown key)"},
        {R"({"devices":[{"personality":"kr700","kr700":{"relayState":256}}]})", R"("relayState")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"tot1":-1}}]})", R"("tot1")"},
        {R"({"devices":[{"personality":"kx700pro","kx700pro":{"warnings":"x"}}]})", R"("warnings")"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        THartSimConfig config;
        config.Paced = true;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error));
        EXPECT_TRUE(error.contains(QLatin1String("device 0"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.Place))) << error.toStdString();
        EXPECT_TRUE(config.Paced);
        EXPECT_TRUE(config.Devices.empty());
    }
}

} // namespace
