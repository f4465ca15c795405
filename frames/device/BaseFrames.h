#pragma once

#include "DeviceFrameEvents.h"
#include "StringHolder.h"

#include <QWidget>

class TMyBaseComboBox;

// The base frames of the device programming pages. Each holds the values every
// family's page has, turns a property write into a call of its virtual apply
// hook (the family subclass puts the value into its controls) with change
// events suppressed, and reports user edits through OnChangeParamValue via
// DoChange. They never talk to a device; the family window builds the writes.

// The application page: calculation system, engineering unit, operating mode.
// Tables are the family window's; the frame keeps plain references.
class TApplication_Frame : public QWidget
{
    Q_OBJECT
public:
    explicit TApplication_Frame(QWidget *parent = nullptr);

    bool MukodesiModChangeEnabled() const { return FMukodesiModChangeEnabled; }
    void SetMukodesiModChangeEnabled(bool Value);
    int32_t OperatingMode_ItemIndex() const;
    void SetOperatingMode_ItemIndex(int32_t Value);
    int32_t CalculationSystem_ItemIndex() const;
    virtual void SetCalculationSystem_ItemIndex(int32_t Value);
    int32_t EngineeringUnits_ItemIndex() const;
    void SetEngineeringUnits_ItemIndex(int32_t Value);
    QString Mertekegyseg() const { return FMertekEgyseg; }
    const TMultiStrings *CalcSystemAndEngUnitsTable() const { return FMERAndME; }
    void SetCalcSystemAndEngUnitsTable(const TMultiStrings *Value);
    const TStringHolder *OperatingModeTable() const { return FOperatingModeTable; }
    void SetOperatingModeTable(const TStringHolder *Value);

    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }
    void SetOnChangeCalcSystemMode(TChange_Event_CSMode Value) { FOnChangeCalcSystem = std::move(Value); }
    void SetOnChangeEngineeringUnit(TChange_Event_EUnit Value) { FOnChangeEnUnit = std::move(Value); }

    // The operating mode, unit system and unit lists show digits of this parameter (which
    // one differs by family), so a read that left it out shows them not read.
    void ShowsParameter(int aParamNumber);

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    void DoChangeCalcSystem(bool Metric);
    void DoChangeEnUnit(int32_t Index);
    void StoreMertekegyseg(const QString &Text);

    TMyBaseComboBox *CalculationSystem_ComboBox() const { return FCalculationSystem; }
    TMyBaseComboBox *EngineeringUnits_ComboBox() const { return FEngineeringUnits; }
    TMyBaseComboBox *OperatingMode_ComboBox() const { return FOperatingMode; }

    // The user's choices (the combos' activated signals).
    void OperatingMode_ComboBoxChange();
    void EngineeringUnits_ComboBoxChange();
    void CalculationSystem_ComboBoxChange();

protected:
    virtual void RefreshCalcSystemAndEngUnitsCombos();
    void UpdateOperatingModeEnabled();
    bool FEventChangeDisabled = false;

private:
    bool FMukodesiModChangeEnabled = true;
    TChange_Event FOnChange;
    TChange_Event_CSMode FOnChangeCalcSystem;
    TChange_Event_EUnit FOnChangeEnUnit;
    QString FMertekEgyseg;
    const TMultiStrings *FMERAndME = nullptr;
    const TStringHolder *FOperatingModeTable = nullptr;
    // The controls below are owned (children).
    TMyBaseComboBox *FCalculationSystem;
    TMyBaseComboBox *FEngineeringUnits;
    TMyBaseComboBox *FOperatingMode;
};

// The current-output page (controls come from the family subclass).
class TOutputsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TOutputsFrame(QWidget *parent = nullptr) : QWidget(parent) {}

    int32_t CalcSystemType() const { return FMertekEgysegRendszerTyp; }
    void SetCalcSystemType(int32_t Value);
    virtual QString GetMertekegyseg() const { return FMertekegysegStr; }
    virtual void SetMertekegyseg(const QString &Value);
    int32_t MertekegysegCode() const { return FMertekegysegCode; }
    void SetMertekegysegCode(int32_t Value);
    int32_t OldMertekegysegCode() const { return FMertekegysegCodeOld; }
    void SetOldMertekegysegCode(int32_t Value) { FMertekegysegCodeOld = Value; }
    float OutputValueFor4mA() const { return FOutputValue4mA; }
    void SetOutputValueFor4mA(float Value);
    float OutputMaxValueFor4mA() const { return FOutputMaxValue4mA; }
    void SetOutputMaxValueFor4mA(float Value);
    float OutputValueFor20mA() const { return FOutputValue20mA; }
    void SetOutputValueFor20mA(float Value);
    float OutputMAxValueFor20mA() const { return FOutputMaxValue20mA; }
    void SetOutputMAxValueFor20mA(float Value);
    int32_t ErrorIndication_ItemIndex() const { return FErrorIndicationMod; }
    void SetErrorIndication_ItemIndex(int32_t Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    bool EventChangeDisabled() const { return FEventChangeDisabled; }

protected:
    virtual void ApplyCalcSystemType(int32_t) {}
    virtual void ApplyMertekegyseg(const QString &) {}
    virtual void ApplyMertekegysegCode(int32_t) {}
    virtual void ApplyOutputValueFor4mA(float Value) = 0;
    virtual void ApplyOutputMaxValueFor4mA(float) {}
    virtual void ApplyOutputValueFor20mA(float Value) = 0;
    virtual void ApplyOutputMAxValueFor20mA(float) {}
    virtual void ApplyErrorIndication_ItemIndex(int32_t Value) = 0;
    bool FEventChangeDisabled = false;

private:
    TChange_Event FOnChange;
    int32_t FMertekegysegCodeOld = -1;
    int32_t FMertekegysegCode = -1;
    int32_t FMertekEgysegRendszerTyp = 0;
    QString FMertekegysegStr = QStringLiteral("m");
    float FOutputValue4mA = 0;
    float FOutputMaxValue4mA = 0;
    float FOutputValue20mA = 0;
    float FOutputMaxValue20mA = 0;
    int32_t FErrorIndicationMod = 0;
};

// The measurement optimisation page. Init() writes calculation system 0,
// specific gravity 0 and damping time 0 through the setters (the hooks run).
class TMeasureOptimalizeFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame(QWidget *parent = nullptr) : QWidget(parent) {}
    virtual void Init();

    int32_t CalcSystemType() const { return FCalcSystemTyp; }
    void SetCalcSystemType(int32_t Value);
    QString Mertekegyseg() const { return FMertekegysegStr; }
    void SetMertekegyseg(const QString &Value);
    float GetSpecificGravity() const { return FSpecificGravity; }
    // Raises OnChangeSpecificGravity on every write.
    void SetSpecificGravity(float Value);
    int32_t GetDampingTime() const { return FDampingTime; }
    void SetDampingTime(int32_t Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }
    void SetOnChangeSpecificGravity(TSpecificGravityChangedEvent Value)
    {
        FOnSpecificGravityChanged = std::move(Value);
    }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    void DoSpecificGravityChanged(float Value);

protected:
    virtual void ApplyCalcSystemType(int32_t) {}
    virtual void ApplySpecificGravity(float Value) = 0;
    virtual void ApplySpecificGravityUnit(const QString &Value) = 0;
    virtual void ApplyDampingTime(int32_t Value) = 0;
    virtual void ApplyMertekegyseg(const QString &) {}
    bool FEventChangeDisabled = false;

private:
    int32_t FCalcSystemTyp = 0;
    QString FMertekegysegStr;
    TChange_Event FOnChange;
    TSpecificGravityChangedEvent FOnSpecificGravityChanged;
    float FSpecificGravity = 0;
    int32_t FDampingTime = 0;
};

// The measurement configuration page. Init() runs FillMeasureModeAndUnitLists.
class TMeasureConfigFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame(QWidget *parent = nullptr) : QWidget(parent) {}
    virtual void Init() { FillMeasureModeAndUnitLists(); }

    int32_t MertekEgysegRendszerType() const { return FMertekEgysegRendszerTyp; }
    void SetMertekEgysegRendszerType(int32_t Value);
    QString Mertekegyseg() const { return FMertekEgysegUnit; }
    void SetMertekegyseg(const QString &Value);
    QString VolumeMassMertekegyseg() const { return GetVolumeMassMertekegyseg(); }
    float SpecificGravity() const { return FSpecificGravity; }
    // Applies only a value that differs (NaN on either side counts as different).
    void SetSpecificGravity(float Value);
    const TMultiStrings *MeresiModAndMeasureUnitItemsTable() const { return FMERModAndME; }
    // Stores the table (not owned) and refills the lists.
    void SetMeresiModAndMeasureUnitItemsTable(const TMultiStrings *Value);
    int32_t GetMeresModNum() const { return FMeresModNum; }
    void SetMeresModNum(int32_t Value) { FMeresModNum = Value; }
    int32_t GetMertekEgysegUnitIndex() const { return FMertekEgysegUnitIndex; }
    void SetMertekEgysegUnitIndex(int32_t Value) { FMertekEgysegUnitIndex = Value; }
    int32_t GetMeasureModeIndex() const { return FMeasureModeIndex; }
    // Stores the index and raises the measure mode event.
    virtual void SetMeasureModeIndex(int32_t Value);
    void SetOnChangeParamValue(TChange_Event Value) { FOnChange = std::move(Value); }
    void SetOnMeasureModeIndexChange(TChange_EventMeasureMode Value) { FOnMeasureModeChange = std::move(Value); }

    void DoChange(uint8_t pszam, uint16_t digit_num, float pvalue);
    void DoMeasureModeChange();

protected:
    virtual void ApplySpecificGravity(float) {}
    virtual void FillMeasureModeAndUnitLists() = 0;
    virtual void ApplyMertekEgysegRendszerType() = 0;
    virtual void ApplyMertekegyseg(const QString &Value) = 0;
    virtual QString GetVolumeMassMertekegyseg() const { return {}; }
    bool FEventChangeDisabled = false;

private:
    TChange_Event FOnChange;
    int32_t FMeasureModeIndex = -1;
    TChange_EventMeasureMode FOnMeasureModeChange;
    int32_t FMertekEgysegUnitIndex = 0;
    const TMultiStrings *FMERModAndME = nullptr;
    int32_t FMeresModNum = -1;
    int32_t FMertekEgysegRendszerTyp = -1;
    QString FMertekEgysegUnit = QStringLiteral("m");
    float FSpecificGravity = 0;
};
