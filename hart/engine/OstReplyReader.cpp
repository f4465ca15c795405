/*
 * Decodes integers, singles, text and raw bytes out of a byte buffer that belongs to the caller.
 * Reads reach the buffer through Field, which gives a pointer into it or notes the offset and
 * gives null, so a refused read ends as an empty optional. Integers are put together by Number and
 * Compose, then narrowed or sign-extended by thin wrappers, while singles go to SwapFloat and
 * IsNaNSwapFloat. The reader keeps only the pointer, so the buffer must outlive it.
 */
#include "OstReplyReader.h"

#include "HARTEncoding.h"

#include <algorithm>
#include <array>

namespace {

// The 4 bytes of a least-significant-first single in wire order.
std::array<uint8_t, 4> OstReplyReaderWireOrder(const uint8_t *p)
{
    // The engine's float calls take the most significant byte first, so 00 00 80 3F is turned into
    // 3F 80 00 00, the single 1.0.
    return {p[3], p[2], p[1], p[0]};
}

} // namespace

// Null data or a negative count becomes a count of 0, which makes every later read of one or more
// bytes a refusal.
TOstReplyReader::TOstReplyReader(const uint8_t *aData, int aCount) : FData(aData), FCount(aData ? std::max(aCount, 0) : 0)
{
}

bool TOstReplyReader::Has(int aOffset, int aBytes) const
{
    // The sum is taken in 64 bits because an int sum near INT_MAX would overflow. With a count of
    // 6, two bytes at 5 fail (7 > 6) and zero bytes at 6 pass.
    return aOffset >= 0 && aBytes >= 0 && int64_t(aOffset) + aBytes <= FCount;
}

const uint8_t *TOstReplyReader::Field(int aOffset, int aBytes) const
{
    // Zero bytes are refused here although Has accepts them, so a non-null result has at least one
    // readable byte behind it.
    if (Has(aOffset, aBytes) && aBytes > 0)
        return FData + aOffset;
    Refuse(aOffset);
    return nullptr;
}

void TOstReplyReader::Refuse(int aOffset) const
{
    // Later refusals leave the first offset in place; the member is mutable so that const reads
    // can note it.
    if (FRefusedOffset < 0)
        FRefusedOffset = aOffset;
}

uint64_t TOstReplyReader::Compose(const uint8_t *p, int aBytes, bool aLittleEndian)
{
    uint64_t v = 0;
    // Takes the most significant byte first in either order: 12 34 gives 0x1234, and with
    // aLittleEndian the index runs 1, 0 and gives 0x3412.
    for (int i = 0; i < aBytes; ++i)
        v = (v << 8) | p[aLittleEndian ? aBytes - 1 - i : i];
    return v;
}

std::optional<uint64_t> TOstReplyReader::Number(int aOffset, int aBytes, bool aLittleEndian) const
{
    const uint8_t *p = Field(aOffset, aBytes);
    if (!p)
        return std::nullopt;
    return Compose(p, aBytes, aLittleEndian);
}

std::optional<uint32_t> TOstReplyReader::UInt(int aOffset, int aBytes) const
{
    // Checked before reading, since the cast below would silently drop the upper bytes of a wider
    // field.
    if (aBytes < 1 || aBytes > 4) {
        Refuse(aOffset);
        return std::nullopt;
    }
    const auto v = Number(aOffset, aBytes, false);
    return v ? std::optional<uint32_t>(uint32_t(*v)) : std::nullopt;
}

std::optional<uint32_t> TOstReplyReader::UIntLE(int aOffset, int aBytes) const
{
    if (aBytes < 1 || aBytes > 4) {
        Refuse(aOffset);
        return std::nullopt;
    }
    const auto v = Number(aOffset, aBytes, true);
    return v ? std::optional<uint32_t>(uint32_t(*v)) : std::nullopt;
}

namespace {

std::optional<int32_t> OstReplyReaderSigned(std::optional<uint32_t> v, int aBytes)
{
    if (!v)
        return std::nullopt;
    // Moves the field's sign bit up to bit 31, and the signed shift back copies it down: one byte
    // FE gives 0xFE000000, then -2. The empty check above must come first, as a refused width of 0
    // would make this a shift by 32.
    const int shift = 32 - 8 * aBytes;
    return int32_t(*v << shift) >> shift;
}

} // namespace

std::optional<int32_t> TOstReplyReader::Int(int aOffset, int aBytes) const
{
    return OstReplyReaderSigned(UInt(aOffset, aBytes), aBytes);
}

std::optional<int32_t> TOstReplyReader::IntLE(int aOffset, int aBytes) const
{
    return OstReplyReaderSigned(UIntLE(aOffset, aBytes), aBytes);
}

std::optional<uint8_t> TOstReplyReader::U8(int aOffset) const
{
    const auto v = UInt(aOffset, 1);
    return v ? std::optional<uint8_t>(uint8_t(*v)) : std::nullopt;
}

std::optional<uint16_t> TOstReplyReader::U16(int aOffset) const
{
    const auto v = UInt(aOffset, 2);
    return v ? std::optional<uint16_t>(uint16_t(*v)) : std::nullopt;
}

std::optional<uint16_t> TOstReplyReader::U16LE(int aOffset) const
{
    const auto v = UIntLE(aOffset, 2);
    return v ? std::optional<uint16_t>(uint16_t(*v)) : std::nullopt;
}

std::optional<uint32_t> TOstReplyReader::U24(int aOffset) const { return UInt(aOffset, 3); }
std::optional<uint32_t> TOstReplyReader::U24LE(int aOffset) const { return UIntLE(aOffset, 3); }
std::optional<uint32_t> TOstReplyReader::U32(int aOffset) const { return UInt(aOffset, 4); }
std::optional<uint32_t> TOstReplyReader::U32LE(int aOffset) const { return UIntLE(aOffset, 4); }
std::optional<uint64_t> TOstReplyReader::U64(int aOffset) const { return Number(aOffset, 8, false); }
std::optional<uint64_t> TOstReplyReader::U64LE(int aOffset) const { return Number(aOffset, 8, true); }

std::optional<int64_t> TOstReplyReader::I64(int aOffset) const
{
    // Same 64 bits taken as two's complement, so eight FF bytes read as -1.
    const auto v = U64(aOffset);
    return v ? std::optional<int64_t>(int64_t(*v)) : std::nullopt;
}

std::optional<int64_t> TOstReplyReader::I64LE(int aOffset) const
{
    const auto v = U64LE(aOffset);
    return v ? std::optional<int64_t>(int64_t(*v)) : std::nullopt;
}

std::optional<float> TOstReplyReader::Float(int aOffset) const
{
    const uint8_t *p = Field(aOffset, 4);
    return p ? std::optional<float>(SwapFloat(p)) : std::nullopt;
}

std::optional<float> TOstReplyReader::FloatLE(int aOffset) const
{
    const uint8_t *p = Field(aOffset, 4);
    return p ? std::optional<float>(SwapFloat(OstReplyReaderWireOrder(p).data())) : std::nullopt;
}

std::optional<bool> TOstReplyReader::FloatIsNaN(int aOffset) const
{
    const uint8_t *p = Field(aOffset, 4);
    return p ? std::optional<bool>(IsNaNSwapFloat(p)) : std::nullopt;
}

std::optional<bool> TOstReplyReader::FloatLEIsNaN(int aOffset) const
{
    const uint8_t *p = Field(aOffset, 4);
    return p ? std::optional<bool>(IsNaNSwapFloat(OstReplyReaderWireOrder(p).data())) : std::nullopt;
}

std::optional<QString> TOstReplyReader::PackedText(int aOffset, int aBytes) const
{
    const auto bytes = Bytes(aOffset, aBytes);
    return bytes ? std::optional<QString>(UnpackBytesToASCIIStr(*bytes)) : std::nullopt;
}

std::optional<QString> TOstReplyReader::Latin1Text(int aOffset, int aBytes) const
{
    auto bytes = Bytes(aOffset, aBytes);
    if (!bytes)
        return std::nullopt;
    // A field of nothing but NULs ends as empty text, which is a present result and not a refusal.
    while (bytes->endsWith('\0'))
        bytes->chop(1);
    return QString::fromLatin1(*bytes);
}

std::optional<QByteArray> TOstReplyReader::Bytes(int aOffset, int aBytes) const
{
    // An empty field is valid up to and including the end of the data; Field would refuse it. A
    // negative width falls through to Field and is refused there.
    if (aBytes == 0 && Has(aOffset, 0))
        return QByteArray();
    const uint8_t *p = Field(aOffset, aBytes);
    return p ? std::optional<QByteArray>(QByteArray(reinterpret_cast<const char *>(p), aBytes)) : std::nullopt;
}
