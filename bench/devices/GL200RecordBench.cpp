// A one-week GL200 recording (10,080 data blocks, one a minute, with the echo curve):
// one more sample saved into it (must stay under 1 s in a Release build), and the
// record file's reading of the closed week (the bulk of the viewer's load, which must
// stay under 5 s).
#include "GL200WeekRecording.h"
#include "RecordFileReader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void GL200SampleIntoAWeekOfRecording(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::unique_ptr<THART_OstGL200> engine = gl200bench::SampleEngine();
    TRecordFileWriter writer;
    TDateTime t = gl200bench::WriteAWeek(writer, engine.get(), dir.filePath(QStringLiteral("week.dat")));
    for (auto _ : state) {
        WriteGL200EngineSampleBlocks(writer, engine.get(), true, t);
        t += 1.0 / 1440;
    }
    state.counters["blocks"] = writer.DataBlocksNum();
}

void GL200WeekOfRecordingRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("week.dat"));
    {
        const std::unique_ptr<THART_OstGL200> engine = gl200bench::SampleEngine();
        TRecordFileWriter writer;
        gl200bench::WriteAWeek(writer, engine.get(), path);
        writer.WriteRecordFileChecksum();
    }
    int records = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        TRecordingRecordItems items;
        TRecordFileReader reader;
        if (IdentifyFile(path, &doc) != ft_RecordFile || !reader.LoadRecordFile(doc, items).Ok)
            state.SkipWithError("the week's file did not load");
        records = items.GetCount();
    }
    state.counters["records"] = records;
}

} // namespace

BENCHMARK(GL200SampleIntoAWeekOfRecording)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GL200WeekOfRecordingRead)->Unit(benchmark::kMillisecond)->Iterations(2);
