#include "Kx800UiWindows.h"

#include "FamilyWindowHooks.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstKx800Windows.h"
#include "OstMemberWindows.h"

// Outside any namespace: the resource's initialiser is a global function.
static void InitKx800UiResources() { Q_INIT_RESOURCE(devices_kx800_ui); }

void RegisterKx800UiWindows()
{
    InitKx800UiResources();
    // Every member's window, and the windows derived from them, show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstKx800PrgWForm::staticMetaObject.className()), QStringLiteral("Kx800Device"));
    RegisterOstMemberWindows<THARTOstKL800PrgWForm, THARTOstKL800MeasWForm, TOstKL800DeviceStatusANDErrorForm>(
        QStringLiteral("KL800"));
    RegisterOstMemberWindows<THARTOstKM800PrgWForm, THARTOstKM800MeasWForm, TOstKM800DeviceStatusANDErrorForm>(
        QStringLiteral("KM800"));
    RegisterOstMemberWindows<THARTOstKV800PrgWForm, THARTOstKV800MeasWForm, TOstKV800DeviceStatusANDErrorForm>(
        QStringLiteral("KV800"));
    RegisterOstMemberWindows<THARTOstKR800PrgWForm, THARTOstKR800MeasWForm, TOstKR800DeviceStatusANDErrorForm>(
        QStringLiteral("KR800"));
}
