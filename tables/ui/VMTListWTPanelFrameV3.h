#pragma once

#include "VMTListFrameV3.h"
#include "VMTContainerV3.h"
#include "VMTUserDataParamNumbers.h"

#include <QPointer>

class QCheckBox;
class QPushButton;
class TMyPHComboBox;
class TMyBaseControlForDTM;
class TMyPHSpinEditForDTM;
class TParameterHolderOneParamSettings;
class TParameterHolderV3;
class THARTValueConverter;
struct TVMTUserDataParams;

// Widens a composite row's caption to its text (the row lays its parts out by
// the caption's width), and gives the row at least MinWidth.
void FitDTMCaption(TMyBaseControlForDTM *Row, int MinWidth);

// The linearisation table frame on which the user keeps the table in their own
// values and units: a top panel binds the column relations (700, 701), the
// column units (702, 703) and the total volume (47) to a V3 parameter holder,
// and the frame computes the device pair from the user pair ("Calc. table
// values") or the user pair after a download. Holder and converter are not owned.
class TVMTListWTPanel_FrameV3 : public TVMTList_FrameV3
{
    Q_OBJECT
public:
    explicit TVMTListWTPanel_FrameV3(QWidget *Parent = nullptr);
    ~TVMTListWTPanel_FrameV3() override;

    TParameterHolderV3 *ParameterHolder() const { return FParameterHolder.data(); }
    // Passes the holder to the six bindings and re-binds the panel controls.
    void SetParameterHolder(TParameterHolderV3 *Value);
    THARTValueConverter *ValueConverter() const { return FValueConverter.data(); }
    // Also the table holder's converter when one is bound.
    void SetValueConverter(THARTValueConverter *Value);
    bool EnabledUserDataEditMode() const { return FEnabledUserDataEditMode; }
    // Shows or hides the top panel.
    void SetEnabledUserDataEditMode(bool Value);
    // Offered to owners; the frames do not act on it.
    bool AutoSendVMTAfterCalc() const;

    TParameterHolderOneParamSettings *InputValSetParamSettings() const { return FSettings[0]; }
    TParameterHolderOneParamSettings *OutputValSetParamSettings() const { return FSettings[1]; }
    TParameterHolderOneParamSettings *InputValueUnitParamSettings() const { return FSettings[2]; }
    TParameterHolderOneParamSettings *OutputVolumeValueUnitParamSettings() const { return FSettings[3]; }
    TParameterHolderOneParamSettings *MaxDistValueParamSettings() const { return FSettings[4]; }
    TParameterHolderOneParamSettings *TotalVolumeValueParamSettings() const { return FSettings[5]; }

    // The user-data calculations over the bound table (see ConvertUserToDevValues).
    virtual bool ConvertUserToDevValues(bool StopAtFirstError);
    virtual bool ConvertDevToUserValues(bool StopAtFirstError);

    void VMTBeginUpdate() override {}
    void VMTEndUpdate() override {}
    void VMTEndDownloadProcess() override;
    void VMTListEnabledChanged(bool Enabled) override;

    // "Calc. table values" with its message.
    void VMTCalc();
    QWidget *TopVMTPanel() const { return FTopVMTPanel; }
    TMyPHComboBox *SourceUnitPHComboBox() const { return FSourceUnit; }
    TMyPHComboBox *OutputUnitPHComboBox() const { return FOutputUnit; }
    TMyPHComboBox *SourceOszlopSettingseComboBox() const { return FSourceOszlop; }
    TMyPHComboBox *OutputOszlopSettingsComboBox() const { return FOutputOszlop; }
    QCheckBox *AutoConvertByUnitCodeSourceUnitCheckBox() const { return FAutoConvertSource; }
    QCheckBox *AutoConvertByUnitCodeOutputUnitCheckBox() const { return FAutoConvertOutput; }
    QCheckBox *ShowDeviceVMTDataFieldsOnCheckBox() const { return FShowDevice; }
    QCheckBox *AutoSendVMTAfterCalcSuccessCheckBox() const { return FAutoSend; }
    QPushButton *VMTCalcGomb() const { return FCalc; }
    TMyPHSpinEditForDTM *TotalTankVolumeSPE() const { return FTotalVolume; }

protected:
    void VMTHolderBound() override;
    // Binds the panel controls to the holder; subclasses add theirs.
    virtual void BindPanelControls();
    TVMTUserDataParams UserDataParams() const;

    bool FBelsoCalcProcessing = false;
    bool FSelfUpdatingProgressing = false;

private:
    void BuildTopPanel();
    void UnitChanged(TVMTValueKind Kind);
    void ShowDeviceFieldsClicked(bool Checked);

    QPointer<TParameterHolderV3> FParameterHolder;   // not owned
    QPointer<THARTValueConverter> FValueConverter;   // not owned
    bool FEnabledUserDataEditMode = false;
    TParameterHolderOneParamSettings *FSettings[6];  // owned (children), in VMTUserDataParamNumbers order
    QWidget *FTopVMTPanel = nullptr;                 // children
    TMyPHComboBox *FSourceUnit = nullptr, *FOutputUnit = nullptr;
    TMyPHComboBox *FSourceOszlop = nullptr, *FOutputOszlop = nullptr;
    QCheckBox *FAutoConvertSource = nullptr, *FAutoConvertOutput = nullptr;
    QCheckBox *FShowDevice = nullptr, *FAutoSend = nullptr;
    QPushButton *FCalc = nullptr;
    TMyPHSpinEditForDTM *FTotalVolume = nullptr;
};
