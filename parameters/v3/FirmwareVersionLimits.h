#pragma once

#include "MaxMinEqRules.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>

class TParamItemLimitsOwner;

// One firmware-version rule of a V3 parameter item: a version inside the rule
// makes the item usable (shown) and/or editable. A version is an unsigned 32-bit
// number compared as it is (firmware 3.07 is 307). Setters store only a differing
// value and then signal Changed(false).
class TBaseVersionLimitMaxMinEqItem : public TMaxMinEqRuleItem
{
    Q_OBJECT
public:
    TBaseVersionLimitMaxMinEqItem();
    ~TBaseVersionLimitMaxMinEqItem() override;

    // Into another version rule: the common fields without notification, then the
    // base item copy (one change on Dest).
    void AssignTo(TPersistent *Dest) override;
    // "VerLItem_03_Caption", or "VerLItem_03" without a caption.
    QString GetDisplayName() const override;

    // A version inside the rule makes the item usable (shown).
    bool Useable() const { return FVisibleOnUseable; }
    void SetUseable(bool Value);
    // A version inside the rule makes the item editable.
    bool Editable() const { return FEditableOn; }
    void SetEditable(bool Value);

protected:
    bool FVisibleOnUseable = true;
    bool FEditableOn = true;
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

// The firmware-version rules of one V3 parameter item. The list's node and every
// rule's "Item" carry "ValueType" 0; a rule's kind attributes are "Useable" and
// "Editable" (its caption is required on reading).
class TBaseVersionLimitMaxMinEqItems : public TMaxMinEqRuleItems
{
    Q_OBJECT
public:
    TBaseVersionLimitMaxMinEqItems(QObject *AOwner, TMyCollectionItemClass ItemClass);

    // From another version limit list, inside one update: clears, adds a copy of
    // every source rule, copies Modified. Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    TBaseVersionLimitMaxMinEqItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TBaseVersionLimitMaxMinEqItem *Value) { TMyCollection::SetItem(Index, Value); }
    TBaseVersionLimitMaxMinEqItem *Add();
    TBaseVersionLimitMaxMinEqItem *Insert(int32_t Index);
    TBaseVersionLimitMaxMinEqItem *FirstItem() const { return GetItem(0); }
    TBaseVersionLimitMaxMinEqItem *LastItem() const { return GetItem(Count() - 1); }
    // Add, then equal mode on the new rule.
    TBaseVersionLimitMaxMinEqItem *AddEqual();
    // AddEqual, then moves the new rule to Index.
    TBaseVersionLimitMaxMinEqItem *InsertEqual(int32_t Index);
    // The base list's AddEqual or Add by OtherItem's equal mode, then a copy of
    // OtherItem; false for null.
    bool AddFromOtherItem(TBaseVersionLimitMaxMinEqItem *OtherItem);

protected:
    // The owner item signals a change of its own.
    void TellOwnerOfChange(TParamItemLimitsOwner *Owner) override;
    int32_t ListValueType() const override { return 0; }
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleExtrasFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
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
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
};
