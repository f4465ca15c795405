#pragma once

#include "HARTEncoding.h"
#include "TestUtil.h"
#include "HARTFrame.h"
#include "HartSimulator.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>


namespace hartsimtest {

// The program's end of the line: the device side of the simulator's pty, opened
// raw, written and read with the frame layer.
class TTestPort
{
public:
    explicit TTestPort(const QString &path)
    {
        FFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (FFd >= 0) {
            termios tio{};
            tcgetattr(FFd, &tio);
            cfmakeraw(&tio);
            tcsetattr(FFd, TCSANOW, &tio);
        }
    }
    ~TTestPort()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TTestPort(const TTestPort &) = delete;
    TTestPort &operator=(const TTestPort &) = delete;

    bool IsOpen() const { return FFd >= 0; }

    bool Write(const QByteArray &bytes)
    {
        return ::write(FFd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Drops what came and was not read yet.
    void DiscardInput() { tcflush(FFd, TCIFLUSH); }

    // Bytes arriving within ms.
    QByteArray ReadFor(int ms)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            ReadSome(got, int(ms - t.elapsed()));
        return got;
    }

    // Reads until a whole reply frame came (its checksum right or not) or the time is
    // up; answers every byte read. FirstByteMs and LastByteMs tell when the first and
    // the last byte came, counted from the call.
    QByteArray ReadReply(int timeoutMs = 3000)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        FirstByteMs = LastByteMs = -1;
        while (t.elapsed() < timeoutMs) {
            const qsizetype before = got.size();
            ReadSome(got, int(timeoutMs - t.elapsed()));
            if (got.size() == before)
                continue;
            if (FirstByteMs < 0)
                FirstByteMs = t.nsecsElapsed() / 1.0e6;
            LastByteMs = t.nsecsElapsed() / 1.0e6;
            THARTFrame frame;
            int consumed = 0;
            const THART_FRAMERROR r = ParseHARTFrame(got, frame, &consumed);
            if ((r == hferr_NONE || r == hferr_CRC) && consumed > 0)
                break;
        }
        return got;
    }
    double FirstByteMs = -1;
    double LastByteMs = -1;

    // Sends a request and waits for its reply.
    QByteArray Transact(const THARTFrame &request, int timeoutMs = 3000)
    {
        Write(BuildHARTFrame(request));
        return ReadReply(timeoutMs);
    }

private:
    void ReadSome(QByteArray &got, int waitMs)
    {
        pollfd fd{FFd, POLLIN, 0};
        if (::poll(&fd, 1, std::max(0, std::min(waitMs, 50))) <= 0)
            return;
        char buffer[256];
        const ssize_t n = ::read(FFd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, int(n));
    }

    int FFd = -1;
};

inline THARTFrame ShortRequest(uint8_t address, uint16_t command, QByteArray data = {})
{
    THARTFrame f;
    f.ShortAddress = address;
    f.Command = command;
    f.Data = std::move(data);
    return f;
}

inline THARTFrame LongRequest(const THART_Laddress &address, uint16_t command, QByteArray data = {})
{
    THARTFrame f = ShortRequest(0, command, std::move(data));
    f.LongFrame = true;
    f.Laddress = address;
    return f;
}

// The reply frame in the bytes; Kind stays Request (and the test fails) when there is none.
inline THARTFrame ParseReply(const QByteArray &bytes, THART_FRAMERROR *error = nullptr)
{
    THARTFrame f;
    const THART_FRAMERROR r = ParseHARTFrame(bytes, f);
    if (error)
        *error = r;
    return f;
}

inline QByteArray FloatBytes(float v)
{
    uint8_t b[4];
    WriteFloat(b, v);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

inline const uint8_t *U8(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

} // namespace hartsimtest
