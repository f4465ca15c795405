#pragma once

#include "Persistent.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

class TMyCollection;
class TMyCollectionItem;

// What a collection tells its Notify hook about an item.
enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// The class a collection instantiates in Add: a factory of default-constructed items
// plus the class identity. Build one with TMyCollectionItemClass::Of<TMyItem>().
class TMyCollectionItemClass
{
public:
    TMyCollectionItemClass() = default;

    template <class T>
    static TMyCollectionItemClass Of()
    {
        static_assert(std::is_base_of_v<TMyCollectionItem, T>, "item classes derive from TMyCollectionItem");
        TMyCollectionItemClass c;
        c.FType = std::type_index(typeid(T));
        c.FMetaObject = &T::staticMetaObject;
        c.FNew = []() -> TMyCollectionItem * { return new T(); };
        return c;
    }

    bool IsAssigned() const { return FNew != nullptr; }
    // A new item outside any collection; null when no class is set.
    TMyCollectionItem *NewInstance() const { return FNew ? FNew() : nullptr; }
    const QMetaObject *MetaObject() const { return FMetaObject; }
    QString ClassName() const;

    bool operator==(const TMyCollectionItemClass &Other) const { return FType == Other.FType; }

private:
    std::type_index FType = std::type_index(typeid(void));
    const QMetaObject *FMetaObject = nullptr;
    TMyCollectionItem *(*FNew)() = nullptr;
};

// Item of a TMyCollection. The collection owns its items (it is their Qt parent).
//
// Two-phase construction: the C++ constructor leaves the item outside any collection;
// the virtual Create(Collection) is the constructor body that may call overridden
// virtuals and joins the collection. Create items with Collection->Add(), Insert()
// or TMyCollectionItem::CreateIn<T>(Collection). Free them through the collection
// (Delete, Clear) or Free(), which runs the BeforeDestruction hook first; a plain
// delete also leaves the collection but skips overridden hooks.
class TMyCollectionItem : public TPersistent
{
    Q_OBJECT
public:
    TMyCollectionItem();
    ~TMyCollectionItem() override;

    // The virtual constructor body: joins Collection (when not null). Call once.
    virtual void Create(TMyCollection *Collection);

    template <class T>
    static T *CreateIn(TMyCollection *Collection)
    {
        std::unique_ptr<T> item(new T());
        item->Create(Collection);
        return item.release();
    }

    // Runs BeforeDestruction, then deletes the item (leaving its collection).
    void Free();
    // Called by Free before the destructors run; overridden virtuals still dispatch here.
    virtual void BeforeDestruction() {}

    TMyCollection *Collection() const { return FCollection; }
    // Moves the item into another collection (or out of any with null).
    void SetCollection(TMyCollection *Value);
    QObject *GetOwner() const override;

    // Unique within its collection, given when the item joins.
    int32_t ID() const { return FID; }
    // Position in the collection; -1 outside any collection.
    int32_t Index() const;
    // Moves the item to Value and signals a collection change; nothing when the item
    // is outside a collection or already there. Value must be a valid position.
    virtual void SetIndex(int32_t Value);

    QString DisplayName() const { return GetDisplayName(); }
    virtual QString GetDisplayName() const;

    // Passes a change to the collection's Update: with this item, or with none when
    // AllItems is true. Nothing while the collection's platform-level update is open
    // (during its destruction).
    virtual void Changed(bool AllItems);

private:
    friend class TMyCollection;
    TMyCollection *FCollection = nullptr;
    int32_t FID = 0;
    // Set by Delete: the item already reported cnDeleting, so leaving the
    // collection must not report it a second time as cnExtracting.
    bool FDeleteNotified = false;
};

// Ordered, owning list of items of one item class, with an update counter and
// begin/end/change hooks of its own, range-safe access, moving and sorting.
class TMyCollection : public TPersistent
{
    Q_OBJECT
public:
    explicit TMyCollection(TMyCollectionItemClass ItemClass, QObject *parent = nullptr);
    ~TMyCollection() override;

    // From another TMyCollection: inside one update, clears and adds one item per
    // source item, each assigned from its source (the update closes also on failure).
    // Any other source: the persistent assignment.
    void Assign(TPersistent *Source) override;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // The item at Index, null when out of range.
    TMyCollectionItem *GetItem(int32_t Index) const;
    // Assigns Value to the item at Index; an index out of range is ignored.
    void SetItem(int32_t Index, TMyCollectionItem *Value);
    TMyCollectionItem *Items(int32_t Index) const { return GetItem(Index); }

    const TMyCollectionItemClass &ItemClass() const { return FMyCollectionItemClass; }
    // Replaces the class later Add calls instantiate.
    void SetItemClass(TMyCollectionItemClass ItemClass);

    // A new item of the item class at the end (marks the collection unsorted).
    TMyCollectionItem *Add();
    // Add, then move the new item to Index (a valid position after the add).
    TMyCollectionItem *Insert(int32_t Index);
    // Deletes and frees the item at Index; false when out of range.
    bool Delete(int32_t Index);
    // Frees all items inside one update.
    void Clear();
    // The item with that ID, null when none.
    TMyCollectionItem *FindItemID(int32_t ID) const;
    TMyCollectionItem *FirstItem() const;
    TMyCollectionItem *LastItem() const;
    // Position of Item, -1 when not in this collection.
    int32_t IndexOf(const TMyCollectionItem *Item) const;

    // False when Item is null, NewIndex is out of range or is the item's own position;
    // otherwise moves the item, signals one collection change and answers true.
    bool MoveGivenItem(TMyCollectionItem *Item, int32_t NewIndex);
    bool MoveItem(int32_t Index, int32_t NewIndex);

    // Sorts by CompareItems and marks the collection sorted; any later add or change
    // clears the mark.
    void Sort();
    bool IsLastStateSorted() const { return FIsSorted; }

    virtual void BeginUpdate();
    virtual void EndUpdate();
    bool UpdateInProgress() const { return FUpdateCount > 0; }

    // Reached from every item change (with the item) and every collection-level change
    // (with none), inside or outside an update: marks the collection changed and
    // unsorted and calls DoChanged at once.
    virtual void Update(TMyCollectionItem *Item);
    // A collection-level change: Update(nullptr) (nothing during destruction).
    void Changed();

    // Raises EListError with Msg formatted (Format) with the integer Data.
    [[noreturn]] virtual void Error(const QString &Msg, int32_t Data) const;

protected:
    // Hooks, empty here. DoChanged runs for every change, also inside an update; a
    // subclass that stays silent inside an update checks UpdateInProgress() (the
    // outermost EndUpdate calls DoChanged once more with the counter back at 0).
    virtual void DoBeginUpdate() {}
    virtual void DoEndUpdate() {}
    virtual void DoChanged() {}
    // Negative, 0 or positive like a comparison of Item1 with Item2; 0 here.
    virtual int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2);
    // An item joined (cnAdded), is leaving (cnExtracting) or is about to be deleted
    // (cnDeleting, from Delete). Not called from the destructor.
    virtual void Notify(TMyCollectionItem *Item, TCollectionNotification Action) {}

    bool FChanged = false;
    int32_t FUpdateCount = 0;
    TMyCollectionItemClass FMyCollectionItemClass;
    bool FIsSorted = false;

private:
    friend class TMyCollectionItem;
    void InsertItem(TMyCollectionItem *Item);
    void RemoveItem(TMyCollectionItem *Item);
    // Frees every item, in linear time also for millions of items.
    void FreeAllItems();
    void QuickSort(int32_t L, int32_t R);
    void ExchangeItems(int32_t I, int32_t J);

    QList<TMyCollectionItem *> FItems;
    int32_t FNextID = 0;
    bool FDestroying = false;
};

// A collection with an owner (its Qt parent), returned by GetOwner.
class TMyOwnedCollection : public TMyCollection
{
    Q_OBJECT
public:
    TMyOwnedCollection(QObject *AOwner, TMyCollectionItemClass ItemClass);

    QObject *Owner() const { return FOwner; }
    QObject *GetOwner() const override { return FOwner; }

protected:
    QObject *FOwner = nullptr;
};
