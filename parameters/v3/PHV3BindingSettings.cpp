#include "PHV3BindingSettings.h"

#include "BaseParamItem.h"
#include "ParameterHolderV3.h"
#include "TypedParamItems.h"

#include <cmath>

// ------------------------------------------------------------ common part

TParameterHolderItemBindingCustom::TParameterHolderItemBindingCustom(QObject *AOwner) : TCompSettingsPBase(AOwner)
{
    FParameterItemLink = new TParamItemEventLink(this);
    FParameterItemLink->SetOnChanged([this](QObject *) { RefreshFromItem(); });
    FParameterItemLink->SetOnBeforeDestroy([this](QObject *Sender) { ItemBeforeDestroy(Sender); });
    // The number is still -1, so nothing resolves and no refresh runs here.
    if (auto *holder = qobject_cast<TParameterHolderV3 *>(AOwner))
        SetParameterHolder(holder);
}

TParameterHolderItemBindingCustom::~TParameterHolderItemBindingCustom()
{
    BeforeDestroy();
    // Leaves the item (when it still exists) without any refresh.
    if (TBaseParamItem *item = FParameterItem.data())
        item->UnRegisterLink(FParameterItemLink);
    FParameterItem = nullptr;
    FParameterHolder = nullptr;
}

void TParameterHolderItemBindingCustom::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TParameterHolderItemBindingCustom *>(Dest);
    if (!dest || dest->Kind() != Kind()) {
        TCompSettingsPBase::AssignTo(Dest);
        return;
    }
    CopyFieldsTo(dest);
    dest->Changed();
}

void TParameterHolderItemBindingCustom::CopyFieldsTo(TParameterHolderItemBindingCustom *Dest) const
{
    Dest->FSParameterNumberID = FSParameterNumberID;
    Dest->FSParameterID = FSParameterID;
    Dest->FSParameterDigit = FSParameterDigit;
    Dest->FSInitAtLoad = FSInitAtLoad;
}

void TParameterHolderItemBindingCustom::Changed()
{
    TCompSettingsPBase::Changed();
    if (FDestroyProgressing)
        return;
    ResolveParameterItem();
    RefreshFromItem();
}

void TParameterHolderItemBindingCustom::Loaded()
{
    ResolveParameterItem();
    if (FSInitAtLoad)
        RefreshFromItem();
}

void TParameterHolderItemBindingCustom::SetParameterHolder(TParameterHolderV3 *Value)
{
    if (Value == FParameterHolder.data())
        return;
    BindParameterItem(nullptr);
    FParameterHolder = Value;
    ResolveParameterItem();
}

void TParameterHolderItemBindingCustom::ResolveParameterItem()
{
    TBaseParamItem *item = nullptr;
    if (TParameterHolderV3 *holder = FParameterHolder.data())
        if (TParameterItemsPHV3 *items = holder->Parameters())
            item = items->GetItemByParamNumberIDAndParamDigitSType(FSParameterNumberID, FSParameterDigit);
    BindParameterItem(item);
}

void TParameterHolderItemBindingCustom::BindParameterItem(TBaseParamItem *Item)
{
    if (Item == FParameterItem.data())
        return;
    if (TBaseParamItem *old = FParameterItem.data())
        old->UnRegisterLink(FParameterItemLink);
    FParameterItem = Item;
    if (Item)
        Item->RegisterLink(FParameterItemLink);
    if (!FDestroyProgressing)
        RefreshFromItem();
}

void TParameterHolderItemBindingCustom::ItemBeforeDestroy(QObject *Sender)
{
    // The item goes away with its registration; only forget it.
    if (Sender == FParameterItem.data())
        FParameterItem = nullptr;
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
    static_cast<TParameterHolderCompPHSettingsCustom *>(Dest)->FActualVersionValue = FActualVersionValue;
}

namespace {

// The version a value stands for: non-negative whole numbers, 0 below zero.
int32_t VersionFromFloat(double aValue)
{
    if (!(aValue >= 0)) // also NaN
        return 0;
    if (aValue >= 2147483647.0)
        return 2147483647;
    return static_cast<int32_t>(std::trunc(aValue));
}

} // namespace

void TParameterHolderCompPHSettingsCustom::RefreshVersionFromParam()
{
    TBaseParamItem *item = FParameterItem.data();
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
            FVersionValueFromParam = version;
            Changed();
        }
    } catch (...) {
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
    return dynamic_cast<TFloatParamItem *>(FParameterItem.data());
}

TIntegerParamItem *TParameterHolderOneParamSettingsCustom::IntegerParamItem() const
{
    return dynamic_cast<TIntegerParamItem *>(FParameterItem.data());
}

TByteParamItem *TParameterHolderOneParamSettingsCustom::ByteParamItem() const
{
    return dynamic_cast<TByteParamItem *>(FParameterItem.data());
}

TStringParamItem *TParameterHolderOneParamSettingsCustom::StringParamItem() const
{
    return dynamic_cast<TStringParamItem *>(FParameterItem.data());
}

void TParameterHolderOneParamSettingsCustom::RefreshFromItem()
{
    if (!FParameterHolder || !FParameterItem || FEventLocked)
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
