/*
 * Checks parameter values against limit rules, finds a first allowed value, and stores rules as
 * XML attributes. The typed lists wrap one value in a small callback, and the base list walks its
 * rules and hands each candidate to that callback, so rule selection lives in one place. The value
 * type fixed at construction decides how the selected dependence value is kept and compared. A
 * check also records the position of the latest refusal. When a rule is read, its equal mode must
 * already be set, because that mode decides which bound attributes are expected.
 */
#include "ValueLimitLists.h"

#include "HARTValueConverter.h"
#include "ParamItemLimitsOwner.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cmath>

namespace {

// The way a bound is stored in XML. The rules hand out every bound as a double, so the kind has to
// travel beside the value.
enum class TNumKind { Float, Integer, Byte };

// Inverse of ReadBound. Whole-number kinds are narrowed before writing, so the attribute holds an
// integer even though the rule supplies a double.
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

// Returns false when the attribute cannot be read as the given kind. For the two whole-number
// kinds Value is assigned only after the range check has passed, so a failure leaves it as it was.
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
    // Exact for both kinds, since a double represents every 32-bit integer without rounding.
    Value = static_cast<double>(whole);
    return true;
}

// The range is checked before the cast to one byte. A code of 300 therefore fails the read, where
// a bare cast would turn it into 44.
bool ReadUnitCode(const pugi::xml_node &Node, const char *Name, uint8_t &Value)
{
    int64_t v = 0;
    if (!V3Xml::ReadIntRange(Node, Name, 0, 255, v))
        return false;
    Value = static_cast<uint8_t>(v);
    return true;
}

// The attributes of a numeric rule after the common ones.
bool WriteNumericItem(const TMaxMinEqRuleItem *Item, pugi::xml_node Node, TNumKind Kind)
{
    const auto *rule = dynamic_cast<const TNumTypeMaxMinLimitItem *>(Item);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "CheckUnitCodeOn", rule->CheckUnitCodeOn());
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetInt(Node, "MaxValueUnitCode", rule->MaxValueUnitCode());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    V3Xml::SetInt(Node, "MinValueUnitCode", rule->MinValueUnitCode());
    // An equal rule keeps its value in the maximum slot, so EqualValue is taken from
    // MaxValueInFloat and no MaxValue or MinValue attribute is written. ReadNumericItem follows
    // the same split.
    if (rule->EqModeOn()) {
        WriteBound(Node, "EqualValue", rule->MaxValueInFloat(), Kind);
        V3Xml::SetInt(Node, "EqualValueUnitCode", rule->EqualValueUnitCode());
    } else {
        WriteBound(Node, "MaxValue", rule->MaxValueInFloat(), Kind);
        WriteBound(Node, "MinValue", rule->MinValueInFloat(), Kind);
    }
    return true;
}

// Mirrors WriteNumericItem and stops at the first attribute that fails. Setters run as each value
// arrives, so after a false result the rule may already hold some of the new values.
bool ReadNumericItem(TMaxMinEqRuleItem *Item, const pugi::xml_node &Node, TNumKind Kind)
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
    // The mode comes from the rule and not from the node. A rule created with the wrong mode would
    // look for the wrong attributes and fail on a well-formed node.
    if (rule->EqModeOn()) {
        if (!ReadBound(Node, "EqualValue", Kind, value))
            return false;
        // Goes into the maximum slot, which is where WriteNumericItem fetches EqualValue from.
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
    // Check is copied in, but the lambdas passed by the lists refer to the arguments of
    // IsValueInLimits. The resulting function must therefore not outlive that call.
    return [Check](TBaseMaxMinEqLimitItem *Rule, bool &Ok) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        if (!rule)
            return false;
        Ok = Check(rule);
        return true;
    };
}

// The first value of one numeric rule for the typed lists.
template <class V>
std::function<bool(TBaseMaxMinEqLimitItem *)> NumericFirst(V &Value, uint8_t &ValueUnitCode)
{
    // Both outputs are held by reference, so the rule writes straight into the caller's variables.
    // Keep the function only as long as those variables live.
    return [&Value, &ValueUnitCode](TBaseMaxMinEqLimitItem *Rule) {
        auto *rule = dynamic_cast<TNumTypeMaxMinLimitItem *>(Rule);
        return rule && rule->DoGetFirstLimitInValue(Value, ValueUnitCode);
    };
}

} // namespace

// ---------------------------------------------------------------- TBaseMaxMinEqLimitItems

TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner)
    : TBaseMaxMinEqLimitItems(AOwner, TMyCollectionItemClass::Of<TBaseMaxMinEqLimitItem>(), mmLvT_Float)
{
}

// Lets the caller choose the rule class while the value type stays float. A different value type
// needs the three-argument constructor.
TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TBaseMaxMinEqLimitItems(AOwner, std::move(ItemClass), mmLvT_Float)
{
}

// All other constructors end here. FMaxMinEqType is not changed afterwards, so the choice between
// text and number handling holds for the life of the list.
TBaseMaxMinEqLimitItems::TBaseMaxMinEqLimitItems(QObject *AOwner, TMyCollectionItemClass ItemClass,
                                                 TMaxMinEqLimitValueType ValueType)
    : TMaxMinEqRuleItems(AOwner, std::move(ItemClass)), FMaxMinEqType(ValueType)
{
}

// Copies go through AddFromOtherItem, so each rule keeps the value type and equal mode it had in
// the source, even where the receiving list has another value type.
void TBaseMaxMinEqLimitItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TBaseMaxMinEqLimitItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Without this test Clear would empty the source before anything was copied from it.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        // Rules are added in source order to a cleared list, so the copied position refers to the
        // matching rule.
        FLastNotInLimitsSelectedItemIndex = source->FLastNotInLimitsSelectedItemIndex;
        // Both setters are needed because the receiving list's type decides which one works. A
        // text list ignores the float call and fills both forms from the text; a number list takes
        // the float, and the text call then normally finds nothing left to change.
        SetSelectedDependenceValueInFloat(source->SelectedDependenceValueInFloat());
        SetSelectedDependenceValueInStr(source->SelectedDependenceValueInStr());
        // Comes last because clearing, adding and the dependence setters can themselves mark the
        // list modified, which would overwrite the copied flag.
        SetModified(source->Modified());
    });
}

// Owner is used without a test, so the caller must pass an existing one.
void TBaseMaxMinEqLimitItems::TellOwnerOfChange(TParamItemLimitsOwner *Owner)
{
    Owner->ValueLimitsChanged();
}

void TBaseMaxMinEqLimitItems::SetSelectedDependenceValueInFloat(double Value)
{
    // An unchanged value returns before Changed, so setting the same selection again causes no
    // re-check in the owner.
    if (FMaxMinEqType == mmLvT_String || SameDouble(Value, FSelectedDependenceValueInFloat))
        return;
    FSelectedDependenceValueInFloat = Value;
    // Both forms are updated before Changed, so whoever reacts to the signal sees them in step.
    FSelectedDependenceValueInStr = V3Xml::RealText(Value);
    Changed();
}

QString TBaseMaxMinEqLimitItems::SelectedDependenceValueInStr() const
{
    if (FMaxMinEqType == mmLvT_String)
        return FSelectedDependenceValueInStr;
    // Built from the float on each call, so on a number list the stored text is never what callers
    // see.
    return V3Xml::RealText(FSelectedDependenceValueInFloat);
}

// A text list takes any text: "2.5" gives the float 2.5, while "abc" gives -1. On a number list
// "abc" is dropped without a signal, and another spelling of the current number, such as "5.0" for
// 5, ends in the float setter, which sees no change.
void TBaseMaxMinEqLimitItems::SetSelectedDependenceValueInStr(const QString &Value)
{
    if (Value == SelectedDependenceValueInStr())
        return;
    double number = 0;
    // The decimal separator is fixed to a point, so the result does not hang on the user's locale.
    const bool isNumber = ParseFloatWithSeparator(Value, number, QLatin1Char('.'));
    if (FMaxMinEqType != mmLvT_String) {
        if (isNumber)
            SetSelectedDependenceValueInFloat(number);
        return;
    }
    FSelectedDependenceValueInStr = Value;
    // -1 is also the initial selection and a possible real number, so the float form alone cannot
    // tell whether the text was numeric.
    FSelectedDependenceValueInFloat = isNumber ? number : -1;
    Changed();
}

// Null when the item at Index is not of this rule class. The loops in CheckRules and
// FirstLimitInOkValue skip such entries.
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

TBaseMaxMinEqLimitItem *TBaseMaxMinEqLimitItems::AddEqual()
{
    return MarkedEqual(TBaseMaxMinEqLimitItems::Add());
}

// The class is picked from OtherItem's value type and equal mode, not from this list. An integer
// equal rule copied into a float list stays a TIntegerParamEqualLimitItem.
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
        // Bare rules have no class of their own for equal mode, so AddEqual creates an ordinary
        // one and marks it.
        item = eq ? TBaseMaxMinEqLimitItems::AddEqual() : TBaseMaxMinEqLimitItems::Add();
        break;
    }
    if (!item)
        return false;
    // The new rule is already in the list when its contents are copied, so the list has grown
    // before Assign runs.
    item->Assign(OtherItem);
    return true;
}

// A list without an owner item is never in dependence mode, so all its rules are candidates. That
// includes the lists NewEmptyList creates.
bool TBaseMaxMinEqLimitItems::IsDependenceModeOn() const
{
    return FOwnerParamItem && FOwnerParamItem->IsValueLimitsDependenceModeOn();
}

// Rule must not be null; CheckRules tests that first. A rule without a dependence value never
// matches here and gets its turn only in the fallback pass.
bool TBaseMaxMinEqLimitItems::RuleMatchesSelection(const TBaseMaxMinEqLimitItem *Rule) const
{
    if (!Rule->DependenceModeEnabled())
        return false;
    if (FMaxMinEqType == mmLvT_String)
        return Rule->DependenceValueInStr() == SelectedDependenceValueInStr();
    // Exact comparison without tolerance: a selection computed as 0.1 + 0.2 does not match a rule
    // holding 0.3.
    return Rule->DependenceValueInFloat() == FSelectedDependenceValueInFloat;
}

// One allowing rule is enough. With rules 0 to 10 and 20 to 30 and no dependence, 25 is refused by
// the first and allowed by the second, giving true; 15 is refused by both, giving false with
// position 1. With 25 the position stays 0 although the value is allowed, so take the verdict from
// the return value and not from the position.
bool TBaseMaxMinEqLimitItems::CheckRules(const std::function<bool(TBaseMaxMinEqLimitItem *, bool &)> &AskRule)
{
    const bool dependenceMode = IsDependenceModeOn();
    // Sets the answer for when no rule judges the value. Outside dependence mode, or with an empty
    // list, that is allowed; in dependence mode a list with rules refuses unless one of them
    // allows the value.
    bool result = !(dependenceMode && Count() > 0);
    FLastNotInLimitsSelectedItemIndex = -1;

    // Answers true when a rule allowed the value.
    auto pass = [&](const std::function<bool(const TBaseMaxMinEqLimitItem *)> &Applies) {
        for (int32_t i = 0; i < Count(); ++i) {
            TBaseMaxMinEqLimitItem *rule = GetItem(i);
            if (!rule || !rule->LimitCheckOn() || !Applies(rule))
                continue;
            bool ok = false;
            // A rule that cannot judge this kind of value leaves both the result and the position
            // alone.
            if (!AskRule(rule, ok))
                continue;
            if (ok)
                return true;
            result = false;
            // Overwritten by each further refusal, so the position ends at the last refusing rule,
            // not the first.
            FLastNotInLimitsSelectedItemIndex = i;
        }
        return false;
    };

    // Outside dependence mode this pass covers every switched-on rule. Take selection 2, rule 0
    // tied to 2 with range 0 to 10, and rule 1 untied with range 0 to 50: 30 fails here but passes
    // in the fallback, while 60 fails in both and leaves position 1.
    if (pass([&](const TBaseMaxMinEqLimitItem *Rule) { return !dependenceMode || RuleMatchesSelection(Rule); }))
        return true;
    // The rules without a dependence value stand in when no selected rule allowed it.
    if (dependenceMode && !result &&
        pass([](const TBaseMaxMinEqLimitItem *Rule) { return !Rule->DependenceModeEnabled(); }))
        return true;
    return result;
}

// Stops at the first rule whose callback succeeds and leaves the last-refused position alone.
// Unlike CheckRules it has no fallback to untied rules and does not look at LimitCheckOn, so a
// switched-off rule is still asked.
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

// The typed lists override this to create their own classes. Equal mode is set on the rule before
// it is returned, as the bounds readers need.
TMaxMinEqRuleItem *TBaseMaxMinEqLimitItems::NewRule(bool Eq)
{
    return Eq ? TBaseMaxMinEqLimitItems::AddEqual() : TBaseMaxMinEqLimitItems::Add();
}

bool TBaseMaxMinEqLimitItems::AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    const auto *rule = qobject_cast<const TBaseMaxMinEqLimitItem *>(Rule);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "AutoConvertAtUnitCodeOn", rule->AutoConvertAtUnitCodeOn());
    V3Xml::SetBool(Node, "DependenceModeOn", rule->DependenceModeEnabled());
    V3Xml::SetReal(Node, "DependenceValueInFloat", rule->DependenceValueInFloat());
    V3Xml::SetText(Node, "DependenceValueInStr", rule->DependenceValueInStr());
    return true;
}

bool TBaseMaxMinEqLimitItems::GetRuleExtrasFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    auto *rule = qobject_cast<TBaseMaxMinEqLimitItem *>(Rule);
    if (!rule)
        return false;
    bool flag = false;
    // An absent attribute leaves the rule's current setting in place, whereas one that is present
    // but unreadable fails the read.
    if (V3Xml::HasAttr(Node, "AutoConvertAtUnitCodeOn")) {
        if (!V3Xml::ReadBool(Node, "AutoConvertAtUnitCodeOn", flag))
            return false;
        rule->SetAutoConvertAtUnitCodeOn(flag);
    }
    // Older definitions have neither the dependence group nor the caption.
    if (V3Xml::HasAttr(Node, "DependenceModeOn")) {
        double value = 0;
        QString text;
        if (!V3Xml::ReadBool(Node, "DependenceModeOn", flag))
            return false;
        rule->SetDependenceModeEnabled(flag);
        if (!V3Xml::ReadReal(Node, "DependenceValueInFloat", value))
            return false;
        rule->SetDependenceValueInFloat(value);
        if (!V3Xml::ReadText(Node, "DependenceValueInStr", text))
            return false;
        rule->SetDependenceValueInStr(text);
        if (!V3Xml::ReadText(Node, "LimitCaption", text))
            return false;
        rule->SetLimitCaption(text);
    }
    return true;
}

std::unique_ptr<TMaxMinEqRuleItems> TBaseMaxMinEqLimitItems::NewEmptyList() const
{
    // Uses new because this three-argument constructor is protected and std::make_unique could not
    // call it. Passing on the item class and value type makes the new list accept the same kind of
    // rules.
    return std::unique_ptr<TMaxMinEqRuleItems>(new TBaseMaxMinEqLimitItems(nullptr, ItemClass(), FMaxMinEqType));
}

// ---------------------------------------------------------------- typed lists

// The four typed lists differ only in their rule classes and value type.

#define VERIMO_TYPED_LIMIT_LIST(List, Item, EqualItem, ValueType)                                              \
    List::List(QObject *AOwner)                                                                                \
        : TBaseMaxMinEqLimitItems(AOwner, TMyCollectionItemClass::Of<Item>(), ValueType)                       \
    {                                                                                                          \
    }                                                                                                          \
    Item *List::GetItem(int32_t Index) const                                                                   \
    {                                                                                                          \
        return qobject_cast<Item *>(TMyOwnedCollection::GetItem(Index));                                       \
    }                                                                                                          \
    Item *List::Add() { return qobject_cast<Item *>(TMyOwnedCollection::Add()); }                              \
    Item *List::Insert(int32_t Index) { return qobject_cast<Item *>(TMyOwnedCollection::Insert(Index)); }      \
    EqualItem *List::AddEqual() { return TMyCollectionItem::CreateIn<EqualItem>(this); }                       \
    EqualItem *List::InsertEqual(int32_t Index)                                                                \
    {                                                                                                          \
        EqualItem *item = AddEqual();                                                                          \
        item->SetIndex(Index);                                                                                 \
        return item;                                                                                           \
    }                                                                                                          \
    std::unique_ptr<TMaxMinEqRuleItems> List::NewEmptyList() const { return std::make_unique<List>(nullptr); } \
    TMaxMinEqRuleItem *List::NewRule(bool Eq)                                                                  \
    {                                                                                                          \
        return Eq ? static_cast<TMaxMinEqRuleItem *>(AddEqual()) : Add();                                      \
    }

// In each typed list, GetItem gives null for a rule of a foreign class. AddEqual creates the equal
// class directly instead of marking an ordinary rule, and InsertEqual creates the rule first and
// then moves it to Index. NewRule casts one branch because the two calls return different pointer
// types.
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
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(ValueUnitCode, Value); }));
}

// On false no rule supplied a value, so the caller should not rely on the two outputs.
bool TFloatParamMaxMinEqLimitItems::GetFirstLimitInOkValue(double &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue(NumericFirst(Value, ValueUnitCode));
}

bool TFloatParamMaxMinEqLimitItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    return WriteNumericItem(Rule, Node, TNumKind::Float);
}

bool TFloatParamMaxMinEqLimitItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    return ReadNumericItem(Rule, Node, TNumKind::Float);
}

// Integer list

bool TIntegerParamMaxMinEqLimitItems::IsValueInLimits(int32_t Value, uint8_t ValueUnitCode)
{
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(Value, ValueUnitCode); }));
}

bool TIntegerParamMaxMinEqLimitItems::GetFirstLimitInOkValue(int32_t &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue(NumericFirst(Value, ValueUnitCode));
}

bool TIntegerParamMaxMinEqLimitItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    return WriteNumericItem(Rule, Node, TNumKind::Integer);
}

// Bounds outside the signed 32-bit range fail the read instead of being clipped.
bool TIntegerParamMaxMinEqLimitItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    return ReadNumericItem(Rule, Node, TNumKind::Integer);
}

// Byte list

bool TByteParamMaxMinEqLimitItems::IsValueInLimits(uint8_t Value, uint8_t ValueUnitCode)
{
    return CheckRules(NumericAsk(
        [&](TNumTypeMaxMinLimitItem *Rule) { return Rule->DoIsValueInLimit(Value, ValueUnitCode); }));
}

bool TByteParamMaxMinEqLimitItems::GetFirstLimitInOkValue(uint8_t &Value, uint8_t &ValueUnitCode) const
{
    return FirstLimitInOkValue(NumericFirst(Value, ValueUnitCode));
}

bool TByteParamMaxMinEqLimitItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    return WriteNumericItem(Rule, Node, TNumKind::Byte);
}

// Bounds must lie within 0 to 255, so a MaxValue of 256 makes the read fail.
bool TByteParamMaxMinEqLimitItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    return ReadNumericItem(Rule, Node, TNumKind::Byte);
}

// Text list

bool TStringParamMaxMinEqLimitItems::IsValueInLimits(const QString &Value)
{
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

bool TStringParamMaxMinEqLimitItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    const auto *rule = dynamic_cast<const TStringParamMaxMinLimitItem *>(Rule);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    if (rule->EqModeOn()) {
        // The full equal text exists only in the equal class. A rule that is in equal mode without
        // being of that class writes its single maximum character instead.
        const auto *equal = dynamic_cast<const TStringParamEqualLimitItem *>(rule);
        V3Xml::SetText(Node, "EqualValue", equal ? equal->EqualValue() : QString(rule->MaxValue()));
    } else {
        V3Xml::SetText(Node, "MaxValue", QString(rule->MaxValue()));
        V3Xml::SetText(Node, "MinValue", QString(rule->MinValue()));
    }
    return true;
}

// Like ReadNumericItem, it applies values as they are read, so a failure midway can leave the rule
// partly changed.
bool TStringParamMaxMinEqLimitItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    auto *rule = dynamic_cast<TStringParamMaxMinLimitItem *>(Rule);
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
        // Equal mode needs the equal class here, since only that class can hold a whole text.
        if (!equal || !V3Xml::ReadText(Node, "EqualValue", text))
            return false;
        equal->SetEqualValue(text);
    } else {
        // A text bound is one character, so an empty attribute is refused before at(0), which
        // requires a non-empty string. From "Zebra" only "Z" is kept.
        if (!V3Xml::ReadText(Node, "MaxValue", text) || text.isEmpty())
            return false;
        rule->SetMaxValue(text.at(0));
        if (!V3Xml::ReadText(Node, "MinValue", text) || text.isEmpty())
            return false;
        rule->SetMinValue(text.at(0));
    }
    return true;
}
