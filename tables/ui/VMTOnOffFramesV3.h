#pragma once

#include "VMTFrameV3.h"
#include "VMTListWTPanelFrameV3.h"

class QGroupBox;
class QLabel;
class TMyPHCheckBox;
class TMyPHComboBoxForDTM;

// The user-data frame with a switch of the device's table mode: the check box
// (digit D of its parameter, checked for 1 and 2) enables the list and the
// panel, and shows a warning while MsgLabelVisible. Owners name the parameter of
// both controls (CPHSettings of each).
class TVMT_OnOffListWTP_FrameV3 : public TVMTListWTPanel_FrameV3
{
    Q_OBJECT
public:
    explicit TVMT_OnOffListWTP_FrameV3(QWidget *Parent = nullptr);

    bool MsgLabelVisible() const { return FMsgLabelVisible; }
    void SetMsgLabelVisible(bool Value) { FMsgLabelVisible = Value; }

    QGroupBox *VMTOnOffGroupBox() const { return FOnOffGroup; }
    TMyPHComboBoxForDTM *CalculationModeVMTOnOff() const { return FCalculationMode; }
    QGroupBox *Top0MsgGroupBox() const { return FMsgGroup; }
    QLabel *MsgLabel() const { return FMsgLabel; }
    TMyPHCheckBox *VMTOnStateCheckBox() const { return FOnState; }

protected:
    void BindPanelControls() override;

private:
    void OnStateClicked();

    bool FMsgLabelVisible = true;
    QGroupBox *FOnOffGroup;                // children
    TMyPHComboBoxForDTM *FCalculationMode;
    QGroupBox *FMsgGroup;
    QLabel *FMsgLabel;
    TMyPHCheckBox *FOnState;
};

// The on/off user-data frame with the button panel at its right.
class TVMT_OnOffWitRPanelListWTP_FrameV3 : public TVMTButtonPanelFrameT<TVMT_OnOffListWTP_FrameV3>
{
    Q_OBJECT
public:
    explicit TVMT_OnOffWitRPanelListWTP_FrameV3(QWidget *Parent = nullptr)
        : TVMTButtonPanelFrameT<TVMT_OnOffListWTP_FrameV3>(Parent)
    {
    }
};
