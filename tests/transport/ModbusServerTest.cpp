// The gateway engine's plain register requests against an independent Modbus RTU
// server (libmodbus) on a pseudo-terminal.
#ifdef VERIMO_HAVE_LIBMODBUS

#include "MyPLModbusSettings.h"
#include "RBT400CommandEngine.h"
#include "TransportTestUtil.h"

#include <QElapsedTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <modbus.h>

using namespace comengtest;
using namespace transporttest;

namespace {

// A Modbus RTU slave at address 1 with 32 holding registers, answering on its own
// thread until it is destroyed.
class TModbusServer
{
public:
    // If a step fails, the constructor returns with Connected() false and no thread running. The
    // destructor copes with that half-built state, since it tests the thread, the context and the
    // mapping one by one.
    explicit TModbusServer(const QString &device)
    {
        FContext = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1);
        FMapping = modbus_mapping_new(0, 0, 32, 0);
        if (!FContext || !FMapping || modbus_set_slave(FContext, 1) != 0 || modbus_connect(FContext) != 0)
            return;
        modbus_set_indication_timeout(FContext, 0, 50000); // lets the thread look at its stop flag
        FConnected = true;
        FThread = std::thread([this] { Run(); });
    }
    // The thread uses both the context and the mapping, so it must have ended before either is
    // freed. The join can take as long as the 50 ms indication time-out, after which Run looks at
    // FStop again.
    ~TModbusServer()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FContext) {
            modbus_close(FContext);
            modbus_free(FContext);
        }
        if (FMapping)
            modbus_mapping_free(FMapping);
    }
    bool Connected() const { return FConnected; }
    // Only while no request is being answered (the test waits for each reply).
    uint16_t *Registers() { return FMapping->tab_registers; }

private:
    void Run()
    {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!FStop) {
            // Returns -1 on a time-out or a bad frame and 0 for a request to another slave.
            // Neither gets a reply, and the loop simply goes on to the next look at FStop.
            const int rc = modbus_receive(FContext, query);
            if (rc > 0)
                modbus_reply(FContext, query, rc, FMapping);
        }
    }

    modbus_t *FContext = nullptr;
    modbus_mapping_t *FMapping = nullptr;
    bool FConnected = false;
    // Written by the destructor and read by the server thread, hence atomic.
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

struct ModbusServer : public ::testing::Test
{
    TPty Pty;
    std::unique_ptr<TModbusServer> Server;
    // Declared before Engine, which gets a plain pointer to it, so that the settings outlive the
    // engine.
    std::unique_ptr<TMyPLModbusSettings> Settings{NewObject<TMyPLModbusSettings>()};
    std::unique_ptr<TRBT400CommandEngine> Engine{NewObject<TRBT400CommandEngine>()};

    void SetUp() override
    {
        Server = std::make_unique<TModbusServer>(Pty.SlaveName);
        ASSERT_TRUE(Server->Connected());
        Engine->SetPLModbusSettings(Settings.get());
    }
    // Ends the server thread while the pseudo-terminal it reads from is still open.
    void TearDown() override { Server.reset(); }

    // Writes the engine's request and reads a reply of the expected length.
    QByteArray Transact(int replyLength)
    {
        // The engine only builds the frame here; the test carries it over the line and brings the
        // reply back. After 3 seconds without enough bytes the short reply is returned as it is,
        // so callers check its size before parsing it.
        QByteArray request;
        int32_t count = 0;
        EXPECT_TRUE(Engine->GetOutgoingFrame(request, count));
        EXPECT_TRUE(Pty.Write(request));
        QByteArray reply;
        QElapsedTimer t;
        t.start();
        while (reply.size() < replyLength && t.elapsed() < 3000)
            Pty.ReadSome(reply, 50);
        return reply;
    }
};

} // namespace

TEST_F(ModbusServer, TheTagReadIsAnsweredAndParsed)
{
    // Eight characters fill the four registers from 3 on, high byte first: 'G' and 'W' become
    // 0x4757. The trailing blanks must be gone from the parsed tag.
    const char tag[] = "GW-12   ";
    for (int i = 0; i < 4; ++i)
        Server->Registers()[3 + i] = uint16_t((uint8_t(tag[2 * i]) << 8) | uint8_t(tag[2 * i + 1]));
    ASSERT_TRUE(Engine->SendCMDGetDevTag());
    // A read reply has 5 bytes around its data: address, function, byte count and two of CRC. With
    // 8 bytes of tag that makes 13.
    const QByteArray reply = Transact(5 + 8);
    ASSERT_EQ(reply.size(), 13) << Hex(reply).toStdString();
    ASSERT_TRUE(Engine->ExecuteProcessRecivedData(reply));
    EXPECT_EQ(Engine->DeviceInfo()->DeviceTag(), QStringLiteral("GW-12"));
    EXPECT_EQ(Engine->LastFrameError(), scfErr_None);
}

TEST_F(ModbusServer, AReadWriteRequestWithOddDataIsAcceptedPadded)
{
    Server->Registers()[5] = 0x1234;
    Server->Registers()[6] = 0x5678;
    const QByteArray data = Bytes("ABCDEF");
    // Function 0x17 reads two registers from 5 and writes two from 10 in one request. Two
    // registers take 4 bytes but only 3 are given, so the engine has to add a zero byte: AB CD EF
    // is stored as 0xABCD and 0xEF00.
    ASSERT_TRUE(Engine->SendMBusFncCmd(0x17, 5, 2, 10, 2, reinterpret_cast<const uint8_t *>(data.constData()), 3));
    const QByteArray reply = Transact(5 + 4);
    ASSERT_EQ(reply.size(), 9) << Hex(reply).toStdString();
    ASSERT_TRUE(Engine->ExecuteProcessRecivedData(reply));
    uint8_t read[8] = {};
    uint16_t count = 0;
    // The register contents are handed out without the Modbus framing, so only the 4 data bytes of
    // the 9-byte reply remain.
    ASSERT_TRUE(Engine->GetReceivedHARTFrame(read, sizeof read, count));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read), count), Bytes("12345678"));
    EXPECT_EQ(Server->Registers()[10], 0xABCD);
    EXPECT_EQ(Server->Registers()[11], 0xEF00);
}

TEST_F(ModbusServer, AnExceptionOfTheServerIsUnderstood)
{
    // Registers past the server's 32: "illegal data address".
    ASSERT_TRUE(Engine->SendMBusFncCmd(0x03, 40, 2, nullptr, 0));
    // An exception reply is always 5 bytes: address, function with its top bit set (0x83 here),
    // the exception code and two of CRC.
    const QByteArray reply = Transact(5);
    ASSERT_EQ(reply.size(), 5) << Hex(reply).toStdString();
    // Processing succeeds because the frame itself is valid; the refusal shows only in the error
    // code, 2, and in the status.
    ASSERT_TRUE(Engine->ExecuteProcessRecivedData(reply));
    EXPECT_EQ(Engine->ModbusErrorCode(), MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    EXPECT_EQ(Engine->ErrorAndStatus().Error, 2);
}

#endif // VERIMO_HAVE_LIBMODBUS
