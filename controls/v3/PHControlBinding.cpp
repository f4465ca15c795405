#include "PHControlBinding.h"

#include "MyHintWindow.h"
#include "ParamHolderComponent.h"
#include "RealParamItems.h"

#include <QCoreApplication>
#include <QWidget>

TPHControlBinding::TPHControlBinding(QWidget *Control)
    : FControl(Control), FHolderLink(std::make_unique<TParameterItemsPHV3EventLink>(Control)), FItem(Control),
      FSettingsLink(std::make_unique<TCompPHSettingsEventLink>(Control)),
      FHintWindow(new TMyParamItemHintWindow(Control))
{
    FHolderLink->SetOnUserSecurityLevelChanged([this](QObject *) { Refresh(); });
    FHolderLink->SetOnVersionCInfoChanged([this](QObject *) { Refresh(); });
    FHolderLink->SetOnBeforeDestroy([this](QObject *) { HolderGone(); });
    FItem.Link()->SetOnChanged([this](QObject *) { Refresh(); });
    FSettingsLink->SetOnChanged([this](QObject *) { SettingsChanged(); });
    FSettingsLink->SetOnBeforeDestroy([this](QObject *Sender) {
        if (Sender == FSettingsGuard.data()) {
            FSettings = nullptr;
            FSettingsGuard = nullptr;
        }
    });
    AttachSettings(new TCompPHSettings(Control));
    FHintWindow->ApplySettingsFromHintSettings(FSettings->NotValidHintSettings());
}

TPHControlBinding::~TPHControlBinding()
{
    Release();
}

void TPHControlBinding::Release()
{
    FDestroying = true;
    if (TParameterHolderV3 *holder = FHolder.data())
        holder->UnRegisterLink(FHolderLink.get());
    FHolder = nullptr;
    FItem.Release();
    if (FExternal)
        DetachSettings();
}

// ---- holder and item ----------------------------------------------------------

void TPHControlBinding::SetHolder(TParameterHolderV3 *Value)
{
    if (Value == FHolder.data())
        return;
    if (TParameterHolderV3 *old = FHolder.data()) {
        old->UnRegisterLink(FHolderLink.get());
        BindItem(nullptr);
        if (OnUnbind)
            OnUnbind();
    }
    FHolder = Value;
    if (Value) {
        Resolve();
        Value->RegisterLink(FHolderLink.get());
        // Also when nothing was bound: an unbound control shows so.
        Refresh();
    }
}

// The collection announces its end before it frees the items: forget them all,
// nothing needs unregistering.
void TPHControlBinding::HolderGone()
{
    FHolder = nullptr;
    FItem.Forget();
    FHintWindow->SetParameterItem(nullptr);
    if (OnUnbind)
        OnUnbind();
}

TBaseParamItem *TPHControlBinding::LookupItem() const
{
    if (!FSettings)
        return nullptr;
    return TParamItemBinding::Lookup(FHolder.data(), FSettings->ParameterNumberID(), FSettings->ParameterDigit());
}

void TPHControlBinding::BindItem(TBaseParamItem *Item, bool Refresh)
{
    if (!FItem.Bind(Item))
        return;
    FHintWindow->SetParameterItem(Item);
    if (Refresh)
        this->Refresh();
}

void TPHControlBinding::Resolve()
{
    if (!FHolder)
        return;
    if (OnResolve)
        OnResolve();
    else
        BindItem(LookupItem());
}

void TPHControlBinding::Refresh()
{
    if (FLoading || FDestroying || !OnRefresh)
        return;
    OnRefresh();
}

void TPHControlBinding::Loaded()
{
    Resolve(); // still loading: no refresh yet
    FLoading = false;
    if (FSettings && FSettings->InitAtLoad())
        Refresh();
}

// ---- settings -----------------------------------------------------------------

void TPHControlBinding::AttachSettings(TCompPHSettings *Value)
{
    FSettings = Value;
    FSettingsGuard = Value;
    if (Value)
        Value->RegisterLink(FSettingsLink.get());
}

void TPHControlBinding::DetachSettings()
{
    if (TCompPHSettings *settings = Settings())
        settings->UnRegisterLink(FSettingsLink.get());
    FSettings = nullptr;
    FSettingsGuard = nullptr;
}

void TPHControlBinding::SetSettings(TCompPHSettings *Value)
{
    if (FExternal) {
        if (Value == Settings())
            return;
        DetachSettings();
        AttachSettings(Value);
        SettingsChanged();
        return;
    }
    // The copy ends in the own settings' change, which reaches SettingsChanged.
    if (TCompPHSettings *own = Settings(); Value && own && Value != own)
        own->Assign(Value);
}

void TPHControlBinding::SetUseExternalSettings(bool Value)
{
    if (Value == FExternal)
        return;
    TCompPHSettings *previous = Settings();
    DetachSettings();
    if (Value)
        delete previous; // the own object
    FExternal = Value;
}

void TPHControlBinding::SettingsChanged()
{
    Resolve();
    Refresh();
    if (FSettings)
        FHintWindow->ApplySettingsFromHintSettings(FSettings->NotValidHintSettings());
    FControl->update();
}

void TPHControlBinding::SetAssigmentValueWrong(bool Value)
{
    FAssigmentValueWrong = Value;
    if (QWidget *parent = FControl->parentWidget()) {
        TPHValueWrongEvent event(Value);
        QCoreApplication::sendEvent(parent, &event);
    }
}

void TPHControlBinding::ValueEntered(TBaseParamItem *Item)
{
    if (!Item || !Item->ValueNotRead())
        return;
    // Changed before the not-read state ends: whoever hears the end sees an edit.
    Item->SetChanged(true);
    Item->SetValueNotRead(false);
}

// ---- rules --------------------------------------------------------------------

bool TPHControlBinding::SecurityBranch() const
{
    return FSettings && FHolder && FSettings->CheckUserSecurityLevel() && FHolder->CheckOnUserSecurityLevel();
}

void TPHControlBinding::ApplyFont(bool Valid)
{
    if (!FSettings)
        return;
    const TCompPHSettingsStyleSettings *style = FSettings->StyleSettings();
    const TFontInfo &info = (Valid ? style->Valid() : style->NotValid())->Font();
    if (FControl->font() != info.Font)
        FControl->setFont(info.Font);
    // Active and inactive only: the disabled group keeps the disabled colours.
    QPalette p = FControl->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, info.Color);
    if (p != FControl->palette())
        FControl->setPalette(p);
}

void TPHControlBinding::ApplyStateRules(TBaseParamItem *Item, bool WriteRule)
{
    ApplyRules(Item, WriteRule, false);
}

void TPHControlBinding::ApplyStateRules(TRealParamItem *Item)
{
    ApplyRules(Item, false, true);
}

// The security branch hides what the user level may not read. A readable item
// whose used state is not checked keeps its visibility, except that what this
// rule hid shows again (ShowReadable: is shown in any case).
template <class TItem>
void TPHControlBinding::ApplyRules(TItem *Item, bool WriteRule, bool ShowReadable)
{
    const TCompPHSettings *s = Settings();
    if (!s || !FHolder)
        return;
    if (SecurityBranch()) {
        const uint16_t level = FHolder->ActualUserSecurityLevel();
        if (!Item->IsReadableMe(level))
            SetControlVisible(false, true);
        else if (s->CheckUsedState())
            ApplyUsedRule(Item);
        else if (ShowReadable || FHiddenBySecurity)
            SetControlVisible(true, false);
        if (WriteRule) {
            if (!Item->IsWriteableMe(level))
                SetControlEnabled(false);
            else if (s->CheckEnabledState())
                ApplyEnabledRule(Item);
        }
        return;
    }
    if (s->CheckUsedState())
        ApplyUsedRule(Item);
    else if (FHiddenBySecurity)
        SetControlVisible(true, false);
    if (s->CheckEnabledState())
        ApplyEnabledRule(Item);
}

template <class TItem>
void TPHControlBinding::ApplyUsedRule(TItem *Item)
{
    const bool version = !FSettings->CheckVersionCInfo() || FHolder->GetVersionUseable(Item);
    SetControlVisible(Item->Used() && version, false);
}

template <class TItem>
void TPHControlBinding::ApplyEnabledRule(TItem *Item)
{
    const bool version = !FSettings->CheckVersionCInfo() || FHolder->GetVersionEditable(Item);
    SetControlEnabled(Item->Enabled() && version);
}

void TPHControlBinding::SetControlEnabled(bool Value)
{
    if (OnSetEnabled)
        OnSetEnabled(Value);
    else
        FControl->setEnabled(Value);
}

// The control's own shown/hidden state, not whether its window is on screen:
// a child of a window not yet shown counts as visible unless hidden itself.
void TPHControlBinding::SetControlVisible(bool Value, bool BySecurity)
{
    const bool visible = !(FControl->isHidden() && FControl->testAttribute(Qt::WA_WState_ExplicitShowHide));
    // Only a control this rule itself hid counts as hidden by it.
    if (Value || !BySecurity)
        FHiddenBySecurity = false;
    else if (visible)
        FHiddenBySecurity = true;
    if (visible != Value)
        FControl->setVisible(Value);
}

// ---- hints --------------------------------------------------------------------

bool TPHControlBinding::HintAllowed() const
{
    return !FExternal && FSettings && FControl->isVisible() && FSettings->NotValidHintSettings()->ShowNotValidHint();
}

void TPHControlBinding::ShowNotValidHint()
{
    const TBaseParamItem *item = Item();
    if (HintAllowed() && !FLoading && item && !item->ValueValid())
        FHintWindow->ShowOwnerParamHint();
}

void TPHControlBinding::HideNotValidHint()
{
    const TBaseParamItem *item = Item();
    if (HintAllowed() && item && !item->ValueValid())
        FHintWindow->ReleaseOwnerParamHint();
}

void TPHControlBinding::ShowNotAssignedHint()
{
    if (HintAllowed() && !FLoading)
        FHintWindow->ShowNotValidValueNotAssignedHint();
}

void TPHControlBinding::HideNotAssignedHint()
{
    if (HintAllowed())
        FHintWindow->ReleaseNotValidHint();
}

bool TakeTypedPHValues(QWidget *aWindow)
{
    if (!aWindow)
        return true;
    bool taken = true;
    for (QWidget *w : aWindow->findChildren<QWidget *>())
        if (auto *control = dynamic_cast<IParamHolderComponentRW *>(w))
            taken = control->TakeTypedValue() && taken;
    return taken;
}
