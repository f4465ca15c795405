/*
 * Ties a settings object to one item of a V3 holder and runs the subclass's refresh when the item
 * changes or another one is bound. A changed number, digit or holder leads through
 * ResolveParameterItem to BindParameterItem, which moves the link and refreshes if the item really
 * differs. Two refreshes exist: one derives a firmware version from the item's value, the other
 * calls a hook for subclasses. Both set FEventLocked while they work, so a change they cause
 * themselves does not start them again.
 */
#include "PHV3BindingSettings.h"

#include "BaseParamItem.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <cmath>

// ------------------------------------------------------------ common part

TParameterHolderItemBindingCustom::TParameterHolderItemBindingCustom(QObject *AOwner)
    : TCompSettingsPBase(AOwner), FBinding(this)
{
    FBinding.Link()->SetOnChanged([this](QObject *) { RefreshFromItem(); });
    // The number is still -1, so nothing resolves and no refresh runs here.
    if (auto *holder = qobject_cast<TParameterHolderV3 *>(AOwner))
        SetParameterHolder(holder);
}

TParameterHolderItemBindingCustom::~TParameterHolderItemBindingCustom()
{
    // Called from a destructor, this runs the version of this class, not an override. The subclass
    // part is already gone, so nothing from here on may reach RefreshFromItem.
    BeforeDestroy();
    // Leaves the item (when it still exists) without any refresh.
    FBinding.Release();
    FParameterHolder = nullptr;
}

void TParameterHolderItemBindingCustom::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TParameterHolderItemBindingCustom *>(Dest);
    if (!dest || dest->Kind() != Kind()) {
        TCompSettingsPBase::AssignTo(Dest);
        return;
    }
    // The binding's setters do not notify, so the destination resolves once, with number and digit
    // both in place. The holder is not copied: the destination looks the number up in its own.
    CopyFieldsTo(dest);
    dest->Changed();
}

void TParameterHolderItemBindingCustom::CopyFieldsTo(TParameterHolderItemBindingCustom *Dest) const
{
    Dest->FBinding.SetParameterNumberID(FBinding.ParameterNumberID());
    Dest->FSParameterID = FSParameterID;
    Dest->FBinding.SetParameterDigit(FBinding.ParameterDigit());
    Dest->FSInitAtLoad = FSInitAtLoad;
}

void TParameterHolderItemBindingCustom::Changed()
{
    TCompSettingsPBase::Changed();
    if (FDestroyProgressing)
        return;
    ResolveParameterItem();
    // Binding a new item has refreshed already; this call covers the case where the item stayed
    // the same.
    RefreshFromItem();
}

void TParameterHolderItemBindingCustom::Loaded()
{
    ResolveParameterItem();
    // Even without InitAtLoad a newly found item has refreshed through BindParameterItem; the
    // switch adds the refresh of an unchanged one.
    if (FSInitAtLoad)
        RefreshFromItem();
}

void TParameterHolderItemBindingCustom::SetParameterHolder(TParameterHolderV3 *Value)
{
    if (Value == FParameterHolder.data())
        return;
    // Leaves the old holder's item first; a null Value then ends unbound.
    BindParameterItem(nullptr);
    FParameterHolder = Value;
    ResolveParameterItem();
}

void TParameterHolderItemBindingCustom::ResolveParameterItem()
{
    BindParameterItem(
        TParamItemBinding::Lookup(FParameterHolder.data(), FBinding.ParameterNumberID(), FBinding.ParameterDigit()));
}

void TParameterHolderItemBindingCustom::BindParameterItem(TBaseParamItem *Item)
{
    if (FBinding.Bind(Item) && !FDestroyProgressing)
        RefreshFromItem();
}

// ------------------------------------------------------------ version settings

TParameterHolderCompPHSettingsCustom::TParameterHolderCompPHSettingsCustom(QObject *AOwner)
    : TParameterHolderItemBindingCustom(AOwner)
{
    setObjectName(QStringLiteral("ParameterHolderCompPHSettings"));
}

void TParameterHolderCompPHSettingsCustom::SetActualVersion(int32_t Value)
{
    if (Value == FActualVersionValue)
        return;
    FActualVersionValue = Value;
    Changed();
}

void TParameterHolderCompPHSettingsCustom::CopyFieldsTo(TParameterHolderItemBindingCustom *Dest) const
{
    TParameterHolderItemBindingCustom::CopyFieldsTo(Dest);
    // AssignTo admits only destinations of the same Kind, so the cast holds.
    static_cast<TParameterHolderCompPHSettingsCustom *>(Dest)->FActualVersionValue = FActualVersionValue;
}

namespace {

// The version a value stands for: non-negative whole numbers, 0 below zero.
int32_t VersionFromFloat(double aValue)
{
    if (!(aValue >= 0)) // also NaN
        return 0;
    // Checked before the cast, since converting a double outside the int32_t range is undefined.
    // So 7.9 gives 7 and 3e9 gives 2147483647.
    if (aValue >= 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(std::trunc(aValue));
}

} // namespace

void TParameterHolderCompPHSettingsCustom::RefreshVersionFromParam()
{
    TBaseParamItem *item = FBinding.Item();
    if (!FParameterHolder || !item || FEventLocked)
        return;
    FEventLocked = true;
    try {
        bool taken = true;
        int32_t version = 0;
        if (auto *f = dynamic_cast<TFloatParamItem *>(item))
            version = VersionFromFloat(f->Value());
        else if (auto *i = dynamic_cast<TIntegerParamItem *>(item))
            version = i->Value() >= 0 ? i->Value() : 0;
        else if (auto *b = dynamic_cast<TByteParamItem *>(item))
            version = b->Value();
        else
            taken = false; // a text gives no version
        if (taken && version != FVersionValueFromParam) {
            // Stored first, so handlers of Changed read the new version. Changed also calls
            // RefreshFromItem, which the lock turns back.
            FVersionValueFromParam = version;
            Changed();
        }
    } catch (...) {
        // Without this the lock would stay set and no later change would be taken.
        FEventLocked = false;
        throw;
    }
    FEventLocked = false;
}

// ------------------------------------------------------------ one-parameter settings

TParameterHolderOneParamSettingsCustom::TParameterHolderOneParamSettingsCustom(QObject *AOwner)
    : TParameterHolderItemBindingCustom(AOwner)
{
    setObjectName(QStringLiteral("ParameterHolderOneParamSettings"));
}

TFloatParamItem *TParameterHolderOneParamSettingsCustom::FloatParamItem() const
{
    return dynamic_cast<TFloatParamItem *>(FBinding.Item());
}

TIntegerParamItem *TParameterHolderOneParamSettingsCustom::IntegerParamItem() const
{
    return dynamic_cast<TIntegerParamItem *>(FBinding.Item());
}

TByteParamItem *TParameterHolderOneParamSettingsCustom::ByteParamItem() const
{
    return dynamic_cast<TByteParamItem *>(FBinding.Item());
}

TStringParamItem *TParameterHolderOneParamSettingsCustom::StringParamItem() const
{
    return dynamic_cast<TStringParamItem *>(FBinding.Item());
}

void TParameterHolderOneParamSettingsCustom::RefreshFromItem()
{
    if (!FParameterHolder || !FBinding.Item() || FEventLocked)
        return;
    FEventLocked = true;
    try {
        DoParameterItemChanged();
    } catch (...) {
        FEventLocked = false;
        throw;
    }
    FEventLocked = false;
}
