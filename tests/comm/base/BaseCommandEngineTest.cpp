/*
 * Checks the base command engine: how it assembles outgoing frames, takes in replies, turns check
 * results into communication errors and words its log lines. TProbeEngine opens the protected
 * state and lets a test choose the verdict of the frame check, and TEngineFixture gives each test
 * a new engine with its log captured in a vector. A send goes through BeginFrame, the Put methods
 * and EndFrame before the frame can be read, while a reply goes in through one of the process
 * calls and is then inspected. The byte swapping helpers are static and are tested without an
 * engine.
 */
#include "BaseCommandEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

namespace {

struct TLogLine
{
    QString ClassName;
    QString Text;
    int32_t ClassType;
};

// The base with its protected state reachable and a frame check the test chooses.
class TProbeEngine : public TBaseCommandEngine
{
public:
    using TBaseCommandEngine::TBaseCommandEngine;

    // The verdict of the base comes first and FCheckResult counts just where the base finds
    // nothing wrong. An empty reply therefore still ends as scfErr_NoFrame, whatever the test has
    // chosen.
    TCommandEngineFrameError CheckInboundFrame() override
    {
        const TCommandEngineFrameError base = TBaseCommandEngine::CheckInboundFrame();
        return base == scfErr_None ? FCheckResult : base;
    }

    void SetLowByteFirst(bool v) { FLowByteFirst = v; }
    void SetResult(TCommandEngineCommError comm, TCommandEngineFrameError frame)
    {
        FLastCommError = comm;
        FLastFrameError = frame;
    }
    void SetCodes(uint8_t sent, uint8_t received, uint16_t error, uint16_t status)
    {
        FCmdTransmitted = sent;
        FCmdReceived = received;
        FErrStat = {error, status};
    }
    void SetCRCs(uint16_t calc, uint16_t received)
    {
        FLastCalcCRC = calc;
        FLastReceivedCRC = received;
    }
    uint16_t InboundIndex() const { return FInboundIndex; }
    uint8_t InboundByte(int i) const { return FInboundFrame[size_t(i)]; }
    uint32_t LastRDRWIndex() const { return FLastRDRWIndex; }

    TCommandEngineFrameError FCheckResult = scfErr_None;
};

struct TEngineFixture : ::testing::Test
{
    std::unique_ptr<TProbeEngine> Engine{NewObject<TProbeEngine>()};
    std::vector<TLogLine> Log;

    // The log is hooked after the engine is created, so lines written during construction are not
    // in Log.
    void SetUp() override
    {
        Engine->SetOnLogMsg([this](QObject *, const QString &c, const QString &t, int32_t type) {
            Log.push_back({c, t, type});
        });
    }
};

QByteArray Frame(const TBaseCommandEngine &engine)
{
    QByteArray bytes;
    // Starts at a value no frame can have, so a count that was left unset fails the comparison
    // below.
    int32_t count = -1;
    EXPECT_TRUE(engine.GetOutgoingFrame(bytes, count));
    EXPECT_EQ(count, bytes.size());
    return bytes;
}

} // namespace

TEST_F(TEngineFixture, OutgoingFrameIsNotAvailableBeforeEndFrame)
{
    QByteArray bytes;
    int32_t count = 0;
    EXPECT_FALSE(Engine->GetOutgoingFrame(bytes, count)) << "before the first EndFrame";
    Engine->BeginFrame(1);
    Engine->PutByte(0x55);
    Engine->EndFrame();
    EXPECT_TRUE(Engine->GetOutgoingFrame(bytes, count));
    // Beginning a new frame withdraws the finished one at once; the old bytes must not be sent
    // while the next frame is being built.
    Engine->BeginFrame(2);
    Engine->PutByte(0x66);
    EXPECT_FALSE(Engine->GetOutgoingFrame(bytes, count)) << "after a BeginFrame without EndFrame";
}

TEST_F(TEngineFixture, InitEmptiesTheFramesAndResetsTheLastItemIndex)
{
    EXPECT_EQ(Engine->OutgoingFrameActualSize(), 0);
    EXPECT_EQ(Engine->InboundIndex(), 0);
    // All bits set stands for no item yet, as 0 would be a usable index.
    EXPECT_EQ(Engine->LastRDRWIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(Engine->ErrorAndStatus().Error, 0);
    EXPECT_EQ(Engine->ErrorAndStatus().Status, 0);
}

TEST_F(TEngineFixture, PutsFollowTheByteOrderAndAnswerTheNewLength)
{
    struct TCase
    {
        bool LowFirst;
        QByteArray Expected;
    };
    // The byte order applies inside each value and not to the frame as a whole: with the low byte
    // first 0x1234 becomes 34 12 and 0xDEADBEEF becomes EF BE AD DE, while AB and 01 keep their
    // places. The returned lengths grow by the size of the value, 1, then 1 + 2 = 3, then 3 + 4 =
    // 7.
    for (const TCase &c : {TCase{false, QByteArray::fromHex("AB1234DEADBEEF01")},
                           TCase{true, QByteArray::fromHex("AB3412EFBEADDE01")}}) {
        Engine->SetLowByteFirst(c.LowFirst);
        Engine->BeginFrame(9);
        EXPECT_EQ(Engine->PutByte(0xAB), 1);
        EXPECT_EQ(Engine->PutWord(0x1234), 3);
        EXPECT_EQ(Engine->PutDWord(0xDEADBEEF), 7);
        const uint8_t one = 0x01;
        EXPECT_EQ(Engine->PutBytes(&one, 0), 7) << "a count of 0 adds nothing";
        EXPECT_EQ(Engine->PutBytes(&one, 1), 8);
        Engine->EndFrame();
        EXPECT_EQ(Frame(*Engine), c.Expected) << "low byte first: " << c.LowFirst;
    }
}

TEST_F(TEngineFixture, EndFrameLogsTheFrameAndHandsOverACopy)
{
    QByteArray handed;
    int32_t handedCount = -1;
    Engine->SetOnOutgoingFrameAssembledComplete([&](QObject *sender, const QByteArray &frame, int32_t count) {
        EXPECT_EQ(sender, Engine.get());
        handed = frame;
        handedCount = count;
        Engine->BeginFrame(0x77); // starting the next frame must not change the one handed over
    });
    Engine->BeginFrame(3);
    Engine->PutWord(0x0A0B);
    Engine->EndFrame();
    EXPECT_EQ(handed, QByteArray::fromHex("0A0B"));
    EXPECT_EQ(handedCount, 2);
    // The callback has already begun another frame by now, so the last line being the assembled
    // one also shows that BeginFrame logs nothing after it.
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back().ClassName, "SUB_CMD");
    EXPECT_EQ(Log.back().Text, "Out frame assembled. OutFrame: 0A 0B ");
    EXPECT_EQ(Log.back().ClassType, LogClass_AutoByClassName);
}

TEST_F(TEngineFixture, FrameCheckResultsMapToCommunicationErrors)
{
    struct TCase
    {
        TCommandEngineFrameError Check;
        TCommandEngineCommError Expected;
    };
    // Just the CRC and invalid frame verdicts become a communication error. The others, the length
    // error among them, let the exchange count as OK, and the detail stays readable in
    // LastFrameError.
    const TCase cases[] = {
        {scfErr_None, SCmErr_OK},           {scfErr_CRC, SCmErr_FRAMEERROR},
        {scfErr_Length, SCmErr_OK},         {scfErr_InvalidFrame, SCmErr_FRAMEERROR},
        {scfErr_UnknownFrameError, SCmErr_OK}, {scfErr_RequestFrame, SCmErr_OK},
        {scfErr_ResponseFrame, SCmErr_OK},
    };
    const uint8_t reply[] = {0x01, 0x02};
    for (const TCase &c : cases) {
        Engine->FCheckResult = c.Check;
        EXPECT_EQ(Engine->ProcessReceivedData(reply, 2), c.Expected) << "check " << c.Check;
        EXPECT_EQ(Engine->LastFrameError(), c.Check);
        // The bool form runs the same reply again and is true exactly where the other call gives
        // SCmErr_OK.
        EXPECT_EQ(Engine->ExecuteProcessRecivedData(reply, 2), c.Expected == SCmErr_OK);
    }
    EXPECT_EQ(Engine->ProcessReceivedData(reply, 0), SCmErr_FRAMEERROR) << "nothing came";
    EXPECT_EQ(Engine->LastFrameError(), scfErr_NoFrame);
}

TEST_F(TEngineFixture, ReceivedFrameIsLoggedAndKeptWhole)
{
    // The zero byte in the middle shows that the length comes from the array and not from a
    // terminator; a text copy would stop after 4E.
    const QByteArray reply = QByteArray::fromHex("4E004E");
    EXPECT_TRUE(Engine->ExecuteProcessRecivedData(reply));
    EXPECT_EQ(Engine->InboundIndex(), 3);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.front().Text, "Received frame: 4E 00 4E ");
}

TEST_F(TEngineFixture, OversizedReplyIsCutToTheFrameAndTheExcessLogged)
{
    // Seven bytes more than the frame holds. The last byte that still fits is marked 0x11, so the
    // check below proves that the start of the reply is kept and the tail is dropped.
    QByteArray reply(CommandEngineFrameBufferSize + 7, char(0x5A));
    reply[CommandEngineFrameBufferSize - 1] = char(0x11);
    EXPECT_TRUE(Engine->ExecuteProcessRecivedData(reply));
    EXPECT_EQ(Engine->InboundIndex(), CommandEngineFrameBufferSize);
    EXPECT_EQ(Engine->InboundByte(CommandEngineFrameBufferSize - 1), 0x11);
    ASSERT_FALSE(Log.empty());
    // The warning must be the first line, ahead of the line for the received frame itself.
    EXPECT_EQ(Log.front().ClassName, "WARNING");
    EXPECT_TRUE(Log.front().Text.contains("7 bytes dropped")) << Log.front().Text.toStdString();
}

// Three bytes followed by one: positions 1 and 2 must read 0 and not the BB and CC of the first
// reply, or a check reading past a short reply would work on old data.
TEST_F(TEngineFixture, ShortReplyDoesNotSeeBytesOfAnEarlierOne)
{
    Engine->ExecuteProcessRecivedData(QByteArray::fromHex("AABBCC"));
    Engine->ExecuteProcessRecivedData(QByteArray::fromHex("01"));
    EXPECT_EQ(Engine->InboundByte(0), 0x01);
    EXPECT_EQ(Engine->InboundByte(1), 0x00);
    EXPECT_EQ(Engine->InboundByte(2), 0x00);
}

TEST_F(TEngineFixture, PutsBeyondTheFrameAreDroppedAndLoggedOnce)
{
    Engine->BeginFrame(1);
    for (int i = 0; i < CommandEngineFrameBufferSize; ++i)
        Engine->PutByte(uint8_t(i));
    // Emptied once the frame is exactly full, so that what is counted below comes from the two
    // puts that no longer fit.
    Log.clear();
    EXPECT_EQ(Engine->PutByte(0xFF), CommandEngineFrameBufferSize);
    // The second overflow again answers the unchanged length but adds no line; the warning comes
    // once for the frame and not once for each put.
    EXPECT_EQ(Engine->PutDWord(0x01020304), CommandEngineFrameBufferSize);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log.front().ClassName, "WARNING");
    Engine->EndFrame();
    EXPECT_EQ(Engine->OutgoingFrameActualSize(), CommandEngineFrameBufferSize);
}

TEST_F(TEngineFixture, VerdictLineNamesBothResultsAndTheCodes)
{
    struct TCase
    {
        TCommandEngineCommError Comm;
        TCommandEngineFrameError Frame;
        QString Text;
        int32_t ClassType;
    };
    // The codes are printed in decimal, so the 0x8000 set below appears as 32768.
    const QString tail = QStringLiteral("; SendCmd: 7; ReceivedCmd: 7; Response error codes: 32768, 4");
    // The class follows from both results: OK with no frame error leaves it to the class name, OK
    // with a frame error is a warning, and a communication error gives LogClass_FERR whatever the
    // frame says. The CRC values appear in the CRC case alone, padded to four hex digits, so 0x9C
    // is shown as 009C.
    const TCase cases[] = {
        {SCmErr_OK, scfErr_None, "CommError: Ok - None; FrameError: None", LogClass_AutoByClassName},
        {SCmErr_OK, scfErr_Length, "CommError: Ok - None; FrameError: Length Error", LogClass_Warning},
        {SCmErr_FRAMEERROR, scfErr_CRC,
         "CommError: Frame error; FrameError: CRC Error (Calculated: 009C; Received: 004F)", LogClass_FERR},
        {SCmErr_WRONGCMD, scfErr_NoFrame, "CommError: Wrong CMD; FrameError: No frame", LogClass_FERR},
        {SCmErr_UNKOWNCMD, scfErr_InvalidFrame, "CommError: Unknown CMD; FrameError: Invalid frame", LogClass_FERR},
        {SCmErr_SLAVEERROR, scfErr_UnknownFrameError, "CommError: Slave engine error; FrameError: Unknown Error",
         LogClass_FERR},
        {SCmErr_TIMEOUT, scfErr_RequestFrame, "CommError: ; FrameError: Request frame", LogClass_FERR},
        {SCmErr_OK, scfErr_ResponseFrame, "CommError: Ok - None; FrameError: Response frame", LogClass_Warning},
    };
    Engine->SetCodes(7, 7, 0x8000, 4);
    Engine->SetCRCs(0x9C, 0x4F);
    for (const TCase &c : cases) {
        Log.clear();
        Engine->SetResult(c.Comm, c.Frame);
        Engine->LogProcessResult();
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].ClassName, "SUB_CMD");
        EXPECT_EQ(Log[0].Text, "Processing... -> " + c.Text + tail);
        EXPECT_EQ(Log[0].ClassType, c.ClassType) << c.Text.toStdString();
    }
}

TEST(BaseCommandEngineSwap, BytesAreReversed)
{
    EXPECT_EQ(TBaseCommandEngine::SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(TBaseCommandEngine::SwapBytes32(0x12345678u), 0x78563412u);
    EXPECT_EQ(TBaseCommandEngine::SwapBytes64(0x0102030405060708ull), 0x0807060504030201ull);
}

TEST(BaseCommandEngineSwap, FloatNaNBecomesTheOneQuietPatternOthersKeepTheirBits)
{
    // Works on bit patterns on both sides, because a NaN compares unequal even to itself and a
    // float comparison could not tell one from another.
    auto swapBits = [](uint32_t wire) {
        return std::bit_cast<uint32_t>(TBaseCommandEngine::SwapFloat32(std::bit_cast<float>(wire)));
    };
    // Wire bytes whose reversal is a NaN: signalling, quiet, negative.
    for (const uint32_t nanSwapped : {0x7F800001u, 0x7FC00000u, 0xFFFFFFFFu, 0xFF800123u}) {
        EXPECT_EQ(swapBits(TBaseCommandEngine::SwapBytes32(nanSwapped)), 0xFFC00000u) << std::hex << nanSwapped;
    }
    // The neighbours of the NaN range must pass unchanged: both infinities, whose fraction is 0,
    // and a negative denormal. For 1.0 the wire value is 0x0000803F, which swaps back to
    // 0x3F800000.
    for (const uint32_t plain : {0x3F800000u, 0x7F800000u, 0xFF800000u, 0x00000000u, 0x80000001u}) {
        EXPECT_EQ(swapBits(TBaseCommandEngine::SwapBytes32(plain)), plain) << std::hex << plain;
    }
}

TEST_F(TEngineFixture, NotifyChangedFiresOnlyWhenAssigned)
{
    Engine->NotifyChanged(); // nothing assigned: nothing happens
    int fired = 0;
    Engine->SetOnChanged([&](QObject *sender) {
        EXPECT_EQ(sender, Engine.get());
        ++fired;
    });
    Engine->NotifyChanged();
    EXPECT_EQ(fired, 1);
}
