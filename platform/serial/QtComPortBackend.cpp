#include "QtComPortBackend.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

// Marks a call made by the port: errors QSerialPort raises meanwhile belong to
// that call's result, not to OnError.
class TQtComPortBackend::TSyncCall
{
public:
    explicit TSyncCall(TQtComPortBackend &b) : FB(b)
    {
        if (FB.FSyncDepth++ == 0) {
            FB.FSyncFailed = false;
            FB.FLastError = TComBackendError();
        }
    }
    ~TSyncCall() { --FB.FSyncDepth; }

private:
    TQtComPortBackend &FB;
};

TQtComPortBackend::TQtComPortBackend()
{
    QObject::connect(&FPort, &QSerialPort::readyRead, &FPort, [this] {
        FUnreadTurns = 0;
        if (OnReadyRead)
            OnReadyRead();
    });
    // bytesWritten may come from inside flush(); the notification waits for the loop.
    QObject::connect(&FPort, &QSerialPort::bytesWritten, &FPort, [this] {
        if (FPort.bytesToWrite() != 0)
            return;
        QMetaObject::invokeMethod(&FPort, [this, session = FSession] {
            if (session == FSession && FPort.isOpen() && FPort.bytesToWrite() == 0 && OnTxEmpty)
                OnTxEmpty();
        }, Qt::QueuedConnection);
    });
    QObject::connect(&FPort, &QSerialPort::errorOccurred, &FPort,
                     [this](QSerialPort::SerialPortError code) { PortError(code); });
}

TQtComPortBackend::~TQtComPortBackend()
{
    QObject::disconnect(&FPort, nullptr, nullptr, nullptr);
    if (FPort.isOpen())
        FPort.close();
}

TComBackendError TQtComPortBackend::MakeError(QSerialPort::SerialPortError code, int savedErrno) const
{
    TComBackendError e;
    e.Lost = code == QSerialPort::ResourceError;
    e.OnRead = code != QSerialPort::WriteError;
    e.Text = FPort.errorString();
    if (savedErrno != 0)
        e.Code = savedErrno;
    else if (code == QSerialPort::ResourceError || code == QSerialPort::ReadError
             || code == QSerialPort::WriteError)
        e.Code = EIO;
    else if (code == QSerialPort::DeviceNotFoundError)
        e.Code = ENOENT;
    else if (code == QSerialPort::PermissionError)
        e.Code = EACCES;
    else if (code == QSerialPort::UnsupportedOperationError)
        e.Code = EINVAL;
    else
        e.Code = int(code);
    return e;
}

void TQtComPortBackend::PortError(QSerialPort::SerialPortError code)
{
    const int savedErrno = errno;
    if (code == QSerialPort::NoError || code == QSerialPort::TimeoutError)
        return;
    if (FSyncDepth > 0) {
        if (!FSyncFailed) {
            FSyncFailed = true;
            FLastError = MakeError(code, savedErrno);
        }
        return;
    }
    if (code != QSerialPort::ReadError && code != QSerialPort::WriteError
        && code != QSerialPort::ResourceError)
        return;
    // Input emptied between the event loop's notice and QSerialPort's read (a resend
    // purging a late answer) leaves that read with nothing, which QSerialPort calls a
    // read error: the line is still there and keeps being read.
    if (code != QSerialPort::WriteError && ReadErrorOnAWorkingLine()) {
        FPort.clearError();
        // Judged by a stale errno, the empty read may have stopped QSerialPort's reading:
        // setting the buffer size starts it again.
        FPort.setReadBufferSize(FPort.readBufferSize());
        return;
    }
    // An I/O error outside our own calls means the line is gone: an unplugged
    // adapter gives ResourceError, a hung-up line (the far end of a
    // pseudo-terminal closed) gives ReadError again on every loop turn.
    if (FReportQueued)
        return;
    FReportQueued = true;
    TComBackendError error = MakeError(code, 0);
    error.Lost = true;
    pollfd p{int(FPort.handle()), POLLIN, 0};
    if (code == QSerialPort::ResourceError
        || (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))) {
        error.Code = EIO;
        error.Text = QString::fromLocal8Bit(::strerror(EIO));
    }
    // Not from inside QSerialPort's own notification: the port closes itself.
    QMetaObject::invokeMethod(&FPort, [this, error, session = FSession] {
        if (session != FSession)
            return;
        FReportQueued = false;
        if (FPort.isOpen() && OnError)
            OnError(error);
    }, Qt::QueuedConnection);
}

// A line that hangs up, or a device that goes away, shows on poll or fails the
// ioctl. A read that fails while bytes wait is a fault too once a few turns in a
// row have not read them.
bool TQtComPortBackend::ReadErrorOnAWorkingLine()
{
    if (!FPort.isOpen())
        return false;
    const int fd = int(FPort.handle());
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return false;
    int held = 0;
    if (::ioctl(fd, FIONREAD, &held) != 0)
        return false;
    return held <= 0 || ++FUnreadTurns <= 3;
}

void TQtComPortBackend::Fail(QSerialPort::SerialPortError fallback)
{
    if (!FSyncFailed) {
        FSyncFailed = true;
        FLastError = MakeError(FPort.error() != QSerialPort::NoError ? FPort.error() : fallback, 0);
    }
}

bool TQtComPortBackend::Open(const QString &portName, TComBackendError &error)
{
    TSyncCall call(*this);
    if (FPort.isOpen())
        FPort.close();
    FPort.clearError();
    FPort.setPortName(portName);
    if (!FPort.open(QIODevice::ReadWrite)) {
        Fail(QSerialPort::OpenError);
        error = FLastError;
        return false;
    }
    FReportQueued = false;
    FUnreadTurns = 0;
    ++FSession;
    int bits = 0;
    FNoModemLines = ::ioctl(int(FPort.handle()), TIOCMGET, &bits) != 0
                    && (errno == ENOTTY || errno == EINVAL);
    return true;
}

void TQtComPortBackend::Close()
{
    if (FPort.isOpen())
        FPort.close();
    FPort.clearError();
    FReportQueued = false;
    ++FSession;
}

bool TQtComPortBackend::SetLineSettings(const TComLineSettings &s)
{
    TSyncCall call(*this);
    if (!FPort.isOpen()) {
        Fail(QSerialPort::NotOpenError);
        return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (s.Parity) {
    case 'O': parity = QSerialPort::OddParity; break;
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    const QSerialPort::StopBits stop = s.StopBits == 20   ? QSerialPort::TwoStop
                                       : s.StopBits == 15 ? QSerialPort::OneAndHalfStop
                                                          : QSerialPort::OneStop;
    const QSerialPort::FlowControl flow = s.Flow == TComLineSettings::flowHardware
                                              ? QSerialPort::HardwareControl
                                          : s.Flow == TComLineSettings::flowSoftware
                                              ? QSerialPort::SoftwareControl
                                              : QSerialPort::NoFlowControl;
    const bool ok = s.BaudRate > 0 && s.DataBits >= 5 && s.DataBits <= 8
                    && FPort.setBaudRate(s.BaudRate)
                    && FPort.setDataBits(QSerialPort::DataBits(s.DataBits))
                    && FPort.setParity(parity) && FPort.setStopBits(stop)
                    && FPort.setFlowControl(flow);
    if (!ok)
        Fail(QSerialPort::UnsupportedOperationError);
    return ok && !FSyncFailed;
}

bool TQtComPortBackend::SetDTR(bool on)
{
    TSyncCall call(*this);
    if (FNoModemLines)
        return FPort.isOpen();
    const bool ok = FPort.setDataTerminalReady(on);
    if (!ok)
        Fail(QSerialPort::UnsupportedOperationError);
    return ok;
}

bool TQtComPortBackend::SetRTS(bool on)
{
    TSyncCall call(*this);
    if (FNoModemLines)
        return FPort.isOpen();
    const bool ok = FPort.setRequestToSend(on);
    if (!ok)
        Fail(QSerialPort::UnsupportedOperationError);
    return ok;
}

int64_t TQtComPortBackend::Write(const char *data, int64_t count)
{
    TSyncCall call(*this);
    const qint64 n = FPort.write(data, count);
    if (n < 0) {
        Fail(QSerialPort::WriteError);
        FLastError.OnRead = false;
        return -1;
    }
    FPort.flush(); // hand the bytes to the driver now, not on the next loop turn
    if (FSyncFailed) {
        FLastError.OnRead = false;
        return -1;
    }
    return n;
}

// Waits without running the event loop: nothing the port reports may happen
// in the middle of a write.
bool TQtComPortBackend::Drain(int timeoutMs)
{
    TSyncCall call(*this);
    if (!FPort.isOpen())
        return false;
    const int fd = int(FPort.handle());
    QDeadlineTimer deadline(timeoutMs);
    // Whatever QSerialPort still holds goes to the driver first.
    while (FPort.bytesToWrite() > 0) {
        FPort.flush();
        if (FSyncFailed)
            return false;
        if (FPort.bytesToWrite() == 0)
            break;
        if (deadline.hasExpired())
            return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 10)));
    }
    // The driver's queue, checked in small steps so a stalled line cannot hold
    // us past the deadline; tcdrain then waits for the last characters.
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
            break;
        if (deadline.hasExpired()) {
            ::tcflush(fd, TCOFLUSH);
            return false;
        }
        QThread::usleep(500);
    }
    int rc;
    do
        rc = ::tcdrain(fd);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

int64_t TQtComPortBackend::Read(char *data, int64_t maxCount)
{
    return FPort.isOpen() ? FPort.read(data, maxCount) : -1;
}

// QSerialPort fetches from the driver only when the event loop runs; a busy loop
// leaves bytes with the system that bytesAvailable does not count.
int64_t TQtComPortBackend::BytesArrived() const
{
    if (!FPort.isOpen())
        return 0;
    int held = 0;
    if (::ioctl(int(FPort.handle()), FIONREAD, &held) != 0 || held < 0)
        held = 0;
    return FPort.bytesAvailable() + held;
}

int64_t TQtComPortBackend::BytesToWrite() const
{
    if (!FPort.isOpen())
        return 0;
    int queued = 0;
    if (::ioctl(int(FPort.handle()), TIOCOUTQ, &queued) != 0 || queued < 0)
        queued = 0;
    return FPort.bytesToWrite() + queued;
}

bool TQtComPortBackend::Purge(bool input, bool output)
{
    TSyncCall call(*this);
    QSerialPort::Directions dirs;
    if (input)
        dirs |= QSerialPort::Input;
    if (output)
        dirs |= QSerialPort::Output;
    const bool ok = FPort.clear(dirs);
    if (!ok)
        Fail(QSerialPort::UnknownError);
    return ok && !FSyncFailed;
}
