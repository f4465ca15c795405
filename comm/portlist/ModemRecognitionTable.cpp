/*
 * Recognises modems and adapters by comparing what a device reports with a constant table, and
 * builds the captions shown for them. FindKnownModem walks the rows in order and hands back the
 * display text and index of the first match, so row order decides between overlapping patterns.
 * The caption functions then fill or strip the placeholders that the rows' texts carry. Nothing
 * here keeps state between calls; the results depend only on the arguments and the table.
 */
#include "ModemRecognitionTable.h"

namespace {

constexpr uint16_t FtdiVID = 0x0403;
constexpr uint16_t FtdiPID = 0x6001;
// The BM and R chips share one product id in the table, so the device type is what separates their
// rows.
constexpr uint16_t FT232BM = 0;
constexpr uint16_t FT232R = 5;

// Takes the text by value and edits that copy; a text without aWhat comes back unchanged, and
// later occurrences stay.
QString ReplaceFirst(QString aText, const QString &aWhat, const QString &aWith)
{
    const qsizetype at = aText.indexOf(aWhat);
    if (at >= 0)
        aText.replace(at, aWhat.size(), aWith);
    return aText;
}

} // namespace

// clang-format off
const std::array<TKnownModemRow, KnownModemTableCount> KnownModemTable = {{
    {FtdiVID, FtdiPID, FT232BM, "USB <-> Serial", "Ostrand KUL-802 HART-USB MODEM",
     "%ComportName%KUL-802", false, false, ModemType_USBPlain, -1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "HART-USB/RS485 MODEM", "Ostrand KUZ-807 HART-USB/RS485 MODEM",
     "%ComportName%KUZ-807", false, false, ModemType_USBRS485, -1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "HART-USB/RS485 MODEM Ex", "Ostrand KUZ-807 Ex HART-USB/RS485 MODEM",
     "%ComportName%KUZ-807 Ex", false, false, ModemType_USBRS485, -1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL702-9\\!", "Ostrand KUL-702-9 HART-USB MODEM",
     "%ComportName%KUL-702", true, false, ModemType_KUL702USB, 0, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL702-6\\!", "Ostrand KUL-702-6 HART-USB MODEM With PS",
     "%ComportName%KUL-702", true, true, ModemType_KUL702USB, 1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL702-4\\!", "Ostrand KUL-702-4 HART-USB/Bluetooth MODEM With PS",
     "%ComportName%KUL-702", true, true, ModemType_KUL702USB, 2, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL702-8\\!", "Ostrand KUL-702-8 HART-USB MODEM With PS & Prog. Intf.",
     "%ComportName%KUL-702", true, true, ModemType_KUL702USB, 3, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL702-2\\!", "Ostrand KUL-702-2 HART-USB/Bluetooth MODEM With PS & Prog. Intf.",
     "%ComportName%KUL-702", true, true, ModemType_KUL702USB, 4, true, -1},
    {0, 0, KnownModemDevType_BTSerial, "KUL702-BT\\!", "Ostrand KUL-702-BT %BTName%HART-Bluetooth MODEM",
     "%ComportName%KUL-702-BT", true, true, ModemType_KUL702BT, ModemSubType_BTSerial, true, -1},
    {0, 0, KnownModemDevType_BLE, "KUL702\\!", "Ostrand KUL-702-BT %BTName%HART-Bluetooth MODEM",
     "%ComportName%KUL-702-BT", true, true, ModemType_KUL702BLE, ModemSubType_BLE, true, -1},
    {FtdiVID, FtdiPID, FT232R, "HART-USB/RS485 MODEM VZ", "HART-USB/RS485 MODEM",
     "%ComportName%HART-USB/RS485 MODEM", false, false, ModemType_USBRS485, -1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "HART-USB/RS485 MODEM Ex VZ", "HART-USB/RS485 MODEM Ex",
     "%ComportName%HART-USB/RS485 MODEM Ex", false, false, ModemType_USBRS485, -1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QRM-73-9\\!", "TORVEN QRM-7 USB HART MODEM",
     "%ComportName%QRM-73", true, false, ModemType_KUL702USB, 0, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QRM-77-6\\!", "TORVEN QRM-7 USB HART MODEM With PS",
     "%ComportName%QRM-77", true, true, ModemType_KUL702USB, 1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "Linkwell-9\\!", "BRANNICK Linkwell-9 HART-USB MODEM",
     "%ComportName%Linkwell-9", true, false, ModemType_KUL702USB, 0, true, -1},
    {FtdiVID, FtdiPID, FT232R, "Linkwell-6\\!", "BRANNICK Linkwell-6 HART-USB MODEM with PS",
     "%ComportName%Linkwell-6", true, true, ModemType_KUL702USB, 1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "Linkwell-4\\!", "BRANNICK Linkwell-4 HART-USB MODEM With PS + BT",
     "%ComportName%Linkwell-4", true, true, ModemType_KUL702USB, 2, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QNKNIQK9\\!", "Carrow Fenn QNKNIQK9 HART-USB MODEM",
     "%ComportName%QNKNIQK9", true, false, ModemType_KUL702USB, 0, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QNKNIQK6\\!", "Carrow Fenn QNKNIQK6 HART-USB MODEM With PS",
     "%ComportName%QNKNIQK6", true, true, ModemType_KUL702USB, 1, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QNKNIQK4\\!", "Carrow Fenn QNKNIQK4 HART-USB/Bluetooth MODEM With PS",
     "%ComportName%QNKNIQK4", true, true, ModemType_KUL702USB, 2, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QNKNIQK8\\!", "Carrow Fenn QNKNIQK8 HART-USB MODEM With PS & Prog. Intf.",
     "%ComportName%QNKNIQK8", true, true, ModemType_KUL702USB, 3, true, -1},
    {FtdiVID, FtdiPID, FT232R, "QNKNIQK2\\!", "Carrow Fenn QNKNIQK2 HART-USB/Bluetooth MODEM With PS & Prog. Intf.",
     "%ComportName%QNKNIQK2", true, true, ModemType_KUL702USB, 4, true, -1},
    {FtdiVID, FtdiPID, FT232R, "KUL703-9\\!", "eTarn KUL703-9 Communication Adapter",
     "%ComportName%KUL703-9", true, false, ModemType_SpecInterface, 0, false, 5060},
    {FtdiVID, FtdiPID, FT232R, "KUL703-6\\!", "eTarn KUL703-6 Communication Adapter",
     "%ComportName%KUL703-6", true, false, ModemType_SpecInterface, 1, false, 5061},
}};
// clang-format on

QString PatternPrefix(const QString &aPattern)
{
    // A pattern without the marker is its own prefix, so callers can use the result for both kinds
    // of row.
    const qsizetype at = aPattern.indexOf(KnownModemPrefixMarker);
    return at >= 0 ? aPattern.left(at) : aPattern;
}

// Looks a row up by its pattern's name instead of by device data. The whole prefix must equal the
// trimmed name, letter case ignored, so "kul702-9" finds the KUL702-9 row but "KUL702" does not.
// Where rows share a prefix, the first one wins.
int32_t KnownModemRowByName(const QString &aName)
{
    const QString name = aName.trimmed();
    // A blank name names no row; the answer is the same -1 as for an unknown one.
    if (name.isEmpty())
        return -1;
    for (size_t i = 0; i < KnownModemTable.size(); ++i)
        if (PatternPrefix(KnownModemTable[i].Pattern()).compare(name, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    return -1;
}

bool PatternMatches(const QString &aPattern, const QString &aText)
{
    // Without the marker the texts must be equal. This keeps the "HART-USB/RS485 MODEM" row from
    // claiming a device described as "HART-USB/RS485 MODEM Ex", which has a row of its own further
    // down.
    if (!aPattern.contains(KnownModemPrefixMarker))
        return aPattern == aText;
    const QString prefix = PatternPrefix(aPattern);
    // Letter case counts here, unlike in KnownModemRowByName. A text shorter than the prefix is
    // compared whole and so fails: with the prefix KUL702-9, "KUL702-9A" matches and "KUL702" does
    // not.
    return aText.left(prefix.size()) == prefix;
}

bool FindKnownModem(uint16_t aVID, uint16_t aPID, QString &aDisplayName, int32_t &aRowIndex,
                    const QString &aDescription, uint8_t aDeviceType)
{
    for (int32_t i = 0; i < KnownModemTableCount; ++i) {
        const TKnownModemRow &row = KnownModemTable[size_t(i)];
        // All four must agree. The Bluetooth rows hold 0 for both ids, so a Bluetooth lookup has
        // to pass 0 and 0 with its device type; the ids also keep the short KUL702 prefix of the
        // LE row from catching USB modems such as KUL702-9.
        if (row.VendorID == aVID && row.ProductID == aPID && row.DeviceType == aDeviceType
            && PatternMatches(row.Pattern(), aDescription)) {
            aDisplayName = row.Display();
            aRowIndex = i;
            return true;
        }
    }
    // Both outputs are overwritten on a miss too, so nothing from an earlier lookup survives; -1
    // must not be used as an index.
    aDisplayName.clear();
    aRowIndex = -1;
    return false;
}

// The port placeholder selects the layout: its place in the pattern is emptied and the port name
// goes in front of the brackets. For port ttyUSB0, extra name Lab and the placeholder followed by
// KUL-802, the result is "ttyUSB0 [KUL-802 (Lab)]". Without the placeholder the port name is left
// out and the result is just "KUL-802 (Lab)".
QString BuildShortCaption(const QString &aPattern, const QString &aPortName, const QString &aExtraName)
{
    // The space and parentheses belong to the extra name, so an empty one leaves no "()" behind.
    const QString extra = aExtraName.isEmpty() ? QString() : QStringLiteral(" (") + aExtraName + QLatin1Char(')');
    if (!aPattern.contains(CaptionPlaceholderComportName))
        return aPattern + extra;
    return aPortName + QStringLiteral(" [") + ReplaceFirst(aPattern, CaptionPlaceholderComportName, QString()) + extra
           + QLatin1Char(']');
}

QString BuildBTCaption(const QString &aPattern, const QString &aPortName, const QString &aBTName)
{
    // A pattern with no place for the name still gets the port and brackets, but aBTName is
    // dropped.
    if (!aPattern.contains(CaptionPlaceholderBTName))
        return aPortName + QStringLiteral(" [") + aPattern + QLatin1Char(']');
    // The trailing space comes with the name because the table's patterns have none after the
    // placeholder: Pump gives "KUL-702-BT (Pump) HART-Bluetooth MODEM", and an empty name gives
    // "KUL-702-BT HART-Bluetooth MODEM" with a single space.
    const QString name = aBTName.isEmpty() ? QString() : QLatin1Char('(') + aBTName + QStringLiteral(") ");
    return aPortName + QStringLiteral(" [") + ReplaceFirst(aPattern, CaptionPlaceholderBTName, name) + QLatin1Char(']');
}

QString StripCaptionPlaceholders(const QString &aPattern)
{
    // Removes the first occurrence of each placeholder, leaving a plain name that needs neither
    // port nor Bluetooth name; a pattern with neither passes through unchanged.
    return ReplaceFirst(ReplaceFirst(aPattern, CaptionPlaceholderComportName, QString()), CaptionPlaceholderBTName,
                        QString());
}
