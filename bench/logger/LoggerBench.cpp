// The logger's full memory: 131,072 pages of 256 bytes parsed into the record table as a
// sector read delivers them, and the table exported as CSV. Aim: each under 15 s in
// Release, the parse under 5 s as the first run in a process, its peak resident memory
// (peak_rss_MB, the process's high-water mark: run it first or alone) under 256 MB. A
// continuation read into a table that already holds 1,000,000 value sets checks every
// new set for a duplicate time: it must stay linear in the pages read. One page into a new
// table takes microseconds.

#include "RQJ2xxxCommandEngine.h"
#include "RQJLogItems.h"
#include "TransmitterDevInfo_RQJ2xxx.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <bit>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int FullMemoryPages = 131072;
constexpr int PagesPerSector = 16;

void AppendBE(QByteArray &b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// One page: a head record with PV and TOT1 on, then log records one minute apart.
QByteArray MakePage(uint32_t &aTime)
{
    QByteArray page(1, '\0');
    page.append(char(0x10));
    page.append(char(5));
    AppendBE(page, aTime, 4);
    page.append(char(0x11));
    while (page.size() + 20 <= 256) {
        page.append(char(0x20));
        page.append(char(18));
        AppendBE(page, aTime, 4);
        AppendBE(page, std::bit_cast<uint32_t>(float(aTime % 1000) / 10.0f), 4);
        page.append(char(45));
        AppendBE(page, uint64_t(aTime) * 3, 8);
        page.append(char(41));
        aTime += 60;
    }
    page[0] = char(page.size());
    page.append(QByteArray(256 - page.size(), '\0'));
    return page;
}

std::unique_ptr<TRQJ2xxxCommandEngine> NewEngine()
{
    std::unique_ptr<TRQJ2xxxCommandEngine> engine(NewObject<TRQJ2xxxCommandEngine>());
    engine->TransmitterDevInfo()->SetDevTypeCode(13);
    return engine;
}

// Parses aPages pages from aTime on, a sector at a time.
void ParsePages(TRQJ2xxxCommandEngine &aEngine, int aPages, uint32_t &aTime)
{
    QByteArray sector;
    for (int p = 0; p < aPages; ++p) {
        sector += MakePage(aTime);
        if (sector.size() == PagesPerSector * 256 || p == aPages - 1) {
            aEngine.ProcessLogSectorTLV(reinterpret_cast<const uint8_t *>(sector.constData()),
                                        int32_t(sector.size()));
            sector.clear();
        }
    }
}

// The process's peak resident memory so far, in MB.
double PeakResidentMB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_ParseFullMemory(benchmark::State &state)
{
    for (auto _ : state) {
        auto engine = NewEngine();
        uint32_t time = 1600000000u;
        ParsePages(*engine, FullMemoryPages, time);
        state.counters["value_sets"] = double(engine->ReadRecordCount());
        state.counters["peak_rss_MB"] = PeakResidentMB();
    }
}
BENCHMARK(BM_ParseFullMemory)->Unit(benchmark::kSecond)->Iterations(1);

// One page into a new table, as a single page read or a test gives it: the table's pool
// starts small, so this costs microseconds, not the clearing of room for thousands.
void BM_ParseOnePage(benchmark::State &state)
{
    for (auto _ : state) {
        auto engine = NewEngine();
        uint32_t time = 1600000000u;
        ParsePages(*engine, 1, time);
        benchmark::DoNotOptimize(engine->ReadRecordCount());
    }
}
BENCHMARK(BM_ParseOnePage)->Unit(benchmark::kMicrosecond);

void BM_ExportFullMemoryCsv(benchmark::State &state)
{
    auto engine = NewEngine();
    uint32_t time = 1600000000u;
    ParsePages(*engine, FullMemoryPages, time);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const int32_t rows = engine->LogItemsTableHolder()->SaveToStreamCSV(&buffer, false);
        state.counters["rows"] = double(rows);
        state.counters["bytes"] = double(buffer.size());
        // VERIMO_BENCH_CSV names a file for the export, to compare two builds' bytes.
        if (const QString out = qEnvironmentVariable("VERIMO_BENCH_CSV"); !out.isEmpty()) {
            QFile file(out);
            if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size())
                state.SkipWithError("the export was not written");
        }
    }
}
BENCHMARK(BM_ExportFullMemoryCsv)->Unit(benchmark::kSecond)->Iterations(1);

// Continuation read of state.range(0) pages into a table of about 1,000,000 value sets,
// with the duplicate check on: the time per page stays flat as the range grows.
void BM_ContinuationRead(benchmark::State &state)
{
    auto engine = NewEngine();
    uint32_t time = 1600000000u;
    ParsePages(*engine, 1000000 / 12, time);
    engine->SetClearLogItemsTableHolderBeforeStartRead(false);
    engine->SetSkipDuplicatedItem(true);
    for (auto _ : state) {
        uint32_t again = 1600000000u + 60u * 12u * 1000u; // overlaps what was read
        ParsePages(*engine, int(state.range(0)), again);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ContinuationRead)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
