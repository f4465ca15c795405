#pragma once

#include "HARTEncoding.h"

#include <QByteArray>
#include <cstdint>

// Reply data of a simulated command, most significant byte first.
struct THartSimOut
{
    QByteArray B;
    THartSimOut &U8(uint8_t v) { B.append(char(v)); return *this; }
    THartSimOut &U16(uint16_t v) { uint8_t t[2]; WriteBE16(t, v); return Raw(t, 2); }
    THartSimOut &U24(uint32_t v) { uint8_t t[3]; WriteBE24(t, v); return Raw(t, 3); }
    THartSimOut &U32(uint32_t v) { uint8_t t[4]; WriteBE32(t, v); return Raw(t, 4); }
    THartSimOut &F(float v) { uint8_t t[4]; WriteFloat(t, v); return Raw(t, 4); }
    THartSimOut &Raw(const uint8_t *p, int n) { B.append(reinterpret_cast<const char *>(p), n); return *this; }
    THartSimOut &Bytes(const QByteArray &b) { B.append(b); return *this; }
};
