/*
 * Checks how a linearisation table is saved to and loaded from XML, CSV and text files. Most tests
 * fill a table through a fixture, let its saver write a file or buffer, then compare the bytes,
 * the parsed document or the rows that come back. Others write a hand-made file and look at the
 * number of rows loaded and the error code kept by the saver. Round trips use one fixture for
 * writing and another for reading, so nothing passes between them except the file. Refusal tests
 * put a row of 9 and 9 in the table first and expect it to survive.
 */
#include "VMTFilesTestUtil.h"

#include "FileSizeLimit.h"

#include "Format.h"
#include "ParameterSaveAndLoaders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <cfloat>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

using vmtfiletest::TFilesFixture;

namespace {

// Two valid rows, units metres and litres, user pair doubled.
void FillTwoRows(TVMTableItems_V3 &aTable)
{
    // The four groups are device input, device output, user input and user output, each with
    // value, unit and unit code. The values are exact in binary, so the tests can compare them
    // with plain equality.
    aTable.AddNewItemWithUserData(1, 0, {0.5, QStringLiteral("m"), 45}, {1, QStringLiteral("l"), 41},
                                  {1, QStringLiteral("cm"), 48}, {2, QStringLiteral("gal"), 40}, QString());
    aTable.AddNewItemWithUserData(2, 0, {1.25, QStringLiteral("m"), 45}, {2, QStringLiteral("l"), 41},
                                  {2.5, QStringLiteral("cm"), 48}, {4, QStringLiteral("gal"), 40}, QString());
}

// The document the writer should give, with the creation time it used.
QByteArray ExpectedLin(TFilesFixture &f, const pugi::xml_document &aActual, TSLVMTMode aMode, bool aUser)
{
    // The creation time and the checksum are copied from the written file, so this comparison
    // cannot show a wrong value in either; everything else is built here independently.
    const pugi::xml_node actualHeader = aActual.child("VMT_Settings_File").child("Header");
    pugi::xml_document doc;
    InitParametersDataDocument(doc);
    pugi::xml_node root = doc.append_child("VMT_Settings_File");
    pugi::xml_node header = root.append_child("Header");
    header.append_child("Title").text().set("VMT (Linarisation table)");
    header.append_child("Version").text().set(f.Saver.SaveAndLoadSettings()->VersionNum().toUtf8().constData());
    header.append_child("ModuleVersion").text().set("3.1.0");
    // The local settings go in at this point because the result is compared as text: the order in
    // which nodes and attributes are appended is part of the expected layout.
    f.Saver.LocalSettings()->SaveSettingsToXMLNode(header);
    pugi::xml_node creation = header.append_child("Creation");
    creation.append_attribute("Date") = actualHeader.child("Creation").attribute("Date").value();
    creation.append_attribute("Time") = actualHeader.child("Creation").attribute("Time").value();
    pugi::xml_node dd = header.append_child("DeviceDatas");
    pugi::xml_node factory = dd.append_child("FactoryInfo");
    factory.append_attribute("FactoryID") = 151;
    factory.append_attribute("FactoryName") = "Maker";
    pugi::xml_node type = dd.append_child("TypeInfo");
    type.append_attribute("TypeID") = 12;
    type.append_attribute("TypeName") = "Transmitter";
    for (const char *name : {"SerialNumber", "Tag", "Descriptor", "Messages"})
        dd.append_child(name).text().set("");
    dd.append_child("Date").text().set("1899.12.30");
    header.append_child("Record_Number").text().set(2);
    // The checksum is written by default; its value is checked by the checksum test.
    header.append_child("CRC_Checksum").text().set(actualHeader.child("CRC_Checksum").child_value());
    pugi::xml_node data = root.append_child("VMT_Data");
    // The attribute is absent, not false, when user values are off.
    if (aUser)
        data.append_attribute("UserValueModeOn") = true;
    // The columns are ID, device input and output, user input and output, saved input and output.
    // The saved pair equals the device pair because the rows have not been changed since they were
    // added. Decimals have a comma, as the default fixture writes them.
    const char *rows[2][7] = {{"1", "0,5", "1", "1", "2", "0,5", "1"}, {"2", "1,25", "2", "2,5", "4", "1,25", "2"}};
    for (const auto &r : rows) {
        pugi::xml_node item = data.append_child("Item");
        item.append_attribute("ID") = r[0];
        // One value gives three attributes whose names come from the first: "SavedInputValue" also
        // yields "SavedInputUnit" and "SavedInputUnitCode". The temporary byte arrays live until
        // the end of their statement, long enough for the append call to use them.
        auto value = [&](const char *name, const char *v, const char *unit, int code) {
            item.append_attribute(name) = v;
            item.append_attribute((QByteArray(name).replace("Value", "Unit")).constData()) = unit;
            item.append_attribute((QByteArray(name).replace("Value", "UnitCode")).constData()) = code;
        };
        value("InputValue", r[1], "m", 45);
        value("OutputValue", r[2], "l", 41);
        // The user pair appears only in valid mode with user values on. In the other mode the
        // saved pair is written instead, even when the data node says that user values are on.
        if (aMode == tvmtslMode_Valid && aUser) {
            value("UserInputValue", r[3], "cm", 48);
            value("UserOutputValue", r[4], "gal", 40);
        }
        if (aMode == tvmtslMode_All) {
            value("SavedInputValue", r[5], "m", 45);
            value("SavedOutputValue", r[6], "l", 41);
        }
    }
    return vmtfiletest::DocumentBytes(doc);
}

} // namespace

// Runs both save modes with user values off and on, and compares the complete file text with the
// document built by ExpectedLin.
TEST(VMTFiles, LinLayoutIsTheDocumentOfEachMode)
{
    struct LayoutCase
    {
        TSLVMTMode Mode;
        bool User;
    };
    for (const LayoutCase c : {LayoutCase{tvmtslMode_Valid, false}, LayoutCase{tvmtslMode_Valid, true},
                               LayoutCase{tvmtslMode_All, false}, LayoutCase{tvmtslMode_All, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " user " << c.User);
        TFilesFixture f;
        FillTwoRows(*f.Table());
        f.Table()->SetUserValueModeUsedOn(c.User);
        f.Saver.SaveAndLoadSettings()->SetSaveModeSettings(c.Mode);
        // The result is the number of rows written. The second argument says whether an existing
        // file may be replaced; a new fixture has none at this path.
        ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("t.lin")), false), 2);
        const QByteArray actual = testutil::readFile(f.Path(QStringLiteral("t.lin")));
        pugi::xml_document parsed;
        ASSERT_TRUE(parsed.load_buffer(actual.constData(), size_t(actual.size())));
        // Both sides are turned into strings so that a failure prints readable XML.
        EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(ExpectedLin(f, parsed, c.Mode, c.User)));
        // xmllint has to be installed: execute gives its exit code, or a negative number when the
        // program cannot be started or crashes, and both fail the test.
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.Path(QStringLiteral("t.lin"))}),
                  0);
    }
}

// Pins the checksum twice, as the text in the written header and as zlib's result over the same
// numbers, so the stored form and the bytes that are summed are both fixed.
TEST(VMTFiles, ChecksumIsZlibsCrcOverSinglePrecisionRows)
{
    TFilesFixture f;
    f.Table()->AddNewItem(0.0, 0.0, QString());
    f.Table()->AddNewItem(1.0, 2.0, QString());
    // Set explicitly so that the test does not depend on the default.
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    QByteArray bytes;
    ASSERT_EQ(f.Saver.BuildXmlFile(bytes), 2);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    EXPECT_STREQ(doc.child("VMT_Settings_File").child("Header").child("CRC_Checksum").child_value(), "A7A6314A");
    // Row after row, input before output: (0, 0) and (1, 2) become four floats, 16 bytes. Summing
    // doubles, or all inputs before all outputs, would give other bytes.
    const float values[4] = {0, 0, 1, 2};
    unsigned char raw[sizeof values];
    // Takes the floats in the byte order of the machine, which the expected constant depends on.
    std::memcpy(raw, values, sizeof values);
    EXPECT_EQ(crc32(0, raw, sizeof raw), 0xA7A6314Au);
}

// Saves two rows, loads them in a second fixture and compares them, with the decimal separator of
// the writing side and that of the reading side chosen separately.
TEST(VMTFiles, FilesRoundTripInEveryLayout)
{
    struct TripCase
    {
        const char *Name;
        const char *File;
        TSLVMTMode Mode;
        bool User;
        // The two separators differ in some cases to show that a file reads correctly on a system
        // with another setting: "1,25" must not depend on the reader using a comma.
        QChar WriteDecimal;
        QChar ReadDecimal;
    };
    const TripCase cases[] = {
        {"lin valid", "a.lin", tvmtslMode_Valid, false, u',', u','},
        {"lin user", "a.lin", tvmtslMode_Valid, true, u',', u','},
        {"xml all", "a.xml", tvmtslMode_All, false, u',', u','},
        {"',' file on '.' system", "a.lin", tvmtslMode_Valid, true, u',', u'.'},
        {"'.' file on ',' system", "a.lin", tvmtslMode_Valid, true, u'.', u','},
        {"csv", "a.csv", tvmtslMode_Valid, false, u',', u','},
        {"csv '.' on ','", "a.csv", tvmtslMode_Valid, false, u'.', u','},
    };
    for (const TripCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesFixture writer(c.WriteDecimal);
        FillTwoRows(*writer.Table());
        writer.Table()->SetUserValueModeUsedOn(c.User);
        writer.Saver.SaveAndLoadSettings()->SetSaveModeSettings(c.Mode);
        const QString path = writer.Path(QString::fromLatin1(c.File));
        // The device values 0.5 and 1.25 need no more than two decimals, so the CSV layout, which
        // writes two, loses nothing here.
        ASSERT_EQ(writer.Saver.SaveToFile(path, false), 2);
        TFilesFixture reader(c.ReadDecimal);
        // The reader gets the same user value mode as the writer, since the comparison below
        // covers both pairs.
        reader.Table()->SetUserValueModeUsedOn(c.User);
        ASSERT_EQ(reader.Saver.LoadFromFile(path), 2);
        EXPECT_EQ(reader.Saver.LastErrorCodeATLoad(), 0);
        // Each row is device input, device output, user input, user output. The writer's user pair
        // is doubled, so without user values in the file the second half has to be replaced: {0.5,
        // 1, 1, 2} becomes {0.5, 1, 0.5, 1}.
        auto expected = vmtfiletest::Rows(*writer.Table());
        // A file without user values (an XML file written without them, any CSV: that
        // layout carries the device pair only) gives user = device.
        for (auto &r : expected)
            if (!c.User)
                r = {r[0], r[1], r[0], r[1]};
        EXPECT_EQ(vmtfiletest::Rows(*reader.Table()), expected);
        // True for the three ".lin" cases that save user values. It tells a user pair read from
        // the file from one filled in out of the device pair.
        EXPECT_EQ(reader.Holder->UserValuesLoadedVolt(), c.User && QByteArray(c.File).endsWith(".lin"));
    }
}

// The largest singles load back as they were saved: written with 15 significant digits,
// FLT_MAX reads back a little above it and rounds to it again.
TEST(VMTFiles, TheLargestSinglesLoadBackAsSaved)
{
    // FLT_MAX is about 3.4028234663852886e38; with 15 digits it is written as 3.40282346638529e38,
    // slightly more. A range check on the double against FLT_MAX would refuse the program's own
    // file, so the value has to be rounded to a single first.
    for (const char *file : {"big.lin", "big.xml"}) {
        SCOPED_TRACE(file);
        TFilesFixture writer(u'.');
        // Both signs occur in the device pair and in the user pair, so each end of the range is
        // tried for both.
        writer.Table()->AddNewItemWithUserData(1, 0, {-FLT_MAX, QStringLiteral("m"), 45},
                                               {FLT_MAX, QStringLiteral("l"), 41}, {FLT_MAX, QStringLiteral("cm"), 48},
                                               {-FLT_MAX, QStringLiteral("gal"), 40}, QString());
        // Without this the user pair would not be written and its limits would go untested.
        writer.Table()->SetUserValueModeUsedOn(true);
        const QString path = writer.Path(QString::fromLatin1(file));
        ASSERT_EQ(writer.Saver.SaveToFile(path, false), 1);
        TFilesFixture reader(u'.');
        reader.Table()->SetUserValueModeUsedOn(true);
        EXPECT_EQ(reader.Saver.LoadFromFile(path), 1);
        EXPECT_EQ(reader.Saver.LastErrorCodeATLoad(), 0);
        EXPECT_EQ(vmtfiletest::Rows(*reader.Table()), vmtfiletest::Rows(*writer.Table()));
    }
}

// A row that was edited after it was saved keeps both values through a file written in the mode
// that includes the saved pair.
TEST(VMTFiles, AllModeBringsBackTheSavedCopies)
{
    TFilesFixture writer;
    FillTwoRows(*writer.Table());
    writer.Table()->UpdateItem(0, 0, 0.75, 1.0, QString()); // changed against its saved 0.5
    writer.Saver.SaveAndLoadSettings()->SetSaveModeSettings(tvmtslMode_All);
    ASSERT_EQ(writer.Saver.SaveToFile(writer.Path(QStringLiteral("s.lin")), false), 2);
    TFilesFixture reader;
    ASSERT_EQ(reader.Saver.LoadFromFile(writer.Path(QStringLiteral("s.lin"))), 2);
    EXPECT_EQ(reader.Table()->GetItem(0)->InputValue(), 0.75);
    EXPECT_EQ(reader.Table()->GetItem(0)->SavedInputValue(), 0.5);
    // The loaded row still counts as changed, 0.75 against 0.5. A loader that took the value just
    // read as the saved one would lose this.
    EXPECT_TRUE(reader.Table()->GetItem(0)->GetValueChangedState());
}

// Older headers name their version in different ways, and their items carry no user or saved pair.
// Both forms must load with the user pair taken from the device pair.
TEST(VMTFiles, FirstGenerationFilesLoadWithUserPairEqualToDevicePair)
{
    // The IDs start at 7 so that a row numbered by its position would be noticed. The outputs have
    // no unit at all, which must not stop the load.
    const QByteArray items = "<CRC_Checksum>5C50EB5F</CRC_Checksum><Record_Number>2</Record_Number></Header><VMT_Data>"
                             "<Item ID=\"7\" InputValue=\"1,5\" InputUnit=\"m\" InputUnitCode=\"45\" OutputValue=\"3\"/>"
                             "<Item ID=\"8\" InputValue=\"2,5\" InputUnit=\"m\" InputUnitCode=\"45\" OutputValue=\"4\"/>"
                             "</VMT_Data></VMT_Settings_File>";
    // The IDs are the ones ExpectedLin finds in a file written by the fixture, so the device in
    // the file matches; the names are left out.
    const QByteArray device = "<DeviceDatas><FactoryInfo FactoryID=\"151\"/><TypeInfo TypeID=\"12\"/></DeviceDatas>";
    const QByteArray files[] = {
        // "Version" 2.0.0.0 without "ModuleVersion" and "LocalSettings"
        "<?xml version=\"1.0\"?><VMT_Settings_File><Header><Version>2.0.0.0</Version>" + device + items,
        // "ModuleVersion" 2.0.0.0 with its own format settings
        "<?xml version=\"1.0\"?><VMT_Settings_File><Header><Title>VMT</Title><ModuleVersion>2.0.0.0</ModuleVersion>"
        "<LocalSettings DecimalSeparator=\",\" ListItemSeparator=\";\" DateFormat=\"yyyy.mm.dd\" "
        "TimeFormat=\"h:mm:ss\"/>" + device + items,
    };
    for (const QByteArray &file : files) {
        TFilesFixture f;
        ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("old.lin")), file));
        ASSERT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("old.lin"))), 2);
        const TVMTableItem_V3 *row = f.Table()->GetItem(0);
        EXPECT_EQ(row->NoIndex(), 7);
        EXPECT_EQ(row->InputValue(), 1.5);
        EXPECT_EQ(row->UserInputValue(), 1.5);
        EXPECT_EQ(row->UserOutputValue(), 3.0);
        // Saved values are not made up from the device pair: with none in the file they stay at
        // zero.
        EXPECT_EQ(row->SavedInputValue(), 0.0);
        // The unit is carried over together with the value, so 45 from InputUnitCode also becomes
        // the user input's code.
        EXPECT_EQ(f.Table()->UserInputValueUnitCode(), 45);
    }
}

namespace {

// A valid ".lin" body with the given header additions (none: the checksum the program
// writes) and data.
QByteArray VMTFileWith(const QByteArray &aHeaderExtra, const QByteArray &aRecords, const QByteArray &aData)
{
    // A given header addition takes the place of the checksum element, it does not join it. To get
    // a file with no checksum or a wrong one, a caller must pass its own element or edit the
    // result.
    const QByteArray extra =
        aHeaderExtra.isEmpty() ? "<CRC_Checksum>" + vmtfiletest::ChecksumOf(aData) + "</CRC_Checksum>" : aHeaderExtra;
    // The record count is passed as text so that tests can give counts that are no numbers or do
    // not match the data. The header declares a decimal comma, so fractions in the data need one.
    return "<?xml version=\"1.0\"?><VMT_Settings_File><Header><Title>t</Title><ModuleVersion>3.1.0</ModuleVersion>"
           "<LocalSettings DecimalSeparator=\",\" ListItemSeparator=\";\" DateFormat=\"yyyy.mm.dd\" "
           "DateSeparator=\".\" TimeFormat=\"h:mm:ss\" TimeSeparator=\":\"/>"
           "<DeviceDatas><FactoryInfo FactoryID=\"151\"/><TypeInfo TypeID=\"12\"/></DeviceDatas>"
           + extra + "<Record_Number>" + aRecords + "</Record_Number></Header>" + aData + "</VMT_Settings_File>";
}

// Whole numbers without units, so these rows read the same under either decimal separator. The
// tests look for single attributes in this text to replace them, so its exact spelling matters.
const QByteArray VMTTwoItems = "<VMT_Data><Item ID=\"1\" InputValue=\"1\" OutputValue=\"2\"/>"
                               "<Item ID=\"2\" InputValue=\"3\" OutputValue=\"4\"/></VMT_Data>";

struct LoadErrorCase
{
    const char *Name;
    const char *File; // empty: no file
    // A null array means that no file is written, while an empty one that is not null gives a file
    // of zero bytes. The cases "missing" and "csv empty" differ in just this.
    QByteArray Content;
    // Runs after the row of 9 has been added and directly before the load.
    std::function<void(TFilesFixture &)> Setup;
    int32_t Code;
    int32_t Result;
    // Whether the completion callback is expected. The error code alone does not decide it: -1
    // comes without it for a missing file and with it for an empty CSV.
    bool Completed;
    // False in every case below: a failed load leaves the old table as it was.
    bool Replaced;
};

} // namespace

// Goes through the refusals one by one, each in a new fixture, and checks the result, the error
// code, the completion callback and that the old row is still there.
TEST(VMTFiles, LoadErrorsReportTheirCodeAndKeepTheTable)
{
    const auto none = [](TFilesFixture &) {};
    // The counts try the edges of a 32-bit number. With two items present, 2147483647 is valid but
    // too large and gives -7, while 2147483648, a negative count, one with commas or a missing one
    // gives -6. With no items, a count of 0 gives -5 and an unreadable one -14.
    const LoadErrorCase cases[] = {
        {"-1 missing", "missing.lin", {}, none, -1, 0, false, false},
        {"-2 not xml", "a.lin", "<VMT_Settings_File><Hea", none, -2, 0, false, false},
        {"-13 other root", "a.lin", "<Other/>", none, -13, 0, true, false},
        {"-200 no header", "a.xml", "<VMT_Settings_File/>", none, -200, 0, false, false},
        {"-200 no module version", "a.lin", VMTFileWith("", "2", VMTTwoItems).replace("<ModuleVersion>3.1.0</ModuleVersion>", "<Version>1.0</Version>"), none, -200, 0, false, false},
        {"-200 no device", "a.lin", VMTFileWith("", "2", VMTTwoItems).replace("<DeviceDatas><FactoryInfo FactoryID=\"151\"/><TypeInfo TypeID=\"12\"/></DeviceDatas>", ""), none, -200, 0, false, false},
        {"-201 unknown", "a.bin", "hello", none, -201, 0, false, false},
        {"-12 no data", "a.lin", VMTFileWith("", "2", ""), none, -12, 0, true, false},
        {"-4 none read", "a.lin", VMTFileWith("", "2", "<VMT_Data><Item/></VMT_Data>"), none, -4, 0, true, false},
        {"-5 zero records", "a.lin", VMTFileWith("", "0", "<VMT_Data/>"), none, -5, 0, true, false},
        {"-14 no count", "a.lin", VMTFileWith("", "x", "<VMT_Data/>"), none, -14, 0, true, false},
        {"-6 more than said", "a.lin", VMTFileWith("", "1", VMTTwoItems), none, -6, 0, true, false},
        {"-7 fewer than said", "a.lin", VMTFileWith("", "3", VMTTwoItems), none, -7, 0, true, false},
        {"-7 fewer than said, the largest count", "a.lin", VMTFileWith("", "2147483647", VMTTwoItems), none, -7, 0, true, false},
        {"-6 negative count", "a.lin", VMTFileWith("", "-5", VMTTwoItems), none, -6, 0, true, false},
        {"-6 count no number", "a.lin", VMTFileWith("", "2,147,483,647", VMTTwoItems), none, -6, 0, true, false},
        {"-6 count beyond any table", "a.lin", VMTFileWith("", "2147483648", VMTTwoItems), none, -6, 0, true, false},
        {"-6 no count", "a.lin", VMTFileWith("", "2", VMTTwoItems).replace("<Record_Number>2</Record_Number>", ""), none, -6, 0, true, false},
        {"-15 unreadable value", "a.lin", VMTFileWith("", "2", QByteArray(VMTTwoItems).replace("OutputValue=\"2\"", "OutputValue=\"2x\"")), none, -15, 0, true, false},
        {"-16 csv cut last line", "a.csv", "Source [m];Output [l]\r\n1;2\r\n3;3", none, -16, 0, true, false},
        {"-15 csv unreadable line", "a.csv", "Source [m];Output [l]\r\n1;2\r\n3;x\r\n", none, -15, 0, true, false},
        {"-9 none appended", "a.lin", VMTFileWith("", "2", VMTTwoItems), [](TFilesFixture &f) { f.Table()->SetTableMaxSize(0); }, -9, 0, true, false},
        {"-1000 checksum", "a.lin", VMTFileWith("<CRC_Checksum>00000000</CRC_Checksum>", "2", VMTTwoItems), [](TFilesFixture &f) { f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true); }, -1000, 0, true, false},
        {"-2000 other device", "a.lin", VMTFileWith("", "2", VMTTwoItems).replace("TypeID=\"12\"", "TypeID=\"13\""),
         [](TFilesFixture &f) { f.Saver.SetOnLoadedDeviceInfoMismatch([](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { go = false; }); }, -2000, 0, false, false},
        {"-3 csv header", "a.csv", "Nothing;here\r\n1;2\r\n", none, -3, 0, false, false},
        {"-1 csv empty", "a.csv", "", none, -1, 0, true, false},
        {"-14 csv header only", "a.csv", "Source [m];Output [l]\r\n", none, -14, 0, true, false},
        {"-3 text empty title", "a.txt", "\r\n1 2\r\n", none, -3, 0, false, false},
    };
    for (const LoadErrorCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesFixture f;
        // Has to come before Setup, because one case sets the maximum table size to 0 there.
        f.Table()->AddNewItem(9.0, 9.0, QString());
        c.Setup(f);
        const QString path = f.Path(QString::fromLatin1(c.File));
        // Tests for null and not for empty, so that the case with an empty CSV still gets its
        // file.
        if (!c.Content.isNull()) {
            ASSERT_TRUE(testutil::writeFile(path, c.Content));
        }
        EXPECT_EQ(f.Saver.LoadFromFile(path), c.Result);
        EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), c.Code);
        EXPECT_EQ(f.Completions, c.Completed ? 1 : 0);
        // The count alone would not do: a table replaced by one other row would pass, so the value
        // is checked as well.
        const bool untouched = f.Table()->Count() == 1 && f.Table()->GetItem(0)->InputValue() == 9.0;
        EXPECT_EQ(!untouched, c.Replaced);
    }
    // An empty path has its own code, different from the -1 of a file that does not exist.
    TFilesFixture f;
    EXPECT_EQ(f.Saver.LoadFromFile(QString()), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), -202);
}

// One fixture goes through the reasons for refusing a save in turn, and the old content is checked
// after all of them. The order matters, since each step removes the previous obstacle before it
// sets up the next.
TEST(VMTFiles, SavesRefuseWithoutTouchingTheOldFile)
{
    TFilesFixture f;
    const QString keep = f.Path(QStringLiteral("keep.lin"));
    ASSERT_TRUE(testutil::writeFile(keep, "old"));
    // Replacing is allowed here, so the refusal can only come from the table.
    EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0); // empty table
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -502);
    f.Table()->AddNewItem(1.0, 2.0, QString());
    // The table now has a row but no valid one, which is a different reason from an empty table
    // and has its own code.
    f.Table()->GetItem(0)->SetValueOkValid(false);
    EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -503);
    f.Table()->GetItem(0)->SetValueOkValid(true);
    EXPECT_EQ(f.Saver.SaveToFile(keep, false), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -506);
    // The extension is added before the check for an existing file; otherwise "keep" would look
    // free and keep.lin would be overwritten without permission.
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("keep")), false), 0); // keep.lin exists
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -506);
    int errors = 0;
    // Set only now, so the count covers the one failed save that follows and not the earlier ones.
    f.Saver.SetOnSaveError([&](QObject *, int32_t) { ++errors; });
    // Text files can be loaded but not saved, and the refusal must not leave an empty file behind.
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("t.txt")), true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -201);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(QFile::exists(f.Path(QStringLiteral("t.txt"))));
    // The missing folders are not created for the caller; the save fails as a write error.
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("no/such/dir")).append(QStringLiteral("/x.lin")), true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
    {
        // A disk that takes no more: the atomic write fails, the old file stays.
        const TFileSizeLimit limit(2);
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
        EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
    }
    if (geteuid() != 0) { // a read-only folder only holds without root's rights
        // The file itself stays writable, but an atomic replacement needs to create a new file in
        // the folder, so the save still has to fail.
        QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
        EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
        // Must be undone before the last save, which writes to this folder. The checks in between
        // do not end the test when they fail, so this line is reached.
        QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(testutil::readFile(keep), QByteArray("old"));
    // Shows that the same table and path do save once nothing stands in the way, so the refusals
    // above were not caused by something else.
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("keep")), true), 1); // no extension: ".lin"
    EXPECT_NE(testutil::readFile(keep), QByteArray("old"));
}

// With three rows and the middle one invalid, two are written, and the record count in the header
// must say 2 as well, or the file would be refused when loaded.
TEST(VMTFiles, ValidModeWritesOnlyValidRowsWithoutSavedValues)
{
    TFilesFixture f;
    tabletest::FillVMT(*f.Table(), {{1, 10}, {2, 20}, {3, 30}});
    f.Table()->GetItem(1)->SetValueOkValid(false);
    QByteArray bytes;
    ASSERT_EQ(f.Saver.BuildXmlFile(bytes), 2);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    const pugi::xml_node root = doc.child("VMT_Settings_File");
    EXPECT_STREQ(root.child("Header").child("Record_Number").child_value(), "2");
    // A missing attribute converts to false in pugixml, so this tests for absence and not for a
    // value.
    EXPECT_FALSE(root.child("VMT_Data").child("Item").attribute("SavedInputValue"));
    EXPECT_FALSE(root.child("VMT_Data").attribute("UserValueModeOn"));
}

TEST(VMTFiles, ItemsOtherThanItemAreSkippedAndDeviceDatasFollowsTheSwitch)
{
    TFilesFixture f;
    // The count of 2 covers the Item elements only. If the comment or the other element were
    // counted, the load would end with a count error.
    const QByteArray file = VMTFileWith("", "2", "<VMT_Data><!-- note --><Other/><Item ID=\"1\" InputValue=\"1\" "
                                                 "OutputValue=\"2\"/>"
                                                 "<Item ID=\"2\" InputValue=\"3\" OutputValue=\"4\"/></VMT_Data>");
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("a.lin")), file));
    EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("a.lin"))), 2);
    EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), 0);

    QByteArray bare = VMTFileWith("", "2", VMTTwoItems);
    bare.replace("<DeviceDatas><FactoryInfo FactoryID=\"151\"/><TypeInfo TypeID=\"12\"/></DeviceDatas>", "");
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("b.lin")), bare));
    // With the default settings this same content is refused with -200, as the load error cases
    // show. Here both the device information and the comparison of devices are switched off.
    f.Saver.SaveAndLoadSettings()->SetAddDevInfoOn(false);
    f.Saver.SetMonitoringDeviceInfoIsMatchOn(false);
    EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("b.lin"))), 2);
}

// Single-row files that try the separators, encodings and recognition of the line-based layouts.
TEST(VMTFiles, CsvAndTextLinesReadAsTheLayoutsSay)
{
    struct LinesCase
    {
        const char *File;
        QByteArray Content;
        double Input;
        double Output;
        bool Valid;
        QString InputUnit;
        QString OutputUnit;
        // Applies to the reader's settings, not to the file, whose content in these cases is
        // separated by semicolons or spaces.
        QChar List = u';';
    };
    // Values pass through single precision, so 0,1 is expected as double(0.1f), about
    // 0.1000000015. An unknown extension or a ".lin" name does not prevent reading as CSV or text
    // when the content fits. A row of two zeros loads but is not valid. The lone byte B5 is not
    // valid UTF-8, so that file is read as Windows-1252.
    const LinesCase cases[] = {
        {"a.csv", "Source [m];Output [l]\r\n1,5;2\r\n", 1.5, 2, true, "m", "l"},
        {"b.csv", "Source [m];Output [l]\r\n0,1;2\r\n", double(0.1f), 2, true, "m", "l"},
        {"c.unknown", "Source [m];Output [l]\r\n1.5;2\r\n", 1.5, 2, true, "m", "l"},
        {"d.csv", "Source [m];Output [l]\r\n1;2\r\n", 1, 2, true, "m", "l", u','}, // read with ',' as list separator
        {"e.txt", "title\r\n0 0 \r\n", 0, 0, false, "", ""},
        {"f.lin", ";Verimo Linarisation table\r\n1.5 2\r\n", 1.5, 2, true, "", ""},
        {"g.csv", "\xEF\xBB\xBFSource [\xC2\xB5m];Output [l]\r\n1;2\r\n", 1, 2, true, QStringLiteral("\u00B5m"), "l"},
        {"h.csv", "Source [\xB5m];Output [l]\r\n1;2\r\n", 1, 2, true, QStringLiteral("\u00B5m"), "l"}, // Windows-1252
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.File);
        TFilesFixture f;
        f.Saver.LocalSettings()->SetListItemSeparator(c.List);
        const QString path = f.Path(QString::fromLatin1(c.File));
        ASSERT_TRUE(testutil::writeFile(path, c.Content));
        ASSERT_EQ(f.Saver.LoadFromFile(path), 1);
        const TVMTableItem_V3 *row = f.Table()->GetItem(0);
        EXPECT_EQ(row->InputValue(), c.Input);
        EXPECT_EQ(row->OutputValue(), c.Output);
        EXPECT_EQ(row->GetValueOkValid(), c.Valid);
        EXPECT_EQ(f.Table()->InputValueUnitStr(), c.InputUnit);
        EXPECT_EQ(f.Table()->OutputValueUnitStr(), c.OutputUnit);
    }
}

// A semicolon as decimal separator would clash with the one between the columns, so a point is
// written instead.
TEST(VMTFiles, CsvWritesTwoDecimalsAndNeverASemicolonDecimal)
{
    TFilesFixture f(QLatin1Char(';'));
    f.Table()->AddNewItem(0, 0.125, QStringLiteral("m"), 2.0, QStringLiteral("l"), QString());
    QByteArray bytes;
    ASSERT_EQ(f.Saver.BuildCsvFile(bytes), 1);
    // 0.125 is exactly halfway and becomes 0.13; rounding half to even, as printf commonly does,
    // would give 0.12.
    EXPECT_EQ(bytes, QByteArray("Source [m];Output [l]\r\n0.13;2.00\r\n"));
}

// A load with fewer rows than the minimum size replaces the old rows and then fills up with
// invalid ones: 2 from the file, 2 added, 4 in all, while the result counts only the 2 loaded.
TEST(VMTFiles, LoadReplacesTheWholeTableAndRefillsTheMinimum)
{
    TFilesFixture f;
    tabletest::FillVMT(*f.Table(), {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    f.Table()->SetTableMinSize(4);
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("a.lin")), VMTFileWith("", "2", VMTTwoItems)));
    EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("a.lin"))), 2);
    ASSERT_EQ(f.Table()->Count(), 4);
    EXPECT_EQ(f.Table()->GetItem(0)->InputValue(), 1.0);
    // The old second row had 2 here, so 3 shows that the row came from the file.
    EXPECT_EQ(f.Table()->GetItem(1)->InputValue(), 3.0);
    // The old fourth row was valid; an invalid one at this place is a filler and not a leftover.
    EXPECT_FALSE(f.Table()->GetItem(3)->GetValueOkValid());
}

// A table has one unit per column, so rows read in different units have to be brought to the same
// one.
TEST(VMTFiles, EveryRowTakesTheUnitsOfTheLastRowRead)
{
    TFilesFixture f;
    std::unique_ptr<THARTValueConverter> converter(NewObject<THARTValueConverter>());
    f.Holder->SetValueConverterComp(converter.get());
    f.Holder->SetAutoConvertByUnitCodeEnabled(true);
    // The first row is in metres and the second in millimetres. The last unit read applies, so 1 m
    // turns into 1000 mm while 1500 stays as it is.
    const QByteArray file = VMTFileWith("", "2", "<VMT_Data><Item ID=\"1\" InputValue=\"1\" InputUnit=\"m\" "
                                                 "InputUnitCode=\"45\" OutputValue=\"2\"/><Item ID=\"2\" "
                                                 "InputValue=\"1500\" InputUnit=\"mm\" InputUnitCode=\"49\" "
                                                 "OutputValue=\"4\"/></VMT_Data>");
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("a.lin")), file));
    ASSERT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("a.lin"))), 2);
    EXPECT_DOUBLE_EQ(f.Table()->GetItem(0)->InputValue(), 1000.0);
    EXPECT_EQ(f.Table()->GetItem(0)->InputUnitCode(), 49);
    EXPECT_EQ(f.Table()->InputValueUnitStr(), QStringLiteral("mm"));
}

// For damaged input either outcome is accepted, the old table or a complete load, but nothing in
// between.
TEST(VMTFiles, CutOrGarbledFilesNeverLeaveAPartialTable)
{
    TFilesFixture writer;
    FillTwoRows(*writer.Table());
    writer.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(writer.Saver.SaveToFile(writer.Path(QStringLiteral("full.lin")), false), 2);
    const QByteArray full = testutil::readFile(writer.Path(QStringLiteral("full.lin")));
    std::vector<QByteArray> inputs;
    // Takes every seventh length from 0 up to just below the full size, so the cuts fall inside
    // tags, names and values, and the empty file is included.
    for (qsizetype n = 0; n < full.size(); n += 7)
        inputs.push_back(full.left(n));
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    inputs.push_back(QByteArray("\x00\xFF\x13\x80garbage", 11));
    inputs.push_back(VMTFileWith("", "1", "<VMT_Data><Item ID=\"1\" InputValue=\"1"));
    // 1e400 is beyond even a double, so the conversion itself overflows.
    inputs.push_back(VMTFileWith("", "1", "<VMT_Data><Item ID=\"1\" InputValue=\"1e400\" OutputValue=\"2\"/></VMT_Data>"));
    inputs.push_back(VMTFileWith("", "1", "<VMT_Data><Item ID=\"x\" InputValue=\"1\" OutputValue=\"2\"/></VMT_Data>"));
    TFilesFixture f;
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    for (const QByteArray &bytes : inputs) {
        // An earlier input may have loaded, so the old row is put back each time.
        f.Table()->Clear();
        f.Table()->AddNewItem(9.0, 9.0, QString());
        ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("cut.lin")), bytes));
        const int32_t loaded = f.Saver.LoadFromFile(f.Path(QStringLiteral("cut.lin")));
        if (loaded == 0) {
            // The user pair of a row added with AddNewItem is zero, hence the two zeros. The size
            // printed on failure tells which input it was.
            EXPECT_EQ(vmtfiletest::Rows(*f.Table()), (std::vector<std::array<double, 4>>{{9, 9, 0, 0}})) << bytes.size();
        } else {
            EXPECT_EQ(f.Table()->Count(), loaded);
        }
    }
}

// The program's own table file carries its checksum and loads; one whose checksum was
// emptied or deleted is refused with its reason when nobody is asked (a window asks: see
// below), and so is one with a flipped byte in a value.
TEST(VMTFiles, OwnFileCarriesItsChecksumAndOneWithoutItOrWithAFlippedByteIsRefused)
{
    TFilesFixture f;
    // The checks below rely on this default, for writing the checksum as well as for demanding it
    // on loading.
    EXPECT_TRUE(f.Saver.SaveAndLoadSettings()->CRCCheckSumOn());
    FillTwoRows(*f.Table());
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("own.lin")), false), 2);
    const QByteArray good = testutil::readFile(f.Path(QStringLiteral("own.lin")));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(good.constData(), size_t(good.size())));
    const QByteArray crc = doc.child("VMT_Settings_File").child("Header").child("CRC_Checksum").child_value();
    ASSERT_EQ(crc.size(), 8);

    // Written with a space before the slash, the form in which a file saved without a checksum
    // carries the element.
    const QByteArray emptied = QByteArray(good).replace("<CRC_Checksum>" + crc + "</CRC_Checksum>", "<CRC_Checksum />");
    const QByteArray deleted = QByteArray(good).replace("<CRC_Checksum>" + crc + "</CRC_Checksum>", "");
    // A point of 1e300 (no single holds it) where the checksum was deleted: refused either way.
    const QByteArray far = QByteArray(deleted).replace("InputValue=\"1,25\"", "InputValue=\"1e300\"");
    QByteArray flipped = good;
    // The text InputValue=" has 12 characters, so offset 12 is the "1", 13 the comma and 14 the
    // "2".
    const qsizetype at = flipped.indexOf("InputValue=\"1,25\"") + 14; // the "2"
    // A failed search gives -1 and so 13 here, which stops the test before a wrong byte is
    // changed.
    ASSERT_GT(at, 14);
    // 1,35 is still a readable number, so nothing but the checksum can reveal the change.
    flipped[at] = '3';
    const struct { const char *Name; QByteArray Content; int32_t Result; int32_t Code; } cases[] = {
        {"own.lin", good, 2, 0},
        {"emptied.lin", emptied, 0, parfile::ErrNoChecksum},
        {"deleted.lin", deleted, 0, parfile::ErrNoChecksum},
        {"far.lin", far, 0, parfile::ErrUnreadableValue},
        {"flipped.lin", flipped, 0, parfile::ErrChecksum},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // No handler for a missing checksum is set in this fixture, so there is nobody to ask and
        // the file is refused.
        TFilesFixture g;
        g.Table()->AddNewItem(9.0, 9.0, QString());
        ASSERT_TRUE(testutil::writeFile(g.Path(QString::fromLatin1(c.Name)), c.Content));
        EXPECT_EQ(g.Saver.LoadFromFile(g.Path(QString::fromLatin1(c.Name))), c.Result);
        EXPECT_EQ(g.Saver.LastErrorCodeATLoad(), c.Code);
        if (c.Result == 0) {
            EXPECT_EQ(vmtfiletest::Rows(*g.Table()), (std::vector<std::array<double, 4>>{{9, 9, 0, 0}}));
            EXPECT_FALSE(g.Saver.LastLoadErrorText().isEmpty());
        }
        if (c.Code == parfile::ErrNoChecksum) {
            EXPECT_EQ(g.Saver.LastLoadErrorText(), QStringLiteral("The file carries no checksum.\n<CRC_Checksum>"));
        }
    }
}

// Files as older versions wrote them: the older layout has no checksum element and loads
// at once; a file written while the checksum was off carries an empty one and loads when the
// user takes it at the question. Its points are checked first either way: one no single
// holds refuses the file before anyone is asked.
TEST(VMTFiles, OlderFilesWithoutAChecksumLoadAtOnceOrWhenTheUserTakesThem)
{
    // The two sample files are read from the folder named in this environment variable, which has
    // to be set for the test run.
    const QString data = QString::fromLocal8Bit(qgetenv("VERIMO_TEST_DATA"));
    const QByteArray older = testutil::readFile(data + QStringLiteral("/older-layout.lin"));
    const QByteArray off = testutil::readFile(data + QStringLiteral("/checksum-off.lin"));
    ASSERT_FALSE(older.isEmpty());
    // Makes sure that the sample really has the empty element, since the cases below depend on it.
    ASSERT_TRUE(off.contains("<CRC_Checksum />"));
    const QByteArray far = QByteArray(off).replace("InputValue=\"1,25\"", "InputValue=\"1e300\"");
    const std::vector<std::array<double, 4>> kept{{9, 9, 0, 0}};
    const struct
    {
        const char *Name;
        QByteArray Content;
        bool Answer;
        int32_t Result;
        int32_t Code;
        // How often the question must come up: not for the older layout, which needs no consent,
        // and not for the value of 1e300, which is refused before it.
        int Asked;
        std::vector<std::array<double, 4>> Rows;
    } cases[] = {
        {"older layout", older, false, 3, 0, 0, {{0.5, 10, 0.5, 10}, {2.5, 20, 2.5, 20}, {3.5, 30, 3.5, 30}}},
        {"checksum off, declined", off, false, 0, parfile::ErrNoChecksum, 1, kept},
        {"checksum off, taken", off, true, 2, 0, 1, {{0.5, 10, 0.5, 10}, {1.25, 20, 1.25, 20}}},
        {"checksum off, a point of 1e300", far, true, 0, parfile::ErrUnreadableValue, 0, kept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TFilesFixture f;
        EXPECT_TRUE(f.Saver.SaveAndLoadSettings()->CRCCheckSumOn());
        f.Table()->AddNewItem(9.0, 9.0, QString());
        int asked = 0;
        // The answer goes back through the reference, and the counter shows whether the question
        // was asked at all.
        f.Saver.SetOnLoadWithoutChecksum([&](QObject *, bool &go) {
            ++asked;
            go = c.Answer;
        });
        ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("t.lin")), c.Content));
        EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("t.lin"))), c.Result);
        EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), c.Code);
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(vmtfiletest::Rows(*f.Table()), c.Rows);
    }
}

// A CSV cut inside its last line: the point "3;35" would read as "3;3"; the whole file is
// refused.
TEST(VMTFiles, CsvCutInItsLastLineIsRefusedWhole)
{
    const QByteArray full = "Source [m];Output [l]\r\n1;10\r\n2;20\r\n3;35\r\n";
    // Takes off the "5" and the line end, three bytes, so what remains still looks like a complete
    // point.
    const QByteArray cut = full.left(full.size() - 3);
    ASSERT_TRUE(cut.endsWith("3;3"));
    TFilesFixture f;
    f.Table()->AddNewItem(9.0, 9.0, QString());
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("cut.csv")), cut));
    EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("cut.csv"))), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), parfile::ErrCutLine);
    EXPECT_EQ(vmtfiletest::Rows(*f.Table()), (std::vector<std::array<double, 4>>{{9, 9, 0, 0}}));
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("full.csv")), full));
    // The uncut file loads in the same fixture, so the refusal above came from the missing end of
    // the line.
    EXPECT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("full.csv"))), 3);
}
