#pragma once

// Helpers of the network's tests: a scripted line transport that answers from the
// event loop, a network whose devices the test adds, and a recorder of the
// network's events.

#include "HartEngineTestUtil.h"
#include "HartOstTestUtil.h"

#include "ComEngine.h"
#include "DevHartGeneric.h"
#include "HARTNetwork.h"
#include "HARTNetworkHandlerStack.h"
#include "HartLineTransport.h"
#include "HartSimCommands.h"
#include "HartSimConfig.h"
#include "HartSimulator.h"
#include "LineAsked.h"
#include "LogModel.h"
#include "TestUtil.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

namespace hartnettest {

using hartenginetest::Hart5Key;
using hartenginetest::Hart7Key;

// What the scripted line does with one write.
struct TFakeOutcome
{
    enum TKind { Reply, Error, ErrorBySend, Silence, SyncRefuse, PortGone };
    TKind Kind = Reply;
    QByteArray Bytes;
    QString Text;
    int DelayMs = 0;
    TComFault Fault = comf_Link; // of an Error

    static TFakeOutcome Answer(QByteArray b) { return {Reply, std::move(b), {}, 0}; }
    static TFakeOutcome Fail(const QString &t, TComFault f = comf_Link) { return {Error, {}, t, 0, f}; }
    // The silent device's outcome, as the transport reports it after its retries.
    static TFakeOutcome NoAnswer() { return Fail(TComEngine::NoAnswerText, comf_NoAnswer); }
    static TFakeOutcome WriteFailed(const QString &t) { return {ErrorBySend, {}, t, 0}; }
    static TFakeOutcome Quiet() { return {Silence, {}, {}, 0}; }
    static TFakeOutcome Refuse(const QString &t) { return {SyncRefuse, {}, t, 0}; }
    // The port goes while the request waits for its answer: the lost-line hook, as the
    // transport reports it.
    static TFakeOutcome PortLost() { return {PortGone, {}, {}, 0}; }
};

// The reply a simulated device gives to a request frame (empty when it stays silent).
inline QByteArray SimReplyTo(THartSimDevice &device, const QByteArray &request)
{
    THARTFrame r;
    if (ParseHARTFrame(request, r) != hferr_NONE)
        return {};
    const THartSimReply reply = HartSimAnswer(device, r);
    if (reply.NoAnswer)
        return {};
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = r.LongFrame;
    f.Laddress = device.LongAddress();
    f.ShortAddress = device.PollingAddress;
    f.Command = r.Command;
    f.ResponseCode = reply.ResponseCode;
    f.DeviceStatus = device.TakeStatusByte(true);
    f.Data = hartsim::IsWarningCode(reply.ResponseCode) || reply.ResponseCode == 0 ? reply.Data : QByteArray();
    return BuildHARTFrame(f);
}

// A long reply of the device to the request's command with a response code (and data).
inline TFakeOutcome CodedReply(const THartSimDevice &device, const QByteArray &request, uint8_t responseCode,
                               QByteArray data = {})
{
    THARTFrame r;
    ParseHARTFrame(request, r);
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = true;
    f.Laddress = device.LongAddress();
    f.Command = r.Command;
    f.ResponseCode = responseCode;
    f.Data = std::move(data);
    return TFakeOutcome::Answer(BuildHARTFrame(f));
}

// A line transport on a script: every write asks Responder what happens; outcomes
// come from the event loop (a refusal at once, as the real transport's). Checks that
// no exchange starts while one is in flight and counts what happened.
class TFakeLineTransport : public QObject, public IHartLineTransport
{
public:
    using TResponder = std::function<TFakeOutcome(const QByteArray &request, int resendNum)>;
    TResponder Responder;
    QList<QByteArray> Written;
    int Sends = 0, ReSends = 0, Discards = 0, Delivered = 0, Overlaps = 0, Refused = 0;
    int MaxRetry = 5;
    TLogModel Log;

    bool InExchange() const { return FInExchange; }
    QList<uint16_t> WrittenCommands() const
    {
        QList<uint16_t> out;
        for (const QByteArray &w : Written) {
            THARTFrame f;
            out << (ParseHARTFrame(w, f) == hferr_NONE ? f.Command : uint16_t(0xFFFF));
        }
        return out;
    }

    bool Send(const QByteArray &aFrame) override
    {
        ++Sends;
        FResendNum = 0;
        FLast = aFrame;
        return Write();
    }
    bool ReSendLastFrame() override
    {
        ++ReSends;
        ++FResendNum;
        return Write();
    }
    void LastFrameDiscard() override
    {
        if (FInExchange)
            ++Discards;
        FInExchange = false;
        ++FGeneration;
    }
    void AnswerRefused() override { ++Refused; }
    int32_t GetReSendLastFrameNum() const override { return FResendNum; }
    void ClearReSendLastFrameNum() override { FResendNum = 0; }
    void SetMaxRetryCount(uint8_t Value) override { MaxRetry = Value; }
    TLogModel *LogForm() const override { return const_cast<TLogModel *>(&Log); }

    const TComReceivedEvent &OnReceived() const override { return FOnReceived; }
    void SetOnReceived(TComReceivedEvent v) override { FOnReceived = std::move(v); }
    const TComErrorEvent &OnError() const override { return FOnError; }
    void SetOnError(TComErrorEvent v) override { FOnError = std::move(v); }
    const TComMessageEvent &OnErrorByDataSend() const override { return FOnErrorBySend; }
    void SetOnErrorByDataSend(TComMessageEvent v) override { FOnErrorBySend = std::move(v); }
    const TComEngineTerminatedErrorEvent &OnLineLost() const override { return FOnLineLost; }
    void SetOnLineLost(TComEngineTerminatedErrorEvent v) override { FOnLineLost = std::move(v); }

    // The port goes: the lost-line hook, then the exchange's send-error (as a
    // transport retry whose write failed reports it).
    void LoseLineDuringRetry()
    {
        if (FInExchange)
            ++Delivered;
        FInExchange = false;
        ++FGeneration;
        if (auto h = FOnLineLost)
            h(this, QStringLiteral("The communication port disappeared or no longer exists!"), -1);
        if (auto h = FOnErrorBySend)
            h(this, QStringLiteral("Error: 0 byte send (@resend)!"));
    }

    QStringList LogLines() const
    {
        QStringList out;
        for (int i = 0; i < Log.Count(); ++i)
            out << Log.Line(i).ClassWord + QLatin1Char(' ') + Log.Line(i).Message;
        return out;
    }

private:
    bool Write()
    {
        if (FInExchange)
            ++Overlaps;
        Written << FLast;
        const TFakeOutcome o = Responder ? Responder(FLast, FResendNum) : TFakeOutcome::Quiet();
        if (o.Kind == TFakeOutcome::SyncRefuse) {
            ++Delivered;
            if (auto h = FOnErrorBySend)
                h(this, o.Text);
            return false;
        }
        FInExchange = true;
        const int generation = ++FGeneration;
        if (o.Kind == TFakeOutcome::Silence)
            return true;
        QTimer::singleShot(o.DelayMs, this, [this, generation, o] {
            if (generation != FGeneration || !FInExchange)
                return;
            FInExchange = false;
            ++Delivered;
            Deliver(o);
        });
        return true;
    }
    void Deliver(const TFakeOutcome &o)
    {
        if (o.Kind == TFakeOutcome::Reply) {
            TComEngineBuffer buffer{};
            auto n = uint16_t(std::min<qsizetype>(o.Bytes.size(), ComEngineBufferSize));
            std::copy_n(o.Bytes.constData(), n, buffer.begin());
            if (auto h = FOnReceived)
                h(this, buffer, n);
        } else if (o.Kind == TFakeOutcome::Error) {
            if (auto h = FOnError)
                h(this, o.Fault, o.Text);
        } else if (o.Kind == TFakeOutcome::PortGone) {
            if (auto h = FOnLineLost)
                h(this, QStringLiteral("The communication port disappeared or no longer exists!"), -1);
        } else if (auto h = FOnErrorBySend) {
            h(this, o.Text);
        }
    }

    QByteArray FLast;
    bool FInExchange = false;
    int FGeneration = 0;
    int FResendNum = 0;
    TComReceivedEvent FOnReceived;
    TComErrorEvent FOnError;
    TComMessageEvent FOnErrorBySend;
    TComEngineTerminatedErrorEvent FOnLineLost;
};

// A controller whose engine is of class TEngine.
template <class TEngine>
class TTestDevController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TEngine>(AOwner); }
};

// A network whose devices the test appends, as detection would.
class TTestNetwork : public TBaseHARTNetwork
{
public:
    TTestNetwork() : TBaseHARTNetwork(nullptr, 7) {}

    // As after an exchange the transport ended with aFault, for a window's handler
    // that a test calls directly.
    void SetLastTransportFault(TComFault aFault) { FLastTransportFault = aFault; }

    template <class TEngine = THART_Generic>
    TEngine *AddDevice(const TDevice &key)
    {
        auto *c = NewObject<TTestDevController<TEngine>>(this, FMyID, GetDeviceCount());
        auto *e = static_cast<TEngine *>(c->DeviceHARTEngine());
        e->SetDeviceIDData(key);
        e->SetIndex(uint8_t(GetDeviceCount()));
        Devices_Append(c);
        return e;
    }

    // A controller of class TController for the device, appended as detection would.
    template <class TController>
    TController *AddController(const TDevice &key)
    {
        auto *c = NewObject<TController>(this, FMyID, GetDeviceCount());
        c->DeviceHARTEngine()->SetDeviceIDData(key);
        c->DeviceHARTEngine()->SetIndex(uint8_t(GetDeviceCount()));
        Devices_Append(c);
        return c;
    }
};

// A test network whose polling progress the test sets, for the windows that follow polling.
class TPollingStateNetwork : public TTestNetwork
{
public:
    void SetPolling(bool aInProgress, int32_t aState)
    {
        FPollingInProgress = aInProgress;
        FLastPollingState = aState;
    }
};

// Every event of a network as a line, and the window's scripted decisions.
struct TNetRecorder
{
    QStringList Events;
    int Ends = 0;
    // The window's answers; unset: the proposed mode stands.
    std::function<TRetryErrorMode(const QString &text, TRetryErrorMode proposed)> OnErrorDecision;
    std::function<TRetryErrorMode(TRetryErrorMode proposed)> OnAnsweredDecision;
    std::function<TRetryErrorMode(TRetryErrorMode proposed)> OnFailedDecision;
    std::function<bool()> OnCancelAsked; // true: the cancel stands
    bool AssignErrorHandler = true;

    void Attach(TBaseHARTNetwork &n)
    {
        n.SetOnOneDeviceCMDStart([this](QObject *, uint8_t dev, uint8_t total, TSystemStatus s) {
            Events << QStringLiteral("start %1 %2 %3").arg(dev).arg(total).arg(int(s));
        });
        n.SetOnOneDeviceCMDProgress(
            [this](QObject *, bool query, uint8_t, uint8_t total, uint8_t passed, uint8_t cmd, const QString &) {
                Events << QStringLiteral("%1 %2 %3/%4").arg(query ? "sent" : "done").arg(cmd).arg(passed).arg(total);
            });
        n.SetOnOneDeviceCMDEnd([this](QObject *, bool error) {
            ++Ends;
            Events << QStringLiteral("end %1").arg(error ? 1 : 0);
        });
        n.SetOnOneDeviceCMDEndCancel([this](QObject *, uint8_t, uint8_t, uint8_t) {
            ++Ends;
            Events << QStringLiteral("endcancel");
        });
        if (AssignErrorHandler)
            n.SetOnOneDeviceCMDError([this](QObject *, const QString &text, uint8_t, TRetryErrorMode &mode) {
                Events << QStringLiteral("error %1 [%2]").arg(int(mode)).arg(text);
                if (OnErrorDecision)
                    mode = OnErrorDecision(text, mode);
            });
        n.SetOnDeviceChangedPrgWF([this](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &mode) {
            if (OnAnsweredDecision)
                mode = OnAnsweredDecision(mode);
        });
        n.SetOnDeviceErrorPrgWF([this](QObject *, uint8_t, TSystemStatus, TRetryErrorMode &mode) {
            if (OnFailedDecision)
                mode = OnFailedDecision(mode);
        });
        n.SetOnOneDeviceCMDCancel([this](QObject *, uint8_t, uint8_t, uint8_t, bool &enabled) {
            Events << QStringLiteral("cancel?");
            if (OnCancelAsked)
                enabled = OnCancelAsked();
        });
        n.SetOnSystemStateChangedEvent([this](QObject *, int32_t s) { Events << QStringLiteral("state %1").arg(s); });
        n.SetOnRepeatTimerProgress([this](QObject *, uint32_t left, int32_t phase) {
            Events << QStringLiteral("repeat %1 %2").arg(phase).arg(left);
        });
    }
    QStringList Only(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : Events)
            if (e.startsWith(prefix))
                out << e;
        return out;
    }
};

// The fake line, a network on it and the recorder, with one device answered by a
// simulated device.
struct TNetFixture
{
    TFakeLineTransport Line;
    TTestNetwork Net;
    TNetRecorder Rec;
    THartSimDevice Sim;

    explicit TNetFixture(bool attach = true)
    {
        Sim.PollingAddress = Hart5Key.Saddress;
        Sim.ManufacturerID = Hart5Key.DevFactID;
        Sim.DeviceType = Hart5Key.DevTypeID;
        Sim.DeviceID = Hart5Key.DevID;
        Line.Responder = [this](const QByteArray &request, int) { return TFakeOutcome::Answer(SimReplyTo(Sim, request)); };
        Net.SetComEngine(&Line);
        if (attach)
            Rec.Attach(Net);
    }
    ~TNetFixture() { Net.SetComEngine(nullptr); }

    // Puts device aIndex of a simulator set-up file (a family's example) on the line and
    // answers its key as detection gives it.
    TDevice SimulateExampleDevice(const QString &aFile, int aIndex, uint8_t aSoftwareRevision = 1,
                                  uint8_t aHartRevision = 5)
    {
        THartSimConfig config;
        QString error;
        EXPECT_TRUE(LoadHartSimConfig(aFile, config, &error)) << error.toStdString();
        Sim = config.Devices.at(size_t(aIndex));
        return TDevice{true, Sim.PollingAddress, Sim.DeviceID, Sim.ManufacturerID, Sim.DeviceType, aSoftwareRevision,
                       aHartRevision};
    }

    // Runs the event loop until the network is idle with nothing in flight.
    bool WaitIdle(int ms = 3000)
    {
        return testutil::waitFor(
            [this] {
                return Net.GetSystemStatus() == sys_stat_IDLE && !Net.ExchangeInFlight() && !Net.OneDeviceCmdInProgress();
            },
            ms);
    }
};

// A simulated device with the key's identity; its PV is 2.5.
inline THartSimDevice SimLineDevice(const TDevice &key, uint8_t hartRevision)
{
    THartSimDevice d;
    d.PollingAddress = key.Saddress;
    d.HARTRevision = hartRevision;
    d.ManufacturerID = key.DevFactID;
    d.DeviceType = key.DevTypeID;
    d.DeviceID = key.DevID;
    d.Variables[0].Value = 2.5f;
    return d;
}

// The HART simulator, the real transport engine on its line and a network: add the
// simulator's devices, then StartLine.
class TSimLineNetworkTest : public ::testing::Test
{
protected:
    void StartLine()
    {
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Engine = std::make_unique<TComEngine>();
        Engine->SetComMode(tComM_SerialPort);
        Engine->SetPort(Sim.PortName());
        Engine->Open();
        ASSERT_TRUE(Engine->Connected());
        Engine->SetWaitTimeout(60);
        Engine->SetGapTime(15);
        Engine->SetLogForm(&Log);
        LineAsked.Attach(Log);
        Net = std::make_unique<TTestNetwork>();
        Net->SetComEngine(Engine.get());
        Rec.Attach(*Net);
    }
    void TearDown() override
    {
        Net.reset();
        Engine.reset();
        Sim.Stop();
    }
    bool WaitIdle(int ms = 5000)
    {
        return testutil::waitFor(
            [this] {
                return Net->GetSystemStatus() == sys_stat_IDLE && !Net->ExchangeInFlight()
                       && !Net->OneDeviceCmdInProgress() && Engine->ComState() == cst_IDLE;
            },
            ms);
    }

    THartSimulator Sim;
    std::unique_ptr<TComEngine> Engine;
    TLogModel Log;
    std::unique_ptr<TTestNetwork> Net;
    TNetRecorder Rec;

    // What the line asked the simulator's device aIndex for (hartsim::AnyCommand: all
    // of it) since StartLine or ResetAsked, each request once: a retry after a slow
    // moment is the line's, not the caller's. Sim.RequestCount counts it twice.
    hartnettest::TLineAsked LineAsked;
    int Asked(int aIndex, int aCommand = hartsim::AnyCommand) { return LineAsked.Count(Sim, aIndex, aCommand); }
    void ResetAsked()
    {
        Sim.ResetCounts();
        LineAsked.Reset();
    }
};

// How deep a network's exchange callbacks run right now: wraps the exchange
// handlers installed when it is made (make it once a window has borrowed them).
// A box a window opens while Depth() > 0 opens inside an exchange.
class TCallbackProbe
{
public:
    explicit TCallbackProbe(TBaseHARTNetwork *aNetwork)
    {
        THARTNetworkExchangeHandlers h = THARTNetworkHandlerStack::Installed(aNetwork);
        Wrap(h.DeviceChanged);
        Wrap(h.DeviceError);
        Wrap(h.CmdStart);
        Wrap(h.CmdProgress);
        Wrap(h.CmdCancel);
        Wrap(h.CmdEnd);
        Wrap(h.CmdEndCancel);
        Wrap(h.CmdError);
        THARTNetworkHandlerStack::Install(aNetwork, h);
    }
    int Depth() const { return *FDepth; }

    // Wraps one more handler (a polling or transport one).
    template <class F>
    void Wrap(F &aHandler)
    {
        if (!aHandler)
            return;
        aHandler = [depth = FDepth, inner = aHandler](auto &&...args) {
            ++*depth;
            inner(std::forward<decltype(args)>(args)...);
            --*depth;
        };
    }

private:
    std::shared_ptr<int> FDepth = std::make_shared<int>(0);
};

} // namespace hartnettest
