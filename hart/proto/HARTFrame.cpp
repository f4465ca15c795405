/*
 * Builds complete HART frames from a THARTFrame and reads them back, and explains the response
 * codes found in replies. BuildHARTFrame and ParseHARTFrame mirror each other: preambles,
 * delimiter, address, command, byte count, then for replies the two status bytes, the expanded
 * command number if there is one, data and checksum. The delimiter search and the checksum are
 * separate functions so that other frame code can use the same rules. The functions keep no state,
 * so a stream reader holds its own buffer and advances it by the consumed count.
 */
#include "HARTFrame.h"

#include "HARTEncoding.h"

#include <algorithm>
#include <cstring>

QString HARTFrameErrorStr(THART_FRAMERROR error)
{
    // The order must follow THART_FRAMERROR, whose value is the index; a new error needs its text
    // at the same position and a new upper bound in the test below.
    static const char *const texts[] = {"OK", "NOFRAME", "CRC", "SYNCH", "SADDR", "LADDR", "CMD", "LENGTH",
                                        "DEVICE ERROR"};
    return error <= hferr_SLAVEERROR ? QString::fromLatin1(texts[error]) : QString();
}

THART_Laddress THART_Laddress::FromV5(uint8_t manufID, uint8_t typeID, uint32_t deviceID)
{
    THART_Laddress a;
    // Only the low 24 bits of deviceID are used: 0x123456 becomes 12 34 56. Byte 0 is stored
    // whole, and BuildHARTFrame masks its bits 6 and 7 when it sends the address.
    a.Bytes = {manufID, typeID, uint8_t(deviceID >> 16), uint8_t(deviceID >> 8), uint8_t(deviceID)};
    return a;
}

THART_Laddress THART_Laddress::FromV7(uint16_t expandedDeviceTypeID, uint32_t deviceID)
{
    return FromV5(uint8_t(expandedDeviceTypeID >> 8), uint8_t(expandedDeviceTypeID), deviceID);
}

THART_ResponsesCode_ErrorStatus DecodeResponseCodes(uint8_t firstByte, uint8_t secondByte)
{
    THART_ResponsesCode_ErrorStatus s;
    // Bit 7 decides how the whole byte is read: 0x07 gives response code 7 and no communication
    // error, 0x88 gives Com_Error 0x88 and response code 0.
    if (firstByte & 0x80) {
        s.ResponsesCMD = 0;
        s.Com_Error = firstByte;
    } else {
        s.ResponsesCMD = firstByte & 0x7F;
        s.Com_Error = 0;
    }
    s.Status = secondByte;
    return s;
}

bool IsDefiniteRefusalCode(uint8_t responseCode)
{
    if (responseCode == 0 || (responseCode & 0x80) != 0)
        return false;
    const bool warning = responseCode == 8 || responseCode == 14 || (responseCode >= 24 && responseCode <= 27)
                         || responseCode == 30 || responseCode == 31 || (responseCode >= 96 && responseCode <= 111);
    const bool deviceBusy = responseCode >= 32 && responseCode <= 36;
    // Whatever is not excluded counts as a refusal, unknown codes included: 7 and 64 answer true,
    // 8 (a warning) and 32 (busy) answer false.
    return !warning && !deviceBusy;
}

QString GetHARTErrorMessage(uint8_t responseCode)
{
    if (responseCode & 0x80)
        return QStringLiteral("Communication error!");
    switch (responseCode & 0x7F) {
    case 0: return QStringLiteral("OK!");
    case 2: return QStringLiteral("INVALID SELECTION!");
    case 3: return QStringLiteral("PARAMETER TOO LARGE!");
    case 4: return QStringLiteral("PARAMETER TOO SMALL!");
    case 5: return QStringLiteral("TOO FEW DATA!");
    case 6: return QStringLiteral("DEVICE SPEC COMERR!");
    case 7: return QStringLiteral("INWRITE PROTECT!");
    case 16: return QStringLiteral("ACCESS RESTRICTED!");
    case 32: return QStringLiteral("DEVICE BUSY!");
    case 64: return QStringLiteral("COMMAND NOT IMPLEMENTED!");
    // Codes without a text show their number, so 9 gives "Response Err.Code: 9".
    default: return QStringLiteral("Response Err.Code: %1").arg(responseCode & 0x7F);
    }
}

uint8_t CalcFrameChecksum(const uint8_t *buffer, int n)
{
    // Starting from 0 means that a frame XORed together with its own checksum gives 0, which is
    // the test ParseHARTFrame makes.
    uint8_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum ^= buffer[i];
    return sum;
}

int FindHARTDelimiter(const uint8_t *buffer, int count)
{
    // The bound asks for at least one byte after the delimiter. FF FF FF 06 answers -1, and one
    // more byte makes it 3; the third 0xFF is passed over as a further preamble.
    for (int i = 2; i <= count - 2; ++i)
        if (buffer[i - 2] == 0xFF && buffer[i - 1] == 0xFF && buffer[i] != 0xFF)
            return i;
    return -1;
}

QByteArray BuildHARTFrame(const THARTFrame &frame)
{
    const bool expanded = frame.Expanded || frame.Command > 0xFF;
    // The short form has no expansion here, and ParseHARTFrame looks for command 31 only in long
    // frames.
    if (expanded && !frame.LongFrame)
        return QByteArray();
    const bool reply = frame.Kind == THARTFrameKind::Reply;
    const int headerSize = frame.LongFrame ? 8 : 4;
    // The byte count covers all that lies between itself and the checksum, so status and command
    // number bytes are added to the data size.
    const int byteCount = int(frame.Data.size()) + (reply ? 2 : 0) + (expanded ? 2 : 0);
    const int preambles = std::min<int>(frame.Preambles, HART_MAX_PREAMBLES);
    // With 5 preambles a long frame has room for a byte count of 255 - 5 - 8 - 1 = 241.
    if (byteCount > 0xFF || preambles + headerSize + byteCount + 1 > HART_MAX_FRAME_SIZE)
        return QByteArray();

    // ParseHARTFrame needs at least two of these bytes to find the frame again.
    QByteArray out(preambles, char(0xFF));
    const qsizetype start = out.size();
    // Bit 7 names the master and bit 6 the burst mode; a request leaves bit 6 clear whatever
    // BurstMode says.
    uint8_t addressBits = (frame.Primary ? 0x80 : 0) | (reply && frame.BurstMode ? 0x40 : 0);
    if (frame.LongFrame) {
        out.append(char(reply ? HART_DELIM_ACK_LONG : HART_DELIM_STX_LONG));
        out.append(char((frame.Laddress.Bytes[0] & 0x3F) | addressBits));
        for (int i = 1; i < 5; ++i)
            out.append(char(frame.Laddress.Bytes[i]));
    } else {
        out.append(char(reply ? HART_DELIM_ACK_SHORT : HART_DELIM_STX_SHORT));
        out.append(char((frame.ShortAddress & 0x3F) | addressBits));
    }
    out.append(char(expanded ? HART_CMD_EXPANSION : uint8_t(frame.Command)));
    out.append(char(byteCount));
    if (reply) {
        out.append(char(frame.ResponseCode));
        out.append(char(frame.DeviceStatus));
    }
    if (expanded) {
        out.append(char(frame.Command >> 8));
        out.append(char(frame.Command & 0xFF));
    }
    out.append(frame.Data);
    // The checksum starts at the delimiter and leaves the preambles out. A short request for
    // command 0 to address 0 from the primary master is 02 80 00 00, with checksum 82.
    out.append(char(CalcFrameChecksum(reinterpret_cast<const uint8_t *>(out.constData()) + start,
                                      int(out.size() - start))));
    return out;
}

THART_FRAMERROR ParseHARTFrame(const uint8_t *bytes, int count, THARTFrame &frame, int *consumed)
{
    // Set first, so that each early return below that needs more bytes leaves 0.
    if (consumed)
        *consumed = 0;
    if (count <= 0)
        return hferr_NOFRAME;
    const int start = FindHARTDelimiter(bytes, count);
    if (start < 0)
        return hferr_SYNCH;
    const uint8_t *b = bytes + start;
    const int length = count - start;

    // Filled apart from the caller's frame, which stays untouched when a later check fails.
    THARTFrame f;
    switch (b[0]) {
    case HART_DELIM_STX_SHORT: f.Kind = THARTFrameKind::Request; f.LongFrame = false; break;
    case HART_DELIM_STX_LONG: f.Kind = THARTFrameKind::Request; f.LongFrame = true; break;
    case HART_DELIM_ACK_SHORT: f.Kind = THARTFrameKind::Reply; f.LongFrame = false; break;
    case HART_DELIM_ACK_LONG: f.Kind = THARTFrameKind::Reply; f.LongFrame = true; break;
    default:
        if (consumed)
            *consumed = start + 1;
        return hferr_NOFRAME;
    }
    const int headerSize = f.LongFrame ? 8 : 4;
    if (length < headerSize)
        return hferr_LEN;
    const int byteCount = b[headerSize - 1];
    const int frameLength = headerSize + byteCount + 1;
    // The frame is still arriving, so nothing is consumed. 06 80 00 02 00 00 has 6 bytes, but 4 +
    // 2 + 1 = 7 are announced.
    if (frameLength > length)
        return hferr_LEN;
    // Set before the checksum and content checks, so a complete but bad frame is dropped and not
    // parsed again.
    if (consumed)
        *consumed = start + frameLength;
    if (CalcFrameChecksum(b, frameLength) != 0)
        return hferr_CRC;

    f.Primary = (b[1] & 0x80) != 0;
    f.BurstMode = (b[1] & 0x40) != 0;
    if (f.LongFrame) {
        f.Laddress.Bytes = {uint8_t(b[1] & 0x3F), b[2], b[3], b[4], b[5]};
    } else {
        f.ShortAddress = b[1] & 0x3F;
    }
    f.Command = b[headerSize - 2];
    int data = headerSize;
    const int dataEnd = headerSize + byteCount;
    if (f.Kind == THARTFrameKind::Reply) {
        // Here hferr_LEN comes with a consumed count above 0: the frame is complete, and waiting
        // would not help.
        if (byteCount < 2)
            return hferr_LEN;
        f.ResponseCode = b[data];
        f.DeviceStatus = b[data + 1];
        data += 2;
    }
    if (f.LongFrame && f.Command == HART_CMD_EXPANSION) {
        if (dataEnd - data < 2)
            return hferr_LEN;
        // The number follows the status bytes in a reply and opens the data field in a request;
        // data already points at it in both cases.
        f.Command = Swap(b + data);
        f.Expanded = true;
        data += 2;
    }
    f.Data = QByteArray(reinterpret_cast<const char *>(b + data), dataEnd - data);
    int preambles = 0;
    // Counts back from the delimiter and stops at the first other byte, so noise before the
    // preambles is not counted.
    while (preambles < start && bytes[start - 1 - preambles] == 0xFF)
        ++preambles;
    f.Preambles = uint8_t(std::min(preambles, 0xFF));

    frame = f;
    return hferr_NONE;
}

THART_FRAMERROR ParseHARTFrame(const QByteArray &bytes, THARTFrame &frame, int *consumed)
{
    return ParseHARTFrame(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()), frame,
                          consumed);
}
