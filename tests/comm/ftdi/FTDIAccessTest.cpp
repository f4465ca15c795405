/*
 * Checks the access class for USB serial chips against a fake chip backend and a device tree
 * written to a temporary directory. Listing, opening, the latency timer and power control work on
 * the tree, while bit bang, reset, cycling and the EEPROM go through the backend, which notes each
 * step in Trace. Many tests therefore compare Trace to prove that a chip was or was not taken from
 * its serial driver. A device has to be opened before most operations on it. Calls with a wrong
 * open state either throw or return false, depending on the method.
 */
#include "DevicePortHold.h"
#include "Exceptions.h"
#include "FTDIAccess.h"
#include "FakeFtdiChipBackend.h"
#include "FakeFtdiSysfsTree.h"
#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TDevice = TFakeFtdiSysfsTree::TDevice;

// The first chip in the listing, at index 0. Its power control starts as "on", which the selective
// suspend test changes to "auto" and back.
TDevice Modem()
{
    TDevice modem;
    modem.SysName = QStringLiteral("1-1");
    modem.SerialNumber = QStringLiteral("A1B2C3D4");
    modem.Description = QStringLiteral("KUL702-6 X100");
    modem.Ttys = {QStringLiteral("ttyUSB0")};
    modem.PowerControl = QStringLiteral("on");
    return modem;
}

TDevice Adapter()
{
    TDevice adapter;
    adapter.SysName = QStringLiteral("1-2");
    // The device release tells the chip types apart: this one is listed as ftdiDevice232BM, while
    // the modem, which keeps the default of the tree, is listed as ftdiDevice232R.
    adapter.BcdDevice = 0x0400;
    adapter.SerialNumber = QStringLiteral("FT000002");
    adapter.Description = QStringLiteral("USB <-> Serial");
    adapter.DeviceAddress = 3;
    adapter.Ttys = {QStringLiteral("ttyUSB1")};
    return adapter;
}

class FTDIAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TDevicePortHold::Clear();
        // The order of adding is the order the tests rely on: index 0 is the modem and index 1 the
        // adapter.
        ASSERT_TRUE(FTree.AddDevice(Modem()));
        ASSERT_TRUE(FTree.AddDevice(Adapter()));
        auto backend = std::make_unique<TFakeFtdiChipBackend>();
        // Ownership passes to the access object in the next line, so this pointer is valid for as
        // long as FAccess is.
        FChip = backend.get();
        FAccess = std::make_unique<TFTDIChipClass>(nullptr, std::move(backend), FDir.path());
    }
    void TearDown() override { TDevicePortHold::Clear(); }

    QString PowerFile(const QString &aSysName, const char *aName) const
    {
        return FTree.DevicePath(aSysName) + QStringLiteral("/power/") + QLatin1String(aName);
    }

    // Must be declared before FTree, whose initializer takes the path, and it is destroyed after
    // the access object that reads from it.
    QTemporaryDir FDir;
    TFakeFtdiSysfsTree FTree{FDir.path()};
    TFakeFtdiChipBackend *FChip = nullptr;
    std::unique_ptr<TFTDIChipClass> FAccess;
};

TEST(FTDIAccess, WithoutTheChipLibraryEverythingFailsQuietly)
{
    QTemporaryDir dir;
    TFakeFtdiSysfsTree tree(dir.path());
    ASSERT_TRUE(tree.AddDevice(Modem()));
    auto backend = std::make_unique<TFakeFtdiChipBackend>();
    // Has to be set before the backend is handed over. The device tree does hold a chip, so the
    // failures below come from the missing library and not from an empty bus.
    backend->IsAvailable = false;
    TFTDIChipClass access(nullptr, std::move(backend), dir.path());
    EXPECT_FALSE(access.CheckDllFileExists());
    EXPECT_EQ(access.GetDeviceCount(), -1);
    EXPECT_FALSE(access.CreateDeviceInfoList());
    EXPECT_EQ(access.FTDI_DeviceInfoList()->Count(), 0);
    EXPECT_FALSE(access.DeviceIsPresentBySerialNumber(QStringLiteral("A1B2C3D4")));
    EXPECT_FALSE(access.OpenDeviceByIndex(0));
    EXPECT_FALSE(access.OpenDeviceByPortName(QStringLiteral("ttyUSB0")));
    // Without the library closing is silent; with it, closing while nothing is open throws, as
    // ErrorsNameTheOperation shows.
    EXPECT_NO_THROW(access.CloseDevice());
    EXPECT_EQ(access.GetComPortNum(), -1);
    EXPECT_TRUE(access.GetDeviceLibVer().isEmpty());
    EXPECT_TRUE(access.GetDeviceDriverVer().isEmpty());
    EXPECT_FALSE(access.WriteBitBangValueByPortName(QStringLiteral("ttyUSB0"), 1, 5));
    EXPECT_FALSE(access.EnabledSelectiveSuspend(QStringLiteral("A1B2C3D4"), false));
}

TEST(FTDIAccess, VersionTextsDropLeadingZerosAndPoints)
{
    struct Case { uint32_t Value; const char *Text; };
    const Case cases[] = {{0x00030215, "3.02.15"}, {0x00021228, "2.12.28"}, {0, "00.00.00.00"},
                          {0x10000000, "10.00.00.00"}, {0x00000005, "5"}, {0x000a0b0c, "a.0b.0c"}, {0x00010500, "1.05.00"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TFTDIChipClass::VersionText(c.Value), QLatin1String(c.Text)) << std::hex << c.Value;
    }
}

TEST_F(FTDIAccessTest, ListingGivesEachChipWithItsTty)
{
    EXPECT_TRUE(FAccess->CheckDllFileExists());
    EXPECT_EQ(FAccess->GetDeviceCount(), 2);
    ASSERT_TRUE(FAccess->CreateDeviceInfoList());
    TFTDI_DeviceNodeItems *list = FAccess->FTDI_DeviceInfoList();
    ASSERT_EQ(list->Count(), 2);
    const TFTDI_DeviceNodeItem *modem = list->Items(0);
    EXPECT_EQ(modem->ComportName(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(modem->DeviceType(), ftdiDevice232R);
    EXPECT_EQ(modem->VID(), 0x0403);
    EXPECT_EQ(modem->PID(), 0x6001);
    // The vendor number forms the upper half and the product number the lower half: 0x0403 and
    // 0x6001 give 0x04036001.
    EXPECT_EQ(modem->ID(), 0x04036001u);
    EXPECT_EQ(modem->LocID(), 0x11u);
    EXPECT_EQ(modem->SerialNumber(), QStringLiteral("A1B2C3D4"));
    EXPECT_EQ(modem->Description(), QStringLiteral("KUL702-6 X100"));
    EXPECT_EQ(modem->Flags(), 0u);
    EXPECT_EQ(list->Items(1)->DeviceType(), ftdiDevice232BM);
    EXPECT_EQ(list->Items(1)->ComportName(), QStringLiteral("ttyUSB1"));
    EXPECT_TRUE(FChip->Trace.isEmpty()); // listing never takes a chip from its driver
}

TEST_F(FTDIAccessTest, ChipHeldElsewhereKeepsItsPreviousEntry)
{
    ASSERT_TRUE(FAccess->CreateDeviceInfoList());
    // A chip without its tty counts as in use by someone else. Its flag becomes 1 and the details
    // from the listing before are kept, but it no longer counts as present.
    ASSERT_TRUE(FTree.RemoveTty(QStringLiteral("1-1"), 0));
    ASSERT_TRUE(FAccess->CreateDeviceInfoList());
    const TFTDI_DeviceNodeItem *modem = FAccess->FTDI_DeviceInfoList()->Items(0);
    EXPECT_EQ(modem->Flags(), 1u);
    EXPECT_EQ(modem->ComportName(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(modem->VID(), 0x0403);
    EXPECT_FALSE(FAccess->DeviceIsPresentBySerialNumber(QStringLiteral("A1B2C3D4")));

    // A fresh listing holds nothing for it.
    auto backend = std::make_unique<TFakeFtdiChipBackend>();
    // This object has no earlier listing to fall back on, so the entry exists but its port name is
    // empty and its vendor number is 0.
    TFTDIChipClass fresh(nullptr, std::move(backend), FDir.path());
    ASSERT_TRUE(fresh.CreateDeviceInfoList());
    EXPECT_TRUE(fresh.FTDI_DeviceInfoList()->Items(0)->ComportName().isEmpty());
    EXPECT_EQ(fresh.FTDI_DeviceInfoList()->Items(0)->VID(), 0);
}

TEST_F(FTDIAccessTest, UnpluggingTheLastChipKeepsTheOldList)
{
    ASSERT_TRUE(FAccess->CreateDeviceInfoList());
    ASSERT_TRUE(QDir(FDir.path() + QStringLiteral("/bus/usb/devices")).removeRecursively());
    // With no chip left the call fails and leaves the old entries alone, so the list may be out of
    // date. GetDeviceCount looks at the tree again and gives 0.
    EXPECT_FALSE(FAccess->CreateDeviceInfoList());
    EXPECT_EQ(FAccess->FTDI_DeviceInfoList()->Count(), 2);
    EXPECT_EQ(FAccess->GetDeviceCount(), 0);
    EXPECT_TRUE(FAccess->GetDeviceDriverVer().isEmpty());
}

TEST_F(FTDIAccessTest, OpensByEveryKeyAndRefusesASecondOpen)
{
    struct Case { const char *Name; std::function<bool(TFTDIChipClass &)> Open; const char *Port; };
    // Each way of opening must end at the same kind of state, with the port name known. The keys
    // are mixed between both chips, so a method that just took the first one would fail.
    const Case cases[] = {
        {"index", [](TFTDIChipClass &a) { return a.OpenDeviceByIndex(1); }, "ttyUSB1"},
        {"description", [](TFTDIChipClass &a) { return a.OpenDeviceByDescription(QStringLiteral("KUL702-6 X100")); }, "ttyUSB0"},
        {"serial", [](TFTDIChipClass &a) { return a.OpenDeviceBySerialNumber(QStringLiteral("FT000002")); }, "ttyUSB1"},
        {"location", [](TFTDIChipClass &a) { return a.OpenDeviceByDeviceLocation(0x11); }, "ttyUSB0"},
        {"port", [](TFTDIChipClass &a) { return a.OpenDeviceByPortName(QStringLiteral("ttyUSB1")); }, "ttyUSB1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Open(*FAccess));
        EXPECT_TRUE(FAccess->Connected());
        EXPECT_EQ(FAccess->ConncetedComportName(), QLatin1String(c.Port));
        // The number is the digit at the end of the port name, 1 for ttyUSB1.
        EXPECT_EQ(FAccess->GetComPortNum(), QString::fromLatin1(c.Port).right(1).toInt());
        // Opening again throws even for the device that is already open; it is neither ignored nor
        // answered with false.
        EXPECT_THROW(c.Open(*FAccess), Exception);
        FAccess->CloseDevice();
        EXPECT_FALSE(FAccess->Connected());
        EXPECT_TRUE(FAccess->ConncetedComportName().isEmpty());
    }
    // A key that matches nothing is an ordinary false, in contrast to the wrong open state above.
    EXPECT_FALSE(FAccess->OpenDeviceByIndex(2));
    EXPECT_FALSE(FAccess->OpenDeviceBySerialNumber(QStringLiteral("NONE")));
    EXPECT_FALSE(FAccess->OpenDeviceByPortName(QStringLiteral("ttyUSB7")));
    // Opening and closing here is bookkeeping of the access object; the chip itself is not claimed
    // until an operation needs it.
    EXPECT_TRUE(FChip->Trace.isEmpty());
}

TEST_F(FTDIAccessTest, ErrorsNameTheOperation)
{
    try {
        FAccess->CloseDevice();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFTDIChipClass.CloseDevice: Not open"));
    }
    try {
        FAccess->GetComPortNum();
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TFTDIChipClass.GetComPortNum: Not open"));
    }
    ASSERT_TRUE(FAccess->OpenDeviceByIndex(0));
    try {
        FAccess->OpenDeviceByDeviceLocation(0x12);
        FAIL() << "no error";
    } catch (const Exception &e) {
        // The operation in the text is OpenDeviceByLocation, which is shorter than the name of the
        // method called. The texts are compared exactly, so a change of wording fails here.
        EXPECT_EQ(e.Message(), QStringLiteral("TFTDIChipClass.OpenDeviceByLocation: Already open"));
    }
    FAccess->CloseDevice();
    try {
        // Cyrillic letters cannot be converted to the narrow text used for the search, so this
        // throws instead of answering that no such device was found.
        FAccess->OpenDeviceByDescription(QString::fromUtf8("\u041a\u0423\u041b"));
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Conversion from string to PAnsiChar failed!"));
    }
}

TEST_F(FTDIAccessTest, DeviceInfoAndVersions)
{
    uint32_t type = 0;
    uint16_t vid = 0, pid = 0;
    QString serial, description;
    // Nothing is open yet, so there is no device to describe. The two versions below can be read
    // all the same.
    EXPECT_FALSE(FAccess->GetDeviceInfo(type, vid, pid, serial, description));
    EXPECT_EQ(FAccess->GetDeviceLibVer(), QStringLiteral("1.05.00"));
    EXPECT_EQ(FAccess->GetDeviceDriverVer(), QStringLiteral("6.01.00"));
    ASSERT_TRUE(FAccess->OpenDeviceByIndex(1));
    ASSERT_TRUE(FAccess->GetDeviceInfo(type, vid, pid, serial, description));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(vid, 0x0403);
    EXPECT_EQ(pid, 0x6001);
    EXPECT_EQ(serial, QStringLiteral("FT000002"));
    EXPECT_EQ(description, QStringLiteral("USB <-> Serial"));
    // Answers false even with a device open.
    EXPECT_FALSE(FAccess->SetResetPipeRetryCount(3));
}

TEST_F(FTDIAccessTest, BitBangWriteSetsCbusMaskAndClosesReadLeavesOpen)
{
    EXPECT_TRUE(FAccess->WriteBitBangValueByPortName(QStringLiteral("ttyUSB0"), 1, 0x05));
    // The first number joins two halves: the mask 1 in the upper four bits and the value 5 in the
    // lower four give 15. The device is closed after the write, so Connected is false again.
    EXPECT_EQ(FChip->Trace, QStringList({QStringLiteral("open 1-1:0"), QStringLiteral("bitmode 15 20"), QStringLiteral("close")}));
    EXPECT_FALSE(FAccess->Connected());

    FChip->Trace.clear();
    FChip->Pins = 0x0A;
    uint8_t pins = 0;
    ASSERT_TRUE(FAccess->ReadBitBangValueByPortName(QStringLiteral("ttyUSB0"), pins));
    EXPECT_EQ(pins, 0x0A);
    // Unlike a write, a read leaves the access object open on that port, although the trace shows
    // that the chip itself is closed after each operation.
    EXPECT_TRUE(FAccess->Connected());
    EXPECT_EQ(FAccess->ConncetedComportName(), QStringLiteral("ttyUSB0"));

    // The same port reuses the open device; another port closes it first.
    ASSERT_TRUE(FAccess->ReadBitBangValueByPortName(QStringLiteral("ttyUSB0"), pins));
    // The mask 0x0F moves up to F0 and the low four bits of the value add 3, which gives f3. The
    // open ttyUSB0 is given up first, so no exception for a second open is raised.
    ASSERT_TRUE(FAccess->WriteBitBangValueByPortName(QStringLiteral("ttyUSB1"), 0x0F, 0xF3));
    EXPECT_EQ(FChip->Trace, QStringList({QStringLiteral("open 1-1:0"), QStringLiteral("pins"), QStringLiteral("close"),
                                         QStringLiteral("open 1-1:0"), QStringLiteral("pins"), QStringLiteral("close"),
                                         QStringLiteral("open 1-2:0"), QStringLiteral("bitmode f3 20"), QStringLiteral("close")}));
    EXPECT_FALSE(FAccess->Connected());
    EXPECT_FALSE(FAccess->WriteBitBangValueByPortName(QStringLiteral("ttyUSB9"), 1, 1));
}

TEST_F(FTDIAccessTest, ChipOperationsHoldThePortUntilItReturns)
{
    ASSERT_TRUE(FAccess->OpenDeviceByPortName(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(FAccess->ResetDevice());
    // The driver's removal and return of the tty are ours, a later plug-in is not.
    EXPECT_TRUE(TDevicePortHold::TakeEvent(QStringLiteral("ttyUSB0"), false));
    EXPECT_TRUE(TDevicePortHold::TakeEvent(QStringLiteral("ttyUSB0"), true));
    EXPECT_FALSE(TDevicePortHold::TakeEvent(QStringLiteral("ttyUSB0"), true));

    // When the chip cannot be opened the port never leaves its driver, so a hold left behind would
    // hide a real removal later.
    FChip->OpenResult = false;
    EXPECT_FALSE(FAccess->CycleDevice());
    EXPECT_FALSE(TDevicePortHold::IsHeld(QStringLiteral("ttyUSB0"))); // nothing left the driver
    FChip->OpenResult = true;
    FChip->OperationResult = false;
    EXPECT_FALSE(FAccess->CycleDevice());
    // The operation fails after the chip was opened, and it must still be closed, or the chip
    // would stay claimed.
    EXPECT_EQ(FChip->Trace.last(), QStringLiteral("close"));
}

TEST_F(FTDIAccessTest, LatencyTimerGoesThroughTheSerialDriver)
{
    uint8_t latency = 0;
    EXPECT_FALSE(FAccess->GetLatencyTimer(latency));
    ASSERT_TRUE(FAccess->OpenDeviceByPortName(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(FAccess->GetLatencyTimer(latency));
    EXPECT_EQ(latency, 16);
    ASSERT_TRUE(FAccess->SetLatencyTimer(2));
    ASSERT_TRUE(FAccess->GetLatencyTimer(latency));
    EXPECT_EQ(latency, 2);
    // Reading and setting the timer must not show up in the trace, since claiming the chip would
    // take the port away from its driver.
    EXPECT_TRUE(FChip->Trace.isEmpty());
}

TEST_F(FTDIAccessTest, EepromReadFillsTheImageAndProgramSendsIt)
{
    FChip->EepromData.VendorID = 0x0403;
    FChip->EepromData.ProductID = 0x6001;
    FChip->EepromData.MaxPower = 90;
    FChip->EepromData.HighDriveIOs = 1;
    // The description is longer than the 32 characters the image takes, so the checks below expect
    // it cut right after "too ", with the blank as character 32.
    FChip->EepromTexts = {"ACME", {}, QByteArray("KUL702-6 with a description too long for the image"), "A1B2C3D4"};

    EXPECT_FALSE(FAccess->ReadSettingsEEPROMData()); // nothing open
    ASSERT_TRUE(FAccess->OpenDeviceByPortName(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(FAccess->ReadSettingsEEPROMData());
    TFTDI_EEPROM_Data *image = FAccess->Settings_EEPROM_Data();
    EXPECT_TRUE(image->Valid());
    EXPECT_EQ(image->ProductID(), 0x6001);
    EXPECT_EQ(image->MaxPower(), 90);
    // The chip data holds this as the number HighDriveIOs, and a 1 there reads as true.
    EXPECT_TRUE(image->HighCurrent());
    EXPECT_EQ(image->Manufacturer(), QStringLiteral("ACME"));
    EXPECT_EQ(image->SerialNumber(), QStringLiteral("A1B2C3D4"));
    EXPECT_EQ(image->Description(), QStringLiteral("KUL702-6 with a description too "));
    // The raw field is read up to its terminator, so this also shows that a cut text of full
    // length is still terminated.
    EXPECT_EQ(QByteArray(image->EEPROMData().Description), QByteArray("KUL702-6 with a description too "));

    image->SetDescription(QStringLiteral("KUL702-4"));
    image->SetMaxPower(250);
    // The whole image is sent and not just the changed fields: the serial number that was read
    // before goes back unchanged beside the new description.
    ASSERT_TRUE(FAccess->WriteSettingsEEPROMData());
    EXPECT_TRUE(image->WriteSuccessfull());
    EXPECT_EQ(FChip->EepromTexts.Description, QByteArray("KUL702-4"));
    EXPECT_EQ(FChip->EepromTexts.SerialNumber, QByteArray("A1B2C3D4"));
    EXPECT_EQ(FChip->EepromData.MaxPower, 250);

    FChip->EepromResult = false;
    EXPECT_FALSE(FAccess->WriteSettingsEEPROMData());
    // The result of the earlier successful write must not linger after a failed one.
    EXPECT_FALSE(image->WriteSuccessfull());
    // One close each for the read, the good write and the failed write. The first read had no
    // device open and never reached the chip, so it adds none.
    EXPECT_EQ(FChip->Trace.count(QStringLiteral("close")), 3);
}

TEST_F(FTDIAccessTest, SelectiveSuspendIsTheDevicePowerControl)
{
    ASSERT_TRUE(FAccess->EnabledSelectiveSuspend(QStringLiteral("A1B2C3D4"), false));
    // Allowing suspend turns the control file from "on" to "auto". The device was opened for this
    // by its serial number and stays open, and it is noted in SuspendedItems for the later
    // disabling.
    EXPECT_EQ(testutil::readFile(PowerFile(QStringLiteral("1-1"), "control")), QByteArray("auto"));
    EXPECT_TRUE(FAccess->Connected());
    ASSERT_EQ(FAccess->SuspendedItems()->Count(), 1);
    EXPECT_EQ(FAccess->SuspendedItems()->FirstItem()->ComportName(), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(FAccess->SuspendedItems()->FirstItem()->DeviceType(), ftdiDevice232R);

    // A time-out in range is written in milliseconds; the setting itself is unchanged.
    ASSERT_TRUE(FAccess->SetEnableSelectiveSuspend(true, 30, true));
    EXPECT_EQ(testutil::readFile(PowerFile(QStringLiteral("1-1"), "autosuspend_delay_ms")), QByteArray("30000"));
    EXPECT_TRUE(FAccess->Connected());
    ASSERT_TRUE(FAccess->SetEnableSelectiveSuspend(true, 4, false));
    // This call succeeds too, but the delay written before stays in the file.
    EXPECT_EQ(testutil::readFile(PowerFile(QStringLiteral("1-1"), "autosuspend_delay_ms")), QByteArray("30000"));

    // Disabling the last one by port and serial number: opened for it and closed again.
    FAccess->CloseDevice();
    ASSERT_TRUE(FAccess->DisableSelectiveSuspend(QStringLiteral("ttyUSB0"), QStringLiteral("A1B2C3D4"), false));
    EXPECT_EQ(testutil::readFile(PowerFile(QStringLiteral("1-1"), "control")), QByteArray("on"));
    EXPECT_FALSE(FAccess->Connected());
    EXPECT_EQ(FAccess->SuspendedItems()->Count(), 0);
    EXPECT_TRUE(FChip->Trace.isEmpty());
}

TEST_F(FTDIAccessTest, SelectiveSuspendFailsWithoutItsPowerFiles)
{
    EXPECT_FALSE(FAccess->EnabledSelectiveSuspend(QString(), false));
    EXPECT_FALSE(FAccess->EnabledSelectiveSuspend(true)); // nothing open
    // Takes away the file that the setting is written to, leaving the rest of the adapter in
    // place. The call can still find the device but not change it, and no item may be recorded for
    // a change that did not happen.
    ASSERT_TRUE(QFile::remove(PowerFile(QStringLiteral("1-2"), "control")));
    EXPECT_FALSE(FAccess->EnabledSelectiveSuspend(QStringLiteral("FT000002"), true));
    EXPECT_EQ(FAccess->SuspendedItems()->Count(), 0);
    EXPECT_FALSE(FAccess->SetLastSuspendedItem(QString(), QStringLiteral("X")));
    // Recording checks that a port name is given but not that the device exists, which sets up the
    // failing disable below.
    EXPECT_TRUE(FAccess->SetLastSuspendedItem(QStringLiteral("ttyUSB9"), QStringLiteral("GONE")));
    // Closing throws when nothing is open, so this line also relies on the calls above having left
    // a device open.
    FAccess->CloseDevice();
    EXPECT_FALSE(FAccess->DisableSelectiveSuspend(false)); // the recorded device is not there
    EXPECT_FALSE(FAccess->Connected());
}

} // namespace
