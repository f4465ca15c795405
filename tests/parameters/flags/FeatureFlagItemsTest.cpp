/*
 * Drives digit and bit items that view bit fields in the bytes of a flags holder, then checks the
 * raw byte, the marks on the item and the recorded events. The table test builds a new fixture for
 * each case, so no state passes from one case to the next. Events recorded during setup are
 * dropped before a case runs; a case that prepares more state and then counts events clears the
 * logs again. The tests after the table cover value names and assignment between items of
 * different holders.
 */
#include "FeaturesFlagsHolder.h"

#include "FlagsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// A holder with one digit (byte 0, bits 3..2) and one bit (byte 0, bit 0), with
// recorders on the holder, the digit, the bit and the digit collection.
struct FeatureItemsFixture
{
    // Declared before the recorders, so it is built first and destroyed last; the registered links
    // are gone by the time its destructor runs.
    TDevFeatureFlagsHolder Holder;
    // Both items belong to the holder's collections, and the fixture does not delete them.
    TFeatureDigitsItem *Digit = nullptr;
    TFeatureBitsItem *Bit = nullptr;
    FlagsRecorder<TBaseDevFeatureFlagsEventLink> HolderLog;
    FlagsRecorder<TFeatureDigitsItemEventLink> DigitLog;
    FlagsRecorder<TFeatureBitsItemEventLink> BitLog;
    FlagsRecorder<TFeatureDigitsItemsEventLink> DigitsLog;

    FeatureItemsFixture()
    {
        // The numbers are digit ID 1, RW index 0, byte 0 and highest bit 3. The width is not
        // passed and comes out as 2, which gives bits 3..2, mask 0x0C.
        Digit = Holder.FeatureFlagsDigits()->AddNewItem(1, 0, 0, 3, true, true, QStringLiteral("flow"));
        Bit = Holder.FeatureFlagsBits()->AddNewItem(0, 0, true, true, QStringLiteral("bit"));
        Holder.RegisterLink(&HolderLog.Link);
        Digit->RegisterLink(&DigitLog.Link);
        Bit->RegisterLink(&BitLog.Link);
        Holder.FeatureFlagsDigits()->RegisterLink(&DigitsLog.Link);
    }
    void ClearLogs()
    {
        HolderLog.Lines.clear();
        DigitLog.Lines.clear();
        BitLog.Lines.clear();
        DigitsLog.Lines.clear();
    }
    // Reads through the holder and not through an item, so an item's write can be checked against
    // the stored byte.
    uint8_t Byte0() const
    {
        uint8_t v = 0;
        Holder.GetValue(0, v);
        return v;
    }
};

// Name goes into the failure trace; Check gets a fixture whose logs are empty.
struct FeatureItemCase
{
    const char *Name;
    std::function<void(FeatureItemsFixture &)> Check;
};

const std::vector<FeatureItemCase> &FeatureItemCases()
{
    static const std::vector<FeatureItemCase> cases = {
        {"a digit of bits 3..2 reads 3 over 0x0C; writing 1 gives 0x04 with the item's events",
         [](FeatureItemsFixture &f) {
             // 0x0C is 1100 in binary, so the field holds 3. Writing 1 into the same field is 1 <<
             // 2 = 0x04.
             f.Holder.SetFeatureFlagsValue(0x0C);
             f.Holder.SetDownloadedOk(true);
             // Set beforehand so that the false expected below proves that the write cleared it.
             f.Digit->SetDownloadedOk(true);
             EXPECT_EQ(f.Digit->Value(), 3);
             f.ClearLogs();
             f.Digit->SetValue(1);
             EXPECT_EQ(f.Byte0(), 0x04);
             EXPECT_TRUE(f.Digit->Modified());
             EXPECT_FALSE(f.Digit->DownloadedOk());
             // One write reports the value twice on the item's link but gives one change, so value
             // events must not be counted as writes.
             EXPECT_EQ(f.DigitLog.CountOf("value"), 2);
             EXPECT_EQ(f.DigitLog.CountOf("changed"), 1);
             EXPECT_EQ(f.DigitsLog.CountOf("item"), 1);
             EXPECT_EQ(f.DigitsLog.CountOf("changed"), 1);
         }},
        {"a digit beyond the byte count reads -1 and ignores writes",
         [](FeatureItemsFixture &f) {
             // A new holder has bytes 0..3, so 4 is the first index outside.
             f.Digit->SetByteIndex(4);
             f.ClearLogs();
             EXPECT_EQ(f.Digit->Value(), -1);
             f.Digit->SetValue(2);
             // Not even begin and end are recorded: the item drops the write before it opens an
             // update on the holder.
             EXPECT_TRUE(f.HolderLog.Lines.isEmpty());
             EXPECT_FALSE(f.Digit->Modified());
         }},
        {"writing -1 or the current value changes nothing",
         [](FeatureItemsFixture &f) {
             // -1 is what an unreachable field reads as, so it must never be stored as a value.
             // The 0 written next equals the field of a new holder.
             f.Digit->SetValue(-1);
             f.Digit->SetValue(0);
             EXPECT_FALSE(f.Digit->Modified());
             EXPECT_TRUE(f.DigitLog.Lines.isEmpty());
             EXPECT_TRUE(f.HolderLog.Lines.isEmpty());
         }},
        {"5 into a two-bit field holding 1 leaves the byte but marks the digit",
         [](FeatureItemsFixture &f) {
             f.Holder.SetValue(0, 0x04); // also computes the value state
             f.ClearLogs();
             // 5 is 101 in binary and its low two bits, 01, equal the 1 already there, so the byte
             // stays 0x04. The full 5 still differs from 1, so the write is not dropped as a
             // repeat and the digit gets its mark.
             f.Digit->SetValue(5);
             EXPECT_EQ(f.Byte0(), 0x04);
             EXPECT_EQ(f.HolderLog.Lines, QStringList({"begin", "end"}));
             EXPECT_TRUE(f.Digit->Modified());
             EXPECT_GE(f.DigitLog.CountOf("value"), 1);
         }},
        {"a bit set back to its saved state stays modified until taken as saved",
         [](FeatureItemsFixture &f) {
             f.Bit->SetValue(true);
             f.Bit->SetValue(false);
             // Modified records that a write took place, not that the value differs from the saved
             // one.
             EXPECT_TRUE(f.Bit->Modified());
             f.Holder.SetValueOkSaved();
             EXPECT_FALSE(f.Bit->Modified());
         }},
        {"a bit text in other letter case changes nothing",
         [](FeatureItemsFixture &f) {
             // The match is case sensitive: this text is ignored and the bit keeps its false.
             f.Bit->SetValueInStr(QStringLiteral("TRUE"));
             EXPECT_FALSE(f.Bit->Value());
             f.Bit->SetValueInStr(QStringLiteral("true"));
             EXPECT_TRUE(f.Bit->Value());
             EXPECT_EQ(f.Bit->ValueInStr(), "true");
         }},
        {"a saved value write touches only the saved byte",
         [](FeatureItemsFixture &f) {
             // The saved field is already 0, so this write has no effect to report.
             f.Digit->SetSavedValue(0);
             EXPECT_TRUE(f.DigitLog.Lines.isEmpty());
             f.Digit->SetDownloadedOk(true);
             // 2 in bits 3..2 is 2 << 2 = 0x08. Unlike a write to the value, this one keeps
             // DownloadedOk and sets no Modified mark.
             f.Digit->SetSavedValue(2);
             EXPECT_EQ(f.Holder.SavedFeatureFlagsValue(), 0x08u);
             EXPECT_EQ(f.Digit->Value(), 0);
             EXPECT_FALSE(f.Digit->Modified());
             EXPECT_TRUE(f.Digit->DownloadedOk());
             f.Bit->SetSavedValueInStr(QStringLiteral("true"));
             EXPECT_TRUE(f.Bit->SavedValue());
             EXPECT_FALSE(f.Bit->Value());
         }},
        {"ValueInDouble truncates and keeps the low 8 bits; non-numbers are ignored",
         [](FeatureItemsFixture &f) {
             // 258.7 becomes 258, or 0x102, and the low 8 bits are 2, which fits the two-bit
             // field.
             f.Digit->SetValueInDouble(258.7);
             EXPECT_EQ(f.Digit->Value(), 2);
             // C++ leaves the conversion of these to an integer undefined, so they have to be
             // turned away before any cast; the 2 from above must survive.
             for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
                 f.Digit->SetValueInDouble(bad);
                 EXPECT_EQ(f.Digit->Value(), 2) << bad;
             }
         }},
        {"a field reaching below bit 0 reads -1 and ignores writes",
         [](FeatureItemsFixture &f) {
             // The field is counted down from its highest bit, so width 2 from bit 0 would need
             // bits 0 and -1.
             f.Digit->SetBitStartIndex(0);
             f.Digit->SetBitsWidth(2);
             EXPECT_EQ(f.Digit->Value(), -1);
             f.Digit->SetValue(1);
             EXPECT_EQ(f.Byte0(), 0);
         }},
    };
    return cases;
}

} // namespace

TEST(FeatureFlagItems, EdgeCasesHold)
{
    for (const FeatureItemCase &c : FeatureItemCases()) {
        SCOPED_TRACE(c.Name);
        FeatureItemsFixture fixture;
        fixture.ClearLogs();
        c.Check(fixture);
    }
}

TEST(FeatureFlagItems, ValueNamesOfGroupZeroNameTheDigitsValues)
{
    FeatureItemsFixture f;
    f.Digit->AddNewValueNameListItemTo(0, QStringLiteral("Enabled flow"), 0);
    // The arguments are code, name and value: value 1 leads to this name and to code 7, while a
    // value with no entry, such as 9, gives an empty name.
    f.Digit->AddNewValueNameListItemTo(7, QStringLiteral("Disabled flow"), 1);
    EXPECT_EQ(f.Digit->GetNameFromSelectedVNListBySelfValue(), "Enabled flow");
    f.Digit->SetValue(1);
    EXPECT_EQ(f.Digit->GetNameFromSelectedVNListBySelfValue(), "Disabled flow");
    EXPECT_EQ(f.Digit->GetCodeFromSelectedVNListBySelfValue(), 7);
    EXPECT_EQ(f.Digit->GetNameFromSelectedVNListByValue(9), "");

    // With no holder there is no byte to read, so the digit gives -1 and the entry for value 0
    // must not match.
    TFeatureDigitsItems loose(nullptr);
    TFeatureDigitsItem *orphan = loose.AddNewItem(2, 0, 0, 1, true, true, QStringLiteral("x"));
    orphan->AddNewValueNameListItemTo(0, QStringLiteral("zero"), 0);
    EXPECT_EQ(orphan->Value(), -1);
    EXPECT_EQ(orphan->GetNameFromSelectedVNListBySelfValue(), "");
}

TEST(FeatureFlagItems, AssignCopiesSettingsAndNamesButKeepsTheTargetsHolder)
{
    FeatureItemsFixture f;
    f.Digit->AddNewValueNameListItemTo(1, QStringLiteral("one"), 1);
    f.Digit->SetModified(true);
    TDevFeatureFlagsHolder other;
    TFeatureDigitsItem *target = other.FeatureFlagsDigits()->Add();
    // Takes over bit position, caption, value names and even the Modified mark, but not the
    // holder: the target must go on working on the bytes of the holder it was added to.
    target->Assign(f.Digit);
    EXPECT_EQ(target->BitStartIndex(), 3);
    EXPECT_EQ(target->BitsWidth(), 2);
    EXPECT_EQ(target->CaptionName(), "flow");
    EXPECT_TRUE(target->Modified());
    EXPECT_EQ(target->FeatureFlagsHolderObj(), &other);
    EXPECT_EQ(target->GetNameFromSelectedVNListByValue(1), "one");
}
