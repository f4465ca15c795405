/*
 * Keeps tables of named values: a table contains holders, a holder owns one list, and a list
 * contains entries with a caption, a value and a code. Setters compare first and signal through
 * Changed when the value differs; DoChanged passes that on to the OnChanged handler unless an
 * update is running. The table also keeps a side list of references to the holders of the selected
 * group, which Notify marks stale and a later request rebuilds. Copies go through Assign and
 * AssignTo, and the XML reader fills a temporary table that is assigned at the very end.
 */
#include "ValueNameLists.h"

#include "V3XmlValues.h"
#include "WithinUpdate.h"

#include <cmath>

// ---------------------------------------------------------------- TValueNameListItem

void TValueNameListItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TValueNameListItem *>(Dest);
    // A target of another class is left to the base class, which decides how to refuse it.
    if (!dest) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    // The fields are written directly because the setters would each signal a change of their own
    // while Dest is still half copied.
    dest->FCaption = FCaption;
    dest->FValue = FValue;
    dest->FCode = FCode;
    dest->FSpecTag = FSpecTag;
    dest->FNoIndex = FNoIndex;
    dest->Changed(false);
}

QString TValueNameListItem::GetDisplayName() const
{
    // The number is the stored NoIndex, not the current position: an entry with NoIndex 3 shows as
    // VNItem_3 wherever it stands.
    return QStringLiteral("VNItem_") + QString::number(FNoIndex);
}

void TValueNameListItem::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed(false);
}

void TValueNameListItem::SetValue(double Value)
{
    // NaN never compares equal to itself, so without the second test setting NaN over NaN would
    // signal a change every time.
    if (Value == FValue || (std::isnan(Value) && std::isnan(FValue)))
        return;
    FValue = Value;
    Changed(false);
}

void TValueNameListItem::SetCode(int32_t Value)
{
    if (Value == FCode)
        return;
    FCode = Value;
    Changed(false);
}

void TValueNameListItem::SetNoIndex(int32_t Value)
{
    if (Value == FNoIndex)
        return;
    FNoIndex = Value;
    Changed(false);
}

// ---------------------------------------------------------------- TValueNameList

TValueNameList::TValueNameList(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TValueNameListItem>())
{
}

void TValueNameList::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TValueNameList *>(Source);
    // Assigning a list to itself does nothing; a source that is not a value name list goes to the
    // base class.
    if (!source || source == this) {
        if (source != this)
            TMyOwnedCollection::Assign(Source);
        return;
    }
    // SetCaption and SetGroupID each call Changed. Inside the update DoChanged holds these back,
    // so a handler does not see the new caption together with the old entries.
    WithinUpdate(*this, [&] {
        SetCaption(source->Caption());
        SetGroupID(source->GroupID());
        TMyOwnedCollection::Assign(source);
    });
}

TValueNameListItem *TValueNameList::GetItem(int32_t Index) const
{
    // The cast gives null when there is no entry, which is why the searches below test the pointer
    // before using it.
    return qobject_cast<TValueNameListItem *>(TMyOwnedCollection::GetItem(Index));
}

TValueNameListItem *TValueNameList::Add()
{
    auto *item = qobject_cast<TValueNameListItem *>(TMyOwnedCollection::Add());
    // Count already includes the new entry, so the fourth entry gets number 3. The field is set
    // directly to avoid a further change signal.
    if (item)
        item->FNoIndex = Count() - 1;
    return item;
}

TValueNameListItem *TValueNameList::Insert(int32_t Index)
{
    return qobject_cast<TValueNameListItem *>(TMyOwnedCollection::Insert(Index));
}

// Compares doubles without a tolerance: an entry holding 0.3 is not found by 0.1 + 0.2, and an
// entry holding NaN is never found.
TValueNameListItem *TValueNameList::GetItemByValue(double aValue) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TValueNameListItem *item = GetItem(i); item && item->Value() == aValue)
            return item;
    return nullptr;
}

TValueNameListItem *TValueNameList::GetItemByCaption(const QString &aCaption) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TValueNameListItem *item = GetItem(i); item && item->Caption() == aCaption)
            return item;
    return nullptr;
}

TValueNameListItem *TValueNameList::GetItemByCodeValue(int32_t aValue) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TValueNameListItem *item = GetItem(i); item && item->Code() == aValue)
            return item;
    return nullptr;
}

void TValueNameList::SetAllItemSpecTagValueTo(bool aValue)
{
    // SetSpecTag signals nothing by itself, so a listener can learn of the new marks only through
    // this update pair.
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        if (TValueNameListItem *item = GetItem(i))
            item->SetSpecTag(aValue);
    EndUpdate();
}

void TValueNameList::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Changed();
}

void TValueNameList::SetGroupID(int32_t Value)
{
    if (Value == FGroupID)
        return;
    FGroupID = Value;
    Changed();
}

void TValueNameList::DoChanged()
{
    // Nothing is forwarded during an update, so handlers are not called on a partly filled list.
    if (UpdateInProgress())
        return;
    if (FOnChanged)
        FOnChanged(this);
}

// ---------------------------------------------------------------- TValueNameListsItem

TValueNameListsItem::TValueNameListsItem() : FValueNameList(new TValueNameList(this)) {}

TValueNameListsItem::~TValueNameListsItem()
{
    // Deleting a Qt child also takes it out of its parent's child list, so the QObject destructor
    // does not delete it a second time.
    delete FValueNameList;
}

void TValueNameListsItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TValueNameListsItem *>(Dest);
    if (!dest) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    // The contents are copied into the list Dest already owns. The two holders never share a list
    // object, and pointers to Dest's list stay valid.
    dest->FValueNameList->Assign(FValueNameList);
    dest->SetNoIndex(FNoIndex);
}

QString TValueNameListsItem::GetDisplayName() const
{
    return QStringLiteral("VNLS_Item") + QString::number(FNoIndex);
}

void TValueNameListsItem::SetValueNameList(TValueNameList *Value)
{
    // Value stays with the caller; later changes to it do not reach this holder.
    FValueNameList->Assign(Value);
}

void TValueNameListsItem::SetNoIndex(int32_t Value)
{
    if (Value == FNoIndex)
        return;
    FNoIndex = Value;
    Changed(false);
}

// ---------------------------------------------------------------- TSelectedGroupsListsItems

TSelectedGroupsListsItems::TSelectedGroupsListsItems(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TSelectedGroupsListsItem>())
{
}

TSelectedGroupsListsItem *TSelectedGroupsListsItems::Add(TValueNameListsItem *aValueNameListsItem)
{
    auto *item = qobject_cast<TSelectedGroupsListsItem *>(TMyOwnedCollection::Add());
    if (item)
        item->SetValueNameListsItem(aValueNameListsItem);
    return item;
}

TSelectedGroupsListsItem *TSelectedGroupsListsItems::Insert(int32_t aIndex, TValueNameListsItem *aValueNameListsItem)
{
    // The entry is appended first, so it already has its reference when SetIndex moves it into
    // place.
    TSelectedGroupsListsItem *item = Add(aValueNameListsItem);
    if (item)
        item->SetIndex(aIndex);
    return item;
}

TValueNameListsItem *TSelectedGroupsListsItems::GetItem(int32_t Index) const
{
    auto *item = qobject_cast<TSelectedGroupsListsItem *>(TMyOwnedCollection::GetItem(Index));
    // Null has two causes here: no entry at Index, or an entry whose holder has been freed in the
    // meantime.
    return item ? item->ValueNameListsItem() : nullptr;
}

void TSelectedGroupsListsItems::SetItem(int32_t Index, TValueNameListsItem *Value)
{
    if (auto *item = qobject_cast<TSelectedGroupsListsItem *>(TMyOwnedCollection::GetItem(Index)))
        item->SetValueNameListsItem(Value);
}

// ---------------------------------------------------------------- TValueNameLists

TValueNameLists::TValueNameLists(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TValueNameListsItem>()),
      FSelectedGroupsListsItems(new TSelectedGroupsListsItems(this))
{
}

void TValueNameLists::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TValueNameLists *>(Source);
    if (!source || source == this) {
        if (source != this)
            TMyOwnedCollection::Assign(Source);
        return;
    }
    WithinUpdate(*this, [&] {
        // The field is set directly because SetSelectedGroupID would rebuild the side list from
        // the old holders.
        FSelectedGroupID = source->SelectedGroupID();
        TMyOwnedCollection::Assign(source);
        // Must follow the copying of the holders: the side list has to refer to this table's own
        // holders, not to those of the source.
        RebuildSelectedGroup();
    });
}

TValueNameListsItem *TValueNameLists::GetItem(int32_t Index) const
{
    return qobject_cast<TValueNameListsItem *>(TMyOwnedCollection::GetItem(Index));
}

TValueNameListsItem *TValueNameLists::Add()
{
    auto *item = qobject_cast<TValueNameListsItem *>(TMyOwnedCollection::Add());
    // Numbered like the entries of a list: the position at the time of adding, stored without a
    // separate signal.
    if (item)
        item->FNoIndex = Count() - 1;
    return item;
}

TValueNameListsItem *TValueNameLists::Insert(int32_t Index)
{
    return qobject_cast<TValueNameListsItem *>(TMyOwnedCollection::Insert(Index));
}

TValueNameListsItem *TValueNameLists::AddFromOtherValueNameList(TValueNameList *aOtherItem)
{
    if (!aOtherItem)
        return nullptr;
    TValueNameListsItem *item = Add();
    // The new holder gets a copy, so aOtherItem may be changed or freed afterwards without effect
    // on the table.
    item->SetValueNameList(aOtherItem);
    return item;
}

TValueNameList *TValueNameLists::GetValueNameListByGroupID(int32_t aGroupID) const
{
    // With several lists of one group the first in table order wins, while the selected-group list
    // collects all of them.
    for (int32_t i = 0; i < Count(); ++i)
        if (TValueNameListsItem *item = GetItem(i); item && item->ValueNameList()->GroupID() == aGroupID)
            return item->ValueNameList();
    return nullptr;
}

void TValueNameLists::SetSelectedGroupID(int32_t Value)
{
    if (Value == FSelectedGroupID)
        return;
    FSelectedGroupID = Value;
    RebuildSelectedGroup();
}

// Collects references to the matching holders in table order. With group ids 2, 5, 2 and selected
// group 2, the result refers to the holders at 0 and 2. A negative selection matches nothing, even
// if a list has that same negative id.
void TValueNameLists::RebuildSelectedGroup()
{
    FSelectedGroupsListsItems->Clear();
    if (FSelectedGroupID >= 0) {
        for (int32_t i = 0; i < Count(); ++i)
            if (TValueNameListsItem *item = GetItem(i); item && item->ValueNameList()->GroupID() == FSelectedGroupID)
                FSelectedGroupsListsItems->Add(item);
    }
    // The list now fits the holders, so SelectedGroupListsItems can hand it out without another
    // pass.
    FChangedListsTartalom = false;
}

TSelectedGroupsListsItems *TValueNameLists::SelectedGroupListsItems()
{
    // Rebuilding on request spares a pass over the table for each holder added. It also means that
    // the contents of the returned list can change with a later call.
    if (FChangedListsTartalom)
        RebuildSelectedGroup();
    return FSelectedGroupsListsItems;
}

void TValueNameLists::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    // Only marks the side list. A holder that was just added still has an empty list with group id
    // 0, so matching it at this moment would be too early.
    FChangedListsTartalom = true;
}

void TValueNameLists::DoChanged()
{
    // As in TValueNameList: silent until the update is over.
    if (UpdateInProgress())
        return;
    if (FOnChanged)
        FOnChanged(this);
}

// Writes the selected group on the root, then the nested levels VNLTableItems, Item,
// ValueNameList, VNLItems, Item. SpecTag is not written, so entries read back have it false.
bool TValueNameLists::AddValueNameListsToXMLNode(pugi::xml_node aValueNameListXMLRoot) const
{
    if (!aValueNameListXMLRoot)
        return false;
    V3Xml::SetInt(aValueNameListXMLRoot, "SelectedGroupID", FSelectedGroupID);
    pugi::xml_node table = aValueNameListXMLRoot.append_child("VNLTableItems");
    // The count is information for other readers; GetValueNameListsFromXMLNode walks the child
    // nodes and does not look at it.
    V3Xml::SetInt(table, "ItemsCount", Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TValueNameListsItem *holder = GetItem(i);
        const TValueNameList *list = holder->ValueNameList();
        pugi::xml_node holderNode = table.append_child("Item");
        // ID and NoIndex carry the same number; the reader here uses NoIndex alone.
        V3Xml::SetInt(holderNode, "ID", holder->NoIndex());
        V3Xml::SetInt(holderNode, "NoIndex", holder->NoIndex());
        pugi::xml_node listNode = holderNode.append_child("ValueNameList");
        V3Xml::SetText(listNode, "Caption", list->Caption());
        V3Xml::SetInt(listNode, "GroupID", list->GroupID());
        pugi::xml_node entries = listNode.append_child("VNLItems");
        V3Xml::SetInt(entries, "ItemsCount", list->Count());
        for (int32_t j = 0; j < list->Count(); ++j) {
            const TValueNameListItem *entry = list->GetItem(j);
            pugi::xml_node entryNode = entries.append_child("Item");
            V3Xml::SetInt(entryNode, "ID", entry->NoIndex());
            V3Xml::SetInt(entryNode, "NoIndex", entry->NoIndex());
            V3Xml::SetText(entryNode, "Caption", entry->Caption());
            V3Xml::SetReal(entryNode, "Value", entry->Value());
            V3Xml::SetInt(entryNode, "Code", entry->Code());
        }
    }
    return true;
}

namespace {

// A missing text reads as empty; numbers must be present and convert.
bool ReadEntry(const pugi::xml_node &Node, TValueNameListItem *Entry)
{
    // All numbers are read into locals first, so Entry is untouched when one of them is missing or
    // does not convert.
    int32_t noIndex = 0;
    int32_t code = 0;
    double value = 0;
    if (!V3Xml::ReadInt(Node, "NoIndex", noIndex) || !V3Xml::ReadReal(Node, "Value", value) ||
        !V3Xml::ReadInt(Node, "Code", code))
        return false;
    Entry->SetNoIndex(noIndex);
    Entry->SetCaption(QString::fromUtf8(Node.attribute("Caption").value()));
    Entry->SetValue(value);
    Entry->SetCode(code);
    return true;
}

// Fills Holder step by step, so a false result can leave it half filled. That is acceptable only
// because the caller works on a temporary table.
bool ReadHolder(const pugi::xml_node &Node, TValueNameListsItem *Holder)
{
    int32_t noIndex = 0;
    if (!V3Xml::ReadInt(Node, "NoIndex", noIndex))
        return false;
    Holder->SetNoIndex(noIndex);
    const pugi::xml_node listNode = Node.child("ValueNameList");
    // A holder without a list node is valid and keeps its empty list; the same goes for a list
    // without VNLItems below.
    if (!listNode)
        return true;
    TValueNameList *list = Holder->ValueNameList();
    int32_t groupID = 0;
    if (!V3Xml::ReadInt(listNode, "GroupID", groupID))
        return false;
    list->SetCaption(QString::fromUtf8(listNode.attribute("Caption").value()));
    list->SetGroupID(groupID);
    const pugi::xml_node entries = listNode.child("VNLItems");
    if (!entries)
        return true;
    for (const pugi::xml_node entryNode : entries.children()) {
        // Comments and text between the elements are passed over and do not count as entries.
        if (entryNode.type() != pugi::node_element)
            continue;
        // Add numbers the entry by position, then ReadEntry replaces that with the stored NoIndex,
        // so gaps and reordering in the file survive.
        if (!ReadEntry(entryNode, list->Add()))
            return false;
    }
    return true;
}

} // namespace

bool TValueNameLists::GetValueNameListsFromXMLNode(pugi::xml_node aValueNameListXMLRoot)
{
    if (!aValueNameListXMLRoot)
        return false;
    // Everything is read into this table first. If the fifth holder fails, the four read before it
    // vanish with temp.
    TValueNameLists temp(nullptr);
    int32_t selectedGroup = 0;
    if (!V3Xml::ReadInt(aValueNameListXMLRoot, "SelectedGroupID", selectedGroup))
        return false;
    // temp has no holders yet, so this merely stores the id; the matching holders are collected by
    // the rebuild inside Assign.
    temp.SetSelectedGroupID(selectedGroup);
    const pugi::xml_node table = aValueNameListXMLRoot.child("VNLTableItems");
    if (!table)
        return false;
    for (const pugi::xml_node holderNode : table.children()) {
        if (holderNode.type() != pugi::node_element)
            continue;
        if (!ReadHolder(holderNode, temp.Add()))
            return false;
    }
    // Assign copies the holders, since those of temp are destroyed on return.
    Assign(&temp);
    return true;
}
