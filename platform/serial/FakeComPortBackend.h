#pragma once

#include "ComPortBackend.h"

#include <QStringList>

#include <functional>

// Scripted stand-in for a serial port, for tests of what a pseudo-terminal
// cannot show (DTR, RTS, line settings). Every call the port makes is recorded
// in Trace as a line: "open <name>", "close", "line 1200,8,O,1", "dtr 1",
// "rts 0", "write <hex bytes>", "drain", "purge in out".
class TFakeComPortBackend final : public TComPortBackend
{
public:
    QStringList Trace;
    bool Dtr = false, Rts = false;
    bool OpenResult = true;         // false: Open fails with OpenError
    TComBackendError OpenError{false, true, 13, QStringLiteral("Permission denied")};
    int64_t WriteLimit = -1;        // >= 0: Write takes at most that many bytes
    bool WriteFails = false;        // Write answers -1 with WriteError
    TComBackendError WriteError{true, false, 5, QStringLiteral("Input/output error")};
    bool LineSettingsFail = false;
    bool ControlLinesFail = false;  // SetDTR/SetRTS answer false with ControlLinesError
    TComBackendError ControlLinesError{true, true, 5, QStringLiteral("Input/output error")};
    QByteArray Written;             // everything written, in order
    // Called with the bytes of each write that went out (a scripted peer answers from it;
    // it must not call Receive before Write has returned).
    std::function<void(const QByteArray &bytes)> OnWrite;
    QString PortName;

    // Bytes arrive from the line: buffered, then OnReadyRead.
    void Receive(const QByteArray &bytes);
    // Bytes arrive while the event loop is busy: the system holds them (BytesArrived
    // counts them, Read does not hand them out) until Fetch delivers them as Receive does.
    void Hold(const QByteArray &bytes);
    void Fetch();
    // The device disappears: OnError with a lost-port error.
    void Lose(int64_t code = 5, const QString &text = QStringLiteral("Input/output error"));

    bool Open(const QString &portName, TComBackendError &error) override;
    void Close() override;
    bool IsOpen() const override { return FOpen; }
    bool SetLineSettings(const TComLineSettings &settings) override;
    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;
    int64_t Write(const char *data, int64_t count) override;
    bool Drain(int timeoutMs) override;
    int64_t Read(char *data, int64_t maxCount) override;
    int64_t BytesAvailable() const override { return FRx.size(); }
    int64_t BytesArrived() const override { return FRx.size() + FHeld.size(); }
    int64_t BytesToWrite() const override { return 0; }
    bool Purge(bool input, bool output) override;
    TComBackendError LastError() const override { return FLastError; }

private:
    bool FOpen = false;
    QByteArray FRx;
    QByteArray FHeld; // with the system, not fetched yet
    TComBackendError FLastError;
};
