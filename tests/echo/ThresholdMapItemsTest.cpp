/*
 * Exercises the points of a threshold map: their starting values, the rules for moving and
 * limiting them, the lock they share with a settings item, and the list operations that move,
 * find, sort and copy them. Each test builds its own map and works on pointers the map returns.
 * Where a point refers to a settings item, the settings collection is declared before the map, so
 * it is destroyed after the points that refer to it.
 */
#include "ThresholdMapItems.h"
#include "ThresholdSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The identifier must be new to the collection, because a duplicate yields null. The item stays
// the collection's, so the pointer dies with it or with a reassignment of the set.
TThresholdSettingsItem *ThMapSettingsItem(TThresholdSettingsItems &Items, int32_t Id)
{
    return Items.AddNewItem(Id, true, QStringLiteral("P%1").arg(Id), 1);
}

} // namespace

TEST(ThresholdMapItem, NewPointDefaultsAndMapUnits)
{
    TThresholdMapItems map;
    TThresholdMapItem *p = map.Add();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Visible());
    EXPECT_EQ(p->GroupID(), -1);
    EXPECT_EQ(p->TypeID(), -1);
    EXPECT_EQ(p->ThreholdSettingsItemID(), -1);
    EXPECT_DOUBLE_EQ(p->XAxisMovableMinValue(), -1.0);
    EXPECT_DOUBLE_EQ(p->XAxisMovableMaxValue(), -1.0);
    EXPECT_DOUBLE_EQ(p->YAxisMovableMinValue(), -1.0);
    EXPECT_DOUBLE_EQ(p->YAxisMovableMaxValue(), -1.0);
    EXPECT_FALSE(p->XAxisCheckOn());
    EXPECT_FALSE(p->YAxisCheckOn());
    EXPECT_EQ(p->AmplUnitStr(), QStringLiteral("dB"));
    EXPECT_EQ(p->AmplUnitCode(), 244);
    // Adding a point already marks the map as modified, so the flag has to be cleared explicitly.
    EXPECT_TRUE(map.Modified());
    map.SetModified(false);
    EXPECT_FALSE(map.Modified());
}

TEST(ThresholdMapItem, MovableAndLimitRules)
{
    TThresholdMapItems map;
    TThresholdMapItem *p = map.Add();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double v : {-1e9, 0.0, 5.0, nan}) {
        EXPECT_TRUE(p->IsThisXValueInLimit(v)) << v;
    }
    // The range is still -1 to -1 here, but it does not count while the axis check is off.
    EXPECT_TRUE(p->IsXAxisMovable());
    p->SetXAxisCheckOn(true);
    // With the check on, equal bounds leave no room to move. Widening the range to 0..2 frees the
    // point again; the upper bound itself is allowed, and NaN passes even now.
    p->SetXAxisMovableMinValue(0);
    p->SetXAxisMovableMaxValue(0);
    EXPECT_FALSE(p->IsXAxisMovable());
    p->SetXAxisMovableMaxValue(2);
    EXPECT_TRUE(p->IsXAxisMovable());
    EXPECT_TRUE(p->IsThisXValueInLimit(2));
    EXPECT_FALSE(p->IsThisXValueInLimit(2.5));
    EXPECT_TRUE(p->IsThisXValueInLimit(nan));
    // The lock overrides the axis rules, also for Y, whose check was never switched on.
    p->SetLocked(true);
    EXPECT_FALSE(p->IsXAxisMovable());
    EXPECT_FALSE(p->IsYAxisMovable());
}

TEST(ThresholdMapItem, LockMirrorsTheSettingsItem)
{
    TThresholdSettingsItems settings;
    TThresholdSettingsItem *s = ThMapSettingsItem(settings, 7);
    s->SetLocked(true);
    TThresholdMapItems map;
    TThresholdMapItem *p = map.Add();
    p->SetThresholdSettingsItem(s);
    EXPECT_EQ(p->ThreholdSettingsItemID(), 7);
    EXPECT_TRUE(p->Locked());
    // The lock works both ways: unlocking the point writes through to the settings item.
    p->SetLocked(false);
    EXPECT_FALSE(s->Locked());
    s->SetLocked(true); // the item's change notice reaches the point
    // Cleared after the second lock, so the flag seen below can only come from the unlock that
    // follows.
    map.SetModified(false);
    EXPECT_TRUE(p->Locked());
    s->SetLocked(false);
    EXPECT_TRUE(map.Modified());
    EXPECT_FALSE(p->Locked());
}

TEST(ThresholdMapItem, SettingsSetReassignedClearsReferencesAndKeepsLock)
{
    TThresholdSettings user, other;
    // Both sets hold an item 3, yet the point is not bound to the new one: it keeps only the
    // number and its last lock state.
    ThMapSettingsItem(*other.ThresholdSettingsItems(), 3);
    TThresholdSettingsItem *s = ThMapSettingsItem(*user.ThresholdSettingsItems(), 3);
    s->SetLocked(true);
    TThresholdMapItems map;
    TThresholdMapItem *p = map.AddNewItem(0, 1.0, 2.0, s);
    user.Assign(&other); // frees the items the points refer to
    EXPECT_EQ(p->ThresholdSettingsItem(), nullptr);
    EXPECT_EQ(p->ThreholdSettingsItemID(), 3);
    EXPECT_TRUE(p->Locked());
    p->SetLocked(false); // must not touch the freed item
    EXPECT_FALSE(p->Locked());
}

TEST(ThresholdMapItems, SetAllItemLockedMatchesWithWildcards)
{
    TThresholdMapItems map;
    struct { int32_t Group, Type; bool Locked; } cases[] = {{1, 905, true}, {2, 905, true}, {1, 904, false}};
    for (auto c : cases)
        map.AddNewItem(1.0, QString(), 0, 1.0, QString(), 0, 0, nullptr, c.Group, c.Type, false, false);
    // -1 matches any group, so both points of type 905 are locked and the one of type 904 is not.
    map.SetAllItemLocked(true, -1, 905);
    for (int32_t i = 0; i < map.Count(); ++i) {
        EXPECT_EQ(map.GetItem(i)->Locked(), cases[i].Locked) << i;
    }
    EXPECT_EQ(map.GetItemByGroupIDAndTypeID(2, 905), map.GetItem(1));
    EXPECT_EQ(map.GetItemByGroupIDAndTypeID(3, 905), nullptr);
}

TEST(ThresholdMapItems, MovesAndBadInsertIndexes)
{
    TThresholdMapItems map;
    for (int i = 0; i < 4; ++i)
        map.AddNewItem(double(i), 0.0);
    TThresholdMapItem *p = map.GetItem(2);
    // Steps beyond either end are cut off: 2 up by 5 gives index 0, then down by 100 gives 3, the
    // last of four.
    map.MoveItemUp(p, 5);
    EXPECT_EQ(p->Index(), 0);
    map.MoveItemDown(p, 100);
    EXPECT_EQ(p->Index(), 3);
    for (int32_t index : {-1, 5}) {
        EXPECT_EQ(map.Insert(index), nullptr) << index;
        EXPECT_EQ(map.InsertNewItem(index, 1.0, 1.0), nullptr) << index;
        EXPECT_EQ(map.InsertNewItem(index, 1.0, QString(), 0, 1.0, QString(), 0, 0, nullptr, 1, 1, false, false),
                  nullptr);
    }
    EXPECT_EQ(map.Count(), 4);
    // An index equal to the count is valid and appends; 5 was one too far.
    EXPECT_NE(map.Insert(4), nullptr);
}

TEST(ThresholdMapItems, SortByDistanceThenTypeWithNaNLast)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Plain < finds NaN equivalent to every number, which breaks the strict weak ordering a sort
    // needs, so NaN needs a place of its own: after all numbers, ordered by type.
    struct { double Dist; int32_t Type; } input[] = {{nan, 2}, {3, 1}, {nan, 1}, {1, 5}, {1, 4}, {nan, 2}, {0, 9}};
    TThresholdMapItems map;
    for (auto c : input)
        map.AddNewItem(c.Dist, QString(), 0, 0.0, QString(), 0, 0, nullptr, 1, c.Type, false, false);
    map.Sort();
    ASSERT_EQ(map.Count(), 7);
    // Four entries suffice, because the last three points have NaN distances and are tested with
    // isnan.
    const double dists[] = {0, 1, 1, 3};
    const int32_t types[] = {9, 4, 5, 1, 1, 2, 2};
    for (int32_t i = 0; i < 7; ++i) {
        if (i < 4)
            EXPECT_DOUBLE_EQ(map.GetItem(i)->DistValue(), dists[i]) << i;
        else
            EXPECT_TRUE(std::isnan(map.GetItem(i)->DistValue())) << i;
        EXPECT_EQ(map.GetItem(i)->TypeID(), types[i]) << i;
    }
}

TEST(ThresholdMapItems, AssignCopiesIdentityAndPoints)
{
    TThresholdSettingsItems settings;
    TThresholdSettingsItem *s = ThMapSettingsItem(settings, 4);
    TThresholdMapItems a, b;
    a.SetTresholdMapID(2);
    a.SetCaptionName(QStringLiteral("Interface"));
    a.SetShowInhibitItems(false);
    TThresholdMapItem *p = a.AddNewItem(7, 1.5, 2.5, s);
    p->SetVisible(false);
    b.Assign(&a);
    EXPECT_EQ(b.TresholdMapID(), 2);
    EXPECT_EQ(b.CaptionName(), QStringLiteral("Interface"));
    EXPECT_FALSE(b.ShowInhibitItems());
    ASSERT_EQ(b.Count(), 1);
    // The copied point refers to the same settings item, not to a clone, so that item must outlive
    // both maps.
    EXPECT_EQ(b.GetItem(0)->ThresholdSettingsItem(), s);
    EXPECT_FALSE(b.GetItem(0)->Visible());
    EXPECT_DOUBLE_EQ(b.GetItem(0)->DistValue(), 1.5);
    b.DelAllNotVisibleItems();
    EXPECT_EQ(b.Count(), 0);
}
