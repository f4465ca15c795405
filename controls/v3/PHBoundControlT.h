#pragma once

#include "MyHintWindow.h"
#include "ParamHolderComponent.h"
#include "PHControlBinding.h"

// A control over TBase bound to one item of a V3 holder through its own
// TPHControlBinding: the IParamHolderComponent operations, the settings, the
// loading bracket and the not-valid hints. The control hands its refresh to
// FBinding.OnRefresh and, in its own destructor, calls FBinding.Release() before
// anything its refresh uses goes away.
template <class TBase, class TIntf = IParamHolderComponentRW>
class TPHBoundControlT : public TBase, public TIntf
{
public:
    explicit TPHBoundControlT(QWidget *parent) : TBase(parent), FBinding(this) {}
    ~TPHBoundControlT() override { FBinding.Release(); }

    // ---- IParamHolderComponent
    TParameterHolderV3 *GetParameterHolder() const override { return FBinding.Holder(); }
    void SetParameterHolder(TParameterHolderV3 *Value) override { FBinding.SetHolder(Value); }
    void BindParameterItem(TBaseParamItem *Item) override { FBinding.BindItem(Item); }
    TBaseParamItem *GetParameterItem() const override { return FBinding.Item(); }
    void ResolveParameterItem() override { FBinding.Resolve(); }
    bool GetEventLocked() const override { return FBinding.EventLocked(); }
    void SetEventLocked(bool Value) override { FBinding.SetEventLocked(Value); }

    // Own settings: Value is copied into them; external: Value is observed.
    TCompPHSettings *CPHSettings() const { return FBinding.Settings(); }
    void SetCPHSettings(TCompPHSettings *Value) { FBinding.SetSettings(Value); }
    bool UseExternalCPHSettings() const { return FBinding.UseExternalSettings(); }
    void SetUseExternalCPHSettings(bool Value) { FBinding.SetUseExternalSettings(Value); }
    TMyParamItemHintWindow *HintWindow() const { return FBinding.HintWindow(); }
    void BeginLoading() { FBinding.BeginLoading(); }
    void Loaded() { FBinding.Loaded(); }

    void ShowNotValidHint() { FBinding.ShowNotValidHint(); }
    void HideNotValidHint() { FBinding.HideNotValidHint(); }
    void ShowNotAssignedHint() { FBinding.ShowNotAssignedHint(); }
    void HideNotAssignedHint() { FBinding.HideNotAssignedHint(); }

protected:
    // Whether the user may write the item now: bound, not in the control's own
    // write, the item not read-only, and writable at the user's level.
    bool WriteAllowed(const TBaseParamItem *Item) const
    {
        if (!FBinding.Holder() || !Item || FBinding.EventLocked() || Item->IsReadOnly())
            return false;
        return !FBinding.SecurityBranch() || Item->IsWriteableMe(FBinding.Holder()->ActualUserSecurityLevel());
    }

    TPHControlBinding FBinding;
};
