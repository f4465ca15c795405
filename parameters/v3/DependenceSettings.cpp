/*
 * Holds the dependences of one parameter item on other items: which item each one watches, whether
 * it acts, and how the set is copied, stored as XML and re-bound. The id names the watched item
 * and outlives the pointer, so a setting can be loaded or copied first and bound later. A property
 * setter stores its value and calls NotifyChanged; the owner item then re-binds, ReBuild looks up
 * each id, and SetDependenceParamItem moves the link. XML is first read into a container without
 * owner item, so a failed read leaves the real one as it was.
 */
#include "DependenceSettings.h"

#include "EnabledStateDependences.h"
#include "Exceptions.h"
#include "LimitDependences.h"
#include "UnitValueDependences.h"
#include "V3XmlValues.h"

#include <QtGlobal>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>

// Paired by position with Setting(): entry 3, "MinValueDependenceSettings", is written from and
// read into Setting(3), the minimum. Reordering one side alone would load an element into another
// kind.
const char *const DependenceSettingsElementNames[TBaseParamItemDependenceSettings::SettingCount] = {
    "EnabledDependenceSettings",
    "SecondaryEnabledDependenceSettings",
    "MaxValueDependenceSettings",
    "MinValueDependenceSettings",
    "EqValueDependenceSettings",
    "UnitDependenceSettings",
    "ValueNameTableDependenceSettings",
    "ValueNameTableSecondaryDependenceSettings",
    "ValueLimitsDependenceSettings",
    "GetValueDependenceSettings",
};

namespace {

// Positions, in Setting() and in the name table, of the two kinds that a stored definition may
// lack; they must follow any reordering there.
constexpr int SecondaryEnabledIndex = 1;
constexpr int ValueGetIndex = 9;

} // namespace

// ---------------------------------------------------------------- TBaseDependenceSettings

TBaseDependenceSettings::TBaseDependenceSettings(TBaseParamItemDependenceSettings *AOwner,
                                                 TBaseParamItem *AOwnerParamItem)
    : TPersistent(AOwner), FOwner(AOwner), FOwnerParamItem(AOwnerParamItem)
{
    FLinks = new TParamItemEventLink(this);
    FLinks->SetOnBeforeDestroy([this](QObject *Sender) { BoundItemBeforeDestroy(Sender); });
    FDependenceParamItemID = -1;
    FDependenceTemporaryDisabled = false;
}

TBaseDependenceSettings::~TBaseDependenceSettings()
{
    // The bound item may outlive the setting: it must not keep the link.
    BindTo(nullptr);
    // Deleted here and not left to the Qt parent: the callback captures this and uses members that
    // are gone by the time QObject frees its children.
    delete std::exchange(FLinks, nullptr);
}

QObject *TBaseDependenceSettings::GetOwner() const
{
    return FOwner;
}

// Leaves the old item before joining the new one, so the link is registered with one item at most.
// The new item's own id replaces the stored one. Notifying is left to the callers, because
// AssignTo has to correct the id first and the destructor must not notify at all.
void TBaseDependenceSettings::BindTo(TBaseParamItem *Value)
{
    // The QPointer reads as null once its item has been destroyed, so a dead item is never asked
    // to unregister.
    if (TBaseParamItem *old = FDependenceParamItem.data())
        old->UnRegisterLink(FLinks);
    FDependenceParamItem = Value;
    if (Value) {
        Value->RegisterLink(FLinks);
        FDependenceParamItemID = Value->ParameterID();
    }
}

void TBaseDependenceSettings::BoundItemBeforeDestroy(QObject *Sender)
{
    // The item is going: forget it without asking it anything; the id stays for a
    // later re-binding.
    if (Sender && Sender == FDependenceParamItem.data())
        FDependenceParamItem = nullptr;
}

void TBaseDependenceSettings::SetDependenceParamItem(TBaseParamItem *Value)
{
    // Re-binding comes back to this setter for each setting of the item; without this test a
    // correctly bound set would notify again without end.
    if (Value == FDependenceParamItem.data())
        return;
    BindTo(Value);
    NotifyChanged();
}

// Changes the id only; the link stays with the old item until the owner item re-binds. Bound to
// item 5 and given 7, the setting moves when ReBuild looks up 7. Without an owner item the new id
// just waits.
void TBaseDependenceSettings::SetDependenceParamItemID(int32_t Value)
{
    if (Value == FDependenceParamItemID)
        return;
    FDependenceParamItemID = Value;
    NotifyChanged();
}

// Compares and writes the plain field. IsOn and IsActive ask the virtual GetDependenceOn instead,
// so for a kind that answers from its mode this field does not decide.
void TBaseDependenceSettings::SetDependenceOn(bool Value)
{
    if (Value == FDependenceOn)
        return;
    FDependenceOn = Value;
    NotifyChanged();
}

// Makes IsActive false while the id, the bound item and the link stay in place. This class neither
// copies the flag in AssignTo nor writes it to XML.
void TBaseDependenceSettings::SetTemporaryDisabled(bool Value)
{
    if (Value == FDependenceTemporaryDisabled)
        return;
    FDependenceTemporaryDisabled = Value;
    NotifyChanged();
}

bool TBaseDependenceSettings::IsActive() const
{
    return FDependenceParamItem && IsOn() && !FDependenceTemporaryDisabled;
}

bool TBaseDependenceSettings::AcceptsEvent(QObject *Sender) const
{
    return FOwnerParamItem && IsActive() && Sender && Sender == FDependenceParamItem.data();
}

void TBaseDependenceSettings::NotifyChanged()
{
    // Both tests are needed: the stand-alone settings made while reading XML have no container,
    // and the temporary container has no owner item.
    if (FOwner && FOwner->Owner())
        FOwner->Owner()->ReBuildDepencenceSettings();
}

void TBaseDependenceSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseDependenceSettings *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // The exact class is required because AssignOwnFieldsTo counts on it. Between different kinds,
    // say maximum to unit, only the switch, the id and the bound item are copied.
    if (typeid(*dest) == typeid(*this))
        AssignOwnFieldsTo(dest);
    dest->FDependenceOn = GetDependenceOn();
    dest->FDependenceParamItemID = FDependenceParamItemID;
    if (dest->FDependenceParamItem.data() != FDependenceParamItem.data()) {
        // BindTo overwrites the id with that of the item. With a source id of 7 and a bound item
        // numbered 9, the destination would end up with 9.
        const int32_t id = FDependenceParamItemID;
        dest->BindTo(FDependenceParamItem.data());
        // The source's id stands, also when its bound item carries another one.
        dest->FDependenceParamItemID = id;
    }
    // Must come last: re-binding goes by the id, and an earlier call would look up the
    // destination's old one.
    dest->NotifyChanged();
}

bool TBaseDependenceSettings::SaveToXMLNode(pugi::xml_node Node) const
{
    if (!Node)
        return false;
    V3Xml::SetBool(Node, "DependenceOn", GetDependenceOn());
    V3Xml::SetInt(Node, "DependenceParamItemID", FDependenceParamItemID);
    SaveOwnAttributes(Node);
    return true;
}

bool TBaseDependenceSettings::LoadFromXMLNode(pugi::xml_node Node)
{
    // The setters used below may notify in the middle of the read, and a later failure does not
    // undo them. GetDependenceSettingsFromXMLNode therefore calls this on a temporary container.
    if (!Node || !LoadOwnAttributes(Node))
        return false;
    bool on = false;
    if (!V3Xml::ReadBool(Node, "DependenceOn", on))
        return false;
    SetDependenceOn(on);
    int32_t id = -1;
    if (!V3Xml::ReadInt(Node, "DependenceParamItemID", id))
        return false;
    SetDependenceParamItemID(id);
    return true;
}

// ---------------------------------------------------------------- TBaseParamItemDependenceSettings

TParamItemDependenceSettingsIntf *NewParamItemDependenceSettings(TBaseParamItem *aOwner)
{
    return new TBaseParamItemDependenceSettings(aOwner);
}

TBaseParamItemDependenceSettings::TBaseParamItemDependenceSettings(TBaseParamItem *AOwner)
    : FOwnerParamItem(AOwner)
{
    // NewObject calls AfterConstruction on the finished object. A virtual call from the base
    // constructor would reach only the empty SetupLinkEvents of the base, leaving the link without
    // the kind's callbacks.
    FEnabledDependenceSettings = NewObject<TParamItemEnabledDependenceSettings>(this, AOwner);
    FSecondaryEnabledDependenceSettings = NewObject<TParamItemSecondaryEnabledDependenceSettings>(this, AOwner);
    FMaxDependenceSettings = NewObject<TParamItemMaxDependenceSettings>(this, AOwner);
    FMinDependenceSettings = NewObject<TParamItemMinDependenceSettings>(this, AOwner);
    FEqDependenceSettings = NewObject<TParamItemEqDependenceSettings>(this, AOwner);
    FUnitDependenceSettings = NewObject<TParamItemUnitDependenceSettings>(this, AOwner);
    FValueNameTableDependenceSettings = NewObject<TParamItemValueNameListTablesDependenceSettings>(this, AOwner);
    FValueNameTableSecondaryDependenceSettings =
        NewObject<TParamItemValueNameListTablesSecondaryDependenceSettings>(this, AOwner);
    FValueLimitsDependenceSettings = NewObject<TParamItemValueLimitsDependenceSettings>(this, AOwner);
    FGetValueDependenceSettings = NewObject<TParamItemValueGetDependenceSettings>(this, AOwner);
}

TBaseParamItemDependenceSettings::~TBaseParamItemDependenceSettings()
{
    FOwnerParamItem = nullptr;
    // The exchange clears the pointer before the object is deleted, so Setting() answers null and
    // not a dangling pointer during the teardown.
    delete std::exchange(FSecondaryEnabledDependenceSettings, nullptr);
    delete std::exchange(FEnabledDependenceSettings, nullptr);
    delete std::exchange(FMaxDependenceSettings, nullptr);
    delete std::exchange(FMinDependenceSettings, nullptr);
    delete std::exchange(FEqDependenceSettings, nullptr);
    delete std::exchange(FUnitDependenceSettings, nullptr);
    delete std::exchange(FValueNameTableDependenceSettings, nullptr);
    delete std::exchange(FValueNameTableSecondaryDependenceSettings, nullptr);
    delete std::exchange(FValueLimitsDependenceSettings, nullptr);
    delete std::exchange(FGetValueDependenceSettings, nullptr);
}

QObject *TBaseParamItemDependenceSettings::GetOwner() const
{
    return FOwnerParamItem;
}

TBaseDependenceSettings *TBaseParamItemDependenceSettings::Setting(int Index) const
{
    switch (Index) {
    case 0:
        return FEnabledDependenceSettings;
    case 1:
        return FSecondaryEnabledDependenceSettings;
    case 2:
        return FMaxDependenceSettings;
    case 3:
        return FMinDependenceSettings;
    case 4:
        return FEqDependenceSettings;
    case 5:
        return FUnitDependenceSettings;
    case 6:
        return FValueNameTableDependenceSettings;
    case 7:
        return FValueNameTableSecondaryDependenceSettings;
    case 8:
        return FValueLimitsDependenceSettings;
    case 9:
        return FGetValueDependenceSettings;
    default:
        return nullptr;
    }
}

void TBaseParamItemDependenceSettings::RefreshAll()
{
    for (int i = 0; i < SettingCount; ++i)
        if (TBaseDependenceSettings *setting = Setting(i))
            setting->Refresh();
}

// Each flag that really changes starts its own re-binding round; repeating the call with the same
// value starts none.
void TBaseParamItemDependenceSettings::SetTemporaryDisabled(bool Value)
{
    for (int i = 0; i < SettingCount; ++i)
        if (TBaseDependenceSettings *setting = Setting(i))
            setting->SetTemporaryDisabled(Value);
}

void TBaseParamItemDependenceSettings::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TBaseParamItemDependenceSettings *>(Dest);
    if (!dest) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (dest == this)
        return;
    // Both containers must be fully built, as no slot is tested for null. The destination is
    // notified after each setting, so those not yet copied are still looked up by their old ids
    // until their turn comes.
    for (int i = 0; i < SettingCount; ++i)
        dest->Setting(i)->Assign(Setting(i));
}

bool TBaseParamItemDependenceSettings::AddDependenceSettingsToXMLNode(pugi::xml_node Node) const
{
    if (!Node)
        return false;
    for (int i = 0; i < SettingCount; ++i) {
        pugi::xml_node child = Node.append_child(DependenceSettingsElementNames[i]);
        if (!child || !Setting(i)->SaveToXMLNode(child))
            return false;
    }
    return true;
}

bool TBaseParamItemDependenceSettings::GetDependenceSettingsFromXMLNode(pugi::xml_node Node)
{
    if (!Node || std::strcmp(Node.name(), "DependenceSettings") != 0)
        return false;
    // Without an owner item nothing is re-bound while the node is read.
    auto read = std::make_unique<TBaseParamItemDependenceSettings>(nullptr);
    for (int i = 0; i < SettingCount; ++i) {
        TBaseDependenceSettings *setting = read->Setting(i);
        // A missing element comes back as a null node, which LoadFromXMLNode refuses, so missing
        // and unreadable elements take the same path.
        if (setting->LoadFromXMLNode(Node.child(DependenceSettingsElementNames[i])))
            continue;
        if (i == SecondaryEnabledIndex) {
            // Older definitions lack these two kinds: they are off. A partly read
            // element must not leave half its values behind.
            auto fresh = std::unique_ptr<TParamItemSecondaryEnabledDependenceSettings>(
                NewObject<TParamItemSecondaryEnabledDependenceSettings>(nullptr, nullptr));
            fresh->SetDependenceMode(dpeMode_Off);
            // Replaces everything read so far. If the switch was read but the id was missing, the
            // switch is reset too, and the id is -1 again.
            setting->Assign(fresh.get());
            continue;
        }
        if (i == ValueGetIndex) {
            auto fresh = std::unique_ptr<TParamItemValueGetDependenceSettings>(
                NewObject<TParamItemValueGetDependenceSettings>(nullptr, nullptr));
            fresh->SetDependenceMode(dpVMode_Off);
            setting->Assign(fresh.get());
            continue;
        }
        return false;
    }
    // The read settings carry ids but no bound items, so this drops the old links, and the
    // notifications bind by the new ids.
    read->AssignTo(this);
    return true;
}

// A lookup that gives null unbinds the setting but leaves its id, so a later call can connect it
// once the item exists. A changed binding notifies and can re-enter this method while the loop
// runs; the outer loop then goes on and skips whatever is already bound correctly.
void TBaseParamItemDependenceSettings::ReBuild(const TParamItemCollectionIntf &aItems)
{
    for (int i = 0; i < SettingCount; ++i) {
        TBaseDependenceSettings *setting = Setting(i);
        if (setting)
            setting->SetDependenceParamItem(aItems.GetItemByParamID(setting->DependenceParamItemID()));
    }
}

// Null or another implementation of the interface is ignored silently, whereas AssignTo hands a
// foreign destination to TPersistent.
void TBaseParamItemDependenceSettings::AssignDependenceSettingsTo(TParamItemDependenceSettingsIntf *aDest)
{
    if (auto *dest = dynamic_cast<TBaseParamItemDependenceSettings *>(aDest))
        AssignTo(dest);
}

bool TBaseParamItemDependenceSettings::IsUnitDependenceActive() const
{
    return FUnitDependenceSettings && FUnitDependenceSettings->IsActive();
}

// Not null while the dependence is active, since IsActive requires a bound item.
TBaseParamItem *TBaseParamItemDependenceSettings::UnitSourceItem() const
{
    return IsUnitDependenceActive() ? FUnitDependenceSettings->DependenceParamItem() : nullptr;
}

// Looks at the mode alone: an unbound or temporarily disabled dependence still counts as on here,
// unlike in IsUnitDependenceActive.
bool TBaseParamItemDependenceSettings::IsValueLimitsDependenceModeOn() const
{
    return FValueLimitsDependenceSettings && FValueLimitsDependenceSettings->DependenceMode() != dpVLMode_Off;
}

// Returns a copy, so later changes to the settings do not reach the caller. An empty slot gives
// default settings.
TMaxMinEqOffsetSettings TBaseParamItemDependenceSettings::MaxMinEqOffsetSettings(TMaxMinEqDependenceKind aKind) const
{
    const TParamItemMaxMinEqBaseDependenceSettings *settings = nullptr;
    switch (aKind) {
    case TMaxMinEqDependenceKind::Max:
        settings = FMaxDependenceSettings;
        break;
    case TMaxMinEqDependenceKind::Min:
        settings = FMinDependenceSettings;
        break;
    case TMaxMinEqDependenceKind::Eq:
        settings = FEqDependenceSettings;
        break;
    }
    return settings ? settings->OffsetSettings() : TMaxMinEqOffsetSettings{};
}
