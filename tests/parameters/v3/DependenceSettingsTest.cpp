/*
 * Tests the ten dependence settings through which an item follows other items: binding, reacting,
 * copying and storing as XML. A setting keeps an id and, while bound, the item found under that id
 * in its owner's collection; the id survives when the item goes. Binding puts a link on the
 * watched item, so the tests read LinkCount to find links that are missing or left over. For
 * copying and storing, SetAllTen fills the settings and StoredForm turns them into text that can
 * be compared as a whole.
 */
#include "DependenceTestUtil.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>

using namespace deptest;

namespace {

// Turns the node into bytes, so that two trees compare by content and differences print readably.
QByteArray NodeText(const pugi::xml_node &Node)
{
    return QByteArray::fromStdString(partest::Xml(Node));
}

// The stored form of an item's dependence settings.
QByteArray StoredForm(TBaseParamItem *aItem)
{
    // Every call writes into a new document, so equal settings give equal text whatever was stored
    // before.
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("DependenceSettings");
    // EXPECT is used because the ASSERT macros of GoogleTest work only in functions that return
    // void.
    EXPECT_TRUE(static_cast<TBaseParamItemDependenceSettings *>(aItem->DependenceSettings())
                    ->AddDependenceSettingsToXMLNode(node));
    return NodeText(node);
}

// Every setting of aItem away from its defaults, each bound by id to 20 + position.
void SetAllTen(TBaseParamItemDependenceSettings *d)
{
    d->EnabledDependenceSettings()->SetDependenceMode(dpeMode_OnOffValue);
    // This value, like -2.25 and 0.125 below, is an exact binary fraction, so it survives the way
    // through text without rounding.
    d->EnabledDependenceSettings()->SetDependenceOnValue(1.5);
    d->EnabledDependenceSettings()->SetDependenceOffValue(-2.25);
    d->EnabledDependenceSettings()->SetUseAndDependenceParamEnabledState(true);
    d->EnabledDependenceSettings()->SetSecDepEnabledCalcMode(sdepCalMode_LogicOR);
    d->SecondaryEnabledDependenceSettings()->SetDependenceMode(dpeMode_OffValueSelfVNLTable);
    d->SecondaryEnabledDependenceSettings()->SetDependenceOnValue(7);
    // Differs from 1, which reading assumes when the attribute is absent.
    d->MaxValueDependenceSettings()->SetWhichLimitItem(2);
    d->MaxValueDependenceSettings()->SetDependenceOn(true);
    d->MaxValueDependenceSettings()->SetOffsetValueMode(dpeMMEqOffsetVMode_OnWithSelfUnitCode);
    d->MaxValueDependenceSettings()->SetOffsetValue(0.125);
    d->MaxValueDependenceSettings()->SetOffsetValueUnitCode(45);
    d->MinValueDependenceSettings()->SetOffsetValueMode(dpeMMEqOffsetVMode_SelfParamItemUnitCode);
    d->EqValueDependenceSettings()->SetDependenceOn(true);
    d->UnitDependenceSettings()->SetDependenceMode(dpuMode_OtherParamValueAndSelfVNLTableATParamID);
    d->ValueNameTableDependenceSettings()->SetDependenceOn(true);
    d->ValueNameTableSecondaryDependenceSettings()->SetDependenceOn(true);
    d->ValueLimitsDependenceSettings()->SetDependenceMode(dpVLMode_ParamValueNameListNoIndex);
    d->ValueGetDependenceSettings()->SetDependenceMode(dpVMode_OnlySelfAndDepParamEnabled);
    d->ValueGetDependenceSettings()->SetUnitUseSettings(dpVUnitUSet_NotUseDisableUnitCode);
    d->ValueGetDependenceSettings()->SetWhichValueUseSettings(dpVWhichValueSet_RealToReal);
    d->ValueGetDependenceSettings()->SetMyConvertFunctionEnabled(true);
    // Positions 0 to 9 get the ids 20 to 29. Distinct ids reveal two settings swapped in a copy or
    // in storage. An id that no item carries is kept unbound, so the collection need not hold
    // these items.
    for (int i = 0; i < TBaseParamItemDependenceSettings::SettingCount; ++i)
        d->Setting(i)->SetDependenceParamItemID(20 + i);
}

} // namespace

TEST(DependenceSettings, BindsByIdUnbindsOnDeletionKeepingTheIdAndRebindsWhenTheIdReturns)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *twelve = items.Add<TDepFloat>(12);
    TBaseDependenceSettings *s = owner->Deps()->EnabledDependenceSettings();
    EXPECT_EQ(s->DependenceParamItemID(), -1);
    EXPECT_EQ(s->DependenceParamItem(), nullptr);

    s->SetDependenceParamItemID(12);
    EXPECT_EQ(s->DependenceParamItem(), twelve) << "writing the id re-binds at once inside a collection";
    // Binding registers one link on the watched item; the counts below follow this link.
    EXPECT_TRUE(twelve->LinkCount() == 1);

    ASSERT_TRUE(items.Delete(12));
    EXPECT_EQ(s->DependenceParamItem(), nullptr);
    // The id has to stay, as it is the only means of finding a later item 12.
    EXPECT_EQ(s->DependenceParamItemID(), 12);

    // The new item is of another type, which does not matter because binding goes by id alone.
    auto *again = items.Add<TDepInteger>(12);
    EXPECT_EQ(s->DependenceParamItem(), nullptr) << "binding waits for the re-binding pass";
    items.Items->ReBuildAllItemsDepencenceSettings();
    EXPECT_EQ(s->DependenceParamItem(), again);
    EXPECT_EQ(again->LinkCount(), 1);

    s->SetDependenceParamItemID(99);
    EXPECT_EQ(s->DependenceParamItem(), nullptr) << "an id no item has unbinds";
    EXPECT_EQ(s->DependenceParamItemID(), 99);
    // Losing the binding also takes the link off the former item, even though that item still
    // exists.
    EXPECT_EQ(again->LinkCount(), 0);

    // The setting still holds 99 at this point; the bound item's id replaces it.
    s->SetDependenceParamItem(again);
    EXPECT_EQ(s->DependenceParamItemID(), 12) << "binding an item takes its id";
    s->SetDependenceParamItem(nullptr);
    EXPECT_EQ(s->DependenceParamItemID(), 12) << "unbinding keeps the id";
    EXPECT_EQ(s->DependenceParamItem(), again) << "and the change re-binds by it at once";
    EXPECT_EQ(again->LinkCount(), 1);

    // These settings have no owner and so no collection to search. Unbinding therefore lasts here,
    // whereas the setting above found item 12 again by its id.
    auto loose = std::make_unique<TBaseParamItemDependenceSettings>(nullptr);
    loose->UnitDependenceSettings()->SetDependenceParamItem(again);
    // One link from the setting above and one from the loose one.
    EXPECT_EQ(again->LinkCount(), 2);
    loose->UnitDependenceSettings()->SetDependenceParamItem(nullptr);
    EXPECT_EQ(loose->UnitDependenceSettings()->DependenceParamItemID(), 12);
    EXPECT_EQ(again->LinkCount(), 1);
}

// IsOn depends on the mode alone; IsActive also needs a bound item and no temporary disabling. The
// watched value is never the on-value 3, so an active dependence would disable the owner.
TEST(DependenceSettings, ActiveOnlyWhenBoundOnAndNotTemporarilyDisabled)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *mode = items.Add<TDepInteger>(2);
    auto *s = owner->Deps()->EnabledDependenceSettings();
    s->SetDependenceMode(dpeMode_OnValue);
    s->SetDependenceOnValue(3);
    EXPECT_TRUE(s->IsOn());
    EXPECT_FALSE(s->IsActive()) << "unbound";
    // 1 is not the on-value 3, so a bound setting would have disabled the owner here.
    mode->SetValue(1);
    EXPECT_TRUE(owner->Enabled()) << "an unbound setting changes nothing";

    s->SetDependenceParamItemID(2);
    EXPECT_TRUE(s->IsActive());
    owner->Deps()->SetTemporaryDisabled(true);
    EXPECT_FALSE(s->IsActive());
    mode->SetValue(2);
    EXPECT_TRUE(owner->Enabled()) << "events are ignored while temporarily disabled";
    owner->Deps()->SetTemporaryDisabled(false);
    // Applies the present watched value, which was ignored while disabled: 2 is not 3, so the
    // owner becomes disabled.
    owner->RefreshDependenceParamsValues();
    EXPECT_FALSE(owner->Enabled());
}

TEST(DependenceSettings, RefreshRunsTheKindsInOrder)
{
    // The enabled dependence comes before the value-get dependence, which copies
    // only while the owner is enabled: one refresh enables and copies.
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *mode = items.Add<TDepInteger>(2);
    auto *source = items.Add<TDepFloat>(3);
    mode->SetValue(5);
    source->SetValue(42);
    // Needed for the test to mean anything: with an owner enabled from the start, the copy would
    // work in either order.
    owner->SetEnabled(false);
    // The value dependence is set up before the enabled dependence, so the order seen below cannot
    // come from the order of configuration.
    owner->Deps()->ValueGetDependenceSettings()->SetDependenceMode(dpVMode_OnlySelfEnabled);
    owner->Deps()->ValueGetDependenceSettings()->SetDependenceParamItemID(3);
    owner->Deps()->EnabledDependenceSettings()->SetDependenceMode(dpeMode_OnValue);
    owner->Deps()->EnabledDependenceSettings()->SetDependenceOnValue(5);
    owner->Deps()->EnabledDependenceSettings()->SetDependenceParamItemID(2);
    // Both watched items already had their values and the owner is disabled, so nothing has been
    // copied yet.
    EXPECT_EQ(owner->Value(), 0);

    items.Items->ReRefreshAllParamsValuesFromDepencence();
    EXPECT_TRUE(owner->Enabled());
    EXPECT_EQ(owner->Value(), 42);
}

TEST(DependenceSettings, DestroyingAWatchedItemLeavesNoStaleReference)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *watched = items.Add<TDepInteger>(2);
    auto *d = owner->Deps();
    // Binds all ten settings to one item, which must carry a separate link for each.
    for (int i = 0; i < TBaseParamItemDependenceSettings::SettingCount; ++i)
        d->Setting(i)->SetDependenceParamItemID(2);
    // Three settings also get a mode that is on, so the refresh and the write after the deletion
    // run past settings that would act if still bound.
    d->UnitDependenceSettings()->SetDependenceMode(dpuMode_OtherParamUnit);
    d->ValueGetDependenceSettings()->SetDependenceMode(dpVMode_OnAlways);
    d->EnabledDependenceSettings()->SetDependenceMode(dpeMode_Normal);
    EXPECT_EQ(watched->LinkCount(), TBaseParamItemDependenceSettings::SettingCount);

    // The watched item goes while its ten links exist; each setting must drop its pointer and keep
    // the id 2.
    ASSERT_TRUE(items.Delete(2));
    for (int i = 0; i < TBaseParamItemDependenceSettings::SettingCount; ++i) {
        EXPECT_EQ(d->Setting(i)->DependenceParamItem(), nullptr) << i;
        EXPECT_EQ(d->Setting(i)->DependenceParamItemID(), 2) << i;
    }
    owner->RefreshDependenceParamsValues(); // unbound: nothing to do, nothing touched
    owner->SetValue(3);
    EXPECT_EQ(owner->Value(), 3);
}

// The reverse of the test above: here the item that owns the settings goes first, and the watched
// items must not keep links into it.
TEST(DependenceSettings, DestroyingADependentItemTakesItsLinksOffTheWatchedItems)
{
    TDepItems items;
    auto *owner = items.Add<TDepFloat>(1);
    auto *watched = items.Add<TDepFloat>(2);
    auto *third = items.Add<TDepInteger>(3);
    AddNameList(owner, {{4, 3}}); // watched value 4 names item 3
    AddNameList(third, {{0, 32}});
    owner->Deps()->UnitDependenceSettings()->SetDependenceMode(dpuMode_OtherParamValueAndSelfVNLTableATParamID);
    owner->Deps()->UnitDependenceSettings()->SetDependenceParamItemID(2);
    // Its mode is not set; binding alone is enough to place the second link on the watched item.
    owner->Deps()->ValueGetDependenceSettings()->SetDependenceParamItemID(2);
    watched->SetValue(4);
    // The value 4 leads through the owner's list to item 3, whose value 0 leads through its own
    // list to unit code 32.
    EXPECT_EQ(owner->ValueUnitCode(), 32);
    EXPECT_EQ(watched->LinkCount(), 2);
    EXPECT_EQ(third->LinkCount(), 1) << "the third item of mode 4 is watched too";

    ASSERT_TRUE(items.Delete(1));
    EXPECT_EQ(watched->LinkCount(), 0);
    EXPECT_EQ(third->LinkCount(), 0);
    // Both writes notify whatever is still linked, so a leftover link would reach into the deleted
    // owner.
    watched->SetValue(5);
    third->SetValue(1);
}

TEST(DependenceSettings, CollectionTeardownWithMutualAndSelfDependencesIsSafe)
{
    // Runs the same tangle twice, since destroying the collection and DelAllItems are separate
    // ways to free the items.
    for (int order = 0; order < 2; ++order) {
        TDepItems items;
        auto *a = items.Add<TDepFloat>(1);
        auto *b = items.Add<TDepFloat>(2);
        // The two items copy each other's value, so whichever is freed first is still watched by
        // the other.
        a->Deps()->ValueGetDependenceSettings()->SetDependenceMode(dpVMode_OnAlways);
        a->Deps()->ValueGetDependenceSettings()->SetDependenceParamItemID(2);
        b->Deps()->ValueGetDependenceSettings()->SetDependenceMode(dpVMode_OnAlways);
        b->Deps()->ValueGetDependenceSettings()->SetDependenceParamItemID(1);
        a->Deps()->EnabledDependenceSettings()->SetDependenceMode(dpeMode_Normal);
        a->Deps()->EnabledDependenceSettings()->SetDependenceParamItemID(1); // itself
        b->SetValue(8);
        EXPECT_EQ(a->Value(), 8);
        a->SetValue(9);
        // The 9 goes from a to b, and b's change is reported to a in turn; the round must end
        // there.
        EXPECT_EQ(b->Value(), 9) << "mutual copies settle";
        if (order == 1)
            items.Items->DelAllItems();
        // order 0: the collection's destructor frees the items
    }
}

TEST(DependenceSettings, AssignCopiesEverySettingAndRebindsInTheDestinationsCollection)
{
    TDepItems left;
    TDepItems right;
    auto *source = left.Add<TDepFloat>(1);
    // Both collections hold an item 20, so a binding made in the wrong collection shows up in the
    // pointer and in the counts.
    left.Add<TDepFloat>(20);
    auto *dest = right.Add<TDepFloat>(1);
    auto *rightTwenty = right.Add<TDepFloat>(20);
    SetAllTen(source->Deps());
    source->Deps()->EnabledDependenceSettings()->SetDependenceParamItemID(20);

    dest->Deps()->Assign(source->Deps());
    // Compares all stored values at once; bindings appear there only as ids, so the pointer is
    // checked separately.
    EXPECT_EQ(StoredForm(dest), StoredForm(source));
    EXPECT_EQ(dest->Deps()->EnabledDependenceSettings()->DependenceParamItem(), rightTwenty);
    EXPECT_EQ(rightTwenty->LinkCount(), 1) << "no link joins the source's collection";
    // Only the source's own link; the copy must not have added another.
    EXPECT_EQ(left.Items->GetItemByParamID(20)->LinkCount(), 1);

    // The source is the whole group and the destination a single setting; such a mismatch is
    // refused by an exception.
    EXPECT_THROW(dest->Deps()->EnabledDependenceSettings()->Assign(dest->Deps()), Exception);
}

TEST(DependenceSettings, StoredFormRoundTripsAllTenWithTheirBindings)
{
    TDepItems source;
    TDepItems target;
    auto *written = source.Add<TDepFloat>(1);
    auto *read = target.Add<TDepFloat>(1);
    // Provides an item for each id used by SetAllTen. The writing side has none of them, since
    // only ids are stored.
    for (int id = 20; id < 30; ++id)
        target.Add<TDepInteger>(id);
    SetAllTen(written->Deps());

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("DependenceSettings");
    ASSERT_TRUE(written->Deps()->AddDependenceSettingsToXMLNode(node));
    // The expected order of the elements. The last one is named GetValueDependenceSettings
    // although its accessor is ValueGetDependenceSettings; renaming it would make stored data
    // unreadable.
    const char *names[] = {"EnabledDependenceSettings", "SecondaryEnabledDependenceSettings",
                           "MaxValueDependenceSettings", "MinValueDependenceSettings",
                           "EqValueDependenceSettings", "UnitDependenceSettings",
                           "ValueNameTableDependenceSettings", "ValueNameTableSecondaryDependenceSettings",
                           "ValueLimitsDependenceSettings", "GetValueDependenceSettings"};
    int i = 0;
    for (pugi::xml_node child : node.children()) {
        EXPECT_STREQ(child.name(), names[i++]);
    }
    EXPECT_EQ(i, 10);
    // Pins the place of an attribute as well, because the stored forms are compared as text.
    EXPECT_STREQ(node.child("EnabledDependenceSettings").first_attribute().name(), "DependenceOn");
    // Stored with a decimal point; the table of malformed nodes below expects "1,5" to be refused.
    EXPECT_STREQ(node.child("EnabledDependenceSettings").attribute("DependenceOffValue").value(), "-2.25");

    ASSERT_TRUE(read->Deps()->GetDependenceSettingsFromXMLNode(node));
    EXPECT_EQ(StoredForm(read), NodeText(node));
    for (int k = 0; k < TBaseParamItemDependenceSettings::SettingCount; ++k) {
        // Reading must also bind: position k ends at the target's own item 20 + k.
        EXPECT_EQ(read->Deps()->Setting(k)->DependenceParamItem(), target.Items->GetItemByParamID(20 + k)) << k;
    }
}

TEST(DependenceSettings, OlderNodesWithoutSecondaryEnabledAndValueGetReadWithThoseOff)
{
    TDepItems items;
    auto *written = items.Add<TDepFloat>(1);
    auto *read = items.Add<TDepFloat>(2);
    SetAllTen(written->Deps());
    // The reading item starts with everything set, so a missing element shows whether it resets
    // its setting or leaves old values standing.
    SetAllTen(read->Deps());
    read->Deps()->SecondaryEnabledDependenceSettings()->SetDependenceMode(dpeMode_Normal);
    // Makes the written unit mode differ from the one already in the reading item, which proves
    // below that the remaining elements were read.
    written->Deps()->UnitDependenceSettings()->SetDependenceMode(dpuMode_OtherParamUnit);

    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("DependenceSettings");
    ASSERT_TRUE(written->Deps()->AddDependenceSettingsToXMLNode(node));
    // This element and the value-get element may be absent and then read as off. Others may not:
    // the next table expects a node without UnitDependenceSettings to be refused.
    node.remove_child("SecondaryEnabledDependenceSettings");
    node.remove_child("GetValueDependenceSettings");

    ASSERT_TRUE(read->Deps()->GetDependenceSettingsFromXMLNode(node));
    EXPECT_EQ(read->Deps()->SecondaryEnabledDependenceSettings()->DependenceMode(), dpeMode_Off);
    EXPECT_EQ(read->Deps()->SecondaryEnabledDependenceSettings()->DependenceParamItemID(), -1);
    EXPECT_EQ(read->Deps()->ValueGetDependenceSettings()->DependenceMode(), dpVMode_Off);
    EXPECT_FALSE(read->Deps()->ValueGetDependenceSettings()->MyConvertFunctionEnabled());
    EXPECT_EQ(read->Deps()->UnitDependenceSettings()->DependenceMode(), dpuMode_OtherParamUnit);
}

TEST(DependenceSettings, MaximumElementWithoutLimitItemAndOffsetReadsAsItemOneWithoutOffset)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("MaxValueDependenceSettings");
    node.append_attribute("DependenceOn") = "true";
    node.append_attribute("DependenceParamItemID") = "4";
    // Without an owner there is no collection to search, so the id 4 is simply kept.
    auto deps = std::make_unique<TBaseParamItemDependenceSettings>(nullptr);
    auto *max = deps->MaxValueDependenceSettings();
    // Sets values other than those expected after reading, so that the fallbacks have to be
    // written and not merely left alone.
    max->SetWhichLimitItem(2);
    max->SetOffsetValueMode(dpeMMEqOffsetVMode_OnWithoutUnitCode);
    max->SetOffsetValue(3);
    max->SetOffsetValueUnitCode(7);

    ASSERT_TRUE(max->LoadFromXMLNode(node));
    // An absent limit item reads as 1, not as 0.
    EXPECT_EQ(max->WhichLimitItem(), 1);
    EXPECT_EQ(max->OffsetValueMode(), dpeMMEqOffsetVMode_Off);
    EXPECT_EQ(max->OffsetValue(), 0);
    EXPECT_EQ(max->OffsetValueUnitCode(), 0);
    EXPECT_TRUE(max->DependenceOn());
    EXPECT_EQ(max->DependenceParamItemID(), 4);
}

// Reading takes all or nothing. Each case damages one spot of a valid node, and the reading item
// must refuse it and keep the stored form it had.
TEST(DependenceSettings, MalformedNodesAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char *element;
        const char *attribute;
        const char *value; // null: the attribute is removed
    };
    // Covers missing elements and attributes, mode numbers outside the accepted ones, text that is
    // no number, and numbers too large, such as 99999999999 for a 32-bit id. Switches accept
    // neither "yes" nor "1"; the valid node built by hand above uses "true".
    const Case cases[] = {
        {"UnitDependenceSettings", nullptr, nullptr}, // the whole element missing
        {"EnabledDependenceSettings", nullptr, nullptr},
        {"EnabledDependenceSettings", "DependenceMode", nullptr},
        {"EnabledDependenceSettings", "DependenceMode", "7"},
        {"EnabledDependenceSettings", "DependenceOnValue", "1,5"},
        {"EnabledDependenceSettings", "DependenceOffValue", nullptr},
        {"EnabledDependenceSettings", "UseAndDependenceParamEnabledState", "yes"},
        {"EnabledDependenceSettings", "SecDepEnabledCalcMode", "2"},
        {"EnabledDependenceSettings", "DependenceOn", nullptr},
        {"EnabledDependenceSettings", "DependenceParamItemID", "x"},
        {"EnabledDependenceSettings", "DependenceParamItemID", "99999999999"},
        {"MaxValueDependenceSettings", "OffsetValue", nullptr},
        {"MinValueDependenceSettings", "OffsetValueUnitCode", "256"},
        {"EqValueDependenceSettings", "OffsetValueMode", "4"},
        {"MaxValueDependenceSettings", "WhichLimitItem", "one"},
        {"UnitDependenceSettings", "DependenceMode", "5"},
        {"ValueNameTableDependenceSettings", "DependenceOn", "1"},
        {"ValueLimitsDependenceSettings", "DependenceMode", nullptr},
    };
    for (const Case &c : cases) {
        // Each case gets new items, so a value wrongly taken over in one case cannot hide in the
        // next.
        TDepItems items;
        auto *written = items.Add<TDepFloat>(1);
        auto *read = items.Add<TDepFloat>(2);
        SetAllTen(written->Deps());
        // With this mode the node still needs DependenceOffValue; the case that removes it expects
        // a refusal.
        written->Deps()->EnabledDependenceSettings()->SetDependenceMode(dpeMode_OnValue);
        const QByteArray before = StoredForm(read);

        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("DependenceSettings");
        ASSERT_TRUE(written->Deps()->AddDependenceSettingsToXMLNode(node));
        pugi::xml_node element = node.child(c.element);
        // A null attribute removes the whole element, a null value removes the attribute, and
        // otherwise the text is replaced.
        if (!c.attribute)
            node.remove_child(element);
        else if (!c.value)
            element.remove_attribute(c.attribute);
        else
            element.attribute(c.attribute).set_value(c.value);

        EXPECT_FALSE(read->Deps()->GetDependenceSettingsFromXMLNode(node))
            << c.element << " " << (c.attribute ? c.attribute : "-");
        // Order matters here: ValueLimitsDependenceSettings is the ninth element, so the eight
        // sound ones before it must not have been applied when its fault is found.
        EXPECT_EQ(StoredForm(read), before) << c.element << " " << (c.attribute ? c.attribute : "-");
    }

    TDepItems items;
    auto *item = items.Add<TDepFloat>(1);
    pugi::xml_document doc;
    // An empty node handle, an empty element with another name and, for writing, an empty target
    // each give false instead of an exception.
    EXPECT_FALSE(item->Deps()->GetDependenceSettingsFromXMLNode(pugi::xml_node()));
    EXPECT_FALSE(item->Deps()->GetDependenceSettingsFromXMLNode(doc.append_child("Dependences")));
    EXPECT_FALSE(item->Deps()->AddDependenceSettingsToXMLNode(pugi::xml_node()));
}
