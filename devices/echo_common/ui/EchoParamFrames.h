#pragma once

#include "BaseListMapWForm.h"
#include "EchoListMapFrame.h"
#include "DevTankSiloFrame.h"

#include "ParameterItemsPHV3.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class TMyBaseControlForDTM;
class TMyPHComboBoxForDTM;
class TMyPHSpinEditForDTM;

// The programming frames of the echo transmitters that bind parameter rows (caption,
// value, state image) to the programming window's parameter holder: the T400, GL900,
// Kx700Pro and KMQ700. The frames hold the controls and the picture rules; a member's
// class gives only its own (the resource names of its pictures).

namespace echoparamframes {
// The value part of a list row's selection as an integer; -1 when nothing is selected
// or the value is not a number.
int32_t SelectedValue(TMyPHComboBoxForDTM *aRow);
// A row's fixed caption and widths.
void SetRowCaption(TMyBaseControlForDTM *aRow, const QString &aCaption, int aCaptionWidth, int aValueWidth);
inline constexpr int EchoListCaptionWidth = 230;
inline constexpr int EchoListValueWidth = 200;
// A list row of parameter aParameter's digit (no unit shown) and a number row with its
// unit, both unbound until the window gives them its holder.
TMyPHComboBoxForDTM *EchoListRow(QWidget *parent, const char *aName, const QString &aCaption, int32_t aParameter,
                                 TParamDigitSType aDigit, int aCaptionWidth = EchoListCaptionWidth);
TMyPHSpinEditForDTM *EchoSpinRow(QWidget *parent, const char *aName, const QString &aCaption, int32_t aParameter,
                                 int aCaptionWidth = EchoListCaptionWidth, int aValueWidth = 110);
} // namespace echoparamframes

// The rows of the outputs page a member leaves out (their getters answer null).
struct TEchoRelayOutputsRows
{
    bool StartupMode = true;   // P12 digit C
    bool RelayDelay = true;    // P16
    bool PulseConstant = true; // P17
    bool PulseUnit = true;     // P13 digit C
};

// The outputs page: current output (P11, P10, P08, P12 digits A-C) and the relay output
// (P13 digits A-C, P14-P17) with a diagram of the chosen relay behaviour.
class TEchoRelayOutputsFrame : public QWidget
{
    Q_OBJECT
public:
    // aRelayPicturePrefix names the member's relay diagrams ("<prefix>_01" …).
    explicit TEchoRelayOutputsFrame(const QString &aRelayPicturePrefix, QWidget *parent = nullptr)
        : TEchoRelayOutputsFrame(aRelayPicturePrefix, TEchoRelayOutputsRows{}, parent)
    {
    }
    TEchoRelayOutputsFrame(const QString &aRelayPicturePrefix, const TEchoRelayOutputsRows &aRows,
                           QWidget *parent = nullptr);

    bool RelayBoxVisible() const;
    void SetRelayBoxVisible(bool Value);

    // The diagram's name for the controls' current values ("" for none).
    QString GetRelayDiagramResName() const;
    // The name shown now ("" when the diagram is cleared).
    QString RelayDiagramShown() const { return FShownDiagram; }
    // Both run when the mode or function list changes; EN or DEN alone redraws nothing.
    void RelayModeValueValueObjChange();
    void RelayFunctionValueValueObjChange();

    TMyPHSpinEditForDTM *Assignment20mAValue() const { return F20mA; }
    TMyPHSpinEditForDTM *Assignment4mAValue() const { return F4mA; }
    TMyPHSpinEditForDTM *FixOutputCurrent() const { return FFixCurrent; }
    TMyPHComboBoxForDTM *ErrorIndicationByCurrentOutput() const { return FErrorIndication; }
    TMyPHComboBoxForDTM *CurrentGeneratorMode() const { return FGenerator; }
    TMyPHComboBoxForDTM *RecoveryMode() const { return FRecovery; }
    QGroupBox *ReleSettingsGroupBox() const { return FRelayBox; }
    TMyPHComboBoxForDTM *RelayModeValue() const { return FRelayMode; }
    TMyPHComboBoxForDTM *RelayFunctionValue() const { return FRelayFunction; }
    QLabel *RelayDiagramImage() const { return FDiagram; }
    TMyPHSpinEditForDTM *RelayParamValueEn() const { return FEN; }
    TMyPHSpinEditForDTM *RelayParamValueDen() const { return FDEN; }
    TMyPHSpinEditForDTM *RelayDelayTimeValue() const { return FDelay; }
    TMyPHSpinEditForDTM *RelayPulseFactorValue() const { return FPulseFactor; }
    TMyPHComboBoxForDTM *RelayPulseFactorUnits() const { return FPulseUnits; }

private:
    void UpdateRelayDiagram();

    QString FPrefix;
    QString FShownDiagram;
    // The controls below are owned (children).
    TMyPHSpinEditForDTM *F20mA;
    TMyPHSpinEditForDTM *F4mA;
    TMyPHSpinEditForDTM *FFixCurrent;
    TMyPHComboBoxForDTM *FErrorIndication;
    TMyPHComboBoxForDTM *FGenerator;
    TMyPHComboBoxForDTM *FRecovery = nullptr;
    QGroupBox *FRelayBox;
    TMyPHComboBoxForDTM *FRelayMode;
    TMyPHComboBoxForDTM *FRelayFunction;
    QLabel *FDiagram;
    TMyPHSpinEditForDTM *FEN;
    TMyPHSpinEditForDTM *FDEN;
    TMyPHSpinEditForDTM *FDelay = nullptr;
    TMyPHSpinEditForDTM *FPulseFactor = nullptr;
    TMyPHComboBoxForDTM *FPulseUnits = nullptr;
};

// The open-channel flow page: the flume or weir type (parameter 340) with its picture,
// P46 and the general formula's parameters 341 and 342.
class TEchoFlowMeasFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TEchoFlowMeasFrame(QWidget *parent = nullptr);

    // The picture's name for the selected type ("" for none).
    QString GetFlumePictureResName() const;
    // An empty name clears the picture; a name that does not load changes nothing.
    void LoadFlumePicture(const QString &aName);
    // Both the type's caption-value change and its change run this.
    void ParshallCsatornaMyPHComboBoxValueObjChange();

    TMyPHComboBoxForDTM *ParshallCsatorna() const { return FType; }
    QLabel *ParshaFlumeImage() const { return FImage; }
    TMyPHSpinEditForDTM *DistanceBetweenTransducerfaceandLevel() const { return FP46; }
    TMyPHSpinEditForDTM *P41SpinEdit() const { return FP41; }
    TMyPHSpinEditForDTM *P42SpinEdit() const { return FP42; }

private:
    // The controls below are owned (children).
    TMyPHComboBoxForDTM *FType;
    QLabel *FImage;
    TMyPHSpinEditForDTM *FP46;
    TMyPHSpinEditForDTM *FP41;
    TMyPHSpinEditForDTM *FP42;
};

// The tank page of the members that number their shapes from 0: the base's pictures one
// code lower (C = 10 x shape + bottom), and the calculation mode (P40 digit D).
class TEchoDevTankSiloFrame : public TDevTankSiloFrame
{
    Q_OBJECT
public:
    explicit TEchoDevTankSiloFrame(QWidget *parent = nullptr) : TEchoDevTankSiloFrame(true, parent) {}

    QString TankPictureName(int32_t Code) const override;
    // Null on a member without the calculation mode row.
    TMyPHComboBoxForDTM *CalculationModeVMTOnOff() const { return FCalculationMode; }

protected:
    // A member without the calculation mode keeps only the shape rows and pictures.
    TEchoDevTankSiloFrame(bool aCalculationMode, QWidget *parent);

private:
    TMyPHComboBoxForDTM *FCalculationMode = nullptr; // owned (child)
};

class TT400EchoListMapWForm;

// The echo page of the members with threshold editing: passes its echo diagram
// window's four threshold requests on to the programming window, with itself as sender,
// when the programming window has set the event; otherwise nothing happens.
class TEchoThresholdListMapFrame : public TEchoListMapFrame
{
    Q_OBJECT
public:
    using TThresholdRequestEvent = std::function<void(QObject *sender)>;
    using TEchoListMapFrame::TEchoListMapFrame;

    void SetOnApplyThresholdSettingsToDevice(TThresholdRequestEvent Value) { FOnApply = std::move(Value); }
    void SetOnReadThreshodSettingsFromDevice(TThresholdRequestEvent Value) { FOnRead = std::move(Value); }
    void SetOnResetThresholdSettingsFromDevice(TThresholdRequestEvent Value) { FOnReset = std::move(Value); }
    void SetOnWriteEchoInfoParamsToDevice(TThresholdRequestEvent Value) { FOnWriteInfo = std::move(Value); }

    // The diagram window's events land here (the window is the sender).
    void EchoDiagramApplyThresholdSettings(QObject *sender);
    void EchoDiagramReadThresholdSettings(QObject *sender);
    void EchoDiagramResetThresholdSettings(QObject *sender);
    void EchoDiagramWriteEchoInfoParams(QObject *sender);

protected:
    // The diagram window with threshold editing: the frame's security level, its four
    // requests routed to the frame's events and a refresh at its first start.
    TBaseListMapWForm *CreateEchoListMapDiagramForm() override;
    void UserSecurityLevelChanged(uint8_t level) override;
    // The window to create; a family with its own echo window overrides it.
    virtual TT400EchoListMapWForm *NewThresholdDiagramForm();

private:
    void Forward(const TThresholdRequestEvent &aEvent);

    TThresholdRequestEvent FOnApply;
    TThresholdRequestEvent FOnRead;
    TThresholdRequestEvent FOnReset;
    TThresholdRequestEvent FOnWriteInfo;
};
