// The Kx700Pro's device data: its error texts, the level by mode with the stored level
// in the modes without one, and the take-over at the end of the holder's update.

#include "../MeasBlockTestUtil.h"
#include "Kx700ProDeviceData.h"
#include "Persistent.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests the measurement block and the variables holder as bare objects, without an engine, a
// network or a simulator. Objects are made without an owner, so the returned unique_ptr alone
// deletes them.
template <class T> std::unique_ptr<T> Make()
{
    return std::unique_ptr<T>(NewObject<T>(nullptr));
}

TEST(Kx700ProMeasBlock, StatusTextsFollowTheLowestSetBitWithTheKx700ProRows)
{
    // An empty long text differs from "Ok": 0x4000 and 0x8000 are set bits without a text, while
    // "Ok" is expected for 0.
    const devicetest::TBlockTextCase cases[] = {
        {0x0000, "Ok", ""},
        {0x0100, "Err7 -> „Long” ringdown", "Err7"},
        {0x0800, "Pt. Err -> Break in the temperature sensor circuit", "Pt. Err"},
        {0x4000, "", ""},
        {0x8000, "", ""},
    };
    devicetest::ExpectStatusTexts(*Make<THART_OstKx700ProMeasBlock>(), cases);
}

TEST(Kx700ProMeasBlock, LevelInVolumeModeWithoutAHolderIsTheStoredLevel)
{
    auto block = Make<THART_OstKx700ProMeasBlock>();
    block->SetLEV(3.5f);
    block->SetES(THART_ERRSTAT{0, 2});
    EXPECT_FLOAT_EQ(block->Level(), 3.5f);
}

TEST(Kx700ProMeasBlock, TakesTheHolderOverAtTheEndOfEachUpdate)
{
    auto holder = Make<TOstKx700ProVariablesExtHolder>();
    auto block = Make<THART_OstKx700ProMeasBlock>();
    block->SetVariablesExtHolder(holder.get());
    EXPECT_TRUE(bool(holder->OnEndUpdate()));
    EXPECT_FALSE(bool(holder->OnChanged()));
    holder->BeginUpdate();
    holder->SetDistValue(7.25);
    holder->EndUpdate();
    EXPECT_FLOAT_EQ(block->Dist(), 7.25f);
    // The holder outlives the block here, so the block has to unhook its callback when destroyed;
    // otherwise the next EndUpdate would call into a deleted object.
    block.reset();
    EXPECT_FALSE(bool(holder->OnEndUpdate()));
}

TEST(Kx700ProVariablesExtHolder, TotalsCompareAllSixtyFourBits)
{
    auto holder = Make<TOstKx700ProVariablesExtHolder>();
    int changes = 0;
    holder->SetOnChanged([&](QObject *) { ++changes; });
    // Three calls, two changes: the first value has only bit 32 set, which a comparison of the low
    // 32 bits could not tell from 0; the repeat counts as none; the third differs in bit 0 alone,
    // which a comparison as float would lose.
    holder->SetTOT1(0x100000000ull);
    holder->SetTOT1(0x100000000ull);
    holder->SetTOT1(0x100000001ull);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(holder->TOT1(), 0x100000001ull);
}

} // namespace
