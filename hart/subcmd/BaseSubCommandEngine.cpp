/*
 * Frames requests as code, length, data and CRC, and unwraps replies down to their bare data. Each
 * SubCommandExecute form requires a storage, resets FLastRDRWIndex and answers whether a finished
 * request exists. For a reply, the base class calls CheckInboundFrame, which moves the data to the
 * start of FInboundFrame; only a result of SCmErr_UNKOWNCMD then goes on to DispatchReply.
 * Processors read that shared buffer, so a reply must be handled before the next one is taken in.
 */
#include "BaseSubCommandEngine.h"

#include "SubCommandDataHolders.h"

#include <cstring>

using namespace subcmd;

namespace {
constexpr int SubCmdReplyHeader = 6; // error, status, code, length
constexpr int SubCmdReplyOverhead = 8; // the header and the CRC
constexpr uint8_t SubCmdLastPlainCode = 58;
constexpr uint8_t SubCmdClearCalibration = 72;
} // namespace

TBaseSubCommandEngine::TBaseSubCommandEngine(QObject *AOwner) : TBaseBSubCommandEngine(AOwner) {}

void TBaseSubCommandEngine::Init()
{
    // Any later call of Init clears the access codes again, so they must be set once more after
    // it.
    TBaseBSubCommandEngine::Init();
    FFactoryPSWEnter = {};
    FFactoryPSWSave = {};
}

TBaseSubCommandEngineDataHoldersStorage *TBaseSubCommandEngine::Storage() const
{
    // Null both when no storage is set and when it is of another type.
    return qobject_cast<TBaseSubCommandEngineDataHoldersStorage *>(DataHolderStorage());
}

void TBaseSubCommandEngine::BeginFrame(uint8_t Code)
{
    ResetOutgoing();
    FOutgoingFrame[0] = Code;
    // Placeholder for the data length, which EndFrame fills in once it is known.
    FOutgoingFrame[1] = 0;
    FOutgoingIndex = 2;
}

void TBaseSubCommandEngine::EndFrame()
{
    // The length counts data only and must be in place before AddCRC16, which covers it. Code 51
    // with a byte and a word stands at index 5 here, so the length is 3 and the finished frame has
    // 7 bytes.
    FOutgoingFrame[1] = uint8_t(FOutgoingIndex - 2);
    FCmdTransmitted = FOutgoingFrame[0];
    if (!FOutgoingOverflow)
        AddCRC16();
    FinishOutgoing();
}

TSubCommandFrameError TBaseSubCommandEngine::CheckInboundFrame()
{
    const int received = FInboundIndex;
    if (received == 0)
        return scfErr_NoFrame;
    const uint8_t *f = FInboundFrame.data();
    // Wraps for replies under 8 bytes, but those return below before the value is compared.
    FByteCountReceived = uint8_t(received - SubCmdReplyOverhead);
    // Only what arrived is read: a reply without room for its header and CRC, or one
    // that declares more data than arrived, is too short.
    FErrStat = received >= 4 ? SwapErrStat(f) : TSubCommandErrStatus{};
    // With fewer than five bytes the code of an earlier reply stays in FCmdReceived.
    if (received >= 5)
        FCmdReceived = f[4];
    if (received < SubCmdReplyOverhead)
        return scfErr_LengthTooShort;
    const int m = f[5];
    const TSubCommandFrameError provisional = FByteCountReceived != m ? scfErr_Length : scfErr_UnknownFrameError;
    // Guards the CRC read below: with 11 bytes received, a declared length of 3 puts the CRC at 9
    // and 10, while 4 would reach past the end.
    if (m > received - SubCmdReplyOverhead)
        return scfErr_LengthTooShort;
    FLastReceivedCRC = uint16_t(f[SubCmdReplyHeader + m] << 8 | f[SubCmdReplyHeader + m + 1]);
    FLastCalcCRC = CalcCRC16(f, 0, SubCmdReplyHeader + m);
    if (FLastReceivedCRC != FLastCalcCRC)
        return scfErr_CRC;
    const int n = received - SubCmdReplyOverhead;
    // Source and target overlap, hence memmove. The header is overwritten, so its fields had to be
    // taken out before.
    std::memmove(FInboundFrame.data(), f + SubCmdReplyHeader, size_t(n));
    FInboundIndex = uint16_t(n);
    return provisional == scfErr_Length ? scfErr_Length : scfErr_None;
}

TSubCommError TBaseSubCommandEngine::ProcessReceivedData(const uint8_t *Buffer, int Count)
{
    FLastCommError = TBaseBSubCommandEngine::ProcessReceivedData(Buffer, Count);
    // A reply acknowledged with an error word and no data is already SCmErr_OK and skips the
    // processors, so the holders stay unchanged.
    if (FLastCommError == SCmErr_UNKOWNCMD && DispatchReply(FCmdReceived))
        FLastCommError = SCmErr_OK;
    return FLastCommError;
}

// --- requests ---

bool TBaseSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex)
{
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    // Checked before the cast to one byte, which would otherwise turn 300 into 44.
    if (aSubCommandNum > SubCmdLastPlainCode && aSubCommandNum != SubCmdClearCalibration)
        return false;
    return BuildRequest(uint8_t(aSubCommandNum), aIndex);
}

bool TBaseSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, uint16_t aParamB)
{
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    switch (aSubCommandNum) {
    case 51:
        BeginFrame(51);
        PutByte(aIndex);
        PutWord(aParamB);
        EndFrame();
        // Answers the flag rather than true, so a request dropped for overflow is reported as not
        // built.
        return FFrameAssmebledComplete;
    case SubCmdClearCalibration:
        FClearCalibrationMask = aParamB;
        return BuildRequest(SubCmdClearCalibration, aIndex);
    default:
        // Picks the form without a parameter; aParamB is ignored.
        return SubCommandExecute(aSubCommandNum, aIndex);
    }
}

bool TBaseSubCommandEngine::SubCommandExecute(uint16_t aSubCommandNum, uint8_t aIndex, float aParamB)
{
    if (!Storage())
        return false;
    FLastRDRWIndex = -1;
    if (aSubCommandNum != 52 && aSubCommandNum != 53 && aSubCommandNum != 56)
        return SubCommandExecute(aSubCommandNum, aIndex);
    BeginFrame(uint8_t(aSubCommandNum));
    PutFloat(aParamB);
    EndFrame();
    return FFrameAssmebledComplete;
}

// --- processors a family may replace ---

bool TBaseSubCommandEngine::ProcessSubCommand003()
{
    DoChanged();
    return true;
}

bool TBaseSubCommandEngine::ProcessSubCommand004_ErrorCounters()
{
    using E = TErrorCountersHolderToSubCommandEngine;
    return Accept(2 * E::BasicCounterCount, [this](TBaseSubCommandEngineDataHoldersStorage &s) {
        E *e = s.DeviceErrorCounters();
        // A reply of 26 to 41 bytes fills the basic counters only, and bytes beyond them are
        // ignored. Counters are signed, so 0xFFFF is stored as -1.
        const int counters = ReplyDataCount() >= 2 * E::CounterCount ? E::CounterCount : E::BasicCounterCount;
        e->BeginUpdate();
        for (int i = 0; i < counters; ++i)
            e->SetCounter(i, int16_t(SwapWord(ReplyData() + 2 * i)));
        e->EndUpdate();
    });
}

// The refusal leaves SCmErr_UNKOWNCMD as the result unless a family overrides this.
bool TBaseSubCommandEngine::ProcessSubCommand058() { return false; }
