// The sensor offset table and its file, in a temporary folder.

#include "SensorOffsetCalTable.h"

#include "FileSizeLimit.h"
#include "Persistent.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>
#include <unistd.h>
#include <vector>

namespace {

std::unique_ptr<TSensorOffsetCalTableHolder> NewHolder()
{
    return std::unique_ptr<TSensorOffsetCalTableHolder>(NewObject<TSensorOffsetCalTableHolder>(nullptr));
}

// Rows 1.. with the offsets, in degrees Celsius; checked as given.
void Fill(TSensorOffsetCalTableHolder &aHolder, const std::vector<double> &aOffsets,
          const std::vector<bool> &aChecked = {})
{
    // Rows are appended and nothing is cleared first, so the tests call this on a fresh holder to
    // get exactly the rows they name.
    TSensorOffsetCalTableItems *table = aHolder.OffsetCalTable();
    table->BeginUpdate();
    table->SetExtraValueUnit(QStringLiteral("°C"), 32);
    for (size_t i = 0; i < aOffsets.size(); ++i) {
        auto *row = static_cast<TSensorOffsetCalTableItem *>(table->Add());
        // Sensor numbers count from one while the vector counts from zero: the offset at index 0
        // belongs to sensor 1.
        row->SetNoIndex(int32_t(i + 1));
        row->SetExtraValue(aOffsets[i]);
        row->SetExtraValueUnit(QStringLiteral("°C"), 32);
        // An empty aChecked means that all rows are checked. A list that is given must be at least
        // as long as aOffsets, because it is indexed without a range check.
        row->SetChecked(aChecked.empty() || aChecked[i]);
    }
    table->EndUpdate();
}

// Returns the values in table order, so one comparison of vectors checks the number of rows, their
// order and the exact doubles.
std::vector<double> Offsets(const TSensorOffsetCalTableHolder &aHolder)
{
    std::vector<double> out;
    const TSensorOffsetCalTableItems *table = aHolder.OffsetCalTable();
    for (int32_t i = 0; i < table->Count(); ++i)
        out.push_back(table->GetItem(i)->ExtraValue());
    return out;
}

// Builds a file whose header has no AllRecordCount, which the loader must accept. aData goes in
// unchanged, so a case can pass a broken table or none.
QByteArray Document(const char *aData, const char *aVersion = "1.0.0")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<TempSensorOffsetCalItemsStorageHolderSettingsDataBlock><Header><VersionInfo>")
           + aVersion + "</VersionInfo><Creation Date=\"2026.01.02\" Time=\"3:04:05\"/></Header>" + aData
           + "<OtherData/></TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>";
}

class SensorOffsetFile : public ::testing::Test
{
protected:
    QString Path(const char *aName) const { return Dir.filePath(QString::fromUtf8(aName)); }
    // Each test gets its own folder, which Qt removes with the fixture, so tests can use the same
    // file names without meeting each other's files.
    QTemporaryDir Dir;
};

} // namespace

TEST_F(SensorOffsetFile, FiveRowsRoundTrip)
{
    auto writer = NewHolder();
    const std::vector<double> offsets{0.5, -1.25, 2.0, 0.0, 3.3};
    Fill(*writer, offsets);
    // The second argument allows an existing file to be replaced, and the third limits the save to
    // checked rows. The result is the number of rows written, with 0 for a failure.
    ASSERT_EQ(writer->SaveToFile(Path("t.dat"), false, false), 5);
    auto reader = NewHolder();
    ASSERT_EQ(reader->LoadFromFile(Path("t.dat")), 5);
    // Compared exactly, not within a tolerance: a value such as 3.3 has no exact binary form, so
    // its text in the file must read back as the very same double.
    EXPECT_EQ(Offsets(*reader), offsets);
    EXPECT_EQ(reader->LastLoadedModuleVersionStr(), QStringLiteral("1.0.0"));
    const TSensorOffsetCalTableItems *table = reader->OffsetCalTable();
    for (int32_t i = 0; i < table->Count(); ++i) {
        EXPECT_EQ(table->GetItem(i)->NoIndex(), i + 1);
        EXPECT_EQ(table->GetItem(i)->ExtraUnitStr(), QStringLiteral("°C"));
        EXPECT_EQ(table->GetItem(i)->ExtraUnitCode(), 32);
        EXPECT_TRUE(table->GetItem(i)->Checked());
    }
    // Compares the two tables with the table's own check, on top of the field by field checks
    // above.
    EXPECT_TRUE(reader->OffsetCalTable()->TablesCompareIsOk(writer->OffsetCalTable()));
}

TEST_F(SensorOffsetFile, OnlyCheckedRowsAreCountedInBothPlaces)
{
    auto writer = NewHolder();
    Fill(*writer, {1, 2, 3, 4, 5}, {false, true, false, true, false});
    // Rows 2 and 4 of the five are checked, so the save reports 2 and the offsets 2 and 4 are what
    // comes back.
    ASSERT_EQ(writer->SaveToFile(Path("c.dat"), false, true), 2);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path("c.dat").toLocal8Bit().constData()));
    // The file is parsed without the holder, since a load would not show what each count says.
    // Both must give the rows written, not the five in the table: the loader refuses a file whose
    // two counts disagree.
    const pugi::xml_node root = doc.child("TempSensorOffsetCalItemsStorageHolderSettingsDataBlock");
    EXPECT_EQ(root.child("OffsetCalTableData").attribute("Record_Number").as_int(), 2);
    EXPECT_STREQ(root.child("Header").child("AllRecordCount").text().get(), "2");
    auto reader = NewHolder();
    EXPECT_EQ(reader->LoadFromFile(Path("c.dat")), 2);
    EXPECT_EQ(Offsets(*reader), (std::vector<double>{2, 4}));
}

TEST_F(SensorOffsetFile, DocumentsRefusedOrReadByTheirHeader)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        int32_t Loaded;
        const char *Version;
    };
    // The second offset is written with a comma on purpose: "-1,5" must load as -1.5, just as a
    // point would.
    const char *twoRows = "<OffsetCalTableData Record_Number=\"2\" OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\">"
                          "<Item ID=\"1\" OffsetValue=\"0.5\"/><Item ID=\"2\" OffsetValue=\"-1,5\"/></OffsetCalTableData>";
    // A version needs three numeric parts: "1.0" leaves 0.0.0 without refusing the rows, and
    // "2.3.4.x" gives 2.3.4. A refused file leaves the version at 0.0.0 even if its header is
    // readable. In the broken offset case the first row is good, yet it must not reach the table,
    // so all rows have to be read before the table is changed.
    const TCase cases[] = {
        {"sound", Document(twoRows), 2, "1.0.0"},
        {"two-part version", Document(twoRows, "1.0"), 2, "0.0.0"},
        {"fourth part ignored", Document(twoRows, "2.3.4.x"), 2, "2.3.4"},
        {"count differs",
         Document("<OffsetCalTableData Record_Number=\"5\" OffsetValueUnit=\"°C\">"
                  "<Item ID=\"1\"/><Item ID=\"2\"/><Item ID=\"3\"/><Item ID=\"4\"/></OffsetCalTableData>"),
         0, "0.0.0"},
        {"no header",
         "<TempSensorOffsetCalItemsStorageHolderSettingsDataBlock><OffsetCalTableData Record_Number=\"0\" "
         "OffsetValueUnit=\"\"/></TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>",
         0, "0.0.0"},
        {"no table data", Document(""), 0, "0.0.0"},
        {"a table without rows",
         Document("<OffsetCalTableData Record_Number=\"0\" OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\"/>"), 0,
         "0.0.0"},
        {"broken offset",
         Document("<OffsetCalTableData Record_Number=\"2\" OffsetValueUnit=\"°C\">"
                  "<Item ID=\"1\" OffsetValue=\"0.7\"/><Item ID=\"2\" OffsetValue=\"abc\"/></OffsetCalTableData>"),
         0, "0.0.0"},
        {"ID no integer",
         Document("<OffsetCalTableData Record_Number=\"1\" OffsetValueUnit=\"°C\">"
                  "<Item ID=\"1.5\" OffsetValue=\"0.7\"/></OffsetCalTableData>"),
         0, "0.0.0"},
        {"another element",
         Document("<OffsetCalTableData Record_Number=\"1\" OffsetValueUnit=\"°C\">"
                  "<Row ID=\"1\" OffsetValue=\"0.7\"/></OffsetCalTableData>"),
         0, "0.0.0"},
        {"truncated", Document(twoRows).left(200), 0, "0.0.0"},
        {"not XML", "this is no offset table", 0, "0.0.0"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(testutil::writeFile(Path("in.dat"), c.Bytes));
        auto holder = NewHolder();
        // Three rows that differ from those in the files. A good file must replace them, leaving
        // two rows and not five, and a refused one must leave all three.
        Fill(*holder, {9.0, 8.0, 7.0});
        EXPECT_EQ(holder->LoadFromFile(Path("in.dat")), c.Loaded);
        EXPECT_EQ(holder->LastLoadedModuleVersionStr(), QString::fromUtf8(c.Version));
        if (c.Loaded == 0)
            EXPECT_EQ(Offsets(*holder), (std::vector<double>{9.0, 8.0, 7.0}));
        else
            EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.5, -1.5}));
    }
}

TEST_F(SensorOffsetFile, TheFileUnitOverridesTheItemUnits)
{
    ASSERT_TRUE(testutil::writeFile(
        Path("u.dat"), Document("<OffsetCalTableData Record_Number=\"1\" OffsetValueUnit=\"°C\" OffsetValueUnitCode=\"32\">"
                                "<Item ID=\"1\" OffsetValue=\"1.8\" OffsetValueUnit=\"K\" OffsetValueUnitCode=\"35\"/>"
                                "</OffsetCalTableData>")));
    auto holder = NewHolder();
    ASSERT_EQ(holder->LoadFromFile(Path("u.dat")), 1);
    const TSensorOffsetCalTableItem *row = holder->OffsetCalTable()->GetItem(0);
    // The row says K with code 35, but the unit of the table element wins. The number is not
    // converted: 1.8 stays 1.8, both as the current value and as the saved one.
    EXPECT_EQ(row->ExtraUnitStr(), QStringLiteral("°C"));
    EXPECT_EQ(row->ExtraUnitCode(), 32);
    EXPECT_DOUBLE_EQ(row->ExtraValue(), 1.8);
    EXPECT_DOUBLE_EQ(row->SavedOffsetValue(), 1.8);
}

namespace {

// A whole file as the program writes it: rows (ID, offset) in the order given.
// A null aUnitCode leaves OffsetValueUnitCode out.
QByteArray OffsetFile(const std::vector<std::pair<const char *, const char *>> &aRows, const char *aUnitCode = "32",
                      const char *aRecordNumber = nullptr, const char *aAllRecordCount = nullptr,
                      const char *aUnitText = "°C")
{
    // Used for both row counts unless the caller passes its own text for one of them, which is how
    // the cases make the two counts disagree with each other or with the rows.
    const QByteArray count = QByteArray::number(qsizetype(aRows.size()));
    QByteArray items;
    // The texts go into the attributes without XML escaping, so they must not hold quotes,
    // ampersands or angle brackets.
    for (const auto &[id, offset] : aRows)
        items += QByteArray("<Item ID=\"") + id + "\" OffsetValue=\"" + offset + "\"/>";
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<TempSensorOffsetCalItemsStorageHolderSettingsDataBlock><Header><VersionInfo>1.0.0</VersionInfo>"
                      "<Creation Date=\"2026.01.02\" Time=\"3:04:05\"/><AllRecordCount>")
           + (aAllRecordCount ? QByteArray(aAllRecordCount) : count)
           + "</AllRecordCount></Header><OffsetCalTableData Record_Number=\""
           + (aRecordNumber ? QByteArray(aRecordNumber) : count) + "\" OffsetValueUnit=\"" + aUnitText + "\""
           + (aUnitCode ? QByteArray(" OffsetValueUnitCode=\"") + aUnitCode + "\"" : QByteArray()) + ">" + items + "</OffsetCalTableData><OtherData/></TempSensorOffsetCalItemsStorageHolderSettingsDataBlock>";
}

// aCount may be 0 to 16, the length of the ID list. The rows hold pointers to string literals, so
// they stay valid after the return.
std::vector<std::pair<const char *, const char *>> SensorRows(int aCount)
{
    static const char *const ids[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
    std::vector<std::pair<const char *, const char *>> rows;
    for (int i = 0; i < aCount; ++i)
        rows.push_back({ids[i], "0.1"});
    return rows;
}

} // namespace

// Each refusal keeps the table as it was and says why, naming the element that refused
// the file where there is one.
TEST_F(SensorOffsetFile, ARefusedFileSaysWhyAndWhereAndChangesNothing)
{
    struct TCase
    {
        const char *Name;
        QByteArray Bytes;
        int32_t Sensors; // of the device the table is for; -1 not known
        const char *Reason;
        const char *Place; // the element named under the reason, "" for none
    };
    const QByteArray sound = OffsetFile({{"1", "0.5"}, {"2", "-1.5"}});
    QByteArray withNul = sound;
    // The first "OffsetValue=" belongs to the first row, as the table element's attribute goes on
    // with "Unit". Three characters in, the zero byte replaces the "s" of the attribute name.
    withNul[withNul.indexOf("OffsetValue=") + 3] = '\0';
    QByteArray flipped = sound;
    // Flipping 0x20 turns the "I" of the first row into "i". The text is still well-formed XML,
    // but the element is now named item, so it takes the loader's own check of element names to
    // refuse it.
    flipped[flipped.indexOf("<Item") + 1] = char(flipped[flipped.indexOf("<Item") + 1] ^ 0x20);
    // The cases also fix which fault is reported when a file has several. One row of -5.01 for a
    // device of four is refused for its value, not for the three missing rows. With too many rows
    // the place is the first surplus one, row 5 of 12 for four sensors; with too few no row is to
    // blame, so the table element is named. A count of -1 drops the checks against the device, but
    // numbers outside 1 to 255 and second rows for a sensor are still refused.
    const TCase cases[] = {
        {"an offset of 1e300", OffsetFile({{"1", "0.5"}, {"2", "1e300"}}), -1, "outside the table's limits (-5.0 to +5.0 °C)",
         "<Item ID=\"2\" OffsetValue=\"1e300\">"},
        {"an offset just beyond five degrees", OffsetFile({{"1", "-5.01"}}), 4, "outside the table's limits",
         "<Item ID=\"1\" OffsetValue=\"-5.01\">"},
        {"an ID of 2000000000", OffsetFile({{"1", "0.5"}, {"2000000000", "0.5"}}), -1,
         "names no sensor: the sensors are numbered 1 to 255", "<Item ID=\"2000000000\" OffsetValue=\"0.5\">"},
        {"an ID of 2000000000 for a device of four", OffsetFile({{"2000000000", "0.5"}}), 4,
         "names no sensor: the sensors are numbered 1 to 4", "<Item ID=\"2000000000\""},
        {"an ID of 0", OffsetFile({{"0", "0.5"}}), -1, "names no sensor", "<Item ID=\"0\""},
        {"twelve rows for a device of four", OffsetFile(SensorRows(12)), 4,
         "The file holds offsets for 12 sensors; the device has 4.", "<Item ID=\"5\" OffsetValue=\"0.1\">"},
        {"sixteen rows for a device of four", OffsetFile(SensorRows(16)), 4,
         "The file holds offsets for 16 sensors; the device has 4.", "<Item ID=\"5\""},
        // The sensors without a row would be sent an offset nobody read or gave.
        {"four rows for a device of fifteen", OffsetFile(SensorRows(4)), 15,
         "The file holds offsets for 4 sensors; the device has 15.", "<OffsetCalTableData"},
        {"two rows for a device of four", OffsetFile({{"1", "0.5"}, {"2", "-1.5"}}), 4,
         "The file holds offsets for 2 sensors; the device has 4.", "<OffsetCalTableData"},
        {"rows out of the sensors' order", OffsetFile({{"2", "0.5"}, {"1", "0.5"}}), 4,
         "the row in place 1 names sensor 2", "<Item ID=\"2\""},
        {"a sensor twice", OffsetFile({{"3", "0.5"}, {"3", "0.2"}}), -1, "Sensor 3 has a second row in the file.",
         "<Item ID=\"3\" OffsetValue=\"0.2\">"},
        {"a header count of 2147483647", OffsetFile({{"1", "0.5"}}, "32", nullptr, "2147483647"), -1,
         "The header counts 2147483647 rows (AllRecordCount); the offset table's Record_Number says 1.", "<AllRecordCount>"},
        {"a header count that is no number", OffsetFile({{"1", "0.5"}}, "32", nullptr, "many"), -1,
         "(AllRecordCount) does not read", "<AllRecordCount>"},
        {"a row count of 2147483647", OffsetFile({{"1", "0.5"}}, "32", "2147483647", "2147483647"), -1,
         "The offset table holds 1 rows; its row count (Record_Number) says 2147483647.", "<OffsetCalTableData"},
        {"offsets in degrees Fahrenheit", OffsetFile({{"1", "0.9"}}, "33"), -1, "not in degrees Celsius",
         "<OffsetCalTableData"},
        // The unit text is what the rows are listed in: another unit's would be listed as
        // that unit and sent as degrees Celsius.
        {"offsets in °F without a unit code", OffsetFile({{"1", "4.5"}}, nullptr, nullptr, nullptr, "°F"), -1,
         "not in degrees Celsius (OffsetValueUnit \"°F\"", "<OffsetCalTableData"},
        {"offsets in °F with unit code 0", OffsetFile({{"1", "4.5"}}, "0", nullptr, nullptr, "°F"), -1,
         "not in degrees Celsius (OffsetValueUnit \"°F\"", "<OffsetCalTableData"},
        {"offsets in °F with Celsius's unit code", OffsetFile({{"1", "4.5"}}, "32", nullptr, nullptr, "°F"), -1,
         "not in degrees Celsius (OffsetValueUnit \"°F\"", "<OffsetCalTableData"},
        {"offsets in °C with Fahrenheit's unit code", OffsetFile({{"1", "4.5"}}, "33", nullptr, nullptr, "°C"), -1,
         "not in degrees Celsius", "<OffsetCalTableData"},
        // The unit table's texts: another unit's, or Celsius's beside another code.
        {"offsets in degF with Celsius's unit code", OffsetFile({{"1", "4.5"}}, "32", nullptr, nullptr, "degF"), -1,
         "not in degrees Celsius (OffsetValueUnit \"degF\"", "<OffsetCalTableData"},
        {"offsets in degC with Fahrenheit's unit code", OffsetFile({{"1", "4.5"}}, "33", nullptr, nullptr, "degC"), -1,
         "not in degrees Celsius", "<OffsetCalTableData"},
        {"offsets in metres with Celsius's unit code", OffsetFile({{"1", "4.5"}}, "32", nullptr, nullptr, "m"), -1,
         "not in degrees Celsius (OffsetValueUnit \"m\"", "<OffsetCalTableData"},
        // Each reason names what is wrong with the rows of a file for as many sensors.
        {"sensor 9 in a four-row file for a device of four", OffsetFile({{"1", "0.5"}, {"2", "0.5"}, {"3", "0.5"}, {"9", "0.5"}}),
         4, "Sensor 9 does not exist: the device has 4 sensors.", "<Item ID=\"9\""},
        {"two rows for sensor 2 for a device of four", OffsetFile({{"1", "0.5"}, {"2", "0.5"}, {"2", "0.2"}, {"4", "0.5"}}),
         4, "Sensor 2 has a second row in the file.", "<Item ID=\"2\" OffsetValue=\"0.2\">"},
        {"an empty file", QByteArray(), -1, "The file is empty.", ""},
        {"a file cut short", sound.left(sound.size() / 2), -1, "no readable XML document", ""},
        {"a NUL in the file", withNul, -1, "", ""},
        {"a flipped byte", flipped, -1, "", ""},
        {"another kind of file", "<?xml version=\"1.0\"?><VMT_Settings_File><Header/></VMT_Settings_File>", -1,
         "The file is no sensor offset table file.", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(testutil::writeFile(Path("in.dat"), c.Bytes));
        auto holder = NewHolder();
        // Known rows, so that a refusal which cleared the table or took over part of the file
        // would show.
        Fill(*holder, {0.3, 0.2, 0.1});
        EXPECT_EQ(holder->LoadFromFile(Path("in.dat"), c.Sensors), 0);
        EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.3, 0.2, 0.1}));
        const QString text = holder->LastLoadErrorText();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Reason))) << text.toStdString();
        if (*c.Place) {
            // The message carries the reason first and the element on the line after it. Just the
            // start is compared, so a case may give a shortened element such as the tag with its
            // ID.
            EXPECT_TRUE(text.section(QLatin1Char('\n'), 1).startsWith(QString::fromUtf8(c.Place))) << text.toStdString();
        }
    }
    // A file far larger than any offset table is not read.
    {
        QFile big(Path("big.dat"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Sets the size to 50 MiB without writing any content. The expected text speaks of the
        // size, so the size has to be checked before the file is parsed.
        ASSERT_TRUE(big.resize(50 * 1024 * 1024));
    }
    auto holder = NewHolder();
    Fill(*holder, {0.3});
    EXPECT_EQ(holder->LoadFromFile(Path("big.dat")), 0);
    EXPECT_EQ(holder->LastLoadErrorText(), QStringLiteral("The file is far larger than a sensor offset table file."));
    EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.3}));
}

// The window loads with the rows by place before the device's sensor count is known: the
// Send writes the offsets by place, so a row out of its place refuses the file then too.
TEST_F(SensorOffsetFile, RowsByPlaceAreCheckedWithoutTheSensorCount)
{
    ASSERT_TRUE(testutil::writeFile(Path("o.dat"), OffsetFile({{"2", "0.5"}, {"1", "0.2"}})));
    auto holder = NewHolder();
    Fill(*holder, {0.3});
    // -1 leaves the number of sensors unknown, and the third argument asks for the check by place
    // all the same. Without it, a file with an unknown sensor count is not refused for its order:
    // the case with two rows for sensor 3 gets as far as the second row.
    EXPECT_EQ(holder->LoadFromFile(Path("o.dat"), -1, true), 0);
    EXPECT_TRUE(holder->LastLoadErrorText().startsWith(
        QStringLiteral("The rows are not in the order of the sensors: the row in place 1 names sensor 2.")))
        << holder->LastLoadErrorText().toStdString();
    EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.3}));
    ASSERT_TRUE(testutil::writeFile(Path("p.dat"), OffsetFile({{"1", "0.5"}, {"2", "0.2"}})));
    // The same holder loads a good file after the refusal, and the two new offsets replace the old
    // 0.3.
    EXPECT_EQ(holder->LoadFromFile(Path("p.dat"), -1, true), 2);
    EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.5, 0.2}));
}

// Every text the unit table gives degrees Celsius (code 32) names them, with the code or
// without; the rows are listed as the table lists the unit.
TEST_F(SensorOffsetFile, EveryTextOfDegreesCelsiusLoads)
{
    // A null code leaves the attribute out, and a code of 0 does not contradict the text. Spaces
    // around the text do not count either. The same code 0 beside °F is refused in the test above,
    // so the text has to name Celsius in any case.
    const struct {
        const char *Text;
        const char *Code;
    } cases[] = {{"°C", "32"}, {"degC", "32"}, {"degC", nullptr}, {" degC ", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " code " + (c.Code ? c.Code : "missing"));
        ASSERT_TRUE(testutil::writeFile(Path("c.dat"), OffsetFile({{"1", "0.5"}, {"2", "-1.5"}}, c.Code, nullptr, nullptr,
                                                                  c.Text)));
        auto holder = NewHolder();
        EXPECT_EQ(holder->LoadFromFile(Path("c.dat"), 2), 2) << holder->LastLoadErrorText().toStdString();
        EXPECT_EQ(Offsets(*holder), (std::vector<double>{0.5, -1.5}));
        // Whatever spelling the file used, the table must show the one form °C.
        EXPECT_EQ(holder->OffsetCalTable()->ExtraUnitStr(), QStringLiteral("°C"));
    }
}

TEST_F(SensorOffsetFile, OffsetsAtTheLimitsAndEverySensorOfTheDeviceInItsPlaceLoad)
{
    auto holder = NewHolder();
    // Both limits belong to the allowed range: -5.0 and 5 load, while -5.01 is refused above.
    // Whole numbers without a decimal point are read as well. Four rows in the order 1 to 4 match
    // the device's four sensors.
    ASSERT_TRUE(testutil::writeFile(Path("l.dat"), OffsetFile({{"1", "-5.0"}, {"2", "5"}, {"3", "0"}, {"4", "4.9"}})));
    EXPECT_EQ(holder->LoadFromFile(Path("l.dat"), 4), 4);
    EXPECT_EQ(Offsets(*holder), (std::vector<double>{-5.0, 5.0, 0.0, 4.9}));
    // An empty text is how a caller tells a good load from a refusal whose reason it should show.
    EXPECT_TRUE(holder->LastLoadErrorText().isEmpty());
}

TEST_F(SensorOffsetFile, AFailedSaveSaysWhy)
{
    const QString keep = Path("keep.dat");
    ASSERT_TRUE(testutil::writeFile(keep, "old"));
    auto holder = NewHolder();
    Fill(*holder, {1.0, 2.0});
    // Without leave to replace, an existing file ends the save, and the reason says so.
    EXPECT_EQ(holder->SaveToFile(keep, false, false), 0);
    EXPECT_EQ(holder->LastSaveErrorText(), QStringLiteral("The file already exists."));
    // Leave to replace does not extend to making folders: a missing one ends the save with a
    // reason.
    EXPECT_EQ(holder->SaveToFile(Path("no/such/dir/x.dat"), true, false), 0);
    EXPECT_FALSE(holder->LastSaveErrorText().isEmpty());
    {
        // The limit must cover just this one save, hence the block. The last save of the test uses
        // the same path and arguments and has to succeed once the limit is gone.
        const TFileSizeLimit limit(2);
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(holder->SaveToFile(keep, true, false), 0);
        EXPECT_FALSE(holder->LastSaveErrorText().isEmpty());
    }
    auto unchecked = NewHolder();
    Fill(*unchecked, {1.0}, {false});
    // The only row is unchecked and the save is limited to checked rows, so nothing is left to
    // write. That counts as a failure and does not produce an empty table file.
    EXPECT_EQ(unchecked->SaveToFile(keep, true, true), 0);
    EXPECT_EQ(unchecked->LastSaveErrorText(), QStringLiteral("There is no row to save."));
    EXPECT_EQ(testutil::readFile(keep), QByteArray("old"));
    // A good save after the failures replaces the old content, and the reason of the last failure
    // must be cleared with it.
    EXPECT_EQ(holder->SaveToFile(keep, true, false), 2);
    EXPECT_TRUE(holder->LastSaveErrorText().isEmpty());
}

TEST_F(SensorOffsetFile, ACommaLocaleStillWritesAPoint)
{
    const QLocale before;
    // German writes 0.5 as "0,5", so a save that formatted numbers by the default locale would put
    // a comma into the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto holder = NewHolder();
    Fill(*holder, {0.5});
    const int32_t saved = holder->SaveToFile(Path("l.dat"), false, false);
    // Set back before the assertion, because a failed ASSERT leaves the test at once and the
    // German locale would then stay in force for the tests that follow.
    QLocale::setDefault(before);
    ASSERT_EQ(saved, 1);
    EXPECT_TRUE(testutil::readFile(Path("l.dat")).contains("OffsetValue=\"0.5\""));
}

TEST_F(SensorOffsetFile, AFailedSaveLeavesTheOldFileAlone)
{
    const QString keep = Path("keep.dat");
    ASSERT_TRUE(testutil::writeFile(keep, "old"));
    auto holder = NewHolder();
    Fill(*holder, {1.0, 2.0});
    EXPECT_EQ(holder->SaveToFile(keep, false, false), 0);
    // Even with leave to replace, an empty path must end in a failure result.
    EXPECT_EQ(holder->SaveToFile(QString(), true, false), 0);
    if (geteuid() != 0) { // a read-only folder only holds without root's rights
        // Takes away the right to create files in the folder, while keep.dat itself stays
        // writable. The save must fail even so; one that overwrote the file in place would succeed
        // here and could lose the old content when interrupted.
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(holder->SaveToFile(keep, true, false), 0);
        // Gives the right back, as the later saves need it and so does the removal of the
        // temporary folder.
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    {
        // A disk that takes no more (also for root).
        const TFileSizeLimit limit(2);
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(holder->SaveToFile(keep, true, false), 0);
    }
    EXPECT_EQ(holder->SaveToFile(Path("no/such/dir/x.dat"), true, false), 0);
    // Read after the whole series of failures: a save that emptied or cut the target before it was
    // sure of the new content would show here.
    EXPECT_EQ(testutil::readFile(keep), QByteArray("old"));
    // Nothing to write: no checked row.
    auto unchecked = NewHolder();
    Fill(*unchecked, {1.0}, {false});
    EXPECT_EQ(unchecked->SaveToFile(keep, true, true), 0);
    EXPECT_EQ(testutil::readFile(keep), QByteArray("old"));
    // The same call that failed under the limit now writes both rows, so the earlier failures came
    // from the conditions set up and left nothing behind that blocks a save.
    EXPECT_EQ(holder->SaveToFile(keep, true, false), 2);
}

TEST_F(SensorOffsetFile, TheDocumentIsWellFormedForXmllint)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The tool is an optional part of the machine, so its absence skips the test and does not fail
    // it.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    auto holder = NewHolder();
    Fill(*holder, {0.1, -0.2});
    ASSERT_EQ(holder->SaveToFile(Path("x.dat"), false, false), 2);
    QProcess lint;
    // With --noout the tool parses the file and prints no document, and its exit code is 0 when
    // the XML is well-formed.
    lint.start(xmllint, {QStringLiteral("--noout"), Path("x.dat")});
    // Waits at most 30 seconds. The exit code means something just after the process has ended, so
    // a timeout stops the test here.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(SensorOffsetFile, ProgressEventsCountTheRows)
{
    auto holder = NewHolder();
    Fill(*holder, {1, 2, 3});
    std::vector<int32_t> progress;
    // -1 is no possible row count, so a callback that was never called differs from one that
    // reported 0 rows.
    int32_t completed = -1;
    holder->SetOnSaveProgress([&progress](QObject *, int32_t, int32_t aDone) { progress.push_back(aDone); });
    holder->SetOnSaveComplete([&completed](QObject *, int32_t aCount) { completed = aCount; });
    ASSERT_EQ(holder->SaveToFile(Path("p.dat"), false, false), 3);
    EXPECT_EQ(completed, 3);
    // Needed before back(), which is undefined on an empty vector. The test leaves open how many
    // progress calls there are; the last one has to report all 3 rows.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 3);
    int32_t loaded = -1;
    // Loading has its own completion callback, set before the load, and it must report the same
    // number that LoadFromFile returns.
    holder->SetOnLoadComplete([&loaded](QObject *, int32_t aCount) { loaded = aCount; });
    EXPECT_EQ(holder->LoadFromFile(Path("p.dat")), 3);
    EXPECT_EQ(loaded, 3);
}
