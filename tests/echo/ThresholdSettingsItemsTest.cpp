/*
 * Exercises threshold settings at three levels: single items with their limits and offsets, the
 * collection that holds them, and the settings set that owns a collection. Values pass through an
 * item's limits on their way in, and changes travel outwards as events, from the item to the
 * collection's links and then to its own handler. Several tests therefore compare a text log of
 * events with the exact expected order. The others fix the size limits, the refusal of bad input,
 * the sort order and what a copy takes over.
 */
#include "ThresholdSettings.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Records the events of a collection (through a link and its own events) as text.
struct TThsItemsRecorder
{
    // The handlers capture this, so a recorder must stay where it was built; a copy would still
    // write to the first one's log.
    explicit TThsItemsRecorder(TThresholdSettingsItems *Items) : Link(new TThresholdSettingsItemsEventLink(&Owner))
    {
        // Reads the identifier when the event fires, so the log shows what the item held at that
        // moment.
        const auto name = [](TThresholdSettingsItem *item) { return QString::number(item->TSItemID()); };
        Link->SetOnItemAdd([this, name](QObject *, TThresholdSettingsItem *i) { Log << "add " + name(i); });
        Link->SetOnItemDel([this, name](QObject *, TThresholdSettingsItem *i) { Log << "del " + name(i); });
        Link->SetOnItemChanged([this, name](QObject *, TThresholdSettingsItem *i) { Log << "item " + name(i); });
        Link->SetOnSelectedItem([this, name](QObject *, TThresholdSettingsItem *i) { Log << "sel " + name(i); });
        Link->SetOnChanged([this](QObject *) { Log << "changed"; });
        Items->RegisterLink(Link);
        Items->SetOnChanged([this](QObject *) { Log << "own changed"; });
    }
    // Must stay above Link: members are built in declaration order, and Link's initialiser passes
    // the address of this object.
    QObject Owner;
    TThresholdSettingsItemsEventLink *Link;
    QStringList Log;
};

// Returns null when the identifier is taken. Callers that chain a setter to the result must
// therefore use fresh identifiers.
TThresholdSettingsItem *ThsAdd(TThresholdSettingsItems &Items, int32_t Id, int32_t Group = 1)
{
    return Items.AddNewItem(Id, true, QStringLiteral("P%1").arg(Id), Group);
}

} // namespace

TEST(ThresholdSettingsItem, NewItemHasNoIdentifiersMetresAndNoLimits)
{
    TThresholdSettingsItems items;
    TThresholdSettingsItem *item = items.Add();
    EXPECT_EQ(item->TSItemID(), -1);
    EXPECT_EQ(item->Tag(), -1);
    EXPECT_EQ(item->ThGroupID(), -1);
    EXPECT_EQ(item->DistValueUnitCode(), 45);
    EXPECT_EQ(item->DistValueUnitStr(), QStringLiteral("m"));
    // Equal to a default-constructed limits object, so a new item accepts values until a limit is
    // switched on.
    EXPECT_EQ(item->ADCLimits(), TThLimits<uint16_t>{});
    EXPECT_EQ(item->DistWidthLimits(), TThLimits<double>{});
    EXPECT_FALSE(item->ValueOkValid());
}

TEST(ThresholdSettingsItem, LimitCheckTable)
{
    const double nan = std::nan("");
    enum { Both, MaxOnly, MinOnly, None };
    // Without truncation a value out of range fails and is left alone; with it the value is pulled
    // to the nearer bound and passes. NaN fails as soon as one bound is on, and truncation turns
    // it into the maximum if that is on, otherwise into the minimum: 10 for Both and MaxOnly, 0
    // for MinOnly. With no bound on, even NaN passes.
    const struct
    {
        int flags;
        double value;
        bool trunc;
        bool passes;
        double after; // NaN: unchanged NaN
    } cases[] = {
        {Both, 5, false, true, 5},        {Both, 11, false, false, 11},     {Both, -1, false, false, -1},
        {Both, 11, true, true, 10},       {Both, -1, true, true, 0},        {Both, nan, false, false, nan},
        {Both, nan, true, true, 10},      {MaxOnly, -100, false, true, -100}, {MaxOnly, 11, true, true, 10},
        {MaxOnly, nan, true, true, 10},   {MinOnly, 100, false, true, 100}, {MinOnly, -1, false, false, -1},
        {MinOnly, nan, true, true, 0},    {MinOnly, nan, false, false, nan}, {None, 1e300, false, true, 1e300},
        {None, nan, false, true, nan},
    };
    for (const auto &c : cases) {
        // The order is maximum, its switch, minimum, its switch, which gives a range of 0 to 10.
        TThLimits<double> limits{10, c.flags == Both || c.flags == MaxOnly, 0, c.flags == Both || c.flags == MinOnly};
        // Check may overwrite its argument, so it gets a copy and the table stays constant.
        double v = c.value;
        EXPECT_EQ(limits.Check(v, c.trunc), c.passes) << c.flags << " " << c.value << " " << c.trunc;
        // NaN is unequal even to itself, so it needs its own test.
        if (std::isnan(c.after))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_EQ(v, c.after) << c.flags << " " << c.value << " " << c.trunc;
    }
}

TEST(ThresholdSettingsItem, SetterDropsAValueOutsideTheLimitsAndSelfCheckTruncates)
{
    TThresholdSettingsItems items;
    TThresholdSettingsItem *item = items.Add();
    item->SetMax_ADC_Value(4095);
    item->SetMax_ADC_ValueCheckOn(true);
    item->SetADCValue(5000);
    EXPECT_EQ(item->ADCValue(), 0) << "refused silently";
    item->SetADCValue(4000);
    EXPECT_EQ(item->ADCValue(), 4000);

    // Limits set later do not re-check: the self check finds and clamps the value.
    item->SetMax_ADC_ValueCheckOn(false);
    item->SetADCValue(5000);
    item->SetMax_ADC_ValueCheckOn(true);
    // Without truncation the check reports failure and leaves both the 5000 and the false validity
    // flag as they are. With truncation, below, the value becomes 4095 and the item turns valid.
    EXPECT_FALSE(item->SelfCheckValidityAndSetValidityTo(true, false));
    EXPECT_FALSE(item->ValueOkValid());
    EXPECT_EQ(item->ADCValue(), 5000);
    EXPECT_TRUE(item->SelfCheckValidityAndSetValidityTo(true, true));
    EXPECT_EQ(item->ADCValue(), 4095);
    EXPECT_TRUE(item->ValueOkValid());
}

TEST(ThresholdSettingsItem, OffsetHelpersWrapTo16Bits)
{
    TThresholdSettingsItems items;
    TThresholdSettingsItem *item = items.Add();
    item->SetADCValue(10);
    item->SetADCOffset(-20);
    // 10 - 20 is -10, which as an unsigned 16-bit value is 65536 - 10 = 65526. Taking the offset
    // away instead gives 10 + 20 = 30.
    EXPECT_EQ(item->GetAdcValueWithOffset(), uint16_t(65526));
    EXPECT_EQ(item->GetAdcValueWithoutOffset(), 30);
    // Subtracting this offset in 32 bits would be signed overflow, which is undefined. The true
    // result is 10 + 2^31, and since 2^31 is a multiple of 65536, the low 16 bits are still 10.
    item->SetADCOffset(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(item->GetAdcValueWithoutOffset(), 10);
}

TEST(ThresholdSettingsItem, LinksHearChangesOutsideUpdatesEnabledAndDestruction)
{
    TThresholdSettingsItems items;
    TThresholdSettingsItem *item = ThsAdd(items, 1);
    QObject owner;
    auto *link = new TThresholdSettingsItemEventLink(&owner);
    QStringList log;
    link->SetOnChanged([&](QObject *s) { EXPECT_EQ(s, item); log << "changed"; });
    link->SetOnEnabledChanged([&](QObject *) { log << "enabled"; });
    link->SetOnBeginUpdate([&](QObject *) { log << "begin"; });
    link->SetOnEndUpdate([&](QObject *) { log << "end"; });
    link->SetOnBeforeDestroy([&](QObject *) { log << "destroy"; });
    item->RegisterLink(link);
    item->SetTag(5);
    // Setting the same value again is no change and logs nothing.
    item->SetTag(5);
    item->SetEnabled(false);
    // The two setters inside the update are held back and merged into one change, which arrives
    // before the end event.
    item->BeginUpdate();
    item->SetTag(6);
    item->SetCaptionName(QStringLiteral("x"));
    item->EndUpdate();
    EXPECT_EQ(log, QStringList({"changed", "changed", "enabled", "begin", "changed", "end"}));
    log.clear();
    // Deleting the item tells its links first; they hear the destruction and no further change.
    items.Delete(0);
    EXPECT_EQ(log, QStringList({"destroy"}));
}

TEST(ThresholdSettingsItems, MaxItemCountZeroRefusesAddButNotInsert)
{
    TThresholdSettingsItems items;
    items.SetMaxItemCount(0);
    EXPECT_TRUE(items.IsFull());
    EXPECT_EQ(items.Add(), nullptr);
    EXPECT_EQ(items.AddNewItem(1, true, QStringLiteral("Start"), 1), nullptr);
    // The maximum binds the two adding calls only. Insert goes past it, so the collection ends up
    // with one item although its maximum is 0.
    EXPECT_NE(items.Insert(0), nullptr);
    EXPECT_EQ(items.Count(), 1);
}

TEST(ThresholdSettingsItems, MinItemCountIsWhatDeletionsLeave)
{
    TThresholdSettingsItems items;
    for (int id = 1; id <= 3; ++id)
        ThsAdd(items, id);
    items.SetMinItemCount(3);
    items.DelAllItems();
    EXPECT_EQ(items.Count(), 3);
    // IsEmpty reports true with three items left, here where the count equals the minimum.
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_FALSE(items.Delete(0));
    items.SetItemCountSize(1);
    EXPECT_EQ(items.Count(), 3) << "a refused deletion ends the resize";
    ThsAdd(items, 4);
    // With four items only one may go, and deletion starts at the front: item 1 disappears and 2,
    // 3 and 4 remain.
    items.DelAllItems();
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items.StartPoint()->TSItemID(), 2);
}

TEST(ThresholdSettingsItems, SizeLimitsGrowAndShrink)
{
    TThresholdSettingsItems items;
    items.SetItemCountSize(4);
    EXPECT_EQ(items.Count(), 4);
    // Lowering the maximum trims at once, from four items to two.
    items.SetMaxItemCount(2);
    EXPECT_EQ(items.Count(), 2);
    items.SetItemCountSize(3);
    EXPECT_EQ(items.Count(), 2) << "beyond the maximum";
    // -1 lifts the maximum, so the minimum of 5 can fill the collection up from two items.
    items.SetMaxItemCount(-1);
    items.SetMinItemCount(5);
    EXPECT_EQ(items.Count(), 5);
    TThresholdSettingsItems empty;
    empty.SetMinItemCount(5);
    EXPECT_EQ(empty.Count(), 0) << "an empty collection stays empty";
}

TEST(ThresholdSettingsItems, DuplicateIdentifierAndBadInsertIndexAddNothing)
{
    TThresholdSettingsItems items;
    ThsAdd(items, 1);
    ThsAdd(items, 2);
    // Attached after the two additions, so the log must stay empty if the refused calls raise no
    // events.
    TThsItemsRecorder rec(&items);
    EXPECT_EQ(ThsAdd(items, 1), nullptr);
    EXPECT_EQ(items.Insert(-1), nullptr);
    EXPECT_EQ(items.Insert(3), nullptr);
    EXPECT_EQ(items.InsertNewItem(3, 7, true, QStringLiteral("x"), 1), nullptr);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_TRUE(rec.Log.isEmpty());
    TThresholdSettingsItem *mid = items.InsertNewItem(1, 7, true, QStringLiteral("x"), 1);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(items.GetItem(1), mid);
    EXPECT_TRUE(mid->ValueOkValid());
    // Index 3 was refused while there were two items. After the insertion above there are three,
    // so it now means the end.
    TThresholdSettingsItem *last = items.Insert(3);
    EXPECT_EQ(last, items.LastItem());
}

TEST(ThresholdSettingsItems, ItemEventsAtOnceAndOneChangePerOuterUpdate)
{
    TThresholdSettingsItems items;
    TThsItemsRecorder rec(&items);
    items.BeginUpdate();
    items.BeginUpdate();
    TThresholdSettingsItem *item = ThsAdd(items, 1);
    item->SetSelected(true);
    items.EndUpdate();
    // Item events pass through even during an update. The add event shows -1 because the item is
    // announced before its identifier is set. The inner EndUpdate adds nothing; the collective
    // change waits for the outer one, and the link hears it before the collection's own handler.
    EXPECT_EQ(rec.Log, QStringList({"add -1", "item 1", "item 1", "sel 1"}));
    items.EndUpdate();
    EXPECT_EQ(rec.Log.mid(4), QStringList({"changed", "own changed"}));
    rec.Log.clear();
    items.Delete(0);
    EXPECT_EQ(rec.Log, QStringList({"del 1", "changed", "own changed"}));
}

TEST(ThresholdSettingsItems, ReInitTakesTheFirstFreeItemAndGivesMaskItemsAWidth)
{
    TThresholdSettingsItems items;
    ThsAdd(items, 1, 1);
    TThresholdSettingsItem *mask = ThsAdd(items, 4, 2);
    // Being disabled is what makes this item free to take; item 1 is still in use and is passed
    // over.
    mask->SetEnabled(false);
    TThresholdSettingsItem *item = items.ReInitAndOrAddItem(100, 2000, 0, 3.5);
    ASSERT_EQ(item, mask);
    // None of the arguments is 20: the width is supplied by the call for this item of group 2.
    EXPECT_EQ(item->WidthCoarse(), 20);
    EXPECT_EQ(item->DistCoarse(), 100);
    EXPECT_EQ(item->ADCValue(), 2000);
    EXPECT_TRUE(item->Modified());
    EXPECT_TRUE(item->Enabled());
    EXPECT_TRUE(items.IsUsedItemCountMax());
    // Both items are enabled now, so no free one is left; the call returns null and adds nothing.
    EXPECT_EQ(items.ReInitAndOrAddItem(1, 1, 0, 1.0), nullptr);
    EXPECT_EQ(items.Count(), 2);
}

TEST(ThresholdSettingsItems, SortPutsValidItemsFirstByDistance)
{
    TThresholdSettingsItems items;
    const int32_t dist[] = {300, 100, 200};
    for (int i = 0; i < 3; ++i)
        ThsAdd(items, i + 1)->SetDistCoarse(uint16_t(dist[i]));
    // Placed in front and given the smallest distance, so it can only end up last if validity
    // outranks distance.
    items.Insert(0)->SetDistCoarse(50); // not valid
    items.Sort();
    QList<int32_t> order;
    for (int32_t i = 0; i < items.Count(); ++i)
        order << items.GetItem(i)->DistCoarse();
    EXPECT_EQ(order, QList<int32_t>({100, 200, 300, 50}));
}

TEST(ThresholdSettingsItems, SetValuesByCaptionOrIdentifierGoThroughTheLimits)
{
    TThresholdSettingsItems items;
    ThsAdd(items, 1);
    EXPECT_TRUE(items.SetTHItemMaxMinValues(1, 4095, true, 10, true, 0, false, 0, false, 0, false, 0, false));
    // The caption is matched without regard to case, as "p1" finds "P1". The result says that the
    // item was found, not that every value was accepted: 5000 is dropped while the other values
    // are stored.
    EXPECT_TRUE(items.SetTHItemValuesTo(QStringLiteral("p1"), 5000, 7, 100, 5, 2.5, 44, QStringLiteral("ft"), 0.5,
                                        true, true, 3));
    TThresholdSettingsItem *item = items.FoundItemByTSItemID(1);
    EXPECT_EQ(item->ADCValue(), 0) << "5000 is above the item's maximum";
    EXPECT_EQ(item->DevADCValue(), 7);
    EXPECT_EQ(item->DistValueUnitStr(), QStringLiteral("ft"));
    EXPECT_EQ(item->ADCOffset(), 3);
    // Set by hand to show that the next call clears it. That overload takes no unit and puts the
    // unit code back from 44 to 45.
    item->SetModified(true);
    EXPECT_TRUE(items.SetTHItemValuesTo(1, 300, 7, 100, 5, true, false, 0));
    EXPECT_EQ(item->ADCValue(), 300);
    EXPECT_FALSE(item->Modified());
    EXPECT_EQ(item->DistValueUnitCode(), 45);
    EXPECT_FALSE(items.SetTHItemValuesTo(9, 300, 7, 100, 5, true, false, 0));
    EXPECT_FALSE(items.SetTHItemValidStateTo(QStringLiteral("none"), true));
}

TEST(ThresholdSettings, AddOffsetHoldsTheAmplitudeRangeAndTheItemLimits)
{
    TThresholdSettings settings;
    TThresholdSettingsItems *items = settings.ThresholdSettingsItems();
    TThresholdSettingsItem *limited = ThsAdd(*items, 1);
    TThresholdSettingsItem *free = ThsAdd(*items, 2);
    TThresholdSettingsItem *low = ThsAdd(*items, 3);
    limited->SetMax_ADC_Value(4095);
    limited->SetMax_ADC_ValueCheckOn(true);
    limited->SetADCValue(4090);
    free->SetADCValue(4090);
    low->SetADCValue(5);
    int changes = 0;
    settings.SetOnChanged([&](QObject *) { ++changes; });
    // 4090 + 10 = 4100 is first held to the range's upper end, 4096. The free item takes that, but
    // the limited one refuses it and stays at 4090 instead of moving to its own 4095. Three items
    // are processed, yet the set reports a single change.
    EXPECT_TRUE(settings.AddOffsetValueToAllItemADAmpl(10));
    EXPECT_EQ(limited->ADCValue(), 4090) << "4096 is above the item's own maximum";
    EXPECT_EQ(free->ADCValue(), 4096);
    EXPECT_EQ(low->ADCValue(), 15);
    EXPECT_EQ(changes, 1);
    // The most negative offset takes 15 down to the floor of 0 rather than wrapping round.
    EXPECT_TRUE(settings.AddOffsetValueToAllItemADAmpl(std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(low->ADCValue(), 0);
    TThresholdSettings empty;
    EXPECT_FALSE(empty.AddOffsetValueToAllItemADAmpl(10));
}

TEST(ThresholdSettings, AssignCopiesValidItemsAndMaximumButKeepsTheMinimum)
{
    TThresholdSettings a, b;
    ThsAdd(*a.ThresholdSettingsItems(), 1);
    a.SetValid(true);
    a.SetMaxADAmplValue(1000);
    a.SetMinADAmplValue(7);
    int changes = 0;
    // Connected before the copy, which must report one change however many fields it sets.
    b.SetOnChanged([&](QObject *) { ++changes; });
    b.Assign(&a);
    EXPECT_TRUE(b.Valid());
    EXPECT_EQ(b.MaxADAmplValue(), 1000);
    // The source has 7, but the target keeps its own 0: unlike the maximum, the minimum is not
    // copied.
    EXPECT_EQ(b.MinADAmplValue(), 0);
    EXPECT_EQ(b.ThresholdSettingsItems()->Count(), 1);
    EXPECT_EQ(changes, 1);
}

TEST(ThresholdSettingsItems, SortLeavesItemsAlikeInIdentifierOrder)
{
    // Unused masks are all not valid, and two valid points may share a distance: however
    // often the collection is sorted, such items keep their identifier order.
    TThresholdSettingsItems items;
    // The higher identifiers go in first, so insertion order alone would not give the expected
    // result.
    for (int32_t id = 4; id <= 7; ++id)
        ThsAdd(items, id, 2)->SetValueOkValid(false);
    for (int32_t id = 1; id <= 2; ++id)
        ThsAdd(items, id)->SetDistCoarse(30);
    const auto order = [&] {
        QList<int32_t> ids;
        for (int32_t i = 0; i < items.Count(); ++i)
            ids << items.GetItem(i)->TSItemID();
        return ids;
    };
    items.Sort();
    EXPECT_EQ(order(), QList<int32_t>({1, 2, 4, 5, 6, 7}));
    // Sorting an already sorted collection must change nothing; without the identifier as
    // tie-break, an unstable sort could shuffle equal items each time.
    items.Sort();
    EXPECT_EQ(order(), QList<int32_t>({1, 2, 4, 5, 6, 7}));
}
