/*
 * Keeps an ordered set of entries, each owning one map, and links those maps in pairs. Adding,
 * copying and deleting entries run inside WithinUpdate, so nested steps join the outermost update
 * and DoChanged stays quiet until it is over. Update and Notify pass entry changes, additions and
 * removals on to the observers without that delay. Sibling links join the maps, not the entries,
 * and all pairing and clearing by id or caption ends in PairSiblings.
 */
#include "EchoMapsItems.h"

#include "WithinUpdate.h"

// ================================================================ TEchoMapsItem

TEchoMapsItem::TEchoMapsItem()
{
    FEchoMap = new TEchoMapItems(this);
}

TEchoMapsItem::~TEchoMapsItem()
{
    // Deleting a QObject child takes it off its parent's list, so the base destructor does not
    // delete the map again.
    delete FEchoMap;
    FEchoMap = nullptr;
}

void TEchoMapsItem::InitValues()
{
    TBaseItem::InitValues();
    FEItemID = -1;
    FCaptionName.clear();
    // The pointer is null before the constructor body has run and after the destructor has cleared
    // it.
    if (FEchoMap)
        FEchoMap->DelAllItems();
}

void TEchoMapsItem::AssignTo(TPersistent *Dest)
{
    if (auto *dest = dynamic_cast<TEchoMapsItem *>(Dest)) {
        // Id and caption go straight into the fields, bypassing the setters and their Changed
        // calls. The map is copied by content, so both entries keep their own map object.
        dest->FEItemID = FEItemID;
        dest->FCaptionName = FCaptionName;
        dest->FEchoMap->Assign(FEchoMap);
    }
    TBaseItem::AssignTo(Dest);
}

void TEchoMapsItem::SetValueOkValid(bool Value)
{
    WithinUpdate(*this, [&] { TBaseItem::SetValueOkValid(Value); });
}

void TEchoMapsItem::SetEItemID(int32_t Value)
{
    if (Value == FEItemID)
        return;
    FEItemID = Value;
    Changed(false);
}

void TEchoMapsItem::SetCaptionName(const QString &Value)
{
    if (Value == FCaptionName)
        return;
    FCaptionName = Value;
    Changed(false);
}

void TEchoMapsItem::SetEchoMap(TEchoMapItems *Value)
{
    if (!Value || Value == FEchoMap)
        return;
    // The caller keeps the map it passed in; the pointer held here stays the same, so references
    // to the owned map remain valid.
    FEchoMap->Assign(Value);
    Changed(false);
}

// ================================================================ TEchoMapsItems

TEchoMapsItems::TEchoMapsItems(QObject *AOwner) : TBaseItems(AOwner, TMyCollectionItemClass::Of<TEchoMapsItem>())
{
}

TEchoMapsItems::~TEchoMapsItems()
{
    FLinks.Free();
}

void TEchoMapsItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TEchoMapsItems *>(Source);
    if (!source) {
        TBaseItems::Assign(Source);
        return;
    }
    // Without this check the deletion below would empty the very set that is to be copied.
    if (source == this)
        return;
    // Deleted one by one, so OnItemDel still sees each entry whole.
    WithinUpdate(*this, [&] {
        DelAllItems();
        for (int32_t i = 0; i < source->Count(); ++i)
            AddFromOtherItem(source->GetItem(i));
    });
}

void TEchoMapsItems::Update(TMyCollectionItem *Item)
{
    DeliverItemChanged(this, Item);
    TBaseItems::Update(Item);
}

void TEchoMapsItems::Notify(TMyCollectionItem *Item, TCollectionNotification Action)
{
    DeliverItemNotify(this, Item, Action);
}

void TEchoMapsItems::DoChanged()
{
    if (!UpdateInProgress())
        DeliverChanged(this);
}

TEchoMapsItem *TEchoMapsItems::GetItem(int32_t aIndex) const
{
    // The cast relies on the constructor having given the collection TEchoMapsItem as its item
    // class.
    return static_cast<TEchoMapsItem *>(TBaseItems::GetItem(aIndex));
}

TEchoMapsItem *TEchoMapsItems::Insert(int32_t aIndex)
{
    // An index equal to Count() is accepted and appends.
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    return static_cast<TEchoMapsItem *>(TBaseItems::Insert(aIndex));
}

bool TEchoMapsItems::AddFromOtherItem(TEchoMapsItem *aOtherItem)
{
    if (!aOtherItem)
        return false;
    // One update spans adding and copying, so observers get a single OnChanged for both; inside
    // Assign it nests in the update already open.
    WithinUpdate(*this, [&] { Add()->Assign(aOtherItem); });
    return true;
}

void TEchoMapsItems::DelAllItems()
{
    WithinUpdate(*this, [&] {
        // The remaining entries move down after each deletion, so index 0 is the next one and
        // removal runs in list order.
        while (Count() > 0)
            Delete(0);
    });
}

void TEchoMapsItems::FillEntry(TEchoMapsItem *aItem, int32_t aID, const QString &aCaptionName)
{
    // This is the entry's own update, separate from the set's, and it groups the three setters.
    WithinUpdate(*aItem, [&] {
        aItem->SetEItemID(aID);
        aItem->SetCaptionName(aCaptionName);
        aItem->SetValueOkValid(true);
    });
}

TEchoMapsItem *TEchoMapsItems::AddNewItem(int32_t aID, const QString &aCaptionName)
{
    return InsertNewItem(Count(), aID, aCaptionName);
}

TEchoMapsItem *TEchoMapsItems::InsertNewItem(int32_t aIndex, int32_t aID, const QString &aCaptionName)
{
    if (aIndex < 0 || aIndex > Count())
        return nullptr;
    TEchoMapsItem *item = nullptr;
    WithinUpdate(*this, [&] {
        // The entry is inserted blank and filled afterwards, so a notice sent during the insertion
        // meets id -1 and an empty caption.
        item = Insert(aIndex);
        FillEntry(item, aID, aCaptionName);
    });
    return item;
}

int32_t TEchoMapsItems::CountAllItemsItemCount() const
{
    int32_t count = 0;
    // Maps holding 120, 0 and 80 samples give 200.
    for (int32_t i = 0; i < Count(); ++i)
        count += GetItem(i)->EchoMap()->Count();
    return count;
}

TEchoMapsItem *TEchoMapsItems::FindItemByID(int32_t aID) const
{
    // A linear search from the front, so among duplicate ids the lowest index wins; -1 finds an
    // entry whose id was not set yet.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->EItemID() == aID)
            return GetItem(i);
    return nullptr;
}

TEchoMapsItem *TEchoMapsItems::FindItemByCaptionName(const QString &aCaptionName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->CaptionName() == aCaptionName)
            return GetItem(i);
    return nullptr;
}

// A map has one sibling at most, both ways: pairing or clearing a map lets go of the
// partners both maps had, so that no link is left pointing one way.
bool TEchoMapsItems::PairSiblings(TEchoMapsItem *aItem, TEchoMapsItem *aSiblingItem)
{
    // Pairing an entry with itself is refused before any link is touched.
    if (!aItem || aSiblingItem == aItem)
        return false;
    const auto unpair = [](TEchoMapItems *aMap) {
        // The partner is cleared only if it still points back, so a link it holds to some other
        // map survives.
        if (TEchoMapItems *old = aMap->SiblingEchoMapItems(); old && old->SiblingEchoMapItems() == aMap)
            old->SetSiblingEchoMapItems(nullptr);
        aMap->SetSiblingEchoMapItems(nullptr);
    };
    TEchoMapItems *map = aItem->EchoMap();
    unpair(map);
    if (aSiblingItem) {
        // The second map must drop its old partner too. With 1-3 and 2-4 paired, pairing 1 with 2
        // frees 3 and 4 before 1-2 is linked.
        unpair(aSiblingItem->EchoMap());
        map->SetSiblingEchoMapItems(aSiblingItem->EchoMap());
        aSiblingItem->EchoMap()->SetSiblingEchoMapItems(map);
    }
    return true;
}

bool TEchoMapsItems::SetItemSibling(int32_t aItemID, int32_t aSiblingItemID)
{
    // An unknown sibling id arrives as null and therefore acts as a clear: with only ids 1 to 4
    // present, SetItemSibling(1, 99) unpairs 1 and returns true.
    return PairSiblings(FindItemByID(aItemID), FindItemByID(aSiblingItemID));
}

bool TEchoMapsItems::SetItemSibling(const QString &aItemCaptionName, const QString &aSiblingItemCaptionName)
{
    return PairSiblings(FindItemByCaptionName(aItemCaptionName), FindItemByCaptionName(aSiblingItemCaptionName));
}

bool TEchoMapsItems::ClearItemSibling(int32_t aItemID)
{
    // True means the entry was found, even if its map had no sibling.
    return PairSiblings(FindItemByID(aItemID), nullptr);
}

bool TEchoMapsItems::ClearItemSibling(const QString &aItemCaptionName)
{
    return PairSiblings(FindItemByCaptionName(aItemCaptionName), nullptr);
}

void TEchoMapsItems::ClearAllItemsEchoMap()
{
    WithinUpdate(*this, [&] {
        // Only the samples go; the map objects stay, and with them the sibling pointers that refer
        // to them.
        for (int32_t i = 0; i < Count(); ++i)
            GetItem(i)->EchoMap()->DelAllItems();
    });
}
