/*
 * Ties one control to a holder, an item and a settings object, and turns their changes into
 * refreshes of the control. Links report the changes; a settings change also resolves the item
 * again, since the number and digit come from there. During its refresh the control calls back for
 * font, visibility and enabled state, which are derived from the settings, the user level and the
 * version. Refreshes are held back while loading and after Release. The free functions at the end
 * collect typed values across a window and word the message for a refused one.
 */
#include "PHControlBinding.h"

#include "Format.h"
#include "FormatSettings.h"
#include "MyBaseControlForDTM.h"
#include "MyHintWindow.h"
#include "PHValueText.h"
#include "ParamHolderComponent.h"
#include "ParamItemHintText.h"
#include "RealParamItems.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

#include <limits>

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
    // Only the end of the settings currently attached clears the pointers; a late call from an
    // object already replaced is ignored.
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

// Can be called repeatedly: the control's destructor calls it early and the binding's own
// destructor calls it again. FDestroying is set first, so that nothing set off by the
// unregistering refreshes a half-destroyed control.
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
        // Unbinding refreshes while FHolder still names the old holder. A label that loses its
        // holder gets its "-" here, because its UpdateFromParameter returns at once when there is
        // no holder.
        BindItem(nullptr);
        if (OnUnbind)
            OnUnbind();
    }
    FHolder = Value;
    if (Value) {
        // Resolved before the link is registered, so the holder's notifications find the item
        // already bound.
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
    // The parameter hides the method of the same name, hence the explicit this.
    if (Refresh)
        this->Refresh();
}

void TPHControlBinding::Resolve()
{
    if (!FHolder)
        return;
    // A control with a second kind of source, such as the label with its device parameter,
    // replaces the plain lookup through this hook.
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
    // Without InitAtLoad the control keeps its present look until the first change arrives.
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
        // Detached first: FSettingsLink serves one settings object at a time, and attaching
        // overwrites the pointers needed to unregister it from the old one.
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
    // Fetched before DetachSettings clears the pointers. The own object is deleted only after the
    // link has left it, and the binding then has no settings until SetSettings passes an external
    // object.
    TCompPHSettings *previous = Settings();
    DetachSettings();
    if (Value)
        delete previous; // the own object
    FExternal = Value;
}

void TPHControlBinding::SettingsChanged()
{
    // The number or digit may have changed, so the item is looked up again. The refresh follows
    // separately because BindItem does nothing when the item stays the same, while format or rules
    // may still differ.
    Resolve();
    Refresh();
    if (FSettings)
        FHintWindow->ApplySettingsFromHintSettings(FSettings->NotValidHintSettings());
    FControl->update();
}

void TPHControlBinding::SetAssigmentValueWrong(bool Value)
{
    // Sent synchronously, so the event can live on the stack and the parent has handled it on
    // return. It goes out on each call, also when the flag keeps its value.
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
    // Compared first, as with the palette below, so a refresh that changes nothing does not set
    // them again.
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

template <class TItem>
void TPHControlBinding::ApplyRules(TItem *Item, bool WriteRule, bool ShowReadable)
{
    // The flag remembers that this rule disabled the control, so only its own greying is undone.
    // Example: an item not held greys the control; at the next refresh it is held, the control is
    // enabled, and the settings rules then run and may disable it again. While the item is not
    // held, this rule comes last and wins.
    const bool notHeld = WriteRule && Item->ValueNotHeld();
    if (FGreyedNotHeld && !notHeld) {
        FGreyedNotHeld = false;
        SetControlEnabled(true);
    }
    ApplySettingsRules(Item, WriteRule, ShowReadable);
    if (notHeld) {
        FGreyedNotHeld = true;
        SetControlEnabled(false);
    }
}

// The security branch hides what the user level may not read. A readable item
// whose used state is not checked keeps its visibility, except that what this
// rule hid shows again (ShowReadable: is shown in any case).
template <class TItem>
void TPHControlBinding::ApplySettingsRules(TItem *Item, bool WriteRule, bool ShowReadable)
{
    const TCompPHSettings *s = Settings();
    if (!s || !FHolder)
        return;
    // The user level outranks the used and enabled states, which are consulted only for what the
    // level permits.
    if (SecurityBranch()) {
        const uint16_t level = FHolder->ActualUserSecurityLevel();
        if (!Item->IsReadableMe(level))
            SetControlVisible(false, true);
        else if (s->CheckUsedState())
            ApplyUsedRule(Item);
        else if (ShowReadable || FHiddenBySecurity)
            SetControlVisible(true, false);
        // Without WriteRule, as for a label, this branch leaves the enabled state alone; the
        // branch without security applies CheckEnabledState either way.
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
    // With the version check off, the version counts as fitting and Used() decides alone. Both
    // pointers were tested in ApplySettingsRules.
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
    // Qt marks a new child as hidden before its first show, without the explicit flag; testing
    // isHidden() alone would take it for one hidden on purpose.
    const bool visible = !(FControl->isHidden() && FControl->testAttribute(Qt::WA_WState_ExplicitShowHide));
    // Only a control this rule itself hid counts as hidden by it.
    if (Value || !BySecurity)
        FHiddenBySecurity = false;
    else if (visible)
        FHiddenBySecurity = true;
    // A control already hidden by someone else does not get the flag above, so a later rise of the
    // user level does not bring it back through this rule.
    if (visible != Value)
        FControl->setVisible(Value);
}

// ---- hints --------------------------------------------------------------------

bool TPHControlBinding::HintAllowed() const
{
    // With external settings the hints belong to the owner of those settings, so the control shows
    // none itself.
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
    // An item that is valid by now skips the release, as the condition mirrors the one for
    // showing.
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

// Asks each bound control below the window to take its typed text and returns false if one
// refuses. The loop goes on after a refusal, so the remaining controls still take theirs; aRefused
// receives the first refusing control, or null if there is none. A null window counts as taken.
bool TakeTypedPHValues(QWidget *aWindow, QWidget **aRefused)
{
    if (aRefused)
        *aRefused = nullptr;
    if (!aWindow)
        return true;
    bool taken = true;
    // The interface is not a QObject, so the cast has to be dynamic; widgets that do not implement
    // it are passed over.
    for (QWidget *w : aWindow->findChildren<QWidget *>())
        if (auto *control = dynamic_cast<IParamHolderComponentRW *>(w); control && !control->TakeTypedValue()) {
            if (taken && aRefused)
                *aRefused = w;
            taken = false;
        }
    return taken;
}

namespace {

QString PHRefusalTr(const char *aText)
{
    return QCoreApplication::translate("TPHControlBinding", aText);
}

// The range of the item's type in the item's unit.
QString PHTypeRangeText(const TBaseParamItem *aItem)
{
    double min = 0;
    double max = 0;
    switch (aItem->ParameterType()) {
    case pvt_Byte:
        max = 255;
        break;
    case pvt_Integer:
        min = std::numeric_limits<int32_t>::min();
        max = std::numeric_limits<int32_t>::max();
        break;
    case pvt_Float:
        // The lower end is -max because numeric_limits<float>::min() is the smallest positive
        // normal value, not the most negative one.
        max = std::numeric_limits<float>::max();
        min = -max;
        break;
    case pvt_String:
        // A string has no numeric range; the empty result makes the caller leave out the line of
        // possible values.
        return QString();
    }
    const TLimitHintOptions options;
    return FormatLimitValue(aItem, options, aItem->ValueUnitCode(), min) + QStringLiteral("..")
           + FormatLimitValue(aItem, options, aItem->ValueUnitCode(), max);
}

} // namespace

QString PHFieldName(const QWidget *aControl, const TBaseParamItem *aItem)
{
    // The first non-empty source names the field: accessible name, caption of the surrounding row,
    // a label whose buddy is the control, then the item's caption. Example: "&Pressure:" with
    // number 12 becomes "Pressure (P12)".
    QString name = aControl->accessibleName();
    if (name.isEmpty())
        if (auto *row = qobject_cast<const TMyBaseControlForDTM *>(aControl->parentWidget()); row && row->CaptionLabel())
            name = row->CaptionLabel()->text();
    if (name.isEmpty())
        for (const QLabel *label : aControl->window()->findChildren<QLabel *>())
            if (label->buddy() == aControl) {
                name = label->text();
                break;
            }
    if (name.isEmpty() && aItem)
        name = aItem->Caption();
    name = name.remove(QLatin1Char('&')).trimmed();
    // A loop, since trimming can bring another colon to the end: "Gain: :" becomes "Gain:" and
    // then "Gain".
    while (name.endsWith(QLatin1Char(':')))
        name = name.chopped(1).trimmed();
    const int32_t number = aItem ? aItem->ParameterNumberID() : -1;
    // Numbers outside 0 to 255 are not shown, and a name already containing "(P" gets no second
    // number. With an empty name the trim leaves just "(P12)".
    if (number >= 0 && number <= 255 && !name.contains(QStringLiteral("(P")))
        name = (name + QStringLiteral(" (P%1)").arg(number)).trimmed();
    return name;
}

QString PHRefusedValueText(const QWidget *aControl, TBaseParamItem *aItem, const QString &Text)
{
    const QString field = PHFieldName(aControl, aItem);
    if (!aItem)
        return PHRefusalTr("%1 does not take \"%2\".").arg(field, Text);
    // The reason is worked out anew from the text, so the item must still have the limits that
    // refused it. Both values go into one arg() call, which keeps a "%1" typed by the user from
    // being replaced in turn.
    const TPHRefusal refusal = PHTextRefusal(aItem, Text);
    QString text = refusal == TPHRefusal::NotANumber
                       ? PHRefusalTr("%1 does not take \"%2\": it is not a number.").arg(field, Text)
                       : PHRefusalTr("%1 does not take %2.").arg(field, Text);
    // The item's own limits come first; the range of its type stands in only when they give no
    // text.
    QString possible = BuildPossibleValuesText(aItem, TLimitHintOptions());
    if (possible.isEmpty())
        possible = PHTypeRangeText(aItem);
    if (!possible.isEmpty())
        text += QLatin1Char('\n') + PHRefusalTr("The possible values: %1").arg(possible);
    return text;
}
