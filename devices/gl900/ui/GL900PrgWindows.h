#pragma once

#include "EchoTransmitterPrgWForm.h"

#include <QList>
#include <optional>

class QGroupBox;
class TApplication_Frame_GL900;
class TDevTankSiloFrame;
class TGL900EchoListMapFrame;
class THART_OstGL900;
class TMeasureConfigFrameGL900;
class TMeasureOptimalizeFrameGL900;
class TMyPHSpinEditForDTM;
class TOutputs2FrameGL900;
class TOutputsFrameGL900;
class TVMT_OnOffWitRPanelListWTP_FrameV3;

// The programming window of the GL900: the echo transmitters' window with the GL900's
// profile pages (a custom length unit, interface modes, a second current output), its
// echo page, the error masks with the output conversion table's texts, a simulation
// group shown by level or by a simulating device, the factory reset, and a relay for
// the hardware codes whose second digit is odd. No totaliser, identification editor or
// flow page. Made by THARTGenericPrgWForm::Create over a THART_OstGL900.
class THARTOstGL900PrgWForm : public THARTOstEchoTransmitterPrgWForm
{
    Q_OBJECT
public:
    THART_OstGL900 *GL900Engine() const;

    // --- threshold settings page: the reset overwrites the user thresholds with the
    // calibration ones
    void ResetThresholdSettingsGombClick() override;

    // --- echo map page
    TGL900EchoListMapFrame *EchoListMapFrame() const;

    // --- error mask page: P39's group, then the relay's (P38)
    TKx700ProDevErrorMasksHolder *ErrorMasksP38() const { return MaskGroup(1).Holder; }
    const QList<TMyErrorMasksCheckBox *> &ErrorMaskBoxesP38() const { return MaskGroup(1).Boxes; }
    TMyPHSpinEditForDTM *ErrorMaskP38ValueSPE() const { return MaskGroup(1).Spin; }

    // --- profile pages
    TApplication_Frame_GL900 *ApplicationFrm() const { return FApplicationFrm; }
    TMeasureConfigFrameGL900 *MeasureConfigFrm() const { return FConfigFrm; }
    TOutputsFrameGL900 *OutputsFrm() const { return FOutputsFrm; }
    TOutputs2FrameGL900 *Outputs2Frm() const { return FOutputs2Frm; }
    TMeasureOptimalizeFrameGL900 *MeasureOptimalizeFrm() const { return FOptimalizeFrm; }
    TDevTankSiloFrame *TankSiloFrm() const { return FTankFrm; }
    TMyPHSpinEditForDTM *TotalTankVolumeSPE() const { return FTotalVolume; }
    TVMT_OnOffWitRPanelListWTP_FrameV3 *OCTableFrm() const { return FOCTFrm; }

    // The tank shapes, the output conversion table first ("OCT - On" is shape 0).
    static QStringList TankShapes();
    // The error mask texts of bits 3 to 6: the output conversion table's.
    static QString OCTableBitText(int aBit);

    // The custom unit (249) is metres times the custom unit conversion factor (P7);
    // million litres and gallons go through litres and gallons. From 249 without a
    // usable factor nothing is converted.
    void NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode, uint16_t aNewCode,
                                                          double &aNewValue, bool &aConverted) override;
    // The model's custom unit conversion factor (P7); none without its item.
    std::optional<double> CustomUnitFactor() const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstGL900PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    QString V3DefinitionName() const override { return QStringLiteral("GL900"); }
    TMakerUnits MakerUnits() const override;
    bool SkipV3ReactionsDuringLoadSection() const override { return true; }
    bool RelayShownForHwDigit(int32_t aDigit) const override;
    void SetRelayBoxVisible(bool aVisible) override;
    bool RelayBoxVisible() const override;

    // After a full refresh the simulation group stays only above the normal user's
    // level, or while the device simulates.
    void RefreshAllParameterItems() override;

private:
    void BuildProfilePages();
    void BindFrames();
    void BindFormLists();

    TApplication_Frame_GL900 *FApplicationFrm = nullptr;
    TMeasureConfigFrameGL900 *FConfigFrm = nullptr;
    TOutputsFrameGL900 *FOutputsFrm = nullptr;
    TOutputs2FrameGL900 *FOutputs2Frm = nullptr;
    TMeasureOptimalizeFrameGL900 *FOptimalizeFrm = nullptr;
    TDevTankSiloFrame *FTankFrm = nullptr;
    TMyPHSpinEditForDTM *FTotalVolume = nullptr;
    TVMT_OnOffWitRPanelListWTP_FrameV3 *FOCTFrm = nullptr;
};
