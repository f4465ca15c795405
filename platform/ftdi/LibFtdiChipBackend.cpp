/*
 * Drives one FTDI chip at a time through a libftdi context that lives as long as the object. Open
 * claims an interface, the chip operations pass RequireOpen first, and failures leave their text
 * in FLastError through Fail or LibFail. Both EEPROM operations start with ReadDecoded, which
 * loads, checks and decodes the image inside the context. Reading then maps the decoded values to
 * the record, while programming stores the record over them, builds a new image and writes it.
 */
#include "LibFtdiChipBackend.h"

#include "FtdiEepromMap.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>

// Each part becomes two decimal digits in one byte: 6.8.12 gives 0x060812. Parts above 99 are held
// at 99, so 5.15.167 gives 0x051599.
uint32_t TFtdiChipBackend::PackVersion(int aMajor, int aMinor, int aMicro)
{
    const auto bcd = [](int aValue) {
        const int value = std::clamp(aValue, 0, 99);
        return uint32_t(((value / 10) << 4) | (value % 10));
    };
    return (bcd(aMajor) << 16) | (bcd(aMinor) << 8) | bcd(aMicro);
}

// Without a context the object still exists: Available is false and Open refuses.
TLibFtdiChipBackend::TLibFtdiChipBackend()
{
    FContext = ftdi_new();
    if (!FContext)
        FLastError = QStringLiteral("libftdi could not start its USB context");
}

TLibFtdiChipBackend::~TLibFtdiChipBackend()
{
    // Closing needs the context, so it comes before ftdi_free.
    Close();
    if (FContext)
        ftdi_free(FContext);
}

uint32_t TLibFtdiChipBackend::LibraryVersion() const
{
    const ftdi_version_info info = ftdi_get_library_version();
    return PackVersion(info.major, info.minor, info.micro);
}

uint32_t TLibFtdiChipBackend::DriverVersion() const
{
    // Anchored only at the start, so a suffix is ignored: "6.8.0-45-generic" gives 0x060800. A
    // missing third number is captured as empty text and becomes 0.
    static const QRegularExpression release(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = release.match(QSysInfo::kernelVersion());
    if (!match.hasMatch())
        return 0;
    return PackVersion(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// Walks the numeric folders of /proc, one per process, and compares the target of each descriptor
// link with the device node. An entry without a tty has no node to look for and counts as free.
bool TLibFtdiChipBackend::TtyInUse(const QString &aTtyName)
{
    if (aTtyName.isEmpty())
        return false;
    const QString node = QStringLiteral("/dev/") + aTtyName;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        const QDir fds(proc.absoluteFilePath(pid) + QStringLiteral("/fd"));
        // Qt lists links to device nodes only with the System filter. A folder that may not be
        // read gives an empty list, and the scan moves on.
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds.absoluteFilePath(fd)).symLinkTarget() == node)
                return true;
        }
    }
    return false;
}

// The constant false lets callers record the reason and leave in one statement.
bool TLibFtdiChipBackend::Fail(const QString &aText)
{
    FLastError = aText;
    return false;
}

// Call it right after the failed libftdi call, since the context keeps only its latest error text.
bool TLibFtdiChipBackend::LibFail(const char *aWhat)
{
    return Fail(QStringLiteral("%1: %2").arg(QLatin1String(aWhat), QString::fromLatin1(ftdi_get_error_string(FContext))));
}

bool TLibFtdiChipBackend::RequireOpen()
{
    if (FOpen)
        return true;
    return Fail(QStringLiteral("Device not open"));
}

bool TLibFtdiChipBackend::Open(const TFtdiUsbDevice &aDevice)
{
    if (!FContext)
        return Fail(QStringLiteral("libftdi is not available"));
    if (FOpen)
        return Fail(QStringLiteral("A device is already open"));
    // Must come before the open below, which detaches the driver.
    if (TtyInUse(aDevice.TtyName))
        return Fail(QStringLiteral("%1 is in use by another program").arg(aDevice.TtyName));
    // libftdi numbers its interfaces consecutively from INTERFACE_A, so interface 1 selects
    // INTERFACE_B. The choice has to be set before opening, because the open claims that
    // interface.
    const ftdi_interface which = aDevice.InterfaceCount > 1
                                     ? ftdi_interface(INTERFACE_A + std::clamp(aDevice.InterfaceNumber, 0, 3))
                                     : INTERFACE_ANY;
    if (ftdi_set_interface(FContext, which) != 0)
        return LibFail("ftdi_set_interface");
    // libusb detaches the serial driver when the interface is claimed and attaches it
    // again when it is released, so the tty comes back on Close.
    FContext->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    // Bus and address single out one chip even among several with equal IDs and serials. The
    // address changes when a chip is plugged in again, so aDevice should come from a recent
    // listing.
    if (ftdi_usb_open_bus_addr(FContext, aDevice.BusNumber, aDevice.DeviceAddress) != 0)
        return LibFail("ftdi_usb_open_bus_addr");
    FOpen = true;
    // Other successful calls leave the old text in place, so LastError is meaningful only after a
    // failure.
    FLastError.clear();
    return true;
}

void TLibFtdiChipBackend::Close()
{
    if (!FOpen)
        return;
    // Cleared first, so a failing close still counts as closed and does not block the next Open.
    FOpen = false;
    if (ftdi_usb_close(FContext) != 0)
        LibFail("ftdi_usb_close");
}

bool TLibFtdiChipBackend::ResetDevice()
{
    if (!RequireOpen())
        return false;
    return ftdi_usb_reset(FContext) == 0 || LibFail("ftdi_usb_reset");
}

bool TLibFtdiChipBackend::CyclePort()
{
    if (!RequireOpen())
        return false;
    // The error code comes from libusb and is not stored in the libftdi context, hence Fail
    // instead of LibFail. FOpen stays true even when the handle is gone; the caller has to Close
    // and Open again.
    const int result = libusb_reset_device(FContext->usb_dev);
    // The device may come back as a new one; its old handle is then gone.
    if (result == 0 || result == LIBUSB_ERROR_NOT_FOUND)
        return true;
    return Fail(QStringLiteral("libusb_reset_device: %1").arg(QLatin1String(libusb_error_name(result))));
}

bool TLibFtdiChipBackend::SetBitMode(uint8_t aMask, uint8_t aMode)
{
    if (!RequireOpen())
        return false;
    return ftdi_set_bitmode(FContext, aMask, aMode) == 0 || LibFail("ftdi_set_bitmode");
}

// aPins keeps its value when the read fails.
bool TLibFtdiChipBackend::ReadPins(uint8_t &aPins)
{
    if (!RequireOpen())
        return false;
    unsigned char pins = 0;
    if (ftdi_read_pins(FContext, &pins) != 0)
        return LibFail("ftdi_read_pins");
    aPins = pins;
    return true;
}

// Reads the EEPROM into the context and decodes it, after checking what libftdi's
// decoder would trust.
bool TLibFtdiChipBackend::ReadDecoded(QByteArray &aImage)
{
    if (ftdi_read_eeprom(FContext) != 0)
        return LibFail("ftdi_read_eeprom");
    int size = 0;
    // Checked before the resize, which needs a positive size.
    if (ftdi_get_eeprom_value(FContext, CHIP_SIZE, &size) != 0 || size <= 0)
        return Fail(QStringLiteral("The EEPROM is empty or of unknown size"));
    aImage.resize(size);
    // A copy of the context's own buffer, so the check below sees the bytes the decoder will use.
    if (ftdi_get_eeprom_buf(FContext, reinterpret_cast<unsigned char *>(aImage.data()), size) != 0)
        return LibFail("ftdi_get_eeprom_buf");
    QString error;
    if (!FtdiCheckEepromImage(aImage, &error))
        return Fail(error);
    if (ftdi_eeprom_decode(FContext, 0) != 0)
        return LibFail("ftdi_eeprom_decode");
    return true;
}

bool TLibFtdiChipBackend::ReadEEPROM(TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts)
{
    if (!RequireOpen())
        return false;
    QByteArray image;
    if (!ReadDecoded(image))
        return false;
    QString error;
    if (!FtdiEepromToProgramData(FContext, image, aData, aTexts, &error))
        return Fail(error);
    return true;
}

// Decoding the present contents first gives the builder the chip's current settings as a base for
// the record. A chip whose EEPROM cannot be read, checked or decoded is therefore not programmed,
// and nothing is written until the new image has been built.
bool TLibFtdiChipBackend::ProgramEEPROM(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts)
{
    if (!RequireOpen())
        return false;
    QByteArray image;
    if (!ReadDecoded(image))
        return false;
    QString error;
    if (!FtdiProgramDataToEeprom(FContext, aData, aTexts, &error))
        return Fail(error);
    // The decoder forgets which external EEPROM a BM chip has; the builder needs it.
    if (FContext->type == TYPE_AM || FContext->type == TYPE_BM)
        ftdi_set_eeprom_value(FContext, CHIP_TYPE, image.size() > 128 ? 0x66 : 0x46);
    // Success can return a positive number here, so only a negative result is a failure.
    if (ftdi_eeprom_build(FContext) < 0)
        return LibFail("ftdi_eeprom_build");
    if (ftdi_write_eeprom(FContext) != 0)
        return LibFail("ftdi_write_eeprom");
    return true;
}
