#include "WMZ4xxUiWindows.h"

#include "DevHartOstWMZ4xx.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "HARTOstWMZ4xxWindows.h"
#include "OstWMZ4xxUserCalWin.h"
#include "Persistent.h"
#include "WindowPlacement.h"

void RegisterWMZ4xxUiWindows()
{
    Q_INIT_RESOURCE(devices_wmz4xx_ui);
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstWMZ4xxPrgWForm::staticMetaObject.className()), QStringLiteral("WMZ4xxDevice"));
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstWMZ4xx::ProgWindowName(),
                            [](THART_Generic *Owner, int32_t, int32_t DevID,
                               TParameterHolder *Parameters) -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<THARTOstWMZ4xxPrgWForm>(Owner, Parameters,
                                                                                            uint8_t(DevID));
                            });
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstWMZ4xx::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstWMZ4xxMeasWForm(Owner, NodeID, DevID, Left, Top, Width,
                                                                         Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.TrendWins.insert(TDev_HartOstWMZ4xx::TrendWindowName(),
                             [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
                                 return NewObject<THARTOstWMZ4xx_TrendWindow>(Owner, NodeID, DevID);
                             });
    // The user calibration wizard: on the controller that owns the engine.
    factory.UserCalWins.insert(TDev_HartOstWMZ4xx::UserCalWindowName(),
                               [](THART_Generic *Owner, int32_t, int32_t DevID,
                                  TParameterHolder *) -> IDevUserCalWindow * {
                                   auto *network = Owner ? qobject_cast<TBaseHARTNetwork *>(Owner->parent()) : nullptr;
                                   TDev_HartGeneric *device = network ? network->GetDevice_(uint8_t(DevID)) : nullptr;
                                   return NewObject<TOstWMZ4xxUserCalWin>(network, device, nullptr);
                               });
}
