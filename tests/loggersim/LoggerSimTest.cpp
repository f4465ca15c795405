/*
 * Tests the logger simulation itself, with the real command engine as its client. EngineOnModel
 * joins the engine and the model by direct calls, so a reply is there when SendCmd returns;
 * LoggerSimPty puts a serial port and the whole simulator between them, so replies are waited for
 * by length. The configuration tests load JSON into a TLoggerSimConfig and check what reaches the
 * model or what the refusal says. Memory reads follow requests 10 and 18, which prepare the engine
 * for them.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "LoggerSimConfig.h"
#include "LoggerSimModel.h"
#include "LoggerSimulator.h"
#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TestUtil.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QSerialPort>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Record n has PV 1.5 + 0.5 n and TOT1 100 + n, which lets the tests compute what the engine must
// parse.
TLoggerSimModel::TFill SampleFill(uint32_t count)
{
    TLoggerSimModel::TFill f;
    // 0x91 is 0x80 + 0x10 + 0x01. Bits 0 and 4 match indexes 0 and 4 of the arrays below; bit 7
    // has no slot in their seven and takes its value from ErrorBits.
    f.Sources = 0x91; // PV, TOT1, error bits
    f.Values = {1.5, 0, 0, 0, 100, 0, 0};
    f.Steps = {0.5, 0, 0, 0, 1, 0, 0};
    f.Units = {45, 0, 0, 0, 41, 0, 0};
    f.ErrorBits = 3;
    f.Count = count;
    return f;
}

// The engine's request handed to the model, the model's reply back to the engine.
struct EngineOnModel
{
    EngineOnModel()
    {
        engine.reset(NewObject<TRQJ2xxxCommandEngine>());
        // The callback keeps this, so an EngineOnModel must stay where it was built: a moved one
        // would still fill the old object's reply.
        engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            reply = model.Feed(frame);
        });
    }
    bool Run(uint16_t cmd, int32_t param = -1)
    {
        engine->SendCmd(cmd, param);
        return engine->ExecuteProcessRecivedData(reply);
    }
    TLoggerSimModel model;
    std::unique_ptr<TRQJ2xxxCommandEngine> engine;
    QByteArray reply;
};

TEST(LoggerSimModel, AnswersIdentityVersionsAndTransmitterInfo)
{
    EngineOnModel peer;
    peer.model.State().SoftwareVersion = 106;
    peer.model.State().LongAddress = {0x26, 0x2A, 0, 0, 1};
    peer.model.Fill(SampleFill(40));
    ASSERT_TRUE(peer.Run(1));
    EXPECT_EQ(peer.engine->DeviceInfo()->DevTypeCode(), QStringLiteral("RQJ200"));
    EXPECT_EQ(peer.engine->DeviceInfo()->DevSerialNumber(), QStringLiteral("SIM0001"));
    ASSERT_TRUE(peer.Run(5));
    EXPECT_EQ(peer.engine->DeviceInfo()->SW_VersionInNumber(), 106u);
    EXPECT_EQ(peer.engine->DeviceInfo()->HW_VersionInStr(), QStringLiteral("0203"));
    ASSERT_TRUE(peer.Run(10));
    EXPECT_EQ(peer.engine->TransmitterDevInfo()->DevTypeCode(), 13);
    EXPECT_EQ(peer.engine->TransmitterDevInfo()->LoggerWriteAddress(), peer.model.State().WriteAddress);
    ASSERT_TRUE(peer.Run(80));
    EXPECT_TRUE(peer.engine->TransmitterDevInfo()->DevLongAddressValid());
    EXPECT_EQ(peer.reply.size(), 2 + 3 + 5 + 2);
}

TEST(LoggerSimModel, PagesAndSectorsParseIntoTheRecordTable)
{
    EngineOnModel peer;
    peer.model.Fill(SampleFill(100));
    ASSERT_TRUE(peer.Run(10)); // the transmitter type gives the totaliser width
    peer.Run(18);
    ASSERT_TRUE(peer.engine->LoggerReadStartOkSuccessfull());
    ASSERT_TRUE(peer.Run(28, 0));
    EXPECT_EQ(peer.reply.size(), 263);
    const uint32_t first = peer.engine->ReadRecordCount();
    EXPECT_GT(first, 0u);
    ASSERT_TRUE(peer.Run(30, 0));
    // A sector is 4096 bytes, 16 pages of 256, with the same 7 bytes around it as a page.
    EXPECT_EQ(peer.reply.size(), 4103);
    // The engine counts what it parses without leaving out repeats: the sector at address 0 holds
    // the records of the page at 0 again, and still the count grows by the full 100.
    EXPECT_EQ(peer.engine->ReadRecordCount(), first + 100);
    const TOneRQJLogTypeItem *item =
        peer.engine->LogItemsTableHolder()->GetLogItemsTable()->GetItem(0)->LogItems()->GetItem(1);
    EXPECT_DOUBLE_EQ(item->Value(rqjsPV).Value, 2.0);
    EXPECT_DOUBLE_EQ(item->Value(rqjsTOT1).Value, 101.0);
    // The 64-bit form counts thousandths: 101.0 reads as 101000.
    EXPECT_EQ(item->TOT1Value64Bit(), 101000u);
    EXPECT_EQ(item->ErrorsBits(), 3);
}

TEST(LoggerSimModel, ReadPositionIsStoredAndEraseEmptiesTheMemory)
{
    EngineOnModel peer;
    peer.model.Fill(SampleFill(10));
    // SendCmd is called directly because Run passes one parameter, and this request takes three
    // addresses. The last of them, 0x300, is the one the model must keep as PrevEndAddress.
    peer.engine->SendCmd(29, 0x100, 0x200, 0x300);
    EXPECT_EQ(peer.reply.size(), 19);
    EXPECT_EQ(peer.model.State().PrevEndAddress, 0x300u);
    ASSERT_TRUE(peer.engine->ExecuteProcessRecivedData(peer.reply));
    EXPECT_EQ(peer.model.WrittenPageCount(), 1);
    peer.Run(20);
    EXPECT_EQ(peer.model.WrittenPageCount(), 0);
    EXPECT_EQ(peer.model.Page(0), QByteArray(256, char(0xFF)));
}

TEST(LoggerSimModel, FragmentedSectorReassemblesInBleSectorMode)
{
    EngineOnModel peer;
    peer.model.Fill(SampleFill(100));
    peer.model.FragmentSize = 456;
    peer.engine->SetBLESectorOlvasasModeOn(true);
    peer.Run(10);
    peer.Run(18);
    ASSERT_TRUE(peer.Run(30, 0));
    EXPECT_EQ(peer.reply.size(), 4213);
    EXPECT_EQ(peer.engine->ReadRecordCount(), 100u);
}

TEST(LoggerSimModel, BytePeerAnswersOnceTheRequestIsCompleteAndSkipsNoise)
{
    TLoggerSimModel model;
    const QByteArray request = QByteArray::fromHex("0600300100485E8B");
    // Two stray bytes and then the request without its last byte, one at a time, must bring no
    // answer.
    QByteArray out = model.Feed(QByteArray::fromHex("FF00"));
    for (char c : request.left(request.size() - 1))
        out += model.Feed(QByteArray(1, c));
    EXPECT_TRUE(out.isEmpty());
    // This block ends the first request and holds a whole second one. Both have to be answered in
    // turn, so the output is the single answer twice.
    out = model.Feed(request.right(1) + request);
    EXPECT_EQ(model.LastCommand(), 1);
    const QByteArray one = model.Answer(request);
    EXPECT_EQ(out, one + one);
}

TEST(LoggerSimConfig, ExampleFileLoadsAndFillsTheMemory)
{
    TLoggerSimConfig config;
    QString error;
    // The macro has to be a string literal set by the build, as QStringLiteral takes nothing else.
    ASSERT_TRUE(LoadLoggerSimConfig(QStringLiteral(LOGGERSIM_EXAMPLE_CONFIG), config, &error)) << error.toStdString();
    TLoggerSimModel model;
    config.ApplyTo(model);
    EXPECT_GT(model.WrittenPageCount(), 10);
    EXPECT_EQ(model.State().TransmitterType, 13);
    EXPECT_EQ(model.State().LongAddress[0], 0x26);
}

TEST(LoggerSimConfig, RefusedFilesNameThePlaceAndChangeNothing)
{
    struct Case
    {
        const char *json;
        const char *place;
    };
    const Case cases[] = {
        {R"({"logger": {"transmitterType": 300}})", "transmitterType"},
        {R"({"logger": {"colour": 1}})", "colour"},
        {R"({"fill": [{"count": 5, "units": [1,2,3,4,5,6,7,8]}]})", "fill 0"},
        {R"({"pages": [{"address": 0}]})", "page 0"},
        {R"({"adapter": {"firmware": "x"}})", "adapter"},
        {R"({"logger": )", "JSON"},
    };
    for (const Case &c : cases) {
        TLoggerSimConfig config;
        // None of the texts names the type code, so a lost KEEP would mean that a refused text had
        // replaced the caller's configuration.
        config.Logger.TypeCode = QStringLiteral("KEEP");
        QString error;
        EXPECT_FALSE(ParseLoggerSimConfigJson(c.json, config, &error)) << c.json;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.place))) << error.toStdString();
        EXPECT_EQ(config.Logger.TypeCode, QStringLiteral("KEEP"));
    }
}

class LoggerSimPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start()) << sim.ErrorString().toStdString();
        sim.Logger().Fill(SampleFill(60));
        port.setPortName(sim.PortName());
        port.setBaudRate(38400);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite));
        engine.reset(NewObject<TRQJ2xxxCommandEngine>());
        engine->SetOnOutgoingFrameAssembledComplete([this](QObject *, const QByteArray &frame, int32_t) {
            port.write(frame);
        });
    }

    // Sends the request and waits for the whole reply.
    QByteArray Exchange(int expected)
    {
        // What has arrived is returned even when the wait runs out, so a short reply shows up as a
        // failed size check or parse.
        QByteArray reply;
        testutil::waitFor([&] {
            reply += port.readAll();
            return reply.size() >= expected;
        });
        return reply;
    }

    bool Run(uint16_t cmd, int32_t param, int expected)
    {
        engine->SendCmd(cmd, param);
        return engine->ExecuteProcessRecivedData(Exchange(expected));
    }

    // Declared first and so destroyed last: the port closes before the pseudo-terminal goes.
    TLoggerSimulator sim;
    QSerialPort port;
    std::unique_ptr<TRQJ2xxxCommandEngine> engine;
};

TEST_F(LoggerSimPty, AdapterAnswersStatusAndBridgeModeCarriesTheLoggerProtocol)
{
    // Adapter frames end with the low byte of the sum of the bytes before it, in hex 35 + 05 = 3A
    // here and 35 + 02 = 37 for bridge on.
    port.write(QByteArray::fromHex("35053A"));
    const QByteArray status = Exchange(4);
    ASSERT_EQ(status.size(), 4);
    EXPECT_EQ(uint8_t(status[3]), uint8_t(status[0] + status[1] + status[2]));
    EXPECT_EQ(uint8_t(status[0]) & 0x02, 0); // not bridged yet
    EXPECT_EQ(uint8_t(status[0]) & 0x08, 0x08); // target supply present
    EXPECT_EQ(sim.BaudRate(), 38400);

    port.write(QByteArray::fromHex("350237"));
    EXPECT_EQ(uint8_t(Exchange(4)[0]) & 0x02, 0x02);
    ASSERT_TRUE(Run(1, -1, 2 + 3 + 6 + 3 + 7 + 2));
    EXPECT_EQ(engine->DeviceInfo()->DevTypeCode(), QStringLiteral("RQJ200"));
    ASSERT_TRUE(Run(10, -1, 2 + 30 + 11 + 2));
    EXPECT_EQ(engine->TransmitterDevInfo()->DevTypeCode(), 13);
    ASSERT_TRUE(Run(18, -1, 8));
    ASSERT_TRUE(Run(28, 0, 263));
    ASSERT_TRUE(Run(28, 256, 263));
    EXPECT_GT(engine->ReadRecordCount(), 0u);
    EXPECT_EQ(engine->LogItemsTableHolder()->GetLogItemsTable()->Count(), 2);

    // A reset ends bridge mode: the logger hears nothing more.
    port.write(QByteArray::fromHex("350035"));
    EXPECT_EQ(uint8_t(Exchange(4)[2]) & 0x40, 0x40);
    EXPECT_EQ(sim.Adapter().BridgeMode, 0);
}

TEST_F(LoggerSimPty, FaultsAreAppliedPerRequest)
{
    sim.Adapter().Present = false;
    TLoggerSimFault bad;
    bad.BadChecksum = true;
    // A queued fault is used up by one request, so the second request 5 is answered correctly.
    sim.QueueFault(bad);
    engine->SendCmd(5);
    EXPECT_FALSE(engine->ExecuteProcessRecivedData(Exchange(2 + 11 + 2)));
    EXPECT_EQ(engine->LastFrameError(), scfErr_CRC);
    ASSERT_TRUE(Run(5, -1, 2 + 11 + 2));
    TLoggerSimFault rate;
    rate.OnlyAtBaud = 115200;
    sim.SetFault(rate);
    const int32_t requests = sim.RequestCount();
    const int32_t replies = sim.ReplyCount();
    engine->SendCmd(5);
    ASSERT_TRUE(testutil::waitFor([&] { return sim.RequestCount() == requests + 1; }));
    EXPECT_EQ(sim.ReplyCount(), replies); // heard, but not answered at this rate
    // The fault stays set; now the line runs at the rate it asks for, so the same request gets
    // through.
    port.setBaudRate(115200);
    ASSERT_TRUE(Run(5, -1, 2 + 11 + 2));
}

} // namespace
