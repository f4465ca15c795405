#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ostream>

// Readable QString values in test failure messages.

namespace harttest {

// "FF 02 80" <-> bytes; blanks in the text are ignored.
inline QByteArray bytes(const char *hex) { return QByteArray::fromHex(QByteArray(hex)); }
inline QString hex(const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

// The frame bytes from the delimiter on, with the XOR checksum appended.
inline QByteArray withChecksum(const char *hexFromDelimiter)
{
    QByteArray b = bytes(hexFromDelimiter);
    uint8_t sum = 0;
    for (char c : b)
        sum ^= uint8_t(c);
    b.append(char(sum));
    return b;
}

inline const uint8_t *data(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

} // namespace harttest
