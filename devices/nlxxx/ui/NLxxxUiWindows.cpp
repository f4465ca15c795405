/*
 * Fills the window factory with the NL700 and NL800 forms and maps the programming form base's
 * class name to the device picture "NLxxxDevice".
 */
#include "NLxxxUiWindows.h"
#include "OstMemberWindows.h"

#include "FamilyWindowHooks.h"
#include "HARTOstNLxxxPrgWForms.h"
#include "HARTOstNLxxxWindows.h"

void RegisterNLxxxUiWindows()
{
    // Both members' windows derive from the family's, which the picture is named for.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstNLxxxPrgWForm::staticMetaObject.className()), QStringLiteral("NLxxxDevice"));
    // The template arguments are matched by position: programming, measurement, status.
    RegisterOstMemberWindows<THARTOstNL700PrgWForm, THARTOstNL700MeasWForm, TOstNL700DeviceStatusANDErrorForm>(
        QStringLiteral("NL700"));
    RegisterOstMemberWindows<THARTOstNL800PrgWForm, THARTOstNL800MeasWForm, TOstNL800DeviceStatusANDErrorForm>(
        QStringLiteral("NL800"));
}
