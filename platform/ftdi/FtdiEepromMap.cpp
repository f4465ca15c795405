/*
 * Translates EEPROM settings between a libftdi context and the TFTDI_Program_Data record, in both
 * directions. Reading checks the raw image, collects values and then texts from the context, and
 * hands them out only when all of it worked. Writing puts texts and then values into the context
 * and does not touch the chip. The context's chip type selects the part of the record that is
 * used, so it must be set beforehand; for reading, the context must also have decoded the same
 * image already.
 */
#include "FtdiEepromMap.h"

#include <ftdi.h>

#include <array>

namespace {

struct TStringSlot
{
    // Both are positions in the image: the byte at LengthAt holds the descriptor's length, the
    // byte at OffsetAt the place where it starts.
    int LengthAt;
    int OffsetAt;
};
// Manufacturer, description, serial number: descriptor offset and length bytes.
constexpr std::array<TStringSlot, 3> StringSlots{{{0x0F, 0x0E}, {0x11, 0x10}, {0x13, 0x12}}};

bool Fail(QString *aError, const QString &aText)
{
    if (aError)
        *aError = aText;
    return false;
}

// A string is present when its descriptor is longer than its 2-byte header; libftdi
// leaves an absent one unset and its getter must not be asked for it.
bool StringPresent(const QByteArray &aImage, int aSlot)
{
    // Read as unsigned, since a length of 128 or more could turn negative as a plain char. Lengths
    // 0 and 1 count as absent; a length of 2 is present with no characters.
    return uint8_t(aImage.at(StringSlots[aSlot].LengthAt)) / 2 > 0;
}

// A value libftdi refuses reads as 0, so callers cannot tell it from a real 0.
int Value(ftdi_context *aContext, ftdi_eeprom_value aName)
{
    int value = 0;
    if (ftdi_get_eeprom_value(aContext, aName, &value) != 0)
        return 0;
    return value;
}

// Reduces to 0 or 1, because libftdi may give a bit such as DRIVER_VCP where the record holds a
// plain flag.
uint8_t Flag(ftdi_context *aContext, ftdi_eeprom_value aName)
{
    return Value(aContext, aName) != 0 ? 1 : 0;
}

// Remembers that some setting failed while the later ones still run, so a long list of settings
// needs one check at its end. Failure is never reset; each conversion makes its own setter.
class TSetter
{
public:
    explicit TSetter(ftdi_context *aContext) : FContext(aContext) {}
    void operator()(ftdi_eeprom_value aName, int aValue)
    {
        if (ftdi_set_eeprom_value(FContext, aName, aValue) != 0)
            FOk = false;
    }
    bool Ok() const { return FOk; }

private:
    ftdi_context *FContext;
    bool FOk = true;
};

} // namespace

// The codes do not follow libftdi's own numbering, where AM comes before BM, so they cannot simply
// be cast. Codes 2, 3 and those above 9 give -1; callers must test for that and not for 0, which
// is TYPE_AM.
int FtdiLibChipType(uint8_t aChipTypeCode)
{
    switch (aChipTypeCode) {
    case 0: return TYPE_BM;
    case 1: return TYPE_AM;
    case 4: return TYPE_2232C;
    case 5: return TYPE_R;
    case 6: return TYPE_2232H;
    case 7: return TYPE_4232H;
    case 8: return TYPE_232H;
    case 9: return TYPE_230X;
    default: return -1;
    }
}

bool FtdiCheckEepromImage(const QByteArray &aImage, QString *aError)
{
    const int size = int(aImage.size());
    // Leaves 128, 256 and 512 bytes. The last test finds powers of two: 256 & 255 is 0, while 200
    // & 199 is 192. It also ensures that the slot bytes read below exist and that size - 1 works
    // as a mask.
    if (size < 128 || size > 0x200 || (size & (size - 1)) != 0)
        return Fail(aError, QStringLiteral("EEPROM image of %1 bytes").arg(size));
    for (size_t slot = 0; slot < StringSlots.size(); ++slot) {
        const int length = uint8_t(aImage.at(StringSlots[slot].LengthAt));
        // The offset of an absent string means nothing, so it is not checked.
        if (length / 2 == 0)
            continue;
        // The mask wraps offsets into the image: in 128 bytes, 0x9A becomes 0x1A.
        const int offset = uint8_t(aImage.at(StringSlots[slot].OffsetAt)) & (size - 1);
        // A descriptor may end exactly at the image's end. With 128 bytes, offset 118 and length
        // 10 pass, while offset 120 and length 10 reach 130 and fail.
        if (offset + length > size)
            return Fail(aError, QStringLiteral("EEPROM string %1 lies outside the image").arg(slot));
    }
    return true;
}

bool FtdiEepromToProgramData(ftdi_context *aContext, const QByteArray &aImage, TFTDI_Program_Data &aData,
                             TFtdiEepromTexts &aTexts, QString *aError)
{
    if (!aContext)
        return Fail(aError, QStringLiteral("No libftdi context"));
    if (!FtdiCheckEepromImage(aImage, aError))
        return false;

    // Filled apart from aData, so a failure further down leaves the caller's record untouched. The
    // text pointers, signatures and version are not taken from the EEPROM and are carried over
    // from the caller; fields of other chip families keep the record's defaults.
    TFTDI_Program_Data data;
    data.Manufacturer = aData.Manufacturer;
    data.ManufacturerID = aData.ManufacturerID;
    data.Description = aData.Description;
    data.SerialNumber = aData.SerialNumber;
    data.Signature1 = aData.Signature1;
    data.Signature2 = aData.Signature2;
    data.Version = aData.Version;

    data.VendorID = uint16_t(Value(aContext, VENDOR_ID));
    data.ProductID = uint16_t(Value(aContext, PRODUCT_ID));
    data.MaxPower = uint16_t(Value(aContext, MAX_POWER));
    // The sense is reversed: libftdi says "not PnP", the record says "PnP". Writing reverses it
    // again.
    data.PnP = Value(aContext, IS_NOT_PNP) ? 0 : 1;
    data.SelfPowered = Flag(aContext, SELF_POWERED);
    data.RemoteWakeup = Flag(aContext, REMOTE_WAKEUP);

    switch (aContext->type) {
    case TYPE_AM:
    case TYPE_BM:
        data.Rev4 = aContext->type == TYPE_BM ? 1 : 0;
        data.IsoIn = Flag(aContext, IN_IS_ISOCHRONOUS);
        data.IsoOut = Flag(aContext, OUT_IS_ISOCHRONOUS);
        data.PullDownEnable = Flag(aContext, SUSPEND_PULL_DOWNS);
        data.SerNumEnable = Flag(aContext, USE_SERIAL);
        data.USBVersionEnable = Flag(aContext, USE_USB_VERSION);
        data.USBVersion = uint16_t(Value(aContext, USB_VERSION));
        break;
    case TYPE_2232C: {
        data.Rev5 = 1;
        // The context has one isochronous flag per direction, the record one per channel. Reading
        // gives it to both channels and writing joins them with or, so a record with only IsoInA
        // set comes back with IsoInB set too.
        data.IsoInA = data.IsoInB = Flag(aContext, IN_IS_ISOCHRONOUS);
        data.IsoOutA = data.IsoOutB = Flag(aContext, OUT_IS_ISOCHRONOUS);
        data.PullDownEnable5 = Flag(aContext, SUSPEND_PULL_DOWNS);
        data.SerNumEnable5 = Flag(aContext, USE_SERIAL);
        data.USBVersionEnable5 = Flag(aContext, USE_USB_VERSION);
        data.USBVersion5 = uint16_t(Value(aContext, USB_VERSION));
        data.AIsHighCurrent = Flag(aContext, HIGH_CURRENT_A);
        data.BIsHighCurrent = Flag(aContext, HIGH_CURRENT_B);
        const int typeA = Value(aContext, CHANNEL_A_TYPE), typeB = Value(aContext, CHANNEL_B_TYPE);
        // At most one of the three flags per channel is set; all three at 0 stand for a UART,
        // which is how writing takes them.
        data.IFAIsFifo = typeA == CHANNEL_IS_FIFO;
        data.IFAIsFifoTar = typeA == CHANNEL_IS_CPU;
        data.IFAIsFastSer = typeA == CHANNEL_IS_OPTO;
        data.IFBIsFifo = typeB == CHANNEL_IS_FIFO;
        data.IFBIsFifoTar = typeB == CHANNEL_IS_CPU;
        data.IFBIsFastSer = typeB == CHANNEL_IS_OPTO;
        data.AIsVCP = Flag(aContext, CHANNEL_A_DRIVER);
        data.BIsVCP = Flag(aContext, CHANNEL_B_DRIVER);
        break;
    }
    case TYPE_R: {
        data.UseExtOsc = Flag(aContext, EXTERNAL_OSCILLATOR);
        data.HighDriveIOs = Flag(aContext, HIGH_CURRENT);
        // A constant, not a setting from the context; writing does not use it.
        data.EndpointSize = 64;
        data.PullDownEnableR = Flag(aContext, SUSPEND_PULL_DOWNS);
        data.SerNumEnableR = Flag(aContext, USE_SERIAL);
        // One number carries all the inverted lines as bits, which are split here into a flag per
        // line.
        const int invert = Value(aContext, INVERT);
        data.InvertTXD = (invert & INVERT_TXD) ? 1 : 0;
        data.InvertRXD = (invert & INVERT_RXD) ? 1 : 0;
        data.InvertRTS = (invert & INVERT_RTS) ? 1 : 0;
        data.InvertCTS = (invert & INVERT_CTS) ? 1 : 0;
        data.InvertDTR = (invert & INVERT_DTR) ? 1 : 0;
        data.InvertDSR = (invert & INVERT_DSR) ? 1 : 0;
        data.InvertDCD = (invert & INVERT_DCD) ? 1 : 0;
        data.InvertRI = (invert & INVERT_RI) ? 1 : 0;
        data.Cbus0 = uint8_t(Value(aContext, CBUS_FUNCTION_0));
        data.Cbus1 = uint8_t(Value(aContext, CBUS_FUNCTION_1));
        data.Cbus2 = uint8_t(Value(aContext, CBUS_FUNCTION_2));
        data.Cbus3 = uint8_t(Value(aContext, CBUS_FUNCTION_3));
        data.Cbus4 = uint8_t(Value(aContext, CBUS_FUNCTION_4));
        break;
    }
    default:
        break; // the record has no part for the newer chip families
    }

    // Sized and terminated by libftdi; a descriptor holds at most 127 characters.
    std::array<std::array<char, 256>, 3> texts{};
    char *buffers[3];
    // A null buffer makes libftdi skip that string. Its text then stays empty because texts starts
    // zeroed.
    for (int slot = 0; slot < 3; ++slot)
        buffers[slot] = StringPresent(aImage, slot) ? texts[size_t(slot)].data() : nullptr;
    if (ftdi_eeprom_get_strings(aContext, buffers[0], 256, buffers[1], 256, buffers[2], 256) != 0)
        return Fail(aError, QString::fromLatin1(ftdi_get_error_string(aContext)));

    // Nothing after this point can fail, so record and texts change together. An absent string
    // comes out as an empty one.
    aData = data;
    aTexts.Manufacturer = QByteArray(texts[0].data());
    aTexts.Description = QByteArray(texts[1].data());
    aTexts.SerialNumber = QByteArray(texts[2].data());
    return true;
}

// Changes only the context; building and programming the image is left to the caller. Settings not
// named here keep what the context held, so it should hold the chip's present EEPROM first. After
// a failure the settings already made remain in the context.
bool FtdiProgramDataToEeprom(ftdi_context *aContext, const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts,
                             QString *aError)
{
    if (!aContext)
        return Fail(aError, QStringLiteral("No libftdi context"));
    // Texts first: libftdi's setter also switches the serial number on, which the
    // record's own flag then decides. An empty text stays an empty string.
    if (ftdi_eeprom_set_strings(aContext, aTexts.Manufacturer.constData(), aTexts.Description.constData(),
                                aTexts.SerialNumber.constData()) != 0)
        return Fail(aError, QString::fromLatin1(ftdi_get_error_string(aContext)));

    TSetter set(aContext);
    set(VENDOR_ID, aData.VendorID);
    set(PRODUCT_ID, aData.ProductID);
    set(MAX_POWER, aData.MaxPower);
    set(IS_NOT_PNP, aData.PnP ? 0 : 1);
    set(SELF_POWERED, aData.SelfPowered ? 1 : 0);
    set(REMOTE_WAKEUP, aData.RemoteWakeup ? 1 : 0);

    // Uses the same families as reading. Where libftdi keeps a bit and not a 0 or 1, as with
    // USE_USB_VERSION_BIT, the flag is turned back into that bit.
    switch (aContext->type) {
    case TYPE_AM:
    case TYPE_BM:
        set(IN_IS_ISOCHRONOUS, aData.IsoIn ? 1 : 0);
        set(OUT_IS_ISOCHRONOUS, aData.IsoOut ? 1 : 0);
        set(SUSPEND_PULL_DOWNS, aData.PullDownEnable ? 1 : 0);
        set(USE_SERIAL, aData.SerNumEnable ? 1 : 0);
        set(USE_USB_VERSION, aData.USBVersionEnable ? USE_USB_VERSION_BIT : 0);
        set(USB_VERSION, aData.USBVersion);
        break;
    case TYPE_2232C: {
        // The first flag set wins, in the order FIFO, CPU, opto: flags 1, 0, 1 give a FIFO
        // channel, and 0, 0, 0 a UART.
        const auto channelType = [](uint8_t aFifo, uint8_t aFifoTarget, uint8_t aFastSerial) {
            return aFifo ? CHANNEL_IS_FIFO : aFifoTarget ? CHANNEL_IS_CPU : aFastSerial ? CHANNEL_IS_OPTO : CHANNEL_IS_UART;
        };
        set(IN_IS_ISOCHRONOUS, (aData.IsoInA || aData.IsoInB) ? 1 : 0);
        set(OUT_IS_ISOCHRONOUS, (aData.IsoOutA || aData.IsoOutB) ? 1 : 0);
        set(SUSPEND_PULL_DOWNS, aData.PullDownEnable5 ? 1 : 0);
        set(USE_SERIAL, aData.SerNumEnable5 ? 1 : 0);
        set(USE_USB_VERSION, aData.USBVersionEnable5 ? USE_USB_VERSION_BIT : 0);
        set(USB_VERSION, aData.USBVersion5);
        set(HIGH_CURRENT_A, aData.AIsHighCurrent ? HIGH_CURRENT_DRIVE : 0);
        set(HIGH_CURRENT_B, aData.BIsHighCurrent ? HIGH_CURRENT_DRIVE : 0);
        set(CHANNEL_A_TYPE, channelType(aData.IFAIsFifo, aData.IFAIsFifoTar, aData.IFAIsFastSer));
        set(CHANNEL_B_TYPE, channelType(aData.IFBIsFifo, aData.IFBIsFifoTar, aData.IFBIsFastSer));
        set(CHANNEL_A_DRIVER, aData.AIsVCP ? DRIVER_VCP : 0);
        set(CHANNEL_B_DRIVER, aData.BIsVCP ? DRIVER_VCP : 0);
        break;
    }
    case TYPE_R: {
        set(EXTERNAL_OSCILLATOR, aData.UseExtOsc ? 1 : 0);
        set(HIGH_CURRENT, aData.HighDriveIOs ? HIGH_CURRENT_DRIVE_R : 0);
        set(SUSPEND_PULL_DOWNS, aData.PullDownEnableR ? 1 : 0);
        set(USE_SERIAL, aData.SerNumEnableR ? 1 : 0);
        // Starts from 0 and not from the context's value, so a flag that is off in the record also
        // clears its bit.
        int invert = 0;
        invert |= aData.InvertTXD ? INVERT_TXD : 0;
        invert |= aData.InvertRXD ? INVERT_RXD : 0;
        invert |= aData.InvertRTS ? INVERT_RTS : 0;
        invert |= aData.InvertCTS ? INVERT_CTS : 0;
        invert |= aData.InvertDTR ? INVERT_DTR : 0;
        invert |= aData.InvertDSR ? INVERT_DSR : 0;
        invert |= aData.InvertDCD ? INVERT_DCD : 0;
        invert |= aData.InvertRI ? INVERT_RI : 0;
        set(INVERT, invert);
        set(CBUS_FUNCTION_0, aData.Cbus0);
        set(CBUS_FUNCTION_1, aData.Cbus1);
        set(CBUS_FUNCTION_2, aData.Cbus2);
        set(CBUS_FUNCTION_3, aData.Cbus3);
        set(CBUS_FUNCTION_4, aData.Cbus4);
        break;
    }
    // Other families get just the texts and the common values set above.
    default:
        break;
    }
    // One check covers all the settings above, whichever of them failed.
    if (!set.Ok())
        return Fail(aError, QString::fromLatin1(ftdi_get_error_string(aContext)));

    return true;
}
