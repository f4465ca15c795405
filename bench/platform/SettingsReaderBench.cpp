// Reading a settings file whole, as a walk over every section and key (or every value of
// the settings store) does: the time grows with the file, not with its square. Goal: an
// 8 MB INI file read and walked in under 0.5 s (Release). The settings store reads files
// up to its limit (4 MB); a larger one is only set aside, which takes no reading.
//
// Counters: the file's size and, for the INI file, the resident memory the loaded file
// takes as a multiple of its size. The start's reads (the store's check and the values the
// start reads, the settings file's guard) count their peak of resident memory above what
// the process held before, as a multiple of the file's size, and the store's start what it
// holds after. Goal: a small multiple (at most 10) of a store up to its limit; a settings
// file beyond its limit costs nothing.
#include "IniFile.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../common/ResidentMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace {

const QString SettingsReaderBench_Key = QStringLiteral("Software\\Ostrand\\VerimoV2");

// Sections of twenty keys each, of the lengths the program's windows write.
QByteArray SettingsReaderBench_Ini(qint64 aBytes)
{
    QByteArray text;
    text.reserve(aBytes + 256);
    for (int s = 0; text.size() < aBytes; ++s) {
        text += "[TrendDiagram_" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 20; ++k)
            text += "Series" + QByteArray::number(k) + "_Color=" + QByteArray::number(s * 20 + k) + "\n";
        text += "\n";
    }
    return text;
}

// Groups of the store's own spelling, with a few values each.
QByteArray SettingsReaderBench_Store(qint64 aBytes)
{
    QByteArray text = "[General]\nLanguageID=1033\n";
    text.reserve(aBytes + 256);
    for (int g = 0; text.size() < aBytes; ++g) {
        text += "\n[CommPortList\\Port" + QByteArray::number(g) + "]\n";
        for (int v = 0; v < 4; ++v)
            text += "AdditionalPorts" + QByteArray::number(v) + "=/dev/ttyV" + QByteArray::number(g) + "|Virtual\n";
    }
    return text;
}


bool SettingsReaderBench_Write(const QString &aPath, const QByteArray &aBytes)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

void BM_IniFileReadEveryKey(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    const QByteArray bytes = SettingsReaderBench_Ini(state.range(0) * 1024 * 1024);
    if (!SettingsReaderBench_Write(path, bytes))
        return state.SkipWithError("the file was not written");
    qint64 values = 0;
    double multiple = 0;
    for (auto _ : state) {
        const double before = BenchResidentMiB();
        const TIniFile ini(path);
        for (const QString &section : ini.ReadSections())
            for (const QString &key : ini.ReadSection(section))
                values += ini.ReadString(section, key, QString()).size();
        multiple = (BenchResidentMiB() - before) / (double(bytes.size()) / (1024.0 * 1024.0));
    }
    benchmark::DoNotOptimize(values);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["memory_x_file"] = multiple;
}

// Every value below aKey, by path, as a walk over the store reads it.
qint64 SettingsReaderBench_StoreWalk(const QString &aKey, int aDepth)
{
    TSettingsStore store;
    if (!store.OpenKeyReadOnly(aKey))
        return 0;
    qint64 values = 0;
    for (const QString &name : store.GetValueNames())
        values += store.ReadString(name).size();
    if (aDepth < 4)
        for (const QString &sub : store.GetKeyNames())
            values += SettingsReaderBench_StoreWalk(aKey + QLatin1Char('\\') + sub, aDepth + 1);
    return values;
}

// A store of just under aMB in a temporary folder, as the store finds it (the limit
// itself is still read); Written says whether it could be written.
struct SettingsReaderBench_StoreFile
{
    QTemporaryDir Folder;
    QByteArray Bytes;
    bool Written = false;
    explicit SettingsReaderBench_StoreFile(qint64 aMB)
    {
        TSettingsStore::SetStorageRoot(Folder.path());
        Bytes = SettingsReaderBench_Store(aMB * 1024 * 1024 - 1024);
        Written = SettingsReaderBench_Write(TSettingsStore::StoreFilePath(SettingsReaderBench_Key), Bytes);
    }
    ~SettingsReaderBench_StoreFile() { TSettingsStore::SetStorageRoot(QString()); }
};

// The start's check of the store file and a walk over all it holds. Beyond the limit the
// check sets it aside and nothing is read.
void BM_SettingsStoreReadEveryValue(benchmark::State &state)
{
    const SettingsReaderBench_StoreFile file(state.range(0));
    if (!file.Written)
        return state.SkipWithError("the file was not written");
    const QByteArray &bytes = file.Bytes;
    qint64 values = 0;
    bool damaged = false;
    for (auto _ : state) {
        damaged = TSettingsStore::StoreFileDamaged(SettingsReaderBench_Key);
        if (!damaged)
            values += SettingsReaderBench_StoreWalk(SettingsReaderBench_Key, 0);
    }
    benchmark::DoNotOptimize(values);
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["set_aside"] = damaged ? 1 : 0;
}

// The values the start reads below aKey (the language at the program's key, the additional
// ports at its port list's).
qint64 SettingsReaderBench_StartValues(const QString &aKey, const QString &aName)
{
    TSettingsStore store;
    return store.OpenKeyReadOnly(aKey) ? store.ReadString(aName).size() : 0;
}

// What the program's start does with the store before its main window shows, in a process
// that has not read the file yet: the check of the file, the language read on the main
// thread, the additional ports read on the port list's thread. The peak of resident memory
// above what the process held before, and what it still holds after, as multiples of the
// file's size.
void BM_SettingsStoreStart(benchmark::State &state)
{
    double peak = 0;
    double held = 0;
    double fileMB = 0;
    qint64 values = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A file of its own each time: the store reads a file once per process.
        auto file = std::make_unique<SettingsReaderBench_StoreFile>(state.range(0));
        if (!file->Written)
            return state.SkipWithError("the file was not written");
        fileMB = double(file->Bytes.size()) / (1024.0 * 1024.0);
        ::malloc_trim(0);
        const double before = BenchResidentMiB();
        BenchResetPeakResident();
        state.ResumeTiming();
        if (!SetBackDamagedProgramStore(SettingsReaderBench_Key).isEmpty())
            return state.SkipWithError("the store was set aside");
        values += SettingsReaderBench_StartValues(SettingsReaderBench_Key, QStringLiteral("LanguageID"));
        std::thread([&values] {
            values += SettingsReaderBench_StartValues(SettingsReaderBench_Key + QStringLiteral("\\CommPortList"),
                                                      QStringLiteral("AdditionalPorts"));
        }).join();
        state.PauseTiming();
        peak = (BenchPeakResidentMiB() - before) / fileMB;
        held = (BenchResidentMiB() - before) / fileMB;
        file.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(values);
    state.counters["file_MB"] = fileMB;
    state.counters["peak_x_file"] = peak;
    state.counters["held_x_file"] = held;
}

// The start's guard of the settings file: one far beyond what the program writes is set
// aside unread (the time and memory do not grow with it).
void BM_SettingsFileGuardAtStart(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("001A2B3C4D5E.ini"));
    const QByteArray bytes = SettingsReaderBench_Ini(state.range(0) * 1024 * 1024);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!SettingsReaderBench_Write(path, bytes))
            return state.SkipWithError("the file was not written");
        QFile::remove(path + QStringLiteral(".damaged"));
        const double before = BenchResidentMiB();
        BenchResetPeakResident();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadOnlyBeStartOnce(path));
        benchmark::DoNotOptimize(SetBackOversizedSettingsFile(path));
        peak = BenchPeakResidentMiB() - before;
    }
    state.counters["file_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peak;
}

// The argument: the file's size in MB.
BENCHMARK(BM_IniFileReadEveryKey)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreReadEveryValue)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsStoreStart)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsFileGuardAtStart)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
