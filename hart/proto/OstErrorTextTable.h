#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The texts of a maker measured-values block's 16-bit error word: one entry per bit,
// a fixed short code ("Err3", not translated) and a long text (translated in the
// table's context). Only the lowest set bit is described:
//   LongText:  "Ok" for a word of 0; else the bit's short code, " -> " and its long
//              text ("Err3 -> Hardware error"), or "" when the bit has no long text;
//   ShortText: "" for a word of 0; else the bit's short code.
// A family's block fills one with its rows and answers its text virtuals from it:
//
//   const TOstErrorTextTable &KxErrors()
//   {
//       static const TOstErrorTextTable table("THART_OstKxMeasBlock", {{
//           {"No Echo (Err2)", QT_TRANSLATE_NOOP("THART_OstKxMeasBlock", "No echo")}, ...}});
//       return table;
//   }
class TOstErrorTextTable
{
public:
    static constexpr int BitCount = 16;

    struct TEntry
    {
        const char *Short = nullptr; // fixed code, may be empty
        const char *Long = nullptr;  // source text marked with QT_TRANSLATE_NOOP(context, ...)
    };
    using TEntries = std::array<TEntry, BitCount>;

    // aContext is the translation context of the long texts.
    TOstErrorTextTable(const char *aContext, const TEntries &aEntries);

    QString LongText(uint16_t aErrorWord) const;
    QString ShortText(uint16_t aErrorWord) const;
    // The bit that decides the texts: the lowest set bit, -1 for a word of 0.
    static int DecidingBit(uint16_t aErrorWord);

private:
    const char *FContext;
    TEntries FEntries;
};
