#pragma once

#include "HARTOstGenericPrgWForm.h"
#include "StringHolder.h"

#include <QPointer>

class QPushButton;
class TAramlasMeresFrame;
class TAramlasMeresFrameKx700;
class TApplication_Frame;
class TBaseDevFeatureFlagsEventLink;
class TDevFeatureFlagsHolder;
class TMyFeFHComboBox;
class QGroupBox;
class TDevErrorMasksHolder;
class TMyErrorMasksCheckBox;
class TMySpinEdit;
class TKR700EchoListMapFrame;
class TMeasureConfigFrameKx700;
class TMeasureOptimalizeFrameKx700;
class TOutputsFrameKx700;
class TTankSiloAlakFrame;
class TVMTOnOffWithRightPanel;
struct TK700ProfileFrames;
class TEchoSimulationGroup;
class TEchoTotalizerGroup;
class THART_OstK700Common;
class TSzimulaciosSettingsFrame;

// The KR700's programming window: the maker window's pages with the family's profile
// pages (application, measurement configuration, outputs, optimisation, tank/silo,
// flow, "VM-Table"), and the "Totalizer" and "Simulation settings" groups on the
// "Special" page; the engine's fast page mode starts as the main window's choice. The
// simulation group shows while the device simulates, and to a user of level 17 or
// more. Made by THARTGenericPrgWForm::Create.
class THARTOstKR700PrgWForm : public THARTOstGenericPrgWForm
{
    Q_OBJECT
public:
    // Leaves the engine's user remote modes at their default and the feature flags unwatched.
    ~THARTOstKR700PrgWForm() override;
    THART_OstK700Common *K700Engine() const;

    TEchoSimulationGroup *SimulationGroup() const { return FSimGroup; }
    TSzimulaciosSettingsFrame *SzimulaciosFrm() const;
    bool SimulationGroupShown() const;
    QPushButton *SimulationModeOnGomb() const;
    QPushButton *SimulationModeOffGomb() const;
    QPushButton *SimModeRefreshParamValuesFromDevGomb() const;
    QPushButton *ClearTOT1Gomb() const;

    // After the user's Yes: the device password if the device is locked; then remote,
    // clear, local.
    void ClearTOT1Confirmed();
    // Ctrl+Shift+Alt+F: on a device with the fast page mode, toggles the user's choice of
    // it and shows the engine's state text.
    void ToggleUserFastPageMode();

    // --- the profile pages
    // Modes 0 and 1 disable the Tank/Silo and Flow pages, 2 and 3 enable Tank/Silo, 4
    // enables Flow; other values change nothing.
    void EnableTabsByMeasurementMode(int32_t aMode);
    // The unit texts of the marked labels, the volume table and the simulation frame,
    // by the measurement mode.
    void RefreshUnitTexts();
    // The full mode table, or the one without "Flow" when the device's flow measurement
    // is switched off; a changed table refills the page.
    void SelectMeasureModeTable();
    // The pages as the profile table fills them.
    TK700ProfileFrames ProfileFrames() const;

    // --- the "Echo map" page
    // The echo frame's request: 0 stops the automatic repetition; 1 and 2 read the
    // supported list and maps (every info parameter only for 1; continuous measuring
    // back on at the end unless 2 runs in the sweep edit mode, which starts with the
    // analysis off), 101 and 102 the list only; 1 and 101 once, 2 and 102 repeated at
    // the frame's period.
    void EchoFrameGetClick(int aCode);
    TKR700EchoListMapFrame *EchoListMapFrame() const { return FEchoFrm; }
    QWidget *EchoMapPage() const { return FEchoMapPage; }

    // --- the "Device feature settings" group (Special page, level 127): flow on or off
    QGroupBox *FeatureSettingsGroup() const { return FFeatureGroup; }
    TMyFeFHComboBox *FlowFeatureComboBox() const { return FFlowFeatureCombo; }
    QPushButton *ApplyAndSendToDevFeatureSettingsGomb() const { return FApplyFeatures; }
    // Watches the holder (leaving the previous one) and picks the mode table by it.
    void SetDevFeatureFlagsHolder(TDevFeatureFlagsHolder *aHolder);
    // The combo box by the device's support; "Apply " follows it.
    void EnableFeatureFlagsEditing(bool aEnabled);
    // Writes the changed feature flags to the device.
    void ApplyAndSendToDevFeatureSettingsGombClick();

    // --- the "Error Mask Settings" page: the mask P39 as a number and one box a bit
    QWidget *ErrorMaskPage() const { return FErrorMaskPage; }
    TMySpinEdit *ErrorMaskValueSPE() const { return FErrorMaskValueSPE; }
    TDevErrorMasksHolder *ErrorMasksHolder() const { return FErrorMasks; }
    // The box of a bit (0..15).
    TMyErrorMasksCheckBox *ErrorMaskBox(int aBit) const;
    // Showing the page: the mask from P39 of the parameters, written nowhere.
    void ErrorMaskSettingsTabSheetShow();

    TApplication_Frame *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrameKx700 *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrameKx700 *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrameKx700 *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    TTankSiloAlakFrame *TankSiloAlakFrm() const { return FTankSiloAlakFrm; }
    // The KR700's flow page; the KV700's is the base one (BaseAramlasMeresFrm).
    TAramlasMeresFrameKx700 *AramlasMeresFrm() const { return FAramlasMeresFrm; }
    TAramlasMeresFrame *BaseAramlasMeresFrm() const { return FBaseAramlasMeresFrm; }
    TVMTOnOffWithRightPanel *VMTOnOffFrm() const { return FVMTOnOffFrm; }
    QWidget *TankSiloPage() const { return FTankSiloPage; }
    QWidget *FlowPage() const { return FFlowPage; }
    const TMultiStrings &MeasureModAndME() const { return FMeasureModAndME; }
    const TMultiStrings &OrigMeasureModAndMEWithoutFlow() const { return FOrigMeasureModAndMEWithoutFlow; }

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKR700PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;
    // What differs between the KR700 and the KV700.
    struct TMemberTexts
    {
        QString Caption;
        QString DevicePageCaption;
        QString DeviceName;
        bool KV700 = false; // the base flow page, its method from P40's two rightmost digits
    };
    virtual TMemberTexts MemberTexts() const;
    void UpdateProfileFields() override;
    // The network's automatic repetition ended: the echo frame stops its requests.
    void AutoUpdateStopped() override;
    void DoOneDeviceCMDStart(QObject *Sender, uint8_t Dev_index_send_cmd, uint8_t dev_batch_count_num,
                             TSystemStatus SystemStatus) override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index) override;

    void BeforeFirstSettingsRead() override;
    void BeforeParamsReadBatchStart() override;
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void RefreshAllParameterItems() override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;
    void HwCodeParameterChanged(TParameterItem *aItem) override;

private:
    void BuildSpecialPageGroups();
    void BuildProfilePages();
    void BindFrames();
    void FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue);
    void CalcSystemChanged(bool aMetric);
    void EngineeringUnitChanged(const QString &aUnit);
    void MeasureModeChanged(int32_t aMode);
    void BuildErrorMaskPage();
    void BuildFeatureSettingsGroup();
    void FirmwareCodeRead(double aP96);
    void ErrorMaskValueSPEChange();
    void ErrorMasksHolderValueChanged();
    // The mask as the device or the parameters hold it, not written back to P39.
    void TakeErrorMaskFrom(double aP39);
    void ShowSimulationGroup(bool aShow);
    bool EngineSimulates() const;

    TEchoSimulationGroup *FSimGroup = nullptr;
    TEchoTotalizerGroup *FTotalizerGroup = nullptr;
    TApplication_Frame *FApplicationFrm = nullptr;
    TMeasureConfigFrameKx700 *FMeasureConfigFrm = nullptr;
    TOutputsFrameKx700 *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrameKx700 *FMeasureOptimalizeFrm = nullptr;
    TTankSiloAlakFrame *FTankSiloAlakFrm = nullptr;
    TAramlasMeresFrameKx700 *FAramlasMeresFrm = nullptr;
    TAramlasMeresFrame *FBaseAramlasMeresFrm = nullptr;
    TVMTOnOffWithRightPanel *FVMTOnOffFrm = nullptr;
    QWidget *FTankSiloPage = nullptr;
    QWidget *FEchoMapPage = nullptr;
    TKR700EchoListMapFrame *FEchoFrm = nullptr;
    QGroupBox *FFeatureGroup = nullptr;
    TMyFeFHComboBox *FFlowFeatureCombo = nullptr;
    QPushButton *FApplyFeatures = nullptr;
    QPointer<TDevFeatureFlagsHolder> FDevFeaturesFlagsHolder; // the engine's
    TBaseDevFeatureFlagsEventLink *FDevFeFHolderEventLink = nullptr; // child
    QWidget *FErrorMaskPage = nullptr;
    TMySpinEdit *FErrorMaskValueSPE = nullptr;
    TDevErrorMasksHolder *FErrorMasks = nullptr; // child
    QList<TMyErrorMasksCheckBox *> FErrorMaskBoxes; // bit 0 first
    bool FDisableErrorMaskChanged = false;
    QWidget *FFlowPage = nullptr;
    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    TMultiStrings FOrigMeasureModAndMEWithoutFlow;
    TStringHolder *FOperatingMode = nullptr; // child
    bool FKV700 = false;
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
