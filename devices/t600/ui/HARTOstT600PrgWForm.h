#pragma once

#include "EchoMapPrgWForm.h"
#include "OstProfilePages.h"
#include "StringHolder.h"

#include <optional>

class TApplication_Frame_T600;
class TMeasureConfigFrame_T600;
class TMeasureOptimalizeFrame_T600;
class TOutputsFrame_T600;
class TTankSiloAlakFrame;
class TVMTOnOffWithRightPanel;

// The programming window of the T600: the maker-generic pages, the "Echo map" page and,
// in profile mode, the T600 pages filled from the parameter container. The background
// echo image is saved or cleared from the optimisation page; the window then shows the
// bit the device reports. P97 gives the software version, whether saving the image is
// possible (from 119) and whether the echo-loss delay exists (from 125). Create it with
// THARTGenericPrgWForm::Create<THARTOstT600PrgWForm>(engine, parameters, index).
class THARTOstT600PrgWForm : public THARTOstEchoMapPrgWForm
{
    Q_OBJECT
public:
    static constexpr double MinBkgImageFirmware = 119;
    static constexpr double MinEchoLossDelayFirmware = 125;

    // "3:1.56" for 3156.
    static QString SoftwareVersionText(double aP97);
    // Four digits at least ("1203").
    static QString HardwareVersionText(double aP98);

    // The unit the outputs page and the linearisation table follow for the mode.
    void RefreshUnitChain();

    // --- user actions ---
    void MeasureOptimalizeFrm_SaveBkgGombEventHandler();
    void MeasureOptimalizeFrm_ClearBkgGombEventHandler();

    TApplication_Frame_T600 *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrame_T600 *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrame_T600 *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame_T600 *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    TTankSiloAlakFrame *TankSiloAlakFrm() const { return FTankSiloAlakFrm; }
    TVMTOnOffWithRightPanel *VMTOnOffFrm() const { return FVMTOnOffFrm; }
    QList<QWidget *> BasicPages() const { return FBasicPages; }

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstT600PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;
    void DoOneDeviceCMDEndCancel(QObject *Sender, uint8_t DevIndex, uint8_t Count, uint8_t Index) override;
    void UpdateProfileFields() override;
    void UpdateFieldsFromParameter(int aIndex, const THART_OstGenericParamItem &aRecord) override;

private:
    void BuildT600Pages();
    void BindFrames();
    void ApplyFirmwareRules(double aP97);
    void RefreshBackgroundPresent();
    void StartBkgImageBatch(bool aSave);

    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    TStringHolder *FOperatingMode = nullptr; // child
    TApplication_Frame_T600 *FApplicationFrm = nullptr;
    TMeasureConfigFrame_T600 *FMeasureConfigFrm = nullptr;
    TOutputsFrame_T600 *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame_T600 *FMeasureOptimalizeFrm = nullptr;
    TTankSiloAlakFrame *FTankSiloAlakFrm = nullptr;
    TVMTOnOffWithRightPanel *FVMTOnOffFrm = nullptr;
    QList<QWidget *> FBasicPages;
    std::optional<TOstProfileBinding> FProfile;
};
