#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// Value encodings of the HART wire: big-endian integers and IEEE singles, BCD,
// packed ASCII, and the short names of HART unit codes.
//
// Readers take a pointer to the first byte of the value as it lies in the frame;
// the caller has checked that the bytes were received.

// --- readers (most significant byte first) ---
uint16_t Swap(const uint8_t *p);
int16_t SwapInt(const uint8_t *p);
uint32_t SwapLong(const uint8_t *p);
uint64_t SwapUInt64(const uint8_t *p);
uint32_t Swap24(const uint8_t *p); // the low 24 bits of a 3-byte value
// Two consecutive 16-bit words (error word, status word), each big-endian, the first
// word in the high half of the result.
uint32_t SwapES(const uint8_t *p);
// IEEE single from 4 bytes; a NaN gives 0.0, infinities are returned as they are.
float SwapFloat(const uint8_t *p);
bool IsNaNSwapFloat(const uint8_t *p);
bool IsInfiniteSwapFloat(const uint8_t *p);

// --- writers (most significant byte first); each answers the number of bytes written ---
int WriteBE16(uint8_t *dst, uint16_t value);
int WriteBE24(uint8_t *dst, uint32_t value); // low 24 bits
int WriteBE32(uint8_t *dst, uint32_t value);
int WriteBE64(uint8_t *dst, uint64_t value);
int WriteFloat(uint8_t *dst, float value); // the IEEE 754 single bit pattern

// --- BCD ---
// 907 -> 0x0907: the least significant decimal digit in the lowest 4 bits; a fifth digit is lost.
uint16_t WordToBCD16(uint16_t value);
// The reverse; a nibble above 9 makes the value invalid (ok = false, result 0).
uint16_t BCD16ToWord(uint16_t bcd, bool *ok = nullptr);

// --- packed ASCII: 4 characters of 6 bits in 3 bytes ---
// The 64 characters are '@'..'_' for codes 0x00..0x1F and ' '..'?' for codes 0x20..0x3F.
QChar PackedASCIIChar(uint8_t code);
// Pads the group with blanks to 4 characters and upper-cases it; a character outside the
// set is packed by the low 6 bits of its code.
std::array<uint8_t, 3> PackASCIIGroup(const QString &group);
// Groups of 4 characters from the start, 3 bytes each (empty text: no bytes).
QByteArray PackASCIIStrToBytes(const QString &text);
QString UnpackASCIIGroup(const uint8_t *bytes);
// 4 characters for each 3 bytes; a short last group reads its missing bytes as 0.
QString UnpackBytesToASCIIStr(const uint8_t *bytes, int count);
QString UnpackBytesToASCIIStr(const QByteArray &bytes);
// True when every character, upper-cased, is in the packed-ASCII set (empty text too).
bool IsPackedASCIIStr(const QString &text);

// --- unit names ---
// Short name of a HART unit code; empty for an unnamed or unknown code.
QString GetHARTUnitStrByCode(uint8_t code);
