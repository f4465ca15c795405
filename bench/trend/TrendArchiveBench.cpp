// The whole-trend save of the trend window's CSV archive: 100,000 records of seven
// series written as the window writes them, lines gathered into blocks of one write each,
// with the event queue processed at most every 50 ms. Aim: under 0.3 s in Release.

#include "DateTimeUtils.h"
#include "ProcessEventsThrottle.h"
#include "TrendArchive.h"
#include "TrendArchiveFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Every series reads the same X vector and has its own Y vector. The values are computed in the
// constructor, so during the timed save the source only indexes memory.
class TBenchSource : public ITrendArchiveSource
{
public:
    TBenchSource(int Records, int Series)
    {
        const double t0 = EncodeDateTime(2026, 3, 4, 10, 0, 0, 0);
        FX.resize(size_t(Records));
        // The division r / 2 is an integer one and 86400 seconds make one day: records 4 and 5
        // both get t0 plus 2 seconds.
        for (int r = 0; r < Records; ++r)
            FX[size_t(r)] = t0 + (r / 2) / 86400.0; // two records per second share a time stamp
        FY.resize(size_t(Series));
        for (int s = 0; s < Series; ++s) {
            FY[size_t(s)].resize(size_t(Records));
            // Series 2, record 500 gives 20.0 + 0.5 = 20.5, so the series stay recognisable and
            // the text length varies.
            for (int r = 0; r < Records; ++r)
                FY[size_t(s)][size_t(r)] = s * 10.0 + r * 0.001;
        }
    }
    int SeriesCount() const override { return int(FY.size()); }
    int PointCount(int) const override { return int(FX.size()); }
    double XValue(int, int Index) const override { return FX[size_t(Index)]; }
    double YValue(int Series, int Index) const override { return FY[size_t(Series)][size_t(Index)]; }

private:
    std::vector<double> FX;
    std::vector<std::vector<double>> FY;
};

// Settings, header and source are prepared once outside the loop. One iteration is a complete
// save: remove, open, format, buffer and flush.
void BM_TrendArchiveWholeSave(benchmark::State &state)
{
    const int records = int(state.range(0));
    constexpr int series = 7;
    const TBenchSource source(records, series);
    TArchiveSettings settings;
    settings.SetFileSaveMode(sfMode_CSV);
    settings.CSV_FileSettings()->InitDefaultLocalSettings();
    for (int s = 0; s < series; ++s) {
        TMappingDataFieldsItem *item = settings.DataFieldsMap()->AddItem();
        item->SetFieldValue(QStringLiteral("S%1").arg(s));
        item->SetMeasureUnit(QStringLiteral("m"));
    }
    QTemporaryDir dir;
    const QString header = BuildArchiveHeaderLine(settings, QString(), QString());
    for (auto _ : state) {
        TTrendArchiveFile file;
        bool newFile = false;
        // Without the removal a later iteration would open the file left by the one before it. The
        // removal is part of the measured time.
        QFile::remove(dir.filePath(QStringLiteral("trend.csv")));
        if (file.Open(dir.filePath(QStringLiteral("trend.csv")), true, header, QLatin1Char(';'), newFile) != arcOk) {
            state.SkipWithError("cannot open the archive");
            return;
        }
        const TArchiveLineFormat format = PrepareArchiveLineFormat(settings);
        TProcessEventsThrottle events;
        for (int r = 0; r < records; ++r) {
            if (!file.BufferLine(BuildArchiveRecordLine(format, source, r))) {
                state.SkipWithError("write failed");
                return;
            }
            // The argument is true for the last record only.
            events.Run(r == records - 1);
        }
        // The final flush belongs to the save, so it is timed too, and the size is read only after
        // it has succeeded.
        if (!file.Flush()) {
            state.SkipWithError("write failed");
            return;
        }
        state.counters["bytes"] = double(file.Size());
    }
    // Counts records, not iterations, so the reported rate is records per second.
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_TrendArchiveWholeSave)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Created first, because the benchmark processes Qt events, which needs an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
