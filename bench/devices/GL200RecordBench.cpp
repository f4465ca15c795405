// One more GL200 sample saved into a one-week recording: 10,080 data blocks (one a
// minute) with the echo curve, then the sample that follows and the whole-document
// save. Must stay under 1 s in a Release build.
#include "GL200SampleBlocks.h"
#include "HARTOstGL200.h"
#include "RecordFileWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int WeekOfMinutes = 7 * 24 * 60;

void GL200SampleIntoAWeekOfRecording(benchmark::State &state)
{
    QTemporaryDir dir;
    std::unique_ptr<THART_OstGL200> engine(NewObject<THART_OstGL200>(nullptr));
    TOscilloscopeDataHolderForDorvex *osc = engine->OscilloscopeDORVEX();
    for (uint8_t b = 0; b < 25; ++b) {
        TPoints_OscFncDorvex points{};
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = uint8_t((b * 20 + i) % 251);
        osc->AddOneBlockData(b, points);
    }
    TRecordFileWriter writer;
    writer.SetFilePath(dir.filePath(QStringLiteral("week.dat")));
    writer.OpenRecordFile();
    TRecordHeaderInput header;
    header.Start = EncodeDateTime(2026, 3, 1, 0, 0, 0, 0);
    header.End = header.Start + 7;
    writer.WriteRecordFileHeader(header);
    TDateTime t = header.Start;
    for (int i = 0; i < WeekOfMinutes; ++i, t += 1.0 / 1440)
        AddGL200SampleBlocks(writer, engine.get(), true, t);
    writer.SaveRecordFile();
    for (auto _ : state) {
        WriteGL200EngineSampleBlocks(writer, engine.get(), true, t);
        t += 1.0 / 1440;
    }
    state.counters["blocks"] = writer.DataBlocksNum();
}

} // namespace

BENCHMARK(GL200SampleIntoAWeekOfRecording)->Unit(benchmark::kMillisecond)->Iterations(5);
