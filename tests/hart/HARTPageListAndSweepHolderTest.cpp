// The page list of page-mode transfers and the sweep control settings holders.

#include "ReadWritePageListItemsHolder.h"
#include "SweepControlDataSettings.h"

#include "Persistent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Flattens the list to its page indexes in list order, so a single comparison in a test checks
// order, count and duplicates together.
std::vector<int32_t> PageListPages(const TReadWritePageListItems &aList)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < aList.Count(); ++i)
        out.push_back(aList.GetItem(i)->PageIndex());
    return out;
}

} // namespace

TEST(ReadWritePageList, DuplicatePagesAreIgnoredByDefault)
{
    TReadWritePageListItems list;
    EXPECT_NE(list.AddNewItem(0), nullptr);
    // Under the default rule a repeated page gives a null result, not an exception, so callers
    // must check the pointer before using it.
    EXPECT_EQ(list.AddNewItem(0), nullptr);
    TReadWritePageListItem *one = list.AddNewItem(1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->ValueOkValid());
    EXPECT_EQ(PageListPages(list), (std::vector<int32_t>{0, 1}));
    // The rule governs later adds: with dupError the same call throws, and the count of 2 shows
    // that the failed add left nothing behind.
    list.SetDuplicates(dupError);
    EXPECT_ANY_THROW(list.AddNewItem(1));
    EXPECT_EQ(list.Count(), 2);
    list.SetDuplicates(dupAccept);
    EXPECT_NE(list.AddNewItem(1), nullptr);
    EXPECT_EQ(PageListPages(list), (std::vector<int32_t>{0, 1, 1}));
}

TEST(ReadWritePageList, SteppingSelectsEachPageOnceAndStopsAtTheLast)
{
    TReadWritePageListItems empty;
    EXPECT_EQ(empty.StepNextSelectedItem(), nullptr);
    EXPECT_EQ(empty.LastSelectedItemIndex(), -1);
    // An empty list never reports the end, so a loop that waits for this flag alone would not
    // finish; the null step result has to stop it too.
    EXPECT_FALSE(empty.IsEndStepNextSelectedItem());

    TReadWritePageListItems list;
    for (int32_t p : {4, 7, 9})
        list.AddNewItem(p);
    // Each pair is a position in the list, not a page: pages 4, 7 and 9 sit at 0, 1 and 2. The end
    // flag is already true while the last item is selected, not one step later.
    const std::vector<std::pair<int32_t, bool>> expected = {{0, false}, {1, false}, {2, true}};
    for (const auto &[position, atEnd] : expected) {
        TReadWritePageListItem *item = list.StepNextSelectedItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Index(), position);
        EXPECT_EQ(list.IsEndStepNextSelectedItem(), atEnd);
    }
    // A step past the end returns null but keeps the selection, so the index stays 2 and does not
    // fall back to -1.
    EXPECT_EQ(list.StepNextSelectedItem(), nullptr);
    EXPECT_EQ(list.LastSelectedItemIndex(), 2);
    EXPECT_TRUE(list.IsEndStepNextSelectedItem());
    list.ClearAndInitLastSelectedItem();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.LastSelectedItem(), nullptr);
}

TEST(ReadWritePageList, MovesAreClampedToTheList)
{
    TReadWritePageListItems list;
    for (int32_t p : {0, 1, 2})
        list.AddNewItem(p);
    // Page 1 at position 1 has just one place above it, so a move by 5 stops at position 0.
    list.MoveItemUp(list.GetItem(1), 5);
    EXPECT_EQ(PageListPages(list), (std::vector<int32_t>{1, 0, 2}));
    // Page 1 is now at position 0, and the same excess downwards stops at the last position, 2.
    list.MoveItemDown(list.GetItem(0), 5);
    EXPECT_EQ(PageListPages(list), (std::vector<int32_t>{0, 2, 1}));
    list.MoveItemDown(list.GetItem(0), 0);
    list.MoveItemUp(nullptr, 1);
    EXPECT_EQ(PageListPages(list), (std::vector<int32_t>{0, 2, 1}));
    // Index 3 is one past the last of three items; both calls report this with false.
    EXPECT_FALSE(list.DelItem(3));
    EXPECT_FALSE(list.UpdateItem(3, 5));
}

TEST(ReadWritePageList, AssignCopiesTheRuleFirstAndAddsUnderIt)
{
    TReadWritePageListItems source;
    source.SetDuplicates(dupAccept);
    for (int32_t p : {3, 3, 5})
        source.AddNewItem(p);
    source.StepNextSelectedItem();

    TReadWritePageListItems copy;
    // Page 8 must be gone after Assign, which replaces the contents and does not append to them.
    copy.AddNewItem(8);
    copy.Assign(&source);
    EXPECT_EQ(PageListPages(copy), (std::vector<int32_t>{3, 3, 5}));
    EXPECT_EQ(copy.Duplicates(), dupAccept);
    EXPECT_EQ(copy.LastSelectedItemIndex(), 0);

    // The copy still accepts duplicates from the first Assign. Only if dupIgnore arrives before
    // the pages is the second 3 dropped on adding.
    source.SetDuplicates(dupIgnore);
    copy.Assign(&source);
    EXPECT_EQ(PageListPages(copy), (std::vector<int32_t>{3, 5}));
}

// ---------------------------------------------------------------- sweep holder

namespace {
std::unique_ptr<TSweepControlDataSettingsHolder> SweepHolder()
{
    // Created with a null owner, so the unique_ptr alone deletes the holder.
    return std::unique_ptr<TSweepControlDataSettingsHolder>(NewObject<TSweepControlDataSettingsHolder>(nullptr));
}
} // namespace

TEST(SweepControlDataSettingsHolder, ANewHolderHasNoChangeAndTakesPart)
{
    auto h = SweepHolder();
    EXPECT_FALSE(h->IsAnyUserSettingsChanged());
    EXPECT_TRUE(h->UplDwlChecked());
    EXPECT_EQ(h->GetChangedUserSettingsList().toInt(), 0);
}

TEST(SweepControlDataSettingsHolder, UserValuesAreComparedPerSetting)
{
    auto h = SweepHolder();
    h->SetLongSweepLengthInMSec(1.0);
    h->UserSweepControlSettings()->SetLongSweepLengthInMSec(1.5);
    EXPECT_EQ(h->GetChangedUserSettingsList(), SweepSetting(tUSwC_LongSweepLengthInMSec));
    EXPECT_TRUE(h->IsThisUserSettingsChanged(130)); // bit 7 cleared: setting 2
    EXPECT_FALSE(h->IsThisUserSettingsChanged(16));
    // Changed means different by value now, not touched once: putting 1.0 back empties the set
    // again.
    h->UserSweepControlSettings()->SetLongSweepLengthInMSec(1.0);
    EXPECT_FALSE(h->IsAnyUserSettingsChanged());

    // A NaN never equals, on either side.
    h->SetEOShortSweepDampingInUSec(std::nan(""));
    h->UserSweepControlSettings()->SetEOShortSweepDampingInUSec(std::nan(""));
    EXPECT_EQ(h->GetChangedUserSettingsList(), SweepSetting(tUSwC_ShortEOSweepDampingInUSec));

    h->UserSweepControlSettings()->SetShortFixGain(9);
    // Copies the user values over the holder's own; SetAllDevSettingsToUser below goes the other
    // way and overwrites the user's.
    h->SetAllUserSettingsToDev();
    EXPECT_EQ(h->ShortFixGain(), 9);
    h->SetFrequencyInHz(40000);
    h->SetAllDevSettingsToUser();
    EXPECT_EQ(h->UserSweepControlSettings()->FrequencyInHz(), 40000u);
}

TEST(SweepControlDataSettingsHolder, EveryClosedUpdateStampsTheTime)
{
    auto h = SweepHolder();
    EXPECT_EQ(h->LastUpdateTime(), 0.0);
    h->BeginUpdate();
    h->BeginUpdate();
    // Updates nest: this closes the inner level only, so the time stays 0.0 until the second
    // EndUpdate closes the outer one.
    h->EndUpdate();
    EXPECT_EQ(h->LastUpdateTime(), 0.0);
    h->EndUpdate();
    EXPECT_GT(h->LastUpdateTime(), 0.0);
}

TEST(SweepControlDataSettingsHolder, UserEditsDoNotReachTheHoldersLinks)
{
    auto h = SweepHolder();
    TBPropHEventLink link;
    int changes = 0;
    link.SetOnChanged([&](QObject *) { ++changes; });
    h->RegisterLink(&link);
    h->UserSweepControlSettings()->SetShortFixGain(4);
    EXPECT_EQ(changes, 0);
    // The same value set on the holder itself does notify, exactly once.
    h->SetShortFixGain(4);
    EXPECT_EQ(changes, 1);

    auto copy = SweepHolder();
    h->UserSweepControlSettings()->SetAverageNumber(6);
    copy->Assign(h.get());
    EXPECT_EQ(copy->ShortFixGain(), 4);
    EXPECT_EQ(copy->UserSweepControlSettings()->AverageNumber(), 6);
    // The link is declared after the holder and so destroyed before it; it is taken off while both
    // still exist.
    h->UnRegisterLink(&link);
}
