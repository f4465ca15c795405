#pragma once

#include "EchoTransmitterPrgWForm.h"
#include "T400Frames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDevT400FlowMeasFrame;
class TEchoSimulationGroup;
class TEchoTotalizerGroup;
class THART_OstT400;
class TKx700ProDevErrorMasksHolder;
class TMyBaseComboBox;
class TMyErrorMasksCheckBox;
class TMyPHComboBoxForDTM;
class TMyPHSpinEditForDTM;
class TOutputsFrameT400;
class TT400DevTankSiloFrame;
class TT400EchoListMapFrame;
class TThresholdSettingsListView;
class TVMT_OnOffWitRPanelListWTP_FrameV3;

// What tells the T400 programming windows apart: the three windows and the five
// partner firms' windows differ only in these.
struct TT400FormData
{
    const char *ClassName;
    QString Caption;
    QString DevicePageCaption;
    QString DeviceName;
    QString MakerName;
    bool SixCalculationSystems;
    bool OCTCalcModeFixedList;       // else the value name list of P40 digit D
    bool AutoValueConvertVMT;        // at creation
    bool OCTV3ListColumnTags;        // the V3 list of the OCT page
    bool OCTListColumnTags;          // the OC-Table page's list
    bool IdentificationEditor;       // hidden, TR400 and its partners
    bool LoadSectionPausesReactions; // TR400 and its partners
    QString FirstEchoLossChoice;
    bool FlumesWithoutMakerWord;
};
// The eight windows' rows.
const std::vector<TT400FormData> &T400FormDataTable();
// The row of a window class; the TR400's for an unknown name.
const TT400FormData &T400FormData(const char *aClassName);

// The programming window of TR400 devices and, through its form data, of the TV400,
// TL800 and the partner firms' windows: the echo families' V3 window with the T400
// pages (profile pages over the V3 model, threshold settings, echo map, error masks)
// and the "Special" page's totaliser, simulation and factory reset groups.
class THARTOstT400PrgWForm : public THARTOstEchoTransmitterPrgWForm
{
    Q_OBJECT
public:
    THART_OstT400 *T400Engine() const;
    const TT400FormData &Form() const { return *FForm; }

    // --- threshold settings page: the reset overwrites the user thresholds with the
    // calibration ones
    void ResetThresholdSettingsGombClick() override;

    // --- echo map page
    TT400EchoListMapFrame *EchoListMapFrame() const { return static_cast<TT400EchoListMapFrame *>(EchoFrame()); }

    // --- error mask page: P39's group, then the relay's (P38)
    TKx700ProDevErrorMasksHolder *ErrorMasksP38() const { return MaskGroup(1).Holder; }
    const QList<TMyErrorMasksCheckBox *> &ErrorMaskBoxesP38() const { return MaskGroup(1).Boxes; }
    TMyPHSpinEditForDTM *ErrorMaskP38ValueSPE() const { return MaskGroup(1).Spin; }

    // --- special page
    TEchoTotalizerGroup *TotalizerGroup() const { return FTotalizerGroup; }
    void ClearTOT1Confirmed();

    // --- identification editor (hidden)
    QWidget *IdentificationEditor() const { return FIdEditor; }
    void ReadDeviceIDDatasGombClick();
    void WriteDeviceIDdataGombClick();

    // --- profile pages
    TOutputsFrameT400 *OutputsFrm() const { return FOutputsFrm; }
    TT400DevTankSiloFrame *TankSiloFrm() const { return FTankFrm; }
    TDevT400FlowMeasFrame *FlowFrm() const { return FFlowFrm; }
    TVMT_OnOffWitRPanelListWTP_FrameV3 *OCTableFrm() const { return FOCTFrm; }
    // A bound row of the profile pages by its object name.
    QWidget *ProfileRow(const QString &aName) const;

protected:
    friend class THARTGenericPrgWForm;
    THARTOstT400PrgWForm(THART_Generic *AOwner, TParameterHolder *aParameterHolder);
    void Init() override;

    QString V3DefinitionName() const override { return QStringLiteral("T400"); }
    bool SkipV3ReactionsDuringLoadSection() const override { return Form().LoadSectionPausesReactions; }
    void SetRelayBoxVisible(bool aVisible) override;
    bool RelayBoxVisible() const override;

private:
    void BuildProfilePages();
    void BuildSpecialGroups();
    void BuildIdentificationEditor();
    void BindFrames();
    void BindFormLists();

    const TT400FormData *FForm = nullptr;
    TEchoTotalizerGroup *FTotalizerGroup = nullptr;
    QWidget *FIdEditor = nullptr;
    QList<QLineEdit *> FIdEdits;     // serial, part number, "Eltero szam", sensor serial
    QList<QCheckBox *> FIdChecks;
    TOutputsFrameT400 *FOutputsFrm = nullptr;
    TT400DevTankSiloFrame *FTankFrm = nullptr;
    TDevT400FlowMeasFrame *FFlowFrm = nullptr;
    TVMT_OnOffWitRPanelListWTP_FrameV3 *FOCTFrm = nullptr;
    QList<QWidget *> FProfileRows;
};

// The TV400's window and the TL800's (devices of the TV800 variant): the TR400's by
// their form data.
class THARTOstTV400PrgWForm : public THARTOstT400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstT400PrgWForm::THARTOstT400PrgWForm;
};

class THARTOstTL800PrgWForm : public THARTOstT400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstT400PrgWForm::THARTOstT400PrgWForm;
};

// The partner firms' windows: their parent's by their own form data.
class THARTOstT400BrannickPrgWForm : public THARTOstT400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstT400PrgWForm::THARTOstT400PrgWForm;
};

class THARTOstTV400BrannickPrgWForm : public THARTOstTV400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstTV400PrgWForm::THARTOstTV400PrgWForm;
};

class THARTOstT400GranielPrgWForm : public THARTOstT400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstT400PrgWForm::THARTOstT400PrgWForm;
};

class THARTOstTV400GranielPrgWForm : public THARTOstTV400PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstTV400PrgWForm::THARTOstTV400PrgWForm;
};

class THARTOstTL800GranielPrgWForm : public THARTOstTL800PrgWForm
{
    Q_OBJECT
protected:
    friend class THARTGenericPrgWForm;
    using THARTOstTL800PrgWForm::THARTOstTL800PrgWForm;
};
