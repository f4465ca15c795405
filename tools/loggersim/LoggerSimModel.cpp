/*
 * Builds, checks and answers the logger's frames over a sparse page memory. Feed cuts an incoming
 * byte stream into requests by their length prefix and hands each to Answer, which checks length,
 * CRC and TLV size before it picks a reply by tag. Fill lays log records out in pages and stores
 * them through SetPage, so that page and sector requests later return them through Page. The
 * memory positions in FState are shared: Fill, Erase and the requests that erase or set positions
 * change them, and the 'E' reply reports them.
 */
#include "LoggerSimModel.h"

#include <boost/crc.hpp>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

using TCrc = boost::crc_optimal<16, 0x8005, 0xFFFF, 0, true, true>;

void AppendLE16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void AppendLE32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// High byte first, as the log records need it, while lengths, CRCs and addresses in frames go low
// byte first. 0x1234 with two bytes becomes 12 34 here and 34 12 in AppendLE16.
void AppendBE(QByteArray &b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Reads four bytes without a check of its own; Answer calls it only after the TLV size (5 or 12)
// has shown that they are there. The unsigned cast keeps bytes of 0x80 and above from being
// sign-extended into the higher ones.
uint32_t LE32(const char *p)
{
    const auto *u = reinterpret_cast<const uint8_t *>(p);
    return uint32_t(u[0]) | (uint32_t(u[1]) << 8) | (uint32_t(u[2]) << 16) | (uint32_t(u[3]) << 24);
}

// Transmitter types whose sources 4 and 5 are written by Fill as eight-byte integers in place of
// four-byte floats.
bool EightByteTotaliser(uint8_t type)
{
    return type == 13 || type == 14 || type == 59 || type == 60;
}

} // namespace

uint16_t TLoggerSimModel::CRC16(const QByteArray &aBytes)
{
    TCrc crc;
    crc.process_bytes(aBytes.constData(), size_t(aBytes.size()));
    return uint16_t(crc.checksum());
}

QByteArray TLoggerSimModel::MakeTlv(uint8_t aTag, const QByteArray &aValue)
{
    QByteArray tlv;
    tlv.append(char(aTag));
    AppendLE16(tlv, uint16_t(aValue.size()));
    return tlv + aValue;
}

// The length counts itself and the TLVs but not the CRC: a TLV of 4 bytes gives length 6 and a
// frame of 8. The CRC covers the length field as well, so it has to be taken after both are in
// place.
QByteArray TLoggerSimModel::MakeFrame(const QByteArray &aTlvs)
{
    QByteArray frame;
    AppendLE16(frame, uint16_t(2 + aTlvs.size()));
    frame += aTlvs;
    AppendLE16(frame, CRC16(frame));
    return frame;
}

// Any address inside a page selects it, and addresses past the end wrap: 0x2000105 becomes 0x105
// and lands in page 1. A second write to the same page replaces it whole.
void TLoggerSimModel::SetPage(uint32_t aAddress, const QByteArray &aBytes)
{
    QByteArray page = aBytes.left(PageSize);
    page.append(QByteArray(PageSize - page.size(), char(0xFF)));
    FPages.insert((aAddress % MemorySize) / PageSize, page);
}

QByteArray TLoggerSimModel::Page(uint32_t aAddress) const
{
    return FPages.value((aAddress % MemorySize) / PageSize, QByteArray(PageSize, char(0xFF)));
}

// Clears the contents and the positions only; identity, transmitter info, status words and
// HighestAddress stay.
void TLoggerSimModel::Erase()
{
    FPages.clear();
    FState.ReadAddress = FState.WriteAddress = FState.PrevStartAddress = FState.PrevEndAddress = 0;
    FState.OverRun = false;
}

void TLoggerSimModel::Fill(const TFill &aFill)
{
    const bool wide = EightByteTotaliser(FState.TransmitterType);
    uint32_t address = aFill.Address - aFill.Address % PageSize;
    QByteArray page;
    // Closes the page under construction and moves on by one page, wrapping at the end of memory.
    // An empty page is skipped, so a fill without samples writes nothing.
    auto flush = [&] {
        if (page.isEmpty())
            return;
        // The count covers the head record and this byte itself, so it can only be set once the
        // page is complete.
        page[0] = char(page.size());
        SetPage(address, page);
        address = (address + PageSize) % MemorySize;
        page.clear();
    };
    for (uint32_t n = 0; n < aFill.Count; ++n) {
        const uint32_t time = aFill.StartTime + n * aFill.Interval;
        QByteArray body;
        AppendBE(body, time, 4);
        for (int s = 0; s < 7; ++s) {
            if (!((aFill.Sources >> s) & 1))
                continue;
            const double value = aFill.Values[s] + aFill.Steps[s] * n;
            // Wide totalisers hold thousandths: 1.5 is stored as 1500. Negative values are held at
            // 0 because the field is unsigned.
            if ((s == 4 || s == 5) && wide) {
                AppendBE(body, uint64_t(std::llround(std::max(0.0, value) * 1000.0)), 8);
            } else {
                AppendBE(body, std::bit_cast<uint32_t>(float(value)), 4);
            }
            body.append(char(aFill.Units[s]));
        }
        if (aFill.Sources & 0x80)
            AppendBE(body, aFill.ErrorBits, 2);
        // Each record is a type byte, a length byte and the body. The largest body, with all
        // sources, wide totalisers and error bits, is 4 + 25 + 18 + 2 = 49 bytes, so one length
        // byte is enough.
        QByteArray record;
        record.append(char(0x20));
        record.append(char(body.size()));
        record += body;
        // Records are not split across pages. With one four-byte source a record takes 11 bytes:
        // 22 of them after the 8-byte head make 250, and the 23rd opens the next page. This must
        // come before the head is written, so that the new head carries the time of the record
        // that did not fit.
        if (!page.isEmpty() && page.size() + record.size() > PageSize)
            flush();
        if (page.isEmpty()) {
            page.append(char(0)); // fill count, set on flush
            page.append(char(0x10));
            page.append(char(5));
            AppendBE(page, time, 4);
            page.append(char(aFill.Sources));
        }
        page += record;
    }
    flush();
    // The address now points to the page after the last one written, even if that one is only
    // partly filled.
    FState.WriteAddress = address;
}

QByteArray TLoggerSimModel::Answer(const QByteArray &aRequest)
{
    // Reset first, so a refused request leaves -1 and not the command before it.
    FLastCommand = -1;
    // Two bytes of length, a tag, two bytes of size and the CRC make 7; this keeps the fixed
    // indexes below inside the array.
    if (aRequest.size() < 7)
        return QByteArray();
    const int length = uint8_t(aRequest[0]) | (uint8_t(aRequest[1]) << 8);
    if (length + 2 != aRequest.size())
        return QByteArray();
    const uint16_t crc = uint16_t(uint8_t(aRequest[length]) | (uint8_t(aRequest[length + 1]) << 8));
    if (crc != CRC16(aRequest.left(length)))
        return QByteArray();
    const uint8_t tag = uint8_t(aRequest[2]);
    const int n = uint8_t(aRequest[3]) | (uint8_t(aRequest[4]) << 8);
    // A request holds exactly one TLV, which must fill the frame up to the CRC.
    if (5 + n != length)
        return QByteArray();
    const QByteArray v = aRequest.mid(5, n);
    QByteArray tlvs;
    if (tag == '0' && n >= 1) {
        switch (v[0]) {
        case 'H':
            FLastCommand = 1;
            tlvs = MakeTlv('H', FState.TypeCode.toLatin1()) + MakeTlv('I', FState.SerialNumber.toLatin1());
            break;
        case 'B': {
            FLastCommand = 5;
            QByteArray b;
            // Version 107 gives 0x010107: 107 / 100 = 1 in the second byte and 7 in the lowest.
            const uint32_t sw = 0x010000u | ((FState.SoftwareVersion / 100) << 8) | (FState.SoftwareVersion % 100);
            AppendLE32(b, sw);
            AppendLE32(b, FState.HardwareVersion);
            tlvs = MakeTlv('B', b);
            break;
        }
        case 'E': {
            FLastCommand = 10;
            QByteArray e;
            e.append(char(FState.TransmitterType));
            for (uint8_t c : FState.ClassCodes)
                e.append(char(c));
            AppendLE32(e, FState.ReadAddress);
            AppendLE32(e, FState.WriteAddress);
            AppendLE32(e, FState.PrevStartAddress);
            AppendLE32(e, FState.PrevEndAddress);
            AppendLE32(e, FState.HighestAddress);
            e.append(char(FState.OverRun ? 1 : 0));
            e.append(char(FState.P011));
            QByteArray t;
            AppendLE16(t, FState.ComStatus);
            AppendLE16(t, FState.ErrorWord);
            AppendLE32(t, FState.StatusWord);
            tlvs = MakeTlv('E', e) + MakeTlv('T', t);
            break;
        }
        case 0x40: FLastCommand = 18; tlvs = MakeTlv('0', QByteArray(1, char(0x40))); break;
        case 'A': FLastCommand = 19; tlvs = MakeTlv('0', QByteArray(1, 'A')); break;
        case 'F': FLastCommand = 20; Erase(); tlvs = MakeTlv('0', QByteArray(1, 'F')); break;
        case 'C': FLastCommand = 21; tlvs = MakeTlv('0', QByteArray(1, 'C')); break;
        default: return QByteArray();
        }
    } else if (tag == '1' && n == 5) {
        const uint32_t address = LE32(v.constData());
        if (v[4] == 0) {
            FLastCommand = 28;
            tlvs = MakeTlv('1', Page(address));
        } else {
            FLastCommand = 30;
            // The address may lie anywhere in the sector; it is rounded down to 4096 and the 16
            // pages from there are joined, unwritten ones as 0xFF.
            const uint32_t start = address - address % SectorSize;
            QByteArray sector;
            for (int i = 0; i < SectorSize / PageSize; ++i)
                sector += Page(start + uint32_t(i * PageSize));
            // The fragments are finished frames already, so they must bypass the MakeFrame at the
            // end.
            if (FragmentSize > 0)
                return FragmentSector(sector);
            tlvs = MakeTlv('1', sector);
        }
    } else if (tag == '2' && n == 12) {
        FLastCommand = 29;
        FState.ReadAddress = LE32(v.constData());
        FState.PrevStartAddress = LE32(v.constData() + 4);
        FState.PrevEndAddress = LE32(v.constData() + 8);
        tlvs = MakeTlv('2', v);
    } else if (tag == 0x80 && n == 1 && v[0] == 'Q') {
        FLastCommand = 80;
        QByteArray q;
        for (uint8_t b : FState.LongAddress)
            q.append(char(b));
        tlvs = MakeTlv('Q', q);
    } else {
        return QByteArray();
    }
    return MakeFrame(tlvs);
}

QByteArray TLoggerSimModel::FragmentSector(const QByteArray &aSector) const
{
    // Rounds up, and needs FragmentSize above 0. With 1000 a sector gives (4096 + 999) / 1000 = 5
    // fragments, the last of 96 bytes, and each header carries 4 as the last index.
    const int count = int((aSector.size() + FragmentSize - 1) / FragmentSize);
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray header;
        header.append(char(count - 1)); // index of the last fragment
        header.append(char(0));
        header.append(char(i));
        out += MakeFrame(MakeTlv('~', header) + MakeTlv('G', aSector.mid(i * FragmentSize, FragmentSize)));
    }
    return out;
}

QByteArray TLoggerSimModel::Feed(const QByteArray &aBytes)
{
    FPending += aBytes;
    QByteArray out;
    while (FPending.size() >= 2) {
        const int length = uint8_t(FPending[0]) | (uint8_t(FPending[1]) << 8);
        // The shortest request has one value byte: 2 + 3 + 1 = 6. The longest, tag '2', has
        // twelve: 2 + 3 + 12 = 17. Other lengths drop a single byte, so the parser finds the next
        // frame after noise.
        if (length < 6 || length > 17) {
            FPending.remove(0, 1); // not the start of a request
            continue;
        }
        // The rest of the frame is still to come; the bytes wait in FPending for the next call.
        if (FPending.size() < length + 2)
            break;
        out += Answer(FPending.left(length + 2));
        FPending.remove(0, length + 2);
    }
    return out;
}
