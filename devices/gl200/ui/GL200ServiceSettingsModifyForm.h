#pragma once

#include "BaseCalWinForms.h"
#include "GL200ConfigurationFile.h"
#include "GL200DistanceCalibration.h"
#include "GL200ServiceSettings.h"

#include <QPointer>
#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TCurrentOutTesztSettingsWButtonsFrame;
class TGL200CalMeasValuesFormForGL200SSModifyFrom;
class TOscilloscopeForm;
class TOstGL200DeviceStatusANDErrorForm;
class TOstHARTValueConverter;
class TStabilizingWaitForm;
class TVMTList_Frame;
class THART_OstGL200;
class TMyComboBox;
class TMyEdit;
class TMyLabel;
class TMySpinEditJedi;
class TParameterHolder;
class TParameterHolderEventLinks;
class TParameterItems;

enum TDistCalUnit : uint8_t { tdCalUnit_mm = 0, tdCalUnitInch = 1 };
enum TDistCalSelectedPoint : uint8_t { tdCalPoint_NoneNotDef = 0, tdCalPoint_Min = 1, tdCalPoint_Middle = 2, tdCalPoint_Max = 3 };

// The service engineer's window for one GL200, opened modally from the programming
// window at the service level: maintenance readings, resets, the factory parameters,
// the user data, the status histories, write protection and master reset, the
// current-output test, the distance calibration and the whole parameter set with its
// files (.par through the GL200 parameter editor, .krf imported). Reads and writes
// mark groups of parameters in the engine's image and run one batch each; the base
// borrows the network's handlers and gives them back when the window goes.
//
// Create it with NewObject<TGL200ServiceSettingsModifyForm>(owner, device, parent).
class TGL200ServiceSettingsModifyForm : public TBaseCalWin
{
    Q_OBJECT
public:
    explicit TGL200ServiceSettingsModifyForm(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr,
                                             QWidget *parent = nullptr);
    ~TGL200ServiceSettingsModifyForm() override;

    // A reset succeeded, or the image differs from what the first read found.
    bool AnySettingsChanged() const;
    // The window over a programming window, for the device at aDevIndex of the network,
    // shown modally at the service level; true when it changed the device's settings.
    static bool ShowModalOver(QWidget *aProgWindow, TBaseHARTNetwork *aNetwork, uint8_t aDevIndex);

    // --- operations (the buttons call them) ---
    void RefreshAll();
    void ApplyAll();
    void RefreshGroup(gl200::TServiceGroup aGroup);
    void ApplyGroup(gl200::TServiceGroup aGroup);
    void RefreshDownloadUpload();
    void ApplyDownloadUpload();
    void LoadFromFileClick();
    void SaveToFileClick();
    // The .krf import into the engine's image and volume table (false: nothing changed);
    // ImportReport() then tells why, or which entries took their defaults.
    bool ImportConfigurationFile(const QString &aFileName);
    const gl200::TConfigurationImportReport &ImportReport() const { return FImportReport; }
    void CalculateDistanceCalibrationClick();
    void SetCalibrationDefaultsClick();
    void ApplyCalibrationPage();
    void SetDistCalUnit(TDistCalUnit aUnit);
    void SetNomenclatureNumber(const QString &aText);
    // "Get min.", "Get mid.", "Get max.": the device readiness, the real-distance checks,
    // then the point's measurement under the settling watch.
    void GetDistCalPointClick(TDistCalSelectedPoint aPoint);
    // The measuring test: "Polling On" shows the measured-values window with live values.
    void MeasuringTestPollingOn();
    void StopPolling(bool aImmediately);
    void ShowMeasValues();
    void ShowOscilloDiagram();
    void ShowMarkersDiagram();
    // The settling time limit in seconds (45; tests shorten it).
    void SetSettlingTime(int aSeconds) { FBeallasiIdo = aSeconds; }

    // --- parts, for the tests ---
    QTabWidget *ServiceSettingsPageControl() const { return FPages; }
    QTabWidget *DownloadUploadPageControl() const { return FDownloadPages; }
    QPushButton *ApplyGomb() const { return FApplyGomb; }
    QPushButton *DownloadApplyGomb() const { return FDownloadApplyGomb; }
    QPushButton *RefreshGomb() const { return FRefreshGomb; }
    QLabel *WriteProtectionStatusLabel() const { return FWriteProtectStatus; }
    QPushButton *SetWriteProtectGomb() const { return FSetWriteProtectGomb; }
    QPushButton *ClearWriteProtectGomb() const { return FClearWriteProtectGomb; }
    QTableWidget *StatusHistoryList() const { return FStatusHistoryList; }
    QTableWidget *MeasureStatusHistoryList() const { return FMeasureStatusHistoryList; }
    QCheckBox *StatusHistoryAutoRefresh() const { return FStatusHistoryAuto; }
    QCheckBox *MeasureStatusHistoryAutoRefresh() const { return FMeasureStatusHistoryAuto; }
    TMyComboBox *VolumeUnitCombo() const { return FVolumeUnitCombo; }
    TMyComboBox *LengthUnitCombo() const { return FLengthUnitCombo; }
    QDoubleSpinBox *DistCalMeasuredEdit(int aPoint) const { return FDistCalMeasured[aPoint]; }
    QDoubleSpinBox *DistCalTargetEdit(int aPoint) const { return FDistCalTarget[aPoint]; }
    QRadioButton *DistCalPointsRadio(int aIndex) const { return FDistCalPoints[aIndex]; }
    QCheckBox *AutoSendCalculated() const { return FAutoSendCalculated; }
    QCheckBox *AutoSendDefaults() const { return FAutoSendDefaults; }
    QCheckBox *ChangeDeviceUnits() const { return FChangeUnits; }
    QCheckBox *ChangeDeviceDate() const { return FChangeDate; }
    TCurrentOutTesztSettingsWButtonsFrame *CurrentTestFrame() const { return FCurrentFrame; }
    bool LoopCurrentForcedModeOn() const { return FLoopCurrentForcedModeOn; }
    bool CalculatedValuesWaiting() const { return FCalCalcValuesCalculatedButNotDownloaded; }
    QString DistUnit() const { return FDistUnit; }
    void FillStatusHistoryLists();
    // Every group of the device's status window open, through its "Collapse all" box.
    static void OpenAllStatusGroups(TOstGL200DeviceStatusANDErrorForm *aStatus);
    TGL200CalMeasValuesFormForGL200SSModifyFrom *MeasValuesForm() const { return FMeasValuesForm.get(); }
    TStabilizingWaitForm *StabilizingForm() const { return FStabilizingForm; }
    TOscilloscopeForm *OscilloForm() const { return FOscilloForm; }
    TDistCalSelectedPoint DistCalSelectedPoint() const { return FDistCalSelectedPoint; }
    QPushButton *DistCalGetGomb(int aPoint) const { return FDistCalGet[aPoint]; }
    QRadioButton *PollingOnRadio() const { return FPollingOn; }
    QRadioButton *PollingOffRadio() const { return FPollingOff; }
    TVMTList_Frame *VMTListFrame() const { return FVMTListFrame; }
    bool SettingsChangeEnabled() const { return FEnabledSettingsChange; }

protected:
    void DoFirstShowWindow() override;
    void DoBeforeDeviceChange() override;
    void DoAfterDeviceChange() override;
    void DoBeforeNetworkChange() override;
    void DoAfterNetworkChange() override;
    void InitCalWindow() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                                 uint8_t akt_bacth_index) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    QWidget *BuildMaintenancePage();
    QWidget *BuildDefaultsPage();
    QWidget *BuildOperationPage();
    QWidget *BuildCalibrationPage();
    QWidget *BuildUserDataPage();
    QWidget *BuildHistoryPage();
    QWidget *BuildOtherPage();
    QWidget *BuildCurrentTestPage();
    QWidget *BuildMeasureTestPage();
    QWidget *BuildDownloadUploadPage();

    THART_OstGL200 *Engine() const;
    TParameterHolder *Image() const;
    TParameterItems *Items() const;
    TParameterItem *Item(int aP) const;
    uint8_t DevIndex() const;
    bool NetworkIdle() const;
    // Starts the engine's batch list as one single batch.
    bool StartBatch(TSystemStatus aState);
    void SendOneCommand();
    // Warns and answers true when the device refuses writes.
    bool RefusedForWriteProtection();
    void UpdateApplyButton();
    bool PageGroupChanged(gl200::TServiceGroup aGroup) const;
    bool DownloadPageChanged() const;
    void VolumeTableEdited();
    // The page's "Refresh" and "Apply" of one group.
    QHBoxLayout *PageButtons(QWidget *aPage, gl200::TServiceGroup aGroup);
    void AllValuesAccepted();
    void MarkedValuesAccepted();
    void FirstReadFailed();
    void ShowWriteProtection();
    void FillIdentificationFields();
    void TakeIdentificationFields();
    void LengthUnitChanged();
    void PageChanged(int aIndex);
    void CurrentChanged(float aValue);
    void ExitFixedCurrent();
    void ShowDeviceStatusWindow();
    void ResetParameters(uint8_t aKind);
    void SetWriteProtectClick();
    void ClearWriteProtectClick();
    void MasterResetClick();
    void HistoryRefresh(bool aMeasureStates);
    QList<gl200::TDistCalPoint> DistCalPoints() const;
    float P80Code() const;
    // Enter moves from edit to edit in the calibration order; false for other keys.
    bool MoveDistCalFocus(QWidget *aFrom);
    bool DeviceReadyForCalMeasuring();
    bool RealDistancesValid(TDistCalSelectedPoint aPoint);
    void StartPointMeasurement(TDistCalSelectedPoint aPoint);
    void PrepareMeasValuesForm(bool aCalibration);
    // The network's polling and state events to this window, or cleared.
    void BindNetworkEvents(bool aOn);
    void PollingStarted();
    void PollingEnded();
    void PollingTimeLimitProgress(uint32_t aSecondsLeft, bool aFinished);
    void SettledAttention();
    void EvaluatePointMeasurement();
    void AbortPointMeasurement();
    void StabilizingAbortClick();
    void FreeStabilizingForm();
    void OscilloscopeRefresh(uint8_t aAskedGain);
    void OscilloscopeThreshold(int &aRequest);

    QTabWidget *FPages = nullptr;
    QTabWidget *FDownloadPages = nullptr;
    QPushButton *FApplyGomb = nullptr;
    QPushButton *FDownloadApplyGomb = nullptr;
    // The pages' own "Apply" buttons with the group each writes.
    struct TPageApply
    {
        QPushButton *Button;
        gl200::TServiceGroup Group;
    };
    std::vector<TPageApply> FPageApplyGombs;
    QPushButton *FRefreshGomb = nullptr;
    QLabel *FWriteProtectStatus = nullptr;
    QPushButton *FSetWriteProtectGomb = nullptr;
    QPushButton *FClearWriteProtectGomb = nullptr;
    QTableWidget *FStatusHistoryList = nullptr;
    QTableWidget *FMeasureStatusHistoryList = nullptr;
    QCheckBox *FStatusHistoryAuto = nullptr;
    QCheckBox *FMeasureStatusHistoryAuto = nullptr;
    TMyComboBox *FLengthUnitCombo = nullptr;
    TMyComboBox *FVolumeUnitCombo = nullptr;
    TMyEdit *FOptionalUnitEdit = nullptr;
    QLineEdit *FNomenclatureEdit = nullptr;
    QLineEdit *FTagEdit = nullptr;
    QLineEdit *FDescriptorEdit = nullptr;
    QLineEdit *FMessageEdit = nullptr;
    QDateEdit *FDateEdit = nullptr;
    QDoubleSpinBox *FDistCalMeasured[3] = {};
    QPushButton *FDistCalGet[3] = {};
    QLabel *FDistCalMiddleLabels[2] = {};
    TVMTList_Frame *FVMTListFrame = nullptr;
    QRadioButton *FPollingOn = nullptr;
    QRadioButton *FPollingOff = nullptr;
    QDoubleSpinBox *FDistCalTarget[3] = {};
    QLabel *FDistCalUnitLabels[6] = {};
    QRadioButton *FDistCalUnits[2] = {};
    QRadioButton *FDistCalPoints[2] = {};
    QCheckBox *FAutoSendCalculated = nullptr;
    QCheckBox *FAutoSendDefaults = nullptr;
    QCheckBox *FChangeUnits = nullptr;
    QCheckBox *FChangeDate = nullptr;
    TCurrentOutTesztSettingsWButtonsFrame *FCurrentFrame = nullptr;
    QList<QWidget *> FBoundControls; // every parameter-bound control of the window
    QList<QLabel *> FUnitLabels;     // the labels that show the length unit

    std::unique_ptr<TParameterHolder> FParamHolderForParamValueChanged; // the snapshot
    TParameterHolderEventLinks *FParameterHolderEventLink = nullptr;    // child
    bool FSystemInitProgress = false;
    bool FReadFirst = false;
    bool FExitOnNotSuccessFirstRead = false;
    bool FFirstReadNotSuccessExitProgress = false;
    bool FVoltInitParam = false;
    bool FAllSettingsRW = false;
    bool FVMTTableRW = false; // the running batch reads or writes the volume table
    bool FVMTEdited = false;  // the volume table was edited or loaded since it was read or written
    bool FCalCalcLefutott = false;
    bool FCalCalcValuesCalculatedButNotDownloaded = false;
    bool FChangeDeviceUnitsProgress = false;
    bool FChangeDevSettingsToCalMeresProgress = false;
    bool FLoopCurrentForcedModeOn = false;
    bool FIShowDevStatusWin = false;
    bool FIShowDevMarkersWin = false;
    bool FClosingConfirmed = false;
    bool FEnabledSettingsChange = true;
    bool FBeallasFigyelesAktiv = false;         // a settling watch (polling with a time limit) runs
    bool FDistTestMeresOn = false;              // measuring test requested
    bool FDistTestMeresProgress = false;        // measuring test running
    bool FAutoStopCalMeresWhenBeallasOk = true; // a point measurement stops when the value settles
    bool FDistCalOn = false;                    // point measurement requested
    bool FDistCalProgress = false;              // point measurement running
    bool FOsciloFormThresholModifyVolt = false; // a threshold write from the oscilloscope is in flight
    TDistCalSelectedPoint FDistCalSelectedPoint = tdCalPoint_NoneNotDef;
    int FBeallasiIdo = 45;
    std::unique_ptr<TGL200CalMeasValuesFormForGL200SSModifyFrom> FMeasValuesForm;
    TStabilizingWaitForm *FStabilizingForm = nullptr; // child window while a settling watch runs
    TOscilloscopeForm *FOscilloForm = nullptr;        // child window, made on first use
    TOstHARTValueConverter *FValueConverter = nullptr; // child
    TDistCalUnit FUsedDistCalUnit = tdCalUnit_mm;
    uint8_t FUsedDistCalUnitCode = 49;
    uint8_t FUsedVolCalUnitCode = 43;
    gl200::TConfigurationImportReport FImportReport;
    QString FDistUnit = QStringLiteral("mm");
    int FLastPage = 0;
};
