// The record file's saves during a recording: a sample is written in place before the
// file's closing part, the file always holds what a whole save writes, and a crash at
// any step of a save leaves a file the viewer opens.

#include "RecordFileFixtures.h"

#include "GL200SampleBlocks.h"
#include "HARTOstGL200.h"
#include "RecordFileReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace recordingtest;

namespace {

struct RecordFileInPlaceTest : ::testing::Test
{
    QTemporaryDir Dir;
    QString Path = Dir.filePath(QStringLiteral("rec.dat"));
    TDeviceIdentData Ident;
    std::unique_ptr<THART_OstGL200> Engine{NewObject<THART_OstGL200>(nullptr)};
    TDateTime Start = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
    int Samples = 0;

    RecordFileInPlaceTest()
    {
        FillIdent(Ident);
        TOscilloscopeDataHolderForDorvex *osc = Engine->OscilloscopeDORVEX();
        for (uint8_t b = 0; b < 3; ++b) {
            TPoints_OscFncDorvex points{};
            for (size_t i = 0; i < points.size(); ++i)
                points[i] = uint8_t((b * 20 + i) % 251);
            osc->AddOneBlockData(b, points);
        }
    }

    void Open(TRecordFileWriter &aWriter)
    {
        aWriter.SetClock([t = Start] { return t; });
        aWriter.SetFilePath(Path);
        aWriter.SetFileOverwrite(true);
        ASSERT_TRUE(aWriter.OpenRecordFile());
        TRecordHeaderInput h;
        h.Device = &Ident;
        h.Start = Start;
        h.End = Start + 1;
        h.WriteOptions = [](pugi::xml_node o) { return WriteGL200OptionsNode(o, true); };
        ASSERT_TRUE(aWriter.WriteRecordFileHeader(h));
        Samples = 0;
    }

    // One sample as the GL200 window takes it, with a configuration block when asked.
    bool Sample(TRecordFileWriter &aWriter, bool aConfig = false)
    {
        const TDateTime t = Start + Samples++ / 1440.0;
        if (aConfig)
            AppendFixtureParameters(aWriter.AddConfigBlocksItem(t), float(Samples));
        AddGL200SampleBlocks(aWriter, Engine.get(), true, t);
        return aWriter.SaveRecordFile();
    }

    // The viewer's reading of aPath: the number of samples it shows, -1 when it refuses.
    static int ViewerSamples(const QString &aPath, bool *aUnverified = nullptr)
    {
        pugi::xml_document doc;
        if (IdentifyFile(aPath, &doc) != ft_RecordFile)
            return -1;
        TRecordFileReader reader;
        TRecordingRecordItems items;
        const TRecordFileReader::TLoadResult r = reader.LoadRecordFile(doc, items, [] { return true; });
        if (aUnverified)
            *aUnverified = r.Unverified;
        return r.Ok ? items.GetCount() : -1;
    }
};

} // namespace

// The file after every save is byte for byte the document a whole save writes, whether
// the save appended in place or not; table: which samples write a configuration block.
TEST_F(RecordFileInPlaceTest, EverySaveLeavesTheBytesOfAWholeSave)
{
    struct Case
    {
        const char *Name;
        std::vector<bool> Config; // per sample
    };
    const Case cases[] = {
        {"configuration first, then data only (the count passes 9 and 99)", [] {
             std::vector<bool> v(105, false);
             v[0] = true;
             return v;
         }()},
        {"no configuration at first: the data blocks come first", {false, false, true, false, false, true, false}},
        {"configuration blocks between data blocks", {true, false, true, false, true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordFileWriter writer;
        Open(writer);
        for (bool config : c.Config) {
            ASSERT_TRUE(Sample(writer, config));
            ASSERT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document())) << Samples;
        }
        writer.WriteRecordingEnd(Start + 0.5);
        ASSERT_TRUE(writer.SaveRecordFile());
        EXPECT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document()));
        ASSERT_TRUE(writer.WriteRecordFileChecksum());
        EXPECT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document()));
        bool unverified = true;
        EXPECT_EQ(ViewerSamples(Path, &unverified), int(c.Config.size()));
        EXPECT_FALSE(unverified);
    }
}

// Which saves append in place (the step hook is asked only there): a data sample while
// the data blocks close the file and the counts keep their width.
TEST_F(RecordFileInPlaceTest, OnlyAnAppendedSampleIsWrittenInPlace)
{
    struct Step
    {
        bool Config;
        bool InPlace;
    };
    struct Case
    {
        const char *Name;
        std::vector<Step> Steps;
    };
    const Case cases[] = {
        // Sample 1 makes both block elements; sample 10 takes the count to two digits;
        // sample 12's configuration block goes into the configuration blocks before the data.
        {"configuration with the first sample",
         {{true, false}, {false, true}, {false, true}, {false, true}, {false, true}, {false, true}, {false, true},
          {false, true}, {false, true}, {false, false}, {false, true}, {true, false}, {false, true}}},
        // The configuration blocks made after the data blocks close the file from then on.
        {"the first configuration after the first sample",
         {{false, false}, {false, true}, {true, false}, {false, false}, {false, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordFileWriter writer;
        int steps = 0;
        writer.SetWriteStepHook([&steps](int) {
            ++steps;
            return true;
        });
        Open(writer);
        for (const Step &s : c.Steps) {
            steps = 0;
            ASSERT_TRUE(Sample(writer, s.Config));
            EXPECT_EQ(steps > 0, s.InPlace) << Samples;
            EXPECT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document())) << Samples;
        }
    }
}

// A crash at each step of an in-place save (the writer stopped before that step), at
// the sync included: the viewer opens the file, as an unclosed recording, with or
// without the new sample; and the next save writes the whole document again.
TEST_F(RecordFileInPlaceTest, ACrashAtEveryStepOfASaveLeavesAFileTheViewerOpens)
{
    for (int stop = 0;; ++stop) {
        SCOPED_TRACE(stop);
        TRecordFileWriter writer;
        Open(writer);
        for (int i = 0; i < 11; ++i)
            ASSERT_TRUE(Sample(writer, i == 0));
        int steps = 0;
        writer.SetWriteStepHook([&steps, stop](int aStep) {
            steps = aStep + 1;
            return aStep < stop;
        });
        const bool saved = Sample(writer);
        bool unverified = false;
        const int shown = ViewerSamples(Path, &unverified);
        EXPECT_TRUE(shown == 11 || shown == 12) << shown;
        EXPECT_TRUE(unverified);
        if (saved) {
            EXPECT_EQ(shown, 12);
            EXPECT_GE(stop, 3); // the blocks, the count, the sync
            break;
        }
        EXPECT_EQ(shown, stop == 0 ? 11 : 12);
        EXPECT_FALSE(writer.LastSaveError().isEmpty());
        writer.SetWriteStepHook({});
        ASSERT_TRUE(Sample(writer));
        EXPECT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document()));
        EXPECT_EQ(ViewerSamples(Path), 13);
    }
}

// Another program changed the file between two samples: the next save is whole.
TEST_F(RecordFileInPlaceTest, AFileChangedMeanwhileIsWrittenWhole)
{
    TRecordFileWriter writer;
    Open(writer);
    ASSERT_TRUE(Sample(writer, true));
    ASSERT_TRUE(Sample(writer));
    WriteBytes(Path, FileBytes(Path) + "\n");
    EXPECT_TRUE(Sample(writer));
    EXPECT_EQ(FileBytes(Path), TRecordFileWriter::DocumentBytes(*writer.Document()));
    EXPECT_EQ(ViewerSamples(Path), 3);
}
