/*
 * Checks how serial ports are named and listed, and how extra ports are kept in the settings as a
 * list separated by semicolons, each entry a path with an optional "|" and modem name.
 * RegisterAdditionalPort and UnregisterAdditionalPort edit that list, AdditionalPorts reads it
 * back, and Enumerate turns it into port entries beside the system's own ports. The fixture points
 * the settings store at a temporary directory, so each test starts without settings.
 * Pseudo-terminals stand in for real ports where a path has to exist.
 */
#include "SerialPortEnumerator.h"

#include "ModemRecognitionTable.h"

#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(SystemSerialPortEnumerator, DeviceNamesFollowTheKernelsTtyDrivers)
{
    EXPECT_EQ(TSystemSerialPortEnumerator::DeviceNameOf("ttyS0"), QStringLiteral("serial"));
    EXPECT_EQ(TSystemSerialPortEnumerator::DeviceNameOf("ttyUSB12"), QStringLiteral("usbserial"));
    EXPECT_EQ(TSystemSerialPortEnumerator::DeviceNameOf("ttyACM0"), QStringLiteral("acm"));
    EXPECT_EQ(TSystemSerialPortEnumerator::DeviceNameOf("rfcomm3"), QStringLiteral("rfcomm"));
    // A name counts only as a known driver prefix followed by digits to the end: "ttyS" has no
    // number, "ttyUSB0x" has a trailing letter, and "/dev/ttyS0" is a path, not a name.
    for (const char *other : {"tty0", "ttyS", "ttyAMA0", "pts/3", "ttyUSB0x", "/dev/ttyS0"}) {
        EXPECT_EQ(TSystemSerialPortEnumerator::DeviceNameOf(other), QString()) << other;
    }
    EXPECT_EQ(TSystemSerialPortEnumerator::PortNameOfPath("/dev/ttyS4"), QStringLiteral("ttyS4"));
    // The directory is cut off only in front of a known tty name; other paths stay whole, so the
    // port can still be found by its name.
    EXPECT_EQ(TSystemSerialPortEnumerator::PortNameOfPath("/dev/pts/3"), QStringLiteral("/dev/pts/3"));
    EXPECT_EQ(TSystemSerialPortEnumerator::PortNameOfPath("ttyS4"), QStringLiteral("ttyS4"));
}

class SystemSerialPortEnumeratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TSettingsStore::SetStorageRoot(FDir.path());
    }
    // Runs before FDir is destroyed, so the store no longer points at the directory when it is
    // deleted.
    void TearDown() override { TSettingsStore::SetStorageRoot(QString()); }

    // Writes the raw list past RegisterAdditionalPort, so tests can set up spacing, empty items
    // and duplicates. A failed ASSERT here leaves only this helper, not the calling test.
    void SetAdditionalPorts(const QString &aValue)
    {
        TSettingsStore store;
        ASSERT_TRUE(store.OpenKey(TSystemSerialPortEnumerator::AdditionalPortsKey, true));
        store.WriteString(TSystemSerialPortEnumerator::AdditionalPortsValue, aValue);
        ASSERT_TRUE(store.CloseKey());
    }

    QTemporaryDir FDir;
};

TEST_F(SystemSerialPortEnumeratorTest, PortsNamedInTheSettingsAreListedWhileTheyExist)
{
    // The slave path exists as long as the master stays open, so the descriptor is closed only
    // after the checks. O_NOCTTY keeps the terminal from becoming the test process's controlling
    // one.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    // Reading the list trims the spaces and drops the empty item but keeps the duplicate and the
    // missing path, giving three entries. Enumerate then leaves out the missing path and lists the
    // slave once.
    SetAdditionalPorts(QStringLiteral(" %1 ;/dev/pts/nonexistent;;%1").arg(slave));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(),
              QStringList({slave, QStringLiteral("/dev/pts/nonexistent"), slave}));

    TSystemSerialPortEnumerator enumerator;
    QList<TSerialPortEntry> ports;
    ASSERT_TRUE(enumerator.Enumerate(ports));
    EXPECT_EQ(ports.count(TSerialPortEntry{slave, slave}), 1);
    for (const TSerialPortEntry &port : ports) {
        EXPECT_NE(port.PortName, QStringLiteral("/dev/pts/nonexistent"));
        EXPECT_FALSE(port.DeviceName.isEmpty());
    }
    ::close(master);
}

TEST_F(SystemSerialPortEnumeratorTest, AnEntryNamingARecognitionRowListsThePortAsThatRowAnUnknownNameAsPlain)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    // A link gives the same terminal a second path, and the two paths count as two ports.
    const QString second = links.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QFile::link(slave, second));

    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(slave, QStringLiteral("kul703-9")));
    // Registering a known path again succeeds without adding an entry, and the modem name stored
    // the first time stays.
    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(slave));
    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(second, QStringLiteral("NoSuchModem")));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(),
              QStringList({slave + QStringLiteral("|kul703-9"), second + QStringLiteral("|NoSuchModem")}));
    // "|" separates path and modem name in an entry, so neither part may contain it.
    EXPECT_FALSE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QStringLiteral("/tmp/a"), QStringLiteral("x|y")));
    EXPECT_FALSE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QStringLiteral("/tmp/a|b")));

    TSystemSerialPortEnumerator enumerator;
    QList<TSerialPortEntry> ports;
    ASSERT_TRUE(enumerator.Enumerate(ports));
    // The entry was stored as "kul703-9" and the row is looked up here as "KUL703-9": letter case
    // does not matter for row names, unlike for the USB descriptions. The unknown name on the
    // other port gives row -1 but does not hide the port.
    const int32_t adapterRow = KnownModemRowByName(QStringLiteral("KUL703-9"));
    ASSERT_GE(adapterRow, 0);
    EXPECT_EQ(KnownModemTable[size_t(adapterRow)].SpecInterfaceType, 5060);
    EXPECT_EQ(ports.count(TSerialPortEntry{slave, slave, adapterRow}), 1);
    EXPECT_EQ(ports.count(TSerialPortEntry{second, second, -1}), 1);

    // The path alone identifies the entry, whatever modem name follows it.
    ASSERT_TRUE(TSystemSerialPortEnumerator::UnregisterAdditionalPort(slave));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList({second + QStringLiteral("|NoSuchModem")}));
    ::close(master);
}

TEST_F(SystemSerialPortEnumeratorTest, WithoutTheSettingOnlyTheSystemsPortsAreListed)
{
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
    TSystemSerialPortEnumerator enumerator;
    QList<TSerialPortEntry> ports;
    ASSERT_TRUE(enumerator.Enumerate(ports));
    for (const TSerialPortEntry &port : ports) {
        // With no additional ports, each listed port must have a name DeviceNameOf knows how to
        // derive. On a machine without serial ports the loop simply has nothing to check.
        EXPECT_EQ(port.DeviceName, TSystemSerialPortEnumerator::DeviceNameOf(port.PortName));
    }
}

TEST_F(SystemSerialPortEnumeratorTest, RegisteringAPortAddsItOnceAndUnregisteringKeepsTheOthers)
{
    // From nothing: the key and value are created.
    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QStringLiteral("/tmp/sim-a")));
    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QStringLiteral("/tmp/sim-a")));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList({"/tmp/sim-a"}));

    // The user's own entries stay where they are.
    SetAdditionalPorts(QStringLiteral("ttyS9; /tmp/sim-a ;/dev/pts/4"));
    ASSERT_TRUE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QStringLiteral("/tmp/sim-b")));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(),
              QStringList({"ttyS9", "/tmp/sim-a", "/dev/pts/4", "/tmp/sim-b"}));
    ASSERT_TRUE(TSystemSerialPortEnumerator::UnregisterAdditionalPort(QStringLiteral("/tmp/sim-a")));
    // Removing a path that is not listed counts as success and leaves the list as it is.
    ASSERT_TRUE(TSystemSerialPortEnumerator::UnregisterAdditionalPort(QStringLiteral("/tmp/never")));
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList({"ttyS9", "/dev/pts/4", "/tmp/sim-b"}));

    // The last one out takes the value along.
    SetAdditionalPorts(QStringLiteral("/tmp/sim-b;/tmp/sim-b"));
    // Both copies go in one call, which empties the list.
    ASSERT_TRUE(TSystemSerialPortEnumerator::UnregisterAdditionalPort(QStringLiteral("/tmp/sim-b")));
    TSettingsStore store;
    // Either the key or just the value may be gone; the value is asked for only if the key opens.
    EXPECT_FALSE(store.OpenKeyReadOnly(TSystemSerialPortEnumerator::AdditionalPortsKey)
                 && store.ValueExists(TSystemSerialPortEnumerator::AdditionalPortsValue));

    // A path that cannot be a list entry is refused.
    for (const char *bad : {"", "  ", "/tmp/a;/tmp/b"}) {
        EXPECT_FALSE(TSystemSerialPortEnumerator::RegisterAdditionalPort(QString::fromLatin1(bad))) << bad;
    }
}

TEST_F(SystemSerialPortEnumeratorTest, UnregisteringWithoutAnySettingsWritesNothing)
{
    // Success without creating a key: the storage directory must still be empty afterwards.
    EXPECT_TRUE(TSystemSerialPortEnumerator::UnregisterAdditionalPort(QStringLiteral("/tmp/sim-a")));
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

} // namespace
