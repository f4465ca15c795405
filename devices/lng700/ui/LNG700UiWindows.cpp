#include "LNG700UiWindows.h"

#include "DevHartOstLNG700.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "HARTNetwork.h"
#include "HARTOstLNG700Windows.h"
#include "OstLNG700_2WireUserCalWin.h"
#include "Persistent.h"
#include "WindowPlacement.h"

namespace {
template <class TForm> void RegisterLNG700ProgWindow(const QString &aName)
{
    TDevWindowFactory::Instance().ProgWins.insert(
        aName, [](THART_Generic *Owner, int32_t, int32_t DevID, TParameterHolder *Parameters) -> IDevProgWindow * {
            return THARTGenericPrgWForm::Create<TForm>(Owner, Parameters, uint8_t(DevID));
        });
}
} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void InitLNG700UiResources() { Q_INIT_RESOURCE(devices_lng700_ui); }

void RegisterLNG700UiWindows()
{
    InitLNG700UiResources();
    // The 2-wire and 3-wire windows show the family picture.
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstLNG700PrgWForm::staticMetaObject.className()), QStringLiteral("LNG700Device"));
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    RegisterLNG700ProgWindow<THARTOstLNG700_2WirePrgWForm>(TDev_HartOstLNG700_2Wire::ProgWindowClassName());
    RegisterLNG700ProgWindow<THARTOstLNG700_3WirePrgWForm>(TDev_HartOstLNG700_3Wire::ProgWindowClassName());
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstLNG700::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstLNG700_2WireMeasWForm(Owner, NodeID, DevID, Left, Top,
                                                                              Width, Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.TrendWins.insert(TDev_HartOstLNG700::TrendWindowName(),
                             [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
                                 return NewObject<THARTOstLNG700_2WireTrendWindow>(Owner, NodeID, DevID);
                             });
    factory.StatusWins.insert(TDev_HartOstLNG700::StatusWindowName(),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TOstLNG700DeviceStatusANDErrorForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
    // The sensor offset calibration: on the controller that owns the engine.
    factory.UserCalWins.insert(TDev_HartOstLNG700_2Wire::UserCalWindowName(),
                               [](THART_Generic *Owner, int32_t, int32_t DevID,
                                  TParameterHolder *) -> IDevUserCalWindow * {
                                   auto *network = Owner ? qobject_cast<TBaseHARTNetwork *>(Owner->parent()) : nullptr;
                                   TDev_HartGeneric *device = network ? network->GetDevice_(uint8_t(DevID)) : nullptr;
                                   return NewObject<TOstLNG700_2WireUserCalWin>(network, device, nullptr);
                               });
}
