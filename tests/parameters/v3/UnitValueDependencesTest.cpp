/*
 * Ties one item of a collection to another and checks that a change of the followed item, mostly
 * called bound, reaches the unit or the value of the item that has the dependence, the owner. The
 * settings belong to the owner and name the followed item by its id. A change of the followed item
 * then arrives by itself, and RefreshDependenceParamsValues fetches the present state on request.
 * The mode decides which changes count, whether a name list translates them and which items have
 * to be enabled. The tests create their items first and set the dependence afterwards, so the id
 * can be found.
 */
#include "DependenceTestUtil.h"
#include "HARTValueConverter.h"
#include "RealParamItems.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace deptest;

namespace {

// Attaches the item to the device parameter of that number (made with the layout).
void Attach(TBaseParamItem *aItem, int32_t aNumber, TParamSegmentedType aSegment, TRParamType aLayout)
{
    // Set before the number, so the layout is already there when the number ties the item to its
    // device parameter.
    aItem->SetRealParamTypeValue(aLayout);
    aItem->SetParameterNumberID(aNumber);
    aItem->SetParameterSegmentedType(aSegment);
}

// Makes aOwner take its unit from item aID in the given mode. The dependence is live as soon as
// this returns.
TParamItemUnitDependenceSettings *UnitSetting(TBaseParamItem *aOwner, TDependenceUnitMode aMode, int32_t aID)
{
    auto *s = static_cast<TBaseParamItemDependenceSettings *>(aOwner->DependenceSettings())->UnitDependenceSettings();
    s->SetDependenceMode(aMode);
    s->SetDependenceParamItemID(aID);
    return s;
}

// The same for the value. The returned settings let a test go on to choose which value is copied,
// whether the unit goes along, or a conversion function.
TParamItemValueGetDependenceSettings *GetSetting(TBaseParamItem *aOwner, TDependenceValueMode aMode, int32_t aID)
{
    auto *s =
        static_cast<TBaseParamItemDependenceSettings *>(aOwner->DependenceSettings())->ValueGetDependenceSettings();
    s->SetDependenceMode(aMode);
    s->SetDependenceParamItemID(aID);
    return s;
}

} // namespace

// In this mode the owner copies the bound item's unit text and code, and converts its own value to
// the new unit.
TEST(UnitDependence, OtherParamUnitFollowsUnitChangesAndConvertsInsideTheUpdate)
{
    // Declared before the items and so destroyed after them; the owner is given a plain pointer to
    // it.
    std::unique_ptr<THARTValueConverter> converter(NewObject<THARTValueConverter>());
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepFloat>(2);
    owner->SetValueConverterComp(converter.get());
    // Both conversion switches are on here, so a new unit code recalculates the number as well as
    // relabelling it.
    owner->SetAutoValueConvertOnByUnitCode(true);
    owner->SetAutoValueConvertEnabledByUnitCode(true);
    // Owner and bound start with the same code, so the later change to 33 is a real change for
    // both.
    owner->SetValueUnitCode(32);
    owner->SetValue(25);
    bound->SetValueUnitCode(32);
    UnitSetting(owner, dpuMode_OtherParamUnit, 2);

    bound->SetValueUnit(QStringLiteral("degF"));
    bound->SetValueUnitCode(33);
    EXPECT_EQ(owner->ValueUnitCode(), 33);
    EXPECT_EQ(owner->ValueUnit(), QStringLiteral("degF"));
    // 25 * 1.8 + 32 = 77. Without the conversion the owner would show 25 under the new unit.
    EXPECT_DOUBLE_EQ(owner->Value(), 77) << "converted although the change runs inside an update";
    EXPECT_TRUE(owner->DisabledAutoValueConvertAtUpdateInProgress());

    // Conversion is off so that forcing the code to 44 just makes the owner differ from the bound
    // item.
    owner->SetAutoValueConvertOnByUnitCode(false);
    owner->SetValueUnitCode(44);
    bound->SetValue(3);
    EXPECT_EQ(owner->ValueUnitCode(), 44) << "a value change of the bound item means nothing in mode 1";
    // A refresh reads the bound item's unit again, which is still 33, and overwrites the forced
    // 44.
    owner->RefreshDependenceParamsValues();
    EXPECT_EQ(owner->ValueUnitCode(), 33);
}

// In these modes the bound item's value is looked up in a name list, and the entry found supplies
// unit text and code.
TEST(UnitDependence, NamedValueListModesTakeNameAndCode)
{
    {
        // Mode 3: the owner's own list.
        TDepItems items;
        auto *owner = items.Add<TDepFloat>(1);
        auto *bound = items.Add<TDepInteger>(2);
        // The pairs are value and unit code, and the entry's name is N followed by the value: 1
        // gives N1 with code 44.
        AddNameList(owner, {{0, 45}, {1, 44}});
        UnitSetting(owner, dpuMode_OtherParamValueAndSelfNameListTable, 2);
        bound->SetValue(1);
        EXPECT_EQ(owner->ValueUnitCode(), 44);
        EXPECT_EQ(owner->ValueUnit(), QStringLiteral("N1"));
        bound->SetValue(0);
        EXPECT_EQ(owner->ValueUnitCode(), 45);
        // A value missing from the list clears the unit; the previous 45 does not stay.
        bound->SetValue(7);
        EXPECT_EQ(owner->ValueUnitCode(), 0) << "no entry: empty text and code 0";
        EXPECT_EQ(owner->ValueUnit(), QString());
    }
    {
        // Mode 2: the bound item's own list for its own value.
        TDepItems items;
        auto *owner = items.Add<TDepFloat>(1);
        auto *bound = items.Add<TDepFloat>(2);
        // The list now hangs on the bound item and the owner has none, which tells this mode from
        // the one above.
        AddNameList(bound, {{2, 46}});
        UnitSetting(owner, dpuMode_OtherParamValueAndNameListTable, 2);
        // A float is truncated before the lookup: 2.7 becomes 2 and finds the entry with code 46.
        bound->SetValue(2.7);
        EXPECT_EQ(owner->ValueUnitCode(), 46);
        EXPECT_EQ(owner->ValueUnit(), QStringLiteral("N2"));
    }
}

// Two lookups in a row: the bound value finds an item id in the owner's list, and that item's
// value finds the unit in its own list. The owner has to listen to both items.
TEST(UnitDependence, ThirdItemOfModeFourIsWatched)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepInteger>(2);
    auto *third = items.Add<TDepByte>(3);
    AddNameList(owner, {{5, 3}}); // bound value 5 names item 3
    AddNameList(third, {{0, 32}, {1, 33}});
    UnitSetting(owner, dpuMode_OtherParamValueAndSelfVNLTableATParamID, 2);

    // 5 leads to item 3, whose value is still 0, and its list gives code 32 for 0.
    bound->SetValue(5);
    EXPECT_EQ(owner->ValueUnitCode(), 32);
    third->SetValue(1);
    EXPECT_EQ(owner->ValueUnitCode(), 33) << "follows the third item without a change of the bound one";
    EXPECT_EQ(owner->ValueUnit(), QStringLiteral("N1"));
    // Leaving the entry and coming back finds item 3 again. A second registration would make the
    // owner react twice to each of its changes.
    bound->SetValue(6);
    bound->SetValue(5);
    EXPECT_EQ(third->LinkCount(), 1) << "one registration per third item";

    // The owner was listening to this item, so the deletion must not leave it using a pointer to
    // an object that is gone.
    ASSERT_TRUE(items.Delete(3));
    bound->SetValue(6);
    bound->SetValue(5); // the third item is gone: nothing changes
    EXPECT_EQ(owner->ValueUnitCode(), 33);
}

// The owner's unit is known only while its source holds a device value: whoever shows the
// owner (a row's unit label) hears when the source is marked not read, not held, or read,
// though neither the owner's value nor its unit changed.
TEST(UnitDependence, OwnersLinksHearWhenTheSourceComesToHoldNoDeviceValueOrHoldsOneAgain)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepInteger>(2);
    AddNameList(owner, {{0, 45}, {1, 44}});
    UnitSetting(owner, dpuMode_OtherParamValueAndSelfNameListTable, 2);
    bound->SetValue(1);
    int told = 0;
    TParamItemEventLink link;
    link.SetOnChanged([&](QObject *) { ++told; });
    owner->RegisterLink(&link);
    // Sets the counter to zero, makes one change and returns how often the owner's link was
    // called.
    const auto heard = [&](const auto &aChange) {
        told = 0;
        aChange();
        return told;
    };
    // At least one call is asked for, as the exact number does not matter; the silent case below
    // is exact.
    EXPECT_GE(heard([&] { bound->SetValueNotRead(true); }), 1) << "source marked not read";
    EXPECT_EQ(heard([&] { bound->SetValueNotHeld(true); }), 0) << "still no device value: nothing new";
    // Both marks have to go before the source counts as holding a device value again, so the two
    // calls are measured as one step.
    EXPECT_GE(heard([&] { bound->SetValueNotRead(false); bound->SetValueNotHeld(false); }), 1) << "held again";
    EXPECT_GE(heard([&] { bound->SetValueNotHeld(true); }), 1) << "source not held";
    EXPECT_EQ(owner->ValueUnitCode(), 44) << "the unit itself is the list's";
    // The link is destroyed before the items, so the owner must let go of it first.
    owner->UnRegisterLink(&link);
}

// Copies one source into owners of different types. The result follows the owner's type, with the
// same truncation and wrapping as a direct assignment.
TEST(ValueGetDependence, CopiesByTypeTruncatingTowardZero)
{
    partest::TLocaleGuard locale(QLocale::c());
    TDepItems items;
    auto *f = items.Add<TDepFloat>(1);
    auto *i = items.Add<TDepInteger>(2);
    auto *b = items.Add<TDepByte>(3);
    auto *s = items.Add<TDepString>(4);
    auto *fromFloat = items.Add<TDepFloat>(10);
    auto *fromInt = items.Add<TDepInteger>(11);
    auto *fromText = items.Add<TDepString>(12);

    // Three owners follow the same item here, so one assignment to it updates them all.
    GetSetting(i, dpVMode_OnAlways, 10);
    GetSetting(b, dpVMode_OnAlways, 10);
    GetSetting(s, dpVMode_OnAlways, 10);
    fromFloat->SetValue(7.9);
    EXPECT_EQ(i->Value(), 7);
    EXPECT_EQ(s->Value(), QStringLiteral("7.9"));
    // 300.5 is truncated to 300, and the byte keeps 300 - 256 = 44.
    fromFloat->SetValue(300.5);
    EXPECT_EQ(b->Value(), 44);
    fromFloat->SetValue(-7.9);
    EXPECT_EQ(i->Value(), -7);

    // Calling the helper again redirects an existing dependence: the byte item now follows item 11
    // and no longer item 10.
    GetSetting(f, dpVMode_OnAlways, 11);
    GetSetting(b, dpVMode_OnAlways, 11);
    fromInt->SetValue(-3);
    EXPECT_EQ(f->Value(), -3);
    // -3 wraps to 256 - 3 = 253.
    EXPECT_EQ(b->Value(), 253);

    GetSetting(f, dpVMode_OnAlways, 12);
    fromText->SetValue(QStringLiteral("12.5"));
    EXPECT_EQ(f->Value(), 12.5);
    fromText->SetValue(QStringLiteral("abc"));
    EXPECT_EQ(f->Value(), 12.5) << "a text that is no number changes nothing";
}

// Shows which enabled states let the copy through, and that the unit comes with the value unless
// this is switched off.
TEST(ValueGetDependence, ModesGateTheCopyAndTheUnitFollows)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepFloat>(2);
    bound->SetValueUnit(QStringLiteral("m"));
    bound->SetValueUnitCode(45);
    bound->SetEnabled(false);
    // The bound item is disabled when the dependence is set, so the gate starts closed.
    auto *s = GetSetting(owner, dpVMode_OnlyDepParamEnabled, 2);

    bound->SetValue(4);
    EXPECT_EQ(owner->Value(), 0) << "the bound item is disabled";
    bound->SetEnabled(true);
    EXPECT_EQ(owner->Value(), 4) << "enabling the bound item copies at once";
    EXPECT_EQ(owner->ValueUnitCode(), 45);
    EXPECT_EQ(owner->ValueUnit(), QStringLiteral("m"));

    // Now both items must be enabled. With the owner off, the 5 is held back and the 4 stays.
    s->SetDependenceMode(dpVMode_OnlySelfAndDepParamEnabled);
    owner->SetEnabled(false);
    bound->SetValue(5);
    EXPECT_EQ(owner->Value(), 4);
    owner->SetEnabled(true);
    // The missed 5 is still in the bound item; the refresh fetches it now that both are enabled.
    owner->RefreshDependenceParamsValues();
    EXPECT_EQ(owner->Value(), 5);

    // Copies the number alone from here on: the owner takes the 6 but keeps code 44, although the
    // bound item is at 46.
    s->SetUnitUseSettings(dpVUnitUSet_NotUseDisableUnitCode);
    owner->SetValueUnitCode(44);
    bound->SetValueUnitCode(46);
    bound->SetValue(6);
    EXPECT_EQ(owner->Value(), 6);
    EXPECT_EQ(owner->ValueUnitCode(), 44) << "the owner keeps its unit";
    EXPECT_FALSE(s->TemporaryDisabled());
}

// An owner can supply its own transfer. The dependence still decides when it runs and hands it
// both items and the chosen kind of value.
TEST(ValueGetDependence, ConversionFunctionTakesOverTheValueCopy)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *bound = items.Add<TDepFloat>(2);
    auto *s = GetSetting(owner, dpVMode_OnAlways, 2);
    s->SetMyConvertFunctionEnabled(true);
    s->SetWhichValueUseSettings(dpVWhichValueSet_RealParamValue);
    int calls = 0;
    owner->SetMySpecValueConvertFunction(
        [&](TBaseParamItem *aOwner, TBaseParamItem *aBound, TDependenceValueWhichValueSettings aWhich) {
            ++calls;
            EXPECT_EQ(aOwner, owner);
            EXPECT_EQ(aBound, bound);
            EXPECT_EQ(aWhich, dpVWhichValueSet_RealParamValue);
            // Answering true tells the dependence that the value has been dealt with.
            return true;
        });
    // A change of unit alone already calls the function, so it must not assume that the value is
    // new.
    bound->SetValueUnitCode(45);
    EXPECT_GE(calls, 1);
    bound->SetValue(9);
    // The function wrote nothing, so a 9 here would mean that the ordinary copy had run as well.
    EXPECT_EQ(owner->Value(), 0) << "the function did the transfer";
    EXPECT_EQ(owner->ValueUnitCode(), 45) << "the unit is still copied";
}

// Several items can be segments of one device parameter. These settings copy the value of the
// whole parameter in place of the single item's.
TEST(ValueGetDependence, DeviceParameterValues)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *segA = items.Add<TDepByte>(2);
    auto *segB = items.Add<TDepByte>(3);
    auto *target = items.Add<TDepFloat>(4);
    auto *loose = items.Add<TDepFloat>(5);
    // Both byte items share number 7 and become two digits of the same parameter.
    Attach(segA, 7, pst_SegmentedA, ptype_Segmented);
    Attach(segB, 7, pst_SegmentedB, ptype_Segmented);
    Attach(target, 9, pst_NotSegmented, ptype_Float);
    ASSERT_NE(segA->MyRealParamItem(), nullptr);
    ASSERT_NE(target->MyRealParamItem(), nullptr);
    // Set before the dependences exist; the later change of the other segment is what starts the
    // copy.
    segB->SetValue(4);

    auto *real = GetSetting(owner, dpVMode_OnAlways, 2);
    real->SetWhichValueUseSettings(dpVWhichValueSet_RealParamValue);
    auto *realToReal = GetSetting(target, dpVMode_OnAlways, 2);
    realToReal->SetWhichValueUseSettings(dpVWhichValueSet_RealToReal);
    segA->SetValue(3);
    // Segment B holds the tens and segment A the units: 4 * 10 + 3 = 43. A plain item copy would
    // give 3.
    EXPECT_EQ(owner->Value(), 43) << "the whole device parameter, not the segment";
    EXPECT_EQ(target->Value(), 43) << "device parameter into device parameter";

    // This owner was never attached, so it has no device parameter to write to.
    auto *none = GetSetting(loose, dpVMode_OnAlways, 4);
    none->SetWhichValueUseSettings(dpVWhichValueSet_RealToReal);
    target->SetValue(1);
    // The source does change, to 1, but the owner keeps its starting value; there is no fallback
    // to a plain item copy.
    EXPECT_EQ(loose->Value(), 0) << "without a device parameter nothing is copied";
}
