// Line speed of the network on the real transport against the paced simulator: how
// close a scan and a polling run come to the least time the line timing allows.
//
// Model time = sum over exchanges of (request + reply bytes, preambles included) x
// 11/1200 s + the transport's gap (the answer ends one gap after its last byte) + the
// simulator's turnaround (none: a paced reply starts when its request's line time is
// over). The program's own overhead is what the measured time adds to it. Targets:
// model/measured >= 0.95 in every case, CPU time per exchange under 1 ms (Release).
//
// The scan cases run the network's detection over every address: command 0, then the
// text reads of each device it finds.
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTNetwork.h"
#include "HartSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

constexpr int HartLineBench_GapMs = 20;

// The measurement batch of the poll cases: one command only.
class THartLineBenchEngine : public THART_Generic
{
public:
    using THART_Generic::THART_Generic;
    static inline uint8_t MeasCommand = 1;
    void PrepareMeasBatch() override
    {
        ClearBatchList();
        if (MeasCommand == 1)
            AddBatchItem([this] { return RdPrimaryVariable(); });
        else
            AddBatchItem([this] { return RdCurrAndFourDVar(); });
    }
};

class THartLineBenchController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override
    {
        FDeviceHARTEngine = NewObject<THartLineBenchEngine>(AOwner);
    }
};

class THartLineBenchNetwork : public TBaseHARTNetwork
{
public:
    THartLineBenchNetwork() : TBaseHARTNetwork(nullptr, 1) {}
    THART_Generic *Add(const TDevice &aKey)
    {
        auto *c = NewObject<THartLineBenchController>(this, FMyID, GetDeviceCount());
        c->DeviceHARTEngine()->SetDeviceIDData(aKey);
        c->DeviceHARTEngine()->SetIndex(uint8_t(GetDeviceCount()));
        Devices_Append(c);
        return c->DeviceHARTEngine();
    }
};

double HartLineBench_CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool HartLineBench_WaitFor(const std::function<bool()> &aDone, int aMs)
{
    QElapsedTimer t;
    t.start();
    while (!aDone()) {
        if (t.elapsed() > aMs)
            return false;
        QEventLoop loop; // sleeps until an event or the 5 ms check
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The simulator, the transport on its line and a network; counts the bytes on the line.
struct THartLineBench
{
    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine;
    std::unique_ptr<THartLineBenchNetwork> Net;
    std::atomic<int64_t> LineBytes{0};
    std::atomic<int> Requests{0};
    std::atomic<int> Replies{0};

    // A simulated device; with aInNetwork also in the network's list, as detection
    // would have put it.
    void AddDevice(uint8_t aAddress, uint8_t aRevision, bool aInNetwork = true)
    {
        THartSimDevice d;
        d.PollingAddress = aAddress;
        d.HARTRevision = aRevision;
        d.ManufacturerID = 0x97;
        d.DeviceType = aRevision >= 7 ? 0xE2B4 : 0x10;
        d.DeviceID = 0x1000 + aAddress;
        Sim.AddDevice(d);
        if (!aInNetwork)
            return;
        TDevice key{true, aAddress, d.DeviceID, 0x97, uint16_t(d.DeviceType), 1, aRevision};
        Net->Add(key);
    }
    bool Start()
    {
        Net = std::make_unique<THartLineBenchNetwork>();
        Sim.SetPaced(true);
        Sim.SetOnLog([this](const QString &line) {
            static const QRegularExpression frame(QStringLiteral("^(rx|tx device [^:]+:) ([0-9A-Fa-f ]+)$"));
            const QRegularExpressionMatch m = frame.match(line);
            if (!m.hasMatch())
                return;
            LineBytes += QByteArray::fromHex(m.captured(2).toLatin1()).size();
            (m.captured(1) == QLatin1String("rx") ? Requests : Replies) += 1;
        });
        return Sim.Start();
    }
    bool Open()
    {
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->Open();
        Engine->SetWaitTimeout(300);
        Engine->SetGapTime(HartLineBench_GapMs);
        Net->SetComEngine(Engine.get());
        return Engine->Connected();
    }
    ~THartLineBench()
    {
        if (Net)
            Net->SetComEngine(nullptr);
        Net.reset();
        Engine.reset();
        Sim.Stop();
    }
    void Report(benchmark::State &aState, const char *aCase, double aMeasured, double aCpu, int aExchanges)
    {
        const double lineTime = double(LineBytes) * 11.0 / 1200.0;
        const double model = lineTime + Replies * HartLineBench_GapMs / 1000.0;
        const int retries = Requests - Replies;
        aState.counters["model_s"] = model;
        aState.counters["measured_s"] = aMeasured;
        aState.counters["model_ratio"] = model / aMeasured;
        aState.counters["line_ratio"] = lineTime / aMeasured;
        aState.counters["retries"] = retries;
        aState.counters["cpu_ms_per_exchange"] = aExchanges > 0 ? 1000.0 * aCpu / aExchanges : 0;
        std::printf("%-22s exchanges %4d  model %7.3f s  measured %7.3f s  model/measured %.3f  line/measured %.3f  "
                    "retries %d  CPU/exchange %.3f ms\n",
                    aCase, aExchanges, model, aMeasured, model / aMeasured, lineTime / aMeasured, retries,
                    aExchanges > 0 ? 1000.0 * aCpu / aExchanges : 0.0);
    }
};

// Detection over the addresses 0..aLast, a device at each.
void BM_Scan(benchmark::State &state)
{
    const int last = int(state.range(0));
    for (auto _ : state) {
        THartLineBench b;
        if (!b.Start())
            return state.SkipWithError("no simulator line");
        for (int a = 0; a <= last; ++a)
            b.AddDevice(uint8_t(a), a > 15 ? 7 : 5, false);
        if (!b.Open())
            return state.SkipWithError("transport not open");
        bool ended = false;
        b.Net->SetOnEndOfDetect([&](QObject *, uint8_t) { ended = true; });
        b.Net->SetOnlyFirstDetect(false);
        const double cpu0 = HartLineBench_CpuSeconds();
        QElapsedTimer t;
        t.start();
        b.Net->Detect(uint8_t(last));
        const auto done = [&] {
            return ended && b.Net->GetSystemStatus() == sys_stat_IDLE && !b.Net->ExchangeInFlight();
        };
        if (!HartLineBench_WaitFor(done, 60000 + 2000 * last))
            return state.SkipWithError("scan stuck");
        const double measured = t.nsecsElapsed() / 1e9;
        if (b.Net->GetDeviceCount() != last + 1)
            return state.SkipWithError("scan missed devices");
        b.Report(state, last == 15 ? "scan 0-15" : "scan 0-63", measured, HartLineBench_CpuSeconds() - cpu0,
                 int(b.Requests));
    }
}

// One device polled, its measurement batch one command, for aCycles cycles.
void BM_Poll(benchmark::State &state)
{
    THartLineBenchEngine::MeasCommand = uint8_t(state.range(0));
    const int cycles = int(state.range(1));
    for (auto _ : state) {
        THartLineBench b;
        if (!b.Start())
            return state.SkipWithError("no simulator line");
        b.AddDevice(0, 5);
        if (!b.Open())
            return state.SkipWithError("transport not open");
        int done = 0;
        b.Net->SetOnPollingProgress([&](QObject *, int32_t, int32_t, int32_t s) {
            if (s == 12 && ++done == cycles)
                b.Net->DevicesPollingStop();
        });
        b.Net->SetPollingNoWindowModeEnabled(true);
        b.Net->AddItemToPollingList(0);
        const double cpu0 = HartLineBench_CpuSeconds();
        QElapsedTimer t;
        t.start();
        if (!b.Net->DevicePollingOn_ATNoWindowModeEnabled())
            return state.SkipWithError("polling did not start");
        if (!HartLineBench_WaitFor([&] { return !b.Net->GetPollingStateIsProgress(); }, 60000))
            return state.SkipWithError("polling stuck");
        const double measured = t.nsecsElapsed() / 1e9;
        b.Report(state, state.range(0) == 1 ? "poll cmd 1" : "poll cmd 3", measured, HartLineBench_CpuSeconds() - cpu0,
                 int(b.Net->GetDevice(0)->RxCount()));
    }
}

BENCHMARK(BM_Scan)->Arg(15)->Arg(63)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Poll)->Args({1, 40})->Args({3, 20})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
