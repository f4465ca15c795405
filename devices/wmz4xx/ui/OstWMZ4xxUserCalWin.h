#pragma once

#include "OstUserCalWizard.h"
#include "WaitFormPlacement.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QPlainTextEdit;
class QPushButton;
class THART_OstWMZ4xx;
class TBaseHARTNetwork;
class THARTNetworkEventLinks;
class TMyBaseComboBox;
class TMySpinEdit;
class TRectangle;
class TStabilizingWaitForm;
class TTriangle;
class TOstWMZ4xxSubCommandEngineDataHoldersStorage;
class TValueListStatisticClass;
class TBPropHEventLink;

// "Verify...": what differed between the saved and the read-back calibration.
class TSubCmdEngineVerifyForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSubCmdEngineVerifyForm(QWidget *parent = nullptr);
    QPlainTextEdit *VerifyMemo() const { return FVerifyMemo; }

private:
    QPlainTextEdit *FVerifyMemo = nullptr; // child
};

// The calibration data of a WMZ4xx storage: K code (editable), K correction,
// PWM values and range. Filling clears the storage's modified flag.
class TDevCalDataFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDevCalDataFrame(QWidget *parent = nullptr);
    void SetDataHolderStorage(TOstWMZ4xxSubCommandEngineDataHoldersStorage *Value);
    void UpdateFieldsFromHolderStorage();
    bool EditEnabled() const { return FEditEnabled; }
    void SetEditEnabled(bool Value);

    TMyBaseComboBox *DevCalDataKCoefficientValueCB() const { return FKCodeCB; }
    QLabel *DevCalDataKCorrectiontValueLabel() const { return FKCorrection; }
    QLabel *PWM4mALabel() const { return FPWM4; }
    QLabel *PWM20mALabel() const { return FPWM20; }
    QLabel *LowerRangeLabel() const { return FLower; }
    QLabel *UpperRangeLabel() const { return FUpper; }

private:
    bool FEditEnabled = false;
    bool FFilling = false;
    QPointer<TOstWMZ4xxSubCommandEngineDataHoldersStorage> FDataHolderStorage;
    TMyBaseComboBox *FKCodeCB = nullptr;
    QLabel *FKCorrection = nullptr, *FPWM4 = nullptr, *FPWM20 = nullptr, *FLower = nullptr, *FUpper = nullptr;
};

// What a save writes: the identification data (page 0) and the calibration
// data (page 1). With editing on, each control writes its value back into the
// identification holder; the wizard shows it with editing off.
class TWMZ4xxSavingCalDataFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TWMZ4xxSavingCalDataFrame(QWidget *parent = nullptr);
    void SetDataHolderStorage(TOstWMZ4xxSubCommandEngineDataHoldersStorage *Value);
    void UpdateFieldsFromHolderStorage();
    bool EditEnabled() const { return FEditEnabled; }
    void SetEditEnabled(bool Value);
    void SetDevIDEditabled(bool Value);
    void SetActiveSCDPCPage(int Index);

    QTabWidget *SavingCalibrationDatasPageControl() const { return FPages; }
    TDevCalDataFrame *DevCalDataFrame() const { return FCalData; }
    QLineEdit *IdentNumberEdit() const { return FIdent; }
    QLineEdit *TagEdit() const { return FTag; }
    QLineEdit *DateEdit() const { return FDate; }

private:
    QList<QLineEdit *> Edits() const;
    bool FEditEnabled = false;
    bool FDevIDEditabled = false;
    bool FFilling = false;
    QPointer<TOstWMZ4xxSubCommandEngineDataHoldersStorage> FDataHolderStorage;
    QTabWidget *FPages = nullptr;
    TDevCalDataFrame *FCalData = nullptr;
    QLineEdit *FIdent = nullptr, *FFinal = nullptr, *FSerial = nullptr, *FPart = nullptr, *FPolling = nullptr,
              *FTag = nullptr, *FDescriptor = nullptr, *FDate = nullptr, *FMessage = nullptr;
};

// The live measurement of a calibration step: U and C against the target, the
// settling judgement on U and the deviation colouring, the trend marks and the
// polling LED of its own device.
class TWMZ4xxCalMeasFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TWMZ4xxCalMeasFrame(QWidget *parent = nullptr);
    ~TWMZ4xxCalMeasFrame() override;
    void SetDeviceHART(THART_OstWMZ4xx *Value);
    // Listens to the network's polling for its own device (null: stops listening).
    void SetDeviceHARTNetwork(TBaseHARTNetwork *Value);
    TBaseHARTNetwork *DeviceHARTNetwork() const { return FHartNetwork; }
    void SetTarget(double Value);
    void SetTargetTartomany(double Value) { FCelErtekTartomany = Value; }
    void SetValueTargetMegengedettElterese(double Value);
    void SetKorValueSzinezes(bool Value);
    void Init(bool KeepColour);
    void ClearScreenValues();
    // One sample (device thousandths): the variables holder's values, with the loop
    // current (mA) and the device's K x 1024 when known.
    void AddSample(double NotKorThousandths, double KorThousandths, double CurrentmA = -1, int KCorrection1024 = -1);
    void PollingErrorOfDevice() { FBeallasOkDBNum = 0; FBeallasRealyOkDBNum = 0; }
    // The polling state of its device: 1 yellow, 2 green, 3 and 12 lime, 5, 6 and 8 red, else off.
    void ShowPollingState(int32_t State);
    static QColor PollingLedColour(int32_t State);
    QColor PollingLedColourShown() const { return FLedColour; }
    int32_t GetSampleNum() const;
    // The statistic's trend window and ring, and the samples per settling judgement.
    void SetSampleNum(int32_t Value);

    bool IsBeallasOk() const { return FBeallasOkState; }
    bool IsBeallasReallyOk() const { return FBeallasOkState && FTargetSensorValueOk; }
    bool IsKorValueBeallasReallyOk() const;
    int32_t BeallasOkDBNum() const { return FBeallasOkDBNum; }
    int32_t BeallasRealyOkDBNum() const { return FBeallasRealyOkDBNum; }
    double LastNotKorValue() const { return FLastMNotKorValue; }
    double LastKorValue() const { return FLastMKorValue; }
    int32_t SampleNum() const { return FMintaAtlagSzam; }

    QLabel *NotKorValueLabel() const { return FNotKor; }
    QLabel *KorValueLabel() const { return FKor; }
    QLabel *TargetValueValueLabel() const { return FTarget; }
    QLabel *CurrentValueLabel() const { return FCurrent; }
    QLabel *DeviceKValueLabel() const { return FDeviceK; }
    TTriangle *UpTriangle() const { return FUp; }
    TTriangle *DownTriangle() const { return FDown; }
    TRectangle *SettledRectangle() const { return FSettledMark; }

private:
    void OnVariablesUpdated();
    QString Num(double v) const;
    int32_t OwnDeviceIndex() const;

    QPointer<THART_OstWMZ4xx> FDeviceHart;
    QPointer<TBaseHARTNetwork> FHartNetwork;
    THARTNetworkEventLinks *FHARTNetworkLink = nullptr; // child
    TValueListStatisticClass *FErtekStatisztika = nullptr; // child
    TBPropHEventLink *FVarsLink = nullptr;                 // child
    double FCelErtek = 0, FCelErtekTartomany = 5, FErtekTargetMegengedettElteres = 0;
    bool FBeallasOkState = false, FTargetSensorValueOk = false, FKorValueSzinezes = false;
    double FLastMNotKorValue = 0, FLastMKorValue = 0;
    int32_t FBeallasOkDBNum = 0, FBeallasRealyOkDBNum = 0;
    int32_t FMintaAtlagSzam = 10;
    QLabel *FTarget = nullptr, *FAllowed = nullptr, *FNotKor = nullptr, *FKor = nullptr, *FDeltaNotKor = nullptr,
           *FDeltaKor = nullptr, *FKorValue = nullptr, *FSettled = nullptr, *FCurrent = nullptr,
           *FDeviceK = nullptr, *FLed = nullptr;
    TTriangle *FUp = nullptr, *FDown = nullptr;
    TRectangle *FSettledMark = nullptr;
    QColor FLedColour;
};

// The one-point user calibration of the WMZ4xx conductivity transmitters: read,
// enter calibration mode, measure against the user's reference value, write the
// correction, prove it, save and verify.
class TOstWMZ4xxUserCalWin : public TOstUserCalWizard
{
    Q_OBJECT
public:
    static constexpr const char *SettingsSection = "WMZ400_Cal_Settings";

    TOstWMZ4xxUserCalWin(QObject *AOwner, TDev_HartGeneric *ADevice = nullptr, QWidget *parent = nullptr);
    ~TOstWMZ4xxUserCalWin() override;

    THART_OstWMZ4xx *Engine() const;
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *Storage() const;

    uint8_t CalDevState() const { return FCalDevState; }
    // Settling time in seconds and the retry message's time, shortened by tests.
    uint32_t FBeallasiIdo = 120;
    uint32_t FRetryMessageSeconds = 5;

    // Pages, in order.
    QWidget *CalibrationDataTabSheet = nullptr;
    QWidget *DeviceCalibrationAttentionTabSheet = nullptr;
    QWidget *CalStep1TabSheet = nullptr;
    QWidget *CalStep2TabSheet = nullptr;
    QWidget *CalStepEndSaveCalDataTabSheet = nullptr;
    QWidget *EndCalCompletedTabSheet = nullptr;
    QWidget *EndCalFailedTabSheet = nullptr;
    QWidget *SavedCalibrationDataTabSheet = nullptr;

    TMySpinEdit *CalStep1TargetVezetokepessegValueSP = nullptr;
    TMySpinEdit *CalStep1ToleranceValueSP = nullptr;
    TMyBaseComboBox *CalStep1TargetKCoefficientValueCB = nullptr;
    QPushButton *CalStep2StartMeresGomb = nullptr;
    QCheckBox *AutoStepNextOnCheckBox = nullptr;
    QCheckBox *SaveCalDataAutomaticCheckBox = nullptr;
    QCheckBox *SaveCalDataAutomaticCheckBox2 = nullptr;
    QCheckBox *AutoDampingCheckOnCheckBox = nullptr;
    QCheckBox *AutoDampingStopOnCheckBox = nullptr;
    QLabel *CalibrationStatusStatusLabel = nullptr;
    QLabel *FWVersionLabel = nullptr;
    QLabel *InfoLabel = nullptr;
    TDevCalDataFrame *SavedCalDataFrame = nullptr;
    QPushButton *SavedDataExitGomb = nullptr; // shown after a successful calibration
    TWMZ4xxSavingCalDataFrame *SavingCalDataFrame = nullptr;
    TWMZ4xxCalMeasFrame *CalMeasFrame = nullptr;
    TSubCmdEngineVerifyForm *VerifyForm() const { return FVerifyForm; }
    // The countdown shown while a supervised measurement runs; null otherwise.
    TStabilizingWaitForm *StabilizingForm() const { return FStabilizingForm; }

    // Handlers (public so tests and the buttons reach them alike).
    void YesGombClick();
    void NextGombClick();
    void BackGombClick();
    void ApplyGombClick();
    void CalStep2StartMeresGombClick();
    void ReadCalibrationData() override;
    // Reads the two switches from the settings file (when the section exists).
    void ReadSettings();
    void WriteSettings();
    void PageShown(QWidget *Page);

protected:
    void InitCalWindow() override;
    void DoAfterDeviceChange() override;
    void DoBeforeNetworkChange() override;
    void DoAfterNetworkChange() override;
    void DoDeviceChangedPrgWF(QObject *Sender, uint8_t ChangedDeviceIndex, TSystemStatus SystemState,
                              TRetryErrorMode &RetryReSendMode) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    void SetCalDevState(uint8_t Value);
    void RefreshInfoPage();
    void SaveCalData();
    bool StartMeasuring();
    void EvaluateMeasurement();
    void AskRetryAfterDeviation();
    void Step1Next();
    bool FormCloseQuery();
    void FreeStabilizingForm();
    // Leaves the network's polling as this wizard found it and unbinds the frame.
    void UnbindNetwork();
    // Enter in a Step 1 spin edit: Next, or the focus on it.
    void Step1EnterKey();

    uint8_t FCalDevState = 0;
    TOstWMZ4xxSubCommandEngineDataHoldersStorage *FAllDataStorageForVerify = nullptr; // child
    TSubCmdEngineVerifyForm *FVerifyForm = nullptr;                                    // child window
    bool FVerifyError = false;
    bool FShowVerifyForm = true;
    bool FBeallasFigyelesAktiv = false;
    TStabilizingWaitForm *FStabilizingForm = nullptr; // child window while supervised polling runs
    int FStabilizingFormFormPoz = fp_TopTop;
    bool FCalOn = false;
    bool FCalProgress = false;
    int32_t FReTryCalNumAuto = 0;
    int32_t FMaxReTryBeAllNum = 3;
    bool FReTryCalAutoOn = true;
    bool FKorValueSendOk = false;
    int32_t FPollingNoAnswerErrorDbNum = 0;
    bool FClosingAccepted = false;
};
