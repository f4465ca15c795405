#pragma once

#include "GL200Windows.h"
#include "HARTGenericProfilePrgWForm.h"
#include "StringHolder.h"

class THART_OstGL200;
class TApplication_Frame_GL200;
class TMeasureConfigFrame_GL200;
class TMeasureOptimalizeFrame_GL200;
class TOutputsFrame_GL200;
class TVMTList_Frame_GL200;

// The programming window of the GL200 on the profile window: the "Application",
// "Measurement configuration", "Outputs", "Measurement optimalization" and
// "Linearization curve" pages over the five GL200 frames, filled from the parameter
// image the start-info batch reads at show. An edit sets the parameter (at its digit),
// marks it for the upload and the window's settings as changed.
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

    TApplication_Frame_GL200 *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrame_GL200 *MeasureConfigFrm() const { return FMeasureConfigFrm; }
    TOutputsFrame_GL200 *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrame_GL200 *MeasureOptimalizeFrm() const { return FMeasureOptimalizeFrm; }
    TVMTList_Frame_GL200 *VMT_Frm() const { return FVMTFrm; }
    QWidget *LinearizaciosVMTTabSheet() const { return FVMTPage; }

    // Also true while any parameter carries its upload mark.
    bool IsAnyDevSettingsGroupChanged() const override;
    void DoOneDeviceCMDEnd(QObject *Sender, bool ProgressEnd_EndError) override;

    // --- the controller's reply refreshes ---
    void UpdateCustomerParamters() override;
    void UpdateCustomerParamtersPairs(uint8_t aIndex) override;

protected:
    friend class THARTGenericPrgWForm; // Create runs the two construction phases
    THARTOstGL200PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    void StartFirstReadAtFormShow() override;
    void MarkDevSettingsChanged() override;
    void UpdateProfileFields() override;
    void SaveDevSettingsToFile() override {}
    void LoadDevSettingsFromFile() override {}

private:
    void BuildGL200Pages();
    void BindFrames();
    // A frame's edit: the value at its digit, the upload mark, the changed state.
    void ParamEdited(uint8_t aP, uint16_t aDigit, float aValue);
    void SetParam(int aP, float aValue, uint16_t aDigit = 0);
    float PValue(int aP) const;
    int PInt(int aP) const;
    void Apply20mALimit();

    bool FFirstSettingsDownload = false; // the start-info batch at show runs
    TMultiStrings FMERAndME;
    TMultiStrings FMeasureModAndME;
    TStringHolder *FOperatingMode = nullptr; // child

    TApplication_Frame_GL200 *FApplicationFrm = nullptr;
    TMeasureConfigFrame_GL200 *FMeasureConfigFrm = nullptr;
    TOutputsFrame_GL200 *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrame_GL200 *FMeasureOptimalizeFrm = nullptr;
    TVMTList_Frame_GL200 *FVMTFrm = nullptr;
    QWidget *FVMTPage = nullptr;
};
