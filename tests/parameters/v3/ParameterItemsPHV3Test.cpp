/*
 * Checks the item collection TParameterItemsPHV3, from adding items under a duplicate policy
 * through lookups, value writes, marking, time stamps and events to assignment. An item has its
 * own id and a parameter number, and items that share a number as segments belong to one
 * TRealParamItem in RealParameterItems(), so many tests look at both lists after a change.
 * Behaviour with many variants is driven by tables whose rows hold the arguments or a lambda that
 * calls the collection. EventLog records events in order of arrival, and VersionOwner answers the
 * version questions in place of a holder.
 */
#include "ParameterItemsPHV3.h"

#include "Exceptions.h"
#include "FirmwareVersionLimits.h"
#include "HARTValueConverter.h"
#include "PHV3ItemsTestUtil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <optional>

namespace {

using phv3test::Digits;
using phv3test::NewItems;
using phv3test::Writable;

// Returns the message of a raised Exception, or a null string when nothing was raised. Exceptions
// of other types pass through and fail the test.
QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// A holder stand-in that answers the version filter.
class VersionOwner : public QObject, public TParameterItemsPHV3OwnerIntf
{
public:
    // The overrides return these fields as they stand, so a test can change the filter between two
    // questions without telling the collection.
    bool Check = true;
    uint32_t Version = 200;
    bool CheckOnActualVersion() const override { return Check; }
    uint32_t ActualVersion() const override { return Version; }
};

// Records every event of the collection, links first.
struct EventLog
{
    QStringList Lines;
    TParameterItemsPHV3EventLink Link;

    explicit EventLog(TParameterItemsPHV3 *items)
    {
        // The handlers below that use this helper capture by value, because it is a local of the
        // constructor and a reference to it would dangle once the constructor returns.
        const auto name = [](TBaseParamItem *item) { return QString::number(item->ParameterID()); };
        Link.SetOnChanged([this](QObject *) { Lines << QStringLiteral("link changed"); });
        Link.SetOnBeginUpdate([this](QObject *) { Lines << QStringLiteral("link begin"); });
        Link.SetOnEndUpdate([this](QObject *) { Lines << QStringLiteral("link end"); });
        Link.SetOnEnabledStateChanged([this](QObject *) { Lines << QStringLiteral("link enabled"); });
        Link.SetOnBeforeDestroy([this](QObject *) { Lines << QStringLiteral("link destroy"); });
        Link.SetOnItemAdd([=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("link add ") + name(i); });
        Link.SetOnItemDel([=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("link del ") + name(i); });
        Link.SetOnItemChanged(
            [=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("link item ") + name(i); });
        Link.SetOnItemSelected(
            [=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("link selected ") + name(i); });
        // User and version events are recorded through the link alone; no handler is set for them
        // on the collection, so no line without the link prefix can appear.
        Link.SetOnUserSecurityLevelChanged([this](QObject *) { Lines << QStringLiteral("link user"); });
        Link.SetOnVersionCInfoChanged([this](QObject *) { Lines << QStringLiteral("link version"); });
        items->RegisterLink(&Link);
        items->SetOnChanged([this](QObject *) { Lines << QStringLiteral("changed"); });
        items->SetOnBeginUpdate([this](QObject *) { Lines << QStringLiteral("begin"); });
        items->SetOnEndUpdate([this](QObject *) { Lines << QStringLiteral("end"); });
        items->SetOnEnabledStateChanged([this](QObject *) { Lines << QStringLiteral("enabled"); });
        items->SetOnItemAdd([=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("add ") + name(i); });
        items->SetOnItemDel([=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("del ") + name(i); });
        items->SetOnItemChanged(
            [=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("item ") + name(i); });
        items->SetOnItemSelected(
            [=, this](QObject *, TBaseParamItem *i) { Lines << QStringLiteral("selected ") + name(i); });
    }
    // Compares whole lines, so counting "selected 3" does not also count "link selected 3".
    int Count(const QString &line) const { return static_cast<int>(Lines.count(line)); }
};

} // namespace

// ---------------------------------------------------------------- adding

struct AddCase
{
    // Becomes the test's name through the generator at the end of the table, so it must be unique
    // and made of characters allowed in a test name.
    const char *Name;
    TDuplicates Policy;
    int32_t Id;
    TRParamType Type;
    int32_t Number;
    TParamSegmentedType Segment;
    bool Added;
    const char *Error; // raised text, or null
};

class ParameterItemsAdd : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(ParameterItemsAdd, FollowsTheDuplicatePolicy)
{
    const AddCase &c = GetParam();
    auto items = NewItems();
    // Present: id 5 (number 7, not segmented) and id 6 (number 8, segment A).
    ASSERT_NE(items->Add(5, ptype_Float, 7, pst_NotSegmented), nullptr);
    ASSERT_NE(items->Add(6, ptype_Segmented, 8, pst_SegmentedA), nullptr);
    // The policy is set after the two starting items, so it applies to the add under test alone.
    items->SetDuplicates(c.Policy);
    TBaseParamItem *item = nullptr;
    // If Add raises, the assignment never happens and item stays null, so a raised and a silent
    // refusal both count as not added.
    const QString error = ErrorOf([&] { item = items->Add(c.Id, c.Type, c.Number, c.Segment); });
    EXPECT_EQ(error, c.Error ? QString::fromLatin1(c.Error) : QString());
    EXPECT_EQ(item != nullptr, c.Added);
    EXPECT_EQ(items->Count(), c.Added ? 3 : 2);
}

// An id must be free under every policy: id 5 is refused even by dupAccept. That policy lifts the
// check on number and segment, so segment B of number 7 is added beside the whole item. dupError
// raises for a conflict, but an id or number of -1 just gives null. On number 8, which has segment
// A, B fits, while A again or a whole item does not.
INSTANTIATE_TEST_SUITE_P(
    Policies, ParameterItemsAdd,
    ::testing::Values(
        AddCase{"TakenIdIgnore", dupIgnore, 5, ptype_Float, 9, pst_NotSegmented, false, nullptr},
        AddCase{"TakenIdAccept", dupAccept, 5, ptype_Float, 9, pst_NotSegmented, false, nullptr},
        AddCase{"TakenIdError", dupError, 5, ptype_Float, 9, pst_NotSegmented, false,
                "Already exist in this item ID (PID = 5)"},
        AddCase{"NoIdIgnore", dupIgnore, -1, ptype_Float, 9, pst_NotSegmented, false, nullptr},
        AddCase{"NoIdAccept", dupAccept, -1, ptype_Float, 9, pst_NotSegmented, false, nullptr},
        AddCase{"NoIdError", dupError, -1, ptype_Float, 9, pst_NotSegmented, false, nullptr},
        AddCase{"NoNumberError", dupError, 10, ptype_Float, -1, pst_NotSegmented, false, nullptr},
        AddCase{"SegmentOfWholeIgnore", dupIgnore, 10, ptype_Segmented, 7, pst_SegmentedB, false, nullptr},
        AddCase{"SegmentOfWholeAccept", dupAccept, 10, ptype_Segmented, 7, pst_SegmentedB, true, nullptr},
        AddCase{"SegmentOfWholeError", dupError, 10, ptype_Segmented, 7, pst_SegmentedB, false,
                "Already exist in this item ID (ParameterNumberID = 7)"},
        AddCase{"OtherSegmentIgnore", dupIgnore, 10, ptype_Segmented, 8, pst_SegmentedB, true, nullptr},
        AddCase{"SameSegmentIgnore", dupIgnore, 10, ptype_Segmented, 8, pst_SegmentedA, false, nullptr},
        AddCase{"WholeOverSegmentIgnore", dupIgnore, 10, ptype_Byte, 8, pst_NotSegmented, false, nullptr},
        AddCase{"UndefinedSegmentNeverConflicts", dupIgnore, 10, ptype_Float, 7, pst_NotDefined, true, nullptr},
        AddCase{"SegmentedWithoutSegment", dupIgnore, 10, ptype_Segmented, 9, pst_NotSegmented, false, nullptr},
        AddCase{"UnknownType", dupIgnore, 10, static_cast<TRParamType>(9), 9, pst_NotSegmented, false, nullptr}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ParameterItemsPHV3, AddSetsUpTheItemAndAttachesIt)
{
    auto items = NewItems();
    // Switched off before the add, so the item's own flag checked below must have been taken from
    // the collection.
    items->SetAutoValueConvertByUnitCodeEnabled(false);
    TBaseParamItem *c = items->Add(4, ptype_Segmented_DC_BA, 12, pst_SegmentedC);
    ASSERT_NE(dynamic_cast<TByteParamItem *>(c), nullptr);
    EXPECT_EQ(c->ParameterID(), 4);
    EXPECT_EQ(c->ParameterNumberID(), 12);
    EXPECT_EQ(c->ParameterSegmentedType(), pst_SegmentedC);
    EXPECT_EQ(c->RealParamTypeValue(), ptype_Segmented_DC_BA);
    EXPECT_TRUE(c->Used());
    EXPECT_FALSE(c->AutoValueConvertEnabledByUnitCode());
    // The item is handed out with no update still open on it.
    EXPECT_FALSE(c->UpdateInProgress());
    EXPECT_EQ(items->LastParamID(), 4);
    TRealParamItem *rp = items->RealParameterItems()->GetItemByParamNumberID(12);
    ASSERT_NE(rp, nullptr);
    // The device parameter did not exist before; it is made by the add and takes its type from
    // this first item.
    EXPECT_EQ(rp->ParameterType(), ptype_Segmented_DC_BA);
    EXPECT_EQ(rp->Parameter_C_Segment(), c);
    EXPECT_EQ(c->MyRealParamItem(), static_cast<TRealParamItemIntf *>(rp));

    // The overload without an id picks the next free one itself.
    EXPECT_NE(dynamic_cast<TStringParamItem *>(items->Add(ptype_String, 13, pst_NotSegmented)), nullptr);
    EXPECT_NE(dynamic_cast<TIntegerParamItem *>(items->Add(ptype_Integer, 14, pst_NotSegmented)), nullptr);
}

TEST(ParameterItemsPHV3, InsertMovesTheNewItemOrRaisesAndKeepsItAtTheEnd)
{
    auto items = NewItems();
    items->Add(ptype_Float, 1, pst_NotSegmented);
    items->Add(ptype_Float, 2, pst_NotSegmented);
    // The two items before it were given ids 0 and 1, so this one gets id 2 and is then moved to
    // the front. Position and id are independent.
    TBaseParamItem *item = items->Insert(0, ptype_Float, 3, pst_NotSegmented);
    EXPECT_EQ(items->FirstItem(), item);
    EXPECT_EQ(item->ParameterID(), 2);
    // The item is added at the end first and moved afterwards, so a bad index raises when the item
    // is already in the list. A caller that catches this error still has the new item.
    EXPECT_THROW(items->Insert(7, ptype_Float, 4, pst_NotSegmented), EListError);
    EXPECT_EQ(items->LastItem()->ParameterNumberID(), 4);
    // Number 4 is taken by the item left over from the failed insert, so this call is refused with
    // null and not with an exception.
    EXPECT_EQ(items->Insert(0, ptype_Float, 4, pst_NotSegmented), nullptr);
}

TEST(ParameterItemsPHV3, NextFreeIdStartsAfterTheLastGivenAndSkipsTakenOnes)
{
    auto items = NewItems();
    items->Add(40, ptype_Float, 1, pst_NotSegmented);
    items->DelItem(0);
    EXPECT_EQ(items->LastParamID(), 40);
    // The last given id stays 40 after the deletion, but an empty collection starts again at 0.
    EXPECT_EQ(items->GetNextFreeParamID(), 0);

    items->Add(1, ptype_Float, 1, pst_NotSegmented);
    items->Add(2, ptype_Float, 2, pst_NotSegmented);
    items->Add(0, ptype_Float, 3, pst_NotSegmented);
    EXPECT_EQ(items->LastParamID(), 0);
    // The search starts after the last given id, 0, and passes 1 and 2 because they are taken,
    // which leaves 3.
    EXPECT_EQ(items->GetNextFreeParamID(), 3);

    items->Add(2147483646, ptype_Float, 4, pst_NotSegmented);
    // The last id is now one below the int32 maximum. The search does not wrap round to the free
    // id 3; it reports -1, and an add without an id then gives null.
    EXPECT_EQ(items->GetNextFreeParamID(), -1);
    EXPECT_EQ(items->Add(ptype_Float, 5, pst_NotSegmented), nullptr);
}

// ---------------------------------------------------------------- lookups and values

TEST(ParameterItemsPHV3, LookupsBySegmentFindOnlyTheirSegment)
{
    auto items = NewItems();
    // The default policy would refuse the whole item next to segments of the same number, so
    // dupAccept is needed to get all three.
    items->SetDuplicates(dupAccept);
    TBaseParamItem *a = items->Add(ptype_Segmented, 4, pst_SegmentedA);
    TBaseParamItem *b = items->Add(ptype_Segmented, 4, pst_SegmentedB);
    TBaseParamItem *whole = items->Add(ptype_Integer, 4, pst_NotSegmented);
    // A lookup by number alone returns the first match in list order, here segment A.
    EXPECT_EQ(items->GetItemByParamNumberID(4), a);
    EXPECT_EQ(items->GetItemByParamNumberIDAndParamDigitSType(4, pdst_NotSegmented), whole);
    EXPECT_EQ(items->GetItemByParamNumberIDAndParamDigitSType(4, pdst_DigitB), b);
    EXPECT_EQ(items->GetItemByParamNumberIDAndParamDigitSType(4, pdst_DigitC), nullptr);
    // A digit value outside the known ones is treated like the not segmented one and finds the
    // whole item.
    EXPECT_EQ(items->GetItemByParamNumberIDAndParamDigitSType(4, static_cast<TParamDigitSType>(9)), whole);
    // Typed lookups pass over items of another kind: the integer lookup goes past both segments,
    // and the byte lookup stops at the first of them.
    EXPECT_EQ(items->GetItemByParamNumberIDIntegerType(4), whole);
    EXPECT_EQ(items->GetItemByParamNumberIDByteType(4), a);
    EXPECT_EQ(items->GetItemByParamNumberIDFloatType(4), nullptr);
    EXPECT_EQ(items->GetItemIntegerType(whole->ParameterID()), whole);
    EXPECT_EQ(items->GetItemFloatType(whole->ParameterID()), nullptr);
    EXPECT_TRUE(items->ItemIsExitByParamNumberIDAndSegmentType(4, pst_SegmentedB));
    EXPECT_FALSE(items->ItemIsExitByParamNumberID(5));
    EXPECT_FALSE(items->ItemIsExist(77));
    EXPECT_EQ(items->GetItem(3), nullptr);
    // The three items share number 4 and so make one device parameter; index 1 is already past the
    // end and gives null.
    EXPECT_EQ(items->GetRealParameterItem(1), nullptr);
}

struct ValueCase
{
    const char *Name;
    TRParamType Type;
    // Returns the collection's own answer, which says whether an item was found and could take
    // this kind of value.
    std::function<bool(TParameterItemsPHV3 *)> Set;
    bool Answer;
    const char *Text; // the item's value text afterwards
};

class ParameterItemsSetValue : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(ParameterItemsSetValue, ConvertsToTheItemType)
{
    const ValueCase &c = GetParam();
    auto items = NewItems();
    TBaseParamItem *item = items->Add(c.Type, 3, pst_NotSegmented);
    // Without leading zeros the expected texts can be plain digits such as 3 or 44.
    item->SetLeadingZeroNum(0);
    EXPECT_EQ(c.Set(items.get()), c.Answer);
    EXPECT_EQ(item->ValueInStr(), QString::fromLatin1(c.Text));
}

// Fractions are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. A byte keeps the low eight
// bits, so 300 becomes 300 - 256 = 44. Text and numbers do not cross over: the call answers false
// and the value stays as it was. The typed literals int32_t{300} and uint8_t{7} choose the
// overload under test, and digit A finds nothing because the item is not segmented.
INSTANTIATE_TEST_SUITE_P(
    Types, ParameterItemsSetValue,
    ::testing::Values(
        ValueCase{"IntegerTruncates", ptype_Integer,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, 3.9); }, true, "3"},
        ValueCase{"IntegerTruncatesTowardZero", ptype_Integer,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, -3.9); }, true, "-3"},
        ValueCase{"ByteKeepsLowBits", ptype_Byte,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, 300.0); }, true, "44"},
        ValueCase{"ByteFromInteger", ptype_Byte,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, int32_t{300}); }, true,
                  "44"},
        ValueCase{"FloatFromByte", ptype_Float,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, uint8_t{7}); }, true, "7"},
        ValueCase{"StringRefusesNumbers", ptype_String,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, 1.0); }, false, ""},
        ValueCase{"StringTakesText", ptype_String,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, QStringLiteral("ab")); },
                  true, "ab"},
        ValueCase{"NumbersRefuseText", ptype_Float,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, QStringLiteral("1")); },
                  false, "0"},
        ValueCase{"UnknownNumber", ptype_Float,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(4, 1.0); }, false, "0"},
        ValueCase{"WrongSegment", ptype_Float,
                  [](TParameterItemsPHV3 *p) { return p->SetParamValueByParamNumberID(3, 1.0, pdst_DigitA); },
                  false, "0"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ParameterItemsPHV3, ValidityAndMarkedValidity)
{
    auto items = NewItems();
    // An empty collection is not valid, and the checks on marked items below likewise answer false
    // while nothing is marked.
    EXPECT_FALSE(items->Valid());
    TBaseParamItem *a = items->Add(ptype_Float, 1, pst_NotSegmented);
    auto *b = dynamic_cast<TFloatParamItem *>(items->Add(ptype_Float, 2, pst_NotSegmented));
    EXPECT_TRUE(items->Valid());
    EXPECT_FALSE(items->IsAllCheckedItemValid(false));
    EXPECT_FALSE(items->IsAllSelectedItemValid(false));
    a->SetChecked(true);
    EXPECT_TRUE(items->IsAllCheckedItemValid(false));
    b->MaxMinValueLimit1()->SetMaxValue(10);
    b->MaxMinValueLimit1()->SetMaxValueCheckOn(true);
    // 20 is above the limit of 10 and makes b invalid. The checked items stay valid as long as a
    // is the only one checked.
    b->SetValue(20);
    EXPECT_FALSE(items->Valid());
    EXPECT_TRUE(items->IsAllCheckedItemValid(false));
    EXPECT_TRUE(items->IsAnyParamInvalid(false));
    b->SetChecked(true);
    EXPECT_FALSE(items->IsAllCheckedItemValid(false));
    // The argument true leaves out items not in use, so b stops counting although it is still
    // checked and out of range.
    b->SetUsed(false);
    EXPECT_TRUE(items->IsAllCheckedItemValid(true));
    EXPECT_FALSE(items->IsAnyParamInvalid(true));
}

TEST(ParameterItemsPHV3, VersionFilterOfTheOwningHolder)
{
    VersionOwner owner;
    auto items = NewItems(&owner);
    auto *item = dynamic_cast<TFloatParamItem *>(items->Add(ptype_Float, 1, pst_NotSegmented));
    item->MaxMinValueLimit1()->SetMaxValue(10);
    item->MaxMinValueLimit1()->SetMaxValueCheckOn(true);
    // The value is above its limit and differs from the saved one, so the item would be reported
    // both as invalid and as changed if the version let it through.
    item->SetValue(20);
    TVersionLimitMaxMinItem *rule = item->VersionLimits()->Add();
    // The rule admits versions up to 100: the owner's 200 is outside it and 90 is inside.
    rule->SetMaxValue(100);
    rule->SetMaxValueCheckOn(true);
    EXPECT_FALSE(items->IsAnyParamInvalid(false)); // version 200 hides it
    EXPECT_FALSE(items->IsAnyParamValueChanged(false));
    // With the check off the version rule is not applied, and the same item shows up in both
    // answers.
    owner.Check = false;
    EXPECT_TRUE(items->IsAnyParamInvalid(false));
    EXPECT_TRUE(items->IsAnyParamValueChanged(false));
    owner.Check = true;
    owner.Version = 90;
    EXPECT_TRUE(items->IsAnyParamInvalid(false));
    items.reset();
}

// ---------------------------------------------------------------- marking

struct MarkCase
{
    const char *Name;
    std::function<void(TParameterItemsPHV3 *)> Op;
    // One digit per item in index order, so "1101" means that items 0, 1 and 3 are marked.
    const char *Checked, *DwnlUpl, *Selected;
    int Changes = 1; // OnChanged at most once per marking call
};

class ParameterItemsMarking : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(ParameterItemsMarking, HonoursUsedEnabledGroupAndReadOnlyFilters)
{
    auto items = NewItems();
    // 0: used, enabled, normal, read-only   1: used, disabled, service
    // 2: not used, enabled, normal           3: used, enabled, info
    for (int i = 0; i < 4; ++i)
        items->Add(ptype_Float, i + 1, pst_NotSegmented);
    items->GetItem(1)->SetEnabled(false);
    items->GetItem(1)->SetParamGroup(pt_Service);
    items->GetItem(2)->SetUsed(false);
    items->GetItem(3)->SetParamGroup(pt_Info);
    // Starts at 1 so that item 0 keeps its default security level, which makes it read-only.
    for (int i = 1; i < 4; ++i)
        items->GetItem(i)->SetSecurityLevel(Writable);
    int changed = 0;
    // Attached after the setup, so the count holds just the changes raised by the operation.
    items->SetOnChanged([&](QObject *) { ++changed; });

    GetParam().Op(items.get());
    QString checked, dwnlUpl, selected;
    for (int i = 0; i < 4; ++i) {
        checked += items->GetItem(i)->Checked() ? QLatin1Char('1') : QLatin1Char('0');
        dwnlUpl += items->GetItem(i)->UplDwnChecked() ? QLatin1Char('1') : QLatin1Char('0');
        selected += items->GetItem(i)->Selected() ? QLatin1Char('1') : QLatin1Char('0');
    }
    EXPECT_EQ(checked, QString::fromLatin1(GetParam().Checked));
    EXPECT_EQ(dwnlUpl, QString::fromLatin1(GetParam().DwnlUpl));
    EXPECT_EQ(selected, QString::fromLatin1(GetParam().Selected));
    // An upper bound rather than an exact count, because a marking call that alters nothing may
    // raise no change.
    EXPECT_LE(changed, GetParam().Changes); // one update around each marking call
}

// CheckedAll(true) keeps to items in use and so leaves out item 2. The second row asks for normal
// items that are not read-only: of 0 and 2, item 0 falls out, and 2 is marked although it is not
// in use. DwnlUplCheckedAll passes over the disabled item 1 unless its last argument says to
// ignore that state.
INSTANTIATE_TEST_SUITE_P(
    Operations, ParameterItemsMarking,
    ::testing::Values(
        MarkCase{"CheckedAllUsed", [](TParameterItemsPHV3 *p) { p->CheckedAll(true); }, "1101", "0000", "0000"},
        MarkCase{"CheckedAllNormalNotReadOnly",
                 [](TParameterItemsPHV3 *p) { p->CheckedAll(TParamItemGroupTypes{pt_Normal}, true, false); }, "0010",
                 "0000", "0000"},
        MarkCase{"DwnlUplAllSkipsDisabled", [](TParameterItemsPHV3 *p) { p->DwnlUplCheckedAll(false, false); },
                 "0000", "1011", "0000"},
        MarkCase{"DwnlUplAllIgnoringEnabled", [](TParameterItemsPHV3 *p) { p->DwnlUplCheckedAll(false, true); },
                 "0000", "1111", "0000"},
        MarkCase{"DwnlUplGroupsNotReadOnlyUsed",
                 [](TParameterItemsPHV3 *p) {
                     // The groups cover items 0, 1 and 2. Item 0 falls out as read-only and item 2
                     // as not used; item 1 stays although it is disabled, because the enabled
                     // state is ignored.
                     p->DwnlUplCheckedAll(TParamItemGroupTypes{pt_Normal, pt_Service}, true, true, true);
                 },
                 "0000", "0100", "0000"},
        MarkCase{"SelectInvertThenCheckSelected",
                 [](TParameterItemsPHV3 *p) {
                     // Inverting among used items clears 1, sets 0 and 3 and leaves the unused 2
                     // alone, giving 1001. The next two calls carry that selection over to the
                     // other two marks.
                     p->GetItem(1)->SetSelected(true);
                     p->SelectInvert(true);
                     p->CheckedSelected(false);
                     p->DwnlUplCheckedSelected(false, true);
                 },
                 "1001", "1001", "1001", 4},
        MarkCase{"DwnlUplFromCheckedAndChanged",
                 [](TParameterItemsPHV3 *p) {
                     // All four items are checked and then 0 is cleared, giving 0111. An empty
                     // group set means no group filter, so service, normal and info items all
                     // pass. The marks go over to download and upload and from there back to
                     // checked.
                     p->CheckedAll(false);
                     p->GetItem(0)->SetChecked(false);
                     p->DwnlUplCheckedAllChecked({}, true, false, true);
                     p->CheckedAllDwnlUpl({}, true, false);
                 },
                 "0111", "0111", "0000", 4}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ParameterItemsPHV3, DeleteAllSelectedItems)
{
    auto items = NewItems();
    for (int i = 0; i < 5; ++i)
        items->Add(ptype_Float, i, pst_NotSegmented);
    // Items 1 and 2 are neighbours and 4 is the last. A loop that deletes and steps forward would
    // skip item 2, because it moves into the place of 1.
    items->GetItem(1)->SetSelected(true);
    items->GetItem(2)->SetSelected(true);
    items->GetItem(4)->SetSelected(true);
    items->DelAllSelectedItems();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->GetItem(0)->ParameterNumberID(), 0);
    EXPECT_EQ(items->GetItem(1)->ParameterNumberID(), 3);
    EXPECT_EQ(items->ParameterItemsCount(), 5); // device parameters stay unless told otherwise
}

TEST(ParameterItemsPHV3, BulkValueOperationsSkipReadOnlyItems)
{
    auto items = NewItems();
    auto *ro = dynamic_cast<TFloatParamItem *>(items->Add(ptype_Float, 1, pst_NotSegmented));
    auto *rw = dynamic_cast<TFloatParamItem *>(items->Add(ptype_Float, 2, pst_NotSegmented));
    rw->SetSecurityLevel(Writable);
    ro->SetValue(5);
    rw->SetValue(5);
    // The saved value is still 0, so the writable item goes back to it while the read-only one
    // keeps 5.
    items->SetAllParamValueToSavedValue(false, false);
    EXPECT_DOUBLE_EQ(ro->Value(), 5);
    EXPECT_DOUBLE_EQ(rw->Value(), 0);
    // Last means the value before the latest change, which brings back the 5 just replaced.
    items->SetAllParamValueToLast(false);
    EXPECT_DOUBLE_EQ(rw->Value(), 5);
    // Taking the current value as saved does not write the value itself, so the read-only item is
    // included.
    items->SetAllParamValueOkSaved(false);
    EXPECT_FALSE(ro->GetValueChanged());
    EXPECT_DOUBLE_EQ(ro->SavedValue(), 5);
    rw->SetDefaultValue(1);
    items->SetAllParamValueToDefaultValue(true, false);
    EXPECT_DOUBLE_EQ(rw->Value(), 1);
    EXPECT_TRUE(items->SetParamValueChangeStateByParamNumberID(1, true));
    EXPECT_TRUE(ro->GetValueChanged());
    // No item has number 9, so the call answers false.
    EXPECT_FALSE(items->SetParamValueChangeStateByParamNumberID(9, true));
}

// ---------------------------------------------------------------- time stamps and flags

TEST(ParameterItemsPHV3, TimeStampsFollowTheMode)
{
    auto items = NewItems();
    TBaseParamItem *ro = items->Add(ptype_Float, 1, pst_NotSegmented);
    TBaseParamItem *rw = items->Add(ptype_Float, 2, pst_NotSegmented);
    rw->SetSecurityLevel(Writable);

    // In this mode changes of read-only items must not move the collection's times; ro has the
    // default level and rw was made writable.
    items->SetLastChangedTimeMode(tsmt_ExceptReadOnly);
    const TDateTime changed = items->LastChanged();
    const TDateTime valueChanged = items->LastValuesChanged();
    // A fixed stamp gives the later checks an exact number to compare with.
    ro->SetLastValueChangedTimeStamp(123.0);
    ro->SetCaption(QStringLiteral("ro"));
    EXPECT_EQ(items->LastChanged(), changed);
    EXPECT_EQ(items->LastValuesChanged(), valueChanged);

    rw->SetLastValueChangedTimeStamp(456.0);
    rw->SetCaption(QStringLiteral("rw"));
    EXPECT_EQ(items->LastChanged(), rw->LastChangedTime());
    EXPECT_EQ(items->LastValuesChanged(), 456.0);

    items->SetLastChangedTimeMode(tsmt_AllValue);
    ro->SetCaption(QStringLiteral("ro again"));
    // The collection takes the time of the item that changed last and not the largest one, so its
    // value time goes back from 456.0 to 123.0.
    EXPECT_EQ(items->LastChanged(), 123.0);
    EXPECT_EQ(items->LastValuesChanged(), 123.0);

    items->SetLastChangedTimeMode(tsmt_ExceptManualValue);
    // In this mode the exclusion flag on the item decides, so the change of rw leaves the time at
    // 123.0.
    rw->SetLastChangedExcludedOn(true);
    rw->SetCaption(QStringLiteral("manual"));
    EXPECT_EQ(items->LastChanged(), 123.0);
}

TEST(ParameterItemsPHV3, ModifiedByEveryAddDeleteAndChange)
{
    auto items = NewItems();
    EXPECT_FALSE(items->Modified());
    TBaseParamItem *item = items->Add(ptype_Float, 1, pst_NotSegmented);
    EXPECT_TRUE(items->Modified());
    // Cleared by hand between the steps, so that each step has to raise the flag on its own.
    items->SetModified(false);
    item->SetCaption(QStringLiteral("x"));
    EXPECT_TRUE(items->Modified());
    items->SetModified(false);
    items->DelItem(0);
    EXPECT_TRUE(items->Modified());
    items->SetModified(false);
    // There is nothing left at index 0; the failed deletion answers false and must not set the
    // flag.
    EXPECT_FALSE(items->DelItem(0));
    EXPECT_FALSE(items->Modified());
}

TEST(ParameterItemsPHV3, ConversionSwitchAndComponentsReachEveryItem)
{
    auto items = NewItems();
    TBaseParamItem *a = items->Add(ptype_Float, 1, pst_NotSegmented);
    TBaseParamItem *b = items->Add(ptype_Float, 2, pst_NotSegmented);
    // An unused item shows the difference between the two switches: the collection's setting
    // reaches b too, while the call below with true as second argument leaves b as it was.
    b->SetUsed(false);
    items->SetAutoValueConvertByUnitCodeEnabled(true);
    EXPECT_TRUE(a->AutoValueConvertEnabledByUnitCode());
    EXPECT_TRUE(b->AutoValueConvertEnabledByUnitCode());
    items->SetAllAutoValueConvertEnabledByUnitCode(false, true);
    EXPECT_FALSE(a->AutoValueConvertEnabledByUnitCode());
    EXPECT_TRUE(b->AutoValueConvertEnabledByUnitCode());

    THARTValueConverter converter(nullptr);
    int changed = 0;
    items->SetOnChanged([&](QObject *) { ++changed; });
    items->SetValueConverterComp(&converter);
    EXPECT_EQ(a->ValueConverterComp(), &converter);
    EXPECT_EQ(b->ValueConverterComp(), &converter);
    // The converter is kept by the collection and given to items added later, not just to those
    // present when it was set.
    EXPECT_EQ(items->Add(ptype_Float, 3, pst_NotSegmented)->ValueConverterComp(), &converter);
    // At most one change for setting the converter, however many items it reaches, and one for the
    // add.
    EXPECT_LE(changed, 2);
}

// ---------------------------------------------------------------- events

TEST(ParameterItemsPHV3, EventsGoToLinksFirstThenToOwnHandlers)
{
    auto items = NewItems();
    EventLog log(items.get());
    TBaseParamItem *item = items->Add(3, ptype_Float, 1, pst_NotSegmented);
    EXPECT_EQ(log.Lines.mid(0, 2), QStringList({QStringLiteral("link add 3"), QStringLiteral("add 3")}));
    // The collection's own handler must come directly after the link. If both lines were missing,
    // the sides would be 0 and -1, so the check would fail then too.
    EXPECT_EQ(log.Lines.indexOf(QStringLiteral("link item 3")) + 1, log.Lines.indexOf(QStringLiteral("item 3")));

    log.Lines.clear();
    // Inside an update the item events still go out at once, one pair for each caption. The
    // collection's own change is held back until EndUpdate, comes once for both, and precedes the
    // end event.
    items->BeginUpdate();
    item->SetCaption(QStringLiteral("a"));
    item->SetCaption(QStringLiteral("b"));
    items->EndUpdate();
    EXPECT_EQ(log.Lines,
              QStringList({QStringLiteral("link begin"), QStringLiteral("begin"), QStringLiteral("link item 3"),
                           QStringLiteral("item 3"), QStringLiteral("link item 3"), QStringLiteral("item 3"),
                           QStringLiteral("link changed"), QStringLiteral("changed"), QStringLiteral("link end"),
                           QStringLiteral("end")}));

    log.Lines.clear();
    item->SetSelected(true);
    // Selecting may raise other events as well, so these lines are counted and the log is not
    // compared as a whole.
    EXPECT_EQ(log.Count(QStringLiteral("link selected 3")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("selected 3")), 1);

    log.Lines.clear();
    // The collection is enabled from the start, so this call changes nothing and stays silent.
    items->SetEnabled(true);
    EXPECT_TRUE(log.Lines.isEmpty());
    items->SetEnabled(false);
    EXPECT_EQ(log.Lines, QStringList({QStringLiteral("link enabled"), QStringLiteral("enabled")}));

    log.Lines.clear();
    items->DoUserSecurityLevelChanged();
    items->DoVersionCInfoChanged();
    EXPECT_EQ(log.Lines, QStringList({QStringLiteral("link user"), QStringLiteral("link version")}));

    log.Lines.clear();
    items->DelItem(0);
    EXPECT_EQ(log.Count(QStringLiteral("link del 3")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("del 3")), 1);

    log.Lines.clear();
    // The log's link hears nothing from here on, while the handlers set on the collection itself
    // keep working.
    items->UnRegisterLink(&log.Link);
    items->Add(ptype_Float, 2, pst_NotSegmented);
    EXPECT_EQ(log.Count(QStringLiteral("link add 0")), 0); // the emptied collection starts at id 0 again
    EXPECT_EQ(log.Count(QStringLiteral("add 0")), 1);
    items.reset(); // before the log its handlers write to
}

TEST(ParameterItemsPHV3, DestructionTellsLinksThenDeletesEveryItem)
{
    auto items = std::make_unique<TParameterItemsPHV3>(nullptr);
    TParameterItemsPHV3EventLink link;
    QStringList lines;
    link.SetOnBeforeDestroy([&](QObject *) { lines << QStringLiteral("destroy"); });
    link.SetOnItemDel([&](QObject *, TBaseParamItem *i) { lines << QStringLiteral("del %1").arg(i->ParameterID()); });
    link.SetOnChanged([&](QObject *) { lines << QStringLiteral("changed"); });
    items->RegisterLink(&link);
    // Two digits make two items with ids 0 and 1, which the deletion order below refers to.
    TRealParamItem *rp = items->AddNewParameters(5, ptype_Segmented, Digits("AB"));
    ASSERT_NE(rp, nullptr);
    lines.clear();
    items.reset();
    // Links hear of the end while the items still exist. The items then go from last to first, and
    // no general change is sent although the link listens for it.
    EXPECT_EQ(lines, QStringList({QStringLiteral("destroy"), QStringLiteral("del 1"), QStringLiteral("del 0")}));
}

// ---------------------------------------------------------------- device parameter operations

TEST(ParameterItemsPHV3, AddNewParametersMakesOneItemPerDigit)
{
    auto items = NewItems();
    EXPECT_EQ(items->AddNewParameters(-1, ptype_Float, {}), nullptr);
    // A segmented type needs at least one digit; with none there would be no item to make.
    EXPECT_EQ(items->AddNewParameters(2, ptype_Segmented, {}), nullptr);
    EXPECT_EQ(items->AddNewParameters(2, static_cast<TRParamType>(8), Digits("A")), nullptr);
    TRealParamItem *rp = items->AddNewParameters(2, ptype_Segmented_D_C_BA, Digits("ACD"));
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(items->Count(), 3);
    // Digit positions count from A as 0 to D as 3, so the missing B is position 1.
    EXPECT_TRUE(rp->IsAssignedDigit(0));
    EXPECT_FALSE(rp->IsAssignedDigit(1));
    EXPECT_TRUE(rp->IsAssignedDigit(3));
    EXPECT_EQ(rp->Parameter_D_Segment()->RealParamTypeValue(), ptype_Segmented_D_C_BA);
    EXPECT_EQ(items->AddNewParameters(2, ptype_Float, {}), nullptr); // the number is taken
}

TEST(ParameterItemsPHV3, UpdateParametersMakesExactlyTheGivenSegments)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(2, ptype_Segmented_DC_BA, Digits("AC"));
    items->AddNewParameters(3, ptype_Float, {});
    // Refused in turn: number 3 is not segmented, number 9 does not exist, and an empty digit set
    // would leave number 2 without segments.
    EXPECT_FALSE(items->UpdateParameters(3, Digits("A")));
    EXPECT_FALSE(items->UpdateParameters(9, Digits("A")));
    EXPECT_FALSE(items->UpdateParameters(2, {}));

    // Going from A and C to B and C removes A and adds B. Together with the float item the count
    // is 3 before and after.
    EXPECT_TRUE(items->UpdateParameters(2, Digits("BC")));
    EXPECT_FALSE(rp->IsAssignedDigit(0));
    EXPECT_TRUE(rp->IsAssignedDigit(1));
    EXPECT_TRUE(rp->IsAssignedDigit(2));
    // The added segment carries the plain segmented type, although the device parameter was made
    // with the DC_BA type.
    EXPECT_EQ(rp->Parameter_B_Segment()->RealParamTypeValue(), ptype_Segmented);
    EXPECT_EQ(items->Count(), 3);
    // Updates opened during the change must be closed again on the items, the device parameter and
    // the collection; one left open would keep holding back change events.
    for (int i = 0; i < items->Count(); ++i) {
        EXPECT_FALSE(items->GetItem(i)->UpdateInProgress());
    }
    EXPECT_FALSE(rp->UpdateInProgress());
    EXPECT_FALSE(items->UpdateInProgress());
}

TEST(ParameterItemsPHV3, DelParametersDeletesTheItemsOfANumberAndOptionallyTheEmptyDeviceParameter)
{
    auto items = NewItems();
    TRealParamItems *list = items->RealParameterItems();
    EXPECT_FALSE(items->DelParameters(-1, true));
    EXPECT_FALSE(items->DelParameters(4, false));
    // A device parameter without items. The first call with true as second argument removes it and
    // counts that as success.
    list->Add(4, ptype_Float);
    EXPECT_TRUE(items->DelParameters(4, true)); // the empty device parameter goes
    EXPECT_FALSE(list->ItemIsExist(4));

    items->AddNewParameters(5, ptype_Segmented, Digits("ABC"));
    items->AddNewParameters(6, ptype_Float, {});
    // With false the three items go, but the device parameter stays behind empty; the one item
    // left is that of number 6.
    EXPECT_TRUE(items->DelParameters(5, false));
    EXPECT_EQ(items->Count(), 1);
    EXPECT_TRUE(list->ItemIsEmpty(5));
    // No items are left to delete, yet the call succeeds because it removes the empty device
    // parameter.
    EXPECT_TRUE(items->DelParameters(5, true));
    EXPECT_FALSE(list->ItemIsExist(5));

    items->DelAllParameters();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(items->ParameterItemsCount(), 0);
}

TEST(ParameterItemsPHV3, CopyValuesOnlyGoesPositionByPositionAsFarAsTheSourceReaches)
{
    auto source = NewItems();
    auto target = NewItems();
    source->AddNewParameters(1, ptype_Float, {})->SetValue(1.5);
    target->AddNewParameters(1, ptype_Float, {});
    // Written through the device parameter, 12 is spread over the segments A and B and put
    // together again when read.
    target->AddNewParameters(2, ptype_Segmented, Digits("AB"))->SetValue(12);
    // The source has one device parameter and the target two, so position 0 receives 1.5 and
    // position 1 keeps 12. The result is 0 although a value was copied, so it is not a count of
    // copies.
    EXPECT_EQ(target->CopyValuesOnly(source.get()), 0);
    EXPECT_DOUBLE_EQ(target->GetRealParameterItem(0)->Value(), 1.5);
    EXPECT_DOUBLE_EQ(target->GetRealParameterItem(1)->Value(), 12);
    EXPECT_EQ(target->CopyValuesOnly(nullptr), 0);
}

TEST(ParameterItemsPHV3, MoveItemUpAndDownStayInside)
{
    auto items = NewItems();
    for (int i = 0; i < 4; ++i)
        items->Add(ptype_Float, i, pst_NotSegmented);
    TBaseParamItem *third = items->GetItem(2);
    // Five steps from index 2 would go past the front, so the move stops at index 0.
    items->MoveItemUp(third, 5);
    EXPECT_EQ(items->GetItem(0), third);
    TBaseParamItem *last = items->LastItem();
    items->MoveItemDown(last, 3);
    EXPECT_EQ(items->LastItem(), last);
    // From index 0 two steps down lead to index 2, which restores the original order.
    items->MoveItemDown(third, 2);
    EXPECT_EQ(items->GetItem(2), third);
    // A null item and a move by zero steps both leave the order alone.
    items->MoveItemUp(nullptr, 1);
    items->MoveItemUp(third, 0);
    EXPECT_EQ(items->GetItem(2), third);
}

// ---------------------------------------------------------------- assignment

TEST(ParameterItemsPHV3, AssignCopiesItemsDeviceParametersAndTheModifiedFlag)
{
    auto source = NewItems();
    // The ids are given out of order as 7, 3, 9 and 4, so the comparison below would show a copy
    // that numbers its items afresh.
    source->Add(7, ptype_Float, 1, pst_NotSegmented)->SetCaption(QStringLiteral("Range"));
    source->Add(3, ptype_Segmented, 2, pst_SegmentedA);
    source->Add(9, ptype_Segmented, 2, pst_SegmentedD);
    source->Add(4, ptype_String, 3, pst_NotSegmented);
    TRealParamItem *rp = source->RealParameterItems()->GetItemByParamNumberID(2);
    rp->SetCaptionName(QStringLiteral("Mode"));
    rp->SetDescription(QStringLiteral("operating mode"));
    rp->SetStatusStr(QStringLiteral("read"));
    rp->SetStatusIndex(2);
    // This device parameter has no items, so copying the items alone would lose it. With numbers
    // 1, 2 and 3 it makes the four expected in the target.
    source->RealParameterItems()->Add(10, ptype_Integer)->SetCaptionName(QStringLiteral("empty"));
    source->SetDuplicates(dupAccept);
    // Assigning adds items, which would normally set the flag; the target must still end with the
    // source's cleared one.
    source->SetModified(false);

    auto target = NewItems();
    // An item that is in the target beforehand; both it and its device parameter with number 50
    // must be gone afterwards.
    target->Add(ptype_Float, 50, pst_NotSegmented);
    // Unlike the duplicate policy, this mode is expected to be the target's own setting after the
    // assignment.
    target->SetLastChangedTimeMode(tsmt_ExceptManual);
    target->Assign(source.get());

    ASSERT_EQ(target->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(target->GetItem(i)->ParameterID(), source->GetItem(i)->ParameterID());
        EXPECT_EQ(target->GetItem(i)->ParameterNumberID(), source->GetItem(i)->ParameterNumberID());
        // The Qt class name shows that each copy is of the same kind as its source item and not
        // just a base item with the same ids.
        EXPECT_EQ(QString::fromLatin1(target->GetItem(i)->metaObject()->className()),
                  QString::fromLatin1(source->GetItem(i)->metaObject()->className()));
    }
    EXPECT_EQ(target->GetItem(0)->Caption(), QStringLiteral("Range"));
    EXPECT_EQ(target->ParameterItemsCount(), 4);
    TRealParamItem *copy = target->RealParameterItems()->GetItemByParamNumberID(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CaptionName(), QStringLiteral("Mode"));
    EXPECT_EQ(copy->Description(), QStringLiteral("operating mode"));
    EXPECT_EQ(copy->StatusStr(), QStringLiteral("read"));
    EXPECT_EQ(copy->StatusIndex(), 2);
    // The copied device parameter must point to the target's item with id 9; a pointer into the
    // source would dangle once the source is freed.
    EXPECT_EQ(copy->Parameter_D_Segment(), target->GetItemByParamID(9));
    EXPECT_EQ(target->RealParameterItems()->GetItemByParamNumberID(10)->CaptionName(), QStringLiteral("empty"));
    EXPECT_FALSE(target->RealParameterItems()->ItemIsExist(50));
    EXPECT_FALSE(target->Modified());
    EXPECT_EQ(target->LastParamID(), source->LastParamID());
    EXPECT_EQ(target->Duplicates(), dupAccept);
    EXPECT_EQ(target->LastChangedTimeMode(), tsmt_ExceptManual);
    // The copies belong to the target alone.
    source.reset();
    EXPECT_EQ(copy->Parameter_A_Segment()->Collection(), target.get());
    // With the source gone, writing and reading go through the target's own segments, so a
    // remaining tie to the source would show here.
    copy->SetValue(3);
    EXPECT_DOUBLE_EQ(copy->Value(), 3);
}

TEST(ParameterItemsPHV3, DependencesBindByIdInTheCollection)
{
    auto items = NewItems();
    items->Add(12, ptype_Float, 1, pst_NotSegmented);
    TBaseParamItem *item = items->Add(13, ptype_Float, 2, pst_NotSegmented);
    EXPECT_EQ(items->GetItemByParamID(12)->ParameterNumberID(), 1);
    // The lookup through the collection's interface, which items can use without knowing the full
    // class, must give the same item.
    EXPECT_EQ(static_cast<TParamItemCollectionIntf *>(items.get())->GetItemByParamID(13), item);
    // Without dependence settings both walks just visit every item.
    items->ReBuildAllItemsDepencenceSettings();
    items->ReRefreshAllParamsValuesFromDepencence();
}
