#include "GL200UiWindows.h"

#include "DevHartOstGL200.h"
#include "DevHartWindows.h"
#include "FamilyWindowHooks.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "GL200SettingsFiles.h"
#include "HARTOstGL200MeasWForm.h"
#include "HARTOstGL200PrgWForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"
#include "OscilloscopeForm.h"
#include "WindowPlacement.h"

void RegisterGL200UiWindows()
{
    TDevWindowFactory &factory = TDevWindowFactory::Instance();
    factory.ProgWins.insert(TDev_HartOstGL200::ProgWindowName(),
                            [](THART_Generic *Owner, int32_t, int32_t DevID,
                               TParameterHolder *Parameters) -> IDevProgWindow * {
                                return THARTGenericPrgWForm::Create<THARTOstGL200PrgWForm>(Owner, Parameters,
                                                                                            uint8_t(DevID));
                            });
    // A measurement window comes up as it is asked for, while polling fills it.
    factory.MeasWins.insert(TDev_HartOstGL200::MeasWindowName(),
                            [](THART_Generic *Owner, int32_t NodeID, int32_t DevID, int32_t Left, int32_t Top,
                               int32_t Width, int32_t Height) -> IDevMeasWindow * {
                                auto *form = new THARTOstGL200MeasWForm(Owner, NodeID, DevID, Left, Top, Width,
                                                                        Height);
                                form->AfterConstruction();
                                form->show();
                                FitWindowOnScreen(form);
                                return form;
                            });
    factory.StatusWins.insert(TDev_HartOstGL200::StatusWindowName(),
                              [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevStatusWindow * {
                                  auto *form = new TOstGL200DeviceStatusANDErrorForm(Owner, NodeID, DevID);
                                  form->AfterConstruction();
                                  return form;
                              });
    factory.MarkersWins.insert(TDev_HartOstGL200::MarkersWindowName(),
                               [](QObject *Owner, int32_t NodeID, int32_t DevID) -> IDevMarkersWindow * {
                                   return NewObject<TOstGL200MarkersForm>(Owner, NodeID, DevID);
                               });
    // The controller owns the oscilloscope and shows it itself.
    factory.EchoMapWins.insert(TDev_HartOstGL200::OscilloscopeWindowName(),
                               [](QObject *, int32_t, int32_t) -> IDevEchoMapWindow * { return new TOscilloscopeForm; });
    // The device list keeps a GL200's settings files through its parameter editor.
    TFamilyWindowHooks::Instance().SettingsFiles = GL200SettingsFilesFor;
    // "Modify Service Settings" of the programming window opens the service window.
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = [](THARTOstGL200PrgWForm *aOwner) {
        return TGL200ServiceSettingsModifyForm::ShowModalOver(aOwner, aOwner->Network(), aOwner->DevIndex());
    };
}
