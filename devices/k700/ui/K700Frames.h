#pragma once

#include "EchoFrames.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <cstdint>

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The 700-series pages of the KR700 and KV700 programming windows. The window loads
// values through the properties, which never raise OnChangeParamValue; a user's edit
// raises (parameter, digit code, value). The enable rules run on both paths.

// ---- the pages' rules, as plain functions

// What a relay mode enables, and the function code it passes to the function rule
// (mode 1 passes the function selection).
struct TKx700RelayModeState
{
    bool FunctionEnabled = false;
    bool InversionEnabled = false;
    bool PulseFactorEnabled = false;
    int32_t FunctionCode = 8;
};
TKx700RelayModeState Kx700RelayModeRule(int32_t aMode, int32_t aFunctionSelection);

// The limit edits' state and the diagram for the function code under a relay mode;
// the code counts as unsigned (-1 is large). An empty picture name clears it.
struct TKx700RelayFunctionState
{
    bool LimitEditsEnabled = false;
    QString Picture;
};
TKx700RelayFunctionState Kx700RelayFunctionRule(int32_t aModeSelection, int32_t aCode, float aP14, float aP15);

// The manual temperature value is meaningful only with compensation mode 1.
inline bool Kx700TempCompValueEnabled(int32_t aCaptionValue) { return aCaptionValue == 1; }

// The P41/P42 edits and the diagram of a flow method code.
struct TKx700FlowMethodState
{
    bool P41Enabled = false;
    bool P42Enabled = false;
    QString Picture;
};
TKx700FlowMethodState Kx700FlowMethodRule(int32_t aCode);

// The flow methods as caption=value lines: 22 entries, or 31 with the Palmer-Bowlus
// pipe sizes (codes 100-108) of firmware 134 on.
QStringList Kx700FlowMethodLines(bool aExtended);
inline constexpr int32_t Kx700ExtendedFlowListFirmware = 134;

// The firmware switch of the flow page: whether the new version is stored, and
// whether the extended list replaces the method list.
struct TKx700FirmwareSwitch
{
    bool Store = false;
    bool Extend = false;
};
TKx700FirmwareSwitch Kx700FirmwareSwitchRule(float aNew, float aStored);

// Flow is the fifth measurement mode of the 700-series.
inline constexpr int32_t Kx700FlowMode = 4;

// Loads one of the family's pictures (the relay and range diagrams are the shared
// frames pictures). A name that does not load clears the picture.
bool LoadKx700Picture(QLabel *aImage, const QString &aName);

// ---- the pages

// The outputs page: current output (P08, P10-P12) and relay output (P13-P17).
class TOutputsFrameKx700 : public TEchoOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrameKx700(QWidget *parent = nullptr);
    void Init() {}

    using TEchoOutputsFrame::CurrentGeneratorMode_ItemIndex;
    using TEchoOutputsFrame::SetCurrentGeneratorMode_ItemIndex;
    using TEchoOutputsFrame::FixOutputCurrent;
    using TEchoOutputsFrame::SetFixOutputCurrent;
    bool RelayBoxVisible() const;
    void SetRelayBoxVisible(bool Value);
    int32_t RelayMukodesiMod_ItemIndex() const;
    void SetRelayMukodesiMod_ItemIndex(int32_t Value);
    int32_t RelayFunction_ItemIndex() const;
    void SetRelayFunction_ItemIndex(int32_t Value);
    int32_t RelayInvertalas_ItemIndex() const;
    void SetRelayInvertalas_ItemIndex(int32_t Value);
    float RelayMeghuzasiErtek() const;
    void SetRelayMeghuzasiErtek(float Value);
    float RelayElengedesiErtek() const;
    void SetRelayElengedesiErtek(float Value);
    int32_t RelayKesleltetesiErtek() const;
    void SetRelayKesleltetesiErtek(int32_t Value);
    int32_t FlowPulsePerM3() const;
    void SetFlowPulsePerM3(int32_t Value);
    // The picture shown now ("" for none).
    QString RelayPictureName() const { return FRelayPicture; }

    // --- the user's choices and edits
    using TEchoOutputsFrame::CurrenGeneratorMode_ComboBoxChange;
    void RelayModeComboBoxChange();
    void RelayFunction_ComboboxChange();
    void ReleParameter_MeghuzasiErtek_SpinEditChange();
    void ReleParameter_ElengedesiErtek_SpinEditChange();

    TMyBaseComboBox *CurrenGeneratorMode_ComboBox() const { return FGenerator; }
    TMySpinEdit *RogzitettKimenetiAram_SpinEdit() const { return FFixCurrent; }
    TMyBaseComboBox *RelayModeComboBox() const { return FRelayMode; }
    TMyBaseComboBox *RelayFunction_Combobox() const { return FRelayFunction; }
    TMyBaseComboBox *RelayInverted_ComboBox() const { return FRelayInverted; }
    TMySpinEdit *ReleParameter_MeghuzasiErtek_SpinEdit() const { return FP14; }
    TMySpinEdit *ReleParameter_ElengedesiErtek_SpinEdit() const { return FP15; }
    TMySpinEdit *RelayDelayTime_SpinEdit() const { return FDelay; }
    TMyBaseComboBox *ReleImpulzusArany_Combobox() const { return FPulse; }
    QLabel *RelayOutputImage() const { return FImage; }
    QGroupBox *ReleSettingsGroupBox() const { return FRelayBox; }
    QLabel *MertekegysegLabel(int aIndex) const;

protected:
    void ApplyMertekegyseg(const QString &Value) override;

private:
    void ApplyRelayModeRule(int32_t aMode);
    void ApplyRelayFunctionRule(int32_t aCode);

    QLabel *FUnitLabels[4];
    QGroupBox *FRelayBox;
    TMyBaseComboBox *FRelayMode;
    TMyBaseComboBox *FRelayFunction;
    TMyBaseComboBox *FRelayInverted;
    TMySpinEdit *FP14;
    TMySpinEdit *FP15;
    TMySpinEdit *FDelay;
    TMyBaseComboBox *FPulse;
    QLabel *FImage;
    QString FRelayPicture;
};

// The measurement optimisation page (P03, P07, P20-P33).
class TMeasureOptimalizeFrameKx700 : public TEchoMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrameKx700(QWidget *parent = nullptr);

    float TempCompManualValue() const;
    void SetTempCompManualValue(float Value);
    // The selected caption value, -1 without a selection.
    int32_t TempCompMode() const;
    void SetTempCompMode(int32_t Value);

    // --- the user's choices and edits
    void TempCompModeComboBoxChange();

    TMySpinEdit *Damping_SpinEdit() const { return FDamping; }
    TMyBaseComboBox *TempCompModeComboBox() const { return FTempMode; }
    TMySpinEdit *TempCompManualValueSpinEdit() const { return FTempValue; }

protected:
    void ApplyDampingTime(int32_t Value) override;

private:
    TMySpinEdit *FDamping;
    TMyBaseComboBox *FTempMode;
    TMySpinEdit *FTempValue;
};

// The measurement configuration page (P01, P02, P04-P06).
class TMeasureConfigFrameKx700 : public TEchoMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrameKx700(QWidget *parent = nullptr);

    int32_t MeasurementModeIndex() const { return GetMeasureModeIndex(); }
    // Selects the mode and stores it (the measure-mode event); the unit list stays.
    void SetMeasurementModeIndex(int32_t Value);
    int32_t MeasureUnitIndex() const { return GetMertekEgysegUnitIndex(); }
    // Refills the unit list for the current mode and selects the unit.
    void SetMeasureUnitIndex(int32_t Value);
    int32_t TOTUnit() const;
    void SetTOTUnit(int32_t Value);

    TMyBaseComboBox *TOTUnitsComboBox() const { return FTotUnits; }
    QGroupBox *TOTUnitsGroup() const { return FTotGroup; }
    QLabel *MeasureSettingsDiagramImage() const { return FImage; }

protected:
    QString GetVolumeMassMertekegyseg() const override;
    // No selection: the page stops without a unit refill or a report.
    bool ReportsModeWithoutSelection() const override { return false; }

private:
    TMyBaseComboBox *FTotUnits;
    QGroupBox *FTotGroup;
    QLabel *FImage;
};

// The KR700's open-channel flow page (P40-P42, P46), with the firmware switch to the
// extended method list.
class TAramlasMeresFrameKx700 : public QWidget
{
    Q_OBJECT
public:
    explicit TAramlasMeresFrameKx700(QWidget *parent = nullptr);

    int32_t CalcSystemType() const { return FMertekEgysegRendszerTyp; }
    void SetCalcSystemType(int32_t Value);
    QString Mertekegyseg() const { return FMertekegysegStr; }
    void SetMertekegyseg(const QString &Value);
    // The method code (caption value), -1 without a selection.
    int32_t AramlasMeresModszerei_ItemIndex() const;
    void SetAramlasMeresModszerei_ItemIndex(int32_t Value);
    float P41_Value() const;
    void SetP41_Value(float Value);
    float P42_Value() const;
    void SetP42_Value(float Value);
    float P46_Value() const;
    void SetP46_Value(float Value);
    float DevFwVerzio() const { return FDevFwVerzio; }
    void SetDevFwVerzio(float Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }
    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    QString PictureName() const { return FPicture; }

    void AramlasMeresModszerei_ComboboxChange();

    TMyBaseComboBox *AramlasMeresModszerei_Combobox() const { return FMethod; }
    TMySpinEdit *AramlasMeresModszerei_P41_SpinEdit() const { return FP41; }
    TMySpinEdit *AramlasMeresModszerei_P42_SpinEdit() const { return FP42; }
    TMySpinEdit *AramlasMeresModszerei_P46_SpinEdit() const { return FP46; }
    QLabel *PharshallCsatornaKepekImage() const { return FImage; }
    QLabel *MertekegysegLabel00() const { return FUnitLabel; }
    const TStringHolder *KR700_V134_StringHolder() const { return FExtendedList; }

protected:
    virtual void ApplyCalcSystemType(int32_t) {}
    bool FEventChangeDisabled = false;

private:
    void ApplyFlowMethodRule(int32_t aCode);
    void SetSpin(TMySpinEdit *Spin, float Value);

    TChange_Event FOnChange;
    int32_t FMertekEgysegRendszerTyp = 0;
    QString FMertekegysegStr = QStringLiteral("m");
    float FDevFwVerzio = 0;
    TMyBaseComboBox *FMethod;
    TMySpinEdit *FP41;
    TMySpinEdit *FP42;
    TMySpinEdit *FP46;
    QLabel *FImage;
    QLabel *FUnitLabel;
    TStringHolder *FExtendedList;
    QString FPicture;
};
