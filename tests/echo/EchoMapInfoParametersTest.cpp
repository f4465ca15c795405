/*
 * Exercises a component holding a fixed list of echo map info items that either keep their own
 * values or stand for parameter items of a V3 holder. Setting the holder matches items by number
 * and digit; from then on reads and writes pass through to the parameter item, whose notices come
 * back through the info item's links. The tests also cover access words, user levels, duplicate
 * handling and grouped changes. Much of the rest is lifetime: holder, component, copies and
 * parameter items are freed in different orders, and whoever survives must be left unlinked.
 */
#include "EchoMapInfoParameters.h"
#include "Exceptions.h"
#include "TypedParamItems.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

namespace {

// A small V3 holder: float items P04 and P05, and the digit B of a segmented P06.
struct TEchoInfoTestHolder
{
    // Ids 1 to 3 carry the numbers 4 to 6. P06 exists only as digit B, so a lookup for an
    // unsegmented 6 must fail, which the linking test relies on.
    TEchoInfoTestHolder() : Holder(std::make_unique<TParameterHolderV3>())
    {
        TParameterItemsPHV3 *items = Holder->Parameters();
        P4 = AddFloat(items, 1, 4, QStringLiteral("Range"), 6.0);
        P5 = AddFloat(items, 2, 5, QStringLiteral("Dead band"), 0.3);
        P6B = items->Add(3, ptype_Segmented, 6, pst_SegmentedB);
    }
    static TFloatParamItem *AddFloat(TParameterItemsPHV3 *Items, int32_t Id, int32_t Number, const QString &Caption,
                                     double Value)
    {
        // The cast is unchecked and relies on Add creating a TFloatParamItem for ptype_Float, so
        // the type argument and the cast must be changed together.
        auto *item = static_cast<TFloatParamItem *>(Items->Add(Id, ptype_Float, Number, pst_NotSegmented));
        // The limits are removed before the first value is written, so values chosen by a test are
        // not measured against them.
        item->ValueLimits()->DelAllItems();
        item->SetCaption(Caption);
        item->SetValueUnit(QStringLiteral("m"));
        item->SetValueUnitCode(45);
        // This word differs from the 0xC0FF of the default info items, which lets a test see
        // whether a word was read from the parameter item or from the info item.
        item->SetSecurityLevel(0xC0C0);
        item->SetValueAsFloat(Value);
        return item;
    }

    // The holder owns the items; the three pointers below only borrow them and must not be
    // followed after the holder or the item is freed.
    std::unique_ptr<TParameterHolderV3> Holder;
    TFloatParamItem *P4 = nullptr;
    TFloatParamItem *P5 = nullptr;
    TBaseParamItem *P6B = nullptr;
};

// Counts the value changes a V3 item tells its links.
struct TEchoInfoParamRecorder
{
    // Compared with the info item recorder, this gives the expected number of notices without
    // fixing how many the parameter item sends per write.
    explicit TEchoInfoParamRecorder(TBaseParamItem *Item) : Link(new TParamItemEventLink(&Owner))
    {
        Link->SetOnValueChanged([this](QObject *) { ++ValueChanges; });
        Item->RegisterLink(Link);
    }
    // Owner is declared before Link because members are built in that order and the link takes
    // Owner's address in the initializer list.
    QObject Owner;
    TParamItemEventLink *Link;
    int ValueChanges = 0;
};

// Counts what an info item tells its link.
struct TEchoInfoItemRecorder
{
    // Register it after the holder is set when linking itself should not be counted. The three
    // counters are separate because one write can raise both a value notice and a general one.
    explicit TEchoInfoItemRecorder(TEchoMapInfoParamItem *Item) : Link(new TEchomapInfoParamItemEventLink(&Owner))
    {
        Link->SetOnValueChanged([this](QObject *) { ++ValueChanges; });
        Link->SetOnValidChanged([this](QObject *) { ++ValidChanges; });
        Link->SetOnChanged([this](QObject *) { ++Changes; });
        Item->RegisterLink(Link);
    }
    // As in the other recorder, Owner has to come before Link, which is built with its address.
    QObject Owner;
    TEchomapInfoParamItemEventLink *Link;
    int ValueChanges = 0;
    int ValidChanges = 0;
    int Changes = 0;
};

} // namespace

TEST(EchoMapInfoParameters, DefaultListHasThirteenItemsTwelveUsed)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItems *items = info.EchoMapInfoParameters();
    ASSERT_EQ(items->Count(), 13);
    EXPECT_EQ(items->GetUsedOnItemCount(), 12);
    // Spot checks from both groups, each reached through its named accessor, so a wrong number,
    // caption or group shows up against the accessor that returned it.
    const struct
    {
        TEchoMapInfoParamItem *item;
        int32_t number;
        const char *caption;
        int32_t group;
    } rows[] = {
        {info.MaxDistance(), 4, "Max. distance", 1},
        {info.TresholdValue(), 29, "Treshold", 1},
        {info.EchoNumber(), 70, "Echo count", 2},
        {info.SignalNosieRatio(), 74, "SNR", 2},
        {info.BlockingValueP75(), 75, "Block value", 2},
        {info.SoundVelocity(), 31, "Sound velocity at 20 degC", 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.item->ItemNumberID(), row.number);
        EXPECT_EQ(row.item->Caption(), QString::fromLatin1(row.caption));
        EXPECT_EQ(row.item->GroupID(), row.group);
        EXPECT_EQ(row.item->SecurityLevel(), 0xC0FF);
        EXPECT_EQ(row.item->ItemDigit(), pdst_NotSegmented);
    }
    // Sound velocity is the one unused item of the thirteen, which explains the count of 12 above.
    EXPECT_FALSE(info.SoundVelocity()->UsedOn());
    EXPECT_EQ(info.GetByIndex(5), info.TresholdValue());
    // The last valid index is 12; one past it answers null instead of raising.
    EXPECT_EQ(info.GetParamItem(13), nullptr);
}

// The short name is P, the number in two digits and, for a segmented item, the digit: 4 gives
// "P04", and digit B makes it "P04_B". The display name appends the caption only if there is one,
// and the number -1 gives an empty short name.
TEST(EchoMapInfoParameters, ShortAndDisplayNames)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItem *item = info.MaxDistance();
    EXPECT_EQ(item->ShortName(), QStringLiteral("P04"));
    EXPECT_EQ(item->DisplayName(), QStringLiteral("P04_Max. distance"));
    item->SetItemDigit(pdst_DigitB);
    EXPECT_EQ(item->ShortName(), QStringLiteral("P04_B"));
    item->SetCaption(QString());
    EXPECT_EQ(item->DisplayName(), QStringLiteral("P04"));
    item->SetItemNumberID(-1);
    EXPECT_EQ(item->ShortName(), QString());
}

TEST(EchoMapInfoParameters, UnlinkedValueIsOwnAndReportsOnlyChanges)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItem *item = info.EchoNumber();
    TEchoInfoItemRecorder recorder(item);
    // -1.0 is what an unlinked item answers before a value has been set.
    EXPECT_EQ(item->Value(), -1.0);
    // False does not mean the value was refused: it is stored, as the next check shows. The linked
    // test gets true from the same call, so the result tells whether a parameter item was written.
    EXPECT_FALSE(item->SetValue(3.5));
    EXPECT_EQ(item->Value(), 3.5);
    EXPECT_EQ(recorder.ValueChanges, 1);
    EXPECT_FALSE(item->SetValue(3.5));
    EXPECT_EQ(recorder.ValueChanges, 1);
    EXPECT_TRUE(item->GetValueChanged());
    EXPECT_FALSE(item->SetValue(QStringLiteral("3.5 m")));
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("3.5 m"));
    item->SetValueValid(false); // unchanged: nothing
    EXPECT_EQ(recorder.ValidChanges, 0);
    // The count is taken here so that only the change made by SetValueTo is measured, whatever the
    // earlier setters added.
    const int changes = recorder.Changes;
    EXPECT_TRUE(info.EchoMapInfoParameters()->SetValueTo(70, 4.0));
    EXPECT_EQ(item->Value(), 4.0);
    EXPECT_EQ(recorder.Changes, changes + 1);
    // No item has the number 99, so nothing is written and the list answers false.
    EXPECT_FALSE(info.EchoMapInfoParameters()->SetValueTo(99, 4.0));
}

// The low bytes of word and mask decide. 0xC0F0 against 0xC003 shares no low bit, so the item is
// hidden; 0xC001 shares only bit 0, enough to see but not to edit; 0xC0FF shares both bits and
// allows both. A word with an empty low byte, 0xC000, is open to every mask in the table, even
// 0x0000.
TEST(EchoMapInfoParameters, VisibilityAgainstTheUserMask)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItem *item = info.MaxDistance();
    const struct
    {
        uint16_t word;
        uint16_t mask;
        bool visible;
        bool editable;
    } cases[] = {
        {0xC000, 0xC003, true, true}, {0xC000, 0x0000, true, true}, {0xC000, 0xC0C0, true, true},
        {0xC0FF, 0xC003, true, true}, {0xC0F0, 0xC003, false, false}, {0xC001, 0xC003, true, false},
        {0x00C0, 0xC0C0, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.word, 0, 16).arg(c.mask, 0, 16).toStdString());
        item->SetSecurityLevel(c.word);
        EXPECT_EQ(item->IsVisibleMe(c.mask), c.visible);
        EXPECT_EQ(item->IsEditableMe(c.mask), c.editable);
    }
    // 0x40FF lacks the top bit 0x8000 but has 0x4000, so it can be written and not read, although
    // its low byte matches the mask.
    item->SetSecurityLevel(0x40FF);
    EXPECT_FALSE(item->IsReadableMe(0xC003));
    EXPECT_TRUE(item->IsWriteableMe(0xC003));
}

// Indexes 0 to 5 are group 1, 6 to 11 are group 2, and 12 is the unused item, which belongs to
// group 1.
TEST(EchoMapInfoParameters, CheckedAllByGroupTouchesUsedItemsOnly)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItems *items = info.EchoMapInfoParameters();
    items->CheckedAll();
    EXPECT_FALSE(items->GetItem(12)->Checked());
    // The call for one group replaces the earlier selection instead of adding to it: group 1 reads
    // unchecked afterwards, leaving 6 checked items.
    items->CheckedAll(2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(items->GetItem(i)->Checked()) << i;
    }
    for (int i = 6; i < 12; ++i) {
        EXPECT_TRUE(items->GetItem(i)->Checked()) << i;
    }
    EXPECT_FALSE(items->GetItem(12)->Checked());
    EXPECT_EQ(items->GetCheckedItemCount(), 6);
    // Group 1 has seven members, but the unused one is skipped, so 6 are selected.
    items->SetAllSelectedToDownloadStateTo(1, true);
    EXPECT_EQ(items->GetSelectedToDownloadItemCount(), 6);
    // Putting item 12 into use does not select it afterwards, so the count stays at 6.
    items->SetAllUsedOnState(true);
    EXPECT_EQ(items->GetSelectedToDownloadItemCount(), 6);
}

TEST(EchoMapInfoParameters, DuplicatesAreRefusedByNumberAndDigit)
{
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItems *items = info.EchoMapInfoParameters();
    // Number 4 without a digit is already taken by the maximum distance, so the add answers null.
    // The different caption does not matter.
    EXPECT_EQ(items->AddNew(4, pdst_NotSegmented, true, nullptr, QStringLiteral("again"), 1, 0xC0FF), nullptr);
    EXPECT_EQ(items->Count(), 13);
    // The same number with digit A is a different key and is accepted, bringing the list to 14.
    TEchoMapInfoParamItem *digitA = items->AddNew(4, pdst_DigitA, true, nullptr, QStringLiteral("A"), 3, 0xC003);
    ASSERT_NE(digitA, nullptr);
    EXPECT_EQ(digitA->GroupID(), 3);
    EXPECT_EQ(digitA->SecurityLevel(), 0xC003);
    EXPECT_TRUE(digitA->ValueOkValid());
    // From here a duplicate raises an error from AddNew instead of returning null.
    items->SetDuplicates(dupError);
    try {
        items->AddNew(4, pdst_DigitA, true, nullptr, QString(), 1, 0xC0FF);
        // Reached only if nothing was raised; without it a silent refusal would pass the test.
        FAIL() << "no list error";
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List does not allow duplicates item ($00)"));
    }
    EXPECT_EQ(items->Count(), 14);
    EXPECT_FALSE(items->AddFromOtherItem(digitA)); // refused, never raised
    // Position 20 is past the end of 14 items. That is answered with null even though duplicates
    // now raise.
    EXPECT_EQ(items->InsertNew(20, 90, pdst_NotSegmented, true, nullptr, QString(), 1, 0xC0FF), nullptr);
    EXPECT_EQ(items->Count(), 14);
}

// The access type decides whether a word can be set directly. As service user the word is fixed at
// 0xC0C0 and 0x1234 is ignored; switching to the special type keeps 0xC0C0 but lets the next write
// of 0x1234 through.
TEST(EchoMapInfoParameters, UserLevelFollowsTheHolderRules)
{
    TEchoMapInfoParameters info;
    QStringList log;
    auto *link = new TEchoMapInfoParamItemsEventLink(&info);
    link->SetOnUserSecurityLevelChanged([&](QObject *) { log << "link"; });
    info.EchoMapInfoParameters()->RegisterLink(link);
    info.SetOnUserSecurityLevelChanged([&](QObject *) { log << "own"; });
    EXPECT_EQ(info.ActualUserSecurityLevel(), 0xC003);
    info.SetActualUserTypeAccessLevel(uALev_ServiceUser);
    EXPECT_EQ(info.ActualUserSecurityLevel(), 0xC0C0);
    info.SetActualUserSecurityLevel(0x1234);
    EXPECT_EQ(info.ActualUserSecurityLevel(), 0xC0C0);
    info.SetActualUserTypeAccessLevel(uALev_Special);
    EXPECT_EQ(info.ActualUserSecurityLevel(), 0xC0C0);
    info.SetActualUserSecurityLevel(0x1234);
    EXPECT_EQ(info.ActualUserSecurityLevel(), 0x1234);
    info.SetCheckOnUserSecurityLevel(true);
    // Five setter calls gave four pairs, so not each call is announced. Within a pair the
    // registered link hears before the component's own handler.
    EXPECT_EQ(log, (QStringList{"link", "own", "link", "own", "link", "own", "link", "own"}));
}

// The holder is not given to the component here, so the two items stay independent and are
// compared as separate implementations of one rule.
TEST(EchoMapInfoParameters, ReadOnlyAndWriteOnlyFollowTheV3ItemRule)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    TEchoMapInfoParamItem *item = info.EchoNumber();
    // Read-only sets 0x8000 and clears 0x4000, write-only does the reverse, and the low byte is
    // kept. Switching a flag off clears its bit without restoring the other: 0x80FF becomes
    // 0x00FF, not 0xC0FF. Switching off a flag that was not on leaves 0xC0FF as it was.
    const struct
    {
        uint16_t start;
        bool readOnly; // else write-only
        bool flag;
        uint16_t result;
    } cases[] = {
        {0xC0FF, true, true, 0x80FF},  {0xC0FF, false, true, 0x40FF}, {0x80FF, true, false, 0x00FF},
        {0x40FF, false, false, 0x00FF}, {0xC0FF, true, false, 0xC0FF}, {0x80FF, false, true, 0x40FF},
        {0x40FF, true, true, 0x80FF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.start, 0, 16).arg(c.readOnly).arg(c.flag).toStdString());
        // Both items restart from the same word in each round, since otherwise one case would
        // carry its result into the next.
        item->SetSecurityLevel(c.start);
        holder.P4->SetSecurityLevel(c.start);
        if (c.readOnly) {
            item->SetReadOnly(c.flag);
            holder.P4->SetReadOnly(c.flag);
        } else {
            item->SetWriteOnly(c.flag);
            holder.P4->SetWriteOnly(c.flag);
        }
        EXPECT_EQ(item->SecurityLevel(), c.result);
        EXPECT_EQ(holder.P4->SecurityLevel(), c.result);
        EXPECT_EQ(item->IsReadOnly(), holder.P4->IsReadOnly());
        EXPECT_EQ(item->IsWriteOnly(), holder.P4->IsWriteOnly());
    }
}

TEST(EchoMapInfoParameters, SettingTheHolderLinksItemsByNumberAndDigit)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    info.SetParameterHolder(holder.Holder.get());
    EXPECT_EQ(info.MaxDistance()->ParamItem(), holder.P4);
    EXPECT_EQ(info.BlockingValue1()->ParamItem(), holder.P5);
    EXPECT_EQ(info.BlockingValue2()->ParamItem(), nullptr); // P06 has only a digit B
    // Changing the digit looks the item up again at once; no second SetParameterHolder call is
    // needed.
    info.BlockingValue2()->SetItemDigit(pdst_DigitB);
    EXPECT_EQ(info.BlockingValue2()->ParamItem(), holder.P6B);
    // Renumbering also links anew. P05 now serves two info items, this one and BlockingValue1,
    // which is allowed.
    info.MaxDistance()->SetItemNumberID(5);
    EXPECT_EQ(info.MaxDistance()->ParamItem(), holder.P5);
    info.MaxDistance()->SetItemNumberID(99);
    EXPECT_EQ(info.MaxDistance()->ParamItem(), nullptr);
    // Taking the holder away unlinks the items that were linked and leaves the others as they
    // were.
    info.SetParameterHolder(nullptr);
    for (int i = 0; i < info.EchoMapInfoParameters()->Count(); ++i) {
        EXPECT_EQ(info.GetParamItem(i)->ParamItem(), nullptr) << i;
    }
    EXPECT_EQ(info.BlockingValue1()->Value(), -1.0);
    // While linked the caption would be the parameter's "Dead band"; unlinked, the item shows its
    // own again.
    EXPECT_EQ(info.BlockingValue1()->Caption(), QStringLiteral("Dead zone"));
}

TEST(EchoMapInfoParameters, LinkedItemReadsAndWritesThroughItsParameterItem)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    info.SetParameterHolder(holder.Holder.get());
    TEchoMapInfoParamItem *item = info.MaxDistance();
    TEchoInfoItemRecorder recorder(item);
    TEchoInfoParamRecorder paramRecorder(holder.P4);

    EXPECT_EQ(item->Value(), 6.0);
    // True because a parameter item took the value; the check below reads it back from the
    // holder's side.
    EXPECT_TRUE(item->SetValue(7.5));
    double value = 0;
    ASSERT_TRUE(holder.P4->GetValueAsFloat(value));
    EXPECT_EQ(value, 7.5);
    // Heard through the item's own link, as often as the parameter item tells.
    EXPECT_GE(recorder.ValueChanges, 1);
    EXPECT_EQ(recorder.ValueChanges, paramRecorder.ValueChanges);
    EXPECT_EQ(item->ValueInStr(), holder.P4->ValueInStr());
    // Text is converted by the parameter item, so "8" arrives there as the number 8.0.
    EXPECT_TRUE(item->SetValue(QStringLiteral("8")));
    ASSERT_TRUE(holder.P4->GetValueAsFloat(value));
    EXPECT_EQ(value, 8.0);

    EXPECT_EQ(item->ValueUnit(), QStringLiteral("m"));
    // Unit code, caption and changed flag are passed on in the same way as the value, so each is
    // checked on P4.
    item->SetValueUnitCode(44);
    EXPECT_EQ(holder.P4->ValueUnitCode(), 44);
    EXPECT_EQ(item->Caption(), QStringLiteral("Range"));
    item->SetCaption(QStringLiteral("Reach"));
    EXPECT_EQ(holder.P4->Caption(), QStringLiteral("Reach"));
    item->SetValueChanged(false);
    EXPECT_FALSE(holder.P4->GetValueChanged());
    EXPECT_EQ(item->GetValueChanged(), holder.P4->GetValueChanged());

    // Linked: a valid state set to its current value is still reported.
    item->SetValueValid(item->ValueValid());
    EXPECT_EQ(recorder.ValidChanges, 1);

    info.SetParameterHolder(nullptr);
    EXPECT_EQ(item->Caption(), QStringLiteral("Reach")); // the own caption was stored too
    EXPECT_EQ(item->Value(), -1.0);
}

TEST(EchoMapInfoParameters, SecurityWordOfALinkedItem)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    info.SetParameterHolder(holder.Holder.get());
    TEchoMapInfoParamItem *item = info.MaxDistance();
    // By default a linked item answers its parameter item's word, not its own 0xC0FF.
    EXPECT_EQ(item->SecurityLevel(), 0xC0C0);
    // The write stays away from P4, and since the item reads its rights from P4 it is not
    // read-only either.
    item->SetSecurityLevel(0x80C3);
    EXPECT_EQ(holder.P4->SecurityLevel(), 0xC0C0); // passing is off
    EXPECT_FALSE(item->IsReadOnly());
    item->SetWriteSecurityLevelValueToParamItemEnabled(true);
    item->SetSecurityLevel(0x80C0);
    EXPECT_EQ(holder.P4->SecurityLevel(), 0x80C0);
    EXPECT_TRUE(item->IsReadOnly());
    // From here the item uses its own word. It already holds 0x80C0 from the last write, so the
    // switch alone changes nothing visible.
    item->SetUseSecurityLevelSeparetFromParamItem(true);
    EXPECT_EQ(item->SecurityLevel(), 0x80C0);
    // With separate words, 0xC003 stays in the info item even though passing is still enabled.
    // P4's 0x80C0 would be hidden from the mask 0xC003, so the visibility check below proves whose
    // word is used.
    item->SetSecurityLevel(0xC003);
    EXPECT_EQ(holder.P4->SecurityLevel(), 0x80C0);
    EXPECT_FALSE(item->IsReadOnly());
    EXPECT_TRUE(item->IsVisibleMe(0xC003));
}

TEST(EchoMapInfoParameters, ComponentReportsOneChangePerUpdate)
{
    TEchoMapInfoParameters info;
    int changes = 0;
    info.SetOnChanged([&](QObject *) { ++changes; });
    info.MaxDistance()->SetGroupID(7);
    EXPECT_EQ(changes, 1);
    // Two items change inside the bracket, but the component holds its notice back until
    // EndUpdate, raising the count from 1 to 2.
    info.BeginUpdate();
    info.MaxDistance()->SetGroupID(8);
    info.BlockingValue1()->SetGroupID(8);
    EXPECT_EQ(changes, 1);
    info.EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(EchoMapInfoParameters, CopiesRegisterTheirOwnLinks)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    info.SetParameterHolder(holder.Holder.get());
    TEchoMapInfoParameters copy;
    // Assign takes over the holder as well, and the copied items need registrations of their own:
    // the recorder listens on the copy while the write goes straight to P4.
    copy.Assign(&info);
    EXPECT_EQ(copy.ParameterHolder(), holder.Holder.get());
    ASSERT_EQ(copy.MaxDistance()->ParamItem(), holder.P4);
    TEchoInfoItemRecorder recorder(copy.MaxDistance());
    TEchoInfoParamRecorder paramRecorder(holder.P4);
    holder.P4->SetValueAsFloat(1.25);
    EXPECT_GE(recorder.ValueChanges, 1);
    EXPECT_EQ(recorder.ValueChanges, paramRecorder.ValueChanges);

    // This list has no component and no holder, so its item can only be linked because the link
    // was copied along with it.
    TEchoMapInfoParamItems loose;
    loose.AddFromOtherItem(info.BlockingValue1());
    TEchoMapInfoParamItem *looseItem = loose.GetItem(0);
    ASSERT_EQ(looseItem->ParamItem(), holder.P5);
    // The parameter item goes first: the copy is left unlinked, reading its own.
    holder.Holder->Parameters()->Delete(holder.P5->Index());
    // holder.P5 must not be followed after the delete, so only the info items are asked. Both the
    // loose copy and the original have let go.
    EXPECT_EQ(looseItem->ParamItem(), nullptr);
    EXPECT_EQ(looseItem->Value(), -1.0);
    EXPECT_EQ(info.BlockingValue1()->ParamItem(), nullptr);
}

TEST(EchoMapInfoParameters, FreedHolderIsForgottenAndItemsUnlinked)
{
    TEchoInfoTestHolder holder;
    // Held by pointer so that the test picks the order of destruction instead of leaving it to
    // scope.
    auto info = std::make_unique<TEchoMapInfoParameters>();
    info->SetParameterHolder(holder.Holder.get());
    auto copy = std::make_unique<TEchoMapInfoParameters>();
    copy->Assign(info.get());
    copy.reset(); // a copy freed before the holder
    // This also ends the life of P4, P5 and P6B. The component must drop its holder pointer and
    // its item links during this call.
    holder.Holder.reset();
    EXPECT_EQ(info->ParameterHolder(), nullptr);
    EXPECT_EQ(info->MaxDistance()->ParamItem(), nullptr);
    EXPECT_EQ(info->MaxDistance()->Value(), -1.0);
    info->MaxDistance()->SetItemNumberID(5); // re-linking without a holder
    EXPECT_EQ(info->MaxDistance()->ParamItem(), nullptr);
}

TEST(EchoMapInfoParameters, ComponentFreedBeforeItsHolderLeavesIt)
{
    TEchoInfoTestHolder holder;
    auto info = std::make_unique<TEchoMapInfoParameters>();
    info->SetParameterHolder(holder.Holder.get());
    info.reset();
    // The holder and its items no longer reach the freed links.
    holder.P4->SetValueAsFloat(2.0);
    // Adding an item makes the holder announce a list change, which would reach the component if
    // it were still registered.
    holder.Holder->Parameters()->Add(9, ptype_Float, 31, pst_NotSegmented);
    // Zero links shows that the items took their registrations back when they were freed.
    EXPECT_EQ(holder.P4->LinkCount(), 0);
}

TEST(EchoMapInfoParameters, HolderListChangeRelinks)
{
    TEchoInfoTestHolder holder;
    TEchoMapInfoParameters info;
    info.SetParameterHolder(holder.Holder.get());
    // The holder starts without a P31, so the sound velocity item has nothing to link to.
    EXPECT_EQ(info.SoundVelocity()->ParamItem(), nullptr);
    // The add alone triggers the new lookup. The info item is linked although it is not in use.
    TBaseParamItem *p31 = holder.Holder->Parameters()->Add(9, ptype_Float, 31, pst_NotSegmented);
    EXPECT_EQ(info.SoundVelocity()->ParamItem(), p31);
}
