#pragma once

#include "../hartsim/HartSimTestPort.h"

#include "HARTFrame.h"
#include "HARTGeneric.h"
#include "HartSimConfig.h"
#include "HartSimulator.h"
#include "Persistent.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hartenginetest {

inline std::unique_ptr<THART_Generic> NewEngine()
{
    return std::unique_ptr<THART_Generic>(NewObject<THART_Generic>(nullptr));
}

// HART 5 device 97.10.123456 at polling address 0; HART 7 device E2B4.00ABCD at 1.
inline const TDevice Hart5Key{true, 0, 0x123456, 0x97, 0x10, 2, 5};
inline const TDevice Hart7Key{true, 1, 0x00ABCD, 0x97, 0xE2B4, 3, 7};

inline std::unique_ptr<THART_Generic> EngineFor(const TDevice &key)
{
    auto e = NewEngine();
    e->SetDeviceIDData(key);
    return e;
}

// A float as the wire carries it.
inline QByteArray F(float v) { return hartsimtest::FloatBytes(v); }

// "82 97 10" <-> bytes; blanks are ignored.
inline QByteArray Bytes(const char *hex) { return QByteArray::fromHex(QByteArray(hex)); }

// A request as the engine sends it: 5 preambles, the bytes from the delimiter on and
// their XOR checksum.
inline QByteArray Request(const char *hexFromDelimiter)
{
    QByteArray b = Bytes(hexFromDelimiter);
    uint8_t sum = 0;
    for (char c : b)
        sum ^= uint8_t(c);
    b.append(char(sum));
    return QByteArray(5, char(0xFF)) + b;
}

// A field device's reply frame.
inline QByteArray ShortReply(uint8_t address, uint16_t command, const QByteArray &data, uint8_t responseCode = 0,
                             uint8_t status = 0)
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.ShortAddress = address;
    f.Command = command;
    f.ResponseCode = responseCode;
    f.DeviceStatus = status;
    f.Data = data;
    return BuildHARTFrame(f);
}

inline QByteArray LongReply(const THART_Laddress &address, uint16_t command, const QByteArray &data,
                            uint8_t responseCode = 0, uint8_t status = 0)
{
    THARTFrame f;
    f.Kind = THARTFrameKind::Reply;
    f.LongFrame = true;
    f.Laddress = address;
    f.Laddress.Bytes[0] &= 0x3F;
    f.Command = command;
    f.ResponseCode = responseCode;
    f.DeviceStatus = status;
    f.Data = data;
    return BuildHARTFrame(f);
}

// The data bytes of a request frame: none where no frame was built; a frame that does
// not parse fails the test.
inline QByteArray RequestData(const QByteArray &aFrame)
{
    if (aFrame.isEmpty())
        return {};
    THARTFrame f;
    EXPECT_EQ(ParseHARTFrame(aFrame, f), hferr_NONE);
    return f.Data;
}

// The data bytes of the engine's last request.
inline QByteArray RequestData(const THART_Generic &e) { return RequestData(e.GetOutgoingFrame()); }

// The command of the engine's last request: 0xFFFF where no frame was built, or what a
// refused builder left does not parse.
inline uint16_t RequestCommand(const THART_Generic &e)
{
    THARTFrame f;
    const QByteArray out = e.GetOutgoingFrame();
    if (out.isEmpty() || ParseHARTFrame(out, f) != hferr_NONE)
        return 0xFFFF;
    return f.Command;
}

// The engine's reply to its last long-frame request.
inline TComError ReplyLong(THART_Generic &e, uint16_t cmd, const QByteArray &data, uint8_t rc = 0)
{
    return e.Process(LongReply(e.FLaddress, cmd, data, rc));
}

// A request builder and the frame it must send.
struct TRequestCase
{
    const char *Name;
    TDevice Key;
    std::function<bool(THART_Generic &)> Build;
    QByteArray Expected;
};

// Each builder, on an engine of its device, builds its request without an error.
inline void ExpectRequestFrames(std::span<const TRequestCase> cases)
{
    for (const TRequestCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto e = EngineFor(c.Key);
        EXPECT_TRUE(c.Build(*e));
        EXPECT_EQ(e->GetOutgoingFrame(), c.Expected);
        EXPECT_TRUE(e->GetLastQueryErrorStr().isEmpty());
    }
}

// The program's end of the simulator's line, standing in for the transport engine:
// sends the engine's request and hands the reply to the engine's Process.
class TTestExchanger
{
public:
    explicit TTestExchanger(const QString &portName, int timeoutMs = 600) : FPort(portName), FTimeoutMs(timeoutMs) {}

    bool IsOpen() const { return FPort.IsOpen(); }

    // One exchange: cerr_TIMEDOUT when nothing came back in time; otherwise what the
    // engine's Process made of the bytes (a reply cut short is handed over as it is).
    // An empty request is not sent: cerr_WRONGCMD.
    TComError Exchange(THART_Generic &engine)
    {
        LastReply.clear();
        const QByteArray request = engine.GetOutgoingFrame();
        if (request.isEmpty())
            return cerr_WRONGCMD;
        FPort.DiscardInput(); // nothing late of an earlier exchange
        if (!FPort.Write(request))
            return cerr_TIMEDOUT;
        LastReply = FPort.ReadReply(FTimeoutMs);
        if (LastReply.isEmpty())
            return cerr_TIMEDOUT;
        return engine.Process(LastReply);
    }

    QByteArray LastReply;

private:
    hartsimtest::TTestPort FPort;
    int FTimeoutMs;
};

// The simulator with the two devices of a test and the program's end of its line.
class TSimLineTest : public ::testing::Test
{
protected:
    // Call from SetUp: starts the simulator with the devices and opens the line.
    void StartSim(const THartSimDevice &hart5, const THartSimDevice &hart7)
    {
        ASSERT_TRUE(FSim.Start()) << FSim.ErrorString().toStdString();
        FHart5 = FSim.AddDevice(hart5);
        FHart7 = FSim.AddDevice(hart7);
        FLine = std::make_unique<TTestExchanger>(FSim.PortName());
        ASSERT_TRUE(FLine->IsOpen());
    }
    void TearDown() override
    {
        FLine.reset();
        FSim.Stop();
    }

    std::function<TComError(THART_Generic &)> Exchange()
    {
        return [this](THART_Generic &e) { return FLine->Exchange(e); };
    }

    THartSimulator FSim;
    int FHart5 = -1;
    int FHart7 = -1;
    std::unique_ptr<TTestExchanger> FLine;
};

// A batch list as rows of (step kind, command, request data), each request item built
// once in list order without an exchange: "ctl" for a control or separator item, "none"
// for a request item that builds nothing, else the command and, after a blank, its
// request data in hex ("130 000001").
inline std::vector<std::string> BatchStepRows(THART_Generic &engine)
{
    std::vector<std::string> rows;
    for (const TBatchListItem &item : engine.BatchList()) {
        if (item.IsControlItem() || item.IsSeparatorItem()) {
            rows.emplace_back("ctl");
            continue;
        }
        THARTFrame f;
        if (!item.QueryFnc || !item.QueryFnc() || ParseHARTFrame(engine.GetOutgoingFrame(), f) != hferr_NONE) {
            rows.emplace_back("none");
            continue;
        }
        std::string row = std::to_string(f.Command);
        if (!f.Data.isEmpty())
            row += " " + f.Data.toHex().toStdString();
        rows.push_back(row);
    }
    return rows;
}

// The commands of a batch list's request items, in list order ("ctl" and "none" as
// BatchStepRows gives them).
inline std::vector<std::string> BatchCommands(THART_Generic &engine)
{
    std::vector<std::string> rows = BatchStepRows(engine);
    for (std::string &row : rows)
        row = row.substr(0, row.find(' '));
    return rows;
}

// What a walk of a batch list did.
struct TWalkResult
{
    std::vector<uint16_t> Sent;  // commands of the requests sent, in order
    std::vector<TComError> Results;
    bool Refused = false;        // a request item could not be built
    bool EndedByError() const { return Refused || (!Results.empty() && Results.back() != cerr_OK); }
};

// Walks an engine's batch list the way a network does, one exchange per request item:
// a separator is passed over (its function called), a control item moves on by its
// result (0 end, 1 next, 2 skip the next item, 3 past the next separator; anything else
// ends), an item with an index function is sent again until it answers 255, and a request
// item that builds true with an empty request has nothing to send: the walk moves on
// without an exchange. The walk ends at the end of the list or at the first failed
// exchange.
inline TWalkResult WalkBatch(THART_Generic &engine, const std::function<TComError(THART_Generic &)> &exchange)
{
    TWalkResult result;
    const TBatchList &list = engine.BatchList();
    const size_t n = list.size();
    constexpr size_t End = size_t(-1);
    auto next = [&](size_t i) { return i == End || i + 1 >= n ? End : i + 1; };
    auto jump = [&](size_t i) {
        for (size_t s = i + 1; s < n; ++s)
            if (list[s].IsSeparatorItem()) {
                list[s].SeparatorCFnc();
                return next(s);
            }
        return next(i);
    };
    size_t i = n > 0 ? 0 : End;
    while (i != End) {
        const TBatchListItem &item = list[i];
        if (item.IsSeparatorItem()) {
            item.SeparatorCFnc();
            i = next(i);
            continue;
        }
        if (item.IsControlItem()) {
            switch (item.ControlAndAnswerFnc()) {
            case hartbatch::bcNext: i = next(i); break;
            case hartbatch::bcSkipNext: i = next(next(i)); break;
            case hartbatch::bcJumpPastSeparator: i = jump(i); break;
            default: i = End; break;
            }
            continue;
        }
        if (!item.QueryFnc || !item.QueryFnc()) {
            result.Refused = true;
            return result;
        }
        if (engine.GetOutgoingFrame().isEmpty()) { // the step has nothing to send
            i = next(i);
            continue;
        }
        result.Sent.push_back(engine.FCmdTransmitted);
        const TComError r = exchange(engine);
        result.Results.push_back(r);
        if (r != cerr_OK)
            return result;
        if (item.IndexFnc && item.IndexFnc() != hartbatch::IndexDone)
            continue;
        i = next(i);
    }
    return result;
}

// The simulator playing a set-up file (a family's example) and the program's end of its
// line, for engine tests that walk their batches against it.
class TSimFileLineTest : public ::testing::Test
{
protected:
    // Call from SetUp.
    void StartSimFromFile(const QString &aFileName)
    {
        THartSimConfig config;
        QString error;
        ASSERT_TRUE(LoadHartSimConfig(aFileName, config, &error)) << error.toStdString();
        ApplyHartSimConfig(Sim, config);
        Sim.SetPaced(false);
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
        Line = std::make_unique<TTestExchanger>(Sim.PortName());
        ASSERT_TRUE(Line->IsOpen());
    }
    void TearDown() override
    {
        Line.reset();
        Sim.Stop();
    }
    TWalkResult Walk(THART_Generic &e)
    {
        return WalkBatch(e, [this](THART_Generic &g) { return Line->Exchange(g); });
    }
    // An engine of type T for the simulator's device at that index.
    template <class T> std::unique_ptr<T> EngineFor(int aIndex)
    {
        const THartSimDevice d = Sim.Device(aIndex);
        std::unique_ptr<T> e(NewObject<T>(nullptr));
        e->SetDeviceIDData(TDevice{true, d.PollingAddress, d.DeviceID, d.ManufacturerID, d.DeviceType, 1, 5});
        return e;
    }

    THartSimulator Sim;
    std::unique_ptr<TTestExchanger> Line;
};

} // namespace hartenginetest
