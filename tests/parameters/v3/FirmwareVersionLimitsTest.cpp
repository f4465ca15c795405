/*
 * Checks a list of version rules that decides whether something is usable and editable at a given
 * version number. Range rules and equal rules stand in the same list, and the list's answer
 * depends on which of them the version meets. Further tests cover the notices sent to the owner
 * and the way through XML and back. There, whole lists are compared as text snapshots, which also
 * show that a refused read leaves the list as it was.
 */
#include "FirmwareVersionLimits.h"
#include "LimitsTestOwner.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using partest::Xml;

namespace {

// The switches come maximum first but the bounds come minimum first, so take care with the order
// in calls. A bound whose switch is off is passed as 0. The returned rule belongs to the list and
// allows further settings in the same expression.
TVersionLimitMaxMinItem *AddRule(TVersionLimitMaxMinEqItems *list, bool maxOn, bool minOn, uint32_t min, uint32_t max)
{
    TVersionLimitMaxMinItem *r = list->Add();
    r->SetMaxValueCheckOn(maxOn);
    r->SetMinValueCheckOn(minOn);
    r->SetMinValue(min);
    r->SetMaxValue(max);
    return r;
}

// Puts the modified flag and one line for each rule into a single string, so one comparison covers
// the whole list and a failure prints both sides. A property that is not written here is not
// compared.
std::string VersionListSnapshot(const TVersionLimitMaxMinEqItems &list)
{
    std::string s = "mod" + std::to_string(list.Modified()) + "\n";
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TVersionLimitMaxMinItem *r = list.GetItem(i);
        s += QStringLiteral("%1 cap[%2] en%3 eq%4 max%5:%6 min%7:%8 use%9 ed%10\n")
                 .arg(r->NoIndex())
                 .arg(r->LimitCaption())
                 .arg(r->LimitCheckOnEnabled())
                 .arg(r->EqModeOn())
                 .arg(r->MaxValueCheckOn())
                 .arg(r->MaxValue())
                 .arg(r->MinValueCheckOn())
                 .arg(r->MinValue())
                 .arg(r->Useable())
                 .arg(r->Editable())
                 .toStdString();
    }
    return s;
}

} // namespace

TEST(FirmwareVersionLimits, ListDecidesUsableAndEditable)
{
    using Fill = std::function<void(TVersionLimitMaxMinEqItems *)>;
    struct Case { const char *what; Fill fill; uint32_t version; bool useable, editable; };
    // An empty list allows everything, but once it has rules, a version that meets none of them is
    // denied. That is why a single rule that is switched off, or has no check, denies instead of
    // allowing. Bounds are inclusive: 307 passes a minimum of 307 and 306 does not. 4000000000
    // lies beyond the signed 32-bit range and must still count as above 307. When a rule is met,
    // its own usable and editable marks decide, each separately.
    const Case cases[] = {
        {"empty list", [](TVersionLimitMaxMinEqItems *) {}, 0, true, true},
        {"min 307: below", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0); }, 306, false, false},
        {"min 307: at", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0); }, 307, true, true},
        {"min 307: far above", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0); }, 4000000000u,
         true, true},
        {"not usable by this rule",
         [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0)->SetUseable(false); }, 400, false, true},
        {"not editable by this rule",
         [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0)->SetEditable(false); }, 400, true, false},
        {"only rule switched off denies",
         [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, true, 307, 0)->SetLimitCheckOnEnabled(false); }, 400,
         false, false},
        {"only rule without check denies", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, false, false, 0, 0); }, 1,
         false, false},
        {"two ranges: first", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, true, true, 100, 199); AddRule(l, true, true, 300, 399); }, 150, true, true},
        {"two ranges: second bound", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, true, true, 100, 199); AddRule(l, true, true, 300, 399); }, 300, true, true},
        {"two ranges: between", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, true, true, 100, 199); AddRule(l, true, true, 300, 399); }, 250, false, false},
        {"max only", [](TVersionLimitMaxMinEqItems *l) { AddRule(l, true, false, 0, 199); }, 200, false, false},
        {"equal 512: hit",
         [](TVersionLimitMaxMinEqItems *l) {
             // An equal rule has its check switched on directly, where the range rules above use
             // their maximum and minimum switches.
             TVersionLimitEqualItem *e = l->AddEqual();
             e->SetLimitCheckOn(true);
             e->SetEqualValue(512);
         },
         512, true, true},
        {"equal 512: miss",
         [](TVersionLimitMaxMinEqItems *l) {
             TVersionLimitEqualItem *e = l->AddEqual();
             e->SetLimitCheckOn(true);
             e->SetEqualValue(512);
         },
         513, false, false},
    };
    for (const Case &c : cases) {
        TVersionLimitMaxMinEqItems list(nullptr);
        c.fill(&list);
        EXPECT_EQ(list.IsValueInLimitsUseable(c.version), c.useable) << c.what;
        EXPECT_EQ(list.IsValueInLimitsEditable(c.version), c.editable) << c.what;
    }
}

TEST(FirmwareVersionLimits, RulesKeepTheirCheckAndMoveEqualBoundsTogether)
{
    TVersionLimitMaxMinEqItems list(nullptr);
    TVersionLimitEqualItem *eq = list.AddEqual();
    eq->SetEqualValue(700);
    EXPECT_EQ(eq->MinValue(), 700u);
    // An equal rule has one value behind both bounds, so moving the minimum to 710 takes the
    // maximum along.
    EXPECT_TRUE(eq->SetMinValue(710));
    EXPECT_EQ(eq->MaxValue(), 710u);
    TVersionLimitMaxMinItem *r = AddRule(&list, true, true, 10, 20);
    r->SetLimitCheckOn(false); // ignored on a range rule
    EXPECT_TRUE(r->LimitCheckOn());
    // Each check is remembered for IsValueCheckOkAtLast: 15 lies within 10 to 20 and leaves true,
    // 21 lies outside and leaves false.
    EXPECT_TRUE(r->DoIsValueInLimit(15));
    EXPECT_TRUE(r->IsValueCheckOkAtLast());
    EXPECT_FALSE(r->DoIsValueInLimit(21));
    EXPECT_FALSE(r->IsValueCheckOkAtLast());
    // Numbering starts at 0 and is written with two digits, so this rule, added after the equal
    // one, shows 01. A caption is appended after another underscore.
    EXPECT_EQ(r->GetDisplayName(), QStringLiteral("VerLItem_01"));
    r->SetLimitCaption(QStringLiteral("FW3"));
    EXPECT_EQ(r->GetDisplayName(), QStringLiteral("VerLItem_01_FW3"));
    EXPECT_TRUE(list.IsAnyCheckOn());
}

TEST(FirmwareVersionLimits, OwnerIsToldOfChangesAndFailuresAreSwallowed)
{
    TLimitsTestOwner owner;
    auto *list = new TVersionLimitMaxMinEqItems(&owner);
    EXPECT_EQ(list->OwnerParamItem(), &owner);
    // From here on the owner's callback throws. Adding and changing rules must still succeed, and
    // the call counter shows that the owner was really told.
    owner.Throw = true;
    TVersionLimitMaxMinItem *r = nullptr;
    EXPECT_NO_THROW(r = AddRule(list, true, false, 0, 5));
    const int calls = owner.VersionLimitsCalls;
    EXPECT_GT(calls, 0);
    EXPECT_NO_THROW(r->SetMaxValue(6));
    EXPECT_GT(owner.VersionLimitsCalls, calls);
    EXPECT_TRUE(list->Modified());
    // Added before the handler is set, so only the deletion is counted. Removing both rules must
    // give one notice, not one for each rule.
    AddRule(list, true, false, 0, 1);
    int changes = 0;
    list->SetOnChanged([&](QObject *) { ++changes; });
    list->DelAllItems();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(FirmwareVersionLimits, XmlRoundTripKeepsRulesNumbersAndModified)
{
    TVersionLimitMaxMinEqItems source(nullptr);
    AddRule(&source, false, true, 307, 0)->SetLimitCaption(QStringLiteral("from 3.07"));
    // 4294967295 is the largest 32-bit number and must survive as text. The number 17 differs from
    // the rule's place in the list, so a reader that simply counted the rules anew would be
    // noticed.
    TVersionLimitMaxMinItem *r = AddRule(&source, true, true, 100, 4294967295u);
    r->SetUseable(false);
    r->SetNoIndex(17);
    TVersionLimitEqualItem *eq = source.AddEqual();
    eq->SetLimitCheckOn(true);
    eq->SetEqualValue(512);
    eq->SetEditable(false);
    eq->SetLimitCheckOnEnabled(false);
    // The flag is stored with the list, so reading must restore it as written, whether true or
    // false, and not set it merely because rules were added.
    for (bool modified : {false, true}) {
        source.SetModified(modified);
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("ParamVersionLimits");
        ASSERT_TRUE(source.AddMaxMinEqLimitItemsToXMLNode(node));
        TVersionLimitMaxMinEqItems read(nullptr);
        ASSERT_TRUE(read.GetMaxMinEqLimitItemsFromXMLNode(node)) << Xml(node);
        EXPECT_EQ(VersionListSnapshot(read), VersionListSnapshot(source)) << Xml(node);
    }

    TVersionLimitMaxMinEqItems one(nullptr);
    AddRule(&one, false, true, 307, 0);
    // Adding a rule marks the list as modified, so the flag is cleared to get the "false" expected
    // in the text below.
    one.SetModified(false);
    pugi::xml_document doc;
    ASSERT_TRUE(one.AddMaxMinEqLimitItemsToXMLNode(doc.append_child("ParamVersionLimits")));
    // Compares the exact text, which fixes names, order and spelling of the attributes.
    // LimitCheckOn reads "true" although only the minimum check was switched on.
    EXPECT_EQ(Xml(doc.first_child()),
              "<ParamVersionLimits ValueType=\"0\" ItemsCount=\"1\" Modified=\"false\">"
              "<Item ID=\"0\" NoIndex=\"0\" ValueType=\"0\" LimitCaption=\"\" EqModeOn=\"false\" "
              "LimitCheckOnEnabled=\"true\" LimitCheckOn=\"true\" Useable=\"true\" Editable=\"true\" "
              "MaxValueCheckOn=\"false\" MinValueCheckOn=\"true\" MaxValue=\"0\" MinValue=\"307\"/>"
              "</ParamVersionLimits>");
    EXPECT_FALSE(one.AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node()));
}

TEST(FirmwareVersionLimits, MalformedNodesAreRefusedAndChangeNothing)
{
    using Edit = std::function<void(pugi::xml_node)>;
    struct Case { const char *what; Edit edit; };
    // Each edit spoils one thing in an otherwise valid node. 4294967296 is one more than 32 bits
    // can hold, and "TRUE" shows that the flag's spelling in capitals is refused.
    const Case cases[] = {
        {"value type 1", [](pugi::xml_node n) { n.attribute("ValueType").set_value("1"); }},
        {"missing value type", [](pugi::xml_node n) { n.remove_attribute("ValueType"); }},
        {"count 2 with one item", [](pugi::xml_node n) { n.attribute("ItemsCount").set_value("2"); }},
        {"modified unreadable", [](pugi::xml_node n) { n.attribute("Modified").set_value("TRUE"); }},
        {"other element name", [](pugi::xml_node n) { n.child("Item").set_name("Rule"); }},
        {"missing caption", [](pugi::xml_node n) { n.child("Item").remove_attribute("LimitCaption"); }},
        {"missing editable", [](pugi::xml_node n) { n.child("Item").remove_attribute("Editable"); }},
        {"negative version", [](pugi::xml_node n) { n.child("Item").attribute("MinValue").set_value("-1"); }},
        {"version beyond 32 bits",
         [](pugi::xml_node n) { n.child("Item").attribute("MaxValue").set_value("4294967296"); }},
        {"extra broken item", [](pugi::xml_node n) {
             // The count is raised to 2 to match, so the refusal comes from the incomplete item
             // and not from the count. The first item is still good, so a reader that stored rules
             // as it went would already have altered the list.
             n.append_child("Item").append_attribute("EqModeOn").set_value("false");
             n.attribute("ItemsCount").set_value("2");
         }},
    };
    for (const Case &c : cases) {
        TVersionLimitMaxMinEqItems source(nullptr);
        AddRule(&source, false, true, 307, 0);
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("ParamVersionLimits");
        ASSERT_TRUE(source.AddMaxMinEqLimitItemsToXMLNode(node));
        c.edit(node);
        TVersionLimitMaxMinEqItems live(nullptr);
        // The list being read into holds a rule of its own and a cleared flag, so a lost rule, an
        // added one or a changed flag would each show in the snapshot.
        AddRule(&live, true, true, 1, 2);
        live.SetModified(false);
        const std::string before = VersionListSnapshot(live);
        EXPECT_FALSE(live.GetMaxMinEqLimitItemsFromXMLNode(node)) << c.what;
        EXPECT_EQ(VersionListSnapshot(live), before) << c.what;
    }
    // An empty node handle is answered with false, just as it is when writing.
    TVersionLimitMaxMinEqItems live(nullptr);
    EXPECT_FALSE(live.GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node()));
}
