#include "Kx800UiWindows.h"

#include "DevHartOstKx800.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "HARTOstKx800PrgWForms.h"
#include "HARTOstKx800Windows.h"
#include "WindowPlacement.h"

namespace {

template <class TForm> void RegisterKx800ProgWindow(const char *aMember)
{
    TDevWindowFactory::Instance().ProgWins.insert(
        TDev_HartOstKx800::ProgWindowName(QString::fromLatin1(aMember)),
        [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters) -> IDevProgWindow * {
            return THARTGenericPrgWForm::Create<TForm>(Owner, Parameters, uint8_t(DevID));
        });
}

// A measurement window comes up as it is asked for, while polling fills it.
template <class TForm> void RegisterKx800MeasWindow(const char *aMember)
{
    TDevWindowFactory::Instance().MeasWins.insert(
        TDev_HartOstKx800::MeasWindowName(QString::fromLatin1(aMember)),
        [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top, int32_t Width,
           int32_t Height) -> IDevMeasWindow * {
            auto *form = new TForm(Owner, NodeID, DevID, Left, Top, Width, Height);
            form->AfterConstruction();
            form->show();
            FitWindowOnScreen(form);
            return form;
        });
}

template <class TForm> void RegisterKx800StatusWindow(const char *aMember)
{
    TDevWindowFactory::Instance().StatusWins.insert(
        TDev_HartOstKx800::StatusWindowName(QString::fromLatin1(aMember)),
        [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
            auto *form = new TForm(Owner, NodeID, DevID);
            form->AfterConstruction();
            return form;
        });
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
    RegisterKx800ProgWindow<THARTOstKL800PrgWForm>("KL800");
    RegisterKx800ProgWindow<THARTOstKM800PrgWForm>("KM800");
    RegisterKx800ProgWindow<THARTOstKV800PrgWForm>("KV800");
    RegisterKx800ProgWindow<THARTOstKR800PrgWForm>("KR800");
    RegisterKx800MeasWindow<THARTOstKL800MeasWForm>("KL800");
    RegisterKx800MeasWindow<THARTOstKM800MeasWForm>("KM800");
    RegisterKx800MeasWindow<THARTOstKV800MeasWForm>("KV800");
    RegisterKx800MeasWindow<THARTOstKR800MeasWForm>("KR800");
    RegisterKx800StatusWindow<TOstKL800DeviceStatusANDErrorForm>("KL800");
    RegisterKx800StatusWindow<TOstKM800DeviceStatusANDErrorForm>("KM800");
    RegisterKx800StatusWindow<TOstKV800DeviceStatusANDErrorForm>("KV800");
    RegisterKx800StatusWindow<TOstKR800DeviceStatusANDErrorForm>("KR800");
}
