/*
 * Decides by lists of rules whether a firmware version may use or edit something, and stores those
 * lists in XML. A rule is either a range with separately switched upper and lower bounds or an
 * equality with one value; a list accepts a version as soon as one active rule does, and an empty
 * list accepts all. Changes to a list raise its modified flag and are passed to the owning
 * parameter item. Loading fills a temporary list first and takes it over only when the whole node
 * was good.
 */
#include "FirmwareVersionLimits.h"

#include "Format.h"
#include "ParamItemLimitsOwner.h"
#include "V3XmlValues.h"

#include <cstring>

namespace {

bool IsItemNode(const pugi::xml_node &Node)
{
    // The type test leaves out comments and text nodes; the name comparison is case-sensitive.
    return Node.type() == pugi::node_element && std::strcmp(Node.name(), "Item") == 0;
}

bool ReadVersion(const pugi::xml_node &Node, const char *Name, uint32_t &Value)
{
    int64_t v = 0;
    // The bounds are exactly those of uint32_t, so the cast below loses nothing. When the read
    // fails, Value keeps what it had.
    if (!V3Xml::ReadIntRange(Node, Name, 0, UINT32_MAX, v))
        return false;
    Value = static_cast<uint32_t>(v);
    return true;
}

} // namespace

// ---------------------------------------------------------------- TBaseVersionLimitMaxMinEqItem

TBaseVersionLimitMaxMinEqItem::TBaseVersionLimitMaxMinEqItem() = default;

TBaseVersionLimitMaxMinEqItem::~TBaseVersionLimitMaxMinEqItem() = default;

void TBaseVersionLimitMaxMinEqItem::Create(TMyCollection *Collection)
{
    // Read before the base class receives the collection, so it counts the items already there: 0
    // for the first item, 2 for the third, and -1 without a collection.
    FNoIndex = Collection ? Collection->Count() : -1;
    TBaseItem::Create(Collection);
}

void TBaseVersionLimitMaxMinEqItem::AssignTo(TPersistent *Dest)
{
    // Fields are copied directly, not through the setters, so no Changed() is raised for each of
    // them. This also carries over FEqModeOn and the last check result.
    if (auto *dest = dynamic_cast<TBaseVersionLimitMaxMinEqItem *>(Dest)) {
        dest->FLimitCaption = FLimitCaption;
        dest->FLimitCheckOnEnabled = FLimitCheckOnEnabled;
        dest->FEqModeOn = FEqModeOn;
        dest->FIsValueCheckOkAtLast = FIsValueCheckOkAtLast;
        dest->FMaxValueCheckOn = FMaxValueCheckOn;
        dest->FMinValueCheckOn = FMinValueCheckOn;
        dest->FNoIndex = FNoIndex;
        dest->FVisibleOnUseable = FVisibleOnUseable;
        dest->FEditableOn = FEditableOn;
    }
    TBaseItem::AssignTo(Dest);
}

QString TBaseVersionLimitMaxMinEqItem::GetDisplayName() const
{
    // With number 3 and the caption "old" the name is VerLItem_03_old, without a caption
    // VerLItem_03.
    if (!FLimitCaption.isEmpty())
        return Format(QStringLiteral("VerLItem_%0.2d_%s"), {FNoIndex, FLimitCaption}, TFormatSettings::Invariant());
    return Format(QStringLiteral("VerLItem_%0.2d"), {FNoIndex}, TFormatSettings::Invariant());
}

void TBaseVersionLimitMaxMinEqItem::SetNoIndex(int32_t Value)
{
    // An equal value returns before Changed(), so setting the same thing twice does not mark the
    // list as modified. The other setters follow the same pattern.
    if (Value == FNoIndex)
        return;
    FNoIndex = Value;
    Changed(false);
}

void TBaseVersionLimitMaxMinEqItem::SetLimitCaption(const QString &Value)
{
    if (Value == FLimitCaption)
        return;
    FLimitCaption = Value;
    Changed(false);
}

void TBaseVersionLimitMaxMinEqItem::SetLimitCheckOnEnabled(bool Value)
{
    if (Value == FLimitCheckOnEnabled)
        return;
    FLimitCheckOnEnabled = Value;
    Changed(false);
}

bool TBaseVersionLimitMaxMinEqItem::LimitCheckOn() const
{
    // Computed, not stored: the master switch must be on and at least one side checked. With the
    // master switch on and both sides off the rule checks nothing, and this is false.
    return FLimitCheckOnEnabled && (FMaxValueCheckOn || FMinValueCheckOn);
}

void TBaseVersionLimitMaxMinEqItem::SetLimitCheckOn(bool Value)
{
    // Has an effect on equality rules only, where both sides are switched as one; a range rule
    // keeps its two switches as they are. The master switch is not touched, so LimitCheckOn() can
    // still be false after a call with true.
    if (!FEqModeOn || (FMaxValueCheckOn == Value && FMinValueCheckOn == Value))
        return;
    FMaxValueCheckOn = Value;
    FMinValueCheckOn = Value;
    Changed(false);
}

void TBaseVersionLimitMaxMinEqItem::SetMaxValueCheckOn(bool Value)
{
    if (Value == FMaxValueCheckOn)
        return;
    FMaxValueCheckOn = Value;
    Changed(false);
}

void TBaseVersionLimitMaxMinEqItem::SetMinValueCheckOn(bool Value)
{
    if (Value == FMinValueCheckOn)
        return;
    FMinValueCheckOn = Value;
    Changed(false);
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
    if (auto *dest = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Dest)) {
        dest->FMaxValue = FMaxValue;
        dest->FMinValue = FMinValue;
    }
    TBaseVersionLimitMaxMinEqItem::AssignTo(Dest);
}

bool TNumTypeVersionLimitMaxMinItem::SetMaxValue(uint32_t Value)
{
    // An equality rule keeps its value in both fields, so they are changed together with a single
    // Changed(). The result is true whether or not anything changed.
    if (FEqModeOn) {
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
    // An equality rule has one value, so setting either bound sets both.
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
    bool result;
    // A rule that checks nothing accepts every version. Both bounds are inclusive: with 5 to 9
    // active, 9 passes and 10 fails. The last branch is reached only with the lower bound alone
    // switched on, because LimitCheckOn() has already ruled out both being off.
    if (!LimitCheckOn())
        result = true;
    else if (FEqModeOn)
        result = Version == FMaxValue;
    else if (FMaxValueCheckOn && FMinValueCheckOn)
        result = FMinValue <= Version && Version <= FMaxValue;
    else if (FMaxValueCheckOn)
        result = Version <= FMaxValue;
    else
        result = Version >= FMinValue;
    FIsValueCheckOkAtLast = result;
    return result;
}

// ---------------------------------------------------------------- TBaseVersionLimitMaxMinEqItems

TBaseVersionLimitMaxMinEqItems::TBaseVersionLimitMaxMinEqItems(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TMyOwnedCollection(AOwner, std::move(ItemClass)), FOwnerParamItem(dynamic_cast<TParamItemLimitsOwner *>(AOwner))
{
}

void TBaseVersionLimitMaxMinEqItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TBaseVersionLimitMaxMinEqItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Without this return, assigning a list to itself would clear the source before it is copied.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
        // Comes after the copying because Notify() raises this list's own flag when items come and
        // go.
        SetModified(source->Modified());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseVersionLimitMaxMinEqItems::TellOwner()
{
    // Null when the constructor got an owner of another type or none, as with the temporary list
    // used for loading; nobody is told then.
    if (!FOwnerParamItem)
        return;
    try {
        FOwnerParamItem->VersionLimitsChanged();
    } catch (...) {
        // The list change stands even when the owner fails to take it.
    }
}

void TBaseVersionLimitMaxMinEqItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    // Raised before the owner is told, so the owner's callback already finds the list marked.
    // Which item changed, and how, makes no difference here.
    FModified = true;
    TellOwner();
}

void TBaseVersionLimitMaxMinEqItems::Update(TMyCollectionItem *Item)
{
    FModified = true;
    TellOwner();
    TMyOwnedCollection::Update(Item);
}

void TBaseVersionLimitMaxMinEqItems::DoChanged()
{
    // Silent inside BeginUpdate() and EndUpdate(), so a bulk change does not call the handler for
    // every step.
    if (UpdateInProgress())
        return;
    if (FOnChanged)
        FOnChanged(this);
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::GetItem(int32_t Index) const
{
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

void TBaseVersionLimitMaxMinEqItems::DelAllItems()
{
    BeginUpdate();
    try {
        // Count() is asked again each round because every deletion shifts the rest down. If a
        // deletion throws, the items already gone stay gone, the update is closed and the
        // exception goes on to the caller.
        while (Count() > 0)
            Delete(0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::AddEqual()
{
    // Creates an item of the list's ordinary class and only sets its mode, whereas
    // TVersionLimitMaxMinEqItems::AddEqual() creates a TVersionLimitEqualItem.
    TBaseVersionLimitMaxMinEqItem *item = TBaseVersionLimitMaxMinEqItems::Add();
    if (item)
        item->FEqModeOn = true;
    return item;
}

TBaseVersionLimitMaxMinEqItem *TBaseVersionLimitMaxMinEqItems::InsertEqual(int32_t Index)
{
    // Appends first and then moves the item to its place. NoIndex is not adjusted here, so do not
    // take it for the position.
    TBaseVersionLimitMaxMinEqItem *item = TBaseVersionLimitMaxMinEqItems::AddEqual();
    if (item)
        item->SetIndex(Index);
    return item;
}

bool TBaseVersionLimitMaxMinEqItems::AddFromOtherItem(TBaseVersionLimitMaxMinEqItem *OtherItem)
{
    if (!OtherItem)
        return false;
    // The mode is chosen before the contents are copied, so an equality rule is created by the
    // path meant for it. A null source or a failed creation answers false and copies nothing.
    TBaseVersionLimitMaxMinEqItem *item =
        OtherItem->EqModeOn() ? TBaseVersionLimitMaxMinEqItems::AddEqual() : TBaseVersionLimitMaxMinEqItems::Add();
    if (!item)
        return false;
    item->Assign(OtherItem);
    return true;
}

bool TBaseVersionLimitMaxMinEqItems::IsAnyCheckOn() const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (const TBaseVersionLimitMaxMinEqItem *rule = GetItem(i); rule && rule->LimitCheckOn())
            return true;
    return false;
}

bool TBaseVersionLimitMaxMinEqItems::AddMaxMinEqLimitItemsToXMLNode(pugi::xml_node Node) const
{
    if (!Node)
        return false;
    // The reader accepts no other ValueType than 0, and it compares ItemsCount with the items it
    // finds, so both must be written. A false result can leave the node partly filled.
    V3Xml::SetInt(Node, "ValueType", 0);
    V3Xml::SetInt(Node, "ItemsCount", Count());
    V3Xml::SetBool(Node, "Modified", FModified);
    for (int32_t i = 0; i < Count(); ++i)
        if (!AddItemToXMLNode(i, Node.append_child("Item")))
            return false;
    return true;
}

bool TBaseVersionLimitMaxMinEqItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    const TBaseVersionLimitMaxMinEqItem *rule = GetItem(Index);
    if (!rule || !Node)
        return false;
    // ID repeats NoIndex; the reading side takes only NoIndex, and it ignores the ValueType of a
    // single item.
    V3Xml::SetInt(Node, "ID", rule->NoIndex());
    V3Xml::SetInt(Node, "NoIndex", rule->NoIndex());
    V3Xml::SetInt(Node, "ValueType", 0);
    V3Xml::SetText(Node, "LimitCaption", rule->LimitCaption());
    V3Xml::SetBool(Node, "EqModeOn", rule->EqModeOn());
    V3Xml::SetBool(Node, "LimitCheckOnEnabled", rule->LimitCheckOnEnabled());
    V3Xml::SetBool(Node, "LimitCheckOn", rule->LimitCheckOn());
    V3Xml::SetBool(Node, "Useable", rule->Useable());
    V3Xml::SetBool(Node, "Editable", rule->Editable());
    return true;
}

bool TBaseVersionLimitMaxMinEqItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseVersionLimitMaxMinEqItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    // A null Item means "create one in this list", with the mode taken from the node. If a later
    // value is missing, the new item stays in the list half filled, which is why loading works on
    // a temporary list.
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        Item = eq ? TBaseVersionLimitMaxMinEqItems::AddEqual() : TBaseVersionLimitMaxMinEqItems::Add();
        if (!Item)
            return false;
    }
    int32_t noIndex = 0;
    bool flag = false;
    QString caption;
    if (!V3Xml::ReadInt(Node, "NoIndex", noIndex))
        return false;
    Item->SetNoIndex(noIndex);
    if (!V3Xml::ReadBool(Node, "LimitCheckOnEnabled", flag))
        return false;
    // Has to be set before the LimitCheckOn step below, which asks the item for this switch.
    Item->SetLimitCheckOnEnabled(flag);
    // "LimitCheckOn" is the computed switch: with the master switch off it reads
    // false and must not clear the check switches read before.
    if (!V3Xml::ReadBool(Node, "LimitCheckOn", flag))
        return false;
    if (Item->LimitCheckOnEnabled())
        Item->SetLimitCheckOn(flag);
    if (!V3Xml::ReadText(Node, "LimitCaption", caption))
        return false;
    Item->SetLimitCaption(caption);
    if (!V3Xml::ReadBool(Node, "Useable", flag))
        return false;
    Item->SetUseable(flag);
    if (!V3Xml::ReadBool(Node, "Editable", flag))
        return false;
    Item->SetEditable(flag);
    return true;
}

bool TBaseVersionLimitMaxMinEqItems::GetMaxMinEqLimitItemsFromXMLNode(pugi::xml_node Node)
{
    if (!Node)
        return false;
    int32_t valueType = -1;
    int32_t itemsCount = 0;
    bool modified = false;
    if (!V3Xml::ReadInt(Node, "ValueType", valueType) || valueType != 0)
        return false;
    if (!V3Xml::ReadInt(Node, "ItemsCount", itemsCount) || !V3Xml::ReadBool(Node, "Modified", modified))
        return false;

    // Has no owner, so reading tells nobody, and a broken node leaves the present list as it was.
    TVersionLimitMaxMinEqItems temp(nullptr);
    // Every child element must be a complete "Item"; a broken one refuses the node
    // even when the number of good ones happens to match.
    int32_t read = 0;
    for (pugi::xml_node child : Node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Reset to null for each child, so that every element gets an item of its own.
        TBaseVersionLimitMaxMinEqItem *item = nullptr;
        if (!static_cast<TBaseVersionLimitMaxMinEqItems &>(temp).GetItemFromXMLNode(child, item))
            return false;
        ++read;
    }
    // A node that announces 3 items but holds 2 is refused as a whole.
    if (read != itemsCount)
        return false;
    // Put on the temporary list because Assign() takes the flag from its source along with the
    // rules.
    temp.SetModified(modified);
    Assign(&temp);
    return true;
}

// ---------------------------------------------------------------- TVersionLimitMaxMinEqItems

TVersionLimitMaxMinEqItems::TVersionLimitMaxMinEqItems(QObject *AOwner)
    : TBaseVersionLimitMaxMinEqItems(AOwner, TMyCollectionItemClass::Of<TVersionLimitMaxMinItem>())
{
}

TVersionLimitMaxMinItem *TVersionLimitMaxMinEqItems::GetItem(int32_t Index) const
{
    // Null for an item of another class, so code that must handle both kinds of rule goes through
    // the collection's own GetItem().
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
    // Created directly in the list, because Add() can only make the class registered in the
    // constructor, TVersionLimitMaxMinItem.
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
    // The rules are alternatives: with useable rules "1 to 3" and "equal 7", version 7 passes and
    // 5 does not. LimitCheckOn() filters out rules that check nothing, since DoIsValueInLimit()
    // treats those as fulfilled and one of them could admit every version.
    if (Count() == 0)
        return true;
    for (int32_t i = 0; i < Count(); ++i) {
        auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(i));
        if (rule && rule->LimitCheckOn() && rule->IsValueInLimitUseable(Version))
            return true;
    }
    // Also a list without any rule switched on denies.
    return false;
}

bool TVersionLimitMaxMinEqItems::IsValueInLimitsEditable(uint32_t Version)
{
    // Same scheme as for use, but each rule is asked for editing, so a version can be useable
    // without being editable.
    if (Count() == 0)
        return true;
    for (int32_t i = 0; i < Count(); ++i) {
        auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(i));
        if (rule && rule->LimitCheckOn() && rule->IsValueInLimitEditable(Version))
            return true;
    }
    return false;
}

bool TVersionLimitMaxMinEqItems::AddItemToXMLNode(int32_t Index, pugi::xml_node Node) const
{
    if (!TBaseVersionLimitMaxMinEqItems::AddItemToXMLNode(Index, Node))
        return false;
    const auto *rule = dynamic_cast<const TNumTypeVersionLimitMaxMinItem *>(TMyOwnedCollection::GetItem(Index));
    if (!rule)
        return false;
    V3Xml::SetBool(Node, "MaxValueCheckOn", rule->MaxValueCheckOn());
    V3Xml::SetBool(Node, "MinValueCheckOn", rule->MinValueCheckOn());
    // An equality rule is stored as one EqualValue. Taking it from MaxValue() is enough, because
    // the setters keep both bounds the same in that mode. The reader expects the same split by
    // mode.
    if (rule->EqModeOn()) {
        V3Xml::SetInt(Node, "EqualValue", rule->MaxValue());
    } else {
        V3Xml::SetInt(Node, "MaxValue", rule->MaxValue());
        V3Xml::SetInt(Node, "MinValue", rule->MinValue());
    }
    return true;
}

bool TVersionLimitMaxMinEqItems::GetItemFromXMLNode(pugi::xml_node Node, TBaseVersionLimitMaxMinEqItem *&Item)
{
    if (!IsItemNode(Node))
        return false;
    if (!Item) {
        bool eq = false;
        if (!V3Xml::ReadBool(Node, "EqModeOn", eq))
            return false;
        // The cast gives both branches one common pointer type, which the conditional operator
        // needs.
        Item = eq ? static_cast<TBaseVersionLimitMaxMinEqItem *>(AddEqual()) : Add();
    }
    auto *rule = dynamic_cast<TNumTypeVersionLimitMaxMinItem *>(Item);
    if (!rule)
        return false;
    bool flag = false;
    uint32_t version = 0;
    if (!V3Xml::ReadBool(Node, "MaxValueCheckOn", flag))
        return false;
    // Both check switches are restored before the common part reads LimitCheckOn. For an equality
    // rule saved with the master switch off, that computed value is false, and the two switches
    // set here are what keeps its real state.
    rule->SetMaxValueCheckOn(flag);
    if (!V3Xml::ReadBool(Node, "MinValueCheckOn", flag))
        return false;
    rule->SetMinValueCheckOn(flag);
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
    // The common part comes last and receives the item made above. As Item is no longer null, no
    // second one is created.
    return TBaseVersionLimitMaxMinEqItems::GetItemFromXMLNode(Node, Item);
}
