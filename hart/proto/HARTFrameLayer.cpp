/*
 * Assembles one request at a time in FOutgoingFrame and takes one reply apart in FInboundFrame. A
 * request is opened by a Begin method, filled by the Put methods and closed by the matching End
 * method, which adds byte count, checksum and preambles and then calls DoOutgoingFrameAssembled.
 * AcceptReply copies the received bytes, finds the frame, checks address, length, checksum and
 * command, and strips the header so that the response code comes first. The command and address
 * remembered from the request side decide whether a reply belongs to it.
 */
#include "HARTFrameLayer.h"

#include "DevIdentDataHolder.h"
#include "HARTEncoding.h"

#include <algorithm>
#include <cstring>

// The pointer is only stored, so the object must outlive its use here. Null is accepted: the
// revision is then taken as 5 and the polling address comes from FLastShortAddress.
THART_FrameLayer::THART_FrameLayer(TDeviceIdentData *identData) : FFrameIdentData(identData) {}

void THART_FrameLayer::InitFrameState()
{
    FOutgoingFrame.fill(0);
    FOutgoingIndex = 0;
    FInboundFrame.fill(0);
    FInboundIndex = 0;
    FPrimary = true;
    FBurstMode = false;
    FPreamableCount = 5;
    // Zero means that the device has stated no minimum, and RequestPreambleCount then uses
    // FPreamableCount alone.
    FDevNeedMinPreamblesNum = 0;
    FLongFrameReceived = false;
    FCmdReceived = 0;
    FCmdTransmitted = 0;
    FByteCountReceived = 0;
    FExtendedCommandMode = false;
    FFerror = hferr_NONE;
    FLastFrameCRCError = false;
    FLaddress = THART_Laddress();
    FHART_ErrorStatus = THART_ResponsesCode_ErrorStatus();
    FHARTErrorStr.clear();
    ComError = cerr_OK;
    FOutgoingOpen = false;
    FOutgoingOverflow = false;
}

int THART_FrameLayer::DeviceHARTRev() const
{
    return FFrameIdentData ? FFrameIdentData->DeviceHARTRev() : 5;
}

void THART_FrameLayer::ClearOutgoing()
{
    // FOutgoingOpen is left alone: the Begin methods set it afterwards, and EndFrame has already
    // cleared it.
    FOutgoingFrame.fill(0);
    FOutgoingIndex = 0;
    FOutgoingOverflow = false;
}

// --- request building ---

void THART_FrameLayer::BeginShortSlaveFrame(uint8_t Saddress, uint8_t Cmd)
{
    // The identification keeps the polling address the device is spoken to at
    // (its setter ignores an address above the device's maximum).
    if (FFrameIdentData)
        FFrameIdentData->SetShortAddress(Saddress);
    // Kept as well as the identification's copy, because AcceptReply falls back on it when there
    // is no identification object.
    FLastShortAddress = Saddress & 0x3F;
    FFerror = hferr_NONE;
    ClearOutgoing();
    FOutgoingFrame[0] = HART_DELIM_STX_SHORT;
    FOutgoingFrame[1] = uint8_t((Saddress & 0x3F) | (FPrimary ? 0x80 : 0));
    FOutgoingFrame[2] = Cmd;
    // Byte 3 stays free for the byte count, which EndFrame fills in once the data length is known.
    FOutgoingIndex = 4;
    FOutgoingOpen = true;
}

bool THART_FrameLayer::EndShortSlaveFrame() { return EndFrame(4); }

// AcceptReply compares a long reply with FLaddress, not with the address passed here, so both must
// name the same device.
void THART_FrameLayer::BeginLongSlaveFrame(const THART_Laddress &Laddress, uint16_t Cmd)
{
    FExtendedCommandMode = false;
    FFerror = hferr_NONE;
    ClearOutgoing();
    FOutgoingFrame[0] = HART_DELIM_STX_LONG;
    std::copy(Laddress.Bytes.begin(), Laddress.Bytes.end(), FOutgoingFrame.begin() + 1);
    // Bits 6 and 7 of the first address byte are not address bits on the wire; they are cleared
    // and bit 7 then carries the master.
    FOutgoingFrame[1] = uint8_t((FOutgoingFrame[1] & 0x3F) | (FPrimary ? 0x80 : 0));
    FOutgoingIndex = 8;
    FOutgoingOpen = true;
    // Command 768 for a revision 7 device puts 31 in the command byte and 03 00 at the start of
    // the data. The limit is lower than in BuildHARTFrame: 254 and 255 go out expanded here too.
    if (Cmd > 253 && DeviceHARTRev() > 6) {
        FOutgoingFrame[6] = HART_CMD_EXPANSION;
        FExtendedCommandMode = true;
        FCmdTransmitted = Cmd;
        // Needs FOutgoingOpen already set, or Reserve would refuse the two bytes.
        Put16bit(Cmd);
    } else {
        FOutgoingFrame[6] = uint8_t(Cmd);
        FCmdTransmitted = uint8_t(Cmd);
    }
}

bool THART_FrameLayer::EndLongSlaveFrame() { return EndFrame(8); }

bool THART_FrameLayer::EndFrame(int headerSize)
{
    // The request is closed before anything is checked, so after success or failure later Put
    // calls change nothing until the next Begin.
    const bool open = FOutgoingOpen;
    FOutgoingOpen = false;
    // A frame too long for the 8-bit counters goes nowhere: no stale or cut request is left.
    if (!open || FOutgoingOverflow || FOutgoingIndex < headerSize
        || FOutgoingIndex + 1 + RequestPreambleCount() > HART_MAX_FRAME_SIZE) {
        ClearOutgoing();
        FFerror = hferr_LEN;
        return false;
    }
    // With a long header and the index at 12, the byte count is 12 - 8 = 4.
    FOutgoingFrame[headerSize - 1] = uint8_t(FOutgoingIndex - headerSize);
    // The long form stored its command in BeginLongSlaveFrame, where an expanded number cannot be
    // read back from the command byte.
    if (headerSize == 4)
        FCmdTransmitted = FOutgoingFrame[2];
    // Must come before PutPreamblesBytes: the checksum covers the bytes from the delimiter on,
    // which still stands at position 0.
    const uint8_t checksum = CalcFrameChecksum(FOutgoingFrame.data(), FOutgoingIndex);
    FOutgoingFrame[FOutgoingIndex++] = checksum;
    PutPreamblesBytes();
    // Called last, when the buffer holds the finished frame and GetOutgoingFrame will hand it out.
    DoOutgoingFrameAssembled();
    return true;
}

uint8_t THART_FrameLayer::RequestPreambleCount() const
{
    int n = FPreamableCount;
    // The larger of the two wins: 5 set here and 8 asked for by the device gives 8, and a wish for
    // 25 is cut to 20.
    if (FDevNeedMinPreamblesNum != 0 && FDevNeedMinPreamblesNum > n)
        n = FDevNeedMinPreamblesNum;
    return uint8_t(std::min(n, HART_MAX_PREAMBLES));
}

uint8_t THART_FrameLayer::PutPreamblesBytes()
{
    const int n = RequestPreambleCount(); // EndFrame checked that the frame still fits
    // Source and target overlap, so memmove is needed. A 5-byte frame with 5 preambles moves to
    // positions 5 to 9 and the index becomes 10.
    std::memmove(FOutgoingFrame.data() + n, FOutgoingFrame.data(), FOutgoingIndex);
    std::fill_n(FOutgoingFrame.begin(), n, uint8_t(0xFF));
    FOutgoingIndex = uint8_t(FOutgoingIndex + n);
    return FOutgoingIndex;
}

void THART_FrameLayer::SetPreamableCount(uint8_t Value)
{
    if (Value != FPreamableCount)
        FPreamableCount = uint8_t(std::min<int>(Value, HART_MAX_PREAMBLES));
}

QByteArray THART_FrameLayer::GetOutgoingFrame() const
{
    // A request still being filled has no byte count or checksum, so nothing is given out. After a
    // failed End the index is 0 and the result is empty as well.
    if (FOutgoingOpen)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(FOutgoingFrame.data()), FOutgoingIndex);
}

// Each Put method asks here before it writes, so a value goes in whole or not at all. With 5
// preambles a long request takes 255 - 8 - 1 - 5 = 241 data bytes.
bool THART_FrameLayer::Reserve(int bytes)
{
    // Room is kept for the checksum and the preambles the request will get.
    if (!FOutgoingOpen || FOutgoingOverflow
        || FOutgoingIndex + bytes + 1 + RequestPreambleCount() > HART_MAX_FRAME_SIZE) {
        // The mark stays until the next Begin or the End, so a small value after a refused large
        // one is refused too and EndFrame reports hferr_LEN. Without an open request nothing is
        // marked.
        FOutgoingOverflow = FOutgoingOpen;
        return false;
    }
    return true;
}

// Like the other Put methods it answers the write position afterwards; an unchanged position is
// the only direct sign that the value was refused.
uint8_t THART_FrameLayer::Put8bit(uint8_t value)
{
    if (Reserve(1))
        FOutgoingFrame[FOutgoingIndex++] = value;
    return FOutgoingIndex;
}

uint8_t THART_FrameLayer::Put16bit(uint16_t value)
{
    if (Reserve(2))
        FOutgoingIndex = uint8_t(FOutgoingIndex + WriteBE16(FOutgoingFrame.data() + FOutgoingIndex, value));
    return FOutgoingIndex;
}

// 1234 goes out as the bytes 12 34 (hex); only the last four decimal digits are kept.
uint8_t THART_FrameLayer::Put16bitBCD(uint16_t value) { return Put16bit(WordToBCD16(value)); }

uint8_t THART_FrameLayer::Put24bit(uint32_t value)
{
    if (Reserve(3))
        FOutgoingIndex = uint8_t(FOutgoingIndex + WriteBE24(FOutgoingFrame.data() + FOutgoingIndex, value));
    return FOutgoingIndex;
}

uint8_t THART_FrameLayer::Put32bit(uint32_t value)
{
    if (Reserve(4))
        FOutgoingIndex = uint8_t(FOutgoingIndex + WriteBE32(FOutgoingFrame.data() + FOutgoingIndex, value));
    return FOutgoingIndex;
}

uint8_t THART_FrameLayer::PutFloat(float value)
{
    if (Reserve(4))
        FOutgoingIndex = uint8_t(FOutgoingIndex + WriteFloat(FOutgoingFrame.data() + FOutgoingIndex, value));
    return FOutgoingIndex;
}

// The cast keeps the two's complement pattern, so -2 is sent as FF FE, which SwapInt reads back.
uint8_t THART_FrameLayer::PutSmallInt(int16_t value) { return Put16bit(uint16_t(value)); }

uint8_t THART_FrameLayer::PutNByte(const uint8_t *buffer, uint8_t count)
{
    // A count of 0 is no error and does not touch buffer, so an empty array adds nothing.
    if (count > 0 && Reserve(count)) {
        std::memcpy(FOutgoingFrame.data() + FOutgoingIndex, buffer, count);
        FOutgoingIndex = uint8_t(FOutgoingIndex + count);
    }
    return FOutgoingIndex;
}

uint8_t THART_FrameLayer::PutNByte(const QByteArray &bytes)
{
    // Checked before the cast to 8 bits below, which would turn a size of 256 into 0 and leave the
    // data out silently.
    if (bytes.size() > 0xFF) {
        Reserve(HART_MAX_FRAME_SIZE); // cannot fit: marks the request as failed
        return FOutgoingIndex;
    }
    return PutNByte(reinterpret_cast<const uint8_t *>(bytes.constData()), uint8_t(bytes.size()));
}

uint8_t THART_FrameLayer::PutU64bit(uint64_t value)
{
    if (Reserve(8))
        FOutgoingIndex = uint8_t(FOutgoingIndex + WriteBE64(FOutgoingFrame.data() + FOutgoingIndex, value));
    return FOutgoingIndex;
}

// --- reply analysis ---

void THART_FrameLayer::SetInboundFrame(const uint8_t *buffer, int count)
{
    // Bytes beyond the buffer size are dropped, and a negative count is treated as an empty reply.
    const int n = std::clamp(count, 0, FrameBufferSize);
    if (n > 0)
        std::memcpy(FInboundFrame.data(), buffer, size_t(n));
    // Nothing of an earlier reply stays behind the new one.
    std::fill(FInboundFrame.begin() + n, FInboundFrame.end(), uint8_t(0));
    FInboundIndex = uint16_t(n);
}

THART_FRAMERROR THART_FrameLayer::RemoveSynchron()
{
    // Two preambles, the delimiter and one byte after it are the least that FindHARTDelimiter can
    // accept.
    if (FInboundIndex < 4)
        return hferr_SYNCH;
    const int i = FindHARTDelimiter(FInboundFrame.data(), FInboundIndex);
    if (i < 0)
        return hferr_SYNCH;
    // Brings the delimiter to position 0, where FrameAnalize expects it. When no delimiter is
    // found, the bytes and the counter stay as received.
    std::memmove(FInboundFrame.data(), FInboundFrame.data() + i, size_t(FInboundIndex - i));
    std::fill(FInboundFrame.begin() + (FInboundIndex - i), FInboundFrame.end(), uint8_t(0));
    FInboundIndex = uint16_t(FInboundIndex - i);
    return hferr_NONE;
}

THART_FRAMERROR THART_FrameLayer::FrameAnalize(uint8_t Saddress, const THART_Laddress &Laddress)
{
    const THART_FRAMERROR sync = RemoveSynchron();
    // Tested before sync, because RemoveSynchron answers hferr_SYNCH for an empty buffer too, and
    // silence has to be told apart from unreadable bytes.
    if (FInboundIndex == 0)
        return hferr_NOFRAME;
    if (sync != hferr_NONE)
        return sync;

    uint8_t *b = FInboundFrame.data();
    const int length = FInboundIndex;
    bool isLong;
    if (b[0] == HART_DELIM_ACK_SHORT)
        isLong = false;
    else if (b[0] == HART_DELIM_ACK_LONG)
        isLong = true;
    else
        return hferr_NOFRAME; // not a reply of a field device
    const int headerSize = isLong ? 8 : 4;
    if (length < headerSize)
        return hferr_LEN;

    // The address is compared before any field is stored, so a reply from another device leaves
    // the received command, byte count and master bit as they were.
    if (!isLong) {
        if ((b[1] & 0x3F) != (Saddress & 0x3F))
            return hferr_SADDR;
    } else if ((b[1] & 0x3F) != (Laddress.Bytes[0] & 0x3F)
               || std::memcmp(b + 2, Laddress.Bytes.data() + 1, 4) != 0) {
        return hferr_LADDR;
    }
    // The reply's master bit replaces FPrimary, which the Begin methods put into the next request.
    FPrimary = (b[1] & 0x80) != 0;
    FBurstMode = (b[1] & 0x40) != 0;
    const int byteCount = b[headerSize - 1];
    FCmdReceived = b[headerSize - 2];
    FByteCountReceived = uint8_t(byteCount);
    FLongFrameReceived = isLong;

    // The checksum is only checked over bytes that arrived: a reply shorter than its byte
    // count is a length error, never completed from what lies in the buffer.
    THART_FRAMERROR result = hferr_NONE;
    FLastFrameCRCError = false;
    // Only a frame with all its bytes gets to the checksum test, and only one with a good checksum
    // to the minimum byte counts.
    if (headerSize + byteCount + 1 > length) {
        result = hferr_LEN;
    } else if (CalcFrameChecksum(b, headerSize + byteCount + 1) != 0) {
        FLastFrameCRCError = true;
        result = hferr_CRC;
    } else if (byteCount < 2) {
        result = hferr_LEN; // no response code and status
    } else if (isLong && FCmdReceived == HART_CMD_EXPANSION && byteCount < 4) {
        result = hferr_LEN; // no expanded command number
    }

    int removed;
    if (isLong && FCmdReceived == HART_CMD_EXPANSION && result == hferr_NONE) {
        // The reply holds the status bytes at 8 and 9, the command number at 10 and 11 and the
        // data from 12. The number must be read first; moving the other parts together then gives
        // the layout of a plain reply.
        FCmdReceived = Swap(b + 10);
        b[0] = b[8];
        b[1] = b[9];
        // The length cannot go negative: a byte count of at least 4 and a complete frame mean 13
        // bytes or more.
        std::memmove(b + 2, b + 12, size_t(length - 12));
        removed = 10;
        FInboundIndex = uint16_t(length - 10);
    } else {
        // Done for damaged frames as well, so the first byte is no longer the delimiter whatever
        // result is returned from here.
        std::memmove(b, b + headerSize, size_t(length - headerSize));
        removed = headerSize;
        // A short reply keeps its counter: the reply parsers' minimum lengths rely on it.
        FInboundIndex = uint16_t(isLong ? length - 8 : length);
    }
    // Clears the tail left by the move. A long reply of 15 bytes keeps 7: response code, status, 4
    // data bytes and the checksum.
    std::fill(FInboundFrame.begin() + (length - removed), FInboundFrame.end(), uint8_t(0));
    return result;
}

THART_ResponsesCode_ErrorStatus THART_FrameLayer::GetResponseCodes() const
{
    // Meaningful only after FrameAnalize has removed the header; before that these are the first
    // two received bytes.
    return DecodeResponseCodes(FInboundFrame[0], FInboundFrame[1]);
}

const uint8_t *THART_FrameLayer::GetInboundFrame(uint16_t &Count) const
{
    // Count is not the number of bytes at the returned pointer: it still includes the response
    // code and status that the pointer skips. The pointer leads into the layer's own buffer, which
    // the next reply overwrites.
    Count = FInboundIndex;
    return FInboundFrame.data() + 2;
}

TComError THART_FrameLayer::AcceptReply(const uint8_t *buffer, int count)
{
    ComError = cerr_OK;
    SetInboundFrame(buffer, count);
    const uint8_t saddress = FFrameIdentData ? FFrameIdentData->ShortAddress() : FLastShortAddress;
    // Has to run before the two lines below, which read the response code and status from the
    // start of the stripped buffer.
    FFerror = FrameAnalize(saddress, FLaddress);
    FHARTErrorStr = GetErrorMessage(FInboundFrame[0]);
    FHART_ErrorStatus = GetResponseCodes();
    // A response code other than 0 also ends as cerr_FRAMEERROR, warnings included. FFerror stays
    // hferr_NONE in that case, which tells an answer of the device from a damaged frame.
    if (FInboundFrame[0] != 0 || FFerror != hferr_NONE) {
        ComError = cerr_FRAMEERROR;
    } else if (FCmdReceived != FCmdTransmitted) {
        ComError = cerr_FRAMEERROR;
        // Reached only for an intact frame with response code 0 from the right address, such as an
        // answer to another command. For an expanded request both sides hold the full 16-bit
        // number.
        FFerror = hferr_CMD;
    }
    return ComError;
}

TComError THART_FrameLayer::AcceptReply(const QByteArray &bytes)
{
    return AcceptReply(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}
