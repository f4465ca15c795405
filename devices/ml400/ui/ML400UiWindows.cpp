/*
 * Ties the ML400's window classes to the name "ML400" and files its device picture under the
 * programming window's meta-object class name.
 */
#include "ML400UiWindows.h"

#include "FamilyWindowHooks.h"
#include "HARTOstML400Windows.h"
#include "OstMemberWindows.h"

void RegisterML400UiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstML400PrgWForm::staticMetaObject.className()), QStringLiteral("ML400Device"));
    RegisterOstMemberWindows<THARTOstML400PrgWForm, THARTOstML400MeasWForm, TOstML400DeviceStatusANDErrorForm>(
        QStringLiteral("ML400"));
}
