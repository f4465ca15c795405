#pragma once

#include "EchoMapPrgWForm.h"
#include "Kx800Members.h"
#include "OstMemberWindows.h"
#include "OstProfilePages.h"
#include "StringHolder.h"

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TAramlasMeresFrame;
class TApplication_Frame;
class TEchoSimulationGroup;
class TEchoTotalizerGroup;
class TLoggerFrame;
class TMeasureConfigFrame_Kx800;
class TMeasureOptimalizeFrame_Kx800;
class TOutputsFrame_Kx800;
class TSzimulaciosSettingsFrame;
class TTankSiloAlakFrame;
class TVMTOnOffWithRightPanel;

// The programming window of the Kx800 members, written once and driven by the member's
// description: the maker-generic pages, the "Totalizer" clear on the special page, the
// "Echo map" page and, in profile mode, the family's pages filled from the parameter
// container through the parameter-to-control map. Create it with
// THARTGenericPrgWForm::Create<THARTOstKV800PrgWForm>(engine, parameters, index).
class THARTOstKx800PrgWForm : public THARTOstEchoMapPrgWForm
{
    Q_OBJECT
public:
    const TKx800MemberDescription &Member() const { return FMember; }

    // The widget that shows a map row's control (a list or a spin edit); null for a
    // control the member does not have.
    QWidget *ControlWidget(TKx800Control aControl) const;
    // The value a control shows, as the map reads it (an item index or a number);
    // NaN for a control the member does not have.
    double ControlValue(TKx800Control aControl) const;

    // The unit text the outputs page and the linearisation table follow for a mode.
    void RefreshUnitChain();
    // Enables the volume and flow pages for a measurement mode (-1 changes nothing).
    void EnablePagesForMeasureMode(int32_t aMode);

    // --- user actions ---
    // After the user's Yes: the device password if the device is locked; then remote,
    // clear, local.
    void ClearTOT1Confirmed();

    // --- pages and frames ---
    TApplication_Frame *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrame_Kx800 *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrame_Kx800 *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame_Kx800 *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    TTankSiloAlakFrame *TankSiloAlakFrm() const { return FTankSiloAlakFrm; }
    TAramlasMeresFrame *AramlasMeresFrm() const { return FAramlasMeresFrm; }
    TVMTOnOffWithRightPanel *VMTOnOffFrm() const { return FVMTOnOffFrm; }
    TLoggerFrame *LoggerFrm() const { return FLoggerFrm; }
    QWidget *TankSiloPage() const { return FTankSiloPage; }
    QWidget *FlowPage() const { return FFlowPage; }
    QWidget *LoggerPage() const { return FLoggerPage; }
    QPushButton *ClearTOT1Gomb() const;
    // The basic pages in their order, with their captions.
    QList<QWidget *> BasicPages() const;

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstKx800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder,
                          const TKx800MemberDescription &aMember);
    void Init() override;

    void UpdateProfileFields() override;
    // The logger page's real-time clock from P37 to P39.
    void ShowLoggerClock(const TParameterItems &aItems);
    void HwCodeParameterChanged(TParameterItem *aItem) override;

    // The control of a map row takes the value read from the container.
    void ApplyMapRow(const TKx800MapRow &aRow, double aValue);
    // A page's edit goes into the container (marked for upload).
    void FrameParamChanged(uint8_t aParam, uint16_t aDigit, float aValue);

    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    TStringHolder *FOperatingMode = nullptr; // child

private:
    void BuildKx800Pages();
    void BindFrames();

    const TKx800MemberDescription &FMember;
    TApplication_Frame *FApplicationFrm = nullptr;
    TMeasureConfigFrame_Kx800 *FMeasureConfigFrm = nullptr;
    TOutputsFrame_Kx800 *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame_Kx800 *FMeasureOptimalizeFrm = nullptr;
    TTankSiloAlakFrame *FTankSiloAlakFrm = nullptr;
    TAramlasMeresFrame *FAramlasMeresFrm = nullptr;
    TVMTOnOffWithRightPanel *FVMTOnOffFrm = nullptr;
    TLoggerFrame *FLoggerFrm = nullptr;
    QWidget *FTankSiloPage = nullptr;
    QWidget *FFlowPage = nullptr;
    QWidget *FLoggerPage = nullptr;
    QList<QWidget *> FBasicPages;
    TEchoTotalizerGroup *FTotalizerGroup = nullptr;
    std::optional<TOstProfileBinding> FProfile;

protected:
    QGroupBox *FSpecialTopGroup = nullptr; // where the member's groups go on the special page
};

class THARTOstKL800PrgWForm : public TOstMemberPrgWForm<THARTOstKx800PrgWForm, Kx800Member, "KL800">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

class THARTOstKM800PrgWForm : public TOstMemberPrgWForm<THARTOstKx800PrgWForm, Kx800Member, "KM800">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

class THARTOstKR800PrgWForm : public TOstMemberPrgWForm<THARTOstKx800PrgWForm, Kx800Member, "KR800">
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    // With a variant's description: a window derived for a variant of the KR800 with its
    // own texts and unit lists.
    using TOstMemberPrgWForm::TOstMemberPrgWForm;
};

// The KV800 adds the "Simulation settings" group and reads its versions from P97 and P98.
class THARTOstKV800PrgWForm : public TOstMemberPrgWForm<THARTOstKx800PrgWForm, Kx800Member, "KV800">
{
    Q_OBJECT
public:
    TEchoSimulationGroup *SimulationGroup() const { return FSimGroup; }
    TSzimulaciosSettingsFrame *SzimulaciosFrm() const;
    bool SimulationGroupShown() const;
    QPushButton *SimulationModeOnGomb() const;
    QPushButton *SimulationModeOffGomb() const;
    QPushButton *SimModeRefreshParamValuesFromDevGomb() const;

    // "3:1.56" for 3156.
    static QString SoftwareVersionText(double aP97);
    // Each part in hexadecimal, joined; "-" for a negative value.
    static QString HardwareVersionText(double aP98);

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKV800PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void BeforeFirstSettingsRead() override;
    void BeforeParamsReadBatchStart() override;
    void ApplyUserSecurityLevel(uint8_t Value) override;
    void RefreshAllParameterItems() override;
    void UpdateDeviceStatusPanelFromHART_ErrANDStat() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;

private:
    void ShowSimulationGroup(bool aShow);

    TEchoSimulationGroup *FSimGroup = nullptr;
};
