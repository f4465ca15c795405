// The HART network on the real transport and the simulator's pseudo-terminal, with
// seeded random line faults (silence, dropped requests, answers past the time-out,
// bad checksums, damaged data bytes, cut answers, garbage before the answer, another
// device's late answer ahead of the answer, busy and refused), over detection,
// single-device batches (reading ones, in which the network asks a damaged answer
// again, and plain ones) and polling, on several lines at once.
//
// The program's own slowness is a fault too: the main thread, which runs every line's
// event loop, stops for 20-500 ms at random moments (inside a quiet wait, just before
// a held-back send, between an answer's bytes, during a resend, anywhere), as on a
// computer whose processor another program holds; answers then arrive while nobody
// reads them. VERIMO_SOAK_STALLS=0 leaves the stalls out.
//
// Every answer to commands 1, 2 and 3 carries the number of the request on the line
// it answers, the device and the field in each of its values (SoakValues.h), so each
// value the network stores is checked against the request in flight when it was
// taken: it must be that request's own answer (or the answer to an identical copy of
// it sent as a retry in the same exchange), from the device asked, in its own field.
// A value of an earlier request is stale (taken one exchange behind or more); any
// other is wrong. The program could not see such an answer only when its own look before
// writing the request in flight (Qt's count and the system's, which the tap adds to the
// line's log) found nothing waiting; an answer to an earlier exchange must moreover have
// been due before that write, had the simulator run on time, for its lateness to explain
// the whole gap. Those are listed apart; every other one counts. Every write must come
// after such a look that found nothing, and every request gets at most the retry limit's
// copies from the transport (and all of them before it gives up). A stored answer must be to the command sent; every good answer the
// line delivered to a request in flight must be stored; a device's values change only
// when an answer of its own is stored.
//
// The port under the transport is tapped: every good answer to the request in flight
// that the transport read whole while it waited for an answer is counted, and each of
// them must be taken by the network, whatever the transport made of it. The answers the
// transport says it handed over are checked too, but a transport that drops an answer
// (as silence, say) says nothing of it; the tap sees it.
//
// Polling is checked cycle by cycle: the walk goes through every ticked device in the
// list's order, and a device whose PV a turn read holds that PV when the walk leaves it.
//
// An operation hangs when its line stands still, not when it runs long: a slow line that
// moves is the busy machine's (TProgressWatch).
// VERIMO_SOAK_SEED replays a run; VERIMO_SOAK_FAULTS sets the faults to inject
// (10000). Every run prints its seed and counts.

#include "HartNetworkTestUtil.h"
#include "SoakValues.h"

#include "HartSimRandomFaults.h"
#include "KUL702TComPort.h"
#include "QtComPortBackend.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include <fcntl.h>
#include <unistd.h>

using namespace hartnettest;

namespace {

constexpr int SoakLines = 12;
constexpr uint32_t SoakTimeOutMs = 100;
constexpr int32_t SoakGapMs = 8;
// Every device takes this long to answer, longer than the gap that ends an answer to a
// retry (the gap grows 50 ms per retry): an answer to another copy of a request then
// comes as an answer of its own, as on a real line.
constexpr int SoakTurnaroundMs = 75;
// An answer the simulator sent this long before a request was written, and that the
// transport's look before the write did not find, is listed apart: on a loaded machine
// the kernel hands the simulator's bytes to the program's side of the pair late.
constexpr qint64 PairingSlackMs = 30;
// The chances of a stall, in 100000: once a quiet wait after a time-out began, or a
// request held back on a suspect line, somewhere inside it (the late answer it waits
// out then arrives while the loop stands still, just before the retry or the send);
// at each look of the driver (every 2 ms and line) anywhere; at the first bytes of an
// answer; in the middle of a resend.
constexpr int StallInQuietWait = 8000;
constexpr int StallBeforeHeldBackSend = 25000;
constexpr int StallAnywhere = 5;
constexpr int StallBetweenAnswerBytes = 200;
constexpr int StallDuringResend = 3000;

// Whether an operation that has not ended hangs, judged by what its line does, not by
// how long it runs: on a busy machine (and under the stalls) the event loop runs seconds
// late and a polling walk of forty requests may take minutes, yet the line moves. It
// hangs when nothing happens on its line (no write, no answer, no outcome) for
// StillLimitMs, when it wrote WriteLimit requests and did not end, or when polling asked
// to stop goes on writing past the in-flight exchange's retries.
class TProgressWatch
{
public:
    static constexpr qint64 StillLimitMs = 60000;
    static constexpr int WriteLimit = 2000;
    static constexpr int WritesAfterStopLimit = 16;

    void Start(qint64 aNowMs)
    {
        FLastMs = aNowMs;
        FWrites = 0;
        FStopAt = -1;
    }
    // Something happened on the line (aWrote: a request went out).
    void Moved(qint64 aNowMs, bool aWrote)
    {
        FLastMs = aNowMs;
        FWrites += aWrote ? 1 : 0;
    }
    void StopAsked()
    {
        if (FStopAt < 0)
            FStopAt = FWrites;
    }
    int Writes() const { return FWrites; }
    // Why the operation hangs; empty while it may still end.
    QString Hang(qint64 aNowMs) const
    {
        if (aNowMs - FLastMs > StillLimitMs)
            return QStringLiteral("nothing happened on its line for %1 s").arg((aNowMs - FLastMs) / 1000);
        if (FWrites > WriteLimit)
            return QStringLiteral("it wrote %1 requests").arg(FWrites);
        if (FStopAt >= 0 && FWrites - FStopAt > WritesAfterStopLimit)
            return QStringLiteral("it wrote %1 requests after it was asked to stop").arg(FWrites - FStopAt);
        return {};
    }

private:
    qint64 FLastMs = 0;
    int FWrites = 0;
    int FStopAt = -1;
};

// The devices of every line: two HART 5 devices and a HART 7 one.
std::vector<THartSimDevice> SoakDevices()
{
    std::vector<THartSimDevice> out;
    const TDevice keys[] = {{true, 0, 0x100001, 0x97, 0x10, 1, 5},
                            {true, 1, 0x100002, 0x26, 0x21, 1, 5},
                            {true, 2, 0x100003, 0x97, 0xE2B4, 1, 7}};
    for (const TDevice &k : keys) {
        THartSimDevice d = SimLineDevice(k, k.DevHARTType);
        d.Tag = QStringLiteral("SOAK%1").arg(k.Saddress);
        d.Message = QStringLiteral("MESSAGE OF %1").arg(k.Saddress);
        out.push_back(d);
    }
    return out;
}

// The polling address of the soak's device a request or answer frame is for; -1 for
// none of them.
int SoakDeviceOf(const THARTFrame &aFrame)
{
    if (!aFrame.LongFrame)
        return aFrame.ShortAddress < 3 ? aFrame.ShortAddress : -1;
    static const std::vector<THartSimDevice> devices = SoakDevices();
    for (const THartSimDevice &d : devices)
        if (d.LongAddress() == aFrame.Laddress)
            return d.PollingAddress;
    return -1;
}

// The program's slowness: the main thread stops, every line's event loop with it, while
// the simulators' threads go on answering. Drawn from its own seed.
//
// A stall "soon" comes in the loop's next turn, where a busy machine takes the thread
// away: after the loop looked at what the ports and timers have for it, while it hands
// out what it found. What arrives meanwhile waits until the loop looks again; a timer
// that falls due meanwhile may run before it.
class TStalls
{
public:
    static constexpr int MinMs = 20, MaxMs = 500;
    enum TPlace { InQuietWait, BeforeHeldBackSend, BetweenAnswerBytes, DuringResend, Anywhere, PlaceCount };

    explicit TStalls(uint32_t aSeed, bool aOn) : FRng(aSeed), FOn(aOn)
    {
        if (::pipe2(FPipe, O_NONBLOCK | O_CLOEXEC) != 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            while (::read(FPipe[0], bytes, sizeof bytes) > 0) {
            }
            if (FSoon < PlaceCount)
                Stall(std::exchange(FSoon, PlaceCount), FSoonMs);
        });
    }
    ~TStalls()
    {
        FNotifier.reset();
        for (int fd : FPipe)
            if (fd >= 0)
                ::close(fd);
    }
    TStalls(const TStalls &) = delete;
    TStalls &operator=(const TStalls &) = delete;

    // A stall in the loop's next turn (one, however often asked for meanwhile), aMs
    // long (-1: drawn).
    void StallSoon(TPlace aPlace, int aMs = -1)
    {
        if (FPipe[1] < 0 || FSoon < PlaceCount)
            return;
        FSoon = aPlace;
        FSoonMs = aMs;
        const char poke = 1;
        [[maybe_unused]] const auto n = ::write(FPipe[1], &poke, 1);
    }

    bool On() const { return FOn; }
    // True with the chance of aIn100000 in 100000.
    bool Chance(int aIn100000) { return FOn && std::uniform_int_distribution<int>(0, 99999)(FRng) < aIn100000; }
    int Below(int aMs) { return std::uniform_int_distribution<int>(0, std::max(aMs - 1, 0))(FRng); }

    void Stall(TPlace aPlace, int aMs = -1)
    {
        // Mostly short ones, now and then one that outlasts several time-outs.
        const int ms = aMs >= 0            ? std::clamp(aMs, MinMs, MaxMs)
                       : Chance(80000) ? MinMs + Below(120)
                                       : MinMs + Below(MaxMs - MinMs + 1);
        QThread::msleep(ulong(ms));
        ++Count[aPlace];
        TotalMs += ms;
    }

    std::array<int, PlaceCount> Count{};
    qint64 TotalMs = 0;

private:
    std::mt19937 FRng;
    bool FOn;
    int FPipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> FNotifier;
    TPlace FSoon = PlaceCount;
    int FSoonMs = -1;
};

// The last events of a line, the transport's log and the simulator's, with their
// time: a finding's report shows what went on before it, so that a value taken from
// the wrong answer can be told from a line that ran late.
class TLineTrace
{
public:
    TLineTrace() { FClock.start(); }
    // From any thread.
    void Add(const QString &aEvent)
    {
        const std::lock_guard lock(FMutex);
        FEvents.push_back(QStringLiteral("%1 ms %2").arg(FClock.elapsed(), 8).arg(aEvent));
        if (FEvents.size() > Kept)
            FEvents.pop_front();
    }
    QStringList Events() const
    {
        const std::lock_guard lock(FMutex);
        return QStringList(FEvents.begin(), FEvents.end());
    }

private:
    static constexpr size_t Kept = 60;
    QElapsedTimer FClock;
    mutable std::mutex FMutex;
    std::deque<QString> FEvents;
};

// What the transport's last look at the input before a write found: Qt's count and,
// when it asked, the system's (bytes Qt has not fetched yet).
struct TLook
{
    bool SystemAsked = false; // it asked for both counts (BytesArrived)
    int64_t Qt = -1;          // -1: it did not look since its last read or write
    int64_t System = -1;
    bool FoundNothing() const { return SystemAsked && Qt == 0 && System == 0; }
    QString Text() const
    {
        if (Qt < 0)
            return QStringLiteral("no look at the input");
        if (!SystemAsked)
            return QStringLiteral("a look at Qt's count only (%1)").arg(Qt);
        return QStringLiteral("a look that found Qt's count %1, the system's %2").arg(Qt).arg(System);
    }
};

// The operating-system port with a tap on what the transport reads from it, as it reads,
// and on what its last look at the input before each write found.
class TTappedBackend final : public TComPortBackend
{
public:
    using TOnRead = std::function<void(const QByteArray &)>;
    using TOnWrite = std::function<void(const TLook &)>;
    TTappedBackend(TOnRead aOnRead, TOnWrite aOnWrite) : FOnRead(std::move(aOnRead)), FOnWrite(std::move(aOnWrite))
    {
        FPort.OnReadyRead = [this] {
            if (OnReadyRead)
                OnReadyRead();
        };
        FPort.OnTxEmpty = [this] {
            if (OnTxEmpty)
                OnTxEmpty();
        };
        FPort.OnError = [this](const TComBackendError &aError) {
            if (OnError)
                OnError(aError);
        };
    }

    bool Open(const QString &aName, TComBackendError &aError) override { return FPort.Open(aName, aError); }
    void Close() override { FPort.Close(); }
    bool IsOpen() const override { return FPort.IsOpen(); }
    bool SetLineSettings(const TComLineSettings &aSettings) override { return FPort.SetLineSettings(aSettings); }
    bool SetDTR(bool aOn) override { return FPort.SetDTR(aOn); }
    bool SetRTS(bool aOn) override { return FPort.SetRTS(aOn); }
    int64_t Write(const char *aData, int64_t aCount) override
    {
        if (FOnWrite)
            FOnWrite(FLook);
        FLook = {};
        return FPort.Write(aData, aCount);
    }
    bool Drain(int aTimeoutMs) override { return FPort.Drain(aTimeoutMs); }
    int64_t Read(char *aData, int64_t aMaxCount) override
    {
        const int64_t n = FPort.Read(aData, aMaxCount);
        FLook = {}; // a look before a read says nothing of what is left after it
        if (n > 0 && FOnRead)
            FOnRead(QByteArray(aData, qsizetype(n)));
        return n;
    }
    int64_t BytesAvailable() const override
    {
        const int64_t n = FPort.BytesAvailable();
        FLook = {false, n, -1};
        return n;
    }
    int64_t BytesArrived() const override
    {
        // Qt's count does not change between the two: both are the main thread's.
        const int64_t qt = FPort.BytesAvailable();
        const int64_t all = FPort.BytesArrived();
        FLook = {true, qt, all - qt};
        return all;
    }
    int64_t BytesToWrite() const override { return FPort.BytesToWrite(); }
    bool Purge(bool aInput, bool aOutput) override { return FPort.Purge(aInput, aOutput); }
    TComBackendError LastError() const override { return FPort.LastError(); }

private:
    TQtComPortBackend FPort;
    TOnRead FOnRead;
    TOnWrite FOnWrite;
    mutable TLook FLook; // since the last read or write
};

// One line: its simulator, transport, network and the checks of what it stores.
class TSoakLine
{
public:
    TSoakLine(int aIndex, uint32_t aSeed, TStalls &aStalls)
        : FIndex(aIndex), FRng(aSeed), FFaults({aSeed ^ 0x5EEDu, 50, {}, int(SoakTimeOutMs) + SoakGapMs / 2, 64}),
          FLineRng(aSeed ^ 0x11E5u), FStalls(aStalls)
    {
        const std::vector<THartSimDevice> devices = SoakDevices();
        for (const THartSimDevice &d : devices) {
            const int dev = Sim.AddDevice(d);
            // The request's number on the line, the device (by its polling address)
            // and the field travel in the answer's values.
            const int address = d.PollingAddress;
            for (uint16_t cmd = 1; cmd <= 3; ++cmd)
                Sim.RegisterCommand(dev, cmd, [this, cmd, address](THartSimDevice &, const THARTFrame &) {
                    return THartSimReply::Ok(soak::ReplyData(cmd, FServing.load(), address));
                });
        }
        Sim.SetOnLog([this](const QString &aLine) { FTrace.Add(QStringLiteral("simulator: ") + aLine); });
        // The simulator answers one request at a time: the reply it sent is to the one it serves.
        Sim.SetOnReplySent([this](int) {
            const std::lock_guard lock(FReadMutex);
            const auto serial = size_t(FServing.load());
            if (FSentAt.size() <= serial)
                FSentAt.resize(serial + 1);
            FSentAt[serial] = std::chrono::steady_clock::now();
        });
        Sim.SetFaultScript([this](int, const THARTFrame &request, int serial) -> std::optional<THartSimFault> {
            FServing = serial;
            std::optional<THartSimFault> fault = FFaults.Next();
            if (!fault) {
                fault = LineFault(request, serial);
            } else {
                ++Injected;
            }
            if (fault->DelayMs > 0) {
                // Past the time-out of the request (which counts its own line time).
                const auto length = uint16_t(BuildHARTFrame(request).size());
                fault->DelayMs = int(TComEngine::SerialResponseTimeOut(length, SoakTimeOutMs, 0)) + SoakGapMs / 2;
            } else {
                fault->DelayMs = SoakTurnaroundMs;
            }
            NoteRead(serial, fault->Silent || fault->DropFirst > 0 ? 0
                                                                    : fault->DelayMs + (fault->SplitAfter > 0 ? fault->SplitMs : 0));
            return fault;
        });
    }
    ~TSoakLine()
    {
        Sim.SetOnReplySent({});
        if (Net)
            Net->SetComEngine(nullptr);
        Net.reset();
        Engine.reset();
        Sim.Stop();
    }

    bool Start(QString &aError)
    {
        FClock.start();
        if (!Sim.Start()) {
            aError = Sim.ErrorString();
            return false;
        }
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->ComPort()->SetBackend(std::make_unique<TTappedBackend>(
            [this](const QByteArray &aBytes) { BytesRead(aBytes); }, [this](const TLook &aLook) { Writing(aLook); }));
        Engine->Open();
        if (!Engine->Connected()) {
            aError = QStringLiteral("the line does not open");
            return false;
        }
        Engine->SetWaitTimeout(SoakTimeOutMs);
        Engine->SetGapTime(SoakGapMs);
        // Every write of the engine, in order, and every answer it hands to the network,
        // from its log.
        Engine->SetLogForm(&FLog);
        FLog.SetOnListChanged([this](QObject *, TLogModel::TLogList list, TLogModel::TLogListChange change, int32_t first,
                                     int32_t) {
            if (list != TLogModel::TLogList::ComLog || change != TLogModel::TLogListChange::Insert)
                return;
            const TLogLine &line = FLog.Line(first);
            FTrace.Add(line.ClassWord + QStringLiteral(": ") + line.Message);
            FWatch.Moved(FClock.elapsed(), line.Message.startsWith(QLatin1String("OutFrame: ")));
            if (line.Message.startsWith(QLatin1String("Resend Last frame"))) {
                FResendNoticed = true;
                ++Resends;
                // The loop stops in the middle of it.
                if (FStalls.Chance(StallDuringResend))
                    FStalls.Stall(TStalls::DuringResend);
            } else if (line.ClassWord == QLatin1String("SYS") && line.Message.startsWith(QLatin1String("Processing"))
                       && FArrivedOther
                       && line.Message.endsWith(QStringLiteral("-> Cmd: %1").arg(FArrivedOther->Command))) {
                // The network took a good answer to detection or a write.
                ++TakenOther;
                FArrivedOther.reset();
            } else if (line.ClassWord == QLatin1String("FERR") && line.Message == TComEngine::NoAnswerText) {
                // The transport gave the request up: after every retry it may make.
                if (FRetries != int(Engine->GetAktMaxRetryCount()))
                    Found(Copies, QStringLiteral("line %1: the transport gave request %2 up after %3 retries; the "
                                                 "limit is %4")
                                      .arg(FIndex)
                                      .arg(FWrites.size())
                                      .arg(FRetries)
                                      .arg(Engine->GetAktMaxRetryCount()));
            } else if (line.ClassWord == QLatin1String("ACK")
                       && line.Message.startsWith(QLatin1String("InputFrame: "))) {
                // The transport hands this answer to the network next.
                CheckDropped();
                ReceptionEnded();
                AnswerDelivered(QByteArray::fromHex(line.Message.mid(12).toLatin1()));
            } else if (line.Message.startsWith(QLatin1String("OutFrame: "))) {
                ReceptionEnded();
                CheckDropped();
                FWrites << QByteArray::fromHex(line.Message.mid(10).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLatin1());
                FWrittenAt << std::chrono::steady_clock::now();
                FLooks << TLook{};
                // The transport's own copies of a request: no more than its retry limit.
                if (line.ClassWord == QLatin1String("RETRY")) {
                    if (++FRetries > int(Engine->GetAktMaxRetryCount()))
                        Found(Copies, QStringLiteral("line %1: request %2 is retry %3 of request %4; the limit is %5")
                                          .arg(FIndex)
                                          .arg(FWrites.size())
                                          .arg(FRetries)
                                          .arg(FWrites.size() - FRetries)
                                          .arg(Engine->GetAktMaxRetryCount()));
                } else {
                    FRetries = 0;
                }
                // The transport's own retry, or the network's resend: the same request again.
                const bool again = line.ClassWord == QLatin1String("RETRY") || FResendNoticed;
                FResendNoticed = false;
                if (!again) {
                    FRequestStart = FWrites.size();
                    THARTFrame request;
                    const bool parsed = ParseHARTFrame(FWrites.last(), request) == hferr_NONE;
                    FRequestDevice = parsed ? SoakDeviceOf(request) : -1;
                    FRequestCommand = parsed ? int(request.Command) : -1;
                    if (parsed && FPolling)
                        PollingRequest(FRequestDevice);
                }
            }
        });
        Net = std::make_unique<TTestNetwork>();
        Net->SetComEngine(Engine.get());
        Net->SetOnlyFirstDetect(false);
        Net->SetPollingNoWindowModeEnabled(true);
        Net->SetOnDeviceChanged([this](QObject *, THART_Generic *e, TSystemStatus) { CheckStored(e); });
        return true;
    }

    // Checks what the network did since, then starts the next operation once the line is idle.
    void Step()
    {
        // A quiet wait after a time-out, or a request held back on a suspect line: the
        // loop stands still from a moment inside it.
        const TComState state = Engine->ComState();
        const uint32_t armed = Engine->ArmedTimeOut();
        const int wait = state == cst_TIMEDOUT && armed > 0 ? 1 : state == cst_TX && armed > 0 ? 2 : 0;
        if (wait != 0 && wait != FQuietWaitSeen) {
            // From a moment inside the wait until just past its end: what comes meanwhile
            // is there before the retry or the send goes out.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(armed);
            if (wait == 2 && FStalls.Chance(StallBeforeHeldBackSend))
                QTimer::singleShot(FStalls.Below(int(armed)), Qt::PreciseTimer, &FLog, [this, end] {
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        end - std::chrono::steady_clock::now());
                    FStalls.StallSoon(TStalls::BeforeHeldBackSend, int(left.count()) + 1 + FStalls.Below(30));
                });
            else if (FStalls.Chance(StallInQuietWait))
                QTimer::singleShot(FStalls.Below(int(armed)), Qt::PreciseTimer, &FLog,
                                   [this] { FStalls.StallSoon(TStalls::InQuietWait); });
        }
        FQuietWaitSeen = wait;
        if (FStalls.Chance(StallAnywhere))
            FStalls.StallSoon(TStalls::Anywhere);
        // Whatever the network does with an answer, it has done it by now.
        if (Engine->ComState() != cst_RX)
            ReceptionEnded();
        CheckDropped();
        CheckBlocks();
        if (Done)
            return;
        if (!Idle()) {
            if (FPolling && FWrites.size() - FPollingFrom > 40) {
                Net->DevicesPollingStop();
                FWatch.StopAsked();
            }
            if (const QString hang = FWatch.Hang(FClock.elapsed()); !hang.isEmpty()) {
                Found(Hangs, QStringLiteral("line %1: %2 did not end after %3 s and %4 requests, %5: state %6, in "
                                            "flight %7, engine %8")
                                 .arg(FIndex)
                                 .arg(FOperation)
                                 .arg(FOperationTime.elapsed() / 1000)
                                 .arg(FWatch.Writes())
                                 .arg(hang)
                                 .arg(int(Net->GetSystemStatus()))
                                 .arg(Net->ExchangeInFlight())
                                 .arg(Engine->ComStateText()));
                Done = true;
            }
            return;
        }
        FPolling = false;
        FPollLast = -1;
        if (Injected >= FaultTarget) {
            Done = true;
            return;
        }
        FOperationTime.start();
        FWatch.Start(FClock.elapsed());
        const int pick = Pick(20);
        if (Net->GetDeviceCount() == 0 || pick == 0)
            StartDetection();
        else if (pick < 16)
            StartBatch();
        else
            StartPolling();
    }

    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine;
    std::unique_ptr<TTestNetwork> Net;
    int FaultTarget = 2500;
    std::atomic<int> Injected{0}; // faults the script gave, the answer times apart
    bool Done = false;
    int Checked = 0, Detections = 0, Batches = 0, Pollings = 0, Delivered = 0;
    int Resends = 0, PollingTurns = 0;
    std::atomic<int> Interlopers{0}, DamagedData{0}; // counted on the simulator's thread
    // Good answers to the request in flight that the transport read whole, and how many
    // of them the network took: of commands 1 to 3, and of the others (detection, writes).
    int Arrived = 0, Taken = 0, ArrivedOther = 0, TakenOther = 0;
    QStringList Wrong, Stale, Hangs, OtherCommand, Dropped, NotTaken, Skipped, Invalid;
    // Writes not after a look at the input that found nothing; requests that got more or
    // fewer copies from the transport than its retry limit gives.
    QStringList WrittenBlind, Copies;
    // Answers of earlier requests the program could not see when it wrote the request in
    // flight: its look found nothing (a machine too busy to run the simulator's thread or
    // to hand its bytes over in time; not counted).
    QStringList Unseen;
    QStringList FirstFinding; // the line's first finding and the events before it

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRng); }

    bool Idle() const
    {
        return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight() && !Net->OneDeviceCmdInProgress()
               && !Net->DetectingIsProgress() && !Net->GetPollingStateIsProgress() && Engine->ComState() == cst_IDLE;
    }

    void StartDetection()
    {
        FOperation = QStringLiteral("detection");
        ++Detections;
        Net->Detect(2);
    }

    void StartBatch()
    {
        const auto dev = uint8_t(Pick(Net->GetDeviceCount()));
        THART_Generic *e = Net->GetDevice(dev);
        e->ClearBatchList();
        // The same command again and again, as a measurement read is: an answer that
        // slipped onto the next request would look right but for its number.
        for (int i = 0, n = 2 + Pick(6); i < n; ++i) {
            switch (Pick(12)) {
            // What the device holds, written again: the answer echoes it.
            case 10: e->AddBatchItem([e] { return e->WrMessage(); }); break;
            case 11: e->AddBatchItem([e] { return e->WrTagDescDate(); }); break;
            case 0: e->AddBatchItem([e] { return e->RdCurrentPercentOfRange(); }); break;
            case 1: e->AddBatchItem([e] { return e->RdTagDescDate(); }); break;
            case 2: e->AddBatchItem([e] { return e->RdMessage(); }); break;
            case 3:
            case 4: e->AddBatchItem([e] { return e->RdCurrAndFourDVar(); }); break;
            default: e->AddBatchItem([e] { return e->RdPrimaryVariable(); }); break;
            }
        }
        // A reading state asks a damaged answer again (the network's resend); the plain
        // batch state leaves it to the transport.
        const TSystemStatus states[] = {sys_stat_BatchReading, sys_stat_GETParams, sys_stat_ReadingDeviceData};
        const TSystemStatus state = states[Pick(3)];
        FOperation = QStringLiteral("batch of device %1 in state %2").arg(dev).arg(int(state));
        ++Batches;
        Net->StartSingleBatchCommandList(dev, state);
    }

    void StartPolling()
    {
        for (int i = 0; i < Net->GetDeviceCount(); ++i)
            Net->AddItemToPollingList(uint8_t(i));
        FOperation = QStringLiteral("polling");
        FPolling = true;
        FPollingFrom = FWrites.size();
        FPollLast = -1;
        ++Pollings;
        if (!Net->DevicePollingOn_ATNoWindowModeEnabled())
            FPolling = false;
    }

    // On the simulator's thread: it read the request, and holds its answer for
    // aAnswerMs (it reads no request meanwhile).
    void NoteRead(int aSerial, int aAnswerMs)
    {
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(FReadMutex);
        if (FReads.size() <= size_t(aSerial))
            FReads.resize(size_t(aSerial) + 1);
        FReads[size_t(aSerial)] = {now, FSimulatorFree, aAnswerMs};
        FSimulatorFree = now + std::chrono::milliseconds(aAnswerMs);
    }

    // How long before request aLater was written the answer to request aSerial was
    // sent whole (0 when it came after, or is not known).
    qint64 ArrivedBeforeWriteMs(qsizetype aSerial, qsizetype aLater)
    {
        const std::lock_guard lock(FReadMutex);
        if (aSerial < 1 || size_t(aSerial) >= FSentAt.size() || aLater < 1 || aLater > FWrittenAt.size()
            || FSentAt[size_t(aSerial)] == std::chrono::steady_clock::time_point{})
            return 0;
        const auto ahead = FWrittenAt[aLater - 1] - FSentAt[size_t(aSerial)];
        return std::max<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(ahead).count(), 0);
    }

    // How long before request aLater was written the answer to request aSerial was due,
    // had the simulator read the request as soon as it was written (or it was free) and
    // answered on time; negative when due after it, 0 when not known.
    qint64 DueBeforeWriteMs(qsizetype aSerial, qsizetype aLater)
    {
        const std::lock_guard lock(FReadMutex);
        if (aSerial < 1 || aSerial > FWrittenAt.size() || size_t(aSerial) >= FReads.size() || aLater < 1
            || aLater > FWrittenAt.size())
            return 0;
        const TRead &read = FReads[size_t(aSerial)];
        const auto due = std::max(FWrittenAt[aSerial - 1], read.SimulatorFree) + std::chrono::milliseconds(read.AnswerMs);
        return std::chrono::duration_cast<std::chrono::milliseconds>(FWrittenAt[aLater - 1] - due).count();
    }

    // The transport writes the request whose line its log just gave: what its last look
    // at the input found goes to the line's log, and it must have found nothing.
    void Writing(const TLook &aLook)
    {
        const qsizetype serial = FWrites.size();
        if (serial < 1)
            return;
        FLooks[serial - 1] = aLook;
        FLog.Add_Log(QStringLiteral("TAP"), QStringLiteral("Request %1 written after %2").arg(serial).arg(aLook.Text()),
                     LogClass_AutoByClassName);
        if (!aLook.FoundNothing())
            Found(WrittenBlind,
                  QStringLiteral("line %1: request %2 was written after %3").arg(FIndex).arg(serial).arg(aLook.Text()));
    }

    TLook LookBefore(qsizetype aSerial) const
    {
        return aSerial >= 1 && aSerial <= FLooks.size() ? FLooks[aSerial - 1] : TLook{};
    }

    void Found(QStringList &aList, const QString &aFinding)
    {
        aList << aFinding;
        if (FirstFinding.isEmpty())
            FirstFinding = QStringList{aFinding} + FTrace.Events();
    }

    static int DeviceOf(const THART_Generic *e) { return e->GetDeviceIDData().Saddress; }

    // A stored answer is to the command sent. Of commands 1, 2 and 3, each value it
    // stored names its own field and the device asked, all of them one request: the
    // one in flight, or an earlier copy of it sent in the same exchange (a retry is
    // the same request). An earlier request's answer is stale.
    void CheckStored(THART_Generic *e)
    {
        const uint16_t cmd = e->FCmdReceived;
        if (cmd != e->FCmdTransmitted) {
            Found(OtherCommand, QStringLiteral("line %1: %2 (device %3) stored an answer to command %4 while "
                                               "command %5 was sent")
                                    .arg(FIndex)
                                    .arg(e->GetTag())
                                    .arg(DeviceOf(e))
                                    .arg(cmd)
                                    .arg(e->FCmdTransmitted));
            return;
        }
        if (cmd < 1 || cmd > 3)
            return;
        ++Checked;
        const int device = DeviceOf(e);
        const soak::TBlock b = soak::ReadBlock(*e);
        QStringList faults;
        qsizetype serial = -1;
        for (int f : soak::StoredFields(cmd)) {
            const soak::TOrigin o = soak::OriginOf(b.Values[size_t(f)]);
            if (o.Device != device || o.Field != f || (serial >= 0 && o.Serial != serial))
                faults << soak::FieldName(f) + QStringLiteral(" = ") + soak::Describe(b.Values[size_t(f)]);
            else
                serial = o.Serial;
        }
        for (int v : soak::StoredUnits(cmd)) {
            const uint8_t unit = b.Units[size_t(v)];
            if (serial >= 0 && unit != soak::Unit(serial, device, v))
                faults << QStringLiteral("%1 unit code %2").arg(soak::FieldName(v), soak::DescribeUnit(unit));
            if (b.UnitTexts[size_t(v)] != e->GetDim(unit))
                faults << QStringLiteral("%1 unit \"%2\" with code %3")
                              .arg(soak::FieldName(v), b.UnitTexts[size_t(v)])
                              .arg(int(unit));
        }
        const qsizetype last = FWrites.size();
        const qsizetype first = FRequestStart;
        const QString head = QStringLiteral("line %1: command %2 of %3 (device %4) stored ")
                                 .arg(FIndex)
                                 .arg(cmd)
                                 .arg(e->GetTag())
                                 .arg(device);
        const QString inFlight = QStringLiteral(" while requests %1..%2 were in flight").arg(first).arg(last);
        const QString answer = QStringLiteral("the answer to request %1").arg(serial);
        if (!faults.isEmpty()) {
            Found(Wrong, head + faults.join(QStringLiteral(", ")) + inFlight);
        } else if (serial > last) {
            Found(Wrong, head + answer + inFlight);
        } else if (serial < first) {
            // An earlier exchange's answer. The program could not see it only when its
            // look before writing the request in flight found nothing, and the answer was
            // due before that write: the simulator's (or the kernel's) lateness is then the
            // whole gap. Otherwise the line wrote too early, or took what it had seen.
            const TLook look = LookBefore(last);
            const qint64 due = DueBeforeWriteMs(serial, last);
            const QString when = QStringLiteral(", due %1 ms %2 request %3 was written, which came after %4")
                                     .arg(std::abs(due))
                                     .arg(due >= 0 ? QStringLiteral("before") : QStringLiteral("after"))
                                     .arg(last)
                                     .arg(look.Text());
            if (look.FoundNothing() && due >= 0)
                Unseen << head + answer + inFlight + when;
            else
                Found(Stale, head + answer + inFlight + when);
        }
        // An earlier copy's answer is the request's own only when it came after the copy
        // in flight was written: the look before that write must have found nothing.
        if (faults.isEmpty() && serial >= first && serial < last) {
            const TLook look = LookBefore(last);
            const qint64 before = ArrivedBeforeWriteMs(serial, last);
            const QString early = QStringLiteral(", which the simulator sent %1 ms before request %2 was written, "
                                                 "which came after %3")
                                      .arg(before)
                                      .arg(last)
                                      .arg(look.Text());
            if (!look.FoundNothing())
                Found(Stale, head + answer + inFlight + early);
            else if (before > PairingSlackMs)
                Unseen << head + answer + inFlight + early;
        }
        if (FPolling && device == FPollLast && faults.isEmpty() && serial >= FPollTurnFirst && (cmd == 1 || cmd == 3))
            FPollTurnRead = true;
        if (FDelivered && FDelivered->Device == device && FDelivered->Command == cmd && FDelivered->Serial == serial)
            FDelivered.reset();
        if (FArrived && FArrived->Device == device && FArrived->Command == cmd && FArrived->Serial == serial) {
            ++Taken;
            FArrived.reset();
        }
        // What it stored is the device's now; the rest of its values and the other
        // devices' stay as they were.
        if (TKnownBlock *known = KnownBlock(e)) {
            for (int f : soak::StoredFields(cmd))
                known->Block.Values[size_t(f)] = b.Values[size_t(f)];
            for (int v : soak::StoredUnits(cmd)) {
                known->Block.Units[size_t(v)] = b.Units[size_t(v)];
                known->Block.UnitTexts[size_t(v)] = b.UnitTexts[size_t(v)];
            }
        }
        CheckBlocks();
    }

    // A good answer to the request in flight that the transport hands over must be
    // stored before anything else happens on the line.
    void AnswerDelivered(const QByteArray &aFrame)
    {
        const soak::TAnswer a = soak::AnswerIn(aFrame);
        if (a.Serial < FRequestStart || a.Serial > FWrites.size() || a.Device != FRequestDevice)
            return; // another request's or device's: the network must not store it (CheckStored)
        ++Delivered;
        FDelivered = a;
    }

    // What the transport read from the port: the bytes it read while it waited for an
    // answer begin a reception, those it read while receiving one continue it.
    void BytesRead(const QByteArray &aBytes)
    {
        switch (Engine->ComState()) {
        case cst_WAIT:
            ReceptionEnded();
            FReception = aBytes;
            FReceptionFirst = FRequestStart;
            FReceptionLast = FWrites.size();
            FReceptionDevice = FRequestDevice;
            FReceptionCommand = FRequestCommand;
            FReceiving = true;
            // The rest of the answer comes while the loop stands still.
            if (FStalls.Chance(StallBetweenAnswerBytes))
                FStalls.Stall(TStalls::BetweenAnswerBytes);
            break;
        case cst_RX:
            if (FReceiving)
                FReception += aBytes;
            break;
        default:
            ReceptionEnded();
            break;
        }
    }

    // A reception that is one good answer to the request in flight arrived whole at the
    // transport: the network must take it before anything else happens on the line.
    void ReceptionEnded()
    {
        if (!FReceiving)
            return;
        FReceiving = false;
        const soak::TAnswer a = soak::AnswerIn(FReception);
        if (a.Serial < 0) {
            // Detection and writes: a good answer of the device asked to the command asked.
            THARTFrame f;
            if (ParseHARTFrame(FReception, f) == hferr_NONE && f.Kind == THARTFrameKind::Reply && f.ResponseCode == 0
                && int(f.Command) == FReceptionCommand && (f.Command < 1 || f.Command > 3)
                && SoakDeviceOf(f) == FReceptionDevice && FReceptionDevice >= 0) {
                CheckDropped();
                ++ArrivedOther;
                FArrivedOther = soak::TAnswer{0, FReceptionDevice, f.Command};
            }
            return;
        }
        if (a.Serial < FReceptionFirst || a.Serial > FReceptionLast || a.Device != FReceptionDevice)
            return;
        CheckDropped();
        ++Arrived;
        FArrived = a;
    }

    void CheckDropped()
    {
        if (FArrivedOther) {
            Found(NotTaken, QStringLiteral("line %1: the good answer of device %2 to command %3 arrived whole and the "
                                           "network did not take it")
                                .arg(FIndex)
                                .arg(FArrivedOther->Device)
                                .arg(FArrivedOther->Command));
            FArrivedOther.reset();
        }
        if (FArrived) {
            Found(NotTaken, QStringLiteral("line %1: the good answer of device %2 to request %3 (command %4) arrived "
                                           "whole and the network did not take it")
                                .arg(FIndex)
                                .arg(FArrived->Device)
                                .arg(FArrived->Serial)
                                .arg(FArrived->Command));
            FArrived.reset();
        }
        if (!FDelivered)
            return;
        Found(Dropped, QStringLiteral("line %1: the good answer of device %2 to request %3 (command %4) was not stored")
                           .arg(FIndex)
                           .arg(FDelivered->Device)
                           .arg(FDelivered->Serial)
                           .arg(FDelivered->Command));
        FDelivered.reset();
    }

    // What each device's block held after its last stored answer.
    struct TKnownBlock
    {
        QPointer<THART_Generic> Engine;
        soak::TBlock Block;
    };

    // The device's known block; a device new to the list starts from what it holds.
    TKnownBlock *KnownBlock(THART_Generic *e)
    {
        const int device = DeviceOf(e);
        if (device < 0 || device >= soak::MaxDevices)
            return nullptr;
        TKnownBlock &known = FKnown[size_t(device)];
        if (known.Engine != e) {
            known.Engine = e;
            known.Block = soak::ReadBlock(*e);
        }
        return &known;
    }

    // No device's values change but by an answer of its own.
    void CheckBlocks()
    {
        for (int i = 0; i < Net->GetDeviceCount(); ++i) {
            THART_Generic *e = Net->GetDevice(uint8_t(i));
            const int device = e ? DeviceOf(e) : -1;
            if (device < 0 || device >= soak::MaxDevices)
                continue;
            TKnownBlock &known = FKnown[size_t(device)];
            const soak::TBlock now = soak::ReadBlock(*e);
            const auto changed = [&](const QString &aWhat, const QString &aFrom, const QString &aTo) {
                Found(Wrong, QStringLiteral("line %1: the %2 of %3 (device %4) changed from %5 to %6 with no answer "
                                            "of its own")
                                 .arg(FIndex)
                                 .arg(aWhat, e->GetTag())
                                 .arg(device)
                                 .arg(aFrom, aTo));
            };
            for (int f = 0; known.Engine == e && f < soak::FieldCount; ++f)
                if (now.Values[size_t(f)] != known.Block.Values[size_t(f)])
                    changed(soak::FieldName(f), soak::Describe(known.Block.Values[size_t(f)]),
                            soak::Describe(now.Values[size_t(f)]));
            for (int v = 0; known.Engine == e && v < soak::VariableCount; ++v)
                if (now.Units[size_t(v)] != known.Block.Units[size_t(v)]
                    || now.UnitTexts[size_t(v)] != known.Block.UnitTexts[size_t(v)])
                    changed(soak::FieldName(v) + QStringLiteral(" unit"),
                            soak::DescribeUnit(known.Block.Units[size_t(v)]), soak::DescribeUnit(now.Units[size_t(v)]));
            known.Engine = e; // a device new to the list starts from what it holds
            known.Block = now;
        }
    }

    // On the simulator's thread: a request the random faults left alone may still meet
    // one of these: another device's late answer ahead of its own (commands 1 to 3,
    // whose values tell the device), a damaged data byte, or its answer in two pieces
    // (no fault: a line may deliver an answer so).
    THartSimFault LineFault(const THARTFrame &aRequest, int aSerial)
    {
        THartSimFault f;
        const int pick = std::uniform_int_distribution<int>(0, 999)(FLineRng);
        const int device = SoakDeviceOf(aRequest);
        if (pick < 60 && aRequest.Command >= 1 && aRequest.Command <= 3 && device >= 0) {
            const int other = (device + 1 + std::uniform_int_distribution<int>(0, 1)(FLineRng)) % 3;
            static const std::vector<THartSimDevice> devices = SoakDevices();
            const THartSimDevice &d = devices[size_t(other)];
            THARTFrame answer;
            answer.Kind = THARTFrameKind::Reply;
            answer.LongFrame = aRequest.LongFrame;
            answer.Primary = aRequest.Primary;
            answer.ShortAddress = d.PollingAddress;
            answer.Laddress = d.LongAddress();
            answer.Command = aRequest.Command;
            answer.Data = soak::ReplyData(aRequest.Command, std::max(aSerial - 1, 1), other);
            answer.Preambles = 5;
            f.Interloper = BuildHARTFrame(answer);
            f.InterloperMs = 5 + std::uniform_int_distribution<int>(0, 35)(FLineRng);
            ++Interlopers;
            ++Injected;
        } else if (pick < 100) {
            f.CorruptDataByte = std::uniform_int_distribution<int>(0, 63)(FLineRng);
            ++DamagedData;
            ++Injected;
        } else if (pick < 200) {
            f.SplitAfter = 1 + std::uniform_int_distribution<int>(0, 15)(FLineRng);
            f.SplitMs = 1 + std::uniform_int_distribution<int>(0, SoakGapMs / 2 - 1)(FLineRng);
        }
        return f;
    }

    // A new request of the polling walk: from one device the walk goes on to the next
    // ticked one in the list's order, leaving none out; a device it leaves whose PV it
    // read in this turn holds that PV.
    void PollingRequest(int aDevice)
    {
        if (aDevice == FPollLast)
            return;
        if (FPollLast >= 0) {
            QList<int> order;
            for (int i = 0; i < Net->PollingListCount(); ++i)
                if (const TPollingListItem *item = Net->PollingListItem(i))
                    if (THART_Generic *e = Net->GetDevice(uint8_t(item->fDev_index)))
                        order << DeviceOf(e);
            const auto at = order.indexOf(FPollLast);
            const int expected = at >= 0 && !order.isEmpty() ? order[(at + 1) % order.size()] : aDevice;
            if (aDevice != expected)
                Found(Skipped, QStringLiteral("line %1: polling went from device %2 to device %3, leaving out device %4")
                                   .arg(FIndex)
                                   .arg(FPollLast)
                                   .arg(aDevice)
                                   .arg(expected));
            THART_Generic *left = nullptr;
            for (int i = 0; i < Net->GetDeviceCount(); ++i)
                if (THART_Generic *e = Net->GetDevice(uint8_t(i)); e && DeviceOf(e) == FPollLast)
                    left = e;
            // The PV this turn read is the one the block holds when the walk leaves it.
            const float pv = left ? soak::ReadBlock(*left).Values[soak::fPV] : 0.0f;
            const soak::TOrigin o = soak::OriginOf(pv);
            if (left && FPollTurnRead && (o.Device != FPollLast || o.Field != soak::fPV || o.Serial < FPollTurnFirst))
                Found(Invalid, QStringLiteral("line %1: polling left device %2 holding PV %3 after reading it in "
                                              "requests from %4 on")
                                   .arg(FIndex)
                                   .arg(FPollLast)
                                   .arg(soak::Describe(pv))
                                   .arg(FPollTurnFirst));
            ++PollingTurns;
        }
        FPollLast = aDevice;
        FPollTurnFirst = FWrites.size();
        FPollTurnRead = false;
    }

    int FIndex;
    std::mt19937 FRng;
    THartSimRandomFaults FFaults; // drawn on the simulator's thread only
    std::mt19937 FLineRng;        // the simulator's thread's too
    TStalls &FStalls;             // the main thread's
    int FQuietWaitSeen = 0;       // the kind of quiet wait the driver saw last (0: none)
    int FRequestDevice = -1;      // the device the request in flight is for
    int FRequestCommand = -1;     // and its command
    int FReceptionCommand = -1;
    std::optional<soak::TAnswer> FArrivedOther; // a good answer to detection or a write, not yet taken
    int FReceptionDevice = -1;    // and the one of the request a reception began in
    int FPollLast = -1;           // the device of the polling walk's last request
    qsizetype FPollTurnFirst = 0;  // the number of the turn's first request
    bool FPollTurnRead = false;    // its PV was read and stored in this turn
    std::atomic<int> FServing{0};
    // When each request was written, and when the simulator read it: its answers come
    // a turnaround or a late answer's delay after it read the request.
    struct TRead
    {
        std::chrono::steady_clock::time_point At, SimulatorFree;
        int AnswerMs = 0;
    };
    QList<std::chrono::steady_clock::time_point> FWrittenAt; // as FWrites
    QList<TLook> FLooks; // what the transport's look before each write found, as FWrites
    int FRetries = 0;    // the transport's copies of the request in flight after its first
    std::mutex FReadMutex;
    std::vector<TRead> FReads; // by the request's number
    std::vector<std::chrono::steady_clock::time_point> FSentAt; // when its answer was sent whole, by the request's number
    std::chrono::steady_clock::time_point FSimulatorFree;
    TLogModel FLog;
    TLineTrace FTrace;
    QList<QByteArray> FWrites; // every frame written, in order: the simulator numbers them alike
    qsizetype FRequestStart = 0; // the number of the request in flight's first copy
    bool FResendNoticed = false;
    QElapsedTimer FOperationTime;
    QElapsedTimer FClock; // the line's own, for its watch
    TProgressWatch FWatch;
    QString FOperation;
    bool FPolling = false;
    qsizetype FPollingFrom = 0;
    std::optional<soak::TAnswer> FDelivered; // a good answer handed to the network, not yet stored
    std::optional<soak::TAnswer> FArrived;   // a good answer read whole by the transport, not yet taken
    QByteArray FReception;                   // what the transport read for the answer it waits for
    qsizetype FReceptionFirst = 0, FReceptionLast = 0; // the requests in flight when it began
    bool FReceiving = false;
    std::array<TKnownBlock, soak::MaxDevices> FKnown;
};

// The first of a list of faults, for a failure's message.
std::string FirstOf(const QStringList &aFaults)
{
    return (QString::number(aFaults.size()) + QStringLiteral(", the first ones:\n")
            + aFaults.mid(0, 20).join(QLatin1Char('\n')))
        .toStdString();
}

} // namespace

// The watch over an operation that has not ended, on made-up times: a line that moves,
// however slowly, does not hang; one that stands still, or polling that goes on writing
// after it was asked to stop, does.
TEST(HARTNetworkLineSoakWatch, AnOperationHangsWhenItsLineStandsStillNotWhenItRunsLong)
{
    struct TCase
    {
        const char *Name;
        int Steps;        // events on the line, one every StepMs
        qint64 StepMs;
        int StopAfter;    // the stop is asked after this many writes (-1: never)
        qint64 QuietAfterMs; // then nothing for this long
        bool Hangs;
    } cases[] = {
        {"a polling walk of forty requests, one every two seconds", 40, 2000, -1, 0, false},
        {"then asked to stop, the exchange in flight retried three times", 44, 2000, 40, 0, false},
        {"a line that stands still for a minute", 5, 100, -1, TProgressWatch::StillLimitMs + 1, true},
        {"polling that goes on writing after the stop", 80, 100, 40, 0, true},
        {"a walk that never ends", TProgressWatch::WriteLimit + 1, 10, -1, 0, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TProgressWatch watch;
        qint64 now = 1000;
        watch.Start(now);
        for (int i = 0; i < c.Steps; ++i) {
            now += c.StepMs;
            watch.Moved(now, true);
            if (i + 1 == c.StopAfter)
                watch.StopAsked();
        }
        now += c.QuietAfterMs;
        EXPECT_EQ(!watch.Hang(now).isEmpty(), c.Hangs) << watch.Hang(now).toStdString();
    }
}

TEST(HARTNetworkLineSoak, TenThousandLineFaultsAndStallsLeaveNoStaleOrWrongValueNoHangAndNoCrash)
{
    const QByteArray fixed = qgetenv("VERIMO_SOAK_SEED");
    const auto seed = fixed.isEmpty() ? uint32_t(std::random_device{}()) : fixed.toUInt();
    const QByteArray wanted = qgetenv("VERIMO_SOAK_FAULTS");
    const int faults = wanted.isEmpty() ? 10000 : wanted.toInt();
    const bool stallsOn = qgetenv("VERIMO_SOAK_STALLS") != "0";
    std::cout << "soak: seed " << seed << " (VERIMO_SOAK_SEED=" << seed << " replays it), " << faults
              << " faults on " << SoakLines << " lines, stalls " << (stallsOn ? "on" : "off") << std::endl;
    TStalls stalls(seed ^ 0x57A11u, stallsOn);
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (VERIMO_SOAK_SEED replays it)");
    QElapsedTimer runTime;
    runTime.start();
    std::vector<std::unique_ptr<TSoakLine>> lines;
    for (int i = 0; i < SoakLines; ++i) {
        lines.push_back(std::make_unique<TSoakLine>(i, seed + uint32_t(i) * 7919u, stalls));
        lines.back()->FaultTarget = (faults + SoakLines - 1) / SoakLines;
        QString error;
        ASSERT_TRUE(lines.back()->Start(error)) << error.toStdString();
    }
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (auto &line : lines)
            line->Step();
    });
    driver.start(2);
    const bool ended = testutil::waitFor(
        [&] { return std::all_of(lines.begin(), lines.end(), [](const auto &l) { return l->Done; }); }, 45 * 60 * 1000);
    driver.stop();
    ASSERT_TRUE(ended) << "the soak did not end within 45 minutes";

    int injected = 0, checked = 0, delivered = 0, arrived = 0, taken = 0, arrivedOther = 0, takenOther = 0, resends = 0, turns = 0, interlopers = 0,
        damaged = 0;
    QStringList wrong, stale, hangs, otherCommand, dropped, notTaken, unseen, skipped, invalid, writtenBlind, copies;
    for (auto &line : lines) {
        line->Step(); // the last checks
        injected += line->Injected;
        checked += line->Checked;
        delivered += line->Delivered;
        arrived += line->Arrived;
        taken += line->Taken;
        arrivedOther += line->ArrivedOther;
        takenOther += line->TakenOther;
        wrong += line->Wrong;
        stale += line->Stale;
        unseen += line->Unseen;
        writtenBlind += line->WrittenBlind;
        copies += line->Copies;
        hangs += line->Hangs;
        otherCommand += line->OtherCommand;
        dropped += line->Dropped;
        notTaken += line->NotTaken;
        skipped += line->Skipped;
        invalid += line->Invalid;
        resends += line->Resends;
        turns += line->PollingTurns;
        interlopers += line->Interlopers;
        damaged += line->DamagedData;
        std::cout << "line: " << line->Detections << " detections, " << line->Batches << " batches, "
                  << line->Pollings << " pollings, " << line->Injected << " faults, " << line->Checked
                  << " stored answers checked, " << line->Delivered << " good answers delivered, " << line->Arrived
                  << " arrived whole, " << line->Taken << " of them taken, " << line->Resends << " resends, "
                  << line->PollingTurns << " polling turns\n";
    }
    std::cout << "soak: " << arrivedOther << " good answers to detection and writes arrived whole, " << takenOther
              << " of them taken; " << interlopers << " late answers of another device, " << damaged
              << " answers with a damaged data byte, " << resends << " resends, " << turns << " polling turns; stalls: "
              << stalls.Count[TStalls::InQuietWait] << " in a quiet wait, " << stalls.Count[TStalls::BeforeHeldBackSend]
              << " around a held-back send, " << stalls.Count[TStalls::BetweenAnswerBytes]
              << " between an answer's bytes, " << stalls.Count[TStalls::DuringResend] << " during a resend, "
              << stalls.Count[TStalls::Anywhere] << " anywhere, " << stalls.TotalMs / 1000 << " s in all" << std::endl;
    std::cout << "soak: seed " << seed << ", " << injected << " faults, " << checked << " stored answers checked, "
              << delivered << " good answers delivered, " << dropped.size() << " of them not stored, " << arrived
              << " good answers arrived whole at the transport, " << taken << " of them taken by the network, "
              << stale.size()
              << " stale (" << unseen.size() << " more the program could not see, not counted), " << wrong.size()
              << " wrong, " << writtenBlind.size() << " writes not after a look that found nothing, " << copies.size()
              << " requests with copies against the retry limit, "
              << otherCommand.size() << " under another command, " << runTime.elapsed() / 1000 << " s" << std::endl;
    if (!unseen.isEmpty())
        std::cout << "not counted, answers of earlier requests the program could not see when it wrote (its look found "
                     "nothing; the simulator or the kernel ran late): "
                  << FirstOf(unseen) << std::endl;
    for (auto &line : lines)
        if (!line->FirstFinding.isEmpty())
            std::cout << "the first finding and the events before it:\n"
                      << line->FirstFinding.join(QLatin1Char('\n')).toStdString() << '\n';
    EXPECT_GE(injected, faults);
    EXPECT_GT(checked, faults / 4);
    EXPECT_GT(delivered, faults / 4);
    EXPECT_GT(arrived, faults / 4);
    EXPECT_EQ(taken, arrived) << "good answers that arrived whole and were not taken: " << FirstOf(notTaken);
    EXPECT_EQ(takenOther, arrivedOther) << "good answers that arrived whole and were not taken: " << FirstOf(notTaken);
    EXPECT_GT(arrivedOther, faults / 100);
    EXPECT_TRUE(hangs.isEmpty()) << hangs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "stale values: " << FirstOf(stale);
    EXPECT_TRUE(wrong.isEmpty()) << "wrong values: " << FirstOf(wrong);
    EXPECT_TRUE(otherCommand.isEmpty()) << "answers stored under another command: " << FirstOf(otherCommand);
    EXPECT_TRUE(writtenBlind.isEmpty()) << "requests written not after a look that found nothing: " << FirstOf(writtenBlind);
    EXPECT_TRUE(copies.isEmpty()) << "requests with copies against the retry limit: " << FirstOf(copies);
    EXPECT_TRUE(dropped.isEmpty()) << "good answers not stored: " << FirstOf(dropped);
    EXPECT_TRUE(skipped.isEmpty()) << "polling cycles that left out a device: " << FirstOf(skipped);
    EXPECT_TRUE(invalid.isEmpty()) << "devices left by polling with a PV not of their turn: " << FirstOf(invalid);
    // Every fault class ran.
    EXPECT_GT(interlopers, faults / 100);
    EXPECT_GT(damaged, faults / 100);
    EXPECT_GT(resends, faults / 100);
    EXPECT_GT(turns, faults / 100);
    for (int place = 0; stallsOn && place < TStalls::PlaceCount; ++place) {
        EXPECT_GT(stalls.Count[size_t(place)], 0) << "no stall at place " << place;
    }
}
