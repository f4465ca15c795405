/*
 * Supplies the captions and colours of the echo transmitters' status and error bits. InitWindow
 * drives it: once the base class is initialised, it hands over the sixteen-entry colour and text
 * tables, then gives the status frame one caption list for each of six device-specific bytes.
 * Those lists largely repeat the captions in another grouping, so a change of wording usually
 * belongs in both places.
 */
#include "EchoStatusWindows.h"

#include "Colors.h"
#include "H7DevAStatusErrorFrame.h"

const std::array<TColor, 16> &TOstEchoTransmitterDeviceStatusANDErrorForm::StatusColors()
{
    return LimeStatusColors();
}

const std::array<TColor, 16> &TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorColors()
{
    // Static because a reference is returned. The order is that of ErrorTexts: 0 to 6 are red and
    // 7 to 12 yellow, then 13 and 15 are red and 14 is yellow.
    static const std::array<TColor, 16> colors = {clRed,    clRed,    clRed,    clRed,    clRed,    clRed,
                                                  clRed,    clYellow, clYellow, clYellow, clYellow, clYellow,
                                                  clYellow, clRed,    clYellow, clRed};
    return colors;
}

QStringList TOstEchoTransmitterDeviceStatusANDErrorForm::ErrorTexts()
{
    // The position ties a text to its colour, so an entry cannot move alone. The exact string is
    // also the translation key, so new wording needs a new catalogue entry.
    return {tr("No echo"),
            tr("EEPROM COM. Error"),
            tr("EEPROM CRC Error"),
            tr("VMT Input Error"),
            tr("VMT Output Error"),
            tr("VMT Size Error"),
            tr("VMT Over Range"),
            tr("EEProm was initalized, Factory defaulted"),
            tr("Long fall, Long finish"),
            tr("Echo in near blocking range"),
            tr("Echo in far blocking range"),
            tr("Temp. sensor error"),
            tr("Calculation overflow or display formating error"),
            tr("Relay state update error"),
            tr("Internal integrity error"),
            tr("Sensor power faliure")};
}

QStringList TOstEchoTransmitterDeviceStatusANDErrorForm::StatusTexts()
{
    return {tr("Calc. Mode 0"),
            tr("Calc. Mode 1"),
            tr("Calc. Mode 2"),
            tr("Manual Prog."),
            tr("Remote Prog."),
            tr("Simulation"),
            tr("PSW Present"),
            tr("Relay"),
            tr("User Locked"),
            tr("Factory Locked"),
            tr("SAP Present/Display present"),
            tr("Diag"),
            tr("HOLD"),
            tr("Calibration Mode"),
            tr("Meas Valid"),
            tr("Com Mode 3")};
}

void TOstEchoTransmitterDeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form::InitWindow();
    ApplyFamilyBitTables(StatusColors(), MemberErrorColors(), MemberStatusTexts(), MemberErrorTexts());
    const std::array<QStringList, 6> specific = DeviceSpecificStatusTexts();
    for (int byte = 0; byte < int(specific.size()); ++byte)
        StatusFrame()->SetDeviceSpecificBits(byte, specific[size_t(byte)]);
}

std::array<QStringList, 6> TOstEchoTransmitterDeviceStatusANDErrorForm::DeviceSpecificStatusTexts()
{
    // Holds the place of a bit without a caption, so that the later captions keep their positions.
    // In byte 2 it stands where StatusTexts has Diag and HOLD.
    const QString unused = QStringLiteral("-");
    // Upper halves come first: bytes 0 and 1 hold error captions 8 to 15 and 0 to 7, bytes 2 and 3
    // split the status captions likewise. The empty list for byte 4 keeps byte 5 in place.
    return {QStringList{tr("Long fall, Long finish"), tr("Echo in near blocking range"),
                        tr("Echo in far blocking range"), tr("Temp. sensor error"),
                        tr("Calculation overflow or display formating error"), tr("Relay state update error"),
                        tr("Internal integrity error"), tr("Sensor power faliure")},
            QStringList{tr("No echo"), tr("EEPROM COM. Error"), tr("EEPROM CRC Error"), tr("VMT Input Error"),
                        tr("VMT Output Error"), tr("VMT Size Error"), tr("VMT Over Range"),
                        tr("EEProm was unitialized, Factory defaulted")},
            QStringList{tr("User Locked"), tr("Factory Locked"), tr("SAP Present/Display present"), unused, unused,
                        tr("Calibration Mode"), tr("Meas Valid"), tr("Com Mode 3")},
            QStringList{tr("Calc. Mode 0"), tr("Calc. Mode 1"), tr("Calc. Mode 2"), tr("Manual Prog."),
                        tr("Remote Prog."), tr("Simulation"), tr("PSW Present"), tr("Relay")},
            QStringList{},
            QStringList{tr("Tank is full") + QLatin1Char('\t'), tr("Tank is empty") + QLatin1Char('\t'),
                        tr("Level lost") + QLatin1Char('\t')}};
}
