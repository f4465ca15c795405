// The older echo map as an XML node and its files (.map, XML, CSV).
#include "EchoMapHolder.h"
#include "EchomapSaveAndLoader.h"
#include "ParameterSaveAndLoaders.h"

#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <pugixml.hpp>

namespace {


// Records 1..Count at distance i + 0.5 and amplitude -i; the listed numbers not valid.
void OldMapFilesFill(EchoMapHolder::TEchoMapHolder &Holder, int Count, std::initializer_list<int> NotValid = {})
{
    // The index is negated as an integer before the conversion to float, so the first record gets
    // a plain 0 and not a negative zero, which could show up in the expected texts.
    for (int i = 0; i < Count; ++i)
        Holder.AddNewItem(float(i) + 0.5f, QStringLiteral("m"), 45, float(-i), QStringLiteral("dB"), 244, -1,
                          QString());
    // FoundItem takes the record number, counted from 1, while GetItem elsewhere in these tests
    // takes a position counted from 0. The result is used without a check, so each listed number
    // must lie in 1..Count.
    for (int number : NotValid)
        Holder.FoundItem(number)->SetValueValidOk(false);
}

// Turns each child into one line of name, ID, distance and amplitude, so that a whole node can be
// compared at once. An attribute that is absent reads as empty text in pugixml, so it shows up as
// a gap in the line.
QStringList OldMapNodeItems(const pugi::xml_node &Node)
{
    QStringList out;
    for (pugi::xml_node c = Node.first_child(); c; c = c.next_sibling())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(QString::fromUtf8(c.name()), QString::fromUtf8(c.attribute("ID").value()),
                        QString::fromUtf8(c.attribute("Distance_Value").value()),
                        QString::fromUtf8(c.attribute("Amplitude_Value").value()));
    return out;
}

// Copies the visible state of the table into text. The copy holds no pointers to the items, so it
// can still be compared after a load has touched the table.
QStringList OldMapRecords(const EchoMapHolder::TEchoMapHolder &Holder)
{
    QStringList out;
    for (int32_t i = 0; i < Holder.GetTableSize(); ++i) {
        const EchoMapHolder::TEchoMapItem *p = Holder.GetItem(i);
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(p->NoIndex()).arg(p->DistValue()).arg(p->AmplValue())
                   .arg(p->DistUnitStr()).arg(p->IndexSPeak());
    }
    return out;
}

// ---------------------------------------------------------------- the XML node

TEST(OldEchoMapNode, WritesTheValidRecordsOnly)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFilesFill(h, 5, {2, 4});
    // Position 2 is record number 3, and the node's Selected_Peak attribute is expected to carry
    // that number, not the position.
    h.GetItem(2)->SetSelectedPeak(true);
    QStringList events;
    h.SetOnSaveStart([&](QObject *) { events << "start"; });
    h.SetOnSaveProgress([&](QObject *, int32_t t, int32_t d) { events << QStringLiteral("%1/%2").arg(d).arg(t); });
    h.SetOnSaveComplete([&](QObject *, int32_t n) { events << QStringLiteral("done %1").arg(n); });
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("EchoMap");
    ASSERT_TRUE(h.GetValuesInXmlNode(node));
    EXPECT_EQ(node.attribute("Record_Number").as_int(), 3);
    EXPECT_STREQ(node.attribute("Distance_Unit").value(), "m");
    EXPECT_EQ(node.attribute("Amplitude_UnitCode").as_int(), 244);
    EXPECT_EQ(node.attribute("Selected_Peak").as_int(), 3);
    EXPECT_EQ(OldMapNodeItems(node), QStringList({"Item 1 0.5 0", "Item 3 2.5 -2", "Item 5 4.5 -4"}));
    // There is one progress call for each of the five table records, but the total counts just the
    // three valid ones. Records 2 and 4 are skipped and repeat the last count, hence 1/3 and 2/3
    // twice.
    EXPECT_EQ(events, QStringList({"start", "1/3", "1/3", "2/3", "2/3", "3/3", "done 3"}));

    EchoMapHolder::TEchoMapHolder none;
    OldMapFilesFill(none, 2, {1, 2});
    none.SetOnSaveStart([&](QObject *) { events << "none start"; });
    none.SetOnSaveComplete([&](QObject *, int32_t) { events << "none done"; });
    pugi::xml_node other = doc.append_child("Other");
    EXPECT_FALSE(none.GetValuesInXmlNode(other));
    EXPECT_FALSE(none.GetValuesInXmlNode(pugi::xml_node()));
    // Still the seven events of the first save: with nothing valid to write, neither start nor
    // completion is reported, and the node gets no attributes.
    EXPECT_EQ(events.size(), 7);
    EXPECT_FALSE(other.first_attribute());
}

TEST(OldEchoMapNode, RoundTripKeepsTheRecordsAndTheSelectedPeak)
{
    EchoMapHolder::TEchoMapHolder h;
    OldMapFilesFill(h, 4);
    h.GetItem(1)->SetSelectedPeak(true);
    pugi::xml_document doc;
    ASSERT_TRUE(h.GetValuesInXmlNode(doc.append_child("EchoMap")));

    EchoMapHolder::TEchoMapHolder back;
    // The target starts with one record of its own, so the size of 4 checked below shows that a
    // load replaces the table and does not append to it.
    OldMapFilesFill(back, 1);
    // Starts at -1, a count no load reports, so a callback that was not called cannot pass for a
    // result.
    int32_t completed = -1;
    back.SetOnLoadComplete([&](QObject *, int32_t n) { completed = n; });
    ASSERT_TRUE(back.LoadValuesFromXmlNode(doc.first_child()));
    EXPECT_EQ(completed, 4);
    EXPECT_EQ(back.GetSelectedPeakIndex(), 1);
    EXPECT_EQ(back.GetSelectedPeakNoIndex(), 2);
    EXPECT_EQ(back.GetTableSize(), 4);
    EXPECT_EQ(back.GetItem(3)->DistValue(), 3.5f);
    EXPECT_EQ(back.GetItem(3)->AmplUnitStr(), QStringLiteral("dB"));
    EXPECT_TRUE(back.GetItem(3)->ValueValidOk());
}

// A load is all or nothing: one defect anywhere in the node must leave the old records in place
// and raise no change event. Each case carries a single defect in otherwise loadable text.
TEST(OldEchoMapNode, NodeThatDoesNotReadWholeLeavesTheTable)
{
    const char *item = R"(<Item ID="%1" Distance_Value="1,5" Amplitude_Value="-2"/>)";
    const QString good = QString::fromLatin1(item).arg(1) + QString::fromLatin1(item).arg(2)
                         + QString::fromLatin1(item).arg(3) + QString::fromLatin1(item).arg(4);
    // The first placeholder is the announced record count and the second an optional extra
    // attribute. Calls to arg fill the lowest number first, so the count has to be supplied before
    // the attribute.
    const QString head = QStringLiteral(R"(<M Record_Number="%1" Distance_Unit="m" Amplitude_Unit="dB" Selected_Peak="-1" %2>)");
    struct TCase
    {
        const char *Why;
        QString Text;
    };
    // In the bad child case the count of 4 equals the number of good items, so a loader that
    // skipped the bad one and counted the rest would wrongly succeed. The case with another child
    // has valid attributes, leaving the element name as the reason for refusal.
    const TCase cases[] = {
        {"four of five", head.arg(5).arg(QString()) + good + "</M>"},
        {"a bad child", head.arg(4).arg(QString()) + R"(<Item ID="1" Distance_Value="x" Amplitude_Value="1"/>)" + good + "</M>"},
        {"an empty id", head.arg(1).arg(QString()) + R"(<Item ID="" Distance_Value="1" Amplitude_Value="1"/></M>)"},
        {"another child", head.arg(1).arg(QString()) + R"(<Point ID="1" Distance_Value="1" Amplitude_Value="1"/></M>)"},
        {"no unit", QStringLiteral(R"(<M Record_Number="4" Amplitude_Unit="dB" Selected_Peak="-1">)") + good + "</M>"},
        {"bad unit code", head.arg(4).arg(QStringLiteral(R"(Distance_UnitCode="300")")) + good + "</M>"},
    };
    for (const TCase &c : cases) {
        EchoMapHolder::TEchoMapHolder h;
        OldMapFilesFill(h, 2);
        const QStringList before = OldMapRecords(h);
        int changed = 0;
        // Attached after the table is filled, so that it counts just the notifications caused by
        // the load.
        h.SetOnChanged([&](QObject *) { ++changed; });
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.Text.toUtf8().constData())) << c.Why;
        EXPECT_FALSE(h.LoadValuesFromXmlNode(doc.first_child())) << c.Why;
        EXPECT_EQ(OldMapRecords(h), before) << c.Why;
        EXPECT_EQ(changed, 0) << c.Why;
    }
    // The counterpart to the cases above: the same four items with a matching count and unit code
    // 45 do load, so the refusals come from the defects and not from the shared text. It also
    // shows that "1,5" is read as 1.5 and that -1 means no selected peak.
    EchoMapHolder::TEchoMapHolder h;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string((head.arg(4).arg(QStringLiteral(R"(Distance_UnitCode="45")")) + good + "</M>")
                                    .toUtf8()
                                    .constData()));
    EXPECT_TRUE(h.LoadValuesFromXmlNode(doc.first_child()));
    EXPECT_EQ(h.GetItem(0)->DistValue(), 1.5f);
    EXPECT_EQ(h.GetItem(0)->DistUnitCode(), 45);
    EXPECT_EQ(h.GetSelectedPeakIndex(), -1);
}

// ---------------------------------------------------------------- files

// A saver bound to a table, with ',' decimals and ';' list separator, a known
// device and a folder; it records its error and completion events.
struct TOldMapFiles
{
    // Members are destroyed in reverse order, so the saver goes before the table it points to, and
    // the folder is removed last. Keep Dir and Holder ahead of Saver.
    QTemporaryDir Dir;
    EchoMapHolder::TEchoMapHolder Holder;
    TEchomapSaveAndLoader Saver;
    QList<int32_t> Errors;
    QList<QPair<int32_t, int32_t>> Completions;

    TOldMapFiles()
    {
        Saver.SetSavingEchomapHolder(&Holder);
        TMyLocalSettingsInfo *local = Saver.LocalSettings();
        // The decimal commas expected in the saved files, such as "2,5", rest on this manual mode
        // and its defaults.
        local->SetLocalSettingsMode(LSMode_Manual);
        local->InitDefaultLocalSettings();
        TDeviceIdentData *info = Saver.DeviceInfo();
        info->SetFactoryNameAutoComplementByFactoryID(false);
        info->SetFactoryID(151);
        info->SetFactoryName(QStringLiteral("Maker"));
        info->SetTag(QStringLiteral("TANK1"));
        // Both callbacks capture this, so the fixture has to stay at one address while the saver
        // can still report.
        Saver.SetOnSaveError([this](QObject *, int32_t code) { Errors << code; });
        Saver.SetOnSaveCompleted([this](QObject *, int32_t n, int32_t code) { Completions << qMakePair(n, code); });
    }
    QString Path(const QString &aName) const { return Dir.filePath(aName); }
};

// The caller supplies the document because a pugixml node is just a handle into it: the document
// must outlive the returned node. load_buffer makes its own copy of the bytes, so the local array
// may go. If the root element is not found, the result is a null node, which tests as false.
pugi::xml_node OldMapFileRoot(pugi::xml_document &aDoc, const QString &aPath)
{
    const QByteArray bytes = testutil::readFile(aPath);
    aDoc.load_buffer(bytes.constData(), size_t(bytes.size()));
    return aDoc.child("Echomap_Settings_File");
}

TEST(OldEchoMapFiles, EveryFailureKeepsAnExistingFileAndReportsItsCode)
{
    struct TCase
    {
        const char *Name;
        int Records; // -1: no table bound
        std::initializer_list<int> NotValid;
        bool Overwrite;
        int32_t Code;
    };
    // Overwrite is true except where ErrFileExists is expected, so the scan.map already in the
    // folder cannot be the cause of the other failures. The name "scan" fails too, which shows
    // that the extension is added before the check for an existing file.
    const TCase cases[] = {
        {"", 2, {}, true, parfile::ErrNoFileName},
        {"scan.map", -1, {}, true, parfile::ErrNoContainer},
        {"scan.map", 0, {}, true, parfile::ErrContainerEmpty},
        {"scan.map", 2, {1, 2}, true, parfile::ErrNothingSelected},
        {"scan.map", 2, {}, false, parfile::ErrFileExists},
        {"scan", 2, {}, false, parfile::ErrFileExists}, // the final name exists
        {"missing/scan.map", 2, {}, true, parfile::ErrWriteFailed},
    };
    for (const TCase &c : cases) {
        // A new fixture for each case gives an empty folder and empty event lists, so the exact
        // comparisons below see one save only.
        TOldMapFiles f;
        const QString existing = f.Path(QStringLiteral("scan.map"));
        ASSERT_TRUE(testutil::writeFile(existing, "old bytes"));
        if (c.Records < 0)
            f.Saver.SetSavingEchomapHolder(nullptr);
        else
            OldMapFilesFill(f.Holder, c.Records, c.NotValid);
        // An empty name is passed on as it is, since joining it to the folder would name the
        // folder itself and miss the no-name case.
        const QString name = *c.Name ? f.Path(QString::fromLatin1(c.Name)) : QString();
        EXPECT_EQ(f.Saver.SaveToFile(name, c.Overwrite), 0) << c.Name << c.Code;
        EXPECT_EQ(testutil::readFile(existing), QByteArray("old bytes")) << c.Code;
        EXPECT_EQ(f.Errors, QList<int32_t>({c.Code}));
        // A failed save reports twice: once as an error and once as a completion with zero records
        // and the same code.
        EXPECT_EQ(f.Completions, (QList<QPair<int32_t, int32_t>>{{0, c.Code}}));
        EXPECT_EQ(f.Saver.SaveAndLoadSettings()->GetSavedFileType(), sft_NotDefined) << c.Code;
        // The folder must hold nothing but the old file, so a failed save may not leave a partial
        // or temporary file behind.
        EXPECT_EQ(QDir(f.Dir.path()).entryList(QDir::Files), QStringList({"scan.map"})) << c.Code;
    }
}

TEST(OldEchoMapFiles, FormFollowsTheExtension)
{
    struct TCase
    {
        const char *Name;
        const char *WrittenAs;
        const char *Form; // "map", "xml" or "csv"
        TSavedFajlTypes Saved;
    };
    // A missing extension becomes .map, an unknown one such as .txt is kept but gets the system
    // form, and the match ignores case, as .XML shows. A CSV save leaves the saved type at
    // sft_NotDefined, the same value as after a failure, so the type alone does not tell them
    // apart.
    const TCase cases[] = {
        {"scan", "scan.map", "map", sft_SysDefFile},
        {"scan.map", "scan.map", "map", sft_SysDefFile},
        {"scan.txt", "scan.txt", "map", sft_SysDefFile},
        {"scan.XML", "scan.XML", "xml", sft_XMLFile},
        {"scan.csv", "scan.csv", "csv", sft_NotDefined},
    };
    for (const TCase &c : cases) {
        TOldMapFiles f;
        OldMapFilesFill(f.Holder, 2);
        EXPECT_EQ(f.Saver.SaveToFile(f.Path(QString::fromLatin1(c.Name)), false), 2) << c.Name;
        EXPECT_EQ(QDir(f.Dir.path()).entryList(QDir::Files), QStringList({QString::fromLatin1(c.WrittenAs)}));
        EXPECT_EQ(f.Saver.SaveAndLoadSettings()->GetSavedFileType(), c.Saved) << c.Name;
        EXPECT_EQ(f.Completions, (QList<QPair<int32_t, int32_t>>{{2, 0}})) << c.Name;
        const QString written = f.Path(QString::fromLatin1(c.WrittenAs));
        // Wrapped in QByteArray to compare the text; a bare == between two char pointers would
        // compare addresses.
        if (QByteArray(c.Form) == "csv") {
            EXPECT_TRUE(testutil::readFile(written).startsWith("Echomap Item Identification Number;")) << c.Name;
            continue;
        }
        pugi::xml_document doc;
        const pugi::xml_node root = OldMapFileRoot(doc, written);
        ASSERT_TRUE(root) << c.Name;
        // Both forms share the same root element, and the DeviceDatas block in the header is what
        // tells them apart: the system form has it, plain XML does not.
        EXPECT_EQ(bool(root.child("Header").child("DeviceDatas")), QByteArray(c.Form) == "map") << c.Name;
    }
}

TEST(OldEchoMapFiles, SystemFileCarriesHeaderRecordsAndSnapshotNumbers)
{
    TOldMapFiles f;
    // Leaves records 3, 6 and 9 valid. Position 5, selected next, is record 6.
    OldMapFilesFill(f.Holder, 10, {1, 2, 4, 5, 7, 8, 10});
    f.Holder.GetItem(5)->SetSelectedPeak(true);
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("scan.map")), false), 3);
    pugi::xml_document doc;
    const pugi::xml_node root = OldMapFileRoot(doc, f.Path(QStringLiteral("scan.map")));
    const pugi::xml_node header = root.child("Header");
    EXPECT_STREQ(header.child_value("Title"), "VERIMO - Echo map");
    EXPECT_STREQ(header.child_value("ModuleVersion"), "2.0.0.0");
    EXPECT_STREQ(header.child("LocalSettings").attribute("DecimalSeparator").value(), ",");
    EXPECT_STREQ(header.child("DeviceDatas").child("FactoryInfo").attribute("FactoryID").value(), "151");
    EXPECT_STREQ(header.child("DeviceDatas").child_value("Tag"), "TANK1");
    EXPECT_FALSE(header.child("DeviceDatas").child("DevID"));
    EXPECT_STREQ(header.child_value("Record_Number"), "3");
    // The checksum is not switched on here. child_value returns empty text for an empty element
    // and for an absent one, so this accepts either.
    EXPECT_STREQ(header.child_value("CRC_Checksum"), "");
    QStringList items;
    for (const pugi::xml_node item : root.child("Echomap_Data").children())
        items << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(item.attribute("ID").value(), item.attribute("Distance_Value").value(),
                          item.attribute("Distance_Unit").value(), item.attribute("Distance_UnitCode").value(),
                          item.attribute("Amplitude_Value").value(), item.attribute("Amplitude_Unit").value(),
                          item.attribute("Amplitude_UnitCode").value(), item.attribute("Selected_Peak").value());
    // Here Selected_Peak holds the position in the table, 5 for record 6, and -1 for the others,
    // unlike the node format, which stores the record number. Record 6 was filled with i = 5,
    // hence 5,5 and -5.
    EXPECT_EQ(items, QStringList({"3 2,5 m 45 -2 dB 244 -1", "6 5,5 m 45 -5 dB 244 5", "9 8,5 m 45 -8 dB 244 -1"}));

    // In this mode the validity flag no longer filters, so all ten records count, including the
    // seven marked not valid.
    f.Saver.SaveAndLoadSettings()->SetSaveModeSettings(sEchoMap_All);
    EXPECT_EQ(f.Saver.GetItemsToSaveNum(), 10);
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("all.xml")), false), 10);
}

TEST(OldEchoMapFiles, ChecksumCoversIndexDistanceAndAmplitudeOfEachRecord)
{
    TOldMapFiles f;
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    // The values 1, 2, 1.5 and -3.25 are exact in binary floating point, so no rounding can shift
    // the checksum.
    f.Holder.AddNewItem(1.0f, QStringLiteral("m"), 45, 2.0f, QStringLiteral("dB"), 244, -1, QString());
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("one.map")), false), 1);
    // Added to the same table, so the second file covers both records. Any change to what is fed
    // into the checksum, or to its order, would show against these fixed values.
    f.Holder.AddNewItem(1.5f, QStringLiteral("m"), 45, -3.25f, QStringLiteral("dB"), 244, -1, QString());
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("two.xml")), false), 2);
    pugi::xml_document one;
    pugi::xml_document two;
    EXPECT_STREQ(OldMapFileRoot(one, f.Path(QStringLiteral("one.map"))).child("Header").child_value("CRC_Checksum"),
                 "30C8BC70");
    EXPECT_STREQ(OldMapFileRoot(two, f.Path(QStringLiteral("two.xml"))).child("Header").child_value("CRC_Checksum"),
                 "C7B4C730");
}

TEST(OldEchoMapFiles, CsvUsesTheSnapshotSeparators)
{
    for (const QChar decimal : {QLatin1Char(','), QLatin1Char('.')}) {
        TOldMapFiles f;
        TMyLocalSettingsInfo *local = f.Saver.LocalSettings();
        local->SetDecimalSeparator(decimal);
        // The two separators must differ, or a decimal comma would split a number into two
        // columns.
        local->SetListItemSeparator(decimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(','));
        // Eleven records with number 2 not valid leave ten to write. Position 10, selected next,
        // is the last record.
        OldMapFilesFill(f.Holder, 11, {2});
        f.Holder.GetItem(10)->SetSelectedPeak(true);
        // An explicit default type wins over the extension: the name stays scan.map, but the
        // content is CSV.
        f.Saver.SaveAndLoadSettings()->SetDefaultSaveFileType(dsft_CSVFile);
        ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("scan.map")), false), 10);
        const QStringList lines = QString::fromUtf8(testutil::readFile(f.Path(QStringLiteral("scan.map")))).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 12); // header, ten records, the empty rest after the last line end
        if (decimal == QLatin1Char(',')) {
            EXPECT_EQ(lines[0], QStringLiteral("Echomap Item Identification Number;Distance Value;Distance Unit;"
                                               "Amplitude Value;Amplitude Unit;Selected Peak"));
            EXPECT_EQ(lines[1], QStringLiteral("00;0,50;m;0,00;dB;-1"));
            // The first column is the position in the table, padded to two digits, not the record
            // number. Record 2 at position 1 is left out, so the second data line starts with 02
            // and carries record 3 with 2,50 and -2,00.
            EXPECT_EQ(lines[2], QStringLiteral("02;2,50;m;-2,00;dB;-1"));
            EXPECT_EQ(lines[10], QStringLiteral("10;10,50;m;-10,00;dB;10"));
        } else {
            EXPECT_EQ(lines[1], QStringLiteral("00,0.50,m,0.00,dB,-1"));
        }
        EXPECT_EQ(f.Saver.SaveAndLoadSettings()->GetSavedFileType(), sft_NotDefined);
    }
}

TEST(OldEchoMapFiles, SettingsRefuseTheTextLayout)
{
    TEchoMapSaveSettingsClass s;
    EXPECT_EQ(s.Title(), QStringLiteral("VERIMO - Echo map"));
    EXPECT_EQ(s.DefaultFileExt(), QStringLiteral(".map"));
    EXPECT_EQ(s.SaveModeSettings(), sEchoMap_Valid);
    s.SetDefaultSaveFileType(dsft_TEXTFile);
    s.SetDefaultLoadFileType(dlft_TEXTFile);
    // The text layout is not taken over, and both settings read as automatic choice by extension.
    // The CSV assignment that follows shows that the setter does accept other types.
    EXPECT_EQ(s.DefaultSaveFileType(), dsft_AutoByExt);
    EXPECT_EQ(s.DefaultLoadFileType(), dlft_AutoByExt);
    s.SetDefaultSaveFileType(dsft_CSVFile);
    EXPECT_EQ(s.DefaultSaveFileType(), dsft_CSVFile);
}

} // namespace
