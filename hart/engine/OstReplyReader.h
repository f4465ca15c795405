#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Reads the fields of a maker reply's data (THART_Generic::ReplyData() and
// ReplyDataCount()) by their offsets, each read checked against the count: a field
// with a byte at or beyond the count is refused (nothing) and never read, so a
// parser reads every field first and stores only when all of them came:
//
//   TOstReplyReader r(ReplyData(), ReplyDataCount());
//   const auto level = r.Float(5);
//   const auto unit = r.U8(4);
//   if (!level || !unit)
//       return false;
//
// Integers come most significant byte first (the HART wire) or, with the ...LE
// reads, least significant first, as some maker bodies carry them. Floats are IEEE
// singles read as the engine reads them (a NaN reads 0; FloatIsNaN tells it apart).
class TOstReplyReader
{
public:
    TOstReplyReader(const uint8_t *aData, int aCount);

    int Count() const { return FCount; }
    // Whether aBytes bytes from aOffset lie inside the count.
    bool Has(int aOffset, int aBytes) const;
    // The offset of the first field refused so far, -1 when none was.
    int RefusedOffset() const { return FRefusedOffset; }

    // Unsigned integers of 1 to 4 bytes; a width outside 1..4 is refused.
    std::optional<uint32_t> UInt(int aOffset, int aBytes) const;
    std::optional<uint32_t> UIntLE(int aOffset, int aBytes) const;
    // The same, sign-extended from the field's width.
    std::optional<int32_t> Int(int aOffset, int aBytes) const;
    std::optional<int32_t> IntLE(int aOffset, int aBytes) const;
    std::optional<uint8_t> U8(int aOffset) const;
    std::optional<uint16_t> U16(int aOffset) const;
    std::optional<uint16_t> U16LE(int aOffset) const;
    std::optional<uint32_t> U24(int aOffset) const;
    std::optional<uint32_t> U24LE(int aOffset) const;
    std::optional<uint32_t> U32(int aOffset) const;
    std::optional<uint32_t> U32LE(int aOffset) const;
    std::optional<uint64_t> U64(int aOffset) const;
    std::optional<uint64_t> U64LE(int aOffset) const;
    std::optional<int64_t> I64(int aOffset) const;
    std::optional<int64_t> I64LE(int aOffset) const;

    // IEEE singles: a NaN reads 0 (as SwapFloat); infinities are kept.
    std::optional<float> Float(int aOffset) const;
    std::optional<float> FloatLE(int aOffset) const;
    // Whether the single is a NaN, by the engine's test (IsNaNSwapFloat).
    std::optional<bool> FloatIsNaN(int aOffset) const;
    std::optional<bool> FloatLEIsNaN(int aOffset) const;

    // aBytes bytes of packed ASCII (4 characters per 3 bytes), blanks kept.
    std::optional<QString> PackedText(int aOffset, int aBytes) const;
    // aBytes Latin-1 characters with the trailing NULs cut.
    std::optional<QString> Latin1Text(int aOffset, int aBytes) const;
    // aBytes bytes as they are.
    std::optional<QByteArray> Bytes(int aOffset, int aBytes) const;

private:
    // The field's first byte, or null (the offset noted) when it is out of the count.
    const uint8_t *Field(int aOffset, int aBytes) const;
    void Refuse(int aOffset) const;
    // aBytes (1..8) bytes from p as an unsigned number.
    static uint64_t Compose(const uint8_t *p, int aBytes, bool aLittleEndian);
    std::optional<uint64_t> Number(int aOffset, int aBytes, bool aLittleEndian) const;

    const uint8_t *FData;
    int FCount;
    mutable int FRefusedOffset = -1;
};
