// The record viewer's load of a closed one-week GL200 recording (10,080 samples with
// the echo curve): identification, header, checksum, blocks, the record list and the
// markers window. Goal: at most 1.5 s in a Release build.
#include "GL200RecordingViewerForm.h"
#include "GL200WeekRecording.h"
#include "ProgramSettingsFile.h"
#include "RecordingViewerForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void GL200RecordViewerLoadsAWeek(benchmark::State &state)
{
    QTemporaryDir dir;
    SetSettingsFileNameWithPath(dir.filePath(QStringLiteral("verimo.ini")));
    const QString path = dir.filePath(QStringLiteral("week.dat"));
    {
        const std::unique_ptr<THART_OstGL200> engine = gl200bench::SampleEngine();
        TRecordFileWriter writer;
        gl200bench::WriteAWeek(writer, engine.get(), path);
        writer.WriteRecordFileChecksum();
    }
    TRecordingVStartLoadingForm::SetMinimumShowTime(0);
    TGL200RecordingViewerForm viewer;
    viewer.InfoShowAutoCheckBox->setChecked(false);
    viewer.show();
    int records = 0;
    for (auto _ : state) {
        viewer.OpenAndLoadFile(path);
        records = viewer.Records().GetCount();
        if (viewer.LoadedFileType() != ft_RecordFile)
            state.SkipWithError("the week's file did not load");
    }
    state.counters["records"] = records;
}

} // namespace

BENCHMARK(GL200RecordViewerLoadsAWeek)->Unit(benchmark::kMillisecond)->Iterations(2);
