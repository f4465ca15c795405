#pragma once

#include "EchoTransmitterPrgWForm.h"

#include <QList>
#include <QString>
#include <vector>

class QPushButton;
class TDevKx700ProFlowMeasFrame;
class TEchoRelayOutputsFrame;
class THART_OstKx700Pro;
class TKx700ProDevTankSiloFrame;
class TMeasureOptimalizeFrameKx700Pro;
class TVMT_OnOffWitRPanelListWTP_FrameV3;

// What tells the Kx700Pro, KR700 Pro, KV700 Pro and KMQ700 programming windows apart.
struct TKx700ProFormData
{
    const char *ClassName;
    QString Caption;
    QString DevicePageCaption;
    QString DeviceName;         // empty: the base window's
    QString MakerName;          // empty: the base window's
    QString V3Definition;
    QString UnitTableCaption;
    uint16_t UnitTableTypeID;
    bool AutoValueConvertVMT;   // at creation
    bool FixedLists;            // the Kx700Pro form's fixed lists, decimals and disabled controls;
                                // else the model's value name lists everywhere
    bool ErrorMaskAndFlowPages;
    QString ThresholdCaption;
    bool ThresholdAfterEchoMap;
    bool OCTGroupCaptions;      // the table page's frames say "OCT" and "OCT list"
};
const std::vector<TKx700ProFormData> &Kx700ProFormDataTable();
// The row of a window class; the Kx700Pro's for an unknown name.
const TKx700ProFormData &Kx700ProFormData(const char *aClassName);

// The programming window of the Kx700Pro family and, through its form data, of the
// KR700 Pro, KV700 Pro and KMQ700: the echo transmitters' window with the 700 series'
// profile pages, a threshold reset that asks the device to take its calibration set,
// and the calibration set write for the service level.
class THARTOstKx700ProPrgWForm : public THARTOstEchoTransmitterPrgWForm
{
    Q_OBJECT
public:
    THART_OstKx700Pro *Kx700ProEngine() const;
    const TKx700ProFormData &Form() const { return *FForm; }

    // Only the maker's speed table (metres and feet per hour).
    void NHValueConverterManufacturerSpecificValueConvert(double aOldValue, uint16_t aOldCode, uint16_t aNewCode,
                                                          double &aNewValue, bool &aConverted) override;

    QPushButton *SendThresholdSettingsToCalDataGomb() const { return FSendToCalGomb; }
    void SendThresholdSettingsToCalDataGombClick();

    TEchoRelayOutputsFrame *OutputsFrm() const { return FOutputsFrm; }
    TMeasureOptimalizeFrameKx700Pro *MeasureOptimalizeFrm() const { return FOptimFrm; }
    TKx700ProDevTankSiloFrame *TankSiloFrm() const { return FTankFrm; }
    TDevKx700ProFlowMeasFrame *FlowFrm() const { return FFlowFrm; }
    TVMT_OnOffWitRPanelListWTP_FrameV3 *OCTableFrm() const { return FOCTFrm; }
    // A bound row of the profile pages (the optimisation frame's included) by its
    // object name.
    QWidget *ProfileRow(const QString &aName) const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstKx700ProPrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    QString V3DefinitionName() const override { return Form().V3Definition; }
    TMakerUnits MakerUnits() const override;
    bool ChecksFirmwareVersion() const override { return false; }
    bool ReadsHexCodes() const override { return false; }
    bool RelayFromModelWithoutFlatItem() const override { return false; }
    QString CoProcVersionText(const QString &aCurrent, double aP95) const override;
    void SetRelayBoxVisible(bool aVisible) override;
    bool RelayBoxVisible() const override;
    // The family's echo page and profile frames.
    virtual TEchoThresholdListMapFrame *NewEchoListMapFrame();
    virtual TEchoRelayOutputsFrame *NewOutputsFrame();
    virtual TMeasureOptimalizeFrameKx700Pro *NewMeasureOptimalizeFrame();
    virtual TKx700ProDevTankSiloFrame *NewTankSiloFrame(QWidget *aParent);
    // The echo page's reset asks the device to take its thresholds from the calibration set.
    void EchoFrameResetRequested() override;

    void ApplyUserSecurityLevel(uint8_t Value) override;
    void RefreshAllParameterItems() override;

private:
    void BuildProfilePages();
    void BindFrames();
    void SetOutputConversionTableCaptions();

    const TKx700ProFormData *FForm = nullptr;
    QPushButton *FSendToCalGomb = nullptr;
    TEchoRelayOutputsFrame *FOutputsFrm = nullptr;
    TMeasureOptimalizeFrameKx700Pro *FOptimFrm = nullptr;
    TKx700ProDevTankSiloFrame *FTankFrm = nullptr;
    TDevKx700ProFlowMeasFrame *FFlowFrm = nullptr;
    TVMT_OnOffWitRPanelListWTP_FrameV3 *FOCTFrm = nullptr;
    QList<QWidget *> FProfileRows;
};

// The KR700 Pro's and KV700 Pro's windows: the Kx700Pro's with their own texts.
class THARTOstKR700ProPrgWForm : public THARTOstKx700ProPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstKx700ProPrgWForm::THARTOstKx700ProPrgWForm;
};

class THARTOstKV700ProPrgWForm : public THARTOstKx700ProPrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstKx700ProPrgWForm::THARTOstKx700ProPrgWForm;
};
