#pragma once

#include "DevIdentDataHolder.h"
#include "EchoInfoStorageHolder.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TBaseListMapWForm;
class TBaseTableEventLinks;
class TEchoListListView;
class TMySpinEdit;
struct TSaveFileChoice;

// Told by the file-operations provider when its state changes (a device chart window implements it).
class IEchoListMapSaveLoadEventIntf
{
public:
    virtual ~IEchoListMapSaveLoadEventIntf() = default;
    virtual void SaveEchoDataWithExtendedDataChanged(bool value) = 0;
    virtual void EchoSaveToFileEnabledChanged(bool value) = 0;
    virtual void EchoLoadFromFileEnabledChanged(bool value) = 0;
};

// Echo file operations a chart window asks of its echo page.
class IEchoListMapSaveLoadSettingsIntf
{
public:
    virtual ~IEchoListMapSaveLoadSettingsIntf() = default;
    virtual int SaveEchoDataToFile(const QString &fileName, bool showMessages) = 0;
    virtual int LoadEchoDataFromFile(const QString &fileName, bool showMessages) = 0;
    // Null forgets the interface; its owner clears it before it goes.
    virtual void SetSaveLoadEventIntf(IEchoListMapSaveLoadEventIntf *intf) = 0;
    virtual void SetSaveEchoDataWithExtendedData(bool value) = 0;
    virtual bool GetSaveEchoDataWithExtendedData() const = 0;
    virtual void SetEchoSaveToFileEnabled(bool value) = 0;
    virtual void SetEchoLoadFromFileEnabled(bool value) = 0;
    virtual bool GetEchoSaveToFileEnabled() const = 0;
    virtual bool GetEchoLoadFromFileEnabled() const = 0;
    virtual bool GetEchoSaveToFileVisible() const = 0;
    virtual bool GetEchoLoadFromFileVisible() const = 0;
};

// The echo page of an echo-processing device's programming window: the echo
// list, single and automatic readings (asked of the owner through OnGetButton),
// the echo chart window and the .dat echo files. It never talks to the device.
class TEchoListMapFrame : public QWidget, public IEchoListMapSaveLoadSettingsIntf
{
    Q_OBJECT
public:
    // What the last request asked for (AutoRefreshModeIndex).
    enum : int { ModeStop = 0, ModeReadOnce = 1, ModeReadOnceListOnly = 101, ModeAuto = 2, ModeAutoListOnly = 102 };

    explicit TEchoListMapFrame(QWidget *parent = nullptr);
    ~TEchoListMapFrame() override;

    std::function<void(QObject *sender)> OnGetButton;
    int AutoRefreshModeIndex() const { return FAutoRefreshModeIndex; }
    int AutoRefreshTimeValue() const;

    TEchoInfoStorageHolder *EchoInfoStorageHolder() const { return FStorage.data(); }
    void SetEchoInfoStorageHolder(TEchoInfoStorageHolder *storage);
    TDeviceIdentData *DeviceInfo() const { return FDeviceInfo.data(); }
    void SetDeviceInfo(TDeviceIdentData *info);
    bool ShowNoiseSeriesOnInDiagram() const;
    void SetShowNoiseSeriesOnInDiagram(bool value);
    bool EchoMapPossibleUseEnabled() const;
    void SetEchoMapPossibleUseEnabled(bool value);
    bool RefreshEnabled() const;
    void SetRefreshEnabled(bool value);
    uint8_t UserSecurityLevel() const { return FUserSecurityLevel; }
    void SetUserSecurityLevel(uint8_t level);
    bool IsEchoMapDiagramShowing() const;
    void ShowEchoMapDiagram();
    void CloseAndFreeEchoMapDiagram();
    void StopLekeres();
    TBaseListMapWForm *GetEchoListMapDiagramForm() const { return FDiagramForm.data(); }

    // IEchoListMapSaveLoadSettingsIntf
    int SaveEchoDataToFile(const QString &fileName, bool showMessages) override;
    int LoadEchoDataFromFile(const QString &fileName, bool showMessages) override;
    void SetSaveLoadEventIntf(IEchoListMapSaveLoadEventIntf *intf) override { FEventIntf = intf; }
    void SetSaveEchoDataWithExtendedData(bool value) override;
    bool GetSaveEchoDataWithExtendedData() const override;
    void SetEchoSaveToFileEnabled(bool value) override;
    void SetEchoLoadFromFileEnabled(bool value) override;
    bool GetEchoSaveToFileEnabled() const override;
    bool GetEchoLoadFromFileEnabled() const override;
    bool GetEchoSaveToFileVisible() const override;
    bool GetEchoLoadFromFileVisible() const override;

    // Widgets and commands (for subclasses and tests).
    QAction *Action(const QString &name) const;
    TEchoListListView *EchoListLV() const { return FListView; }
    QToolButton *EchoMapLekerGomb() const { return FGetButton; }
    TMySpinEdit *AutoRefreshTimeValueSPE() const { return FPeriodEdit; }
    QLabel *AutoRefreshUnitLabel() const { return FPeriodUnitLabel; }
    QLabel *AttentionInfoLabel() const { return FAttentionLabel; }
    QLabel *WarningMsgEchoDrawNotSupportedLabel() const { return FWarningLabel; }
    // The Get command as the button runs it.
    void ExecuteGet();

protected:
    virtual TBaseListMapWForm *CreateEchoListMapDiagramForm(); // 1
    virtual void UserSecurityLevelChanged(uint8_t level);      // 2

private:
    QAction *NewAction(const QString &name, const QString &caption, const QString &hint, bool checkable);
    void BuildLayout();
    QWidget *BuildControlColumn();
    void OnlyEchoListToggled(bool checked);
    void AutoRefreshToggled(bool checked);
    void UpdateSaveCommand();
    TEchoMapItems *FullDiagnosticMap() const;
    void DiagramFormGone();

    QList<QAction *> FActions;
    TEchoListListView *FListView = nullptr;
    QToolButton *FGetButton = nullptr;
    QCheckBox *FOnlyEchoListBox = nullptr;
    QCheckBox *FAutoRefreshBox = nullptr;
    QCheckBox *FFullDiagnosticBox = nullptr;
    TMySpinEdit *FPeriodEdit = nullptr;
    QLabel *FPeriodUnitLabel = nullptr;
    QLabel *FAttentionLabel = nullptr;
    QLabel *FWarningLabel = nullptr;

    int FAutoRefreshModeIndex = ModeStop;
    bool FShowNoiseSeries = true;
    bool FRefreshEnabled = false;
    QPointer<TEchoInfoStorageHolder> FStorage;
    std::unique_ptr<TBaseTableEventLinks> FEchoListLink;
    QPointer<TBaseListMapWForm> FDiagramForm; // a Qt::Window child of the frame
    QPointer<TDeviceIdentData> FDeviceInfo;
    IEchoListMapSaveLoadEventIntf *FEventIntf = nullptr;
    uint8_t FUserSecurityLevel = 0;
};

// The .dat save and load of the echo page and of the echo chart windows that save
// themselves. Results: 1 done; 0 the save failed; -1 no file name; -2 the full
// diagnostic asked for with its map not read (save, before any dialog) or a bad
// checksum (load); -3 an existing file kept (save) or a file that does not load;
// -1003 no storage. Boxes only with showMessages.
int SaveEchoStorageToDatFile(TEchoInfoStorageHolder *storage, const QString &fileName, bool showMessages,
                             bool fullDiagnostic);
int LoadEchoStorageFromDatFile(TEchoInfoStorageHolder *storage, const QString &fileName, bool showMessages);
