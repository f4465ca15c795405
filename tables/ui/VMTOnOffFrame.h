#pragma once

#include "VMTFrame.h"

#include <QSet>

class QComboBox;
class TMyBaseComboBox;

// What switching the linearisation off does to the list.
enum TDisabledSeting : uint8_t { dset_Visible, dset_Enabled };
using TDisabledSetings = QSet<TDisabledSeting>;

using TChange_Event = std::function<void(QObject *Sender, uint8_t pszam, uint16_t digit_num, float pvalue)>;
using TLinItemChange_Event = std::function<void(QObject *Sender, int32_t aktLinItem)>;

// The first-generation frame with the linearisation switch on top ("Linearization
// off" / "Linearization on"). Switched off, the "VMT list" group hides
// (dset_Visible) and the list and its commands go off (dset_Enabled). A user
// change also raises OnChangeParamValue for parameter 47, digit 1.
class TVMTOnOffList_Frame : public TVMTList_Frame
{
    Q_OBJECT
public:
    explicit TVMTOnOffList_Frame(QWidget *Parent = nullptr);

    int32_t Linearizalas_ItemIndex() const;
    // Applies the index and raises OnChangeLinItemIndex, never OnChangeParamValue. A
    // device's value no line has is shown as it is, marked (the switch counts as off).
    void SetLinearizalas_ItemIndex(int32_t Value);
    bool Linearizalas_Enabled() const;
    void SetLinearizalas_Enabled(bool Value);
    TDisabledSetings DisabledSetings() const { return FDisabledSetings; }
    void SetDisabledSetings(const TDisabledSetings &Value) { FDisabledSetings = Value; }

    QGroupBox *Linearization_GroupBox() const { return FOnOffGroup; }
    QComboBox *LinearizalasEnabled_Combobox() const;

    TChange_Event OnChangeParamValue;
    TLinItemChange_Event OnChangeLinItemIndex;

private:
    void ApplyIndex(int32_t Index);
    void UserChanged(int Index);

    TDisabledSetings FDisabledSetings{dset_Visible, dset_Enabled};
    QGroupBox *FOnOffGroup; // children
    TMyBaseComboBox *FCombo;
};

// The on/off frame with the button panel at the right of the list; "Send",
// "Save" and "Del All" also need the linearisation on.
class TVMTOnOffWithRightPanel : public TVMTOnOffList_Frame
{
    Q_OBJECT
public:
    explicit TVMTOnOffWithRightPanel(QWidget *Parent = nullptr);

    void ApplySendSaveGombState(bool Value) override { FPanel->ApplySendSaveGombState(Value); }
    void ApplyDelAllGombState(bool Value) override { FPanel->ApplyDelAllGombState(Value); }
    void ApplyGombokEnabled(bool Value) override { FPanel->ApplyGombokEnabled(Value); }

    TVMTButtonPanel *VMTJobb_Panel() const { return FPanel; }

private:
    TVMTButtonPanel *FPanel; // child
};
