/*
 * Ties the window classes to the names under which the device object asks for them, so it has to
 * run before the first such window is opened. The three programming windows get one name each; the
 * other windows share one name for the whole family.
 */
#include "Kx700ProUiWindows.h"

#include "DevHartOstKx700Pro.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "Kx700ProEchoWindows.h"
#include "Kx700ProPrgWindows.h"
#include "Kx700ProWindows.h"

void RegisterKx700ProUiWindows()
{
    // The key is this one class's meta-object name; Q_OBJECT gives the two derived programming
    // windows names of their own, which get no entry here.
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstKx700ProPrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("Kx700ProDevice"));
    using D = TDev_HARTOstKx700Pro;
    devwindows::RegisterProgWindow<THARTOstKx700ProPrgWForm>(D::ProgWindowName(QStringLiteral("Kx700Pro")));
    devwindows::RegisterProgWindow<THARTOstKR700ProPrgWForm>(D::ProgWindowName(QStringLiteral("KR700Pro")));
    devwindows::RegisterProgWindow<THARTOstKV700ProPrgWForm>(D::ProgWindowName(QStringLiteral("KV700Pro")));
    devwindows::RegisterEchoMapWindow<TKx700ProEchoListMapWForm>(D::EchoMapWindowName());
    devwindows::RegisterMeasWindow<THARTOstKx700ProMeasWForm>(D::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstKx700ProTrendWindow>(D::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstKx700ProDeviceStatusANDErrorForm>(D::StatusWindowName());
}
