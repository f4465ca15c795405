/*
 * Runs the port link against a started simulator and checks three views of it together: the
 * symbolic link on disk, the additional ports registered with TSystemSerialPortEnumerator, and the
 * list that an enumeration gives. The registered ports are static state shared by the whole
 * process, so a test that opens a registered link has to close it, or let it be destroyed, before
 * the next test compares the list. The cases go from opening and closing to a link path that is
 * already taken by a live link, a dangling one or a plain file.
 */
#include "HartSimPortLink.h"
#include "HartSimulator.h"
#include "SerialPortEnumerator.h"
#include "SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct HartSimPortLinkTest : ::testing::Test
{
    QTemporaryDir Store;
    QTemporaryDir Folder;
    THartSimulator Sim;
    QString Link;

    void SetUp() override
    {
        // The storage root moves to a temporary folder before the simulator starts, so what the
        // tests register stays out of the normal settings.
        TSettingsStore::SetStorageRoot(Store.path());
        Link = Folder.filePath(QStringLiteral("hartsim-port"));
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorString().toStdString();
    }
    void TearDown() override
    {
        Sim.Stop();
        // Store deletes its folder when the fixture is destroyed, which is after TearDown, so the
        // root must stop pointing there first.
        TSettingsStore::SetStorageRoot(QString());
    }
    // Enumerates afresh at each call, so the answer reflects the registration at that moment and
    // not an earlier list.
    bool Listed(const QString &aName) const
    {
        TSystemSerialPortEnumerator ports;
        QList<TSerialPortEntry> entries;
        ports.Enumerate(entries);
        for (const TSerialPortEntry &entry : entries)
            if (entry.PortName == aName)
                return true;
        return false;
    }
};

TEST_F(HartSimPortLinkTest, ARegisteredLinkIsListedUntilItIsClosed)
{
    {
        THartSimPortLink link;
        QString error;
        ASSERT_TRUE(link.Open(Sim.PortName(), Link, true, &error)) << error.toStdString();
        EXPECT_EQ(link.PortName(), Link);
        EXPECT_EQ(QFileInfo(Link).symLinkTarget(), Sim.PortName());
        EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList({Link}));
        EXPECT_TRUE(Listed(Link));
    } // destruction closes
    EXPECT_FALSE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
    EXPECT_FALSE(Listed(Link));
}

TEST_F(HartSimPortLinkTest, ALinkStandingForAKnownModemIsListedAsThatRowUntilItIsClosed)
{
    THartSimPortLink link;
    link.SetKnownModemRow(QStringLiteral("KUL703-9"));
    ASSERT_TRUE(link.Open(Sim.PortName(), Link, true));
    // The row travels in the registered entry itself, as the link path, a bar and the row's name,
    // while the enumerated PortName below is the path alone.
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList({Link + QStringLiteral("|KUL703-9")}));
    TSystemSerialPortEnumerator ports;
    QList<TSerialPortEntry> entries;
    ASSERT_TRUE(ports.Enumerate(entries));
    const auto it = std::find_if(entries.cbegin(), entries.cend(), [this](const TSerialPortEntry &e) { return e.PortName == Link; });
    ASSERT_NE(it, entries.cend());
    // Only a found row is asked for, as an index from 0 on; its exact place in the modem table may
    // change.
    EXPECT_GE(it->KnownModemRow, 0);
    link.Close();
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
}

TEST_F(HartSimPortLinkTest, WithoutALinkThePseudoTerminalItselfIsRegistered)
{
    THartSimPortLink link;
    ASSERT_TRUE(link.Open(Sim.PortName(), QString(), true));
    EXPECT_EQ(link.PortName(), Sim.PortName());
    EXPECT_TRUE(Listed(Sim.PortName()));
    // The same object is opened again below, so Close has to leave it ready for another Open.
    link.Close();
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
    // Unregistered: the link alone.
    ASSERT_TRUE(link.Open(Sim.PortName(), Link, false));
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
}

TEST_F(HartSimPortLinkTest, ALiveLinkIsRefusedAndADanglingOneTakenOver)
{
    THartSimPortLink first;
    ASSERT_TRUE(first.Open(Sim.PortName(), Link, true));
    // A second simulator may not take a live link.
    THartSimulator other;
    ASSERT_TRUE(other.Start());
    THartSimPortLink second;
    QString error;
    // The link still leads to the running simulator's terminal, so Open fails, names the path in
    // the error and leaves the target as it was.
    EXPECT_FALSE(second.Open(other.PortName(), Link, true, &error));
    EXPECT_TRUE(error.contains(Link));
    EXPECT_EQ(QFileInfo(Link).symLinkTarget(), Sim.PortName());

    other.Stop();
    first.Close();

    // A simulator killed without closing leaves a dangling link behind.
    ASSERT_TRUE(QFile::link(Folder.filePath(QStringLiteral("gone")), Link));
    // The object whose Open was refused above is used again here, so a failed Open must not block
    // a later one.
    ASSERT_TRUE(second.Open(Sim.PortName(), Link, true, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(Link).symLinkTarget(), Sim.PortName());
    EXPECT_EQ(second.PortName(), Link);
    EXPECT_TRUE(Listed(Link));

    // A link that is no longer its own stays at the close.
    ASSERT_TRUE(QFile::remove(Link));
    // The link now has a target that second never set. Close must tell it from its own by more
    // than the path, which is the same.
    ASSERT_TRUE(QFile::link(Folder.filePath(QStringLiteral("other")), Link));
    second.Close();
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
}

TEST_F(HartSimPortLinkTest, AFileInTheLinksPlaceIsLeftAlone)
{
    // An empty regular file is enough to occupy the path; it is closed before Open so that only
    // its existence counts.
    QFile file(Link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    THartSimPortLink link;
    QString error;
    EXPECT_FALSE(link.Open(Sim.PortName(), Link, true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(QFileInfo(Link).isFile());
    EXPECT_EQ(TSystemSerialPortEnumerator::AdditionalPorts(), QStringList());
}

} // namespace
