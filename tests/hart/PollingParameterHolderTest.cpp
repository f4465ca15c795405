// The polling parameter table: its update rules, its XML form, and the read group the
// maker engine appends to a measurement batch.
#include "HartOstTestUtil.h"

#include "PollingParameterHolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hartenginetest;
using namespace hartosttest;

namespace {

// One row: the operation, the unit code handed to it, and the code and text the item must hold
// afterwards. The text handed over is "new" in every row.
struct TUnitCase
{
    const char *Op;
    int32_t Code;
    int32_t ExpectedCode;
    const char *ExpectedText;
};

// For an existing item a code of 0 or more replaces code and text, -1 leaves both alone, and the
// lower codes tried here replace the text but keep the code. So -2 on an item with 12 and "old"
// ends as 12 and "new".
TEST(PollingParamItems, UnitRulesOfTheAddAndUpdateOperations)
{
    const TUnitCase cases[] = {
        {"add", 5, 5, "new"},          {"add", -1, -1, "new"}, // AddNewItem sets both as given
        {"update", 7, 7, "new"},       {"update", -1, 12, "old"}, {"update", -2, 12, "new"},
        {"update", -9, 12, "new"},     {"unit", 0, 0, "new"},     {"unit", -1, 12, "old"},
        {"unit", -2, 12, "new"},
    };
    for (const TUnitCase &c : cases) {
        // A fresh table for each row, because number 4 is added every time and a duplicate number
        // would be refused.
        TPollingParamItems items;
        const QString op = QLatin1String(c.Op);
        if (op == QLatin1String("add")) {
            ASSERT_NE(items.AddNewItem(4, QStringLiteral("cap"), 1.5, c.Code, QStringLiteral("new"), 2), nullptr);
        } else {
            // The item starts as invalid so that the last check of the loop shows the operation
            // itself making it valid.
            items.AddNewItem(4, 1.0, 12, QStringLiteral("old"), 2)->SetValidValue(false);
            // Both operations share the unit rules, but UpdateItemUnit takes no value. The value
            // check below therefore expects 3.0 after one and the original 1.0 after the other.
            const bool ok = op == QLatin1String("update") ? items.UpdateItem(4, 3.0, c.Code, QStringLiteral("new"))
                                                          : items.UpdateItemUnit(4, c.Code, QStringLiteral("new"));
            ASSERT_TRUE(ok);
            EXPECT_EQ(items.FoundItem(4)->Value(), op == QLatin1String("update") ? 3.0 : 1.0);
        }
        const TPollingParamItem *item = items.FoundItem(4);
        EXPECT_EQ(item->ValueUnitCode(), c.ExpectedCode) << c.Op << " " << c.Code;
        EXPECT_EQ(item->ValueUnitStr(), QLatin1String(c.ExpectedText)) << c.Op << " " << c.Code;
        // Holds for the -1 rows too: an update that leaves the unit alone still makes the item
        // valid.
        EXPECT_TRUE(item->ValidValue());
    }
}

TEST(PollingParamItems, DuplicatesAndMissingNumbers)
{
    TPollingParamItems items;
    int added = 0, changed = 0;
    // The handlers are set before the first item goes in, so that both successful additions are
    // counted.
    items.SetOnItemAdd([&](QObject *, TPollingParamItem *) { ++added; });
    items.SetOnItemChanged([&](QObject *, TPollingParamItem *) { ++changed; });
    ASSERT_NE(items.AddNewItem(3, 1.0, 0, {}, -1), nullptr);
    // A number already in the table gives nullptr, and the first item keeps its value of 1.0.
    EXPECT_EQ(items.AddNewItem(3, 2.0, 0, {}, -1), nullptr);
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(items.GetValue(3), 1.0f);
    // An update of an unknown number fails as long as adding at update is off. After the switch
    // below the same number is appended with the value and unit given.
    EXPECT_FALSE(items.UpdateItem(8, 1.0, 0, {}));
    items.SetAddNewItemAtUpdate(true);
    EXPECT_TRUE(items.UpdateItem(8, 4.0, 0, QStringLiteral("m")));
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items.GetValueUnitStr(8), QStringLiteral("m"));
    // One addition by AddNewItem and one by UpdateItem; the refused duplicate and the failed
    // update raise no event.
    EXPECT_EQ(added, 2);
    // Checked as a lower bound, so an operation may notify more than once.
    EXPECT_GE(changed, 2);
    EXPECT_TRUE(items.GetModified());
}

TEST(PollingParameterHolder, XmlRoundTrip)
{
    TPollingParameterHolder holder;
    TPollingParamItems *t = holder.PollingParameterTable();
    // The quotes and angle brackets have to be escaped in the attribute and come back unchanged.
    t->AddNewItem(12, QStringLiteral("Echo \"amp\" <dB>"), 0.125, 32, QStringLiteral("dB"), 1);
    t->AddNewItem(77, QStringLiteral("Total"), -1234567.5, 0, QString(), -1);
    // The document owns the nodes; root is just a handle into it and is valid while the document
    // lives.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Device");
    ASSERT_TRUE(holder.AddParametersToXMLNode(root, QStringLiteral("PollingParameters")));
    EXPECT_STREQ(root.child("PollingParameters").attribute("RecordCount").value(), "2");
    EXPECT_STREQ(root.child("PollingParameters").child("Item").attribute("Value").value(), "0.125");

    TPollingParameterHolder loaded;
    // Switched on so that the check near the end can show that loading leaves it off.
    loaded.PollingParameterTable()->SetAddNewItemAtUpdate(true);
    // With a null target the items go into the holder's own table.
    ASSERT_TRUE(loaded.GetParametersFromXMLNode(root, nullptr, QStringLiteral("PollingParameters")));
    EXPECT_EQ(loaded.LastLoadedPNum(), 2);
    const TPollingParamItems *l = loaded.PollingParameterTable();
    ASSERT_EQ(l->Count(), 2);
    EXPECT_EQ(l->GetItem(0)->CaptionName(), QStringLiteral("Echo \"amp\" <dB>"));
    EXPECT_EQ(l->GetItem(0)->ValueUnitCode(), 32);
    EXPECT_EQ(l->GetItem(0)->GroupID(), 1);
    EXPECT_EQ(l->GetItem(1)->Value(), -1234567.5);
    EXPECT_FALSE(l->AddNewItemAtUpdate());
    // A node name that is not there is reported as a failure.
    EXPECT_FALSE(loaded.GetParametersFromXMLNode(root, nullptr, QStringLiteral("Other")));
}

// Values beyond fifteen significant digits come back exactly.
TEST(PollingParameterHolder, EveryDoubleSurvivesTheNode)
{
    // 0.1 and 1/3 have no finite binary form, the first value needs sixteen digits, and the last
    // two are the smallest normal magnitude and the largest finite double. Seventeen significant
    // digits are enough to bring any finite double back.
    const double values[] = {372205023005762.5, 0.1, 1.0 / 3.0, -2.2250738585072014e-308, 1.7976931348623157e308};
    TPollingParameterHolder holder;
    // The numbers run from 0 upward because the table refuses duplicates.
    int32_t number = 0;
    for (double v : values)
        holder.PollingParameterTable()->AddNewItem(number++, QStringLiteral("v"), v, 0, QString(), 0);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Device");
    ASSERT_TRUE(holder.AddParametersToXMLNode(root, QStringLiteral("PollingParameters")));
    TPollingParameterHolder loaded;
    ASSERT_TRUE(loaded.GetParametersFromXMLNode(root, nullptr, QStringLiteral("PollingParameters")));
    // Stops here on a wrong count, before the loop asks for rows that may not exist.
    ASSERT_EQ(loaded.PollingParameterTable()->Count(), int32_t(std::size(values)));
    for (int32_t i = 0; i < int32_t(std::size(values)); ++i)
        EXPECT_EQ(loaded.PollingParameterTable()->GetItem(i)->Value(), values[i]) << i;
}

TEST(PollingParameterHolder, ACountMismatchLeavesTheTargetAndAnUnreadableAttributeSkipsItsItem)
{
    pugi::xml_document doc;
    // Three Item nodes and one node of another name. The value "2,5" is no readable number, so two
    // items remain, and a RecordCount of 3 does not match them.
    ASSERT_TRUE(doc.load_string(R"(<Device><PollingParameters RecordCount="3">
        <Item PID="1" CaptionName="a" Value="1.5" Unit="m" UnitCode="45" Group="0"/>
        <Item PID="2" CaptionName="b" Value="2,5" Unit="m" UnitCode="45" Group="0"/>
        <Other PID="3"/>
        <Item PID="4" CaptionName="c" Value="4" Unit="" UnitCode="0" Group="-1"/>
        </PollingParameters></Device>)"));
    TPollingParameterHolder holder;
    // This item marks the holder's own table: it must still be there after the failed load.
    holder.PollingParameterTable()->AddNewItem(9, 9.0, 0, {}, -1);
    EXPECT_FALSE(holder.GetParametersFromXMLNode(doc.child("Device"), nullptr, QStringLiteral("PollingParameters")));
    // -1 is the result after a failed load, as opposed to a count of zero or more.
    EXPECT_EQ(holder.LastLoadedPNum(), -1);
    ASSERT_EQ(holder.PollingParameterTable()->Count(), 1);
    EXPECT_EQ(holder.PollingParameterTable()->GetItem(0)->NumberID(), 9);
    // Two is the number of readable items, so the same node now loads, this time into a target
    // given by the caller.
    doc.child("Device").child("PollingParameters").attribute("RecordCount").set_value(2);
    TPollingParamItems target;
    ASSERT_TRUE(holder.GetParametersFromXMLNode(doc.child("Device"), &target, QStringLiteral("PollingParameters")));
    ASSERT_EQ(target.Count(), 2);
    // The items keep the order of the nodes. With number 2 skipped, number 4 moves up to index 1.
    EXPECT_EQ(target.GetItem(1)->NumberID(), 4);
    // Without a RecordCount there is nothing to compare with, so the load fails and the two items
    // loaded before stay in the target.
    doc.child("Device").child("PollingParameters").remove_attribute("RecordCount");
    EXPECT_FALSE(holder.GetParametersFromXMLNode(doc.child("Device"), &target, QStringLiteral("PollingParameters")));
    EXPECT_EQ(target.Count(), 2);
}

// The read group walked as polling walks it: a lost reply does not end the walk.
struct PollingParamRead : public ::testing::Test
{
    TOstInProcessDevice Device{OstSimDevice({{3, 1.25}, {7, 2.5}, {9, 9.5}})};
    std::unique_ptr<THART_OstGeneric> E = OstEngine();
    // Number of the parameter whose reply is dropped. The walks in these tests never request 255,
    // so by default no reply is lost.
    uint8_t LostParam = 255;

    // Rebuilds the read group and walks it once, then returns the requests sent, in the form
    // "131/3" for command 131 and parameter 3.
    QStringList Walk()
    {
        E->ClearBatchList();
        E->AddBatchTo_ReadPollingParametersIfEnabledRead();
        // Cleared before the walk so that the list returned holds the requests of this cycle
        // alone.
        Device.Requests.clear();
        WalkBatch(*E, [this](THART_Generic &e) {
            THARTFrame r;
            ParseHARTFrame(e.GetOutgoingFrame(), r);
            // The test for empty data has to come before the access to its first byte, which
            // carries the parameter number.
            if (r.Command == 131 && !r.Data.isEmpty() && uint8_t(r.Data[0]) == LostParam) {
                // The lost request was still sent, so it is recorded here by hand; the device does
                // not see it.
                Device.Requests.push_back(r);
                return cerr_OK; // no reply processed; the walk goes on as polling does
            }
            return Device(e);
        });
        return Device.Sent();
    }
    TPollingParamItem *Item(int32_t n) { return E->PollingParameterHolder()->PollingParameterTable()->FoundItem(n); }
};

TEST_F(PollingParamRead, NoStepsWithoutUplDwnlAndNothingReadWhenNothingIsChecked)
{
    TPollingParamItems *t = E->PollingParameterHolder()->PollingParameterTable();
    t->AddNewItem(3, 0.0, 0, {}, -1);
    E->AddBatchTo_ReadPollingParameters();
    EXPECT_TRUE(E->BatchList().empty());
    // The two check marks act at different times. This one decides whether the steps enter the
    // batch; the one cleared on the next line decides, during the walk, whether an item is read.
    t->UplDwnlCheckedAll();
    t->UnCheckedAll();
    E->AddBatchTo_ReadPollingParameters();
    ASSERT_EQ(E->BatchList().size(), 5u); // start, read control, read, end, separator
    // With nothing to read, the start control jumps past the separator that closes the group, so
    // the walk below sends no request.
    EXPECT_EQ(E->PollingParamsRDStartControl(), hartbatch::bcJumpPastSeparator);
    EXPECT_TRUE(Walk().isEmpty());
    // The items are still marked for the group, so the empty batch below comes from this switch
    // alone.
    E->SetEnabledReadPollingParametersAtPolling(false);
    E->ClearBatchList();
    E->AddBatchTo_ReadPollingParametersIfEnabledRead();
    EXPECT_TRUE(E->BatchList().empty());
}

TEST_F(PollingParamRead, OnlyItemsReadInThisCycleBecomeValid)
{
    TPollingParamItems *t = E->PollingParameterHolder()->PollingParameterTable();
    // The items start invalid, so a valid one later on must have been read. 250 and -1 are in the
    // table to show that they are not requested.
    for (int32_t n : {3, 7, 9, 250, -1})
        t->AddNewItem(n, 0.0, 0, {}, -1)->SetValidValue(false);
    t->UplDwnlCheckedAll();
    Item(9)->SetChecked(false); // shown off: not read
    // Five items are in the table, but just 3 and 7 are asked for: 9 is unchecked, and 250 and -1
    // are passed over although their marks are like those of 3.
    ASSERT_EQ(Walk(), (QStringList{"131/3", "131/7"}));
    EXPECT_TRUE(Item(3)->ValidValue());
    EXPECT_EQ(Item(3)->Value(), 1.25);
    // The item was added with unit code 0, so 45 came with the reply.
    EXPECT_EQ(Item(3)->ValueUnitCode(), 45);
    EXPECT_FALSE(Item(3)->ValueUnitStr().isEmpty());
    EXPECT_TRUE(Item(7)->ValidValue());
    EXPECT_FALSE(Item(9)->ValidValue());
    EXPECT_FALSE(Item(250)->ValidValue());
    EXPECT_FALSE(Item(-1)->ValidValue());
    // Parameter 7's reply is lost in the next cycle: it is not valid, with no stale value.
    LostParam = 7;
    // Item 7 is still valid from the first walk. The read group has to take that mark away itself,
    // or the old 2.5 would pass for a value of this cycle.
    Walk();
    EXPECT_TRUE(Item(3)->ValidValue());
    EXPECT_FALSE(Item(7)->ValidValue());
}

} // namespace
