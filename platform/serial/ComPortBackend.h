#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// Line settings as the operating system sees them; TCustomComPort derives them
// from its baud, data-bit, parity, stop-bit and flow-control properties.
struct TComLineSettings
{
    enum TFlow { flowNone, flowHardware, flowSoftware };

    int32_t BaudRate = 9600;
    int32_t DataBits = 8;     // 5..8
    char Parity = 'N';        // 'N', 'O', 'E', 'M', 'S'
    int32_t StopBits = 10;    // tenths: 10, 15, 20
    TFlow Flow = flowNone;

    bool operator==(const TComLineSettings &) const = default;
    QString ToString() const; // "1200,8,O,1" plus ",hw" / ",sw" for flow control
};

// A fault the backend saw. Lost means the device is gone (unplugged, hung up):
// nothing more can be read or written until the port is opened again.
struct TComBackendError
{
    bool Lost = false;
    bool OnRead = true;  // else on write
    int64_t Code = 0;    // errno
    QString Text;        // system message
};

// What TCustomComPort needs of an operating-system serial port. The real one
// runs over QSerialPort; tests put a scripted fake in its place.
class TComPortBackend
{
public:
    virtual ~TComPortBackend() = default;

    // Opening answers false and fills the error on failure.
    virtual bool Open(const QString &portName, TComBackendError &error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual bool SetLineSettings(const TComLineSettings &settings) = 0;
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;

    // Hands the bytes to the driver: answers the count taken, -1 on failure
    // (LastError tells why).
    virtual int64_t Write(const char *data, int64_t count) = 0;
    // Waits until everything written has left the line, at most timeoutMs.
    virtual bool Drain(int timeoutMs) = 0;
    virtual int64_t Read(char *data, int64_t maxCount) = 0;
    virtual int64_t BytesAvailable() const = 0;
    // Bytes that came in and were not read yet: those Read hands out now and those the
    // operating system still holds while the event loop has not fetched them.
    virtual int64_t BytesArrived() const { return BytesAvailable(); }
    virtual int64_t BytesToWrite() const = 0;
    virtual bool Purge(bool input, bool output) = 0;

    virtual TComBackendError LastError() const = 0;

    // Notifications to the port; the backend calls them from the event loop of
    // the port's thread, never from inside one of the calls above.
    std::function<void()> OnReadyRead;
    std::function<void()> OnTxEmpty;
    std::function<void(const TComBackendError &)> OnError;
};
