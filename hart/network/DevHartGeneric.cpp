/*
 * Builds, wires up and tears down the controller of one HART device, and routes events to its
 * windows. An engine change event enters DeviceHARTEngineChanged, which fans it out by the option
 * set; the window updates then pick what to refresh from the last received command. Network state
 * changes take a separate path through the event links and only switch the windows' refresh on or
 * off. The constructor alone leaves the controller without an engine: AfterConstruction makes it,
 * registers with the network and loads the parameter list. Window pointers are null while no
 * window exists, so the updates test them first.
 */
#include "DevHartGeneric.h"

#include "Format.h"
#include "HARTGeneric.h"
#include "HARTNetwork.h"
#include "HartTextStore.h"
#include "ParameterHolder.h"
#include "ParameterItem.h"
#include "ParameterListResources.h"

// Creation runs in two phases: what calls no overridden operation here, the rest in
// AfterConstruction.
TDev_HartGeneric::TDev_HartGeneric(QObject *AOwner, int32_t NodeID, int32_t DevID)
    : TMyComponent(AOwner), FMyNodeID(NodeID), FMyDevID(DevID)
{
    FHARTNetworkEventsLinks = new THARTNetworkEventLinks(this);
    FHARTNetworkEventsLinks->FOnSystemStateChanged = [this](QObject *Sender, int32_t SystemStatus) {
        NetworkSystemStateChanged(Sender, SystemStatus);
    };
    // Made before any list is known, so the container exists, empty, even when LoadParameterList
    // finds nothing to load.
    FDeviceParametersData = new TParameterHolder(this);
}

void TDev_HartGeneric::AfterConstruction()
{
    TMyComponent::AfterConstruction();
    CreateDeviceHARTEngine(Owner());
    if (TBaseHARTNetwork *network = Network()) {
        network->RegisterLink(FHARTNetworkEventsLinks);
        // Remembered so that the destructor undoes only a registration that was really made.
        FRegisteredWithNetwork = true;
    }
    // The engine's Init cleared its change event; binding it here makes it stay.
    SetUpdateSettingOptions({uAutoUpdateProgWinFields, uAutoUpdateStatusWinFields});
    LoadParameterList();
    // The field starts at 0, so 17 counts as a change and ApplyUserSecurityLevel runs once during
    // creation.
    SetUserSecurityLevel(17);
}

TDev_HartGeneric::~TDev_HartGeneric()
{
    delete FProgWindow;
    FProgWindow = nullptr;
    // The window's handlers are cleared and the field is nulled before the delete, so a
    // notification sent while the window goes down cannot reach a controller that is half
    // destroyed.
    if (IDevTrendWindow *trend = FTrendWindow) {
        trend->SetOnTrendWinShow({});
        trend->SetOnTrendWinClose({});
        trend->SetOnTrendWinClosed({});
        trend->SetOnTrendWinHide({});
        FTrendWindow = nullptr;
        delete trend;
    }
    delete std::exchange(FMeasWindow, nullptr);
    delete std::exchange(FUserCalWindow, nullptr);
    FreeStatusWindow();
    if (IDevMarkersWindow *markers = std::exchange(FMarkersWindow, nullptr)) {
        markers->SetOnWinClosed({});
        delete markers;
    }
    // Within a destructor a virtual call stops at this class: a family's override of this or the
    // next call does not run here, because the family's part is already gone.
    CloseDevEchoMapWin(true);
    CloseDeviceFactoryCalWin(true);
    // The network is the engine's owner and may have deleted it earlier; the QPointer is then null
    // and the delete does nothing.
    delete FDeviceHARTEngine.data();
    delete std::exchange(FDeviceParametersData, nullptr);
    // Must come before the links are deleted, or the network would keep a pointer to a freed
    // object.
    if (TBaseHARTNetwork *network = Network(); network && FRegisteredWithNetwork)
        network->UnRegisterLink(FHARTNetworkEventsLinks);
    delete std::exchange(FHARTNetworkEventsLinks, nullptr);
}

void TDev_HartGeneric::CreateDeviceHARTEngine(QObject *AOwner)
{
    FDeviceHARTEngine = NewObject<THART_Generic>(AOwner);
}

TBaseHARTNetwork *TDev_HartGeneric::Network() const
{
    // Null when the owner is not a network, so callers check the result.
    return qobject_cast<TBaseHARTNetwork *>(Owner());
}

bool TDev_HartGeneric::NetworkIsIdle() const
{
    const TBaseHARTNetwork *network = Network();
    return network && network->GetSystemStatus() == sys_stat_IDLE;
}

void TDev_HartGeneric::LogLine(const QString &aClass, const QString &aMsg) const
{
    if (TBaseHARTNetwork *network = Network())
        network->AddLog(aClass, aMsg, LogClass_AutoByClassName);
}

uint8_t TDev_HartGeneric::LastReceivedCmd() const
{
    // The 0 returned without an engine matches no case of the programming window's switch and is
    // no measured-value command.
    return FDeviceHARTEngine ? uint8_t(FDeviceHARTEngine->FCmdReceived) : 0;
}

void TDev_HartGeneric::Fire(const TDeviceWinEvent &aEvent)
{
    // Calls a copy, so a handler that replaces or clears its own event while running does not
    // destroy the function being executed.
    if (const TDeviceWinEvent handler = aEvent)
        handler(this, FMyNodeID, FMyDevID);
}

void TDev_HartGeneric::SetUserSecurityLevel(uint8_t Value)
{
    if (Value == FUserSecurityLevel)
        return;
    FUserSecurityLevel = Value;
    ApplyUserSecurityLevel(Value);
}

// ============================================================ automatic refreshes

void TDev_HartGeneric::SetUpdateSettingOptions(TUpdateOptions Value)
{
    FUpdateFieldsOption = Value;
    if (!FDeviceHARTEngine)
        return;
    // The status option alone does not bind. With the programming and status options set at
    // creation, the first one binds the event and the status push rides along on it.
    const bool bind = Value.Contains(uAutoUpdateProgWinFields) || Value.Contains(uAutoUpdateCalWinFields)
                      || Value.Contains(uAutoUpdateMeasWinFields) || Value.Contains(uAutoUpdateTrendWinFields);
    if (bind)
        FDeviceHARTEngine->SetOnChange(
            [this](QObject *Sender, uint8_t Cmdcode) { DeviceHARTEngineChanged(Sender, Cmdcode); });
    else if (FDeviceHARTEngine->OnChange())
        FDeviceHARTEngine->SetOnChange({});
}

void TDev_HartGeneric::DeviceHARTEngineChanged(QObject *, uint8_t)
{
    if (FUpdateFieldsOption.Contains(uAutoUpdateStatusWinFields))
        PushStatusToStatusWin();
    if (FUpdateFieldsOption.Contains(uAutoUpdateProgWinFields))
        UpdateDevProgWinFields();
    if (FUpdateFieldsOption.Contains(uAutoUpdateMeasWinFields))
        UpdateDevMeasWinFields();
    if (FUpdateFieldsOption.Contains(uAutoUpdateTrendWinFields))
        UpdateDevTrendWinFields();
}

void TDev_HartGeneric::UpdateDevProgWinFields()
{
    if (!FProgWindow)
        return;
    FProgWindow->UpdateDeviceStatusPanelFromHART_ErrANDStat();
    // Reading and writing the same data share a branch: 12 reads the message and 17 writes it, 13
    // and 18 do so for the tag, 20 and 22 for the long tag. Other commands refresh just the status
    // panel above.
    switch (LastReceivedCmd()) {
    case 12:
    case 17: FProgWindow->UpdateMessageFields(); break;
    case 13:
    case 18:
    case 20:
    case 22: FProgWindow->UpdateTagAndDateFields(); break;
    case 14: FProgWindow->UpdateSensorInfoFields(); break;
    case 15: FProgWindow->UpdateOutputAndPVFields(); break;
    case 40: FProgWindow->UpdateCalibrationFields(); break;
    default: break;
    }
}

namespace {
bool DevHartIsMeasCommand(uint8_t aCmd)
{
    return aCmd == 1 || aCmd == 2 || aCmd == 3;
}
} // namespace

// With the automatic option only the measured-value commands refresh; an explicit
// call without it (polling) always refreshes.
void TDev_HartGeneric::UpdateDevMeasWinFields()
{
    if (FUpdateFieldsOption.Contains(uAutoUpdateMeasWinFields) && !DevHartIsMeasCommand(LastReceivedCmd()))
        return;
    if (FMeasWindow)
        FMeasWindow->UpdateMeasValueInWindow();
}

void TDev_HartGeneric::UpdateDevTrendWinFields()
{
    // Same gate as the measurement window: with the option on, a reply to command 15 leaves the
    // trend alone and one to command 3 updates it.
    if (FUpdateFieldsOption.Contains(uAutoUpdateTrendWinFields) && !DevHartIsMeasCommand(LastReceivedCmd()))
        return;
    if (FTrendWindow)
        FTrendWindow->UpdateMeasValues();
}

void TDev_HartGeneric::UpdateDevMeasWinErrorMode(const THARTExchangeFault &Fault)
{
    // One failed condition is enough: a complete reply without a frame error still turns the mode
    // on when the device refused the command. A good exchange turns it off again.
    if (FMeasWindow)
        FMeasWindow->SetDeviceErrorModeOn(!Fault.Replied || Fault.FrameError != hferr_NONE || Fault.Refused());
}

void TDev_HartGeneric::PushStatusToStatusWin()
{
    // The cast gives null both for no window and for a status window without the additional status
    // interface; either way nothing is pushed.
    auto *window = dynamic_cast<IDevAdditionalStatusWindow *>(FStatusWindow);
    if (window && FDeviceHARTEngine)
        window->SetAdditionalStatus(FDeviceHARTEngine->GetAdditionalTransmitterStatusAndError());
}

// ============================================================ network

void TDev_HartGeneric::NetworkSystemStateChanged(QObject *, int32_t SystemStatus)
{
    // Refresh is offered only while idle because StartDevStatusRefresh silently does nothing in
    // any other state.
    const bool idle = SystemStatus == sys_stat_IDLE;
    if (FStatusWindow)
        FStatusWindow->SetRefreshEnabled(idle);
    if (FEchoMapWindow)
        SetDevEchoMapWinRefreshEnabled(idle);
}

void TDev_HartGeneric::StartDevStatusRefresh()
{
    TBaseHARTNetwork *network = Network();
    if (!network || !FDeviceHARTEngine || network->GetSystemStatus() != sys_stat_IDLE)
        return;
    // The batch has to be prepared in the engine before the network is told, by index, to run it.
    FDeviceHARTEngine->PrepareGetDeviceStatusBatch();
    network->StartSingleBatchCommandList(FDeviceHARTEngine->Index(), sys_stat_GetDevSTATUS);
}

void TDev_HartGeneric::SetDevEchoMapWinRefreshEnabled(bool Value)
{
    if (FEchoMapWindow)
        FEchoMapWindow->SetRefreshEnabled(Value);
}

// ============================================================ parameter list and texts

// A device type whose list the program does not carry still joins the network, with
// an empty container.
void TDev_HartGeneric::LoadParameterList()
{
    const QString name = GetParameterListResName();
    if (name.isEmpty())
        return;
    const std::unique_ptr<QIODevice> stream = TParameterListResources::Open(name);
    if (!stream) {
        LogLine(QStringLiteral("ERR"), QStringLiteral("Parameters data Resource not found! (%1)").arg(name));
        return;
    }
    FDeviceParametersData->LoadFromStream(stream.get());
    const IHartTextStore &texts = HartTextStore();
    // The list's own texts count as native. When that is the current language, recording it here
    // makes the translation below return at once.
    if (texts.NativeLocaleID() == texts.CurrentLocaleID())
        FLoadedLanguageID = texts.CurrentLocaleID();
    TranslateParameterTexts();
}

void TDev_HartGeneric::TranslateParameterTexts()
{
    const IHartTextStore &texts = HartTextStore();
    const QString name = GetParameterListResName();
    if (FLoadedLanguageID == texts.CurrentLocaleID() || name.isEmpty())
        return;
    FLoadedLanguageID = texts.CurrentLocaleID();
    TParameterItems *items = FDeviceParametersData->Parameters();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->GetItem(i);
        // Items numbered -1 have no text key and keep the texts they were loaded with.
        if (item->ParameterNumberID() == -1)
            continue;
        // The number is padded to two digits: parameter 5 of DevOstGeneric_ParameterList gives the
        // key DevOstGeneric_ParameterList.P05_Name.
        const QString prefix = Format(QStringLiteral("%s.P%0.2d_"), {name, item->ParameterNumberID()},
                                      TFormatSettings::Invariant());
        const QString itemName = texts.Text(prefix + QStringLiteral("Name"));
        const QString description = texts.Text(prefix + QStringLiteral("Description"));
        // A missing text never blanks an item: with both missing it is skipped, with one missing
        // only the other is replaced.
        if (itemName.isEmpty() && description.isEmpty())
            continue;
        item->BeginUpdate();
        if (!itemName.isEmpty())
            item->SetName(itemName);
        if (!description.isEmpty())
            item->SetDescription(description);
        item->EndUpdate();
    }
}

bool TDev_HartGeneric::IsDevicePossibleSaveANDLoadSettings() const
{
    // False for a device type whose list was not found, since its container stays empty.
    return FDeviceParametersData->Parameters()->Count() > 0;
}

bool TDev_HartGeneric::IsDeviceHasStatusWindow() const
{
    return FDeviceHARTEngine && FDeviceHARTEngine->IsHART7OrLater();
}

void TDev_HartGeneric::ParametersUnchangedAndUnchecked()
{
    FDeviceParametersData->Parameters()->AllValuesChangedOKAndClearCheckedState();
}
