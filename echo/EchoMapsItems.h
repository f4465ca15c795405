#pragma once

#include "BaseEventLink.h"
#include "BaseItem.h"
#include "EchoCollectionEvents.h"
#include "EchoMapItems.h"

#include <QString>
#include <cstdint>
#include <functional>

class TEchoMapsItem;

using TEchoMapsItemsItemChangedEvent = std::function<void(QObject *Sender, TEchoMapsItem *Item)>;
using TEchoMapsItemsItemDelEvent = std::function<void(QObject *Sender, TEchoMapsItem *DeleteItem)>;

// One named map of a device's set: an id, a caption and the map it owns.
class TEchoMapsItem : public TBaseItem
{
    Q_OBJECT
public:
    // Creates the owned map.
    TEchoMapsItem();
    ~TEchoMapsItem() override;

    // Into another entry: id, caption, the owned map assigned from this one's map,
    // then the base item fields.
    void AssignTo(TPersistent *Dest) override;
    // The base setter within one update.
    void SetValueOkValid(bool Value) override;

    int32_t EItemID() const { return FEItemID; }
    void SetEItemID(int32_t Value);
    QString CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &Value);
    TEchoMapItems *EchoMap() const { return FEchoMap; }
    // Copies the given map into the owned one, then Changed; null or the own map
    // is ignored.
    void SetEchoMap(TEchoMapItems *Value);

protected:
    // Id -1, caption empty, the owned map emptied.
    void InitValues() override;

private:
    int32_t FEItemID = -1;
    QString FCaptionName;
    TEchoMapItems *FEchoMap = nullptr; // owned (Qt child)
};

// Observer link of a set of maps; the observer owns it.
class TEchoMapsItemsEventLinks : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TEchoMapsItemsEventLinks(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TEchoMapsItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TEchoMapsItemsItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TEchoMapsItemsItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TEchoMapsItemsItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TEchoMapsItemsItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TEchoMapsItemsItemDelEvent Value) { FOnItemDel = std::move(Value); }

private:
    TEchoMapsItemsItemChangedEvent FOnItemChanged;
    TEchoMapsItemsItemChangedEvent FOnItemAdd;
    TEchoMapsItemsItemDelEvent FOnItemDel;
};

// The named set of a device's echo maps, with sibling links between maps. The
// storage holder fills it with 1 "LF-EchoMap", 2 "SF-EchoMap", 3 "LW-EchoMap" and
// 4 "SW-EchoMap", siblings 1 with 3 and 2 with 4.
//
// Notices as the map's: entry added, removed and changed at once (links first,
// then the own event); OnChanged once per outermost update. Changes inside an
// entry's map stay with that map. Main thread only.
class TEchoMapsItems : public TBaseItems, public TEchoCollectionEvents<TEchoMapsItemsEventLinks, TEchoMapsItem>
{
    Q_OBJECT
public:
    explicit TEchoMapsItems(QObject *AOwner = nullptr);
    ~TEchoMapsItems() override;

    // From another set, within one update: its entries deleted, then a copy of
    // each source entry. Anything else: the collection's copy.
    void Assign(TPersistent *Source) override;
    // An entry change: links' and own OnItemChanged, then the collection's handling.
    void Update(TMyCollectionItem *Item) override;

    TEchoMapsItem *GetItem(int32_t aIndex) const;
    TEchoMapsItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    void SetItem(int32_t aIndex, TEchoMapsItem *aValue) { TBaseItems::SetItem(aIndex, aValue); }
    TEchoMapsItem *FirstItem() const { return GetItem(0); }
    TEchoMapsItem *LastItem() const { return GetItem(Count() - 1); }
    TEchoMapsItem *Add() { return static_cast<TEchoMapsItem *>(TBaseItems::Add()); }
    // An entry at aIndex (0..Count); null, adding nothing, for another position.
    TEchoMapsItem *Insert(int32_t aIndex);
    // Add, then the copy; false for no entry.
    bool AddFromOtherItem(TEchoMapsItem *aOtherItem);
    bool Delete(int32_t aIndex) { return TBaseItems::Delete(aIndex); }
    bool DelItem(int32_t aIndex) { return Delete(aIndex); }
    // Within one update deletes the first entry until none is left.
    void DelAllItems();

    // A new entry with the id, the caption and ValueOkValid true, set within its
    // update. InsertNewItem: null, adding nothing, for a position outside 0..Count.
    TEchoMapsItem *AddNewItem(int32_t aID, const QString &aCaptionName);
    TEchoMapsItem *InsertNewItem(int32_t aIndex, int32_t aID, const QString &aCaptionName);

    // The samples of all maps together.
    int32_t CountAllItemsItemCount() const;
    // The first entry with that id / that caption (exact, case-sensitive); null.
    TEchoMapsItem *FindItemByID(int32_t aID) const;
    TEchoMapsItem *FindItemByCaptionName(const QString &aCaptionName) const;

    // Pairs the first entry's map with the second's, both ways. Without a second
    // entry the first map's sibling loses its back reference and the first map
    // its sibling. False (nothing changed) without a first entry.
    bool SetItemSibling(int32_t aItemID, int32_t aSiblingItemID);
    bool SetItemSibling(const QString &aItemCaptionName, const QString &aSiblingItemCaptionName);
    // The entry's sibling loses its back reference, the entry's map its sibling;
    // false without the entry.
    bool ClearItemSibling(int32_t aItemID);
    bool ClearItemSibling(const QString &aItemCaptionName);

    // Within one update empties every map; entries, ids, captions and siblings stay.
    void ClearAllItemsEchoMap();

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override { DeliverBeginUpdate(this); }
    void DoEndUpdate() override { DeliverEndUpdate(this); }
    // Nothing inside an update; else OnChanged.
    void DoChanged() override;

private:
    static void FillEntry(TEchoMapsItem *aItem, int32_t aID, const QString &aCaptionName);
    static bool PairSiblings(TEchoMapsItem *aItem, TEchoMapsItem *aSiblingItem);
};
