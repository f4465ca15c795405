/*
 * Runs TFtdiSysfs against a fake sysfs tree in a temporary directory, so no USB device is needed
 * and no system setting is changed. SetUp writes four devices, and tests may add more under the
 * same root before they call Enumerate. The entries it returns are then handed to the calls that
 * read and write power and latency settings, which find their files through them. The two static
 * helpers, for chip type and location, are tested through tables without a tree.
 */
#include "FakeFtdiSysfsTree.h"
#include "FtdiSysfs.h"
#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TDevice = TFakeFtdiSysfsTree::TDevice;

// Two FTDI chips, a mouse, and a chip another program has taken from its serial driver.
class FtdiSysfsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half a tree.
        ASSERT_TRUE(FDir.isValid());
        TFakeFtdiSysfsTree tree(FDir.path());
        TDevice modem;
        modem.SysName = QStringLiteral("1-1.4");
        modem.SerialNumber = QStringLiteral("A1B2C3D4");
        modem.Description = QStringLiteral("KUL702-6 X100");
        modem.BusNumber = 1;
        modem.DeviceAddress = 7;
        modem.Ttys = {QStringLiteral("ttyUSB1")};
        // Read back as auto-suspend switched on; the power test starts from this.
        modem.PowerControl = QStringLiteral("auto");
        ASSERT_TRUE(tree.AddDevice(modem));

        TDevice old;
        old.SysName = QStringLiteral("1-2");
        old.BcdDevice = 0x0400;
        old.SerialNumber = QStringLiteral("FT000001");
        old.Description = QStringLiteral("USB <-> Serial");
        old.DeviceAddress = 3;
        old.Ttys = {QStringLiteral("ttyUSB0")};
        ASSERT_TRUE(tree.AddDevice(old));

        // Must not be listed: neither its vendor nor its driver belongs to FTDI.
        TDevice mouse;
        mouse.SysName = QStringLiteral("1-3");
        mouse.VendorID = 0x046d;
        mouse.ProductID = 0xc077;
        mouse.BcdDevice = 0x7200;
        mouse.Description = QStringLiteral("USB Optical Mouse");
        mouse.Driver = QStringLiteral("usbhid");
        mouse.Ttys = {QString()};
        ASSERT_TRUE(tree.AddDevice(mouse));

        TDevice held;
        held.SysName = QStringLiteral("2-1");
        held.SerialNumber = QStringLiteral("HELD0001");
        held.Description = QStringLiteral("KUL702-9");
        held.BusNumber = 2;
        // One empty name stands for one interface without a tty.
        held.Ttys = {QString()};
        // An FTDI chip with no driver bound is what Enumerate reports as FTDI_FLAGS_OPENED.
        held.Driver.clear();
        ASSERT_TRUE(tree.AddDevice(held));
    }

    QTemporaryDir FDir;
};

TEST_F(FtdiSysfsTest, ListsFtdiChipsWithTheirFieldsAndTtysInBusOrder)
{
    const std::vector<TFtdiUsbDevice> devices = TFtdiSysfs(FDir.path()).Enumerate();
    // Must be fatal: the loop below uses the same index for the table of three rows.
    ASSERT_EQ(devices.size(), 3u);

    struct Expected { const char *SysName; uint16_t PID; uint8_t Type; const char *Serial; const char *Description; const char *Tty; uint32_t Flags; uint32_t Location; uint8_t Bus; uint8_t Address; };
    const Expected expected[] = {
        {"1-1.4", 0x6001, FTDI_TYPE_232R, "A1B2C3D4", "KUL702-6 X100", "ttyUSB1", 0, 0x114, 1, 7},
        {"1-2", 0x6001, FTDI_TYPE_BM, "FT000001", "USB <-> Serial", "ttyUSB0", 0, 0x12, 1, 3},
        {"2-1", 0x6001, FTDI_TYPE_232R, "HELD0001", "KUL702-9", "", FTDI_FLAGS_OPENED, 0x21, 2, 2},
    };
    for (size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(expected[i].SysName);
        const TFtdiUsbDevice &d = devices[i];
        EXPECT_EQ(d.SysName, QLatin1String(expected[i].SysName));
        EXPECT_EQ(d.VendorID, 0x0403);
        EXPECT_EQ(d.ProductID, expected[i].PID);
        // The vendor number fills the upper 16 bits and the product number the lower.
        EXPECT_EQ(d.ID(), 0x04036001u);
        EXPECT_EQ(d.ChipType, expected[i].Type);
        EXPECT_EQ(d.SerialNumber, QLatin1String(expected[i].Serial));
        EXPECT_EQ(d.Description, QLatin1String(expected[i].Description));
        EXPECT_EQ(d.TtyName, QLatin1String(expected[i].Tty));
        EXPECT_EQ(d.Flags, expected[i].Flags);
        EXPECT_EQ(d.LocationID, expected[i].Location);
        EXPECT_EQ(d.BusNumber, expected[i].Bus);
        EXPECT_EQ(d.DeviceAddress, expected[i].Address);
        EXPECT_EQ(d.InterfaceNumber, 0);
    }
}

TEST_F(FtdiSysfsTest, DualChipGivesOneEntryPerInterfaceWithLetteredNames)
{
    TDevice dual;
    dual.SysName = QStringLiteral("3-1");
    dual.BcdDevice = 0x0500;
    dual.ProductID = 0x6010;
    dual.SerialNumber = QStringLiteral("FTX1");
    dual.Description = QStringLiteral("Dual RS232");
    dual.BusNumber = 3;
    // Two names make two interfaces, and the chip is listed once for each.
    dual.Ttys = {QStringLiteral("ttyUSB2"), QStringLiteral("ttyUSB3")};
    ASSERT_TRUE(TFakeFtdiSysfsTree(FDir.path()).AddDevice(dual));

    const std::vector<TFtdiUsbDevice> devices = TFtdiSysfs(FDir.path()).Enumerate();
    // Three chips from SetUp plus two interfaces. Bus 3 sorts last, so the new entries are at 3
    // and 4.
    ASSERT_EQ(devices.size(), 5u);
    // The letter is joined directly to the serial number but follows a space in the description.
    EXPECT_EQ(devices[3].SerialNumber, QStringLiteral("FTX1A"));
    EXPECT_EQ(devices[3].Description, QStringLiteral("Dual RS232 A"));
    EXPECT_EQ(devices[3].TtyName, QStringLiteral("ttyUSB2"));
    EXPECT_EQ(devices[4].SerialNumber, QStringLiteral("FTX1B"));
    EXPECT_EQ(devices[4].InterfaceNumber, 1);
    EXPECT_EQ(devices[4].InterfaceCount, 2);
    EXPECT_EQ(devices[4].ChipType, FTDI_TYPE_2232C);
}

TEST_F(FtdiSysfsTest, ForeignVendorBoundToTheFtdiDriverCounts)
{
    TDevice clone;
    clone.SysName = QStringLiteral("1-5");
    // Not FTDI's number. The entry counts because of the driver it is bound to, which sets it
    // apart from the mouse.
    clone.VendorID = 0x1234;
    clone.ProductID = 0x0001;
    clone.Ttys = {QStringLiteral("ttyUSB5")};
    ASSERT_TRUE(TFakeFtdiSysfsTree(FDir.path()).AddDevice(clone));
    const std::vector<TFtdiUsbDevice> devices = TFtdiSysfs(FDir.path()).Enumerate();
    ASSERT_EQ(devices.size(), 4u);
    // Sorted by bus and port, 1-5 comes after 1-1.4 and 1-2 and before 2-1.
    EXPECT_EQ(devices[2].VendorID, 0x1234);
    EXPECT_EQ(devices[2].TtyName, QStringLiteral("ttyUSB5"));
}

TEST(FtdiSysfs, MissingTreeListsNothing)
{
    // A root that does not exist is no error and gives an empty list.
    EXPECT_TRUE(TFtdiSysfs(QStringLiteral("/nonexistent/sysfs")).Enumerate().empty());
}

TEST(FtdiSysfs, ChipTypeFollowsBcdDevice)
{
    struct Case { uint16_t Bcd; bool Serial; uint8_t Type; };
    // At 0x0200 the number alone does not decide: with a serial number the chip is an AM, without
    // one a BM. Matching is exact, so 0x0601 is unknown although 0x0600 is a 232R.
    const Case cases[] = {
        {0x0200, true, FTDI_TYPE_AM}, {0x0200, false, FTDI_TYPE_BM}, {0x0400, true, FTDI_TYPE_BM},
        {0x0500, true, FTDI_TYPE_2232C}, {0x0600, true, FTDI_TYPE_232R}, {0x0700, true, FTDI_TYPE_2232H},
        {0x0800, true, FTDI_TYPE_4232H}, {0x0900, true, FTDI_TYPE_232H}, {0x1000, true, FTDI_TYPE_X_SERIES},
        {0x0300, true, FTDI_TYPE_UNKNOWN}, {0x0601, true, FTDI_TYPE_UNKNOWN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TFtdiSysfs::ChipTypeFromBcd(c.Bcd, c.Serial), c.Type) << std::hex << c.Bcd;
    }
}

TEST(FtdiSysfs, LocationIdIsBusAndPortsAsHexDigits)
{
    struct Case { const char *Name; uint32_t Location; };
    // The bus and each port take one hexadecimal digit: 3-2.1.7 gives 0x3217. A port above 15 is
    // held at F, so 1-20 gives 0x1F. Names that are not a bus and port path, such as usb1 or 1-x,
    // give 0.
    const Case cases[] = {{"1-1", 0x11}, {"1-1.4", 0x114}, {"3-2.1.7", 0x3217}, {"1-20", 0x1F}, {"usb1", 0}, {"1-x", 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(TFtdiSysfs::LocationIDFromSysName(QLatin1String(c.Name)), c.Location) << c.Name;
    }
}

TEST_F(FtdiSysfsTest, PowerControlAndLatencyTimerReadAndWrite)
{
    const TFtdiSysfs sysfs(FDir.path());
    const std::vector<TFtdiUsbDevice> devices = sysfs.Enumerate();
    // Refers to an element of devices, so the vector must outlive it.
    const TFtdiUsbDevice &modem = devices[0];

    bool enabled = false;
    ASSERT_TRUE(sysfs.ReadAutoSuspend(modem, enabled));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(sysfs.WriteAutoSuspend(modem, false));
    // Reads the file itself, because a write and a read that shared one mistake would still agree
    // with each other. Switching auto-suspend off is written as "on", meaning the device stays
    // powered.
    EXPECT_EQ(testutil::readFile(modem.SysPath + QStringLiteral("/power/control")), QByteArray("on"));
    ASSERT_TRUE(sysfs.ReadAutoSuspend(modem, enabled));
    EXPECT_FALSE(enabled);

    int32_t delay = 0;
    ASSERT_TRUE(sysfs.ReadAutoSuspendDelay(modem, delay));
    EXPECT_EQ(delay, 2000);
    ASSERT_TRUE(sysfs.WriteAutoSuspendDelay(modem, 10000));
    ASSERT_TRUE(sysfs.ReadAutoSuspendDelay(modem, delay));
    EXPECT_EQ(delay, 10000);

    uint8_t latency = 0;
    ASSERT_TRUE(sysfs.ReadLatencyTimer(modem, latency));
    EXPECT_EQ(latency, 16);
    ASSERT_TRUE(sysfs.WriteLatencyTimer(modem, 2));
    ASSERT_TRUE(sysfs.ReadLatencyTimer(modem, latency));
    EXPECT_EQ(latency, 2);
    // Zero is refused as a latency value.
    EXPECT_FALSE(sysfs.WriteLatencyTimer(modem, 0));
}

TEST_F(FtdiSysfsTest, PowerAndLatencyFailWhereTheFilesAreMissingOrOdd)
{
    const TFtdiSysfs sysfs(FDir.path());
    const std::vector<TFtdiUsbDevice> devices = sysfs.Enumerate();
    // Third in bus order is the chip without driver and tty.
    const TFtdiUsbDevice &held = devices[2];
    uint8_t latency = 0;
    EXPECT_FALSE(sysfs.ReadLatencyTimer(held, latency)); // no tty
    EXPECT_FALSE(sysfs.WriteLatencyTimer(held, 4));

    // A word other than "auto" or "on" makes the read fail and is not taken for either state.
    ASSERT_TRUE(testutil::writeFile(held.SysPath + QStringLiteral("/power/control"), "sometimes\n"));
    bool enabled = false;
    EXPECT_FALSE(sysfs.ReadAutoSuspend(held, enabled));
    ASSERT_TRUE(QFile::remove(held.SysPath + QStringLiteral("/power/control")));
    EXPECT_FALSE(sysfs.ReadAutoSuspend(held, enabled));
    EXPECT_FALSE(sysfs.WriteAutoSuspend(held, true));
    // The failed write must not have created the file it did not find.
    EXPECT_FALSE(QFile::exists(held.SysPath + QStringLiteral("/power/control")));
}

} // namespace
