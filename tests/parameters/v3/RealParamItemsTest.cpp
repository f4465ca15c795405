/*
 * Checks how a device parameter (TRealParamItem) builds one value from one sub-item or from up to
 * four digit segments, and how the lists keep both sides linked. Tests usually take a collection
 * from NewItems, add a parameter through AddNewParameters, then drive it from above and inspect
 * the sub-items below, or the reverse. Others use parameters and items without a collection, to
 * check back pointers and nested updates when parts are replaced or destroyed. The final group
 * works on the TRealParamItems list: number rules, download marks and event order.
 */
#include "ParameterItemsPHV3.h"

#include "Exceptions.h"
#include "FirmwareVersionLimits.h"
#include "PHV3ItemsTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using phv3test::Digits;
using phv3test::NewItems;
using phv3test::Writable;

// Security level given to the segments marked R in the read-only cases; the other present segments
// get Writable.
constexpr uint16_t ReadOnlyCode = 0x8000;

// The digit value at a position, -1 when no segment is there.
int Seg(TRealParamItem *rp, int pos)
{
    // A uint8_t widened to int covers 0 to 255, so -1 can't be mistaken for a digit value.
    uint8_t v = 0;
    return rp->GetValueATDigit(pos, v) ? v : -1;
}

// Creates an item outside any collection (null owner), so the returned unique_ptr is what deletes
// it. The static_cast is unchecked and relies on the same T being passed as the class to create.
template <class T>
std::unique_ptr<T> FreeStanding(int32_t id)
{
    return std::unique_ptr<T>(
        static_cast<T *>(CreateParamItemOfClass(TMyCollectionItemClass::Of<T>(), nullptr, id)));
}

} // namespace

// ---------------------------------------------------------------- segments

struct SegmentCase
{
    // Present names the segments to create, and A to D hold the value expected at positions 0 to
    // 3, with -1 for a missing one. Read is kept apart from Set because a layout can lose part of
    // the number.
    TRParamType Type;
    const char *Present;
    double Set;
    int A, B, C, D;
    double Read;
    const char *Text;
};

class SegmentDistribution : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(SegmentDistribution, SplitsTheValueIntoDigitsAndJoinsItBack)
{
    const SegmentCase &c = GetParam();
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(12, c.Type, Digits(c.Present));
    ASSERT_NE(rp, nullptr);
    rp->SetValue(c.Set);
    EXPECT_EQ(Seg(rp, 0), c.A);
    EXPECT_EQ(Seg(rp, 1), c.B);
    EXPECT_EQ(Seg(rp, 2), c.C);
    EXPECT_EQ(Seg(rp, 3), c.D);
    EXPECT_DOUBLE_EQ(rp->Value(), c.Read);
    EXPECT_EQ(rp->ValueInStr(), QString::fromLatin1(c.Text));
    // The marker for a value change in progress must be down again once SetValue has returned,
    // otherwise the parameter would look busy for good.
    EXPECT_FALSE(rp->ValueChangeingProgress());
}

// In the plain segmented layout A, B and C take one decimal digit each from the right and D takes
// the rest: 98765 gives 5, 6, 7 and 98. Without B the tens digit is lost, so 3517 reads back as
// 3507 and its text shows an underscore in that place. Fractions are cut, so 35.9 becomes 35. In
// the two BA layouts A holds two digits: 1205 splits into A = 5 and C = 12, while 6587 splits into
// A = 87, C = 5 and D = 6.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SegmentDistribution,
    ::testing::Values(SegmentCase{ptype_Segmented, "ABCD", 3517, 7, 1, 5, 3, 3517, "3517"},
                      SegmentCase{ptype_Segmented, "ACD", 3517, 7, -1, 5, 3, 3507, "35_7"},
                      SegmentCase{ptype_Segmented, "ABCD", 98765, 5, 6, 7, 98, 98765, "98765"},
                      // D keeps only the low 8 bits of what remains: 300 -> 44
                      SegmentCase{ptype_Segmented, "ABCD", 300000, 0, 0, 0, 44, 44000, "44000"},
                      SegmentCase{ptype_Segmented, "ABCD", 35.9, 5, 3, 0, 0, 35, "0035"},
                      SegmentCase{ptype_Segmented_DC_BA, "AC", 1205, 5, -1, 12, -1, 1205, "1205"},
                      SegmentCase{ptype_Segmented_D_C_BA, "ACD", 6587, 87, -1, 5, 6, 6587, "6587"},
                      SegmentCase{ptype_Segmented_D_C_BA, "ACD", 6505, 5, -1, 5, 6, 6505, "6505"}));

TEST(RealParamItem, SegmentedValueTextReadsUnderscoresAsZeros)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(3, ptype_Segmented, Digits("ABCD"));
    // The underscore counts as a zero digit, so 1_3 is stored as 103. Reading it back gives one
    // character per segment, hence the leading zero in 0103.
    rp->SetValueInStr(QStringLiteral("1_3"));
    EXPECT_DOUBLE_EQ(rp->Value(), 103);
    EXPECT_EQ(rp->ValueInStr(), QStringLiteral("0103"));
    // Text that can't be read as a number is ignored rather than stored as zero, so 103 stays.
    rp->SetValueInStr(QStringLiteral("no number"));
    EXPECT_DOUBLE_EQ(rp->Value(), 103);
}

TEST(RealParamItem, NotANumberLeavesTheSegmentsAlone)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(3, ptype_Segmented, Digits("AB"));
    rp->SetValue(42);
    // NaN has no digits to split, and converting it to an integer is undefined in C++, so the
    // assignment must leave the earlier 42 in place.
    rp->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(rp->Value(), 42);
}

TEST(RealParamItem, DigitAccessIsForSegmentedLayoutsAndPresentPositionsOnly)
{
    auto items = NewItems();
    TRealParamItem *seg = items->AddNewParameters(3, ptype_Segmented, Digits("AC"));
    TRealParamItem *single = items->AddNewParameters(4, ptype_Byte, {});
    // Position 2 is segment C, the hundreds digit, so 7 there makes 700 while A stays 0. Position
    // 1 is refused because B was not created, and position 4 because it lies past D.
    EXPECT_TRUE(seg->SetValueATDigit(2, 7));
    EXPECT_DOUBLE_EQ(seg->Value(), 700);
    EXPECT_FALSE(seg->SetValueATDigit(1, 7));
    EXPECT_FALSE(seg->SetValueATDigit(4, 7));
    uint8_t v = 0;
    EXPECT_FALSE(single->GetValueATDigit(0, v));
    EXPECT_FALSE(single->SetValueATDigit(0, 1));
    // A single layout answers sub-item 0 with its only item, although digit access on it is
    // refused. Parameter() belongs to single layouts and the segment getters to segmented ones;
    // each returns null for the other kind.
    EXPECT_EQ(single->GetParamSubItem(0), single->Parameter());
    EXPECT_EQ(seg->GetParamSubItem(-1), nullptr);
    EXPECT_EQ(seg->GetParamSubItem(4), nullptr);
    EXPECT_EQ(seg->Parameter(), nullptr);
    EXPECT_EQ(single->Parameter_A_Segment(), nullptr);
    EXPECT_EQ(seg->SegmentedSize(), 2);
}

// ---------------------------------------------------------------- single layouts

TEST(RealParamItem, SingleLayoutsPassTheValueToTheirItem)
{
    auto items = NewItems();
    TRealParamItem *f = items->AddNewParameters(1, ptype_Float, {});
    TRealParamItem *i = items->AddNewParameters(2, ptype_Integer, {});
    TRealParamItem *b = items->AddNewParameters(3, ptype_Byte, {});
    TRealParamItem *s = items->AddNewParameters(4, ptype_String, {});
    ASSERT_TRUE(f && i && b && s);

    f->SetValue(2.5);
    EXPECT_DOUBLE_EQ(dynamic_cast<TFloatParamItem *>(f->Parameter())->Value(), 2.5);
    // Integers are cut toward zero, not rounded or floored: 3.9 gives 3 and -3.9 gives -3, where a
    // floor would give -4.
    i->SetValue(3.9);
    EXPECT_EQ(dynamic_cast<TIntegerParamItem *>(i->Parameter())->Value(), 3);
    i->SetValue(-3.9);
    EXPECT_DOUBLE_EQ(i->Value(), -3);
    // A byte item keeps the low 8 bits instead of clamping: 300 - 256 = 44.
    b->SetValue(300);
    EXPECT_DOUBLE_EQ(b->Value(), 44);

    s->SetValueInStr(QStringLiteral("abc"));
    EXPECT_EQ(s->ValueInStr(), QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(s->Value(), 0); // a text that is no number
    // A number written to a string item can be read back as the same number, while text such as
    // abc reads as 0.
    s->SetValue(2.5);
    EXPECT_DOUBLE_EQ(s->Value(), 2.5);
}

TEST(RealParamItem, ValueChangedFollowsTheSavedValue)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(1, ptype_Segmented, Digits("AB"));
    // A parameter that has just been created counts as unchanged, so the first SetValue is what
    // raises the flag.
    EXPECT_FALSE(rp->ValueChanged());
    rp->SetValue(12);
    EXPECT_TRUE(rp->ValueChanged());
    // Makes 12 the reference value. The later 34 is never saved, so restoring must bring back 12.
    rp->SetValueOkSaved();
    EXPECT_FALSE(rp->ValueChanged());
    rp->SetValue(34);
    // Both segments are made writable before the restore, so the result below is shown for
    // writable segments only.
    rp->GetParamSubItem(0)->SetSecurityLevel(Writable);
    rp->GetParamSubItem(1)->SetSecurityLevel(Writable);
    rp->SetValueToSaved();
    EXPECT_DOUBLE_EQ(rp->Value(), 12);
}

TEST(RealParamItem, ValidityNeedsEveryPresentSegmentValid)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(1, ptype_Segmented, Digits("AB"));
    auto *b = dynamic_cast<TByteParamItem *>(rp->Parameter_B_Segment());
    // Only B gets a limit. 41 puts 4 into B, which is within 5; 91 puts 9 there, and that one
    // segment makes the whole parameter invalid. A has no limit set here and plays no part in the
    // difference.
    b->MaxMinValueLimit1()->SetMaxValue(5);
    b->MaxMinValueLimit1()->SetMaxValueCheckOn(true);
    rp->SetValue(41);
    EXPECT_TRUE(rp->ValueValid());
    rp->SetValue(91);
    EXPECT_FALSE(b->ValueValid());
    EXPECT_FALSE(rp->ValueValid());

    // Adding straight to the device parameter list creates an entry with no sub-items. Such an
    // entry is neither valid nor used, and it reports neutral values for group and attribute.
    TRealParamItem *empty = items->RealParameterItems()->Add(50, ptype_Segmented);
    EXPECT_FALSE(empty->ValueValid());
    EXPECT_FALSE(empty->Used());
    EXPECT_EQ(empty->ParamGroup(), pt_NotDefined);
    EXPECT_EQ(empty->Attribute(), 0);
}

TEST(RealParamItem, ForcedValuePassesRefusingLimitsAndRestoresTheSwitch)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(1, ptype_Float, {});
    auto *f = dynamic_cast<TFloatParamItem *>(rp->Parameter());
    f->MaxMinValueLimit1()->SetMaxValue(100);
    f->MaxMinValueLimit1()->SetMaxValueCheckOn(true);
    // With this switch on, a value beyond an active limit is refused instead of stored and marked
    // invalid. 150 exceeds 100, so the value stays at its initial 0.
    f->SetDisabledWrongValueAssigment(true);
    rp->SetValue(150);
    EXPECT_DOUBLE_EQ(rp->Value(), 0);
    // The forced setter gets past the refusal for one assignment only. The switch must be on again
    // afterwards, or later ordinary assignments would slip past the limit too; the number and text
    // overloads are both checked.
    rp->SetForcedValue(150.0);
    EXPECT_DOUBLE_EQ(rp->Value(), 150);
    EXPECT_TRUE(f->DisabledWrongValueAssigment());
    rp->SetForcedValue(QStringLiteral("160"));
    EXPECT_DOUBLE_EQ(rp->Value(), 160);
    EXPECT_TRUE(f->DisabledWrongValueAssigment());
}

TEST(RealParamItem, EachSegmentKeepsItsOwnVersionLimits)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(5, ptype_Segmented, Digits("ABD"));
    // The rule is placed on B alone, with 100 as the highest version. At version 200 B drops out
    // while A and D stay visible, giving 101; at 90 all three show.
    TVersionLimitMaxMinItem *rule = rp->Parameter_B_Segment()->VersionLimits()->Add();
    rule->SetMaxValue(100);
    rule->SetMaxValueCheckOn(true);
    // Builds one character per present segment in the order A to D. The missing C adds nothing, so
    // the result has three characters, not four.
    const auto visible = [rp](uint32_t version) {
        QString s;
        for (int d = 0; d < 4; ++d)
            if (const TBaseParamItem *sub = rp->GetParamSubItem(d))
                s += sub->IsVersionEditAndVisibleMe(version) ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    EXPECT_EQ(visible(200), QStringLiteral("101"));
    EXPECT_EQ(visible(90), QStringLiteral("111"));
}

// ---------------------------------------------------------------- marks and security

struct ReadOnlyCase
{
    // The test indexes all four characters, so a string must always have four, with dashes for
    // absent segments.
    const char *Codes; // one letter per segment A..D: R read-only, W writable, - absent
    bool ReadOnly;
};

class RealParamReadOnly : public ::testing::TestWithParam<ReadOnlyCase>
{
};

TEST_P(RealParamReadOnly, CountsFromTheFirstReadOnlySegment)
{
    auto items = NewItems();
    TParamDigitSegmentedSet present;
    const QString codes = QString::fromLatin1(GetParam().Codes);
    for (int d = 0; d < 4; ++d)
        if (codes[d] != QLatin1Char('-'))
            present.Include(static_cast<TParamDigitSegmented>(d));
    TRealParamItem *rp = items->AddNewParameters(1, ptype_Segmented, present);
    for (int d = 0; d < 4; ++d)
        if (TBaseParamItem *sub = rp->GetParamSubItem(d))
            sub->SetSecurityLevel(codes[d] == QLatin1Char('R') ? ReadOnlyCode : Writable);
    EXPECT_EQ(rp->ReadOnly(), GetParam().ReadOnly);
    EXPECT_FALSE(rp->WriteOnly());
}

// The cases fit one rule: skip the writable segments at the start, then every present segment from
// the first read-only one on must be read-only too. WRR- is therefore read-only, while RW-- is not
// because B is writable after A. Absent positions are passed over, as in W-RR.
INSTANTIATE_TEST_SUITE_P(Segments, RealParamReadOnly,
                         ::testing::Values(ReadOnlyCase{"RRRR", true}, ReadOnlyCase{"WRR-", true},
                                           ReadOnlyCase{"RW--", false}, ReadOnlyCase{"WW-W", false},
                                           ReadOnlyCase{"W-RR", true}));

TEST(RealParamItem, CheckedFollowsTheItemOrAnySegmentAndIsSetOnAll)
{
    auto items = NewItems();
    TRealParamItem *seg = items->AddNewParameters(1, ptype_Segmented, Digits("ABC"));
    // One marked segment is enough for the whole parameter to count as checked. Setting the mark
    // on the parameter goes the other way and writes it to each segment, which is why clearing it
    // reaches B.
    seg->GetParamSubItem(1)->SetChecked(true);
    EXPECT_TRUE(seg->Checked());
    seg->SetChecked(false);
    for (int d = 0; d < 3; ++d) {
        EXPECT_FALSE(seg->GetParamSubItem(d)->Checked());
    }
    seg->SetUplDwnChecked(true);
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(seg->GetParamSubItem(d)->UplDwnChecked());
    }

    // Group and attribute set on the parameter are copied down to the segments, not just kept at
    // the top.
    seg->SetParamGroup(pt_Service);
    seg->SetAttribute(17);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(seg->GetParamSubItem(d)->ParamGroup(), pt_Service);
        EXPECT_EQ(seg->GetParamSubItem(d)->Attribute(), 17);
    }
    // A single disabled segment disables the whole parameter, but the parameter still counts as
    // used.
    seg->GetParamSubItem(2)->SetEnabled(false);
    EXPECT_FALSE(seg->Enabled());
    EXPECT_TRUE(seg->Used());
}

TEST(RealParamItem, SecurityAnswersStopAtTheFirstRefusingSegment)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(1, ptype_Segmented, Digits("AB"));
    rp->GetParamSubItem(0)->SetSecurityLevel(0xC001); // the normal user sees it, may not edit it
    rp->GetParamSubItem(1)->SetSecurityLevel(0x8003);
    // The same mask is used for all four questions. Segment A can be seen but not edited by this
    // user, and its refusal alone is enough to make the whole parameter not editable.
    const uint16_t normalUser = GetUserTypeSecurityMask(uALev_NUser);
    EXPECT_TRUE(rp->IsVisibleMe(normalUser));
    EXPECT_FALSE(rp->IsEditableMe(normalUser));
    EXPECT_TRUE(rp->IsReadableMe(normalUser));
    EXPECT_FALSE(rp->IsWriteableMe(normalUser));
    EXPECT_FALSE(rp->IsVisibleMe(GetUserTypeSecurityMask(uALev_SUser)));

    // With no sub-item to ask, read access is denied rather than granted.
    TRealParamItem *empty = items->RealParameterItems()->Add(60, ptype_Float);
    EXPECT_FALSE(empty->IsReadAccess());
}

TEST(RealParamItem, UnitsGoThroughTheSingleItemOnly)
{
    auto items = NewItems();
    TRealParamItem *f = items->AddNewParameters(1, ptype_Float, {});
    // Even with a single segment this is a segmented layout, so its unit reads as empty although
    // the segment below has one.
    TRealParamItem *seg = items->AddNewParameters(2, ptype_Segmented, Digits("A"));
    f->Parameter()->SetValueUnit(QStringLiteral("mm"));
    seg->GetParamSubItem(0)->SetValueUnit(QStringLiteral("mm"));
    EXPECT_EQ(f->ValueUnit(), QStringLiteral("mm"));
    EXPECT_EQ(seg->ValueUnit(), QString());
    f->SetValueUnit(QStringLiteral("m"));
    EXPECT_EQ(f->Parameter()->ValueUnit(), QStringLiteral("m"));
    f->SetValueUnitCode(45);
    EXPECT_EQ(f->ValueUnitCode(), 45);
    // Hiding the unit blanks the normal getter but doesn't erase the text, which the forced getter
    // still returns.
    f->SetValueUnitVisible(false);
    EXPECT_EQ(f->ValueUnit(), QString());
    EXPECT_EQ(f->GetValueUnitForced(), QStringLiteral("m"));
    // On a segmented parameter the unit code is not passed down, so the segment keeps 0.
    seg->SetValueUnitCode(45);
    EXPECT_EQ(seg->GetParamSubItem(0)->ValueUnitCode(), 0);
}

TEST(RealParamItem, ASubItemOfAnotherClassIsAnInvalidCast)
{
    std::unique_ptr<TRealParamItem> rp(TRealParamItem::New(nullptr, 8, ptype_Integer));
    auto f = FreeStanding<TFloatParamItem>(1);
    // The setter accepts a float item in an integer layout without complaint. The mismatch only
    // shows later, when a method casts the sub-item to the class the layout calls for.
    rp->SetParameter(f.get());
    EXPECT_THROW(rp->ValueUnitVisible(), EInvalidCast);
    EXPECT_THROW(rp->SetValueToDefault(), EInvalidCast);
    // SetValueToDefault threw in the middle of its work. If the update stayed open, the parameter
    // would remain in its updating state for good.
    EXPECT_FALSE(rp->UpdateInProgress()); // the update closed on the failure
    // Reading the unit text doesn't throw on the same mismatch; it yields an empty string.
    EXPECT_EQ(rp->ValueUnit(), QString());
}

TEST(RealParamItem, DisplayNameShowsNumberAndPresentSegments)
{
    std::unique_ptr<TRealParamItem> single(TRealParamItem::New(nullptr, 5, ptype_Float));
    std::unique_ptr<TRealParamItem> seg(TRealParamItem::New(nullptr, 5, ptype_Segmented));
    std::unique_ptr<TRealParamItem> none(TRealParamItem::New(nullptr, -1, ptype_Float));
    auto a = FreeStanding<TByteParamItem>(1);
    auto b = FreeStanding<TByteParamItem>(2);
    auto d = FreeStanding<TByteParamItem>(3);
    seg->SetParameter_A_Segment(a.get());
    seg->SetParameter_B_Segment(b.get());
    seg->SetParameter_D_Segment(d.get());
    // The number is padded to two digits. A segmented name adds its present segments from D down
    // to A, with an underscore between D and B where C is missing, and a negative number gives no
    // name at all.
    EXPECT_EQ(single->DisplayName(), QStringLiteral("P05"));
    EXPECT_EQ(seg->DisplayName(), QStringLiteral("P05_SEGMENTED_D_BA"));
    EXPECT_EQ(none->DisplayName(), QString());
}

TEST(RealParamItem, AssignToCopiesIdentityTextsAndReferences)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(4, ptype_Segmented, Digits("BD"));
    rp->SetCaptionName(QStringLiteral("Range"));
    rp->SetStatusStr(QStringLiteral("ok"));
    rp->SetStatusIndex(3);
    // The copy starts with another number and type, so the checks below can only pass if Assign
    // overwrote both.
    std::unique_ptr<TRealParamItem> copy(TRealParamItem::New(nullptr, 9, ptype_Float));
    copy->Assign(rp);
    EXPECT_EQ(copy->ParameterNumberID(), 4);
    EXPECT_EQ(copy->ParameterType(), ptype_Segmented);
    EXPECT_EQ(copy->CaptionName(), QStringLiteral("Range"));
    EXPECT_EQ(copy->StatusStr(), QStringLiteral("ok"));
    EXPECT_EQ(copy->StatusIndex(), 3);
    EXPECT_EQ(copy->Parameter_D_Segment(), rp->Parameter_D_Segment());
    EXPECT_EQ(copy->SegmentedSize(), 2);
    // The copy refers to the same segment objects and creates none of its own. A segment has one
    // back pointer, and it still names the source, not the copy.
    EXPECT_EQ(rp->Parameter_D_Segment()->MyRealParamItem(), static_cast<TRealParamItemIntf *>(rp));
}

// ---------------------------------------------------------------- attaching and detaching

TEST(RealParamItems, ASecondItemOfTheSameNumberIsNotAttached)
{
    auto items = NewItems();
    // Duplicates must be accepted for the second Add to succeed, so that two items compete for
    // number 9.
    items->SetDuplicates(dupAccept);
    TBaseParamItem *first = items->Add(ptype_Float, 9, pst_NotSegmented);
    TBaseParamItem *second = items->Add(ptype_Float, 9, pst_NotSegmented);
    ASSERT_TRUE(first && second);
    TRealParamItem *rp = items->RealParameterItems()->GetItemByParamNumberID(9);
    EXPECT_EQ(rp->Parameter(), first);
    EXPECT_EQ(second->MyRealParamItem(), nullptr);
    // Trying again by hand is refused as well: the place is taken, and the first item is not
    // pushed out.
    EXPECT_FALSE(items->RealParameterItems()->AddParamFromSubItem(second));
    EXPECT_EQ(items->ParameterItemsCount(), 1);
}

TEST(RealParamItems, ASegmentWithoutAPlaceInItsLayoutMakesNoDeviceParameter)
{
    // The attached field is the expected answer for several questions at once: the device
    // parameter exists, the item points to it, and attaching the item again reports success.
    struct Case { const char *what; TRParamType type; int32_t number; TParamSegmentedType segment; bool attached; };
    const Case cases[] = {
        {"float item as segment B", ptype_Float, 9, pst_SegmentedB, false},
        {"byte item of a single layout as segment A", ptype_Byte, 10, pst_SegmentedA, false},
        {"byte item of a segmented layout as segment C", ptype_Segmented, 11, pst_SegmentedC, true},
    };
    auto items = NewItems();
    TRealParamItems *list = items->RealParameterItems();
    for (const Case &c : cases) {
        TBaseParamItem *item = items->Add(c.type, c.number, c.segment);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(list->ItemIsExist(c.number), c.attached) << c.what;
        EXPECT_EQ(item->MyRealParamItem() != nullptr, c.attached) << c.what;
        EXPECT_EQ(list->AddParamFromSubItem(item), c.attached) << c.what;
        // False for the refused numbers too, because a number that isn't in the list is not
        // reported as empty. Use ItemIsExist to tell the two situations apart.
        EXPECT_FALSE(list->ItemIsEmpty(c.number)) << c.what;
    }
    EXPECT_EQ(list->Count(), 1);
}

TEST(RealParamItems, AutoDeleteRemovesAnEmptiedDeviceParameterOutsideItsUpdate)
{
    auto items = NewItems();
    TRealParamItems *list = items->RealParameterItems();
    list->SetAutoDelEmptyItem(true);
    items->AddNewParameters(7, ptype_Float, {});
    // DelItem takes an index in the collection, not a parameter number. The item is the only one
    // here, so its index is 0.
    items->DelItem(0);
    EXPECT_FALSE(list->ItemIsExist(7));

    TRealParamItem *rp = items->AddNewParameters(8, ptype_Float, {});
    // An open update protects the parameter from automatic deletion, which keeps rp valid for the
    // EndUpdate call below. Closing the update doesn't make up for the skipped deletion, so the
    // empty entry stays in the list.
    rp->BeginUpdate();
    items->DelItem(0);
    EXPECT_TRUE(list->ItemIsExist(8));
    EXPECT_TRUE(list->ItemIsEmpty(8));
    rp->EndUpdate();
    EXPECT_TRUE(list->ItemIsExist(8));
}

TEST(RealParamItems, DeletingADeviceParameterLeavesNoItemPointingAtIt)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(5, ptype_Segmented, Digits("AB"));
    TBaseParamItem *a = rp->GetParamSubItem(0);
    TBaseParamItem *b = rp->GetParamSubItem(1);
    ASSERT_EQ(a->MyRealParamItem(), static_cast<TRealParamItemIntf *>(rp));
    // DeleteItem takes the parameter number. It removes the device parameter but not its
    // sub-items, so their back pointers must be cleared or they would point at freed memory.
    EXPECT_TRUE(items->RealParameterItems()->DeleteItem(5));
    EXPECT_EQ(a->MyRealParamItem(), nullptr);
    EXPECT_EQ(b->MyRealParamItem(), nullptr);
    // Items keep working; a later change attaches them to a new device parameter.
    b->SetCaption(QStringLiteral("again"));
    a->SetCaption(QStringLiteral("again"));
    // B was changed before A, yet each lands in its own place: the position comes from the item's
    // segment, not from the order of the changes.
    TRealParamItem *again = items->RealParameterItems()->GetItemByParamNumberID(5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Parameter_A_Segment(), a);
    EXPECT_EQ(again->Parameter_B_Segment(), b);
}

TEST(RealParamItems, DeletingOrFreeingAnItemDetachesIt)
{
    auto items = NewItems();
    TRealParamItem *rp = items->AddNewParameters(5, ptype_Segmented, Digits("ABC"));
    // The segment position is translated to the collection index first, because the two need not
    // match.
    items->DelItem(rp->GetParamSubItem(1)->Index());
    EXPECT_FALSE(rp->IsAssignedDigit(1));
    // Freed directly (it leaves the collection from its destructor).
    rp->GetParamSubItem(2)->Free();
    EXPECT_FALSE(rp->IsAssignedDigit(2));
    EXPECT_EQ(rp->SegmentedSize(), 1);
    // Only A is left, and the parameter must still work with one segment after the two removals.
    rp->SetValue(9);
    EXPECT_DOUBLE_EQ(rp->Value(), 9);
}

TEST(RealParamItems, AnItemThatChangedItsNumberLeavesBothDeviceParameters)
{
    auto items = NewItems();
    TRealParamItem *rp5 = items->AddNewParameters(5, ptype_Float, {});
    TBaseParamItem *item = rp5->Parameter();
    // The change of number alone attaches the item to a device parameter for 6, with no explicit
    // call to attach it.
    item->SetParameterNumberID(6);
    TRealParamItem *rp6 = items->RealParameterItems()->GetItemByParamNumberID(6);
    ASSERT_NE(rp6, nullptr);
    EXPECT_EQ(rp6->Parameter(), item);
    items->DelItem(item->Index());
    // Both device parameters have to outlive the item here, since they are asked afterwards.
    // Neither the old number nor the new one may keep a pointer to the deleted item.
    EXPECT_TRUE(rp5->IsAssignedEmpty());
    EXPECT_TRUE(rp6->IsAssignedEmpty());
}

TEST(RealParamItems, FreeStandingPartsForgetEachOtherWhateverGoesFirst)
{
    auto sub = FreeStanding<TByteParamItem>(1);
    {
        // The inner scope destroys the parameter first while the item lives on; its destructor has
        // to clear the item's back pointer.
        std::unique_ptr<TRealParamItem> rp(TRealParamItem::New(nullptr, 3, ptype_Segmented));
        rp->SetParameter_C_Segment(sub.get());
        EXPECT_EQ(sub->MyRealParamItem(), static_cast<TRealParamItemIntf *>(rp.get()));
    }
    EXPECT_EQ(sub->MyRealParamItem(), nullptr);

    std::unique_ptr<TRealParamItem> rp(TRealParamItem::New(nullptr, 3, ptype_Segmented));
    rp->SetParameter_C_Segment(sub.get());
    // Now the item goes first. The parameter must drop its pointer to C, and with no segments left
    // its value reads as 0.
    sub.reset();
    EXPECT_EQ(rp->Parameter_C_Segment(), nullptr);
    EXPECT_DOUBLE_EQ(rp->Value(), 0);
}

TEST(RealParamItems, ASegmentReplacedOrRemovedLeavesNoPointerOrOpenUpdate)
{
    std::unique_ptr<TRealParamItem> rp(TRealParamItem::New(nullptr, 3, ptype_Segmented));
    auto a = FreeStanding<TByteParamItem>(1);
    auto other = FreeStanding<TByteParamItem>(2);
    rp->SetParameter_A_Segment(a.get());
    rp->BeginUpdate();
    EXPECT_TRUE(a->UpdateInProgress());
    // The swap happens inside an open update that has already been passed on to the old segment.
    // That segment must have its update closed when it leaves, because the later EndUpdate no
    // longer reaches it.
    rp->SetParameter_A_Segment(other.get());
    EXPECT_EQ(a->MyRealParamItem(), nullptr);
    rp->EndUpdate();
    EXPECT_FALSE(a->UpdateInProgress());
    EXPECT_FALSE(other->UpdateInProgress());

    rp->BeginUpdate();
    // Removing only detaches: the item still belongs to its unique_ptr. The second call finds the
    // position empty and returns false.
    EXPECT_TRUE(rp->RemoveSubitemFromSegment(0));
    EXPECT_FALSE(rp->RemoveSubitemFromSegment(0));
    rp->EndUpdate();
    EXPECT_FALSE(other->UpdateInProgress());
    EXPECT_EQ(other->MyRealParamItem(), nullptr);
}

TEST(RealParamItems, DelSubitemFromSegmentFreesTheItemThroughItsCollection)
{
    auto items = NewItems();
    int deleted = 0;
    items->SetOnItemDel([&](QObject *, TBaseParamItem *) { ++deleted; });
    TRealParamItem *rp = items->AddNewParameters(5, ptype_Segmented, Digits("AB"));
    // Unlike RemoveSubitemFromSegment, this also deletes the item. It goes through the collection,
    // so the delete event fires once and the count falls from 2 to 1; a second call has nothing to
    // delete.
    EXPECT_TRUE(rp->DelSubitemFromSegment(1));
    EXPECT_FALSE(rp->DelSubitemFromSegment(1));
    EXPECT_EQ(items->Count(), 1);
    EXPECT_EQ(deleted, 1);
}

// ---------------------------------------------------------------- the list

TEST(RealParamItems, AddRefusesNegativeAndTakenNumbers)
{
    TRealParamItems list(nullptr);
    // An empty list reports -1, a number that Add would refuse and so can't be confused with a
    // real one.
    EXPECT_EQ(list.LastParamNumberID(), -1);
    EXPECT_NE(list.Add(4, ptype_Float), nullptr);
    EXPECT_EQ(list.Add(4, ptype_Byte), nullptr);
    EXPECT_EQ(list.Add(-2, ptype_Byte), nullptr);
    EXPECT_EQ(list.LastParamNumberID(), 4);
    TRealParamItem *first = list.Insert(0, 2, ptype_Float);
    EXPECT_EQ(list.FirstItem(), first);
    // Index 9 is out of range, but the failure comes after the parameter has been added. Number 3
    // therefore stays at the end of the list, so a caller that catches the error must expect the
    // new entry.
    EXPECT_THROW(list.Insert(9, 3, ptype_Float), EListError);
    EXPECT_EQ(list.LastItem()->ParameterNumberID(), 3);
    EXPECT_TRUE(list.DeleteItem(4));
    EXPECT_FALSE(list.DeleteItem(4));
    // Number 4 is gone, so it isn't reported as empty, while 2 is in the list without a sub-item
    // and is.
    EXPECT_FALSE(list.ItemIsEmpty(4));
    EXPECT_TRUE(list.ItemIsEmpty(2));
}

TEST(RealParamItems, DownloadMarksAndStates)
{
    auto items = NewItems();
    TRealParamItems *list = items->RealParameterItems();
    items->AddNewParameters(1, ptype_Float, {});
    items->AddNewParameters(2, ptype_Float, {});
    items->AddNewParameters(3, ptype_Float, {});
    // Without any marks the count is -1, not 0, so callers can't use it directly as a size.
    EXPECT_EQ(list->GetDwnlUplSCount(), -1);
    EXPECT_TRUE(list->DwnlUplCheckedParamNumberID(2, true));
    EXPECT_FALSE(list->DwnlUplCheckedParamNumberID(9, true));
    EXPECT_EQ(list->GetDwnlUplSCount(), 1);
    // With true the state goes to marked parameters only, here just number 2.
    list->SetAllItemDwnlUplStatusState(rpUDS_ErrorWriteProtected, true);
    EXPECT_EQ(list->CountDwnlUplStatusStateItems({rpUDS_ErrorWriteProtected}, false), 1);
    // With false the marked parameter is not left out: number 2 moves from the error to success,
    // as the marked-only count of 1 shows.
    list->SetAllItemDwnlUplStatusState(rpUDS_UplDwnOkSuccess, false);
    EXPECT_EQ(list->CountDwnlUplStatusStateItems({rpUDS_UplDwnOkSuccess, rpUDS_NotDef}, false), 3);
    EXPECT_EQ(list->CountDwnlUplStatusStateItems({rpUDS_UplDwnOkSuccess}, true), 1);
    list->ClearAllItemDwnlUplStatusState(false);
    EXPECT_EQ(list->CountDwnlUplStatusStateItems({rpUDS_NotDef}, false), 3);
    EXPECT_TRUE(list->SetParameterValue(3, 4.5));
    EXPECT_TRUE(list->SetParameterValue(3, QStringLiteral("6")));
    EXPECT_DOUBLE_EQ(list->GetItemByParamNumberID(3)->Value(), 6);
    EXPECT_FALSE(list->SetParameterValue(9, 1.0));
}

TEST(RealParamItems, EventsReportAddsChangesAndDeletes)
{
    TRealParamItems list(nullptr);
    QStringList log;
    const auto record = [&](const char *what) {
        // The text pointer is captured by value because it is a parameter of the outer lambda and
        // is gone once that returns; the log is shared by reference so that all events land in one
        // sequence.
        return [&log, what](QObject *, TRealParamItem *i) {
            log << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(i->ParameterNumberID());
        };
    };
    list.SetOnItemAdd(record("add"));
    list.SetOnItemDel(record("del"));
    list.SetOnItemChanged(record("item"));
    list.SetOnChanged([&](QObject *) { log << QStringLiteral("changed"); });
    list.SetOnBeginUpdate([&](QObject *) { log << QStringLiteral("begin"); });
    list.SetOnEndUpdate([&](QObject *) { log << QStringLiteral("end"); });
    TRealParamItem *rp = list.Add(1, ptype_Float);
    // Drops whatever the Add logged, so the comparison below covers the update block alone.
    log.clear();
    list.BeginUpdate();
    rp->SetCaptionName(QStringLiteral("x"));
    rp->SetStatusIndex(2);
    list.EndUpdate();
    // Item events are reported at once for each change, even inside an update. The general changed
    // event is held back and sent once, just before the end event.
    EXPECT_EQ(log, QStringList({QStringLiteral("begin"), QStringLiteral("item 1"), QStringLiteral("item 1"),
                                QStringLiteral("changed"), QStringLiteral("end")}));
    log.clear();
    list.DeleteItem(1);
    // Only the delete entry is counted, so other events logged during the deletion don't affect
    // the result.
    EXPECT_EQ(log.count(QStringLiteral("del 1")), 1);
}
