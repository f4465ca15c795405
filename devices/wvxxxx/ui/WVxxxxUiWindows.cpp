/*
 * Pairs each window class name with the form type that makes it. Two templates take a member such
 * as "WVR600" and let TDev_HartOstWxxxxx build the name, so the key has one source; the
 * measurement, trend and status windows are registered once, without a member.
 */
#include "WVxxxxUiWindows.h"

#include "DevHartOstWxxxxx.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "HARTOstWxxxxxWindows.h"
#include "WVxxxxMemberCalWForms.h"

namespace {

template <class TForm> void RegisterWVxxxxProgWindow(const char *aMember)
{
    devwindows::RegisterProgWindow<TForm>(TDev_HartOstWxxxxx::ProgWindowName(QString::fromLatin1(aMember)));
}

// A member's calibration wizard.
template <class TForm> void RegisterWVxxxxCalWindow(const char *aMember)
{
    devwindows::RegisterUserCalWindow<TForm>(TDev_HartOstWxxxxx::UserCalWindowName(QString::fromLatin1(aMember)));
}

} // namespace

void RegisterWVxxxxUiWindows()
{
    // The linker can drop a static library's resources unless code refers to them, which this
    // macro does. It must be used outside a namespace, so keep it out of the anonymous one above.
    Q_INIT_RESOURCE(devices_wvxxxx_ui);
    // The three members' windows show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstWxxxxxPrgWForm::staticMetaObject.className()), QStringLiteral("WVxxxxDevice"));
    RegisterWVxxxxProgWindow<THARTOstWVR600PrgWForm>("WVR600");
    RegisterWVxxxxProgWindow<THARTOstWVB600PrgWForm>("WVB600");
    RegisterWVxxxxProgWindow<THARTOstWVQ600PrgWForm>("WVQ600");
    // The WVQ600's controller opens no calibration window: its wizard is made directly.
    RegisterWVxxxxCalWindow<THARTOstWVR600CalWForm>("WVR600");
    RegisterWVxxxxCalWindow<THARTOstWVB600CalWForm>("WVB600");
    devwindows::RegisterMeasWindow<THARTOstWxxxxxMeasWForm>(TDev_HartOstWxxxxx::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstWxxxxxTrendWindow>(TDev_HartOstWxxxxx::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstWxxxxxDeviceStatusANDErrorForm>(TDev_HartOstWxxxxx::StatusWindowName());
}
