/*
 * Turns libudev monitor messages into TDeviceEvent values for OnEvent. Start builds the udev
 * context, monitor, subsystem filters and socket notifier; the notifier then calls ReadEvents from
 * the event loop. Stop takes all of it down again, both on destruction and after a failed start.
 */
#include "UdevDeviceEventSource.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QtDebug>

#include <libudev.h>

namespace {

// libudev gives null for a property the device lacks; it becomes an empty string.
QString Text(const char *aValue)
{
    return aValue ? QString::fromUtf8(aValue) : QString();
}

} // namespace

TUdevDeviceEventSource::TUdevDeviceEventSource(QObject *parent) : TDeviceEventSource(parent) {}

TUdevDeviceEventSource::~TUdevDeviceEventSource()
{
    Stop();
}

void TUdevDeviceEventSource::Stop()
{
    // The notifier watches the monitor's descriptor, so it goes before the monitor that owns it.
    delete FNotifier;
    FNotifier = nullptr;
    if (FMonitor)
        udev_monitor_unref(FMonitor);
    FMonitor = nullptr;
    if (FUdev)
        udev_unref(FUdev);
    FUdev = nullptr;
}

bool TUdevDeviceEventSource::Start(const QStringList &aSubsystems)
{
    // A second start keeps the running monitor and its filters; the new list is ignored.
    if (FMonitor)
        return true;
    FUdev = udev_new();
    if (FUdev)
        FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    bool ok = FMonitor != nullptr;
    for (const QString &subsystem : aSubsystems) {
        // Filters are added before receiving is enabled; a null devtype matches all device types
        // of the subsystem.
        if (ok)
            ok = udev_monitor_filter_add_match_subsystem_devtype(FMonitor, subsystem.toUtf8().constData(), nullptr) >= 0;
    }
    if (ok)
        ok = udev_monitor_enable_receiving(FMonitor) >= 0;
    if (!ok) {
        qWarning("Device arrival watch unavailable: no udev monitor");
        Stop();
        return false;
    }
    FNotifier = new QSocketNotifier(udev_monitor_get_fd(FMonitor), QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TUdevDeviceEventSource::ReadEvents);
    return true;
}

void TUdevDeviceEventSource::ReadEvents()
{
    // The monitor socket does not block: read until it is empty.
    while (FMonitor) {
        udev_device *device = udev_monitor_receive_device(FMonitor);
        if (!device)
            break;
        TDeviceEvent event;
        const QString action = Text(udev_device_get_action(device));
        event.Action = action == QLatin1String("add")      ? TDeviceEvent::daAdd
                       : action == QLatin1String("remove") ? TDeviceEvent::daRemove
                                                           : TDeviceEvent::daOther;
        event.Subsystem = Text(udev_device_get_subsystem(device));
        event.DevType = Text(udev_device_get_devtype(device));
        event.SysName = Text(udev_device_get_sysname(device));
        event.SysPath = Text(udev_device_get_syspath(device));
        event.DevNode = Text(udev_device_get_devnode(device));
        // The texts are copied by now, and releasing here covers the early return below.
        udev_device_unref(device);
        // A handler may free this source (its owner stops watching).
        const QPointer<TUdevDeviceEventSource> alive(this);
        // Calls a copy, since freeing the source would destroy OnEvent while it runs.
        if (const auto handler = OnEvent)
            handler(event);
        if (!alive)
            return;
    }
}
