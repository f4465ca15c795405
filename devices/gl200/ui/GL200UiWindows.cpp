#include "GL200UiWindows.h"

#include "DevHartOstGL200.h"
#include "DevWindowRegistration.h"
#include "FamilyWindowHooks.h"
#include "GL200ServiceSettingsModifyForm.h"
#include "GL200SettingsFiles.h"
#include "HARTOstGL200MeasWForm.h"
#include "HARTOstGL200PrgWForm.h"
#include "OstGL200DeviceStatusANDErrorForm.h"
#include "OstGL200MarkersForm.h"
#include "OscilloscopeForm.h"

void RegisterGL200UiWindows()
{
    TFamilyWindowHooks::Instance().DevicePictures.insert(
        QString::fromLatin1(THARTOstGL200PrgWForm::staticMetaObject.className()), QStringLiteral("GL200Device"));
    devwindows::RegisterProgWindow<THARTOstGL200PrgWForm>(TDev_HartOstGL200::ProgWindowName());
    devwindows::RegisterMeasWindow<THARTOstGL200MeasWForm>(TDev_HartOstGL200::MeasWindowName());
    devwindows::RegisterStatusWindow<TOstGL200DeviceStatusANDErrorForm>(TDev_HartOstGL200::StatusWindowName());
    devwindows::RegisterMarkersWindow<TOstGL200MarkersForm>(TDev_HartOstGL200::MarkersWindowName());
    // The controller owns the oscilloscope and shows it itself.
    devwindows::RegisterEchoMapWindow<TOscilloscopeForm>(TDev_HartOstGL200::OscilloscopeWindowName());
    // The device list keeps a GL200's settings files through its parameter editor.
    TFamilyWindowHooks::Instance().SettingsFiles = GL200SettingsFilesFor;
    // "Modify Service Settings" of the programming window opens the service window.
    THARTOstGL200PrgWForm::ServiceSettingsWindow() = [](THARTOstGL200PrgWForm *aOwner) {
        return TGL200ServiceSettingsModifyForm::ShowModalOver(aOwner, aOwner->Network(), aOwner->DevIndex());
    };
}
