#pragma once

#include "ValueLimitItems.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>

class TParamItemLimitsOwner;

// The limit rules of one V3 parameter item. It answers whether a value is allowed
// (any rule switched on that allows it; none switched on allows every value) and
// which value is the first one inside the rules, remembers the rule that refused
// the last value, and reads and writes its "ValueLimits" node (the list's and every
// rule's "ValueType" is the value type; a rule's kind attributes are
// "AutoConvertAtUnitCodeOn" and the dependence group, which older definitions lack).
//
// Dependence mode: while the owner item's value-limits dependence is on, only the
// rules whose dependence value equals the selected dependence value apply, with
// the rules without a dependence value as fallback. A change of the selected
// dependence value also marks the list modified.
//
// The owner item is told of every change (it re-checks its value).
class TBaseMaxMinEqLimitItems : public TMaxMinEqRuleItems
{
    Q_OBJECT
public:
    // A list of bare rules (TBaseMaxMinEqLimitItem) of the float value type.
    explicit TBaseMaxMinEqLimitItems(QObject *AOwner);
    TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass);

    // From another limit list, inside one update: clears, adds a copy of every
    // source rule (AddFromOtherItem), then copies the last-refused position, the
    // selected dependence value (float, then text, through their setters) and
    // Modified. Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    TMaxMinEqLimitValueType ValueType() const { return FMaxMinEqType; }

    double SelectedDependenceValueInFloat() const { return FSelectedDependenceValueInFloat; }
    // Ignored on a text list; a differing value also sets the text form and
    // signals a collection change.
    void SetSelectedDependenceValueInFloat(double Value);
    // Text list: the stored text; other lists: the text form of the float.
    QString SelectedDependenceValueInStr() const;
    // Text list: stores a differing text, the float becomes its number or -1, and
    // signals a collection change. Other lists: a text that is a number writes
    // SelectedDependenceValueInFloat.
    void SetSelectedDependenceValueInStr(const QString &Value);

    // Position of the rule that refused the value in the last check, -1 for none;
    // valid until the next check.
    int32_t LastNotInLimitsSelectedLimitItemIndex() const { return FLastNotInLimitsSelectedItemIndex; }
    TBaseMaxMinEqLimitItem *LastNotInLimitsSelectedLimitItem() const
    {
        return GetItem(FLastNotInLimitsSelectedItemIndex);
    }

    TBaseMaxMinEqLimitItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TBaseMaxMinEqLimitItem *Value) { TMyCollection::SetItem(Index, Value); }
    TBaseMaxMinEqLimitItem *Add();
    TBaseMaxMinEqLimitItem *Insert(int32_t Index);
    TBaseMaxMinEqLimitItem *FirstItem() const { return GetItem(0); }
    TBaseMaxMinEqLimitItem *LastItem() const { return GetItem(Count() - 1); }
    // Add, then equal mode on the new rule.
    TBaseMaxMinEqLimitItem *AddEqual();
    // Adds a rule of the class that matches OtherItem's value type and equal mode
    // and copies OtherItem into it; false for null.
    bool AddFromOtherItem(TBaseMaxMinEqLimitItem *OtherItem);
    // True while the owner item's value-limits dependence selects the rules.
    bool IsDependenceModeOn() const;

protected:
    TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass, TMaxMinEqLimitValueType ValueType);

    // The owner item re-checks its value.
    void TellOwnerOfChange(TParamItemLimitsOwner *Owner) override;
    int32_t ListValueType() const override { return FMaxMinEqType; }
    // An empty list of the same class without an owner item: reading fills it.
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleExtrasFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;

    // The check of IsValueInLimits: AskRule answers false when the rule cannot
    // judge a value of this kind (passed over), else sets Ok to its verdict.
    bool CheckRules(const std::function<bool(TBaseMaxMinEqLimitItem *Rule, bool &Ok)> &AskRule);
    // The first rule whose AskRule succeeds (in dependence mode only the rules
    // whose float dependence value is the selected one).
    bool FirstLimitInOkValue(const std::function<bool(TBaseMaxMinEqLimitItem *Rule)> &AskRule) const;
    bool RuleMatchesSelection(const TBaseMaxMinEqLimitItem *Rule) const;

    TMaxMinEqLimitValueType FMaxMinEqType = mmLvT_Float;
    double FSelectedDependenceValueInFloat = -1;
    QString FSelectedDependenceValueInStr = QStringLiteral("-1");
    int32_t FLastNotInLimitsSelectedItemIndex = -1;
};

class TFloatParamMaxMinEqLimitItems : public TBaseMaxMinEqLimitItems
{
    Q_OBJECT
public:
    explicit TFloatParamMaxMinEqLimitItems(QObject *AOwner);

    TFloatParamMaxMinLimitItem *GetItem(int32_t Index) const;
    TFloatParamMaxMinLimitItem *Add();
    TFloatParamMaxMinLimitItem *Insert(int32_t Index);
    TFloatParamMaxMinLimitItem *FirstItem() const { return GetItem(0); }
    TFloatParamMaxMinLimitItem *LastItem() const { return GetItem(Count() - 1); }
    TFloatParamEqualLimitItem *AddEqual();
    TFloatParamEqualLimitItem *InsertEqual(int32_t Index);
    TFloatParamMaxMinLimitItem *LastNotInLimitsSelectedLimitItem() const
    {
        return GetItem(FLastNotInLimitsSelectedItemIndex);
    }

    bool IsValueInLimits(uint8_t ValueUnitCode, double Value);
    bool GetFirstLimitInOkValue(double &Value, uint8_t &ValueUnitCode) const;

protected:
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
};

class TIntegerParamMaxMinEqLimitItems : public TBaseMaxMinEqLimitItems
{
    Q_OBJECT
public:
    explicit TIntegerParamMaxMinEqLimitItems(QObject *AOwner);

    TIntegerParamMaxMinLimitItem *GetItem(int32_t Index) const;
    TIntegerParamMaxMinLimitItem *Add();
    TIntegerParamMaxMinLimitItem *Insert(int32_t Index);
    TIntegerParamMaxMinLimitItem *FirstItem() const { return GetItem(0); }
    TIntegerParamMaxMinLimitItem *LastItem() const { return GetItem(Count() - 1); }
    TIntegerParamEqualLimitItem *AddEqual();
    TIntegerParamEqualLimitItem *InsertEqual(int32_t Index);
    TIntegerParamMaxMinLimitItem *LastNotInLimitsSelectedLimitItem() const
    {
        return GetItem(FLastNotInLimitsSelectedItemIndex);
    }

    bool IsValueInLimits(int32_t Value, uint8_t ValueUnitCode);
    bool GetFirstLimitInOkValue(int32_t &Value, uint8_t &ValueUnitCode) const;

protected:
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
};

class TByteParamMaxMinEqLimitItems : public TBaseMaxMinEqLimitItems
{
    Q_OBJECT
public:
    explicit TByteParamMaxMinEqLimitItems(QObject *AOwner);

    TByteParamMaxMinLimitItem *GetItem(int32_t Index) const;
    TByteParamMaxMinLimitItem *Add();
    TByteParamMaxMinLimitItem *Insert(int32_t Index);
    TByteParamMaxMinLimitItem *FirstItem() const { return GetItem(0); }
    TByteParamMaxMinLimitItem *LastItem() const { return GetItem(Count() - 1); }
    TByteParamEqualLimitItem *AddEqual();
    TByteParamEqualLimitItem *InsertEqual(int32_t Index);
    TByteParamMaxMinLimitItem *LastNotInLimitsSelectedLimitItem() const
    {
        return GetItem(FLastNotInLimitsSelectedItemIndex);
    }

    bool IsValueInLimits(uint8_t Value, uint8_t ValueUnitCode);
    bool GetFirstLimitInOkValue(uint8_t &Value, uint8_t &ValueUnitCode) const;

protected:
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
};

class TStringParamMaxMinEqLimitItems : public TBaseMaxMinEqLimitItems
{
    Q_OBJECT
public:
    explicit TStringParamMaxMinEqLimitItems(QObject *AOwner);

    TStringParamMaxMinLimitItem *GetItem(int32_t Index) const;
    TStringParamMaxMinLimitItem *Add();
    TStringParamMaxMinLimitItem *Insert(int32_t Index);
    TStringParamMaxMinLimitItem *FirstItem() const { return GetItem(0); }
    TStringParamMaxMinLimitItem *LastItem() const { return GetItem(Count() - 1); }
    TStringParamEqualLimitItem *AddEqual();
    TStringParamEqualLimitItem *InsertEqual(int32_t Index);
    TStringParamMaxMinLimitItem *LastNotInLimitsSelectedLimitItem() const
    {
        return GetItem(FLastNotInLimitsSelectedItemIndex);
    }

    bool IsValueInLimits(const QString &Value);
    bool GetFirstLimitInOkValue(QString &Value) const;

protected:
    std::unique_ptr<TMaxMinEqRuleItems> NewEmptyList() const override;
    TMaxMinEqRuleItem *NewRule(bool Eq) override;
    bool AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const override;
    bool GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule) override;
};
