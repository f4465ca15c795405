/*
 * Exercises a flags holder that keeps a value, a saved copy and a default copy of its bytes and
 * reports writes to registered links inside begin and end events. Bytes 0 to 3 are also one 32-bit
 * word, and bytes from 4 on are reached by index. The table cases get a new holder with a recorder
 * already registered, and several compare the exact order of events. The later tests check the
 * byte order of the word, restoring from the copies, the marks that items carry per byte, and
 * assignment.
 */
#include "FeaturesFlagsHolder.h"

#include "FlagsTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using FeatureHolderRecorder = FlagsRecorder<TBaseDevFeatureFlagsEventLink>;

// The recorder passed to Check is already registered with the holder, so its log shows what a
// listener would see.
struct FeatureHolderCase
{
    const char *Name;
    std::function<void(TDevFeatureFlagsHolder &, FeatureHolderRecorder &)> Check;
};

uint8_t FeatureByte(const TDevFeatureFlagsHolder &Holder, uint8_t Index)
{
    // A nonzero start value keeps a read that fails without writing from passing as a zero byte.
    // The index is cast to int in the message because a uint8_t would print as a character.
    uint8_t value = 0xEE;
    EXPECT_TRUE(Holder.GetValue(Index, value)) << int(Index);
    return value;
}

const std::vector<FeatureHolderCase> &FeatureHolderCases()
{
    static const std::vector<FeatureHolderCase> cases = {
        {"a fresh holder has four bytes; a refused write only opens and closes the bracket",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &r) {
             uint8_t v = 0;
             EXPECT_EQ(h.ByteCounts(), 4);
             EXPECT_TRUE(h.GetValue(3, v));
             EXPECT_FALSE(h.GetValue(4, v));
             EXPECT_FALSE(h.SetValue(4, 1));
             // The reads leave no entry; both come from the refused write, so a bracket alone does
             // not mean that a byte changed.
             EXPECT_EQ(r.Lines, QStringList({"begin", "end"}));
         }},
        {"byte counts of 40 and more are ignored, 39 opens bytes 4..38",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &) {
             // A count that is too large is refused as a whole, not cut down to the limit, so the
             // old 4 stays.
             h.SetByteCounts(40);
             EXPECT_EQ(h.ByteCounts(), 4);
             h.SetByteCounts(39);
             EXPECT_EQ(h.ByteCounts(), 39);
             EXPECT_TRUE(h.SetValue(38, 0x5A));
             EXPECT_EQ(FeatureByte(h, 38), 0x5A);
             EXPECT_FALSE(h.SetValue(39, 1));
         }},
        {"with two bytes the value refuses bytes 2 and 3, the saved and default copies keep them",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &) {
             uint8_t v = 0;
             // The count bounds access to the value alone; the saved and default copies still
             // accept bytes 2 and 3.
             h.SetByteCounts(2);
             EXPECT_FALSE(h.SetValue(2, 7));
             EXPECT_FALSE(h.GetValue(3, v));
             EXPECT_TRUE(h.SetSavedValue(3, 0x12));
             EXPECT_TRUE(h.SetDefaultValue(2, 0x34));
             EXPECT_TRUE(h.GetSavedValue(3, v));
             EXPECT_EQ(v, 0x12);
             // Byte 3 is the top byte of the word, 0x12 << 24; byte 2 of the default copy gives
             // 0x34 << 16.
             EXPECT_EQ(h.SavedFeatureFlagsValue(), 0x12000000u);
             EXPECT_EQ(h.DefaultFeatureFlagsValue(), 0x00340000u);
         }},
        {"writing the word it holds fires nothing and keeps DownloadedOk",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &r) {
             h.SetFeatureFlagsValue(0x01020304);
             h.SetDownloadedOk(true);
             r.Lines.clear();
             // An equal word ends the call before the bracket opens, which is why the log stays
             // empty and the downloaded mark survives.
             h.SetFeatureFlagsValue(0x01020304);
             EXPECT_TRUE(r.Lines.isEmpty());
             EXPECT_TRUE(h.DownloadedOk());
         }},
        {"an unchanged byte from 4 on still clears DownloadedOk and reports one more value change",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &r) {
             h.SetByteCounts(8);
             ASSERT_TRUE(h.SetValue(5, 9));
             // Makes value and saved copy equal, so the events below cannot come from a difference
             // between the two.
             h.SetValueOkSaved();
             h.SetDownloadedOk(true);
             r.Lines.clear();
             EXPECT_TRUE(h.SetValue(5, 9));
             EXPECT_FALSE(h.DownloadedOk());
             // A repeated byte from 4 on is not filtered out as a repeated word is: writing 9 over
             // 9 still sends two value events and a change, and the downloaded mark is lost.
             EXPECT_EQ(r.Lines, QStringList({"begin", "value", "value", "changed", "end"}));
         }},
        {"bit writes: bit 2 sets 0x04, bit 8 is refused",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &) {
             // The three-argument form sets one bit: 1 << 2 = 0x04. Bits run from 0 to 7, so 8 is
             // refused and the byte is left alone.
             EXPECT_TRUE(h.SetValue(0, 2, true));
             EXPECT_EQ(FeatureByte(h, 0), 0x04);
             EXPECT_FALSE(h.SetValue(0, 8, true));
             EXPECT_EQ(FeatureByte(h, 0), 0x04);
         }},
        {"a difference from byte 4 on is a value change until the value is taken as saved or restored",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &) {
             h.SetByteCounts(6);
             h.SetValue(4, 1);
             EXPECT_TRUE(h.ValueChanged());
             // The saved copy now has 1 in byte 4 and 0 in byte 5. Restoring later therefore
             // undoes the 3 in byte 5 but keeps the 1 in byte 4.
             h.SetValueOkSaved();
             EXPECT_FALSE(h.ValueChanged());
             h.SetValue(5, 3);
             EXPECT_TRUE(h.ValueChanged());
             h.SetValueToSaved();
             EXPECT_FALSE(h.ValueChanged());
             EXPECT_EQ(FeatureByte(h, 5), 0);
             EXPECT_EQ(FeatureByte(h, 4), 1);
         }},
        {"a holder without items counts as all downloaded",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &) { EXPECT_TRUE(h.IsAllByteDownlowdedOk()); }},
        {"a link registers once and an unknown link unregisters without effect",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &r) {
             TBaseDevFeatureFlagsEventLink stranger;
             // The test loop has registered this link already; if the holder stored it twice, the
             // log below would show two changes.
             h.RegisterLink(&r.Link);
             h.UnRegisterLink(&stranger);
             h.SetUsedOn(true);
             EXPECT_EQ(r.Lines, QStringList({"changed"}));
         }},
        {"the device reply sequence reaches the links as one change",
         [](TDevFeatureFlagsHolder &h, FeatureHolderRecorder &r) {
             h.SetByteCounts(6);
             // Holds back the change event until EndUpdate, so the many writes between them end in
             // one.
             h.BeginUpdate();
             h.SetFeatureFlagsValue(0xA1B2C3D4);
             // Tries bytes 4..33 although the count of 6 admits just 4 and 5; the other 28 writes
             // are refused without harm to the sequence. Byte 5 receives i = 1.
             for (uint8_t i = 0; i < 30; ++i)
                 h.SetValue(4 + i, i);
             // Has to come after the writes, because a write clears the downloaded mark again.
             h.SetValueOkSavedAndDownloadedOk();
             h.SetUsedOn(true);
             h.EndUpdate();
             EXPECT_EQ(r.CountOf("changed"), 1);
             EXPECT_EQ(r.Lines.first(), "begin");
             EXPECT_EQ(r.Lines.last(), "end");
             EXPECT_TRUE(h.DownloadedOk());
             EXPECT_FALSE(h.ValueChanged());
             EXPECT_EQ(FeatureByte(h, 5), 1);
         }},
    };
    return cases;
}

} // namespace

TEST(FeatureFlagsHolder, EdgeCasesHold)
{
    for (const FeatureHolderCase &c : FeatureHolderCases()) {
        SCOPED_TRACE(c.Name);
        // A new holder for each case, so byte counts and marks set by one do not reach the next.
        TDevFeatureFlagsHolder holder;
        FeatureHolderRecorder recorder;
        holder.RegisterLink(&recorder.Link);
        c.Check(holder, recorder);
    }
}

TEST(FeatureFlagsHolder, BytesZeroToThreeAreTheWordLeastSignificantFirst)
{
    TDevFeatureFlagsHolder holder;
    holder.SetFeatureFlagsValue(0x11223344);
    EXPECT_EQ(FeatureByte(holder, 0), 0x44);
    EXPECT_EQ(FeatureByte(holder, 3), 0x11);
    // Replaces the 0x22 of bits 23..16 and leaves the other three bytes of the word as they were.
    holder.SetValue(2, 0xAB);
    EXPECT_EQ(holder.FeatureFlagsValue(), 0x11AB3344u);
}

TEST(FeatureFlagsHolder, CopiesRestoreDefaultAndSavedBytesAndClearItemMarks)
{
    TDevFeatureFlagsHolder holder;
    holder.SetByteCounts(5);
    holder.SetDefaultValue(4, 0x42);
    holder.SetDefaultValue(0, 0x07);
    TFeatureBitsItem *bit = holder.FeatureFlagsBits()->AddNewItem(0, 0, true, true, QStringLiteral("b"));
    // The saved copy is still zero, so loading the defaults counts as a value change.
    holder.SetValueToDefault();
    EXPECT_EQ(FeatureByte(holder, 4), 0x42);
    EXPECT_EQ(holder.FeatureFlagsValue(), 0x07u);
    EXPECT_TRUE(holder.ValueChanged());
    // The default 0x07 has bit 0 set, so false is a real change and marks the item.
    bit->SetValue(false);
    EXPECT_TRUE(bit->Modified());
    holder.SetValueOkSaved();
    EXPECT_FALSE(bit->Modified());
    EXPECT_FALSE(holder.ValueChanged());
}

TEST(FeatureFlagsHolder, PerByteStatesFollowTheItemsOfThatByte)
{
    TDevFeatureFlagsHolder holder;
    TFeatureBitsItem *bit0 = holder.FeatureFlagsBits()->AddNewItem(0, 1, true, true, QStringLiteral("a"));
    TFeatureDigitsItem *digit1 =
        holder.FeatureFlagsDigits()->AddNewItem(1, 0, 1, 3, true, true, QStringLiteral("d"));
    // The modified state of a byte is kept by the items placed on it: this marks the digit on byte
    // 1 and passes over the bit on byte 0.
    holder.SetSelectedByteModifyState(1, true);
    EXPECT_TRUE(digit1->Modified());
    EXPECT_FALSE(bit0->Modified());
    EXPECT_TRUE(holder.IsSelectedByteModified(1));
    EXPECT_FALSE(holder.IsSelectedByteModified(0));
    EXPECT_TRUE(holder.IsAnyByteModified());
    holder.SetSelectedByteDownloadedOk(0, true);
    // One byte is enough to set the holder's own mark. It does not mean that all items are
    // downloaded, as the digit on byte 1 still is not.
    EXPECT_TRUE(holder.DownloadedOk());
    EXPECT_TRUE(holder.IsSelectedByteDownloadedOk(0));
    EXPECT_FALSE(holder.IsAllByteDownlowdedOk());
    holder.SetAllByteDownloadedOk();
    EXPECT_TRUE(holder.IsAllByteDownlowdedOk());
}

TEST(FeatureFlagsHolder, AssignCopiesBytesItemsAndStates)
{
    TDevFeatureFlagsHolder source;
    // Must come before the write to byte 5, which a holder of four bytes would refuse.
    source.SetByteCounts(6);
    source.SetValue(5, 0x33);
    // Fills the word only, so the 0x33 in byte 5 stays.
    source.SetFeatureFlagsValue(0xCAFE);
    source.FeatureFlagsDigits()->AddNewItem(7, 10, 5, 3, true, true, QStringLiteral("d"));
    source.SetUsedOn(true);
    TDevFeatureFlagsHolder copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.ByteCounts(), 6);
    EXPECT_EQ(FeatureByte(copy, 5), 0x33);
    EXPECT_EQ(copy.FeatureFlagsValue(), 0xCAFEu);
    EXPECT_TRUE(copy.UsedOn());
    ASSERT_EQ(copy.FeatureFlagsDigits()->Count(), 1);
    TFeatureDigitsItem *digit = copy.FeatureFlagsDigits()->GetItem(0);
    // The copied item must point to the new holder, or it would read and write the source's bytes.
    EXPECT_EQ(digit->FeatureFlagsHolderObj(), &copy);
    // 0x33 is 00110011 in binary and bits 3..2 are 00, hence 0; a digit that could not reach its
    // byte would give -1.
    EXPECT_EQ(digit->Value(), 0);
}
