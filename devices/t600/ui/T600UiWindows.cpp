#include "T600UiWindows.h"

#include "DevHartOstT600.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "HARTOstT600PrgWForm.h"
#include "HARTOstT600Windows.h"
#include "WindowPlacement.h"

void RegisterT600UiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstT600PrgWForm::staticMetaObject.className()), QStringLiteral("T600Device"));
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstT600::ProgWindowName(),
                            [](THART_Generic *Owner, int32_t, int32_t DevID,
                               TParameterHolder *Parameters) -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<THARTOstT600PrgWForm>(Owner, Parameters,
                                                                                          uint8_t(DevID));
                            });
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstT600::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstT600MeasWForm(Owner, NodeID, DevID, Left, Top, Width, Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.TrendWins.insert(TDev_HartOstT600::TrendWindowName(),
                             [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
                                 return NewObject<THARTOstT600TrendWindow>(Owner, NodeID, DevID);
                             });
    factory.StatusWins.insert(TDev_HartOstT600::StatusWindowName(),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TOstT600DeviceStatusANDErrorForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
}
