#include "K700UiWindows.h"

#include "DevHartOstK700.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "K700EchoWindows.h"
#include "K700PrgWindows.h"
#include "K700Windows.h"
#include "WindowPlacement.h"

namespace {

QString Name(QString (*aName)(const QString &), const char *aFamily) { return aName(QString::fromLatin1(aFamily)); }

template <class TForm> void RegisterProgWindow(const char *aFamily)
{
    TDevWindowFactory::Instance().ProgWins.insert(
        Name(&TDev_HARTOstK700::ProgWindowName, aFamily),
        [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters) -> IDevProgWindow * {
            return THARTGenericPrgWForm::Create<TForm>(Owner, Parameters, uint8_t(DevID));
        });
}

// A measurement window comes up as it is asked for, while polling fills it.
template <class TForm> void RegisterMeasWindow(const char *aFamily)
{
    TDevWindowFactory::Instance().MeasWins.insert(
        Name(&TDev_HARTOstK700::MeasWindowName, aFamily),
        [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top, int32_t Width,
           int32_t Height) -> IDevMeasWindow * {
            auto *form = new TForm(Owner, NodeID, DevID, Left, Top, Width, Height);
            form->AfterConstruction();
            form->show();
            FitWindowOnScreen(form);
            return form;
        });
}

template <class TForm> void RegisterTrendWindow(const char *aFamily)
{
    TDevWindowFactory::Instance().TrendWins.insert(
        Name(&TDev_HARTOstK700::TrendWindowName, aFamily),
        [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
            return NewObject<TForm>(Owner, NodeID, DevID);
        });
}

template <class TForm> void RegisterStatusWindow(const char *aFamily)
{
    TDevWindowFactory::Instance().StatusWins.insert(
        Name(&TDev_HARTOstK700::StatusWindowName, aFamily),
        [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
            auto *form = new TForm(Owner, NodeID, DevID);
            form->AfterConstruction();
            return form;
        });
}

// The controller is no widget: the echo window is a top-level window of its own.
template <class TForm> void RegisterEchoMapWindow(const char *aFamily)
{
    TDevWindowFactory::Instance().EchoMapWins.insert(
        Name(&TDev_HARTOstK700::EchoMapWindowName, aFamily),
        [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * {
            auto *form = new TForm(nullptr);
            form->Init();
            return form;
        });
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
    RegisterProgWindow<THARTOstKR700PrgWForm>("KR700");
    RegisterProgWindow<THARTOstKV700PrgWForm>("KV700");
    RegisterMeasWindow<THARTOstKR700MeasWForm>("KR700");
    RegisterMeasWindow<THARTOstKV700MeasWForm>("KV700");
    RegisterTrendWindow<THARTOstKR700TrendWindow>("KR700");
    RegisterTrendWindow<THARTOstKV700TrendWindow>("KV700");
    RegisterStatusWindow<TOstKR700DeviceStatusANDErrorForm>("KR700");
    RegisterStatusWindow<TOstKV700DeviceStatusANDErrorForm>("KV700");
    RegisterEchoMapWindow<TKR700EchoListMapWForm>("KR700");
    RegisterEchoMapWindow<TKV700EchoListMapWForm>("KV700");
}
