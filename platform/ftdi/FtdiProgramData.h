#pragma once

#include <QByteArray>
#include <cstdint>

// The chip's EEPROM settings in the field order of the vendor's programming record, up
// to and including the FT232R part. The four text fields point at zero-terminated
// single-byte texts owned by whoever holds the record; the EEPROM layer does not read
// them: texts travel separately in TFtdiEepromTexts, sized.
struct TFTDI_Program_Data
{
    uint32_t Signature1 = 0;
    uint32_t Signature2 = 0xFFFFFFFF;
    uint32_t Version = 2;
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    char *Manufacturer = nullptr;
    char *ManufacturerID = nullptr;
    char *Description = nullptr;
    char *SerialNumber = nullptr;
    uint16_t MaxPower = 0;      // mA
    uint16_t PnP = 0;
    uint16_t SelfPowered = 0;
    uint16_t RemoteWakeup = 0;
    // BM chips
    uint8_t Rev4 = 0;
    uint8_t IsoIn = 0;
    uint8_t IsoOut = 0;
    uint8_t PullDownEnable = 0;
    uint8_t SerNumEnable = 0;
    uint8_t USBVersionEnable = 0;
    uint16_t USBVersion = 0;
    // 2232C chips
    uint8_t Rev5 = 0;
    uint8_t IsoInA = 0;
    uint8_t IsoInB = 0;
    uint8_t IsoOutA = 0;
    uint8_t IsoOutB = 0;
    uint8_t PullDownEnable5 = 0;
    uint8_t SerNumEnable5 = 0;
    uint8_t USBVersionEnable5 = 0;
    uint16_t USBVersion5 = 0;
    uint8_t AIsHighCurrent = 0;
    uint8_t BIsHighCurrent = 0;
    uint8_t IFAIsFifo = 0;
    uint8_t IFAIsFifoTar = 0;
    uint8_t IFAIsFastSer = 0;
    uint8_t AIsVCP = 0;
    uint8_t IFBIsFifo = 0;
    uint8_t IFBIsFifoTar = 0;
    uint8_t IFBIsFastSer = 0;
    uint8_t BIsVCP = 0;
    // FT232R chips
    uint8_t UseExtOsc = 0;
    uint8_t HighDriveIOs = 0;
    uint8_t EndpointSize = 0;
    uint8_t PullDownEnableR = 0;
    uint8_t SerNumEnableR = 0;
    uint8_t InvertTXD = 0;
    uint8_t InvertRXD = 0;
    uint8_t InvertRTS = 0;
    uint8_t InvertCTS = 0;
    uint8_t InvertDTR = 0;
    uint8_t InvertDSR = 0;
    uint8_t InvertDCD = 0;
    uint8_t InvertRI = 0;
    uint8_t Cbus0 = 0;
    uint8_t Cbus1 = 0;
    uint8_t Cbus2 = 0;
    uint8_t Cbus3 = 0;
    uint8_t Cbus4 = 0;
};

// The EEPROM's texts, single-byte. The chip has no manufacturer identifier of its own;
// ManufacturerID is carried along untouched.
struct TFtdiEepromTexts
{
    QByteArray Manufacturer;
    QByteArray ManufacturerID;
    QByteArray Description;
    QByteArray SerialNumber;

    bool operator==(const TFtdiEepromTexts &) const = default;
};
