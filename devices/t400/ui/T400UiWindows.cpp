/*
 * Fills the registries through which a device object opens its T400 windows by class name. Each
 * call ties a window type to a name computed by TDev_HARTOstT400, so registration and lookup share
 * one source for the string. Programming windows are keyed by model and label, while the
 * measurement, trend, status and echo map windows have one name each.
 */
#include "T400UiWindows.h"

#include "DevHartOstT400.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "T400EchoListMapWForm.h"
#include "T400PrgWindows.h"
#include "T400Windows.h"

void RegisterT400UiWindows()
{
    // The T400 picture stands for its partner firms' windows too: they derive from its window.
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstT400PrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("T400Device"));
    using D = TDev_HARTOstT400;
    using L = TT400Label;
    const QString t400 = QStringLiteral("T400"), tv400 = QStringLiteral("TV400"), tl800 = QStringLiteral("TL800");
    // The template argument and the name's model and label must describe the same window, so
    // change them together; nothing on the line checks that they match.
    devwindows::RegisterProgWindow<THARTOstT400PrgWForm>(D::ProgWindowName(t400, L::Ostrand));
    devwindows::RegisterProgWindow<THARTOstTV400PrgWForm>(D::ProgWindowName(tv400, L::Ostrand));
    devwindows::RegisterProgWindow<THARTOstTL800PrgWForm>(D::ProgWindowName(tl800, L::Ostrand));
    // This label has windows for two models, Graniel below for all three, which makes eight with
    // the three Ostrand ones.
    devwindows::RegisterProgWindow<THARTOstT400BrannickPrgWForm>(D::ProgWindowName(t400, L::Brannick));
    devwindows::RegisterProgWindow<THARTOstTV400BrannickPrgWForm>(D::ProgWindowName(tv400, L::Brannick));
    devwindows::RegisterProgWindow<THARTOstT400GranielPrgWForm>(D::ProgWindowName(t400, L::Graniel));
    devwindows::RegisterProgWindow<THARTOstTV400GranielPrgWForm>(D::ProgWindowName(tv400, L::Graniel));
    devwindows::RegisterProgWindow<THARTOstTL800GranielPrgWForm>(D::ProgWindowName(tl800, L::Graniel));
    // The labelled device objects open the T400's own windows but for programming.
    devwindows::RegisterMeasWindow<THARTOstT400MeasWForm>(D::MeasWindowName());
    devwindows::RegisterTrendWindow<THARTOstT400TrendWindow>(D::TrendWindowName());
    devwindows::RegisterStatusWindow<TOstT400DeviceStatusANDErrorForm>(D::StatusWindowName());
    devwindows::RegisterEchoMapWindow<TT400EchoListMapWForm>(D::EchoMapWindowName());
}
