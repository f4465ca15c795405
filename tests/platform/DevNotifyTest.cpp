/*
 * Checks how device events reach the program and which of them it should treat as its own doing.
 * An event source is started with a list of subsystems and then passes matching events to OnEvent
 * from the Qt event loop, so the tests need a live QCoreApplication. TDevicePortHold keeps static
 * state per port name: a hold claims the port's events, and a release leaves a grace period for
 * the port to return.
 */
#include "DevicePortHold.h"
#include "FakeDeviceEventSource.h"
#include "TestUtil.h"
#include "UdevDeviceEventSource.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>

namespace {

TEST(DevNotify, InjectedEventsReachTheHandlerOnTheSourceThread)
{
    TFakeDeviceEventSource source;
    ASSERT_TRUE(source.Start({QStringLiteral("tty"), QStringLiteral("usb")}));
    std::vector<TDeviceEvent> seen;
    bool onGuiThread = true;
    source.OnEvent = [&](const TDeviceEvent &aEvent) {
        // Once false this stays false, so a single delivery on the wrong thread is enough to fail
        // the check below.
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        seen.push_back(aEvent);
    };

    std::thread worker([&source]() {
        source.Inject(TFakeDeviceEventSource::UsbEvent(TDeviceEvent::daAdd, QStringLiteral("1-1")));
        source.Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")));
    });
    // Joining first means both events are already injected when the list is found empty, which
    // proves that Inject only queues them.
    worker.join();
    EXPECT_TRUE(seen.empty()); // delivered from the event loop, not from inside Inject
    ASSERT_TRUE(testutil::waitFor([&] { return seen.size() == 2; }));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(seen[0].Subsystem, QStringLiteral("usb"));
    EXPECT_EQ(seen[1].SysName, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(seen[1].DevNode, QStringLiteral("/dev/ttyUSB0"));
}

TEST(DevNotify, SourceDeliversOnlyWatchedSubsystemsAfterStart)
{
    TFakeDeviceEventSource source;
    int count = 0;
    source.OnEvent = [&](const TDeviceEvent &) { ++count; };
    // An event injected before Start is dropped rather than kept: the final count of 1 comes from
    // the later tty removal alone.
    source.Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")));
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 0);

    ASSERT_TRUE(source.Start({QStringLiteral("tty")}));
    source.Inject(TFakeDeviceEventSource::UsbEvent(TDeviceEvent::daAdd, QStringLiteral("1-1")));
    source.Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(testutil::waitFor([&] { return count == 1; }));
    // Gives a stray second delivery, such as the unwatched usb event, a chance to show up before
    // the count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 1);
}

TEST(DevNotify, HandlerMayFreeTheSource)
{
    auto *source = new TFakeDeviceEventSource;
    ASSERT_TRUE(source->Start({QStringLiteral("tty")}));
    int count = 0;
    // The handler destroys the source that holds it, so the count is raised before the delete,
    // when the captured references are still valid. The source must not touch its members after
    // the call, and the second queued event must be discarded with it.
    source->OnEvent = [&](const TDeviceEvent &) {
        ++count;
        delete source;
    };
    source->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, QStringLiteral("ttyUSB0")));
    source->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(testutil::waitFor([&] { return count == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 1);
}

// Containers may have no udev monitor: then the source reports it and stays silent.
// Started, it watches one netlink socket from its event loop, however often it is started.
TEST(DevNotify, UdevSourceWatchesOneNetlinkSocketOnceStarted)
{
    TUdevDeviceEventSource source;
    EXPECT_FALSE(source.Started());
    EXPECT_TRUE(source.findChildren<QSocketNotifier *>().isEmpty());
    // The result depends on the machine, so both outcomes are accepted, but each must agree with
    // Started() and the number of notifiers.
    const bool started = source.Start({QStringLiteral("tty"), QStringLiteral("usb")});
    const QList<QSocketNotifier *> watches = source.findChildren<QSocketNotifier *>();
    if (!started) {
        EXPECT_FALSE(source.Started());
        EXPECT_TRUE(watches.isEmpty());
        return;
    }
    EXPECT_TRUE(source.Started());
    ASSERT_EQ(watches.size(), 1);
    EXPECT_EQ(watches.first()->type(), QSocketNotifier::Read);
    EXPECT_TRUE(watches.first()->isEnabled());
    int domain = 0;
    socklen_t length = sizeof(domain);
    // SO_DOMAIN asks the kernel for the socket's address family, which shows that the notifier
    // watches a netlink socket and not some other descriptor.
    ASSERT_EQ(getsockopt(int(watches.first()->socket()), SOL_SOCKET, SO_DOMAIN, &domain, &length), 0);
    EXPECT_EQ(domain, AF_NETLINK);
    EXPECT_TRUE(source.Start({QStringLiteral("tty")}));
    EXPECT_EQ(source.findChildren<QSocketNotifier *>().size(), 1);
}

class DevicePortHoldTest : public ::testing::Test
{
protected:
    // The holds are static and would carry over between tests, so they are cleared on both sides
    // of each one.
    void SetUp() override { TDevicePortHold::Clear(); }
    void TearDown() override { TDevicePortHold::Clear(); }
};

TEST_F(DevicePortHoldTest, HeldPortEventsAreOursUntilItsReturn)
{
    const QString port = QStringLiteral("ttyUSB3");
    EXPECT_FALSE(TDevicePortHold::TakeEvent(port, false));
    TDevicePortHold::Hold(port);
    EXPECT_TRUE(TDevicePortHold::TakeEvent(port, false)); // the tty leaves
    EXPECT_TRUE(TDevicePortHold::TakeEvent(port, true));  // still held: stays ours
    // The flag passed to TakeEvent is true for an arrival and false for a removal. After this
    // release the port stays held for the grace period, and the first arrival ends it early; a
    // removal does not.
    TDevicePortHold::Release(port, 60000);
    EXPECT_TRUE(TDevicePortHold::IsHeld(port));
    EXPECT_TRUE(TDevicePortHold::TakeEvent(port, false)); // late removal event
    EXPECT_TRUE(TDevicePortHold::TakeEvent(port, true));  // the tty returns: ends the hold
    EXPECT_FALSE(TDevicePortHold::TakeEvent(port, true)); // a later plug-in is reported
    EXPECT_FALSE(TDevicePortHold::IsHeld(port));
}

TEST_F(DevicePortHoldTest, HoldsNestAndAnExpiredGraceReleasesThePort)
{
    const QString port = QStringLiteral("ttyUSB4");
    TDevicePortHold::Hold(port);
    TDevicePortHold::Hold(port);
    // Two holds need two releases. The first leaves one hold in place despite its zero grace, so
    // the next event is still claimed; after the second nothing remains and the arrival is
    // reported.
    TDevicePortHold::Release(port, 0);
    EXPECT_TRUE(TDevicePortHold::TakeEvent(port, true));
    TDevicePortHold::Release(port, 0);
    EXPECT_FALSE(TDevicePortHold::TakeEvent(port, true));
    EXPECT_FALSE(TDevicePortHold::TakeEvent(QStringLiteral("ttyUSB5"), false));
    // Holding an empty port name has no effect.
    TDevicePortHold::Hold(QString());
    EXPECT_FALSE(TDevicePortHold::IsHeld(QString()));
}

} // namespace
