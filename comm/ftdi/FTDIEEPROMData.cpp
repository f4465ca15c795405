/*
 * Keeps a programming record together with its texts, so that the record can be copied, edited and
 * handed on without leaning on memory that belongs to someone else. Both ways of replacing the
 * whole record, from a record that carries pointers or from separate texts, first turn the four
 * pointers back to the object's own arrays and then refill those arrays. The range-checked setters
 * drop an unfit value and leave the old one in place. Texts are held as bytes and read back as
 * Latin-1.
 */
#include "FTDIEEPROMData.h"

#include <cstring>

namespace {

// Each character as the low byte of its code.
QByteArray LowBytes(const QString &aText)
{
    QByteArray bytes(aText.size(), '\0');
    // Codes up to 0xFF survive and read back unchanged; a higher one loses its upper byte, so
    // U+0151 is stored as 0x51, which is "Q".
    for (qsizetype i = 0; i < aText.size(); ++i)
        bytes[i] = char(aText.at(i).unicode() & 0xFF);
    return bytes;
}

// A zero-terminated text of at most aLimit bytes from a foreign pointer.
QByteArray PointedText(const char *aText, size_t aLimit)
{
    if (!aText)
        return {};
    // The bounded length search means a source without a terminating zero is read for aLimit bytes
    // at most.
    return QByteArray(aText, qsizetype(strnlen(aText, aLimit)));
}

} // namespace

TFTDI_EEPROM_Data::TFTDI_EEPROM_Data(QObject *parent) : TPersistent(parent)
{
    PointAtOwnArrays();
}

void TFTDI_EEPROM_Data::PointAtOwnArrays()
{
    FEEPROMData.Manufacturer = FManufacturerArray.data();
    FEEPROMData.ManufacturerID = FManufacturerIDArray.data();
    FEEPROMData.Description = FDescriptionArray.data();
    FEEPROMData.SerialNumber = FSerialNumberArray.data();
}

template <size_t N>
bool TFTDI_EEPROM_Data::StoreText(std::array<char, N> &aArray, const QByteArray &aText)
{
    // The last byte stays zero as terminator: ten bytes for a nine-byte array store eight and
    // answer false. Filling first removes the rest of a longer earlier text.
    const size_t length = qMin(size_t(aText.size()), N - 1);
    aArray.fill('\0');
    std::memcpy(aArray.data(), aText.constData(), length);
    return length == size_t(aText.size());
}

template <size_t N>
QByteArray TFTDI_EEPROM_Data::ArrayText(const std::array<char, N> &aArray)
{
    return QByteArray(aArray.data(), qsizetype(strnlen(aArray.data(), N)));
}

void TFTDI_EEPROM_Data::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TFTDI_EEPROM_Data *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    dest->FValid = FValid;
    // The record's pointers still name this object's arrays here; the call copies the texts behind
    // them, so the two images share no memory.
    dest->SetEEPROMData(FEEPROMData);
}

void TFTDI_EEPROM_Data::SetEEPROMData(const TFTDI_Program_Data &Value)
{
    // The texts are copied out before anything is overwritten, because Value may be this object's
    // own record, and StoreText clears the very arrays its pointers name.
    const QByteArray manufacturer = PointedText(Value.Manufacturer, FManufacturerArray.size() - 1);
    const QByteArray manufacturerID = PointedText(Value.ManufacturerID, FManufacturerIDArray.size() - 1);
    const QByteArray description = PointedText(Value.Description, FDescriptionArray.size() - 1);
    const QByteArray serialNumber = PointedText(Value.SerialNumber, FSerialNumberArray.size() - 1);
    FEEPROMData = Value;
    PointAtOwnArrays();
    StoreText(FManufacturerArray, manufacturer);
    StoreText(FManufacturerIDArray, manufacturerID);
    StoreText(FDescriptionArray, description);
    StoreText(FSerialNumberArray, serialNumber);
}

void TFTDI_EEPROM_Data::SetVersion(uint32_t Value)
{
    if (Value <= 5)
        FEEPROMData.Version = Value;
}

void TFTDI_EEPROM_Data::SetMaxPower(uint16_t Value)
{
    if (Value <= 500)
        FEEPROMData.MaxPower = Value;
}

QString TFTDI_EEPROM_Data::Manufacturer() const
{
    return QString::fromLatin1(ArrayText(FManufacturerArray));
}

void TFTDI_EEPROM_Data::SetManufacturer(const QString &Value)
{
    if (Value.size() <= ManufacturerLength)
        StoreText(FManufacturerArray, LowBytes(Value));
}

QString TFTDI_EEPROM_Data::Description() const
{
    return QString::fromLatin1(ArrayText(FDescriptionArray));
}

void TFTDI_EEPROM_Data::SetDescription(const QString &Value)
{
    if (Value.size() <= DescriptionLength)
        StoreText(FDescriptionArray, LowBytes(Value));
}

QString TFTDI_EEPROM_Data::SerialNumber() const
{
    return QString::fromLatin1(ArrayText(FSerialNumberArray));
}

void TFTDI_EEPROM_Data::SetSerialNumber(const QString &Value)
{
    if (Value.size() <= SerialNumberLength)
        StoreText(FSerialNumberArray, LowBytes(Value));
}

TFtdiEepromTexts TFTDI_EEPROM_Data::ChipTexts() const
{
    return {ArrayText(FManufacturerArray), ArrayText(FManufacturerIDArray), ArrayText(FDescriptionArray),
            ArrayText(FSerialNumberArray)};
}

bool TFTDI_EEPROM_Data::SetChipData(const TFTDI_Program_Data &aData, const TFtdiEepromTexts &aTexts)
{
    FEEPROMData = aData;
    PointAtOwnArrays();
    bool whole = StoreText(FManufacturerArray, aTexts.Manufacturer);
    // StoreText stands left of the && so that it still runs after an earlier text was cut; the
    // other way round, the remaining arrays would keep old texts.
    whole = StoreText(FManufacturerIDArray, aTexts.ManufacturerID) && whole;
    whole = StoreText(FDescriptionArray, aTexts.Description) && whole;
    whole = StoreText(FSerialNumberArray, aTexts.SerialNumber) && whole;
    return whole;
}
