// Saving a device's settings to a parameter file and loading them from one: both
// wait for a batch that reads the device first and run only when it ends without
// error. A family with its own settings files (TFamilyWindowHooks::SettingsFiles) is
// asked first; the maker's generic devices use the generic parameter editor.

#include "NodeListForm.h"

#include "DevHartGeneric.h"
#include "DeviceParameterEditorForms.h"
#include "DialogService.h"
#include "FamilyWindowHooks.h"
#include "HARTNetwork.h"
#include "HARTOstGeneric.h"
#include "MyComponent.h"
#include "ParameterHolder.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace {
constexpr int64_t RefreshValidSeconds = 10;

// The maker's engine of a usable row's device; null for any other.
THART_OstGeneric *MakerEngine(TDev_HartGeneric *aController)
{
    return aController ? qobject_cast<THART_OstGeneric *>(aController->DeviceHARTEngine()) : nullptr;
}

IFamilySettingsFiles *FamilySettingsFiles(TDev_HartGeneric *aController)
{
    return aController && aController->DeviceHARTEngine() ? TFamilyWindowHooks::Instance().SettingsFilesOf(aController)
                                                          : nullptr;
}

QString WriteProtectedText()
{
    return QCoreApplication::translate("TNodeListForm",
                                       "The device is write protected!\r\nRemove the write protection and try again!");
}
} // namespace

void TNodeListForm::LoadSettingsExecute()
{
    const int32_t r = SelectedRow();
    TDev_HartGeneric *controller = RowUsable(r) ? Controller(r) : nullptr;
    THART_Generic *engine = FamilySettingsFiles(controller) ? controller->DeviceHARTEngine() : MakerEngine(controller);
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
    if (IFamilySettingsFiles *family = FamilySettingsFiles(controller)) {
        if (family->DeviceIsWriteProtected(controller)) {
            DialogService().MessageDlg(WriteProtectedText(), mtError, {mbOK});
            return;
        }
        try {
            family->LoadAndDownload(this, FHartNetworks, controller);
        } catch (...) {
            // The family's editor goes also when the load fails.
        }
        return;
    }
    THART_OstGeneric *engine = MakerEngine(controller);
    if (!engine)
        return;
    if (engine->DeviceIsWriteProtected() || engine->DeviceIsLocked() || engine->DeviceIsManualMode()) {
        DialogService().MessageDlg(
            engine->DeviceIsManualMode()
                ? tr("Remote mode locked by manual menu!\r\nPlease exit from the device's manual menu\r\nand try again!")
                : WriteProtectedText(),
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
    IFamilySettingsFiles *family = FamilySettingsFiles(controller);
    THART_OstGeneric *engine = MakerEngine(controller);
    if ((!family && !engine) || !controller->DeviceParameterHolder())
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
    if (family) {
        // The family reads what it saves its own way.
        TSystemStatus state = sys_stat_IDLE;
        if (!family->PrepareSaveRead(controller, state))
            return;
        FSettingsSaveWhenSuccessDWNL = true;
        FSettingsSaveDevIndexWhenSuccessDWNL = r;
        FHartNetworks->StartSingleBatchCommandList(uint8_t(r), state);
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
    if (IFamilySettingsFiles *family = FamilySettingsFiles(controller)) {
        family->SaveToFile(this, FHartNetworks, controller, FAktSaveSettingsFileName);
        return;
    }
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
        // The load ends in a write to the device: it starts once the batch that armed it
        // has returned and the network is free again.
        QTimer::singleShot(0, this, [this] { RunWaitingLoad(); });
    }
    if (FSettingsSaveWhenSuccessDWNL) {
        FSettingsSaveWhenSuccessDWNL = false;
        FLastTimeWhenRefreshSettingsBeforeSave = FSettingsClock();
        FLastRefreshesSettingsIndexID = FSettingsSaveDevIndexWhenSuccessDWNL;
        SaveSettingsNow(FSettingsSaveDevIndexWhenSuccessDWNL);
    }
}
