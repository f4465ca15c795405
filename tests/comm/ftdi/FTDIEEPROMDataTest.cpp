/*
 * Exercises an in-memory FTDI EEPROM image: its starting values, how its setters treat values at
 * and beyond their limits, and how whole records and texts are taken in. The image hands out a
 * record whose text pointers must lead into its own arrays, so several cases change the image
 * through a setter, Assign, SetEEPROMData or SetChipData and then compare the texts in that
 * record. Each test builds its own images, and none opens a device.
 */
#include "Exceptions.h"
#include "FTDIEEPROMData.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper, which must return void for that reason; the calling
// test carries on. Texts are compared by content, so this alone does not prove where a pointer
// leads.
void ExpectOwnArrays(const TFTDI_EEPROM_Data &aImage, const char *aManufacturer, const char *aDescription,
                     const char *aSerial)
{
    const TFTDI_Program_Data &record = aImage.EEPROMData();
    ASSERT_NE(record.Manufacturer, nullptr);
    EXPECT_STREQ(record.Manufacturer, aManufacturer);
    EXPECT_STREQ(record.Description, aDescription);
    EXPECT_STREQ(record.SerialNumber, aSerial);
}

TEST(FTDIEEPROMData, StartsWithTheRecordDefaults)
{
    TFTDI_EEPROM_Data image;
    EXPECT_FALSE(image.Valid());
    EXPECT_FALSE(image.WriteSuccessfull());
    EXPECT_EQ(image.EEPROMData().Signature1, 0u);
    EXPECT_EQ(image.EEPROMData().Signature2, 0xFFFFFFFFu);
    EXPECT_EQ(image.Version(), 2u);
    EXPECT_EQ(image.MaxPower(), 0);
    ExpectOwnArrays(image, "", "", "");
}

TEST(FTDIEEPROMData, SettersRefuseOutOfRangeValues)
{
    TFTDI_EEPROM_Data image;
    // The limit itself is in range: 500 is taken, and the 501 after it must leave 500 in place.
    image.SetMaxPower(500);
    image.SetMaxPower(501);
    EXPECT_EQ(image.MaxPower(), 500);
    image.SetVersion(5);
    image.SetVersion(6);
    EXPECT_EQ(image.Version(), 5u);

    struct Case
    {
        void (TFTDI_EEPROM_Data::*Set)(const QString &);
        QString (TFTDI_EEPROM_Data::*Get)() const;
        int Limit;
    };
    const Case cases[] = {{&TFTDI_EEPROM_Data::SetManufacturer, &TFTDI_EEPROM_Data::Manufacturer, 8},
                          {&TFTDI_EEPROM_Data::SetDescription, &TFTDI_EEPROM_Data::Description, 32},
                          {&TFTDI_EEPROM_Data::SetSerialNumber, &TFTDI_EEPROM_Data::SerialNumber, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Limit);
        const QString full(c.Limit, QLatin1Char('x'));
        (image.*c.Set)(full);
        EXPECT_EQ((image.*c.Get)(), full); // a text filling the limit keeps all its characters
        (image.*c.Set)(QString(c.Limit + 1, QLatin1Char('y')));
        // A text that is too long is dropped whole, not cut: nine y leave the eight x, and 33
        // leave the 32.
        EXPECT_EQ((image.*c.Get)(), full);
        (image.*c.Set)(QStringLiteral("ab"));
        // The shorter text must end after its second character; without a new terminator the old x
        // characters would show behind it.
        EXPECT_EQ((image.*c.Get)(), QStringLiteral("ab"));
    }
    ExpectOwnArrays(image, "ab", "ab", "ab");
}

TEST(FTDIEEPROMData, TextsKeepTheLowByteOfEachCharacter)
{
    TFTDI_EEPROM_Data image;
    // U+00FC becomes the byte FC, and U+0141 loses its high byte and becomes 41, the letter A.
    image.SetManufacturer(QString::fromUtf8("Gr\u00fcn\u0141"));
    EXPECT_EQ(QByteArray(image.EEPROMData().Manufacturer), QByteArray("Gr\xfcn\x41"));
}

TEST(FTDIEEPROMData, FlagsReadOneAsTrue)
{
    TFTDI_EEPROM_Data image;
    TFTDI_Program_Data record;
    // The value 2 separates the two ways of reading a flag: PnP takes it as false, HighCurrent as
    // true.
    record.PnP = 2;
    record.SelfPowered = 1;
    record.HighDriveIOs = 2;
    image.SetEEPROMData(record);
    EXPECT_FALSE(image.PnP());
    EXPECT_TRUE(image.SelfPowered());
    EXPECT_TRUE(image.HighCurrent());
    image.SetPnP(true);
    image.SetRemoteWakeup(true);
    image.SetHighCurrent(false);
    EXPECT_EQ(image.EEPROMData().PnP, 1);
    EXPECT_EQ(image.EEPROMData().RemoteWakeup, 1);
    EXPECT_EQ(image.EEPROMData().HighDriveIOs, 0);
}

TEST(FTDIEEPROMData, TakenRecordsAndCopiesPointAtTheirOwnTexts)
{
    TFTDI_EEPROM_Data source;
    source.SetManufacturer(QStringLiteral("ACME"));
    source.SetDescription(QStringLiteral("KUL702-6 X"));
    source.SetSerialNumber(QStringLiteral("A1B2C3D4"));
    source.SetVendorID(0x0403);
    source.SetValid(true);

    TFTDI_EEPROM_Data copy;
    copy.Assign(&source);
    EXPECT_TRUE(copy.Valid());
    EXPECT_EQ(copy.VendorID(), 0x0403);
    EXPECT_NE(copy.EEPROMData().Manufacturer, source.EEPROMData().Manufacturer);
    ExpectOwnArrays(copy, "ACME", "KUL702-6 X", "A1B2C3D4");

    // A record whose texts live elsewhere: copied in, cut to fit, pointers kept home.
    char longDescription[] = "a description far longer than thirty-two characters";
    // The manufacturer pointer still leads into the arrays of source, which is why source is
    // changed further down: taken must keep ACME.
    TFTDI_Program_Data foreign = source.EEPROMData();
    foreign.Description = longDescription;
    foreign.SerialNumber = nullptr;
    TFTDI_EEPROM_Data taken;
    taken.SetEEPROMData(foreign);
    ExpectOwnArrays(taken, "ACME", "a description far longer than th", "");
    source.SetManufacturer(QStringLiteral("OTHER"));
    EXPECT_EQ(taken.Manufacturer(), QStringLiteral("ACME"));

    // Here the record points at the very arrays being filled, so clearing them before reading the
    // texts would lose both.
    taken.SetEEPROMData(taken.EEPROMData());
    ExpectOwnArrays(taken, "ACME", "a description far longer than th", "");
}

TEST(FTDIEEPROMData, AssignToAnotherClassRaises)
{
    TFTDI_EEPROM_Data image;
    TPersistent other;
    EXPECT_THROW(image.AssignTo(&other), EConvertError);
}

TEST(FTDIEEPROMData, ChipDataLongerThanTheArraysIsCutAndTerminated)
{
    TFTDI_EEPROM_Data image;
    TFTDI_Program_Data record;
    record.MaxPower = 90;
    const TFtdiEepromTexts texts{"ACME", "FT", QByteArray(40, 'd'), "A1B2C3D4"};
    // False reports that a text was cut, 40 characters to 32, yet the record and the other texts
    // are still taken over.
    EXPECT_FALSE(image.SetChipData(record, texts));
    EXPECT_EQ(image.MaxPower(), 90);
    EXPECT_EQ(image.Description(), QString(32, QLatin1Char('d')));
    EXPECT_EQ(image.SerialNumber(), QStringLiteral("A1B2C3D4"));
    EXPECT_EQ(std::strlen(image.EEPROMData().Description), 32u);
    EXPECT_EQ(image.ChipTexts().ManufacturerID, QByteArray("FT"));
    EXPECT_TRUE(image.SetChipData(record, {"ACME", "", "KUL", "1"}));
}

TEST(FTDIEEPROMData, UpdateCounterStaysAtOrAboveZero)
{
    TFTDI_EEPROM_Data image;
    // An unmatched end must not push the counter to -1. If it did, two begins and one end would
    // give 0, and the update would wrongly count as finished while one begin is still open.
    image.EndUpdate();
    EXPECT_FALSE(image.UpdateInProgress());
    image.BeginUpdate();
    image.BeginUpdate();
    image.EndUpdate();
    EXPECT_TRUE(image.UpdateInProgress());
    image.EndUpdate();
    EXPECT_FALSE(image.UpdateInProgress());
}

} // namespace
