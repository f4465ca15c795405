// The maker keys of a simulator set-up, in JSON and INI.

#include "HartSimConfig.h"

#include <gtest/gtest.h>

namespace {

// Feeds one maker set-up to the JSON and the INI parser and checks that both fill the same maker
// fields, then checks what the JSON parser refuses. The two texts describe one device key by key,
// and one helper holds the expected values for both, so a key changed in one text has to be
// changed in the other and in the helper. The refusal test hands over broken set-ups and looks for
// the faulty place in the error text.
const char *const MakerJson = R"({ "devices": [ { "address": 0, "deviceId": "0x000101",
  "maker": { "password": 1234, "errorWord": "0x8000", "statusWord": 5, "level": 2.5, "levelUnit": 44,
             "totalizerUnit": 41, "totalizer1": 10, "totalizer2": 20, "vmtInputUnit": 44, "vmtOutputUnit": 41,
             "factoryResetResult": 51, "writeDeviceId": false,
             "parameters": [ { "number": 3, "value": 1.5, "unit": 45 },
                             { "number": 7, "value": 100, "attribute": 17 } ],
             "vmTable": [ { "input": 0, "output": 0.5 }, { "input": 1, "output": 2 } ],
             "sensorTable": [ { "uncal": 4, "output": 0, "unit": 39 }, { "uncal": 20, "output": 10, "unit": 39,
                                "extraUnit": 32, "extra": 21 } ] } } ] })";

const char *const MakerIni = R"([Device0]
Address=0
DeviceId=0x000101
Maker.Password=1234
Maker.ErrorWord=0x8000
Maker.StatusWord=5
Maker.Level=2.5
Maker.LevelUnit=44
Maker.TotalizerUnit=41
Maker.Totalizer1=10
Maker.Totalizer2=20
Maker.VmtInputUnit=44
Maker.VmtOutputUnit=41
Maker.FactoryResetResult=51
Maker.WriteDeviceId=no
Maker.Parameters.0.Number=3
Maker.Parameters.0.Value=1.5
Maker.Parameters.0.Unit=45
Maker.Parameters.1.Number=7
Maker.Parameters.1.Value=100
Maker.Parameters.1.Attribute=17
Maker.VmTable.0.Input=0
Maker.VmTable.0.Output=0.5
Maker.VmTable.1.Input=1
Maker.VmTable.1.Output=2
Maker.SensorTable.0.Uncal=4
Maker.SensorTable.0.Output=0
Maker.SensorTable.0.Unit=39
Maker.SensorTable.1.Uncal=20
Maker.SensorTable.1.Output=10
Maker.SensorTable.1.Unit=39
Maker.SensorTable.1.ExtraUnit=32
Maker.SensorTable.1.Extra=21
)";

void ExpectMakerKeysRead(const THartSimConfig &config)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the INI half still runs
    // after a JSON failure. The asserts stand before the accesses that need them.
    ASSERT_EQ(config.Devices.size(), 1u);
    ASSERT_TRUE(config.Devices[0].Maker.has_value());
    const THartSimMaker &m = *config.Devices[0].Maker;
    EXPECT_EQ(m.Password, 1234);
    EXPECT_EQ(m.ErrorWord, 0x8000);
    // Set-up gives 5 and the password 1234 adds bit 0x40, so the word read is 0x45.
    EXPECT_EQ(m.StatusWord(), 5 | 0x40); // a set password shows
    EXPECT_EQ(m.Level, 2.5f);
    EXPECT_EQ(m.LevelUnit, 44);
    EXPECT_EQ(m.TotalizerUnit, 41);
    EXPECT_EQ(m.Totalizer2, 20.0f);
    EXPECT_EQ(m.VMTOutputUnit, 41);
    EXPECT_EQ(m.FactoryResetResult, 51);
    EXPECT_FALSE(m.WriteDevIDSupported);
    ASSERT_EQ(m.Parameters.size(), 2u);
    // Parameters are looked up by their number, 3 and 7, not by their place 0 and 1 in the list.
    EXPECT_EQ(m.Parameters.at(3).Value, 1.5);
    EXPECT_EQ(m.Parameters.at(7).Attribute, 17);
    // A listed value becomes the default too, so a later load of defaults has the 100 to go back
    // to.
    EXPECT_EQ(m.DefaultParameters.at(7).Value, 100.0);
    EXPECT_EQ(m.VMTPairCount(), 2); // the third pair is the first zero pair
    EXPECT_EQ(m.VMTable[1].Output, 2.0f);
    ASSERT_EQ(m.SensorTable.size(), 2u);
    EXPECT_EQ(m.SensorTable[1].Extra, 21.0f);
    EXPECT_EQ(m.DefaultSensorTable.size(), 2u);
}

} // namespace

TEST(HartSimMakerConfig, JsonAndIniKeysGiveTheSameMakerState)
{
    QString error;
    THartSimConfig fromJson;
    ASSERT_TRUE(ParseHartSimConfigJson(MakerJson, fromJson, &error)) << error.toStdString();
    ExpectMakerKeysRead(fromJson);
    THartSimConfig fromIni;
    // The INI parser takes a list of lines. The text ends in a newline, so the split leaves an
    // empty last line that the parser has to accept.
    ASSERT_TRUE(ParseHartSimConfigIni(QString::fromUtf8(MakerIni).split(QLatin1Char('\n')), fromIni, &error))
        << error.toStdString();
    ExpectMakerKeysRead(fromIni);
}

TEST(HartSimMakerConfig, BadMakerKeysAreRefusedWithThePlaceNamed)
{
    struct TCase
    {
        const char *Json;
        const char *Place;
    };
    // Each text has one fault. In the second vmTable case the pair 0/0 stands before 5/20; a zero
    // pair ends the table, so pair 0 is the one named. The sensorTable case lists twelve points
    // where eleven are allowed.
    const TCase cases[] = {
        {R"({"devices":[{"maker":{"password":10000}}]})", "\"password\""},
        {R"({"devices":[{"maker":{"colour":1}}]})", "\"colour\""},
        {R"({"devices":[{"maker":{"parameters":[{"value":1}]}}]})", "parameter 0"},
        {R"({"devices":[{"maker":{"parameters":[{"number":202}]}}]})", "\"number\""},
        {R"({"devices":[{"maker":{"parameters":[{"number":2},{"number":2}]}}]})", "parameter 2 twice"},
        {R"({"devices":[{"maker":{"vmTable":[1]}}]})", "pair 0"},
        {R"({"devices":[{"maker":{"vmTable":[{"input":0,"output":0},{"input":5,"output":20}]}}]})", "pair 0"},
        {R"({"devices":[{"maker":{"sensorTable":[{},{},{},{},{},{},{},{},{},{},{},{}]}}]})", "at most 11"},
        {R"({"devices":[{"maker":3}]})", "maker"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        THartSimConfig config;
        // Set before the parse so that a refused set-up which still touched the caller's config
        // would show in this flag.
        config.Paced = true;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error));
        // Only a fragment is compared, so the wording around the place may change without breaking
        // the test.
        EXPECT_TRUE(error.contains(QLatin1String(c.Place))) << error.toStdString();
        EXPECT_TRUE(config.Paced); // left as it was
    }
}
