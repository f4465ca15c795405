#include "Kx800UiWindows.h"

#include "DevHartOstKx800.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstKx800Windows.h"

namespace {

template <class TProg, class TMeas, class TStatus> void RegisterKx800Member(const char *aMember)
{
    const QString member = QString::fromLatin1(aMember);
    devwindows::RegisterProgWindow<TProg>(TDev_HartOstKx800::ProgWindowName(member));
    devwindows::RegisterMeasWindow<TMeas>(TDev_HartOstKx800::MeasWindowName(member));
    devwindows::RegisterStatusWindow<TStatus>(TDev_HartOstKx800::StatusWindowName(member));
}

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitKx800UiResources() { Q_INIT_RESOURCE(devices_kx800_ui); }

void RegisterKx800UiWindows()
{
    InitKx800UiResources();
    // Every member's window, and the windows derived from them, show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstKx800PrgWForm::staticMetaObject.className()), QStringLiteral("Kx800Device"));
    RegisterKx800Member<THARTOstKL800PrgWForm, THARTOstKL800MeasWForm, TOstKL800DeviceStatusANDErrorForm>("KL800");
    RegisterKx800Member<THARTOstKM800PrgWForm, THARTOstKM800MeasWForm, TOstKM800DeviceStatusANDErrorForm>("KM800");
    RegisterKx800Member<THARTOstKV800PrgWForm, THARTOstKV800MeasWForm, TOstKV800DeviceStatusANDErrorForm>("KV800");
    RegisterKx800Member<THARTOstKR800PrgWForm, THARTOstKR800MeasWForm, TOstKR800DeviceStatusANDErrorForm>("KR800");
}
