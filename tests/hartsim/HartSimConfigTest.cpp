/*
 * Checks that a simulated HART setup is read alike from JSON and INI, that bad input is refused
 * without touching the target, and that an applied setup answers on a port. FullJson and FullIni
 * describe the same two devices, and ExpectFullConfig is the one yardstick for both, so a change
 * to any of the three has to be made in the others. The last test carries the parsed setup on into
 * a running simulator and talks to it in frames.
 */
#include "HartSimConfig.h"
#include "HartSimTestPort.h"
#include "HartSimulator.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace hartsimtest;

namespace {

// Mixes the accepted spellings on purpose: ids as numbers or as "0x" text, a fault's command as a
// number or "any". The second device names just its address and id, so whatever else
// ExpectFullConfig finds there is a default.
const char *const FullJson = R"({
  "paced": true,
  "devices": [
    { "address": 3, "hartRevision": 7, "manufacturerId": "0x6097", "deviceType": 58036,
      "deviceId": "0x00ABCD", "tag": "PT-202", "descriptor": "LINE 2", "message": "HI",
      "longTag": "Level, tank 2", "date": "2024-05-17", "loopCurrentMode": 1,
      "responsePreambles": 8, "writeProtected": true, "additionalStatus": "00 01 02",
      "variables": [ { "code": 0, "unit": 7, "value": 1.5, "upperLimit": 16 },
                     { "code": 4, "unit": 32, "value": 20 } ],
      "dynamicVariables": [4, 0],
      "faults": [ { "command": 1, "dropFirst": 1 }, { "command": "any", "delayMs": 5 } ] },
    { "address": 0, "deviceId": 1 }
  ]
})";

// Lists are flattened into indexed keys, so Variables.1.Code is the code of the second variable,
// while DynamicVariables stays one comma-separated value. Both section names begin with "Device"
// but need no common form after it.
const char *const FullIni = R"([Simulator]
Paced=1

[Device PT-202]
Address=3
HARTRevision=7
ManufacturerId=0x6097
DeviceType=58036
DeviceId=0x00ABCD
Tag=PT-202
Descriptor=LINE 2
Message=HI
LongTag=Level, tank 2
Date=2024-05-17
LoopCurrentMode=1
ResponsePreambles=8
WriteProtected=1
AdditionalStatus=00 01 02
Variables.0.Code=0
Variables.0.Unit=7
Variables.0.Value=1.5
Variables.0.UpperLimit=16
Variables.1.Code=4
Variables.1.Unit=32
Variables.1.Value=20
DynamicVariables=4,0
Faults.0.Command=1
Faults.0.DropFirst=1
Faults.1.Command=any
Faults.1.DelayMs=5

[Device2]
Address=0
DeviceId=1
)";

// The ASSERT lines leave this helper but not the calling test, which goes on after a failure here.
void ExpectFullConfig(const THartSimConfig &c)
{
    EXPECT_TRUE(c.Paced);
    // Must hold before Devices[0] and Devices[1] are indexed below.
    ASSERT_EQ(c.Devices.size(), 2u);
    const THartSimDevice &d = c.Devices[0];
    EXPECT_EQ(d.PollingAddress, 3);
    EXPECT_EQ(d.HARTRevision, 7);
    EXPECT_EQ(d.ManufacturerID, 0x6097);
    EXPECT_EQ(d.DeviceType, 58036);
    EXPECT_EQ(d.DeviceID, 0x00ABCDu);
    EXPECT_EQ(d.Tag, QStringLiteral("PT-202"));
    EXPECT_EQ(d.LongTag, QStringLiteral("Level, tank 2"));
    EXPECT_EQ(d.Date, QDate(2024, 5, 17));
    EXPECT_EQ(d.LoopCurrentMode, 1);
    EXPECT_EQ(d.ResponsePreambles, 8);
    EXPECT_TRUE(d.WriteProtected);
    // The length 3 is needed because the first byte is zero; without it the array would end there
    // and be empty.
    EXPECT_EQ(d.AdditionalStatusBytes(), QByteArray("\x00\x01\x02", 3));
    ASSERT_EQ(d.Variables.size(), 2u);
    EXPECT_FLOAT_EQ(d.Variables[0].Value, 1.5f);
    EXPECT_FLOAT_EQ(d.Variables[0].UpperLimit, 16.0f);
    EXPECT_EQ(d.DynamicVariables, (std::vector<uint8_t>{4, 0}));
    // The primary variable is the first entry of dynamicVariables, not the first variable listed:
    // [4, 0] picks code 4, whose unit is 32.
    EXPECT_EQ(d.PV().Code, 4);
    EXPECT_EQ(d.RangeUnit, 32); // follows the primary variable
    ASSERT_EQ(d.Faults.size(), 2u);
    // Faults are looked up by command number, and "any" is kept under the key AnyCommand.
    EXPECT_EQ(d.Faults.at(1).DropFirst, 1);
    EXPECT_EQ(d.Faults.at(hartsim::AnyCommand).DelayMs, 5);

    // Defaults of a sparse entry: HART 5 and a single variable with code 0, which is then the
    // primary one.
    const THartSimDevice &plain = c.Devices[1];
    EXPECT_EQ(plain.HARTRevision, 5);
    EXPECT_EQ(plain.DeviceID, 1u);
    EXPECT_EQ(plain.Variables.size(), 1u);
    EXPECT_EQ(plain.DynamicVariables, (std::vector<uint8_t>{0}));
}

} // namespace

TEST(HartSimConfig, JsonAndIniGiveTheSameDevices)
{
    THartSimConfig fromJson;
    QString error;
    ASSERT_TRUE(ParseHartSimConfigJson(FullJson, fromJson, &error)) << error.toStdString();
    ExpectFullConfig(fromJson);

    THartSimConfig fromIni;
    // The INI parser takes lines, not text. The blank lines between sections and the empty last
    // element left by the final newline must be accepted.
    ASSERT_TRUE(ParseHartSimConfigIni(QString::fromUtf8(FullIni).split(QLatin1Char('\n')), fromIni, &error))
        << error.toStdString();
    ExpectFullConfig(fromIni);
}

TEST(HartSimConfig, BadInputIsRefusedWithThePlaceNamed)
{
    struct TCase
    {
        const char *Json;
        const char *Expected; // part of the message
    };
    // Several values sit just past a limit: address 64, device id 16777216 (2^24, one more than
    // three bytes hold). Manufacturer 256 fails under the default HART 5, though 0x6097 passes
    // above with revision 7. The last two rows are clashes between devices: a shared polling
    // address, and different addresses whose default ids make the same unique id.
    const TCase cases[] = {
        {"{", "JSON error"},
        {"[]", "not an object"},
        {R"({"devices": []})", "\"devices\""},
        {R"({"device": [{}]})", "\"devices\""},
        {R"({"devices": [{"adress": 1}]})", "device 0, \"adress\": unknown key"},
        {R"({"devices": [{"address": 64}]})", "device 0, \"address\""},
        {R"({"devices": [{"address": "x"}]})", "device 0, \"address\""},
        {R"({"devices": [{"address": 1.5}]})", "device 0, \"address\""},
        {R"({"devices": [{"hartRevision": 6}]})", "\"hartRevision\""},
        {R"({"devices": [{"manufacturerId": 256}]})", "\"manufacturerId\""},
        {R"({"devices": [{"deviceId": 16777216}]})", "\"deviceId\""},
        {R"({"devices": [{"tag": "TOO-LONG-TAG"}]})", "\"tag\""},
        {R"({"devices": [{"tag": "a~b"}]})", "\"tag\""},
        {R"({"devices": [{"date": "2024-02-30"}]})", "\"date\""},
        {R"({"devices": [{"responsePreambles": 1}]})", "\"responsePreambles\""},
        {R"({"devices": [{"additionalStatus": "0G"}]})", "\"additionalStatus\""},
        {R"({"devices": [{"variables": [{"unit": 45}]}]})", "variable 0: \"code\" is missing"},
        {R"({"devices": [{"variables": [{"code": 1}, {"code": 1}]}]})", "code 1 twice"},
        {R"({"devices": [{"dynamicVariables": [5]}]})", "\"dynamicVariables\""},
        {R"({"devices": [{"faults": [{"command": "some"}]}]})", "fault 0, \"command\""},
        {R"({"devices": [{"faults": [{"silent": "maybe"}]}]})", "fault 0, \"silent\""},
        {R"({"devices": [{"faults": [{"command": 1}, {"command": 1}]}]})", "second fault"},
        {R"({"devices": [{"address": 2, "deviceId": 1}, {"address": 2, "deviceId": 2}]})",
         "device 1: polling address 2"},
        {R"({"devices": [{"address": 2}, {"address": 3}]})", "device 1: the unique id"},
    };
    for (const TCase &c : cases) {
        THartSimConfig config;
        config.Paced = true; // must survive a failed load
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error)) << c.Json;
        // Compares a part of the message, so the wording around the named place may change freely.
        EXPECT_TRUE(error.contains(QLatin1String(c.Expected))) << c.Json << " -> " << error.toStdString();
        EXPECT_TRUE(config.Paced);
        EXPECT_TRUE(config.Devices.empty());
    }

    THartSimConfig config;
    QString error;
    // A section that isn't a device is an error rather than being skipped, and the message quotes
    // its name.
    EXPECT_FALSE(ParseHartSimConfigIni({QStringLiteral("[Modem]"), QStringLiteral("A=1")}, config, &error));
    EXPECT_TRUE(error.contains(QLatin1String("[Modem]")));
    // A key of thousands of levels took seconds to nest; a key deeper than any file needs
    // is refused.
    EXPECT_FALSE(ParseHartSimConfigIni({QStringLiteral("[Device0]"), QStringLiteral("Personality=t400"),
                                        QStringLiteral("A") + QStringLiteral(".A").repeated(3000) + QStringLiteral("=1")},
                                       config, &error));
    EXPECT_TRUE(error.contains(QLatin1String("levels"))) << error.toStdString();
    EXPECT_TRUE(config.Devices.empty());
}

TEST(HartSimConfig, LoadsFilesByTheirSuffix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString json = dir.filePath(QStringLiteral("devices.json"));
    const QString ini = dir.filePath(QStringLiteral("devices.ini"));
    ASSERT_TRUE(testutil::writeFile(json, FullJson));
    ASSERT_TRUE(testutil::writeFile(ini, FullIni));
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(LoadHartSimConfig(json, config, &error)) << error.toStdString();
    ExpectFullConfig(config);
    // Loads into the config already filled from JSON. The second load must replace the devices; if
    // it appended them, the count of 2 in ExpectFullConfig would fail.
    ASSERT_TRUE(LoadHartSimConfig(ini, config, &error)) << error.toStdString();
    ExpectFullConfig(config);

    EXPECT_FALSE(LoadHartSimConfig(dir.filePath(QStringLiteral("missing.json")), config, &error));
    EXPECT_TRUE(error.contains(QLatin1String("missing.json")));

    // The path is a string macro that must be defined when this test is compiled.
    ASSERT_TRUE(LoadHartSimConfig(QStringLiteral(HARTSIM_EXAMPLE_CONFIG), config, &error)) << error.toStdString();
    EXPECT_EQ(config.Devices.size(), 2u);
}

TEST(HartSimConfig, AppliedConfigurationAnswersOnThePort)
{
    THartSimConfig config;
    QString error;
    ASSERT_TRUE(ParseHartSimConfigJson(FullJson, config, &error)) << error.toStdString();
    config.Paced = false;
    THartSimulator sim;
    // The devices are applied before Start, and the port name is asked for after it.
    ApplyHartSimConfig(sim, config);
    ASSERT_EQ(sim.DeviceCount(), 2);
    ASSERT_TRUE(sim.Start());
    TTestPort port(sim.PortName());
    ASSERT_TRUE(port.IsOpen());

    // Command 0 by polling address 3. The HART 7 device answers with 22 data bytes, the HART 5
    // device at address 0 further down with 12.
    const THARTFrame identity = ParseReply(port.Transact(ShortRequest(3, 0)));
    EXPECT_EQ(identity.Data.size(), 22);
    EXPECT_EQ(identity.Preambles, 8);

    // The first command 1 is dropped, the second answered with the primary variable.
    const THARTFrame request = LongRequest(sim.Device(0).LongAddress(), 1);
    // An empty reply is the wanted result here: dropFirst 1 is used up by this request, so the
    // same frame is answered next time.
    EXPECT_TRUE(port.Transact(request, 300).isEmpty());
    const THARTFrame r = ParseReply(port.Transact(request));
    EXPECT_EQ(r.ResponseCode, 0);
    // Command 1 carries the unit in byte 0 and the value in bytes 1 to 4; 32 and 20.0 belong to
    // variable 4, which proves the dynamicVariables order reaches the wire.
    EXPECT_EQ(U8(r.Data)[0], 32);
    EXPECT_FLOAT_EQ(SwapFloat(U8(r.Data) + 1), 20.0f);

    EXPECT_EQ(ParseReply(port.Transact(ShortRequest(0, 0))).Data.size(), 12);
    EXPECT_EQ(DefaultHartSimConfig().Devices.size(), 2u);
}
