#pragma once

#include "CompPHSettings.h"
#include "ParamItemBinding.h"
#include "ParameterHolderV3.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class TMyParamItemHintWindow;
class TRealParamItem;

// What every control bound to one item of a V3 parameter holder shares: the
// holder (watched through an owned link), the item (the one-item binding), the
// binding settings (owned, or another component's and observed), the feedback
// guard FEventLocked, the not-valid hint window, the loading bracket, and the
// rules by which a control decides its font, visibility and enabled state.
//
// The control hands in its refresh (OnRefresh, the control's
// UpdateFromParameter) and, when it resolves differently, OnResolve; the helper
// calls them whenever the holder's user level or version information, the
// item or the settings change.
//
// Refreshes never run while loading: a form builder brackets its setup with
// BeginLoading() ... Loaded(); Loaded() resolves the item, then refreshes only
// with InitAtLoad. A control set up outside a bracket refreshes as it is bound.
//
// A member of its control; main thread only.
class TPHControlBinding
{
public:
    // The links, the own settings and the hint window belong to Control.
    explicit TPHControlBinding(QWidget *Control);
    // Release().
    ~TPHControlBinding();
    TPHControlBinding(const TPHControlBinding &) = delete;
    TPHControlBinding &operator=(const TPHControlBinding &) = delete;

    std::function<void()> OnRefresh;
    // Finds and binds the item; unset: binds LookupItem().
    std::function<void()> OnResolve;
    // The holder is left or going away: drop any other binding into it (the
    // label's device parameter).
    std::function<void()> OnUnbind;
    // Sets the enabled state the rules decide; unset: the control's setEnabled
    // (a composite row keeps its own property and passes it to its parts).
    std::function<void(bool)> OnSetEnabled;

    QWidget *Control() const { return FControl; }
    // Leaves the holder, the item and shared settings; no refresh runs
    // afterwards. Controls call it first thing in their destruction.
    void Release();

    // ---- holder and item
    TParameterHolderV3 *Holder() const { return FHolder.data(); }
    // Nothing for the same holder. The old one loses the link and the item is
    // unbound; the new one is resolved against and gets the link.
    void SetHolder(TParameterHolderV3 *Value);
    TBaseParamItem *Item() const { return FItem.Item(); }
    // The item of the settings' number and digit in the holder; null when none.
    TBaseParamItem *LookupItem() const;
    // Moves the item link and the hint window to Item, then refreshes unless
    // loading or told not to. Nothing for the bound item.
    void BindItem(TBaseParamItem *Item, bool Refresh = true);
    // The link the item's changes arrive on (the label also hangs it on the
    // sub-items of a device parameter).
    TParamItemEventLink *ItemLink() const { return FItem.Link(); }
    void Resolve();
    // UpdateFromParameter, unless loading or being destroyed.
    void Refresh();

    // ---- settings
    TCompPHSettings *Settings() const { return FSettingsGuard ? FSettings : nullptr; }
    // Own settings: Value is copied into them (none is ignored). External: the
    // observed object becomes Value. Then the settings-changed handling.
    void SetSettings(TCompPHSettings *Value);
    bool UseExternalSettings() const { return FExternal; }
    // Switching on frees the own settings; the control then shows another
    // component's settings (SetSettings). There is no way back.
    void SetUseExternalSettings(bool Value);
    // Resolve, refresh, the hint window takes the hint settings, repaint.
    void SettingsChanged();

    // ---- feedback guard, value-wrong flag
    bool EventLocked() const { return FEventLocked; }
    void SetEventLocked(bool Value) { FEventLocked = Value; }
    bool &EventLockedFlag() { return FEventLocked; }
    bool AssigmentValueWrong() const { return FAssigmentValueWrong; }
    // Stores the flag and sends TPHValueWrongEvent to the control's parent.
    void SetAssigmentValueWrong(bool Value);
    // The user's entry (typed, chosen) has been written into Item. Over a value a cut read
    // did not bring it is an edit, also when it equals the value held underneath: the
    // item counts as changed and is no longer not read.
    static void ValueEntered(TBaseParamItem *Item);

    // ---- loading bracket
    void BeginLoading() { FLoading = true; }
    void Loaded();
    bool Loading() const { return FLoading; }

    // ---- rules
    // The user-level checks of both the settings and the holder are on.
    bool SecurityBranch() const;
    // The valid or not-valid font (with its colour) of the settings.
    void ApplyFont(bool Valid);
    // Visibility and enabled state for a bound V3 item. WriteRule (editors): in
    // the security branch the enabled state follows the write rights.
    void ApplyStateRules(TBaseParamItem *Item, bool WriteRule);
    // The same for a device parameter (label): a readable parameter whose used
    // state is not checked is shown.
    void ApplyStateRules(TRealParamItem *Item);

    // ---- not-valid hints (editors and label); nothing with external settings,
    // while hidden or with the hint switched off
    TMyParamItemHintWindow *HintWindow() const { return FHintWindow; }
    void ShowNotValidHint();
    void HideNotValidHint();
    void ShowNotAssignedHint();
    void HideNotAssignedHint();

private:
    template <class TItem>
    void ApplyRules(TItem *Item, bool WriteRule, bool ShowReadable);
    template <class TItem>
    void ApplyUsedRule(TItem *Item);
    template <class TItem>
    void ApplyEnabledRule(TItem *Item);
    void SetControlVisible(bool Value, bool BySecurity);
    void SetControlEnabled(bool Value);
    bool HintAllowed() const;
    void HolderGone();
    void AttachSettings(TCompPHSettings *Value);
    void DetachSettings();

    QWidget *FControl;
    QPointer<TParameterHolderV3> FHolder;
    std::unique_ptr<TParameterItemsPHV3EventLink> FHolderLink;
    TParamItemBinding FItem;
    // Guarded as a QObject: the settings announce their end from their base's
    // destructor, when they no longer are TCompPHSettings.
    TCompPHSettings *FSettings = nullptr;
    QPointer<QObject> FSettingsGuard;
    std::unique_ptr<TCompPHSettingsEventLink> FSettingsLink;
    TMyParamItemHintWindow *FHintWindow = nullptr; // owned (child of the control)
    bool FExternal = false;
    bool FEventLocked = false;
    bool FAssigmentValueWrong = false;
    bool FLoading = false;
    bool FDestroying = false;
    // The security rule hid the control; only then does it show it again.
    bool FHiddenBySecurity = false;
};
