/*
 * Registers the NOU700's picture and its four windows; the picture's key is read from the window's
 * meta-object, so it follows the class name if that is changed.
 */
#include "NOU700UiWindows.h"
#include "OstMemberWindows.h"

#include "DevHartOstNOU700.h"
#include "FamilyWindowHooks.h"
#include "HARTOstNOU700Windows.h"

void RegisterNOU700UiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstNOU700PrgWForm::staticMetaObject.className()), QStringLiteral("NOU700Device"));
    RegisterOstMemberWindows<THARTOstNOU700PrgWForm, THARTOstNOU700MeasWForm, TOstNOU700DeviceStatusANDErrorForm>(
        QStringLiteral("NOU700"));
    devwindows::RegisterTrendWindow<THARTOstNOU700TrendWindow>(TDev_HartOstNOU700::TrendWindowName());
}
