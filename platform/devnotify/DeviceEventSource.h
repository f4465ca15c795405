#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// One device event as the system reports it.
struct TDeviceEvent
{
    enum TAction { daAdd, daRemove, daOther }; // other: change, bind, unbind, move ...

    TAction Action = daOther;
    QString Subsystem; // "tty", "usb"
    QString DevType;   // "usb_device", "usb_interface"; empty for ttys
    QString SysName;   // "ttyUSB0", "1-1.2"
    QString SysPath;   // "/sys/devices/.../ttyUSB0"
    QString DevNode;   // "/dev/ttyUSB0"; empty when the device has no node
};

// A watch on device arrival and removal. Events reach OnEvent on the thread the source
// lives in, from its event loop.
class TDeviceEventSource : public QObject
{
    Q_OBJECT
public:
    explicit TDeviceEventSource(QObject *parent = nullptr) : QObject(parent) {}
    ~TDeviceEventSource() override = default;

    // Starts watching the devices of these subsystems. False when the system gives no
    // device events; the source then stays silent.
    virtual bool Start(const QStringList &aSubsystems) = 0;
    virtual bool Started() const = 0;

    std::function<void(const TDeviceEvent &)> OnEvent;
};
