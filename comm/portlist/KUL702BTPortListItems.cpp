/*
 * Keeps a list of Bluetooth modem entries that can be searched by name, address or port, copied
 * whole and pruned by mark. Pruning takes two steps that share each entry's SelDel flag:
 * SetAllItemSelDelState sets or clears it on the whole list, and DelAllSelDelItem removes the
 * entries that still carry it. New entries go through Add, which ties them to the collection and
 * its thread.
 */
#include "KUL702BTPortListItems.h"

#include <memory>

namespace {

const QString KUL702BTName = QStringLiteral("KUL702-BT");

} // namespace

void TKUL702BTPortListItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TKUL702BTPortListItem *>(Dest);
    if (!dest) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    // Writes the fields directly, so the setters' Changed(false) does not run for the target here.
    dest->FBTName = FBTName;
    dest->FBTAssocBdAddr = FBTAssocBdAddr;
    dest->FBTComPortName = FBTComPortName;
    dest->FSelDel = FSelDel;
    dest->FBLEModulType = FBLEModulType;
}

QString TKUL702BTPortListItem::BTNameByUser() const
{
    // The text after the marker is returned as it stands, including a leading space: "KUL702-BT
    // Pump" gives " Pump".
    const qsizetype at = FBTName.indexOf(KUL702BTName);
    return at >= 0 ? FBTName.mid(at + KUL702BTName.size()) : QString();
}

// ----------------------------------------------------------------------------

TKUL702BTPortListItems::TKUL702BTPortListItems(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TKUL702BTPortListItem>())
{
}

void TKUL702BTPortListItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TKUL702BTPortListItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Clear below would empty the source as well if both were the same list.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            Add()->Assign(source->Items(i));
    } catch (...) {
        // Balances BeginUpdate when a copy throws; the entries copied so far stay and the old ones
        // are gone.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TKUL702BTPortListItem *TKUL702BTPortListItems::Add()
{
    auto item = std::make_unique<TKUL702BTPortListItem>();
    // Qt moves an object only from the thread it lives in and only while it has no parent, so this
    // comes before Create.
    if (item->thread() != thread())
        item->moveToThread(thread());
    item->Create(this);
    FIsSorted = false;
    return item.release();
}

TKUL702BTPortListItem *TKUL702BTPortListItems::Insert(int32_t Index)
{
    TKUL702BTPortListItem *item = Add();
    item->SetIndex(Index);
    return item;
}

TKUL702BTPortListItem *TKUL702BTPortListItems::Items(int32_t Index) const
{
    return static_cast<TKUL702BTPortListItem *>(GetItem(Index));
}

TKUL702BTPortListItem *TKUL702BTPortListItems::FirstItem() const
{
    return static_cast<TKUL702BTPortListItem *>(TMyOwnedCollection::FirstItem());
}

TKUL702BTPortListItem *TKUL702BTPortListItems::LastItem() const
{
    return static_cast<TKUL702BTPortListItem *>(TMyOwnedCollection::LastItem());
}

TKUL702BTPortListItem *TKUL702BTPortListItems::AddNewItem(const QString &aBTName, const QString &aBTAssocBdAddr,
                                                          const QString &aBTComportName)
{
    TKUL702BTPortListItem *item = Add();
    item->SetBTName(aBTName);
    item->SetBTAssocBdAddr(aBTAssocBdAddr);
    // BLEModulType keeps its default of false; a caller adding a Bluetooth LE device has to set it
    // afterwards.
    item->SetBTComPortName(aBTComportName);
    item->SetSelDel(false);
    return item;
}

TKUL702BTPortListItem *TKUL702BTPortListItems::FindItemByBTName(const QString &aBTName) const
{
    // An empty text is not rejected: it finds the first entry whose name is empty.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->BTName() == aBTName)
            return Items(i);
    return nullptr;
}

TKUL702BTPortListItem *TKUL702BTPortListItems::FindItemByBTAssocBdAddr(const QString &aBTAssocBdAddr) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->BTAssocBdAddr() == aBTAssocBdAddr)
            return Items(i);
    return nullptr;
}

TKUL702BTPortListItem *TKUL702BTPortListItems::FindItemByBTComportName(const QString &aBTComportName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->BTComPortName() == aBTComportName)
            return Items(i);
    return nullptr;
}

void TKUL702BTPortListItems::SetAllItemSelDelState(bool aSelDelState)
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        Items(i)->SetSelDel(aSelDelState);
    EndUpdate();
}

void TKUL702BTPortListItems::DelAllSelDelItem()
{
    BeginUpdate();
    // Runs backwards because a deletion shifts the later entries down; going forwards, the second
    // of two marked neighbours would be skipped.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Items(i)->SelDel())
            Delete(i);
    EndUpdate();
}
