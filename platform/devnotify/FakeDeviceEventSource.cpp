/*
 * Stands in for the system's device events: Inject queues an event, and Deliver hands it to
 * OnEvent if the source is started and watches its subsystem. TtyEvent and UsbEvent build
 * ready-filled events to inject.
 */
#include "FakeDeviceEventSource.h"

bool TFakeDeviceEventSource::Start(const QStringList &aSubsystems)
{
    if (!StartResult)
        return false;
    FStarted = true;
    FSubsystems = aSubsystems;
    return true;
}

void TFakeDeviceEventSource::Inject(const TDeviceEvent &aEvent)
{
    // The event is captured by value, because the caller's object may be gone when the queued call
    // runs.
    QMetaObject::invokeMethod(this, [this, aEvent]() { Deliver(aEvent); }, Qt::QueuedConnection);
}

void TFakeDeviceEventSource::Deliver(const TDeviceEvent &aEvent)
{
    // Checked at delivery, so an event injected before Start still arrives if Start has run by
    // then.
    if (!FStarted || !FSubsystems.contains(aEvent.Subsystem))
        return;
    if (const auto handler = OnEvent)
        handler(aEvent);
}

TDeviceEvent TFakeDeviceEventSource::TtyEvent(TDeviceEvent::TAction aAction, const QString &aTtyName)
{
    TDeviceEvent event;
    event.Action = aAction;
    event.Subsystem = QStringLiteral("tty");
    event.SysName = aTtyName;
    event.SysPath = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/%1/tty/%1").arg(aTtyName);
    event.DevNode = QStringLiteral("/dev/") + aTtyName;
    return event;
}

TDeviceEvent TFakeDeviceEventSource::UsbEvent(TDeviceEvent::TAction aAction, const QString &aSysName)
{
    TDeviceEvent event;
    event.Action = aAction;
    event.Subsystem = QStringLiteral("usb");
    event.DevType = QStringLiteral("usb_device");
    event.SysName = aSysName;
    event.SysPath = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/") + aSysName;
    event.DevNode = QStringLiteral("/dev/bus/usb/001/002");
    return event;
}
