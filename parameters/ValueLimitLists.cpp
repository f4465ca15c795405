/*
 * Keeps lists of limit rules for a parameter value, checks values against them and moves them to
 * and from XML. The base list does the shared work: the rule search, the selected dependence
 * value, change reports to the owner and the common attributes; the float, integer, byte and text
 * lists add typed checks and bounds. A check runs from IsValueInLimits through CheckRules to the
 * rules, where one allowing rule is enough. Loading fills a temporary list first and replaces the
 * current rules through Assign once the whole node has proved good.
 */
#include "ValueLimitLists.h"

#include "HARTValueConverter.h"
#include "ParamItemLimitsOwner.h"
#include "V3XmlValues.h"

#include <cmath>
#include <cstring>

namespace {

enum class TNumKind { Float, Integer, Byte };

bool IsItemNode(const pugi::xml_node &Node)
{
    return Node.type() == pugi::node_element && std::strcmp(Node.name(), "Item") == 0;
}

// Plain == is false for NaN against itself, so without the second test setting NaN again would
// count as a change every time.
bool SameDouble(double A, double B)
{
    return A == B || (std::isnan(A) && std::isnan(B));
}

void WriteBound(pugi::xml_node Node, const char *Name, double Value, TNumKind Kind)
{
    switch (Kind) {
    case TNumKind::Float:
        V3Xml::SetReal(Node, Name, Value);
        break;
    case TNumKind::Integer:
        V3Xml::SetInt(Node, Name, LimitTruncToInt32(Value));
        break;
    case TNumKind::Byte:
        V3Xml::SetInt(Node, Name, LimitTruncToByte(Value));
        break;
    }
}

// Byte bounds must lie in 0 to 255 and integer bounds in the int32 range: 300 is refused with
// TNumKind::Byte but read with TNumKind::Integer. A refused whole number leaves Value as it was.
bool ReadBound(const pugi::xml_node &Node, const char *Name, TNumKind Kind, double &Value)
{
    int64_t whole = 0;
    switch (Kind) {
    case TNumKind::Float:
        return V3Xml::ReadReal(Node, Name, Value);
    case TNumKind::Integer:
        if (!V3Xml::ReadIntRange(Node, Name, INT32_MIN, INT32_MAX, whole))
            return false;
        break;
    case TNumKind::Byte:
        if (!V3Xml::ReadIntRange(Node, Name, 0, 255, whole))
            return false;
        break;
    }
    Value = static_cast<double>(whole);
    return true;
}

bool ReadUnitCode(const pugi::xml_node &Node, const char *Name, uint8_t &Value)
{
    int64_t v = 0;
    if (!V3Xml::ReadIntRange(Node, Name, 0, 255, v))
        return false;
    Value = static_cast<uint8_t>(v);
    return true;
}

// The attributes of a numeric rule after the common ones.
bool WriteNumericItem(const TBaseMaxMinEqLimitItem *Item, pugi::xml_node Node, TNumKind Kind)
{
    const auto *rule = dynamic_cast<const TNumTypeMaxMinLimitItem *>(Item);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "CheckUnitCodeOn", rule->CheckUnitCodeOn());
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetInt(Node, "MaxValueUnitCode", rule->MaxValueUnitCode());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    V3Xml::SetInt(Node, "MinValueUnitCode", rule->MinValueUnitCode());
    // An equal rule keeps its value in the upper bound, so EqualValue is taken from
    // MaxValueInFloat and no MinValue is written. ReadNumericItem mirrors this choice, and the two
    // must stay in step.
    if (rule->EqModeOn()) {
        WriteBound(Node, "EqualValue", rule->MaxValueInFloat(), Kind);
        V3Xml::SetInt(Node, "EqualValueUnitCode", rule->EqualValueUnitCode());
    } else {
        WriteBound(Node, "MaxValue", rule->MaxValueInFloat(), Kind);
        WriteBound(Node, "MinValue", rule->MinValueInFloat(), Kind);
    }
    return true;
}

// Attributes go into the rule one by one, so a missing or bad one returns false with the earlier
// ones already set. GetMaxMinEqLimitItemsFromXMLNode copes with this by reading into a temporary
// list that it drops on failure.
bool ReadNumericItem(TBaseMaxMinEqLimitItem *Item, const pugi::xml_node &Node, TNumKind Kind)
{
    auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Item);
    if (!rule)
        return false;
    bool flag = false;
    uint8_t code = 0;
    double value = 0;
    if (!V3Xml::ReadBool(Node, "CheckUnitCodeOn", flag))
        return false;
    rule->SetCheckUnitCodeOn(flag);
    if (!V3Xml::ReadBool(Node, "MaxValueCheckOn", flag))
        return false;
    rule->SetMaxValueCheckOn(flag);
    if (!ReadUnitCode(Node, "MaxValueUnitCode", code))
        return false;
    rule->SetMaxValueUnitCode(code);
    if (!V3Xml::ReadBool(Node, "MinValueCheckOn", flag))
        return false;
    rule->SetMinValueCheckOn(flag);
    if (!ReadUnitCode(Node, "MinValueUnitCode", code))
        return false;
    rule->SetMinValueUnitCode(code);
    // The mode comes from the rule, not from the node: the caller must already have created the
    // rule according to EqModeOn, otherwise the wrong attribute names are looked for.
    if (rule->EqModeOn()) {
        if (!ReadBound(Node, "EqualValue", Kind, value))
            return false;
        rule->SetMaxValueInFloat(value);
        if (!ReadUnitCode(Node, "EqualValueUnitCode", code))
            return false;
        rule->SetEqualValueUnitCode(code);
    } else {
        if (!ReadBound(Node, "MaxValue", Kind, value))
            return false;
        rule->SetMaxValueInFloat(value);
        if (!ReadBound(Node, "MinValue", Kind, value))
            return false;
        rule->SetMinValueInFloat(value);
    }
    return true;
}

// The check of one numeric rule for the typed lists.
template <class Fn>
std::function<bool(TBaseMaxMinEqLimitItem *, bool &)> NumericAsk(Fn Check)
{
    // The return value tells whether the rule could be asked at all, and Ok carries its verdict.
    // CheckRules skips a rule that returns false here, so a non-numeric one neither allows nor
    // rejects the value.
    return [Check](TBaseMaxMinEqLimitItem *Rule, bool &Ok) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        if (!rule)
            return false;
        Ok = Check(rule);
        return true;
    };
}

} // namespace

// ---------------------------------------------------------------- TBaseMaxMinEqLimitItems

TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner)
    : TBaseMaxMinEqLimitItems(AOwner, TMyCollectionItemClass::Of<TBaseMaxMinEqLimitItem>(), mmLvT_Float)
{
}

TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TBaseMaxMinEqLimitItems(AOwner, std::move(ItemClass), mmLvT_Float)
{
}

// An owner that is null or not a TParamItemLimitsOwner leaves FOwnerParamItem null. Such a list
// works without dependence mode and has no owner to report changes to, which the temporary lists
// for XML loading rely on.
TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass,
                                                 TMaxMinEqLimitValueType ValueType)
    : TMyOwnedCollection(AOwner, std::move(ItemClass)),
      FOwnerParamItem(dynamic_cast<TParamItemLimitsOwner *>(AOwner)),
      FMaxMinEqType(ValueType)
{
}

void TBaseMaxMinEqLimitItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TBaseMaxMinEqLimitItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Clear would empty the source as well if a list were assigned to itself.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        FLastNotInLimitsSelectedItemIndex = source->FLastNotInLimitsSelectedItemIndex;
        // Each setter acts according to the value type of this list: the float one does nothing in
        // a text list, and the text one finds nothing left to change in a numeric list that has
        // just taken the same number. Calling both covers either kind.
        SetSelectedDependenceValueInFloat(source->SelectedDependenceValueInFloat());
        SetSelectedDependenceValueInStr(source->SelectedDependenceValueInStr());
        SetModified(source->Modified());
    } catch (...) {
        // The update block has to be closed on this path too; left open, UpdateInProgress would
        // stay true and DoChanged would stay silent.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseMaxMinEqLimitItems::TellOwner()
{
    if (!FOwnerParamItem)
        return;
    try {
        FOwnerParamItem->ValueLimitsChanged();
    } catch (...) {
        // The list change stands even when the owner's re-check fails.
    }
}

// FModified is set before the owner is told, so the owner's callback already sees the list as
// modified.
void TBaseMaxMinEqLimitItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    FModified = true;
    TellOwner();
}

void TBaseMaxMinEqLimitItems::Update(TMyCollectionItem *Item)
{
    FModified = true;
    TellOwner();
    TMyOwnedCollection::Update(Item);
}

void TBaseMaxMinEqLimitItems::DoChanged()
{
    if (UpdateInProgress())
        return;
    if (FOnChanged)
        FOnChanged(this);
}

// Text lists ignore this call, as their selection is set through the text. In numeric lists the
// text form is refreshed together with the number, and an unchanged value, NaN included, raises no
// change.
void TBaseMaxMinEqLimitItems::SetSelectedDependenceValueInFloat(double Value)
{
    if (FMaxMinEqType == mmLvT_String || SameDouble(Value, FSelectedDependenceValueInFloat))
        return;
    FSelectedDependenceValueInFloat = Value;
    FSelectedDependenceValueInStr = V3Xml::RealText(Value);
    Changed();
}

QString TBaseMaxMinEqLimitItems::SelectedDependenceValueInStr() const
{
    if (FMaxMinEqType == mmLvT_String)
        return FSelectedDependenceValueInStr;
    return V3Xml::RealText(FSelectedDependenceValueInFloat);
}

// A numeric list takes the text only if it parses as a number with '.' as separator, and otherwise
// keeps its selection. A text list stores the text as given and a number beside it: "12.5" gives
// 12.5, "abc" gives -1. FirstLimitInOkValue compares that number even for text lists.
void TBaseMaxMinEqLimitItems::SetSelectedDependenceValueInStr(const QString &Value)
{
    if (Value == SelectedDependenceValueInStr())
        return;
    double number = 0;
    const bool isNumber = ParseFloatWithSeparator(Value, number, QLatin1Char('.'));
    if (FMaxMinEqType != mmLvT_String) {
        if (isNumber)
            SetSelectedDependenceValueInFloat(number);
        return;
    }
    FSelectedDependenceValueInStr = Value;
    FSelectedDependenceValueInFloat = isNumber ? number : -1;
    Changed();
}

TBaseMaxMinEqLimitItem *TBaseMaxMinEqLimitItems::GetItem(int32_t Index) const
{
    return qobject_cast<TBaseMaxMinEqLimitItem *>(TMyOwnedCollection::GetItem(Index));
}

TBaseMaxMinEqLimitItem *TBaseMaxMinEqLimitItems::Add()
{
    return qobject_cast<TBaseMaxMinEqLimitItem *>(TMyOwnedCollection::Add());
}

TBaseMaxMinEqLimitItem *TBaseMaxMinEqLimitItems::Insert(int32_t Index)
{
    return qobject_cast<TBaseMaxMinEqLimitItem *>(TMyOwnedCollection::Insert(Index));
}

void TBaseMaxMinEqLimitItems::DelAllItems()
{
    BeginUpdate();
    try {
        while (Count() > 0)
            Delete(0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TBaseMaxMinEqLimitItem *TBaseMaxMinEqLimitItems::AddEqual()
{
    TBaseMaxMinEqLimitItem *item = TBaseMaxMinEqLimitItems::Add();
    if (item)
        item->FEqModeOn = true;
    return item;
}

// The class follows the source rule's own value type and equal mode, not the type of this list: a
// byte equal rule becomes a TByteParamEqualLimitItem even inside a float list. The new rule is
// created in this list first and then takes over the contents through Assign; a null source adds
// nothing.
bool TBaseMaxMinEqLimitItems::AddFromOtherItem(TBaseMaxMinEqLimitItem *OtherItem)
{
    if (!OtherItem)
        return false;
    const bool eq = OtherItem->EqModeOn();
    TBaseMaxMinEqLimitItem *item = nullptr;
    switch (OtherItem->ValueType()) {
    case mmLvT_Float:
        item = eq ? TMyCollectionItem::CreateIn<TFloatParamEqualLimitItem>(this)
                  : TMyCollectionItem::CreateIn<TFloatParamMaxMinLimitItem>(this);
        break;
    case mmLvT_Integer:
        item = eq ? TMyCollectionItem::CreateIn<TIntegerParamEqualLimitItem>(this)
                  : TMyCollectionItem::CreateIn<TIntegerParamMaxMinLimitItem>(this);
        break;
    case mmLvT_Byte:
        item = eq ? TMyCollectionItem::CreateIn<TByteParamEqualLimitItem>(this)
                  : TMyCollectionItem::CreateIn<TByteParamMaxMinLimitItem>(this);
        break;
    case mmLvT_String:
        item = eq ? TMyCollectionItem::CreateIn<TStringParamEqualLimitItem>(this)
                  : TMyCollectionItem::CreateIn<TStringParamMaxMinLimitItem>(this);
        break;
    default:
        item = eq ? TBaseMaxMinEqLimitItems::AddEqual() : TBaseMaxMinEqLimitItems::Add();
        break;
    }
    if (!item)
        return false;
    item->Assign(OtherItem);
    return true;
}

bool TBaseMaxMinEqLimitItems::IsAnyCheckOn() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (const TBaseMaxMinEqLimitItem *rule = GetItem(i); rule && rule->LimitCheckOn())
            return true;
    return false;
}

bool TBaseMaxMinEqLimitItems::IsDependenceModeOn() const
{
    return FOwnerParamItem && FOwnerParamItem->IsValueLimitsDependenceModeOn();
}

// Numbers are compared exactly, without a tolerance, so the selection has to carry the same double
// as the rule, and NaN never matches. Text lists compare the whole text, case included.
bool TBaseMaxMinEqLimitItems::RuleMatchesSelection(const TBaseMaxMinEqLimitItem *Rule) const
{
    if (!Rule->DependenceModeEnabled())
        return false;
    if (FMaxMinEqType == mmLvT_String)
        return Rule->DependenceValueInStr() == SelectedDependenceValueInStr();
    return Rule->DependenceValueInFloat() == FSelectedDependenceValueInFloat;
}

// Rules are alternatives: the search ends at the first one that allows the value. Take two checked
// rules, 0 to 10 and 20 to 30, without dependence mode: 25 is rejected by the first but allowed by
// the second, so the answer is true; 15 fails both, which gives false and a last index of 1.
bool TBaseMaxMinEqLimitItems::CheckRules(const std::function<bool(TBaseMaxMinEqLimitItem *, bool &)> &AskRule)
{
    const bool dependenceMode = IsDependenceModeOn();
    // With dependence mode on, a non-empty list starts at false, so a value is refused when no
    // checked rule applies to the selection or stands in for it. Without dependence mode, or with
    // an empty list, having nothing to check means the value is allowed.
    bool result = !(dependenceMode && Count() > 0);
    // From here on the index follows the latest rule that rejected the value. It can stay set when
    // a later rule allows the value, so it describes a failure only together with a false result.
    // False with -1 means that no rule was asked successfully.
    FLastNotInLimitsSelectedItemIndex = -1;

    // Answers true when a rule allowed the value.
    auto pass = [&](const std::function<bool(const TBaseMaxMinEqLimitItem *)> &Applies) {
        for (int32_t i = 0; i < Count(); ++i) {
            TBaseMaxMinEqLimitItem *rule = GetItem(i);
            if (!rule || !rule->LimitCheckOn() || !Applies(rule))
                continue;
            bool ok = false;
            if (!AskRule(rule, ok))
                continue;
            if (ok)
                return true;
            result = false;
            FLastNotInLimitsSelectedItemIndex = i;
        }
        return false;
    };

    if (pass([&](const TBaseMaxMinEqLimitItem *Rule) { return !dependenceMode || RuleMatchesSelection(Rule); }))
        return true;
    // The rules without a dependence value stand in when no selected rule allowed it.
    if (dependenceMode && !result &&
        pass([](const TBaseMaxMinEqLimitItem *Rule) { return !Rule->DependenceModeEnabled(); }))
        return true;
    return result;
}

// Goes through the rules in index order and stops at the first one that supplies a value. There is
// no second pass as in CheckRules: in dependence mode, rules without a dependence value are passed
// over, and the answer is false if no matching rule supplies anything. The loop itself does not
// look at LimitCheckOn.
bool TBaseMaxMinEqLimitItems::FirstLimitInOkValue(const std::function<bool(TBaseMaxMinEqLimitItem *)> &AskRule) const
{
    const bool dependenceMode = IsDependenceModeOn();
    for (int32_t i = 0; i < Count(); ++i) {
        TBaseMaxMinEqLimitItem *rule = GetItem(i);
        if (!rule)
            continue;
        // Here every list compares the float dependence values.
        if (dependenceMode &&
            !(rule->DependenceModeEnabled() && rule->DependenceValueInFloat() == FSelectedDependenceValueInFloat))
            continue;
        if (AskRule(rule))
            return true;
    }
    return false;
}

// The node should arrive without child elements: rules are appended to it, and the reader compares
// ItemsCount with the number of element children. If a rule cannot be written, the result is false
// and the children appended so far stay in the node.
bool TBaseMaxMinEqLimitItems::AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node Node) const
{
    if (!Node)
        return false;
    V3Xml::SetInt(Node, "ValueType", FMaxMinEqType);
    V3Xml::SetInt(Node, "ItemsCount", Count());
    V3Xml::SetBool(Node, "Modified", FModified);
    for (int32_t i = 0; i < Count(); ++i)
        if (!AddItemToXMLNode(i, Node.append_child("Item")))
            return false;
    return true;
}

// NoIndex goes out twice, and the reader takes it from "NoIndex"; an item's "ID" and "ValueType"
// are not read back. The typed lists call this first and then add their bounds.
bool TBaseMaxMinEqLimitItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    const TBaseMaxMinEqLimitItem *rule = GetItem(Index);
    if (!rule || !Node)
        return false;
    V3Xml::SetInt(Node, "ID", rule->NoIndex());
    V3Xml::SetInt(Node, "NoIndex", rule->NoIndex());
    V3Xml::SetInt(Node, "ValueType", rule->ValueType());
    V3Xml::SetText(Node, "LimitCaption", rule->LimitCaption());
    V3Xml::SetBool(Node, "EqModeOn", rule->EqModeOn());
    V3Xml::SetBool(Node, "LimitCheckOnEnabled", rule->LimitCheckOnEnabled());
    V3Xml::SetBool(Node, "LimitCheckOn", rule->LimitCheckOn());
    V3Xml::SetBool(Node, "AutoConvertAtUnitCodeOn", rule->AutoConvertAtUnitCodeOn());
    V3Xml::SetBool(Node, "DependenceModeOn", rule->DependenceModeEnabled());
    V3Xml::SetReal(Node, "DependenceValueInFloat", rule->DependenceValueInFloat());
    V3Xml::SetText(Node, "DependenceValueInStr", rule->DependenceValueInStr());
    return true;
}

// A null Item asks for a new rule, which is chosen by EqModeOn, added to this list and returned
// through the reference. The typed lists come here with a rule of their own class whose bounds are
// already filled in. On failure after that point the rule stays in the list, partly filled, for
// the caller to discard.
bool TBaseMaxMinEqLimitItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseMaxMinEqLimitItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? TBaseMaxMinEqLimitItems::AddEqual() : TBaseMaxMinEqLimitItems::Add();
        if (!Item)
            return false;
    }
    int32_t noIndex = 0;
    bool flag = false;
    if (!V3Xml::ReadInt(Node, "NoIndex", noIndex))
        return false;
    Item->SetNoIndex(noIndex);
    if (!V3Xml::ReadBool(Node, "LimitCheckOnEnabled", flag))
        return false;
    // The master switch has to be set before "LimitCheckOn" is handled, since that step asks the
    // rule for it, not the node.
    Item->SetLimitCheckOnEnabled(flag);
    // "LimitCheckOn" is the computed switch: with the master switch off it reads
    // false and must not clear the check switches read before.
    if (!V3Xml::ReadBool(Node, "LimitCheckOn", flag))
        return false;
    if (Item->LimitCheckOnEnabled())
        Item->SetLimitCheckOn(flag);
    if (V3Xml::HasAttr(Node, "AutoConvertAtUnitCodeOn")) {
        if (!V3Xml::ReadBool(Node, "AutoConvertAtUnitCodeOn", flag))
            return false;
        Item->SetAutoConvertAtUnitCodeOn(flag);
    }
    // Older definitions have neither the dependence group nor the caption.
    if (V3Xml::HasAttr(Node, "DependenceModeOn")) {
        // The presence of "DependenceModeOn" decides for the whole group: once it is there, both
        // dependence values and the caption must be readable too, or the item fails.
        double value = 0;
        QString text;
        if (!V3Xml::ReadBool(Node, "DependenceModeOn", flag))
            return false;
        Item->SetDependenceModeEnabled(flag);
        if (!V3Xml::ReadReal(Node, "DependenceValueInFloat", value))
            return false;
        Item->SetDependenceValueInFloat(value);
        if (!V3Xml::ReadText(Node, "DependenceValueInStr", text))
            return false;
        Item->SetDependenceValueInStr(text);
        if (!V3Xml::ReadText(Node, "LimitCaption", text))
            return false;
        Item->SetLimitCaption(text);
    }
    return true;
}

// The temporary list needs the same item class and value type as this one, so that reading creates
// the right kind of rule.
std::unique_ptr<TBaseMaxMinEqLimitItems> TBaseMaxMinEqLimitItems::NewEmptyList() const
{
    return std::unique_ptr<TBaseMaxMinEqLimitItems>(new TBaseMaxMinEqLimitItems(nullptr, ItemClass(), FMaxMinEqType));
}

// This list is untouched until the final Assign: a different ValueType, a broken item or a wrong
// count returns false with the present rules intact. For example, ItemsCount 3 with two good items
// is refused.
bool TBaseMaxMinEqLimitItems::GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node Node)
{
    if (!Node)
        return false;
    int32_t valueType = 0;
    int32_t itemsCount = 0;
    bool modified = false;
    if (!V3Xml::ReadInt(Node, "ValueType", valueType) || valueType != FMaxMinEqType)
        return false;
    if (!V3Xml::ReadInt(Node, "ItemsCount", itemsCount) || !V3Xml::ReadBool(Node, "Modified", modified))
        return false;

    // Read into a list without an owner item: no conversion, no re-check meanwhile.
    std::unique_ptr<TBaseMaxMinEqLimitItems> temp = NewEmptyList();
    // Every child element must be a complete "Item"; a broken one refuses the node
    // even when the number of good ones happens to match.
    int32_t read = 0;
    for (pugi::xml_node child : Node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        TBaseMaxMinEqLimitItem *item = nullptr;
        if (!temp->GetItemFromXMLNode(child, item))
            return false;
        ++read;
    }
    if (read != itemsCount)
        return false;
    temp->SetModified(modified);
    Assign(temp.get());
    return true;
}

// ---------------------------------------------------------------- typed lists

// The four typed lists differ only in their rule classes and value type.

#define VERIMO_TYPED_LIMIT_LIST(List, Item, EqualItem, ValueType)                                               \
    List::List(QObject *AOwner)                                                                                 \
        : TBaseMaxMinEqLimitItems(AOwner, TMyCollectionItemClass::Of<Item>(), ValueType)                        \
    {                                                                                                           \
    }                                                                                                           \
    Item *List::GetItem(int32_t Index) const                                                                    \
    {                                                                                                           \
        return qobject_cast<Item *>(TMyOwnedCollection::GetItem(Index));                                        \
    }                                                                                                           \
    Item *List::Add() { return qobject_cast<Item *>(TMyOwnedCollection::Add()); }                               \
    Item *List::Insert(int32_t Index) { return qobject_cast<Item *>(TMyOwnedCollection::Insert(Index)); }       \
    EqualItem *List::AddEqual() { return TMyCollectionItem::CreateIn<EqualItem>(this); }                        \
    EqualItem *List::InsertEqual(int32_t Index)                                                                 \
    {                                                                                                           \
        EqualItem *item = AddEqual();                                                                           \
        item->SetIndex(Index);                                                                                  \
        return item;                                                                                            \
    }                                                                                                           \
    std::unique_ptr<TBaseMaxMinEqLimitItems> List::NewEmptyList() const { return std::make_unique<List>(nullptr); }

// The constructor registers the max/min class, which Add and Insert then create; AddEqual goes
// past that and creates the equal class directly in the list. InsertEqual appends the rule first
// and moves it to Index afterwards. GetItem gives null when the rule at Index is not of the list's
// own item class.
VERIMO_TYPED_LIMIT_LIST(TFloatParamMaxMinEqLimitItems, TFloatParamMaxMinLimitItem, TFloatParamEqualLimitItem,
                        mmLvT_Float)
VERIMO_TYPED_LIMIT_LIST(TIntegerParamMaxMinEqLimitItems, TIntegerParamMaxMinLimitItem, TIntegerParamEqualLimitItem,
                        mmLvT_Integer)
VERIMO_TYPED_LIMIT_LIST(TByteParamMaxMinEqLimitItems, TByteParamMaxMinLimitItem, TByteParamEqualLimitItem,
                        mmLvT_Byte)
VERIMO_TYPED_LIMIT_LIST(TStringParamMaxMinEqLimitItems, TStringParamMaxMinLimitItem, TStringParamEqualLimitItem,
                        mmLvT_String)

#undef VERIMO_TYPED_LIMIT_LIST

// Float list

bool TFloatParamMaxMinEqLimitItems::IsValueInLimits(uint8_t ValueUnitCode, double Value)
{
    // The unit code comes first here, while the integer and byte lists take the value first. Both
    // arguments are numbers that convert silently, so a swapped call would still compile and check
    // the wrong pair.
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(ValueUnitCode, Value); }));
}

bool TFloatParamMaxMinEqLimitItems::GetFirstLimitInOkValue(double &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue([&](TBaseMaxMinEqLimitItem *Rule) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        return rule && rule->DoGetFirstLimitInValue(Value, ValueUnitCode);
    });
}

bool TFloatParamMaxMinEqLimitItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    // The common part goes first because it refuses a missing rule or node. The base GetItem is
    // named on purpose: it does not cast to the float class, so another numeric rule, which
    // AddFromOtherItem can bring in, still reaches WriteNumericItem.
    return TBaseMaxMinEqLimitItems::AddItemToXMLNode(Index, Node) &&
           WriteNumericItem(TBaseMaxMinEqLimitItems::GetItem(Index), Node, TNumKind::Float);
}

bool TFloatParamMaxMinEqLimitItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseMaxMinEqLimitItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? static_cast<TBaseMaxMinEqLimitItem *>(AddEqual()) : Add();
    }
    // Bounds and check switches are read before the common part, because its handling of
    // "LimitCheckOn" expects them to be in place. A failed numeric part ends the read there.
    return ReadNumericItem(Item, Node, TNumKind::Float) && TBaseMaxMinEqLimitItems::GetItemFromXMLNode(Node, Item);
}

// Integer list

bool TIntegerParamMaxMinEqLimitItems::IsValueInLimits(int32_t Value, uint8_t ValueUnitCode)
{
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(Value, ValueUnitCode); }));
}

bool TIntegerParamMaxMinEqLimitItems::GetFirstLimitInOkValue(int32_t &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue([&](TBaseMaxMinEqLimitItem *Rule) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        return rule && rule->DoGetFirstLimitInValue(Value, ValueUnitCode);
    });
}

bool TIntegerParamMaxMinEqLimitItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    return TBaseMaxMinEqLimitItems::AddItemToXMLNode(Index, Node) &&
           WriteNumericItem(TBaseMaxMinEqLimitItems::GetItem(Index), Node, TNumKind::Integer);
}

bool TIntegerParamMaxMinEqLimitItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseMaxMinEqLimitItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? static_cast<TBaseMaxMinEqLimitItem *>(AddEqual()) : Add();
    }
    return ReadNumericItem(Item, Node, TNumKind::Integer) &&
           TBaseMaxMinEqLimitItems::GetItemFromXMLNode(Node, Item);
}

// Byte list

bool TByteParamMaxMinEqLimitItems::IsValueInLimits(uint8_t Value, uint8_t ValueUnitCode)
{
    // Value and unit code are both bytes, so the types give no hint when the two are swapped; the
    // order here is value first.
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(Value, ValueUnitCode); }));
}

bool TByteParamMaxMinEqLimitItems::GetFirstLimitInOkValue(uint8_t &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue([&](TBaseMaxMinEqLimitItem *Rule) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        return rule && rule->DoGetFirstLimitInValue(Value, ValueUnitCode);
    });
}

bool TByteParamMaxMinEqLimitItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    return TBaseMaxMinEqLimitItems::AddItemToXMLNode(Index, Node) &&
           WriteNumericItem(TBaseMaxMinEqLimitItems::GetItem(Index), Node, TNumKind::Byte);
}

bool TByteParamMaxMinEqLimitItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseMaxMinEqLimitItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? static_cast<TBaseMaxMinEqLimitItem *>(AddEqual()) : Add();
    }
    // Bounds outside 0 to 255 fail the item, just as unit codes outside that range do.
    return ReadNumericItem(Item, Node, TNumKind::Byte) && TBaseMaxMinEqLimitItems::GetItemFromXMLNode(Node, Item);
}

// Text list

bool TStringParamMaxMinEqLimitItems::IsValueInLimits(const QString &Value)
{
    // Works as NumericAsk does for numbers: a rule that is not a text rule is skipped and does not
    // count as a rejection.
    return CheckRules([&](TBaseMaxMinEqLimitItem *Rule, bool &Ok) {
        auto *rule = dynamic_cast<TStringParamMaxMinLimitItem *>(Rule);
        if (!rule)
            return false;
        Ok = rule->DoIsValueInLimit(Value);
        return true;
    });
}

bool TStringParamMaxMinEqLimitItems::GetFirstLimitInOkValue(QString &Value) const
{
    return FirstLimitInOkValue([&](TBaseMaxMinEqLimitItem *Rule) {
        auto *rule = dynamic_cast<TStringParamMaxMinLimitItem *>(Rule);
        return rule && rule->DoGetFirstLimitInValue(Value);
    });
}

bool TStringParamMaxMinEqLimitItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    if (!TBaseMaxMinEqLimitItems::AddItemToXMLNode(Index, Node))
        return false;
    const auto *rule = dynamic_cast<const TStringParamMaxMinLimitItem *>(TBaseMaxMinEqLimitItems::GetItem(Index));
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    // The limits of a max/min rule are single characters, while an equal rule holds a whole text.
    // A rule in equal mode that is not a TStringParamEqualLimitItem has just the character in
    // MaxValue to write.
    if (rule->EqModeOn()) {
        const auto *equal = dynamic_cast<const TStringParamEqualLimitItem *>(rule);
        V3Xml::SetText(Node, "EqualValue", equal ? equal->EqualValue() : QString(rule->MaxValue()));
    } else {
        V3Xml::SetText(Node, "MaxValue", QString(rule->MaxValue()));
        V3Xml::SetText(Node, "MinValue", QString(rule->MinValue()));
    }
    return true;
}

bool TStringParamMaxMinEqLimitItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseMaxMinEqLimitItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? static_cast<TBaseMaxMinEqLimitItem *>(AddEqual()) : Add();
    }
    auto *rule = dynamic_cast<TStringParamMaxMinLimitItem *>(Item);
    if (!rule)
        return false;
    bool flag = false;
    QString text;
    if (!V3Xml::ReadBool(Node, "MaxValueCheckOn", flag))
        return false;
    rule->SetMaxValueCheckOn(flag);
    if (!V3Xml::ReadBool(Node, "MinValueCheckOn", flag))
        return false;
    rule->SetMinValueCheckOn(flag);
    if (rule->EqModeOn()) {
        // The equal value is a whole text and may be empty.
        auto *equal = dynamic_cast<TStringParamEqualLimitItem *>(rule);
        if (!equal || !V3Xml::ReadText(Node, "EqualValue", text))
            return false;
        equal->SetEqualValue(text);
    } else {
        // Only the first character becomes the limit, so "Zeta" gives 'Z'. An empty text is
        // refused because at(0) needs a character to return.
        if (!V3Xml::ReadText(Node, "MaxValue", text) || text.isEmpty())
            return false;
        rule->SetMaxValue(text.at(0));
        if (!V3Xml::ReadText(Node, "MinValue", text) || text.isEmpty())
            return false;
        rule->SetMinValue(text.at(0));
    }
    return TBaseMaxMinEqLimitItems::GetItemFromXMLNode(Node, Item);
}
