// Reading record files and markers files for the record viewer: file types, header
// rules, the checksum, the joining of configuration and data blocks, every error
// text; and the holders the samples are kept in.

#include "RecordFileFixtures.h"

#include "DevFajlSaveLoadSettings.h"
#include "MarkersFile.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "RecordFileReader.h"
#include "RecordingHolders.h"
#include "myLocalSettingsInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace recordingtest;

namespace {

// Writes a recording or markers file into a temporary directory, usually alters one thing in it,
// and checks what IdentifyFile and TRecordFileReader make of it. Identification comes first and
// parses the file into a document; the reader then fills Items from that document. Reader and
// Items are shared by the passes of a test's loop, so the counts also show that a load replaces
// the samples of the one before and that a refused file leaves none. ChangeRecordFile normally
// seals the checksum again, so that a test reaches the rule it is about instead of failing at the
// checksum. The tests at the end use the holders alone, without files.
struct RecordFileReaderTest : ::testing::Test
{
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("rec.dat"));
    TRecordFileReader Reader;
    TRecordingRecordItems Items;

    // VERIMO_RECORD_SEED_DIR collects the files the tests load, as seeds for the fuzz targets.
    ~RecordFileReaderTest() override
    {
        const QString seeds = qEnvironmentVariable("VERIMO_RECORD_SEED_DIR");
        // Members are destroyed after this body, so Dir and the file at Path still exist here.
        // What is copied is the last content the test left at Path, named after the test.
        // QFile::copy does not overwrite, so a seed from an earlier run stays as it was.
        if (!seeds.isEmpty())
            QFile::copy(Path, QDir(seeds).filePath(
                                  QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                                  + QStringLiteral(".dat")));
    }

    // aAnswerUnclosed stands for the user's reply when the reader asks whether to load a recording
    // that was never closed with a checksum. The default declines, so a test that expects a normal
    // load fails if the question comes up.
    TRecordFileReader::TLoadResult Load(bool aAnswerUnclosed = false)
    {
        pugi::xml_document doc;
        EXPECT_EQ(IdentifyFile(Path, &doc), ft_RecordFile);
        return Reader.LoadRecordFile(doc, Items, [aAnswerUnclosed] { return aAnswerUnclosed; });
    }

    // The markers file as the markers window writes it: aWritten samples, Record_Number aClaimed.
    void WriteMarkers(int aWritten, int aClaimed) { WriteFixtureMarkers(Path, aWritten, aClaimed); }
};

} // namespace

TEST_F(RecordFileReaderTest, IdentifiesEachKindOfFile)
{
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(2)));
    const QString markers = Dir.filePath(QStringLiteral("m.dat"));
    const QString keep = Path;
    // WriteMarkers writes to Path, so Path points at the markers file for one call and is then put
    // back.
    Path = markers;
    WriteMarkers(3, 3);
    Path = keep;
    const QString garbage = Dir.filePath(QStringLiteral("g.dat"));
    // The XML declaration is there but not at the start, so the file is of an unknown kind rather
    // than a damaged one.
    WriteBytes(garbage, "no xml at all\n<?xml?>");
    const QString other = Dir.filePath(QStringLiteral("o.xml"));
    WriteBytes(other, "<?xml version=\"1.0\"?>\n<Parameters_Data/>");
    const QString broken = Dir.filePath(QStringLiteral("b.xml"));
    // The root is that of a record file, but its elements are never closed: the kind is recognised
    // and the content fails, which gives ft_Error and not ft_UnknowFile.
    WriteBytes(broken, "<?xml version=\"1.0\"?>\n<Verimo_Record_Data_file><Header>");
    const struct
    {
        QString File;
        TFileTypes Type;
    } cases[] = {
        {Dir.filePath(QStringLiteral("missing.dat")), ft_Error},
        {garbage, ft_UnknowFile},
        {other, ft_UnknowFile},
        {broken, ft_Error},
        {Path, ft_RecordFile},
        {markers, ft_MarkersFile},
    };
    for (const auto &c : cases) {
        pugi::xml_document doc;
        EXPECT_EQ(IdentifyFile(c.File, &doc), c.Type) << c.File.toStdString();
        // Only a recognised file stays loaded.
        EXPECT_EQ(bool(doc.document_element()), c.Type > ft_UnknowFile) << c.File.toStdString();
    }
}

TEST_F(RecordFileReaderTest, TellsWhyAFileIsNotIdentified)
{
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(3, true)));
    const QByteArray whole = FileBytes(Path);
    const QString file = Dir.filePath(QStringLiteral("f.dat"));
    // The declaration is judged before the root, and the root before the rest. The right root
    // without a declaration is NotXml, and a foreign root is OtherRoot even though its element is
    // never closed.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        TFileTypes Type;
        TFileRefusal Why;
    } cases[] = {
        {"whole", whole, ft_RecordFile, TFileRefusal::None},
        {"no declaration", "<Verimo_Record_Data_file/>", ft_UnknowFile, TFileRefusal::NotXml},
        {"another root", "<?xml version=\"1.0\"?>\n<!-- c --><Parameters_Data><x/>", ft_UnknowFile,
         TFileRefusal::OtherRoot},
        {"declaration only", "<?xml version=\"1.0\"?>\n", ft_Error, TFileRefusal::CutShort},
        {"damaged inside", QByteArray(whole).replace("<Header>", "<Header><<"), ft_Error, TFileRefusal::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(file, c.Bytes);
        // Starts with a value the first case does not expect, so that None has to be written by
        // IdentifyFile and is not just left over.
        TFileRefusal why = TFileRefusal::Damaged;
        EXPECT_EQ(IdentifyFile(file, nullptr, &why), c.Type);
        EXPECT_EQ(why, c.Why);
    }
    // Cut anywhere after its root opened, a record file is cut short, however the cut
    // falls (inside a name, an attribute, a text or between elements).
    const qsizetype rootAt = whole.indexOf("<Verimo_Record_Data_file") + 40;
    // The step grows with the offset: 3 bytes at 100, 101 bytes at 5000. Cuts are dense in the
    // header and sparse in the repeating sample data, which keeps the number of parses low. The
    // loop stops so that at least three bytes are cut off, because losing no more than the final
    // line break would leave a complete document.
    for (qsizetype n = rootAt; n < whole.size() - 2; n += 1 + n / 50) {
        WriteBytes(file, whole.left(n));
        TFileRefusal why = TFileRefusal::None;
        ASSERT_EQ(IdentifyFile(file, nullptr, &why), ft_Error) << n;
        ASSERT_EQ(why, TFileRefusal::CutShort) << n;
    }
}

TEST_F(RecordFileReaderTest, RefusesAnOversizedFileBeforeReadingIt)
{
    // A sparse file just over the limit: were it read, the test would allocate 256 MB.
    const QString big = Dir.filePath(QStringLiteral("big.dat"));
    {
        // The inner block closes the file, and so flushes it, before IdentifyFile opens it.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content begins as a proper record file, so neither the declaration nor the root can
        // be the reason for the refusal.
        f.write("<?xml version=\"1.0\"?>\n<Verimo_Record_Data_file>");
        // One byte over the limit is the smallest size that must be refused.
        ASSERT_TRUE(f.resize(RecordFileMaxSize + 1));
    }
    pugi::xml_document doc;
    TFileRefusal why = TFileRefusal::None;
    EXPECT_EQ(IdentifyFile(big, &doc, &why), ft_Error);
    EXPECT_EQ(why, TFileRefusal::TooLarge);
    EXPECT_FALSE(doc.document_element());
}

TEST_F(RecordFileReaderTest, LoadsTheWritersFileSampleBySample)
{
    TFixtureRecording rec = FixtureRecording(4, true);
    // Sample 2 gets a configuration of its own. Its level is 1.0 + 0.5 * 2 = 2.0 and the fixture
    // stores level * 1000 under ID 5, hence the 2000 expected below.
    rec.Samples[2].Config = true;
    // 0x05 sets bits 0 and 2 of status byte 6. Bit 2 is the level lost flag, as in the markers tag
    // 6 * 8 + 2, and bit 0 is the tank full flag.
    rec.Samples[3].LevelStatus = 0x05;
    ASSERT_TRUE(WriteFixtureRecording(Path, rec));
    const auto r = Load();
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_FALSE(r.Unverified);
    ASSERT_EQ(Items.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TRecordingRecordItem *item = Items.GetItem(i);
        EXPECT_EQ(item->IndexID(), i);
        // Whole seconds, as the file writes them.
        EXPECT_NEAR(item->RecordingDateTime(), rec.Start + double(i * 60) / 86400.0, 0.5 / 86400.0);
        EXPECT_FLOAT_EQ(item->Data()->MeasValues()->PV(), rec.Samples[size_t(i)].Level);
        // Only a sample that had a configuration block written with it has configuration data; the
        // samples after it do not inherit it.
        EXPECT_EQ(item->ConfigDataIsPresent(), i == 0 || i == 2);
    }
    const TParameterHolder *p = Items.GetItem(2)->ConfigData()->ParameterItems();
    EXPECT_FLOAT_EQ(float(p->Parameters()->GetItemByPID(5)->Value()), 2000.0f);
    EXPECT_TRUE(Items.GetItem(3)->Data()->MarkersValues()->LevelStatus().LevelLost);
    EXPECT_TRUE(Items.GetItem(3)->Data()->MarkersValues()->LevelStatus().TankFull);
    // The echo curve option of the header is reported as 1.
    EXPECT_EQ(Reader.RecordingInfo().Options(), 1);
    EXPECT_EQ(Reader.RecordingInfo().DataBlocksNumber(), 4);
    EXPECT_EQ(Reader.RecordingInfo().ConfigBlocksNumber(), 2);
    EXPECT_EQ(Reader.DeviceIdentData().Tag(), QStringLiteral("TANK-4"));
    EXPECT_EQ(Reader.DeviceIdentData().FactoryName(), QStringLiteral("Ostrand"));
    EXPECT_EQ(Reader.DeviceIdentData().ShortAddress(), 3);
    EXPECT_EQ(Reader.FileInfo().VersionNumber(), QStringLiteral("2.1.0.0"));
}

TEST_F(RecordFileReaderTest, HeaderRules)
{
    const TDateTime today = EncodeDate(2027, 1, 2);
    // The clock stands at noon, but the expected default is midnight of that day, so the reader
    // must drop the time when it fills in a device date that is absent.
    Reader.SetClock([today] { return today + 0.5; });
    // The cases fall into two groups: faults that refuse the header, and faults that are replaced
    // by a default. A start date that cannot be read counts as day 0 and leaves only the time of
    // day, whereas a start without the @ between date and time refuses the header. HeaderNode with
    // an empty path gives the Header element itself.
    const struct
    {
        const char *Name;
        std::function<void(pugi::xml_document &)> Change;
        bool Valid;
        std::function<void(TRecordFileReader &)> Check;
    } cases[] = {
        {"OscilloscopeOn true",
         [](pugi::xml_document &d) { HeaderNode(d, "RecordingInfo/Options/OscilloscopeOn").text().set("true"); },
         false, {}},
        {"Start without @",
         [](pugi::xml_document &d) { HeaderNode(d, "RecordingInfo/Start").text().set("2026.03.04 10:00:00"); },
         false, {}},
        {"Start date unreadable",
         [](pugi::xml_document &d) { HeaderNode(d, "RecordingInfo/Start").text().set("yesterday@10:00:00"); },
         true, [](TRecordFileReader &r) { EXPECT_EQ(r.RecordingInfo().StartDateTime(), EncodeTime(10, 0, 0, 0)); }},
        {"Tag unreadable",
         [](pugi::xml_document &d) {
             // Tag ends up holding an element instead of text. The header stays valid and the tag
             // reads as empty.
             pugi::xml_node tag = HeaderNode(d, "DeviceDatas/Tag");
             tag.text().set("");
             tag.append_child("Nested").text().set("x");
         },
         true, [](TRecordFileReader &r) { EXPECT_EQ(r.DeviceIdentData().Tag(), QString()); }},
        {"device Date missing",
         [](pugi::xml_document &d) { HeaderNode(d, "DeviceDatas").remove_child("Date"); }, true,
         [today](TRecordFileReader &r) { EXPECT_EQ(r.DeviceIdentData().Date(), today); }},
        {"TimeSlice not a number",
         [](pugi::xml_document &d) { HeaderNode(d, "RecordingInfo/TimeSlice").text().set("two"); }, false, {}},
        {"no CRC_Checksum", [](pugi::xml_document &d) { HeaderNode(d, "").remove_child("CRC_Checksum"); }, false,
         {}},
        {"no LocalSettings", [](pugi::xml_document &d) { HeaderNode(d, "").remove_child("LocalSettings"); }, false,
         {}},
        {"CreationInfo time unreadable",
         [](pugi::xml_document &d) { HeaderNode(d, "CreationInfo").attribute("Time").set_value("noon"); }, false,
         {}},
        {"FactoryID not a number",
         [](pugi::xml_document &d) { HeaderNode(d, "DeviceDatas/FactoryInfo").attribute("FactoryID").set_value("x"); },
         false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(1)));
        // The checksum is sealed again, so only the changed header can cause a refusal. Where
        // CRC_Checksum was removed, the seal goes to a null node and has no effect.
        ASSERT_TRUE(ChangeRecordFile(Path, c.Change));
        pugi::xml_document doc;
        ASSERT_EQ(IdentifyFile(Path, &doc), ft_RecordFile);
        // The header is loaded on its own first, so that Check sees the values it gave. The full
        // load after it must come to the same verdict.
        EXPECT_EQ(Reader.LoadRecordFileHeader(doc), c.Valid);
        if (c.Valid && c.Check)
            c.Check(Reader);
        const auto r = Load();
        EXPECT_EQ(r.Ok, c.Valid);
        if (!c.Valid) {
            EXPECT_EQ(r.Error, QStringLiteral("Recording data load error!\r\nHeader load error!"));
        }
    }
}

TEST_F(RecordFileReaderTest, VersionsBelow2004AreComparedAsNumbers)
{
    EXPECT_TRUE(IsVersionExemptFromChecksum(QStringLiteral("2.0.0.3")));
    EXPECT_TRUE(IsVersionExemptFromChecksum(QStringLiteral("1.9.9.99")));
    EXPECT_FALSE(IsVersionExemptFromChecksum(QStringLiteral("2.0.0.4")));
    EXPECT_FALSE(IsVersionExemptFromChecksum(QStringLiteral("2.0.0.10")));
    EXPECT_FALSE(IsVersionExemptFromChecksum(QStringLiteral("2.1.0.0")));
    // A version that cannot be read gives no exemption, so a spoiled version text does not switch
    // the checksum off.
    EXPECT_FALSE(IsVersionExemptFromChecksum(QStringLiteral("garbage")));
}

TEST_F(RecordFileReaderTest, AWrongChecksumIsRefusedUnlessTheVersionIsBelow2004)
{
    const struct
    {
        const char *Version;
        bool Accepted;
    } cases[] = {{"2.0.0.10", false}, {"2.1.0.0", false}, {"2.0.0.3", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Version);
        ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(2)));
        // The last argument, false, keeps the old checksum. Both the version and the comment
        // differ from what was sealed, so the checksum is wrong in each case and the version alone
        // decides.
        ASSERT_TRUE(ChangeRecordFile(Path, [&c](pugi::xml_document &d) {
            HeaderNode(d, "Version").text().set(c.Version);
            HeaderNode(d, "RecordingInfo/Comments").text().set("changed after sealing");
        }, false));
        const auto r = Load();
        EXPECT_EQ(r.Ok, c.Accepted);
        // A refused file must also clear the samples of an earlier load.
        EXPECT_EQ(Items.GetCount(), c.Accepted ? 2 : 0);
        if (!c.Accepted) {
            EXPECT_EQ(r.Error, QStringLiteral("Recording data load error!\r\nFiles CRC checksum error!"));
        }
    }
}

TEST_F(RecordFileReaderTest, AnUnclosedRecordingLoadsUnverifiedOnlyWhenTheUserAgrees)
{
    TFixtureRecording rec = FixtureRecording(3);
    rec.Checksum = false;
    ASSERT_TRUE(WriteFixtureRecording(Path, rec));
    const auto no = Load(false);
    EXPECT_FALSE(no.Ok);
    // Declined with an empty Error tells the user's own no apart from a failure, so the caller has
    // no message to show.
    EXPECT_TRUE(no.Declined);
    EXPECT_TRUE(no.Error.isEmpty());
    EXPECT_EQ(Items.GetCount(), 0);
    const auto yes = Load(true);
    EXPECT_TRUE(yes.Ok);
    // A recording accepted without a checksum stays marked as unverified, although it loaded
    // completely.
    EXPECT_TRUE(yes.Unverified);
    EXPECT_EQ(Items.GetCount(), 3);
}

TEST_F(RecordFileReaderTest, ConfigurationBlocksJoinDataBlocksByExactDateTime)
{
    TFixtureRecording rec = FixtureRecording(3);
    ASSERT_TRUE(WriteFixtureRecording(Path, rec));
    // A configuration block one second after the second sample matches no data block.
    ASSERT_TRUE(ChangeRecordFile(Path, [](pugi::xml_document &d) {
        // The samples are at 10:00:00, 10:01:00 and 10:02:00, so 10:01:01 matches none of them.
        // The block itself is well formed. The header still counts one configuration block while
        // the file now holds two, which is allowed, so the time is the only reason for the
        // refusal.
        pugi::xml_node block = d.document_element().child("ConfigurationBlocks").append_child("ConfigBlocksItem");
        block.append_attribute("ID") = 1;
        block.append_attribute("Date") = "2026.03.04";
        block.append_attribute("Time") = "10:01:01";
        AppendFixtureParameters(block, 1);
    }));
    const auto r = Load();
    EXPECT_FALSE(r.Ok);
    // The general message comes without a second line here, unlike for blocks whose content cannot
    // be read.
    EXPECT_EQ(r.Error, QStringLiteral("Recording data load error!"));
    EXPECT_EQ(Items.GetCount(), 0);
}

TEST_F(RecordFileReaderTest, EachBlockFailureGivesItsMessage)
{
    // Damage to a block's content adds a line naming the part; damage to its ID or date, or a file
    // without DataBlocks, gives the general message only. The oscilloscope case needs a recording
    // with the curve, as the reader looks for the curve only when the header's option is on. The
    // parameter list holds two items, so a Record_Number of 3 contradicts it.
    const struct
    {
        const char *Name;
        bool Oscilloscope;
        std::function<void(pugi::xml_document &)> Change;
        const char *Error;
    } cases[] = {
        {"no meas values",
         false,
         [](pugi::xml_document &d) {
             d.document_element().child("DataBlocks").first_child().remove_child("MeasureValues");
         },
         "Recording data load error!\r\nNot found meas values!"},
        {"meas value unreadable",
         false,
         [](pugi::xml_document &d) {
             d.document_element().child("DataBlocks").first_child().child("MeasureValues").child("SV").attribute(
                 "Value").set_value("abc");
         },
         "Recording data load error!\r\nNot found meas values!"},
        {"oscilloscope data unreadable",
         true,
         [](pugi::xml_document &d) {
             d.document_element().child("DataBlocks").last_child().child("OscilloData").remove_child("LengthData");
         },
         "Recording data load error!\r\nNot found oscilloscope data!"},
        {"parameter count differs",
         false,
         [](pugi::xml_document &d) {
             d.document_element().child("ConfigurationBlocks").first_child().child("Parameters").attribute(
                 "Record_Number").set_value(3);
         },
         "Recording data load error!\r\nNot found parameters/settings data!"},
        {"data date unreadable",
         false,
         [](pugi::xml_document &d) {
             d.document_element().child("DataBlocks").first_child().attribute("Date").set_value("4 March");
         },
         "Recording data load error!"},
        {"data ID not a number",
         false,
         [](pugi::xml_document &d) { d.document_element().child("DataBlocks").first_child().attribute("ID").set_value("a"); },
         "Recording data load error!"},
        {"no DataBlocks",
         false,
         [](pugi::xml_document &d) { d.document_element().remove_child("DataBlocks"); },
         "Recording data load error!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(2, c.Oscilloscope)));
        ASSERT_TRUE(ChangeRecordFile(Path, c.Change));
        const auto r = Load();
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Error, QString::fromLatin1(c.Error));
        // Loading is all or nothing: in the oscilloscope case the first sample is intact and only
        // the last is damaged, yet no sample is kept.
        EXPECT_EQ(Items.GetCount(), 0);
    }
}

// The header gives the echo curve option of the file's last recording only: a recording
// with the curve appended behind one without it, or the other way round, loads every
// sample, each with the curve its own recording stored where the header asks for it.
TEST_F(RecordFileReaderTest, ARecordingAppendedWithTheOtherEchoCurveOptionLoadsEverySample)
{
    for (const bool firstCurve : {false, true}) {
        SCOPED_TRACE(firstCurve ? "curve, then none" : "none, then curve");
        ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(2, firstCurve)));
        TFixtureRecording second = FixtureRecording(3, !firstCurve);
        // One day later, so no date and time of the second recording equals one of the first.
        // Configurations are joined to samples by that time, and equal times would make the match
        // ambiguous.
        second.Start += 1;
        second.Append = true;
        ASSERT_TRUE(WriteFixtureRecording(Path, second));
        const auto r = Load();
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        ASSERT_EQ(Items.GetCount(), 5);
        // The second recording's header replaces the first one's option, so the value is the
        // opposite of firstCurve.
        EXPECT_EQ(Reader.RecordingInfo().Options(), firstCurve ? 0 : 1);
        // With none first, samples 2 to 4 have a curve and 0 and 1 do not. With the curve first,
        // the header says there is none, so even samples 0 and 1, which stored one, load without
        // it.
        for (int i = 0; i < Items.GetCount(); ++i)
            EXPECT_EQ(Items.GetItem(i)->Data()->OscilloData()->Valid(), !firstCurve && i >= 2) << "sample " << i;
    }
}

// The header counts the blocks of the file's last recording: a file holding more (a
// recording appended behind another) loads them all; a header that counts more than the
// file holds, or a negative count, is damage and refuses the file, saying so, even under
// a checksum that holds.
TEST_F(RecordFileReaderTest, HeaderBlockCountsAboveWhatTheFileHoldsRefuseIt)
{
    const auto counts = [](const char *aData, const char *aConfig) {
        // Captures by value, because the returned function runs after the call that made it has
        // ended. The captured pointers refer to string literals, which live as long as the
        // program.
        return [=](pugi::xml_document &d) {
            HeaderNode(d, "RecordingInfo/DataBlocksNumber").text().set(aData);
            HeaderNode(d, "RecordingInfo/ConfigurationBlocksNumber").text().set(aConfig);
        };
    };
    // The file holds 4 data blocks and 1 configuration block. Equal or lower counts load all 4
    // samples, and one count too high is enough for a refusal. 2147483647 is the largest int, so
    // the check has to manage without adding to it. A negative count already fails in the header
    // and gives the header's message, not the comparison.
    const struct
    {
        const char *Data;
        const char *Config;
        int Rows; // loaded, or 0 with Error
        const char *Error;
    } cases[] = {
        {"4", "1", 4, ""},
        {"2", "0", 4, ""},
        {"2147483647", "2147483647", 0,
         "Recording data load error!\r\nThe header counts more blocks than the file holds!\r\n"
         "Data blocks: 2147483647 in the header, 4 in the file.\r\n"
         "Configuration blocks: 2147483647 in the header, 1 in the file."},
        {"5", "1", 0,
         "Recording data load error!\r\nThe header counts more blocks than the file holds!\r\n"
         "Data blocks: 5 in the header, 4 in the file.\r\nConfiguration blocks: 1 in the header, 1 in the file."},
        {"4", "2", 0,
         "Recording data load error!\r\nThe header counts more blocks than the file holds!\r\n"
         "Data blocks: 4 in the header, 4 in the file.\r\nConfiguration blocks: 2 in the header, 1 in the file."},
        {"-1", "1", 0, "Recording data load error!\r\nHeader load error!"},
        {"4", "-2147483648", 0, "Recording data load error!\r\nHeader load error!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Data) + " " + c.Config);
        ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(4)));
        ASSERT_TRUE(ChangeRecordFile(Path, counts(c.Data, c.Config)));
        const auto r = Load();
        EXPECT_EQ(r.Ok, c.Rows > 0);
        EXPECT_EQ(r.Error, QString::fromLatin1(c.Error));
        EXPECT_EQ(Items.GetCount(), c.Rows);
    }
}

// A record file damaged inside (a flipped bit in its markup) is told apart from one of
// another kind: the parser's reason and where it stopped come with it.
TEST_F(RecordFileReaderTest, ADamagedFileSaysWhatTheParserFoundAndWhere)
{
    ASSERT_TRUE(WriteFixtureRecording(Path, FixtureRecording(3)));
    QByteArray bytes = FileBytes(Path);
    // Skips the two characters of the closing tag's opening, so that the changed byte is the first
    // letter of the name. M is 0x4D and becomes 0x4C, which is L: still a valid name, but one that
    // no longer matches its start tag.
    const qsizetype at = bytes.indexOf("</MeasureValues>") + 2;
    bytes[at] = char(bytes[at] ^ 0x01); // "</LeasureValues>"
    WriteBytes(Path, bytes);
    TFileRefusal why = TFileRefusal::None;
    QString detail;
    EXPECT_EQ(IdentifyFile(Path, nullptr, &why, &detail), ft_Error);
    EXPECT_EQ(why, TFileRefusal::Damaged);
    // The reported position is the zero-based byte offset in the file where the mismatching name
    // begins, the very byte that was changed.
    EXPECT_EQ(detail, QStringLiteral("Start-end tags mismatch (byte %1)").arg(at));
}

TEST_F(RecordFileReaderTest, ARecordingWithoutConfigurationBlocksLoadsWithNoConfigurations)
{
    TFixtureRecording rec = FixtureRecording(3);
    // FixtureRecording gives the first sample a configuration. Without it no configuration block
    // is written at all, and the reader accepts that, whereas a file without DataBlocks is
    // refused.
    for (auto &s : rec.Samples)
        s.Config = false;
    ASSERT_TRUE(WriteFixtureRecording(Path, rec));
    const auto r = Load();
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    ASSERT_EQ(Items.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Items.GetItem(i)->ConfigDataIsPresent());
}

TEST_F(RecordFileReaderTest, AMarkersFileLoadsEveryItemAtItsDateTime)
{
    WriteMarkers(4, 4);
    pugi::xml_document doc;
    ASSERT_EQ(IdentifyFile(Path, &doc), ft_MarkersFile);
    std::vector<std::pair<TDateTime, bool>> added;
    QString error;
    ASSERT_TRUE(Reader.LoadMarkersFile(doc, [&](TAdditionalTransmitterStatusAndErrorGL200 &s, TDateTime t) {
        // The status object is only lent to the callback by reference, so the flag is copied out
        // at once.
        added.emplace_back(t, s.LevelStatus().LevelLost);
    }, error)) << error.toStdString();
    ASSERT_EQ(added.size(), 4u);
    // The fixture spaces its samples one second apart and sets level lost on the odd ones, so the
    // second item is at 10:00:01 with the flag set.
    EXPECT_EQ(added[1].first, EncodeDateTime(2026, 3, 4, 10, 0, 1, 0));
    EXPECT_FALSE(added[0].second);
    EXPECT_TRUE(added[1].second);
    EXPECT_EQ(Reader.MarkersFileRecordNumber(), 4);
    EXPECT_EQ(Reader.DeviceIdentData().TypeID(), 236);
}

TEST_F(RecordFileReaderTest, MarkersFileFailuresGiveTheirMessages)
{
    // The claimed count must match the items written, and a count of 0 is refused even though
    // items are there. A failure in the header gives the header's message alone, without the line
    // about markers data.
    const struct
    {
        const char *Name;
        int Written, Claimed;
        std::function<void(pugi::xml_document &)> Change;
        const char *Error;
    } cases[] = {
        {"count differs", 4, 5, {}, "Markers data load error!\r\nError while loading data!\r\nThe load failed!"},
        {"record number 0", 2, 0, {}, "Markers data load error!"},
        {"no markers data", 2, 2,
         [](pugi::xml_document &d) { d.document_element().remove_child("Markers_Data"); },
         "Markers data load error!\r\nNot found markers data root tag!"},
        {"no device data", 2, 2,
         [](pugi::xml_document &d) { d.document_element().child("Header").remove_child("DeviceDatas"); },
         "Header load error!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteMarkers(c.Written, c.Claimed);
        // Two cases leave Change empty, and calling an empty std::function would throw.
        if (c.Change)
            ChangeRecordFile(Path, c.Change, false);
        pugi::xml_document doc;
        ASSERT_EQ(IdentifyFile(Path, &doc), ft_MarkersFile);
        QString error;
        // No item callback is given; the failure is reported through the return value and error
        // alone.
        EXPECT_FALSE(Reader.LoadMarkersFile(doc, {}, error));
        EXPECT_EQ(error, QString::fromLatin1(c.Error));
    }
}

TEST(RecordingHoldersTest, FindRecordItemMatchesExactlyAndFindsTheFirst)
{
    TRecordingRecordItems items;
    const TDateTime t = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
    // Neighbours one second away on either side of t must not match, so the search is for the
    // exact time and not for the nearest. Of the two items at t, the one added first is found.
    items.AddNewItem(0, false, t - 1.0 / 86400);
    TRecordingRecordItem *first = items.AddNewItem(1, false, t);
    items.AddNewItem(2, true, t);
    EXPECT_EQ(items.FindRecordItem(t), first);
    EXPECT_EQ(items.FindRecordItem(t + 1.0 / 86400), nullptr);
    EXPECT_FALSE(first->ConfigDataIsPresent());
    EXPECT_TRUE(items.GetItem(2)->ConfigDataIsPresent());
    TRecordingOneConfigDataItem *config = first->AddConfigData();
    // A second call returns the configuration that exists already, so nothing stored in it is lost
    // and pointers to it stay usable.
    EXPECT_EQ(first->AddConfigData(), config);
}

TEST(RecordingHoldersTest, IndexesOutsideTheListGiveNothingAndChangeNothing)
{
    TRecordingRecordItems items;
    items.AddNewItem(0, false, 1);
    items.AddNewItem(1, false, 2);
    EXPECT_EQ(items.GetItem(-1), nullptr);
    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(items.GetItem(2), nullptr);
    EXPECT_FALSE(items.DelItem(2));
    EXPECT_EQ(items.GetCount(), 2);
    EXPECT_TRUE(items.DelItem(0));
    ASSERT_EQ(items.GetCount(), 1);
    // Deleting moves the later items down by one position, but each keeps the IndexID it was
    // created with.
    EXPECT_EQ(items.GetItem(0)->IndexID(), 1);
    items.DelAllItem();
    EXPECT_EQ(items.GetCount(), 0);
}

TEST(RecordingHoldersTest, AFileInfoSetterGivenTheCurrentValueRaisesNothing)
{
    TRecordingFileInfo info;
    int changes = 0;
    info.SetOnChanged([&changes](QObject *) { ++changes; });
    // These three values are the ones a new object already has: a time slice of 1, an empty
    // comment and a start of 0. Setting them is no change, so neither the callback nor the valid
    // flag reacts.
    info.SetTimeSlice(1);
    info.SetComments(QString());
    info.SetStartDateTime(0);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(info.ValidOk());
    info.SetTimeSlice(5);
    info.SetDataBlocksNumber(7);
    // Each setter that really changes a value raises the callback once, and the first such change
    // makes the object valid.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(info.ValidOk());
    TRecordingFileInfo copy;
    info.AssignTo(&copy);
    EXPECT_EQ(copy.TimeSlice(), 5);
    EXPECT_EQ(copy.DataBlocksNumber(), 7);
    // AssignTo carries the valid flag over together with the values.
    EXPECT_TRUE(copy.ValidOk());
}
