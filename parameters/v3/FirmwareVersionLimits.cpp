/*
 * Holds the firmware-version rules of a parameter item and answers whether a version makes the
 * item usable or editable. A rule checks a version against its bounds, and its two flags say what
 * a match grants; the list grants something as soon as one switched-on rule does. Equal rules use
 * the same two bounds, kept identical, with equal mode as the mark that copying and XML code go
 * by. The base list handles copying and the flags, while the derived list adds the version queries
 * and the bounds in XML.
 */
#include "FirmwareVersionLimits.h"

#include "ParamItemLimitsOwner.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

namespace {

bool ReadVersion(const pugi::xml_node &Node, const char *Name, uint32_t &Value)
{
    int64_t v = 0;
    // Read into 64 bits and limited to 0 to 4294967295, so the cast below loses nothing. A text
    // such as -1 or 4294967296 fails and leaves Value untouched.
    if (!V3Xml::ReadIntRange(Node, Name, 0, UINT32_MAX, v))
        return false;
    Value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TBaseVersionLimitMaxMinEqItem

TBaseVersionLimitMaxMinEqItem::TBaseVersionLimitMaxMinEqItem() = default;

TBaseVersionLimitMaxMinEqItem::~TBaseVersionLimitMaxMinEqItem() = default;

void TBaseVersionLimitMaxMinEqItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TBaseVersionLimitMaxMinEqItem *>(Dest)) {
        CopyRuleFieldsTo(dest);
        dest->FVisibleOnUseable = FVisibleOnUseable;
        dest->FEditableOn = FEditableOn;
    }
    TBaseItem::AssignTo(Dest);
}

QString TBaseVersionLimitMaxMinEqItem::GetDisplayName() const
{
    return RuleDisplayName(QStringLiteral("VerLItem"));
}

void TBaseVersionLimitMaxMinEqItem::SetUseable(bool Value)
{
    if (Value == FVisibleOnUseable)
        return;
    FVisibleOnUseable = Value;
    Changed(false);
}

void TBaseVersionLimitMaxMinEqItem::SetEditable(bool Value)
{
    if (Value == FEditableOn)
        return;
    FEditableOn = Value;
    Changed(false);
}

// ---------------------------------------------------------------- TNumTypeVersionLimitMaxMinItem

void TNumTypeVersionLimitMaxMinItem::AssignTo(TPersistent *Dest)
{
    // The bounds are copied before the base call, because that call ends by signalling the change
    // and listeners should find the new bounds.
    if (auto *dest = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Dest)) {
        dest->FMaxValue = FMaxValue;
        dest->FMinValue = FMinValue;
    }
    TBaseVersionLimitMaxMinEqItem::AssignTo(Dest);
}

bool TNumTypeVersionLimitMaxMinItem::SetMaxValue(uint32_t Value)
{
    if (FEqModeOn) {
        // Both bounds are compared, since they can differ when equal mode is switched on for a
        // former range. With 100 to 307, writing 307 must not return early: the minimum still has
        // to move to 307.
        if (FMaxValue == Value && FMinValue == Value)
            return true;
        FMinValue = Value;
    } else if (FMaxValue == Value) {
        return true;
    }
    FMaxValue = Value;
    Changed(false);
    return true;
}

bool TNumTypeVersionLimitMaxMinItem::SetMinValue(uint32_t Value)
{
    // Passing this on to the maximum keeps both bounds the same and signals once.
    if (FEqModeOn)
        return SetMaxValue(Value);
    if (FMinValue == Value)
        return true;
    FMinValue = Value;
    Changed(false);
    return true;
}

bool TNumTypeVersionLimitMaxMinItem::DoIsValueInLimit(uint32_t Version)
{
    // A rule switched off allows every version.
    const bool result = !LimitCheckOn() || InsideBounds(Version, FMinValue, FMaxValue);
    // Stored before the Useable and Editable flags are looked at, so a version inside the bounds
    // is remembered as true even if the rule grants nothing.
    FIsValueCheckOkAtLast = result;
    return result;
}

// ---------------------------------------------------------------- TBaseVersionLimitMaxMinEqItems

TBaseVersionLimitMaxMinEqItems::TBaseVersionLimitMaxMinEqItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TMaxMinEqRuleItems(AOwner, std::move(ItemClass))
{
}

void TBaseVersionLimitMaxMinEqItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TBaseVersionLimitMaxMinEqItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Must come before Clear, which would otherwise empty the very list that is to be copied.
    if (source == this)
        return;
    WithinUpdate(*this, [&] {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        // Set after the additions, so that whatever they do to the flag is replaced by the
        // source's state.
        SetModified(source->Modified());
    });
}

void TBaseVersionLimitMaxMinEqItems::TellOwnerOfChange(TParamItemLimitsOwner *Owner)
{
    Owner->VersionLimitsChanged();
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::GetItem(int32_t Index) const
{
    // Gives null when the entry is not a version rule.
    return qobject_cast<TBaseVersionLimitMaxMinEqItem *>(TMyOwnedCollection::GetItem(Index));
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::Add()
{
    return qobject_cast<TBaseVersionLimitMaxMinEqItem *>(TMyOwnedCollection::Add());
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::Insert(int32_t Index)
{
    return qobject_cast<TBaseVersionLimitMaxMinEqItem *>(TMyOwnedCollection::Insert(Index));
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::AddEqual()
{
    // The qualified call creates the rule from the item class given to the constructor, so the
    // result is an ordinary rule in equal mode.
    return MarkedEqual(TBaseVersionLimitMaxMinEqItems::Add());
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::InsertEqual(int32_t Index)
{
    TBaseVersionLimitMaxMinEqItem *item = TBaseVersionLimitMaxMinEqItems::AddEqual();
    if (item)
        item->SetIndex(Index);
    return item;
}

bool TBaseVersionLimitMaxMinEqItems::AddFromOtherItem(TBaseVersionLimitMaxMinEqItem *OtherItem)
{
    if (!OtherItem)
        return false;
    // The qualified calls use the base list's methods even in a derived list. A copied equal rule
    // is therefore a TVersionLimitMaxMinItem in equal mode and not a TVersionLimitEqualItem, so
    // code has to test EqModeOn and not the class.
    TBaseVersionLimitMaxMinEqItem *item =
        OtherItem->EqModeOn() ? TBaseVersionLimitMaxMinEqItems::AddEqual() : TBaseVersionLimitMaxMinEqItems::Add();
    if (!item)
        return false;
    item->Assign(OtherItem);
    return true;
}

std::unique_ptr<TMaxMinEqRuleItems> TBaseVersionLimitMaxMinEqItems::NewEmptyList() const
{
    // The new list has no owner, so there is no item that its changes could reach.
    return std::make_unique<TVersionLimitMaxMinEqItems>(nullptr);
}

TMaxMinEqRuleItem *TBaseVersionLimitMaxMinEqItems::NewRule(bool Eq)
{
    return Eq ? TBaseVersionLimitMaxMinEqItems::AddEqual() : TBaseVersionLimitMaxMinEqItems::Add();
}

bool TBaseVersionLimitMaxMinEqItems::AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    const auto *rule = qobject_cast<const TBaseVersionLimitMaxMinEqItem *>(Rule);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "Useable", rule->Useable());
    V3Xml::SetBool(Node, "Editable", rule->Editable());
    return true;
}

// Reads the caption first, then the flags, and stores each at once. When a later attribute is
// missing or unreadable, the rule keeps what was already set, and the caller has to act on the
// false result.
bool TBaseVersionLimitMaxMinEqItems::GetRuleExtrasFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    auto *rule = qobject_cast<TBaseVersionLimitMaxMinEqItem *>(Rule);
    if (!rule)
        return false;
    bool flag = false;
    QString caption;
    if (!V3Xml::ReadText(Node, "LimitCaption", caption))
        return false;
    rule->SetLimitCaption(caption);
    if (!V3Xml::ReadBool(Node, "Useable", flag))
        return false;
    rule->SetUseable(flag);
    if (!V3Xml::ReadBool(Node, "Editable", flag))
        return false;
    rule->SetEditable(flag);
    return true;
}

// ---------------------------------------------------------------- TVersionLimitMaxMinEqItems

TVersionLimitMaxMinEqItems::TVersionLimitMaxMinEqItems(QObject *AOwner)
    : TBaseVersionLimitMaxMinEqItems(AOwner, TMyCollectionItemClass::Of<TVersionLimitMaxMinItem>())
{
}

TVersionLimitMaxMinItem *TVersionLimitMaxMinEqItems::GetItem(int32_t Index) const
{
    return qobject_cast<TVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(Index));
}

TVersionLimitMaxMinItem *TVersionLimitMaxMinEqItems::Add()
{
    return qobject_cast<TVersionLimitMaxMinItem *>(TMyOwnedCollection::Add());
}

TVersionLimitMaxMinItem *TVersionLimitMaxMinEqItems::Insert(int32_t Index)
{
    return qobject_cast<TVersionLimitMaxMinItem *>(TMyOwnedCollection::Insert(Index));
}

TVersionLimitEqualItem *TVersionLimitMaxMinEqItems::AddEqual()
{
    // Created directly in this list, because the list's own item class is the range rule and Add
    // would make one of those.
    return TMyCollectionItem::CreateIn<TVersionLimitEqualItem>(this);
}

TVersionLimitEqualItem *TVersionLimitMaxMinEqItems::InsertEqual(int32_t Index)
{
    TVersionLimitEqualItem *item = AddEqual();
    item->SetIndex(Index);
    return item;
}

bool TVersionLimitMaxMinEqItems::IsValueInLimitsUseable(uint32_t Version)
{
    if (Count() == 0)
        return true;
    for (int32_t i = 0; i < Count(); ++i) {
        auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(i));
        // The switch has to be tested here too: a switched-off rule accepts every version, so a
        // single one would open the whole list. Rules add up: with 100 to 200 and 300 to 307 both
        // on and useable, 305 passes by the second. The search stops at the first match, so later
        // rules keep their previous check result.
        if (rule && rule->LimitCheckOn() && rule->IsValueInLimitUseable(Version))
            return true;
    }
    // Also a list without any rule switched on denies.
    return false;
}

// Works like the useable query but is independent of it: if the only rule covers 300 to 400 and is
// Useable but not Editable, version 307 makes the item usable and not editable.
bool TVersionLimitMaxMinEqItems::IsValueInLimitsEditable(uint32_t Version)
{
    if (Count() == 0)
        return true;
    for (int32_t i = 0; i < Count(); ++i) {
        auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(i));
        if (rule && rule->LimitCheckOn() && rule->IsValueInLimitEditable(Version))
            return true;
    }
    return false;
}

TMaxMinEqRuleItem *TVersionLimitMaxMinEqItems::NewRule(bool Eq)
{
    // Unlike the base list's version, this one makes equal rules of the class
    // TVersionLimitEqualItem.
    return Eq ? static_cast<TMaxMinEqRuleItem *>(AddEqual()) : Add();
}

bool TVersionLimitMaxMinEqItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *Rule, pugi::xml_node Node) const
{
    const auto *rule = dynamic_cast<const TNumTypeVersionLimitMaxMinItem *>(Rule);
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    // One attribute is enough in equal mode because both bounds hold the same value.
    if (rule->EqModeOn()) {
        V3Xml::SetInt(Node, "EqualValue", rule->MaxValue());
    } else {
        V3Xml::SetInt(Node, "MaxValue", rule->MaxValue());
        V3Xml::SetInt(Node, "MinValue", rule->MinValue());
    }
    return true;
}

bool TVersionLimitMaxMinEqItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &Node, TMaxMinEqRuleItem *Rule)
{
    auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Rule);
    if (!rule)
        return false;
    bool flag = false;
    uint32_t version = 0;
    if (!V3Xml::ReadBool(Node, "MaxValueCheckOn", flag))
        return false;
    rule->SetMaxValueCheckOn(flag);
    if (!V3Xml::ReadBool(Node, "MinValueCheckOn", flag))
        return false;
    rule->SetMinValueCheckOn(flag);
    // The attributes expected depend on the mode the rule already has, so equal mode must be set
    // before the bounds are read. An equal rule looks for EqualValue alone, and SetMaxValue then
    // fills both bounds.
    if (rule->EqModeOn()) {
        if (!ReadVersion(Node, "EqualValue", version))
            return false;
        rule->SetMaxValue(version);
    } else {
        if (!ReadVersion(Node, "MaxValue", version))
            return false;
        rule->SetMaxValue(version);
        if (!ReadVersion(Node, "MinValue", version))
            return false;
        rule->SetMinValue(version);
    }
    return true;
}
