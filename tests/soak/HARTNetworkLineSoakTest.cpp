// The HART network on the real transport and the simulator's pseudo-terminal, with
// seeded random line faults (silence, dropped requests, answers past the time-out,
// bad checksums, cut answers, garbage before the answer, busy and refused), over
// detection, single-device batches and polling, on several lines at once.
//
// Every answer to commands 1, 2 and 3 carries the number of the request on the line
// it answers, so each value the network stores is checked against the request in
// flight when it was taken: it must be that request's own answer (or the answer to
// an identical copy of it sent as a retry in the same exchange). A value of an
// earlier request is stale (taken one exchange behind or more); any other is wrong.
// VERIMO_SOAK_SEED replays a run; VERIMO_SOAK_FAULTS sets the faults to inject
// (10000).

#include "HartNetworkTestUtil.h"

#include "HARTEncoding.h"
#include "HARTGenMBlock.h"
#include "HartSimRandomFaults.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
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

QByteArray Floats(std::initializer_list<float> values, int unitFirst = -1)
{
    QByteArray data;
    if (unitFirst >= 0)
        data.append(char(unitFirst));
    for (float v : values) {
        uint8_t b[4];
        WriteFloat(b, v);
        data.append(reinterpret_cast<const char *>(b), 4);
    }
    return data;
}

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
            // The request's number on the line travels in the answer's values.
            Sim.RegisterCommand(dev, 1, [this](THartSimDevice &, const THARTFrame &) {
                return THartSimReply::Ok(Floats({float(FServing.load())}, 45));
            });
            Sim.RegisterCommand(dev, 2, [this](THartSimDevice &, const THARTFrame &) {
                const float n = float(FServing.load());
                return THartSimReply::Ok(Floats({n, n}));
            });
            // The loop current and four variables, each with its unit (metres).
            Sim.RegisterCommand(dev, 3, [this](THartSimDevice &, const THARTFrame &) {
                const float n = float(FServing.load());
                QByteArray data = Floats({n});
                for (int v = 0; v < 4; ++v)
                    data += Floats({n}, 45);
                return THartSimReply::Ok(data);
            });
        }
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
        Engine->Open();
        if (!Engine->Connected()) {
            aError = QStringLiteral("the line does not open");
            return false;
        }
        Engine->SetWaitTimeout(SoakTimeOutMs);
        Engine->SetGapTime(SoakGapMs);
        // Every write of the engine, in order, from its log.
        Engine->SetLogForm(&FLog);
        FLog.SetOnListChanged([this](QObject *, TLogModel::TLogList list, TLogModel::TLogListChange change, int32_t first,
                                     int32_t) {
            if (list != TLogModel::TLogList::ComLog || change != TLogModel::TLogListChange::Insert)
                return;
            const TLogLine &line = FLog.Line(first);
            if (line.Message.startsWith(QLatin1String("Resend Last frame"))) {
                FResendNoticed = true;
            } else if (line.Message.startsWith(QLatin1String("OutFrame: "))) {
                FWrites << QByteArray::fromHex(line.Message.mid(10).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toLatin1());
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

    // Starts the next operation once the line is idle; false while one runs.
    void Step()
    {
        if (Done)
            return;
        if (!Idle()) {
            if (FPolling && FWrites.size() - FPollingFrom > 40)
                Net->DevicesPollingStop();
            if (FOperationTime.elapsed() > SoakOperationLimitMs) {
                Hangs << QStringLiteral("line %1: %2 did not end: state %3, in flight %4, engine %5")
                             .arg(FIndex)
                             .arg(FOperation)
                             .arg(int(Net->GetSystemStatus()))
                             .arg(Net->ExchangeInFlight())
                             .arg(Engine->ComStateText());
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
    int Checked = 0, Detections = 0, Batches = 0, Pollings = 0;
    QStringList Wrong, Stale, Hangs;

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

    // A value the network took from an answer to command 1, 2 or 3 must carry the
    // number of the request in flight, or of an earlier copy of it sent in the same
    // exchange (a retry is the same request). An earlier request's number is stale.
    void CheckStored(THART_Generic *e)
    {
        const uint16_t cmd = e->FCmdReceived;
        if (cmd < 1 || cmd > 3 || e->FCmdTransmitted != cmd)
            return;
        const float value = cmd == 2 ? e->MeasBlock()->Current() : e->MeasBlock()->PV();
        const auto serial = qsizetype(value);
        const qsizetype last = FWrites.size();
        const qsizetype first = FRequestStart;
        ++Checked;
        if (float(serial) == value && serial >= first && serial <= last)
            return;
        const bool stale = float(serial) == value && serial >= 1 && serial < first;
        (stale ? Stale : Wrong) << QStringLiteral("line %1: command %2 of %3 stored %4 while requests %5..%6 were in flight")
                                       .arg(FIndex)
                                       .arg(cmd)
                                       .arg(e->GetTag())
                                       .arg(double(value))
                                       .arg(first)
                                       .arg(last);
    }

    int FIndex;
    std::mt19937 FRng;
    THartSimRandomFaults FFaults; // drawn on the simulator's thread only
    std::atomic<int> FServing{0};
    TLogModel FLog;
    QList<QByteArray> FWrites; // every frame written, in order: the simulator numbers them alike
    qsizetype FRequestStart = 0; // the number of the request in flight's first copy
    bool FResendNoticed = false;
    QElapsedTimer FOperationTime;
    QString FOperation;
    bool FPolling = false;
    qsizetype FPollingFrom = 0;
};

} // namespace

TEST(HARTNetworkLineSoak, TenThousandLineFaultsLeaveNoStaleOrWrongValueNoHangAndNoCrash)
{
    const QByteArray fixed = qgetenv("VERIMO_SOAK_SEED");
    const auto seed = fixed.isEmpty() ? uint32_t(std::random_device{}()) : fixed.toUInt();
    const QByteArray wanted = qgetenv("VERIMO_SOAK_FAULTS");
    const int faults = wanted.isEmpty() ? 10000 : wanted.toInt();
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (VERIMO_SOAK_SEED replays it)");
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

    int injected = 0, checked = 0;
    QStringList wrong, stale, hangs;
    for (auto &line : lines) {
        injected += line->Injected;
        checked += line->Checked;
        wrong += line->Wrong;
        stale += line->Stale;
        hangs += line->Hangs;
        std::cout << "line: " << line->Detections << " detections, " << line->Batches << " batches, "
                   << line->Pollings << " pollings, " << line->Injected << " faults, " << line->Checked
                  << " values checked\n";
    }
    std::cout << "soak: " << injected << " faults, " << checked << " values checked, " << stale.size()
              << " stale, " << wrong.size() << " wrong\n";
    EXPECT_GE(injected, faults);
    EXPECT_GT(checked, faults / 4);
    EXPECT_TRUE(hangs.isEmpty()) << hangs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stale.isEmpty()) << stale.size() << " stale values, the first ones:\n"
                                 << stale.mid(0, 20).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong values, the first ones:\n"
                                 << wrong.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}
