#pragma once

#include "BaseItem.h"
#include "MyCollection.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>

class TParamItemLimitsOwner;

// One firmware-version rule of a V3 parameter item: a version inside the rule
// makes the item usable (shown) and/or editable. A version is an unsigned 32-bit
// number compared as it is (firmware 3.07 is 307). Setters store only a differing
// value and then signal Changed(false).
class TBaseVersionLimitMaxMinEqItem : public TBaseItem
{
    Q_OBJECT
public:
    TBaseVersionLimitMaxMinEqItem();
    ~TBaseVersionLimitMaxMinEqItem() override;

    // Takes the position it gets in Collection as NoIndex, then joins.
    void Create(TMyCollection *Collection) override;
    // Into another version rule: the common fields without notification, then the
    // base item copy (one change on Dest).
    void AssignTo(TPersistent *Dest) override;
    // "VerLItem_03_Caption", or "VerLItem_03" without a caption.
    QString GetDisplayName() const override;

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);
    QString LimitCaption() const { return FLimitCaption; }
    void SetLimitCaption(const QString &Value);
    bool LimitCheckOnEnabled() const { return FLimitCheckOnEnabled; }
    void SetLimitCheckOnEnabled(bool Value);
    // LimitCheckOnEnabled and (MaxValueCheckOn or MinValueCheckOn).
    bool LimitCheckOn() const;
    // Equal rules only: sets both check switches; ignored otherwise.
    void SetLimitCheckOn(bool Value);
    bool EqModeOn() const { return FEqModeOn; }
    bool IsValueCheckOkAtLast() const { return FIsValueCheckOkAtLast; }
    bool MaxValueCheckOn() const { return FMaxValueCheckOn; }
    void SetMaxValueCheckOn(bool Value);
    bool MinValueCheckOn() const { return FMinValueCheckOn; }
    void SetMinValueCheckOn(bool Value);
    // A version inside the rule makes the item usable (shown).
    bool Useable() const { return FVisibleOnUseable; }
    void SetUseable(bool Value);
    // A version inside the rule makes the item editable.
    bool Editable() const { return FEditableOn; }
    void SetEditable(bool Value);

protected:
    int32_t FNoIndex = -1;
    QString FLimitCaption;
    bool FLimitCheckOnEnabled = true;
    bool FIsValueCheckOkAtLast = false;
    bool FMaxValueCheckOn = false;
    bool FMinValueCheckOn = false;
    bool FEqModeOn = false;
    bool FVisibleOnUseable = true;
    bool FEditableOn = true;

private:
    friend class TBaseVersionLimitMaxMinEqItems;
};

class TNumTypeVersionLimitMaxMinItem : public TBaseVersionLimitMaxMinEqItem
{
    Q_OBJECT
public:
    TNumTypeVersionLimitMaxMinItem() = default;

    // Into a numeric version rule also both bounds.
    void AssignTo(TPersistent *Dest) override;

    uint32_t MaxValue() const { return FMaxValue; }
    uint32_t MinValue() const { return FMinValue; }
    // In equal mode writing one bound writes both. Always true.
    bool SetMaxValue(uint32_t Value);
    bool SetMinValue(uint32_t Value);

    // Equal: the version is the maximum; range: minimum <= v <= maximum; one bound:
    // that side only (inclusive). A rule switched off allows every version. The
    // result is kept as the last check's result.
    virtual bool DoIsValueInLimit(uint32_t Version);
    bool IsValueInLimitUseable(uint32_t Version) { return DoIsValueInLimit(Version) && Useable(); }
    bool IsValueInLimitEditable(uint32_t Version) { return DoIsValueInLimit(Version) && Editable(); }

protected:
    uint32_t FMaxValue = 0;
    uint32_t FMinValue = 0;
};

class TVersionLimitMaxMinItem : public TNumTypeVersionLimitMaxMinItem
{
    Q_OBJECT
public:
    TVersionLimitMaxMinItem() = default;
};

class TVersionLimitEqualItem : public TVersionLimitMaxMinItem
{
    Q_OBJECT
public:
    TVersionLimitEqualItem() { FEqModeOn = true; }

    uint32_t EqualValue() const { return FMaxValue; }
    void SetEqualValue(uint32_t Value) { SetMaxValue(Value); }
};

// The firmware-version rules of one V3 parameter item. OnChanged is called after
// every change the list reports (once at the end of an update); the owner item is
// told of every change.
class TBaseVersionLimitMaxMinEqItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    TBaseVersionLimitMaxMinEqItems(QObject *AOwner, TMyCollectionItemClass ItemClass);

    // From another version limit list, inside one update: clears, adds a copy of
    // every source rule, copies Modified. Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;
    // Marks the list modified and tells the owner item, then the inherited update.
    void Update(TMyCollectionItem *Item) override;

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TParamItemLimitsOwner *OwnerParamItem() const { return FOwnerParamItem; }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    TBaseVersionLimitMaxMinEqItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TBaseVersionLimitMaxMinEqItem *Value) { TMyCollection::SetItem(Index, Value); }
    TBaseVersionLimitMaxMinEqItem *Add();
    TBaseVersionLimitMaxMinEqItem *Insert(int32_t Index);
    bool DelItem(int32_t Index) { return Delete(Index); }
    // Deletes every rule from the front inside one update.
    void DelAllItems();
    TBaseVersionLimitMaxMinEqItem *FirstItem() const { return GetItem(0); }
    TBaseVersionLimitMaxMinEqItem *LastItem() const { return GetItem(Count() - 1); }
    // Add, then equal mode on the new rule.
    TBaseVersionLimitMaxMinEqItem *AddEqual();
    // AddEqual, then moves the new rule to Index.
    TBaseVersionLimitMaxMinEqItem *InsertEqual(int32_t Index);
    // The base list's AddEqual or Add by OtherItem's equal mode, then a copy of
    // OtherItem; false for null.
    bool AddFromOtherItem(TBaseVersionLimitMaxMinEqItem *OtherItem);
    bool IsAnyCheckOn() const;

    // Writes the attributes and one "Item" child per rule into Node (the
    // "ParamVersionLimits" element the caller made); false for a null node.
    bool AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node Node) const;
    // The list changes only when "ValueType" is 0, every child element is a complete "Item"
    // and their number matches "ItemsCount"; otherwise false and nothing changes.
    bool GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node Node);

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoChanged() override;

    virtual bool AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const;
    virtual bool GetItemFromXMLNode(pugi::xml_node Node, TBaseVersionLimitMaxMinEqItem *&Item);

    bool FModified = false;
    TParamItemLimitsOwner *FOwnerParamItem = nullptr;
    TNotifyEvent FOnChanged;

private:
    void TellOwner();
};

class TVersionLimitMaxMinEqItems : public TBaseVersionLimitMaxMinEqItems
{
    Q_OBJECT
public:
    explicit TVersionLimitMaxMinEqItems(QObject *AOwner);

    TVersionLimitMaxMinItem *GetItem(int32_t Index) const;
    TVersionLimitMaxMinItem *Add();
    TVersionLimitMaxMinItem *Insert(int32_t Index);
    TVersionLimitMaxMinItem *FirstItem() const { return GetItem(0); }
    TVersionLimitMaxMinItem *LastItem() const { return GetItem(Count() - 1); }
    TVersionLimitEqualItem *AddEqual();
    TVersionLimitEqualItem *InsertEqual(int32_t Index);

    // An empty list allows every version. Otherwise the first switched-on rule
    // that holds the version and is Useable (resp. Editable) allows it; none
    // denies, also when no rule is switched on.
    bool IsValueInLimitsUseable(uint32_t Version);
    bool IsValueInLimitsEditable(uint32_t Version);

protected:
    bool AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const override;
    bool GetItemFromXMLNode(pugi::xml_node Node, TBaseVersionLimitMaxMinEqItem *&Item) override;
};
