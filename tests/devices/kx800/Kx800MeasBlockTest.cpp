// The measured-values blocks of the Kx800 members: the texts of their error words,
// the maker's mode texts and the relay.

#include "HARTOstKx800MBlock.h"

#include "Persistent.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

// The base-class pointer owns a block created as T, so the block is deleted through
// THART_OstKx800MeasBlock, which needs a virtual destructor for that.
template <class T> std::unique_ptr<THART_OstKx800MeasBlock> Block()
{
    return std::unique_ptr<THART_OstKx800MeasBlock>(NewObject<T>(nullptr));
}

struct TBlockTextCase
{
    const char *Member;
    uint16_t ErrorWord;
    const char *Long;
    const char *Short;
};

// Any name other than the first three gives a KR800 block, so a new member needs its own branch
// here before rows with its name go into the table.
std::unique_ptr<THART_OstKx800MeasBlock> MemberBlock(const std::string &aMember)
{
    if (aMember == "KL800")
        return Block<THART_OstKL800MeasBlock>();
    if (aMember == "KM800")
        return Block<THART_OstKM800MeasBlock>();
    if (aMember == "KV800")
        return Block<THART_OstKV800MeasBlock>();
    return Block<THART_OstKR800MeasBlock>();
}

const char *const BitZeroLong = "No Echo (Err2) -> Echo loss (No echo received (no reflection))";

// An empty long text means that the member has no text for that bit, while the word 0 gives "Ok"
// with an empty short text. Words with two bits check the order: 0x0003 sets bits 0 and 1 and must
// give the text of bit 0, and 0x1800 sets bits 11 and 12.
const TBlockTextCase BlockTextCases[] = {
    {"KL800", 0x0000, "Ok", ""},
    {"KM800", 0x0000, "Ok", ""},
    {"KV800", 0x0000, "Ok", ""},
    {"KR800", 0x0000, "Ok", ""},
    {"KL800", 0x0003, BitZeroLong, "No Echo (Err2)"},
    {"KM800", 0x0003, BitZeroLong, "No Echo (Err2)"},
    {"KV800", 0x0003, BitZeroLong, "No Echo (Err2)"},
    {"KR800", 0x0003, BitZeroLong, "No Echo (Err2)"},
    {"KL800", 0x2000, "", ""},
    {"KM800", 0x2000, "", ""},
    {"KR800", 0x2000, "Err19 -> Range adjustment failure", "Err19"},
    {"KV800", 0x2000, "Err19 -> Relay state update error. Internal comm. error", "Err19"},
    {"KL800", 0x8000, "", ""},
    {"KM800", 0x8000, "", ""},
    {"KV800", 0x8000, "", ""},
    {"KR800", 0x8000, "", ""},
    // The members' own texts of one bit, and the missing blank kept.
    {"KL800", 0x0008, "Err13 -> Linearisation table error: there are two same L(i) data inthe table", "Err13"},
    {"KR800", 0x0008, "Err13 -> Linearisation table error: there are two same L(i) data in the table", "Err13"},
    {"KV800", 0x0008, "Err13 -> Linearisation table error: L values monotonicity error", "Err13"},
    {"KR800", 0x0200, "Err5 -> Sensor error or improper installation/mounting, level in the dead band", "Err5"},
    {"KV800", 0x4000, "Er17 -> Parameter integrity error (error corrected automatically)", "Er17"},
    {"KR800", 0x4000, "", ""},
    {"KL800", 0x1800, "Pt. Err -> Break in the temperature sensor circuit", "Pt. Err"},
};

} // namespace

TEST(Kx800MeasBlock, EachMemberTellsTheLowestSetErrorBitWithItsOwnTexts)
{
    for (const TBlockTextCase &c : BlockTextCases) {
        // The trace prints the word in decimal, so a failing 0x2000 row appears as 8192.
        SCOPED_TRACE(std::string(c.Member) + " " + std::to_string(c.ErrorWord));
        // A fresh block for each row keeps the texts of one word from depending on the word before
        // it.
        auto b = MemberBlock(c.Member);
        b->SetES(THART_ERRSTAT{c.ErrorWord, 0});
        EXPECT_EQ(b->GetStatusStateInStr(), QString::fromUtf8(c.Long));
        EXPECT_EQ(b->GetShortStatusStateInStr(), QString::fromUtf8(c.Short));
    }
}

TEST(Kx800MeasBlock, NoMemberShowsARelayBeforeItsHardwareCodeAndAllHaveTheMakersModeTexts)
{
    const char *const longModes[] = {"Distance", "Level", "Level %", "Volume", "Volume %", "Flow", "Mass", ""};
    const char *const shortModes[] = {"Dist", "Lev", "Lev%", "Vol", "Vol%", "Flow", "Mass", ""};
    for (const char *member : {"KL800", "KM800", "KV800", "KR800"}) {
        SCOPED_TRACE(member);
        auto b = MemberBlock(member);
        // Checked before the first SetES, while the block has received nothing.
        EXPECT_FALSE(b->GetRelayPresent());
        for (uint16_t mode = 0; mode < 8; ++mode) {
            // The mode is the low three bits, and bit 6 is set beside it to show that it does not
            // disturb the text: mode 2 gives 0x0042 and still "Level %". Mode 7 has no text. The
            // cast is needed because the OR yields an int, which the braces would reject as
            // narrowing.
            b->SetES(THART_ERRSTAT{0, uint16_t(0x0040 | mode)});
            EXPECT_EQ(b->GetModeStateInStr(), QString::fromUtf8(longModes[mode])) << mode;
            EXPECT_EQ(b->GetShortModeStateInStr(), QString::fromUtf8(shortModes[mode])) << mode;
        }
    }
}
