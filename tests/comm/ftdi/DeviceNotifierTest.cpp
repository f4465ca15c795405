/*
 * Checks how device events become the notifier's four callbacks, for devices and for ports,
 * arriving and leaving. A fake event source owned by the notifier supplies the events and
 * TRecorder writes down each callback as a line, so the tests compare whole sequences. Events
 * injected into the source are handled from the event loop, which a test has to run before it
 * looks at the lines. The register of held ports is static state shared between tests and is
 * cleared before and after each fixture test.
 */
#include "DeviceNotifier.h"
#include "DevicePortHold.h"
#include "FakeDeviceEventSource.h"
#include "TestUtil.h"
#include "UdevDeviceEventSource.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What the callbacks saw, one line each: "port+ ttyUSB0", "device- /sys/...".
struct TRecorder
{
    QStringList Lines;
    bool OnGuiThread = true;

    void Bind(TDeviceNotifier &aNotifier)
    {
        // Builds one callback for each prefix. The callbacks refer to both the recorder and the
        // notifier, so neither may be moved while bound.
        const auto record = [this, &aNotifier](const char *aWhat) {
            return [this, aWhat, &aNotifier](QObject *aSender, const QString &aName) {
                // Once a callback has come on another thread the flag stays false, whatever
                // follows.
                OnGuiThread = OnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                EXPECT_EQ(aSender, &aNotifier);
                Lines << QLatin1String(aWhat) + QLatin1Char(' ') + aName;
            };
        };
        aNotifier.SetOnDeviceArrive(record("device+"));
        aNotifier.SetOnDeviceRemove(record("device-"));
        aNotifier.SetOnDevicePortArrive(record("port+"));
        aNotifier.SetOnDevicePortRemove(record("port-"));
    }
};

class DeviceNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDevicePortHold::Clear();
        auto source = std::make_unique<TFakeDeviceEventSource>();
        // The notifier takes over the source in the next step, so the plain pointer is fetched
        // first. It dangles as soon as FNotifier is reset.
        FSource = source.get();
        FNotifier = std::make_unique<TDeviceNotifier>(DEVICE_INTERFACE_COMPORT, std::move(source));
        FRecorder.Bind(*FNotifier);
    }
    void TearDown() override { TDevicePortHold::Clear(); }

    // Injects the events and runs the event loop until they are all handled.
    void Deliver(const std::vector<TDeviceEvent> &aEvents)
    {
        for (const TDeviceEvent &event : aEvents)
            FSource->Inject(event);
        bool done = false;
        // The marker is queued to the same object as the events. Qt runs calls queued to one
        // receiver in order, so when it has run, the events injected before it are done too.
        QMetaObject::invokeMethod(FSource, [&done] { done = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(testutil::waitFor([&] { return done; }));
    }

    TFakeDeviceEventSource *FSource = nullptr;
    std::unique_ptr<TDeviceNotifier> FNotifier;
    TRecorder FRecorder;
};

TEST_F(DeviceNotifierTest, WatchesTtysOnTheGuiThread)
{
    EXPECT_TRUE(FNotifier->Registered());
    EXPECT_EQ(FSource->Subsystems(), QStringList{QStringLiteral("tty")});
    const TDeviceEvent arrive = TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0"));
    TDeviceEvent change = arrive;
    // Neither this event, which is no arrival or removal, nor the terminal without a device node
    // below may leave a line.
    change.Action = TDeviceEvent::daOther;
    TDeviceEvent virtualTty = TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("tty7"));
    virtualTty.DevNode.clear();
    Deliver({arrive, change, virtualTty, TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0"))});
    // The device line comes before the port line for an arrival and for a removal alike, and the
    // port is given by its short name while the device is given by its path.
    EXPECT_EQ(FRecorder.Lines, QStringList({QStringLiteral("device+ ") + arrive.SysPath, QStringLiteral("port+ ttyUSB0"),
                                            QStringLiteral("device- ") + arrive.SysPath, QStringLiteral("port- ttyUSB0")}));
    EXPECT_TRUE(FRecorder.OnGuiThread);
}

TEST(DeviceNotifier, UsbClassReportsWholeDevicesAndStillThePorts)
{
    auto source = std::make_unique<TFakeDeviceEventSource>();
    TFakeDeviceEventSource *raw = source.get();
    TDeviceNotifier notifier(QStringLiteral("usb"), std::move(source));
    // The tty subsystem is watched even when another class is asked for, since the port callbacks
    // depend on it.
    EXPECT_EQ(raw->Subsystems(), QStringList({QStringLiteral("tty"), QStringLiteral("usb")}));
    TRecorder recorder;
    recorder.Bind(notifier);
    TDeviceEvent usbInterface = TFakeDeviceEventSource::UsbEvent(TDeviceEvent::daAdd, QStringLiteral("1-1:1.0"));
    // One plugged device also raises events for its interfaces; these are left out so that the
    // device is reported once.
    usbInterface.DevType = QStringLiteral("usb_interface");
    // Handed straight to the notifier instead of through the source, so no event loop has to run
    // here.
    notifier.DeviceEvent(TFakeDeviceEventSource::UsbEvent(TDeviceEvent::daAdd, QStringLiteral("1-1")));
    notifier.DeviceEvent(usbInterface);
    notifier.DeviceEvent(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB2")));
    EXPECT_EQ(recorder.Lines, QStringList({QStringLiteral("device+ /sys/devices/pci0000:00/0000:00:14.0/usb1/1-1"),
                                           QStringLiteral("port+ ttyUSB2")}));
}

TEST_F(DeviceNotifierTest, PortsThisProgramHoldsAreNotReported)
{
    // While ttyUSB0 is held its removal is hidden, and ttyUSB1 is reported as usual. After the
    // release one arrival is still taken as the port coming back, so of the two arrivals just the
    // second gives a line.
    TDevicePortHold::Hold(QStringLiteral("ttyUSB0"));
    Deliver({TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0")),
             TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB1"))});
    TDevicePortHold::Release(QStringLiteral("ttyUSB0"), 60000);
    Deliver({TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")),
             TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0"))});
    EXPECT_EQ(FRecorder.Lines.filter(QStringLiteral("port")),
              QStringList({QStringLiteral("port- ttyUSB1"), QStringLiteral("port+ ttyUSB0")}));
}

TEST_F(DeviceNotifierTest, WithoutCallbacksEventsDoNothing)
{
    FNotifier->SetOnDeviceArrive(nullptr);
    FNotifier->SetOnDeviceRemove(nullptr);
    FNotifier->SetOnDevicePortArrive(nullptr);
    FNotifier->SetOnDevicePortRemove(nullptr);
    Deliver({TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0"))});
    EXPECT_TRUE(FRecorder.Lines.isEmpty());
}

TEST_F(DeviceNotifierTest, FailingCallbackIsSwallowed)
{
    // The exception costs the rest of that event, so "port+ ttyUSB0" is missing, but it does not
    // leave the event loop, and the removal that follows is reported normally.
    FNotifier->SetOnDeviceArrive([](QObject *, const QString &) { throw std::runtime_error("handler broke"); });
    Deliver({TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")),
             TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0"))});
    EXPECT_EQ(FRecorder.Lines.filter(QStringLiteral("port")), QStringList{QStringLiteral("port- ttyUSB0")});
}

TEST_F(DeviceNotifierTest, DestroyingTheNotifierStopsCallbacks)
{
    FSource->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")));
    // The event is still waiting in the queue here; destroying the notifier must take it along.
    FNotifier.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(FRecorder.Lines.isEmpty());
}

TEST_F(DeviceNotifierTest, CallbackMayDestroyTheNotifier)
{
    FNotifier->SetOnDeviceArrive([this](QObject *, const QString &) { FNotifier.reset(); });
    // Runs the loop once without events, so that anything still queued from the setup is handled
    // before the notifier is destroyed.
    Deliver({});
    FSource->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")));
    // Both events must be queued before the loop runs, because the first one destroys the notifier
    // and FSource with it.
    FSource->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(testutil::waitFor([this] { return !FNotifier; }));
    QCoreApplication::processEvents();
    // Neither the port arrival that belongs to the first event nor the second event may reach a
    // callback after the notifier is gone.
    EXPECT_TRUE(FRecorder.Lines.isEmpty());
}

TEST(DeviceNotifier, SystemWatchIsRegisteredWhereTheSystemGivesDeviceEvents)
{
    // Where a udev monitor can start here, the notifier's own watch is registered; else not.
    TUdevDeviceEventSource probe;
    // The expected value is found at run time, as a container or build machine may offer no
    // monitor. The test then holds in both cases.
    const bool systemWatchable = probe.Start({QStringLiteral("tty")});
    TDeviceNotifier notifier(DEVICE_INTERFACE_COMPORT);
    EXPECT_EQ(notifier.DeviceInterfaceClass(), QStringLiteral("tty"));
    EXPECT_EQ(notifier.Registered(), systemWatchable);
}

TEST(DeviceNotifier, FailedWatchIsNotRegistered)
{
    auto source = std::make_unique<TFakeDeviceEventSource>();
    // Set before the source is handed over, because the notifier starts it while being
    // constructed.
    source->StartResult = false;
    TDeviceNotifier notifier(DEVICE_INTERFACE_COMPORT, std::move(source));
    EXPECT_FALSE(notifier.Registered());
}

} // namespace
