/*
 * Builds outgoing frames byte by byte and reads multi-byte values out of incoming ones, both in
 * the order FLowByteFirst selects. A request runs from BeginFrame through the Put writers to
 * EndFrame; the writers share FOutgoingFrame and FOutgoingIndex, so data lands in call order. A
 * refused write sets FOutgoingOverflow, which lasts until the next ResetOutgoing and makes
 * FinishOutgoing discard the request. The CRC has to follow the last data byte and precede
 * FinishOutgoing, which hands the frame to the log and the handler.
 */
#include "BaseBSubCommandEngine.h"

#include "HARTEncoding.h"
#include "HARTGenericTexts.h"
#include "LogModel.h"
#include "SubCommandDataHolders.h"

#include <boost/crc.hpp>

#include <bit>
#include <cmath>
#include <cstring>

using namespace subcmd;

namespace {

// Mirrors the 16 bits, bit i going to bit 15 - i: 0xA001 becomes 0x8005, while 0xFFFF stays the
// same.
uint16_t SubCmdReflect16(uint16_t v)
{
    uint16_t r = 0;
    for (int i = 0; i < 16; ++i)
        if (v & (1u << i))
            r = uint16_t(r | (1u << (15 - i)));
    return r;
}

const QString SubCmdLogClass = QStringLiteral("SUB_CMD");

} // namespace

TBaseBSubCommandEngine::TBaseBSubCommandEngine(QObject *AOwner) : TMyComponent(AOwner) {}

TBaseBSubCommandEngine::~TBaseBSubCommandEngine() = default;

void TBaseBSubCommandEngine::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    FCRC16_Polinom = 0xA001;
    FCRC16_InitValue = 0xFFFF;
    FLowByteFirst = true;
    // Init is virtual: called from here it reaches a subclass's override, which a call from the
    // base constructor would not.
    Init();
}

TBaseBSubCommandEngineDataHoldersStorage *TBaseBSubCommandEngine::DataHolderStorage() const
{
    // Null once the storage has been destroyed, since the field is a QPointer.
    return FDataHolderStorage.data();
}

void TBaseBSubCommandEngine::SetDataHolderStorage(TBaseBSubCommandEngineDataHoldersStorage *Value)
{
    FDataHolderStorage = Value;
}

TLogModel *TBaseBSubCommandEngine::LogForm() const { return FLogForm.data(); }

void TBaseBSubCommandEngine::SetLogForm(TLogModel *Value) { FLogForm = Value; }

// --- CRC ---

uint16_t TBaseBSubCommandEngine::CRC16Step(uint8_t Value, uint16_t CRC, uint16_t Polynomial) const
{
    // The register runs reflected: the library takes polynomial and start value in
    // their normal bit order and answers the reflected remainder.
    boost::crc_basic<16> crc(SubCmdReflect16(Polynomial), SubCmdReflect16(CRC), 0, true, true);
    // The checksum comes back reflected like the CRC argument, so it can go straight in as the
    // start of the next step.
    crc.process_byte(Value);
    return crc.checksum();
}

// Chains CRC16Step, each result being the start value for the next byte. An override of CRC16Step
// therefore changes every CRC calculated through here, for requests and replies alike.
uint16_t TBaseBSubCommandEngine::CalcCRC16(const uint8_t *Buffer, int Start, int Count) const
{
    uint16_t crc = FCRC16_InitValue;
    for (int i = 0; i < Count; ++i)
        crc = CRC16Step(Buffer[Start + i], crc, FCRC16_Polinom);
    return crc;
}

void TBaseBSubCommandEngine::AddCRC16()
{
    // The CRC covers the bytes before FOutgoingIndex, so anything written later would fall outside
    // it.
    const uint16_t crc = CalcCRC16(FOutgoingFrame.data(), 0, FOutgoingIndex);
    // Reserve keeps these two bytes free; should they be taken all the same, the flag makes
    // FinishOutgoing drop the frame.
    if (FOutgoingIndex + 2 > SubCommandFrameBufferSize) {
        FOutgoingOverflow = true;
        return;
    }
    const uint8_t lo = uint8_t(crc), hi = uint8_t(crc >> 8);
    // With the low byte first, a CRC of 0x4B37 goes out as 37 4B.
    FOutgoingFrame[FOutgoingIndex] = FLowByteFirst ? lo : hi;
    FOutgoingFrame[FOutgoingIndex + 1] = FLowByteFirst ? hi : lo;
    FOutgoingIndex = uint16_t(FOutgoingIndex + 2);
}

// --- lifecycle and framing ---

void TBaseBSubCommandEngine::Init()
{
    FOutgoingFrame.fill(0);
    FInboundFrame.fill(0);
    FOutgoingIndex = 0;
    FInboundIndex = 0;
    // -1 stands for no index.
    FLastRDRWIndex = -1;
    FErrStat = {};
}

void TBaseBSubCommandEngine::ResetOutgoing()
{
    // From here until FinishOutgoing succeeds, GetOutgoingFrame answers false, so a half-built
    // request cannot be fetched through it.
    FFrameAssmebledComplete = false;
    FOutgoingOverflow = false;
    FLastFrameError = scfErr_None;
    FOutgoingFrame.fill(0);
    FOutgoingIndex = 0;
}

void TBaseBSubCommandEngine::BeginFrame(uint8_t Code)
{
    Q_UNUSED(Code);
    ResetOutgoing();
}

void TBaseBSubCommandEngine::EndFrame() { FinishOutgoing(); }

void TBaseBSubCommandEngine::FinishOutgoing()
{
    if (FOutgoingOverflow) {
        // A request whose data did not fit is not sent half-built.
        FOutgoingFrame.fill(0);
        FOutgoingIndex = 0;
        return;
    }
    // Must be set before the event below, because GetOutgoingFrame copies nothing while it is
    // false.
    FFrameAssmebledComplete = true;
    if (FLogForm) {
        QString dump;
        TLogModel::Dump_Log(FOutgoingFrame.data(), FOutgoingIndex, dump);
        AddLog(QStringLiteral("Sub command out frame assembled. OutFrame: ") + dump +
                   QStringLiteral(" ; SubCmd: ") + QString::number(FCmdTransmitted),
               LogClass_AutoByClassName);
    }
    if (FOnOutFrameAssembled) {
        // The handler gets its own copy, so what it writes there does not reach FOutgoingFrame.
        TSubCommandFrameBufferType copy{};
        uint8_t count = 0;
        GetOutgoingFrame(copy.data(), count);
        // The local copy keeps the running handler alive even if it sets another one on this
        // engine.
        const TSubCommandEngineFrameAssembledCompletEvent handler = FOnOutFrameAssembled;
        handler(this, copy.data(), count);
    }
}

bool TBaseBSubCommandEngine::GetOutgoingFrame(uint8_t *aBuffer, uint8_t &aCount) const
{
    if (!FFrameAssmebledComplete)
        return false;
    std::memcpy(aBuffer, FOutgoingFrame.data(), FOutgoingIndex);
    aCount = uint8_t(FOutgoingIndex);
    return true;
}

// --- writers ---

bool TBaseBSubCommandEngine::Reserve(int Count)
{
    // Two bytes stay free for the CRC.
    if (FOutgoingOverflow || FOutgoingIndex + Count + 2 > SubCommandFrameBufferSize) {
        // The flag sticks: a later, smaller write is refused as well, so no frame continues after
        // a piece that was dropped.
        FOutgoingOverflow = true;
        return false;
    }
    return true;
}

// Value 0x1234 with Count 2 uses shifts 0 and 8 for low byte first, giving 34 12, and shifts 8 and
// 0 otherwise, giving 12 34. A refused write leaves the length as it was.
uint16_t TBaseBSubCommandEngine::PutOrdered(uint32_t Value, int Count)
{
    if (!Reserve(Count))
        return FOutgoingIndex;
    for (int i = 0; i < Count; ++i) {
        const int shift = FLowByteFirst ? 8 * i : 8 * (Count - 1 - i);
        FOutgoingFrame[FOutgoingIndex++] = uint8_t(Value >> shift);
    }
    return FOutgoingIndex;
}

uint16_t TBaseBSubCommandEngine::PutByte(uint8_t Value) { return PutOrdered(Value, 1); }
uint16_t TBaseBSubCommandEngine::PutWord(uint16_t Value) { return PutOrdered(Value, 2); }
uint16_t TBaseBSubCommandEngine::Put3Bytes(uint32_t Value) { return PutOrdered(Value & 0xFFFFFFu, 3); }
uint16_t TBaseBSubCommandEngine::PutLongWord(uint32_t Value) { return PutOrdered(Value, 4); }
// The bit pattern is sent, not a converted number: 1.0 is 0x3F800000, so 00 00 80 3F with the low
// byte first.
uint16_t TBaseBSubCommandEngine::PutFloat(float Value) { return PutOrdered(std::bit_cast<uint32_t>(Value), 4); }

// Copies the bytes as they lie; FLowByteFirst has no effect here.
uint8_t TBaseBSubCommandEngine::PutNBytes(const uint8_t *Buffer, uint8_t Count)
{
    if (Count > 0 && Reserve(Count)) {
        std::memcpy(FOutgoingFrame.data() + FOutgoingIndex, Buffer, Count);
        FOutgoingIndex = uint16_t(FOutgoingIndex + Count);
    }
    return uint8_t(FOutgoingIndex);
}

uint16_t TBaseBSubCommandEngine::PutText(const QString &Text, int Length)
{
    const QString s = PadStrWithSpaces(Text, Length);
    QByteArray bytes(s.size(), '\0');
    for (qsizetype i = 0; i < s.size(); ++i)
        bytes[i] = char(s.at(i).unicode() & 0xFF);
    PutNBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), uint8_t(bytes.size()));
    return FOutgoingIndex;
}

uint16_t TBaseBSubCommandEngine::PutPackedText(const QString &Text, int Length)
{
    const QByteArray bytes = hartgenerictexts::PackField(Text, Length);
    PutNBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), uint8_t(bytes.size()));
    return FOutgoingIndex;
}

QString TBaseBSubCommandEngine::PadStrWithSpaces(const QString &Text, int Length)
{
    // The last argument allows cutting: with Length 4, "AB" gets two blanks and "ABCDE" becomes
    // "ABCD".
    return Text.leftJustified(Length, QLatin1Char(' '), true);
}

QString TBaseBSubCommandEngine::TrimTrailingSpaces(const QString &Text)
{
    return hartgenerictexts::TrimRightSpaces(Text);
}

// --- readers ---

uint16_t TBaseBSubCommandEngine::SwapWord(const uint8_t *p) const
{
    return FLowByteFirst ? uint16_t(p[0] | p[1] << 8) : uint16_t(p[0] << 8 | p[1]);
}

uint32_t TBaseBSubCommandEngine::SwapLongWord(const uint8_t *p) const
{
    uint32_t v = 0;
    // Each byte is widened before the shift, since a byte of 0x80 or more moved up by 24 does not
    // fit a signed int.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(p[i]) << (FLowByteFirst ? 8 * i : 8 * (3 - i));
    return v;
}

uint32_t TBaseBSubCommandEngine::SwapLong24(const uint8_t *p) const
{
    return FLowByteFirst ? uint32_t(p[0] | p[1] << 8 | p[2] << 16) : uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
}

float TBaseBSubCommandEngine::SwapFloat(const uint8_t *p) const
{
    const float v = std::bit_cast<float>(SwapLongWord(p));
    // Only NaN is replaced; infinities pass through unchanged.
    return std::isnan(v) ? 0.0f : v;
}

TSubCommandErrStatus TBaseBSubCommandEngine::SwapErrStat(const uint8_t *p) const
{
    // Reads four bytes, the error word first and the status word after it.
    return {SwapWord(p), SwapWord(p + 2)};
}
