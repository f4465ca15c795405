#pragma once

// The texts a family's measured-values block gives for its error and status words,
// checked from a table of cases.

#include "HARTOstGenMBlock.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace devicetest {

// A word and the long and short texts the block gives for it.
struct TBlockTextCase
{
    uint16_t Word;
    const char *Long;
    const char *Short;
};

// Each case's word as the error word (with aStatus as the status word) gives its long and
// short status texts.
inline void ExpectStatusTexts(THART_OstGenericMeasBlock &aBlock, std::span<const TBlockTextCase> aCases,
                              uint16_t aStatus = 0)
{
    for (const TBlockTextCase &c : aCases) {
        SCOPED_TRACE(c.Word);
        aBlock.SetES(THART_ERRSTAT{c.Word, aStatus});
        EXPECT_EQ(aBlock.GetStatusStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(aBlock.GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
    }
}

// Each case's word as the status word (no error) gives its long and short mode texts.
inline void ExpectModeTexts(THART_OstGenericMeasBlock &aBlock, std::span<const TBlockTextCase> aCases)
{
    for (const TBlockTextCase &c : aCases) {
        SCOPED_TRACE(c.Word);
        aBlock.SetES(THART_ERRSTAT{0, c.Word});
        EXPECT_EQ(aBlock.GetModeStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(aBlock.GetShortModeStateInStr(), QString::fromUtf8(c.Short));
    }
}

} // namespace devicetest
