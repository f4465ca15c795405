#pragma once

// Field lengths and text shaping of the identification texts the generic engine
// reads and writes (tag, descriptor, message, long tag); shared by its command units.

#include "HARTEncoding.h"

#include <QByteArray>
#include <QString>

namespace hartgenerictexts {

constexpr int TagLength = 8;
constexpr int DescriptorLength = 16;
constexpr int MessageLength = 32;
constexpr int LongTagLength = 32;

inline QString TrimRightSpaces(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

// Cut or padded with blanks to the field length, then packed (3 bytes per 4 characters).
inline QByteArray PackField(const QString &text, int length)
{
    return PackASCIIStrToBytes(text.leftJustified(length, QLatin1Char(' '), true));
}

// One byte per character (its low byte), cut or padded with NUL to 32 bytes.
inline QByteArray LongTagBytes(const QString &longTag)
{
    QByteArray bytes(LongTagLength, '\0');
    const QString s = longTag.left(LongTagLength);
    for (qsizetype i = 0; i < s.size(); ++i)
        bytes[i] = char(s.at(i).unicode() & 0xFF);
    return bytes;
}

} // namespace hartgenerictexts
