#include "K700UiWindows.h"

#include "DevHartOstK700.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "K700EchoWindows.h"
#include "K700PrgWindows.h"
#include "K700Windows.h"

namespace {

template <class TProg, class TMeas, class TTrend, class TStatus, class TEcho>
void RegisterK700Family(const char *aFamily)
{
    using D = TDev_HARTOstK700;
    const QString family = QString::fromLatin1(aFamily);
    devwindows::RegisterProgWindow<TProg>(D::ProgWindowName(family));
    devwindows::RegisterMeasWindow<TMeas>(D::MeasWindowName(family));
    devwindows::RegisterTrendWindow<TTrend>(D::TrendWindowName(family));
    devwindows::RegisterStatusWindow<TStatus>(D::StatusWindowName(family));
    devwindows::RegisterEchoMapWindow<TEcho>(D::EchoMapWindowName(family));
}

} // namespace

void RegisterK700UiWindows()
{
    // The pictures are the family's resources, which the pages load before the
    // information page asks for them.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstKR700PrgWForm::staticMetaObject.className()), QStringLiteral("KR700Device"));
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstKV700PrgWForm::staticMetaObject.className()), QStringLiteral("KV700Device"));
    RegisterK700Family<THARTOstKR700PrgWForm, THARTOstKR700MeasWForm, THARTOstKR700TrendWindow,
                       TOstKR700DeviceStatusANDErrorForm, TKR700EchoListMapWForm>("KR700");
    RegisterK700Family<THARTOstKV700PrgWForm, THARTOstKV700MeasWForm, THARTOstKV700TrendWindow,
                       TOstKV700DeviceStatusANDErrorForm, TKV700EchoListMapWForm>("KV700");
}
