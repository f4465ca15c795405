/*
 * Checks the conversions between HART bytes and C++ values in both directions: big-endian integers
 * and floats, four-digit BCD, packed ASCII text and the names of unit codes. Most tests run a
 * table of cases and print the failing case with the message. Besides the ordinary values they fix
 * what happens at the edges, such as NaN, surplus digits, incomplete groups and characters outside
 * the set.
 */
#include "HARTEncoding.h"
#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace harttest;

TEST(HARTEncoding, IntegersAreReadMostSignificantFirst)
{
    const QByteArray b = bytes("12 34 56 78 9A BC DE F0");
    EXPECT_EQ(Swap(data(b)), 0x1234);
    // Both bytes are read as a signed number. The temporary array lives to the end of the
    // statement, so its pointer can be used here but must not be stored.
    EXPECT_EQ(SwapInt(data(bytes("FF FE"))), -2);
    EXPECT_EQ(Swap24(data(b)), 0x123456u);
    EXPECT_EQ(SwapLong(data(b)), 0x12345678u);
    EXPECT_EQ(SwapUInt64(data(b)), 0x123456789ABCDEF0ull);
    EXPECT_EQ(SwapES(data(bytes("00 01 80 02"))), 0x00018002u); // error word, then status word
}

TEST(HARTEncoding, WritersAreTheReadersInverse)
{
    uint8_t buf[8];
    EXPECT_EQ(WriteBE16(buf, 0xBEEF), 2);
    EXPECT_EQ(Swap(buf), 0xBEEF);
    // Three bytes hold 24 bits, so the top byte AA is dropped. Each writer returns the number of
    // bytes it wrote.
    EXPECT_EQ(WriteBE24(buf, 0xAA123456), 3);
    EXPECT_EQ(Swap24(buf), 0x123456u);
    EXPECT_EQ(WriteBE32(buf, 0xDEADBEEF), 4);
    EXPECT_EQ(SwapLong(buf), 0xDEADBEEFu);
    EXPECT_EQ(WriteBE64(buf, 0x0123456789ABCDEFull), 8);
    EXPECT_EQ(SwapUInt64(buf), 0x0123456789ABCDEFull);
    EXPECT_EQ(WriteFloat(buf, -2.5f), 4);
    EXPECT_EQ(SwapFloat(buf), -2.5f);
}

TEST(HARTEncoding, FloatsGuardNaNAndKeepInfinities)
{
    struct Case { const char *bytes; float value; bool nan, inf; };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"42 C8 00 00", 100.0f, false, false},
        {"3F 80 00 00", 1.0f, false, false},
        {"C0 20 00 00", -2.5f, false, false},
        {"00 00 00 01", std::numeric_limits<float>::denorm_min(), false, false},
        {"7F C0 00 00", 0.0f, true, false},
        {"FF FF FF FF", 0.0f, true, false},
        {"7F 80 00 01", 0.0f, true, false}, // signalling NaN
        {"7F 80 00 00", inf, false, true},
        {"FF 80 00 00", -inf, false, true},
    };
    for (const auto &c : cases) {
        const QByteArray b = bytes(c.bytes);
        // NaN is read as 0, which looks the same as a real zero; only IsNaNSwapFloat tells them
        // apart. Infinities pass through unchanged.
        EXPECT_EQ(SwapFloat(data(b)), c.value) << c.bytes;
        EXPECT_EQ(IsNaNSwapFloat(data(b)), c.nan) << c.bytes;
        EXPECT_EQ(IsInfiniteSwapFloat(data(b)), c.inf) << c.bytes;
    }
}

TEST(HARTEncoding, BCDKeepsFourDigits)
{
    // Each decimal digit takes four bits, so 907 becomes 0x0907. Of 12345 only the last four
    // digits fit, which leaves 0x2345.
    const struct { uint16_t value, bcd; } cases[] = {{0, 0x0000}, {907, 0x0907}, {1234, 0x1234}, {9999, 0x9999},
                                                     {12345, 0x2345}};
    for (const auto &c : cases) {
        EXPECT_EQ(WordToBCD16(c.value), c.bcd) << c.value;
    }
    bool ok = false;
    EXPECT_EQ(BCD16ToWord(0x0907, &ok), 907);
    EXPECT_TRUE(ok);
    // The digit A is not decimal, so the result is 0 and ok is false. Since 0 is also a valid
    // number, the flag has to be checked.
    EXPECT_EQ(BCD16ToWord(0x09A7, &ok), 0);
    EXPECT_FALSE(ok);
}

TEST(HARTEncoding, PackedASCIIPacksAndUnpacks)
{
    // Text is padded with spaces to a multiple of four and packed as six bits per character. "AB"
    // becomes the codes 1, 2, 32, 32, that is 000001 000010 100000 100000, or 04 28 20. Lower case
    // is packed as upper case, and the padding stays after unpacking.
    const struct { const char *text; const char *packed; const char *unpacked; } cases[] = {
        {"AB", "04 28 20", "AB  "},
        {"LT-101", "31 4B 71 C3 18 20", "LT-101  "},
        {"lt-101", "31 4B 71 C3 18 20", "LT-101  "},
        {"ABCD", "04 20 C4", "ABCD"},
        {"", "", ""},
        {"@", "02 08 20", "@   "},
    };
    for (const auto &c : cases) {
        const QByteArray packed = PackASCIIStrToBytes(QString::fromLatin1(c.text));
        EXPECT_EQ(hex(packed), QString::fromLatin1(c.packed)) << c.text;
        EXPECT_EQ(UnpackBytesToASCIIStr(packed), QString::fromLatin1(c.unpacked)) << c.text;
    }
}

TEST(HARTEncoding, PackedASCIIRoundTripsEveryCharacterOfTheSet)
{
    QString all;
    for (int c = 0; c < 64; ++c)
        all += PackedASCIIChar(uint8_t(c));
    EXPECT_EQ(all.left(4), QStringLiteral("@ABC"));
    EXPECT_EQ(all.mid(32, 4), QStringLiteral(" !\"#"));
    EXPECT_EQ(all.right(1), QStringLiteral("?"));
    EXPECT_TRUE(IsPackedASCIIStr(all));
    // The 64 characters fill sixteen whole groups, so no padding is added and the text returns
    // exactly.
    EXPECT_EQ(UnpackBytesToASCIIStr(PackASCIIStrToBytes(all)), all);
}

TEST(HARTEncoding, UnpackingAShortLastGroupReadsNoFurther)
{
    // Exactly 4 bytes on the heap: the second group must not read bytes 5 and 6.
    auto b = std::make_unique<uint8_t[]>(4);
    // "ABCDE" packs into 6 bytes, of which 4 are kept. The fourth, 0x16, holds E and the first two
    // bits of a space; with zeros for the rest, the group unpacks as E, a space and two '@'.
    const QByteArray packed = PackASCIIStrToBytes(QStringLiteral("ABCDE"));
    std::copy_n(data(packed), 4, b.get());
    // The missing bytes count as 0, which unpacks as '@'.
    EXPECT_EQ(UnpackBytesToASCIIStr(b.get(), 4), QStringLiteral("ABCDE @@"));
}

TEST(HARTEncoding, IsPackedASCIIStrAcceptsOnlyTheSet)
{
    // Lower-case letters pass because packing turns them into upper case. The characters just
    // outside the letters, such as the backquote and the brace, have no such counterpart and are
    // refused.
    const struct { const char16_t *text; bool packed; } cases[] = {
        {u"TAG?", true}, {u"A,B", true}, {u"it's", true}, {u"\"Q\"", true}, {u"lower case", true},
        {u"", true}, {u"[_]^\\", true}, {u"a`b", false}, {u"{", false}, {u"~", false}, {u"\t", false},
        {u"\u00e9", false}, {u"\x7f", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsPackedASCIIStr(QString::fromUtf16(c.text)), c.packed) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(HARTEncoding, UnitNames)
{
    // A code without a name gives an empty string. Codes 156 and 244 share "dB", so a name does
    // not lead back to one code.
    const struct { uint8_t code; const char *name; } cases[] = {
        {45, "m"}, {32, "degC"}, {39, "mA"}, {57, "%"}, {236, "hL"}, {156, "dB"}, {244, "dB"},
        {0, ""}, {1, ""}, {54, ""}, {255, ""}, {250, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetHARTUnitStrByCode(c.code), QString::fromLatin1(c.name)) << int(c.code);
    }
}
