#pragma once

#include "MyCollection.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

// One entry of a value name list: the name of one value of an enumerated
// parameter, with a second number (for example a HART unit code).
class TValueNameListItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TValueNameListItem() = default;

    // Dest must be an entry (else the cannot-assign error): all five fields, then
    // one change on Dest.
    void AssignTo(TPersistent *Dest) override;
    // "VNItem_" and NoIndex.
    QString GetDisplayName() const override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    double Value() const { return FValue; }
    void SetValue(double Value);
    int32_t Code() const { return FCode; }
    void SetCode(int32_t Value);
    // A free mark for windows; stored without any signal.
    bool SpecTag() const { return FSpecTag; }
    void SetSpecTag(bool Value) { FSpecTag = Value; }
    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);

private:
    friend class TValueNameList;
    QString FCaption;
    double FValue = 0;
    int32_t FCode = 0;
    bool FSpecTag = false;
    int32_t FNoIndex = 0;
};

// One list of value names. OnChanged is called with the list as sender for every
// change of the list or of an entry (once at the end of an update).
class TValueNameList : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TValueNameList(QObject *AOwner);

    // From another list, inside one update: caption, group id and all entries.
    // Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    TValueNameListItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TValueNameListItem *Value) { TMyCollection::SetItem(Index, Value); }
    // Appends an entry numbered by its position.
    TValueNameListItem *Add();
    // The collection's insertion: the entry keeps NoIndex 0.
    TValueNameListItem *Insert(int32_t Index);
    TValueNameListItem *FirstItem() const { return GetItem(0); }
    TValueNameListItem *LastItem() const { return GetItem(Count() - 1); }

    // The first entry whose value is exactly aValue, null when none.
    TValueNameListItem *GetItemByValue(double aValue) const;
    // The first entry with that caption (case-sensitive), null when none.
    TValueNameListItem *GetItemByCaption(const QString &aCaption) const;
    // The first entry with that code, null when none.
    TValueNameListItem *GetItemByCodeValue(int32_t aValue) const;
    // SpecTag of every entry, inside one update.
    void SetAllItemSpecTagValueTo(bool aValue);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    int32_t GroupID() const { return FGroupID; }
    void SetGroupID(int32_t Value);
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
    void DoChanged() override;

private:
    QString FCaption;
    int32_t FGroupID = 0;
    TNotifyEvent FOnChanged;
};

// One holder of a value name table: owns one list.
class TValueNameListsItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TValueNameListsItem();
    ~TValueNameListsItem() override;

    // Dest must be a holder: the list goes into Dest's list, NoIndex is copied.
    void AssignTo(TPersistent *Dest) override;
    // "VNLS_Item" and NoIndex.
    QString GetDisplayName() const override;

    TValueNameList *ValueNameList() const { return FValueNameList; }
    // Copies Value into the owned list.
    void SetValueNameList(TValueNameList *Value);
    int32_t NoIndex() const { return FNoIndex; }
    void SetNoIndex(int32_t Value);

private:
    friend class TValueNameLists;
    TValueNameList *FValueNameList = nullptr; // owned (Qt child)
    int32_t FNoIndex = 0;
};

// One entry of the selected-group list: a reference to a holder of the same table.
// The reference clears itself when the holder is freed.
class TSelectedGroupsListsItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TSelectedGroupsListsItem() = default;

    TValueNameListsItem *ValueNameListsItem() const { return FValueNameListsItem.data(); }
    void SetValueNameListsItem(TValueNameListsItem *Value) { FValueNameListsItem = Value; }

private:
    QPointer<TValueNameListsItem> FValueNameListsItem;
};

// The holders of the selected group of a table, in table order.
class TSelectedGroupsListsItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TSelectedGroupsListsItems(QObject *AOwner);

    // Appends an entry referring to aValueNameListsItem.
    TSelectedGroupsListsItem *Add(TValueNameListsItem *aValueNameListsItem);
    // Add, then moves the entry to aIndex (a valid position).
    TSelectedGroupsListsItem *Insert(int32_t aIndex, TValueNameListsItem *aValueNameListsItem);
    // The holder the entry at Index refers to, null outside the range.
    TValueNameListsItem *GetItem(int32_t Index) const;
    // Changes the reference of the entry at Index; nothing outside the range.
    void SetItem(int32_t Index, TValueNameListsItem *Value);
};

// A table of value name lists, grouped by the lists' group ids; the selected group
// picks the lists that SelectedGroupListsItems hands out. OnChanged is called with
// the table as sender for every change the table reports (once at the end of an
// update).
class TValueNameLists : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TValueNameLists(QObject *AOwner);

    // From another table, inside one update: its selected group id, copies of all
    // holders, then the selected-group list rebuilt. Other sources: the
    // collection's assignment.
    void Assign(TPersistent *Source) override;

    TValueNameListsItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TValueNameListsItem *Value) { TMyCollection::SetItem(Index, Value); }
    // Appends a holder numbered by its position.
    TValueNameListsItem *Add();
    TValueNameListsItem *Insert(int32_t Index);
    TValueNameListsItem *FirstItem() const { return GetItem(0); }
    TValueNameListsItem *LastItem() const { return GetItem(Count() - 1); }
    // A new holder with a copy of aOtherItem; null for null.
    TValueNameListsItem *AddFromOtherValueNameList(TValueNameList *aOtherItem);
    // The list of the first holder whose list has that group id, null when none.
    TValueNameList *GetValueNameListByGroupID(int32_t aGroupID) const;

    int32_t SelectedGroupID() const { return FSelectedGroupID; }
    // A differing group is stored and the selected-group list rebuilt (empty for a
    // negative group).
    void SetSelectedGroupID(int32_t Value);
    // The holders of the selected group, rebuilt first when holders were added or
    // removed since the last build.
    TSelectedGroupsListsItems *SelectedGroupListsItems();

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

    // Writes the table on the caller's node; false only without a node.
    bool AddValueNameListsToXMLNode(pugi::xml_node aValueNameListXMLRoot) const;
    // Reads a table written by AddValueNameListsToXMLNode. The table changes only
    // when the whole node reads (a "VNLTableItems" child, every attribute of its
    // type); otherwise false and nothing changes.
    bool GetValueNameListsFromXMLNode(pugi::xml_node aValueNameListXMLRoot);

protected:
    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoChanged() override;

private:
    void RebuildSelectedGroup();

    TSelectedGroupsListsItems *FSelectedGroupsListsItems = nullptr; // owned (Qt child)
    int32_t FSelectedGroupID = 0;
    bool FChangedListsTartalom = false;
    TNotifyEvent FOnChanged;
};
