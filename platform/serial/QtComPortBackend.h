#pragma once

#include "ComPortBackend.h"

#include <QSerialPort>

// The operating-system port: QSerialPort for the line, termios for what it
// does not offer (waiting until the output has left the line).
class TQtComPortBackend final : public TComPortBackend
{
public:
    TQtComPortBackend();
    ~TQtComPortBackend() override;

    bool Open(const QString &portName, TComBackendError &error) override;
    void Close() override;
    bool IsOpen() const override { return FPort.isOpen(); }

    bool SetLineSettings(const TComLineSettings &settings) override;
    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;

    int64_t Write(const char *data, int64_t count) override;
    bool Drain(int timeoutMs) override;
    int64_t Read(char *data, int64_t maxCount) override;
    int64_t BytesAvailable() const override { return FPort.isOpen() ? FPort.bytesAvailable() : 0; }
    int64_t BytesArrived() const override;
    int64_t BytesToWrite() const override;
    bool Purge(bool input, bool output) override;

    TComBackendError LastError() const override { return FLastError; }

private:
    // Errors inside a call go to FLastError for the caller; errors that come up
    // from the event loop are handed on to OnError once the loop is back.
    class TSyncCall;
    void PortError(QSerialPort::SerialPortError code);
    TComBackendError MakeError(QSerialPort::SerialPortError code, int savedErrno) const;
    void Fail(QSerialPort::SerialPortError fallback);
    bool ReadErrorOnAWorkingLine();

    QSerialPort FPort;
    int FSyncDepth = 0;
    bool FSyncFailed = false;
    bool FReportQueued = false;
    int FUnreadTurns = 0;       // failed reads in a row with bytes waiting
    bool FNoModemLines = false; // a pseudo-terminal has no DTR or RTS
    uint32_t FSession = 0;      // bumped on open and close: queued reports of an old session are dropped
    TComBackendError FLastError;
};
