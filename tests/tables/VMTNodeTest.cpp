/*
 * Checks how a linearisation table is written to XML and read back, both as a single table node
 * and in the older whole-file layout. Most tests fill a holder's table, write it, and load the
 * result into a second holder, so that nothing can survive by staying in memory. The others feed
 * hand-made nodes and look at the result code together with the table's content, because a failed
 * read may either keep the old rows or leave a partly loaded table.
 */
#include "VMTFilesTestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>

using vmtfiletest::TFilesFixture;

namespace {

// Three rows in metres and litres, the second edited after it was saved.
void FillNodeRows(TVMTableItems_V3 &aTable)
{
    aTable.AddNewItem(0, 1.0, QStringLiteral("m"), 45, 10.0, QStringLiteral("l"), 41, QString());
    aTable.AddNewItem(0, 2.0, QStringLiteral("m"), 45, 20.0, QStringLiteral("l"), 41, QString());
    aTable.AddNewItem(0, 3.5, QStringLiteral("m"), 45, 30.0, QStringLiteral("l"), 41, QString());
    // Changes only the current values of the second row: 2.5 and 25.0 now differ from the saved
    // 2.0 and 20.0, so a mix-up of the two shows in the round trip.
    aTable.UpdateItem(1, 1, 2.5, 25.0, QString());
    aTable.SetUserInputAndOutputValueUnit(QStringLiteral("cm"), 48, QStringLiteral("gal"), 40);
    // The saved size is set by hand, so the tests can tell it from the plain row count when a node
    // is written without saved data.
    aTable.SetSavedTableSize(3);
}

} // namespace

TEST(VMTNode, NothingToWriteLeavesTheNodeUntouched)
{
    auto holder = tabletest::NewVMTHolder();
    int saveEvents = 0;
    holder->SetOnSaveStart([&](QObject *) { ++saveEvents; });
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Table");
    EXPECT_FALSE(holder->GetValuesInXmlNode(node, false, true, true));
    holder->VMTable()->AddNewItem(1.0, 2.0, QString());
    // The table now has a row but no valid one, and with the first flag true that counts as
    // nothing to write.
    holder->VMTable()->GetItem(0)->SetValueOkValid(false);
    EXPECT_FALSE(holder->GetValuesInXmlNode(node, true, true, true));
    EXPECT_FALSE(node.first_attribute());
    EXPECT_FALSE(node.first_child());
    // The start event must not fire either, since a listener would otherwise see a save begin that
    // writes nothing.
    EXPECT_EQ(saveEvents, 0);
}

TEST(VMTNode, NodeRoundTripRestoresRowsSavedCopiesAndSavedSize)
{
    struct NodeCase
    {
        bool Saved;
        bool User;
    };
    // The flags switch the saved copies and the user units in the node. What was not written reads
    // back as zero: without saved copies the second row's saved input is 0.0 and not 2.0, and the
    // saved size is 0 and not 3.
    for (const NodeCase c : {NodeCase{true, true}, NodeCase{true, false}, NodeCase{false, false}}) {
        SCOPED_TRACE(testing::Message() << "saved " << c.Saved << " user " << c.User);
        auto source = tabletest::NewVMTHolder();
        FillNodeRows(*source->VMTable());
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("Table");
        ASSERT_TRUE(source->GetValuesInXmlNode(node, false, c.Saved, c.User));
        EXPECT_STREQ(node.attribute("InputUnit").value(), "m");
        EXPECT_STREQ(node.child("Item").attribute("InputValue").value(), "1");

        // A new holder, so each value checked below can only have come from the node.
        auto target = tabletest::NewVMTHolder();
        ASSERT_TRUE(target->LoadValuesFromXmlNode(node));
        TVMTableItems_V3 *t = target->VMTable();
        ASSERT_EQ(t->Count(), 3);
        EXPECT_EQ(t->GetItem(1)->InputValue(), 2.5);
        EXPECT_EQ(t->GetItem(1)->SavedInputValue(), c.Saved ? 2.0 : 0.0);
        EXPECT_EQ(t->GetItem(2)->InputUnitCode(), 45);
        EXPECT_EQ(t->GetSavedTableSize(), c.Saved ? 3 : 0);
        EXPECT_EQ(t->UserInputValueUnitCode(), c.User ? 48 : 0);
    }
}

TEST(VMTNode, NodeReadRefusesOrStopsAsItShould)
{
    auto holder = tabletest::NewVMTHolder();
    holder->VMTable()->AddNewItem(9.0, 9.0, QString());
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("Table");
    node.append_attribute("InputUnit") = "m";
    node.append_attribute("OutputUnit") = "l";
    // Without a count the read stops before the table is cleared, so the row with 9.0 is still
    // there.
    EXPECT_FALSE(holder->LoadValuesFromXmlNode(node)); // no Record_Number
    EXPECT_EQ(holder->VMTable()->GetItem(0)->InputValue(), 9.0);
    node.append_attribute("Record_Number") = 2;
    pugi::xml_node item = node.append_child("Item");
    item.append_attribute("ID") = 1;
    item.append_attribute("InputValue") = "1,5";
    node.append_child("Other");
    // Two rows are announced but the second child has another name. The read fails, yet the first
    // row has already replaced the old one, so after false the table may hold a part of the node.
    EXPECT_FALSE(holder->LoadValuesFromXmlNode(node)); // the second child is no item
    ASSERT_EQ(holder->VMTable()->Count(), 1);
    EXPECT_EQ(holder->VMTable()->GetItem(0)->InputValue(), 1.5); // ',' read too
}

TEST(VMTNode, OlderLayoutWritesCommasAndReadsBack)
{
    // The fixture is set to a decimal point on purpose: the older layout must write commas
    // whatever that setting is.
    TFilesFixture f(QLatin1Char('.'));
    FillNodeRows(*f.Table());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The writer has to discard this text and start at the beginning; otherwise the buffer would
    // not parse as XML below.
    buffer.write("stale content that must go");
    int lastProgress = 0;
    f.Holder->SetOnSaveProgress([&](QObject *, int32_t, int32_t aPoz) { lastProgress = aPoz; });
    // The result is the number of rows written, and the last progress position has to reach the
    // same number.
    ASSERT_EQ(f.Holder->SaveVMTToStreamOld(&buffer, 12, QStringLiteral("Transmitter")), 3);
    EXPECT_EQ(lastProgress, 3);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(buffer.data().constData(), size_t(buffer.data().size())));
    const pugi::xml_node root = doc.child("VMT_Settings_File");
    EXPECT_STREQ(root.child("Header").child("LocalSettings").attribute("DecimalSeparator").value(), ",");
    // In this layout the IDs count from 0 in row order, so the loop also proves that there are no
    // gaps.
    int id = 0;
    for (pugi::xml_node item = root.child("VMT_Data").child("Item"); item; item = item.next_sibling(), ++id) {
        EXPECT_EQ(item.attribute("ID").as_int(), id);
    }
    EXPECT_EQ(id, 3);
    EXPECT_STREQ(root.child("VMT_Data").child("Item").next_sibling().attribute("InputValue").value(), "2,5");

    auto target = tabletest::NewVMTHolder();
    EXPECT_EQ(target->LoadValuesFromXmlNodeOld(root), 3);
    EXPECT_EQ(target->VMTable()->GetItem(1)->InputValue(), 2.5);
    EXPECT_EQ(target->VMTable()->InputValueUnitCode(), 45);

    // Through the file writer and the file reader.
    ASSERT_EQ(f.Holder->SaveVMTToFileOld(QStringLiteral("old.lin"), f.Path(QStringLiteral("sub")), 12,
                                         QStringLiteral("Transmitter"), false),
              3);
    EXPECT_EQ(target->LoadVMTFromFileOld(f.Path(QStringLiteral("sub/old.lin"))), 3);
    // The older layout carries no checksum: the file reader takes it as it is, its check on.
    TFilesFixture reader;
    // Asserted first, because the load below would prove nothing about the missing checksum if the
    // check were off.
    ASSERT_TRUE(reader.Saver.SaveAndLoadSettings()->CRCCheckSumOn());
    ASSERT_EQ(reader.Saver.LoadFromFile(f.Path(QStringLiteral("sub/old.lin"))), 3);
    EXPECT_EQ(reader.Table()->GetItem(2)->InputValue(), 3.5);
}

TEST(VMTNode, OlderLayoutReadReportsHowFarItCame)
{
    auto holder = tabletest::NewVMTHolder();
    holder->VMTable()->AddNewItem(9.0, 9.0, QString());
    struct OldCase
    {
        const char *Xml;
        int32_t Result;
    };
    // The negative result tells which part was missing: -1 without a header, -4 without the record
    // count, and -12 when the data node is absent or has no items.
    const OldCase cases[] = {
        {"<VMT_Settings_File/>", -1},
        {"<VMT_Settings_File><Header/></VMT_Settings_File>", -4},
        {"<VMT_Settings_File><Header><Record_Number>2</Record_Number></Header></VMT_Settings_File>", -12},
        {"<VMT_Settings_File><Header><Record_Number>2</Record_Number></Header><VMT_Data/></VMT_Settings_File>", -12},
    };
    for (const OldCase &c : cases) {
        SCOPED_TRACE(c.Xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.Xml));
        EXPECT_EQ(holder->LoadValuesFromXmlNodeOld(doc.child("VMT_Settings_File")), c.Result);
        // The same holder serves every case, so this also shows that none of these failures clears
        // the table.
        EXPECT_EQ(holder->VMTable()->GetItem(0)->InputValue(), 9.0);
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<VMT_Settings_File><Header><Record_Number>2</Record_Number></Header><VMT_Data>"
                                "<Item ID=\"0\" InputValue=\"1\"/><Item/></VMT_Data></VMT_Settings_File>"));
    // The second item has no attributes and ends the read with -200, but the first is already
    // stored. Unlike the cases above, the old row is gone.
    EXPECT_EQ(holder->LoadValuesFromXmlNodeOld(doc.child("VMT_Settings_File")), -200);
    EXPECT_EQ(holder->VMTable()->Count(), 1);
    EXPECT_EQ(holder->VMTable()->GetItem(0)->InputUnitCode(), 0); // a missing code reads as 0
}
