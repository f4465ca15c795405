// The FTDI EEPROM image decoder: an image as a chip of the given type hands it over
// (possibly damaged), checked, decoded by libftdi, mapped to the programming record and
// stored in the EEPROM data holder. A decoded record encodes and decodes back equal.
//
// Input: chip type selector, then the image.

#include "FuzzSupport.h"

#include "FTDIEEPROMData.h"
#include "FtdiEepromMap.h"

#include <array>
#include <ftdi.h>

namespace {

// (230X is left out: its coder reads the chip through libusb even for an offline context.)
constexpr std::array<uint8_t, 7> FtdiEepromChipCodes{0, 1, 4, 5, 6, 7, 8};

// libftdi's coder needs a context opened on a chip, but for these chip types it only
// checks that a device handle is set: a stand-in handle lets it work without a chip. A
// context starts libusb, which costs far more than decoding: each chip type keeps one
// for the whole run.
struct TFtdiEepromChip
{
    ftdi_context *Context = nullptr;
    int Size = 0; // of the type's EEPROM, as libftdi lays it out
};

// aPurpose 0 decodes, 1 encodes: libftdi's defaults after a decode would lose its texts.
TFtdiEepromChip &FtdiEepromChip(uint8_t aChip, int aPurpose)
{
    static std::array<std::array<TFtdiEepromChip, 16>, 2> chips{};
    static char standIn = 0;
    TFtdiEepromChip &chip = chips[aPurpose & 1][aChip & 0x0F];
    if (!chip.Context) {
        chip.Context = ftdi_new();
        chip.Context->type = ftdi_chip_type(FtdiLibChipType(aChip));
        chip.Context->usb_dev = reinterpret_cast<libusb_device_handle *>(&standIn);
        ftdi_eeprom_initdefaults(chip.Context, nullptr, nullptr, nullptr);
        if (ftdi_eeprom_build(chip.Context) < 0 || ftdi_get_eeprom_value(chip.Context, CHIP_SIZE, &chip.Size) != 0)
            chip.Size = 0;
    }
    return chip;
}

// The chip layer's read: the image has the size of the chip type's EEPROM (the bytes are
// padded with 0xFF or cut); check, hand it to libftdi, decode, map.
bool FtdiEepromDecode(uint8_t aChip, const QByteArray &aBytes, TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts)
{
    TFtdiEepromChip &chip = FtdiEepromChip(aChip, 0);
    if (chip.Size <= 0)
        return false;
    QByteArray image = aBytes.left(chip.Size);
    image.append(QByteArray(chip.Size - image.size(), char(0xFF)));
    QString error;
    if (!FtdiCheckEepromImage(image, &error))
        return false;
    if (ftdi_set_eeprom_buf(chip.Context, reinterpret_cast<const unsigned char *>(image.constData()), chip.Size) != 0 ||
        ftdi_eeprom_decode(chip.Context, 0) != 0)
        return false;
    return FtdiEepromToProgramData(chip.Context, image, aData, aTexts, &error);
}

// The chip layer's programming.
QByteArray FtdiEepromEncode(uint8_t aChip, const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts)
{
    ftdi_context *context = FtdiEepromChip(aChip, 1).Context;
    QString error;
    if (!FtdiProgramDataToEeprom(context, aData, aTexts, &error) || ftdi_eeprom_build(context) < 0)
        return QByteArray();
    int size = 0;
    ftdi_get_eeprom_value(context, CHIP_SIZE, &size);
    QByteArray image(size, '\0');
    if (size <= 0 || ftdi_get_eeprom_buf(context, reinterpret_cast<unsigned char *>(image.data()), size) != 0)
        return QByteArray();
    return image;
}

bool FtdiEepromSame(const TFTDI_Program_Data &a, const TFTDI_Program_Data &b)
{
    return a.VendorID == b.VendorID && a.ProductID == b.ProductID && a.MaxPower == b.MaxPower && a.PnP == b.PnP &&
           a.SelfPowered == b.SelfPowered && a.RemoteWakeup == b.RemoteWakeup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzz::TInput input(aData, aSize);
    const uint8_t chip = FtdiEepromChipCodes[input.Byte() % FtdiEepromChipCodes.size()];
    const QByteArray image = input.Rest();

    TFTDI_Program_Data data;
    TFtdiEepromTexts texts;
    if (!FtdiEepromDecode(chip, image, data, texts))
        return 0;
    TFTDI_EEPROM_Data holder;
    holder.SetChipData(data, texts);
    (void)holder.Manufacturer();
    (void)holder.Description();
    (void)holder.SerialNumber();

    const QByteArray encoded = FtdiEepromEncode(chip, data, texts);
    if (encoded.isEmpty())
        return 0; // libftdi cannot lay out these texts on this chip
    TFTDI_Program_Data again;
    TFtdiEepromTexts againTexts;
    FUZZ_CHECK(FtdiEepromDecode(chip, encoded, again, againTexts));
    FUZZ_CHECK(FtdiEepromSame(again, data));
    FUZZ_CHECK(againTexts == texts);
    return 0;
}
