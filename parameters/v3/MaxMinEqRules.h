#pragma once

#include "BaseItem.h"
#include "MyCollection.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <cmath>
#include <pugixml.hpp>

// Equal, or both not a number: a setter given the stored value changes nothing.
inline bool SameDouble(double A, double B)
{
    return A == B || (std::isnan(A) && std::isnan(B));
}

class TParamItemLimitsOwner;

// What every maximum/minimum/equal rule of a V3 parameter item has, whatever it
// limits (its value or the firmware version): its number and caption, the master
// switch, the two check switches, equal mode and the last check's result. Every
// setter stores only a differing value and then signals Changed(false).
class TMaxMinEqRuleItem : public TBaseItem
{
    Q_OBJECT
public:
    // Takes the position it gets in Collection as NoIndex, then joins.
    void Create(TMyCollection *Collection) override;

    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);
    QString LimitCaption() const { return FLimitCaption; }
    void SetLimitCaption(const QString &Value);
    bool LimitCheckOnEnabled() const { return FLimitCheckOnEnabled; }
    void SetLimitCheckOnEnabled(bool Value);
    // LimitCheckOnEnabled and (MaxValueCheckOn or MinValueCheckOn).
    bool LimitCheckOn() const;
    // Equal rules only: sets both check switches; ignored on max/min rules.
    void SetLimitCheckOn(bool Value);
    bool EqModeOn() const { return FEqModeOn; }
    bool IsValueCheckOkAtLast() const { return FIsValueCheckOkAtLast; }
    bool MaxValueCheckOn() const { return FMaxValueCheckOn; }
    void SetMaxValueCheckOn(bool Value);
    bool MinValueCheckOn() const { return FMinValueCheckOn; }
    void SetMinValueCheckOn(bool Value);

    // The "ValueType" the rule's "Item" node carries.
    virtual int32_t XmlValueType() const { return 0; }

protected:
    // Copies the fields above into Dest without notification.
    void CopyRuleFieldsTo(TMaxMinEqRuleItem *Dest) const;
    // Which bound is the first value inside the rule: the maximum of an equal rule
    // with a check on or of a maximum-only rule, the minimum of a range or of a
    // minimum-only rule; false with no check on.
    bool FirstLimitIsMax(bool &UseMax) const;
    // Prefix "_03_Caption", or Prefix "_03" without a caption.
    QString RuleDisplayName(const QString &Prefix) const;
    // The check of a value against the switched-on bounds, all inclusive: equal
    // mode compares with the maximum, a range takes both bounds, otherwise the
    // one bound that is on. A value that is not a number fails every comparison.
    template <class T>
    bool InsideBounds(const T &V, const T &Min, const T &Max) const
    {
        if (FEqModeOn)
            return V == Max;
        if (FMaxValueCheckOn && FMinValueCheckOn)
            return Min <= V && V <= Max;
        if (FMaxValueCheckOn)
            return V <= Max;
        return V >= Min;
    }

    int32_t FNoIndex = -1;
    QString FLimitCaption;
    bool FLimitCheckOnEnabled = true;
    bool FIsValueCheckOkAtLast = false;
    bool FMaxValueCheckOn = false;
    bool FMinValueCheckOn = false;
    bool FEqModeOn = false;

private:
    friend class TMaxMinEqRuleItems;
};

// What every rule list of a V3 parameter item shares: the modified mark, telling
// the owning item of every change, OnChanged after every change the list reports
// (once at the end of an update), and the frame of its XML node.
//
// The XML node carries "ValueType", "ItemsCount", "Modified" and one "Item" child
// per rule. A rule's "Item" carries, in this order, "ID", "NoIndex", "ValueType",
// "LimitCaption", "EqModeOn", "LimitCheckOnEnabled" and "LimitCheckOn", then the
// attributes of the list's kind (AddRuleExtrasToXMLNode), then the rule's bounds
// (AddRuleBoundsToXMLNode).
class TMaxMinEqRuleItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    // Marks the list modified and tells the owner item, then the inherited update.
    void Update(TMyCollectionItem *Item) override;

    // Set by every change of a rule, addition and removal; cleared only by its setter.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // The owning parameter item, null when the owner is no parameter item.
    TParamItemLimitsOwner *OwnerParamItem() const { return FOwnerParamItem; }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    bool DelItem(int32_t Index) { return Delete(Index); }
    // Deletes every rule from the front inside one update.
    void DelAllItems();
    // True when any rule's LimitCheckOn is on.
    bool IsAnyCheckOn() const;

    // Writes the attributes and one "Item" child per rule into Node (the element
    // the caller made); false for a null node or a rule that could not be written.
    bool AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node Node) const;
    // Reads a node written by AddMaxMinEqLimitItemsToXMLNode. The list changes only
    // when the node has this list's value type, every child element is a complete
    // "Item" and their number matches "ItemsCount"; otherwise false and nothing changes.
    bool GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node Node);

protected:
    TMaxMinEqRuleItems(QObject *AOwner, TMyCollectionItemClass ItemClass);

    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoChanged() override;

    // Passes a change of the list to the owning item.
    virtual void TellOwnerOfChange(TParamItemLimitsOwner *Owner) = 0;
    // The "ValueType" of the list's node.
    virtual int32_t ListValueType() const = 0;
    // An empty list without an owner item that reading fills (no owner is told
    // meanwhile) and that is then assigned.
    virtual std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const = 0;
    // A new rule at the end for an "Item" node, of equal mode when Eq is set.
    virtual TMaxMinEqRuleItem *NewRule(bool Eq) = 0;
    // The attributes of the list's kind after the common ones. Nothing here.
    virtual bool AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const;
    virtual bool GetRuleExtrasFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule);
    // The rule's bounds, written last and read first (the switches read after them
    // must see the bounds in place). Nothing here.
    virtual bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const;
    virtual bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule);

    // Writes the rule at Index into Node.
    bool AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const;
    // Reads one "Item" node. With Item null the rule is made first (NewRule by
    // "EqModeOn"), then filled.
    bool GetItemFromXMLNode(pugi::xml_node Node, TMaxMinEqRuleItem *&Item);

    // Sets equal mode on a rule the list has just made.
    template <class T>
    static T *MarkedEqual(T *Item)
    {
        if (Item)
            static_cast<TMaxMinEqRuleItem *>(Item)->FEqModeOn = true;
        return Item;
    }

    bool FModified = false;
    TParamItemLimitsOwner *FOwnerParamItem = nullptr;
    TNotifyEvent FOnChanged;

private:
    void TellOwner();
};
