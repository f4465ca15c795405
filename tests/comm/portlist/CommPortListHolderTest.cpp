/*
 * Checks how a communication port list is built, refreshed, queried and torn down, with port
 * enumeration, FTDI chip access, Bluetooth and device events replaced by fakes. Opening a port
 * goes to a double too, except in the last test, which uses a pseudo-terminal. A test calls
 * MakeList, scripts the ports through FPorts and the held names through World(), runs a build on
 * its own thread or on a worker, then compares the entries and the recorded notices. Notices
 * arrive through an event link and progress states are recorded as numbers, so an expected
 * sequence is a trace of the build. Worker builds hand their notices to the test's thread, so
 * those tests must run the event loop until the worker is done.
 */
#include "CommPortListHolder.h"

#include "BluetoothEnumerator.h"
#include "CPLThread.h"
#include "ComPort.h"
#include "DeviceNotifier.h"
#include "DevicePortHold.h"
#include "FakeBLEBackend.h"
#include "FakeDeviceEventSource.h"
#include "FakeFtdiChipBackend.h"
#include "FakeFtdiSysfsTree.h"
#include "ModemRecognitionTable.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <unistd.h>


namespace {

// ------------------------------------------------------------------ a serial port double

// Which ports "another program" holds, and which ports the list tried to open.
struct TPortWorld
{
    // Worker builds open ports on their own thread while the test's thread scripts or reads these
    // lists. The mutex is not recursive: SetHeld and OpenedPorts lock it themselves and must not
    // be called with it held.
    std::mutex Lock;
    QStringList Held;
    // Appended in the order of the attempts, failed ones included, so a test can tell that a port
    // was probed as well as that it was left alone.
    QStringList Opened;

    void SetHeld(const QStringList &aNames)
    {
        std::lock_guard guard(Lock);
        Held = aNames;
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    QStringList OpenedPorts()
    {
        std::lock_guard guard(Lock);
        return Opened;
    }
};

// One object for the whole process: the backend factory takes no arguments, so a new backend
// reaches the script of the running test through here. What a test leaves behind stays until SetUp
// clears it.
TPortWorld &World()
{
    static TPortWorld world;
    return world;
}

// A port that opens unless another program holds it.
class THeldPortBackend final : public TComPortBackend
{
public:
    // Records the attempt first and decides afterwards, both under one lock. With Held =
    // {ttyUSB0}, opening ttyUSB0 is recorded and fails with EBUSY, while opening ttyS0 is recorded
    // and succeeds.
    bool Open(const QString &portName, TComBackendError &error) override
    {
        std::lock_guard guard(World().Lock);
        World().Opened << portName;
        if (World().Held.contains(portName)) {
            error = {false, true, EBUSY, QStringLiteral("Device or resource busy")};
            // Kept for LastError(), which can be asked after the call. A later successful open
            // does not clear it.
            FLastError = error;
            return false;
        }
        FOpen = true;
        return true;
    }
    void Close() override { FOpen = false; }
    bool IsOpen() const override { return FOpen; }
    bool SetLineSettings(const TComLineSettings &) override { return true; }
    bool SetDTR(bool) override { return true; }
    bool SetRTS(bool) override { return true; }
    // The double acts as a silent line: writes are reported as accepted in full, and Read and
    // BytesAvailable report that nothing came in.
    int64_t Write(const char *, int64_t count) override { return count; }
    bool Drain(int) override { return true; }
    int64_t Read(char *, int64_t) override { return 0; }
    int64_t BytesAvailable() const override { return 0; }
    int64_t BytesToWrite() const override { return 0; }
    bool Purge(bool, bool) override { return true; }
    TComBackendError LastError() const override { return FLastError; }

private:
    bool FOpen = false;
    TComBackendError FLastError;
};

// ------------------------------------------------------------------ a list that records its DTR blinking

class TBlinkRecordingList : public TCommunicationPortList
{
public:
    using TCommunicationPortList::TCommunicationPortList;
    QStringList Blinks;

protected:
    // Only the two steps that would act on a port are replaced. The decision whether to take them
    // stays in SetDTRBlinking, which is what the blink test examines.
    void FlashingDTROff() override { Blinks << QStringLiteral("off"); }
    void FlashingDTROn(const QString &aPortName, int32_t aMs) override
    {
        Blinks << QStringLiteral("on %1 %2").arg(aPortName).arg(aMs);
    }
};

// ------------------------------------------------------------------ a port listing that fails

// Throws instead of listing, noting the mode of the worker it runs on.
class TThrowingPortEnumerator final : public TSerialPortEnumerator
{
public:
    // -1 means that no listing has run on a TCPLThread since the last reset. It is atomic because
    // the worker writes it and the test's thread reads it.
    std::atomic<int> ModeWhileListing{-1};

    bool Enumerate(QList<TSerialPortEntry> &) override
    {
        // The cast yields null on a thread of another class, the test's own thread included, and
        // the mode then keeps its old value. It is noted before the throw, since nothing after
        // that runs.
        if (const auto *worker = qobject_cast<TCPLThread *>(QThread::currentThread()))
            ModeWhileListing = worker->ThreadModeState();
        throw std::runtime_error("port listing failed");
    }
};

// ------------------------------------------------------------------ fixture

TSerialPortEntry Port(const char *aName, const char *aDevice)
{
    return {QString::fromLatin1(aName), QString::fromLatin1(aDevice)};
}

// Holds the list under test together with the handles needed to steer it. FList owns the list, and
// the list takes over the fakes; FPorts and FSource are borrowed pointers into them and must not
// be used once the list is gone. The event link belongs to FLinkOwner instead, so its lifetime
// does not depend on the list.
class CommPortListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The simulated sysfs tree lives in this directory. A fatal failure here keeps the test
        // body from running.
        ASSERT_TRUE(FDir.isValid());
        TDevicePortHold::Clear();
        // SetHeld takes the mutex itself, so it must stay outside the block below, which holds the
        // same one.
        World().SetHeld({});
        {
            std::lock_guard guard(World().Lock);
            World().Opened.clear();
        }
        TCustomComPort::SetBackendFactory([] { return std::make_unique<THeldPortBackend>(); });
    }

    void TearDown() override
    {
        // The list has to go while the link and the recording members still exist, because its
        // destruction still calls the link's OnBeforeDestroy handler. Members are destroyed in
        // reverse order of declaration, so without this reset FEvents and FLinkOwner would be gone
        // before FList.
        FList.reset();
        TCustomComPort::SetBackendFactory(nullptr);
    }

    // aPorts in place of the scripted ports (FPorts stays empty then).
    template <class TList = TCommunicationPortList>
    TList *MakeList(bool aFtdi = false, std::unique_ptr<TSerialPortEnumerator> aPorts = nullptr)
    {
        // Collects the replacements, hands them to a new list and attaches the recording link. The
        // result is returned as TList, so a test can reach what a derived list adds, while FList
        // keeps it by its base type.
        TCommPortListSystem system;
        if (aPorts) {
            system.PortEnumerator = std::move(aPorts);
        } else {
            auto ports = std::make_unique<TFakeSerialPortEnumerator>();
            // Taken before ownership moves to the list, so a test can change the scripted ports
            // after the list exists and between two refreshes.
            FPorts = ports.get();
            system.PortEnumerator = std::move(ports);
        }
        auto chip = std::make_unique<TFakeFtdiChipBackend>();
        // With false the chip library counts as missing, and a build then reports none of the chip
        // steps.
        chip->IsAvailable = aFtdi;
        system.FtdiBackend = std::move(chip);
        system.FtdiSysfsRoot = FDir.path();
        // A factory, not an object: the device watch can be switched off and on again, so a source
        // may be requested more than once. FSource then points to the newest one.
        system.DeviceEventSource = [this] {
            auto source = std::make_unique<TFakeDeviceEventSource>();
            FSource = source.get();
            return source;
        };
        // No Bluetooth stack of the machine running the tests.
        system.BluetoothEnumerator = std::make_unique<TFakeBluetoothEnumerator>();
        system.BLEBackend = std::make_unique<TFakeBLEBackend>();
        auto *list = new TList(nullptr, std::move(system));
        // The list was created without a parent, which leaves FList as its sole owner.
        FList.reset(list);
        FLink = new TCommPortListEventLink(&FLinkOwner);
        const auto record = [this](const QString &aLine) {
            // Once false it stays false for the rest of the test, so a single notice on a foreign
            // thread is enough to be seen at the end.
            FOnGuiThread = FOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            FEvents << aLine;
        };
        // The handlers outlive this call, so they hold a copy of the local record; a reference to
        // it would dangle as soon as MakeList returns.
        FLink->SetOnStartUpdateCommList([=, this](QObject *) { record(QStringLiteral("start")); });
        FLink->SetOnEndUpdateCommList([=, this](QObject *) { record(QStringLiteral("end")); });
        FLink->SetOnUpdateProgressCommList(
            [=, this](QObject *, const QString &aText, TCommUpdateProgressStates aState) {
                // Each progress notice adds one text and one number. FEvents also holds the start
                // notice, so in a build FTexts[0] belongs to FEvents[1].
                FTexts << aText;
                record(QString::number(aState));
            });
        FLink->SetOnDevicesArrived([=, this](QObject *) { record(QStringLiteral("arrived")); });
        FLink->SetOnDevicesRemoved([=, this](QObject *) { record(QStringLiteral("removed")); });
        FLink->SetOnDevicesPortArrived([=, this](QObject *, const QString &aName) { record("port+ " + aName); });
        FLink->SetOnDevicesPortRemove([=, this](QObject *, const QString &aName) { record("port- " + aName); });
        list->RegisterEventLink(FLink);
        return list;
    }

    // Keeps the list's own order, so a comparison checks the sorting as well as the contents.
    QStringList Names() const
    {
        QStringList names;
        for (int32_t i = 0; i < FList->ComportListItems()->Count(); ++i)
            names << FList->ComportListItems()->Items(i)->ComportNev();
        return names;
    }

    TCommunicationPortListItem *Item(const char *aName) const
    {
        return FList->ComportListItems()->FoundItemByComportNev(QString::fromLatin1(aName));
    }

    // Runs the event loop until the background build has ended and its worker is gone.
    bool WaitForWorker()
    {
        // A list that has not started a build still has a suspended worker, so waiting without a
        // started build would run into the 20 seconds. In the other direction, the worker must be
        // in place when a start call returns, or this would succeed before the build ran.
        return testutil::waitFor([this] { return FList->BackgroundWorker() == nullptr; }, 20000);
    }

    QTemporaryDir FDir;
    // Must be declared after FDir, because its initializer reads FDir.path().
    TFakeFtdiSysfsTree FTree{FDir.path()};
    TFakeSerialPortEnumerator *FPorts = nullptr;
    TFakeDeviceEventSource *FSource = nullptr;
    std::unique_ptr<TCommunicationPortList> FList;
    QObject FLinkOwner;
    TCommPortListEventLink *FLink = nullptr;
    QStringList FEvents;
    QStringList FTexts;
    bool FOnGuiThread = true;
};

QStringList Seq(std::initializer_list<const char *> aItems)
{
    QStringList list;
    for (const char *item : aItems)
        list << QString::fromLatin1(item);
    return list;
}

// ------------------------------------------------------------------ building

TEST_F(CommPortListTest, BuildListsThePortsSortedByNameWithCaptionsAndGroups)
{
    MakeList();
    FPorts->SetPorts({Port("ttyUSB0", "usbserial"), Port("ttyS2", "serial"), Port("rfcomm0", "rfcomm"),
                      Port("ttyS10", "serial"), Port("ttyS1", "serial"), Port("ttyACM0", "acm")});
    EXPECT_FALSE(FList->ListCreateOk());
    FList->CreateComportListAndRefreshUSBModemToList();

    // Names are ordered as plain text, not by their number: ttyS10 comes before ttyS2 because '1'
    // sorts before '2'. The ports were scripted in another order on purpose.
    EXPECT_EQ(Names(), Seq({"rfcomm0", "ttyACM0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0"}));
    EXPECT_TRUE(FList->ListCreateOk());
    // The brackets normally show the device name as enumerated, such as usbserial; the plain
    // device name serial is shown as "serial port".
    EXPECT_EQ(Item("ttyS1")->Caption(), QStringLiteral("ttyS1 [serial port]"));
    EXPECT_TRUE(Item("ttyS1")->RealComport());
    EXPECT_EQ(Item("ttyUSB0")->Caption(), QStringLiteral("ttyUSB0 [usbserial]"));
    EXPECT_EQ(Item("rfcomm0")->Caption(), QStringLiteral("rfcomm0 [rfcomm]"));
    // Being a Bluetooth modem does not change the group: the loop below expects rfcomm0 among the
    // serial ports like the others.
    EXPECT_TRUE(Item("rfcomm0")->BluetoothModem());
    for (const QString &name : Names()) {
        EXPECT_EQ(FList->ComportListItems()->FoundItemByComportNev(name)->GroupID(), CommPortGroup_SerialPort)
            << qPrintable(name);
    }
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
}

TEST_F(CommPortListTest, APortStandingForARecognitionRowIsThatModemAfterBuildAndRefresh)
{
    MakeList();
    // The third field is a row index into the table of known modems. It ties the port to that row
    // directly, so the name and the device, both a path here, need not say anything about the
    // modem. A negative index would mean the row was not found, hence the assertion.
    TSerialPortEntry adapter{QStringLiteral("/tmp/sim-adapter"), QStringLiteral("/tmp/sim-adapter"),
                             KnownModemRowByName(QStringLiteral("KUL703-9"))};
    ASSERT_GE(adapter.KnownModemRow, 0);
    FPorts->SetPorts({Port("ttyS0", "serial"), adapter});
    FList->CreateComportListAndRefreshUSBModemToList();

    // Used after the build and again after a refresh, since a refresh must not lose the
    // recognition. A failed ASSERT inside leaves only this lambda; aWhen tells which pass it was.
    auto expectAdapter = [this](const char *aWhen) {
        const TCommunicationPortListItem *item = Item("/tmp/sim-adapter");
        ASSERT_NE(item, nullptr) << aWhen;
        EXPECT_EQ(item->GroupID(), CommPortGroup_SpecInterface) << aWhen;
        // The number is checked beside the constant, so a changed constant is noticed here.
        EXPECT_EQ(item->GroupID(), 6000) << aWhen;
        EXPECT_TRUE(item->OstSpecInterface()) << aWhen;
        EXPECT_EQ(item->OstSpecInterfaceType(), 5060) << aWhen;
        EXPECT_EQ(item->SubTypeID(), 0) << aWhen;
        EXPECT_EQ(Item("ttyS0")->GroupID(), CommPortGroup_SerialPort) << aWhen;
        EXPECT_FALSE(Item("ttyS0")->OstSpecInterface()) << aWhen;
    };
    expectAdapter("after the build");
    FList->RefreshComportListAndUSBModemToList(true, false, false, false, false);
    expectAdapter("after a refresh");
}

TEST_F(CommPortListTest, BuildReportsTheProgressCodesInOrderInsideOneBracket)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial"), Port("rfcomm0", "rfcomm")});
    World().SetHeld({"ttyUSB0"});
    FList->CreateComportListAndRefreshUSBModemToList();

    // Within the bracket, 0 and 3 open the search, each port gives 6 (new entry), 8 (open test)
    // and then 10 (free) or 9 (held), 4 stands between two ports and 2 ends the search. The 9
    // belongs to ttyUSB0, the only held port. rfcomm0 reports 8 and 10 as well, although it is not
    // opened.
    EXPECT_EQ(FEvents, Seq({"start", "0", "3", "6", "8", "10", "4", "6", "8", "9", "4", "6", "8", "10", "2", "end"}));
    ASSERT_EQ(FTexts.size(), 14);
    // The first progress code, 0, carries no text. Index 3 below is the first 8 and index 8 is the
    // 9 of ttyUSB0.
    EXPECT_EQ(FTexts[0], QString());
    EXPECT_EQ(FTexts[1], QStringLiteral("Start Search Communication ports..."));
    EXPECT_EQ(FTexts[3], QStringLiteral("Ok, test port used other program..."));
    EXPECT_EQ(FTexts[8], QStringLiteral("Yes, port used other programs"));
    EXPECT_EQ(FTexts.last(), QStringLiteral("End Search/Update Communication port list."));
    EXPECT_EQ(FList->LastProgressMessage(), FTexts.last());
    EXPECT_TRUE(Item("ttyUSB0")->OutUsed());
    EXPECT_FALSE(Item("ttyS0")->OutUsed());
    // A Bluetooth serial port is never opened for the test.
    EXPECT_EQ(World().OpenedPorts(), Seq({"ttyS0", "ttyUSB0"}));
}

TEST_F(CommPortListTest, RefreshDropsVanishedPortsKeepsFlagsAndMarksNewOnes)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial"), Port("ttyUSB1", "usbserial")});
    World().SetHeld({"ttyUSB1"});
    FList->CreateComportListAndRefreshUSBModemToList();
    ASSERT_TRUE(Item("ttyUSB1")->OutUsed());
    ASSERT_TRUE(FList->SetComportNameUsedState("ttyS0", true));

    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB1", "usbserial"), Port("ttyACM0", "acm")});
    World().SetHeld({});
    FEvents.clear();
    // The first argument asks for the open test of ports already listed. It is off here, so
    // ttyUSB1 stays marked as held elsewhere although World() has released it.
    FList->RefreshComportListAndUSBModemToList(false, false, false, false, false);

    EXPECT_EQ(Names(), Seq({"ttyACM0", "ttyS0", "ttyUSB1"}));
    // In a refresh each found port gives 5, followed by 7 if it is listed already or by 6 if it is
    // new. The new ttyACM0 still gets its open test, 8 and 10, although testing was not asked for.
    EXPECT_EQ(FEvents, Seq({"start", "0", "3", "5", "7", "4", "5", "7", "4", "5", "6", "8", "10", "2", "end"}));
    EXPECT_TRUE(FList->ComportNameIsUsed("ttyS0"));
    EXPECT_TRUE(Item("ttyUSB1")->OutUsed()) << "a refresh without the test keeps the state";
    EXPECT_TRUE(Item("ttyACM0")->ItemIsNew());
    EXPECT_FALSE(Item("ttyS0")->ItemIsNew());
    EXPECT_FALSE(Item("ttyUSB1")->ItemIsNew());

    FEvents.clear();
    FList->RefreshComportListAndUSBModemToList(true, false, false, false, false);
    EXPECT_FALSE(Item("ttyUSB1")->OutUsed()) << "the other program let the port go";
    // With the test asked for, only ttyUSB1 shows 8 and 10, because it was marked as held
    // elsewhere. ttyS0, in use by this program, and ttyACM0, known to be free, are passed with 5
    // and 7 alone.
    EXPECT_EQ(FEvents, Seq({"start", "0", "3", "5", "7", "4", "5", "7", "8", "10", "4", "5", "7", "2", "end"}));
}

TEST_F(CommPortListTest, RefreshOfAListNeverBuiltBuildsOnlyWhenAsked)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial")});
    // The second argument allows a refresh to build a list that does not exist yet. Without it the
    // call returns before the ports are even enumerated, as the count of 0 shows.
    FList->RefreshComportListAndUSBModemToList(true, false, false, false, false);
    EXPECT_EQ(Names(), QStringList());
    EXPECT_EQ(FPorts->EnumerateCount(), 0);
    FList->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    EXPECT_EQ(Names(), Seq({"ttyS0"}));
    EXPECT_TRUE(FList->ListCreateOk());
}

TEST_F(CommPortListTest, PortsThatCannotBeListedResetTheBracket)
{
    MakeList();
    FPorts->SetResult(false);
    FList->CreateComportListAndRefreshUSBModemToList();
    // The bracket opens before the listing is tried, so a failed listing must close it again, or
    // listeners would wait for an end that does not come. No progress code goes out in between.
    EXPECT_EQ(FEvents, Seq({"start", "end"}));
    EXPECT_FALSE(FList->ListCreateOk());
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
}

TEST_F(CommPortListTest, BracketAndProgressRules)
{
    MakeList();
    // The state is stored even when nobody is told about it.
    FList->SetProgressState(prst_StartSearchPort);
    EXPECT_EQ(FEvents, QStringList()) << "outside a bracket nobody hears progress";
    EXPECT_EQ(FList->ProgressState(), prst_StartSearchPort);

    FList->BeginListUpdate();
    FList->BeginListUpdate();
    EXPECT_TRUE(FList->IsRefreshUpdateProgress());
    FList->SetProgressState(prst_OKFoundPort);
    FList->SetProgressState(prst_Wait);
    // prst_Wait has no text of its own, so the text before it is sent again with the new code.
    EXPECT_EQ(FTexts, Seq({"Ok, Found port...", "Ok, Found port..."}));
    FList->EndListUpdate();
    EXPECT_TRUE(FList->IsRefreshUpdateProgress());
    FList->EndListUpdate();
    FList->EndListUpdate();
    // Brackets nest: two begins give one start, and the first end only lowers the depth. The
    // second end closes the bracket and is announced; the third finds it closed and is announced
    // again without pushing the depth below zero.
    EXPECT_EQ(FEvents, Seq({"start", "5", "1", "end", "end"}));
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
}

TEST_F(CommPortListTest, ResetOfAListWithEntriesEndsTheBracketAtOnceAndKeepsItCreated)
{
    MakeList();
    // An entry is added by hand, without a build, because the outcome of a reset depends on it: a
    // list with entries counts as created, while the empty one in the failed listing above does
    // not.
    FList->ComportListItems()->AddNewItem("ttyUSB0", "usbserial", QString());
    FList->BeginListUpdate();
    FList->BeginListUpdate();
    // Closes both levels at once, where EndListUpdate would have needed two calls.
    FList->ResetListUpdate();
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
    FList->EndListUpdate(); // the bracket is closed already: the end goes out again
    EXPECT_EQ(FEvents, Seq({"start", "end", "end"}));
    EXPECT_TRUE(FList->ListCreateOk());
}

// The safety timer counts whole seconds: one expiry is awaited, once.
TEST_F(CommPortListTest, SafetyTimerIgnoresStartsWhileRunningAndStopsOnlyForItsOwnId)
{
    MakeList();
    // The arguments are the seconds and an id. The long timer under id 1 has to survive the three
    // calls that follow.
    FList->StartSafetyTimer(60, 1);
    FList->StartSafetyTimer(1, 2); // ignored: it would expire within the wait below
    FList->StopSafetyTimer(2);     // another id: keeps running
    FList->StartSafetyTimer(1, 3); // still running: ignored
    // The condition cannot become true, so this is a plain wait of 1.5 seconds with the event loop
    // running, long enough for either ignored one-second start to expire if it had been taken.
    testutil::waitFor([] { return false; }, 1500);
    EXPECT_FALSE(FList->SafetyTimerTimeOut());

    // Only the id that started the timer stops it; after that the same start with id 3 that was
    // ignored above is accepted.
    FList->StopSafetyTimer(1);
    FList->StartSafetyTimer(1, 3);
    ASSERT_TRUE(testutil::waitFor([&] { return FList->SafetyTimerTimeOut(); }, 5000));
    // The expiry stopped it: a new start is taken and clears the flag.
    FList->StartSafetyTimer(60, 4);
    EXPECT_FALSE(FList->SafetyTimerTimeOut());
    FList->StopSafetyTimer(4);
}

TEST_F(CommPortListTest, ListenersHearBeforeTheListsOwnHandlerAndAFailingOneStopsNobody)
{
    MakeList();
    QStringList order;
    TCommPortListEventLink failing(&FLinkOwner);
    failing.SetOnStartUpdateCommList([&](QObject *) {
        order << "failing";
        throw std::runtime_error("window gone wrong");
    });
    FList->RegisterEventLink(&failing);
    // Registering the same link twice must not make it heard twice: the order below contains
    // "failing" once.
    FList->RegisterEventLink(&failing);
    FList->SetOnStartUpdateCommList([&](QObject *aSender) {
        EXPECT_EQ(aSender, FList.get());
        order << "own";
    });
    // This replaces the recording handler that MakeList gave the link, so starts go to order here
    // and not to FEvents.
    FLink->SetOnStartUpdateCommList([&](QObject *) { order << "first"; });
    FList->BeginListUpdate();
    // Links are called in the order of registration and the list's own handler last. The exception
    // from the second link is swallowed by the list, so the handler after it still runs.
    EXPECT_EQ(order, Seq({"first", "failing", "own"}));
    FList->UnRegisterEventLink(&failing);
    FList->EndListUpdate();
    FList->BeginListUpdate();
    EXPECT_EQ(order, Seq({"first", "failing", "own", "first", "own"}));
    FList->EndListUpdate();
}

// ------------------------------------------------------------------ the worker

TEST_F(CommPortListTest, WorkerBuildNotifiesOnTheGuiThreadAndItsEntriesLiveThere)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial")});
    ASSERT_TRUE(FList->BackgroundWorker());
    // The worker exists from the start but is suspended until a build is requested.
    EXPECT_TRUE(FList->BackgroundWorker()->Suspended());
    FList->CreateComportListAndRefreshUSBModemToListWithThread();
    ASSERT_TRUE(WaitForWorker());

    // The same trace as for a build on the calling thread: moving the work to a worker must not
    // change the notices or their order.
    EXPECT_EQ(FEvents, Seq({"start", "0", "3", "6", "8", "10", "4", "6", "8", "10", "2", "end"}));
    EXPECT_TRUE(FOnGuiThread);
    ASSERT_EQ(Names(), Seq({"ttyS0", "ttyUSB0"}));
    for (int32_t i = 0; i < FList->ComportListItems()->Count(); ++i) {
        // The build ran on another thread, but the entries have to belong to the list's thread.
        // QObject requires parent and child to share a thread, and their events would otherwise be
        // bound to a thread that has ended.
        EXPECT_EQ(FList->ComportListItems()->Items(i)->thread(), FList->thread());
        EXPECT_EQ(FList->ComportListItems()->Items(i)->parent(), FList->ComportListItems());
    }

    // A later build gets a fresh worker.
    FEvents.clear();
    // The former worker is gone by now, so this only gives one start and one end if the request
    // creates a new worker itself.
    FList->RefreshComportListAndUSBModemToListWithThread(true, true, true, false, false);
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(FEvents.count("start"), 1);
    EXPECT_EQ(FEvents.count("end"), 1);
}

TEST_F(CommPortListTest, TwoQuickRefreshesRunOnce)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial")});
    FList->RefreshComportListAndUSBModemToListWithThread(true, true, true, true, false);
    // No event loop runs between the two calls, so the first build cannot have delivered its
    // notices when the second request arrives. That request is absorbed and not queued, hence one
    // enumeration.
    FList->RefreshComportListAndUSBModemToListWithThread(true, true, true, true, false);
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(FPorts->EnumerateCount(), 1);
    EXPECT_EQ(FEvents.count("start"), 1);
    EXPECT_EQ(FEvents.count("end"), 1);
}

TEST_F(CommPortListTest, BuildRequestsWhileBusyDoNothing)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial")});
    int32_t starts = 0;
    // The start notice is sent from inside the open bracket, which makes its handler a place where
    // the list is certainly busy.
    FList->SetOnStartUpdateCommList([&](QObject *) {
        ++starts;
        EXPECT_TRUE(FList->IsRefreshUpdateProgress());
        // Tries a direct build and both worker variants. If one of them were accepted, starts or
        // the enumeration count would exceed 1.
        FList->CreateComportListAndRefreshUSBModemToList();
        FList->RefreshComportListAndUSBModemToListWithThread(true, true, false, false, false);
        FList->CreateComportListAndRefreshUSBModemToListWithThread();
    });
    FList->CreateComportListAndRefreshUSBModemToListWithThread();
    ASSERT_TRUE(WaitForWorker());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(FPorts->EnumerateCount(), 1);
    EXPECT_EQ(FEvents.count("end"), 1);
}

// A build that throws still leaves its worker idle, with the list's bracket closed.
TEST_F(CommPortListTest, AWorkerIsIdleAgainAfterABuildThatThrew)
{
    auto ports = std::make_unique<TThrowingPortEnumerator>();
    // Taken before the enumerator moves into the list. FPorts stays null in this test, so the
    // listing is reached through this pointer.
    TThrowingPortEnumerator *listing = ports.get();
    MakeList(false, std::move(ports));
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "refresh" : "create");
        // Reset on each pass, so the mode seen in the first pass cannot satisfy the check of the
        // second.
        listing->ModeWhileListing = -1;
        FEvents.clear();
        // A worker driven directly instead of the list's own one, because its mode must be
        // readable after it has finished. The wait below also matters for its lifetime: a QThread
        // must not be destroyed while it is running.
        TCPLThread worker(FList.get());
        ASSERT_TRUE(refresh ? worker.StartRefreshList(true, true, false, false, false) : worker.StartCreateList());
        // The worker hands its notices to this thread: the event loop runs meanwhile.
        ASSERT_TRUE(testutil::waitFor([&] { return worker.isFinished(); }, 20000));
        // The refresh is allowed to build the missing list, yet the worker keeps the refresh mode
        // while it does so.
        EXPECT_EQ(listing->ModeWhileListing, refresh ? tCPLMode_RefreshList : tCPLMode_CreateList);
        EXPECT_EQ(worker.ThreadModeState(), tCPLMode_Idle);
        EXPECT_FALSE(FList->IsRefreshUpdateProgress());
        EXPECT_EQ(FEvents.count("start"), 1);
        EXPECT_EQ(FEvents.count("end"), 1);
    }
}

TEST_F(CommPortListTest, DestroyingAnUnusedListFreesItsWorkerWithoutABuild)
{
    MakeList();
    ASSERT_TRUE(FList->BackgroundWorker());
    ASSERT_TRUE(FList->BackgroundWorker()->Suspended());
    // The suspended worker has never run a build. The destructor has to end it without starting
    // one, so no notice may be recorded.
    FList.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(FEvents, QStringList());
}

TEST_F(CommPortListTest, DestroyingTheListDuringABuildNeitherHangsNorNotifiesLater)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyS1", "serial")});
    QStringList destroyed;
    FLink->SetOnBeforeDestroy([&](QObject *) { destroyed << "gone"; });
    FList->CreateComportListAndRefreshUSBModemToListWithThread();
    // The test's thread enters the destructor without having run the event loop, while the worker
    // may want to hand it a notice. If each simply waited for the other, the test would hang here.
    FList.reset();
    // Delivers whatever is still queued for this thread; a late notice of the build would then
    // show up in FEvents.
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed, Seq({"gone"}));
    EXPECT_EQ(FEvents, QStringList());
}

// ------------------------------------------------------------------ device arrival and removal

TEST_F(CommPortListTest, ArrivalAndRemovalAreReportedAndARemovedPortLeaves)
{
    MakeList();
    ASSERT_TRUE(FList->AutoCheckDeviceArriveOrRemove());
    ASSERT_TRUE(FSource);
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial")});
    FList->CreateComportListAndRefreshUSBModemToList();
    FEvents.clear();

    // Goes the whole way through the device source and the notifier, unlike the tests below, which
    // call PortArrived directly.
    FSource->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daAdd, "ttyUSB3"));
    FSource->Inject(TFakeDeviceEventSource::TtyEvent(TDeviceEvent::daRemove, "ttyUSB0"));
    // Injected events arrive through the event loop. Each one produces two notices, a general one
    // and one with the port name, so two events give four.
    ASSERT_TRUE(testutil::waitFor([&] { return FEvents.size() >= 4; }));
    EXPECT_EQ(FEvents, Seq({"arrived", "port+ ttyUSB3", "removed", "port- ttyUSB0"}));
    EXPECT_EQ(FList->LastArrivedDevPortName(), QStringLiteral("ttyUSB3"));
    EXPECT_EQ(FList->LastRemovedDevPortName(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(Names(), Seq({"ttyS0"})) << "without automatic refresh the new port waits for one";

    // Switches off the notices only. The name of the last arrived port is still updated, as the
    // last check shows.
    FList->SetEventOnDeviceArriveOrRemove(false);
    FEvents.clear();
    FList->PortArrived(nullptr, "ttyUSB4");
    EXPECT_EQ(FEvents, QStringList());
    EXPECT_EQ(FList->LastArrivedDevPortName(), QStringLiteral("ttyUSB4"));
}

TEST_F(CommPortListTest, ArrivalWithAutomaticRefreshRefreshesFirst)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial")});
    FList->CreateComportListAndRefreshUSBModemToList();
    FList->SetAutoRefreshComportListDeviceArriveOrRemove(true);
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB3", "usbserial")});
    FEvents.clear();
    FList->PortArrived(nullptr, "ttyUSB3");
    // Guards the mid() call below, whose start index would be negative with fewer than three
    // events.
    ASSERT_GE(FEvents.size(), 3);
    EXPECT_EQ(FEvents.first(), QStringLiteral("start"));
    // The refresh is complete before the arrival is announced, so a listener that looks up ttyUSB3
    // in its handler finds it in the list.
    EXPECT_EQ(FEvents.mid(FEvents.size() - 3), Seq({"end", "arrived", "port+ ttyUSB3"}));
    EXPECT_EQ(Names(), Seq({"ttyS0", "ttyUSB3"}));
}

TEST_F(CommPortListTest, ArrivalOrRemovalWhileBusyOnlyReportsThePort)
{
    MakeList();
    FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial")});
    FList->CreateComportListAndRefreshUSBModemToList();
    FList->SetAutoRefreshComportListDeviceArriveOrRemove(true);
    FList->BeginListUpdate();
    // Drops the start notice of the bracket, so that only what the two calls cause is compared.
    FEvents.clear();
    FList->PortArrived(nullptr, "ttyUSB3");
    FList->PortRemoved(nullptr, "ttyUSB0");
    // While the list is busy the general arrived and removed notices are left out, and neither the
    // automatic refresh nor the deletion takes place, since the running update may be working on
    // the entries.
    EXPECT_EQ(FEvents, Seq({"port+ ttyUSB3", "port- ttyUSB0"}));
    EXPECT_TRUE(Item("ttyUSB0")) << "a busy list deletes nothing";
    FList->EndListUpdate();
}

TEST_F(CommPortListTest, DeviceWatchFollowsItsProperty)
{
    MakeList();
    ASSERT_TRUE(FList->DeviceNotifier());
    FList->SetAutoCheckDeviceArriveOrRemove(false);
    EXPECT_FALSE(FList->AutoCheckDeviceArriveOrRemove());
    // Switching the watch off removes the notifier itself, and switching it on creates one again.
    EXPECT_EQ(FList->DeviceNotifier(), nullptr);
    FList->SetAutoCheckDeviceArriveOrRemove(true);
    EXPECT_TRUE(FList->AutoCheckDeviceArriveOrRemove());
    EXPECT_TRUE(FList->DeviceNotifier());
}

// ------------------------------------------------------------------ FTDI modems

class CommPortListFtdiTest : public CommPortListTest
{
protected:
    using TDevice = TFakeFtdiSysfsTree::TDevice;

    // Builds one simulated chip with a single tty. The address also makes the serial number
    // distinct: address 2 gives SN2.
    static TDevice Device(const char *aSysName, uint16_t aBcd, const char *aDescription, const char *aTty,
                          uint8_t aAddress)
    {
        TDevice device;
        device.SysName = QString::fromLatin1(aSysName);
        device.BcdDevice = aBcd;
        device.SerialNumber = QStringLiteral("SN") + QString::number(aAddress);
        device.Description = QString::fromLatin1(aDescription);
        device.DeviceAddress = aAddress;
        device.Ttys = {QString::fromLatin1(aTty)};
        return device;
    }

    void SetUp() override
    {
        CommPortListTest::SetUp();
        // Two facts decide what a chip is taken for, its device release number and its
        // description. 0x0600 with KUL702-6 is a KUL702, with KUL703-9 an adapter, and with an
        // unknown text nothing; text after the model, such as X100, does not matter.
        ASSERT_TRUE(FTree.AddDevice(Device("1-1", 0x0600, "KUL702-6 X100", "ttyUSB0", 2)));
        ASSERT_TRUE(FTree.AddDevice(Device("1-2", 0x0400, "USB <-> Serial", "ttyUSB1", 3)));
        ASSERT_TRUE(FTree.AddDevice(Device("1-3", 0x0600, "KUL703-9 A", "ttyUSB2", 4)));
        ASSERT_TRUE(FTree.AddDevice(Device("1-4", 0x0600, "Some FTDI cable", "ttyUSB3", 5)));
        // The description of a KUL702 on the release number of the KUL802 chip: the two do not
        // belong together, so this one must stay unrecognised.
        ASSERT_TRUE(FTree.AddDevice(Device("1-5", 0x0400, "KUL702-6 X101", "ttyUSB4", 6)));
        // The list exists when the test body starts, so the tests of this fixture do not call
        // MakeList themselves.
        MakeList(true);
        // The enumeration shows three of the five ttys.
        FPorts->SetPorts({Port("ttyS0", "serial"), Port("ttyUSB0", "usbserial"), Port("ttyUSB1", "usbserial"),
                          Port("ttyUSB4", "usbserial")});
        // ttyUSB3 is missing from the enumeration and held as well, which covers the held branch
        // for a port added from its chip.
        World().SetHeld({"ttyUSB3"});
    }
};

TEST_F(CommPortListFtdiTest, ModemsAreRecognisedFromTheirChipsWithTheirCaptions)
{
    FList->CreateComportListAndRefreshUSBModemToList();

    const TCommunicationPortListItem *kul702 = Item("ttyUSB0");
    ASSERT_TRUE(kul702);
    EXPECT_TRUE(kul702->OstUSBModem());
    // A KUL702 has type 100 and sub type 1, a KUL802 type 0, and a port without a recognised modem
    // keeps -1. Zero is therefore a valid type and no sign of "unknown".
    EXPECT_EQ(kul702->TypeID(), 100);
    EXPECT_EQ(kul702->SubTypeID(), 1);
    EXPECT_TRUE(kul702->HasMoreModemSettings());
    EXPECT_TRUE(kul702->EnabledMoreModemSettings());
    EXPECT_TRUE(kul702->DisabledModemDTRChanged());
    EXPECT_EQ(kul702->ShortCaption(), QStringLiteral("ttyUSB0 [KUL-702]"));
    EXPECT_EQ(kul702->Caption(), QStringLiteral("ttyUSB0 [Ostrand KUL-702-6 HART-USB MODEM With PS]"));
    EXPECT_EQ(kul702->AliasName(), QStringLiteral("Ostrand KUL-702-6 HART-USB MODEM With PS"));
    EXPECT_EQ(kul702->DescriptionAndCaptionName(), kul702->AliasName());
    EXPECT_EQ(kul702->GroupID(), CommPortGroup_SerialPort);

    const TCommunicationPortListItem *kul802 = Item("ttyUSB1");
    EXPECT_TRUE(kul802->OstUSBModem());
    EXPECT_EQ(kul802->TypeID(), 0);
    EXPECT_FALSE(kul802->HasMoreModemSettings());
    EXPECT_EQ(kul802->ShortCaption(), QStringLiteral("ttyUSB1 [KUL-802]"));

    const TCommunicationPortListItem *kul703 = Item("ttyUSB2");
    ASSERT_TRUE(kul703) << "a chip's tty the enumeration missed is added";
    // The adapter is put into the group of special interfaces and is not counted as a USB modem,
    // although it hangs on the same kind of chip as the KUL702.
    EXPECT_EQ(kul703->GroupID(), CommPortGroup_SpecInterface);
    EXPECT_TRUE(kul703->OstSpecInterface());
    EXPECT_EQ(kul703->OstSpecInterfaceType(), 5060);
    EXPECT_FALSE(kul703->OstUSBModem());
    EXPECT_EQ(kul703->Caption(), QStringLiteral("ttyUSB2 [eTarn KUL703-9 Communication Adapter]"));

    const TCommunicationPortListItem *cable = Item("ttyUSB3");
    ASSERT_TRUE(cable);
    // Added from its chip, so there is no enumerated device name, and the brackets repeat the port
    // name.
    EXPECT_EQ(cable->Caption(), QStringLiteral("ttyUSB3 [ttyUSB3]"));
    EXPECT_EQ(cable->ShortCaption(), QString());
    EXPECT_EQ(cable->TypeID(), -1);
    EXPECT_TRUE(cable->OutUsed());

    const TCommunicationPortListItem *bmKul702 = Item("ttyUSB4");
    EXPECT_EQ(bmKul702->TypeID(), -1) << "the description on another chip type is no modem";
    EXPECT_EQ(bmKul702->Caption(), QStringLiteral("ttyUSB4 [usbserial]"));

    EXPECT_EQ(FList->GetSubTypeIDByComportName("ttyUSB0"), 1);
    // -2 stands for a port that is not listed.
    EXPECT_EQ(FList->GetSubTypeIDByComportName("ttyUSB9"), -2);
    EXPECT_EQ(FList->GetFirstUnUsedOstrandSpecInterfaceComportName(), QStringLiteral("ttyUSB2"));
}

TEST_F(CommPortListFtdiTest, FtdiStepReportsItsCodesAfterTheSerialPorts)
{
    FList->CreateComportListAndRefreshUSBModemToList();
    // indexOf gives -1 if the chip step is missing. The code must lie behind the serial port
    // steps, so position 0 would be wrong too.
    const qsizetype ftdi = FEvents.indexOf(QStringLiteral("15"));
    ASSERT_GT(ftdi, 0);
    // A listed chip port runs 18, 20, then 21 or 17 for recognised or not, and 19. A port added
    // from its chip starts with 23, shows 21 only if recognised, and is then open-tested with 24,
    // giving 26 for free or 25 for held. Listed ports had their open test in the serial step.
    EXPECT_EQ(FEvents.mid(ftdi), Seq({"15", "16",
                                      "18", "20", "21", "19",  // ttyUSB0, listed, a KUL702
                                      "18", "20", "21", "19",  // ttyUSB1, listed, a KUL802
                                      "23", "21", "24", "26",  // ttyUSB2 added, an adapter, free
                                      "23", "24", "25",        // ttyUSB3 added, unknown, held
                                      "18", "20", "17", "19",  // ttyUSB4, listed, unknown
                                      "28", "29",              // no Bluetooth modem to pair
                                      "2", "end"}));
    EXPECT_EQ(FEvents.count("start"), 1);
}

TEST_F(CommPortListFtdiTest, AListedPortThatNoLongerMatchesKeepsItsRecognition)
{
    FList->CreateComportListAndRefreshUSBModemToList();
    // Rewrites the description of the chip behind ttyUSB0, so the next pass no longer recognises
    // it. Because the port stayed in the list throughout, the earlier result is kept.
    ASSERT_TRUE(testutil::writeFile(FTree.DevicePath("1-1") + "/product", "Something else\n"));
    FList->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    EXPECT_EQ(Item("ttyUSB0")->TypeID(), 100);
    EXPECT_EQ(Item("ttyUSB0")->ShortCaption(), QStringLiteral("ttyUSB0 [KUL-702]"));
    // ttyUSB2 is not enumerated, so every refresh removes it with the vanished ports first and the
    // chip step has to add it again.
    EXPECT_TRUE(Item("ttyUSB2")) << "an added chip port comes back after the serial refresh dropped it";
}

TEST_F(CommPortListFtdiTest, WorkerBuildRecognisesModemsToo)
{
    FList->CreateComportListAndRefreshUSBModemToListWithThread();
    ASSERT_TRUE(WaitForWorker());
    EXPECT_TRUE(FOnGuiThread);
    ASSERT_TRUE(Item("ttyUSB0"));
    EXPECT_EQ(Item("ttyUSB0")->TypeID(), 100);
    ASSERT_TRUE(Item("ttyUSB2"));
    EXPECT_EQ(Item("ttyUSB2")->thread(), FList->thread());
}

TEST_F(CommPortListTest, WithoutTheChipLibraryNoModemStepIsReported)
{
    MakeList(false);
    FPorts->SetPorts({Port("ttyUSB0", "usbserial")});
    FList->CreateComportListAndRefreshUSBModemToList();
    // Includes the whole range 15 to 26 that the chip step reports in the trace above.
    for (int code = 14; code <= 27; ++code) {
        EXPECT_FALSE(FEvents.contains(QString::number(code))) << code;
    }
    EXPECT_EQ(Item("ttyUSB0")->TypeID(), -1);
}

// ------------------------------------------------------------------ queries and DTR

TEST_F(CommPortListTest, FreePortProposals)
{
    MakeList();
    TCommunicationPortListItems *items = FList->ComportListItems();
    items->AddNewItem("ttyS0", PortDeviceName_Serial, QString());
    items->AddNewItem("ttyUSB0", "usbserial", QString());
    items->AddNewItem("ttyUSB1", "usbserial", QString())->SetOstUSBModem(true);

    // Without a default port the first free modem of the maker is preferred, here ttyUSB1,
    // although ttyS0 comes earlier in the list.
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyUSB1"));
    FList->SetDefaultCommPortName("ttyUSB0");
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyUSB0"));
    Item("ttyUSB0")->SetVisible(false);
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyUSB0")) << "the default ignores visibility";
    Item("ttyUSB0")->SetVisible(true);
    FList->SetComportNameUsedState("ttyUSB0", true);
    // A default port in use is passed over, and the search falls back to the modem.
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyUSB1"));
    FList->SetAutoSelectOstrandModem(false);
    // Without the preference for modems the first visible free port in list order wins. Hiding
    // ttyS0 then leads to ttyUSB1, because ttyUSB0 is still marked as used.
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyS0"));
    Item("ttyS0")->SetVisible(false);
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QStringLiteral("ttyUSB1"));
    Item("ttyUSB1")->SetOutUsed(true);
    // Hidden, used here and used elsewhere: each of the three ports is now excluded for a
    // different reason, and the answer is an empty name.
    EXPECT_EQ(FList->GetFirstUnUsedComportName(), QString());

    EXPECT_FALSE(FList->ComportNameIsUsed("ttyUSB9"));
    EXPECT_FALSE(FList->SetComportNameUsedState("ttyUSB9", true));
    // ttyUSB1 is the only modem in the list and is held elsewhere.
    EXPECT_EQ(FList->GetFirstUnUsedOstrandModemComportName(), QString());
}

// One row of the blink test. The rows are filled by position, so the order of the fields must not
// change without the table below. The first fields describe the listed entry ttyUSB0, Port and On
// are the request, and Blinks is the expected outcome.
struct TBlinkCase
{
    const char *Name;
    bool OstUSBModem;
    int32_t TypeID;
    bool Used;
    bool OutUsed;
    // The port passed to the request, which need not be the listed one: the row with ttyUSB5 asks
    // for a port that is not in the list.
    const char *Port;
    bool On;
    bool Blinks;
};

class DTRBlinkTest : public CommPortListTest, public ::testing::WithParamInterface<TBlinkCase>
{
};

TEST_P(DTRBlinkTest, OnlyAFreeUsbHartModemOfTheMakerBlinks)
{
    const TBlinkCase &c = GetParam();
    auto *list = MakeList<TBlinkRecordingList>();
    TCommunicationPortListItem *item = list->ComportListItems()->AddNewItem("ttyUSB0", "usbserial", QString());
    item->SetOstUSBModem(c.OstUSBModem);
    item->SetTypeID(c.TypeID);
    item->SetUsed(c.Used);
    item->SetOutUsed(c.OutUsed);
    list->SetDTRBlinking(QString::fromLatin1(c.Port), c.On);
    // Blinking is switched off first on every request, whatever the outcome, so a port that
    // blinked before cannot go on while another one starts.
    QStringList expected{"off"};
    if (c.Blinks)
        expected << QStringLiteral("on ttyUSB0 150");
    EXPECT_EQ(list->Blinks, expected);
}

// The first row meets every condition and blinks. Each following row changes one thing, so a
// failure points to the condition that broke. Names become part of the test names, for which gtest
// needs them unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DTRBlinkTest,
                         ::testing::Values(TBlinkCase{"FreeKul702", true, 100, false, false, "ttyUSB0", true, true},
                                           TBlinkCase{"Off", true, 100, false, false, "ttyUSB0", false, false},
                                           TBlinkCase{"UsedHere", true, 100, true, false, "ttyUSB0", true, false},
                                           TBlinkCase{"UsedElsewhere", true, 100, false, true, "ttyUSB0", true, false},
                                           TBlinkCase{"PlainModem", true, 0, false, false, "ttyUSB0", true, false},
                                           TBlinkCase{"NotTheMakers", false, 100, false, false, "ttyUSB0", true, false},
                                           TBlinkCase{"NotListed", true, 100, false, false, "ttyUSB5", true, false}),
                         [](const ::testing::TestParamInfo<TBlinkCase> &info) { return std::string(info.param.Name); });

// ------------------------------------------------------------------ a port held by another process

// The child side of the test below: holds the port named in VERIMO_HOLD_PORT open until its
// input closes.
TEST(CommPortListChildProcess, HoldsPortOpen)
{
    // The variable is set only by the parent test. In a normal run of the whole program it is
    // empty and this test is skipped.
    const QByteArray path = qgetenv("VERIMO_HOLD_PORT");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the port-holding child of another test";
    QSerialPort port(QString::fromLocal8Bit(path));
    const bool held = port.open(QIODevice::ReadWrite);
    std::printf(held ? "HELD\n" : "FAILED\n");
    // Output to a pipe is buffered, so without the flush the parent would not see the word while
    // this process waits below.
    std::fflush(stdout);
    char c = 0;
    // Blocks until the parent closes its end: read then returns 0, or -1 on an error, and the loop
    // ends. The port is closed when the object goes out of scope.
    while (::read(0, &c, 1) > 0) {
    }
}

TEST_F(CommPortListTest, PortHeldOpenByAnotherProcessIsMarkedUsed)
{
    TCustomComPort::SetBackendFactory(nullptr); // the real serial port layer
    // A pseudo-terminal gives a port that can really be opened without hardware. O_NOCTTY keeps it
    // from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    // The other side can be opened only after grantpt and unlockpt, so both come before the name
    // is used.
    ASSERT_EQ(::unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));

    MakeList();
    FPorts->SetPorts({{slave, slave}});
    // Checked before the child starts, so that the mark found later can only come from the child.
    EXPECT_FALSE(FList->ComportUsedByOther(slave));

    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VERIMO_HOLD_PORT"), slave);
    holder.setProcessEnvironment(env);
    // Starts this same program again with a filter that selects just the holding test.
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=CommPortListChildProcess.HoldsPortOpen")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    QByteArray output;
    // The word arrives after gtest's own output and perhaps in pieces, so the output is collected
    // and searched as a whole. The loop also ends when the child exits or stays silent for 20
    // seconds; the assertion below then fails with what was received.
    while (!output.contains("HELD") && !output.contains("FAILED") && holder.waitForReadyRead(20000))
        output += holder.readAllStandardOutput();
    ASSERT_TRUE(output.contains("HELD")) << output.constData();

    // Must come after the child has reported HELD, or the port could be tested before it is taken.
    FList->CreateComportListAndRefreshUSBModemToList();
    ASSERT_TRUE(Item(qPrintable(slave)));
    EXPECT_TRUE(FList->ComportListItems()->FoundItemByComportNev(slave)->OutUsed());

    // Gives the child the end of input it waits for. Its exit is awaited before the refresh,
    // because only then is the port certain to be released.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    FList->RefreshComportListAndUSBModemToList(true, true, false, false, false);
    EXPECT_FALSE(FList->ComportListItems()->FoundItemByComportNev(slave)->OutUsed());
    ::close(master);
}

} // namespace
