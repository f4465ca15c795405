/*
 * Keeps an ordered list that owns its items as Qt children and reports what happens to them
 * through overridable hooks. Items join through InsertItem and leave through RemoveItem, also when
 * destroyed, and these two keep the list, the item's back pointer and its Qt parent in step. Both
 * then signal a change that, like an item's own changes, runs through Update to DoChanged. An
 * update bracket does not hold these calls back; its outermost end adds one more if anything
 * changed.
 */
#include "MyCollection.h"

#include "Exceptions.h"
#include "Format.h"
#include "QuickSort.h"

#include <QPointer>

QString TMyCollectionItemClass::ClassName() const
{
    return FMetaObject ? QString::fromLatin1(FMetaObject->className()) : QString();
}

// ---------------------------------------------------------------- TMyCollectionItem

TMyCollectionItem::TMyCollectionItem() = default;

TMyCollectionItem::~TMyCollectionItem()
{
    // Leaves the collection while this part of the item still exists; otherwise FItems would keep
    // a dangling pointer.
    SetCollection(nullptr);
}

void TMyCollectionItem::Create(TMyCollection *Collection)
{
    SetCollection(Collection);
}

void TMyCollectionItem::Free()
{
    BeforeDestruction();
    delete this;
}

void TMyCollectionItem::SetCollection(TMyCollection *Value)
{
    if (FCollection == Value)
        return;
    // The old collection lets go first, so the item is never in two lists and gets a fresh ID from
    // the new one.
    if (FCollection)
        FCollection->RemoveItem(this);
    if (Value)
        Value->InsertItem(this);
}

QObject *TMyCollectionItem::GetOwner() const
{
    return FCollection;
}

int32_t TMyCollectionItem::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

void TMyCollectionItem::SetIndex(int32_t Value)
{
    const int32_t current = Index();
    if (current < 0 || current == Value)
        return;
    if (Value < 0 || Value >= FCollection->Count())
        FCollection->Error(QStringLiteral("List index out of bounds (%d)"), Value);
    FCollection->FItems.move(current, Value);
    Changed(true);
}

QString TMyCollectionItem::GetDisplayName() const
{
    return QString::fromLatin1(metaObject()->className());
}

void TMyCollectionItem::Changed(bool AllItems)
{
    if (FCollection && !FCollection->FDestroying)
        FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TMyCollection

TMyCollection::TMyCollection(TMyCollectionItemClass ItemClass, QObject *parent)
    : TPersistent(parent), FMyCollectionItemClass(std::move(ItemClass))
{
}

TMyCollection::~TMyCollection()
{
    // Silent: no hooks while the collection goes; items still run their own hooks.
    FDestroying = true;
    // Has to run here: QObject's destructor deletes remaining children only after FItems is gone,
    // and each item's destructor still reaches into that list.
    FreeAllItems();
}

void TMyCollection::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TMyCollection *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would otherwise empty the source before it is read.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i) {
            TMyCollectionItem *item = Add();
            if (item)
                item->Assign(source->GetItem(i));
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TMyCollectionItem *TMyCollection::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems.at(Index);
}

void TMyCollection::SetItem(int32_t Index, TMyCollectionItem *Value)
{
    if (TMyCollectionItem *item = GetItem(Index))
        item->Assign(Value);
}

void TMyCollection::SetItemClass(TMyCollectionItemClass ItemClass)
{
    FMyCollectionItemClass = std::move(ItemClass);
}

TMyCollectionItem *TMyCollection::Add()
{
    // Holds the item until Create returns: if Create raises, the item is deleted and its
    // destructor takes it out of the collection again.
    std::unique_ptr<TMyCollectionItem> item(FMyCollectionItemClass.NewInstance());
    if (!item)
        throw EListError(QStringLiteral("The collection has no item class"));
    item->Create(this);
    FIsSorted = false;
    return item.release();
}

TMyCollectionItem *TMyCollection::Insert(int32_t Index)
{
    TMyCollectionItem *item = Add();
    item->SetIndex(Index);
    return item;
}

bool TMyCollection::Delete(int32_t Index)
{
    TMyCollectionItem *item = GetItem(Index);
    if (!item)
        return false;
    // Sent while the item is whole and still in the list, so the hook can call its overridden
    // methods and read its Index.
    Notify(item, TCollectionNotification::cnDeleting);
    item->FDeleteNotified = true;
    item->Free();
    return true;
}

void TMyCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    BeginUpdate();
    try {
        FreeAllItems();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TMyCollection::FreeAllItems()
{
    // Qt takes a child out of its parent's list by a scan from the front and closes the
    // gap behind it, so freeing a large collection item by item from the back costs the
    // square of its count (seconds for a table of a hundred thousand rows). A large collection
    // moves its other children behind the items and frees the items in the children's
    // order, each then first in both lists.
    constexpr int32_t LargeCollection = 256;
    if (Count() >= LargeCollection) {
        // A QPointer turns null when freeing one item also frees another, so the loop below skips
        // that one.
        QList<QPointer<TMyCollectionItem>> order;
        order.reserve(FItems.size());
        const QObjectList kids = children();
        for (QObject *child : kids) {
            auto *item = qobject_cast<TMyCollectionItem *>(child);
            if (item && item->FCollection == this) {
                order.append(item);
            } else {
                // Taking the parent away and giving it back puts the child at the end of the
                // children list.
                child->setParent(nullptr);
                child->setParent(this);
            }
        }
        for (const QPointer<TMyCollectionItem> &item : std::as_const(order))
            if (item && item->FCollection == this)
                item->Free();
    }
    // Frees a small collection, and whatever the pass above left over. Each Free shortens the list
    // through RemoveItem, which ends the loop.
    while (!FItems.isEmpty())
        FItems.last()->Free();
}

TMyCollectionItem *TMyCollection::FindItemID(int32_t ID) const
{
    for (TMyCollectionItem *item : FItems)
        if (item->FID == ID)
            return item;
    return nullptr;
}

TMyCollectionItem *TMyCollection::FirstItem() const
{
    return FItems.isEmpty() ? nullptr : FItems.first();
}

TMyCollectionItem *TMyCollection::LastItem() const
{
    return FItems.isEmpty() ? nullptr : FItems.last();
}

int32_t TMyCollection::IndexOf(const TMyCollectionItem *Item) const
{
    return static_cast<int32_t>(FItems.indexOf(const_cast<TMyCollectionItem *>(Item)));
}

bool TMyCollection::MoveGivenItem(TMyCollectionItem *Item, int32_t NewIndex)
{
    if (!Item || NewIndex < 0 || NewIndex >= Count())
        return false;
    const int32_t current = IndexOf(Item);
    if (current < 0 || current == NewIndex)
        return false;
    Item->SetIndex(NewIndex); // signals one collection change
    return true;
}

bool TMyCollection::MoveItem(int32_t Index, int32_t NewIndex)
{
    return MoveGivenItem(GetItem(Index), NewIndex);
}

void TMyCollection::Sort()
{
    if (Count() > 1)
        QuickSort(0, Count() - 1);
    // Set last, because each move of the sort goes through Update, which clears the mark.
    FIsSorted = true;
}

// Needs I < J. With A B C D, I = 1 and J = 3, the first move gives A C D B; D is now at 2 and
// moves to 1, giving A D C B. For neighbours the second move finds its item in place and does
// nothing.
void TMyCollection::ExchangeItems(int32_t I, int32_t J)
{
    // The item at I goes to J; the one that was at J is then at J - 1 and goes to I.
    FItems.at(I)->SetIndex(J);
    FItems.at(J - 1)->SetIndex(I);
}

void TMyCollection::QuickSort(int32_t L, int32_t R)
{
    QuickSortPositions(
        L, R, [this](int32_t I, int32_t J) { return CompareItems(FItems.at(I), FItems.at(J)); },
        [this](int32_t I, int32_t J) { ExchangeItems(I, J); });
}

int TMyCollection::CompareItems(TMyCollectionItem *, TMyCollectionItem *)
{
    return 0;
}

void TMyCollection::BeginUpdate()
{
    if (FUpdateCount == 0) {
        // A change outside any bracket leaves the mark set; without this reset the next bracket
        // would report it again at its end.
        FChanged = false;
        DoBeginUpdate();
    }
    ++FUpdateCount;
}

void TMyCollection::EndUpdate()
{
    if (FUpdateCount <= 0)
        return;
    // Lowered before the hooks run, so DoChanged sees UpdateInProgress() false and a subclass that
    // stayed silent inside the bracket can react now.
    --FUpdateCount;
    if (FUpdateCount == 0) {
        if (FChanged)
            DoChanged();
        FChanged = false;
        DoEndUpdate();
    }
}

void TMyCollection::Update(TMyCollectionItem *)
{
    FChanged = true;
    FIsSorted = false;
    DoChanged();
}

void TMyCollection::Changed()
{
    if (!FDestroying)
        Update(nullptr);
}

void TMyCollection::Error(const QString &Msg, int32_t Data) const
{
    QString text;
    try {
        text = Format(Msg, {Data}, TFormatSettings::Invariant());
    } catch (const EConvertError &) {
        text = Msg; // a message that does not take the number is raised as it is
    }
    throw EListError(text);
}

void TMyCollection::InsertItem(TMyCollectionItem *Item)
{
    FItems.append(Item);
    Item->FCollection = this;
    // IDs count up and are not reused: after 0, 1, 2 and the removal of 1, the next item gets 3.
    Item->FID = FNextID++;
    Item->setParent(this);
    Notify(Item, TCollectionNotification::cnAdded);
    Changed();
}

void TMyCollection::RemoveItem(TMyCollectionItem *Item)
{
    // The item is still in the list here, so the hook can read its Index. When the item's
    // destructor led here, its subclass part is already gone.
    if (!FDestroying && !Item->FDeleteNotified)
        Notify(Item, TCollectionNotification::cnExtracting);
    FItems.removeOne(Item);
    Item->FCollection = nullptr;
    Item->setParent(nullptr);
    Changed();
}

// ---------------------------------------------------------------- TMyOwnedCollection

TMyOwnedCollection::TMyOwnedCollection(QObject *AOwner, TMyCollectionItemClass ItemClass)
    : TMyCollection(std::move(ItemClass), AOwner), FOwner(AOwner)
{
}
