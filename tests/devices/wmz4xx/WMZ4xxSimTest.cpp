// The WMZ4xx engine against the simulator's wmz4xx personality over a pseudo-terminal.

#include "WMZ4xxTestUtil.h"

#include "HARTOstWMZ4xx.h"
#include "HARTOstTypes.h"
#include "HartEngineTestUtil.h"
#include "HartSimCommands.h"
#include "HartSimPersonality.h"
#include "HartSimWmz4xx.h"

#include <gtest/gtest.h>

using namespace hartenginetest;
using namespace wmz4xxtest;

namespace {

// Compares both ends of an exchange: the engine's storage on one side and the simulated device's
// state on the other. In the fixture the engine prepares a command list, Walk exchanges it through
// the test exchanger, and State fetches the device's side. TWmzAsked leaves the engine out and
// hands the device frames built by hand, so that wrong confirmations can be tried. The
// identification number in this key ties the parts together, since it goes into the device, the
// engine and the hand-written frames.
const TDevice WmzSimKey{true, 0, 0x04D201, 151, 31, 1, 5};

THartSimDevice WmzSimDevice()
{
    THartSimDevice d;
    EXPECT_TRUE(ApplyHartSimPersonality(d, QStringLiteral("wmz4xx")));
    d.PollingAddress = 0;
    d.DeviceID = WmzSimKey.DevID;
    d.Tag = QStringLiteral("CT-401");
    THartSimWmz4xxState *s = d.State<THartSimWmz4xxState>();
    s->U = 1.25f;
    s->K1024 = 1024;
    // The 16 bytes at offset 34 are the place the user name also has in the 50 data bytes of
    // sub-command 36.
    s->SetUserText(34, 16, QStringLiteral("Factory"));
    return d;
}

// The simulated device asked through its layer directly, with requests written by hand.
struct TWmzAsked
{
    THartSimDevice Device = WmzSimDevice();

    // The Error word of the device's reply to the sub-command with the data.
    uint16_t Ask(uint8_t aCode, const QByteArray &aData)
    {
        QByteArray layer;
        // The number goes as three bytes, high byte first: 0x04D201 becomes 04 D2 01.
        layer.append(char(WmzSimKey.DevID >> 16)).append(char(WmzSimKey.DevID >> 8)).append(char(WmzSimKey.DevID));
        layer.append(char(aCode)).append(char(aData.size())).append(aData);
        THARTFrame request;
        request.Kind = THARTFrameKind::Request;
        request.LongFrame = true;
        request.Laddress = Device.LongAddress();
        request.Command = 140;
        request.Data = WithCRC(layer);
        const THartSimReply reply = HartSimAnswer(Device, request);
        EXPECT_GE(reply.Data.size(), 9);
        // The Error word follows three identification bytes, the code and the length, so it sits
        // at bytes 5 and 6, high byte first. A reply too short to hold the Status word after it
        // gives 0xFFFF instead of being indexed.
        return reply.Data.size() < 9 ? 0xFFFF : uint16_t(uint8_t(reply.Data[5]) << 8 | uint8_t(reply.Data[6]));
    }
    // A confirmation of the sub-command carrying back the bytes.
    static QByteArray Confirmation(uint8_t aConfirmed, const QByteArray &aEchoed)
    {
        QByteArray head;
        head.append(char(hartost::WMZ4xxConfirmationCode >> 8)).append(char(hartost::WMZ4xxConfirmationCode & 0xFF));
        head.append(char(aConfirmed));
        // The CRC here covers just the confirmation code and the sub-command. The echoed bytes
        // come after it and are covered by the CRC that Ask puts round the whole layer.
        return WithCRC(head) + aEchoed;
    }
    uint16_t K() const { return Device.State<THartSimWmz4xxState>()->K1024; }
};

class WMZ4xxSim : public ::testing::Test
{
protected:
    // The order matters: the exchanger opens the port that the started simulator names, and the
    // device is already on it by then.
    void SetUp() override
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        FDevice = FSim.AddDevice(WmzSimDevice());
        FLine = std::make_unique<TTestExchanger>(FSim.PortName());
        ASSERT_TRUE(FLine->IsOpen());
        FEngine.reset(NewObject<THART_OstWMZ4xx>(nullptr));
        FEngine->SetDeviceIDData(WmzSimKey);
        // As the calibration wizard does before it sends anything.
        FEngine->SubCommandDataStorage()->DeviceIdentification()->SetIdentificationNumber(WmzSimKey.DevID);
    }
    void TearDown() override
    {
        // The exchanger lets go of the port before the simulator that provides it stops.
        FLine.reset();
        FSim.Stop();
    }
    TWalkResult Walk() { return WalkBatch(*FEngine, [this](THART_Generic &e) { return FLine->Exchange(e); }); }
    // Returns a copy, so a test must call State again to see what a later exchange changed.
    THartSimWmz4xxState State() const { return *FSim.Device(FDevice).State<THartSimWmz4xxState>(); }
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *Storage() const { return FEngine->SubCommandDataStorage(); }

    THartSimulator FSim;
    int FDevice = -1;
    std::unique_ptr<TTestExchanger> FLine;
    std::unique_ptr<THART_OstWMZ4xx> FEngine;
};

} // namespace

TEST_F(WMZ4xxSim, TheCalibrationListsReadWriteAndSaveTheDevice)
{
    FEngine->PrepareReadAllParametersCmdList();
    TWalkResult r = Walk();
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{140, 140}));
    EXPECT_EQ(Storage()->DeviceIdentification()->Tag(), QStringLiteral("CT-401"));
    EXPECT_EQ(Storage()->DeviceIdentification()->IdentificationNumber(), WmzSimKey.DevID);
    EXPECT_EQ(Storage()->DeviceCalibrationUserInfo()->UserName(), QStringLiteral("Factory"));
    EXPECT_EQ(Storage()->DeviceCalibrationData()->KCoefficient0_1024Value(), 1024);

    Storage()->DeviceCalibrationData()->SetKCoefficient0_1024Value(1229);
    FEngine->PrepareSetKCorrectionValueCmdList();
    r = Walk();
    ASSERT_FALSE(r.EndedByError());
    // 1229 gets here only if the write and its confirmation both went through, since the simulator
    // keeps no K without the confirmation.
    EXPECT_EQ(State().K1024, 1229);

    Storage()->DeviceCalibrationUserInfo()->SetUserName(QStringLiteral("Ann Other"));
    Storage()->DeviceCalibrationUserInfo()->SetUserID(4242);
    // The device's field holds 7 characters, so these 15 arrive as SERIAL-.
    Storage()->DeviceIdentification()->SetOstrandSerialNumber(QStringLiteral("SERIAL-TOO-LONG"));
    FEngine->PrepareLastStepSaveAllCalSettingsCmdList();
    r = Walk();
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent.size(), 4u);
    const THartSimWmz4xxState s = State();
    EXPECT_EQ(s.UserName(), QStringLiteral("Ann Other"));
    EXPECT_EQ(s.UserID(), 4242u);
    EXPECT_EQ(s.SerialNumber(), QStringLiteral("SERIAL-"));
    EXPECT_EQ(s.Saves, 1);
    EXPECT_EQ(s.Status & THartSimWmz4xxState::StatusSavedOk, THartSimWmz4xxState::StatusSavedOk);
    EXPECT_TRUE(FEngine->SubCommandEngine()->IsParametersSavingOkEnd());
}

TEST_F(WMZ4xxSim, InCalibrationModeTheMeasurementBatchReadsTheVariables)
{
    FEngine->SubCommandEngine()->SetCalibrationModeOn(true);
    FEngine->PrepareMeasBatch();
    const TWalkResult r = Walk();
    ASSERT_FALSE(r.EndedByError());
    EXPECT_EQ(r.Sent, (std::vector<uint16_t>{140, 140}));
    const auto *v = Storage()->DeviceVariables();
    // The device's U of 1.25 is read as 1250, and with K at 1024 the corrected value equals the
    // uncorrected one.
    EXPECT_FLOAT_EQ(v->NotKorPVValue(), 1250.0f);
    EXPECT_FLOAT_EQ(v->KorPVValue(), 1250.0f);
    EXPECT_EQ(v->KCoefficient(), 1024);
}

TEST_F(WMZ4xxSim, EachScriptedFaultEndsItsExchangeWithTheStorageUnchanged)
{
    struct Case
    {
        const char *Name;
        THartSimWmz4xxFault Fault;
        bool Accepted; // an Error word without data is an acknowledgement
    };
    // The fault flags go by position: CRC, echo, error word without data, error word with data,
    // short reply. The last row therefore sets the third flag.
    const Case cases[] = {
        {"bad CRC", {true, false, false, false, false}, false},
        {"wrong echo", {false, true, false, false, false}, false},
        {"error word with data", {false, false, false, true, false}, false},
        {"short reply", {false, false, false, false, true}, false},
        {"error word without data", {false, false, true, false, false}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Sub-command 8 is the first that the read list sends, which is why the first result is
        // the one examined. Each pass replaces the fault of the pass before.
        FSim.ModifyDevice(FDevice, [&](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->Faults[8] = c.Fault; });
        FEngine->PrepareReadAllParametersCmdList();
        const TWalkResult r = Walk();
        ASSERT_FALSE(r.Results.empty());
        EXPECT_EQ(r.Results.front(), c.Accepted ? cerr_OK : cerr_SLAVEERROR);
        // Even the acknowledged error word must leave the holders empty. The passes share one
        // storage, so a value let through in one would fail the later ones too.
        EXPECT_EQ(Storage()->DeviceIdentification()->Tag(), QString());
        EXPECT_EQ(Storage()->DeviceCalibrationUserInfo()->UserName(), QString());
    }
    FSim.ModifyDevice(FDevice, [](THartSimDevice &d) { d.State<THartSimWmz4xxState>()->Faults.clear(); });
    FEngine->PrepareReadAllParametersCmdList();
    EXPECT_FALSE(Walk().EndedByError());
    EXPECT_EQ(Storage()->DeviceIdentification()->Tag(), QStringLiteral("CT-401"));
}

TEST_F(WMZ4xxSim, TheDeviceAnswersOnlyItsOwnIdentificationNumber)
{
    FEngine->SubCommandDataStorage()->DeviceIdentification()->SetIdentificationNumber(0x111111);
    ASSERT_TRUE(FEngine->SendSubCommand(8, 0));
    // The device stays silent for a foreign number rather than answering with an error, so the
    // exchange runs into its timeout.
    EXPECT_EQ(FLine->Exchange(*FEngine), cerr_TIMEDOUT);
    FEngine->SubCommandDataStorage()->DeviceIdentification()->SetIdentificationNumber(WmzSimKey.DevID);
    // Sub-command 0 puts the device into calibration mode, and its reply brings the software
    // version checked below.
    ASSERT_TRUE(FEngine->SendSubCommand(0, 0));
    EXPECT_EQ(FLine->Exchange(*FEngine), cerr_OK);
    EXPECT_TRUE(State().CalibrationMode);
    EXPECT_EQ(Storage()->DeviceIdentification()->SWVersionMajor(), 1);
}

// The simulator takes a K correction only with the confirmation that carries the write's
// reply back, sent next; any other confirmation it refuses.
TEST(WMZ4xxSimDevice, AKCorrectionHoldsOnlyWithTheConfirmationThatCarriesItsReplyBack)
{
    // 0x04CD is 4 * 256 + 205 = 1229, which can't be confused with the starting K of 1024.
    const QByteArray k1229 = Hex("04CD");
    const struct
    {
        const char *Name;
        QByteArray Between; // the data of a sub-command 34 sent between the two, when set
        QByteArray Confirmation;
        bool Accepted;
        uint16_t K;
    } cases[] = {
        {"the reply carried back", {}, TWmzAsked::Confirmation(18, k1229), true, 1229},
        {"nothing carried back", {}, TWmzAsked::Confirmation(18, {}), false, 1024},
        {"other bytes carried back", {}, TWmzAsked::Confirmation(18, Hex("04CE")), false, 1024},
        {"another sub-command named", {}, TWmzAsked::Confirmation(34, k1229), false, 1024},
        {"a request in between", QByteArray(""), TWmzAsked::Confirmation(18, k1229), false, 1024},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh device, so neither an accepted K nor a waiting write carries
        // over.
        TWmzAsked device;
        // The write is answered without error in every case. Whether it held shows in the answer
        // to the confirmation and in K afterwards.
        ASSERT_EQ(device.Ask(18, k1229), 0);
        // The test is for null and not for empty, so that a case can ask for a sub-command 34 that
        // carries no data.
        if (!c.Between.isNull())
            ASSERT_EQ(device.Ask(34, c.Between), 0);
        EXPECT_EQ(device.Ask(21, c.Confirmation), c.Accepted ? 0 : THartSimWmz4xxState::ErrorWord);
        EXPECT_EQ(device.K(), c.K);
    }
}
