/*
 * Connects the NOU700 engine to its windows: creates the engine with the controller's parameter
 * holder and, after the base class's own updates, passes on what only this device has.
 */
#include "DevHartOstNOU700.h"

#include "DevHartWindows.h"
#include "HARTOstNOU700.h"
#include "SubCommandCarriage.h"

THART_OstNOU700 *TDev_HartOstNOU700::Engine() const
{
    return qobject_cast<THART_OstNOU700 *>(FDeviceHARTEngine.data());
}

void TDev_HartOstNOU700::CreateDeviceHARTEngine(QObject *AOwner)
{
    // The holder exists before the engine and is filled after it.
    FDeviceHARTEngine = NewObject<THART_OstNOU700>(AOwner, DeviceParameterHolder());
}

void TDev_HartOstNOU700::UpdateDevProgWinFields()
{
    TDev_HartOstMember::UpdateDevProgWinFields();
    if (FProgWindow && LastReceivedCmd() == TSubCommand200Carriage::DefaultCommand)
        FProgWindow->UpdateAddressingFields();
}

void TDev_HartOstNOU700::PushStatusToStatusWin()
{
    TDev_HartOstMember::PushStatusToStatusWin();
    auto *window = dynamic_cast<IDevAdditionalStatusWindow *>(FStatusWindow);
    const auto *object = dynamic_cast<QObject *>(FStatusWindow);
    // The form is recognised by its class name, so no form header is needed here; another kind of
    // status window gets no holder.
    if (window && Engine() && object && object->inherits("TOstNOU700DeviceStatusANDErrorForm"))
        window->SetAdditionalStatus(Engine()->GetAdditionalDevStatusAndError());
}
