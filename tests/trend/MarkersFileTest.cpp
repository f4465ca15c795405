/*
 * Checks the XML document that is built from marker samples: the header fields, the checksum, the
 * hex values of the records, and the cases in which parts of it or the whole stay away. The
 * content tests fill the Samples of a fresh fixture and call Build, which hands them to
 * BuildMarkersFileDocument and parses the resulting bytes with pugixml, so that nodes and not raw
 * text are compared. SampleCount and RecordSizeInByte are set by hand beside the times and columns
 * and have to fit them. The remaining tests look at the settings defaults, at empty input and at
 * what an external XML parser says.
 */
#include "DevIdentDataHolder.h"
#include "MarkersFile.h"
#include "myLocalSettingsInfo.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

namespace {

// Holds the objects that the write input only points to, so the fixture has to live until the
// document is built. The formats are set by hand because the tests compare literal dates: with
// dd/mm/yyyy the 4th of March 2026 reads 04/03/2026.
struct TMarkersFileFixture
{
    TMarkersDiagramSaveLoadSettingsClass Settings;
    TMyLocalSettingsInfo Local;
    TMarkersFileSamples Samples;

    TMarkersFileFixture()
    {
        Local.SetLocalSettingsMode(LSMode_Manual);
        Local.SetDateFormat(QStringLiteral("dd/mm/yyyy"));
        Local.SetDateSeparator('/');
        Local.SetTimeFormat(QStringLiteral("hh:nn:ss"));
    }

    // Builds the document from the present Samples and returns it parsed. When items is given it
    // receives the number of records written. The checks in here are EXPECT and not ASSERT, since
    // a fatal assertion needs a function that returns void.
    pugi::xml_document Build(const TDeviceIdentData *info = nullptr, int32_t *items = nullptr)
    {
        TMarkersFileWriteInput in;
        in.Samples = &Samples;
        in.Settings = &Settings;
        in.LocalSettings = &Local;
        in.DeviceInfo = info;
        // A fixed creation time keeps the Date and Time attributes of the header predictable.
        in.Creation = EncodeDateTimeOrZero(2026, 3, 4, 5, 6, 7);
        const TMarkersFileDocument doc = BuildMarkersFileDocument(in);
        if (items)
            *items = doc.ItemsWritten;
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_buffer(doc.Bytes.constData(), size_t(doc.Bytes.size())));
        EXPECT_TRUE(doc.Bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << doc.Bytes.left(60).constData();
        return xml;
    }

    static TDateTime EncodeDateTimeOrZero(int y, int mo, int d, int h, int mi, int s)
    {
        return EncodeDateTime(uint16_t(y), uint16_t(mo), uint16_t(d), uint16_t(h), uint16_t(mi), uint16_t(s), 0);
    }
};

// The node is only a handle into xml, so the document has to outlive it. A child that is not there
// gives a null node instead of an error, and reading text from that gives an empty string.
pugi::xml_node MarkersHeader(const pugi::xml_document &xml)
{
    return xml.child("Verimo_Markers_Data_File").child("Header");
}

} // namespace

TEST(MarkersFile, SettingsDefaultsAndAcceptedTypes)
{
    TMarkersDiagramSaveLoadSettingsClass s;
    EXPECT_EQ(s.Title(), QStringLiteral("Markers Diagram Data file"));
    EXPECT_EQ(s.DefaultFileExt(), QStringLiteral(".dat"));
    EXPECT_EQ(s.DefaultSaveFileType(), dsft_SysDefFile);
    EXPECT_EQ(s.DefaultLoadFileType(), dlft_SysDefFile);
    EXPECT_TRUE(s.CRCCheckSumOn());
    EXPECT_TRUE(s.CheckDefaultSaveFileType(dsft_CSVFile));
    EXPECT_FALSE(s.CheckDefaultSaveFileType(dsft_TEXTFile));
    EXPECT_TRUE(s.CheckDefaultLoadFileType(dlft_AutoByExt));
    EXPECT_FALSE(s.CheckDefaultLoadFileType(dlft_TEXTFile));
}

TEST(MarkersFile, OneZeroByteRecordHasTheCrcOfThatByte)
{
    TMarkersFileFixture f;
    f.Samples.Times = {TMarkersFileFixture::EncodeDateTimeOrZero(2026, 1, 2, 13, 14, 15)};
    // A column is a marker position followed by one value per sample. Position 0 with the value
    // 0.0 leaves bit 0 of the single byte clear, so the record is the byte 0x00.
    f.Samples.Columns = {{0, {0.0}}};
    f.Samples.SampleCount = 1;
    f.Samples.RecordSizeInByte = 1;
    const pugi::xml_document xml = f.Build();
    const pugi::xml_node header = MarkersHeader(xml);
    const uint8_t zero = 0;
    // The checksum runs over the raw record byte, not over its hex text "00". It is written as
    // eight upper-case hex digits, padded with zeros on the left.
    const QString expected = QString::number(uint32_t(crc32(0, &zero, 1)), 16).toUpper().rightJustified(8, '0');
    EXPECT_EQ(expected, QStringLiteral("D202EF8D"));
    EXPECT_STREQ(header.child("CRC_Checksum").text().get(), "D202EF8D");
    EXPECT_STREQ(header.child("Record_Number").text().get(), "1");
    EXPECT_STREQ(header.child("Title").text().get(), "Markers Diagram Data file");
    EXPECT_TRUE(header.child("Version"));
    EXPECT_FALSE(header.child("ModuleVersion"));
    // Build was called without device info, so the block for the device is left out altogether.
    EXPECT_FALSE(header.child("DeviceDatas"));
    EXPECT_STREQ(header.child("Creation").attribute("Date").value(), "04/03/2026");
    EXPECT_STREQ(header.child("Creation").attribute("Time").value(), "05:06:07");
    const pugi::xml_node item = xml.child("Verimo_Markers_Data_File").child("Markers_Data").child("Item");
    EXPECT_STREQ(item.attribute("ID").value(), "0");
    EXPECT_STREQ(item.attribute("Date").value(), "02/01/2026");
    EXPECT_STREQ(item.attribute("Time").value(), "13:14:15");
    EXPECT_STREQ(item.attribute("Values").value(), "00");
}

TEST(MarkersFile, RecordsSetTheMarkerBitsAndSkipMarkersOutsideTheRecord)
{
    // Markers (1, 3) and (2, 1) set, (0, 0) clear; byte 2 lies outside a 2-byte record,
    // every marker outside a record of size 0 (never set).
    struct Case { int32_t Size; const char *Values; };
    // Position 11 is byte 1, bit 3 and gives 08; position 17 is byte 2, bit 1 and gives 02. In the
    // first sample position 0 has the value 0.0, so byte 0 stays 00. Three bytes therefore read
    // 000802, two bytes lose the 02, and no bytes give an empty text.
    const Case cases[] = {{2, "0008"}, {0, ""}, {3, "000802"}};
    for (const Case &c : cases) {
        TMarkersFileFixture f;
        f.Samples.Times = {1.0, 2.0};
        f.Samples.Columns = {{11, {1.0, 0.0}}, {0, {0.0, 1.0}}, {17, {1.0, 1.0}}};
        f.Samples.SampleCount = 2;
        f.Samples.RecordSizeInByte = c.Size;
        int32_t written = 0;
        const pugi::xml_document xml = f.Build(nullptr, &written);
        const pugi::xml_node item = xml.child("Verimo_Markers_Data_File").child("Markers_Data").child("Item");
        const QString first = QString::fromUtf8(item.attribute("Values").value());
        EXPECT_EQ(first, QString::fromLatin1(c.Values)) << c.Size;
        // Both samples count as written even when the record has no bytes to show.
        EXPECT_EQ(written, 2);
    }
}

TEST(MarkersFile, CrcOffLeavesAnEmptyChecksumAndDeviceDatasNeedAnIdentity)
{
    TMarkersFileFixture f;
    f.Settings.SetCRCCheckSumOn(false);
    f.Samples.Times = {1.0, 2.0, 3.0};
    f.Samples.Columns = {{0, {1.0, 0.0}}}; // the third sample has no point: not written
    f.Samples.SampleCount = 3;
    f.Samples.RecordSizeInByte = 1;
    TDeviceIdentData info;
    info.SetFactoryID(0x97);
    info.SetTypeID(0x970D);
    info.SetTag(QStringLiteral("LT-101"));
    int32_t written = 0;
    const pugi::xml_document xml = f.Build(&info, &written);
    const pugi::xml_node header = MarkersHeader(xml);
    // The element has to be there although it is empty. Without this check the comparison below
    // would pass for a missing element too, because a null node also yields an empty text.
    ASSERT_TRUE(header.child("CRC_Checksum"));
    EXPECT_STREQ(header.child("CRC_Checksum").text().get(), "");
    EXPECT_EQ(written, 2);
    EXPECT_STREQ(header.child("Record_Number").text().get(), "2");
    const pugi::xml_node dd = header.child("DeviceDatas");
    ASSERT_TRUE(dd);
    // The ID is written in decimal: 0x97 is 9 * 16 + 7 = 151.
    EXPECT_STREQ(dd.child("FactoryInfo").attribute("FactoryID").value(), "151");
    EXPECT_STREQ(dd.child("Tag").text().get(), "LT-101");
    // No device ID was set in info, so its element is left out instead of being written empty.
    EXPECT_FALSE(dd.child("DevID"));
}

TEST(MarkersFile, NoSampleNoDocument)
{
    TMarkersFileFixture f;
    TMarkersFileWriteInput in;
    in.Samples = &f.Samples;
    in.Settings = &f.Settings;
    in.LocalSettings = &f.Local;
    // With a sample count left at its default there is neither a document nor a record: the
    // builder returns empty bytes, and BuildMarkerRecord reports false for index 0.
    EXPECT_TRUE(BuildMarkersFileDocument(in).Bytes.isEmpty());
    QByteArray record;
    EXPECT_FALSE(BuildMarkerRecord(f.Samples, 0, record));
}

TEST(MarkersFile, TheDocumentPassesXmllint)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    TMarkersFileFixture f;
    f.Samples.Times = {1.0};
    f.Samples.Columns = {{3, {1.0}}};
    f.Samples.SampleCount = 1;
    f.Samples.RecordSizeInByte = 1;
    TMarkersFileWriteInput in;
    in.Samples = &f.Samples;
    in.Settings = &f.Settings;
    in.LocalSettings = &f.Local;
    TDeviceIdentData info;
    // The tag holds characters that XML reserves and one outside ASCII, so both the escaping and
    // the UTF-8 encoding have to be right for the parser to accept the file.
    info.SetTag(QStringLiteral("<&\"é>"));
    in.DeviceInfo = &info;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("m.dat"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BuildMarkersFileDocument(in).Bytes);
    // The file is closed first so that the buffered bytes are on disk when the other process reads
    // it.
    file.close();
    // The exit code is 0 only for a document that parses. A process that fails to start or crashes
    // gives a negative result and fails the test as well.
    EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), name}), 0);
}
