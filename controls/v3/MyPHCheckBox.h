#pragma once

#include "CheckOnOffSettings.h"
#include "MyStdCtrls.h"
#include "PHBoundControlT.h"

#include <memory>

// ---- the value rules as pure decisions

// One rule against the item's value: whether it is on, and whether the value
// lies in it (always true for a rule that is off).
struct TPHCheckRuleState
{
    bool On = false;
    bool In = true;
};

// The state a value shows. Grayed.On counts only with grayed states allowed.
// A value no rule takes shows grayed (WrongNotValidValueGrayed) or unchecked.
Qt::CheckState PHCheckStateOfValue(TPHCheckRuleState Checked, TPHCheckRuleState Unchecked, TPHCheckRuleState Grayed,
                                   bool WrongNotValidValueGrayed);

// Whether the refresh writes the shown state's value back: the state changed
// and shows checked (unchecked) by fallback while that rule is on and the value
// is outside it.
bool PHCheckNeedsCorrection(Qt::CheckState State, Qt::CheckState LastBeforeState, TPHCheckRuleState Checked,
                            TPHCheckRuleState Unchecked);

enum TPHCheckWriteRule : uint8_t { pcwNone, pcwChecked, pcwUnchecked, pcwGrayed };

// What a click to Clicked writes: the rule whose first value is written (none:
// nothing is written), the state then shown, and whether a float value is cut
// toward zero (grayed, and unchecked reached from grayed).
struct TPHCheckClick
{
    TPHCheckWriteRule Rule = pcwNone;
    Qt::CheckState Shown = Qt::Unchecked;
    bool Truncate = false;
};

// A rule that is off writes nothing: its "first value" would be -1. A grayed
// click without an active grayed rule takes the unchecked rule and shows
// unchecked.
TPHCheckClick PHCheckClickWrite(Qt::CheckState Clicked, bool CheckedOn, bool UncheckedOn, bool GrayedOn);

// A check box bound to one item of a V3 holder: three value rules map the
// item's value to checked, unchecked or grayed, and a click writes the value of
// the rule of the state clicked. A state set by the program never writes, but
// for the refresh's correction (a value outside both rules, shown unchecked,
// becomes the unchecked value). A refused click snaps back and the parent hears
// of it. An item whose value was not read shows partly checked and takes no click:
// a click would write a rule's value where nobody read the device's.
class TMyPHCheckBoxCustom : public TPHBoundControlT<TMyBaseCheckBox>
{
    Q_OBJECT
public:
    explicit TMyPHCheckBoxCustom(QWidget *parent = nullptr);
    ~TMyPHCheckBoxCustom() override;

    bool GetAssigmentValueWrong() const override { return FBinding.AssigmentValueWrong(); }
    void SetAssigmentValueWrong(bool Value) override { FBinding.SetAssigmentValueWrong(Value); }

    // ---- rules (owned; assigning copies another rule into the owned one)
    TCheckOnOffMaxMinEqSettingsItem *ParameterCheckedValueSettings() const { return FChecked.get(); }
    void SetParameterCheckedValueSettings(TCheckOnOffMaxMinEqSettingsItem *Value) { AssignRule(*FChecked, Value); }
    TCheckOnOffMaxMinEqSettingsItem *ParameterUnCheckedValueSettings() const { return FUnChecked.get(); }
    void SetParameterUnCheckedValueSettings(TCheckOnOffMaxMinEqSettingsItem *Value) { AssignRule(*FUnChecked, Value); }
    TCheckOnOffMaxMinEqSettingsItem *ParamterGrayedValueSettings() const { return FGrayed.get(); }
    void SetParamterGrayedValueSettings(TCheckOnOffMaxMinEqSettingsItem *Value) { AssignRule(*FGrayed, Value); }
    bool WrongNotValidValueGrayed() const { return FWrongNotValidValueGrayed; }
    // Refreshes and repaints.
    void SetWrongNotValidValueGrayed(bool Value);
    // Whether a click may reach the grayed state (kept apart from Qt's tri-state
    // flag, which showing a grayed state switches on).
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);

    bool GetIsChecked() const { return checkState() == Qt::Checked; }
    Qt::CheckState GetIsState() const { return checkState(); }
    Qt::CheckState LastBeforeState() const { return FLastBeforeState; }
    bool ValueNotReadShown() const { return FValueNotReadShown; }
    // Only without an item or while the item is not read-only; never writes.
    void SetChecked(bool Value);

    void UpdateFromParameter();
    // Writes the value of the shown state's rule (a click, or the correction).
    void AssignValueFromState();

protected:
    // The user's click: the next state, then its value is written.
    void nextCheckState() override;
    void FocusReceived(QFocusEvent *e) override;
    void FocusLost(QFocusEvent *e) override;
    void MouseEntered() override;
    void MouseLeft() override;

private:
    void AssignRule(TCheckOnOffMaxMinEqSettingsItem &Own, TCheckOnOffMaxMinEqSettingsItem *Value);
    TPHCheckRuleState RuleState(TCheckOnOffMaxMinEqSettingsItem &Rule, TBaseParamItem *Item, bool Counts);
    TCheckOnOffMaxMinEqSettingsItem *RuleOf(TPHCheckWriteRule Rule) const;
    bool WriteRuleValue(TBaseParamItem *Item, TCheckOnOffMaxMinEqSettingsItem *Rule, bool Truncate);
    void ShowState(Qt::CheckState State);
    void RefuseClick();

    std::unique_ptr<TCheckOnOffMaxMinEqSettingsItem> FChecked;
    std::unique_ptr<TCheckOnOffMaxMinEqSettingsItem> FUnChecked;
    std::unique_ptr<TCheckOnOffMaxMinEqSettingsItem> FGrayed;
    Qt::CheckState FLastBeforeState;
    bool FWrongNotValidValueGrayed = true;
    bool FAllowGrayed = false;
    bool FValueNotReadShown = false;
};

class TMyPHCheckBox : public TMyPHCheckBoxCustom
{
    Q_OBJECT
public:
    explicit TMyPHCheckBox(QWidget *parent = nullptr) : TMyPHCheckBoxCustom(parent) {}
};
