#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <mutex>

// A remote Bluetooth device the stack knows (paired or seen before).
struct TBluetoothDeviceEntry
{
    QString Address; // "00:1A:7D:DA:71:13"
    QString Name;    // the name the device announces; its alias when it announced none
    bool Paired = false;

    bool operator==(const TBluetoothDeviceEntry &) const = default;
};

// A Bluetooth serial port (an RFCOMM tty) and the remote device it is bound to.
struct TBluetoothSerialPortEntry
{
    QString PortName; // as the serial port enumeration names it: "rfcomm0"
    QString Address;  // the remote device's address

    bool operator==(const TBluetoothSerialPortEntry &) const = default;
};

// What the port list needs of the Bluetooth stack to find the serial ports of Bluetooth
// modems: the devices it knows, with name and pairing state, and the serial ports bound
// to them. Called from the list's build, which may run on a worker thread.
class TBluetoothEnumerator
{
public:
    virtual ~TBluetoothEnumerator() = default;
    // False when the stack cannot be asked (aDevices is then left empty).
    virtual bool ListDevices(QList<TBluetoothDeviceEntry> &aDevices) = 0;
    // False when the ports cannot be listed (aPorts is then left empty).
    virtual bool ListSerialPorts(QList<TBluetoothSerialPortEntry> &aPorts) = 0;
};

// The system's: the devices from BlueZ over the system D-Bus (its object manager), the
// RFCOMM ttys from sysfs (<root>/class/tty/rfcomm*/address, the remote address the
// kernel bound the tty to).
class TSystemBluetoothEnumerator final : public TBluetoothEnumerator
{
public:
    explicit TSystemBluetoothEnumerator(const QString &aSysfsRoot = QStringLiteral("/sys"));

    bool ListDevices(QList<TBluetoothDeviceEntry> &aDevices) override;
    bool ListSerialPorts(QList<TBluetoothSerialPortEntry> &aPorts) override;

    // How long BlueZ may take to answer.
    static constexpr int DBusTimeoutMs = 3000;

private:
    QString FSysfsRoot;
};

// Scripted devices and ports for tests; may be changed between builds from any thread.
class TFakeBluetoothEnumerator final : public TBluetoothEnumerator
{
public:
    void SetDevices(const QList<TBluetoothDeviceEntry> &aDevices);
    void SetSerialPorts(const QList<TBluetoothSerialPortEntry> &aPorts);
    // What ListDevices and ListSerialPorts answer (true by default).
    void SetResult(bool aDevicesResult, bool aPortsResult);

    bool ListDevices(QList<TBluetoothDeviceEntry> &aDevices) override;
    bool ListSerialPorts(QList<TBluetoothSerialPortEntry> &aPorts) override;

private:
    mutable std::mutex FLock;
    QList<TBluetoothDeviceEntry> FDevices;
    QList<TBluetoothSerialPortEntry> FPorts;
    bool FDevicesResult = true;
    bool FPortsResult = true;
};

// "00:1A:7D:DA:71:13" (either letter case) into the 48-bit value 0x001A7DDA7113; false
// for any other text.
bool ParseBdAddr(const QString &aText, uint64_t &aBdAddr);
// The address as text: from the most significant of its eight bytes down, leading zero
// bytes skipped, every byte from the first non-zero one on as two upper-case hex digits
// (0x001A7DDA7113 gives "1A7DDA7113"; 0 gives an empty text).
QString BdAddrToHex(uint64_t aBdAddr);
