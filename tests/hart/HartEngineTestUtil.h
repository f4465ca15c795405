#pragma once

#include "HARTFrame.h"
#include "HARTGeneric.h"
#include "Persistent.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <ostream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << b.toHex(' ').toUpper().toStdString(); }

namespace hartenginetest {

inline std::unique_ptr<THART_Generic> NewEngine()
{
    return std::unique_ptr<THART_Generic>(NewObject<THART_Generic>(nullptr));
}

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

// The program's end of the simulator's line, standing in for the transport engine:
// sends the engine's request and hands the reply to the engine's Process.
class TTestExchanger
{
public:
    explicit TTestExchanger(const QString &portName, int timeoutMs = 600) : FTimeoutMs(timeoutMs)
    {
        FFd = ::open(portName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (FFd >= 0) {
            termios tio{};
            tcgetattr(FFd, &tio);
            cfmakeraw(&tio);
            tcsetattr(FFd, TCSANOW, &tio);
        }
    }
    ~TTestExchanger()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TTestExchanger(const TTestExchanger &) = delete;
    TTestExchanger &operator=(const TTestExchanger &) = delete;

    bool IsOpen() const { return FFd >= 0; }

    // One exchange: cerr_TIMEDOUT when nothing came back in time; otherwise what the
    // engine's Process made of the bytes (a reply cut short is handed over as it is).
    // An empty request is not sent: cerr_WRONGCMD.
    TComError Exchange(THART_Generic &engine)
    {
        LastReply.clear();
        const QByteArray request = engine.GetOutgoingFrame();
        if (request.isEmpty())
            return cerr_WRONGCMD;
        tcflush(FFd, TCIFLUSH); // nothing late of an earlier exchange
        if (::write(FFd, request.constData(), size_t(request.size())) != request.size())
            return cerr_TIMEDOUT;
        LastReply = ReadReply();
        if (LastReply.isEmpty())
            return cerr_TIMEDOUT;
        return engine.Process(LastReply);
    }

    QByteArray LastReply;

private:
    QByteArray ReadReply()
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < FTimeoutMs) {
            pollfd fd{FFd, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(FFd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            got.append(buffer, int(n));
            THARTFrame frame;
            int consumed = 0;
            const THART_FRAMERROR r = ParseHARTFrame(got, frame, &consumed);
            if ((r == hferr_NONE || r == hferr_CRC) && consumed > 0)
                break;
        }
        return got;
    }

    int FFd = -1;
    int FTimeoutMs;
};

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
// ends), an item with an index function is sent again until it answers 255. The walk
// ends at the end of the list or at the first failed exchange.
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

} // namespace hartenginetest
