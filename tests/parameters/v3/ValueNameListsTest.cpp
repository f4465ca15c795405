/*
 * Exercises the value name tables: a table holds numbered holders, each holder carries one list,
 * and each list holds entries with a caption, a value and a code. AddList and AddEntry build such
 * tables, and NameListSnapshot turns a table into text, so copying, XML writing and XML reading
 * are checked by comparing two strings. The selection by group is a second view of the same
 * holders that the table brings up to date when asked for it, so the tests fetch it afresh, except
 * where they look at an entry left over from before a deletion.
 */
#include "ValueNameLists.h"

#include "Exceptions.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

using partest::Xml;

namespace {

// The setters run after Add, so the entry keeps the number Add gave it. Tests that count changes
// install their handler only after calling this.
TValueNameListItem *AddEntry(TValueNameList *list, const QString &caption, double value, int32_t code)
{
    TValueNameListItem *e = list->Add();
    e->SetCaption(caption);
    e->SetValue(value);
    e->SetCode(code);
    return e;
}

// Entry i gets the caption with i appended, the value i * 1.5 and the code 100 + i: "metric" with
// 3 entries gives metric0/0/100, metric1/1.5/101 and metric2/3/102. The group is set after Add, so
// the holder is already in the table when its list gets its group.
TValueNameListsItem *AddList(TValueNameLists *table, const QString &caption, int32_t group, int entries)
{
    TValueNameListsItem *holder = table->Add();
    holder->ValueNameList()->SetCaption(caption);
    holder->ValueNameList()->SetGroupID(group);
    for (int i = 0; i < entries; ++i)
        AddEntry(holder->ValueNameList(), caption + QString::number(i), i * 1.5, 100 + i);
    return holder;
}

// Renders what must survive a copy or an XML round trip; SpecTag is not part of it. A list line
// reads "0 [metric] g2: 0/metric0/0/100 1/metric1/1.5/101", numbers first, so a changed NoIndex
// shows up even when the order is the same.
std::string NameListSnapshot(TValueNameLists &table)
{
    QString s = QStringLiteral("sel%1\n").arg(table.SelectedGroupID());
    for (int32_t i = 0; i < table.Count(); ++i) {
        const TValueNameListsItem *holder = table.GetItem(i);
        const TValueNameList *list = holder->ValueNameList();
        s += QStringLiteral("%1 [%2] g%3:").arg(holder->NoIndex()).arg(list->Caption()).arg(list->GroupID());
        for (int32_t j = 0; j < list->Count(); ++j) {
            const TValueNameListItem *e = list->GetItem(j);
            // Seventeen significant digits tell any two different doubles apart, so a value that
            // lost its last bit on the way changes the text.
            s += QStringLiteral(" %1/%2/%3/%4").arg(e->NoIndex()).arg(e->Caption()).arg(e->Value(), 0, 'g', 17).arg(e->Code());
        }
        s += QLatin1Char('\n');
    }
    // The selected captions are listed too, so two tables with equal lists but a different
    // selection do not compare equal.
    TSelectedGroupsListsItems *selected = table.SelectedGroupListsItems();
    for (int32_t i = 0; i < selected->Count(); ++i)
        s += QStringLiteral("selected %1\n").arg(selected->GetItem(i)->ValueNameList()->Caption());
    return s.toStdString();
}

} // namespace

TEST(ValueNameLists, LookupsAnswerTheFirstExactMatch)
{
    TValueNameList list(nullptr);
    // The third entry repeats this caption and code, so comparing pointers shows that the earlier
    // entry wins.
    TValueNameListItem *two = AddEntry(&list, QStringLiteral("Two"), 2, 45);
    AddEntry(&list, QStringLiteral("Almost two"), 2.0000001, 46);
    AddEntry(&list, QStringLiteral("Two"), 3, 45);
    EXPECT_EQ(list.GetItemByValue(2.0), two);
    // There is no tolerance: a difference of 0.00000001 is already a miss, and the nearby
    // 2.0000001 entry is not taken instead.
    EXPECT_EQ(list.GetItemByValue(2.00000001), nullptr);
    EXPECT_EQ(list.GetItemByCaption(QStringLiteral("Two")), two);
    EXPECT_EQ(list.GetItemByCaption(QStringLiteral("two")), nullptr);
    EXPECT_EQ(list.GetItemByCodeValue(45), two);
    EXPECT_EQ(list.GetItemByCodeValue(47), nullptr);
    // Three entries take the positions 0 to 2, so 3 is the first one past the end. Positions
    // outside the range answer null on both sides.
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(ValueNameLists, AddNumbersEntriesByTheirPosition)
{
    TValueNameList list(nullptr);
    list.Add();
    list.Add();
    // A number set by hand does not steer the next Add, which uses the count before adding: 3, not
    // 5 + 1.
    list.Add()->SetNoIndex(5);
    EXPECT_EQ(list.Add()->NoIndex(), 3);
    EXPECT_EQ(list.Insert(0)->NoIndex(), 0); // the collection's insertion numbers nothing
    // The insertion moved the entry numbered 3 to position 4, and its display name still says 3,
    // so the name follows NoIndex and not the position.
    EXPECT_EQ(list.GetItem(4)->GetDisplayName(), QStringLiteral("VNItem_3"));

    TValueNameLists table(nullptr);
    table.Add();
    EXPECT_EQ(table.Add()->NoIndex(), 1);
    EXPECT_EQ(table.GetItem(1)->GetDisplayName(), QStringLiteral("VNLS_Item1"));
}

TEST(ValueNameLists, ChangesReachOnChangedButSpecTagStaysSilent)
{
    TValueNameList list(nullptr);
    TValueNameListItem *e = AddEntry(&list, QStringLiteral("A"), 1, 1);
    AddEntry(&list, QStringLiteral("B"), 2, 2);
    int changes = 0;
    // Installed after the entries are in, so the count starts at 0 for the changes below. The
    // sender is the list even when one of its entries changed.
    list.SetOnChanged([&](QObject *sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    });
    // Setting what is already there is no change, and a new list is already in group 0.
    e->SetCaption(QStringLiteral("A"));
    e->SetValue(1);
    list.SetGroupID(0);
    EXPECT_EQ(changes, 0);
    // One change in an entry and one in the list itself make the two reports.
    e->SetCode(9);
    list.SetCaption(QStringLiteral("Modes"));
    EXPECT_EQ(changes, 2);
    list.SetAllItemSpecTagValueTo(true);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(list.GetItem(1)->SpecTag());
}

TEST(ValueNameLists, GroupSelectionFollowsHoldersAddedAndDeleted)
{
    TValueNameLists table(nullptr);
    AddList(&table, QStringLiteral("a"), 3, 0);
    AddList(&table, QStringLiteral("b"), 1, 0);
    AddList(&table, QStringLiteral("c"), 3, 0);
    // Asks the table for the selection on every call, which lets it rebuild the view after holders
    // came or went.
    auto captions = [&] {
        QStringList out;
        TSelectedGroupsListsItems *selected = table.SelectedGroupListsItems();
        for (int32_t i = 0; i < selected->Count(); ++i)
            out << selected->GetItem(i)->ValueNameList()->Caption();
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(captions(), QString()); // group 0 holds none
    table.SetSelectedGroupID(3);
    EXPECT_EQ(captions(), QStringLiteral("a,c"));
    // No list here is in group -1, so the selection empties and can be filled again by selecting
    // 3.
    table.SetSelectedGroupID(-1);
    EXPECT_EQ(captions(), QString());
    table.SetSelectedGroupID(3);
    table.Delete(0);
    EXPECT_EQ(captions(), QStringLiteral("c"));
    AddList(&table, QStringLiteral("d"), 3, 0);
    EXPECT_EQ(captions(), QStringLiteral("c,d"));
    // A list's own group change waits for the next selection or holder change.
    table.GetItem(1)->ValueNameList()->SetGroupID(1);
    // After the deletion the table holds b, c and d, so position 1 was c. It has left group 3 but
    // is still shown.
    EXPECT_EQ(captions(), QStringLiteral("c,d"));
    // A new selection looks at the groups again: b was in group 1 from the start and c has joined
    // it.
    table.SetSelectedGroupID(1);
    EXPECT_EQ(captions(), QStringLiteral("b,c"));

    // With a deleted and c moved, d is the first list left in group 3.
    EXPECT_EQ(table.GetValueNameListByGroupID(3)->Caption(), QStringLiteral("d"));
    EXPECT_EQ(table.GetValueNameListByGroupID(7), nullptr);
    EXPECT_EQ(table.AddFromOtherValueNameList(nullptr), nullptr);
    // The copy gets a holder and a list of its own, so later edits to c do not reach it.
    TValueNameListsItem *copy = table.AddFromOtherValueNameList(table.GetItem(1)->ValueNameList());
    EXPECT_EQ(copy->ValueNameList()->Caption(), QStringLiteral("c"));
    EXPECT_NE(copy->ValueNameList(), table.GetItem(1)->ValueNameList());
}

TEST(ValueNameLists, SelectedEntryForgetsAFreedHolder)
{
    TValueNameLists table(nullptr);
    TValueNameListsItem *holder = AddList(&table, QStringLiteral("a"), 0, 0);
    // A new table selects group 0, so the holder is in the view without a selection call. The
    // pointer is kept to look at the view again after the deletion.
    TSelectedGroupsListsItems *selected = table.SelectedGroupListsItems();
    ASSERT_EQ(selected->GetItem(0), holder);
    table.Delete(0);
    // Read without a rebuild: the entry no longer points at the freed holder.
    EXPECT_EQ(selected->GetItem(0), nullptr);
    // Asking the table again drops the emptied entry altogether.
    EXPECT_EQ(table.SelectedGroupListsItems()->Count(), 0);
}

TEST(ValueNameLists, AssignCopiesTablesAndRefusesOtherClasses)
{
    TValueNameLists source(nullptr);
    AddList(&source, QStringLiteral("metric"), 2, 3);
    AddList(&source, QStringLiteral("imperial"), 2, 2);
    source.SetSelectedGroupID(2);
    TValueNameLists dest(nullptr);
    // Content that must be gone afterwards; the snapshots would differ if Assign appended to it.
    AddList(&dest, QStringLiteral("old"), 0, 1);
    int changes = 0;
    dest.SetOnChanged([&](QObject *) { ++changes; });
    dest.Assign(&source);
    EXPECT_EQ(NameListSnapshot(dest), NameListSnapshot(source));
    // Replacing one list by two with five entries in all counts as a single change.
    EXPECT_EQ(changes, 1);

    TValueNameListItem entry;
    TValueNameListsItem holder;
    // Both classes have captionless numbers in common at most, so a copy between them throws
    // instead of taking over part of the data.
    EXPECT_THROW(entry.Assign(&holder), EConvertError);
    EXPECT_THROW(holder.Assign(&entry), EConvertError);
}

TEST(ValueNameLists, XmlRoundTripReproducesTheTable)
{
    TValueNameLists source(nullptr);
    AddList(&source, QStringLiteral("Modes <&>"), 3, 3);
    AddList(&source, QStringLiteral("Units"), 1, 3);
    // 0.3 has no exact binary form, which makes it a good probe for digits lost or added in the
    // text.
    source.GetItem(1)->ValueNameList()->GetItem(2)->SetValue(0.3);
    // The numbers 9 and 7 differ from the positions 2 and 0, so a reader that renumbers by
    // position would fail the comparison.
    source.GetItem(1)->ValueNameList()->GetItem(2)->SetNoIndex(9);
    source.GetItem(0)->SetNoIndex(7);
    source.SetSelectedGroupID(3);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ValueNameListsTable");
    ASSERT_TRUE(source.AddValueNameListsToXMLNode(root));
    EXPECT_EQ(std::string(root.attribute("SelectedGroupID").value()), "3");
    EXPECT_EQ(root.child("VNLTableItems").attribute("ItemsCount").as_int(), 2);
    // The last holder's last entry is the one set to 0.3. It must be written in its short form,
    // not as 0.29999999999999999.
    EXPECT_EQ(std::string(root.child("VNLTableItems").last_child().child("ValueNameList").child("VNLItems")
                              .last_child().attribute("Value").value()),
              "0.3");

    TValueNameLists read(nullptr);
    ASSERT_TRUE(read.GetValueNameListsFromXMLNode(root)) << Xml(root);
    EXPECT_EQ(NameListSnapshot(read), NameListSnapshot(source)) << Xml(root);
    EXPECT_FALSE(source.AddValueNameListsToXMLNode(pugi::xml_node()));
}

TEST(ValueNameLists, XmlReadingTakesAnyElementNamesAndMissingTexts)
{
    pugi::xml_document doc;
    // The counts are wrong on purpose (9 for two holders, 0 for one entry), the elements have
    // other names, the captions are absent and the second holder has no list element.
    ASSERT_TRUE(doc.load_string("<T SelectedGroupID=\"0\"><VNLTableItems ItemsCount=\"9\">"
                                "<Holder NoIndex=\"4\"><ValueNameList GroupID=\"0\"><VNLItems ItemsCount=\"0\">"
                                "<E NoIndex=\"2\" Value=\"1.5\" Code=\"8\"/></VNLItems></ValueNameList></Holder>"
                                "<Item NoIndex=\"5\"/></VNLTableItems></T>"));
    TValueNameLists table(nullptr);
    ASSERT_TRUE(table.GetValueNameListsFromXMLNode(doc.first_child()));
    // The elements present decide, not ItemsCount.
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetItem(0)->NoIndex(), 4);
    const TValueNameListItem *e = table.GetItem(0)->ValueNameList()->GetItem(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption(), QString());
    EXPECT_EQ(e->Value(), 1.5);
    EXPECT_EQ(e->Code(), 8);
    EXPECT_EQ(table.GetItem(1)->ValueNameList()->Count(), 0);
    // The holder without a list element still gets an empty list in group 0, so both holders are
    // selected.
    EXPECT_EQ(table.SelectedGroupListsItems()->Count(), 2);
}

TEST(ValueNameLists, MalformedNodesAreRefusedAndChangeNothing)
{
    using Edit = std::function<void(pugi::xml_node)>;
    // Finds the first entry of the first holder. A step that finds nothing gives an empty pugixml
    // node, on which the next step is harmless.
    auto firstEntry = [](pugi::xml_node n) {
        return n.child("VNLTableItems").child("Item").child("ValueNameList").child("VNLItems").child("Item");
    };
    struct Case { const char *what; Edit edit; };
    const Case cases[] = {
        {"no table element", [](pugi::xml_node n) { n.remove_child("VNLTableItems"); }},
        {"selected group missing", [](pugi::xml_node n) { n.remove_attribute("SelectedGroupID"); }},
        {"holder number not a number",
         [](pugi::xml_node n) { n.child("VNLTableItems").child("Item").attribute("NoIndex").set_value("x"); }},
        {"group id not a number",
         [](pugi::xml_node n) {
             // A number, but not a whole one, so it does not pass as a group.
             n.child("VNLTableItems").child("Item").child("ValueNameList").attribute("GroupID").set_value("1.5");
         }},
        {"entry value not a number", [&](pugi::xml_node n) { firstEntry(n).attribute("Value").set_value("one"); }},
        {"entry code missing", [&](pugi::xml_node n) { firstEntry(n).remove_attribute("Code"); }},
    };
    for (const Case &c : cases) {
        TValueNameLists source(nullptr);
        AddList(&source, QStringLiteral("src"), 1, 2);
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("ValueNameListsTable");
        // Each case starts from a tree the table wrote itself and then spoils one thing, so a
        // refusal can only come from that edit.
        ASSERT_TRUE(source.AddValueNameListsToXMLNode(root));
        c.edit(root);
        TValueNameLists live(nullptr);
        // The target has content of its own, so a reader that cleared or filled it before finding
        // the error would change the snapshot.
        AddList(&live, QStringLiteral("live"), 0, 1);
        const std::string before = NameListSnapshot(live);
        EXPECT_FALSE(live.GetValueNameListsFromXMLNode(root)) << c.what;
        EXPECT_EQ(NameListSnapshot(live), before) << c.what;
    }
    TValueNameLists live(nullptr);
    EXPECT_FALSE(live.GetValueNameListsFromXMLNode(pugi::xml_node()));
}
