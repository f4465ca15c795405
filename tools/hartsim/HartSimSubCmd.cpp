/*
 * Answers the sub-command frames carried in the data of command 200. Answer checks length and CRC,
 * Execute handles the codes with rules of their own, and ExecuteRecord serves the rest from the
 * stored records. Status and the records last from one request to the next, so a write shows up in
 * later reads. Whatever is refused on the way comes back as a frame with the error word and no
 * data.
 */
#include "HartSimSubCmd.h"

#include "HartSimDevice.h"
#include "HartSimOut.h"

#include <boost/crc.hpp>

#include <bit>
#include <cstring>

namespace {

using THartSimSubCmdCRC = boost::crc_optimal<16, 0x8005, 0xFFFF, 0, true, true>;

// Data length of each read sub-code's reply.
const std::map<uint8_t, int> &HartSimSubCmdReadLengths()
{
    static const std::map<uint8_t, int> lengths = {
        {4, 42}, {6, 1}, {10, 3}, {12, 2}, {14, 2}, {16, 1}, {18, 24}, {20, 6}, {22, 12}, {24, 3}, {26, 3},
        {28, 4}, {30, 4}, {32, 4}, {34, 1}, {36, 1}, {38, 1}, {40, 1}, {42, 2}, {44, 1}, {46, 30}, {48, 16},
        {50, 21}, {51, 3}, {52, 4}, {53, 5}, {55, 16}, {56, 4}};
    return lengths;
}

// The read whose record a write fills (and whose reply it gives); the code itself
// for the writes that are their own record.
uint8_t HartSimSubCmdReadOf(uint8_t code)
{
    if (code == 54)
        return 55;
    // Odd write codes belong to the even read after them, so 43 gives 44. Code 7 is left out
    // because it sets a calibration point, not a record.
    if ((code >= 5 && code <= 47 && code % 2 == 1 && code != 7) || code == 11 || code == 13)
        return uint8_t(code + 1);
    return code;
}

// Needs four bytes from position at on. The bytes 01 02 00 00 give 513. The cast to uint8_t keeps
// bytes from 0x80 up from being sign-extended into the higher ones.
uint32_t HartSimSubCmdLE32(const QByteArray &d, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(d.at(at + i))) << (8 * i);
    return v;
}

} // namespace

THartSimSubCmd::THartSimSubCmd()
{
    // These sizes matter beyond the first read: a write is accepted only if its data is as long as
    // the record it replaces.
    for (const auto &[code, length] : HartSimSubCmdReadLengths())
        Record[code] = QByteArray(length, '\0');
    // Packed blanks for the texts.
    Record[18] = QByteArray::fromHex(QByteArray("820820").repeated(8));
    // Four six-bit blanks (0x20) pack into the three bytes 82 08 20, so 8, 2 and 4 repeats fill
    // the 24, 6 and 12 bytes of these records.
    Record[20] = QByteArray::fromHex(QByteArray("820820").repeated(2));
    Record[22] = QByteArray::fromHex(QByteArray("820820").repeated(4));
}

uint16_t THartSimSubCmd::CRC16(const QByteArray &aBytes)
{
    THartSimSubCmdCRC crc;
    crc.process_bytes(aBytes.constData(), size_t(aBytes.size()));
    return crc.checksum();
}

QByteArray THartSimSubCmd::Answer(const QByteArray &aRequest)
{
    const THartSimSubCmdFault fault = Faults.count(aRequest.isEmpty() ? -1 : uint8_t(aRequest.at(0)))
                                          ? Faults.at(uint8_t(aRequest.at(0)))
                                          : THartSimSubCmdFault{};
    uint8_t code = aRequest.isEmpty() ? 0 : uint8_t(aRequest.at(0));
    QByteArray data;
    uint16_t error = 0;
    const int n = aRequest.size() >= 2 ? uint8_t(aRequest.at(1)) : -1;
    // A frame is code, length, n data bytes and two CRC bytes, so n = 4 needs 8 bytes in all. The
    // size is tested before the CRC bytes are read. The request carries its CRC low byte first,
    // unlike the reply.
    const bool crcOk = n >= 0 && aRequest.size() == n + 4 &&
                       CRC16(aRequest.left(n + 2)) == uint16_t(uint8_t(aRequest.at(n + 2)) | uint8_t(aRequest.at(n + 3)) << 8);
    if (!crcOk || !Execute(code, aRequest.mid(2, n), data))
        error = ErrorWord, data.clear();
    if (fault.ErrorWithData)
        error = ErrorWord;
    // Status is read after the command ran, so the answer to a successful code 0 already shows
    // calibration mode.
    QByteArray frame = THartSimOut().U16LE(error).U16LE(Status).B;
    frame.append(char(fault.WrongCode ? uint8_t(code + 1) : code));
    frame.append(char(uint8_t(data.size() + fault.LongerDeclaredLength)));
    frame.append(data);
    // Computed over the frame with its scripted faults, so a wrong code or length still comes with
    // a matching CRC.
    const uint16_t crc = CRC16(frame);
    frame.append(char(fault.ReversedCRC ? uint8_t(crc) : uint8_t(crc >> 8)));
    frame.append(char(fault.ReversedCRC ? uint8_t(crc >> 8) : uint8_t(crc)));
    return frame;
}

QByteArray THartSimSubCmd::PointReply(uint8_t aIndex)
{
    // An index not yet set is created here with target and source 0, so reading an unknown point
    // succeeds.
    const auto &[target, source] = Points[aIndex];
    return THartSimOut().U8(aIndex).FLE(target).U16LE(source).B;
}

bool THartSimSubCmd::Execute(uint8_t aCode, const QByteArray &aData, QByteArray &aReply)
{
    const int n = int(aData.size());
    switch (aCode) {
    case 0:
        if (n != 4 || HartSimSubCmdLE32(aData, 0) != FactoryEnterCode)
            return false;
        Status |= 0x0001;
        return true;
    case 1:
        Status &= uint16_t(~0x0001);
        return n == 0;
    case 2:
        if (n != 4 || HartSimSubCmdLE32(aData, 0) != FactorySaveCode)
            return false;
        Status &= uint16_t(~0x0001);
        return true;
    case 3: case 57: return n == 0;
    case 7:
        if (n != 5)
            return false;
        // Only the target changes; the source value of the point is kept.
        Points[uint8_t(aData.at(0))].first = std::bit_cast<float>(HartSimSubCmdLE32(aData, 1));
        aReply = PointReply(uint8_t(aData.at(0)));
        return true;
    case 8:
        if (n != 1)
            return false;
        aReply = PointReply(uint8_t(aData.at(0)));
        return true;
    case 49:
        // The count test also keeps the lookup below from creating a parameter that was never set.
        if (n != 1 || !Parameters.count(uint8_t(aData.at(0))))
            return false;
        aReply = THartSimOut().U16LE(Parameters[uint8_t(aData.at(0))]).B;
        return true;
    case 58: aReply = aData; return n == 1;
    case 72:
        if (n != 3)
            return false;
        Status |= 0x0004;
        aReply = aData;
        return true;
    default: return ExecuteRecord(aCode, aData, aReply);
    }
}

bool THartSimSubCmd::ExecuteRecord(uint8_t aCode, const QByteArray &aData, QByteArray &aReply)
{
    const uint8_t read = HartSimSubCmdReadOf(aCode);
    const auto it = Record.find(read);
    if (aCode > 58 || it == Record.end())
        return false;
    QByteArray stored = aData;
    // The request brings 4 bytes and the record holds 5, so this byte makes the lengths agree.
    if (aCode == 53)
        stored.append(char(1)); // the read-back current is accepted
    // These codes are their own record, so without this test they would pass for reads and be
    // refused for carrying data.
    const bool ownWrite = aCode == 51 || aCode == 52 || aCode == 53 || aCode == 56;
    // Codes 11 and 13 answer with records 12 and 14 but leave them unchanged.
    const bool deviceFunction = aCode == 11 || aCode == 13;
    if ((read != aCode && !deviceFunction) || ownWrite) {
        if (stored.size() != it->second.size())
            return false;
        it->second = stored;
    } else if (!aData.isEmpty()) {
        return false; // reads and device functions carry no data
    }
    if (aCode == 43) {
        if (aData.at(0) == 1)
            Status |= 0x0002;
        else
            Status &= uint16_t(~0x0002);
    }
    aReply = it->second;
    return true;
}

bool HartSimSubCmdAnswer(THartSimDevice &device, const THARTFrame &request, THartSimReply &reply)
{
    if (request.Command != 200 || !device.SubCmd)
        return false;
    // A refused sub-command also goes out through Ok; the refusal shows only in the error word
    // inside the frame.
    reply = THartSimReply::Ok(device.SubCmd->Answer(request.Data));
    return true;
}
