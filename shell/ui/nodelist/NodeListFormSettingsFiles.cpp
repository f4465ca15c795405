// Saving a device's settings to a parameter file and loading them from one: both
// wait for a batch that reads the device first and run only when it ends without
// error.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "DeviceParameterEditorForms.h"
#include "DialogService.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "MyComponent.h"
#include "ParameterHolder.h"

#include <QCoreApplication>
#include <memory>

namespace {
constexpr int64_t RefreshValidSeconds = 10;

// The maker's engine of a usable row's device; null for any other.
THART_OstGeneric *MakerEngine(TDev_HartGeneric *aController)
{
    return aController ? qobject_cast<THART_OstGeneric *>(aController->DeviceHARTEngine()) : nullptr;
}
} // namespace

void TNodeListForm::LoadSettingsExecute()
{
    const int32_t r = SelectedRow();
    TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr;
    THART_OstGeneric *engine = MakerEngine(controller);
    if (!engine)
        return;
    FSettingsLoadWhenSuccessDWNL = true;
    FSettingsLoadDevIndexWhenSuccessDWNL = r;
    engine->PrepareGetDeviceStatusBatch();
    FHartNetworks->StartSingleBatchCommandList(uint8_t(r), sys_stat_GetDevSTATUS);
}

void TNodeListForm::RunWaitingLoad()
{
    TDev_HartGeneric *controller = Controller(FSettingsLoadDevIndexWhenSuccessDWNL);
    THART_OstGeneric *engine = MakerEngine(controller);
    if (!engine)
        return;
    if (engine->DeviceIsWriteProtected() || engine->DeviceIsLocked() || engine->DeviceIsManualMode()) {
        DialogService().MessageDlg(
            engine->DeviceIsManualMode()
                ? tr("Remote mode locked by manual menu!\r\nPlease exit from the device's manual menu\r\nand try again!")
                : tr("The device is write protected!\r\nRemove the write protection and try again!"),
            mtError, {mbOK});
        return;
    }
    std::unique_ptr<TDeviceParameterEditorForm> editor(
        NewObject<TDeviceParameterEditorForm>(FHartNetworks, controller, this));
    try {
        editor->LoadFromFile(true, QString());
    } catch (...) {
        // The editor goes also when the load fails.
    }
}

void TNodeListForm::SaveSettingsExecute()
{
    const int32_t r = SelectedRow();
    TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr;
    THART_OstGeneric *engine = MakerEngine(controller);
    if (!engine || !controller->DeviceParameterHolder())
        return;
    {
        std::unique_ptr<TDeviceParameterEditorForm> asker(
            NewObject<TDeviceParameterEditorForm>(nullptr, static_cast<TDev_HartGeneric *>(nullptr), this));
        QString name;
        if (!asker->ShowSaveDialogAndGetSaveFileName(name))
            name.clear();
        FAktSaveSettingsFileName = name;
    }
    if (FAktSaveSettingsFileName.isEmpty())
        return;
    FSettingsSaveWhenSuccessDWNL = false;
    const bool recent = FLastTimeWhenRefreshSettingsBeforeSave.isValid()
                        && FLastTimeWhenRefreshSettingsBeforeSave.secsTo(FSettingsClock()) <= RefreshValidSeconds
                        && FLastRefreshesSettingsIndexID == r;
    if (!FRefreshSettingsBeforeSave || recent) {
        SaveSettingsNow(r);
        return;
    }
    // The parameters in use are read from the device first.
    TParameterItems *items = controller->DeviceParameterHolder()->Parameters();
    items->ClearAll_DownloadUploadCheckedState();
    items->ClearAllStatusStrAndIndex();
    engine->ClearParamTableChecked();
    for (int32_t i = 0; i < items->Count(); ++i) {
        TParameterItem *item = items->GetItem(i);
        if (!item->Used())
            continue;
        item->SetCheckedForDownloadUpload(true);
        if (item->ParameterNumberID() >= 0 && item->ParameterNumberID() < 256)
            engine->SetParamChecked(uint8_t(item->ParameterNumberID()), true);
    }
    if (items->GetDownloadUploadCheckedNum() <= 0)
        return;
    FSettingsSaveWhenSuccessDWNL = true;
    FSettingsSaveDevIndexWhenSuccessDWNL = r;
    engine->PrepareParamReadBatch();
    FHartNetworks->StartSingleBatchCommandList(uint8_t(r), sys_stat_GETParams);
}

void TNodeListForm::SaveSettingsNow(int32_t r)
{
    TDev_HartGeneric *controller = Controller(r);
    if (!MakerEngine(controller))
        return;
    std::unique_ptr<TDeviceParameterEditorForm> editor(
        NewObject<TDeviceParameterEditorForm>(FHartNetworks, controller, this));
    editor->SaveToFile(FAktSaveSettingsFileName);
}

// A save or load armed for the batch that just ended without error.
void TNodeListForm::RunWaitingSettingsFile()
{
    if (FSettingsLoadWhenSuccessDWNL) {
        FSettingsLoadWhenSuccessDWNL = false;
        RunWaitingLoad();
    }
    if (FSettingsSaveWhenSuccessDWNL) {
        FSettingsSaveWhenSuccessDWNL = false;
        FLastTimeWhenRefreshSettingsBeforeSave = FSettingsClock();
        FLastRefreshesSettingsIndexID = FSettingsSaveDevIndexWhenSuccessDWNL;
        SaveSettingsNow(FSettingsSaveDevIndexWhenSuccessDWNL);
    }
}
