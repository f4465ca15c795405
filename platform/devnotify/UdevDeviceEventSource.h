#pragma once

#include "DeviceEventSource.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Device events from a libudev monitor (after udev has processed them, so a new device
// node is ready when its arrival is reported), read when its socket becomes readable.
class TUdevDeviceEventSource final : public TDeviceEventSource
{
    Q_OBJECT
public:
    explicit TUdevDeviceEventSource(QObject *parent = nullptr);
    ~TUdevDeviceEventSource() override;

    bool Start(const QStringList &aSubsystems) override;
    bool Started() const override { return FMonitor != nullptr; }

private:
    void ReadEvents();
    void Stop();

    udev *FUdev = nullptr;
    udev_monitor *FMonitor = nullptr;
    QSocketNotifier *FNotifier = nullptr;
};
