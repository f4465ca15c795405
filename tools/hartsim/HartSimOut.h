#pragma once

#include "HARTEncoding.h"

#include <QByteArray>
#include <QtEndian>
#include <bit>
#include <cstdint>

// Reply data of a simulated command: most significant byte first, and the ...LE
// writers least significant byte first for the maker replies that carry such bodies.
struct THartSimOut
{
    QByteArray B;
    THartSimOut &U8(uint8_t v) { B.append(char(v)); return *this; }
    THartSimOut &U16(uint16_t v) { uint8_t t[2]; WriteBE16(t, v); return Raw(t, 2); }
    THartSimOut &U24(uint32_t v) { uint8_t t[3]; WriteBE24(t, v); return Raw(t, 3); }
    THartSimOut &U32(uint32_t v) { uint8_t t[4]; WriteBE32(t, v); return Raw(t, 4); }
    THartSimOut &U64(uint64_t v) { uint8_t t[8]; WriteBE64(t, v); return Raw(t, 8); }
    THartSimOut &F(float v) { uint8_t t[4]; WriteFloat(t, v); return Raw(t, 4); }
    THartSimOut &U16LE(uint16_t v) { return LE(v, 2); }
    THartSimOut &U24LE(uint32_t v) { return LE(v & 0xFFFFFFu, 3); }
    THartSimOut &U32LE(uint32_t v) { return LE(v, 4); }
    THartSimOut &U64LE(uint64_t v) { return LE(v, 8); }
    THartSimOut &FLE(float v) { return LE(std::bit_cast<uint32_t>(v), 4); }
    THartSimOut &Raw(const uint8_t *p, int n) { B.append(reinterpret_cast<const char *>(p), n); return *this; }
    THartSimOut &Bytes(const QByteArray &b) { B.append(b); return *this; }

private:
    // The low n bytes of v, least significant first.
    THartSimOut &LE(uint64_t v, int n)
    {
        uint8_t t[8];
        qToLittleEndian<quint64>(v, t);
        return Raw(t, n);
    }
};
