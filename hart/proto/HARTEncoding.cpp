/*
 * Turns raw frame bytes into numbers and text and back, without keeping any state between calls.
 * The wider readers and writers are put together from the 16- and 32-bit ones, so the byte order
 * is decided in a few places. Floats travel as bit patterns through the 32-bit pair. Text goes
 * through a group step of 4 characters to 3 bytes, which the string functions repeat over their
 * input. No reader or writer checks a length: the buffer must hold the full width of the value.
 */
#include "HARTEncoding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

uint16_t Swap(const uint8_t *p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// The 16-bit pattern is reinterpreted as two's complement: FF FE reads as -2.
int16_t SwapInt(const uint8_t *p) { return static_cast<int16_t>(Swap(p)); }

uint32_t Swap24(const uint8_t *p)
{
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

uint32_t SwapLong(const uint8_t *p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The high half must be 64 bits wide before the shift, because shifting a 32-bit value by 32 is
// undefined.
uint64_t SwapUInt64(const uint8_t *p) { return (uint64_t(SwapLong(p)) << 32) | SwapLong(p + 4); }

uint32_t SwapES(const uint8_t *p) { return (uint32_t(Swap(p)) << 16) | Swap(p + 2); }

float SwapFloat(const uint8_t *p)
{
    const float value = std::bit_cast<float>(SwapLong(p));
    // The replaced NaN looks like a measured zero: 7F A0 00 00 and 00 00 00 00 both give 0.0. A
    // caller that must tell them apart asks IsNaNSwapFloat on the same bytes.
    return std::isnan(value) ? 0.0f : value;
}

bool IsNaNSwapFloat(const uint8_t *p) { return std::isnan(std::bit_cast<float>(SwapLong(p))); }

bool IsInfiniteSwapFloat(const uint8_t *p) { return std::isinf(std::bit_cast<float>(SwapLong(p))); }

int WriteBE16(uint8_t *dst, uint16_t value)
{
    dst[0] = uint8_t(value >> 8);
    dst[1] = uint8_t(value);
    return 2;
}

int WriteBE24(uint8_t *dst, uint32_t value)
{
    dst[0] = uint8_t(value >> 16);
    dst[1] = uint8_t(value >> 8);
    dst[2] = uint8_t(value);
    return 3;
}

int WriteBE32(uint8_t *dst, uint32_t value)
{
    // The casts cut the value into halves: 0x12345678 is written as 0x1234, then 0x5678 two bytes
    // further on.
    WriteBE16(dst, uint16_t(value >> 16));
    WriteBE16(dst + 2, uint16_t(value));
    return 4;
}

int WriteBE64(uint8_t *dst, uint64_t value)
{
    WriteBE32(dst, uint32_t(value >> 32));
    WriteBE32(dst + 4, uint32_t(value));
    return 8;
}

// Nothing is replaced here, unlike in SwapFloat: a NaN goes out with its own bit pattern.
int WriteFloat(uint8_t *dst, float value) { return WriteBE32(dst, std::bit_cast<uint32_t>(value)); }

uint16_t WordToBCD16(uint16_t value)
{
    uint16_t bcd = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        // Takes the decimal digits from the right, one nibble per pass. 12345 gives 5, 4, 3 and 2,
        // so the result is 0x2345 and the leading 1 is dropped.
        bcd |= uint16_t((value % 10) << shift);
        value /= 10;
    }
    return bcd;
}

uint16_t BCD16ToWord(uint16_t bcd, bool *ok)
{
    uint16_t value = 0;
    // Runs from the highest nibble down, so 0x1234 grows as 1, 12, 123, 1234. Four digits reach
    // 9999 at most, which fits the 16-bit result.
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (bcd >> shift) & 0x0F;
        if (digit > 9) {
            if (ok)
                *ok = false;
            // The same 0 comes from a valid 0x0000, so only ok separates the two cases.
            return 0;
        }
        value = uint16_t(value * 10 + digit);
    }
    if (ok)
        *ok = true;
    return value;
}

QChar PackedASCIIChar(uint8_t code)
{
    // Bits 6 and 7 are ignored, which keeps the result within the 64 characters. Code 0x01 becomes
    // 0x41 'A', and 0x31 stays '1'.
    code &= 0x3F;
    return QChar(code < 0x20 ? code + 0x40 : code);
}

namespace {
// Upper case of the ASCII letters only: the packed set has no other letters.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c; }
} // namespace

std::array<uint8_t, 3> PackASCIIGroup(const QString &group)
{
    uint8_t c[4];
    for (int i = 0; i < 4; ++i) {
        const char16_t ch = i < group.size() ? AsciiUpper(group.at(i).unicode()) : u' ';
        // Keeping 6 bits undoes the 0x40 offset of PackedASCIIChar: 'A' (0x41) becomes 0x01, while
        // '1' (0x31) keeps its code. Characters after the fourth are not looked at.
        c[i] = uint8_t(ch & 0x3F);
    }
    // The four codes are laid end to end, high bits first. "AB12" has the codes 01, 02, 31, 32
    // (hex) and packs to 04 2C 72.
    return {uint8_t(c[0] * 4 + c[1] / 16), uint8_t((c[1] * 16 + c[2] / 4) & 0xFF),
            uint8_t((c[2] * 64 + c[3]) & 0xFF)};
}

QByteArray PackASCIIStrToBytes(const QString &text)
{
    QByteArray out;
    // Rounds up to whole groups: 5 characters reserve (5 + 3) / 4 * 3 = 6 bytes. The last, shorter
    // group is filled with blanks by PackASCIIGroup.
    out.reserve((text.size() + 3) / 4 * 3);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const auto bytes = PackASCIIGroup(text.mid(i, 4));
        out.append(reinterpret_cast<const char *>(bytes.data()), 3);
    }
    return out;
}

QString UnpackASCIIGroup(const uint8_t *b)
{
    const uint8_t c0 = b[0] / 4;
    // The middle codes straddle two bytes, so each is joined from the low bits of one and the high
    // bits of the next. For 04 2C 72, c1 is 0 | 2 = 2 ('B') and c2 is 0x30 | 1 = 0x31 ('1').
    const uint8_t c1 = uint8_t(((b[0] * 16) & 0x30) | (b[1] / 16));
    const uint8_t c2 = uint8_t(((b[1] * 4) & 0x3C) | (b[2] / 64));
    const uint8_t c3 = b[2] & 0x3F;
    const QChar chars[4] = {PackedASCIIChar(c0), PackedASCIIChar(c1), PackedASCIIChar(c2), PackedASCIIChar(c3)};
    return QString(chars, 4);
}

QString UnpackBytesToASCIIStr(const uint8_t *bytes, int count)
{
    QString text;
    for (int offset = 0; offset < count; offset += 3) {
        uint8_t group[3] = {0, 0, 0};
        // Copies only what is left, so a count that is not a multiple of 3 reads nothing past the
        // end. With 4 bytes the second group is one byte and two zeros; zero codes unpack as '@',
        // and the text has 8 characters.
        std::memcpy(group, bytes + offset, size_t(std::min(3, count - offset)));
        text += UnpackASCIIGroup(group);
    }
    return text;
}

QString UnpackBytesToASCIIStr(const QByteArray &bytes)
{
    return UnpackBytesToASCIIStr(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()));
}

bool IsPackedASCIIStr(const QString &text)
{
    for (const QChar ch : text) {
        const char16_t c = AsciiUpper(ch.unicode());
        // After upper-casing, the set is one unbroken range of character codes. Lower-case letters
        // pass, while '{' (0x7B) or an accented letter fails.
        if (c < 0x20 || c > 0x5F)
            return false;
    }
    return true;
}

namespace {
// Name is read as Latin-1 by the lookup and must not be null; a code without a short name holds
// "".
struct TUnitName
{
    uint8_t Code;
    const char *Name;
};

// Searched in order; codes listed without a name are known but have no short name.
const TUnitName HARTUnitNames[] = {
    {1, ""}, {2, ""}, {3, "ftH2O"}, {4, "mmH2O"}, {5, "Hgmm"}, {6, "psi"}, {7, "Bar"}, {8, "mBar"},
    {9, ""}, {10, ""}, {11, "Pa"}, {12, "kPa"}, {13, ""}, {14, ""}, {15, "cuft/min"},
    {16, "gal/min"}, {17, "liter/min"}, {18, "gal/min"}, {19, "CuMtr/hour"}, {20, "ft/s"},
    {21, "m/s"}, {22, "gal/s"}, {23, ""}, {24, "liter/s"}, {25, ""}, {26, "cuft/sec"},
    {27, "cuft/day"}, {28, "CuMtr/sec"}, {29, "CuMtr/day"}, {30, "gal/hour"}, {31, "gal/day"},
    {32, "degC"}, {33, "degF"}, {34, "degR"}, {35, "gradK"}, {36, "mV"}, {37, "Ohm"}, {38, "Hz"},
    {39, "mA"}, {40, "gal"}, {41, "liter"}, {42, "gal"}, {43, "CuMtr"}, {44, "ft"}, {45, "m"},
    {46, "bbl"}, {47, "inch"}, {48, "cm"}, {49, "mm"}, {50, "min"}, {51, "sec"}, {52, "hour"},
    {53, "day"}, {54, ""}, {55, ""}, {56, ""}, {57, "%"}, {58, "V"}, {59, "pH"}, {60, "gram"},
    {61, "kg"}, {62, "t"}, {63, "lb"}, {64, "t"}, {65, "t"}, {66, "mSiemen"}, {67, "uSiemen"},
    {70, ""}, {71, ""}, {72, ""}, {73, ""}, {74, ""}, {75, ""}, {76, ""}, {77, "t/min"},
    {78, "t/hour"}, {79, "t/day"}, {80, "lb/sec"}, {81, "lb/min"}, {82, "lb/hour"}, {83, "lb/day"},
    {84, "t/min"}, {85, "t/hour"}, {86, "t/day"}, {87, "t/hour"}, {88, "t/day"}, {89, ""},
    {90, ""}, {91, "g/cm3"}, {92, "kg/CuMtr"}, {93, ""}, {94, ""}, {95, ""}, {96, ""}, {97, ""},
    {98, ""}, {99, ""}, {100, ""}, {101, ""}, {102, ""}, {103, ""}, {104, ""}, {105, ""},
    {106, ""}, {107, ""}, {108, ""}, {109, ""}, {110, ""}, {111, ""}, {112, "CuFt"}, {113, ""},
    {120, "m/h"}, {130, ""}, {131, "CuMtr/min"}, {132, ""}, {133, ""}, {134, ""}, {135, ""},
    {136, ""}, {137, ""}, {138, "liter/hour"}, {139, "ppm"}, {150, ""}, {151, ""}, {152, ""},
    {153, ""}, {160, ""}, {235, ""}, {236, "hL"}, {237, ""}, {238, "InH2O"}, {239, "mmH2O"},
    {240, "liter/day"}, {241, ""}, {242, "ms"}, {243, "ft/h"}, {244, "dB"}, {245, ""}, {246, ""},
    {156, "dB"},
};
// Stops the build when a row is added or lost unnoticed; change the number together with the
// table.
static_assert(std::size(HARTUnitNames) == 140);
} // namespace

QString GetHARTUnitStrByCode(uint8_t code)
{
    for (const auto &u : HARTUnitNames)
        if (u.Code == code)
            return QString::fromLatin1(u.Name);
    // An unlisted code and a listed one without a name both satisfy isEmpty(), so the caller
    // cannot tell them apart that way.
    return QString();
}
