#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>

// One serial port of the computer: its name ("ttyUSB0", or a path for ports the system
// does not list) and its device name, the kernel's tty driver name ("serial" for the
// computer's own UARTs, "usbserial", "acm", "rfcomm" for Bluetooth serial ports).
struct TSerialPortEntry
{
    QString PortName;
    QString DeviceName;
    // The recognition-table row the port stands for (an additional port that names
    // one); -1 for a plain serial port.
    int32_t KnownModemRow = -1;

    bool operator==(const TSerialPortEntry &) const = default;
};

// Lists the serial ports for the port list. Called from the list's build, which may run
// on a worker thread.
class TSerialPortEnumerator
{
public:
    virtual ~TSerialPortEnumerator() = default;
    // False when the ports cannot be listed at all (aPorts is then left empty).
    virtual bool Enumerate(QList<TSerialPortEntry> &aPorts) = 0;
};

// The system's ports: the built-in UARTs that really exist (/dev/ttyS*), USB serial
// converters (/dev/ttyUSB*, /dev/ttyACM*) and Bluetooth serial ports (/dev/rfcomm*),
// plus the ports the user names in the settings (value "AdditionalPorts" of the key
// AdditionalPortsKey, entries separated by ";"), such as a pseudo-terminal of a simulator.
// An entry is a path, or "path|row" where row names the recognition-table row the port
// stands for by its pattern ("/tmp/verimo-loggersim|KUL703-9"); an unknown row leaves
// a plain serial port. A named port is listed while its path exists.
class TSystemSerialPortEnumerator final : public TSerialPortEnumerator
{
public:
    static const QString AdditionalPortsKey;
    static const QString AdditionalPortsValue;

    bool Enumerate(QList<TSerialPortEntry> &aPorts) override;

    // The device name of a port of the four families above; empty for any other name.
    static QString DeviceNameOf(const QString &aPortName);
    // The port name of a path: "/dev/ttyS4" gives "ttyS4"; deeper paths ("/dev/pts/3")
    // stay whole.
    static QString PortNameOfPath(const QString &aPath);
    // The entries of the setting, blanks trimmed, empty ones dropped.
    static QStringList AdditionalPorts();
    // An entry's path and its row name (empty without one), blanks trimmed.
    static QString AdditionalPortPath(const QString &aEntry);
    static QString AdditionalPortRowName(const QString &aEntry);
    // Adds aPath (with aRowName, when given, as "path|row") to the setting unless an
    // entry of aPath is there; another program's change made meanwhile is kept. False
    // when the setting cannot be written.
    static bool RegisterAdditionalPort(const QString &aPath, const QString &aRowName = QString());
    // Takes every entry of aPath out of the setting, the value itself when none is
    // left. False when the setting cannot be written.
    static bool UnregisterAdditionalPort(const QString &aPath);
};

// Scripted ports for tests; may be changed between builds from any thread.
class TFakeSerialPortEnumerator final : public TSerialPortEnumerator
{
public:
    void SetPorts(const QList<TSerialPortEntry> &aPorts);
    void SetResult(bool aResult);
    int32_t EnumerateCount() const;

    bool Enumerate(QList<TSerialPortEntry> &aPorts) override;

private:
    mutable std::mutex FLock;
    QList<TSerialPortEntry> FPorts;
    bool FResult = true;
    int32_t FEnumerateCount = 0;
};
