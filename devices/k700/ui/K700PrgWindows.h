#pragma once

#include "HARTOstGenericPrgWForm.h"

class QGroupBox;
class QPushButton;
class THART_OstK700Common;
class TSzimulaciosSettingsFrame;

// The KR700's programming window: the maker window's pages with the "Totalizer" and
// "Simulation settings" groups on the "Special" page; the engine's fast page mode
// starts as the main window's choice. The group shows while the device simulates,
// and to a user of level 17 or more. Made by THARTGenericPrgWForm::Create.
class THARTOstKR700PrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    THART_OstK700Common *K700Engine() const;

    TSzimulaciosSettingsFrame *SzimulaciosFrm() const { return FSimFrame; }
    QGroupBox *SimulationGroup() const { return FSimGroup; }
    bool SimulationGroupShown() const;
    QPushButton *SimulationModeOnGomb() const { return FSimOn; }
    QPushButton *SimulationModeOffGomb() const { return FSimOff; }
    QPushButton *SimModeRefreshParamValuesFromDevGomb() const { return FSimRead; }
    QPushButton *ClearTOT1Gomb() const { return FClearTOT1Gomb; }

    void SimulationModeOnGombClick();
    void SimulationModeOffGombClick();
    void SimModeRefreshParamValuesFromDevGombClick();
    // Asks, then the device password if the device is locked; then remote, clear, local.
    void ClearTOT1GombClick();
    // Ctrl+Shift+Alt+F: on a device with the fast page mode, toggles the user's choice of
    // it and shows the engine's state text.
    void ToggleUserFastPageMode();

    static QString SimulationNoticeText();
    static QString SimulationReadHint();
    static QString SelectSimulationModeText();
    static QString ClearTOT1QuestionText();

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKR700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
    // The texts that differ between the KR700 and the KV700.
    struct TMemberTexts
    {
        QString Caption;
        QString DevicePageCaption;
        QString DeviceName;
    };
    virtual TMemberTexts MemberTexts() const;

    void BeforeFirstSettingsRead() override;
    void BeforeParamsReadBatchStart() override;
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void RefreshAllParameterItems() override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;

private:
    void BuildSimulationGroup();
    void BuildTotalizerGroup();
    void ShowSimulationGroup(bool aShow);
    void RefreshSimulationFrameFromEngine();
    bool EngineSimulates() const;

    QGroupBox *FSimGroup = nullptr;
    TSzimulaciosSettingsFrame *FSimFrame = nullptr;
    QPushButton *FSimOn = nullptr;
    QPushButton *FSimOff = nullptr;
    QPushButton *FSimRead = nullptr;
    QPushButton *FClearTOT1Gomb = nullptr;
};

// The KV700's programming window: the KR700's with its own texts.
class THARTOstKV700PrgWForm : public THARTOstKR700PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstKR700PrgWForm::THARTOstKR700PrgWForm;
    TMemberTexts MemberTexts() const override;
};
