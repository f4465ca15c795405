// Device models of the simulator: a personality's defaults under an entry's keys, its
// state, handlers and status word rule, and the keys of the echo data and the
// sub-command layer.

#include "HARTEncoding.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimObjectReader.h"
#include "HartSimOut.h"
#include "HartSimPersonality.h"
#include "HartSimTestPort.h"
#include "HartSimulator.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

using namespace hartsimtest;

namespace {

// Registers a small made-up device model and checks how its defaults, state, command handlers and
// status word rule combine with the keys of a set-up entry. The fixture adds the row before each
// of its tests and removes it afterwards, since the registry is shared by the whole process.
// Set-ups are written once in JSON and once in INI and checked by one helper per subject. Further
// tests cover the echo and sub-command keys, the byte order of the writers, the example files and
// the choice of a member.
const QString HartSimTestModel = QStringLiteral("TestModel");
constexpr uint16_t HartSimTestModelCommand = 220;

// Counter and Gain start at values other than zero, so a state that was lost or merely zeroed does
// not pass for the defaults.
struct THartSimTestModelState
{
    int Counter = 5;
    float Gain = 1.5f;
};

// A model as a family registers one: identity, a maker with three parameters and an
// echo, a state, a command of its own and a status word with bit 11 always set.
THartSimPersonality HartSimTestModelRow()
{
    THartSimPersonality row;
    row.Name = HartSimTestModel;
    // Runs before the entry's own keys are read, so anything set here can be overridden. The maker
    // has to be created before its parameters and echoes are filled in.
    row.Defaults = [](THartSimDevice &d) {
        d.ManufacturerID = 0x97;
        d.DeviceType = 0x5A;
        d.Tag = QStringLiteral("MODEL");
        d.Descriptor = QStringLiteral("MODEL DEFAULT");
        d.Maker = THartSimMaker{};
        d.Maker->SetParameters({{1, {1.0, 45, 0}}, {2, {2.0, 45, 0}}, {3, {3.0, 45, 0}}});
        // One echo is enough for the request for echo pair 1 with command 136 to find something to
        // answer.
        d.Maker->Echo.Echoes = {{1.0f, 10.0f}};
        d.PersonalityState = THartSimTestModelState{};
    };
    row.ReadState = [](TObjectReader &r, THartSimDevice &d) {
        // Dereferenced without a check: the state must already have been put there by Defaults,
        // which therefore has to run first.
        THartSimTestModelState &s = *d.State<THartSimTestModelState>();
        // Both ends are allowed: 1000 passes and 1001 is refused. A key the entry leaves out keeps
        // the value from Defaults.
        r.Int(QStringLiteral("counter"), s.Counter, 0, 1000);
        r.Float(QStringLiteral("gain"), s.Gain);
    };
    row.Commands[HartSimTestModelCommand] = [](THartSimDevice &d, const THARTFrame &) {
        THartSimTestModelState &s = *d.State<THartSimTestModelState>();
        // Counts before it answers, so the first reply of a fresh model carries 6, not 5.
        ++s.Counter;
        return THartSimReply::Ok(THartSimOut().U16LE(uint16_t(s.Counter)).FLE(s.Gain).B);
    };
    // Its own parameter 99; the other parameters are the maker device's.
    row.Commands[131] = [](THartSimDevice &d, const THARTFrame &request) {
        THartSimReply reply;
        // 99 is 0x63 on the line. An empty request does not match either and goes on to the maker
        // device's own handling.
        if (request.Data.startsWith(char(99)))
            reply = THartSimReply::Ok(THartSimOut().U16(d.Maker->ErrorWord).U16(d.MakerStatusWord()).U8(99).B);
        else
            HartSimMakerAnswer(d, request, reply);
        return reply;
    };
    // Builds on the maker's own word. Calling MakerStatusWord of the device here would lead back
    // into this rule.
    row.StatusWord = [](const THartSimDevice &d) { return uint16_t(d.Maker->StatusWord() | 0x0800); };
    return row;
}

class HartSimPersonalityTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterPersonality(HartSimTestModelRow()); }
    // Also runs after the test that has removed the row itself, so removing an unknown name has to
    // be harmless.
    void TearDown() override { RemovePersonality(HartSimTestModel); }
};

// The entry gives no device type, descriptor or gain, so those must come from the row. The model
// is written testmodel here and registered as TestModel.
const char *const ModelJson = R"({ "devices": [ { "personality": "testmodel", "address": 3, "deviceId": "0x000303",
  "tag": "ENTRY", "maker": { "parameters": [ { "number": 2, "value": 20, "unit": 44 } ] },
  "testModel": { "counter": 9 } } ] })";

// The same entry in INI form: list places become numbers in the key, and the model's section
// becomes the prefix TestModel.
const char *const ModelIni = R"([Device0]
Personality=testmodel
Address=3
DeviceId=0x000303
Tag=ENTRY
Maker.Parameters.0.Number=2
Maker.Parameters.0.Value=20
Maker.Parameters.0.Unit=44
TestModel.Counter=9
)";

void ExpectModelEntryRead(const THartSimConfig &config)
{
    ASSERT_EQ(config.Devices.size(), 1u);
    const THartSimDevice &d = config.Devices[0];
    // The device holds the registered spelling, not the one written in the entry.
    EXPECT_EQ(d.Personality, HartSimTestModel);
    // The row's defaults where the entry is silent, the entry's keys over them.
    EXPECT_EQ(d.DeviceType, 0x5A);
    EXPECT_EQ(d.Descriptor, QStringLiteral("MODEL DEFAULT"));
    EXPECT_EQ(d.Tag, QStringLiteral("ENTRY"));
    EXPECT_EQ(d.PollingAddress, 3);
    // Neither the row nor the entry sets this mode; it is expected to be 0 beside the polling
    // address 3.
    EXPECT_EQ(d.LoopCurrentMode, 0);
    ASSERT_TRUE(d.Maker.has_value());
    EXPECT_EQ(d.Maker->Echo.Echoes.size(), 1u);
    // The listed parameter replaces that number only, as value and as default.
    ASSERT_EQ(d.Maker->Parameters.size(), 3u);
    EXPECT_EQ(d.Maker->Parameters.at(1).Value, 1.0);
    EXPECT_EQ(d.Maker->Parameters.at(2).Value, 20.0);
    EXPECT_EQ(d.Maker->Parameters.at(2).Unit, 44);
    EXPECT_EQ(d.Maker->DefaultParameters.at(2).Value, 20.0);
    EXPECT_EQ(d.Maker->Parameters.at(3).Value, 3.0);
    const THartSimTestModelState *s = d.State<THartSimTestModelState>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Counter, 9);
    EXPECT_EQ(s->Gain, 1.5f);
    // The row's handler has to be in the device's own command map, as the device is what
    // HartSimAnswer gets to work with.
    EXPECT_EQ(d.Commands.count(HartSimTestModelCommand), 1u);
}

// Goes straight to HartSimAnswer without a port. The device is changed in place, so state carries
// over from one request to the next.
THartSimReply HartSimAsk(THartSimDevice &d, uint16_t command, const char *hex = "")
{
    THARTFrame f;
    f.LongFrame = true;
    f.Command = command;
    f.Data = QByteArray::fromHex(hex);
    return HartSimAnswer(d, f);
}

THartSimConfig HartSimParsedJson(const char *json)
{
    THartSimConfig config;
    QString error;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the config still goes back, so callers check the number of devices before
    // they index.
    EXPECT_TRUE(ParseHartSimConfigJson(json, config, &error)) << error.toStdString();
    return config;
}

THartSimConfig HartSimParsedIni(const char *ini)
{
    THartSimConfig config;
    QString error;
    EXPECT_TRUE(ParseHartSimConfigIni(QString::fromUtf8(ini).split(QLatin1Char('\n')), config, &error))
        << error.toStdString();
    return config;
}

} // namespace

TEST_F(HartSimPersonalityTest, DefaultsAreOverriddenByTheEntryKeysInJsonAndIniAlike)
{
    ExpectModelEntryRead(HartSimParsedJson(ModelJson));
    ExpectModelEntryRead(HartSimParsedIni(ModelIni));
}

TEST_F(HartSimPersonalityTest, AMakerWithoutPersonalityHasOnlyItsListedParameters)
{
    // The counterpart to the model entry: with no row beneath it the same kind of list gives one
    // parameter instead of three.
    const THartSimConfig config =
        HartSimParsedJson(R"({ "devices": [ { "maker": { "parameters": [ { "number": 2, "value": 20 } ] } } ] })");
    ASSERT_EQ(config.Devices.size(), 1u);
    EXPECT_TRUE(config.Devices[0].Personality.isEmpty());
    ASSERT_EQ(config.Devices[0].Maker->Parameters.size(), 1u);
    EXPECT_EQ(config.Devices[0].Maker->DefaultParameters.at(2).Value, 20.0);
}

TEST_F(HartSimPersonalityTest, TheRowsStatusWordRuleReachesEveryMakerReplyWithTheStatusWord)
{
    THartSimDevice model;
    // Written in capitals on purpose of the check: the name is found whatever its case.
    ASSERT_TRUE(ApplyHartSimPersonality(model, QStringLiteral("TESTMODEL")));
    model.Maker->StatusBits = 0x0001;
    model.Maker->ErrorWord = 0x8000;
    THartSimDevice plain;
    // Copied after the two words are set, so both devices hold equal maker data and a difference
    // in the replies can come only from the row's rule.
    plain.Maker = *model.Maker;
    struct TCase
    {
        const char *Name;
        uint16_t Command;
        const char *Data;
    };
    // The parameter request 01 is not 99, so it passes through the model's own 131 handler to the
    // maker device and still has to come back with bit 11.
    const TCase cases[] = {
        {"measured values", 128, ""},       {"parameter passed on", 131, "01"}, {"echo pair", 136, "01"},
        {"status only", 141, ""},           {"parameter page", 144, "0000"}, {"echo list page", 144, "0300"},
        {"echo map page", 144, "0400"},     {"sweep record", 202, ""},       {"feature flags", 206, "00000000"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const THartSimReply own = HartSimAsk(model, c.Command, c.Data);
        ASSERT_EQ(own.ResponseCode, 0);
        ASSERT_GE(own.Data.size(), 4);
        // The first four bytes are the error word 0x8000 and the status word: 0x0001 with 0x0800
        // added gives 0x0801, and without the rule it stays 0x0001.
        EXPECT_EQ(SwapES(reinterpret_cast<const uint8_t *>(own.Data.constData())), 0x80000801u);
        const THartSimReply other = HartSimAsk(plain, c.Command, c.Data);
        EXPECT_EQ(SwapES(reinterpret_cast<const uint8_t *>(other.Data.constData())), 0x80000001u);
    }
    EXPECT_EQ(HartSimAsk(model, 131, "63").Data, QByteArray::fromHex("8000080163"));
    // The plain device has neither the model's handler nor a parameter 99, so the same request is
    // refused.
    EXPECT_EQ(HartSimAsk(plain, 131, "63").ResponseCode, hartsim::rcInvalidSelection);
}

TEST_F(HartSimPersonalityTest, HandlersAnswerOnTheLineFromTheDevicesOwnState)
{
    THartSimulator sim;
    THartSimDevice d;
    ASSERT_TRUE(ApplyHartSimPersonality(d, HartSimTestModel));
    d.PollingAddress = 3;
    d.DeviceID = 0x000303;
    // From here on the simulator works on its own copy; the local device no longer matters, and
    // later checks go through the index.
    const int index = sim.AddDevice(d);
    ASSERT_TRUE(sim.Start()) << sim.ErrorString().toStdString();
    TTestPort port(sim.PortName());
    ASSERT_TRUE(port.IsOpen());

    // Taken before the request, because the last checks need a copy from before the counter moved.
    const THartSimDevice before = sim.Device(index);
    // Starts as an error, so the check below cannot pass unless ParseReply has really reported
    // success.
    THART_FRAMERROR error = hferr_NOFRAME;
    const THARTFrame reply =
        ParseReply(port.Transact(LongRequest(before.LongAddress(), HartSimTestModelCommand)), &error);
    ASSERT_EQ(error, hferr_NONE);
    // The counter goes from 5 to 6 and the gain is 1.5, so the data is 06 00 00 00 C0 3F.
    EXPECT_EQ(reply.Data, THartSimOut().U16LE(6).FLE(1.5f).B);

    // The snapshot taken before holds its own copy of the state.
    EXPECT_EQ(before.State<THartSimTestModelState>()->Counter, 5);
    EXPECT_EQ(sim.Device(index).State<THartSimTestModelState>()->Counter, 6);
    // Changes the simulator's device in place. The snapshot must keep its gain of 1.5, which would
    // fail if copies of a device shared one state object.
    sim.ModifyDevice(index, [](THartSimDevice &device) { device.State<THartSimTestModelState>()->Gain = 2.0f; });
    EXPECT_EQ(before.State<THartSimTestModelState>()->Gain, 1.5f);
    EXPECT_EQ(sim.Device(index).State<THartSimTestModelState>()->Gain, 2.0f);
}

TEST_F(HartSimPersonalityTest, ARemovedRowIsUnknownAgain)
{
    EXPECT_TRUE(PersonalityNames().contains(HartSimTestModel));
    // Removed by another spelling than it was registered with, so removal ignores case as the
    // lookup does.
    RemovePersonality(QStringLiteral("testmodel"));
    EXPECT_FALSE(PersonalityNames().contains(HartSimTestModel));
    THartSimDevice d;
    // A refused name must leave the device as it was: no personality and no half-built maker.
    EXPECT_FALSE(ApplyHartSimPersonality(d, HartSimTestModel));
    EXPECT_TRUE(d.Personality.isEmpty());
    EXPECT_FALSE(d.Maker.has_value());
}

TEST_F(HartSimPersonalityTest, BadModelEchoAndSubCommandKeysAreRefusedWithTheirPlace)
{
    struct TCase
    {
        const char *Json;
        const char *Place;
    };
    // Places count from 0, and limits are tried just past the edge: sample 4096 where 4095 is the
    // highest, five maps where four fit, counter 1001 where 1000 is allowed. The testModel section
    // is known only together with its personality; alone it is an unknown key.
    const TCase cases[] = {
        {R"({"devices":[{"personality":"kr900"}]})",
         R"(device 0, "personality": unknown personality "kr900" (known: )"},
        {R"({"devices":[{"testModel":{"counter":1}}]})", R"(device 0, "testModel": unknown key)"},
        {R"({"devices":[{"personality":"testmodel","testModel":{"counter":1001}}]})",
         R"(device 0, TestModel, "counter": an integer from 0 to 1000)"},
        {R"({"devices":[{"personality":"testmodel","testModel":{"colour":1}}]})",
         R"(device 0, TestModel, "colour": unknown key)"},
        {R"({"devices":[{"personality":"testmodel","testModel":7}]})", "device 0, TestModel: an object was expected"},
        {R"({"devices":[{"maker":{"echo":{"maps":[[1,2,4096]]}}}]})", "device 0, maker, echo, map 0: sample 2"},
        {R"({"devices":[{"maker":{"echo":{"maps":[{"floor":1}]}}}]})",
         R"(device 0, maker, echo, map 0: "length" is missing)"},
        {R"({"devices":[{"maker":{"echo":{"maps":[{"length":9,"peaks":[{"sample":1,"width":0}]}]}}}]})",
         R"(device 0, maker, echo, map 0, peak 0, "width")"},
        {R"({"devices":[{"maker":{"echo":{"maps":[[],[],[],[],[]]}}}]})", R"(device 0, maker, echo, "maps": at most 4)"},
        {R"({"devices":[{"maker":{"echo":{"echoes":[{"distance":"far"}]}}}]})",
         R"(device 0, maker, echo, echo 0, "distance")"},
        {R"({"devices":[{"subCommands":{"records":[{"code":10,"data":"01"}]}}]})",
         R"(device 0, subCommands, record 0, "data": 3 bytes were expected for read sub-code 10)"},
        {R"({"devices":[{"subCommands":{"records":[{"code":7,"data":"01"}]}}]})",
         R"(device 0, subCommands, record 0, "code": 7 is no read sub-code)"},
        {R"({"devices":[{"subCommands":{"faults":[{"code":6},{"code":6}]}}]})",
         "device 0, subCommands, fault 1: a second fault for sub-code 6"},
        {R"({"devices":[{"subCommands":{"points":[{"target":1}]}}]})",
         R"(device 0, subCommands, point 0: "index" is missing)"},
        {R"({"devices":[{"subCommands":{"enterCode":-1}}]})", R"(device 0, subCommands, "enterCode")"},
        {R"({"devices":[{"subCommands":{"colour":1}}]})", R"(device 0, subCommands, "colour": unknown key)"},
        {R"({"devices":[{"subCommands":3}]})", "device 0, subCommands: an object was expected"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        THartSimConfig config;
        // With this flag set and no devices in it, the config shows both kinds of damage: an old
        // setting lost or a new device left behind.
        config.Paced = true;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(c.Json, config, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.Place))) << error.toStdString();
        EXPECT_TRUE(config.Paced); // nothing set up
        EXPECT_TRUE(config.Devices.empty());
    }
    QString error;
    THartSimConfig config;
    // The table above stops at the opening of the list of known names. This checks that the list
    // itself contains the row registered by the fixture.
    EXPECT_FALSE(ParseHartSimConfigJson(R"({"devices":[{"personality":"kr900"}]})", config, &error));
    EXPECT_TRUE(error.contains(HartSimTestModel)) << error.toStdString();
}

namespace {

// Shows both ways to write a map: a plain list of samples, or a length with a floor and peaks from
// which the samples are computed.
const char *const EchoJson = R"({ "devices": [ { "maker": { "echo": { "distanceUnit": 44, "selectedPeak": 2,
  "echoes": [ { "distance": 1.5, "amplitude": 20 }, { "distance": 3, "amplitude": 12.5 } ],
  "maps": [ [ 100, 200, 4095 ],
            { "length": 20, "floor": 100, "peaks": [ { "sample": 10, "height": 1000, "width": 4 },
                                                     { "sample": 19, "height": 4000, "width": 2 } ] } ] } } } ] })";

// A plain map is one line with commas here, while a computed one has keys of its own below its
// number.
const char *const EchoIni = R"([Device0]
Maker.Echo.DistanceUnit=44
Maker.Echo.SelectedPeak=2
Maker.Echo.Echoes.0.Distance=1.5
Maker.Echo.Echoes.0.Amplitude=20
Maker.Echo.Echoes.1.Distance=3
Maker.Echo.Echoes.1.Amplitude=12.5
Maker.Echo.Maps.0=100,200,4095
Maker.Echo.Maps.1.Length=20
Maker.Echo.Maps.1.Floor=100
Maker.Echo.Maps.1.Peaks.0.Sample=10
Maker.Echo.Maps.1.Peaks.0.Height=1000
Maker.Echo.Maps.1.Peaks.0.Width=4
Maker.Echo.Maps.1.Peaks.1.Sample=19
Maker.Echo.Maps.1.Peaks.1.Height=4000
Maker.Echo.Maps.1.Peaks.1.Width=2
)";

void ExpectEchoKeysRead(const THartSimConfig &config)
{
    ASSERT_EQ(config.Devices.size(), 1u);
    ASSERT_TRUE(config.Devices[0].Maker.has_value());
    const THartSimEchoData &e = config.Devices[0].Maker->Echo;
    EXPECT_EQ(e.DistanceUnit, 44);
    EXPECT_EQ(e.SelectedPeak, 2);
    ASSERT_EQ(e.Echoes.size(), 2u);
    EXPECT_EQ(e.Echoes[1].Distance, 3.0f);
    EXPECT_EQ(e.Echoes[1].Amplitude, 12.5f);
    // A map given as a list is taken over sample by sample, up to the highest value 4095.
    EXPECT_EQ(e.Maps[0], (std::vector<uint16_t>{100, 200, 4095}));
    // The floor, a triangle of height 1000 over samples 7 to 13, and a peak cut at 4095.
    std::vector<uint16_t> shape(20, 100);
    // Each sample away from the peak loses height divided by width, here 1000/4 = 250, and the
    // floor of 100 is added: 850, 600, 350. Four samples away nothing is left but the floor.
    shape[7] = shape[13] = 350;
    shape[8] = shape[12] = 600;
    shape[9] = shape[11] = 850;
    shape[10] = 1100;
    // The second peak falls by 4000/2 = 2000 per sample, so sample 18 is 2000 + 100. Sample 19
    // would be 4100 and is cut to 4095, and the right half of the peak lies beyond the length of
    // 20.
    shape[18] = 2100;
    shape[19] = 4095;
    EXPECT_EQ(e.Maps[1], shape);
    EXPECT_TRUE(e.Maps[2].empty());
}

// Codes may be hex text or plain numbers, and record bytes may be separated by spaces; the INI
// text writes the same bytes without them.
const char *const SubCmdJson = R"({ "devices": [ { "subCommands": { "statusWord": 1, "enterCode": "0x01020304",
  "saveCode": 5678, "records": [ { "code": 10, "data": "0A 0B 0C" } ],
  "points": [ { "index": 1, "target": 2.5, "source": 300 } ], "parameters": [ { "number": 3, "value": 7 } ],
  "faults": [ { "code": 6, "reversedCrc": true, "longerDeclaredLength": 2 } ] } } ] })";

const char *const SubCmdIni = R"([Device0]
SubCommands.StatusWord=1
SubCommands.EnterCode=0x01020304
SubCommands.SaveCode=5678
SubCommands.Records.0.Code=10
SubCommands.Records.0.Data=0A0B0C
SubCommands.Points.0.Index=1
SubCommands.Points.0.Target=2.5
SubCommands.Points.0.Source=300
SubCommands.Parameters.0.Number=3
SubCommands.Parameters.0.Value=7
SubCommands.Faults.0.Code=6
SubCommands.Faults.0.ReversedCrc=yes
SubCommands.Faults.0.LongerDeclaredLength=2
)";

void ExpectSubCmdKeysRead(const THartSimConfig &config)
{
    ASSERT_EQ(config.Devices.size(), 1u);
    // A copy, because answering a request needs a device that can be changed. The reference to its
    // layer below is valid as long as this copy lives.
    THartSimDevice d = config.Devices[0];
    ASSERT_TRUE(d.SubCmd.has_value());
    const THartSimSubCmd &s = *d.SubCmd;
    EXPECT_EQ(s.Status, 1);
    EXPECT_EQ(s.FactoryEnterCode, 0x01020304u);
    EXPECT_EQ(s.FactorySaveCode, 5678u);
    EXPECT_EQ(s.Record.at(10), QByteArray::fromHex("0A0B0C"));
    EXPECT_EQ(s.Record.at(12).size(), 2); // the others keep their blank records
    EXPECT_EQ(s.Points.at(1), (std::pair<float, uint16_t>{2.5f, 300}));
    EXPECT_EQ(s.Parameters.at(3), 7);
    EXPECT_TRUE(s.Faults.at(6).ReversedCRC);
    EXPECT_EQ(s.Faults.at(6).LongerDeclaredLength, 2);
    // The fault entry does not name this kind, so it must stay off while the other two are set.
    EXPECT_FALSE(s.Faults.at(6).WrongCode);

    // The device answers the read of sub-code 10 in command 200 with the record.
    QByteArray request = QByteArray::fromHex("0A00");
    // Computed over the two bytes 0A 00 before anything is appended; the next line then adds the
    // CRC with its low byte first.
    const uint16_t crc = THartSimSubCmd::CRC16(request);
    request.append(char(crc & 0xFF)).append(char(crc >> 8));
    const THartSimReply reply = HartSimAsk(d, 200, request.toHex().constData());
    // The record starts at byte 6 of the reply. The status word before it, at bytes 2 and 3, has
    // its low byte first, so the 1 from the set-up reads 01 00.
    EXPECT_EQ(reply.Data.mid(6, 3), QByteArray::fromHex("0A0B0C"));
    EXPECT_EQ(reply.Data.mid(2, 2), QByteArray::fromHex("0100")); // the status word
}

} // namespace

TEST(HartSimConfigKeys, EchoKeysInJsonAndIniGiveTheSameEchoData)
{
    ExpectEchoKeysRead(HartSimParsedJson(EchoJson));
    ExpectEchoKeysRead(HartSimParsedIni(EchoIni));
}

TEST(HartSimConfigKeys, SubCommandKeysInJsonAndIniGiveTheSameLayer)
{
    ExpectSubCmdKeysRead(HartSimParsedJson(SubCmdJson));
    ExpectSubCmdKeysRead(HartSimParsedIni(SubCmdIni));
}

TEST(HartSimOut, LittleEndianWritersPutTheLeastSignificantByteFirst)
{
    // One chain for four widths, so the test also shows that each writer appends to what is there.
    // The float 1.0 is 3F800000 and comes out reversed as 0000803F.
    const QByteArray b = THartSimOut().U16LE(0x0102).U24LE(0x030405).U32LE(0x06070809).FLE(1.0f).B;
    EXPECT_EQ(b, QByteArray::fromHex("0201" "050403" "09080706" "0000803F"));
    EXPECT_EQ(THartSimOut().U64LE(0x0102030405060708ULL).B, QByteArray::fromHex("0807060504030201"));
    // The same number through the plain writer keeps its high byte first, which tells the two
    // families apart.
    EXPECT_EQ(THartSimOut().U64(0x0102030405060708ULL).B, QByteArray::fromHex("0102030405060708"));
}

TEST(HartSimConfigKeys, EveryExampleFileLoads)
{
    const QDir dir(QStringLiteral(HARTSIM_EXAMPLES_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.json"), QStringLiteral("*.ini")}, QDir::Files);
    // Without this an empty or wrong directory would let the loop run zero times and the test
    // pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        THartSimConfig config;
        QString error;
        EXPECT_TRUE(LoadHartSimConfig(dir.filePath(file), config, &error)) << error.toStdString();
        // A file that loads but sets up no device counts as a failure too.
        EXPECT_FALSE(config.Devices.empty());
    }
}

// A partner-labelled device answers with the partner's type and plays the member its
// entry names: the KV800's simulation command answers only a KV800, by member.
TEST(HartSimPersonalityMember, APartnerEntryPlaysTheMemberItNames)
{
    const THartSimConfig config = HartSimParsedJson(
        R"({ "devices": [ { "personality": "kx800", "member": "kv800", "manufacturerId": 211, "deviceType": 113 },
                          { "personality": "kx800", "member": "kr800", "address": 1, "manufacturerId": 14, "deviceType": 210 },
                          { "personality": "t600", "member": "t600", "address": 2, "manufacturerId": 211, "deviceType": 112 },
                          { "personality": "kx800", "address": 3, "deviceType": 3 },
                          { "personality": "nou700", "member": "nou700", "address": 4, "manufacturerId": 211, "deviceType": 134 } ] })");
    ASSERT_EQ(config.Devices.size(), 5u);
    // Type repeats the deviceType of the entry, while Member follows the named member: the first
    // entry answers as 113 but plays 3. The fourth names no member, and there both are 3.
    const struct
    {
        uint16_t Type, Member;
    } expected[] = {{113, 3}, {210, 4}, {112, 12}, {3, 3}, {134, 32}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(config.Devices[i].DeviceType, expected[i].Type) << i;
        EXPECT_EQ(config.Devices[i].MemberType(), expected[i].Member) << i;
    }
    // An unknown name, a name the personality does not have and a number in place of a name are
    // each refused, and the error has to mention the member key.
    for (const char *json : {R"({"devices":[{"personality":"kx800","member":"kq800"}]})",
                             R"({"devices":[{"personality":"t600","member":"t700"}]})",
                             R"({"devices":[{"personality":"kx800","member":3}]})"}) {
        SCOPED_TRACE(json);
        THartSimConfig refused;
        QString error;
        EXPECT_FALSE(ParseHartSimConfigJson(json, refused, &error));
        EXPECT_TRUE(error.contains(QLatin1String("member"))) << error.toStdString();
    }
}
