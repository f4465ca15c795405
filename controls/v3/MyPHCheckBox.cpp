/*
 * Turns a bound item's value into a check box state, and a click back into a value. A refresh runs
 * UpdateFromParameter, which tests the value against three rules, lets the free functions pick the
 * state and may go on to AssignValueFromState as a correction. A click runs nextCheckState, which
 * shows the next state first and then has AssignValueFromState write from what is shown. Both
 * paths share the binding's event lock, which stops a refresh from running inside a write, and
 * FLastBeforeState, the state a refusal restores and a correction is measured against.
 */
#include "MyPHCheckBox.h"

#include "FlagScope.h"

#include <QFocusEvent>
#include <QScopeGuard>

#include <cmath>

// ---- decisions ------------------------------------------------------------------

Qt::CheckState PHCheckStateOfValue(TPHCheckRuleState Checked, TPHCheckRuleState Unchecked, TPHCheckRuleState Grayed,
                                   bool WrongNotValidValueGrayed)
{
    const Qt::CheckState fallback = WrongNotValidValueGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
    const bool grayed = Grayed.On && Grayed.In;
    // With both rules on, checked is asked first and wins where they overlap. If checked takes 1
    // to 5 and unchecked 0 to 2, a value of 2 shows checked, while 7 goes on to the grayed rule
    // and then the fallback.
    if (Checked.On && Unchecked.On) {
        if (Checked.In)
            return Qt::Checked;
        if (Unchecked.In)
            return Qt::Unchecked;
        return grayed ? Qt::PartiallyChecked : fallback;
    }
    // A single active rule splits the values in two, so neither the grayed rule nor the fallback
    // is consulted: with checked on for 1, a value of 7 shows unchecked.
    if (Checked.On)
        return Checked.In ? Qt::Checked : Qt::Unchecked;
    if (Unchecked.On)
        return Unchecked.In ? Qt::Unchecked : Qt::Checked;
    return grayed ? Qt::PartiallyChecked : fallback;
}

bool PHCheckNeedsCorrection(Qt::CheckState State, Qt::CheckState LastBeforeState, TPHCheckRuleState Checked,
                            TPHCheckRuleState Unchecked)
{
    // An unchanged state is not corrected, so a value that stays outside the rules is not
    // overwritten at each refresh.
    if (State == LastBeforeState || !(Checked.On || Unchecked.On))
        return false;
    // Example: checked takes 1, unchecked takes 0, the fallback is unchecked and the value becomes
    // 7. The box goes from checked to unchecked although 7 is outside the unchecked rule, so a
    // write is due.
    return (State == Qt::Checked && Checked.On && !Checked.In)
           || (State == Qt::Unchecked && Unchecked.On && !Unchecked.In);
}

TPHCheckClick PHCheckClickWrite(Qt::CheckState Clicked, bool CheckedOn, bool UncheckedOn, bool GrayedOn)
{
    switch (Clicked) {
    case Qt::Checked:
        return {CheckedOn ? pcwChecked : pcwNone, Qt::Checked, false};
    case Qt::Unchecked:
        return {UncheckedOn ? pcwUnchecked : pcwNone, Qt::Unchecked, false};
    case Qt::PartiallyChecked:
        break;
    }
    if (GrayedOn)
        return {pcwGrayed, Qt::PartiallyChecked, true};
    // Truncation stays on although the unchecked rule is used: a first value of 0.6 is written as
    // 0.
    return {UncheckedOn ? pcwUnchecked : pcwNone, Qt::Unchecked, true};
}

// ---- control --------------------------------------------------------------------

TMyPHCheckBoxCustom::TMyPHCheckBoxCustom(QWidget *parent)
    : TPHBoundControlT<TMyBaseCheckBox>(parent),
      FChecked(TMyCollectionItem::CreateIn<TCheckOnOffMaxMinEqSettingsItem>(nullptr)),
      FUnChecked(TMyCollectionItem::CreateIn<TCheckOnOffMaxMinEqSettingsItem>(nullptr)),
      FGrayed(TMyCollectionItem::CreateIn<TCheckOnOffMaxMinEqSettingsItem>(nullptr)), FLastBeforeState(checkState())
{
    FBinding.OnRefresh = [this] { UpdateFromParameter(); };
    // Editing a rule can move the same value to another state, hence the refresh.
    for (TCheckOnOffMaxMinEqSettingsItem *rule : {FChecked.get(), FUnChecked.get(), FGrayed.get()})
        rule->SetOnChanged([this](QObject *) { FBinding.Refresh(); });
}

TMyPHCheckBoxCustom::~TMyPHCheckBoxCustom()
{
    // The binding is inherited and outlives the rules held here, so it must let go first; a later
    // refresh would reach destroyed members.
    FBinding.Release();
    for (TCheckOnOffMaxMinEqSettingsItem *rule : {FChecked.get(), FUnChecked.get(), FGrayed.get()})
        rule->SetOnChanged(nullptr);
}

void TMyPHCheckBoxCustom::AssignRule(TCheckOnOffMaxMinEqSettingsItem &Own, TCheckOnOffMaxMinEqSettingsItem *Value)
{
    if (Value && Value != &Own)
        Own.Assign(Value);
}

void TMyPHCheckBoxCustom::SetWrongNotValidValueGrayed(bool Value)
{
    FWrongNotValidValueGrayed = Value;
    FBinding.Refresh();
    update();
}

void TMyPHCheckBoxCustom::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    // Qt reports partly checked only while the tri-state flag is set, so clearing it under a
    // grayed box would change the state shown.
    setTristate(Value || checkState() == Qt::PartiallyChecked);
    FBinding.Refresh();
}

void TMyPHCheckBoxCustom::SetChecked(bool Value)
{
    const TBaseParamItem *item = FBinding.Item();
    if (!item || !item->IsReadOnly())
        ShowState(Value ? Qt::Checked : Qt::Unchecked);
}

void TMyPHCheckBoxCustom::ShowState(Qt::CheckState State)
{
    // Showing a grayed state sets Qt's tri-state flag; this puts it back to what the user may
    // reach.
    if (State != Qt::PartiallyChecked)
        setTristate(FAllowGrayed);
    setCheckState(State);
}

// ---- refresh --------------------------------------------------------------------

TPHCheckRuleState TMyPHCheckBoxCustom::RuleState(TCheckOnOffMaxMinEqSettingsItem &Rule, TBaseParamItem *Item,
                                                 bool Counts)
{
    TPHCheckRuleState state;
    state.On = Counts && Rule.LimitCheckOn();
    if (Item->ParameterType() == pvt_String) {
        state.In = Rule.IsValueInLimit(Item->ValueInStr());
    } else {
        double value = 0;
        Item->GetValueAsFloat(value);
        state.In = Rule.IsValueInLimit(value);
    }
    return state;
}

void TMyPHCheckBoxCustom::UpdateFromParameter()
{
    TBaseParamItem *item = FBinding.Item();
    // A refresh set off by the box's own write arrives with the lock held and ends here.
    if (!FBinding.Holder() || FBinding.EventLocked() || !item)
        return;
    FBinding.SetEventLocked(true);
    // Runs on every exit below, the early return included, and after any correction, so the state
    // remembered is the one finally shown.
    const auto finish = qScopeGuard([this] {
        FBinding.SetEventLocked(false);
        if (hasFocus())
            ShowNotValidHint();
        if (TBaseParamItem *bound = FBinding.Item())
            FBinding.SetAssigmentValueWrong(!bound->ValueValid());
        FLastBeforeState = checkState();
    });
    if (FBinding.Settings()) {
        FBinding.ApplyFont(item->ValueValid());
        FBinding.ApplyStateRules(item, true);
    }
    FValueNotReadShown = item->ValueNotRead();
    if (FValueNotReadShown) {
        // No rule says anything of a value nobody read, and nothing is corrected.
        ShowState(Qt::PartiallyChecked);
        return;
    }
    const TPHCheckRuleState checked = RuleState(*FChecked, item, true);
    const TPHCheckRuleState unchecked = RuleState(*FUnChecked, item, true);
    const TPHCheckRuleState grayed = RuleState(*FGrayed, item, FAllowGrayed);
    const Qt::CheckState state = PHCheckStateOfValue(checked, unchecked, grayed, FWrongNotValidValueGrayed);
    ShowState(state);
    if (PHCheckNeedsCorrection(state, FLastBeforeState, checked, unchecked)) {
        // AssignValueFromState takes the lock itself, so this refresh gives its own up for the
        // call and takes it back until the guard runs.
        FBinding.SetEventLocked(false);
        AssignValueFromState();
        FBinding.SetEventLocked(true);
    }
}

// ---- write ----------------------------------------------------------------------

TCheckOnOffMaxMinEqSettingsItem *TMyPHCheckBoxCustom::RuleOf(TPHCheckWriteRule Rule) const
{
    switch (Rule) {
    case pcwChecked:
        return FChecked.get();
    case pcwUnchecked:
        return FUnChecked.get();
    case pcwGrayed:
        return FGrayed.get();
    case pcwNone:
        break;
    }
    return nullptr;
}

void TMyPHCheckBoxCustom::AssignValueFromState()
{
    TBaseParamItem *item = FBinding.Item();
    if (!WriteAllowed(item))
        return;
    FBinding.SetAssigmentValueWrong(false);
    const TFlagScope lock(FBinding.EventLockedFlag());
    const TPHCheckClick click = PHCheckClickWrite(checkState(), FChecked->LimitCheckOn(), FUnChecked->LimitCheckOn(),
                                                  FAllowGrayed && FGrayed->LimitCheckOn());
    TCheckOnOffMaxMinEqSettingsItem *rule = RuleOf(click.Rule);
    // Without a rule nothing is written, yet the clicked state is still shown and remembered.
    if (rule && !WriteRuleValue(item, rule, click.Truncate)) {
        RefuseClick();
        return;
    }
    if (rule)
        HideNotAssignedHint();
    ShowState(click.Shown);
    // Remembered at once, so a later refusal returns to this state and not to the one before the
    // click.
    FLastBeforeState = click.Shown;
}

// False when the item refuses the rule's first value.
bool TMyPHCheckBoxCustom::WriteRuleValue(TBaseParamItem *Item, TCheckOnOffMaxMinEqSettingsItem *Rule, bool Truncate)
{
    const bool test = Item->DisabledWrongValueAssigment();
    if (Item->ParameterType() == pvt_String) {
        const QString text = Rule->GetFirstLimitInOkValueStr();
        if (test && !Item->NewValueIsPossibleAssignIn(text))
            return false;
        Item->SetValueInStr(text);
        return true;
    }
    double value = Rule->GetFirstLimitInOkValue();
    // Cut before the test, so the value tested is the value written: 2.7 for an integer item is
    // tested and written as 2.
    if (Truncate || Item->ParameterType() != pvt_Float)
        value = std::trunc(value);
    if (test && !Item->NewValueIsPossibleAssignIn(value))
        return false;
    Item->SetValueAsFloat(value);
    return true;
}

void TMyPHCheckBoxCustom::RefuseClick()
{
    FBinding.SetAssigmentValueWrong(true);
    ShowState(FLastBeforeState);
    if (hasFocus())
        ShowNotAssignedHint();
}

// ---- events ---------------------------------------------------------------------

void TMyPHCheckBoxCustom::nextCheckState()
{
    const TBaseParamItem *item = FBinding.Item();
    if ((item && item->IsReadOnly()) || FValueNotReadShown)
        return;
    // The cycle is checked, unchecked, grayed if allowed, then checked again.
    Qt::CheckState next = Qt::Checked;
    if (checkState() == Qt::Checked)
        next = Qt::Unchecked;
    else if (checkState() == Qt::Unchecked && FAllowGrayed)
        next = Qt::PartiallyChecked;
    // Must come before the write, which reads the clicked state from the box.
    ShowState(next);
    AssignValueFromState();
}

void TMyPHCheckBoxCustom::FocusReceived(QFocusEvent *e)
{
    TPHBoundControlT<TMyBaseCheckBox>::FocusReceived(e);
    ShowNotValidHint();
}

void TMyPHCheckBoxCustom::FocusLost(QFocusEvent *e)
{
    TPHBoundControlT<TMyBaseCheckBox>::FocusLost(e);
    HideNotValidHint();
}

void TMyPHCheckBoxCustom::MouseEntered()
{
    TPHBoundControlT<TMyBaseCheckBox>::MouseEntered();
    if (!hasFocus())
        ShowNotValidHint();
}

void TMyPHCheckBoxCustom::MouseLeft()
{
    TPHBoundControlT<TMyBaseCheckBox>::MouseLeft();
    // While the box has focus, the hint stays until FocusLost hides it.
    if (!hasFocus())
        HideNotValidHint();
}
