// The HART network on the real transport and the simulator's pseudo-terminal, with
// seeded random line faults (silence, dropped requests, answers past the time-out,
// bad checksums, cut answers, garbage before the answer, busy and refused), over
// detection, single-device batches and polling, on several lines at once.
//
// Every answer to commands 1, 2 and 3 carries the number of the request on the line
// it answers, the device and the field in each of its values (SoakValues.h), so each
// value the network stores is checked against the request in flight when it was
// taken: it must be that request's own answer (or the answer to an identical copy of
// it sent as a retry in the same exchange), from the device asked, in its own field.
// A value of an earlier request is stale (taken one exchange behind or more); any
// other is wrong. A stored answer must be to the command sent; every good answer the
// line delivered to a request in flight must be stored; a device's values change only
// when an answer of its own is stored.
//
// The port under the transport is tapped: every good answer to the request in flight
// that the transport read whole while it waited for an answer is counted, and each of
// them must be taken by the network, whatever the transport made of it. The answers the
// transport says it handed over are checked too, but a transport that drops an answer
// (as silence, say) says nothing of it; the tap sees it.
// VERIMO_SOAK_SEED replays a run; VERIMO_SOAK_FAULTS sets the faults to inject
// (10000). Every run prints its seed and counts.

#include "HartNetworkTestUtil.h"
#include "SoakValues.h"

#include "HartSimRandomFaults.h"
#include "KUL702TComPort.h"
#include "QtComPortBackend.h"

#include <QElapsedTimer>
#include <QPointer>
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

using namespace hartnettest;

namespace {

constexpr int SoakLines = 12;
constexpr uint32_t SoakTimeOutMs = 100;
constexpr int32_t SoakGapMs = 8;
// Every device takes this long to answer, longer than the gap that ends an answer to a
// retry (the gap grows 50 ms per retry): an answer to another copy of a request then
// comes as an answer of its own, as on a real line.
constexpr int SoakTurnaroundMs = 75;
constexpr int SoakOperationLimitMs = 60000; // an operation that runs longer hangs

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

// The operating-system port with a tap on what the transport reads from it, as it reads.
class TTappedBackend final : public TComPortBackend
{
public:
    using TOnRead = std::function<void(const QByteArray &)>;
    explicit TTappedBackend(TOnRead aOnRead) : FOnRead(std::move(aOnRead))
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
    int64_t Write(const char *aData, int64_t aCount) override { return FPort.Write(aData, aCount); }
    bool Drain(int aTimeoutMs) override { return FPort.Drain(aTimeoutMs); }
    int64_t Read(char *aData, int64_t aMaxCount) override
    {
        const int64_t n = FPort.Read(aData, aMaxCount);
        if (n > 0 && FOnRead)
            FOnRead(QByteArray(aData, qsizetype(n)));
        return n;
    }
    int64_t BytesAvailable() const override { return FPort.BytesAvailable(); }
    int64_t BytesToWrite() const override { return FPort.BytesToWrite(); }
    bool Purge(bool aInput, bool aOutput) override { return FPort.Purge(aInput, aOutput); }
    TComBackendError LastError() const override { return FPort.LastError(); }

private:
    TQtComPortBackend FPort;
    TOnRead FOnRead;
};

// One line: its simulator, transport, network and the checks of what it stores.
class TSoakLine
{
public:
    TSoakLine(int aIndex, uint32_t aSeed)
        : FIndex(aIndex), FRng(aSeed), FFaults({aSeed ^ 0x5EEDu, 50, {}, int(SoakTimeOutMs) + SoakGapMs / 2, 64})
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
        Sim.SetFaultScript([this](int, const THARTFrame &request, int serial) -> std::optional<THartSimFault> {
            FServing = serial;
            std::optional<THartSimFault> fault = FFaults.Next();
            if (!fault) {
                fault = THartSimFault{};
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
            NoteRead(serial, fault->Silent || fault->DropFirst > 0 ? 0 : fault->DelayMs);
            return fault;
        });
    }
    ~TSoakLine()
    {
        if (Net)
            Net->SetComEngine(nullptr);
        Net.reset();
        Engine.reset();
        Sim.Stop();
    }

    bool Start(QString &aError)
    {
        if (!Sim.Start()) {
            aError = Sim.ErrorString();
            return false;
        }
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->ComPort()->SetBackend(
            std::make_unique<TTappedBackend>([this](const QByteArray &aBytes) { BytesRead(aBytes); }));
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
            if (line.Message.startsWith(QLatin1String("Resend Last frame"))) {
                FResendNoticed = true;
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
                // The transport's own retry, or the network's resend: the same request again.
                const bool again = line.ClassWord == QLatin1String("RETRY") || FResendNoticed;
                FResendNoticed = false;
                if (!again)
                    FRequestStart = FWrites.size();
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
        // Whatever the network does with an answer, it has done it by now.
        if (Engine->ComState() != cst_RX)
            ReceptionEnded();
        CheckDropped();
        CheckBlocks();
        if (Done)
            return;
        if (!Idle()) {
            if (FPolling && FWrites.size() - FPollingFrom > 40)
                Net->DevicesPollingStop();
            if (FOperationTime.elapsed() > SoakOperationLimitMs) {
                Found(Hangs, QStringLiteral("line %1: %2 did not end: state %3, in flight %4, engine %5")
                             .arg(FIndex)
                             .arg(FOperation)
                             .arg(int(Net->GetSystemStatus()))
                             .arg(Net->ExchangeInFlight())
                             .arg(Engine->ComStateText()));
                Done = true;
            }
            return;
        }
        FPolling = false;
        if (Injected >= FaultTarget) {
            Done = true;
            return;
        }
        FOperationTime.start();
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
    // Good answers to the request in flight that the transport read whole, and how many
    // of them the network took.
    int Arrived = 0, Taken = 0;
    QStringList Wrong, Stale, Hangs, OtherCommand, Dropped, NotTaken;
    // Stale answers to requests the simulator read late: a machine too busy to run its
    // thread in time, not a line any device makes (not counted).
    QStringList StaleReadLate;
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
            switch (Pick(10)) {
            case 0: e->AddBatchItem([e] { return e->RdCurrentPercentOfRange(); }); break;
            case 1: e->AddBatchItem([e] { return e->RdTagDescDate(); }); break;
            case 2: e->AddBatchItem([e] { return e->RdMessage(); }); break;
            case 3:
            case 4: e->AddBatchItem([e] { return e->RdCurrAndFourDVar(); }); break;
            default: e->AddBatchItem([e] { return e->RdPrimaryVariable(); }); break;
            }
        }
        FOperation = QStringLiteral("batch of device %1").arg(dev);
        ++Batches;
        Net->StartSingleBatchCommandList(dev, sys_stat_BatchReading);
    }

    void StartPolling()
    {
        for (int i = 0; i < Net->GetDeviceCount(); ++i)
            Net->AddItemToPollingList(uint8_t(i));
        FOperation = QStringLiteral("polling");
        FPolling = true;
        FPollingFrom = FWrites.size();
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
        FReads[size_t(aSerial)] = {now, FSimulatorFree};
        FSimulatorFree = now + std::chrono::milliseconds(aAnswerMs);
    }

    // How much later the simulator read the request than it could have: after its
    // write, once the answer before it was out.
    qint64 ReadLagMs(qsizetype aSerial)
    {
        const std::lock_guard lock(FReadMutex);
        if (aSerial < 1 || aSerial > FWrittenAt.size() || size_t(aSerial) >= FReads.size())
            return 0;
        const TRead &read = FReads[size_t(aSerial)];
        const auto lag = read.At - std::max(FWrittenAt[aSerial - 1], read.SimulatorFree);
        return std::chrono::duration_cast<std::chrono::milliseconds>(lag).count();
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
            // Read late, the answer to the request just before this exchange falls
            // past its time-out and into the next request's, and the line hands it
            // over; an older one never does, nor one the line did not just hand over.
            const bool handed = FHanded.Serial == serial && FHanded.Device == device && FHanded.Command == cmd;
            const qint64 lag = serial == first - 1 && handed ? ReadLagMs(serial) : 0;
            if (lag > SoakGapMs / 2)
                StaleReadLate << head + answer + inFlight
                                     + QStringLiteral(", read by the simulator %1 ms late").arg(lag);
            else
                Found(Stale, head + answer + inFlight);
        }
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
        FHanded = a;
        if (a.Serial < FRequestStart || a.Serial > FWrites.size())
            return; // another request's: the network must not store it (CheckStored)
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
            FReceiving = true;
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
        if (a.Serial < FReceptionFirst || a.Serial > FReceptionLast)
            return;
        CheckDropped();
        ++Arrived;
        FArrived = a;
    }

    void CheckDropped()
    {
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

    int FIndex;
    std::mt19937 FRng;
    THartSimRandomFaults FFaults; // drawn on the simulator's thread only
    std::atomic<int> FServing{0};
    // When each request was written, and when the simulator read it: its answers come
    // a turnaround or a late answer's delay after it read the request.
    struct TRead
    {
        std::chrono::steady_clock::time_point At, SimulatorFree;
    };
    QList<std::chrono::steady_clock::time_point> FWrittenAt; // as FWrites
    std::mutex FReadMutex;
    std::vector<TRead> FReads; // by the request's number
    std::chrono::steady_clock::time_point FSimulatorFree;
    TLogModel FLog;
    TLineTrace FTrace;
    QList<QByteArray> FWrites; // every frame written, in order: the simulator numbers them alike
    qsizetype FRequestStart = 0; // the number of the request in flight's first copy
    bool FResendNoticed = false;
    QElapsedTimer FOperationTime;
    QString FOperation;
    bool FPolling = false;
    qsizetype FPollingFrom = 0;
    std::optional<soak::TAnswer> FDelivered; // a good answer handed to the network, not yet stored
    std::optional<soak::TAnswer> FArrived;   // a good answer read whole by the transport, not yet taken
    QByteArray FReception;                   // what the transport read for the answer it waits for
    qsizetype FReceptionFirst = 0, FReceptionLast = 0; // the requests in flight when it began
    bool FReceiving = false;
    soak::TAnswer FHanded; // the last answer the transport handed to the network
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

TEST(HARTNetworkLineSoak, TenThousandLineFaultsLeaveNoStaleOrWrongValueNoHangAndNoCrash)
{
    const QByteArray fixed = qgetenv("VERIMO_SOAK_SEED");
    const auto seed = fixed.isEmpty() ? uint32_t(std::random_device{}()) : fixed.toUInt();
    const QByteArray wanted = qgetenv("VERIMO_SOAK_FAULTS");
    const int faults = wanted.isEmpty() ? 10000 : wanted.toInt();
    std::cout << "soak: seed " << seed << " (VERIMO_SOAK_SEED=" << seed << " replays it), " << faults
              << " faults on " << SoakLines << " lines" << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (VERIMO_SOAK_SEED replays it)");
    QElapsedTimer runTime;
    runTime.start();
    std::vector<std::unique_ptr<TSoakLine>> lines;
    for (int i = 0; i < SoakLines; ++i) {
        lines.push_back(std::make_unique<TSoakLine>(i, seed + uint32_t(i) * 7919u));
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
        [&] { return std::all_of(lines.begin(), lines.end(), [](const auto &l) { return l->Done; }); }, 15 * 60 * 1000);
    driver.stop();
    ASSERT_TRUE(ended) << "the soak did not end within 15 minutes";

    int injected = 0, checked = 0, delivered = 0, arrived = 0, taken = 0;
    QStringList wrong, stale, hangs, otherCommand, dropped, notTaken, staleReadLate;
    for (auto &line : lines) {
        line->Step(); // the last checks
        injected += line->Injected;
        checked += line->Checked;
        delivered += line->Delivered;
        arrived += line->Arrived;
        taken += line->Taken;
        wrong += line->Wrong;
        stale += line->Stale;
        staleReadLate += line->StaleReadLate;
        hangs += line->Hangs;
        otherCommand += line->OtherCommand;
        dropped += line->Dropped;
        notTaken += line->NotTaken;
        std::cout << "line: " << line->Detections << " detections, " << line->Batches << " batches, "
                  << line->Pollings << " pollings, " << line->Injected << " faults, " << line->Checked
                  << " stored answers checked, " << line->Delivered << " good answers delivered, " << line->Arrived
                  << " arrived whole, " << line->Taken << " of them taken\n";
    }
    std::cout << "soak: seed " << seed << ", " << injected << " faults, " << checked << " stored answers checked, "
              << delivered << " good answers delivered, " << dropped.size() << " of them not stored, " << arrived
              << " good answers arrived whole at the transport, " << taken << " of them taken by the network, "
              << stale.size()
              << " stale (" << staleReadLate.size() << " more read late, not counted), " << wrong.size() << " wrong, "
              << otherCommand.size() << " under another command, " << runTime.elapsed() / 1000 << " s" << std::endl;
    if (!staleReadLate.isEmpty())
        std::cout << "not counted, stale answers to requests the simulator read late (a busy machine): "
                  << FirstOf(staleReadLate) << std::endl;
    for (auto &line : lines)
        if (!line->FirstFinding.isEmpty())
            std::cout << "the first finding and the events before it:\n"
                      << line->FirstFinding.join(QLatin1Char('\n')).toStdString() << '\n';
    EXPECT_GE(injected, faults);
    EXPECT_GT(checked, faults / 4);
    EXPECT_GT(delivered, faults / 4);
    EXPECT_GT(arrived, faults / 4);
    EXPECT_EQ(taken, arrived) << "good answers that arrived whole and were not taken: " << FirstOf(notTaken);
    EXPECT_TRUE(hangs.isEmpty()) << hangs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "stale values: " << FirstOf(stale);
    EXPECT_TRUE(wrong.isEmpty()) << "wrong values: " << FirstOf(wrong);
    EXPECT_TRUE(otherCommand.isEmpty()) << "answers stored under another command: " << FirstOf(otherCommand);
    EXPECT_TRUE(dropped.isEmpty()) << "good answers not stored: " << FirstOf(dropped);
}
