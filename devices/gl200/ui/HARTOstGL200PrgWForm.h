#pragma once

#include "BatchErrorQuestion.h"
#include "GL200Windows.h"
#include "HARTGenericProfilePrgWForm.h"
#include "ParameterBatchOutcome.h"
#include "StringHolder.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class THART_OstGL200;
class TMyBaseComboBox;
class TMySpinEdit;
class TOscilloscopeForm;
class TTimerProgressForm;
class TApplication_Frame_GL200;
class TDevIDAndInfo_Frame;
class TDeviceInfoBox;
class TMeasureConfigFrame_GL200;
class TMeasureOptimalizeFrame_GL200;
class TOutputsFrame_GL200;
class TVMTList_Frame_GL200;
class TParameterItem;

// The programming window of the GL200 on the profile window: the "Application",
// "Measurement configuration", "Outputs", "Measurement optimalization" and
// "Linearization curve" pages over the five GL200 frames, filled from the parameter
// image the start-info batch reads at show. An edit sets the parameter (at its digit),
// marks it for the upload and the window's settings as changed.
// The "Special" page holds the write protection, the identification numbers, the probe
// length search, the resets and the service settings. The upload checks the volume
// table against the output mode before it writes; a first read that fails closes the
// window with modal result 2.
// Create it with THARTGenericPrgWForm::Create<THARTOstGL200PrgWForm>(engine, parameters, index).
class THARTOstGL200PrgWForm : public THARTGenericProfilePrgWForm, public IGL200ProgWindowUpdates
{
    Q_OBJECT
public:
    THART_OstGL200 *GL200Engine() const;

    // The string tables handed to the frames.
    const TMultiStrings &MERAndME() const { return FMERAndME; }
    const TMultiStrings &MeasureModAndME() const { return FMeasureModAndME; }
    TStringHolder *OperatingMode() const { return FOperatingMode; }

    TDevIDAndInfo_Frame *DevIDAndInfo_Frm() const { return FDevIDAndInfoFrm; }
    TDeviceInfoBox *DeviceInfoBox() const { return FDeviceInfoBox; }
    TApplication_Frame_GL200 *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrame_GL200 *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrame_GL200 *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame_GL200 *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    TVMTList_Frame_GL200 *VMT_Frm() const { return FVMTFrm; }
    QWidget *LinearizaciosVMTTabSheet() const { return FVMTPage; }

    QWidget *SpecialTabSheet() const { return FSpecialPage; }
    QLabel *UserSecurityPasswordStatusLabel() const { return FPasswordStatusLabel; }
    QPushButton *ClearUserPasswordGomb() const { return FClearPasswordGomb; }
    QPushButton *SetUserPasswordGomb() const { return FSetPasswordGomb; }
    QLineEdit *VersionNumber_Edit() const { return FVersionEdit; }
    QLineEdit *SerialNumber_Edit() const { return FSerialEdit; }
    QLineEdit *NomenclatureNumber_Edit() const { return FNomenclatureEdit; }
    QLineEdit *CheckSum_Edit() const { return FCheckSumEdit; }
    TMyBaseComboBox *ProbeType_ComboBox() const { return FProbeTypeCombo; }
    TMySpinEdit *ProbeLengthAutoCalc_SpinEdit() const { return FProbeLengthEdit; }
    QPushButton *SearchProbeLengthAutoGomb() const { return FSearchProbeGomb; }
    QPushButton *AutoProbeLengthSaveGomb() const { return FProbeSaveGomb; }
    QCheckBox *ResetUserParametersCB() const { return FResetUserCB; }
    QCheckBox *ResetFactoryParametersCB() const { return FResetFactoryCB; }
    QPushButton *ResetSelectedGomb() const { return FResetGomb; }
    QCheckBox *AutoRefreshSettingsAtResetParametersCB() const { return FAutoRefreshCB; }
    QGroupBox *ServiceSettingsGroup() const { return FServiceGroup; }
    QPushButton *ModifyServiceSettingsGomb() const { return FServiceGomb; }
    QPushButton *OscilloscopeGomb() const { return FOscilloscopeGomb; }
    TOscilloscopeForm *OscilloscopeDiagram() const { return FOscilloscopeDiagram; }
    TTimerProgressForm *ProbeSearchForm() const { return FProbeSearchForm; }
    // The probe search's wait in seconds (30; tests shorten it).
    void SetProbeSearchSeconds(uint16_t aSeconds) { FProbeSearchSeconds = aSeconds; }
    // The service settings window (filled by the GL200 service window): shown modally
    // for the programming window, true when it changed settings. Unset, "Modify Service
    // Settings" stays disabled.
    using TServiceSettingsWindow = std::function<bool(THARTOstGL200PrgWForm *aOwner)>;
    static TServiceSettingsWindow &ServiceSettingsWindow();

    // Also true while any parameter carries its selection mark.
    bool IsAnyDevSettingsGroupChanged() const override;
    bool PrepareUploadChangedSettingsBatch() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoDeviceErrorPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                            TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                             TSystemStatus SystemStatus) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index) override;
    void DoOneDeviceCMDError(QObject *Sender, const QString &ErrorMsg, uint8_t ErrorDevIndex,
                             TRetryErrorMode &RetryReSendMode) override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateDeviceAllFields() override;
    void UpdateAddressingFields() override;
    void UpdateTagAndDateFields() override;
    void UpdateMessageFields() override;

    // --- the user's commands (buttons and frame events; tests call them) ---
    void VMTGetClick(bool aOnlySelected);
    void VMTSendClick(bool aOnlySelected);
    void VMTDelAllClick(bool &aDelEnabled);
    void ClearUserPasswordClick();
    void SetUserPasswordClick();
    void SearchProbeLengthClick();
    void SaveProbeLengthClick();
    void ResetSelectedParametersClick();
    void ModifyServiceSettingsClick();
    void OscilloscopeClick();
    // The unlock check before table, probe and oscilloscope actions: true on an
    // unprotected device; a protected one is offered the unlock and fails.
    bool UnlockCheck();

    static QString FillTableQuestionText();
    static QString UnlockQuestionText();
    static QString SilentDeviceText();
    // How a failed command is asked about: Retry clears the line's resend count outside
    // the "next" mode, and an ending error asks too.
    static TBatchErrorTexts BatchErrorTexts();

    // --- the controller's reply refreshes ---
    void UpdateOutputinfoCMD015() override;
    void UpdateCustomerParamters() override;
    void UpdateCustomerParamtersPairs(uint8_t aIndex) override;
    void UpdateIdentificationFields(uint8_t aTransNum) override;
    void UpdateNonFloatServiceItemsFields() override;
    void UpdateDynamicMagnitudesGainsFields() override;

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstGL200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void StartFirstReadAtFormShow() override;
    void MarkDevSettingsChanged() override;
    void UpdateProfileFields() override;
    void SaveDevSettingsToFile() override;
    void LoadDevSettingsFromFile() override;
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void RefreshClick() override;
    bool CloseQuery() override;
    // The basic/advanced switch fills the other pages without counting as an edit.
    void DoProfileSwitch(bool aToBasic) override;

private:
    void BuildGL200Pages();
    void BuildSpecialPage();
    // Says for every control of the pages which parameter it shows (or that it shows none).
    void BindShownParameters();
    void BindFrames();
    void BindVMTFrame();
    void ShowPage(QWidget *aPage);
    TParameterItem *Item(int aP) const;
    // P99: the volume table was changed here.
    bool VMTChanged() const;
    void MarkVMTChanged();
    void AcceptVMTChanged();
    bool VolumeOutputMode() const;
    // The frame's check with its message; false when the table may not go.
    bool CheckVMTWithMessage();
    void VMTEdited();
    void OutputModeChanged(int32_t aMode);
    void CalcSystemChanged();
    void LengthUnitChanged(const QString &aUnit);
    void InputDistanceSearch();
    // A distance typed, or the one the device took with its last search: "Search" may send it.
    void InputDistanceGiven();
    void ThresholdSave(int32_t &aRequest);
    bool WriteThresholdPair(int32_t &aRequest);
    void OperatingModeModifyClick();
    void RunPasswordBatch(const QString &aPassword);
    void ShowWriteProtection();
    void StartAllSettingsRead();
    void StartProbeSearchCountdown();
    void ProbeSearchTimeout();
    void AllValuesAccepted();
    // A failed or cancelled first read: the warning, then (with t_dwnl_exit_when_not_succesfull)
    // the window closes with modal result 2, or aOtherwise is told.
    void FirstReadFailed(const QString &aOtherwise);
    // A Send that ended early (an error, a cancel): what the device acknowledged is
    // accepted, the rest stays marked; said once, unless an error report or the lost
    // port's box has told it.
    void SendEndedEarly();
    void OscilloscopeRefresh(uint8_t aAskedGain);
    void OscilloscopeThreshold(int &aRequest);
    // A frame's edit: the value at its digit, the upload mark, the changed state.
    void ParamEdited(uint8_t aP, uint16_t aDigit, float aValue);
    void SetParam(int aP, float aValue, uint16_t aDigit = 0);
    float PValue(int aP) const;
    int PInt(int aP) const;
    void Apply20mALimit();
    // The levels a table point may hold: 0 up to the tank height.
    void ApplyVMTPointLimits();

    bool FFirstSettingsDownload = false; // the start-info batch at show runs
    bool FChangeEventsDisabled = false;
    bool FVMTEmptiedByFileLoad = false;
    bool FThresholdWriteFromOscilloscope = false;
    bool FResetInProgress = false;
    // This window has had the device's dynamic magnitudes (command 148): the stored ones
    // are a measurement of an earlier time.
    bool FDynamicMagnitudesRead = false;
    // What the device acknowledged of the Send that runs, and whether an error report
    // has already said what the Send left out.
    TParameterBatchOutcome FSendOutcome;
    bool FSendEndTold = false;
    bool FClosingAfterFailedRead = false;
    uint16_t FProbeSearchSeconds = 30;
    QWidget *FSpecialPage = nullptr;
    QLabel *FPasswordStatusLabel = nullptr;
    QPushButton *FClearPasswordGomb = nullptr;
    QPushButton *FSetPasswordGomb = nullptr;
    QLineEdit *FVersionEdit = nullptr;
    QLineEdit *FSerialEdit = nullptr;
    QLineEdit *FNomenclatureEdit = nullptr;
    QLineEdit *FCheckSumEdit = nullptr;
    TMyBaseComboBox *FProbeTypeCombo = nullptr;
    TMySpinEdit *FProbeLengthEdit = nullptr;
    QPushButton *FSearchProbeGomb = nullptr;
    QPushButton *FProbeSaveGomb = nullptr;
    QCheckBox *FResetUserCB = nullptr;
    QCheckBox *FResetFactoryCB = nullptr;
    QPushButton *FResetGomb = nullptr;
    QCheckBox *FAutoRefreshCB = nullptr;
    QGroupBox *FServiceGroup = nullptr;
    QPushButton *FServiceGomb = nullptr;
    QPushButton *FOscilloscopeGomb = nullptr;
    TOscilloscopeForm *FOscilloscopeDiagram = nullptr; // child, made on first use
    TTimerProgressForm *FProbeSearchForm = nullptr;     // child while the search waits
    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    TStringHolder *FOperatingMode = nullptr; // child

    TDevIDAndInfo_Frame *FDevIDAndInfoFrm = nullptr;
    TDeviceInfoBox *FDeviceInfoBox = nullptr;
    TApplication_Frame_GL200 *FApplicationFrm = nullptr;
    TMeasureConfigFrame_GL200 *FMeasureConfigFrm = nullptr;
    TOutputsFrame_GL200 *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame_GL200 *FMeasureOptimalizeFrm = nullptr;
    TVMTList_Frame_GL200 *FVMTFrm = nullptr;
    QWidget *FVMTPage = nullptr;
};
