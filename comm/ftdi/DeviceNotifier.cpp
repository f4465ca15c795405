/*
 * Filters raw device events from a source and passes arrivals and removals on to the handlers set
 * by the owner. The constructor connects DeviceEvent to the source and starts the watch;
 * DeviceEvent then drops unwanted actions, ttys without a node and ports held by TDevicePortHold
 * before it picks the handlers.
 */
#include "DeviceNotifier.h"

#include "DevicePortHold.h"
#include "UdevDeviceEventSource.h"

#include <QPointer>
#include <QtDebug>
#include <exception>

namespace {

const QString TtySubsystem = QStringLiteral("tty");
const QString UsbSubsystem = QStringLiteral("usb");

} // namespace

TDeviceNotifier::TDeviceNotifier(const QString &aDeviceInterfaceClass, QObject *parent)
    : TDeviceNotifier(aDeviceInterfaceClass, std::make_unique<TUdevDeviceEventSource>(), parent)
{
}

TDeviceNotifier::TDeviceNotifier(const QString &aDeviceInterfaceClass, std::unique_ptr<TDeviceEventSource> aSource,
                                 QObject *parent)
    : QObject(parent), FDeviceInterfaceClass(aDeviceInterfaceClass), FRecipient(std::move(aSource))
{
    if (!FRecipient)
        return;
    // Connected before Start, so that an event delivered while the watch starts already finds its
    // receiver.
    FRecipient->OnEvent = [this](const TDeviceEvent &aEvent) { DeviceEvent(aEvent); };
    // Ttys are watched for any class, as the port handlers depend on them: "usb" gives tty and
    // usb, "tty" gives tty alone.
    QStringList subsystems{TtySubsystem};
    if (!FDeviceInterfaceClass.isEmpty() && FDeviceInterfaceClass != TtySubsystem)
        subsystems << FDeviceInterfaceClass;
    FNotificationHandle = FRecipient->Start(subsystems);
    if (!FNotificationHandle)
        qWarning("Device arrival and removal will not be seen: the device watch could not start");
}

TDeviceNotifier::~TDeviceNotifier()
{
    // The callback captures this, and the handler members are destroyed before the source, so it
    // is cut off first.
    if (FRecipient)
        FRecipient->OnEvent = nullptr;
}

void TDeviceNotifier::DeviceEvent(const TDeviceEvent &aEvent)
{
    if (aEvent.Action != TDeviceEvent::daAdd && aEvent.Action != TDeviceEvent::daRemove)
        return;
    // A tty without a device node cannot be opened: no port.
    const bool port = aEvent.Subsystem == TtySubsystem;
    if (port && aEvent.DevNode.isEmpty())
        return;
    const bool arrival = aEvent.Action == TDeviceEvent::daAdd;
    // A held port's event ends here, before both the device and the port handler.
    if (port && TDevicePortHold::TakeEvent(aEvent.SysName, arrival))
        return;
    const bool device = aEvent.Subsystem == FDeviceInterfaceClass
                        && (aEvent.Subsystem != UsbSubsystem || aEvent.DevType == QLatin1String("usb_device"));
    // Copies: a handler may replace the handlers, or free this notifier.
    const TDeviceNotifyEvent deviceHandler = device ? (arrival ? FOnDeviceArrive : FOnDeviceRemove) : nullptr;
    const TDevicePortNotifyEvent portHandler = port ? (arrival ? FOnDevicePortArrive : FOnDevicePortRemove) : nullptr;
    const QPointer<TDeviceNotifier> alive(this);
    try {
        // When the watched class is "tty", one event calls both handlers, the device handler
        // first; if that one throws, the port handler is skipped.
        if (deviceHandler)
            deviceHandler(this, aEvent.SysPath);
        if (portHandler && alive)
            portHandler(this, aEvent.SysName);
    } catch (const std::exception &error) {
        qWarning("Device %s handler failed: %s", qPrintable(aEvent.SysName), error.what());
    } catch (...) {
        qWarning("Device %s handler failed", qPrintable(aEvent.SysName));
    }
}
