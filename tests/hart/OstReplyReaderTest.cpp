// The bounds-checked reader of maker reply data: every width and byte order reads up to
// the last byte of the count and refuses a field one byte further.

#include "HARTEncoding.h"
#include "OstReplyReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Bytes 0x01, 0x02, ... 0x10.
const QByteArray OstReplyBytes = QByteArray::fromHex("0102030405060708090A0B0C0D0E0F10");

// The count is passed apart from the array's size, so a test can give the reader fewer bytes than
// the buffer really holds. The callers keep the array alive and unchanged while they read.
TOstReplyReader OstReplyOver(const QByteArray &bytes, int count)
{
    return TOstReplyReader(reinterpret_cast<const uint8_t *>(bytes.constData()), count);
}

} // namespace

// Each case goes through three reads: the field that ends on the last byte, the same field with
// the count cut by one, and a field at offset -1. Only the first may give a value.
TEST(OstReplyReader, EveryWidthAndOrderReadsToTheLastByteAndRefusesOneBeyond)
{
    struct TCase
    {
        const char *Name;
        int Width;
        // The field at the offset, as a number; nothing when refused.
        std::function<std::optional<double>(const TOstReplyReader &, int)> Read;
        double AtTheEnd; // the value of the field ending at byte 0x10
    };
    // Turns an optional of whatever type the reader returns into an optional double, so one column
    // can hold the expected value of every width. The 64-bit values round the same way on both
    // sides, so they are compared at double precision.
    const auto as = [](auto v) { return v ? std::optional<double>(double(*v)) : std::nullopt; };
    // The expected values follow from the last bytes of the buffer: three bytes 0E 0F 10 give
    // 0x0E0F10 high byte first and 0x100F0E low byte first. SwapFloat takes the high byte first,
    // so the FloatLE row hands it the four bytes reversed.
    const TCase cases[] = {
        {"U8", 1, [&](const TOstReplyReader &r, int o) { return as(r.U8(o)); }, 0x10},
        {"U16", 2, [&](const TOstReplyReader &r, int o) { return as(r.U16(o)); }, 0x0F10},
        {"U16LE", 2, [&](const TOstReplyReader &r, int o) { return as(r.U16LE(o)); }, 0x100F},
        {"U24", 3, [&](const TOstReplyReader &r, int o) { return as(r.U24(o)); }, 0x0E0F10},
        {"U24LE", 3, [&](const TOstReplyReader &r, int o) { return as(r.U24LE(o)); }, 0x100F0E},
        {"U32", 4, [&](const TOstReplyReader &r, int o) { return as(r.U32(o)); }, 0x0D0E0F10},
        {"U32LE", 4, [&](const TOstReplyReader &r, int o) { return as(r.U32LE(o)); }, 0x100F0E0D},
        {"UInt 3", 3, [&](const TOstReplyReader &r, int o) { return as(r.UInt(o, 3)); }, 0x0E0F10},
        {"IntLE 1", 1, [&](const TOstReplyReader &r, int o) { return as(r.IntLE(o, 1)); }, 0x10},
        {"U64", 8, [&](const TOstReplyReader &r, int o) { return as(r.U64(o)); }, double(0x090A0B0C0D0E0F10ULL)},
        {"U64LE", 8, [&](const TOstReplyReader &r, int o) { return as(r.U64LE(o)); }, double(0x100F0E0D0C0B0A09ULL)},
        {"I64", 8, [&](const TOstReplyReader &r, int o) { return as(r.I64(o)); }, double(0x090A0B0C0D0E0F10LL)},
        {"Float", 4, [&](const TOstReplyReader &r, int o) { return as(r.Float(o)); },
         double(SwapFloat(reinterpret_cast<const uint8_t *>("\x0D\x0E\x0F\x10")))},
        {"FloatLE", 4, [&](const TOstReplyReader &r, int o) { return as(r.FloatLE(o)); },
         double(SwapFloat(reinterpret_cast<const uint8_t *>("\x10\x0F\x0E\x0D")))},
        {"Bytes", 5, [&](const TOstReplyReader &r, int o) {
             // The last of the five bytes stands for the whole block. The cast to uint8_t keeps a
             // byte above 0x7F from turning negative where char is signed.
             const auto b = r.Bytes(o, 5);
             return b ? std::optional<double>(double(uint8_t(b->back()))) : std::nullopt;
         }, 0x10},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const int count = int(OstReplyBytes.size());
        const TOstReplyReader r = OstReplyOver(OstReplyBytes, count);
        // With 16 bytes and a width of 3 the offset is 13, so the field covers bytes 13 to 15.
        const std::optional<double> last = c.Read(r, count - c.Width);
        // An empty optional must not be dereferenced below, so a refusal ends the test here.
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(*last, c.AtTheEnd);
        // -1 means that no read was refused so far.
        EXPECT_EQ(r.RefusedOffset(), -1);
        // The buffer goes on, the count does not: one byte further is refused.
        const TOstReplyReader shorter = OstReplyOver(OstReplyBytes, count - 1);
        // With a count of 15 a four-byte field at offset 12 would need byte 15, while the last
        // index allowed is 14. The byte exists in the buffer, so the refusal can come only from
        // the count.
        EXPECT_FALSE(c.Read(shorter, count - c.Width).has_value());
        // The offset reported is where the refused field starts, 12 in that example, not the first
        // byte that was out of reach.
        EXPECT_EQ(shorter.RefusedOffset(), count - c.Width);
        EXPECT_FALSE(c.Read(r, -1).has_value());
    }
}

TEST(OstReplyReader, SignedReadsExtendTheSignOfTheirWidth)
{
    // Offsets 0 to 2 hold FF FE 80, offsets 3 to 9 hold FF, and offset 10 holds FE. The reads
    // below overlap on purpose of these bytes.
    const QByteArray bytes = QByteArray::fromHex("FFFE80FFFFFFFFFFFFFFFE");
    const TOstReplyReader r = OstReplyOver(bytes, int(bytes.size()));
    EXPECT_EQ(r.Int(0, 2), -2);
    // Low byte first, FF FE is 0xFEFF, which is -257 as a signed 16-bit number.
    EXPECT_EQ(r.IntLE(0, 2), int16_t(0xFEFF));
    EXPECT_EQ(r.Int(2, 1), -128);
    // Bytes FE 80 FF form the 24-bit value 0xFE80FF. Its top bit is set, so the upper byte fills
    // with ones and the result is -98049.
    EXPECT_EQ(r.Int(1, 3), int32_t(0xFFFE80FF));
    EXPECT_EQ(r.I64(3), int64_t(0xFFFFFFFFFFFFFFFEULL));
    // Five bytes would fit into the eleven available, so it is the width that is refused. The same
    // goes for a width of zero.
    EXPECT_FALSE(r.UInt(0, 5).has_value());
    EXPECT_FALSE(r.UInt(0, 0).has_value());
}

TEST(OstReplyReader, NaNIsReportedAsTheEngineTestsIt)
{
    // Three floats in a row: a NaN with the high byte first, the same NaN with the low byte first,
    // and 1.0 with the high byte first.
    const QByteArray bytes = QByteArray::fromHex("7FC000000000C07F3F800000");
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    const TOstReplyReader r = OstReplyOver(bytes, int(bytes.size()));
    // Makes sure the engine's own test takes this pattern for a NaN, otherwise the comparison
    // below could agree on false.
    ASSERT_TRUE(IsNaNSwapFloat(p));
    EXPECT_EQ(r.FloatIsNaN(0), IsNaNSwapFloat(p));
    EXPECT_EQ(r.Float(0), SwapFloat(p)); // a NaN reads 0, as the engine reads it
    EXPECT_EQ(r.FloatLEIsNaN(4), true);
    EXPECT_EQ(r.FloatLE(4), 0.0f);
    EXPECT_EQ(r.FloatIsNaN(8), false);
    EXPECT_EQ(r.Float(8), 1.0f);
    // The field would need bytes 9 to 12 of twelve. The answer is empty rather than false, so a
    // caller can tell a refused field from a number.
    EXPECT_FALSE(r.FloatIsNaN(9).has_value());
}

TEST(OstReplyReader, TextsReadInsideTheCountOnly)
{
    // Packed ASCII puts four characters into three bytes, so these eight characters take six bytes
    // and the next text starts at offset 6.
    QByteArray bytes = PackASCIIStrToBytes(QStringLiteral("LT-101  "));
    // Five characters and three zero bytes fill a field of eight, which brings the count to 14.
    // The expected text further down has no trace of the zeros.
    bytes += QByteArray("Tank\xE4", 5) + QByteArray(3, '\0');
    const int count = int(bytes.size());
    const TOstReplyReader r = OstReplyOver(bytes, count);
    EXPECT_EQ(r.PackedText(0, 6), QStringLiteral("LT-101  "));
    EXPECT_EQ(r.Latin1Text(6, 8), QString::fromLatin1("Tank\xE4"));
    // An empty field may start right at the end of the count; it gives an empty array, not a
    // refusal.
    EXPECT_EQ(r.Bytes(count, 0), QByteArray());
    // Offset 7 plus 8 is 15, one more than the count of 14.
    EXPECT_FALSE(r.Latin1Text(7, 8).has_value());
    EXPECT_FALSE(OstReplyOver(bytes, 5).PackedText(0, 6).has_value());
    // A null pointer is refused even though the count claims four bytes.
    EXPECT_FALSE(TOstReplyReader(nullptr, 4).U8(0).has_value());
}
