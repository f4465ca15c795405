// First-generation linearisation table files: layouts, round trips, load codes and
// refused saves.
#include "VMTFilesTestUtil.h"
#include "VMTSaveAndLoaders.h"

#include "FileSizeLimit.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <unistd.h>

namespace {

// A first-generation table with a save/loader bound to it, the device the files
// name and the local settings ('.' or ',' decimals).
struct TVMT1Files
{
    // Declared before Saver, so the folder and the table outlive the saver, which is handed the
    // table's address in the constructor.
    QTemporaryDir Dir;
    TVMTHolder Holder;
    TVMTSaveAndLoader Saver;
    // How often the saver reported a completed load. A refusal can come with or without that
    // report, so tests check this apart from the error code.
    int32_t Completions = 0;

    // Builds a bound saver over an empty table. aDecimal also fixes the list separator: ',' goes
    // with ';' and '.' goes with ','. The completion callback captures this, so the fixture has to
    // stay at the address where it was built.
    explicit TVMT1Files(QChar aDecimal = QLatin1Char(','))
    {
        Saver.SetSavingVMTHolder(&Holder);
        vmtfiletest::SetUpVMTFileSaver(Saver, aDecimal);
        Saver.SetOnLoadCompleted([this](QObject *, int32_t, int32_t) { ++Completions; });
    }
    QString Path(const QString &aName) const { return Dir.filePath(aName); }
    // (input, output, input code) of every point.
    std::vector<std::tuple<float, float, int>> Points() const
    {
        // Values are copied as the singles the table returns, so comparing two results is exact,
        // without tolerance. The list is empty for an empty table, and its order is the table's
        // order.
        std::vector<std::tuple<float, float, int>> out;
        for (int32_t i = 0; i < Holder.GetTableSize(); ++i)
            out.emplace_back(Holder.GetItem(i)->InputValue(), Holder.GetItem(i)->OutputValue(),
                             Holder.GetItem(i)->InputDimCode());
        return out;
    }
};

// The two points are chosen for what the layouts do to them: 0.1 has no exact single value and
// shows up with its long expansion in a system file, while 1234.5677 loses digits in a csv file.
// The units are set once on the holder and the points pass none.
void FillVMT1(TVMTHolder &aHolder)
{
    aHolder.SetInputAndOutputDimUnit(QStringLiteral("m"), 45, QStringLiteral("cum"), 43);
    aHolder.AddNewItem(0.1f, 1.5f, QString());
    aHolder.AddNewItem(2.25f, 1234.5677f, QString());
}

// Builds a system file around aData, to be damaged in one place at a time. An empty aHeaderExtra
// puts in the checksum that matches aData; any other text takes the place of the whole checksum
// element, so passing a second title yields a file without one. aRecords is inserted as it stands
// and may disagree with the items or be no number. aDevice false leaves out the device block.
QByteArray VMT1File(const QByteArray &aHeaderExtra, const QByteArray &aRecords, const QByteArray &aData,
                    bool aDevice = true)
{
    return "<?xml version=\"1.0\"?><VMT_Settings_File><Header><Title>t</Title><ModuleVersion>2.0.0.0</ModuleVersion>"
           "<LocalSettings DecimalSeparator=\",\" ListItemSeparator=\";\" DateFormat=\"yyyy.mm.dd\" "
           "DateSeparator=\".\" TimeFormat=\"h:mm:ss\" TimeSeparator=\":\"/>"
           + QByteArray(aDevice ? "<DeviceDatas><FactoryInfo FactoryID=\"151\"/><TypeInfo TypeID=\"12\"/></DeviceDatas>"
                                : "")
           + (aHeaderExtra.isEmpty() ? "<CRC_Checksum>" + vmtfiletest::ChecksumOf(aData) + "</CRC_Checksum>" : aHeaderExtra)
           + "<Record_Number>" + aRecords + "</Record_Number></Header>" + aData
           + "</VMT_Settings_File>";
}

// Only the first item names a unit, and only the input unit. The value "4,5" relies on the ','
// decimals that the header of VMT1File declares, and tests replace it to get an unreadable number.
const QByteArray VMT1TwoItems = "<VMT_Data><Item ID=\"1\" InputValue=\"1\" InputUnit=\"m\" InputUnitCode=\"45\" "
                                "OutputValue=\"2\"/><Item ID=\"2\" InputValue=\"3\" OutputValue=\"4,5\"/></VMT_Data>";

} // namespace

// Checks the written bytes by parsing them again with the XML library rather than with the loader,
// so a mistake shared by save and load would still show.
TEST(VMTHolderFiles, SystemFileCarriesTheFirstGenerationLayout)
{
    TVMT1Files f;
    FillVMT1(f.Holder);
    f.Holder.AddNewItem(5, 6, QString());
    // The third point is marked not valid. With the save mode left as it is, such a point is
    // skipped: three points in the table, but 2 returned and 2 in Record_Number.
    f.Holder.GetItem(2)->SetValueOkValid(false);
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("t")), false), 2); // no extension: ".lin"
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), 0);
    EXPECT_EQ(f.Saver.SaveAndLoadSettings()->GetSavedFileType(), sft_SysDefFile);
    const QByteArray bytes = testutil::readFile(f.Path(QStringLiteral("t.lin")));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    const pugi::xml_node header = doc.child("VMT_Settings_File").child("Header");
    EXPECT_STREQ(header.child("Title").child_value(), "VMT (Linarisation table)");
    EXPECT_STREQ(header.child("ModuleVersion").child_value(), "2.0.0.0");
    EXPECT_STREQ(header.child("Record_Number").child_value(), "2");
    EXPECT_STREQ(header.child("DeviceDatas").child("FactoryInfo").attribute("FactoryID").value(), "151");
    // Only the length is checked here, so that leading zeros are kept; the checksum's value has a
    // test of its own.
    EXPECT_EQ(QByteArray(header.child("CRC_Checksum").child_value()).size(), 8);
    QStringList attributes;
    const pugi::xml_node item = doc.child("VMT_Settings_File").child("VMT_Data").child("Item");
    // Collects every attribute of the first item in document order, so an added, missing or
    // reordered attribute fails the comparison as well as a wrong value.
    for (const pugi::xml_attribute &a : item.attributes())
        attributes << QStringLiteral("%1=%2").arg(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    // 0.1 held as a single is 0.10000000149..., written here with 15 significant digits and the
    // ',' of the local settings. A shorter form such as 0,1 would mean the save had rounded the
    // stored value.
    EXPECT_EQ(attributes, QStringList({"ID=1", "InputValue=0,100000001490116", "InputUnit=m", "InputUnitCode=45", "OutputValue=1,5",
                                       "OutputUnit=cum", "OutputUnitCode=43"}));

    // The extension alone picks the file type: the same table saved as ".xml" gets no device
    // block, while the ".lin" file above has one.
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("t.xml")), false), 2);
    EXPECT_EQ(f.Saver.SaveAndLoadSettings()->GetSavedFileType(), sft_XMLFile);
    EXPECT_FALSE(testutil::readFile(f.Path(QStringLiteral("t.xml"))).contains("DeviceDatas"));
}

// Compares with a fixed value instead of calling ChecksumOf, so an error in that helper cannot
// hide one in the save. The sum covers the four singles 0, 0, 1 and 2 in input, output order.
TEST(VMTHolderFiles, ChecksumIsZlibsCrcOfTheSinglePrecisionPoints)
{
    TVMT1Files f;
    f.Holder.AddNewItem(0, 0, QString());
    f.Holder.AddNewItem(1, 2, QString());
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("c.lin")), false), 2);
    const QByteArray bytes = testutil::readFile(f.Path(QStringLiteral("c.lin")));
    EXPECT_TRUE(bytes.contains("<CRC_Checksum>A7A6314A</CRC_Checksum>")) << bytes.constData();
}

TEST(VMTHolderFiles, FilesRoundTripUnderEitherSeparator)
{
    // Write and Read are the decimal marks of the saving and the loading side; the list separator
    // of each side follows from its mark.
    struct TripCase
    {
        const char *File;
        QChar Write;
        QChar Read;
    };
    // Rows whose two marks differ show that the loader goes by the file and not by its own
    // settings. In the last row the csv is written with '.' and ',' but read under ',' and ';'.
    const TripCase cases[] = {
        {"a.lin", u',', u','}, {"a.lin", u'.', u','}, {"a.lin", u',', u'.'}, {"a.xml", u',', u'.'},
        {"a.xml", u'.', u'.'}, {"a.csv", u',', u','}, {"a.csv", u'.', u'.'}, {"a.csv", u'.', u','},
    };
    for (const TripCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.File << " " << char(c.Write.unicode()) << " " << char(c.Read.unicode()));
        TVMT1Files writer(c.Write);
        FillVMT1(writer.Holder);
        writer.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
        const QString path = writer.Path(QString::fromLatin1(c.File));
        ASSERT_EQ(writer.Saver.SaveToFile(path, false), 2);
        // A second fixture with an empty table and no units, so that the points and units checked
        // below can only have come from the file.
        TVMT1Files reader(c.Read);
        reader.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
        ASSERT_EQ(reader.Saver.LoadFromFile(path), 2);
        EXPECT_EQ(reader.Saver.LastErrorCodeATLoad(), 0);
        const bool csv = QByteArray(c.File).endsWith(".csv");
        if (csv) { // two decimals, and no unit codes
            // 1234.5677 comes back as 1234.57. The csv heading carries unit names but no codes, so
            // the code is 0 although the name "m" survives.
            EXPECT_EQ(reader.Points(), (std::vector<std::tuple<float, float, int>>{{0.1f, 1.5f, 0}, {2.25f, 1234.57f, 0}}));
        } else {
            EXPECT_EQ(reader.Points(), writer.Points());
        }
        EXPECT_EQ(reader.Holder.InputDimStr(), QStringLiteral("m"));
        EXPECT_EQ(reader.Holder.OutputDimStr(), QStringLiteral("cum"));
        EXPECT_EQ(reader.Holder.OutputDimCode(), csv ? 0 : 43);
        // NoIndex counts from 1 while GetItem counts from 0.
        EXPECT_EQ(reader.Holder.GetItem(1)->NoIndex(), 2);
    }
}

// One row per way a load can end. A refused load must give its code and return 0, and must leave
// the point that was in the table before.
TEST(VMTHolderFiles, LoadCodesKeepTheTableWhenRefused)
{
    struct LoadCase
    {
        const char *Name;
        const char *File; // empty content with no file: missing
        QByteArray Content;
        std::function<void(TVMT1Files &)> Setup;
        // Code is what LastErrorCodeATLoad gives and Result what LoadFromFile returns, the number
        // of points taken. Completed cannot be derived from Code: -1 comes without the report for
        // a missing file and with it for an empty csv.
        int32_t Code;
        int32_t Result;
        bool Completed;
    };
    const auto none = [](TVMT1Files &) {};
    // The stored checksum is not the one of these points. The same bytes are refused with checking
    // on and load with it off.
    const QByteArray twoWithCrc = VMT1File("<CRC_Checksum>00000000</CRC_Checksum>", "2", VMT1TwoItems);
    // Each row breaks one thing, so the code can be tied to its cause. The record count is judged
    // against the items read: two items give -6 for "1", "-5" and "two" alike, and -7 for "3",
    // while a count that is no number gives -14 when there are no items. The cut csv ends in "3;3"
    // without a line end; that could be the start of a longer number, hence -16 instead of a wrong
    // point.
    const LoadCase cases[] = {
        {"-1 missing", "missing.lin", {}, none, -1, 0, false},
        {"-2 not xml", "a.lin", "<VMT_Settings_File><Hea", none, -2, 0, false},
        {"-13 other root", "a.xml", "<VMT_Other/>", none, -13, 0, true},
        {"-200 no header", "a.xml", "<VMT_Settings_File/>", none, -200, 0, false},
        {"-200 .lin without device", "a.lin", VMT1File("", "2", VMT1TwoItems, false), none, -200, 0, false},
        {"-200 empty version", "a.lin", VMT1File("<Version></Version>", "2", VMT1TwoItems), none, -200, 0, false},
        {"-200 old version", "a.lin", VMT1File("", "2", VMT1TwoItems).replace("<ModuleVersion>2.0.0.0</ModuleVersion>", "<Version>1.0</Version>"), none, -200, 0, false},
        {"-201 unknown", "a.txt", "nothing to see", none, -201, 0, false},
        {"-2000 other device", "a.lin", VMT1File("", "2", VMT1TwoItems).replace("TypeID=\"12\"", "TypeID=\"13\""),
         [](TVMT1Files &f) { f.Saver.SetOnLoadedDeviceInfoMismatch([](QObject *, TDeviceIdentData *, TDeviceIdentData *, bool &go) { go = false; }); }, -2000, 0, false},
        {"-12 no data", "a.lin", VMT1File("", "2", ""), none, -12, 0, true},
        {"-4 none read", "a.lin", VMT1File("", "2", "<VMT_Data><Item ID=\"1\"/></VMT_Data>"), none, -4, 0, true},
        {"-5 zero records", "a.lin", VMT1File("", "0", "<VMT_Data/>"), none, -5, 0, true},
        {"-14 no count", "a.lin", VMT1File("", "x", "<VMT_Data/>"), none, -14, 0, true},
        {"-6 more than said", "a.lin", VMT1File("", "1", VMT1TwoItems), none, -6, 0, true},
        {"-7 fewer than said", "a.lin", VMT1File("", "3", VMT1TwoItems), none, -7, 0, true},
        {"-6 negative count", "a.lin", VMT1File("", "-5", VMT1TwoItems), none, -6, 0, true},
        {"-6 count no number", "a.lin", VMT1File("", "two", VMT1TwoItems), none, -6, 0, true},
        {"-15 unreadable value", "a.lin", VMT1File("", "2", QByteArray(VMT1TwoItems).replace("OutputValue=\"4,5\"", "OutputValue=\"4;5\"")), none, -15, 0, true},
        {"-1000 checksum", "a.lin", twoWithCrc, [](TVMT1Files &f) { f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true); }, -1000, 0, true},
        {"checksum off", "a.lin", twoWithCrc, [](TVMT1Files &f) { f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(false); }, 0, 2, true},
        // A file without a checksum is taken only when the user takes it at the question (none
        // asked here); an older file, whose version is older than checksums, loads at once.
        {"-1001 checksum emptied", "a.lin", VMT1File("<CRC_Checksum/>", "2", VMT1TwoItems), none, -1001, 0, true},
        {"-1001 checksum deleted", "a.lin", VMT1File("<Title>t</Title>", "2", VMT1TwoItems), none, -1001, 0, true},
        {"checksum emptied, taken at the question", "a.lin", VMT1File("<CRC_Checksum/>", "2", VMT1TwoItems),
         [](TVMT1Files &f) { f.Saver.SetOnLoadWithoutChecksum([](QObject *, bool &go) { go = true; }); }, 0, 2, true},
        {"older file without a checksum", "a.lin",
         VMT1File("<Version>2.0.0.0</Version><CRC_Checksum/>", "2", VMT1TwoItems), none, 0, 2, true},
        {"-9 none appended", "a.lin", VMT1File("", "2", VMT1TwoItems), [](TVMT1Files &f) { f.Holder.SetTableMaxSize(0); }, -9, 0, true},
        {"-3 csv header", "a.csv", "Nothing;here\r\n1;2\r\n", none, -3, 0, false},
        {"-1 csv without lines", "a.csv", "", none, -1, 0, true},
        {"-14 csv header only", "a.csv", "Source [m];Output [l]\r\n", none, -14, 0, true},
        {"-7 csv more points than the table takes", "a.csv", "Source [m];Output [l]\r\n1;2\r\n3;4\r\n", [](TVMT1Files &f) { f.Holder.SetTableMaxSize(1); }, -7, 0, true},
        {"-16 csv cut last line", "a.csv", "Source [m];Output [l]\r\n1;2\r\n3;3", none, -16, 0, true},
        {"-9 csv none appended", "a.csv", "Source [m];Output [l]\r\n1;2\r\n", [](TVMT1Files &f) { f.Holder.SetTableMaxSize(0); }, -9, 0, true},
        {"-3 text empty title", "a.lin", "\r\n;Verimo Linarisation table\r\n1 2\r\n", none, -3, 0, false},
        {"-15 text unreadable line", "a.lin", ";Verimo Linarisation table\r\nx y\r\n", none, -15, 0, true},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVMT1Files f;
        // The marker point. Finding exactly (9, 9) afterwards shows that the refused load neither
        // cleared the table nor added to it.
        f.Holder.AddNewItem(9, 9, QString());
        // Runs after the marker is added, so a row that sets the table's maximum size to 0 does so
        // on a table that already holds one point.
        c.Setup(f);
        const QString path = f.Path(QString::fromLatin1(c.File));
        // Tests for null, not for empty: a row with {} writes no file at all, while a row with ""
        // writes a file of zero bytes. Using isEmpty would turn the empty csv into a missing file.
        if (!c.Content.isNull()) {
            ASSERT_TRUE(testutil::writeFile(path, c.Content));
        }
        EXPECT_EQ(f.Saver.LoadFromFile(path), c.Result);
        EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), c.Code);
        EXPECT_EQ(f.Completions, c.Completed ? 1 : 0);
        if (c.Result == 0) {
            EXPECT_EQ(f.Points(), (std::vector<std::tuple<float, float, int>>{{9.0f, 9.0f, 0}}));
        } else {
            // A successful load replaces the table: 2 points, not the marker plus 2.
            EXPECT_EQ(f.Holder.GetTableSize(), c.Result);
        }
    }
    // An empty file name has a code of its own, different from the -1 of a named file that does
    // not exist.
    TVMT1Files f;
    EXPECT_EQ(f.Saver.LoadFromFile(QString()), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATLoad(), -202);
}

TEST(VMTHolderFiles, PointsTakeTheUnitsTheFileGives)
{
    TVMT1Files f;
    // Both items carry the ID 9 and the second has no units. The test expects the numbers 1 and 2
    // all the same, and the units of the first item on both points.
    const QByteArray file = VMT1File("", "2", "<VMT_Data><Item ID=\"9\" InputValue=\"1\" InputUnit=\"cm\" "
                                              "InputUnitCode=\"48\" OutputValue=\"2\" OutputUnit=\"l\" OutputUnitCode=\"41\"/>"
                                              "<Item ID=\"9\" InputValue=\"3\" OutputValue=\"4\"/></VMT_Data>");
    ASSERT_TRUE(testutil::writeFile(f.Path(QStringLiteral("u.lin")), file));
    ASSERT_EQ(f.Saver.LoadFromFile(f.Path(QStringLiteral("u.lin"))), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(f.Holder.GetItem(i)->InputDimStr(), QStringLiteral("cm"));
        EXPECT_EQ(f.Holder.GetItem(i)->InputDimCode(), 48);
        EXPECT_EQ(f.Holder.GetItem(i)->OutputDimCode(), 41);
        EXPECT_EQ(f.Holder.GetItem(i)->NoIndex(), i + 1); // numbered by position
    }
}

// Covers the layouts that are not XML. Each file holds one point, and the loader's list separator
// is ',' throughout.
TEST(VMTHolderFiles, CsvAndTextLinesReadAsTheLayoutsSay)
{
    struct LinesCase
    {
        const char *File;
        QByteArray Content;
        float Input;
        float Output;
        // Whether the point read counts as valid. The text line "0 0" still yields a point, so the
        // load returns 1, but that point is marked not valid.
        bool Valid;
        const char *InputUnit;
    };
    const LinesCase cases[] = {
        {"a.csv", "Source [m];Output [l]\r\n1,5;2\r\n", 1.5f, 2, true, "m"},
        {"b.csv", "Source [m],Output [l]\r\n1,5;2\r\n", 1.5f, 2, true, "m"}, // ',' list separator keeps the unit
        {"c.lin", ";Verimo Linarisation table\r\n0 0 \r\n", 0, 0, false, ""},
        {"d.dat", "title ;Verimo Linarisation table\r\n1.5 2\r\n", 1.5f, 2, true, ""},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.File);
        TVMT1Files f;
        // Changes only the list separator; the decimals stay ','. The data lines therefore use a
        // ';' that is not the local separator, and "1,5;2" must still read as 1.5 and 2. The text
        // file in the last row uses '.' decimals against the local ','.
        f.Saver.LocalSettings()->SetListItemSeparator(QLatin1Char(','));
        const QString path = f.Path(QString::fromLatin1(c.File));
        ASSERT_TRUE(testutil::writeFile(path, c.Content));
        ASSERT_EQ(f.Saver.LoadFromFile(path), 1);
        EXPECT_EQ(f.Holder.GetItem(0)->InputValue(), c.Input);
        EXPECT_EQ(f.Holder.GetItem(0)->OutputValue(), c.Output);
        EXPECT_EQ(f.Holder.GetItem(0)->ValueOkValid(), c.Valid);
        EXPECT_EQ(f.Holder.InputDimStr(), QString::fromLatin1(c.InputUnit));
    }
}

// The steps build on each other: each one removes the reason for the refusal before it, so that
// the next check in the save is reached. Their order matters.
TEST(VMTHolderFiles, SavesRefuseWithoutTouchingTheOldFile)
{
    TVMT1Files f;
    const QString keep = f.Path(QStringLiteral("keep.lin"));
    ASSERT_TRUE(testutil::writeFile(keep, "old"));
    // The second argument lets the save replace an existing file. It is true here, so the refusal
    // comes from the empty table and not from keep.lin being there.
    EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -502);
    f.Holder.AddNewItem(1, 2, QString());
    // The table now has a point but no valid one, which gives -503 where an empty table gives
    // -502.
    f.Holder.GetItem(0)->SetValueOkValid(false);
    EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -503);
    // Saving all points makes the invalid one count, so the save gets past -503. With false it
    // then stops at the existing file, -506.
    f.Saver.SaveAndLoadSettings()->SetSaveModeSettings(svmt_All);
    EXPECT_EQ(f.Saver.SaveToFile(keep, false), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -506);
    EXPECT_EQ(f.Saver.SaveToFile(QString(), true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -202);
    if (geteuid() != 0) { // a read-only folder only holds without root's rights
        // Only the folder loses its write permission; keep.lin itself stays writable. That the
        // save still fails shows that it needs to create an entry in the folder and does not
        // simply write into the old file.
        QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
        EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
        // Write permission has to come back before the next steps, or they would fail for this
        // reason instead of their own, and the temporary folder could not be emptied at the end.
        QFile::setPermissions(f.Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    {
        // A disk that takes no more (also for root): the write fails, the old file stays.
        const TFileSizeLimit limit(2);
        // Without a limit in force the save below could succeed and overwrite keep.lin, so the
        // test stops here if it could not be set.
        ASSERT_TRUE(limit.Ok());
        EXPECT_EQ(f.Saver.SaveToFile(keep, true), 0);
        EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
    }
    EXPECT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("no/such/dir/x.lin")), true), 0);
    EXPECT_EQ(f.Saver.LastErrorCodeATSave(), -507);
    // Checked once, after all the refusals on this path, so a single save that touched the file
    // would be seen here.
    EXPECT_EQ(testutil::readFile(keep), QByteArray("old"));
    // A saver without a table bound to it is refused with -500, even though the target exists and
    // replacing it is allowed.
    TVMTSaveAndLoader unbound;
    EXPECT_EQ(unbound.SaveToFile(keep, true), 0);
    EXPECT_EQ(unbound.LastErrorCodeATSave(), -500);
}

// Loads every proper prefix of a saved file, from zero bytes to one byte short. Each must either
// be refused with the table unchanged or give the complete table.
TEST(VMTHolderFiles, CutFilesNeverLeaveAPartialTable)
{
    TVMT1Files writer;
    FillVMT1(writer.Holder);
    writer.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(writer.Saver.SaveToFile(writer.Path(QStringLiteral("full.lin")), false), 2);
    const QByteArray full = testutil::readFile(writer.Path(QStringLiteral("full.lin")));
    TVMT1Files f;
    // Checking is on for the loader too, as it is for the save that wrote the file.
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    f.Holder.AddNewItem(9, 9, QString());
    const QString path = f.Path(QStringLiteral("cut.lin"));
    for (qsizetype n = 0; n < full.size(); ++n) {
        ASSERT_TRUE(testutil::writeFile(path, full.left(n)));
        if (f.Saver.LoadFromFile(path) == 0) {
            ASSERT_EQ(f.Points(), (std::vector<std::tuple<float, float, int>>{{9.0f, 9.0f, 0}})) << n;
        } else { // only the trailing line end was cut
            // n is a length and lastIndexOf an index, so the smallest n allowed is the prefix that
            // ends just before the last '>'. By then all the points and the checksum are in the
            // file.
            ASSERT_GE(n, full.lastIndexOf('>')) << n;
            ASSERT_EQ(f.Points(), writer.Points());
            // The load has replaced the marker, so it is put back; otherwise a refusal at the next
            // length would be compared with the wrong table.
            f.Holder.DelAllItems();
            f.Holder.AddNewItem(9, 9, QString());
        }
    }
    // The uncut file must load, which shows that the refusals in the loop came from the cutting.
    ASSERT_TRUE(testutil::writeFile(path, full));
    EXPECT_EQ(f.Saver.LoadFromFile(path), 2);
}

// Saves with the first-generation saver and loads with the second-generation one, checksum
// checked, to keep the two compatible.
TEST(VMTHolderFiles, SecondGenerationReaderTakesTheseFiles)
{
    TVMT1Files f;
    FillVMT1(f.Holder);
    f.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(f.Saver.SaveToFile(f.Path(QStringLiteral("g1.lin")), false), 2);
    vmtfiletest::TFilesFixture v3;
    v3.Saver.SaveAndLoadSettings()->SetCRCCheckSumOn(true);
    ASSERT_EQ(v3.Saver.LoadFromFile(f.Path(QStringLiteral("g1.lin"))), 2);
    EXPECT_EQ(v3.Saver.LastErrorCodeATLoad(), 0);
    const auto rows = vmtfiletest::Rows(*v3.Table());
    ASSERT_EQ(rows.size(), 2u);
    // Columns 0 and 2 are the input and the user input. The older file has a single input value,
    // and both must receive it; the loop below does the same for the output.
    for (const double v : {rows[1][0], rows[1][2]}) {
        EXPECT_EQ(float(v), 2.25f);
    }
    for (const double v : {rows[1][1], rows[1][3]}) {
        // The newer table returns doubles. The decimal text read back need not equal the single
        // 1234.5677 when taken as a double, so the value is narrowed before comparing.
        EXPECT_EQ(float(v), 1234.5677f);
    }
    // The file's one input unit code, 45, goes to both the input and the user input unit.
    EXPECT_EQ(v3.Table()->GetItem(0)->InputUnitCode(), 45);
    EXPECT_EQ(v3.Table()->GetItem(0)->UserInputUnitCode(), 45);
}

// A file whose point lies outside what the device measures (the limits the window gives:
// a 3000 mm tank) is refused whole, naming the point; the table stays as it was. Both
// generations, every layout; a table within the limits loads, and a value that is no
// finite number never reads.
TEST(VMTHolderFiles, APointOutsideWhatTheDeviceMeasuresIsRefusedNamedAndTheTableStays)
{
    // Limits on the input only, in mm, the unit in which the files below are written.
    TVMTPointLimits tank;
    tank.InputMin = 0;
    tank.InputMax = 3000;
    tank.InputUnit = QStringLiteral("mm");
    using TPoints = std::vector<std::pair<float, float>>;
    struct LimitLoadCase
    {
        const char *Name;
        const char *File;
        TPoints Points;     // saved through the loader's own save (checksum and all)
        QByteArray Content; // or written as it is
        int32_t Code;
        // A part of the error text that must appear, or null where no text is checked. Being
        // matched as a part, it may stop before the limits are listed.
        const char *Named;
    };
    // As a single, 1e12 is really 999999995904, yet the message has to name it as 1E12.
    const TPoints issue{{0, 0}, {1000, 2.5f}, {2000, 6}, {1e12f, 10}};
    const LimitLoadCase cases[] = {
        {"system file, 1e12 at point 4", "a.lin", issue, {}, -3000,
         "Point 4: the input value 1E12 mm is outside what the device measures (0 ... 3000 mm)."},
        {"system file, below the bottom", "b.lin", {{-5, 0}, {100, 10}}, {}, -3000, "Point 1: the input value -5 mm"},
        {"csv, beyond the tank height", "a.csv", {{0, 0}, {1000, 4}, {3500, 10}}, {}, -3000,
         "Point 3: the input value 3500 mm"},
        {"text, beyond the tank height", "a.lin", {}, ";Verimo Linarisation table\r\n0 0 \r\n1 1 \r\n5000 10 \r\n",
         -3000, "Point 3: the input value 5000"},
        {"csv, an infinite output", "a.csv", {}, "Source [mm];Output [m3]\r\n1;inf\r\n", -15, "line 2: 1;inf"},
        {"system file within the tank", "a.lin", {{0, 0}, {1000, 2.5f}, {3000, 10}}, {}, 0, nullptr},
        {"csv within the tank", "a.csv", {{0, 0}, {3000, 10}}, {}, 0, nullptr},
    };
    for (const LimitLoadCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVMT1Files writer;
        const QString path = writer.Path(QString::fromLatin1(c.File));
        if (c.Points.empty()) {
            ASSERT_TRUE(testutil::writeFile(path, c.Content));
        } else {
            writer.Holder.SetInputAndOutputDimUnit(QStringLiteral("mm"), 49, QStringLiteral("m3"), 43);
            for (const auto &[in, out] : c.Points)
                writer.Holder.AddNewItem(in, out, QString());
            // The writer has no limits set, so it saves points that the loaders must then refuse.
            ASSERT_EQ(writer.Saver.SaveToFile(path, false), int32_t(c.Points.size()));
        }
        // A row written from Content counts as three points, which is what the text row holds. The
        // number matters only for rows with code 0, so a new Content row that should load needs
        // three points as well.
        const int32_t points = c.Points.empty() ? 3 : int32_t(c.Points.size());

        TVMT1Files gen1;
        gen1.Holder.AddNewItem(9, 9, QString());
        gen1.Saver.SetPointLimits(tank);
        vmtfiletest::TFilesFixture gen2;
        gen2.Table()->AddNewItem(9, 9, QString());
        gen2.Saver.SetPointLimits(tank);
        // Both loaders read the same file through their common base. The casts give the braced
        // list a single element type, without which the loop would not compile.
        for (TVMTFileSaveAndLoaderBase *loader : {static_cast<TVMTFileSaveAndLoaderBase *>(&gen1.Saver),
                                                  static_cast<TVMTFileSaveAndLoaderBase *>(&gen2.Saver)}) {
            SCOPED_TRACE(loader == &gen1.Saver ? "first generation" : "second generation");
            EXPECT_EQ(loader->LoadFromFile(path), c.Code == 0 ? points : 0);
            EXPECT_EQ(loader->LastErrorCodeATLoad(), c.Code);
            if (c.Named)
                EXPECT_TRUE(loader->LastLoadErrorText().contains(QString::fromLatin1(c.Named)))
                    << loader->LastLoadErrorText().toStdString();
        }
        if (c.Code != 0) {
            // Both tables must still hold just their marker point, even where points within the
            // limits came before the refused one, as in the row with 1e12 at point 4.
            EXPECT_EQ(gen1.Points(), (std::vector<std::tuple<float, float, int>>{{9.0f, 9.0f, 0}}));
            EXPECT_EQ(vmtfiletest::Rows(*gen2.Table()).size(), 1u);
            EXPECT_EQ(gen2.Table()->GetItem(0)->InputValue(), 9.0);
        } else {
            EXPECT_EQ(gen1.Holder.GetTableSize(), points);
            EXPECT_EQ(gen2.Table()->Count(), points);
        }
    }
}
