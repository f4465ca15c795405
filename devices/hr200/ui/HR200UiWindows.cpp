#include "HR200UiWindows.h"

#include "DevHartOstHR200.h"
#include "DevHartWindows.h"
#include "HARTOstHR200PrgWForm.h"
#include "HARTOstHR200Windows.h"
#include "WindowPlacement.h"

void RegisterHR200UiWindows()
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstHR200::ProgWindowName(),
                            [](THART_Generic *Owner, int32_t, int32_t DevID,
                               TParameterHolder *Parameters) -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<THARTOstHR200PrgWForm>(Owner, Parameters,
                                                                                            uint8_t(DevID));
                            });
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstHR200::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstHR200MeasWForm(Owner, NodeID, DevID, Left, Top, Width, Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.TrendWins.insert(TDev_HartOstHR200::TrendWindowName(),
                             [](THART_Generic *Owner, int32_t NodeID, int32_t DevID) -> IDevTrendWindow * {
                                 return NewObject<THARTOstHR200TrendWindow>(Owner, NodeID, DevID);
                             });
    factory.StatusWins.insert(TDev_HartOstHR200::StatusWindowName(),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TOstHR200DeviceStatusANDErrorForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
}
