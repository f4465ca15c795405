#pragma once

#include "EchoListMapFrame.h"
#include "EchoViewerListMapWForm.h"
#include "HARTNetwork.h"

#include <QPointer>

class QMenu;
class THARTNetworkEventLinks;
class THARTUnitCodeTableComp;
class TOstHARTValueConverter;

// The echo diagram of a KR700: the echo map in microvolts (distance-gain corrected, the
// close range hidden), the echo list as marks on the map's peaks with the selected echo
// labelled, the threshold staircase of the four-digit threshold code, the maximum
// distance and dead zone on an extra distance axis, and above the normal user level the
// same curves in AD increments. It saves and loads ".dat" files itself (as the device
// controller's window) or through the echo page that hosts it.
//
// Create it, then Init() (the base's second phase); the owner then attaches the storage.
class TKR700EchoListMapWForm : public TEchoViewerListMapWForm, public IEchoListMapSaveLoadEventIntf
{
    Q_OBJECT
public:
    explicit TKR700EchoListMapWForm(QWidget *owner = nullptr);
    ~TKR700EchoListMapWForm() override;

    void SetEnableShowADIncremensSerieses(bool value);
    bool CheckUserSecurityOn() const { return FCheckUserSecurityOn; }
    void SetCheckUserSecurityOn(bool value) { FCheckUserSecurityOn = value; }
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

    // ---- the drawing switches; each redraws
    const TEchoViewerSettings &DrawingSettings() const { return FSettings; }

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
    // The network the window listens to (that of its storage's KR700 engine).
    TBaseHARTNetwork *LinkedNetwork() const { return FLinkedNetwork.data(); }

    void RefreshDiagramFromStorage() override;

protected:
    void BeforeEchoInfoStorageHolderChange() override;
    void AfterEchoInfoStorageHolderChange() override;
    void UserSecurityLevelChanged(uint8_t level) override;
    void EchoInfoParamsChanged() override;
    void CreateADIncAndUVSeries() override;
    // Whether the storage's engine is this family's (the network link follows it).
    virtual bool IsFamilyEngine(QObject *engine) const;

private:
    bool StorageHasEchoData() const;
    void ApplySelfFileCommands();
    void UpdateFileOperationsVisible();

    THARTNetworkEventLinks *FHARTNetworkEventLink = nullptr; // owned (child)
    QPointer<TBaseHARTNetwork> FLinkedNetwork;
    IEchoListMapSaveLoadSettingsIntf *FEchoListMapSaveLoadSettingsIntf = nullptr;
    THARTUnitCodeTableComp *FUnitCodeTable = nullptr;       // owned (child)
    TOstHARTValueConverter *FValueUnitConverter = nullptr;  // owned (child)
    QMenu *FFileOperations = nullptr;
    bool FCheckUserSecurityOn = true;
    bool FEnabledSelfFileSaveLoadMethods = false;
    bool FEnabledSelfFileSave = true;
    bool FVisibleSelfFileSave = true;
    bool FEnabledSeflFileLoad = true;
    bool FVisibleSelfFileLoad = false;
};

// The KV700's echo diagram: the KR700's, linked to the network of a KV700 engine, and
// its echo map drawn with filled markers.
class TKV700EchoListMapWForm : public TKR700EchoListMapWForm
{
    Q_OBJECT
public:
    explicit TKV700EchoListMapWForm(QWidget *owner = nullptr);

protected:
    bool IsFamilyEngine(QObject *engine) const override;
};

// The echo page of the KR700 programming window with the KR700 diagram.
class TKR700EchoListMapFrame : public TEchoListMapFrame
{
    Q_OBJECT
public:
    using TEchoListMapFrame::TEchoListMapFrame;

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
    void UserSecurityLevelChanged(uint8_t level) override;
};

// The KV700's echo page, with its wider attention labels.
class TKV700EchoListMapFrame : public TKR700EchoListMapFrame
{
    Q_OBJECT
public:
    explicit TKV700EchoListMapFrame(QWidget *parent = nullptr);

protected:
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
};
