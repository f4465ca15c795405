// The record file writer: layout, checksum, appending, refusals.

#include "RecordingTestUtil.h"

#include "AppVersion.h"
#include "CRC32Generator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDevice>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace recordingtest;

namespace {

// Drives the record file writer through whole recordings in a temporary directory and checks the
// bytes that reach the disk. A typical test opens the file, writes the header, adds samples, and
// calls Finish for the last save, the checksum and the close, in that order. The result is then
// read back from Path, either as parsed XML or as text in a canonical form. Checksums are compared
// with a separate calculation by the test helpers, except where the generator itself is run again
// on altered copies.
struct RecordFileWriterTest : ::testing::Test
{
    // Google Test builds a new fixture for each test, so each one starts in its own empty
    // directory, which is deleted with the fixture.
    QTemporaryDir Dir;
    TTestClock Clock;
    TDeviceIdentData Ident;
    // Declared after Dir and Clock and therefore destroyed before them, so the clock function it
    // was given and the directory it writes to outlast it.
    TRecordFileWriter Writer;
    QString Path;

    RecordFileWriterTest()
    {
        FillIdent(Ident);
        Writer.SetClock(Clock.Fn());
        Path = Dir.filePath(QStringLiteral("rec.dat"));
        Writer.SetFilePath(Path);
    }

    // The returned input points at the fixture's Ident instead of copying it, so it must not be
    // used after the fixture is gone.
    TRecordHeaderInput Header(bool aOscilloscope = true) const
    {
        TRecordHeaderInput h;
        h.Device = &Ident;
        h.Start = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
        h.End = EncodeDateTime(2026, 3, 4, 11, 0, 0, 0);
        h.TimeSlice = 2;
        h.Comments = QStringLiteral("tank 4");
        // The flag is captured by value because the callback runs inside WriteRecordFileHeader,
        // after this function has returned and its parameter no longer exists.
        h.WriteOptions = [aOscilloscope](pugi::xml_node o) {
            o.append_child("OscilloscopeOn").text().set(aOscilloscope ? "1" : "0");
            return true;
        };
        return h;
    }

    // One sample: a data block, with a configuration block before it when asked.
    void Sample(TDateTime t, bool aConfig, bool aOsc)
    {
        // Both blocks get the same time t, but their IDs count separately: two samples of which
        // only the first has a configuration give configuration ID 0 and data IDs 0 and 1.
        if (aConfig) {
            pugi::xml_node c = Writer.AddConfigBlocksItem(t);
            c.append_child("Parameters").append_attribute("Record_Number") = 0;
            c.append_child("VolumeMassTable");
        }
        pugi::xml_node d = Writer.AddDataBlocksItem(t);
        d.append_child("MeasureValues").append_child("PV").append_attribute("Value") = "1.5";
        if (aOsc)
            d.append_child("OscilloData").append_child("LengthData");
        d.append_child("AdditionalStatusData").append_child("Item").append_attribute("Values") = "00";
        Writer.SaveRecordFile();
    }

    void Finish()
    {
        // The checksum covers the block texts and the header counters, so it is written only after
        // the last change to the document.
        Writer.SaveRecordFile();
        Writer.WriteRecordFileChecksum();
        Writer.CloseRecordFile();
    }
};

} // namespace

TEST_F(RecordFileWriterTest, TheWrittenVersionIsTheProgramsOwn)
{
    // Pins the program version that the literals in this file rely on. A new version number also
    // has to go into the expected layout and the checksum text list below.
    EXPECT_EQ(GetAppFileVersionStr(), QStringLiteral("2.1.0.0"));
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    pugi::xml_document doc;
    // Read while the writer is still open and before any SaveRecordFile, so writing the header
    // alone must already leave a parseable file.
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    EXPECT_STREQ(doc.document_element().child("Header").child("Version").text().get(), "2.1.0.0");
}

TEST_F(RecordFileWriterTest, AHeaderAConfigurationBlockAndTwoDataBlocksHaveTheRecordLayout)
{
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), true, true);
    Sample(EncodeDateTime(2026, 3, 4, 10, 2, 7, 0), false, false);
    Finish();
    const QByteArray written = FileBytes(Path);
    // The expected text below has no XML declaration, so the declaration is checked here on the
    // raw bytes.
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << written.left(60).constData();
    // Calculated from the written file, so this comparison covers where the checksum stands and
    // how it is formatted, and needs no fixed value that would change with the data.
    const QString crc = TCRC_Generator::LongwordToHex(ZlibCrcOfFile(Path), false);
    // The counters must match the samples, here one configuration block and two data blocks. Line
    // breaks and indentation are free, because both sides go through Canonical. The two-argument
    // arg() fills both places in one pass, so a percent sign in the serial number could not be
    // taken for a placeholder.
    const QByteArray expected = QStringLiteral(R"(<Verimo_Record_Data_file>
 <Header>
  <Version>2.1.0.0</Version>
  <LocalSettings DecimalSeparator="." ListItemSeparator=";" DateFormat="yyyy.mm.dd" DateSeparator="." TimeFormat="h:mm:ss" TimeSeparator=":"/>
  <CreationInfo Date="2026.03.04" Time="10:00:00"/>
  <DeviceDatas>
   <FactoryInfo FactoryID="69" FactoryName="Ostrand"/>
   <TypeInfo TypeID="236" TypeName="GL200"/>
   <SerialNumber>%1</SerialNumber>
   <Tag/><Descriptor/><Messages/>
   <Date>2024.05.06</Date>
   <ShortAddress>3</ShortAddress>
  </DeviceDatas>
  <RecordingInfo>
   <Start>2026.03.04@10:00:00</Start>
   <End>2026.03.04@11:00:00</End>
   <TimeSlice>2</TimeSlice>
   <Options><OscilloscopeOn>1</OscilloscopeOn></Options>
   <Comments>tank 4</Comments>
   <ConfigurationBlocksNumber>1</ConfigurationBlocksNumber>
   <DataBlocksNumber>2</DataBlocksNumber>
  </RecordingInfo>
  <CRC_Checksum>%2</CRC_Checksum>
 </Header>
 <ConfigurationBlocks>
  <ConfigBlocksItem ID="0" Date="2026.03.04" Time="10:00:07"><Parameters Record_Number="0"/><VolumeMassTable/></ConfigBlocksItem>
 </ConfigurationBlocks>
 <DataBlocks>
  <DataBlocksItem ID="0" Date="2026.03.04" Time="10:00:07">
   <MeasureValues><PV Value="1.5"/></MeasureValues><OscilloData><LengthData/></OscilloData>
   <AdditionalStatusData><Item Values="00"/></AdditionalStatusData>
  </DataBlocksItem>
  <DataBlocksItem ID="1" Date="2026.03.04" Time="10:02:07">
   <MeasureValues><PV Value="1.5"/></MeasureValues>
   <AdditionalStatusData><Item Values="00"/></AdditionalStatusData>
  </DataBlocksItem>
 </DataBlocks>
</Verimo_Record_Data_file>)")
                                   .arg(Ident.GetSerialNumber(), crc)
                                   .toUtf8();
    EXPECT_EQ(Canonical(written), Canonical(expected));
}

TEST_F(RecordFileWriterTest, TheChecksumIsTheCrcOfTheUtf16TextsInDocumentOrder)
{
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), true, true);
    Sample(EncodeDateTime(2026, 3, 4, 10, 2, 7, 0), false, false);
    Finish();
    QString stored;
    // One call gives both values: the return value is calculated anew, and stored receives the
    // text found in the file.
    const uint32_t crc = ZlibCrcOfFile(Path, &stored);
    EXPECT_EQ(stored, TCRC_Generator::LongwordToHex(crc, false));
    // 32 bits make eight hex digits, so leading zeros have to be kept: 0x1234 would be stored as
    // 00001234.
    EXPECT_EQ(stored.size(), 8);
}

TEST_F(RecordFileWriterTest, AHeaderOnlyFileIsCheckedOverItsHeaderTextsInOrder)
{
    TRecordHeaderInput h = Header(false);
    // An empty element adds nothing to the checksum, so without a comment the list below needs no
    // entry for it, just as it has none for Tag, Descriptor and Messages.
    h.Comments.clear();
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(h));
    Finish();
    // Written out by hand instead of walked from the XML, so it fixes the order independently: an
    // element's attribute values in their written order, then the content of its children. Element
    // and attribute names do not count. The last three zeros are OscilloscopeOn, which
    // Header(false) sets to 0, and the two block counters.
    const QStringList texts{QStringLiteral("2.1.0.0"),
                            QStringLiteral("."),
                            QStringLiteral(";"),
                            QStringLiteral("yyyy.mm.dd"),
                            QStringLiteral("."),
                            QStringLiteral("h:mm:ss"),
                            QStringLiteral(":"),
                            QStringLiteral("2026.03.04"),
                            QStringLiteral("10:00:00"),
                            QStringLiteral("69"),
                            QStringLiteral("Ostrand"),
                            QStringLiteral("236"),
                            QStringLiteral("GL200"),
                            Ident.GetSerialNumber(),
                            QStringLiteral("2024.05.06"),
                            QStringLiteral("3"),
                            QStringLiteral("2026.03.04@10:00:00"),
                            QStringLiteral("2026.03.04@11:00:00"),
                            QStringLiteral("2"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QStringLiteral("0")};
    QString stored;
    ZlibCrcOfFile(Path, &stored);
    EXPECT_EQ(stored, TCRC_Generator::LongwordToHex(ZlibCrcOfTexts(texts), false));
}

TEST_F(RecordFileWriterTest, ReindentingKeepsTheChecksumAndOneChangedValueBreaksIt)
{
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), true, true);
    Finish();
    QString stored;
    ZlibCrcOfFile(Path, &stored);
    TCRC_Generator gen;
    // Parses the bytes and blanks the stored checksum before calculating, because the stored value
    // was made without itself. pugixml's default parsing drops text nodes that are only
    // whitespace, so indentation never reaches the generator.
    auto crcOf = [&gen](const QByteArray &bytes) {
        pugi::xml_document d;
        d.load_buffer(bytes.constData(), size_t(bytes.size()));
        d.document_element().child("Header").child("CRC_Checksum").text().set("");
        return gen.GetXmlCRC32InHex(&d, QString());
    };
    const QByteArray original = FileBytes(Path);
    EXPECT_EQ(crcOf(original), stored);
    pugi::xml_document d;
    d.load_buffer(original.constData(), size_t(original.size()));
    std::ostringstream wide;
    // Tabs here and no whitespace at all in the raw form below: two opposite layouts of the same
    // content must give the same checksum.
    d.save(wide, "\t\t", pugi::format_indent);
    EXPECT_EQ(crcOf(QByteArray::fromStdString(wide.str())), stored);
    std::ostringstream raw;
    d.save(raw, "", pugi::format_raw);
    EXPECT_EQ(crcOf(QByteArray::fromStdString(raw.str())), stored);

    QByteArray attr = original;
    // This changes two places, since the configuration block and the data block carry the same
    // time. If the pattern were not found, the copy would equal the original and the check below
    // would fail, so a change in attribute formatting cannot slip through.
    attr.replace("Time=\"10:00:07\"", "Time=\"10:00:08\"");
    EXPECT_NE(crcOf(attr), stored);
    QByteArray text = original;
    // The same check for element text, as the replacement above touched only attributes.
    text.replace("<Comments>tank 4</Comments>", "<Comments>tank 5</Comments>");
    EXPECT_NE(crcOf(text), stored);
}

TEST_F(RecordFileWriterTest, AppendingKeepsTheBlocksAndContinuesTheIdsFromTheCounters)
{
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), true, true);
    Sample(EncodeDateTime(2026, 3, 4, 10, 2, 7, 0), false, true);
    Finish();
    // A second recording by the same writer appends.
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 12, 0, 0, 0), true, true);
    Finish();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    const pugi::xml_node root = doc.document_element();
    std::vector<int> ids;
    for (pugi::xml_node n : root.child("DataBlocks").children("DataBlocksItem"))
        ids.push_back(n.attribute("ID").as_int());
    // The first recording used data IDs 0 and 1, so the appended block gets 2. Closing and
    // reopening must not reset the writer's counters.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(root.child("ConfigurationBlocks").last_child().attribute("ID").as_int(), 1);
    EXPECT_STREQ(root.child("Header").child("RecordingInfo").child("DataBlocksNumber").text().get(), "3");
    // The second header has to replace the first; a header added beside it would make this count
    // 2.
    EXPECT_EQ(std::distance(root.children("Header").begin(), root.children("Header").end()), 1);
    // Another path starts from 0 again; a new writer on the old file continues nothing
    // of the file's own numbers but keeps its blocks.
    TRecordFileWriter other;
    other.SetFilePath(Path);
    ASSERT_TRUE(other.OpenRecordFile());
    ASSERT_TRUE(other.WriteRecordFileHeader(Header()));
    // The counters live in the writer and are not read from the file, so this ID repeats one
    // already there. IDs are therefore not unique within a file that several writers have
    // extended.
    EXPECT_EQ(other.AddDataBlocksItem(Clock.Value).attribute("ID").as_int(), 0);
    other.SaveRecordFile();
    // Loading again destroys the old tree, so root and the nodes taken from it are invalid from
    // here on and the root element is fetched anew. Four blocks are the three kept ones plus the
    // one just added.
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    EXPECT_EQ(std::distance(doc.document_element().child("DataBlocks").children().begin(),
                            doc.document_element().child("DataBlocks").children().end()),
              4);
}

TEST_F(RecordFileWriterTest, AFirstSampleWithoutConfigurationPutsDataBlocksFirst)
{
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    // Each section is created with its first block and placed after what is already there, so the
    // order of the sections depends on the samples. Readers have to find them by name, not by
    // position.
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), false, false);
    Sample(EncodeDateTime(2026, 3, 4, 10, 2, 7, 0), true, false);
    Finish();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path.toStdString().c_str()));
    const pugi::xml_node header = doc.document_element().first_child();
    EXPECT_STREQ(header.name(), "Header");
    EXPECT_STREQ(header.next_sibling().name(), "DataBlocks");
    EXPECT_STREQ(header.next_sibling().next_sibling().name(), "ConfigurationBlocks");
}

TEST_F(RecordFileWriterTest, AFileThatIsNoRecordFileIsRefusedAndLeftUntouched)
{
    // Three ways to fail: well-formed XML with another root element, bytes that are not XML, and a
    // record file cut off in the middle of its header.
    const QList<QByteArray> inputs{
        QByteArray("<?xml version=\"1.0\"?>\n<Verimo_Markers_Data_File><Header/></Verimo_Markers_Data_File>\n"),
        QByteArray("\x01\x02garbage\xff not xml at all"),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Verimo_Record_Data_file>\n <Header>\n  <Version>2.1"),
    };
    for (const QByteArray &input : inputs) {
        WriteBytes(Path, input);
        // A new writer for each input, so an error flag left by the previous one cannot make the
        // checks pass.
        TRecordFileWriter w;
        w.SetFilePath(Path);
        EXPECT_FALSE(w.OpenRecordFile());
        EXPECT_TRUE(w.FormatError());
        EXPECT_FALSE(w.IsOpen());
        // After a refused open the header call must fail too, without creating or truncating
        // anything; the byte comparison below confirms it.
        EXPECT_FALSE(w.WriteRecordFileHeader(Header()));
        EXPECT_EQ(FileBytes(Path), input);
    }
}

TEST_F(RecordFileWriterTest, AConfirmedOverwriteStartsANewDocument)
{
    WriteBytes(Path, "garbage");
    // Without this flag the same kind of content is refused, as the test above shows.
    Writer.SetFileOverwrite(true);
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Finish();
    // The permission holds for one recording only. Left set, it would let the next open discard
    // the file just written instead of appending to it.
    EXPECT_FALSE(Writer.FileOverwrite());
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(Path.toStdString().c_str()));
}

TEST_F(RecordFileWriterTest, TheWrittenFilePassesXmllint)
{
    // xmllint is a second opinion, independent of pugixml, which accepts some documents that are
    // not well-formed. Where it is not installed the test is skipped, not failed.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    ASSERT_TRUE(Writer.OpenRecordFile());
    ASSERT_TRUE(Writer.WriteRecordFileHeader(Header()));
    Sample(EncodeDateTime(2026, 3, 4, 10, 0, 7, 0), true, true);
    Finish();
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), Path});
    // Also false when the process could not be started or runs longer than 30 seconds, so the exit
    // code is read only after a finished run.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
}
