#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The maker's known modems and adapters, and the texts the port list shows for them.
// USB devices are told apart by the FTDI chip's identifiers, chip type and programmed
// description; Bluetooth modems by the name they announce.

// One row of the table.
struct TKnownModemRow
{
    uint16_t VendorID;              // 0 in the Bluetooth rows
    uint16_t ProductID;             // 0 in the Bluetooth rows
    uint16_t DeviceType;            // FTDI chip type code (0 FT232BM, 5 FT232R), or the Bluetooth kinds below
    const char *DescriptionPattern; // FTDI description or Bluetooth name; "\!" at the end: a prefix
    const char *DisplayName;        // may hold "%BTName%"
    const char *ShortCaptionPattern; // holds "%ComportName%"
    bool DisabledModemDTRChanged;   // the port must not change the modem's DTR line
    bool HasMoreModemSettings;      // the modem speaks the configuration protocol
    int32_t TypeID;
    int32_t SubTypeID;              // -1: none
    bool OstUSBModem;               // a USB modem of the maker
    int32_t SpecInterfaceType;      // -1: none

    QString Pattern() const { return QString::fromLatin1(DescriptionPattern); }
    QString Display() const { return QString::fromLatin1(DisplayName); }
    QString ShortCaption() const { return QString::fromLatin1(ShortCaptionPattern); }
};

// Device types of the Bluetooth rows (an FTDI chip type is a byte, so they never match a chip).
constexpr uint16_t KnownModemDevType_BTSerial = 1000;
constexpr uint16_t KnownModemDevType_BLE = 2000;

// Modem types (TypeID).
constexpr int32_t ModemType_USBPlain = 0;
constexpr int32_t ModemType_USBRS485 = 1;
constexpr int32_t ModemType_KUL702USB = 100;
constexpr int32_t ModemType_KUL702BT = 101;
constexpr int32_t ModemType_KUL702BLE = 200;
constexpr int32_t ModemType_SpecInterface = 300;

// Sub types of the Bluetooth modems.
constexpr int32_t ModemSubType_BTSerial = 2000;
constexpr int32_t ModemSubType_BLE = 2001;

constexpr int32_t KnownModemTableCount = 24;
extern const std::array<TKnownModemRow, KnownModemTableCount> KnownModemTable;

// The marker of a prefix pattern, and the caption placeholders.
inline const QString KnownModemPrefixMarker = QStringLiteral("\\!");
inline const QString CaptionPlaceholderComportName = QStringLiteral("%ComportName%");
inline const QString CaptionPlaceholderBTName = QStringLiteral("%BTName%");

// A pattern with the marker matches every text that begins with the part before it;
// one without matches only itself. Letter case counts.
bool PatternMatches(const QString &aPattern, const QString &aText);
// The pattern's text before its marker, or the whole pattern.
QString PatternPrefix(const QString &aPattern);

// The first row whose pattern, without its prefix marker, is aName (letter case
// ignored), such as "KUL703-9"; -1 when none is. Lets a port that is not an FTDI node
// (a simulator's pseudo-terminal) stand for a known modem.
int32_t KnownModemRowByName(const QString &aName);

// The first row (in table order) whose identifiers and device type equal the given ones
// and whose pattern matches the description. False, an empty name and -1 when none does.
bool FindKnownModem(uint16_t aVID, uint16_t aPID, QString &aDisplayName, int32_t &aRowIndex,
                    const QString &aDescription, uint8_t aDeviceType);

// Caption rules; each replaces only the first occurrence of a placeholder.
// "%ComportName%KUL-702" with "ttyUSB0" gives "ttyUSB0 [KUL-702]"; an extra name goes
// in brackets before the closing one.
QString BuildShortCaption(const QString &aPattern, const QString &aPortName, const QString &aExtraName);
// aPortName + " [" + pattern + "]", "%BTName%" standing for "(name) " (or nothing).
QString BuildBTCaption(const QString &aPattern, const QString &aPortName, const QString &aBTName);
// The pattern without its first "%ComportName%" and its first "%BTName%".
QString StripCaptionPlaceholders(const QString &aPattern);
