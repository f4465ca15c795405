/*
 * Holds three flag item collections, feature bits, feature digits and error mask bits, to the same
 * rules for limits, duplicates, locking and events. A small adapter type per collection turns a
 * position number into the arguments of its AddNewItem, so the typed tests can be written once.
 * Their fixture owns a collection without a holder and records its events through a link. The
 * plain tests at the end cover the keys and lookups of the feature digits and feature bits.
 */
#include "DevErrorMasksHolder.h"
#include "FeaturesFlagsHolder.h"

#include "Exceptions.h"
#include "FlagsTestUtil.h"

#include <gtest/gtest.h>

namespace {

// How a typed test adds an item at a numbered position to each member.
struct FeatureBitsMember
{
    using Collection = TFeatureBitsItems;
    // Position 13 gives byte 1, bit 5. Different positions give different keys, so a filled
    // collection holds no duplicates.
    static TFlagItem *AddAt(Collection &C, uint8_t Position)
    {
        return C.AddNewItem(Position / 8, Position % 8, true, true, QStringLiteral("b"));
    }
};

struct FeatureDigitsMember
{
    using Collection = TFeatureDigitsItems;
    // The position serves as digit ID and also gives the byte and the highest bit: position 11 is
    // ID 11, byte 1, bit 3.
    static TFlagItem *AddAt(Collection &C, uint8_t Position)
    {
        return C.AddNewItem(Position, 0, Position / 8, Position % 8, true, true, QStringLiteral("d"));
    }
};

struct ErrorMasksBitsMember
{
    using Collection = TErrorMasksBitsItems;
    // The last two arguments are the same for all items, so the position alone tells them apart.
    static TFlagItem *AddAt(Collection &C, uint8_t Position)
    {
        return C.AddNewItem(Position / 8, Position % 8, true, true, QStringLiteral("e"), QString(), 1);
    }
};

template <class TMember>
class FlagItemsCollection : public ::testing::Test
{
protected:
    // The null holder means that these tests see the rules of the collection without any bytes
    // behind the items.
    typename TMember::Collection Items{nullptr};
    FlagsRecorder<TFlagItemsEventLink> Log;

    FlagItemsCollection() { Items.RegisterLink(&Log.Link); }
    // Adds positions 0 to Count - 1 and then empties the log, so a test counts its own events
    // only. A failed ASSERT leaves this method but not the test that called it. The cast limits
    // Count to 256 before positions repeat.
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            ASSERT_NE(TMember::AddAt(Items, static_cast<uint8_t>(i)), nullptr) << i;
        }
        Log.Lines.clear();
    }
};

using FlagItemsMembers = ::testing::Types<FeatureBitsMember, FeatureDigitsMember, ErrorMasksBitsMember>;
// Compiles each typed test once per adapter. The base class depends on the template parameter,
// which is why the tests reach its members through this->.
TYPED_TEST_SUITE(FlagItemsCollection, FlagItemsMembers);

} // namespace

TYPED_TEST(FlagItemsCollection, MaximumZeroRefusesEveryAddition)
{
    // Zero is a real limit and does not stand for unlimited, so the collection is full while it
    // holds nothing.
    this->Items.SetMaxItemCount(0);
    EXPECT_EQ(this->Items.Add(), nullptr);
    EXPECT_EQ(TypeParam::AddAt(this->Items, 1), nullptr);
    EXPECT_TRUE(this->Items.IsFull());
}

TYPED_TEST(FlagItemsCollection, LoweredMaximumDropsTheLastItemsEachNotified)
{
    this->Fill(20);
    // Kept to show that the survivors are the same objects: items 16..19 go from the end, with one
    // del event for each of the four.
    TFlagItem *sixteenth = this->Items.GetItem(15);
    this->Items.SetMaxItemCount(16);
    EXPECT_EQ(this->Items.Count(), 16);
    EXPECT_EQ(this->Items.LastItem(), sixteenth);
    EXPECT_EQ(this->Log.CountOf("del"), 4);
}

TYPED_TEST(FlagItemsCollection, MinimumFillsOnlyANonEmptyCollection)
{
    this->Items.SetMinItemCount(2);
    EXPECT_EQ(this->Items.Count(), 0);
    // Moves the limit away from 2, so that the later call sets it anew with one item present and
    // can fill up to two.
    this->Items.SetMinItemCount(-1);
    this->Fill(1);
    this->Items.SetMinItemCount(2);
    EXPECT_EQ(this->Items.Count(), 2);
    EXPECT_EQ(this->Items.GetItem(1)->FlagsHolder(), this->Items.FlagsHolder());
}

TYPED_TEST(FlagItemsCollection, DeletionStopsAtTheMinimum)
{
    this->Fill(5);
    this->Items.SetMinItemCount(2);
    this->Items.DelAllItems();
    EXPECT_EQ(this->Items.Count(), 2);
    EXPECT_FALSE(this->Items.Delete(0));
    // IsEmpty is already true when the count is down to the minimum, while IsReallyEmpty looks at
    // the items that are still there.
    EXPECT_TRUE(this->Items.IsEmpty());
    EXPECT_FALSE(this->Items.IsReallyEmpty());
}

TYPED_TEST(FlagItemsCollection, DuplicatePositionsFollowTheDuplicatesMode)
{
    this->Fill(4);
    // Without a mode being set, a taken position is refused quietly with a null result; dupError
    // turns the same refusal into an exception.
    EXPECT_EQ(TypeParam::AddAt(this->Items, 3), nullptr);
    this->Items.SetDuplicates(dupError);
    try {
        TypeParam::AddAt(this->Items, 3);
        ADD_FAILURE() << "no list error";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), "List does not allow duplicates item ($00)");
    }
    // Neither the quiet refusal nor the exception may leave a half-added item behind.
    EXPECT_EQ(this->Items.Count(), 4);
    this->Items.SetDuplicates(dupAccept);
    EXPECT_NE(TypeParam::AddAt(this->Items, 3), nullptr);
    EXPECT_EQ(this->Items.Count(), 5);
}

TYPED_TEST(FlagItemsCollection, EmptyCollectionIsNotAllDownloaded)
{
    // Differs from the holder, which reports all downloaded when it has no items.
    EXPECT_FALSE(this->Items.IsAllItemDownloadedOk());
    this->Fill(2);
    this->Items.SetAllItemDownloadedOkState(true);
    EXPECT_TRUE(this->Items.IsAllItemDownloadedOk());
}

TYPED_TEST(FlagItemsCollection, AssignFromALockedFullCollectionCopiesAllAndStaysLocked)
{
    typename TypeParam::Collection source(nullptr);
    for (uint8_t i = 0; i < 3; ++i)
        TypeParam::AddAt(source, i);
    // Set after the items are in. Three of three makes the source full and the lock comes on top,
    // yet Assign must still bring over all items.
    source.SetMaxItemCount(3);
    source.LockAddingNewItem();
    this->Items.Assign(&source);
    EXPECT_EQ(this->Items.Count(), 3);
    EXPECT_TRUE(this->Items.IsFull());
    EXPECT_FALSE(this->Items.ItemAddingEnabled());
    EXPECT_EQ(this->Items.GetItem(2)->Position(), source.GetItem(2)->Position());
    EXPECT_EQ(this->Items.Add(), nullptr);
    EXPECT_NE(this->Items.Insert(0), nullptr); // insertion ignores the lock
}

TYPED_TEST(FlagItemsCollection, EventsReachLinksBeforeTheOwnHandlers)
{
    // Link and collection handlers write to one list, which makes the order between them visible.
    QStringList order;
    this->Log.Link.SetOnAddOrInsertItem([&](QObject *, TFlagItem *) { order << "link add"; });
    this->Items.SetOnItemAdd([&](QObject *, TFlagItem *) { order << "own add"; });
    this->Log.Link.SetOnChanged([&](QObject *) { order << "link changed"; });
    this->Items.SetOnChanged([&](QObject *) { order << "own changed"; });
    // The change event waits for EndUpdate, so both add entries come before both changed entries.
    this->Items.BeginUpdate();
    TypeParam::AddAt(this->Items, 0);
    this->Items.EndUpdate();
    EXPECT_EQ(order, QStringList({"link add", "own add", "link changed", "own changed"}));
}

TEST(FeatureDigitsItems, FieldsAreKeyedByByteHighestBitAndWidth)
{
    TFeatureDigitsItems digits(nullptr);
    EXPECT_NE(digits.AddNewItem(1, 10, 4, 7, true, true, QStringLiteral("a")), nullptr);
    EXPECT_NE(digits.AddNewItem(2, 10, 4, 3, true, true, QStringLiteral("b")), nullptr);
    // The new digit ID 3 does not help: byte 4, highest bit 3 and width 2 are taken by the item
    // before it.
    EXPECT_EQ(digits.AddNewItem(3, 10, 4, 3, true, true, QStringLiteral("c")), nullptr);
    EXPECT_EQ(digits.GetItem(0)->BitsWidth(), 2);
    // The first argument is the list index, then follow ID 4, RW index 0, byte 5 and highest bit
    // 7. The width left out here comes out as 4, not as the 2 of AddNewItem. The older items move
    // to indexes 1 and 2.
    TFeatureDigitsItem *inserted = digits.InsertNewItem(0, 4, 0, 5, 7, true, true, QStringLiteral("d"));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->BitsWidth(), 4);
    EXPECT_EQ(digits.GetItem(0), inserted);
    EXPECT_EQ(digits.FoundItemByDigitID(2), digits.GetItem(2));
    // Two items share RW index 10; the one that comes first in the list is found.
    EXPECT_EQ(digits.FoundItemByRWIndex(10), digits.GetItem(1));
    EXPECT_EQ(digits.FoundItemByByteAndBitStartIndexAndBitsWidth(4, 3, 2), digits.GetItem(2));
    // Index 9 lies past the three items, so the insertion is refused although its key is free.
    EXPECT_EQ(digits.InsertNewItem(9, 5, 0, 6, 7, true, true, QStringLiteral("e")), nullptr);
}

TEST(FeatureDigitsItems, StepNextModifiedWalksForward)
{
    TFeatureDigitsItems digits(nullptr);
    for (uint8_t i = 0; i < 3; ++i)
        digits.AddNewItem(i, 0, i, 7, true, true, QStringLiteral("x"));
    digits.GetItem(2)->SetModified(true);
    EXPECT_EQ(digits.GetFirstModifiedItem(), digits.GetItem(2));
    // The search begins after the given index, so the modified item at 2 is not found from 2
    // itself, but it is from item 0.
    EXPECT_EQ(digits.StepNextModifieditem(2), nullptr);
    EXPECT_EQ(digits.StepNextModifieditem(digits.GetItem(0)), digits.GetItem(2));
    EXPECT_EQ(digits.StepNextModifieditem(static_cast<TFeatureDigitsItem *>(nullptr)), nullptr);
}

TEST(FeatureBitsItems, LookupsByPositionAndByteBitID)
{
    TDevFeatureFlagsHolder holder;
    TFeatureBitsItems *bits = holder.FeatureFlagsBits();
    TFeatureBitsItem *bit = bits->AddNewItem(1, 5, false, true, QStringLiteral("x"));
    // The ID is byte * 8 + bit, here 1 * 8 + 5 = 13.
    EXPECT_EQ(bit->ByteBitID(), 13);
    EXPECT_EQ(bits->FoundItemByByteBitID(13), bit);
    EXPECT_EQ(bits->FoundItemByByteAndBitIndex(1, 5), bit);
    EXPECT_EQ(bits->FoundItemByByteAndBitIndex(1, 4), nullptr);
    // The two flags passed to AddNewItem are used and valid, in that order, so false and true come
    // back here.
    EXPECT_FALSE(bit->UsedOn());
    EXPECT_TRUE(bit->ValueOkValid());
    EXPECT_EQ(bits->FeatureFlagsHolderObj(), &holder);
}
