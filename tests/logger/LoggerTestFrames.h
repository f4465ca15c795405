/*
 * Assembles byte strings for tests, from single values up to whole messages. Tlv output is joined
 * and handed to Frame, which adds the length and the CRC; Head and Log records are joined and
 * handed to Page. Byte order differs by layer: lengths and CRC go low byte first, while record
 * times and floats go high byte first.
 */
#pragma once

#include "RQJ2xxxCommandEngine.h"

#include <QByteArray>
#include <cstdint>
#include <initializer_list>

// Reply frames and memory pages as a logger sends them.
namespace LoggerTestFrames {

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(uint8_t(v)));
    return bytes;
}

inline QByteArray Tlv(uint8_t tag, const QByteArray &value)
{
    QByteArray tlv;
    tlv.append(char(tag));
    tlv.append(char(value.size() & 0xFF));
    tlv.append(char((value.size() >> 8) & 0xFF));
    return tlv + value;
}

inline QByteArray Frame(const QByteArray &tlvs)
{
    // The length counts its own two bytes and the TLVs but not the CRC, so 5 bytes of TLVs give 7
    // and a frame of 9 bytes.
    const int length = 2 + int(tlvs.size());
    QByteArray frame;
    frame.append(char(length & 0xFF));
    frame.append(char((length >> 8) & 0xFF));
    frame += tlvs;
    const uint16_t crc = TRQJ2xxxCommandEngine::CRC16(reinterpret_cast<const uint8_t *>(frame.constData()),
                                                      int32_t(frame.size()));
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

inline QByteArray U32BE(uint32_t v)
{
    return Bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

inline QByteArray U32LE(uint32_t v)
{
    return Bytes({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

inline QByteArray F32BE(float f)
{
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof f);
    std::memcpy(&bits, &f, sizeof bits);
    return U32BE(bits);
}

inline QByteArray Head(uint32_t unixTime, uint8_t settings)
{
    return Bytes({0x10, 5}) + U32BE(unixTime) + Bytes({settings});
}

// A log record: type, LEN, time, then the given body.
inline QByteArray Log(uint32_t unixTime, const QByteArray &values)
{
    return Bytes({0x20, int(4 + values.size())}) + U32BE(unixTime) + values;
}

inline QByteArray Value(float f, uint8_t unit)
{
    return F32BE(f) + Bytes({unit});
}

// A 256-byte page: fill count, the records, zeros behind.
inline QByteArray Page(const QByteArray &records, int fill = -1)
{
    QByteArray page(256, '\0');
    // The count includes its own byte: one 7-byte Head gives 8. A fill of 0 or more is stored
    // instead, whatever the records hold.
    page[0] = char(fill < 0 ? 1 + records.size() : fill);
    page.replace(1, records.size(), records);
    return page.left(256);
}

} // namespace LoggerTestFrames
