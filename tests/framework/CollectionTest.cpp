/*
 * Checks the collection and item framework through two small subclasses that log or count calls to
 * their hooks. A change starts in an item, passes through its ValueChanged or ValidChanged and
 * Changed to the collection's Update, and ends in DoChanged; BeginUpdate and EndUpdate brackets on
 * either level hold the later steps back until the outermost one closes. The fixture points the
 * shared log at its own list and zeroes the static free counter before a test. Several tests fill
 * the collection first and then reset its counters, since adding also signals.
 */
#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EventLinkList.h"
#include "Exceptions.h"
#include "MyBaseComponent.h"
#include "MyCollection.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>

namespace {

QStringList *gLog = nullptr; // where the test classes write what happens

void Log(const QString &s)
{
    if (gLog)
        *gLog << s;
}

// An item as the data model writes them: a value, observer links, hooks.
class TTestItem : public TBaseItem
{
public:
    int32_t Value() const { return FValue; }
    void SetValue(int32_t v)
    {
        // An equal value ends here and sends nothing. InitValues starts items at -1, so
        // AddValue(-1) would add an item without a value event, while AddValue(0) does raise one.
        if (v == FValue)
            return;
        FValue = v;
        ValueChanged();
    }
    void RegisterLink(TBaseItemEventLink *l) { FLinks.Register(l); }

    void Changed(bool AllItems) override
    {
        // The base call comes first and reaches the collection, so its Update is logged before
        // observers hear OnChanged. Inside the item's own bracket observers get nothing here;
        // EndUpdate calls Changed again once the bracket is closed.
        TBaseItem::Changed(AllItems);
        if (!UpdateInProgress())
            FLinks.Deliver(&TBaseEventLink::OnChanged, this);
    }
    void ValueChanged() override
    {
        TBaseItem::ValueChanged();
        // Unlike OnChanged this is not held back by an update: two SetValue calls in a bracket
        // give two events at once and a third when the bracket closes.
        FLinks.Deliver(&TBaseItemEventLink::OnValueChanged, this);
    }
    void ValidChanged() override
    {
        TBaseItem::ValidChanged();
        FLinks.Deliver(&TBaseItemEventLink::OnValidChanged, this);
    }
    void AssignTo(TPersistent *Dest) override
    {
        // The value goes straight into the field, so this write raises no value event on the
        // target. The base call then handles the valid flag and the stamps, and throws
        // EAssignError for a target it cannot accept.
        if (auto *d = dynamic_cast<TTestItem *>(Dest))
            d->FValue = FValue;
        TBaseItem::AssignTo(Dest);
    }
    static int FreeValuesCalls;
    int InitValuesCalls = 0;
    // Starts as true, the failing answer, so the test also notices when InitValues did not run.
    bool InCollectionDuringInit = true;

protected:
    void InitValues() override
    {
        TBaseItem::InitValues();
        ++InitValuesCalls;
        InCollectionDuringInit = Collection() != nullptr;
        FValue = -1;
    }
    void FreeValues() override
    {
        ++FreeValuesCalls;
        Log("free " + QString::number(FValue));
    }
    void DoBeginUpdate() override { FLinks.Deliver(&TBaseEventLink::OnBeginUpdate, this); }
    void DoEndUpdate() override { FLinks.Deliver(&TBaseEventLink::OnEndUpdate, this); }

private:
    int32_t FValue = 0;
    TEventLinkList<TBaseItemEventLink> FLinks;
};
int TTestItem::FreeValuesCalls = 0;

// A collection as the data model writes them: silent inside an update, sorted by value.
class TTestItems : public TBaseItems
{
public:
    // The item class given here decides what Add and Insert create; the static_casts in Item,
    // AddValue and CompareItems rely on it being TTestItem.
    explicit TTestItems(QObject *owner = nullptr) : TBaseItems(owner, TMyCollectionItemClass::Of<TTestItem>()) {}
    TTestItem *Item(int i) const { return static_cast<TTestItem *>(GetItem(i)); }
    TTestItem *AddValue(int v)
    {
        // The item joins with -1 and gets its value afterwards, so the collection hears of the
        // value as a change of a member.
        auto *item = static_cast<TTestItem *>(Add());
        item->SetValue(v);
        return item;
    }
    QList<int> Values() const
    {
        QList<int> r;
        for (int i = 0; i < Count(); ++i)
            r << Item(i)->Value();
        return r;
    }
    void Update(TMyCollectionItem *Item) override
    {
        ++UpdateCalls;
        // A null Item means that the collection itself changed, for example by a move, and not one
        // of its items.
        if (!Item)
            ++CollectionLevelUpdates;
        Log(Item ? "update item" : "update");
        TBaseItems::Update(Item);
    }
    int UpdateCalls = 0;
    int CollectionLevelUpdates = 0;
    int ComparisonAnswer = 0; // non-zero: CompareItems answers it for any pair
    int Notifications = 0; // DoChanged outside updates
    int BeginHooks = 0;
    int EndHooks = 0;
    QList<TCollectionNotification> Notified;

protected:
    void DoChanged() override
    {
        if (!UpdateInProgress())
            ++Notifications;
    }
    void DoBeginUpdate() override { ++BeginHooks; }
    void DoEndUpdate() override { ++EndHooks; }
    int CompareItems(TMyCollectionItem *a, TMyCollectionItem *b) override
    {
        if (ComparisonAnswer != 0)
            return ComparisonAnswer; // no order at all: every item before (or after) every other
        // Comparing instead of subtracting keeps the sign right for values far apart, where a
        // difference could overflow int.
        const int va = static_cast<TTestItem *>(a)->Value(), vb = static_cast<TTestItem *>(b)->Value();
        return va < vb ? -1 : (va > vb ? 1 : 0);
    }
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override
    {
        Notified << Action;
        TBaseItems::Notify(Item, Action);
    }
};

class Collections : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLog = &log;
        TTestItem::FreeValuesCalls = 0;
    }
    // log dies with the fixture, so the global pointer is dropped first.
    void TearDown() override { gLog = nullptr; }
    QStringList log;
};

TEST_F(Collections, NestedUpdatesWithThreeItemChangesGiveOneNotification)
{
    TTestItems c;
    c.AddValue(1);
    c.AddValue(2);
    c.Notifications = 0;
    c.BeginUpdate();
    c.BeginUpdate();
    c.Item(0)->SetValue(10);
    c.Item(1)->SetValue(20);
    c.Item(0)->SetValueOkValid(true);
    c.EndUpdate();
    EXPECT_EQ(c.Notifications, 0) << "the inner EndUpdate sends nothing";
    EXPECT_EQ(c.EndHooks, 0);
    c.EndUpdate();
    EXPECT_EQ(c.Notifications, 1);
    EXPECT_EQ(c.BeginHooks, 1);
    EXPECT_EQ(c.EndHooks, 1);
}

TEST_F(Collections, UpdateWithoutChangeAndUnbalancedEndUpdate)
{
    TTestItems c;
    // An EndUpdate without a BeginUpdate must not push the count below zero, or the pair after it
    // would not open and close as usual.
    c.EndUpdate();
    EXPECT_EQ(c.BeginHooks + c.EndHooks + c.Notifications, 0);
    c.BeginUpdate();
    c.EndUpdate();
    EXPECT_EQ(c.Notifications, 0);
    EXPECT_EQ(c.EndHooks, 1);
    EXPECT_FALSE(c.UpdateInProgress());
}

TEST_F(Collections, RangeSafeAccess)
{
    TTestItems c;
    EXPECT_EQ(c.FirstItem(), nullptr);
    EXPECT_EQ(c.LastItem(), nullptr);
    TTestItem *a = c.AddValue(1);
    TTestItem *b = c.AddValue(2);
    // With two items the valid positions are 0 and 1, so 2 is the first one past the end. These
    // calls answer null or false, or do nothing, where Insert in the next test throws EListError.
    for (int bad : {-1, 2, 100}) {
        EXPECT_EQ(c.GetItem(bad), nullptr);
        EXPECT_FALSE(c.Delete(bad));
        EXPECT_FALSE(c.MoveItem(0, bad));
        c.SetItem(bad, a); // ignored
    }
    EXPECT_EQ(c.Values(), (QList<int>{1, 2}));
    EXPECT_EQ(c.FirstItem(), a);
    EXPECT_EQ(c.LastItem(), b);
    EXPECT_EQ(c.FindItemID(b->ID()), b);
    EXPECT_EQ(c.FindItemID(12345), nullptr);
    EXPECT_NE(a->ID(), b->ID());
    c.SetItem(1, a);
    EXPECT_EQ(c.Values(), (QList<int>{1, 1}));
}

TEST_F(Collections, InsertPlacesTheNewItem)
{
    TTestItems c;
    c.AddValue(1);
    c.AddValue(3);
    // An insert pushes the item at that position back: {1, 3} becomes {1, 2, 3}, then {0, 1, 2,
    // 3}.
    static_cast<TTestItem *>(c.Insert(1))->SetValue(2);
    static_cast<TTestItem *>(c.Insert(0))->SetValue(0);
    EXPECT_EQ(c.Values(), (QList<int>{0, 1, 2, 3}));
    EXPECT_THROW(c.Insert(9), EListError);
}

TEST_F(Collections, DeleteFreesTheItemWithItsHooksAndReportsItOnce)
{
    TTestItems c;
    c.AddValue(1);
    c.AddValue(2);
    c.Notified.clear();
    c.Notifications = 0;
    EXPECT_TRUE(c.Delete(0));
    EXPECT_EQ(c.Values(), QList<int>{2});
    EXPECT_EQ(TTestItem::FreeValuesCalls, 1);
    // One removal report: observers that count deletions must not see two.
    EXPECT_EQ(c.Notified, (QList<TCollectionNotification>{TCollectionNotification::cnDeleting}));
    EXPECT_EQ(c.Notifications, 1);
}

TEST_F(Collections, ClearAndDestructionFreeAllItemsThroughTheirHooks)
{
    auto c = std::make_unique<TTestItems>();
    for (int i = 0; i < 3; ++i)
        c->AddValue(i);
    c->Notifications = 0;
    c->Clear();
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(TTestItem::FreeValuesCalls, 3);
    EXPECT_EQ(c->Notifications, 1) << "one change for the whole clear";
    for (int i = 0; i < 3; ++i)
        c->AddValue(i);
    log.clear();
    c.reset();
    EXPECT_EQ(TTestItem::FreeValuesCalls, 6);
    // QStringList::contains compares whole entries, so this looks for the collection-level line
    // and would not match "update item".
    EXPECT_FALSE(log.contains("update")) << "a collection going away sends no change";
}

TEST_F(Collections, LargeCollectionsFreeEveryItemOnceAndKeepTheirOtherChildren)
{
    // Large enough for the bulk path, with one item moved, so the item order differs
    // from the order the items joined in.
    constexpr int Items = 600;
    auto c = std::make_unique<TTestItems>();
    // A child that is no item: Clear must leave it alone, even when it removes the items in bulk.
    auto *other = new QObject(c.get());
    for (int i = 0; i < Items; ++i)
        c->AddValue(i);
    c->MoveItem(0, Items - 1);
    c->Clear();
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(TTestItem::FreeValuesCalls, Items);
    EXPECT_EQ(other->parent(), c.get());
    EXPECT_EQ(c->children(), QObjectList{other});
    for (int i = 0; i < Items; ++i)
        c->AddValue(i);
    // QPointer turns null when its object dies, so the check needs no access to freed memory.
    QPointer<QObject> watch(other);
    c.reset();
    EXPECT_EQ(TTestItem::FreeValuesCalls, 2 * Items);
    EXPECT_TRUE(watch.isNull()) << "the other child goes with the collection";
}

TEST_F(Collections, MoveRules)
{
    TTestItems c;
    for (int i = 0; i < 4; ++i)
        c.AddValue(i);
    TTestItem *item = c.Item(1);
    c.UpdateCalls = c.CollectionLevelUpdates = 0;
    EXPECT_FALSE(c.MoveGivenItem(item, 1)) << "own position";
    EXPECT_FALSE(c.MoveGivenItem(nullptr, 0));
    EXPECT_FALSE(c.MoveGivenItem(item, -1));
    EXPECT_FALSE(c.MoveGivenItem(item, 4));
    TTestItems other;
    EXPECT_FALSE(c.MoveGivenItem(other.AddValue(9), 0)) << "not an item of this collection";
    EXPECT_EQ(c.UpdateCalls, 0) << "a refused move signals nothing";

    // The target is the position after the move: taking 1 out of {0, 1, 2, 3} leaves {0, 2, 3},
    // and it then goes in at 3.
    EXPECT_TRUE(c.MoveGivenItem(item, 3));
    EXPECT_EQ(c.Values(), (QList<int>{0, 2, 3, 1}));
    EXPECT_EQ(item->Index(), 3);
    EXPECT_EQ(c.UpdateCalls, 1);
    EXPECT_EQ(c.CollectionLevelUpdates, 1) << "a move is a change of the collection, not of the item";
    EXPECT_TRUE(c.MoveItem(3, 0));
    EXPECT_EQ(c.Values(), (QList<int>{1, 0, 2, 3}));
}

TEST_F(Collections, SortOrdersByCompareItemsAndKeepsTheItems)
{
    const QList<QList<int>> cases = {
        {}, {1}, {2, 1}, {1, 2}, {3, 1, 2}, {5, 5, 5}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {1, 3, 1, 3, 2, 2, 0}, {4, -2, 7, 7, -2, 0, 11}};
    QList<QList<int>> all = cases;
    // A fixed seed gives the same lists in each run. Values lie in 0 to 19, so the lists of 64 and
    // 200 are certain to hold duplicates.
    QRandomGenerator rng(12345);
    for (int n : {17, 64, 200}) {
        QList<int> v;
        for (int i = 0; i < n; ++i)
            v << static_cast<int>(rng.bounded(20));
        all << v;
    }
    for (const QList<int> &values : all) {
        TTestItems c;
        QList<TMyCollectionItem *> before;
        for (int v : values)
            before << c.AddValue(v);
        c.Sort();
        QList<int> expected = values;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(c.Values(), expected) << values.size();
        EXPECT_TRUE(c.IsLastStateSorted());
        QList<TMyCollectionItem *> after;
        for (int i = 0; i < c.Count(); ++i)
            after << c.GetItem(i);
        // Sorting both lists by address drops the order, so the comparison shows that Sort neither
        // lost, doubled nor replaced an item.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << "the same items, only reordered";
    }
}

TEST_F(Collections, SortStaysInsideTheListWhateverTheComparisonAnswers)
{
    for (int answer : {-1, 1}) {
        for (int n : {2, 3, 10}) {
            TTestItems c;
            // A constant answer contradicts itself, putting a before b and b before a. No order
            // can be expected, so the test asks only that Sort ends without throwing and that the
            // count, smallest and largest value survive.
            c.ComparisonAnswer = answer;
            for (int i = 0; i < n; ++i)
                c.AddValue(i);
            EXPECT_NO_THROW(c.Sort()) << answer << " " << n;
            QList<int> values = c.Values();
            std::sort(values.begin(), values.end());
            EXPECT_EQ(values.size(), n);
            EXPECT_EQ(values.front(), 0);
            EXPECT_EQ(values.back(), n - 1);
        }
    }
}

TEST_F(Collections, SortedMarkIsClearedByAddAndItemChange)
{
    TTestItems c;
    c.Sort();
    EXPECT_TRUE(c.IsLastStateSorted()) << "an empty collection is sorted";
    c.AddValue(2);
    EXPECT_FALSE(c.IsLastStateSorted());
    c.Sort();
    EXPECT_TRUE(c.IsLastStateSorted());
    // The value change clears the mark even here, with a single item that cannot be out of order.
    c.Item(0)->SetValue(3);
    EXPECT_FALSE(c.IsLastStateSorted());
    c.Sort();
    c.Item(0)->BeginUpdate();
    c.Item(0)->SetValue(4);
    EXPECT_TRUE(c.IsLastStateSorted()) << "the collection hears of the change at the item's EndUpdate";
    c.Item(0)->EndUpdate();
    EXPECT_FALSE(c.IsLastStateSorted());
}

TEST_F(Collections, AssignFromFiveIntoTwoGivesFiveAssignedItemsAndOneNotification)
{
    TTestItems src, dst;
    for (int v : {10, 20, 30, 40, 50})
        src.AddValue(v)->SetValueOkValid(v % 20 == 0);
    dst.AddValue(1);
    dst.AddValue(2);
    dst.Notifications = 0;
    dst.Assign(&src);
    EXPECT_EQ(dst.Values(), (QList<int>{10, 20, 30, 40, 50}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dst.Item(i)->ValueOkValid(), src.Item(i)->ValueOkValid());
        EXPECT_EQ(dst.Item(i)->LastValueChangedTimeStamp(), src.Item(i)->LastValueChangedTimeStamp());
    }
    EXPECT_EQ(dst.Notifications, 1);
    EXPECT_EQ(dst.BeginHooks, 1);
    EXPECT_EQ(dst.EndHooks, 1);
    TPersistent foreign;
    EXPECT_THROW(dst.Assign(&foreign), EAssignError);
}

TEST_F(Collections, ErrorRaisesTheListErrorWithTheFormattedText)
{
    TTestItems c;
    struct
    {
        const char *msg;
        int data;
        const char *text;
    } cases[] = {{"List index out of bounds (%d)", 7, "List index out of bounds (7)"},
                 {"Item %0.3d missing", -5, "Item -005 missing"},
                 {"Code $%x", 255, "Code $FF"},
                 {"No specifier", 1, "No specifier"}};
    // %0.3d asks for at least three digits with the sign outside them, so -5 gives -005, and %x
    // comes out in capitals, as 255 gives FF. A text without a specifier leaves the number out.
    for (const auto &k : cases) {
        try {
            c.Error(QString::fromLatin1(k.msg), k.data);
            // Reached only if Error returned; ADD_FAILURE records it and lets the other cases run.
            ADD_FAILURE() << "no error";
        } catch (const EListError &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(k.text));
        }
    }
}

TEST_F(Collections, OwnedCollectionAnswersItsOwner)
{
    auto owner = std::make_unique<QObject>();
    // Held by a plain pointer, since the owner deletes it; a smart pointer here would delete it a
    // second time.
    auto *c = new TTestItems(owner.get());
    TTestItem *item = c->AddValue(1);
    EXPECT_EQ(c->GetOwner(), owner.get());
    EXPECT_EQ(item->GetOwner(), c);
    EXPECT_EQ(item->Collection(), c);
    owner.reset(); // frees the collection, which frees its items
    EXPECT_EQ(TTestItem::FreeValuesCalls, 1);
}

TEST_F(Collections, ItemMovesBetweenCollections)
{
    TTestItems a, b;
    TTestItem *item = a.AddValue(5);
    item->SetCollection(&b);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Values(), QList<int>{5});
    // Out of any collection, the item has nobody to free it, so the test calls Free itself.
    item->SetCollection(nullptr);
    EXPECT_EQ(item->Index(), -1);
    item->Free();
    EXPECT_EQ(TTestItem::FreeValuesCalls, 1);
}

// ---------------------------------------------------------------- TBaseItem

TEST_F(Collections, ItemInitValuesRunsBeforeItJoins)
{
    TTestItems c;
    auto *item = static_cast<TTestItem *>(c.Add());
    EXPECT_EQ(item->InitValuesCalls, 1);
    EXPECT_FALSE(item->InCollectionDuringInit);
    EXPECT_EQ(item->Value(), -1);
    EXPECT_FALSE(item->ValueOkValid());
    EXPECT_EQ(item->LastChangedTimeStamp(), 0.0);
    auto *loose = TMyCollectionItem::CreateIn<TTestItem>(nullptr);
    EXPECT_EQ(loose->InitValuesCalls, 1);
    loose->Free();
}

TEST_F(Collections, ValidChangeAloneInsideUpdateEndsInOneChange)
{
    TTestItems c;
    TTestItem *item = c.AddValue(1);
    const TDateTime valueStamp = item->LastValueChangedTimeStamp();
    c.UpdateCalls = 0;
    item->BeginUpdate();
    item->BeginUpdate();
    // The flag flips three times and ends true, yet the collection gets one Update, at the outer
    // EndUpdate, and the value stamp stays as it was.
    item->SetValueOkValid(true);
    item->SetValueOkValid(false);
    item->SetValueOkValid(true);
    item->EndUpdate();
    EXPECT_EQ(c.UpdateCalls, 0);
    item->EndUpdate();
    EXPECT_EQ(c.UpdateCalls, 1);
    EXPECT_EQ(item->LastValueChangedTimeStamp(), valueStamp) << "no value change";
    EXPECT_FALSE(item->AnyChanged());
    EXPECT_FALSE(item->ValidChangedFlag());
}

TEST_F(Collections, ValueChangeInsideUpdateEndsInValueChangedAndEventsComeInOrder)
{
    TTestItems c;
    TTestItem *item = c.AddValue(1);
    TBaseItemEventLink link;
    link.SetOnChanged([&](QObject *) { log << "OnChanged"; });
    link.SetOnValueChanged([&](QObject *) { log << "OnValueChanged"; });
    link.SetOnBeginUpdate([&](QObject *) { log << "OnBeginUpdate"; });
    link.SetOnEndUpdate([&](QObject *) { log << "OnEndUpdate"; });
    item->RegisterLink(&link);
    // Zeroed so that a stamp set too early, inside the bracket, would show.
    item->SetLastValueChangedTimeStamp(0);
    log.clear();
    item->BeginUpdate();
    item->SetValue(2);
    item->SetValue(3);
    EXPECT_EQ(log, (QStringList{"OnBeginUpdate", "OnValueChanged", "OnValueChanged"}));
    EXPECT_EQ(item->LastValueChangedTimeStamp(), 0.0) << "stamped once, when the bracket closes";
    log.clear();
    item->EndUpdate();
    // The order follows from Changed and then ValueChanged: the collection hears first, then the
    // item's observers, and OnEndUpdate comes last, after the change has been reported.
    EXPECT_EQ(log, (QStringList{"update item", "OnChanged", "OnValueChanged", "OnEndUpdate"}));
    EXPECT_GT(item->LastChangedTimeStamp(), 40000.0);
    EXPECT_EQ(item->LastValueChangedTimeStamp(), item->LastChangedTimeStamp());
}

TEST_F(Collections, ItemEndUpdateWithoutBeginDoesNothing)
{
    TTestItems c;
    TTestItem *item = c.AddValue(1);
    TBaseItemEventLink link;
    int calls = 0;
    link.SetOnEndUpdate([&](QObject *) { ++calls; });
    item->RegisterLink(&link);
    c.UpdateCalls = 0;
    item->EndUpdate();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(c.UpdateCalls, 0);
    item->BeginUpdate();
    // A balanced pair without a change still runs the end hook, but the collection is not told.
    item->EndUpdate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.UpdateCalls, 0) << "nothing changed";
}

TEST_F(Collections, DisplayName)
{
    TTestItems c;
    // 124 items reach index 123, which shows that two digits are a minimum width and longer
    // numbers are not cut.
    for (int i = 0; i < 124; ++i)
        c.AddValue(i);
    EXPECT_EQ(c.Item(0)->DisplayName(), "Item_00");
    EXPECT_EQ(c.Item(3)->DisplayName(), "Item_03");
    EXPECT_EQ(c.Item(123)->DisplayName(), "Item_123");
    auto *loose = TMyCollectionItem::CreateIn<TTestItem>(nullptr);
    EXPECT_EQ(loose->DisplayName(), "Item_xx");
    loose->Free();
}

TEST_F(Collections, ItemAssignToCopiesValidAndStampsWithoutValidChanged)
{
    TTestItems c;
    TTestItem *src = c.AddValue(1);
    TTestItem *dst = c.AddValue(2);
    src->SetValueOkValid(true);
    src->SetLastChangedTimeStamp(100.5);
    src->SetLastValueChangedTimeStamp(99.25);
    TBaseItemEventLink link;
    QStringList events;
    link.SetOnValidChanged([&](QObject *) { events << "valid"; });
    link.SetOnChanged([&](QObject *) { events << "changed"; });
    dst->RegisterLink(&link);
    c.UpdateCalls = 0;
    dst->Assign(src);
    EXPECT_TRUE(dst->ValueOkValid());
    EXPECT_EQ(dst->LastValueChangedTimeStamp(), 99.25);
    // The valid flag of dst did change, from false to true, but Assign reports it as one plain
    // change without OnValidChanged.
    EXPECT_EQ(events, QStringList{"changed"});
    EXPECT_EQ(c.UpdateCalls, 1);
    TPersistent foreign;
    EXPECT_THROW(src->AssignTo(&foreign), EAssignError);
}

TEST(MyBaseComponent, AssignToAcceptsComponentsOnly)
{
    TMyBaseComponent a, b;
    EXPECT_NO_THROW(b.Assign(&a));
    TPersistent other;
    // EXPECT_THROW would check only the type; catching the error lets the test compare the text,
    // which names both classes.
    try {
        a.AssignTo(&other);
        FAIL() << "no error";
    } catch (const EAssignError &e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TMyBaseComponent to a TPersistent");
    }
    QObject owner;
    auto *owned = new TMyBaseComponent(&owner);
    EXPECT_EQ(owned->Owner(), &owner);
}

} // namespace

