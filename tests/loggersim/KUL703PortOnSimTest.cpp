/*
 * Checks that commands sent through TKUL703ComPort change both the simulated adapter and the
 * port's own picture of it, and that the send-and-catch exchange retries, completes and reports
 * its failures. SetUp starts the simulator, opens the port on its pseudo-terminal and hooks
 * callbacks that gather errors, log lines and received bytes. The tests then prepare the
 * simulator's state or faults, send a command and compare return value, simulator state and log.
 */
#include "DeviceInfoRQJ2xxx.h"
#include "KUL703TComPort.h"
#include "LoggerSimulator.h"
#include "RQJ2xxxCommandEngine.h"
#include "TestUtil.h"

#include <gtest/gtest.h>
#include <memory>

// The adapter port against the simulated adapter and logger over a
// pseudo-terminal: adapter commands in command mode, the logger protocol
// through the bridge on the user's line.

namespace {

// Sim is declared before Port, so the port is destroyed first and does not outlive the simulator
// whose pseudo-terminal it has open.
struct TKUL703PortOnSim : ::testing::Test
{
    TLoggerSimulator Sim;
    TKUL703ComPort Port;
    QList<TCommandSendError> Errors;
    QStringList Log;
    QByteArray Received; // bytes of the logger outside command mode

    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Port.SetPort(Sim.PortName());
        Port.SetDTRWaitTimeMs(10);
        Port.SetCommandGapTime(60);
        Port.OnCommandEngineError = [this](QObject *, TCommandSendError e) { Errors << e; };
        Port.OnLogMsg = [this](QObject *, const QString &c, const QString &m, int32_t) { Log << c + ": " + m; };
        // Bytes are appended because one reply may arrive in several calls. Nothing empties
        // Received, so a test that counts its bytes counts from SetUp on.
        Port.OnRxChar = [this](QObject *, int32_t count) {
            QByteArray bytes;
            Port.ReadStr(bytes, count);
            Received += bytes;
        };
        Port.Open();
        ASSERT_TRUE(Port.Connected());
    }

    // For commands whose result cannot be read as soon as the call returns; false means the port
    // was still busy after 8 seconds.
    bool AwaitIdle() { return testutil::waitFor([&] { return !Port.IsDeviceBusy(); }, 8000); }
    QString Trail() const { return Log.join('\n'); }
};

} // namespace

TEST_F(TKUL703PortOnSim, VersionsStatusBridgeWithALoggerRequestResetAndSupply)
{
    ASSERT_TRUE(Port.SendReadFwVerAndStatusCmdTo(true)) << Trail().toStdString();
    EXPECT_EQ(Port.FWVersionInStr(), QStringLiteral("3.0"));
    EXPECT_EQ(Port.ApiVersionInStr(), QStringLiteral("1.0 (0)"));

    ASSERT_TRUE(Port.SendNormalBridgeModeOnCmdTo(kulIntfBR38400, 0, kulPWMode_TargetPowerOn, true, 50))
        << Trail().toStdString();
    EXPECT_EQ(Sim.Adapter().BridgeMode, 1);
    EXPECT_EQ(Port.BaudRate(), br38400);
    EXPECT_TRUE(testutil::waitFor([&] { return Sim.BaudRate() == 38400; }));

    // Request 1 of the logger protocol goes through the bridge on the user's line.
    std::unique_ptr<TRQJ2xxxCommandEngine> logger(NewObject<TRQJ2xxxCommandEngine>());
    logger->SetOnOutgoingFrameAssembledComplete(
        [this](QObject *, const QByteArray &frame, int32_t) { Port.WriteStr(frame); });
    logger->SendCmd(1, -1);
    // The reply is 23 bytes long, with 6 for the type code RQJ200 and 7 for the serial number.
    // Parsing before they are all in would hand the engine a cut frame.
    ASSERT_TRUE(testutil::waitFor([&] { return Received.size() >= 2 + 3 + 6 + 3 + 7 + 2; }));
    ASSERT_TRUE(logger->ExecuteProcessRecivedData(Received));
    EXPECT_EQ(logger->DeviceInfo()->DevTypeCode(), QStringLiteral("RQJ200"));

    // Bridge off goes by a reset.
    const int32_t requests = Sim.RequestCount();
    ASSERT_TRUE(Port.SendBridgeModeOffCmdTo(true)) << Trail().toStdString();
    EXPECT_EQ(Sim.Adapter().BridgeMode, 0);
    EXPECT_GT(Sim.RequestCount(), requests);
    EXPECT_FALSE(Port.DeviceConfingSettings()->IsBridgeModeOn());

    ASSERT_TRUE(Port.SendPowerOffCmdTo());
    ASSERT_TRUE(AwaitIdle());
    // Bridge mode was entered with target power on, so switching off first makes the later
    // power-on a visible change.
    EXPECT_FALSE(Sim.Adapter().TargetPower);
    ASSERT_TRUE(Port.SendPowerOnCmdTo());
    ASSERT_TRUE(AwaitIdle());
    EXPECT_TRUE(Sim.Adapter().TargetPower);
    EXPECT_TRUE(Port.LastCommandListProcessEndSuccesfull());
    EXPECT_TRUE(Errors.isEmpty()) << Trail().toStdString();
}

TEST_F(TKUL703PortOnSim, CatchExchangeCompletesAtTheMinimumCountAndIsRetried)
{
    Sim.Adapter().Rx231CatchAnswer = QByteArray::fromHex("0601");
    QByteArray received;
    ASSERT_TRUE(Port.SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
        kulIntfBR57600, kulPWMode_TargetPowerOn, QByteArray::fromHex("00"), 300, 2, received))
        << Trail().toStdString();
    EXPECT_EQ(received, QByteArray::fromHex("0601"));
    EXPECT_FALSE(Port.CatchBufferModeOn());

    // The first block goes unanswered: it is sent again.
    TLoggerSimFault silent;
    silent.Silent = true;
    // The fault is queued once the mode has been entered, because a queued fault hits the next
    // request; queued before the call it would silence the mode command instead of the block.
    Port.OnEnteredProgramedMode = [&](QObject *, bool, TKUL703PrModesType) { Sim.QueueFault(silent); };
    Log.clear();
    ASSERT_TRUE(Port.SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
        kulIntfBR57600, kulPWMode_TargetPowerOn, QByteArray::fromHex("00"), 300, 2, received))
        << Trail().toStdString();
    // received still held 0601 from the first exchange, so equality also shows that the buffer is
    // replaced, not appended to.
    EXPECT_EQ(received, QByteArray::fromHex("0601"));
    EXPECT_EQ(Log.filter(QStringLiteral("RETRY: 00")).size(), 1) << Trail().toStdString();
}

// The three cases share one log without clearing it, which works since each expects a different
// message. The case that closes the port comes last, as nothing reopens it.
TEST_F(TKUL703PortOnSim, CatchExchangeFailuresAreLogged)
{
    QByteArray received;
    // Nothing comes back from the target.
    Sim.Adapter().Rx231CatchAnswer.clear();
    EXPECT_FALSE(Port.SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
        kulIntfBR57600, kulPWMode_TargetPowerOn, QByteArray::fromHex("00"), 100, 1, received));
    EXPECT_EQ(Log.filter(QStringLiteral("Err: Not received any bytes @ CatchModeOn")).size(), 1) << Trail().toStdString();
    EXPECT_EQ(Port.CatchLastCmdError(), csErr_NoAnswerTimeOut);

    // The adapter refuses the programming mode.
    TLoggerSimFault refuse;
    refuse.AdapterError = 0x10;
    // SetFault stays in force until it is replaced, unlike QueueFault, so the refusal is taken
    // back below before the next case.
    Sim.SetFault(refuse);
    EXPECT_FALSE(Port.SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
        kulIntfBR57600, kulPWMode_TargetPowerOn, QByteArray::fromHex("00"), 100, 1, received));
    EXPECT_EQ(Log.filter(QStringLiteral("Err: Not successfull entered prog mode on @ CatchModeOn")).size(), 1)
        << Trail().toStdString();
    Sim.SetFault(TLoggerSimFault{});

    // The port is gone once the mode is entered.
    Port.OnEnteredProgramedMode = [this](QObject *, bool, TKUL703PrModesType) { Port.Close(); };
    EXPECT_FALSE(Port.SendRx231ProgrammingModeOnAndSendAndGetRxProcCmdTo(
        kulIntfBR57600, kulPWMode_TargetPowerOn, QByteArray::fromHex("00"), 100, 1, received));
    EXPECT_EQ(Log.filter(QStringLiteral("Err: Not successfull send any bytes @ CatchModeOn")).size(), 1)
        << Trail().toStdString();
    EXPECT_EQ(Port.CatchLastCmdError(), csErr_DevicePortNotOpen);
}
