#pragma once

#include "OstUserCalWizard.h"

#include <QColor>
#include <QDateTime>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class TBaseTableEventLinks;
class TCalTableItem_V3;
class TCalTableListView;
class THART_OstLNG700_2Wire;
class TLNG700TempSensorsFrm;
class TSensorOffsetCalTableHolder;

// The sensor offset calibration of the 2-wire LNG700: read the device and keep a
// backup of its offset table, enter calibration mode, edit and write the table
// (Step 1), watch the corrected readings by polling (Step 2), then save, leave
// calibration mode and check the save against what the device echoed.
class TOstLNG700_2WireUserCalWin : public TOstUserCalWizard
{
    Q_OBJECT
public:
    static constexpr const char *SettingsSection = "LNG700_2Wire_Cal_Settings";

    TOstLNG700_2WireUserCalWin(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr, QWidget *parent = nullptr);
    ~TOstLNG700_2WireUserCalWin() override;

    THART_OstLNG700_2Wire *Engine() const;
    bool AutoStepNextOn() const { return FAutoStepNextOn; }
    QString RestoreCalDataBackupFileName() const { return FRestoreCalDataBackupFileName; }
    TSensorOffsetCalTableHolder *AllDataStorageForVerify() const { return FAllDataStorageForVerify; }
    TSensorOffsetCalTableHolder *AllDataStorageForRestore() const { return FAllDataStorageForRestore; }
    // The backup's name in aFolder: the serial text with everything but letters,
    // digits, '-' and '_' replaced by '_', the device ID, the polling address, the time.
    static QString BackupFileName(const QString &aFolder, const QString &aSerialNumber, uint32_t aDevID,
                                  uint8_t aPollingAddress, const QDateTime &aTime);
    // The per-user folder the backups go to.
    static QString BackupFolder();
    // Polling state 1 yellow, 2 green, 3 lime, 5 and 6 red; else invalid (off).
    static QColor PollingLedColour(int32_t aState);
    QColor PollingLedColourShown() const { return FLedColour; }

    // Pages, in order.
    QWidget *CalibrationDataTabSheet = nullptr;
    QWidget *DeviceCalibrationAttentionTabSheet = nullptr;
    QWidget *CalStep1TabSheet = nullptr;
    QWidget *CalStep2TempSensorPollingTabSheet = nullptr;
    QWidget *SavedCalibrationDataTabSheet = nullptr;

    // Page 0.
    QLabel *IdentNumberValue = nullptr, *PollingAddressValue = nullptr, *TagValue = nullptr,
           *MessageValue = nullptr, *DateValue = nullptr, *DescriptorValue = nullptr,
           *FinalAssemblyNumberValue = nullptr, *FWVersionValue = nullptr, *FWDateValue = nullptr;
    QPushButton *RefreshCalibrationInfoDataGomb = nullptr;
    QPushButton *ShowCalibrationDataGomb = nullptr;
    QCheckBox *AutoStepNextOnCheckBox = nullptr;
    // Page 1 (and YesGomb, NoGomb).
    QCheckBox *AutoOffsetTableDeletionCheckBox = nullptr;
    // Page 2.
    QTextEdit *Step1InstructionText = nullptr;
    TCalTableListView *TempSensorSCTListView = nullptr;
    QPushButton *ReCalcAllItemOffsetValuesByTargetGomb = nullptr;
    QPushButton *ClearSensorOffsetTableGomb = nullptr;
    QPushButton *LoadSensorOffsetTableFromFileGomb = nullptr;
    QPushButton *ReadSensorOffsetTableGomb = nullptr;
    QPushButton *RefreshSensorOffsetTableSensorTempValuesGomb = nullptr;
    QPushButton *SaveSensorOffsetTableToFileGomb = nullptr;
    QPushButton *SendSensorOffsetTableGomb = nullptr;
    QCheckBox *UserCheckableModeCheckBox = nullptr;
    // Page 3.
    QTextEdit *Step2InstructionText = nullptr;
    QPushButton *CalStep2StartPollingGomb = nullptr;
    QPushButton *CalStep2StopPollingGomb = nullptr;
    QLabel *PolligStatus_LED = nullptr;
    TLNG700TempSensorsFrm *MeasuredTempSensorsFrm = nullptr;
    // Page 4.
    QTreeWidget *SavedTempSensorOffsetValuesListView = nullptr;
    QGroupBox *SavedCalDataInfoMessageGroup = nullptr;
    QLabel *SavedCalDataInfoMessageLabel = nullptr;
    QPushButton *SavedCalDataInfoTSCloseExitGomb = nullptr;

    // Handlers (public so tests and the buttons reach them alike).
    void ShowCalibrationDataGombClick();
    void YesGombClick();
    void ReadSensorOffsetTableGombClick();
    void RefreshSensorOffsetTableSensorTempValuesGombClick();
    void ClearSensorOffsetTableGombClick();
    void ReCalcAllItemOffsetValuesByTargetGombClick();
    void SendSensorOffsetTableGombClick();
    void LoadSensorOffsetTableFromFileGombClick();
    void SaveSensorOffsetTableToFileGombClick();
    void UserCheckableModeCheckBoxClick();
    void TempSensorSCTListViewUserAddItem(QObject *Sender, TCalTableItem_V3 *Item, bool &ModifySuccess);
    void TempSensorSCTListViewUserEditItem(QObject *Sender, TCalTableItem_V3 *Item, bool &ModifySuccess);
    void TempSensorSCTListViewUserInsertItem(QObject *Sender, TCalTableItem_V3 *Item, bool &ModifySuccess);
    void CalStep2StartPollingGombClick();
    void CalStep2StopPollingGombClick();
    void SavedCalDataInfoTSCloseExitGombClick();
    void NextGombClick();
    void BackGombClick();
    void ApplyGombClick();
    void AutoStepNextOnCheckBoxClick();

    // Own operations.
    void SetCalProgressState(uint8_t aState) { FCalProgressState = aState; }
    bool IsSensorOffsetTablePresent() const;
    void ReadCalibrationData() override;
    void RefreshCalibrationInfo();
    void RefreshSavedOffsetValuesList();
    void RefreshTableButtons();
    bool AllTableItemsDownloaded() const;
    bool AllTargetValuesValid(bool aOnlyChecked) const;
    bool SensorOffsetTableCheckIsOk();
    void SaveCalibrationToDevice();
    // The table the 143 replies echoed against the copy taken before the save: the
    // same row numbers, and each row's offset in the tenths command 143 sent.
    bool VerifySavedCalibration() const;
    void SetPollingStatusLED(int32_t aPollingState);
    void StartSensorPolling();
    void StopSensorPolling();
    QString SelectSaveFileName();
    QString SelectOpenFileName();
    void SetAutoStepNextOn(bool aValue);
    void LoadCalSettings();
    void SaveCalSettings();
    void SaveRestoreBackupFile();
    void DeleteRestoreBackupFile();
    // The close query runs on every way out; a refused query keeps the window.
    void done(int r) override;
    bool FormCloseQuery();

protected:
    void InitCalWindow() override;
    void DoAfterDeviceChange() override;
    void DoBeforeNetworkChange() override;
    void DoAfterNetworkChange() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                 uint8_t akt_bacth_index) override;

private:
    void BuildPages();
    void PageShown(QWidget *Page);
    void StartBatch(TSystemStatus aStatus);
    void EditRow(TCalTableItem_V3 *Item, bool &ModifySuccess, uint8_t aMode);
    void UnbindNetwork();
    QWidget *Page() const;

    TSensorOffsetCalTableHolder *FAllDataStorageForVerify = nullptr;  // child
    TSensorOffsetCalTableHolder *FAllDataStorageForRestore = nullptr; // child
    QString FRestoreCalDataBackupFileName;
    TBaseTableEventLinks *FOffsetCalTableEventLinks = nullptr; // child
    QButtonGroup *FYesNoGroup = nullptr;                       // child
    QButtonGroup *FPollingGroup = nullptr;                     // child
    QColor FLedColour;
    bool FClosing = false;
};
