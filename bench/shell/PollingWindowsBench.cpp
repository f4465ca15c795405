// CPU time of polling as a user runs it: a network's device list window on the paced
// simulator with the four devices of tools/hartsim/examples/kx800.json, each ticked
// with its measurement window shown, a trend window open on the first one, polling at
// the program's default line settings (time-out 800 ms, gap 800 ms, one retry).
//
// Reported over a measurement window of wall time (the first argument's seconds, after a
// few seconds of warm-up): the program's CPU time as a share of one core, and per
// exchange. The simulator runs on a thread of this process; its CPU time is left out.
// Goal: below 2 % of a core (Release). Widgets paint on the platform Qt is given
// (offscreen when there is no display).
//
// The resident memory of the same scene with every device's measurement and trend window
// open, before and after polling (BM_ResidentWithEightWindows): goal below 90 MiB.
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "HARTNetwork.h"
#include "HartSimConfig.h"
#include "HartSimulator.h"
#include "HartUiWindows.h"
#include "Kx800Devices.h"
#include "Kx800UiWindows.h"
#include "LogForm.h"
#include "NodeListForm.h"
#include "NodeNetworkSettingsHolder.h"
#include "ProgramSettingsFile.h"
#include "SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "../common/ResidentMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int PollingWindowsBench_WarmUpMs = 5000;

double PollingWindowsBench_ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for aMs, waking for nothing else: the measurement counts every wake-up.
void PollingWindowsBench_Run(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until aDone holds (checked every 50 ms) or aMs have passed.
bool PollingWindowsBench_Wait(const std::function<bool()> &aDone, int aMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!aDone()) {
        if (clock.elapsed() > aMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The network's device list on the simulator with the devices of kx800.json, detected,
// each ticked (which shows its measurement window), the first one current.
struct TPollingWindowsScene
{
    QTemporaryDir Folder;
    THartSimConfig Config;
    THartSimulator Sim;
    std::atomic<int> Replies{0};
    std::unique_ptr<TComEngine> Engine;
    std::unique_ptr<TLogForm> Log;
    std::unique_ptr<TNodeListForm> Form;
    THARTNetwork *Net = nullptr; // the window's
    TNodeNetworkSettingsHolder Settings;
    int Devices = 0;

    // Empty when the scene stands, else what failed.
    QString Start()
    {
        TSettingsStore::SetStorageRoot(Folder.path());
        SetSettingsFileNameWithPath(Folder.filePath(QStringLiteral("verimo.ini")));
        SetProgramRegistryPath(QString(ProgramRegistryKey));
        RegisterHartUiWindows();
        // The one family on the line: the program registers every family, which polling does not see.
        RegisterKx800Devices();
        RegisterKx800UiWindows();

        QString error;
        // VERIMO_SOURCE_DIR is relative to the program's folder.
        if (!LoadHartSimConfig(QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral(VERIMO_SOURCE_DIR "/tools/hartsim/examples/kx800.json")),
                               Config, &error))
            return error;
        ApplyHartSimConfig(Sim, Config);
        Sim.SetPaced(false); // the scan at full speed; polling is paced
        Sim.SetOnLog([this](const QString &line) {
            if (line.startsWith(QLatin1String("tx device ")))
                ++Replies;
        });
        if (!Sim.Start())
            return QStringLiteral("no simulator line");
        Devices = int(Config.Devices.size());

        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->SetWaitTimeout(60);
        Engine->SetGapTime(15);
        Log = std::make_unique<TLogForm>(nullptr, false, 1);
        Form = std::make_unique<TNodeListForm>(nullptr, 1);
        Net = new THARTNetwork(nullptr, 1); // the window takes it
        Net->SetOnlyFirstDetect(false);
        Net->SetComEngine(Engine.get());
        Form->SetFormTitleComName(QStringLiteral("hartsim"));
        Form->SetHartNetwork(Net);
        Form->SetLogForm(Log.get());
        Settings.SetSpecialDetectOn(true);
        Settings.SetSDStartAddress(0);
        Settings.SetSDEndAddress(4);
        Settings.SetOnlyFirstDetect(false);
        Form->SetMyNodeNetworkSettings(&Settings);
        Form->resize(900, 400);
        Form->show();
        Engine->Open();
        Form->Action_DeviceDetecting->trigger();
        if (!PollingWindowsBench_Wait([&] { return Idle() && Form->RowCount() == Devices; }, 60000))
            return QStringLiteral("detection did not find the devices");

        // The program's default line settings, at the pace of a 1200 baud line.
        Sim.SetPaced(true);
        Engine->SetWaitTimeout(800);
        Engine->SetGapTime(800);
        for (int r = 0; r < Devices; ++r)
            Form->Row(r)->setCheckState(0, Qt::Checked);
        Form->DeviceListView->setCurrentItem(Form->Row(0));
        return QString();
    }

    bool Idle() const
    {
        return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight() && !Net->DetectingIsProgress()
               && Form->FormEnabled();
    }

    static int ShownWindows()
    {
        int shown = 0;
        for (const QWidget *w : QApplication::topLevelWidgets())
            shown += w->isVisible() && w->isWindow() ? 1 : 0;
        return shown;
    }

    void StopPolling()
    {
        if (Net && Net->GetPollingStateIsProgress()) {
            Form->Action_PollingStartStop->trigger();
            PollingWindowsBench_Wait([&] { return !Net->GetPollingStateIsProgress(); }, 10000);
        }
    }

    ~TPollingWindowsScene()
    {
        StopPolling();
        Form.reset();
        Engine.reset();
        Log.reset();
        Sim.Stop();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TSettingsStore::SetStorageRoot(QString());
    }
};

void BM_PollingWithWindows(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        TPollingWindowsScene scene;
        if (const QString error = scene.Start(); !error.isEmpty())
            return state.SkipWithError(qPrintable(error));
        scene.Form->Action_TrendWindowOn->trigger();
        scene.Form->Action_PollingStartStop->trigger();
        if (!scene.Net->GetPollingStateIsProgress())
            return state.SkipWithError("polling did not start");
        // The scene measured: the device list, each device's measurement window and one trend.
        if (scene.Net->GetMeasWindowNumbers() != scene.Devices || scene.Net->GetVisibleTrendWindowNumbers() != 1
            || TPollingWindowsScene::ShownWindows() != scene.Devices + 2)
            return state.SkipWithError("the device list, the measurement windows and the trend are not all shown");
        PollingWindowsBench_Run(PollingWindowsBench_WarmUpMs);

        const auto programCpu = [&] {
            return PollingWindowsBench_ProcessCpuSeconds()
                   - std::chrono::duration<double>(scene.Sim.ThreadCpuTime()).count();
        };
        const double cpu0 = programCpu();
        const int replies0 = scene.Replies;
        QElapsedTimer clock;
        clock.start();
        PollingWindowsBench_Run(seconds * 1000);
        const double wall = clock.nsecsElapsed() / 1e9;
        const double cpu = programCpu() - cpu0;
        const int exchanges = scene.Replies - replies0;
        scene.StopPolling();

        const double share = 100.0 * cpu / wall;
        const double perExchange = exchanges > 0 ? 1000.0 * cpu / exchanges : 0;
        state.counters["cpu_percent_of_core"] = share;
        state.counters["cpu_ms_per_exchange"] = perExchange;
        state.counters["exchanges"] = exchanges;
        state.counters["window_s"] = wall;
        std::printf("polling %d devices, their measurement windows and a trend: %d exchanges in %.1f s, CPU %.3f s = "
                    "%.2f %% of a core, %.2f ms per exchange\n",
                    scene.Devices, exchanges, wall, cpu, share, perExchange);
        std::fflush(stdout);
    }
}


// Resident memory as a user's session has it: after detection, then with every device's
// measurement window and trend window open (eight windows) and polled for two seconds, then
// after polling them for the argument's seconds more. Goal: below 90 MiB with the eight windows polled (Release). The
// simulator's thread lives in this process too; it takes little.
void BM_ResidentWithEightWindows(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        TPollingWindowsScene scene;
        if (const QString error = scene.Start(); !error.isEmpty())
            return state.SkipWithError(qPrintable(error));
        PollingWindowsBench_Run(1000);
        const double detected = BenchResidentMiB();
        // The ticked devices' measurement windows show with polling.
        scene.Form->Action_AllTrendWindowOn->trigger();
        scene.Form->Action_PollingStartStop->trigger();
        if (!scene.Net->GetPollingStateIsProgress())
            return state.SkipWithError("polling did not start");
        PollingWindowsBench_Run(2000);
        if (scene.Net->GetMeasWindowNumbers() != scene.Devices
            || scene.Net->GetVisibleTrendWindowNumbers() != scene.Devices
            || TPollingWindowsScene::ShownWindows() != 2 * scene.Devices + 1)
            return state.SkipWithError(qPrintable(
                QStringLiteral("the measurement and trend windows are not all shown: %1 measurement, %2 trend, %3 shown")
                    .arg(scene.Net->GetMeasWindowNumbers())
                    .arg(scene.Net->GetVisibleTrendWindowNumbers())
                    .arg(TPollingWindowsScene::ShownWindows())));
        const double opened = BenchResidentMiB();
        PollingWindowsBench_Run(seconds * 1000);
        const double polled = BenchResidentMiB();
        scene.StopPolling();
        state.counters["rss_detected_MiB"] = detected;
        state.counters["rss_eight_windows_MiB"] = opened;
        state.counters["rss_polled_MiB"] = polled;
        std::printf("resident: %.1f MiB after detection, %.1f MiB with %d measurement and %d trend windows open, "
                    "%.1f MiB after %d s of polling\n",
                    detected, opened, scene.Devices, scene.Devices, polled, seconds);
        std::fflush(stdout);
    }
}

// The argument: the measurement window in seconds.
BENCHMARK(BM_PollingWithWindows)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
// The argument: the seconds of polling.
BENCHMARK(BM_ResidentWithEightWindows)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
