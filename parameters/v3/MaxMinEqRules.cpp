/*
 * Keeps the shared part of limit rules: numbering, caption, check switches, change reporting and
 * XML storage. A rule's setters call Changed on a real difference; the list marks itself modified
 * and tells its owner item in Notify and Update. Saving and loading walk the rules and leave
 * type-specific content to the virtual bounds and extras methods. Loading fills a temporary list
 * first and takes it over with Assign once the whole node has proved readable.
 */
#include "MaxMinEqRules.h"

#include "Format.h"
#include "ParamItemLimitsOwner.h"
#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cstring>

// ---------------------------------------------------------------- TMaxMinEqRuleItem

void TMaxMinEqRuleItem::Create(TMyCollection *Collection)
{
    // Appended at the end: its position is the count before it joins.
    FNoIndex = Collection ? Collection->Count() : -1;
    // Joining has to come after the numbering: in a list of three rules the new one gets 3,
    // whereas a count taken after joining would give 4. A rule without a list keeps -1.
    TBaseItem::Create(Collection);
}

void TMaxMinEqRuleItem::CopyRuleFieldsTo(TMaxMinEqRuleItem *Dest) const
{
    // Written straight into the fields, so the copy raises no Changed on Dest. The bounds
    // themselves are not among these common fields.
    Dest->FNoIndex = FNoIndex;
    Dest->FLimitCaption = FLimitCaption;
    Dest->FLimitCheckOnEnabled = FLimitCheckOnEnabled;
    Dest->FIsValueCheckOkAtLast = FIsValueCheckOkAtLast;
    Dest->FMaxValueCheckOn = FMaxValueCheckOn;
    Dest->FMinValueCheckOn = FMinValueCheckOn;
    Dest->FEqModeOn = FEqModeOn;
}

bool TMaxMinEqRuleItem::FirstLimitIsMax(bool &UseMax) const
{
    // Equal mode picks the maximum if either check is on, even if that is just the minimum check.
    // Otherwise two active checks pick the minimum, and a single one picks itself. With no check
    // on, the answer is false and UseMax is left as it was. The master switch is not consulted.
    if (FEqModeOn && (FMaxValueCheckOn || FMinValueCheckOn))
        UseMax = true;
    else if (FMaxValueCheckOn && FMinValueCheckOn)
        UseMax = false;
    else if (FMaxValueCheckOn)
        UseMax = true;
    else if (FMinValueCheckOn)
        UseMax = false;
    else
        return false;
    return true;
}

QString TMaxMinEqRuleItem::RuleDisplayName(const QString &Prefix) const
{
    // Number 3 with prefix "Max" and caption "Speed" gives "Max_03_Speed", or "Max_03" without a
    // caption. Prefix becomes part of the format string, so it must not contain a percent sign;
    // the caption is an argument and may.
    if (!FLimitCaption.isEmpty())
        return Format(Prefix + QStringLiteral("_%0.2d_%s"), {FNoIndex, FLimitCaption}, TFormatSettings::Invariant());
    return Format(Prefix + QStringLiteral("_%0.2d"), {FNoIndex}, TFormatSettings::Invariant());
}

void TMaxMinEqRuleItem::SetNoIndex(int32_t Value)
{
    if (Value == FNoIndex)
        return;
    FNoIndex = Value;
    Changed(false);
}

void TMaxMinEqRuleItem::SetLimitCaption(const QString &Value)
{
    if (Value == FLimitCaption)
        return;
    FLimitCaption = Value;
    Changed(false);
}

void TMaxMinEqRuleItem::SetLimitCheckOnEnabled(bool Value)
{
    if (Value == FLimitCheckOnEnabled)
        return;
    FLimitCheckOnEnabled = Value;
    Changed(false);
}

bool TMaxMinEqRuleItem::LimitCheckOn() const
{
    // One active check is enough, but the master switch can silence both without losing their
    // settings.
    return FLimitCheckOnEnabled && (FMaxValueCheckOn || FMinValueCheckOn);
}

void TMaxMinEqRuleItem::SetLimitCheckOn(bool Value)
{
    // Has an effect on equal rules alone, whose two checks move together. Both must already match
    // for the call to count as no change: with maximum on and minimum off, true still switches the
    // minimum on. With the master switch off the checks are stored, yet LimitCheckOn() stays
    // false.
    if (!FEqModeOn || (FMaxValueCheckOn == Value && FMinValueCheckOn == Value))
        return;
    FMaxValueCheckOn = Value;
    FMinValueCheckOn = Value;
    Changed(false);
}

void TMaxMinEqRuleItem::SetMaxValueCheckOn(bool Value)
{
    if (Value == FMaxValueCheckOn)
        return;
    FMaxValueCheckOn = Value;
    Changed(false);
}

void TMaxMinEqRuleItem::SetMinValueCheckOn(bool Value)
{
    if (Value == FMinValueCheckOn)
        return;
    FMinValueCheckOn = Value;
    Changed(false);
}

// ---------------------------------------------------------------- TMaxMinEqRuleItems

TMaxMinEqRuleItems::TMaxMinEqRuleItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TMyOwnedCollection(AOwner, std::move(ItemClass)), FOwnerParamItem(dynamic_cast<TParamItemLimitsOwner *>(AOwner))
{
}

void TMaxMinEqRuleItems::TellOwner()
{
    // The constructor's dynamic_cast leaves this null when the list has no owner of that type, as
    // with the temporary list used for loading.
    if (!FOwnerParamItem)
        return;
    try {
        TellOwnerOfChange(FOwnerParamItem);
    } catch (...) {
        // The list change stands even when the owner fails to take it.
    }
}

void TMaxMinEqRuleItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    // Set whatever the action is, and before the owner is told, so an owner that looks at the list
    // finds it marked.
    FModified = true;
    TellOwner();
}

void TMaxMinEqRuleItems::Update(TMyCollectionItem *Item)
{
    FModified = true;
    TellOwner();
    // The base class comes last, so whatever it triggers meets a list already marked and an owner
    // already informed.
    TMyOwnedCollection::Update(Item);
}

void TMaxMinEqRuleItems::DoChanged()
{
    // While an update is open FOnChanged stays silent, which spares listeners the half-finished
    // states of a batch.
    if (UpdateInProgress())
        return;
    if (FOnChanged)
        FOnChanged(this);
}

void TMaxMinEqRuleItems::DelAllItems()
{
    // Deleting at index 0 works until the list is empty, since the rest move up. The update
    // bracket keeps DoChanged quiet for the single deletions.
    WithinUpdate(*this, [this] {
        while (Count() > 0)
            Delete(0);
    });
}

bool TMaxMinEqRuleItems::IsAnyCheckOn() const
{
    // Stops at the first active rule. An empty list gives false, and a rule whose master switch is
    // off doesn't count.
    for (int32_t i = 0; i < Count(); ++i)
        if (const auto *rule = qobject_cast<const TMaxMinEqRuleItem *>(TMyOwnedCollection::GetItem(i));
            rule && rule->LimitCheckOn())
            return true;
    return false;
}

bool TMaxMinEqRuleItems::AddRuleExtrasToXMLNode(const TMaxMinEqRuleItem *, pugi::xml_node) const
{
    // True means there was nothing to store and the work may go on. An override that answers false
    // makes the whole save or load fail; this holds for all four of these methods.
    return true;
}

bool TMaxMinEqRuleItems::GetRuleExtrasFromXMLNode(const pugi::xml_node &, TMaxMinEqRuleItem *)
{
    return true;
}

bool TMaxMinEqRuleItems::AddRuleBoundsToXMLNode(const TMaxMinEqRuleItem *, pugi::xml_node) const
{
    return true;
}

bool TMaxMinEqRuleItems::GetRuleBoundsFromXMLNode(const pugi::xml_node &, TMaxMinEqRuleItem *)
{
    return true;
}

bool TMaxMinEqRuleItems::AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node Node) const
{
    if (!Node)
        return false;
    V3Xml::SetInt(Node, "ValueType", ListValueType());
    V3Xml::SetInt(Node, "ItemsCount", Count());
    V3Xml::SetBool(Node, "Modified", FModified);
    // A rule that can't be written ends the save, but the attributes and items added so far remain
    // in Node, so the caller must not use it after a false.
    for (int32_t i = 0; i < Count(); ++i)
        if (!AddItemToXMLNode(i, Node.append_child("Item")))
            return false;
    return true;
}

bool TMaxMinEqRuleItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    const auto *rule = qobject_cast<const TMaxMinEqRuleItem *>(TMyOwnedCollection::GetItem(Index));
    if (!rule || !Node)
        return false;
    // Both attributes carry the same number; GetItemFromXMLNode takes it from "NoIndex".
    V3Xml::SetInt(Node, "ID", rule->NoIndex());
    V3Xml::SetInt(Node, "NoIndex", rule->NoIndex());
    V3Xml::SetInt(Node, "ValueType", rule->XmlValueType());
    V3Xml::SetText(Node, "LimitCaption", rule->LimitCaption());
    V3Xml::SetBool(Node, "EqModeOn", rule->EqModeOn());
    V3Xml::SetBool(Node, "LimitCheckOnEnabled", rule->LimitCheckOnEnabled());
    V3Xml::SetBool(Node, "LimitCheckOn", rule->LimitCheckOn());
    return AddRuleExtrasToXMLNode(rule, Node) && AddRuleBoundsToXMLNode(rule, Node);
}

bool TMaxMinEqRuleItems::GetItemFromXMLNode(pugi::xml_node Node, TMaxMinEqRuleItem *&Item)
{
    if (Node.type() != pugi::node_element || std::strcmp(Node.name(), "Item") != 0)
        return false;
    // A null Item asks for a new rule, whose kind follows "EqModeOn". A rule passed in is filled
    // as it is and keeps its own mode.
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = NewRule(eq);
        if (!Item)
            return false;
    }
    // Read before the flags, because the "LimitCheckOn" step further down may overwrite both check
    // switches of an equal rule.
    if (!GetRuleBoundsFromXMLNode(Node, Item))
        return false;
    int32_t noIndex = 0;
    bool flag = false;
    if (!V3Xml::ReadInt(Node, "NoIndex", noIndex))
        return false;
    Item->SetNoIndex(noIndex);
    if (!V3Xml::ReadBool(Node, "LimitCheckOnEnabled", flag))
        return false;
    Item->SetLimitCheckOnEnabled(flag);
    // "LimitCheckOn" is the computed switch: with the master switch off it reads
    // false and must not clear the check switches read before.
    if (!V3Xml::ReadBool(Node, "LimitCheckOn", flag))
        return false;
    // The master switch has to be set by now, as it decides here. For rules not in equal mode the
    // flag must still be readable, but SetLimitCheckOn ignores it.
    if (Item->LimitCheckOnEnabled())
        Item->SetLimitCheckOn(flag);
    return GetRuleExtrasFromXMLNode(Node, Item);
}

bool TMaxMinEqRuleItems::GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node Node)
{
    if (!Node)
        return false;
    int32_t valueType = -1;
    int32_t itemsCount = 0;
    bool modified = false;
    // A list accepts only its own value type, so bounds of another type are refused before any
    // rule is created.
    if (!V3Xml::ReadInt(Node, "ValueType", valueType) || valueType != ListValueType())
        return false;
    if (!V3Xml::ReadInt(Node, "ItemsCount", itemsCount) || !V3Xml::ReadBool(Node, "Modified", modified))
        return false;

    // Read into a list without an owner item: no conversion, no re-check meanwhile.
    std::unique_ptr<TMaxMinEqRuleItems> temp = NewEmptyList();
    // Every child element must be a complete "Item"; a broken one refuses the node
    // even when the number of good ones happens to match.
    int32_t read = 0;
    for (pugi::xml_node child : Node.children()) {
        // Comments and text between the items are passed over and don't count towards ItemsCount.
        if (child.type() != pugi::node_element)
            continue;
        // Reset for every child, so that each one gets a rule of its own instead of refilling the
        // last.
        TMaxMinEqRuleItem *item = nullptr;
        if (!temp->GetItemFromXMLNode(child, item))
            return false;
        ++read;
    }
    // An ItemsCount of 3 with two items present refuses the node.
    if (read != itemsCount)
        return false;
    // Comes after the rules, because Notify and Update switch the flag on while a list is being
    // filled.
    temp->SetModified(modified);
    // The first step that touches this list: every refusal above leaves its rules as they were.
    Assign(temp.get());
    return true;
}
