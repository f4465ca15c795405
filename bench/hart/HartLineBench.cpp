// Line speed of the network on the real transport against the paced simulator: how
// close a scan and a polling run come to the least time the line timing allows, and
// what CPU time an exchange costs the program.
//
// Model time = sum over exchanges of (request + reply bytes, preambles included) x
// 11/1200 s + the transport's gap (the answer ends one gap after its last byte) + the
// simulator's turnaround (none: a paced reply starts when its request's line time is
// over). The program's own overhead is what the measured time adds to it. Targets:
// model/measured >= 0.95 in every case, CPU time per exchange under 1 ms (Release).
//
// CPU time is the process's less the simulator thread's, over the measured span. The
// waiting loop sleeps until the network reports its end. A paced reply comes a
// character at a time, so the reader wakes once a character; the "line floor" case
// shows what that alone costs on this host, read by a bare socket notifier; "above
// floor" is a case's CPU time less its wake-ups at the floor's cost each.
// Retries (an unanswered request, a damaged answer, a request sent again) must be 0:
// a run with retries does not measure the line.
//
// The scan cases run the network's detection over every address: command 0, then the
// text reads of each device it finds. HARTLINEBENCH_TRACE=1 writes the simulator's
// and the transport's lines with their times to stderr.
#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTFrame.h"
#include "HARTNetwork.h"
#include "HartSimConfig.h"
#include "HartSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int HartLineBench_GapMs = 50;

// CPU time of one wake-up of the bare reader, from the "line floor" case (0 until it ran).
double HartLineBench_FloorMsPerWakeup = 0;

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

// Times the calling thread gave up the processor (each a wake-up to come).
int64_t HartLineBench_ThreadWakeups()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

double HartLineBench_ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until aDone holds or aMs have passed. aDone is checked when the
// network reports its end (aPoke) and from then on every few ms, not all along: a
// waiting loop that woke every few ms would add its own CPU time to the program's.
bool HartLineBench_WaitFor(const std::function<bool()> &aDone, std::function<void()> &aPoke, int aMs)
{
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    bool finished = aDone();
    const auto test = [&] {
        if (aDone()) {
            finished = true;
            loop.quit();
        }
    };
    QObject::connect(&check, &QTimer::timeout, &loop, test);
    aPoke = [&] {
        QTimer::singleShot(0, &loop, test);
        check.start();
    };
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    if (!finished)
        loop.exec();
    aPoke = [] {};
    return finished || aDone();
}

// The simulator, the transport on its line and a network; counts the bytes on the line.
// The simulator runs on a thread of this process: its CPU time is taken out of the
// process's, so the CPU time reported is the program's (network, engines, transport,
// Qt's event loop) alone.
struct THartLineBench
{
    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine;
    std::unique_ptr<THartLineBenchNetwork> Net;
    std::atomic<int64_t> LineBytes{0};
    std::atomic<int> Requests{0};
    std::atomic<int> Replies{0};
    std::atomic<int> Others{0}; // simulator lines that are neither: faults, drops
    std::atomic<int> Repeats{0}; // a request the same as the one before it
    QString LastRequest;         // simulator thread only
    std::function<void()> Poke = [] {};
    std::unique_ptr<TLogModel> TraceLog; // the transport's lines, with HARTLINEBENCH_TRACE
    QElapsedTimer Clock;
    double Cpu0 = 0;
    int64_t Wakeups0 = 0;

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
        const bool trace = qEnvironmentVariableIsSet("HARTLINEBENCH_TRACE");
        Clock.start();
        Sim.SetOnLog([this, trace](const QString &line) {
            static const QRegularExpression frame(QStringLiteral("^(rx|tx device [^:]+:) ([0-9A-Fa-f ]+)$"));
            if (trace)
                std::fprintf(stderr, "%9.3f %s\n", Clock.nsecsElapsed() / 1e6, qPrintable(line));
            const QRegularExpressionMatch m = frame.match(line);
            if (!m.hasMatch()) {
                ++Others;
                return;
            }
            LineBytes += QByteArray::fromHex(m.captured(2).toLatin1()).size();
            if (m.captured(1) == QLatin1String("rx")) {
                Repeats += m.captured(2) == LastRequest ? 1 : 0;
                LastRequest = m.captured(2);
                ++Requests;
            } else {
                ++Replies;
            }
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
        if (qEnvironmentVariableIsSet("HARTLINEBENCH_TRACE")) {
            TraceLog = std::make_unique<TLogModel>();
            TraceLog->SetOnListChanged([this](QObject *, TLogModel::TLogList aList, TLogModel::TLogListChange aChange,
                                              int32_t, int32_t aLast) {
                if (aList == TLogModel::TLogList::ComLog && aChange == TLogModel::TLogListChange::Insert)
                    std::fprintf(stderr, "%9.3f   program %s %s\n", Clock.nsecsElapsed() / 1e6,
                                 qPrintable(TraceLog->Line(aLast).ClassWord), qPrintable(TraceLog->Line(aLast).Message));
            });
            Engine->SetLogForm(TraceLog.get());
        }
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
        TraceLog.reset();
    }
    double ProgramCpuSeconds() const
    {
        return HartLineBench_ProcessCpuSeconds() - std::chrono::duration<double>(Sim.ThreadCpuTime()).count();
    }
    void StartMeasuring()
    {
        Requests = 0;
        Replies = 0;
        LineBytes = 0;
        Others = 0;
        Repeats = 0;
        Cpu0 = ProgramCpuSeconds();
        Wakeups0 = HartLineBench_ThreadWakeups();
        Clock.restart();
    }
    // Detection over the addresses 0..aLast, measured from its start; false when it has
    // not ended within aMs.
    bool Scan(uint8_t aLast, int aMs)
    {
        bool ended = false;
        Net->SetOnEndOfDetect([&](QObject *, uint8_t) {
            ended = true;
            Poke();
        });
        Net->SetOnlyFirstDetect(false);
        StartMeasuring();
        Net->Detect(aLast);
        const auto done = [&] { return ended && Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight(); };
        const bool finished = HartLineBench_WaitFor(done, Poke, aMs);
        Net->SetOnEndOfDetect({});
        return finished;
    }
    // Failed or damaged answers the network's engines counted.
    int ProgramFailures() const
    {
        uint64_t n = 0;
        for (int i = 0; i < Net->GetDeviceCount(); ++i)
            n += Net->GetDevice(uint8_t(i))->LostRxCount() + Net->GetDevice(uint8_t(i))->WrongCRCErrorRxCount();
        return int(n);
    }
    // aRepeatsAreRetries: the case never sends the same request twice in a row but
    // to try it again.
    void Report(benchmark::State &aState, const char *aCase, bool aRepeatsAreRetries)
    {
        const double measured = Clock.nsecsElapsed() / 1e9;
        const double cpu = ProgramCpuSeconds() - Cpu0;
        const int exchanges = Replies;
        const double lineTime = double(LineBytes) * 11.0 / 1200.0;
        const double model = lineTime + exchanges * HartLineBench_GapMs / 1000.0;
        // An unanswered request, a fault on the line or an answer the program took as
        // failed: each costs a retry.
        const int retries = (Requests - Replies) + Others + ProgramFailures() + (aRepeatsAreRetries ? int(Repeats) : 0);
        const double cpuMs = exchanges > 0 ? 1000.0 * cpu / exchanges : 0;
        const double wakeups = exchanges > 0 ? double(HartLineBench_ThreadWakeups() - Wakeups0) / exchanges : 0;
        aState.counters["model_s"] = model;
        aState.counters["measured_s"] = measured;
        aState.counters["model_ratio"] = model / measured;
        aState.counters["line_ratio"] = lineTime / measured;
        aState.counters["retries"] = retries;
        aState.counters["cpu_ms_per_exchange"] = cpuMs;
        aState.counters["wakeups_per_exchange"] = wakeups;
        // What the program spends beyond waking once a character, as the bare reader does.
        const double aboveFloor = cpuMs - HartLineBench_FloorMsPerWakeup * wakeups;
        if (HartLineBench_FloorMsPerWakeup > 0)
            aState.counters["cpu_ms_above_floor"] = aboveFloor;
        std::printf("%-12s exchanges %4d  model %8.3f s  measured %8.3f s  model/measured %.3f  line/measured %.3f  "
                    "retries %d  CPU/exchange %.3f ms  wake-ups/exchange %.1f",
                    aCase, exchanges, model, measured, model / measured, lineTime / measured, retries, cpuMs, wakeups);
        if (HartLineBench_FloorMsPerWakeup > 0)
            std::printf("  above floor %.3f ms", aboveFloor);
        std::printf("\n");
        std::fflush(stdout);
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
        if (!b.Scan(uint8_t(last), 60000 + 4000 * last))
            return state.SkipWithError("scan stuck");
        if (b.Net->GetDeviceCount() != last + 1)
            return state.SkipWithError("scan missed devices");
        b.Report(state, last == 15 ? "scan 0-15" : "scan 0-63", true);
    }
}

// Detect All over the addresses 0..15 at the program's default line settings (time-out
// 800 ms, 900 ms on the retry, one retry, gap 800 ms, 1200 baud) on the paced simulator
// with the devices of a simulator file; the other addresses stay silent. The model is
// the specified timing: an answered exchange costs its request and reply bytes at 11
// bits a character plus one gap; a silent address costs the response time-out of each
// copy of its request (800 + 900 ms). Measured is the scan from Detect to its end.
constexpr uint32_t HartLineBench_DefaultTimeOutMs = 800;
constexpr int32_t HartLineBench_DefaultGapMs = 800;

void BM_DetectAllDefaults(benchmark::State &state)
{
    const bool example = state.range(0) == 1;
    // VERIMO_SOURCE_DIR is relative to the program's folder.
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(VERIMO_SOURCE_DIR)
                                       + (example ? QStringLiteral("/tools/hartsim/devices.example.json")
                                                  : QStringLiteral("/tools/hartsim/examples/kx800.json")));
    for (auto _ : state) {
        THartSimConfig config;
        QString error;
        if (!LoadHartSimConfig(file, config, &error))
            return state.SkipWithError(qPrintable(error));
        THartLineBench b;
        ApplyHartSimConfig(b.Sim, config);
        // Each request's fate from the simulator's lines: answered (its bytes and the
        // reply's) or not (the time-out of that copy; a copy repeats the request before).
        std::atomic<int64_t> answeredBytes{0};
        std::atomic<int64_t> silentMs{0};
        std::atomic<int> silentCopies{0};
        QByteArray pending, previous; // simulator thread only
        int copy = 0;
        const auto settle = [&] {
            if (pending.isEmpty())
                return;
            silentMs += TComEngine::SerialResponseTimeOut(uint16_t(pending.size()), HartLineBench_DefaultTimeOutMs,
                                                          uint32_t(copy));
            ++silentCopies;
            pending.clear();
        };
        if (!b.Start())
            return state.SkipWithError("no simulator line");
        b.Sim.SetOnLog([&](const QString &line) {
            static const QRegularExpression frame(QStringLiteral("^(rx|tx device [^:]+:) ([0-9A-Fa-f ]+)$"));
            const QRegularExpressionMatch m = frame.match(line);
            if (!m.hasMatch())
                return;
            const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
            if (m.captured(1) == QLatin1String("rx")) {
                settle();
                copy = bytes == previous ? copy + 1 : 0;
                previous = bytes;
                pending = bytes;
            } else {
                answeredBytes += pending.size() + bytes.size();
                ++b.Replies;
                pending.clear();
            }
        });
        if (!b.Open())
            return state.SkipWithError("transport not open");
        b.Engine->SetWaitTimeout(HartLineBench_DefaultTimeOutMs);
        b.Engine->SetGapTime(HartLineBench_DefaultGapMs);
        if (!b.Scan(15, 120000))
            return state.SkipWithError("scan stuck");
        const double measured = b.Clock.nsecsElapsed() / 1e9;
        b.Sim.SetOnLog({});
        settle();
        if (b.Net->GetDeviceCount() != int(config.Devices.size()))
            return state.SkipWithError("scan missed devices");
        const int exchanges = b.Replies;
        const double model = double(answeredBytes) * 11.0 / 1200.0 + exchanges * HartLineBench_DefaultGapMs / 1000.0
                             + double(silentMs) / 1000.0;
        state.counters["devices"] = double(config.Devices.size());
        state.counters["model_s"] = model;
        state.counters["measured_s"] = measured;
        state.counters["measured_per_model"] = measured / model;
        state.counters["model_ratio"] = model / measured;
        state.counters["silent_copies"] = double(silentCopies.load());
        std::printf("%-22s devices %zu  exchanges %3d  silent copies %3d  model %7.3f s  measured %7.3f s  "
                    "measured/model %.3f  model/measured %.3f\n",
                    example ? "detect all 0-15 (example)" : "detect all 0-15 (kx800)", config.Devices.size(),
                    exchanges, int(silentCopies), model, measured, measured / model, model / measured);
        std::fflush(stdout);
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
        b.Net->SetOnPollingDeviceEnd([&](QObject *) { b.Poke(); });
        b.Net->SetPollingNoWindowModeEnabled(true);
        b.Net->AddItemToPollingList(0);
        b.StartMeasuring();
        if (!b.Net->DevicePollingOn_ATNoWindowModeEnabled())
            return state.SkipWithError("polling did not start");
        if (!HartLineBench_WaitFor([&] { return !b.Net->GetPollingStateIsProgress(); }, b.Poke, 60000))
            return state.SkipWithError("polling stuck");
        b.Report(state, state.range(0) == 1 ? "poll cmd 1" : "poll cmd 3", false);
    }
}

// The least CPU time an exchange costs on this host: the same command 1 exchanges
// as the poll case, read by a bare socket notifier with a gap timer restarted on
// every delivery, without transport, network or engine. A paced reply wakes its
// reader once a character, as a real line does.
void BM_LineFloor(benchmark::State &state)
{
    const int exchanges = int(state.range(0));
    for (auto _ : state) {
        THartLineBench b;
        if (!b.Start())
            return state.SkipWithError("no simulator line");
        b.AddDevice(0, 5, false);
        const int fd = ::open(b.Sim.PortName().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return state.SkipWithError("line not open");
        termios tio{};
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        THARTFrame request;
        request.LongFrame = true;
        request.Laddress = b.Sim.Device(0).LongAddress();
        request.Command = 1;
        const QByteArray bytes = BuildHARTFrame(request);
        QEventLoop loop;
        QSocketNotifier readable(qintptr(fd), QSocketNotifier::Read);
        QTimer gap;
        gap.setSingleShot(true);
        gap.setInterval(HartLineBench_GapMs);
        int done = 0;
        const auto send = [&] { [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size())); };
        QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
            char buffer[256];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            gap.start();
        });
        QObject::connect(&gap, &QTimer::timeout, &loop, [&] {
            if (++done == exchanges)
                loop.quit();
            else
                send();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        b.StartMeasuring();
        send();
        loop.exec();
        readable.setEnabled(false);
        ::close(fd);
        if (done != exchanges)
            return state.SkipWithError("line floor stuck");
        b.Report(state, "line floor", false);
        const double wakeups = state.counters["wakeups_per_exchange"];
        if (wakeups > 0)
            HartLineBench_FloorMsPerWakeup = state.counters["cpu_ms_per_exchange"] / wakeups;
    }
}

BENCHMARK(BM_LineFloor)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan)->Arg(15)->Arg(63)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Poll)->Args({1, 40})->Args({3, 20})->Iterations(1)->Unit(benchmark::kMillisecond);
// 0: the four devices of examples/kx800.json; 1: the README's two devices.
BENCHMARK(BM_DetectAllDefaults)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
