#pragma once

#include "DeviceEventSource.h"

#include <QObject>
#include <functional>
#include <memory>

using TDeviceNotifyEvent = std::function<void(QObject *Sender, const QString &DeviceName)>;
using TDevicePortNotifyEvent = std::function<void(QObject *Sender, const QString &PortName)>;

// The device class of serial ports: the udev subsystem of ttys.
inline const QString DEVICE_INTERFACE_COMPORT = QStringLiteral("tty");

// Turns device arrival and removal into callbacks on the thread that created the
// notifier: a device of the watched class with its sysfs path (OnDeviceArrive,
// OnDeviceRemove), and a serial port with its tty name, "ttyUSB0" (OnDevicePortArrive,
// OnDevicePortRemove). Other device events call nothing. A port that this program takes
// away from its driver for a moment (an FTDI chip operation) is not reported.
class TDeviceNotifier : public QObject
{
    Q_OBJECT
public:
    // aDeviceInterfaceClass: a udev subsystem ("tty", "usb"); for "usb" whole devices
    // are reported, not their interfaces. The system's udev monitor is the source.
    explicit TDeviceNotifier(const QString &aDeviceInterfaceClass, QObject *parent = nullptr);
    // Tests: a source of their own.
    TDeviceNotifier(const QString &aDeviceInterfaceClass, std::unique_ptr<TDeviceEventSource> aSource,
                    QObject *parent = nullptr);
    ~TDeviceNotifier() override;

    // The watch is registered with the system (false: no events will come).
    bool Registered() const { return FNotificationHandle; }
    const QString &DeviceInterfaceClass() const { return FDeviceInterfaceClass; }

    TDeviceNotifyEvent OnDeviceArrive() const { return FOnDeviceArrive; }
    void SetOnDeviceArrive(TDeviceNotifyEvent Value) { FOnDeviceArrive = std::move(Value); }
    TDeviceNotifyEvent OnDeviceRemove() const { return FOnDeviceRemove; }
    void SetOnDeviceRemove(TDeviceNotifyEvent Value) { FOnDeviceRemove = std::move(Value); }
    TDevicePortNotifyEvent OnDevicePortArrive() const { return FOnDevicePortArrive; }
    void SetOnDevicePortArrive(TDevicePortNotifyEvent Value) { FOnDevicePortArrive = std::move(Value); }
    TDevicePortNotifyEvent OnDevicePortRemove() const { return FOnDevicePortRemove; }
    void SetOnDevicePortRemove(TDevicePortNotifyEvent Value) { FOnDevicePortRemove = std::move(Value); }

    // One event from the source: the callbacks it calls, errors in them swallowed.
    void DeviceEvent(const TDeviceEvent &aEvent);

private:
    QString FDeviceInterfaceClass;
    std::unique_ptr<TDeviceEventSource> FRecipient;
    bool FNotificationHandle = false;
    TDeviceNotifyEvent FOnDeviceArrive;
    TDeviceNotifyEvent FOnDeviceRemove;
    TDevicePortNotifyEvent FOnDevicePortArrive;
    TDevicePortNotifyEvent FOnDevicePortRemove;
};
