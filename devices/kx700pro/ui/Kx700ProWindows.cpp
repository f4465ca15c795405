#include "Kx700ProWindows.h"

#include "Colors.h"

QStringList TOstKx700ProDeviceStatusANDErrorForm::ErrorTexts()
{
    return {tr("No Input signal"),
            tr("EEPROM COM. Error"),
            tr("EEPROM CRC Error"),
            tr("VMT Input Error"),
            tr("VMT Output Error"),
            tr("VMT Size Error"),
            tr("VMT Over Range"),
            tr("EEPROM reinitiated"),
            tr("\"Long\" ringdown"),
            tr("Signal in N.D.B"),
            tr("Signal in F.D.B"),
            tr("Temp Sensor Error"),
            tr("Math Overload"),
            tr("Relay Error"),
            tr("Integrity Error"),
            tr("Sensor power faliure (low sensor power)")};
}

QStringList TOstKx700ProDeviceStatusANDErrorForm::StatusTexts()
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
            tr("Diagnostic mode"),
            tr("HOLD"),
            tr("Calibration Mode"),
            tr("Meas Valid"),
            tr("HS comm. mode")};
}

// The maker's colours (status lime, errors 0-7 red, 8-15 yellow), except that error bits
// 14 and 15 are listed and checked but never highlighted.
void TOstKx700ProDeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form::InitWindow();
    FDeviceErrorArrayColor[14] = clNone;
    FDeviceErrorArrayColor[15] = clNone;
    ApplyFamilyBitTables(FamilyStatusTexts(), FamilyErrorTexts());
}
