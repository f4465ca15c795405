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

#include <sys/resource.h>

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

void BM_PollingWithWindows(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir folder;
        TSettingsStore::SetStorageRoot(folder.path());
        SetSettingsFileNameWithPath(folder.filePath(QStringLiteral("verimo.ini")));
        SetProgramRegistryPath(QString(ProgramRegistryKey));
        RegisterHartUiWindows();
        // The one family on the line: the program registers every family, which polling does not see.
        RegisterKx800Devices();
        RegisterKx800UiWindows();

        THartSimConfig config;
        QString error;
        // VERIMO_SOURCE_DIR is relative to the program's folder.
        if (!LoadHartSimConfig(QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral(VERIMO_SOURCE_DIR "/tools/hartsim/examples/kx800.json")),
                               config, &error))
            return state.SkipWithError(qPrintable(error));
        THartSimulator sim;
        ApplyHartSimConfig(sim, config);
        sim.SetPaced(false); // the scan at full speed; polling is paced
        std::atomic<int> replies{0};
        sim.SetOnLog([&](const QString &line) {
            if (line.startsWith(QLatin1String("tx device ")))
                ++replies;
        });
        if (!sim.Start())
            return state.SkipWithError("no simulator line");
        const int devices = int(config.Devices.size());

        auto engine = std::make_unique<TComEngine>();
        engine->SetComMode(tComM_SerialPort);
        engine->SetPort(sim.PortName());
        engine->SetWaitTimeout(60);
        engine->SetGapTime(15);
        auto log = std::make_unique<TLogForm>(nullptr, false, 1);
        auto form = std::make_unique<TNodeListForm>(nullptr, 1);
        auto *net = new THARTNetwork(nullptr, 1); // the window takes it
        net->SetOnlyFirstDetect(false);
        net->SetComEngine(engine.get());
        form->SetFormTitleComName(QStringLiteral("hartsim"));
        form->SetHartNetwork(net);
        form->SetLogForm(log.get());
        TNodeNetworkSettingsHolder settings;
        settings.SetSpecialDetectOn(true);
        settings.SetSDStartAddress(0);
        settings.SetSDEndAddress(4);
        settings.SetOnlyFirstDetect(false);
        form->SetMyNodeNetworkSettings(&settings);
        form->resize(900, 400);
        form->show();
        const auto idle = [&] {
            return net->GetSystemStatus() == sys_stat_IDLE && !net->ExchangeInFlight() && !net->DetectingIsProgress()
                   && form->FormEnabled();
        };
        engine->Open();
        form->Action_DeviceDetecting->trigger();
        if (!PollingWindowsBench_Wait([&] { return idle() && form->RowCount() == devices; }, 60000))
            return state.SkipWithError("detection did not find the devices");

        // The program's default line settings, at the pace of a 1200 baud line.
        sim.SetPaced(true);
        engine->SetWaitTimeout(800);
        engine->SetGapTime(800);
        for (int r = 0; r < devices; ++r)
            form->Row(r)->setCheckState(0, Qt::Checked);
        form->DeviceListView->setCurrentItem(form->Row(0));
        form->Action_TrendWindowOn->trigger();
        form->Action_PollingStartStop->trigger();
        if (!net->GetPollingStateIsProgress())
            return state.SkipWithError("polling did not start");
        // The scene measured: the device list, each device's measurement window and one trend.
        int shownWindows = 0;
        for (const QWidget *w : QApplication::topLevelWidgets())
            shownWindows += w->isVisible() && w->isWindow() ? 1 : 0;
        if (net->GetMeasWindowNumbers() != devices || net->GetVisibleTrendWindowNumbers() != 1
            || shownWindows != devices + 2)
            return state.SkipWithError("the device list, the measurement windows and the trend are not all shown");
        PollingWindowsBench_Run(PollingWindowsBench_WarmUpMs);

        const auto programCpu = [&] {
            return PollingWindowsBench_ProcessCpuSeconds() - std::chrono::duration<double>(sim.ThreadCpuTime()).count();
        };
        const double cpu0 = programCpu();
        const int replies0 = replies;
        QElapsedTimer clock;
        clock.start();
        PollingWindowsBench_Run(seconds * 1000);
        const double wall = clock.nsecsElapsed() / 1e9;
        const double cpu = programCpu() - cpu0;
        const int exchanges = replies - replies0;
        form->Action_PollingStartStop->trigger();
        PollingWindowsBench_Wait([&] { return !net->GetPollingStateIsProgress(); }, 10000);

        const double share = 100.0 * cpu / wall;
        const double perExchange = exchanges > 0 ? 1000.0 * cpu / exchanges : 0;
        state.counters["cpu_percent_of_core"] = share;
        state.counters["cpu_ms_per_exchange"] = perExchange;
        state.counters["exchanges"] = exchanges;
        state.counters["window_s"] = wall;
        std::printf("polling %d devices, their measurement windows and a trend: %d exchanges in %.1f s, CPU %.3f s = "
                    "%.2f %% of a core, %.2f ms per exchange\n",
                    devices, exchanges, wall, cpu, share, perExchange);
        std::fflush(stdout);

        form.reset();
        engine.reset();
        log.reset();
        sim.Stop();
        TDevWindowFactory::Instance() = TDevWindowFactory{};
        TFamilyWindowHooks::Instance() = TFamilyWindowHooks{};
        TSettingsStore::SetStorageRoot(QString());
    }
}

// The argument: the measurement window in seconds.
BENCHMARK(BM_PollingWithWindows)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
