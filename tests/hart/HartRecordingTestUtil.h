#pragma once

// Helpers of the recording and device window tests: an engine whose recording batch
// the test lays out, its controller, and a scripted line with several simulated
// devices on it.

#include "DevHartTestUtil.h"
#include "HartNetworkTestUtil.h"

#include "HARTOstGeneric.h"

#include <deque>
#include <optional>

namespace hartrectest {

using hartnettest::TFakeLineTransport;
using hartnettest::TFakeOutcome;
using hartnettest::TTestNetwork;

// A recording batch of standard commands that a simulated device answers: by default
// two groups, {1, 2} and {3}, each closed by a separator.
class TRecEngine : public THART_Generic
{
public:
    using THART_Generic::THART_Generic;

    std::function<void(TRecEngine &)> Layout;
    int Prepared = 0;
    int SeparatorsCalled = 0;

    void PrepareRecordingCMDBatch(int32_t, int32_t) override
    {
        ClearBatchList();
        ++Prepared;
        if (Layout) {
            Layout(*this);
            return;
        }
        AddRequest(1);
        AddRequest(2);
        AddSeparator();
        AddRequest(3);
        AddSeparator();
    }
    void AddRequest(int cmd)
    {
        AddBatchItem([this, cmd] {
            switch (cmd) {
            case 1: return RdPrimaryVariable();
            case 2: return RdCurrentPercentOfRange();
            case 3: return RdCurrAndFourDVar();
            case 12: return RdMessage();
            default: return RdTagDescDate();
            }
        });
    }
    // A request repeated for indices first..last.
    void AddIndexed(int cmd, int count)
    {
        auto left = std::make_shared<int>(0);
        AddBatchItem([this, cmd] { return cmd == 12 ? RdMessage() : RdPrimaryVariable(); },
                     [left, count]() -> uint8_t {
                         if (++*left < count)
                             return uint8_t(*left);
                         *left = 0;
                         return 255;
                     });
    }
    void AddControl(std::function<uint8_t()> f) { AddBatchItem({}, {}, std::move(f)); }
    void AddSeparator()
    {
        AddBatchItem({}, {}, {}, [this] {
            ++SeparatorsCalled;
            return uint8_t(0);
        });
    }
    // A request that cannot be built.
    void AddRefused()
    {
        AddBatchItem([this] { return QueryRefused(QStringLiteral("not now")); });
    }
};

// A controller with recording mode and a user calibration window.
class TRecController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    bool Recordable = true;
    bool IsDeviceHasRecordingMode() const override { return Recordable; }
    bool DeviceCalibrateIsExist() const override { return true; }
    TRecEngine *Engine() const { return static_cast<TRecEngine *>(DeviceHARTEngine()); }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TRecEngine>(AOwner); }
};

// A maker engine whose recording batch enters remote mode, then reads commands 128
// and 129 in two groups.
class TRecOstEngine : public THART_OstGeneric
{
public:
    using THART_OstGeneric::THART_OstGeneric;
    void PrepareRecordingCMDBatch(int32_t, int32_t) override
    {
        ClearBatchList();
        AddBatchItem([this] { return EnterRemote(); });
        AddBatchItem([this] { return RdDevVar_Vol(); });
        AddBatchItem({}, {}, {}, [] { return uint8_t(0); });
        AddBatchItem([this] { return RdDevVar_Flow(); });
        AddBatchItem({}, {}, {}, [] { return uint8_t(0); });
    }
};

class TRecOstController : public TDev_HartGeneric
{
public:
    using TDev_HartGeneric::TDev_HartGeneric;
    bool IsDeviceHasRecordingMode() const override { return true; }

protected:
    void CreateDeviceHARTEngine(QObject *AOwner) override { FDeviceHARTEngine = NewObject<TRecOstEngine>(AOwner); }
};

// Simulated devices on a scripted line: each write is answered by the device it is
// addressed to, unless Script decides otherwise.
struct TSimLine
{
    TFakeLineTransport Line;
    TTestNetwork Net;
    std::deque<THartSimDevice> Sims;
    // (device, command, resend number, request) -> the outcome; nullopt: the simulated reply.
    std::function<std::optional<TFakeOutcome>(int dev, uint16_t cmd, int resend, const QByteArray &req)> Script;
    // "dev:cmd" of every write, resends included.
    QStringList Writes;

    TSimLine()
    {
        Line.Responder = [this](const QByteArray &req, int resend) { return Respond(req, resend); };
        Net.SetComEngine(&Line);
    }
    ~TSimLine() { Net.SetComEngine(nullptr); }

    TFakeOutcome Respond(const QByteArray &req, int resend)
    {
        THARTFrame f;
        ParseHARTFrame(req, f);
        for (int i = 0; i < int(Sims.size()); ++i) {
            if (!(Sims[size_t(i)].LongAddress() == f.Laddress))
                continue;
            Writes << QStringLiteral("%1:%2").arg(i).arg(f.Command);
            if (Script)
                if (std::optional<TFakeOutcome> o = Script(i, f.Command, resend, req))
                    return *o;
            return TFakeOutcome::Answer(hartnettest::SimReplyTo(Sims[size_t(i)], req));
        }
        Writes << QStringLiteral("?:%1").arg(f.Command);
        return TFakeOutcome::NoAnswer();
    }
    TDevice KeyOf(uint32_t id) const
    {
        TDevice key = hartnettest::Hart5Key;
        key.DevID = id;
        key.Saddress = uint8_t(Sims.size());
        return key;
    }
    template <class TController = TRecController>
    TController *Add(uint32_t id)
    {
        const TDevice key = KeyOf(id);
        Sims.push_back(hartnettest::SimLineDevice(key, 5));
        return Net.AddController<TController>(key);
    }
    // A maker device of the simulator.
    template <class TController>
    TController *AddMaker(uint32_t id)
    {
        TController *c = Add<TController>(id);
        Sims.back().Maker = THartSimMaker{};
        return c;
    }
    // A reply of the device with a damaged checksum.
    TFakeOutcome DamagedReply(int dev, uint16_t cmd)
    {
        THARTFrame f;
        f.Kind = THARTFrameKind::Reply;
        f.LongFrame = true;
        f.Laddress = Sims[size_t(dev)].LongAddress();
        f.Command = cmd;
        f.Data = QByteArray(5, char(0));
        QByteArray bytes = BuildHARTFrame(f);
        bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5A);
        return TFakeOutcome::Answer(bytes);
    }
    int Count(const QString &write) const { return int(Writes.count(write)); }
};

} // namespace hartrectest
