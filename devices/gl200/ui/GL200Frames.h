#pragma once

#include "BaseFrames.h"
#include "VMTFrame.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QAction;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The GL200's parameter pages. Every setter the window uses shows a value with the
// page's change events held back; each edit of the user goes out through the base
// page's change event as (parameter, digit, value).

// The "Application" page: calculation system (P00), length unit (P01), volume unit
// (P02), the optional unit's name and factor (P03, P04; only for the optional unit
// system) and the operating mode (P43), which only a service password unlocks.
class TApplication_Frame_GL200 : public TApplication_Frame
{
    Q_OBJECT
public:
    static constexpr int32_t OptionalUnitSystem = 2;
    static constexpr int32_t FirstVolumeMode = 3;

    explicit TApplication_Frame_GL200(QWidget *parent = nullptr);

    void SetCalculationSystem_ItemIndex(int32_t Value) override;
    void SetOptionalUnitName(const QString &aName);
    QString GetOptionalUnitName() const;
    void SetOptionalUnitFactor(float aFactor);
    float GetOptionalUnitFactor() const;
    int32_t GetMeasureModeIndex() const { return FMeasureModeIndex; }
    // A volume list needs a volume mode: below 3 the index is raised to 3.
    void SetMeasureModeIndex(int32_t aIndex);
    int32_t GetVolumeUnitIndex() const { return FVolumeUnitIndex; }
    // Selects the volume unit (-1 keeps the selection; a unit no line has is shown as it
    // is, marked) and raises OnVolUnitChange.
    void SetVolumeUnitIndex(int32_t aIndex);
    // Only selects.
    void SetVolUnitIndex(int32_t aIndex);
    // The modes with their volume units per system (not owned): item 0 the modes, then
    // the units of mode m in system s at 1 + s * modes + m.
    void SetVolumeUnitsItemsAndMeasureModeTable(const TMultiStrings *aTable);

    std::function<void(QObject *)> OnMukodesiModGomb;
    std::function<void(QObject *, const QString &aUnit, int32_t aIndex)> OnVolUnitChange;

    TMyBaseComboBox *VolumeUnit_ComboBox() const { return FVolumeUnit; }
    QGroupBox *OptionalUnit_GroupBox() const { return FOptionalGroup; }
    QLineEdit *OptionalUnitName_Edit() const { return FOptionalName; }
    TMySpinEdit *OptionalUnitFactor_SpinEdit() const { return FOptionalFactor; }
    QPushButton *OperatingModeModify_Button() const { return FModify; }

    // The user's choices.
    void CalculationSystemChange();
    void LengthUnitChange();
    void VolumeUnitChange();
    void OperatingModeChange();
    void OptionalUnitNameChange();
    void OptionalUnitFactorChange();

private:
    void RefillVolumeList();
    void ApplyOptionalUnitEnabled(bool aFocus);

    int32_t FMeasureModeIndex = FirstVolumeMode;
    int32_t FVolumeUnitIndex = -1;
    const TMultiStrings *FMeasureModAndME = nullptr;
    TMyBaseComboBox *FVolumeUnit;
    QGroupBox *FOptionalGroup;
    QLineEdit *FOptionalName;
    TMySpinEdit *FOptionalFactor;
    QPushButton *FModify;
};

// The "Outputs" page: current generator mode (P11), the displayed volume unit (P02),
// the 4 mA and 20 mA assignments (P16, P17, each limiting the other), the error
// indication (P12) and its delay (P13, only with "22mA").
class TOutputsFrame_GL200 : public TOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_GL200(QWidget *parent = nullptr);

    int32_t GetMeresModNum() const { return FMeresModNum; }
    void SetMeresModNum(int32_t aCount) { FMeresModNum = aCount; }
    // The modes with their units per system (not owned), as the application page's.
    void SetMeresiModAndMeasureUnitItemsTable(const TMultiStrings *aTable);
    int32_t GetCurrentGeneratorMode_ItemIndex() const;
    void SetCurrentGeneratorMode_ItemIndex(int32_t aMode);
    int32_t GetErrorDelay_ItemIndex() const;
    void SetErrorDelay_ItemIndex(int32_t aIndex);
    int32_t GetVolumeUnit_ItemIndex() const;
    void SetVolumeUnitIndex(int32_t aIndex);
    void SetVolumeUnit_ItemIndex(int32_t aIndex) { SetVolumeUnitIndex(aIndex); }
    QString GetMertekegyseg() const override;

    std::function<void(QObject *, int32_t aMode)> OnCurrentGenMode;
    std::function<void(QObject *, const QString &aUnit, int32_t aIndex)> OnTerfogatUnitChange;

    TMyBaseComboBox *CurrentGeneratorMode_ComboBox() const { return FMode; }
    TMyBaseComboBox *VolumeUnit_ComboBox() const { return FVolumeUnit; }
    TMySpinEdit *OutputValueFor4mA_SpinEdit() const { return F4mA; }
    TMySpinEdit *OutputValueFor20mA_SpinEdit() const { return F20mA; }
    TMyBaseComboBox *ErrorIndication_ComboBox() const { return FErrorIndication; }
    TMyBaseComboBox *ErrorDelay_ComboBox() const { return FErrorDelay; }
    QLabel *Unit4mALabel() const { return FUnit4mA; }

    void CurrentGeneratorModeChange();
    void VolumeUnitChange();
    void OutputValueFor4mAChange();
    void OutputValueFor20mAChange();
    void ErrorIndicationChange();
    void ErrorDelayChange();

protected:
    void ApplyCalcSystemType(int32_t Value) override;
    void ApplyMertekegyseg(const QString &Value) override;
    void ApplyOutputValueFor4mA(float Value) override;
    void ApplyOutputMaxValueFor4mA(float Value) override;
    void ApplyOutputValueFor20mA(float Value) override;
    void ApplyOutputMAxValueFor20mA(float Value) override;
    void ApplyErrorIndication_ItemIndex(int32_t Value) override;

private:
    void RefreshForMode(int32_t aMode);
    void RefreshUnitLabels();
    void ApplyErrorDelayEnabled();
    int32_t Mode() const;

    int32_t FMeresModNum = -1;
    const TMultiStrings *FTable = nullptr;
    TMyBaseComboBox *FMode;
    TMyBaseComboBox *FVolumeUnit;
    TMySpinEdit *F4mA;
    TMySpinEdit *F20mA;
    QLabel *FUnit4mA;
    QLabel *FUnit20mA;
    TMyBaseComboBox *FErrorIndication;
    TMyBaseComboBox *FErrorDelay;
};

// The threshold of the echo (P09 amplitude, P10 distance) with the pulse's amplitude
// (P23) and gain (P22) shown beside it; "Modify" opens the amplitude for editing and,
// pressed again, asks for it to be saved.
class TThresholdFrm_GL200 : public QWidget
{
    Q_OBJECT
public:
    // The request codes of OnThresholdSaveGomb.
    static constexpr int32_t RequestEdit = 0;
    static constexpr int32_t RequestSave = 2;

    explicit TThresholdFrm_GL200(QWidget *parent = nullptr);

    TMySpinEdit *ThresholdValue_SpinEdit() const { return FAmplitude; }
    TMySpinEdit *ThresholdDistance_SpinEdit() const { return FDistance; }
    TMySpinEdit *PulseAmplitude_SpinEdit() const { return FPulseAmplitude; }
    TMySpinEdit *PulseGain_SpinEdit() const { return FPulseGain; }
    QLabel *DistanceUnitLabel() const { return FDistanceUnit; }
    QPushButton *Modify_Button() const { return FModify; }

private:
    TMySpinEdit *FAmplitude;
    TMySpinEdit *FDistance;
    TMySpinEdit *FPulseAmplitude;
    TMySpinEdit *FPulseGain;
    QLabel *FDistanceUnit;
    QPushButton *FModify;
};

// The "Measurement optimalization" page: damping (P18, whole seconds), the input
// distance (P24) with its "Search", and the threshold frame.
class TMeasureOptimalizeFrame_GL200 : public TMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_GL200(QWidget *parent = nullptr);

    float GetPulseAmplitude() const;
    void SetPulseAmplitude(float aValue);
    float GetPulseGain() const;
    void SetPulseGain(float aValue);
    // The pulse echo amplitude and gain come only with the device's dynamic magnitudes
    // (the oscilloscope's read): until then they show as not read.
    void ShowPulseNotRead();
    float GetThresholdAmplitude() const;
    void SetThresholdAmplitude(float aValue);
    float GetThresholdDistance() const;
    void SetThresholdDistance(float aValue);
    float GetInputDistance() const;
    void SetInputDistance(float aValue);
    void SetInputDistanceMin(float aValue);
    void SetInputDistanceMax(float aValue);

    std::function<void(QObject *)> OnInputDistanceSearchGomb;
    // The request comes in as the code and may be answered in it (0 back: edit).
    std::function<void(QObject *, int32_t &aRequest)> OnThresholdSaveGomb;

    TThresholdFrm_GL200 *ThresholdFrm() const { return FThreshold; }
    TMySpinEdit *Damping_SpinEdit() const { return FDamping; }
    TMySpinEdit *InputDistance_SpinEdit() const { return FInputDistance; }
    QPushButton *Search_Button() const { return FSearch; }
    QLabel *InputDistanceUnitLabel() const { return FInputDistanceUnit; }

    void DampingChange();
    void InputDistanceChange();
    void ThresholdAmplitudeChange();
    void ThresholdDistanceChange();
    void ThresholdModifyClick();

protected:
    void ApplySpecificGravity(float) override {}
    void ApplySpecificGravityUnit(const QString &) override {}
    void ApplyDampingTime(int32_t Value) override;
    void ApplyMertekegyseg(const QString &Value) override;

private:
    TMySpinEdit *FDamping;
    TMySpinEdit *FInputDistance;
    QLabel *FInputDistanceUnit;
    QPushButton *FSearch;
    TThresholdFrm_GL200 *FThreshold;
};

// The "Measurement configuration" page: tank height (P05), probe length (P07), dead
// zone (P06) and detection delay (P08), which the dead zone caps.
class TMeasureConfigFrame_GL200 : public TMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_GL200(QWidget *parent = nullptr);

    float GetTankHeight() const;
    // Also raises OnTankHeightChanged.
    void SetTankHeight(float aValue);
    float GetProbeLength() const;
    void SetProbeLength(float aValue);
    float GetDeadZone() const;
    void SetDeadZone(float aValue);
    float GetNearBlocking() const;
    void SetNearBlocking(float aValue);

    std::function<void(QObject *, float aValue)> OnTankHeightChanged;

    TMySpinEdit *TankHeight_SpinEdit() const { return FTankHeight; }
    TMySpinEdit *ProbeLength_SpinEdit() const { return FProbeLength; }
    TMySpinEdit *DeadZone_SpinEdit() const { return FDeadZone; }
    TMySpinEdit *DetectionDelay_SpinEdit() const { return FDetectionDelay; }
    QList<QLabel *> UnitLabels() const { return FUnits; }

    void TankHeightChange();
    void ProbeLengthChange();
    void DeadZoneChange();
    void DetectionDelayChange();

protected:
    void FillMeasureModeAndUnitLists() override {}
    void ApplyMertekEgysegRendszerType() override {}
    void ApplyMertekegyseg(const QString &Value) override;

private:
    void ApplyDeadZoneLimit();

    TMySpinEdit *FTankHeight;
    TMySpinEdit *FProbeLength;
    TMySpinEdit *FDeadZone;
    TMySpinEdit *FDetectionDelay;
    QList<QLabel *> FUnits;
};

// The volume table page: linearization on or off (P20) above the table. Ctrl+Shift+F10
// in the list ticks its points and shows "Send Only Checked VMT items to device..." and
// "Get Only Checked VMT items from device..."; while those show, sending and reading
// act on the ticked points only (when any is ticked).
class TVMTList_Frame_GL200 : public TVMT_Frame
{
    Q_OBJECT
public:
    explicit TVMTList_Frame_GL200(QWidget *parent = nullptr);

    int32_t GetLinearizalas_ItemIndex() const;
    void SetLinearizalas_ItemIndex(int32_t aIndex);
    bool GetLinearizalas_Enabled() const;
    void SetLinearizalas_Enabled(bool aOn);
    bool OnlyCheckedMode() const { return FOnlyChecked; }
    // Ctrl+Shift+F10's switch.
    void SetOnlyCheckedMode(bool aOn);
    // The points ticked in the list, by index.
    QList<int> TickedPoints() const;

    void SetOnChangeParamValue(TChange_Event aEvent) { FOnChange = std::move(aEvent); }
    std::function<void(QObject *, int32_t aIndex)> OnLinItemChange;
    TChangeVMT_Event OnSendOnlyChecked;
    TChangeVMT_Event OnGetOnlyChecked;

    void VMTSend() override;
    void VMTGet() override;

    TMyBaseComboBox *Linearizalas_ComboBox() const { return FLinearization; }
    QAction *SendOnlyChecked_Action() const { return FSendChecked; }
    QAction *GetOnlyChecked_Action() const { return FGetChecked; }

    void LinearizationChange();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void MakeRowsCheckable(int aFirst, int aLast);
    // Each point's selected flag := its tick; false when nothing is ticked.
    bool SelectTickedPoints();

    bool FOnlyChecked = false;
    bool FEventChangeDisabled = false;
    TChange_Event FOnChange;
    TMyBaseComboBox *FLinearization;
    QAction *FSendChecked;
    QAction *FGetChecked;
};
