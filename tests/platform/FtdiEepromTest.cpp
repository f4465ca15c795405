/*
 * Checks the translation between TFTDI_Program_Data records and EEPROM images, with libftdi doing
 * the building and decoding. Encode fills a context from a record and returns the image; Decode
 * checks an image, lets libftdi decode it and turns the result back into a record with its texts.
 * Tests compare single bytes at fixed offsets, go from record to image and back, read an image
 * that libftdi made by itself, and feed in damaged ones. Each conversion uses a fresh
 * TOfflineContext.
 */
#include "FtdiEepromMap.h"
#include "FtdiUsbDevice.h"

#include <ftdi.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// libftdi's EEPROM coder asks for a context opened on a chip, but for these chip types
// it only checks that a device handle is set and never uses it. A stand-in handle lets
// the tests build and decode images without a chip.
class TOfflineContext
{
public:
    // libftdi's defaults, with these texts when given (its defaults function must run
    // only once on a context: a second run loses the first one's default texts).
    explicit TOfflineContext(uint8_t aChipTypeCode, char *aManufacturer = nullptr, char *aProduct = nullptr,
                             char *aSerial = nullptr)
    {
        FContext = ftdi_new();
        // The type and the handle must both be set before the defaults call, which depends on
        // them.
        FContext->type = ftdi_chip_type(FtdiLibChipType(aChipTypeCode));
        FContext->usb_dev = reinterpret_cast<libusb_device_handle *>(&FStandIn);
        EXPECT_EQ(ftdi_eeprom_initdefaults(FContext, aManufacturer, aProduct, aSerial), 0);
    }
    ~TOfflineContext()
    {
        // Clearing the handle first is essential: ftdi_free closes a handle that is still set, and
        // this one points to a plain char, not to a libusb object.
        FContext->usb_dev = nullptr;
        ftdi_free(FContext);
    }
    // A copy would free the same context twice and keep a handle pointing into the other object.
    TOfflineContext(const TOfflineContext &) = delete;
    TOfflineContext &operator=(const TOfflineContext &) = delete;

    ftdi_context *operator->() const { return FContext; }
    ftdi_context *Get() const { return FContext; }

    QByteArray Build()
    {
        // Only a negative result is an error. The size is asked for after this call because
        // building is what sets it.
        EXPECT_GE(ftdi_eeprom_build(FContext), 0) << ftdi_get_error_string(FContext);
        int size = 0;
        ftdi_get_eeprom_value(FContext, CHIP_SIZE, &size);
        QByteArray image(size, '\0');
        ftdi_get_eeprom_buf(FContext, reinterpret_cast<unsigned char *>(image.data()), size);
        return image;
    }

private:
    ftdi_context *FContext = nullptr;
    char FStandIn = 0;
};

QByteArray Encode(uint8_t aChipType, const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts)
{
    TOfflineContext context(aChipType);
    QString error;
    EXPECT_TRUE(FtdiProgramDataToEeprom(context.Get(), aData, aTexts, &error)) << qPrintable(error);
    return context.Build();
}

bool Decode(uint8_t aChipType, const QByteArray &aImage, TFTDI_Program_Data &aData, TFtdiEepromTexts &aTexts,
            QString *aError = nullptr)
{
    TOfflineContext context(aChipType);
    context.Build(); // sets the EEPROM size the decoder works with
    // The check comes before libftdi sees the bytes, so an image with bad string positions is
    // turned away here.
    if (!FtdiCheckEepromImage(aImage, aError))
        return false;
    ftdi_set_eeprom_buf(context.Get(), reinterpret_cast<const unsigned char *>(aImage.constData()), int(aImage.size()));
    if (ftdi_eeprom_decode(context.Get(), 0) != 0) {
        if (aError)
            *aError = QString::fromLatin1(ftdi_get_error_string(context.Get()));
        return false;
    }
    return FtdiEepromToProgramData(context.Get(), aImage, aData, aTexts, aError);
}

// Makes a changed image valid again, so that a test reaches the check it is meant for. The sum
// starts at 0xAAAA and takes in the little-endian 16-bit words except the last, which holds the
// result: 63 words in a 128-byte image, stored in bytes 126 and 127, low byte first.
void SetChecksum(QByteArray &aImage)
{
    uint16_t checksum = 0xAAAA;
    for (int i = 0; i < aImage.size() / 2 - 1; ++i) {
        const uint16_t value = uint8_t(aImage[2 * i]) | (uint8_t(aImage[2 * i + 1]) << 8);
        checksum ^= value;
        // Rotates left by one bit; the cast drops what the shift pushed beyond 16 bits. A first
        // word of 0x4000 turns 0xAAAA into 0xEAAA and then 0xD555.
        checksum = uint16_t((checksum << 1) | (checksum >> 15));
    }
    aImage[aImage.size() - 2] = char(checksum & 0xFF);
    aImage[aImage.size() - 1] = char(checksum >> 8);
}

// Lays the record out as one list so that a single comparison covers it. A field missing here is
// not compared by the round-trip test, so new fields must be added.
std::vector<uint32_t> Numbers(const TFTDI_Program_Data &d)
{
    return {d.Signature1, d.Signature2, d.Version, d.VendorID, d.ProductID, d.MaxPower, d.PnP, d.SelfPowered,
            d.RemoteWakeup, d.Rev4, d.IsoIn, d.IsoOut, d.PullDownEnable, d.SerNumEnable, d.USBVersionEnable,
            d.USBVersion, d.Rev5, d.IsoInA, d.IsoInB, d.IsoOutA, d.IsoOutB, d.PullDownEnable5, d.SerNumEnable5,
            d.USBVersionEnable5, d.USBVersion5, d.AIsHighCurrent, d.BIsHighCurrent, d.IFAIsFifo, d.IFAIsFifoTar,
            d.IFAIsFastSer, d.AIsVCP, d.IFBIsFifo, d.IFBIsFifoTar, d.IFBIsFastSer, d.BIsVCP, d.UseExtOsc,
            d.HighDriveIOs, d.EndpointSize, d.PullDownEnableR, d.SerNumEnableR, d.InvertTXD, d.InvertRXD,
            d.InvertRTS, d.InvertCTS, d.InvertDTR, d.InvertDSR, d.InvertDCD, d.InvertRI, d.Cbus0, d.Cbus1,
            d.Cbus2, d.Cbus3, d.Cbus4};
}

struct TRoundTripCase
{
    const char *Name;
    uint8_t ChipType;
    TFTDI_Program_Data Data;
    TFtdiEepromTexts Texts;
    // Mask picks the bits to compare, and Value must lie within it: {0x00, 0x04, 0x04} looks at
    // one bit of byte 0 and ignores the rest.
    struct TByte { int Offset; uint8_t Value; uint8_t Mask = 0xFF; };
    std::vector<TByte> Bytes; // in the built image
};

std::vector<TRoundTripCase> RoundTripCases()
{
    std::vector<TRoundTripCase> cases;

    TRoundTripCase r{"FT232R", FTDI_TYPE_232R, {}, {"ACME", {}, "KUL702-6 X", "A1B2C3D4"}, {}};
    r.Data.VendorID = 0x0403;
    r.Data.ProductID = 0x6001;
    // Stored in units of 2 mA, so byte 0x09 holds 45.
    r.Data.MaxPower = 90;
    r.Data.PnP = 1;
    r.Data.RemoteWakeup = 1;
    r.Data.HighDriveIOs = 1;
    r.Data.EndpointSize = 64;
    r.Data.PullDownEnableR = 1;
    r.Data.SerNumEnableR = 1;
    r.Data.InvertTXD = 1;
    r.Data.InvertRI = 1;
    r.Data.Cbus0 = CBUS_IOMODE;
    r.Data.Cbus1 = CBUS_IOMODE;
    r.Data.Cbus2 = CBUS_TXDEN;
    r.Data.Cbus3 = CBUS_PWREN;
    r.Data.Cbus4 = CBUS_SLEEP;
    // Numbers are stored low byte first: 0x0403 gives 0x03, 0x04. A string has a position byte
    // with the top bit set and a length byte: 0x98 points to 0x18, and "ACME" takes 10 bytes, two
    // of header and two per character. Two CBUS pins share a byte with the lower pin in the low
    // half, so 0x15 holds 0x10 for Cbus2 at 0 and Cbus3 at 1.
    r.Bytes = {{0x00, 0x04, 0x04}, {0x01, 0x40}, {0x02, 0x03}, {0x03, 0x04}, {0x04, 0x01}, {0x05, 0x60}, {0x08, 0xA0},
               {0x09, 45},   {0x0A, 0x0C}, {0x0B, 0x81}, {0x0E, 0x98}, {0x0F, 10},   {0x11, 22},   {0x13, 18},
               {0x14, 0xAA}, {0x15, 0x10}, {0x16, 0x05}, {0x18, 10},   {0x19, 0x03}, {0x1A, 'A'},  {0x1B, 0},
               {0x1C, 'C'}};
    cases.push_back(r);

    TRoundTripCase bm{"FT232BM", FTDI_TYPE_BM, {}, {"FTDI", {}, "USB <-> Serial", "FT000001"}, {}};
    bm.Data.VendorID = 0x0403;
    bm.Data.ProductID = 0x6001;
    bm.Data.MaxPower = 100;
    bm.Data.PnP = 1;
    bm.Data.SelfPowered = 1;
    bm.Data.Rev4 = 1;
    bm.Data.SerNumEnable = 1;
    bm.Data.USBVersionEnable = 1;
    bm.Data.USBVersion = 0x0110;
    bm.Bytes = {{0x02, 0x03}, {0x04, 0x01}, {0x08, 0xC0}, {0x09, 50}, {0x0A, 0x18}, {0x0C, 0x10}, {0x0D, 0x01}, {0x0E, 0x94}, {0x0F, 10}};
    cases.push_back(bm);

    TRoundTripCase dual{"FT2232C", FTDI_TYPE_2232C, {}, {"FTDI", {}, "Dual RS232", ""}, {}};
    dual.Data.VendorID = 0x0403;
    dual.Data.ProductID = 0x6010;
    dual.Data.MaxPower = 500;
    dual.Data.PnP = 1;
    dual.Data.Rev5 = 1;
    dual.Data.AIsHighCurrent = 1;
    dual.Data.AIsVCP = 1;
    dual.Data.IFBIsFifo = 1;
    // The empty serial number still has its two-byte header, hence the length 2 at 0x13.
    dual.Bytes = {{0x00, 0x18}, {0x01, 0x01}, {0x04, 0x10}, {0x05, 0x60}, {0x09, 250}, {0x0E, 0x96}, {0x13, 2}};
    cases.push_back(dual);
    return cases;
}

TEST(FtdiEeprom, RecordEncodesToTheChipLayoutAndDecodesBackEqual)
{
    for (const TRoundTripCase &c : RoundTripCases()) {
        SCOPED_TRACE(c.Name);
        const QByteArray image = Encode(c.ChipType, c.Data, c.Texts);
        ASSERT_EQ(image.size(), 128);
        // Fixed bytes are needed beside the round trip, which would also pass if encoder and
        // decoder shared the same mistake.
        for (const TRoundTripCase::TByte &b : c.Bytes) {
            EXPECT_EQ(uint8_t(image.at(b.Offset)) & b.Mask, b.Value) << "offset 0x" << std::hex << b.Offset;
        }

        TFTDI_Program_Data decoded;
        TFtdiEepromTexts texts;
        QString error;
        ASSERT_TRUE(Decode(c.ChipType, image, decoded, texts, &error)) << qPrintable(error);
        EXPECT_EQ(Numbers(decoded), Numbers(c.Data));
        EXPECT_EQ(texts, c.Texts);
    }
}

TEST(FtdiEeprom, ImageBuiltByLibftdiDecodesEqualThroughOurLayer)
{
    // Writable arrays, because libftdi takes these texts as plain char pointers.
    char maker[] = "Maker", product[] = "QRM-77-6 Z", serial[] = "S1234567";
    TOfflineContext context(FTDI_TYPE_232R, maker, product, serial);
    // Values go straight into libftdi here and not through FtdiProgramDataToEeprom, so the
    // decoding side is tested without our own encoder.
    ftdi_set_eeprom_value(context.Get(), MAX_POWER, 200);
    ftdi_set_eeprom_value(context.Get(), SELF_POWERED, 1);
    ftdi_set_eeprom_value(context.Get(), HIGH_CURRENT, HIGH_CURRENT_DRIVE_R);
    ftdi_set_eeprom_value(context.Get(), CBUS_FUNCTION_0, CBUS_IOMODE);
    ftdi_set_eeprom_value(context.Get(), INVERT, INVERT_DTR | INVERT_RTS);
    const QByteArray image = context.Build();

    TFTDI_Program_Data decoded;
    TFtdiEepromTexts texts;
    QString error;
    ASSERT_TRUE(Decode(FTDI_TYPE_232R, image, decoded, texts, &error)) << qPrintable(error);
    // The test sets neither of these two numbers; they are libftdi's defaults for the chip.
    EXPECT_EQ(decoded.VendorID, 0x0403);
    EXPECT_EQ(decoded.ProductID, 0x6001);
    EXPECT_EQ(decoded.MaxPower, 200);
    EXPECT_EQ(decoded.SelfPowered, 1);
    EXPECT_EQ(decoded.HighDriveIOs, 1);
    EXPECT_EQ(decoded.Cbus0, CBUS_IOMODE);
    EXPECT_EQ(decoded.InvertDTR, 1);
    EXPECT_EQ(decoded.InvertRTS, 1);
    EXPECT_EQ(decoded.InvertTXD, 0);
    EXPECT_EQ(decoded.SerNumEnableR, 1);
    EXPECT_EQ(texts.Manufacturer, QByteArray("Maker"));
    EXPECT_EQ(texts.Description, QByteArray("QRM-77-6 Z"));
    EXPECT_EQ(texts.SerialNumber, QByteArray("S1234567"));
}

TEST(FtdiEeprom, AbsentStringDecodesAsEmptyText)
{
    TRoundTripCase c = RoundTripCases().front();
    QByteArray image = Encode(c.ChipType, c.Data, c.Texts);
    // Length 0 differs from the length 2 of an empty string, which still has a header.
    image[0x0F] = 0; // no manufacturer string at all
    SetChecksum(image);
    TFTDI_Program_Data decoded;
    TFtdiEepromTexts texts;
    ASSERT_TRUE(Decode(c.ChipType, image, decoded, texts));
    EXPECT_TRUE(texts.Manufacturer.isEmpty());
    EXPECT_EQ(texts.Description, c.Texts.Description);
}

TEST(FtdiEeprom, DamagedImagesAreRefusedBeforeDecoding)
{
    const TRoundTripCase c = RoundTripCases().front();
    const QByteArray good = Encode(c.ChipType, c.Data, c.Texts);
    QString error;
    EXPECT_TRUE(FtdiCheckEepromImage(good, &error));

    QByteArray longString = good;
    longString[0x11] = char(0xFE); // description runs past the end
    // With the checksum put right, only the string that claims 254 bytes in a 128-byte image is
    // left to object to.
    SetChecksum(longString);
    EXPECT_FALSE(FtdiCheckEepromImage(longString, &error));
    EXPECT_FALSE(error.isEmpty());
    TFTDI_Program_Data decoded;
    TFtdiEepromTexts texts;
    EXPECT_FALSE(FtdiEepromToProgramData(nullptr, longString, decoded, texts, &error));

    // Half an image, one with three bytes too many and an empty one must all be refused.
    EXPECT_FALSE(FtdiCheckEepromImage(good.left(64), &error));
    EXPECT_FALSE(FtdiCheckEepromImage(good + QByteArray(3, '\0'), &error));
    EXPECT_FALSE(FtdiCheckEepromImage(QByteArray(), &error));

    QByteArray badChecksum = good;
    // Changes the power byte from 45 to 1 and leaves the checksum as it was, the reverse of the
    // case above.
    badChecksum[0x09] = 1;
    EXPECT_FALSE(Decode(c.ChipType, badChecksum, decoded, texts, &error));
}

TEST(FtdiEeprom, TextsTooLongForTheChipAreRefusedByTheBuilder)
{
    TOfflineContext context(FTDI_TYPE_232R);
    TFTDI_Program_Data data;
    // With two bytes of header and two per character, the texts need 62 + 62 + 34 = 158 bytes,
    // more than the whole 128-byte image.
    const TFtdiEepromTexts texts{QByteArray(30, 'm'), {}, QByteArray(30, 'd'), QByteArray(16, 's')};
    ASSERT_TRUE(FtdiProgramDataToEeprom(context.Get(), data, texts, nullptr));
    // Called directly because Build() expects success. The conversion above accepts the long
    // texts; the refusal comes only here.
    EXPECT_LT(ftdi_eeprom_build(context.Get()), 0);
}

TEST(FtdiEeprom, ChipTypeCodesMapToLibftdiTypes)
{
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_BM), TYPE_BM);
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_AM), TYPE_AM);
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_232R), TYPE_R);
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_X_SERIES), TYPE_230X);
    // A code with no libftdi counterpart gives -1.
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_UNKNOWN), -1);
    EXPECT_EQ(FtdiLibChipType(FTDI_TYPE_100AX), -1);
}

} // namespace
