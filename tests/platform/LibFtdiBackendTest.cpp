/*
 * Checks what the libftdi backend can show without a chip: the packing of version numbers, the
 * failures of a backend with no open device, and whether a tty counts as in use. The device test
 * ends early where USB is not available. The tty test uses a pseudo terminal in place of a serial
 * port.
 */
#include "LibFtdiChipBackend.h"

#include <ftdi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

TEST(LibFtdiBackend, VersionsPackTwoDecimalDigitsPerPart)
{
    // Each part takes one byte, its decimal digits written as hex digits: 12 becomes 0x12. Parts
    // outside 0 to 99 are clamped, so 123 gives 0x99 and -1 gives 0x00.
    EXPECT_EQ(TFtdiChipBackend::PackVersion(1, 5, 0), 0x00010500u);
    EXPECT_EQ(TFtdiChipBackend::PackVersion(6, 12, 123), 0x00061299u);
    EXPECT_EQ(TFtdiChipBackend::PackVersion(-1, 0, 7), 0x00000007u);
}

TEST(LibFtdiBackend, WithoutAChipEveryOperationFailsWithAReason)
{
    TLibFtdiChipBackend backend;
    if (!backend.Available()) {
        EXPECT_FALSE(backend.LastError().isEmpty());
        return; // no USB in this machine
    }
    const ftdi_version_info info = ftdi_get_library_version();
    EXPECT_EQ(backend.LibraryVersion(), TFtdiChipBackend::PackVersion(info.major, info.minor, info.micro));
    EXPECT_NE(backend.DriverVersion(), 0u);

    uint8_t pins = 0;
    TFTDI_Program_Data data;
    TFtdiEepromTexts texts;
    EXPECT_FALSE(backend.ResetDevice());
    EXPECT_FALSE(backend.ReadPins(pins));
    EXPECT_FALSE(backend.ReadEEPROM(data, texts));
    EXPECT_FALSE(backend.ProgramEEPROM(data, texts));
    EXPECT_EQ(backend.LastError(), QStringLiteral("Device not open"));

    TFtdiUsbDevice absent;
    // USB device addresses end at 127, so no real device can match.
    absent.BusNumber = 250;
    absent.DeviceAddress = 250;
    EXPECT_FALSE(backend.Open(absent));
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_FALSE(backend.LastError().isEmpty());
    backend.Close();
}

TEST(LibFtdiBackend, TtyOpenedByThisProcessCountsAsInUse)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLatin1(ptsname(master));
    const int fd = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // Cuts off the five characters of "/dev/".
    const QString name = slave.mid(5); // "pts/N"
    EXPECT_TRUE(TLibFtdiChipBackend::TtyInUse(name));
    ::close(fd);
    // The master still holds the number, so no other process (tests run in parallel)
    // can be given the same pts meanwhile.
    EXPECT_FALSE(TLibFtdiChipBackend::TtyInUse(name));
    ::close(master);
    EXPECT_FALSE(TLibFtdiChipBackend::TtyInUse(QString()));
}

} // namespace
