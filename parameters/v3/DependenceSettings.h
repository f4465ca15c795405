#pragma once

#include "BaseParamItem.h"
#include "Persistent.h"
#include "V3XmlValues.h"

#include <QPointer>
#include <cstdint>
#include <pugixml.hpp>

class TBaseParamItemDependenceSettings;
class TParamItemEnabledDependenceSettings;
class TParamItemSecondaryEnabledDependenceSettings;
class TParamItemMaxDependenceSettings;
class TParamItemMinDependenceSettings;
class TParamItemEqDependenceSettings;
class TParamItemUnitDependenceSettings;
class TParamItemValueNameListTablesDependenceSettings;
class TParamItemValueNameListTablesSecondaryDependenceSettings;
class TParamItemValueLimitsDependenceSettings;
class TParamItemValueGetDependenceSettings;

// One dependence of a V3 parameter item (the owner item) on another item of the same
// collection (the bound item), named by its parameter id (-1 for none). The setting
// watches the bound item through its own link and changes the owner item when the
// bound item signals a change; what it changes is the kind's business.
//
// Lifetime rules:
// - the link is registered with exactly the bound item; changing or losing the bound
//   item moves or drops the registration, and the destructor takes it off;
// - when the bound item announces its destruction the setting only forgets it (the
//   id stays, so a later re-binding finds a new item with that id);
// - the link belongs to the setting, so no event reaches a freed setting.
//
// Every change of a dependence property re-binds all settings of the owner item by
// their ids (NotifyChanged). Main thread only.
//
// Create the kinds through NewObject<T>(AOwner, AOwnerParamItem): the second phase
// assigns the link callbacks (SetupLinkEvents).
class TBaseDependenceSettings : public TPersistent
{
    Q_OBJECT
public:
    TBaseDependenceSettings(TBaseParamItemDependenceSettings *AOwner, TBaseParamItem *AOwnerParamItem);
    ~TBaseDependenceSettings() override;

    void AfterConstruction() override { SetupLinkEvents(); }

    // The container of the setting (for name paths).
    QObject *GetOwner() const override;
    TBaseParamItemDependenceSettings *Owner() const { return FOwner; }
    TBaseParamItem *OwnerParamItem() const { return FOwnerParamItem; }

    // Copies into a setting: the kind's own fields into a destination of its own
    // class without notification, then the switch, the id and the bound item (the
    // destination's link moves to it), then one NotifyChanged on the destination.
    // Anything else gets the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    TBaseParamItem *DependenceParamItem() const { return FDependenceParamItem.data(); }
    // A different item: the link leaves the old one and joins the new one, whose id
    // becomes the setting's id; null keeps the id. Then NotifyChanged.
    void SetDependenceParamItem(TBaseParamItem *Value);
    int32_t DependenceParamItemID() const { return FDependenceParamItemID; }
    void SetDependenceParamItemID(int32_t Value);
    // The kinds with a mode answer whether their mode is not off.
    bool DependenceOn() const { return GetDependenceOn(); }
    void SetDependenceOn(bool Value);
    bool TemporaryDisabled() const { return FDependenceTemporaryDisabled; }
    void SetTemporaryDisabled(bool Value);

    bool IsOn() const { return GetDependenceOn(); }
    // Bound, on and not temporarily disabled.
    bool IsActive() const;
    // The owner item re-binds all its settings by their ids (nothing without one).
    void NotifyChanged();

    // Applies the dependence now from the bound item's present state; nothing while
    // unbound or inactive.
    virtual void Refresh() {}

    // Writes "DependenceOn" and "DependenceParamItemID", then the kind's attributes.
    // False for a null node.
    virtual bool SaveToXMLNode(pugi::xml_node Node) const;
    // Reads the kind's attributes, then "DependenceOn" and "DependenceParamItemID"
    // (both required), each through its setter. False for a null node or a required
    // attribute that is missing or does not convert; an optional attribute that is
    // present must convert too. What was read before a failure stays.
    virtual bool LoadFromXMLNode(pugi::xml_node Node);

    // The link registered with the bound item (owned by the setting).
    TParamItemEventLink *Links() const { return FLinks; }

protected:
    virtual bool GetDependenceOn() const { return FDependenceOn; }
    // Assigns the kind's callbacks of FLinks (OnBeforeDestroy is the base's).
    virtual void SetupLinkEvents() {}
    // Copies the kind's own fields into Dest, which has this setting's class.
    virtual void AssignOwnFieldsTo(TBaseDependenceSettings *Dest) const { Q_UNUSED(Dest); }
    // The kind's own attributes of the stored form.
    virtual void SaveOwnAttributes(pugi::xml_node Node) const { Q_UNUSED(Node); }
    virtual bool LoadOwnAttributes(pugi::xml_node Node)
    {
        Q_UNUSED(Node);
        return true;
    }

    // True when an event of Sender is for this setting: an owner item, active, and
    // Sender is the bound item.
    bool AcceptsEvent(QObject *Sender) const;
    // Moves the link to Value (null: only drops it) without notification.
    void BindTo(TBaseParamItem *Value);

    TBaseParamItemDependenceSettings *FOwner = nullptr;
    TBaseParamItem *FOwnerParamItem = nullptr;
    QPointer<TBaseParamItem> FDependenceParamItem;
    int32_t FDependenceParamItemID = -1;
    bool FDependenceOn = false;
    bool FDependenceTemporaryDisabled = false;
    TParamItemEventLink *FLinks = nullptr; // owned (Qt child)

private:
    void BoundItemBeforeDestroy(QObject *Sender);
};

// The ten dependences of one V3 parameter item. The item creates it with itself as
// owner and frees it; a container without owner item (a temporary one) never
// re-binds anything.
class TBaseParamItemDependenceSettings : public TPersistent, public TParamItemDependenceSettingsIntf
{
    Q_OBJECT
public:
    explicit TBaseParamItemDependenceSettings(TBaseParamItem *AOwner);
    // Clears the owner item first (no re-binding during the teardown), then frees
    // the ten settings.
    ~TBaseParamItemDependenceSettings() override;

    TBaseParamItem *Owner() const { return FOwnerParamItem; }
    QObject *GetOwner() const override;

    TParamItemMaxDependenceSettings *MaxValueDependenceSettings() const { return FMaxDependenceSettings; }
    TParamItemMinDependenceSettings *MinValueDependenceSettings() const { return FMinDependenceSettings; }
    TParamItemEqDependenceSettings *EqValueDependenceSettings() const { return FEqDependenceSettings; }
    TParamItemEnabledDependenceSettings *EnabledDependenceSettings() const { return FEnabledDependenceSettings; }
    TParamItemSecondaryEnabledDependenceSettings *SecondaryEnabledDependenceSettings() const
    {
        return FSecondaryEnabledDependenceSettings;
    }
    TParamItemUnitDependenceSettings *UnitDependenceSettings() const { return FUnitDependenceSettings; }
    TParamItemValueNameListTablesDependenceSettings *ValueNameTableDependenceSettings() const
    {
        return FValueNameTableDependenceSettings;
    }
    TParamItemValueNameListTablesSecondaryDependenceSettings *ValueNameTableSecondaryDependenceSettings() const
    {
        return FValueNameTableSecondaryDependenceSettings;
    }
    TParamItemValueLimitsDependenceSettings *ValueLimitsDependenceSettings() const
    {
        return FValueLimitsDependenceSettings;
    }
    TParamItemValueGetDependenceSettings *ValueGetDependenceSettings() const { return FGetValueDependenceSettings; }

    // The ten in evaluation order: enabled, secondary enabled, maximum, minimum,
    // equal value, unit, named-value table, secondary named-value table, value
    // limits, value get.
    TBaseDependenceSettings *Setting(int Index) const;
    static constexpr int SettingCount = 10;

    // Refresh of each, in evaluation order.
    void RefreshAll() override;
    // TemporaryDisabled of each, in evaluation order.
    void SetTemporaryDisabled(bool Value);
    // Into another container: each setting from its counterpart, in evaluation order.
    void AssignTo(TPersistent *Dest) override;

    // Appends the ten elements to Node (the "DependenceSettings" element); false for
    // a null node or a setting that could not be written.
    bool AddDependenceSettingsToXMLNode(pugi::xml_node Node) const;
    // Reads a "DependenceSettings" node into a temporary container and, when the
    // whole node was read, assigns it to this one (every setting takes the read
    // values and is re-bound by its id). A missing or unreadable secondary enabled or
    // value-get element leaves that kind off; any other failure answers false and
    // changes nothing.
    bool GetDependenceSettingsFromXMLNode(pugi::xml_node Node);

    // TParamItemDependenceSettingsIntf
    void ReBuild(const TParamItemCollectionIntf &aItems) override;
    void AssignDependenceSettingsTo(TParamItemDependenceSettingsIntf *aDest) override;
    bool IsUnitDependenceActive() const override;
    TBaseParamItem *UnitSourceItem() const override;
    bool IsValueLimitsDependenceModeOn() const override;
    TMaxMinEqOffsetSettings MaxMinEqOffsetSettings(TMaxMinEqDependenceKind aKind) const override;

private:
    TBaseParamItem *FOwnerParamItem = nullptr;
    TParamItemMaxDependenceSettings *FMaxDependenceSettings = nullptr;
    TParamItemMinDependenceSettings *FMinDependenceSettings = nullptr;
    TParamItemEqDependenceSettings *FEqDependenceSettings = nullptr;
    TParamItemEnabledDependenceSettings *FEnabledDependenceSettings = nullptr;
    TParamItemSecondaryEnabledDependenceSettings *FSecondaryEnabledDependenceSettings = nullptr;
    TParamItemUnitDependenceSettings *FUnitDependenceSettings = nullptr;
    TParamItemValueNameListTablesDependenceSettings *FValueNameTableDependenceSettings = nullptr;
    TParamItemValueNameListTablesSecondaryDependenceSettings *FValueNameTableSecondaryDependenceSettings = nullptr;
    TParamItemValueLimitsDependenceSettings *FValueLimitsDependenceSettings = nullptr;
    TParamItemValueGetDependenceSettings *FGetValueDependenceSettings = nullptr;
};

// A new dependence settings container owned by aOwner: what a V3 item's
// CreateDependenceSettings gives.
TParamItemDependenceSettingsIntf *NewParamItemDependenceSettings(TBaseParamItem *aOwner);

// The element names of the ten settings in the stored definitions, in writing order.
extern const char *const DependenceSettingsElementNames[TBaseParamItemDependenceSettings::SettingCount];

// Reads an enumeration stored as its number; false when missing, not a number or
// outside 0..aHigh (Value then stays).
template <class TEnum>
bool ReadDependenceEnum(const pugi::xml_node &Node, const char *Name, TEnum aHigh, TEnum &Value)
{
    int64_t number = 0;
    if (!V3Xml::ReadIntRange(Node, Name, 0, static_cast<int64_t>(aHigh), number))
        return false;
    Value = static_cast<TEnum>(number);
    return true;
}
