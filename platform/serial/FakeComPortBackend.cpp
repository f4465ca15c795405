/*
 * Plays a serial port in memory for tests. Received bytes reach FRx directly through Receive, or
 * wait in FHeld after Hold until Fetch passes them on; Read takes them from the front of FRx.
 * Commands from the port leave a line in Trace in call order, and preset results make them fail on
 * demand.
 */
#include "FakeComPortBackend.h"

#include <algorithm>
#include <cstring>

void TFakeComPortBackend::Receive(const QByteArray &bytes)
{
    if (!FOpen)
        return;
    FRx += bytes;
    if (OnReadyRead)
        OnReadyRead();
}

void TFakeComPortBackend::Hold(const QByteArray &bytes)
{
    if (FOpen)
        FHeld += bytes;
}

void TFakeComPortBackend::Fetch()
{
    // Copied and cleared first, because Receive runs the port's handler, which may hold new bytes.
    const QByteArray bytes = FHeld;
    FHeld.clear();
    if (!bytes.isEmpty())
        Receive(bytes);
}

void TFakeComPortBackend::Lose(int64_t code, const QString &text)
{
    if (!FOpen || !OnError)
        return;
    // Reports a loss seen while reading. The fake stays open until the port reacts by calling
    // Close.
    OnError(TComBackendError{true, true, code, text});
}

bool TFakeComPortBackend::Open(const QString &portName, TComBackendError &error)
{
    Trace << QStringLiteral("open ") + portName;
    if (!OpenResult) {
        error = OpenError;
        FLastError = OpenError;
        return false;
    }
    PortName = portName;
    FOpen = true;
    FRx.clear();
    FHeld.clear();
    return true;
}

void TFakeComPortBackend::Close()
{
    Trace << QStringLiteral("close");
    FOpen = false;
    FRx.clear();
    FHeld.clear();
}

bool TFakeComPortBackend::SetLineSettings(const TComLineSettings &settings)
{
    // Traced before the failure check, so refused attempts show up too.
    Trace << QStringLiteral("line ") + settings.ToString();
    if (LineSettingsFail) {
        FLastError = TComBackendError{false, true, 22, QStringLiteral("Invalid argument")};
        return false;
    }
    return FOpen;
}

bool TFakeComPortBackend::SetDTR(bool on)
{
    Trace << QStringLiteral("dtr %1").arg(on ? 1 : 0);
    if (ControlLinesFail) {
        FLastError = ControlLinesError;
        return false;
    }
    Dtr = on;
    return FOpen;
}

bool TFakeComPortBackend::SetRTS(bool on)
{
    Trace << QStringLiteral("rts %1").arg(on ? 1 : 0);
    if (ControlLinesFail) {
        FLastError = ControlLinesError;
        return false;
    }
    Rts = on;
    return FOpen;
}

int64_t TFakeComPortBackend::Write(const char *data, int64_t count)
{
    const QByteArray bytes(data, qsizetype(count));
    Trace << QStringLiteral("write ") + QString::fromLatin1(bytes.toHex(' '));
    if (WriteFails || !FOpen) {
        FLastError = WriteError;
        return -1;
    }
    // A negative WriteLimit means no limit. With a limit of 3, a 5-byte write records and returns
    // 3, while Trace shows all 5.
    const int64_t n = WriteLimit >= 0 ? std::min(count, WriteLimit) : count;
    Written += bytes.left(qsizetype(n));
    if (OnWrite)
        OnWrite(bytes.left(qsizetype(n)));
    return n;
}

bool TFakeComPortBackend::Drain(int)
{
    Trace << QStringLiteral("drain");
    return FOpen;
}

int64_t TFakeComPortBackend::Read(char *data, int64_t maxCount)
{
    // Never more than is buffered; an empty buffer gives 0.
    const int64_t n = std::min<int64_t>(maxCount, FRx.size());
    std::memcpy(data, FRx.constData(), size_t(n));
    FRx.remove(0, qsizetype(n));
    return n;
}

bool TFakeComPortBackend::Purge(bool input, bool output)
{
    Trace << QStringLiteral("purge%1%2").arg(input ? QStringLiteral(" in") : QString(),
                                            output ? QStringLiteral(" out") : QString());
    // Only input has a buffer to clear; Written keeps its record of sent bytes.
    if (input) {
        FRx.clear();
        FHeld.clear();
    }
    return FOpen;
}
