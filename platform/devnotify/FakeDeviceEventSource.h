#pragma once

#include "DeviceEventSource.h"

// Scripted device events for tests. Inject may be called from any thread; the event
// reaches OnEvent later, from the event loop of the source's thread, when the source
// was started for its subsystem.
class TFakeDeviceEventSource final : public TDeviceEventSource
{
    Q_OBJECT
public:
    explicit TFakeDeviceEventSource(QObject *parent = nullptr) : TDeviceEventSource(parent) {}

    bool StartResult = true;

    bool Start(const QStringList &aSubsystems) override;
    bool Started() const override { return FStarted; }
    QStringList Subsystems() const { return FSubsystems; }

    void Inject(const TDeviceEvent &aEvent);
    // A tty arriving or leaving, as udev reports "ttyUSB0".
    static TDeviceEvent TtyEvent(TDeviceEvent::TAction aAction, const QString &aTtyName);
    // A USB device ("1-1.2") arriving or leaving.
    static TDeviceEvent UsbEvent(TDeviceEvent::TAction aAction, const QString &aSysName);

private:
    void Deliver(const TDeviceEvent &aEvent);

    bool FStarted = false;
    QStringList FSubsystems;
};
