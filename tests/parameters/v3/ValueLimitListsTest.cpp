/*
 * Checks how a list of limit rules reaches a decision, reports changes, copies itself and travels
 * through XML. A value is allowed when no rule is switched on or when a rule that is asked accepts
 * it, and the list records which rule refused last. In dependence mode the list first asks the
 * rules that match its selected dependence value and then those without one. The owner supplies
 * that mode and is told of changes. Reading XML either replaces the content of the list or, for a
 * malformed node, leaves it as it was.
 */
#include "LimitsTestOwner.h"
#include "ValueLimitLists.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using partest::Xml;

namespace {

// Adds through the list, so both the new rule and its later edits are reported to the list's
// owner. The master switch is left as created, which is on.
TFloatParamMaxMinLimitItem *AddRange(TFloatParamMaxMinEqLimitItems *list, double min, double max)
{
    TFloatParamMaxMinLimitItem *r = list->Add();
    r->SetMaxValueCheckOn(true);
    r->SetMinValueCheckOn(true);
    r->SetMinValue(min);
    r->SetMaxValue(max);
    return r;
}

// The added rule takes part in dependence mode only while the list's selected value equals dep.
TFloatParamMaxMinLimitItem *AddDependent(TFloatParamMaxMinEqLimitItems *list, double min, double max, double dep)
{
    TFloatParamMaxMinLimitItem *r = AddRange(list, min, max);
    r->SetDependenceModeEnabled(true);
    r->SetDependenceValueInFloat(dep);
    return r;
}

// A list of every numeric rule shape, with dependence values, captions and units.
void FillNumeric(TBaseMaxMinEqLimitItems *list, const std::function<TNumTypeMaxMinLimitItem *(bool eq)> &add)
{
    // The order fixes the indices other tests rely on: 0 is the equal rule, 1 the range, 2 the
    // switched-off minimum and 3 the switched-off equal rule. The add callback creates the rule in
    // the caller's own typed list.
    TNumTypeMaxMinLimitItem *eq = add(true);
    eq->SetLimitCheckOn(true);
    eq->SetMaxValueInFloat(17);
    eq->SetEqualValueUnitCode(32);
    eq->SetCheckUnitCodeOn(true);
    TNumTypeMaxMinLimitItem *range = add(false);
    range->SetMaxValueCheckOn(true);
    range->SetMinValueCheckOn(true);
    // The bounds written in this function lie between 0 and 255, so the same rules fit the byte
    // list without wrapping.
    range->SetMaxValueInFloat(200);
    range->SetMinValueInFloat(3);
    range->SetMaxValueUnitCode(45);
    range->SetMinValueUnitCode(44);
    range->SetAutoConvertAtUnitCodeOn(false);
    // The caption holds characters that XML has to escape, so a round trip also covers the
    // escaping.
    range->SetLimitCaption(QStringLiteral("Metric <range> & \"more\""));
    range->SetDependenceModeEnabled(true);
    range->SetDependenceValueInFloat(1);
    TNumTypeMaxMinLimitItem *off = add(false);
    off->SetMinValueCheckOn(true);
    off->SetMinValueInFloat(250);
    off->SetLimitCheckOnEnabled(false);
    // 42 differs from the rule's position 2, so a reader that renumbered the rules would be
    // noticed.
    off->SetNoIndex(42);
    // A switched-off equal rule keeps its check switches through a round trip.
    TNumTypeMaxMinLimitItem *offEq = add(true);
    offEq->SetLimitCheckOn(true);
    offEq->SetLimitCheckOnEnabled(false);
    offEq->SetMaxValueInFloat(5);
    // Cleared last, so the flag has a known state whatever the edits above did to it.
    list->SetModified(false);
}

} // namespace

// A list without an active check allows any value, whether it is empty, its rules are switched off
// or they have no check on. No rule has refused then, so the recorded index is -1 and the rule
// pointer is null.
TEST(ValueLimitLists, WithoutRulesSwitchedOnEveryValueIsAllowed)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    EXPECT_TRUE(list.IsValueInLimits(0, -1e300));
    TFloatParamMaxMinLimitItem *r = AddRange(&list, 0, 10);
    r->SetLimitCheckOnEnabled(false);
    list.Add(); // no check on
    EXPECT_FALSE(list.IsAnyCheckOn());
    EXPECT_TRUE(list.IsValueInLimits(0, 99));
    EXPECT_EQ(list.LastNotInLimitsSelectedLimitItemIndex(), -1);
    EXPECT_EQ(list.LastNotInLimitsSelectedLimitItem(), nullptr);
}

TEST(ValueLimitLists, AnyRuleSwitchedOnMayAllowAValue)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    AddRange(&list, 0, 10);
    TFloatParamMaxMinLimitItem *high = AddRange(&list, 20, 30);
    EXPECT_TRUE(list.IsAnyCheckOn());
    struct Case { double value; bool ok; int32_t refused; };
    // A rule that refused before another allowed stays recorded.
    const Case cases[] = {{5, true, -1}, {25, true, 0}, {15, false, 1}, {-1, false, 1}, {30, true, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(list.IsValueInLimits(0, c.value), c.ok) << c.value;
        EXPECT_EQ(list.LastNotInLimitsSelectedLimitItemIndex(), c.refused) << c.value;
    }
    list.IsValueInLimits(0, 15);
    EXPECT_EQ(list.LastNotInLimitsSelectedLimitItem(), high);
    // The same question asked through the base type must lead to the same rule as the typed list's
    // answer.
    EXPECT_EQ(static_cast<const TBaseMaxMinEqLimitItems &>(list).LastNotInLimitsSelectedLimitItem(), high);
}

// In dependence mode the rules whose dependence value equals the selected one are asked first;
// rules without dependence mode are the fallback when those refuse or none matches.
TEST(ValueLimitLists, DependenceModeSelectsRulesWithFallback)
{
    struct Case { const char *what; bool fallback; double selected; double value; bool ok; int32_t refused; };
    // Rule 0 allows 0 to 3 for the value 0, rule 1 allows 0 to 5 for the value 1, and the
    // fallback, rule 2, allows 0 to 100. With 0 selected, 50 is refused by rule 0 and then allowed
    // by rule 2, leaving index 0; 150 is refused by both, leaving 2. With 2 selected and no
    // fallback no rule is asked, so the value is refused although the index stays -1.
    const Case cases[] = {
        {"rule of value 1 allows 4", false, 1, 4, true, -1},
        {"rule of value 0 refuses 4", false, 0, 4, false, 0},
        {"no rule for value 2 refuses all", false, 2, 1, false, -1},
        {"fallback allows what the selected rule refuses", true, 0, 50, true, 0},
        {"fallback refuses too", true, 0, 150, false, 2},
        {"no rule for value 2: fallback decides", true, 2, 99, true, -1},
    };
    for (const Case &c : cases) {
        TLimitsTestOwner owner;
        owner.DependenceMode = true;
        auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
        AddDependent(list, 0, 3, 0);
        AddDependent(list, 0, 5, 1);
        if (c.fallback)
            AddRange(list, 0, 100);
        list->SetSelectedDependenceValueInFloat(c.selected);
        EXPECT_EQ(list->IsValueInLimits(0, c.value), c.ok) << c.what;
        EXPECT_EQ(list->LastNotInLimitsSelectedLimitItemIndex(), c.refused) << c.what;
    }

    // Outside dependence mode the dependence values do not matter.
    TLimitsTestOwner owner;
    // This owner has not been put in dependence mode, so the rule is asked even though its value 0
    // does not match the selected 7.
    auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
    AddDependent(list, 0, 3, 0);
    list->SetSelectedDependenceValueInFloat(7);
    EXPECT_TRUE(list->IsValueInLimits(0, 2));
    // In dependence mode an empty list still allows every value.
    owner.DependenceMode = true;
    list->DelAllItems();
    EXPECT_TRUE(list->IsValueInLimits(0, 2));
}

// A text list matches rules by comparing dependence texts, so words such as "metric" can select a
// rule where a numeric list would need a number.
TEST(ValueLimitLists, TextListsSelectByDependenceText)
{
    TLimitsTestOwner owner;
    owner.DependenceMode = true;
    auto *list = new TStringParamMaxMinEqLimitItems(&owner);
    TStringParamEqualLimitItem *metric = list->AddEqual();
    metric->SetLimitCheckOn(true);
    metric->SetEqualValue(QStringLiteral("m"));
    metric->SetDependenceModeEnabled(true);
    metric->SetDependenceValueInStr(QStringLiteral("metric"));
    TStringParamEqualLimitItem *imperial = list->AddEqual();
    imperial->SetLimitCheckOn(true);
    imperial->SetEqualValue(QStringLiteral("ft"));
    imperial->SetDependenceModeEnabled(true);
    imperial->SetDependenceValueInStr(QStringLiteral("imperial"));

    list->SetSelectedDependenceValueInFloat(5); // ignored on a text list
    EXPECT_EQ(list->SelectedDependenceValueInStr(), QStringLiteral("-1"));
    list->SetSelectedDependenceValueInStr(QStringLiteral("imperial"));
    // "imperial" is not a number, so the numeric form of the selection answers -1 while the text
    // selects the rule.
    EXPECT_EQ(list->SelectedDependenceValueInFloat(), -1);
    EXPECT_TRUE(list->IsValueInLimits(QStringLiteral("ft")));
    EXPECT_FALSE(list->IsValueInLimits(QStringLiteral("m")));
    // Only the selected rule was asked about "m"; the other equal rule would have allowed it.
    EXPECT_EQ(list->LastNotInLimitsSelectedLimitItem(), imperial);
    list->SetSelectedDependenceValueInStr(QStringLiteral("metric"));
    EXPECT_TRUE(list->IsValueInLimits(QStringLiteral("m")));
}

// Asks the list for an allowed value. Outside dependence mode the first rule that has one answers,
// here the range starting at -10. In dependence mode only the rules matching the selected value
// are asked, so selecting 1 gives the minimum 4 of the third rule.
TEST(ValueLimitLists, FirstValueInsideTheSelectedRules)
{
    TLimitsTestOwner owner;
    auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
    AddRange(list, -10, 100); // without dependence value
    AddDependent(list, 2, 3, 0);
    AddDependent(list, 4, 5, 1);
    double value = 0;
    uint8_t unit = 0;
    EXPECT_TRUE(list->GetFirstLimitInOkValue(value, unit));
    EXPECT_EQ(value, -10);

    owner.DependenceMode = true;
    list->SetSelectedDependenceValueInFloat(1);
    EXPECT_TRUE(list->GetFirstLimitInOkValue(value, unit));
    EXPECT_EQ(value, 4);
    // Rules without a dependence value are not asked here.
    list->SetSelectedDependenceValueInFloat(2);
    // 77 is no bound in this list; it must still be there after the failed call.
    value = 77;
    EXPECT_FALSE(list->GetFirstLimitInOkValue(value, unit));
    EXPECT_EQ(value, 77);

    // Switched-off rules still give their first value.
    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    TIntegerParamMaxMinLimitItem *r = ints.Add();
    r->SetMinValueCheckOn(true);
    r->SetMinValue(-3);
    r->SetLimitCheckOnEnabled(false);
    int32_t iv = 0;
    EXPECT_TRUE(ints.GetFirstLimitInOkValue(iv, unit));
    EXPECT_EQ(iv, -3);
}

// Setting the selected dependence value counts as a change of the list: it signals, marks the list
// modified and tells the owner. Writing an equal value, in whichever form, does nothing.
TEST(ValueLimitLists, SelectedDependenceValueSignalsAndMarksModified)
{
    TLimitsTestOwner owner;
    auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
    int changes = 0;
    list->SetOnChanged([&](QObject *) { ++changes; });
    // The flag and the owner's counter are reset after the list exists, so that later readings
    // come from the selection alone.
    list->SetModified(false);
    owner.ValueLimitsCalls = 0;
    list->SetSelectedDependenceValueInFloat(0.5);
    EXPECT_EQ(list->SelectedDependenceValueInStr(), QStringLiteral("0.5"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(list->Modified());
    // The test asks for at least one owner call, leaving open how many calls one change causes.
    EXPECT_GE(owner.ValueLimitsCalls, 1);
    // The text is parsed before the comparison, so "0.5" equals the number already held and raises
    // no signal.
    list->SetSelectedDependenceValueInStr(QStringLiteral("0.5"));
    list->SetSelectedDependenceValueInStr(QStringLiteral("abc")); // no number: nothing
    EXPECT_EQ(changes, 1);
    list->SetSelectedDependenceValueInStr(QStringLiteral("3"));
    EXPECT_EQ(list->SelectedDependenceValueInFloat(), 3);
    EXPECT_EQ(changes, 2);
}

// A change stays applied even when the owner throws while being told of it, and the exception does
// not reach the caller.
TEST(ValueLimitLists, OwnerIsToldOfEveryChangeAndItsFailureIsSwallowed)
{
    TLimitsTestOwner owner;
    auto *list = new TFloatParamMaxMinEqLimitItems(&owner);
    EXPECT_EQ(list->OwnerParamItem(), &owner);
    // An ordinary QObject is accepted as the list's owner but is not a parameter item, so
    // OwnerParamItem gives null.
    QObject plain;
    TFloatParamMaxMinEqLimitItems other(&plain);
    EXPECT_EQ(other.OwnerParamItem(), nullptr);

    owner.Throw = true;
    // Declared outside the macro because the assignment happens inside it and the rule is used
    // afterwards.
    TFloatParamMaxMinLimitItem *r = nullptr;
    EXPECT_NO_THROW(r = AddRange(list, 0, 1));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(r->MaxValueInFloat(), 1);
    const int calls = owner.ValueLimitsCalls;
    EXPECT_NO_THROW(r->SetMaxValueInFloat(2));
    // The higher count proves that the owner was called; without it, the absence of an exception
    // could just mean that nobody was told.
    EXPECT_GT(owner.ValueLimitsCalls, calls);
    EXPECT_NO_THROW(list->Delete(0));
    EXPECT_EQ(list->Count(), 0);
}

// Deleting three rules in one go must reach the callback as one change. The callback is set after
// the rules are added, so their signals are not counted.
TEST(ValueLimitLists, UpdatesReportOnceAtTheEnd)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    for (int i = 0; i < 3; ++i)
        AddRange(&list, i, i + 1);
    int changes = 0;
    list.SetOnChanged([&](QObject *) { ++changes; });
    list.DelAllItems();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(changes, 1);
}

// The new rule takes the class of its source, not the rule class of the list, so a float list can
// end up holding integer and text rules. A null source is refused.
TEST(ValueLimitLists, AddFromOtherItemMakesTheMatchingClass)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    EXPECT_FALSE(list.AddFromOtherItem(nullptr));
    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    TStringParamMaxMinEqLimitItems texts(nullptr);
    TBaseMaxMinEqLimitItem *sources[] = {ints.AddEqual(), ints.Add(), texts.AddEqual(), texts.Add()};
    const char *classes[] = {"TIntegerParamEqualLimitItem", "TIntegerParamMaxMinLimitItem",
                             "TStringParamEqualLimitItem", "TStringParamMaxMinLimitItem"};
    for (size_t i = 0; i < std::size(sources); ++i) {
        // ASSERT stops the test here on failure, because the next lines use the last rule, which
        // would be absent or a different one.
        ASSERT_TRUE(list.AddFromOtherItem(sources[i]));
        // The base class version of LastItem is named because the rule may not be of the float
        // list's own rule type.
        EXPECT_STREQ(list.TBaseMaxMinEqLimitItems::LastItem()->metaObject()->className(), classes[i]);
        EXPECT_EQ(RuleSnapshot(list.TBaseMaxMinEqLimitItems::LastItem()), RuleSnapshot(sources[i]));
    }
    // The float list's own check passes over a text rule it cannot judge.
    TStringParamMaxMinLimitItem *text = qobject_cast<TStringParamMaxMinLimitItem *>(list.TBaseMaxMinEqLimitItems::LastItem());
    ASSERT_NE(text, nullptr);
    // The last source was a text max/min rule. With its maximum check on it is the one rule here
    // with a check switched on, yet the list allows the number because that rule is passed over.
    text->SetMaxValueCheckOn(true);
    EXPECT_TRUE(list.IsValueInLimits(0, 1e9));
}

// Assign replaces the rules and also copies the selected dependence value, the modified flag and
// the record of the last refusal, and reports all of it as one change.
TEST(ValueLimitLists, AssignCopiesRulesSelectionAndModified)
{
    TFloatParamMaxMinEqLimitItems source(nullptr);
    FillNumeric(&source, [&](bool eq) -> TNumTypeMaxMinLimitItem * {
        return eq ? static_cast<TNumTypeMaxMinLimitItem *>(source.AddEqual()) : source.Add();
    });
    source.SetSelectedDependenceValueInFloat(1);
    source.SetModified(false);
    // Leaves a refusal to be copied. Rules 0 and 1 refuse 1e9 and the other two are switched off,
    // so the recorded index is 1.
    source.IsValueInLimits(0, 1e9);
    TLimitsTestOwner owner;
    auto *dest = new TFloatParamMaxMinEqLimitItems(&owner);
    // The destination starts with a rule of its own, which would remain in the snapshot if Assign
    // appended instead of replacing.
    AddRange(dest, 5, 6);
    int changes = 0;
    dest->SetOnChanged([&](QObject *) { ++changes; });
    dest->Assign(&source);
    EXPECT_EQ(ListSnapshot(*dest), ListSnapshot(source));
    EXPECT_EQ(dest->LastNotInLimitsSelectedLimitItemIndex(), source.LastNotInLimitsSelectedLimitItemIndex());
    EXPECT_EQ(changes, 1);
}

TEST(ValueLimitLists, XmlRoundTripOfEveryListType)
{
    TFloatParamMaxMinEqLimitItems floats(nullptr);
    FillNumeric(&floats, [&](bool eq) -> TNumTypeMaxMinLimitItem * {
        return eq ? static_cast<TNumTypeMaxMinLimitItem *>(floats.AddEqual()) : floats.Add();
    });
    // 0.3 has no exact binary form, so it reads back equal only if enough digits are written.
    floats.GetItem(1)->SetMaxValueInFloat(0.3);
    TIntegerParamMaxMinEqLimitItems ints(nullptr);
    FillNumeric(&ints, [&](bool eq) -> TNumTypeMaxMinLimitItem * {
        return eq ? static_cast<TNumTypeMaxMinLimitItem *>(ints.AddEqual()) : ints.Add();
    });
    // -70000 is negative and needs more than 16 bits, which the bounds set by FillNumeric do not
    // cover.
    ints.GetItem(1)->SetMinValue(-70000);
    TByteParamMaxMinEqLimitItems bytes(nullptr);
    FillNumeric(&bytes, [&](bool eq) -> TNumTypeMaxMinLimitItem * {
        return eq ? static_cast<TNumTypeMaxMinLimitItem *>(bytes.AddEqual()) : bytes.Add();
    });
    // The other three lists are written with the flag off, so both of its states pass through XML.
    bytes.SetModified(true);
    TStringParamMaxMinEqLimitItems texts(nullptr);
    TStringParamEqualLimitItem *eq = texts.AddEqual();
    eq->SetEqualValue(QStringLiteral("Grüße <x>"));
    eq->SetLimitCheckOn(true);
    eq->SetDependenceModeEnabled(true);
    eq->SetDependenceValueInStr(QStringLiteral("imperial"));
    TStringParamMaxMinLimitItem *chars = texts.Add();
    chars->SetMaxValueCheckOn(true);
    chars->SetMaxValue(QLatin1Char('9'));
    chars->SetMinValue(QLatin1Char('0'));
    chars->SetLimitCaption(QStringLiteral("digits"));
    texts.AddEqual(); // empty equal value
    texts.SetModified(false);

    // The factory makes an empty list of the same type as the source, since a node is refused by a
    // list of another value type.
    struct Case { TBaseMaxMinEqLimitItems *source; std::function<TBaseMaxMinEqLimitItems *(QObject *)> make; };
    const Case cases[] = {
        {&floats, [](QObject *o) { return new TFloatParamMaxMinEqLimitItems(o); }},
        {&ints, [](QObject *o) { return new TIntegerParamMaxMinEqLimitItems(o); }},
        {&bytes, [](QObject *o) { return new TByteParamMaxMinEqLimitItems(o); }},
        {&texts, [](QObject *o) { return new TStringParamMaxMinEqLimitItems(o); }},
    };
    for (const Case &c : cases) {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("ValueLimits");
        ASSERT_TRUE(c.source->AddMaxMinEqLimitItemsToXMLNode(node));
        EXPECT_EQ(node.attribute("ItemsCount").as_int(), c.source->Count());
        // "ID" is written but not read.
        for (pugi::xml_node item : node.children("Item"))
            item.attribute("ID").set_value("999");
        QObject owner;
        TBaseMaxMinEqLimitItems *read = c.make(&owner);
        ASSERT_TRUE(read->GetMaxMinEqLimitItemsFromXMLNode(node)) << Xml(node);
        // Equal snapshots after the "ID" values were overwritten show that the reader takes
        // nothing from them.
        EXPECT_EQ(ListSnapshot(*read), ListSnapshot(*c.source)) << Xml(node);
    }
}

// Pins the exact text of a node, attribute order included. An equal rule writes EqualValue and
// EqualValueUnitCode where a max/min rule has MaxValue and MinValue, and 0.3 appears in its short
// form.
TEST(ValueLimitLists, XmlWritesTheAttributesInOrder)
{
    TFloatParamMaxMinEqLimitItems list(nullptr);
    TFloatParamEqualLimitItem *eq = list.AddEqual();
    eq->SetEqualValue(0.3);
    eq->SetLimitCheckOn(true);
    list.SetModified(false);
    pugi::xml_document doc;
    ASSERT_TRUE(list.AddMaxMinEqLimitItemsToXMLNode(doc.append_child("ValueLimits")));
    EXPECT_EQ(Xml(doc.first_child()),
              "<ValueLimits ValueType=\"0\" ItemsCount=\"1\" Modified=\"false\">"
              "<Item ID=\"0\" NoIndex=\"0\" ValueType=\"0\" LimitCaption=\"\" EqModeOn=\"true\" "
              "LimitCheckOnEnabled=\"true\" LimitCheckOn=\"true\" AutoConvertAtUnitCodeOn=\"true\" "
              "DependenceModeOn=\"false\" DependenceValueInFloat=\"-1\" DependenceValueInStr=\"-1\" "
              "CheckUnitCodeOn=\"false\" MaxValueCheckOn=\"true\" MaxValueUnitCode=\"0\" MinValueCheckOn=\"true\" "
              "MinValueUnitCode=\"0\" EqualValue=\"0.3\" EqualValueUnitCode=\"0\"/></ValueLimits>");
    // A null node has no place to write to, so the call returns false.
    EXPECT_FALSE(list.AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node()));
}

// The item has none of the dependence attributes, and that is accepted as a group. Its caption is
// then ignored even though it is present, and automatic conversion stays on.
TEST(ValueLimitLists, ItemWithoutDependenceGroupReadsWithoutCaption)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<ValueLimits ValueType=\"1\" ItemsCount=\"1\" Modified=\"true\">"
        "<Item NoIndex=\"4\" EqModeOn=\"false\" LimitCheckOnEnabled=\"true\" LimitCheckOn=\"true\" "
        "LimitCaption=\"ignored\" CheckUnitCodeOn=\"false\" MaxValueCheckOn=\"true\" MaxValueUnitCode=\"0\" "
        "MinValueCheckOn=\"false\" MinValueUnitCode=\"0\" MaxValue=\"9\" MinValue=\"1\"/></ValueLimits>"));
    TIntegerParamMaxMinEqLimitItems list(nullptr);
    ASSERT_TRUE(list.GetMaxMinEqLimitItemsFromXMLNode(doc.first_child()));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->LimitCaption(), QString());
    EXPECT_EQ(list.GetItem(0)->NoIndex(), 4);
    EXPECT_EQ(list.GetItem(0)->MaxValue(), 9);
    EXPECT_TRUE(list.GetItem(0)->AutoConvertAtUnitCodeOn());
    EXPECT_TRUE(list.Modified());
}

// A refused node must leave the rules, the selected value and the flag of the receiving list
// untouched, so the whole node has to be judged before the list is changed.
TEST(ValueLimitLists, MalformedNodesAreRefusedAndChangeNothing)
{
    // Each edit spoils a well-formed integer list node.
    using Edit = std::function<void(pugi::xml_node)>;
    // Returns the item at index i. Past the end pugixml yields a null node rather than failing.
    auto item = [](pugi::xml_node n, int i) {
        pugi::xml_node it = n.child("Item");
        while (i-- > 0)
            it = it.next_sibling("Item");
        return it;
    };
    struct Case { const char *what; Edit edit; };
    // The well-formed node has four items, so counts of 5 and 3 are both wrong. Booleans must be
    // words: "yes" and "1" are refused. "2.5" is refused rather than truncated, and 256 is one
    // more than a unit code can hold.
    const Case cases[] = {
        {"other value type", [](pugi::xml_node n) { n.attribute("ValueType").set_value("0"); }},
        {"value type not a number", [](pugi::xml_node n) { n.attribute("ValueType").set_value("x"); }},
        {"count too high", [](pugi::xml_node n) { n.attribute("ItemsCount").set_value("5"); }},
        {"count too low", [](pugi::xml_node n) { n.attribute("ItemsCount").set_value("3"); }},
        {"missing count", [](pugi::xml_node n) { n.remove_attribute("ItemsCount"); }},
        {"modified not boolean", [](pugi::xml_node n) { n.attribute("Modified").set_value("yes"); }},
        {"renamed item", [&](pugi::xml_node n) { item(n, 1).set_name("Rule"); }},
        {"boolean not boolean", [&](pugi::xml_node n) { item(n, 0).attribute("EqModeOn").set_value("1"); }},
        {"missing bound", [&](pugi::xml_node n) { item(n, 1).remove_attribute("MinValue"); }},
        {"fractional whole number", [&](pugi::xml_node n) { item(n, 1).attribute("MaxValue").set_value("2.5"); }},
        {"unit code beyond a byte", [&](pugi::xml_node n) { item(n, 1).attribute("MaxValueUnitCode").set_value("256"); }},
        {"missing NoIndex", [&](pugi::xml_node n) { item(n, 2).remove_attribute("NoIndex"); }},
        {"dependence value not a number", [&](pugi::xml_node n) {
             item(n, 1).attribute("DependenceValueInFloat").set_value("one");
         }},
        {"broken item replaced by a good one with the count kept",
         [&](pugi::xml_node n) {
             // Afterwards there are five items, four of them readable, while ItemsCount still says
             // 4. A reader that skipped the broken item and counted the good ones would accept the
             // node.
             item(n, 0).remove_attribute("CheckUnitCodeOn");
             n.append_copy(item(n, 1));
         }},
    };
    for (const Case &c : cases) {
        TIntegerParamMaxMinEqLimitItems source(nullptr);
        FillNumeric(&source, [&](bool eq) -> TNumTypeMaxMinLimitItem * {
            return eq ? static_cast<TNumTypeMaxMinLimitItem *>(source.AddEqual()) : source.Add();
        });
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("ValueLimits");
        ASSERT_TRUE(source.AddMaxMinEqLimitItemsToXMLNode(node));
        c.edit(node);

        TLimitsTestOwner owner;
        auto *live = new TIntegerParamMaxMinEqLimitItems(&owner);
        TIntegerParamMaxMinLimitItem *r = live->Add();
        r->SetMaxValueCheckOn(true);
        r->SetMaxValue(5);
        // The receiving list has a rule and a selection of its own, so a partial read or a reset
        // would show in the snapshot.
        live->SetSelectedDependenceValueInFloat(2);
        const std::string before = ListSnapshot(*live);
        const int calls = owner.ValueLimitsCalls;
        EXPECT_FALSE(live->GetMaxMinEqLimitItemsFromXMLNode(node)) << c.what << "\n" << Xml(node);
        EXPECT_EQ(ListSnapshot(*live), before) << c.what;
        // The owner must not be told anything either, because a refused read is not a change.
        EXPECT_EQ(owner.ValueLimitsCalls, calls) << c.what;
    }

    // The text list refuses a character bound that is empty.
    TStringParamMaxMinEqLimitItems texts(nullptr);
    texts.Add();
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("ValueLimits");
    ASSERT_TRUE(texts.AddMaxMinEqLimitItemsToXMLNode(node));
    // A character bound needs a character, so an empty attribute is refused, unlike an empty equal
    // value, which is a valid text.
    node.child("Item").attribute("MaxValue").set_value("");
    TStringParamMaxMinEqLimitItems live(nullptr);
    EXPECT_FALSE(live.GetMaxMinEqLimitItemsFromXMLNode(node));
    EXPECT_EQ(live.Count(), 0);
    EXPECT_FALSE(live.GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node()));
}

// The node carries no selected dependence value, so a successful read puts the selection back to
// -1 in both its number and text forms instead of keeping the earlier 3.
TEST(ValueLimitLists, ReadingResetsTheSelectedDependenceValue)
{
    TFloatParamMaxMinEqLimitItems source(nullptr);
    AddRange(&source, 0, 1);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("ValueLimits");
    ASSERT_TRUE(source.AddMaxMinEqLimitItemsToXMLNode(node));
    TFloatParamMaxMinEqLimitItems live(nullptr);
    live.SetSelectedDependenceValueInFloat(3);
    ASSERT_TRUE(live.GetMaxMinEqLimitItemsFromXMLNode(node));
    EXPECT_EQ(live.SelectedDependenceValueInFloat(), -1);
    EXPECT_EQ(live.SelectedDependenceValueInStr(), QStringLiteral("-1"));
}
