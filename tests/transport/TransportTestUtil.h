#pragma once

#include "../comm/ComEngineTestUtil.h"
#include "../hartsim/HartSimTestPort.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace transporttest {

// A pseudo-terminal pair: the program opens SlaveName, the peer works the master.
struct TPty
{
    int Master = -1;
    int Slave = -1; // kept open: the master never sees a hang-up between users
    QString SlaveName;

    TPty()
    {
        char name[128] = {};
        if (::openpty(&Master, &Slave, name, nullptr, nullptr) == 0) {
            termios tio{};
            tcgetattr(Slave, &tio);
            cfmakeraw(&tio);
            tcsetattr(Slave, TCSANOW, &tio);
            SlaveName = QString::fromLocal8Bit(name);
            const int flags = fcntl(Master, F_GETFL);
            fcntl(Master, F_SETFL, flags | O_NONBLOCK);
        }
    }
    ~TPty()
    {
        if (Master >= 0)
            ::close(Master);
        if (Slave >= 0)
            ::close(Slave);
    }
    TPty(const TPty &) = delete;
    TPty &operator=(const TPty &) = delete;

    bool Write(const QByteArray &bytes) { return ::write(Master, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    // Reads what comes within waitMs (up to 50 ms per poll).
    void ReadSome(QByteArray &got, int waitMs)
    {
        pollfd fd{Master, POLLIN, 0};
        if (::poll(&fd, 1, std::max(0, std::min(waitMs, 50))) <= 0)
            return;
        char buffer[512];
        const ssize_t n = ::read(Master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, int(n));
    }
};

// The Modbus CRC written out bit by bit, as a check of the program's one.
inline uint16_t ReferenceModbusCRC(const QByteArray &bytes)
{
    uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

inline QByteArray WithReferenceCRC(QByteArray frame)
{
    const uint16_t crc = ReferenceModbusCRC(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

// An RBT400 gateway on a pty: takes function 65 requests, hands the HART frame to
// the simulator's line and answers with the HART answer in function 65.
class TGatewayPeer
{
public:
    explicit TGatewayPeer(const QString &hartLine) : FHart(hartLine)
    {
        FThread = std::thread([this] { Run(); });
    }
    ~TGatewayPeer()
    {
        FStop = true;
        FThread.join();
    }

    QString PortName() const { return FPty.SlaveName; }
    // The requests as they came, whole.
    QList<QByteArray> Requests() const
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }
    // 0: answer normally; otherwise an exception with that code.
    std::atomic<int> ExceptionCode{0};
    std::atomic<bool> CorruptCRC{false};
    std::atomic<bool> Silent{false};
    std::atomic<int> Address{1};

private:
    void Run()
    {
        QByteArray input;
        while (!FStop) {
            FPty.ReadSome(input, 20);
            // address, 0x41, n, n bytes, CRC
            if (input.size() < 3 || input.size() < 5 + uint8_t(input.at(2)))
                continue;
            const int length = 5 + uint8_t(input.at(2));
            const QByteArray request = input.left(length);
            input.remove(0, length);
            {
                std::lock_guard lock(FMutex);
                FRequests << request;
            }
            if (Silent || WithReferenceCRC(request.left(length - 2)) != request)
                continue; // a gateway stays silent on a damaged frame
            Answer(request);
        }
    }
    void Answer(const QByteArray &request)
    {
        const auto address = char(Address.load());
        QByteArray reply;
        if (const int code = ExceptionCode.load()) {
            reply = WithReferenceCRC(QByteArray() + address + char(0xC1) + char(code));
        } else {
            const QByteArray hart = request.mid(3, uint8_t(request.at(2)));
            FHart.Write(hart);
            const QByteArray answer = FHart.ReadReply(2000);
            reply = WithReferenceCRC(QByteArray() + address + char(0x41) + char(answer.size()) + answer);
        }
        if (CorruptCRC)
            reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A);
        FPty.Write(reply);
    }

    TPty FPty;
    hartsimtest::TTestPort FHart;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    QList<QByteArray> FRequests;
    std::thread FThread;
};

} // namespace transporttest
