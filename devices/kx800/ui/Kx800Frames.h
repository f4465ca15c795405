#pragma once

#include "EchoFrames.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class TMyBaseComboBox;
class TMySpinEdit;

// The Kx800 pages of the programming windows. Every setter the window uses puts the
// value into the controls with the change events suppressed; the user's edits go out
// through the base frames' DoChange (parameter, digit, value).

// The "Outputs" page: current output (P10-P12) and relay output (P13-P16).
class TOutputsFrame_Kx800 : public TEchoOutputsFrame
{
    Q_OBJECT
public:
    explicit TOutputsFrame_Kx800(QWidget *parent = nullptr);

    int32_t RelayFunction_ItemIndex() const;
    // Also runs the relay-function rule (enabling and diagram); sends nothing.
    void SetRelayFunction_ItemIndex(int32_t Value);
    float RelayMeghuzasiErtek() const;
    void SetRelayMeghuzasiErtek(float Value);
    float RelayElengedesiErtek() const;
    void SetRelayElengedesiErtek(float Value);
    int32_t RelayImpulzusArany() const;
    void SetRelayImpulzusArany(int32_t Value);
    bool RelayBoxVisible() const;
    void SetRelayBoxVisible(bool Value);

    // The picture the rule shows for a relay function ("" for none).
    static QString RelayPictureName(int32_t Function);

    // --- the user's edits ---
    void RelayFunction_ComboboxChange();
    void ReleParameter_MeghuzasiErtek_SpinEditChange();
    void ReleParameter_ElengedesiErtek_SpinEditChange();
    void ReleImpulzusArany_ComboboxChange();

    TMyBaseComboBox *RelayFunction_Combobox() const { return FRelayFunction; }
    TMySpinEdit *ReleParameter_MeghuzasiErtek_SpinEdit() const { return FOperate; }
    TMySpinEdit *ReleParameter_ElengedesiErtek_SpinEdit() const { return FRelease; }
    TMyBaseComboBox *ReleImpulzusArany_Combobox() const { return FPulseRate; }
    QLabel *ReleyOutputImage() const { return FImage; }
    QLabel *MertekegysegLabel00() const { return FUnit00; }
    QLabel *MertekegysegLabel01() const { return FUnit01; }
    QGroupBox *RelayBox() const { return FRelayBox; }

protected:
    void ApplyMertekegyseg(const QString &Value) override;
    // The current-output group's rows, for a member that adds one.
    QFormLayout *CurrentOutputLayout() const { return FCurrentLayout; }

private:
    void ApplyRelayFunctionRule(int32_t Function);

    QFormLayout *FCurrentLayout;
    QLabel *FUnit00;
    QLabel *FUnit01;
    QGroupBox *FRelayBox;
    TMyBaseComboBox *FRelayFunction;
    TMySpinEdit *FOperate;
    TMySpinEdit *FRelease;
    TMyBaseComboBox *FPulseRate;
    QLabel *FImage;
};

// The KM800's and KR800's outputs page adds the fixed output current (P08).
class TOutputsFrame_KMKR : public TOutputsFrame_Kx800
{
    Q_OBJECT
public:
    explicit TOutputsFrame_KMKR(QWidget *parent = nullptr);

    using TEchoOutputsFrame::FixOutputCurrent;
    using TEchoOutputsFrame::SetFixOutputCurrent;
    TMySpinEdit *RogzitettKimenetiAram_SpinEdit() const { return FFixCurrent; }
};

// The "Measurement optimalization" page (P20-P33).
class TMeasureOptimalizeFrame_Kx800 : public TEchoMeasureOptimalizeFrame
{
    Q_OBJECT
public:
    explicit TMeasureOptimalizeFrame_Kx800(QWidget *parent = nullptr);

    // --- the user's edits ---
    void Damping_ComboboxChange();

    TMyBaseComboBox *Damping_Combobox() const { return FDamping; }

protected:
    void ApplyDampingTime(int32_t Value) override;

private:
    TMyBaseComboBox *FDamping;
};

// The "Measurement configuration" page (P01-P06).
class TMeasureConfigFrame_Kx800 : public TEchoMeasureConfigFrame
{
    Q_OBJECT
public:
    explicit TMeasureConfigFrame_Kx800(QWidget *parent = nullptr);

    // Selects the mode and raises the measure-mode event without refilling the unit
    // list; sends nothing.
    void SetMeasurementModeIndex(int32_t Value);
    int32_t BargraphMode_ItemIndex() const;
    void SetBargraphMode_ItemIndex(int32_t Value);
    int32_t Rounding_ItemIndex() const;
    void SetRounding_ItemIndex(int32_t Value);

    // --- the user's edits ---
    void BargraphMode_ComboboxChange();
    void Rounding_ComboboxChange();

    TMyBaseComboBox *BargraphMode_Combobox() const { return FBargraph; }
    TMyBaseComboBox *Rounding_Combobox() const { return FRounding; }
    QLabel *MeresKonfigImage() const { return FImage; }
    QGroupBox *BargraphModeGroup() const { return FBargraphGroup; }
    QGroupBox *RoundingGroup() const { return FRoundingGroup; }

protected:
    QString GetVolumeMassMertekegyseg() const override;

private:
    TMyBaseComboBox *FBargraph;
    TMyBaseComboBox *FRounding;
    QLabel *FImage;
    QGroupBox *FBargraphGroup;
    QGroupBox *FRoundingGroup;
};

// The window's value lists of a member: calculation systems with their engineering
// units, and the measurement modes with their units per mode and unit system.
struct TKx800MemberDescription;
TMultiStrings Kx800CalcSystemAndUnitsTable();
TMultiStrings Kx800MeasureModeAndUnitsTable(const TKx800MemberDescription &aMember);

// The pictures of the Kx800 pages (a static library's resources need loading once).
bool LoadKx800Picture(QLabel *aImage, const QString &aName);
