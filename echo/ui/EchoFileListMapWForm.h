#pragma once

#include "EchoListMapFrame.h"
#include "EchoViewerListMapWForm.h"

class QMenu;

// A device echo window that saves and loads ".dat" echo files: itself (as a device
// controller's window, with its own five file properties) or through the echo page that
// hosts it (IEchoListMapSaveLoadSettingsIntf, fetched from the owner at creation). Its
// pop-up menu carries "File Operations", visible when either way is on.
class TEchoFileListMapWForm : public TEchoViewerListMapWForm, public IEchoListMapSaveLoadEventIntf
{
    Q_OBJECT
public:
    explicit TEchoFileListMapWForm(QWidget *owner = nullptr);
    ~TEchoFileListMapWForm() override;

    IEchoListMapSaveLoadSettingsIntf *EchoListMapSaveLoadSettingsIntf() const { return FEchoListMapSaveLoadSettingsIntf; }
    void SetEchoListMapSaveLoadSettingsIntf(IEchoListMapSaveLoadSettingsIntf *value);

    // ---- the file properties (also as the device controller's echo window)
    bool EnabledSelfFileSaveLoadMethods() const { return FEnabledSelfFileSaveLoadMethods; }
    void SetEnabledSelfFileSaveLoadMethods(bool value) override;
    bool EnabledSelfFileSave() const { return FEnabledSelfFileSave; }
    void SetEnabledSelfFileSave(bool value) override;
    bool VisibleSelfFileSave() const { return FVisibleSelfFileSave; }
    void SetVisibleSelfFileSave(bool value) override;
    bool EnabledSeflFileLoad() const { return FEnabledSeflFileLoad; }
    void SetEnabledSelfFileLoad(bool value) override;
    void SetEnabledSeflFileLoad(bool value) { SetEnabledSelfFileLoad(value); }
    bool VisibleSelfFileLoad() const { return FVisibleSelfFileLoad; }
    void SetVisibleSelfFileLoad(bool value) override;

    // Results: 1 done, 0 not saved, -1 no name, -2 full diagnostic without its map or a
    // bad checksum, -3 an existing file kept or a file that does not load, -1003 no storage.
    int SaveDataToFile(const QString &fileName, bool showMessages);
    int LoadDataFromFile(const QString &fileName, bool showMessages);
    void Action_SaveDataToFileExecute();
    void Action_LoadDataFromFileExecute();
    void Action_SaveSettingsSaveAllOnOffExecute();

    // IEchoListMapSaveLoadEventIntf
    void SaveEchoDataWithExtendedDataChanged(bool value) override;
    void EchoSaveToFileEnabledChanged(bool value) override;
    void EchoLoadFromFileEnabledChanged(bool value) override;

    QMenu *FileOperationsMenu() const { return FFileOperations; }

protected:
    // For a window without file operations of its own: the submenu leaves the pop-up
    // menu for good, whatever the file properties say later. The actions stay, so that
    // an owner's interface calls still set them.
    void LeaveOutFileOperations();
    // Whether the storage holds an echo list row or an echo map sample (something to save).
    bool StorageHasEchoData() const;
    // After a redraw: the own save is enabled only with data to save.
    void UpdateSelfSaveFromData();

private:
    void ApplySelfFileCommands();
    void UpdateFileOperationsVisible();

    IEchoListMapSaveLoadSettingsIntf *FEchoListMapSaveLoadSettingsIntf = nullptr;
    QMenu *FFileOperations = nullptr;
    bool FFileOperationsLeftOut = false;
    bool FEnabledSelfFileSaveLoadMethods = false;
    bool FEnabledSelfFileSave = true;
    bool FVisibleSelfFileSave = true;
    bool FEnabledSeflFileLoad = true;
    bool FVisibleSelfFileLoad = false;
};
