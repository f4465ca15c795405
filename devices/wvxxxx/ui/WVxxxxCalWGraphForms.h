#pragma once

#include "GenCalWinGraphForms.h"

#include <QString>
#include <cstdint>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QVBoxLayout;
class QPushButton;
class THARTNetworkEventLinks;
class TMyLabel;
class TStabilizingWaitForm;
class TValueListStatisticClass;

// The sensor calibration wizard of the WVxxxx analytical transmitters, on the graph
// calibration window. Pages: sensor information, "Attention" (entering calibration
// mode), the sensor-change question and the calibration page, which the members fill
// and follow with their measuring and finished pages.
//
// While calibrating, the damping parameter P20 is forced to 0 and written back on
// close. A point is measured by polling this one device without a measurement window:
// one cycle, or continuous polling limited to the settling time with a countdown,
// after which the statistic decides whether the reading has settled. A settled point
// is written by the maker engine's one-item write (command 151). Closing leaves the
// calibration or remote mode and restores the damping; the window stays open until
// that batch ends.
//
// The polling events come through a network event link the window owns, registered
// while its network handlers are installed.
class TWVxxxxCalWGraphForm : public TGenericCalWGraphForm
{
    Q_OBJECT
public:
    TWVxxxxCalWGraphForm(QObject *AOwner, TParameterHolder *aParameterHolder, QWidget *parent = nullptr);
    ~TWVxxxxCalWGraphForm() override;
    // Second construction step, once the member exists: its statistic settings.
    void AfterConstruction() { SetupStatistic(); }

    // --- the steps a member or the user starts ---
    // "Yes" on the attention page: password, damping to 0, calibration mode.
    void AttentionYesClick();
    // The store button: a single cycle (damping check off) or a settling supervision.
    void StartValueMeasurement(bool aDampingCheck);
    // Stops a running settling supervision (the damping check unticked).
    void StopSettlingSupervision() { FBeallasFigyelesAktiv = false; }
    void ShowCalibrationDataOnly();
    void ResetSensorLifetimeTimer();
    virtual void ReadSensorInfo();
    virtual void ReadCalTable();
    void UpdateCalTableItemFromDevice(uint8_t aIndex, bool aFull);
    void SetApplyButtonToApply();
    void SetApplyButtonToClose();
    void ShowRemoteCalModeState(bool aOn);
    void ShowCalibrationState(bool aOk);

    void done(int r) override;

    // --- state ---
    int32_t OldDampingValue() const { return FOldDampingValue; }
    bool FirstCalibrationModeOn() const { return FFirstCalibrationModeOn; }
    bool OnlySeeCalibrationData() const { return FOnlySeeCalibrationData; }
    uint8_t AktItemRDWRIndex() const { return FAktItemRDWRIndex; }
    void SetAktItemRDWRIndex(uint8_t Value) { FAktItemRDWRIndex = Value; }
    bool SettlingSupervisionActive() const { return FBeallasFigyelesAktiv; }
    // The settling time in seconds (30).
    int32_t SettlingTime() const { return FBeallasIdo; }
    void SetSettlingTime(int32_t aSeconds) { FBeallasIdo = aSeconds; }
    float AktTargetValue() const { return FAktTargetValue; }
    void SetAktTargetValue(float Value) { FAktTargetValue = Value; }
    bool TargetSensorValueOK() const { return FTargetSensorValueOK; }
    bool SettledState() const { return FBeallasOkState; }
    float TargetTolerance() const { return FValueTargetMegengedettElteres; }
    float SettlingBand() const { return FBeallasMegengedettElteres; }
    TValueListStatisticClass *Statistic() const { return FValueStatisztika; }
    TStabilizingWaitForm *StabilizingWaitForm() const { return FStabilizingWaitForm; }
    THARTNetworkEventLinks *PollingLinks() const { return FPollingLinks; }

    // --- controls ---
    QWidget *AttentionTabSheet = nullptr;
    QWidget *SensorCsereTabSheet = nullptr;
    QWidget *CalibrationTabSheet = nullptr;
    QLabel *CalibrationHeader = nullptr;
    QPushButton *AttentionYesGomb = nullptr;
    QPushButton *AttentionNoGomb = nullptr;
    QPushButton *SensorCsereYesGomb = nullptr;
    QPushButton *SensorCsereNoGomb = nullptr;
    QPushButton *RefreshSensorInfoGomb = nullptr;
    QPushButton *ShowCalibrationDataGomb = nullptr;
    QPushButton *ResetTimerGomb = nullptr;
    QLabel *CalibrationStatusText = nullptr;
    QGroupBox *CalibrationCounterGroup = nullptr;
    QGroupBox *AfterLastCalibrationGroup = nullptr;
    QGroupBox *AfterLastSensorChangeGroup = nullptr;
    // The layout of the sensor information groups, for a member's extra group.
    QLayout *SensorInfoLayout() const { return FSensorInfoLayout; }

    // The temperature unit as the wizard shows it: "°C" for code 32, "°F" for 33,
    // aOther (the device's text) for any other code.
    static QString TemperatureUnitText(uint8_t aCode, const QString &aOther);
    static QString AttentionText();
    static QString SensorChangeText();
    static QString DampingMigratedText(int32_t aSeconds);
    static QString DampingRestoredText(int32_t aSeconds);
    static QString NotStableText();
    static QString LineBusyText();
    static QString PollingRefusedText();
    static QString TargetDifferenceText(float aTolerance);

protected:
    // --- polling, through the window's event link ---
    virtual void DoPollingStart(QObject *Sender);
    virtual void DoPollingDeviceError(QObject *Sender);
    virtual void DoPollingNoMoreDeviceError(QObject *Sender) { (void)Sender; }
    virtual void DoPollingProgress(QObject *Sender, int32_t aPollingState);
    virtual void DoPollingMaxTimerProgress(QObject *Sender, uint32_t aRemaining, bool aElapsed);
    virtual void DoPollingDeviceEnd(QObject *Sender);
    void CloseStabilizingWaitForm();
    virtual void EvaluateMeasurement();
    virtual void SelectSensorInfoParameters();
    // The measured value of a polling step: unit text, polling state and value.
    virtual void ShowMeasuredValue(const QString &aUnit, int32_t aPollingState, float aValue) = 0;
    // The statistic's window, scale and ring size.
    virtual void SetupStatistic() = 0;

    // --- the graph window's hooks ---
    void InstallNetworkHandlers() override;
    void RemoveNetworkHandlers() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void ContinueAfterStatusRead() override;
    bool CheckCalDataSaved() override { return false; }
    bool CanCloseAfterRemoteExit() override;
    bool AskBeforeModifiedExit() override;
    bool IsCalibrationIncomplete() override;
    void DoRemoteModeEntered() override;

    // Page shows; the members add their own parts.
    virtual void AttentionTabSheetShow();
    virtual void SensorCsereTabSheetShow();
    virtual void CalibrationTabSheetShow();
    // Runs the engine's batch list under the state, the wait form titled. False when the
    // network refused it: nothing was sent and the user is told.
    bool RunBatch(TSystemStatus aState, const QString &aTitle = QString());
    // Tells the user, once the exchange has returned, that a start was refused.
    void ShowStartRefused(bool aPolling);
    // The write of the point at FAktItemRDWRIndex (command 151) under sys_stat_SendCalData.
    void WriteActualItem(bool aLearnForm);
    // The page shown now.
    QWidget *ActivePage() const;
    void SetActivePage(QWidget *aPage);
    // The value a parameter of the holder has as a whole number, -1 when missing.
    int32_t HolderWholeValue(int32_t aParam) const;

    int32_t FOldDampingValue = -1;
    bool FFirstCalibrationModeOn = false;
    bool FOnlySeeCalibrationData = false;
    uint8_t FAktItemRDWRIndex = 0;
    TValueListStatisticClass *FValueStatisztika = nullptr; // child
    TStabilizingWaitForm *FStabilizingWaitForm = nullptr;  // child window, made on first use
    bool FBeallasFigyelesAktiv = false;
    int32_t FBeallasIdo = 30;
    float FAktTargetValue = 0;
    bool FTargetSensorValueOK = false;
    bool FBeallasOkState = false;
    bool FOneCycleModeAktiv = false;
    bool FOneCycleStoreModeAktiv = false;
    float FValueTargetMegengedettElteres = 0.5f;
    float FBeallasMegengedettElteres = 0.3f;
    QString FSensorCalibStep02Str;

private:
    void BuildPages();
    void BindPollingEvents();
    void UnbindPollingEvents();
    void SensorCsereChoice(bool aYes);
    // What a close runs before the window goes: leaving the mode, restoring the
    // damping. True when the window stays open: the batch started (the window goes at
    // its end), or it was refused (the user closes again).
    bool StartExitBatch();

    THARTNetworkEventLinks *FPollingLinks = nullptr; // child
    QList<TMyLabel *> FSensorInfoLabels;
    QLayout *FSensorInfoLayout = nullptr;
    // The exit batch of a close ran: the next close goes at once.
    bool FExitBatchDone = false;
};
