/*
 * Runs the communication port list against fakes to check its Bluetooth side: searching serial
 * ports bound to Bluetooth devices, asking modems for their status, pairing USB with Bluetooth
 * modems, and scanning for Bluetooth LE devices. MakeList hands the fakes to a new list and
 * records the list's reports as strings in FEvents, with progress states written as decimal
 * numbers. A test first describes devices and ports through the fakes, then calls a search or
 * refresh, and finally compares items, reports and the names of the ports that were opened. The
 * port backend is installed through a static factory and fails each open, so the expected results
 * are those of modems that do not answer. LE scans end asynchronously, so tests wait for the list
 * to become idle before looking at the results.
 */
#include "CommPortListHolder.h"

#include "BLECentral.h"
#include "BLEModemGatt.h"
#include "BluetoothEnumerator.h"
#include "ComPort.h"
#include "FakeBLEBackend.h"
#include "FakeDeviceEventSource.h"
#include "FakeFtdiChipBackend.h"
#include "FakeFtdiSysfsTree.h"
#include "MyBluetoothBLSettings.h"
#include "TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <mutex>


namespace {

// ------------------------------------------------------------------ ports that never open

// The modems are away: every port fails to open. The names tried are kept.
struct TAbsentPorts
{
    // Guards Opened, because a refresh may open ports on a worker thread while the test thread
    // reads or clears the names.
    std::mutex Lock;
    QStringList Opened;

    // Hands out a copy taken under the lock, so the caller can compare it without holding
    // anything.
    QStringList Tried()
    {
        std::lock_guard guard(Lock);
        return Opened;
    }
    void Clear()
    {
        std::lock_guard guard(Lock);
        Opened.clear();
    }
};

// One instance for the whole process: the factory takes no arguments, so a backend has no other
// way to find the test's record. The names therefore outlive a test, which is why SetUp clears
// them.
TAbsentPorts &Absent()
{
    static TAbsentPorts ports;
    return ports;
}

// Notes the name of each open and then refuses it. The other methods answer like a closed port
// with nothing to read or send. Settings, line signals and drain report success, so the failed
// open is the error a caller meets first.
class TAbsentPortBackend final : public TComPortBackend
{
public:
    bool Open(const QString &portName, TComBackendError &error) override
    {
        {
            std::lock_guard guard(Absent().Lock);
            Absent().Opened << portName;
        }
        // The same error goes to the caller and into FLastError, so that a later LastError()
        // agrees with what Open reported.
        error = {false, true, ENOENT, QStringLiteral("No such file or directory")};
        FLastError = error;
        return false;
    }
    void Close() override {}
    bool IsOpen() const override { return false; }
    bool SetLineSettings(const TComLineSettings &) override { return true; }
    bool SetDTR(bool) override { return true; }
    bool SetRTS(bool) override { return true; }
    int64_t Write(const char *, int64_t) override { return -1; }
    bool Drain(int) override { return true; }
    int64_t Read(char *, int64_t) override { return 0; }
    int64_t BytesAvailable() const override { return 0; }
    int64_t BytesToWrite() const override { return 0; }
    bool Purge(bool, bool) override { return true; }
    TComBackendError LastError() const override { return FLastError; }

private:
    TComBackendError FLastError;
};

// ------------------------------------------------------------------ fixture

const QString TankAddress = QStringLiteral("00:1A:7D:DA:71:13");

// The second text is the description that ends up in the caption of a port not recognised as a
// modem, as in "rfcomm1 [rfcomm]".
TSerialPortEntry BtPort(const char *aName, const char *aDevice)
{
    return {QString::fromLatin1(aName), QString::fromLatin1(aDevice)};
}

// Lets expected reports and port names be written as plain literals. Order and duplicates are
// kept, so comparing with the result checks the exact sequence.
QStringList BtSeq(std::initializer_list<const char *> aItems)
{
    QStringList list;
    for (const char *item : aItems)
        list << QString::fromLatin1(item);
    return list;
}

// Each test gets its own list, fake radio and empty sysfs directory. FList, FPorts, FBluetooth and
// FLink are null until MakeList has run, so Item, BLEItem and the wait helpers must not be used
// before it.
class CommPortListBluetoothTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // directory that could not be created.
        ASSERT_TRUE(FDir.isValid());
        Absent().Clear();
        // Must be in place before the list opens its first port, otherwise a test could reach for
        // a real device of the machine.
        TCustomComPort::SetBackendFactory([] { return std::make_unique<TAbsentPortBackend>(); });
        FBLE = std::make_shared<TFakeBLEEnvironment>();
    }

    void TearDown() override
    {
        // The list goes before the factory is taken away: as long as it lives, a port it opens
        // must still meet the absent backend. It also ends the list while the event link and the
        // fakes' shared state still exist.
        FList.reset();
        // The factory is static state and would otherwise carry over into tests that do not use
        // this fixture.
        TCustomComPort::SetBackendFactory(nullptr);
    }

    // Builds the list from fakes and attaches the recorder. The fixture keeps ownership through
    // FList; the returned pointer is only borrowed. aFtdi decides whether the fake FTDI chip
    // library counts as available, which the test with a USB modem in sysfs turns on.
    TCommunicationPortList *MakeList(bool aFtdi = false)
    {
        TCommPortListSystem system;
        auto ports = std::make_unique<TFakeSerialPortEnumerator>();
        // The raw pointer has to be taken before the move below empties the unique_ptr. The list
        // then owns the enumerator, while the test goes on steering it through FPorts.
        FPorts = ports.get();
        system.PortEnumerator = std::move(ports);
        auto chip = std::make_unique<TFakeFtdiChipBackend>();
        chip->IsAvailable = aFtdi;
        system.FtdiBackend = std::move(chip);
        // FTree writes into this same directory, so a device added there is what the list finds.
        system.FtdiSysfsRoot = FDir.path();
        system.DeviceEventSource = [] { return std::make_unique<TFakeDeviceEventSource>(); };
        auto bluetooth = std::make_unique<TFakeBluetoothEnumerator>();
        FBluetooth = bluetooth.get();
        system.BluetoothEnumerator = std::move(bluetooth);
        // The backend shares FBLE with the fixture, so a test can change peripherals, pairing or
        // the adapter after the list is built, and the next scan sees it.
        system.BLEBackend = std::make_unique<TFakeBLEBackend>(FBLE);
        FList = std::make_unique<TCommunicationPortList>(nullptr, std::move(system));
        // FLinkOwner deletes the link as its parent. TearDown has destroyed the list by then, so
        // the link outlives the list it is registered with.
        FLink = new TCommPortListEventLink(&FLinkOwner);
        // FOnGuiThread is combined with its old value, so a single report on another thread turns
        // it false for the rest of the test.
        const auto record = [this](const QString &aLine) {
            FOnGuiThread = FOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            FEvents << aLine;
        };
        // The handlers run long after MakeList has returned, so they hold a copy of record; a
        // reference to the local lambda would dangle.
        FLink->SetOnStartUpdateCommList([=](QObject *) { record(QStringLiteral("start")); });
        FLink->SetOnEndUpdateCommList([=](QObject *) { record(QStringLiteral("end")); });
        // The text is kept apart from the state number. FTexts holds progress texts only, without
        // entries for "start" and "end", so its indexes do not match those of FEvents.
        FLink->SetOnUpdateProgressCommList(
            [=, this](QObject *, const QString &aText, TCommUpdateProgressStates aState) {
                FTexts << aText;
                record(QString::number(aState));
            });
        // Registered only after the handlers are set, so that no report finds the link without
        // them.
        FList->RegisterEventLink(FLink);
        return FList.get();
    }

    // The events without the waits' repeated reports.
    QStringList Events() const
    {
        // Works on a copy, and FEvents stays complete. How often 1 and 34 come depends on timing:
        // start, 33, 34, 34, 35, 36, end becomes start, 33, 35, 36, end, which can be compared
        // exactly.
        QStringList events = FEvents;
        events.removeAll(QStringLiteral("1"));
        events.removeAll(QStringLiteral("34"));
        return events;
    }
    // Cuts off what comes before the first aFirst, so a test can look at one stage of a refresh.
    // If aFirst was not reported the result is empty, and the comparison in the test fails instead
    // of matching something else.
    QStringList EventsFrom(const char *aFirst) const
    {
        const QStringList events = Events();
        const qsizetype at = events.indexOf(QString::fromLatin1(aFirst));
        return at < 0 ? QStringList() : events.mid(at);
    }

    // Looks in the main list, whereas BLEItem looks in the list of scanned devices; after a scan
    // the same name can be in both. The tests rely on null for a name that is not there. The item
    // belongs to the list, so don't keep the pointer across a refresh that may drop it.
    TCommunicationPortListItem *Item(const QString &aName) const
    {
        return FList->ComportListItems()->FoundItemByComportNev(aName);
    }
    TCommunicationPortListItem *BLEItem(const QString &aName) const
    {
        return FList->BLECommPortListItems()->FoundItemByComportNev(aName);
    }

    // A Bluetooth modem named KUL702-BT Tank on rfcomm0, a headset on rfcomm1.
    void TankOnRfcomm0()
    {
        // The address is what joins the two listings: devices carry the name and the paired flag,
        // serial ports only the address they are bound to. An address that differs between the two
        // calls would leave the port without a device name.
        FBluetooth->SetDevices({{TankAddress, QStringLiteral("KUL702-BT Tank"), true},
                                {QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Headset"), true}});
        FBluetooth->SetSerialPorts({{QStringLiteral("rfcomm0"), TankAddress},
                                    {QStringLiteral("rfcomm1"), QStringLiteral("11:22:33:44:55:66")}});
    }

    // Gives false on timeout instead of failing by itself, so callers wrap it in ASSERT_TRUE. The
    // default leaves room for the longest scan here, which is given up after about 2000 ms.
    bool WaitUntilIdle(int aTimeoutMs = 5000)
    {
        return testutil::waitFor([this] { return !FList->IsRefreshUpdateProgress(); }, aTimeoutMs);
    }
    // Waits until the list has let go of its worker, not merely until the refresh reports its end,
    // so that the results can be read without a thread still at work.
    bool WaitForWorker()
    {
        return testutil::waitFor([this] { return FList->BackgroundWorker() == nullptr; }, 20000);
    }

    QTemporaryDir FDir;
    // Uses FDir in its initialiser, so FDir has to stay declared before it.
    TFakeFtdiSysfsTree FTree{FDir.path()};
    // FPorts and FBluetooth point into objects owned by FList and are valid only as long as the
    // list is.
    TFakeSerialPortEnumerator *FPorts = nullptr;
    TFakeBluetoothEnumerator *FBluetooth = nullptr;
    std::shared_ptr<TFakeBLEEnvironment> FBLE;
    std::unique_ptr<TCommunicationPortList> FList;
    QObject FLinkOwner;
    TCommPortListEventLink *FLink = nullptr;
    QStringList FEvents;
    QStringList FTexts;
    bool FOnGuiThread = true;
};

// ------------------------------------------------------------------ addresses and the system's listing

TEST(BluetoothAddressTest, AddressTextSkipsLeadingZeroBytes)
{
    // Leading zeros go, while those inside and at the end stay: 00 AB 00 CD 00 00 becomes
    // AB00CD0000. Address zero therefore gives an empty text, and a value of eight bytes is not
    // cut to the six of a Bluetooth address.
    const struct
    {
        uint64_t Address;
        const char *Text;
    } cases[] = {
        {0x001A7DDA7113ull, "1A7DDA7113"}, {0x0ull, ""}, {0xABull, "AB"},
        {0x1122334455667788ull, "1122334455667788"}, {0x00AB00CD0000ull, "AB00CD0000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BdAddrToHex(c.Address), QString::fromLatin1(c.Text)) << c.Text;
    }

    uint64_t address = 0;
    // Parsing takes small and capital hex digits alike, but insists on six pairs separated by
    // colons. The rejected texts below lack the colons, lack a pair, hold a G, are empty or use
    // dashes.
    EXPECT_TRUE(ParseBdAddr(QStringLiteral("00:1a:7D:DA:71:13"), address));
    EXPECT_EQ(address, 0x001A7DDA7113ull);
    for (const char *bad : {"001A7DDA7113", "00:1A:7D:DA:71", "00:1A:7D:DA:71:1G", "", "00-1A-7D-DA-71-13"}) {
        EXPECT_FALSE(ParseBdAddr(QString::fromLatin1(bad), address)) << bad;
    }
}

// Runs the system's enumerator on a made-up sysfs tree. A port is listed when its name starts with
// rfcomm and its address file holds a valid address, so ttyS0 is left out despite its address.
// Addresses come back in capitals, with or without a line end in the file.
TEST(BluetoothEnumeratorTest, SerialPortsAreTheRfcommTtysWithTheAddressTheyAreBoundTo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString ttys = root.path() + "/class/tty/";
    ASSERT_TRUE(testutil::writeFile(ttys + "rfcomm0/address", "00:1a:7d:da:71:13\n"));
    ASSERT_TRUE(testutil::writeFile(ttys + "rfcomm1/address", "not an address\n"));
    ASSERT_TRUE(testutil::writeFile(ttys + "rfcomm2/dev", "216:2\n")); // no address
    ASSERT_TRUE(testutil::writeFile(ttys + "ttyS0/address", "00:1a:7d:da:71:14\n"));
    ASSERT_TRUE(testutil::writeFile(ttys + "rfcomm12/address", "AA:BB:CC:DD:EE:FF"));

    TSystemBluetoothEnumerator enumerator(root.path());
    QList<TBluetoothSerialPortEntry> ports;
    ASSERT_TRUE(enumerator.ListSerialPorts(ports));
    EXPECT_EQ(ports, (QList<TBluetoothSerialPortEntry>{{"rfcomm0", "00:1A:7D:DA:71:13"},
                                                        {"rfcomm12", "AA:BB:CC:DD:EE:FF"}}));

    // The list still holds the two ports found above, so this also checks that a failed listing
    // empties it rather than leaving old entries.
    TSystemBluetoothEnumerator nowhere(root.path() + "/missing");
    EXPECT_FALSE(nowhere.ListSerialPorts(ports));
    EXPECT_TRUE(ports.isEmpty());
}

// ------------------------------------------------------------------ Bluetooth serial search

TEST_F(CommPortListBluetoothTest, SearchFindsThePortsOfPairedDevicesByNameAndDropsDevicesWithoutPort)
{
    MakeList();
    FBluetooth->SetDevices({
        {TankAddress, "KUL702-BT Tank", true},
        {"00:00:00:00:00:AB", "KUL702-BT Pump", true},  // no port bound
        {"11:22:33:44:55:66", "Headset", true},
        {"22:22:22:22:22:22", "kul702-bt lower", true}, // letter case counts
        {"33:33:33:33:33:33", "KUL702-BT Old", false},  // not paired: only when no paired one fits
    });
    // rfcomm3 has the Tank's address in small letters. It must still count as the same device,
    // which gives the Tank two ports.
    FBluetooth->SetSerialPorts({{"rfcomm0", TankAddress},
                                {"rfcomm1", "11:22:33:44:55:66"},
                                {"rfcomm2", "33:33:33:33:33:33"},
                                {"rfcomm3", "00:1a:7d:da:71:13"},
                                {"rfcomm4", "22:22:22:22:22:22"}});
    TKUL702BTPortListItems found;
    // The two are rfcomm0 and rfcomm3, both of the Tank. Pump has no port, Headset and the name in
    // small letters do not fit, and Old is unpaired and so passed over while a paired device fits.
    ASSERT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, false), 2);
    ASSERT_EQ(found.Count(), 2);
    EXPECT_EQ(found.Items(0)->BTName(), QStringLiteral("KUL702-BT Tank"));
    EXPECT_EQ(found.Items(0)->BTAssocBdAddr(), QStringLiteral("1A7DDA7113"));
    EXPECT_EQ(found.Items(0)->BTComPortName(), QStringLiteral("rfcomm0"));
    EXPECT_EQ(found.Items(1)->BTName(), QStringLiteral("KUL702-BT Tank")) << "a second port, a second entry";
    EXPECT_EQ(found.Items(1)->BTComPortName(), QStringLiteral("rfcomm3"));
    // What follows the KUL702-BT in the name, with its leading blank kept.
    EXPECT_EQ(found.Items(0)->BTNameByUser(), QStringLiteral(" Tank"));

    // Without a paired one, the devices the stack merely knows count.
    FBluetooth->SetDevices({{"33:33:33:33:33:33", "KUL702-BT Old", false}});
    // The list from the first search is used again. Finding rfcomm2 at index 0 shows that a search
    // replaces the earlier entries instead of adding to them.
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, false), 1);
    EXPECT_EQ(found.Items(0)->BTComPortName(), QStringLiteral("rfcomm2"));

    // Both listings fail from here on. That counts as an empty result, 0, while a missing result
    // list is the caller's error, -1.
    FBluetooth->SetResult(false, false);
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, false), 0) << "no stack: nothing found";
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", nullptr, true, false), -1);
}

// A computer without a Bluetooth stack is told once, however often the list is asked.
TEST_F(CommPortListBluetoothTest, NoBluetoothStackIsNoticedOnce)
{
    MakeList();
    QStringList notices;
    FList->SetOnNotice([&](const QString &text) { notices << text; });
    FBluetooth->SetResult(false, false);
    TKUL702BTPortListItems found;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, false), 0);
    // Three searches give two notices, because the device listing and the serial port listing are
    // each reported once.
    ASSERT_EQ(notices.size(), 2) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices.at(0).contains(QStringLiteral("Bluetooth devices")));
    EXPECT_TRUE(notices.at(1).contains(QStringLiteral("Bluetooth serial ports")));
}

TEST_F(CommPortListBluetoothTest, BluetoothModemIsRecognisedWithItsCaptionsAndItsStatusAsked)
{
    MakeList();
    TankOnRfcomm0();
    FPorts->SetPorts({BtPort("ttyS0", "serial"), BtPort("rfcomm0", "rfcomm"), BtPort("rfcomm1", "rfcomm")});
    FList->CreateComportListAndRefreshUSBModemToList();

    const TCommunicationPortListItem *tank = Item("rfcomm0");
    ASSERT_TRUE(tank);
    EXPECT_TRUE(tank->BluetoothModem());
    EXPECT_TRUE(tank->OstBTModem());
    // 101 with 2000 marks this modem on a Bluetooth serial port. The USB modem in the pairing
    // tests has 100 with 2, the LE modem 200 with 2001, and a port not recognised has -1.
    EXPECT_EQ(tank->TypeID(), 101);
    EXPECT_EQ(tank->SubTypeID(), 2000);
    EXPECT_TRUE(tank->HasMoreModemSettings());
    EXPECT_TRUE(tank->DisabledModemDTRChanged());
    EXPECT_EQ(tank->Caption(), QStringLiteral("rfcomm0 [Ostrand KUL-702-BT (KUL702-BT Tank) HART-Bluetooth MODEM]"));
    EXPECT_EQ(tank->ShortCaption(), QStringLiteral("rfcomm0 [KUL-702-BT (KUL702-BT Tank)]"));
    EXPECT_EQ(tank->AliasName(), QStringLiteral("Ostrand KUL-702-BT HART-Bluetooth MODEM (KUL702-BT Tank)"));
    EXPECT_EQ(tank->DescriptionAndCaptionName(), QStringLiteral("Ostrand KUL-702-BT HART-Bluetooth MODEM"));
    // The modem is away: asked once, not answering.
    EXPECT_TRUE(tank->TestRefreshCompleted());
    EXPECT_FALSE(tank->EnabledMoreModemSettings());
    EXPECT_EQ(EventsFrom("20"), BtSeq({"20", "22", "2", "end"}));
    // The order matters too: rfcomm0 is opened once, after ttyS0, and the headset's rfcomm1 is not
    // opened at all. Opening a port bound to a foreign device could start a radio connection.
    EXPECT_EQ(Absent().Tried(), BtSeq({"ttyS0", "rfcomm0"})) << "only the modem's Bluetooth port is asked";

    const TCommunicationPortListItem *headset = Item("rfcomm1");
    ASSERT_TRUE(headset);
    EXPECT_TRUE(headset->BluetoothModem()) << "a Bluetooth serial port all the same";
    EXPECT_FALSE(headset->OstBTModem());
    EXPECT_EQ(headset->TypeID(), -1);
    EXPECT_EQ(headset->Caption(), QStringLiteral("rfcomm1 [rfcomm]"));
    EXPECT_EQ(FList->KUL702BTPortListItems()->Count(), 1);
    EXPECT_EQ(FList->GetFirstUnUsedOstrandBTModemComportName(), QStringLiteral("rfcomm0"));
}

TEST_F(CommPortListBluetoothTest, StatusIsAskedAgainOnlyOnAFullRefresh)
{
    MakeList();
    TankOnRfcomm0();
    FPorts->SetPorts({BtPort("rfcomm0", "rfcomm")});
    FList->CreateComportListAndRefreshUSBModemToList();
    ASSERT_EQ(Absent().Tried().count("rfcomm0"), 1);
    // The two refreshes differ only in the fourth argument. With false the finished status test is
    // kept and the count stays 1; with true the modem is asked again and the count becomes 2.
    FList->RefreshComportListAndUSBModemToList(true, false, false, false, false);
    EXPECT_EQ(Absent().Tried().count("rfcomm0"), 1);
    FList->RefreshComportListAndUSBModemToList(true, false, false, true, false);
    EXPECT_EQ(Absent().Tried().count("rfcomm0"), 2);
}

// One starting state of a recognised modem and what the status refresh must make of it. OutUsed,
// Used and Asked are set on the item and AutoPair on the list; EnabledAfter and Tested are the
// expected outcome.
struct TStatusCase
{
    const char *Name;
    bool OutUsed;
    bool Used;
    bool Asked;
    bool AutoPair;
    bool EnabledAfter;
    bool Tested;
};

class BTStatusTest : public CommPortListBluetoothTest, public ::testing::WithParamInterface<TStatusCase>
{
};

TEST_P(BTStatusTest, OnlyAFreeModemNotAskedYetIsTested)
{
    const TStatusCase &c = GetParam();
    MakeList();
    TankOnRfcomm0();
    FPorts->SetPorts({BtPort("rfcomm0", "rfcomm")});
    // With the automatic search off, the first build recognises the modem without opening its
    // port. Each case then starts from an item not yet asked, which the asserts below make sure
    // of.
    FList->SetAutoBTPairSearchEnabled(false);
    FList->CreateComportListAndRefreshUSBModemToList();
    TCommunicationPortListItem *tank = Item("rfcomm0");
    ASSERT_TRUE(tank && tank->OstBTModem()) << "recognised without the test";
    ASSERT_FALSE(tank->TestRefreshCompleted());
    ASSERT_TRUE(Absent().Tried().isEmpty());

    tank->SetOutUsed(c.OutUsed);
    tank->SetUsed(c.Used);
    tank->SetTestRefreshCompleted(c.Asked);
    // Set to true beforehand so that a change is visible: a failed status test has to turn it off,
    // and a modem that is skipped has to keep it.
    tank->SetEnabledMoreModemSettings(true);
    FList->SetAutoBTPairSearchEnabled(c.AutoPair);
    FList->RefreshBlueToothPortInfos();

    EXPECT_EQ(tank->EnabledMoreModemSettings(), c.EnabledAfter);
    EXPECT_EQ(Absent().Tried().contains("rfcomm0"), c.Tested);
    // Completed either because the case set it so or because the test ran now. A modem skipped for
    // another reason stays open for a later try.
    EXPECT_EQ(tank->TestRefreshCompleted(), c.Asked || c.Tested);
    EXPECT_TRUE(tank->OstBTModem());
}

// Only "Free" opens rfcomm0; the open fails and the settings go off. "HeldByAnotherProgram" loses
// them without any open, while the other three keep them untouched. The lambda turns Name into
// part of the test's name, so it may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BTStatusTest,
                         ::testing::Values(TStatusCase{"Free", false, false, false, true, false, true},
                                           TStatusCase{"HeldByAnotherProgram", true, false, false, true, false, false},
                                           TStatusCase{"UsedByANetwork", false, true, false, true, true, false},
                                           TStatusCase{"AskedAlready", false, false, true, true, true, false},
                                           TStatusCase{"AutomaticSearchOff", false, false, false, false, true, false}),
                         [](const ::testing::TestParamInfo<TStatusCase> &info) { return std::string(info.param.Name); });

// ------------------------------------------------------------------ pairing

enum TKind { kUSB, kBT, kPlain };

// One item of the list before the pairing. Sibling is the port name of the partner it already
// refers to, empty for none; that port need not be in the list.
struct TItemPlan
{
    const char *Name;
    TKind Kind;
    bool IsNew;
    const char *Sibling;
    bool OutUsed;
};

// Codes are the progress numbers between "start" and "end". In the cases below 28 and 29 enclose
// the pairing, and 32 comes exactly where a USB modem's port is opened. Siblings names only the
// items whose partner changes; the rest must keep the one from their plan.
struct TPairCase
{
    const char *Name;
    std::vector<TItemPlan> Items;
    QStringList Codes;
    std::map<QString, QString> Siblings; // after the pairing
    QStringList Opened;
};

class BTPairTest : public CommPortListBluetoothTest, public ::testing::WithParamInterface<TPairCase>
{
};

TEST_P(BTPairTest, PairingFollowsTheSiblingRules)
{
    const TPairCase &c = GetParam();
    MakeList();
    // The items are added by hand, already marked as recognised, so that only the pairing runs and
    // no enumeration or status test opens a port first.
    for (const TItemPlan &plan : c.Items) {
        TCommunicationPortListItem *item =
            FList->ComportListItems()->AddNewItem(plan.Name, plan.Kind == kBT ? "rfcomm" : "usbserial", QString());
        ASSERT_TRUE(item);
        item->SetOstUSBModem(plan.Kind == kUSB);
        item->SetOstBTModem(plan.Kind == kBT);
        // The same type and subtype numbers that recognition gives real items. Plain ports get -1
        // for both, so they cannot be taken for a modem.
        item->SetTypeID(plan.Kind == kUSB ? 100 : plan.Kind == kBT ? 101 : -1);
        item->SetSubTypeID(plan.Kind == kUSB ? 2 : plan.Kind == kBT ? 2000 : -1);
        item->SetItemIsNew(plan.IsNew);
        item->SetSiblingComportNev(QString::fromLatin1(plan.Sibling));
        item->SetOutUsed(plan.OutUsed);
    }
    FList->RefreshBlueToothComportPairList();

    EXPECT_EQ(Events(), QStringList{"start"} + c.Codes + QStringList{"end"});
    for (const TItemPlan &plan : c.Items) {
        const auto expected = c.Siblings.find(QString::fromLatin1(plan.Name));
        EXPECT_EQ(Item(plan.Name)->SiblingComportNev(),
                  expected == c.Siblings.end() ? QString::fromLatin1(plan.Sibling) : expected->second)
            << plan.Name;
    }
    EXPECT_EQ(Absent().Tried(), c.Opened);
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
}

// An attempt needs a free, new USB modem and an unpaired Bluetooth modem. It opens the USB port
// first and ends when that fails, so rfcomm0 is not in Opened. Where one side already names the
// other, the missing reference is filled in without opening a port. A plain port that refers to a
// modem loses the reference, but rfcomm0 keeps ttyUSB7 although no such port is in the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, BTPairTest,
    ::testing::Values(
        TPairCase{"NoBluetoothModem", {{"ttyUSB0", kUSB, true, "", false}}, BtSeq({"28", "29"}), {}, {}},
        TPairCase{"FailedAttemptLeavesBothUnpaired",
                  {{"ttyUSB0", kUSB, true, "", false}, {"rfcomm0", kBT, true, "", false}},
                  BtSeq({"28", "30", "32", "29"}),
                  {},
                  BtSeq({"ttyUSB0"})},
        TPairCase{"UsbModemNotNewIsNotTriedAgain",
                  {{"ttyUSB0", kUSB, false, "", false}, {"rfcomm0", kBT, true, "", false}},
                  BtSeq({"28", "29"}),
                  {},
                  {}},
        TPairCase{"UsbModemHeldElsewhereIsNotTried",
                  {{"ttyUSB0", kUSB, true, "", true}, {"rfcomm0", kBT, true, "", false}},
                  BtSeq({"28", "29"}),
                  {},
                  {}},
        TPairCase{"PairedBluetoothModemIsNotTried",
                  {{"ttyUSB0", kUSB, true, "", false}, {"rfcomm0", kBT, false, "ttyUSB7", false}},
                  BtSeq({"28", "30", "29"}),
                  {},
                  {}},
        TPairCase{"UsbModemTakesBackTheBluetoothModemThatNamesIt",
                  {{"rfcomm0", kBT, false, "ttyUSB0", false}, {"ttyUSB0", kUSB, true, "", false}},
                  BtSeq({"28", "29"}),
                  {{"ttyUSB0", "rfcomm0"}},
                  {}},
        TPairCase{"BluetoothModemTakesBackTheUsbModemThatNamesIt",
                  {{"rfcomm0", kBT, true, "", false}, {"ttyUSB0", kUSB, false, "rfcomm0", false}},
                  BtSeq({"28", "29"}),
                  {{"rfcomm0", "ttyUSB0"}},
                  {}},
        TPairCase{"StaleReferencesAreDropped",
                  {{"rfcomm0", kBT, true, "", false},
                   {"ttyS0", kPlain, false, "rfcomm0", false},
                   {"ttyS1", kPlain, false, "ttyUSB0", false},
                   {"ttyUSB0", kUSB, true, "", false}},
                  BtSeq({"28", "30", "32", "29"}),
                  {{"ttyS0", ""}, {"ttyS1", ""}},
                  BtSeq({"ttyUSB0"})}),
    [](const ::testing::TestParamInfo<TPairCase> &info) { return std::string(info.param.Name); });

TEST_F(CommPortListBluetoothTest, FailedPairingIsRepeatedOnlyWhenForced)
{
    TFakeFtdiSysfsTree::TDevice usb;
    usb.Description = QStringLiteral("KUL702-4 A");
    usb.SerialNumber = QStringLiteral("SN1");
    ASSERT_TRUE(FTree.AddDevice(usb));
    MakeList(true);
    TankOnRfcomm0();
    FPorts->SetPorts({BtPort("ttyUSB0", "usbserial"), BtPort("rfcomm0", "rfcomm")});

    // First build (without the port-in-use test): the new USB modem is tried with the
    // Bluetooth one.
    FList->RefreshComportListAndUSBModemToList(false, true, false, false, false);
    // The pairing expectations below make sense only if ttyUSB0 was recognised as the USB modem;
    // without that no attempt would be made at all.
    ASSERT_EQ(Item("ttyUSB0")->TypeID(), 100);
    ASSERT_EQ(Item("ttyUSB0")->SubTypeID(), 2);
    EXPECT_EQ(EventsFrom("28"), BtSeq({"28", "30", "32", "29", "2", "end"}));
    EXPECT_EQ(Absent().Tried(), BtSeq({"rfcomm0", "ttyUSB0"})) << "status test, then the pairing test";

    // EventsFrom looks for the first 28, so the reports of the previous refresh have to go first.
    FEvents.clear();
    // ttyUSB0 was already in the list and is no longer new, so the pairing ends at once with 28,
    // 29.
    FList->RefreshComportListAndUSBModemToList(false, false, false, false, false);
    EXPECT_EQ(EventsFrom("28"), BtSeq({"28", "29", "2", "end"}));

    FEvents.clear();
    // The third argument forces the attempt although nothing is new. The names tried are not
    // cleared in between, so the count of 2 is the first attempt plus this one.
    FList->RefreshComportListAndUSBModemToList(false, false, true, false, false);
    EXPECT_EQ(EventsFrom("28"), BtSeq({"28", "30", "32", "29", "2", "end"}));
    EXPECT_EQ(Absent().Tried().count("ttyUSB0"), 2);
    EXPECT_EQ(Item("ttyUSB0")->SiblingComportNev(), QString());
    EXPECT_EQ(Item("rfcomm0")->SiblingComportNev(), QString());
}

// ------------------------------------------------------------------ Bluetooth LE scan

class CommPortListBLETest : public CommPortListBluetoothTest
{
protected:
    // The base comes first because it creates FBLE. Tank is a paired modem and Spare an unpaired
    // one; the other two keep the fake's default pairing, and the scan test shows them joining the
    // main list as paired devices.
    void SetUp() override
    {
        CommPortListBluetoothTest::SetUp();
        TFakeBLEPeripheral unnamed;
        unnamed.Identifier = QStringLiteral("AA:00:00:00:00:03");
        TFakeBLEPeripheral thermo;
        thermo.Identifier = QStringLiteral("AA:00:00:00:00:04");
        thermo.Name = QStringLiteral("Thermo KUL");
        FBLE->Peripherals = {TFakeBLEPeripheral::Modem(Tank, QStringLiteral("KUL702-BT Tank"), true),
                             TFakeBLEPeripheral::Modem(Spare, QStringLiteral("KUL702-BT"), false), unnamed, thermo};
        MakeList();
    }

    // Sorted, so that tests do not depend on the order in which scanned devices are merged.
    // Capitals sort before small letters, which puts the AA: names ahead of ttyS0.
    QStringList MainListNames() const
    {
        QStringList names;
        for (int32_t i = 0; i < FList->ComportListItems()->Count(); ++i)
            names << FList->ComportListItems()->Items(i)->ComportNev();
        names.sort();
        return names;
    }

    // For an LE device the identifier also serves as its port name in both lists, which is why
    // Item(Tank) finds it.
    const QString Tank = QStringLiteral("AA:00:00:00:00:01");
    const QString Spare = QStringLiteral("AA:00:00:00:00:02");
};

TEST_F(CommPortListBLETest, ScanListsEveryDeviceAndMergesThePairedOnes)
{
    FList->RefreshBLEListToList();
    EXPECT_TRUE(FList->IsRefreshUpdateProgress()) << "busy until the scan ends";
    ASSERT_TRUE(WaitUntilIdle());

    // 36 is reported only by a scan that came to its own end; the scan given up further below
    // stops at 35.
    EXPECT_EQ(Events(), BtSeq({"start", "33", "35", "36", "end"}));
    EXPECT_EQ(FTexts.last(), QStringLiteral("Found Bluetooth BLEDevice (Count: 4)"));
    // All four devices are in the scan's list, whereas the main list takes only the three paired
    // ones.
    EXPECT_EQ(FList->BLECommPortListItems()->Count(), 4);

    const TCommunicationPortListItem *tank = Item(Tank);
    ASSERT_TRUE(tank);
    EXPECT_TRUE(tank->OstBLEModem());
    EXPECT_EQ(tank->TypeID(), 200);
    EXPECT_EQ(tank->SubTypeID(), 2001);
    EXPECT_EQ(tank->GroupID(), CommPortGroup_BLEDevice);
    EXPECT_EQ(tank->BLEIdentifier(), Tank);
    EXPECT_EQ(tank->BLEName(), QStringLiteral("KUL702-BT Tank"));
    EXPECT_TRUE(tank->BLEPaired());
    EXPECT_TRUE(tank->BLEBluetoothModem());
    EXPECT_TRUE(tank->HasMoreModemSettings());
    // Enabled right after the scan; for a modem on a serial port this depends on the status test.
    EXPECT_TRUE(tank->EnabledMoreModemSettings());
    EXPECT_EQ(tank->Caption(), Tank + " [Ostrand KUL-702-BT (KUL702-BT Tank) HART-Bluetooth MODEM]");
    EXPECT_EQ(tank->ShortCaption(), Tank + " [KUL-702-BT (KUL702-BT Tank)]");
    EXPECT_EQ(tank->AliasName(), QStringLiteral("Ostrand KUL-702-BT HART-Bluetooth MODEM (KUL702-BT Tank)"));

    const TCommunicationPortListItem *unnamed = Item("AA:00:00:00:00:03");
    ASSERT_TRUE(unnamed) << "paired devices join the list, modem or not";
    EXPECT_EQ(unnamed->BLEName(), QStringLiteral("Unknown"));
    EXPECT_EQ(unnamed->Caption(), QStringLiteral("AA:00:00:00:00:03 (Name: Unknown)"));
    EXPECT_FALSE(unnamed->OstBLEModem());
    EXPECT_EQ(unnamed->TypeID(), -1);
    EXPECT_FALSE(Item("AA:00:00:00:00:04")->OstBLEModem()) << "the name must hold KUL702";

    EXPECT_FALSE(Item(Spare)) << "an unpaired device stays out of the list";
    ASSERT_TRUE(BLEItem(Spare));
    EXPECT_TRUE(BLEItem(Spare)->OstBLEModem());
    EXPECT_FALSE(BLEItem(Spare)->BLEPaired());
    EXPECT_EQ(FList->GetFirstUnUsedOstrandBLEModemComportName(), Tank);
}

TEST_F(CommPortListBLETest, UnpairedModemLeavesTheListOnTheNextSerialRefreshAndUseSurvivesAMerge)
{
    FPorts->SetPorts({BtPort("ttyS0", "serial")});
    FList->CreateComportListAndRefreshUSBModemToList();
    FList->RefreshBLEListToList();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(MainListNames(), BtSeq({"AA:00:00:00:00:01", "AA:00:00:00:00:03", "AA:00:00:00:00:04", "ttyS0"}));

    // Marks a merged device as used, so that the second scan can show whether it updates the
    // existing item or replaces it and loses the mark.
    ASSERT_TRUE(FList->SetComportNameUsedState("AA:00:00:00:00:03", true));
    // Changes the fake in place. The second scan sees the Tank unpaired: its entry in the scan's
    // list follows at once, while the main list only flags its item.
    FBLE->Peripheral(Tank)->Paired = false;
    FList->RefreshBLEListToList();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(Item(Tank)) << "kept until the next serial refresh";
    EXPECT_TRUE(Item(Tank)->Torlendo());
    EXPECT_FALSE(BLEItem(Tank)->BLEPaired());
    EXPECT_TRUE(FList->ComportNameIsUsed("AA:00:00:00:00:03"));

    // This refresh removes the flagged Tank. The other two LE devices stay, although the serial
    // port enumerator does not report them.
    FList->RefreshComportListAndUSBModemToList(false, false, false, false, false);
    EXPECT_EQ(MainListNames(), BtSeq({"AA:00:00:00:00:03", "AA:00:00:00:00:04", "ttyS0"}));
}

TEST_F(CommPortListBLETest, SelectedServiceFindsOnlyDevicesOfferingIt)
{
    // Has to be set before the scan, as it decides which devices the scan reports. Both modems
    // offer the service, but only the paired Tank goes on into the main list.
    FList->BluetoothBLSettings()->SetSelectedServiceUUID(BLEModemServiceUUID);
    FList->RefreshBLEListToList();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(FList->BLECommPortListItems()->Count(), 2);
    EXPECT_TRUE(BLEItem(Tank));
    EXPECT_TRUE(BLEItem(Spare));
    EXPECT_EQ(MainListNames(), QStringList{Tank});
}

TEST_F(CommPortListBLETest, ModuleSearchMatchesTheNameExactlyOrByContainment)
{
    TKUL702BTPortListItems found;
    // The last argument asks for the whole name: "KUL702-BT" fits Spare and not "KUL702-BT Tank".
    // The call returns with the scan finished, and unpaired devices count. With false, "KUL702"
    // only has to be contained and finds both modems.
    ASSERT_EQ(FList->FindBLEModuls("KUL702-BT", &found, true, true), 1);
    EXPECT_EQ(found.Items(0)->BTName(), QStringLiteral("KUL702-BT"));
    // For an LE device this is the identifier as it stands, colons included, unlike the bare hex
    // digits of a serial port's device.
    EXPECT_EQ(found.Items(0)->BTAssocBdAddr(), Spare);
    EXPECT_EQ(found.Items(0)->BTComPortName(), QString());
    EXPECT_TRUE(found.Items(0)->BLEModulType());
    EXPECT_FALSE(FList->IsRefreshUpdateProgress()) << "the waiting scan closed its bracket";
    EXPECT_EQ(FEvents.count("start"), 1);
    EXPECT_EQ(FEvents.count("end"), 1);

    ASSERT_EQ(FList->FindBLEModuls("KUL702", &found, true, false), 2) << "Thermo KUL does not hold KUL702";
    EXPECT_EQ(FList->FindBLEModuls("Unknown", &found, true, true), 1) << "an unnamed device is listed as Unknown";
    EXPECT_EQ(FList->FindBLEModuls("x", nullptr, true, true), -1);
}

TEST_F(CommPortListBLETest, DeviceSearchAddsTheScanToTheSerialPorts)
{
    TankOnRfcomm0();
    TKUL702BTPortListItems found;
    // One serial port, rfcomm0, followed by the LE modems Tank and Spare. The headset's name does
    // not fit.
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, true), 3);
    ASSERT_EQ(found.Count(), 3);
    EXPECT_FALSE(found.Items(0)->BLEModulType());
    EXPECT_EQ(found.Items(0)->BTComPortName(), QStringLiteral("rfcomm0"));

    FBLE->AdapterPresent = false;
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &found, true, true), 1) << "the serial port alone";
    FBluetooth->SetDevices({});
    TKUL702BTPortListItems fresh;
    // The -4 needs both: no serial port found and no scan possible. With the serial port present
    // the same failed scan gave 1, and a scan that runs without a match gives 0 below.
    EXPECT_EQ(FList->FindBlueToothDevices("KUL702-BT", &fresh, true, true), -4) << "nothing, and no scan";
    FBLE->AdapterPresent = true;
    EXPECT_EQ(FList->FindBlueToothDevices("nothing such", &fresh, true, true), 0);
}

TEST_F(CommPortListBLETest, WithoutAdapterNoScanStartsAndTheBracketClosesAtOnce)
{
    FBLE->AdapterPresent = false;
    FList->RefreshBLEListToList();
    // Compares the unfiltered events, so not even a single wait report may have come.
    EXPECT_EQ(FEvents, BtSeq({"start", "end"}));
    EXPECT_FALSE(FList->IsRefreshUpdateProgress());
    EXPECT_FALSE(FList->DiscoveringIsProgress());
}

TEST_F(CommPortListBLETest, ScanThatNeverEndsIsGivenUpAfterTwoDiscoveryTimesAndItsLateEndIgnored)
{
    // The discovery neither ends by itself nor reacts to being cancelled, so only the list's own
    // time limit can end the wait.
    FBLE->DiscoveryEnd = TFakeBLEEnvironment::deNever;
    FBLE->Cancel = TFakeBLEEnvironment::caNeverEnds;
    // The component gives a discovery up itself after three discovery times; the list
    // must have given up before (a whole discovery time earlier: room for a loaded machine).
    FList->BluetoothBLSettings()->SetMaxDiscoveryTimeInMiliSec(1000);
    QElapsedTimer clock;
    clock.start();
    FList->RefreshBLEListToList();
    ASSERT_TRUE(FList->DiscoveringIsProgress());
    ASSERT_TRUE(WaitUntilIdle());
    // Two discovery times of 1000 ms make 2000; the 10 ms less allow for a timer firing slightly
    // early.
    EXPECT_GE(clock.elapsed(), 1990);
    EXPECT_FALSE(FList->DiscoveringIsProgress());
    EXPECT_EQ(Events(), BtSeq({"start", "33", "35", "end"}));
    EXPECT_TRUE(FBLE->Trace.contains("cancel"));

    // The component ends the discovery itself later on: nobody hears of it.
    ASSERT_TRUE(testutil::waitFor([&] { return !FList->BluetoothLE()->IsDiscovering(); }));
    // Delivers whatever the late end may still have queued. Without this the comparison below
    // could pass just because a report had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Events(), BtSeq({"start", "33", "35", "end"}));
    EXPECT_EQ(FList->BLECommPortListItems()->Count(), 0);
}

TEST_F(CommPortListBLETest, WaitingScanOfAWorkerRefreshStaysInsideTheRefreshBracket)
{
    FPorts->SetPorts({BtPort("ttyS0", "serial")});
    // Builds the list on the test's own thread first, so that the events recorded afterwards
    // belong to the worker's refresh alone.
    FList->CreateComportListAndRefreshUSBModemToList();
    FEvents.clear();
    // The last argument adds the LE scan to the refresh. The worker waits for it, so its reports
    // have to come before the refresh's own "end".
    FList->RefreshComportListAndUSBModemToListWithThread(false, false, false, false, true);
    ASSERT_TRUE(WaitForWorker());
    // The refresh ran on the worker, yet its reports must reach the link on the application's
    // thread, where handlers may touch widgets.
    EXPECT_TRUE(FOnGuiThread);
    EXPECT_EQ(FEvents.count("start"), 1);
    EXPECT_EQ(FEvents.count("end"), 1);
    EXPECT_EQ(FEvents.last(), QStringLiteral("end"));
    EXPECT_EQ(EventsFrom("33"), BtSeq({"33", "35", "36", "end"}));
    ASSERT_TRUE(Item(Tank));
    // A QObject belongs to the thread that created it. An item left with the worker's thread would
    // get no queued events once that thread has ended, so it must belong to the list's thread.
    EXPECT_EQ(Item(Tank)->thread(), FList->thread());
}

} // namespace
