#include "T400UiWindows.h"

#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "T400EchoListMapWForm.h"
#include "T400PrgWindows.h"
#include "T400Windows.h"

namespace {
template <class TForm> QString ClassName() { return QString::fromLatin1(TForm::staticMetaObject.className()); }
} // namespace

void RegisterT400UiWindows()
{
    // The T400 picture stands for its partner firms' windows too: they derive from its window.
    TFamilyWindowHooks::Instance().DevicePictures.insert(QString::fromLatin1(THARTOstT400PrgWForm::staticMetaObject.className()),
                                                         QStringLiteral("T400Device"));
    RegisterT400PrgWindows();
    // The labelled device objects open the T400's own windows but for programming.
    devwindows::RegisterMeasWindow<THARTOstT400MeasWForm>(ClassName<THARTOstT400MeasWForm>());
    devwindows::RegisterTrendWindow<THARTOstT400TrendWindow>(ClassName<THARTOstT400TrendWindow>());
    devwindows::RegisterStatusWindow<TOstT400DeviceStatusANDErrorForm>(ClassName<TOstT400DeviceStatusANDErrorForm>());
    devwindows::RegisterEchoMapWindow<TT400EchoListMapWForm>(ClassName<TT400EchoListMapWForm>());
}
