/*
 * Tests the table of maker-specific units for one device: its entry list, its lookups and its XML
 * form in streams and files. The entry list applies a duplicate rule and a size limit to
 * additions, and the table adds maker id, type id and caption around it. Most copy and load tests
 * compare a text snapshot of the whole table, so a lost or half-applied change shows up as a
 * difference. Loading is all or nothing: it returns the number of entries, or 0 with the old
 * content kept.
 */
#include "ManufacturerUnitTable.h"
#include "TestUtil.h"
#include "ParametersTestUtil.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <sstream>

namespace {

// Everything a table holds, as one comparable text.
std::string UnitTableSnapshot(const THMSUnitCodeTableOneDevice &table)
{
    // The ids, caption, size limit and duplicate rule go in ahead of the entries, so a failed load
    // that had already changed one of them is caught even when the entries are still the same.
    const THMSUnitCodeTableItem *t = table.UnitCodeTable();
    QString s = QStringLiteral("%1/%2/%3/max%4/dup%5:")
                    .arg(t->DevManufactoryID())
                    .arg(t->DevTypeID())
                    .arg(t->Caption())
                    .arg(t->TableItems()->MaxItemsNum())
                    .arg(int(t->TableItems()->Duplicates()));
    for (int32_t i = 0; i < t->TableItems()->Count(); ++i) {
        const THMSUnitCodeTItem *e = t->TableItems()->GetItem(i);
        // The three texts are filled in by one arg call, so a text that itself contains something
        // like %3 is not taken for a placeholder.
        s += QStringLiteral("[%1|%2|%3|%4]").arg(e->UnitCode()).arg(e->UnitStr(), e->LongName(), e->Description());
    }
    return s.toStdString();
}

// Saves to memory and returns the bytes; SaveToStream reports success as 1. The returned array
// shares or copies the data, so it stays valid after the local buffer is gone.
QByteArray Save(THMSUnitCodeTableOneDevice &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(table.SaveToStream(&buffer), 1);
    return buffer.data();
}

int32_t Load(THMSUnitCodeTableOneDevice &table, const QByteArray &bytes)
{
    QBuffer buffer;
    // The data has to be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return table.LoadFromStream(&buffer);
}

// Parses the bytes, lets the callback change the document and returns it as new bytes. The input
// is left as it was, so one good document can serve as the source for many broken ones.
QByteArray Edit(const QByteArray &bytes, const std::function<void(pugi::xml_document &)> &edit)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    edit(doc);
    std::ostringstream out;
    doc.save(out);
    return QByteArray::fromStdString(out.str());
}

// The entry list node in a saved document. pugixml gives a null node when a step of the path does
// not exist, and the result is a handle into doc, so it must not be used after doc is gone.
pugi::xml_node TItems(pugi::xml_document &doc)
{
    return doc.child("Manufacturer_Specific_Unit_CODE_Table_Data_Block").child("UnitCodeTableData").child("TItems");
}

} // namespace

TEST(ManufacturerUnitTable, DefaultTableHoldsTheMakerUnits)
{
    TOstDefHMSUnitCodeTableOneDevice table;
    // Reads as maker 151, type 0, empty caption, limit 10 and duplicate rule 0, then code, unit
    // text, long name and description of each entry. The last two are empty in the default table.
    EXPECT_EQ(UnitTableSnapshot(table), "151/0//max10/dup0:[240|liter/day||][241|kg/m3||][242|msec||]"
                               "[243|ft/hour||][244|dB||][245|m/s2||][246|ft/s2||]");
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(table.UnitCodeTable()->TableItems()->GetItem(i)->UnitClassType(), hvucType_ManufacturerSpecific);
    }
    // Codes 240 to 246 are taken, so 247 is the lowest one left.
    EXPECT_EQ(table.UnitCodeTable()->TableItems()->GetNextFreeUnitCode(), 247);
}

TEST(ManufacturerUnitTable, DuplicateRuleDecidesWhetherAUsedCodeIsAdded)
{
    struct Case { TDuplicates rule; bool added; };
    for (const Case c : {Case{dupIgnore, false}, Case{dupError, false}, Case{dupAccept, true}}) {
        // A new list per rule, so that the first 241 is accepted each time and only the second one
        // depends on the rule.
        THMSUnitCodeTItems items;
        items.SetDuplicates(c.rule);
        ASSERT_NE(items.AddNew(241, QStringLiteral("kg/m3"), QString(), QString()), nullptr);
        // dupIgnore and dupError behave alike here: both refuse by returning null, without
        // throwing. Under dupAccept the second entry is stored, but a lookup by code still finds
        // the first.
        THMSUnitCodeTItem *second = items.AddNew(241, QStringLiteral("other"), QString(), QString());
        EXPECT_EQ(second != nullptr, c.added) << int(c.rule);
        EXPECT_EQ(items.Count(), c.added ? 2 : 1);
        EXPECT_EQ(items.FindItemByUnitCode(241)->UnitStr(), QStringLiteral("kg/m3"));
    }
}

TEST(ManufacturerUnitTable, SizeLimitRefusesTheEleventhEntryUnlessUnlimited)
{
    THMSUnitCodeTItems items;
    // Ten entries use up both the default limit of 10 and the code range 240 to 249, which is why
    // the next free code is 0, meaning none.
    for (uint16_t code = 240; code < 250; ++code) {
        ASSERT_NE(items.AddNew(code, QString(), QString(), QString()), nullptr);
    }
    EXPECT_EQ(items.GetNextFreeUnitCode(), 0);
    // 200 is not in use, so this refusal can only come from the limit. A limit of 0 removes it,
    // and the same call then succeeds as entry eleven.
    EXPECT_EQ(items.AddNew(200, QString(), QString(), QString()), nullptr);
    EXPECT_EQ(items.Count(), 10);
    items.SetMaxItemsNum(0);
    EXPECT_NE(items.AddNew(200, QString(), QString(), QString()), nullptr);
    EXPECT_EQ(items.Count(), 11);
}

TEST(ManufacturerUnitTable, NextFreeCodeIsTheLowestUnusedOf240To249)
{
    THMSUnitCodeTItems items;
    EXPECT_EQ(items.GetNextFreeUnitCode(), 240);
    items.AddNew(240, QString(), QString(), QString());
    // Leaves a gap at 241. The search must return that gap and not continue after the highest used
    // code, which would give 243.
    items.AddNew(242, QString(), QString(), QString());
    EXPECT_EQ(items.GetNextFreeUnitCode(), 241);
}

TEST(ManufacturerUnitTable, InsertNewPlacesTheEntryAndRefusesBadPositions)
{
    THMSUnitCodeTItems items;
    items.AddNew(240, QStringLiteral("a"), QString(), QString());
    items.AddNew(241, QStringLiteral("b"), QString(), QString());
    // Inserting at 0 moves the others back, so 241 is still the last entry.
    THMSUnitCodeTItem *item = items.InsertNew(0, 245, QStringLiteral("c"), QStringLiteral("long"), QStringLiteral("desc"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Index(), 0);
    EXPECT_EQ(item->LongName(), QStringLiteral("long"));
    EXPECT_EQ(item->Description(), QStringLiteral("desc"));
    EXPECT_EQ(items.LastItem()->UnitCode(), 241);
    // With three entries, position 4 lies beyond the end and -1 before the start. Both return null
    // and add nothing.
    EXPECT_EQ(items.InsertNew(4, 246, QString(), QString(), QString()), nullptr);
    EXPECT_EQ(items.InsertNew(-1, 246, QString(), QString(), QString()), nullptr);
    EXPECT_EQ(items.Count(), 3);
}

TEST(ManufacturerUnitTable, EntryAndTableNamesAndCodeLimit)
{
    THMSUnitCodeTItems items;
    THMSUnitCodeTItem *item = items.AddNew(241, QString(), QString(), QString());
    EXPECT_EQ(item->GetDisplayName(), QStringLiteral("UCItem_241"));
    // A code must fit in one byte: 256 is ignored and the old 241 stays, while 255 is still
    // accepted.
    item->SetUnitCode(256);
    EXPECT_EQ(item->UnitCode(), 241);
    item->SetUnitCode(255);
    EXPECT_EQ(item->UnitCode(), 255);

    THMSUnitCodeTableOneDevice table;
    table.UnitCodeTable()->SetDevManufactoryID(151);
    table.UnitCodeTable()->SetDevTypeID(7);
    EXPECT_EQ(table.UnitCodeTable()->GetDisplayName(), QStringLiteral("UCTableItem_MID: 151, TID: 7"));
    // A caption changes the form of the display name: it comes first, and the ids move into
    // brackets.
    table.UnitCodeTable()->SetCaption(QStringLiteral("Level"));
    EXPECT_EQ(table.UnitCodeTable()->GetDisplayName(), QStringLiteral("UCTableItem_Level (DMID: 151, DTID: 7)"));
}

TEST(ManufacturerUnitTable, ChangesNotifyOncePerOperation)
{
    THMSUnitCodeTItems items;
    int changes = 0;
    // The sender is the list itself, also when the change was made through one of its entries, as
    // SetUnitStr does below.
    items.SetOnChanged([&](QObject *sender) {
        EXPECT_EQ(sender, &items);
        ++changes;
    });
    items.AddNew(240, QStringLiteral("a"), QString(), QString());
    EXPECT_EQ(changes, 1);
    items.GetItem(0)->SetUnitStr(QStringLiteral("b"));
    EXPECT_EQ(changes, 2);
    items.GetItem(0)->SetUnitStr(QStringLiteral("b")); // equal value: nothing
    EXPECT_EQ(changes, 2);

    TOstDefHMSUnitCodeTableOneDevice source;
    changes = 0;
    // Assign replaces the whole content with seven entries but must report one change, not one per
    // entry. It also leaves the list's own handler in place, or nothing would be counted.
    items.Assign(source.UnitCodeTable()->TableItems());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(items.Count(), 7);
}

TEST(ManufacturerUnitTable, AssignCopiesRulesEntriesIdsAndCaption)
{
    TOstDefHMSUnitCodeTableOneDevice source;
    source.UnitCodeTable()->SetDevTypeID(9);
    source.UnitCodeTable()->SetCaption(QStringLiteral("cap"));
    source.UnitCodeTable()->TableItems()->SetMaxItemsNum(12);
    // Has to come before the next line, since the default rule would refuse a second 241. It also
    // puts a demand on the copy: adding the entries under the target's old rule would lose one of
    // them.
    source.UnitCodeTable()->TableItems()->SetDuplicates(dupAccept);
    source.UnitCodeTable()->TableItems()->AddNew(241, QStringLiteral("again"), QString(), QString());

    THMSUnitCodeTableOneDevice copy;
    // This entry must disappear. The copy ends with 7 + 1 = 8 entries; 9 would mean that Assign
    // appended to the old content.
    copy.UnitCodeTable()->TableItems()->AddNew(249, QStringLiteral("old"), QString(), QString());
    copy.Assign(&source);
    EXPECT_EQ(UnitTableSnapshot(copy), UnitTableSnapshot(source));
    EXPECT_EQ(copy.UnitCodeTable()->TableItems()->Count(), 8);
}

TEST(ManufacturerUnitTable, LookupsWithIdsAnswerOnlyForTheTablesOwnDevice)
{
    TOstDefHMSUnitCodeTableOneDevice table;
    QString text;
    EXPECT_TRUE(table.GetUnitStrByUnitCode(244, 151, 0, text));
    EXPECT_EQ(text, QStringLiteral("dB"));
    // Emptied first so that the next check shows a refused lookup writes no text. The type id 5
    // differs from the table's 0, and both ids have to match.
    text.clear();
    EXPECT_FALSE(table.GetUnitStrByUnitCode(244, 151, 5, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(table.FindItemByUnitCode(241, 150, 0), nullptr);
    EXPECT_NE(table.FindItemByUnitCode(241, 151, 0), nullptr);
    // The form without ids skips the device check and gives an empty string for a code that is not
    // in the table.
    EXPECT_EQ(table.GetUnitStrByUnitCode(243), QStringLiteral("ft/hour"));
    EXPECT_EQ(table.GetUnitStrByUnitCode(249), QString());

    QStringList lines;
    EXPECT_FALSE(table.GetAndFillUnitCodeListTo(&lines, true, QLatin1Char('='), false, 151, 1));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(table.GetAndFillUnitCodeListTo(&lines, false, QLatin1Char('='), false, 151, 0));
    EXPECT_EQ(lines.first(), QStringLiteral("liter/day(Code: 240)"));
    // The defaults use the '=' form and do not clear, so these 7 lines follow the 7 already there,
    // which makes 14.
    EXPECT_TRUE(table.GetAndFillUnitCodeListTo(&lines));
    EXPECT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.last(), QStringLiteral("ft/s2=246"));
}

TEST(ManufacturerUnitTable, EntryListXmlHasTheFixedAttributeLayout)
{
    THMSUnitCodeTItems items;
    // Chosen because it is saved as the number 2, which differs from the default 0 and so shows
    // that the rule in force is written.
    items.SetDuplicates(dupError);
    items.AddNew(241, QStringLiteral("kg/m3"), QStringLiteral("kilogram per cubic metre"), QStringLiteral("a & b"));
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("TItems");
    ASSERT_TRUE(items.GetValuesInXmlNode(node));
    // Compared as one string, so the order of the attributes counts as well as their values. ID is
    // the position in the list, and the '&' in the description is escaped.
    EXPECT_EQ(partest::Xml(node), "<TItems MaxItemsNum=\"10\" Duplicates=\"2\" Record_Number=\"1\">"
                                  "<Item ID=\"0\" UnitCode=\"241\" UnitCodeStr=\"kg/m3\" "
                                  "UnitLongName=\"kilogram per cubic metre\""
                                  " UnitDescriptor=\"a &amp; b\" UnitClassType=\"19\"/></TItems>");

    THMSUnitCodeTItems empty;
    pugi::xml_node emptyNode = doc.append_child("TItems");
    EXPECT_TRUE(empty.GetValuesInXmlNode(emptyNode));
    EXPECT_STREQ(emptyNode.attribute("Record_Number").value(), "0");
    // A null node cannot take any content, so the call must report failure.
    EXPECT_FALSE(items.GetValuesInXmlNode(pugi::xml_node()));
}

TEST(ManufacturerUnitTable, EntryListRefusesUnreadableAttributesWithoutChange)
{
    TOstDefHMSUnitCodeTableOneDevice table;
    THMSUnitCodeTItems *items = table.UnitCodeTable()->TableItems();
    const std::string before = UnitTableSnapshot(table);
    // One attribute is wrong in each: the limit is missing, then not a number, the duplicate rule
    // lies outside 0 to 2, and the record count is negative. All are otherwise valid empty lists,
    // so accepting one would wipe the entries and change the snapshot.
    for (const char *xml : {"<TItems Duplicates='0' Record_Number='0'/>", "<TItems MaxItemsNum='x' Duplicates='0' Record_Number='0'/>",
                            "<TItems MaxItemsNum='10' Duplicates='5' Record_Number='0'/>",
                            "<TItems MaxItemsNum='10' Duplicates='0' Record_Number='-1'/>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        EXPECT_FALSE(items->LoadValuesFromXmlNode(doc.first_child())) << xml;
        EXPECT_EQ(UnitTableSnapshot(table), before) << xml;
    }
}

TEST(ManufacturerUnitTable, StreamRoundTripKeepsIdsCaptionRulesAndEntries)
{
    TOstDefHMSUnitCodeTableOneDevice source;
    source.UnitCodeTable()->SetDevTypeID(5);
    // Has a non-ASCII letter and the characters XML must escape, so both the encoding and the
    // escaping have to survive the round trip.
    source.UnitCodeTable()->SetCaption(QStringLiteral("Füllstand <1> & \"2\""));
    source.UnitCodeTable()->TableItems()->SetMaxItemsNum(9);
    source.UnitCodeTable()->TableItems()->GetItem(6)->SetLongName(QStringLiteral("foot per second²"));
    source.UnitCodeTable()->TableItems()->GetItem(6)->SetDescription(QStringLiteral("acceleration"));
    const QByteArray bytes = Save(source);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    pugi::xml_node root = doc.child("Manufacturer_Specific_Unit_CODE_Table_Data_Block");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.child("Header").child_value("ModuleVersion"), "1.0.0");
    // Date and time come from the moment of saving, so only their shape can be checked. The hour
    // may have one digit.
    const QString date = QString::fromUtf8(root.child("Header").child("Creation").attribute("Date").value());
    const QString time = QString::fromUtf8(root.child("Header").child("Creation").attribute("Time").value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$")).match(date).hasMatch()) << date.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$")).match(time).hasMatch()) << time.toStdString();
    EXPECT_STREQ(root.child("UnitCodeTableData").child_value("DevManufactoryID"), "151");
    EXPECT_STREQ(root.child("UnitCodeTableData").child_value("DevTypeID"), "5");

    THMSUnitCodeTableOneDevice target;
    std::vector<std::pair<int32_t, int32_t>> progress;
    int32_t completed = -1;
    // Handlers are set before loading because both events fire during the load itself. Progress
    // comes as total and position, here once at 0 and once at 7, not for each entry.
    target.SetOnLoadProgressItems([&](QObject *, int32_t total, int32_t pos) { progress.emplace_back(total, pos); });
    target.SetOnLoadComplete([&](QObject *, int32_t n) { completed = n; });
    EXPECT_EQ(Load(target, bytes), 7);
    EXPECT_EQ(UnitTableSnapshot(target), UnitTableSnapshot(source));
    EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}, {7, 7}}));
    EXPECT_EQ(completed, 7);

    // Saving replaces whatever the stream held before.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Twice as long as the document, so that leftover bytes would follow the new XML and spoil it
    // if saving only overwrote the start. The write also leaves the position at the end, so saving
    // must not simply continue from there.
    buffer.write(QByteArray(bytes.size() * 2, 'x'));
    ASSERT_EQ(target.SaveToStream(&buffer), 1);
    THMSUnitCodeTableOneDevice again;
    EXPECT_EQ(Load(again, buffer.data()), 7);
    EXPECT_EQ(UnitTableSnapshot(again), UnitTableSnapshot(source));
}

TEST(ManufacturerUnitTable, MalformedDocumentIsRefusedAndLeavesTheTableUnchanged)
{
    TOstDefHMSUnitCodeTableOneDevice source;
    const QByteArray good = Save(source);

    struct Case { const char *name; QByteArray bytes; };
    // Each row but the last three makes one change to a valid document, so that a refusal can be
    // traced to that change. In the duplicate row the last entry, 246, becomes 240, which the
    // first entry already uses and rule 0 refuses; that one entry makes the whole load fail.
    const Case cases[] = {
        {"record number 7 with 6 items", Edit(good, [](auto &d) { TItems(d).remove_child(TItems(d).last_child()); })},
        {"record number unreadable", Edit(good, [](auto &d) { TItems(d).attribute("Record_Number").set_value("seven"); })},
        {"record number too small", Edit(good, [](auto &d) { TItems(d).attribute("Record_Number").set_value(6); })},
        {"max items missing", Edit(good, [](auto &d) { TItems(d).remove_attribute("MaxItemsNum"); })},
        {"max items below count", Edit(good, [](auto &d) { TItems(d).attribute("MaxItemsNum").set_value(3); })},
        {"duplicates out of range", Edit(good, [](auto &d) { TItems(d).attribute("Duplicates").set_value(3); })},
        {"foreign child", Edit(good, [](auto &d) { TItems(d).insert_child_before("Entry", TItems(d).last_child()); })},
        {"item without ID", Edit(good, [](auto &d) { TItems(d).first_child().remove_attribute("ID"); })},
        {"item ID not a number", Edit(good, [](auto &d) { TItems(d).first_child().attribute("ID").set_value("a"); })},
        {"unit code not a number", Edit(good, [](auto &d) { TItems(d).first_child().attribute("UnitCode").set_value("x1"); })},
        {"unit code out of range", Edit(good, [](auto &d) { TItems(d).first_child().attribute("UnitCode").set_value(300); })},
        {"duplicate code ignored", Edit(good, [](auto &d) { TItems(d).last_child().attribute("UnitCode").set_value(240); })},
        {"no TItems", Edit(good, [](auto &d) { TItems(d).parent().remove_child("TItems"); })},
        {"no header", Edit(good, [](auto &d) { d.document_element().remove_child("Header"); })},
        {"wrong root", Edit(good, [](auto &d) { d.document_element().set_name("Other"); })},
        {"truncated", good.left(good.size() / 2)},
        {"not xml", QByteArrayLiteral("\x01\x02 not a table")},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        // A new table for every case, filled with an id, a caption and an entry that differ from
        // the document's. A load that stored anything before finding the error would change the
        // snapshot.
        THMSUnitCodeTableOneDevice table;
        table.UnitCodeTable()->SetDevManufactoryID(77);
        table.UnitCodeTable()->SetCaption(QStringLiteral("mine"));
        table.UnitCodeTable()->TableItems()->AddNew(249, QStringLiteral("keep"), QString(), QString());
        const std::string before = UnitTableSnapshot(table);
        bool completeFired = false;
        // Completion is reported after a failed load too, so code that waits for this event is not
        // left waiting.
        table.SetOnLoadComplete([&](QObject *, int32_t) { completeFired = true; });
        EXPECT_EQ(Load(table, c.bytes), 0) << c.name;
        EXPECT_EQ(UnitTableSnapshot(table), before) << c.name;
        EXPECT_TRUE(completeFired) << c.name;
    }
}

TEST(ManufacturerUnitTable, FileRoundTripAndRefusals)
{
    // The folder and its files are removed when dir goes out of scope, also when an ASSERT ends
    // the test early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("units.xml"));
    TOstDefHMSUnitCodeTableOneDevice source;
    source.UnitCodeTable()->SetCaption(QStringLiteral("file"));

    EXPECT_EQ(source.SaveToFile(QString(), true), 0);
    // Forbidding overwrite does not hinder the first save, because the file does not exist yet.
    EXPECT_EQ(source.SaveToFile(path, false), 1);
    const QByteArray first = testutil::readFile(path);
    // The content must differ from the saved one, otherwise a forbidden overwrite would write
    // nearly the same bytes and could go unnoticed.
    source.UnitCodeTable()->SetCaption(QStringLiteral("changed"));
    EXPECT_EQ(source.SaveToFile(path, false), 0); // exists, no overwrite
    EXPECT_EQ(testutil::readFile(path), first);
    EXPECT_EQ(source.SaveToFile(path, true), 1);

    THMSUnitCodeTableOneDevice target;
    // An empty name and a missing file both report 0, the same result as a refused document.
    EXPECT_EQ(target.LoadFromFile(QString()), 0);
    EXPECT_EQ(target.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), 0);
    EXPECT_EQ(target.LoadFromFile(path), 7);
    // source now has the caption "changed", so equal snapshots also prove that the permitted
    // overwrite reached the file.
    EXPECT_EQ(UnitTableSnapshot(target), UnitTableSnapshot(source));

    // A save into a folder that does not exist fails and reports 0.
    EXPECT_EQ(source.SaveToFile(dir.filePath(QStringLiteral("no/such/units.xml")), true), 0);
}
