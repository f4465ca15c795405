/*
 * Checks which events a collection of device slots sends to its observers, in what order and how
 * often. A holder owns the collection and passes the events to registered links; the fixture's
 * link writes each one into a text log, which the tests compare with the expected sequence.
 * Changes of size are bracketed by begin and end, with one changed event before the end, while a
 * single removal sends just its own event and changed. Updates can be nested around an item or the
 * whole collection to merge their events, and copying a holder works the same way.
 */
#include "DevSlotItemsHolder.h"

#include "HartTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// A slot holder with one registered link logging every event.
struct TSlots
{
    // Parent of the holder and the link. Being the first member it is destroyed last, when Log is
    // already gone, so the fixture relies on a dying holder sending no events.
    QObject owner;
    TDevSlotItemsHolder *holder = new TDevSlotItemsHolder(&owner);
    TDevSlotItemsEventLinks *link = new TDevSlotItemsEventLinks(&owner);
    QStringList Log;
    QList<TDevSlotItem *> Deleted;

    TSlots()
    {
        // Makes a handler that logs the given word, after checking that the sender is the
        // collection and not the holder.
        auto note = [this](const char *what) {
            return [this, what](QObject *s) {
                EXPECT_EQ(s, holder->SlotItems());
                Log << QString::fromLatin1(what);
            };
        };
        link->SetOnBeginUpdate(note("begin"));
        link->SetOnEndUpdate(note("end"));
        link->SetOnChanged(note("changed"));
        link->SetOnItemAdd([this](QObject *s, TDevSlotItem *item) {
            EXPECT_EQ(s, holder->SlotItems());
            Log << QStringLiteral("add %1").arg(item->Index());
        });
        link->SetOnItemDel([this](QObject *s, TDevSlotItem *item) {
            EXPECT_EQ(s, holder->SlotItems());
            // The item is still whole here.
            Log << QStringLiteral("del code %1").arg(item->VariableCode());
            Deleted << item;
        });
        link->SetOnItemChanged([this](QObject *s, TDevSlotItem *item) {
            EXPECT_EQ(s, holder->SlotItems());
            Log << QStringLiteral("item %1").arg(item->Index());
        });
        holder->RegisterLink(link);
    }
    TDevSlotItems *Items() const { return holder->SlotItems(); }
    // Slots with codes 10, 11, ... without logging.
    void Resize(int n)
    {
        // Codes start at 10, so a code in the log tells which slot was meant even after the
        // indexes have moved: code 12 was created at index 2.
        Items()->SetItemsSize(n);
        for (int i = 0; i < n; ++i)
            Items()->GetItem(i)->SetVariableCode(uint8_t(10 + i));
        // Drops the events of the preparation, so a test sees only what it causes itself.
        Log.clear();
    }
};

} // namespace

TEST(DevSlotItems, GrowingAddsAtTheEndWithOneChangedNotification)
{
    TSlots s;
    s.Items()->SetItemsSize(3);
    EXPECT_EQ(s.Log, QStringList({"begin", "add 0", "add 1", "add 2", "changed", "end"}));
    EXPECT_EQ(s.Items()->GetItemsSize(), 3);
}

TEST(DevSlotItems, ShrinkingDeletesTheLastItemsEachReportedOnce)
{
    TSlots s;
    s.Resize(3);
    // Items go from the end, code 12 before code 11, so the remaining slot keeps its index and its
    // contents.
    s.Items()->SetItemsSize(1);
    EXPECT_EQ(s.Log, QStringList({"begin", "del code 12", "del code 11", "changed", "end"}));
    EXPECT_EQ(s.Items()->GetItemsSize(), 1);
    EXPECT_EQ(s.Items()->FirstItem()->VariableCode(), 10);
}

TEST(DevSlotItems, NegativeOrCurrentSizeDoesNothing)
{
    TSlots s;
    s.Resize(2);
    // A negative size is ignored and not taken as 0, so it cannot empty the collection by mistake.
    s.Items()->SetItemsSize(-1);
    s.Items()->SetItemsSize(2);
    EXPECT_TRUE(s.Log.isEmpty());
    EXPECT_EQ(s.Items()->GetItemsSize(), 2);
}

TEST(DevSlotItems, EveryWayOutOfTheCollectionIsReportedOnce)
{
    TSlots s;
    s.Resize(4);
    // One removal needs no begin and end. Index 7 is out of range: the call returns false and logs
    // nothing.
    EXPECT_TRUE(s.Items()->Delete(1));
    EXPECT_FALSE(s.Items()->Delete(7));
    EXPECT_EQ(s.Log, QStringList({"del code 11", "changed"}));

    s.Log.clear();
    // Freeing an item directly takes it out of the collection too, with the same events as Delete.
    // Codes 12 and 13 are left for Clear.
    s.Items()->GetItem(0)->Free();
    EXPECT_EQ(s.Log, QStringList({"del code 10", "changed"}));

    s.Log.clear();
    s.Items()->Clear();
    EXPECT_EQ(s.Log, QStringList({"begin", "del code 13", "del code 12", "changed", "end"}));

    // An item taken out alive and put back is reported again when it goes.
    s.Resize(1);
    TDevSlotItem *item = s.Items()->GetItem(0);
    // Taking the item out does not destroy it, and it reports its removal while its code can still
    // be read. Until it is put back it has no collection to delete it, which is why the test
    // deletes it at the end.
    item->SetCollection(nullptr);
    item->SetCollection(s.Items());
    item->SetCollection(nullptr);
    EXPECT_EQ(s.Log, QStringList({"del code 10", "changed", "add 0", "changed", "del code 10", "changed"}));
    delete item;
}

TEST(DevSlotItems, EqualValueNotifiesOnceAndNaNEveryTime)
{
    TSlots s;
    s.Resize(2);
    TDevSlotItem *item = s.Items()->GetItem(1);
    item->SetVariableValue(2.5);
    item->SetVariableValue(2.5);
    EXPECT_EQ(s.Log, QStringList({"item 1", "changed"}));
    // The time of the last change is set by the value change itself, without the caller passing
    // one.
    const double stamp = item->LastValueChangedTimeStamp();
    EXPECT_GT(stamp, 0.0);

    s.Log.clear();
    // NaN is unequal to itself, so a slot whose value stays NaN reports a change on every write.
    item->SetVariableValue(std::numeric_limits<double>::quiet_NaN());
    item->SetVariableValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.Log.count(QStringLiteral("item 1")), 2);
}

TEST(DevSlotItems, ItemUpdateEndsInOneNotification)
{
    TSlots s;
    s.Resize(1);
    TDevSlotItem *item = s.Items()->GetItem(0);
    // Setters between BeginUpdate and EndUpdate change the item at once but hold back the events,
    // so eight writes give one item event and one changed.
    item->BeginUpdate();
    item->SetVariableCode(3);
    item->SetVariableClass(64);
    item->SetVariableUnitCode(45);
    item->SetVariableUnitStr(QStringLiteral("m"));
    item->SetVariableValue(1.25);
    item->SetVariableStatus(0xC0);
    item->SetTimeStamp(0x12345678);
    item->SetEnabled(true);
    EXPECT_TRUE(s.Log.isEmpty());
    item->EndUpdate();
    EXPECT_EQ(s.Log, QStringList({"item 0", "changed"}));
    EXPECT_GT(item->LastValueChangedTimeStamp(), 0.0);

    // Inside a collection update the observers hear of the whole once, at its end.
    s.Log.clear();
    s.Items()->BeginUpdate();
    // No item event is logged for this, so an observer that gets changed inside begin and end has
    // to refresh all slots and not wait to be told which one moved.
    item->SetVariableCode(4);
    s.Items()->GetItem(0)->SetTimeStamp(1);
    s.Items()->EndUpdate();
    EXPECT_EQ(s.Log, QStringList({"begin", "changed", "end"}));
}

TEST(DevSlotItems, ClearingAnItemKeepsItsEnabledFlag)
{
    TSlots s;
    s.Resize(1);
    TDevSlotItem *item = s.Items()->GetItem(0);
    item->SetEnabled(true);
    item->SetVariableUnitStr(QStringLiteral("m"));
    item->SetVariableValue(3);
    item->SetTimeStamp(99);
    item->SetLastUpdateTime(45000.5);
    // Values, texts and times go back to empty or 0. Enabled is the exception: it survives the
    // clearing.
    item->InitValues();
    EXPECT_TRUE(item->Enabled());
    EXPECT_EQ(item->VariableCode(), 0);
    EXPECT_TRUE(item->VariableUnitStr().isEmpty());
    EXPECT_EQ(item->VariableValue(), 0.0);
    EXPECT_EQ(item->TimeStamp(), 0u);
    EXPECT_EQ(item->LastUpdateTime(), 0.0);
    EXPECT_EQ(item->LastValueChangedTimeStamp(), 0.0);
}

TEST(DevSlotItems, AssigningAHolderCopiesItsSlotsAndExtendedStatus)
{
    TSlots source;
    source.Resize(3);
    source.Items()->GetItem(2)->SetEnabled(true);
    source.Items()->GetItem(2)->SetVariableValue(-7.5);
    source.Items()->GetItem(2)->SetVariableUnitStr(QStringLiteral("°C"));
    source.holder->SetExtendedDeviceStatus(0x21);

    TSlots dest;
    // Starts with more slots than the source, so the copy has to shrink the collection from 5 to 3
    // as well as fill it.
    dest.Resize(5);
    dest.holder->Assign(source.holder);
    EXPECT_EQ(dest.holder->ExtendedDeviceStatus(), 0x21);
    ASSERT_EQ(dest.Items()->GetItemsSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // The copies are separate items, so later changes in one holder do not reach the other.
        EXPECT_NE(dest.Items()->GetItem(i), source.Items()->GetItem(i));
        EXPECT_EQ(dest.Items()->GetItem(i)->VariableCode(), 10 + i);
    }
    EXPECT_TRUE(dest.Items()->GetItem(2)->Enabled());
    EXPECT_EQ(dest.Items()->GetItem(2)->VariableValue(), -7.5);
    EXPECT_EQ(dest.Items()->GetItem(2)->VariableUnitStr(), QStringLiteral("°C"));
    // Resizing, filling the slots and the new extended status are merged into one update.
    EXPECT_EQ(dest.Log.count(QStringLiteral("changed")), 1);
    EXPECT_EQ(dest.Log.count(QStringLiteral("begin")), 1);
    EXPECT_EQ(source.Items()->GetItemsSize(), 3);
}

TEST(DevSlotItems, ExtendedStatusChangeIsACollectionChange)
{
    TSlots s;
    // The status belongs to the holder but is reported as a change of the collection, without an
    // item event. Setting the same value again is silent.
    s.holder->SetExtendedDeviceStatus(0x40);
    s.holder->SetExtendedDeviceStatus(0x40);
    EXPECT_EQ(s.Log, QStringList({"changed"}));

    s.holder->UnRegisterLink(s.link);
    s.holder->SetExtendedDeviceStatus(0x41);
    EXPECT_EQ(s.Log, QStringList({"changed"}));
}

TEST(DevSlotItems, DestroyingTheHolderTellsNoOne)
{
    TSlots s;
    s.Resize(3);
    // The three slots go with the holder without being reported. Deleting it also removes it from
    // its owner, so it is not deleted a second time when the fixture ends.
    delete s.holder;
    EXPECT_TRUE(s.Log.isEmpty());
    s.holder = nullptr;
}
