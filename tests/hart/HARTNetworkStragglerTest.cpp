// The network on the real transport over a scripted serial line: one answer comes
// cut in two, its rest arriving only after the program has taken the first part and
// gone on to send the request again. Every answer carries the number of the request
// it answers, so each value the network stores shows whether it was taken one
// exchange behind.

#include "HartNetworkTestUtil.h"

#include "FakeComPortBackend.h"
#include "HARTGenMBlock.h"
#include "KUL702TComPort.h"

#include <gtest/gtest.h>

using namespace hartnettest;

namespace {

constexpr int StragglerGapMs = 60;
constexpr uint32_t StragglerTimeOutMs = 400;
constexpr int StragglerTurnaroundMs = 150; // every answer starts this long after its request
constexpr int StragglerCutRequest = 3;     // the request whose answer comes in two parts
constexpr int StragglerRequests = 8;

// The measurement batch is command 1 alone.
class TStragglerEngine : public THART_Generic
{
public:
    using THART_Generic::THART_Generic;
    void PrepareMeasBatch() override
    {
        ClearBatchList();
        AddBatchItem([this] { return RdPrimaryVariable(); });
    }
};

struct StragglerLine : public ::testing::Test
{
    std::unique_ptr<TComEngine> Engine;
    TFakeComPortBackend *Line = nullptr;
    std::unique_ptr<TTestNetwork> Net;
    THART_Generic *Device = nullptr;
    THartSimDevice Sim = SimLineDevice(Hart5Key, 5);
    QObject Context;
    int Requests = 0;     // written so far; the number each answer carries
    int RequestStart = 0; // the number of the first copy of the request in flight
    QStringList Stored;   // "<value> while <first>..<last> in flight"
    QStringList Behind;

    void SetUp() override
    {
        TCustomComPort::SetBackendFactory([] { return std::make_unique<TFakeComPortBackend>(); });
        Engine = std::make_unique<TComEngine>();
        TCustomComPort::SetBackendFactory(nullptr);
        Line = dynamic_cast<TFakeComPortBackend *>(Engine->ComPort()->Backend());
        ASSERT_NE(Line, nullptr);
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(QStringLiteral("/dev/ttyStraggler"));
        Engine->Open();
        ASSERT_TRUE(Engine->Connected());
        Engine->SetWaitTimeout(StragglerTimeOutMs);
        Engine->SetGapTime(StragglerGapMs);
        Line->OnWrite = [this](const QByteArray &request) { Answer(request); };
        Net = std::make_unique<TTestNetwork>();
        Net->SetComEngine(Engine.get());
        Device = Net->AddDevice<TStragglerEngine>(Hart5Key);
        Net->SetOnDeviceChanged([this](QObject *, THART_Generic *e, TSystemStatus) { CheckStored(e); });
    }
    void TearDown() override
    {
        if (Net)
            Net->SetComEngine(nullptr);
        Net.reset();
        Engine.reset();
    }

    // The device answers each request with its number as the primary value; the
    // answer to the cut request comes in two parts, the rest once the program has
    // taken the first part for the whole answer.
    void Answer(const QByteArray &request)
    {
        const int serial = ++Requests;
        // A copy (the transport's retry or the network's resend) is the same request.
        if (Engine->RetryCount() == 0 && Engine->GetReSendLastFrameNum() == 0)
            RequestStart = serial;
        Sim.Variables[0].Value = float(serial);
        const QByteArray reply = SimReplyTo(Sim, request);
        if (serial != StragglerCutRequest) {
            Receive(reply, StragglerTurnaroundMs);
            return;
        }
        const qsizetype half = reply.size() / 2;
        Receive(reply.left(half), StragglerTurnaroundMs);
        Receive(reply.mid(half), StragglerTurnaroundMs + StragglerGapMs + 20);
    }
    void Receive(const QByteArray &bytes, int afterMs)
    {
        QTimer::singleShot(afterMs, &Context, [this, bytes] { Line->Receive(bytes); });
    }

    void CheckStored(THART_Generic *e)
    {
        if (e->FCmdReceived != 1 || e->FCmdTransmitted != 1)
            return;
        const float value = e->MeasBlock()->PV();
        const QString line = QStringLiteral("%1 while %2..%3 in flight").arg(double(value)).arg(RequestStart).arg(Requests);
        Stored << line;
        if (value < float(RequestStart) || value > float(Requests))
            Behind << line;
    }

    bool WaitIdle(int ms)
    {
        return testutil::waitFor(
            [this] {
                return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight()
                       && !Net->OneDeviceCmdInProgress() && !Net->GetPollingStateIsProgress()
                       && Engine->ComState() == cst_IDLE;
            },
            ms);
    }
};

} // namespace

// Polling one device with one command: every request looks alike, so an answer one
// exchange behind would pass every check of the reply but its number.
TEST_F(StragglerLine, PollingStoresNoValueOneExchangeBehindAfterACutAnswer)
{
    Net->SetPollingNoWindowModeEnabled(true);
    ASSERT_TRUE(Net->AddItemToPollingList(0));
    ASSERT_TRUE(Net->DevicePollingOn_ATNoWindowModeEnabled());
    ASSERT_TRUE(testutil::waitFor([this] { return Requests >= StragglerRequests; }, 30000));
    Net->DevicesPollingStop();
    ASSERT_TRUE(WaitIdle(10000));
    EXPECT_TRUE(Behind.isEmpty()) << Behind.join(QLatin1Char('\n')).toStdString() << "\nstored:\n"
                                  << Stored.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(Stored.size(), StragglerRequests - 3);
}
