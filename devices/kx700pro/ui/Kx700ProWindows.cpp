#include "Kx700ProWindows.h"

#include "Colors.h"
#include "StatusBitCheckList.h"

QMap<int, QString> TOstKx700ProDeviceStatusANDErrorForm::ErrorTextChanges()
{
    return {{7, tr("EEPROM reinitiated")},
            {8, tr("\"Long\" ringdown")},
            {9, tr("Signal in N.D.B")},
            {10, tr("Signal in F.D.B")},
            {15, tr("Sensor power faliure (low sensor power)")}};
}

QMap<int, QString> TOstKx700ProDeviceStatusANDErrorForm::StatusTextChanges()
{
    return {{11, tr("Diagnostic mode")}, {12, tr("HOLD")}, {15, tr("HS comm. mode")}};
}

// The maker's colours (status lime, errors 0-7 red, 8-15 yellow), except that error bits
// 14 and 15 are listed and checked but never highlighted; the maker's bit texts with
// the family's changes.
void TOstKx700ProDeviceStatusANDErrorForm::InitWindow()
{
    TOstGenDeviceStatusANDErrorWithAStatusHV7Form::InitWindow();
    FDeviceErrorArrayColor[14] = clNone;
    FDeviceErrorArrayColor[15] = clNone;
    const auto changed = [](const TStatusBitCheckList *aList, const QMap<int, QString> &aChanges) {
        QStringList texts;
        for (int bit = 0; bit < aList->count(); ++bit)
            texts << aChanges.value(bit, aList->item(bit)->text());
        return texts;
    };
    ApplyFamilyBitTables(changed(StatusList(), FamilyStatusTextChanges()),
                         changed(ErrorList(), FamilyErrorTextChanges()));
}
