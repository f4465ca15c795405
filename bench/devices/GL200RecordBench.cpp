// A one-week GL200 recording (10,080 data blocks, one a minute, with the echo curve) and
// a four-week one: one more sample saved into each (must stay under 20 ms in a Release
// build, the same for both: a sample's cost must not grow with the recording), and the
// record file's reading of the closed week (the bulk of the viewer's load, which must
// stay under 5 s).
#include "GL200WeekRecording.h"
#include "RecordFileReader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void GL200SampleIntoWeeksOfRecording(benchmark::State &state, int aWeeks)
{
    QTemporaryDir dir;
    const std::unique_ptr<THART_OstGL200> engine = gl200bench::SampleEngine();
    TRecordFileWriter writer;
    TDateTime t = gl200bench::WriteWeeks(writer, engine.get(), dir.filePath(QStringLiteral("weeks.dat")), aWeeks);
    for (auto _ : state) {
        WriteGL200EngineSampleBlocks(writer, engine.get(), true, t);
        t += 1.0 / 1440;
    }
    state.counters["blocks"] = writer.DataBlocksNum();
}

void GL200SampleIntoAWeekOfRecording(benchmark::State &state)
{
    GL200SampleIntoWeeksOfRecording(state, 1);
}

void GL200SampleIntoFourWeeksOfRecording(benchmark::State &state)
{
    GL200SampleIntoWeeksOfRecording(state, 4);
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

BENCHMARK(GL200SampleIntoAWeekOfRecording)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(GL200SampleIntoFourWeeksOfRecording)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(GL200WeekOfRecordingRead)->Unit(benchmark::kMillisecond)->Iterations(2);
