/*
 * Exercises parameter items through their base class: display texts, unit conversion, limits, name
 * lists, version rules, copying and the reports sent to registered links. A typical test builds
 * one item with default settings, changes it through setters, then reads back the value, its text
 * and the events collected by a TLinkRecorder. Value reports go out at once, while the general
 * "changed" report waits for the outermost EndUpdate, so the order of calls matters. Several tests
 * set units, limits and values first and only then turn on the switch that lets them act on each
 * other. Items created in a collection are held here by plain pointers, loose ones by smart
 * pointers.
 */
#include "ParamItemTestUtil.h"

#include "FirmwareVersionLimits.h"
#include "ValueLimitLists.h"
#include "ValueNameLists.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace v3test;

namespace {

// A collection that answers like the V3 item collection.
class TV3LikeItems : public TMyOwnedCollection, public TParamItemCollectionIntf
{
public:
    TV3LikeItems() : TMyOwnedCollection(nullptr, TMyCollectionItemClass::Of<TBaseParamItem>()) {}

    // Searches from the front, so the first of several items with the same id wins. Entries that
    // are not parameter items are passed over, and an unknown id gives null.
    TBaseParamItem *GetItemByParamID(int32_t aParamID) const override
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (auto *item = dynamic_cast<TBaseParamItem *>(GetItem(i)); item && item->ParameterID() == aParamID)
                return item;
        return nullptr;
    }
    void ParamItemSelectedChanged(TBaseParamItem *aParamItem) override { Selected << aParamItem; }

    // Items in the order in which their selection was reported, so a test can tell whether the
    // collection heard of it before the links.
    QList<TBaseParamItem *> Selected;
};

// Real parameter whose progress answer a test can switch, to act as if a value distribution were
// running.
class TProgressParam : public TRealParamItemIntf
{
public:
    bool InProgress = false;
    bool ValueChangeingProgress() const override { return InProgress; }
};

} // namespace

TEST(BaseParamItem, NewFloatItemHasTheConstructionDefaults)
{
    auto item = MakeItem<TFloatParamItem>(7);
    EXPECT_EQ(item->ParameterID(), 7);
    EXPECT_EQ(item->ParameterType(), pvt_Float);
    EXPECT_EQ(item->RealParamTypeValue(), ptype_Float);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("0"));
    EXPECT_TRUE(item->ValueValid());
    EXPECT_TRUE(item->ValueOkValid());
    EXPECT_FALSE(item->GetValueChanged());
    EXPECT_FALSE(item->ValueInsecure());
    EXPECT_EQ(item->SecurityLevel(), 0x8000);
    EXPECT_EQ(item->Attribute(), -1);
    EXPECT_EQ(item->ParameterNumberID(), -1);
    EXPECT_EQ(item->ParameterSegmentedType(), pst_NotDefined);
    EXPECT_EQ(item->ParamGroup(), pt_Normal);
    EXPECT_TRUE(item->Enabled());
    EXPECT_FALSE(item->Used());
    EXPECT_EQ(item->DecimalNum(), 3);
    EXPECT_TRUE(item->ValueUnitVisible());
    // Conversion by unit code needs this switch and the enabling one below; a new item has just
    // the second turned on, so changing its unit code leaves the value alone.
    EXPECT_FALSE(item->AutoValueConvertOnByUnitCode());
    EXPECT_TRUE(item->AutoValueConvertEnabledByUnitCode());
    EXPECT_TRUE(item->DisabledAutoValueConvertAtUpdateInProgress());
    // The id alone makes no name: with neither caption nor parameter number set, the text is empty
    // although the id is 7.
    EXPECT_EQ(item->GetDisplayName(), QString());
    // Limits: an equal rule at 0, two max/min rules, none switched on.
    ASSERT_NE(item->ValueLimits(), nullptr);
    EXPECT_EQ(item->ValueLimits()->Count(), 3);
    EXPECT_NE(item->EqualValueLimit(), nullptr);
    EXPECT_NE(item->MaxMinValueLimit1(), nullptr);
    EXPECT_NE(item->MaxMinValueLimit2(), nullptr);
    EXPECT_FALSE(item->ValueLimits()->IsAnyCheckOn());
    ASSERT_NE(item->VersionLimits(), nullptr);
    EXPECT_EQ(item->VersionLimits()->Count(), 0);
    ASSERT_NE(item->ValueNameListsTable(), nullptr);
    EXPECT_NE(item->DependenceSettings(), nullptr);
}

TEST(BaseParamItem, DisplayFormatStringsAndTexts)
{
    // The texts use the locale's decimal separator, so the C locale is fixed to make the expected
    // points hold on any machine.
    TLocaleGuard c(QLocale::c());
    struct Case { uint8_t d, l, t; const char *format; double value; const char *text; };
    // The three numbers are decimals, leading digits and trailing zeros. With 3, 1, 2 the format
    // has one required digit before the point, two required places and one optional place: 0.00#.
    // If the trailing zeros exceed the decimals they set the number of places, so 1, 0, 3 gives
    // .000. Asking for trailing zeros without leading digits drops the zero before the point,
    // except where they equal the decimals.
    const Case cases[] = {
        {3, 0, 0, "0.###", 1.23456, "1.235"},
        {3, 0, 0, "0.###", 2, "2"},
        {3, 0, 0, "0.###", 0, "0"},
        {3, 0, 1, ".0##", 0.5, ".5"},
        {3, 0, 1, ".0##", 2, "2.0"},
        {0, 4, 0, "0000.", 5, "0005"},
        {0, 4, 0, "0000.", -12, "-0012"},
        {2, 0, 2, "0.##", 1.5, "1.5"},        // trailing zeros equal to decimals are optional
        {1, 0, 3, ".000", 1.5, "1.500"},
        {2, 2, 0, "00.##", 3.14159, "03.14"},
        {3, 1, 2, "0.00#", 7, "7.00"},
        {0, 0, 0, "", 2.5, "2.5"},             // general number format
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BuildValueDisplayFormat(c.d, c.l, c.t), QString::fromLatin1(c.format)) << int(c.d) << int(c.l)
                                                                                          << int(c.t);
        // The minus sign does not use up a leading digit, so -12 becomes -0012. Surplus places are
        // rounded, 1.23456 to 1.235, not cut off.
        EXPECT_EQ(FormatValueByDisplayFormat(c.value, c.d, c.l, c.t), QString::fromLatin1(c.text)) << c.format;
    }
}

TEST(BaseParamItem, FloatValueTextFollowsTheDisplayFormat)
{
    TLocaleGuard c(QLocale::c());
    auto item = MakeItem<TFloatParamItem>();
    item->SetValue(1.23456);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("1.235"));
    item->SetDecimalNum(7); // ignored
    EXPECT_EQ(item->DecimalNum(), 3);
    item->SetDecimalNum(6);
    EXPECT_EQ(item->DecimalNum(), 6);
    // The text is built anew from the value held at full precision, so raising the decimals brings
    // back the digits that three places had rounded away.
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("1.23456"));
    item->SetDecimalNum(1);
    // Three trailing zeros outweigh the single decimal and give the format .000, so the text still
    // shows three places.
    item->SetTrailingZeroNum(3);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("1.235"));
    // The default value 0 goes through the same format, which has no required digit before the
    // point.
    EXPECT_EQ(item->DefaultValueInStr(), QStringLiteral(".000"));
}

TEST(BaseParamItem, DisplayNameNamesNumberSegmentCaptionAndId)
{
    struct Case { TParamSegmentedType seg; const char *name; };
    // The number is padded to two digits, 5 to P05. A segment letter appears for A to D, while not
    // segmented and not defined give the same name.
    const Case cases[] = {
        {pst_SegmentedA, "P05_A_Range (PID=12)"}, {pst_SegmentedB, "P05_B_Range (PID=12)"},
        {pst_SegmentedC, "P05_C_Range (PID=12)"}, {pst_SegmentedD, "P05_D_Range (PID=12)"},
        {pst_NotSegmented, "P05_Range (PID=12)"},  {pst_NotDefined, "P05_Range (PID=12)"},
    };
    auto item = MakeItem<TByteParamItem>(12);
    item->SetParameterNumberID(5);
    item->SetCaption(QStringLiteral("Range"));
    for (const Case &c : cases) {
        item->SetParameterSegmentedType(c.seg);
        EXPECT_EQ(item->GetDisplayName(), QString::fromLatin1(c.name));
    }
    // Two digits are a minimum width, so a longer number is not cut.
    item->SetParameterNumberID(123);
    EXPECT_EQ(item->GetDisplayName(), QStringLiteral("P123_Range (PID=12)"));
}

TEST(BaseParamItem, ValueChangedReachesLinksAtOnceChangedOnlyAtTheOutermostEnd)
{
    auto item = MakeItem<TFloatParamItem>();
    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    item->RegisterLink(rec.Link.get()); // once only
    EXPECT_EQ(item->LinkCount(), 1);

    // Nested updates count as one bracket for the links: two BeginUpdate calls produce a single
    // "begin".
    item->BeginUpdate();
    item->BeginUpdate();
    item->SetValue(4);
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("begin"), QStringLiteral("value"), QStringLiteral("value")}))
        << "the text assignment and the value assignment each report the value";
    item->EndUpdate();
    // The inner end closes just one level, so the general report is still held back here.
    EXPECT_EQ(rec.Count(QStringLiteral("changed")), 0);
    item->EndUpdate();
    EXPECT_EQ(rec.Count(QStringLiteral("changed")), 1);
    EXPECT_EQ(rec.Count(QStringLiteral("begin")), 1);
    EXPECT_EQ(rec.Count(QStringLiteral("end")), 1);
    // The collected "changed" goes out before "end", so a link that waits for "end" has already
    // heard of the change.
    EXPECT_EQ(rec.Events.last(), QStringLiteral("end"));

    rec.Events.clear();
    item->SetCaption(QStringLiteral("x"));
    // A setter called outside an update reports at once, without a "begin" and "end" pair around
    // it.
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("changed")}));
    rec.Events.clear();
    item->SetCaption(QStringLiteral("x")); // equal: nothing
    // A new item is enabled, so this is a real change and sends the general report before the
    // specific one.
    item->SetEnabled(false);
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("changed"), QStringLiteral("enabled")}));
    rec.Events.clear();
    item->NotifyLinksValueChanged();
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("value")}));

    item->UnRegisterLink(rec.Link.get());
    rec.Events.clear();
    item->SetValue(5);
    EXPECT_TRUE(rec.Events.isEmpty());
}

TEST(BaseParamItem, DestructionTellsEveryLinkOnceEvenWhenOneUnregistersItself)
{
    TV3LikeItems items;
    // The collection owns the item, so the test holds a plain pointer and must not use the object
    // after Delete(0).
    auto *item = static_cast<TFloatParamItem *>(CreateParamItemOfClass(TMyCollectionItemClass::Of<TFloatParamItem>(),
                                                                       &items, 3));
    ASSERT_NE(item, nullptr);
    TLinkRecorder first, second, gone;
    first.Link->SetOnBeforeDestroy([&](QObject *sender) {
        first.Events << QStringLiteral("destroy");
        EXPECT_EQ(sender, item);
        // Unregistering here changes the list of links while the item is going through it. The
        // second link must still be called, neither skipped nor told twice.
        static_cast<TBaseParamItem *>(sender)->UnRegisterLink(first.Link.get());
    });
    item->RegisterLink(first.Link.get());
    item->RegisterLink(second.Link.get());
    item->RegisterLink(gone.Link.get());
    gone.Link.reset(); // a link freed without unregistering is never called

    ASSERT_TRUE(items.Delete(0));
    EXPECT_EQ(first.Count(QStringLiteral("destroy")), 1);
    EXPECT_EQ(second.Count(QStringLiteral("destroy")), 1);
    EXPECT_EQ(items.Count(), 0);
}

TEST(BaseParamItem, PlainDeleteAlsoTellsTheLinks)
{
    // Declared outside the inner block so that the recorder outlives the item and can take its
    // last report.
    TLinkRecorder rec;
    {
        auto item = MakeItem<TStringParamItem>();
        item->RegisterLink(rec.Link.get());
    }
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("destroy")}));
}

TEST(BaseParamItem, UnitCodeChangeConvertsOutsideAnUpdateOnly)
{
    TLocaleGuard c(QLocale::c());
    auto conv = MakeConverter();
    auto item = MakeItem<TFloatParamItem>();
    item->SetValueConverterComp(conv.get());
    // The unit code and value come before the switch, otherwise setting the code could already
    // convert. Saving them then makes the changed state checked below the result of the conversion
    // alone.
    item->SetValueUnitCode(32); // no conversion switched on yet
    item->SetValue(25);
    item->SetValueOkSavedWithUnit();
    item->SetAutoValueConvertOnByUnitCode(true);

    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    item->SetValueUnitCode(33);
    // 25 * 1.8 + 32 = 77.
    EXPECT_DOUBLE_EQ(item->Value(), 77);
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("77"));
    EXPECT_EQ(item->ValueUnitCode(), 33);
    EXPECT_TRUE(item->GetValueChanged());
    EXPECT_GE(rec.Count(QStringLiteral("unit")), 1);

    // Inside an update the code is simply replaced, as when value and unit arrive together. The
    // number 77 stays and now counts as a value in code 32.
    item->BeginUpdate();
    item->SetValueUnitCode(32);
    item->EndUpdate();
    EXPECT_DOUBLE_EQ(item->Value(), 77) << "no conversion inside an update";
    EXPECT_EQ(item->ValueUnitCode(), 32);

    item->SetDisabledAutoValueConvertAtUpdateInProgress(false);
    item->BeginUpdate();
    item->SetValueUnitCode(33);
    item->EndUpdate();
    // The start value is the 77 left in code 32 by the step before: 77 * 1.8 + 32 = 170.6.
    EXPECT_NEAR(item->Value(), 170.6, 1e-9) << "the update-time switch off converts inside an update";

    // The enabling switch overrides the other one, which is still on, so only the code changes.
    item->SetAutoValueConvertEnabledByUnitCode(false);
    item->SetValueUnitCode(32);
    EXPECT_NEAR(item->Value(), 170.6, 1e-9);

    rec.Events.clear();
    item->SetValueUnitCode(32); // the same code: nothing
    EXPECT_TRUE(rec.Events.isEmpty());
}

TEST(BaseParamItem, ConvertedValueIsJudgedInItsNewUnit)
{
    auto conv = MakeConverter();
    auto item = MakeItem<TFloatParamItem>();
    item->SetValueConverterComp(conv.get());
    item->SetValueUnitCode(32);
    SetRange1(item.get(), 0.0, 100.0);
    // Gives the limits a unit of their own. Without it 122 would be compared with the bare number
    // 100 and judged too high.
    item->MaxMinValueLimit1()->SetCheckUnitCodeOn(true);
    item->MaxMinValueLimit1()->SetMaxValueUnitCode(32);
    item->MaxMinValueLimit1()->SetMinValueUnitCode(32);
    item->SetValue(50);
    // Wrong values are now refused, so a check in the old unit would show up as a conversion that
    // did not take place.
    item->SetDisabledWrongValueAssigment(true);
    item->SetAutoValueConvertOnByUnitCode(true);

    item->SetValueUnitCode(33); // 50 degC is 122 degF, inside 0..100 degC
    EXPECT_DOUBLE_EQ(item->Value(), 122);
    EXPECT_TRUE(item->ValueValid());
}

TEST(BaseParamItem, UnitTextsFollowTheUnitCodesThroughTheTable)
{
    auto conv = MakeConverter();
    TCustomUnitCodeTableComp *table = conv->UnitCodeTable();
    ASSERT_NE(table, nullptr);
    const QString degC = table->GetUnitStrByUnitCode(32);
    const QString degF = table->GetUnitStrByUnitCode(33);
    // ValueUnit is also empty while automatic texts are off, so an empty text from the table would
    // let the later comparisons pass without proving anything.
    ASSERT_FALSE(degC.isEmpty());

    // The fake dependences let the test switch the unit dependence on and off by hand.
    auto owner = MakeItem<TWithFakeDependences<TFloatParamItem>>();
    auto *item = owner.get();
    item->SetUnitCodeTableComp(table);
    item->SetValueUnitCode(32);
    EXPECT_EQ(item->ValueUnit(), QString()) << "automatic unit texts are off";

    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    // Turning the switch on fetches the text for the code already set, without waiting for the
    // next change of code.
    item->SetAutoValueUnitByValueUnitCodeOn(true);
    EXPECT_EQ(item->ValueUnit(), degC);
    EXPECT_EQ(rec.Count(QStringLiteral("unit")), 1);
    item->SetValueUnit(QStringLiteral("other")); // refused while automatic
    EXPECT_EQ(item->ValueUnit(), degC);

    item->SetValueUnitCode(33);
    EXPECT_EQ(item->ValueUnit(), degF);
    item->SetDefaultValueUnitCode(32);
    EXPECT_EQ(item->DefaultValueUnit(), degC);

    rec.Events.clear();
    item->SetValueUnitCode(33);
    EXPECT_TRUE(rec.Events.isEmpty()) << "the same code with an inactive unit dependence";
    // With an active unit dependence even an unchanged code must be reported, because the shown
    // unit can come from elsewhere than the item's own code.
    item->Deps()->UnitActive = true;
    item->SetValueUnitCode(33);
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("changed"), QStringLiteral("unit")}));

    // Hiding the unit blanks the normal answer and keeps the text itself, which the forced getter
    // still returns.
    item->SetValueUnitVisible(false);
    EXPECT_EQ(item->ValueUnit(), QString());
    EXPECT_EQ(item->GetValueUnitForced(), degF);
}

TEST(BaseParamItem, ValueInStringShowsTheOutsideTextWithTheUsersSeparator)
{
    TLocaleGuard c(QLocale::c());
    auto item = MakeItem<TFloatParamItem>();
    item->SetValueInStr(QStringLiteral("1.5000"));
    EXPECT_DOUBLE_EQ(item->Value(), 1.5);
    EXPECT_EQ(item->ValueInString(), QStringLiteral("1.5000")) << "the given text is kept";
    item->SetValueInStr(QStringLiteral("abc"));
    // A text that is not a number leaves the value as it was. The kept text survives too, as the
    // next check still finds its four decimals.
    EXPECT_DOUBLE_EQ(item->Value(), 1.5);

    TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    // Only the separator of the kept text is exchanged, so its zeros remain. ValueInStr formats
    // the value instead and drops them.
    EXPECT_EQ(item->ValueInString(), QStringLiteral("1,5000"));
    EXPECT_EQ(item->ValueInStr(), QStringLiteral("1,5"));
    // Input follows the locale as well, so the comma is read as the decimal separator.
    item->SetValueInStr(QStringLiteral("2,25"));
    EXPECT_DOUBLE_EQ(item->Value(), 2.25);
}

TEST(BaseParamItem, SelectingReportsToTheV3CollectionThenToTheLinks)
{
    TV3LikeItems items;
    auto *item = CreateParamItemOfClass(TMyCollectionItemClass::Of<TIntegerParamItem>(), &items, 4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ParameterType(), pvt_Integer);
    TLinkRecorder rec;
    // Proves the order from inside the handler: the collection must already have its entry when
    // the link is called.
    rec.Link->SetOnSelectedChanged([&](QObject *) { EXPECT_EQ(items.Selected.size(), 1); rec.Events << "selected"; });
    item->RegisterLink(rec.Link.get());
    item->SetSelected(true);
    EXPECT_EQ(items.Selected, QList<TBaseParamItem *>({item}));
    EXPECT_EQ(rec.Events, QStringList({QStringLiteral("changed"), QStringLiteral("selected")}));
}

TEST(BaseParamItem, DependenceCallsGoToTheItemsOwnSettings)
{
    using TItem = TWithFakeDependences<TFloatParamItem>;
    TV3LikeItems items;
    // Belongs to no collection, so the test has to free it, and there is no collection through
    // which dependences could be rebuilt.
    std::unique_ptr<TItem> loose(TMyCollectionItem::CreateIn<TItem>(nullptr));
    loose->ReBuildDepencenceSettings();
    EXPECT_EQ(loose->Deps()->ReBuildCalls, 0) << "only inside a V3 collection";

    auto *item = TMyCollectionItem::CreateIn<TItem>(&items);
    item->ReBuildDepencenceSettings();
    EXPECT_EQ(item->Deps()->ReBuildCalls, 1);
    item->RefreshDependenceParamsValues();
    EXPECT_EQ(item->Deps()->RefreshCalls, 1);
    EXPECT_FALSE(item->IsValueLimitsDependenceModeOn());
    item->Deps()->ValueLimitsMode = true;
    EXPECT_TRUE(item->IsValueLimitsDependenceModeOn());
    // The limit list gives the same answer as its item, which takes it from the dependence
    // settings.
    EXPECT_TRUE(item->ValueLimits()->IsDependenceModeOn());

    // With no function installed the call answers false, the same result as a function that
    // declines.
    EXPECT_FALSE(item->CallMySpecValueConvertFunction(loose.get(), dpVWhichValueSet_SubParamValue));
    // Returns true just when the item itself, the other item and the value set arrive unchanged
    // and in this order, so the true result below also checks the arguments.
    item->SetMySpecValueConvertFunction([&](TBaseParamItem *self, TBaseParamItem *dep, auto which) {
        return self == item && dep == loose.get() && which == dpVWhichValueSet_RealToReal;
    });
    EXPECT_TRUE(item->CallMySpecValueConvertFunction(loose.get(), dpVWhichValueSet_RealToReal));
}

TEST(BaseParamItem, AssignCopiesSettingsAndReappliesTheDestinationsDependences)
{
    using TItem = TWithFakeDependences<TFloatParamItem>;
    // Declared before the items, so it outlives both of them; after the copy they point to the
    // same converter.
    auto conv = MakeConverter();
    TLocaleGuard c(QLocale::c());
    auto src = MakeItem<TItem>(9);
    auto dst = MakeItem<TItem>(2);
    src->SetParameterNumberID(11);
    src->SetParameterSegmentedType(pst_NotSegmented);
    src->SetCaption(QStringLiteral("Level"));
    src->SetSecurityLevel(0xC003);
    src->SetDecimalNum(2);
    src->SetValueUnit(QStringLiteral("m"));
    src->SetValueUnitCode(45);
    src->SetValueConverterComp(conv.get());
    // The value is set but not saved. The saved value 0 is copied along with 3.25, which is why
    // the destination counts as changed.
    src->SetValue(3.25);
    SetRange1(src.get(), 0.0, 10.0);
    src->ValueNameListsTable()->Add()->ValueNameList()->Add()->SetCaption(QStringLiteral("Off"));
    src->VersionLimits()->Add();
    src->Deps()->Offsets[0].OffsetValue = 4;

    dst->Assign(src.get());
    EXPECT_EQ(dst->ParameterID(), 9);
    EXPECT_EQ(dst->ParameterNumberID(), 11);
    EXPECT_EQ(dst->Caption(), QStringLiteral("Level"));
    EXPECT_EQ(dst->SecurityLevel(), 0xC003);
    EXPECT_EQ(dst->DecimalNum(), 2);
    EXPECT_EQ(dst->ValueUnit(), QStringLiteral("m"));
    EXPECT_EQ(dst->ValueUnitCode(), 45);
    EXPECT_EQ(dst->ValueConverterComp(), conv.get());
    EXPECT_DOUBLE_EQ(dst->Value(), 3.25);
    EXPECT_DOUBLE_EQ(dst->SavedValue(), 0);
    EXPECT_EQ(dst->ValueInStr(), QStringLiteral("3.25"));
    EXPECT_TRUE(dst->GetValueChanged());
    // The copy replaces the destination's three rules; adding to them would give six.
    EXPECT_EQ(dst->ValueLimits()->Count(), 3);
    EXPECT_TRUE(dst->ValueLimits()->IsAnyCheckOn());
    EXPECT_EQ(dst->ValueNameListsTable()->Count(), 1);
    EXPECT_EQ(dst->VersionLimits()->Count(), 1);
    // The fakes count on different sides: the copying on the source's settings, the refreshing on
    // the destination's.
    EXPECT_EQ(src->Deps()->AssignCalls, 1);
    EXPECT_DOUBLE_EQ(dst->Deps()->Offsets[0].OffsetValue, 4);
    EXPECT_EQ(dst->Deps()->RefreshCalls, 1) << "the destination re-applies its dependences";
    EXPECT_EQ(src->Deps()->RefreshCalls, 0);
    // Assigning must also replace the value to step back to, or this would return the
    // destination's former 0.
    dst->SetValueToLast();
    EXPECT_DOUBLE_EQ(dst->Value(), 3.25) << "the previous value is the source's value";
}

TEST(BaseParamItem, AssignBetweenItemTypesKeepsTheDestinationsType)
{
    auto floatItem = MakeItem<TFloatParamItem>(2);
    floatItem->SetValue(7.5);
    floatItem->SetCaption(QStringLiteral("F"));
    auto intItem = MakeItem<TIntegerParamItem>(3);
    intItem->SetValue(4);

    // The id and caption cross over between classes, while the value 4 and the integer type stay.
    intItem->Assign(floatItem.get());
    EXPECT_EQ(intItem->ParameterType(), pvt_Integer);
    EXPECT_EQ(intItem->ParameterID(), 2);
    EXPECT_EQ(intItem->Caption(), QStringLiteral("F"));
    EXPECT_EQ(intItem->Value(), 4) << "values copy only between items of one class";

    // Into a bare item the value type goes along.
    std::unique_ptr<TBaseParamItem> bare(TMyCollectionItem::CreateIn<TBaseParamItem>(nullptr));
    // Created without a collection, hence the smart pointer.
    std::unique_ptr<TBaseParamItem> src(CreateParamItemOfClass(TMyCollectionItemClass::Of<TStringParamItem>(),
                                                               nullptr, 5));
    bare->Assign(src.get());
    EXPECT_EQ(bare->ParameterType(), pvt_String);

    // Another base item gets only the base item's part; anything else is refused.
    TBaseItems limitRules(nullptr, TMyCollectionItemClass::Of<TBaseMaxMinEqLimitItem>());
    auto *rule = static_cast<TBaseItem *>(limitRules.Add());
    // The flag has to start false, or the check after AssignTo could not show that it was copied.
    ASSERT_FALSE(rule->ValueOkValid());
    floatItem->AssignTo(rule);
    EXPECT_TRUE(rule->ValueOkValid());
    TPersistent other;
    // A plain persistent object has no base item part to receive, so the copy throws instead of
    // quietly doing nothing.
    EXPECT_THROW(floatItem->AssignTo(&other), EAssignError);
}

TEST(BaseParamItem, BareItemRaisesTheAbstractErrorForValueOperations)
{
    std::unique_ptr<TBaseParamItem> bare(TMyCollectionItem::CreateIn<TBaseParamItem>(nullptr));
    // A bare item names float as its type but has no value behind it: the two float accessors
    // answer false, the other value operations throw.
    EXPECT_EQ(bare->ParameterType(), pvt_Float);
    double v = 0;
    EXPECT_FALSE(bare->GetValueAsFloat(v));
    EXPECT_FALSE(bare->SetValueAsFloat(1));
    EXPECT_THROW(bare->CheckValueState(), EAbstractError);
    EXPECT_THROW(bare->SetValueToDefault(), EAbstractError);
    EXPECT_THROW(bare->SetValueToDefaultWithUnit(), EAbstractError);
    // An update left open by the exception would hold back later "changed" reports, since they
    // wait for the outermost end.
    EXPECT_FALSE(bare->UpdateInProgress()) << "the update closes also when a step fails";
}

TEST(BaseParamItem, NewValueIsPossibleAssignInChecksByValueType)
{
    TLocaleGuard c(QLocale::c());
    auto f = MakeItem<TFloatParamItem>();
    auto i = MakeItem<TIntegerParamItem>();
    auto b = MakeItem<TByteParamItem>();
    auto s = MakeItem<TStringParamItem>();
    SetRange1(f.get(), 0.0, 10.0);
    SetRange1(i.get(), 0, 10);
    SetRange1(b.get(), uint8_t(0), uint8_t(10));
    // The string item is checked with an equal rule instead of a range, so exactly one text is
    // allowed.
    auto *eq = s->EqualValueLimit();
    eq->SetEqualValue(QStringLiteral("2.5"));
    eq->SetLimitCheckOn(true);

    EXPECT_TRUE(f->NewValueIsPossibleAssignIn(9.5));
    EXPECT_FALSE(f->NewValueIsPossibleAssignIn(10.5));
    // 10.9 becomes 10 and fits the range 0 to 10; rounding would give 11 and fail.
    EXPECT_TRUE(i->NewValueIsPossibleAssignIn(10.9)) << "truncated toward zero";
    EXPECT_FALSE(i->NewValueIsPossibleAssignIn(int32_t(11)));
    EXPECT_TRUE(b->NewValueIsPossibleAssignIn(uint8_t(10)));
    EXPECT_FALSE(b->NewValueIsPossibleAssignIn(11.0f));
    // The number is turned into text before the comparison, 2.5 into "2.5", which relies on the C
    // locale set above.
    EXPECT_TRUE(s->NewValueIsPossibleAssignIn(2.5));
    EXPECT_FALSE(s->NewValueIsPossibleAssignIn(2.0));

    EXPECT_TRUE(f->NewValueIsPossibleAssignIn(QStringLiteral("3.5")));
    EXPECT_FALSE(f->NewValueIsPossibleAssignIn(QStringLiteral("x")));
    EXPECT_TRUE(i->NewValueIsPossibleAssignIn(QStringLiteral("7")));
    // Text is stricter than a number: 10.9 as a double is truncated, but a text with decimals is
    // refused even though 7 would fit.
    EXPECT_FALSE(i->NewValueIsPossibleAssignIn(QStringLiteral("7.5"))) << "not an integer text";
    EXPECT_FALSE(b->NewValueIsPossibleAssignIn(QStringLiteral("12")));
    EXPECT_TRUE(s->NewValueIsPossibleAssignIn(QStringLiteral("2.5")));
}

TEST(BaseParamItem, FirmwareVersionChecksAndTheirChangeSignal)
{
    auto item = MakeItem<TFloatParamItem>();
    // With no rule in the list there is no restriction on any version.
    EXPECT_TRUE(item->IsVersionEditAndVisibleMe(100));
    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    TVersionLimitMaxMinItem *rule = item->VersionLimits()->Add();
    rule->SetMinValue(200);
    rule->SetMinValueCheckOn(true);
    EXPECT_GE(rec.Count(QStringLiteral("changed")), 1) << "a change of a switched-on list changes the item";
    // 100 lies below the minimum of 200, 300 above it.
    EXPECT_FALSE(item->IsVersionVisibleMe(100));
    EXPECT_TRUE(item->IsVersionVisibleMe(300));
    // Visibility and editing are judged separately. Version 300 stays visible but cannot be
    // edited, and the combined check needs both.
    rule->SetEditable(false);
    EXPECT_FALSE(item->IsVersionEditableMe(300));
    EXPECT_FALSE(item->IsVersionEditAndVisibleMe(300));
}

TEST(BaseParamItem, SelectedValueNameListAnswersNamesAndCodesForTheValue)
{
    auto item = MakeItem<TFloatParamItem>();
    TValueNameLists *table = item->ValueNameListsTable();
    for (int group : {0, 1}) {
        TValueNameList *list = table->Add()->ValueNameList();
        list->SetGroupID(group);
        for (int v = 0; v < 2; ++v) {
            TValueNameListItem *e = list->Add();
            e->SetValue(v);
            e->SetCaption(QStringLiteral("g%1v%2").arg(group).arg(v));
            // The low 16 bits remain: group 0 with value 1 gives 0x10000 + 45, read back as 45.
            e->SetCode(0x10000 + 44 + v + 10 * group); // codes are taken as 16 bits
        }
    }
    // The value is cut to a whole number for the lookup, 1.9 to 1. Rounding would give 2, which
    // has no entry.
    item->SetValue(1.9);
    EXPECT_EQ(item->GetNameFromSelectedVNListBySelfValue(), QStringLiteral("g0v1"));
    EXPECT_EQ(item->GetCodeFromSelectedVNListBySelfValue(), 45);
    item->SetSelectedValueNameListGroupIndex(1);
    EXPECT_EQ(item->GetNameFromSelectedVNListByValue(0), QStringLiteral("g1v0"));
    // A value without an entry gives code 0.
    EXPECT_EQ(item->GetCodeFromSelectedVNListByValue(5), 0);
    item->SetSelectedValueNameListIndex(1); // the group has one list only
    EXPECT_EQ(item->SelectedValueNameListsItem(), nullptr);
    // With no list selected the name is empty; there is no fallback to another list.
    EXPECT_EQ(item->GetNameFromSelectedVNListBySelfValue(), QString());

    auto s = MakeItem<TStringParamItem>();
    s->ValueNameListsTable()->Assign(table);
    // The text matches an entry's value of 1, so the empty name comes from the item's type and not
    // from a failed search.
    s->SetValue(QStringLiteral("1"));
    EXPECT_EQ(s->GetNameFromSelectedVNListBySelfValue(), QString()) << "string items have no whole-number value";
    EXPECT_EQ(s->GetCodeFromSelectedVNListBySelfValue(), 0);
}

TEST(BaseParamItem, FirstLimitMoveStaysOutOfADeviceParameterDistribution)
{
    auto item = MakeItem<TFloatParamItem>();
    // Puts the current value 0 outside the range, so that a move to the limit can be seen.
    SetRange1(item.get(), 10.0, 20.0);
    TProgressParam real;
    real.InProgress = true;
    item->SetMyRealParamItem(&real);
    item->SetValueToFirstLimitOkValueWithUnit();
    // While the real parameter reports progress the call leaves the value alone, even though it
    // breaks the limit.
    EXPECT_DOUBLE_EQ(item->Value(), 0);
    real.InProgress = false;
    item->SetValueToFirstLimitOkValueWithUnit();
    // The same call now moves the value to the lower bound.
    EXPECT_DOUBLE_EQ(item->Value(), 10);

    // No rule switched on: the saved value with its unit.
    auto other = MakeItem<TFloatParamItem>();
    other->SetSavedValue(4);
    other->SetSavedValueUnit(QStringLiteral("bar"));
    other->SetSavedValueUnitCode(7);
    // Set apart from the saved 4, so the return to the saved value is visible.
    other->SetValue(9);
    other->SetValueToFirstLimitOkValueWithUnit();
    EXPECT_DOUBLE_EQ(other->Value(), 4);
    EXPECT_EQ(other->ValueUnit(), QStringLiteral("bar"));
    EXPECT_EQ(other->ValueUnitCode(), 7);
    EXPECT_FALSE(other->GetValueChanged());
}

TEST(BaseParamItem, DefaultAndSavedWithUnit)
{
    auto item = MakeItem<TFloatParamItem>();
    item->SetDefaultValue(2.5);
    item->SetDefaultValueUnit(QStringLiteral("m"));
    item->SetDefaultValueUnitCode(45);
    item->SetValueToDefaultWithUnit();
    EXPECT_DOUBLE_EQ(item->Value(), 2.5);
    EXPECT_EQ(item->ValueUnit(), QStringLiteral("m"));
    EXPECT_EQ(item->ValueUnitCode(), 45);
    // Taking over the default does not save it, so the value still differs from the saved one.
    EXPECT_TRUE(item->GetValueChanged());
    item->SetValueOkSavedWithUnit();
    EXPECT_DOUBLE_EQ(item->SavedValue(), 2.5);
    EXPECT_EQ(item->SavedValueUnit(), QStringLiteral("m"));
    EXPECT_EQ(item->SavedValueUnitCode(), 45);
    EXPECT_FALSE(item->GetValueChanged());
    // Moves away from the saved 2.5 so that the restore below has something to do.
    item->SetValue(1);
    item->SetValueToSavedWithUnit();
    EXPECT_DOUBLE_EQ(item->Value(), 2.5);
}

TEST(BaseParamItem, DisablingWrongValuesRechecksTheValue)
{
    auto item = MakeItem<TIntegerParamItem>();
    // Set while no rule is switched on, so 50 is accepted and becomes wrong later through the
    // range.
    item->SetValue(50);
    SetRange1(item.get(), 0, 10);
    EXPECT_FALSE(item->ValueValid()) << "the limit list's change re-checks the value";
    // Registered after the limits are set, so the count below covers the switch alone.
    TLinkRecorder rec;
    item->RegisterLink(rec.Link.get());
    item->SetDisabledWrongValueAssigment(true);
    EXPECT_EQ(rec.Count(QStringLiteral("changed")), 1);
}

TEST(BaseParamItem, ANotReadMarkHoldsByWhatCameLastInsideOneUpdate)
{
    // The outermost EndUpdate reports the bracket's value change once more: that report
    // must not take back a mark set after the value.
    auto item = MakeItem<TFloatParamItem>();
    item->BeginUpdate();
    // The value comes first and the mark second; the next bracket reverses this order and expects
    // the opposite result.
    item->SetValue(4);
    item->SetValueNotRead(true);
    item->EndUpdate();
    EXPECT_TRUE(item->ValueNotRead());

    // A value set after the mark is a value known.
    item->BeginUpdate();
    item->SetValueNotRead(true);
    item->SetValue(5);
    item->EndUpdate();
    EXPECT_FALSE(item->ValueNotRead());

    item->SetValueNotRead(true);
    // Outside an update the rule is the same: a newly set value clears the mark at once.
    item->SetValue(6);
    EXPECT_FALSE(item->ValueNotRead());
}
