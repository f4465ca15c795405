/*
 * Holds the entries of a port list and answers the searches, filters and free-port choices made on
 * it. An entry enters through Add or AddNewItem; flags set on it afterwards decide what the rest
 * finds, hides or deletes. Searches run through FindFirst, so list order decides between several
 * matches and null means no match. The visibility filters and the free-port choices are coupled: a
 * filter writes Visible on the entries, and IsFree then rejects hidden ones. Removal takes two
 * steps: entries are marked Torlendo, and DelAllTorlendoItem later deletes those still marked.
 */
#include "CommPortListItems.h"

#include <QThread>
#include <QtDebug>
#include <exception>
#include <memory>

namespace {

const QString SerialPortCaption = QStringLiteral("serial port");

// Folds only A to Z, so the order does not depend on the locale; accented letters stay distinct by
// case.
char16_t AsciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Orders by UTF-16 code unit after folding and returns -1, 0 or 1. "COM10" against "COM2" differs
// at the fourth character, '1' before '2', which gives -1: digits are not compared as numbers.
int CompareAsciiCaseless(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = AsciiLower(a.at(i).unicode());
        const char16_t y = AsciiLower(b.at(i).unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Here the shorter text is a prefix of the longer one and comes first: "COM1" before "COM10".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// ---------------------------------------------------------------- TCommunicationPortListItem

void TCommunicationPortListItem::AssignTo(TPersistent *Dest)
{
    // A null Dest or one of another type fails the cast and goes to the base class.
    auto *dest = dynamic_cast<TCommunicationPortListItem *>(Dest);
    if (!dest) {
        TMyCollectionItem::AssignTo(Dest);
        return;
    }
    // The fields are listed by hand, so a field added to the entry must be added here too or
    // copies lose it. State marks such as Torlendo and NewAddItem travel along with the
    // descriptive data.
    dest->FCaption = FCaption;
    dest->FComportNev = FComportNev;
    dest->FAliasName = FAliasName;
    dest->FDisabled = FDisabled;
    dest->FUsed = FUsed;
    dest->FOutUsed = FOutUsed;
    dest->FTorlendo = FTorlendo;
    dest->FNewAddItem = FNewAddItem;
    dest->FUsbOstModem = FUsbOstModem;
    dest->FBTOstModem = FBTOstModem;
    dest->FBLEOstModem = FBLEOstModem;
    dest->FOstSpecInterface = FOstSpecInterface;
    dest->FOstSpecInterfaceType = FOstSpecInterfaceType;
    dest->FBLEIdentifier = FBLEIdentifier;
    dest->FBLEPaired = FBLEPaired;
    dest->FBLEName = FBLEName;
    // The sibling is copied as a name, not as a pointer, so the copy's SiblingItem looks it up in
    // the list the copy belongs to.
    dest->FSiblingComportNev = FSiblingComportNev;
    dest->FDisabledDTRChanged = FDisabledDTRChanged;
    dest->FHasMoreModemSettings = FHasMoreModemSettings;
    dest->FEnabledMoreModemSettings = FEnabledMoreModemSettings;
    dest->FBluetoothModem = FBluetoothModem;
    dest->FBLEBluetoothModem = FBLEBluetoothModem;
    dest->FTypeID = FTypeID;
    dest->FSubTypeID = FSubTypeID;
    dest->FGoupID = FGoupID;
    dest->FDescriptionAndCaptionName = FDescriptionAndCaptionName;
    dest->FVisible = FVisible;
    dest->FTestRefreshCompleted = FTestRefreshCompleted;
    dest->FRealComport = FRealComport;
    dest->FShortCaption = FShortCaption;
}

// Looks the sibling up by name on every call, so no pointer can go stale when that entry is
// deleted. Null when no sibling is set, the entry is not in a list of this type, or the named port
// is not listed.
TCommunicationPortListItem *TCommunicationPortListItem::SiblingItem() const
{
    if (FSiblingComportNev.isEmpty())
        return nullptr;
    auto *items = dynamic_cast<TCommunicationPortListItems *>(Collection());
    return items ? items->FoundItemByComportNev(FSiblingComportNev) : nullptr;
}

// The plain BluetoothModem and BLEBluetoothModem flags do not count: a Bluetooth port is
// compatible only once one of these four flags is set as well.
bool TCommunicationPortListItem::IsOstCompatible() const
{
    return FUsbOstModem || FBTOstModem || FBLEOstModem || FOstSpecInterface;
}

// ---------------------------------------------------------------- TCommunicationPortListItems

TCommunicationPortListItems::TCommunicationPortListItems(QObject *AOwner)
    : TMyOwnedCollection(AOwner, TMyCollectionItemClass::Of<TCommunicationPortListItem>())
{
}

void TCommunicationPortListItems::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TCommunicationPortListItems *>(Source);
    if (!source) {
        TMyOwnedCollection::Assign(Source);
        return;
    }
    // Without this test Clear would empty the source before anything was copied.
    if (source == this)
        return;
    // The bracket must be closed on both ways out, hence the catch that ends the update and passes
    // the error on. Entries copied before an error stay in the list.
    BeginUpdate();
    try {
        Clear();
        for (int32_t i = 0; i < source->Count(); ++i)
            Add()->Assign(source->GetItem(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TCommunicationPortListItem *TCommunicationPortListItems::Add()
{
    auto item = std::make_unique<TCommunicationPortListItem>();
    // Made on a build worker: the entry lives where its collection lives.
    if (item->thread() != thread())
        item->moveToThread(thread());
    // Comes after the thread change because Qt refuses to move an object that has a parent. Until
    // release the unique_ptr still frees the entry should Create throw; afterwards the collection
    // owns it.
    item->Create(this);
    // The new entry carries no port name yet, so any earlier sort order no longer holds.
    FIsSorted = false;
    return item.release();
}

// Adds first and then moves the entry to Index, so the sorted flag is cleared here too.
TCommunicationPortListItem *TCommunicationPortListItems::Insert(int32_t Index)
{
    TCommunicationPortListItem *item = Add();
    item->SetIndex(Index);
    return item;
}

// The static cast holds because the constructor names this entry class to the base and Add creates
// exactly that type; FirstItem and LastItem rely on the same.
TCommunicationPortListItem *TCommunicationPortListItems::GetItem(int32_t Index) const
{
    return static_cast<TCommunicationPortListItem *>(TMyOwnedCollection::GetItem(Index));
}

TCommunicationPortListItem *TCommunicationPortListItems::FirstItem() const
{
    return static_cast<TCommunicationPortListItem *>(TMyOwnedCollection::FirstItem());
}

TCommunicationPortListItem *TCommunicationPortListItems::LastItem() const
{
    return static_cast<TCommunicationPortListItem *>(TMyOwnedCollection::LastItem());
}

// Returns the new entry, or null when a name or caption is empty, the port is already listed, or
// an error occurred. The caption joins both texts: "COM3" with "USB Serial" becomes "COM3 [USB
// Serial]".
TCommunicationPortListItem *TCommunicationPortListItems::AddNewItem(const QString &aComportNev,
                                                                    const QString &aCaptionStr,
                                                                    const QString &aShortCaptionStr)
{
    // The duplicate test is case-sensitive, unlike the sort order: "COM3" and "com3" count as two
    // ports here.
    if (aComportNev.isEmpty() || aCaptionStr.isEmpty() || FoundItemByComportNev(aComportNev))
        return nullptr;
    try {
        TCommunicationPortListItem *item = Add();
        item->SetComportNev(aComportNev);
        // aCaptionStr doubles as a type marker: this constant is replaced by the readable caption,
        // as in "COM3 [serial port]", and makes the entry a real port for the visibility filters.
        if (aCaptionStr == PortDeviceName_Serial) {
            item->SetCaption(aComportNev + QStringLiteral(" [") + SerialPortCaption + QLatin1Char(']'));
            item->SetRealComport(true);
        } else {
            item->SetCaption(aComportNev + QStringLiteral(" [") + aCaptionStr + QLatin1Char(']'));
        }
        if (aCaptionStr == PortDeviceName_Bluetooth)
            item->SetBluetoothModem(true);
        item->SetShortCaption(aShortCaptionStr);
        return item;
    } catch (const std::exception &error) {
        qWarning("Port %s not listed: %s", qPrintable(aComportNev), error.what());
        return nullptr;
    }
}

// Walks from index 0 and stops at the first match, so sorting or moving entries can change which
// one is found.
template <class Pred>
TCommunicationPortListItem *TCommunicationPortListItems::FindFirst(Pred aPred) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TCommunicationPortListItem *item = GetItem(i);
        if (aPred(item))
            return item;
    }
    return nullptr;
}

TCommunicationPortListItem *TCommunicationPortListItems::FoundItemByComportNev(const QString &aComportNev) const
{
    return FindFirst([&](const TCommunicationPortListItem *i) { return i->ComportNev() == aComportNev; });
}

TCommunicationPortListItem *TCommunicationPortListItems::FoundItemBySiblingComportNev(const QString &aComportNev) const
{
    // Entries without a sibling hold an empty name, so an empty search would otherwise return the
    // first unpaired entry.
    if (aComportNev.isEmpty())
        return nullptr;
    return FindFirst([&](const TCommunicationPortListItem *i) { return i->SiblingComportNev() == aComportNev; });
}

TCommunicationPortListItem *TCommunicationPortListItems::FoundItemByBLEIdentifier(const QString &aIDValue) const
{
    return FindFirst([&](const TCommunicationPortListItem *i) { return i->BLEIdentifier() == aIDValue; });
}

TCommunicationPortListItem *TCommunicationPortListItems::FoundItemByBLEName(const QString &aBLEName) const
{
    return FindFirst([&](const TCommunicationPortListItem *i) { return i->BLEName() == aBLEName; });
}

// Tests Used only; a port with just OutUsed set is not found.
TCommunicationPortListItem *TCommunicationPortListItems::FoundUsedItemByComportNev(const QString &aComportNev) const
{
    return FindFirst(
        [&](const TCommunicationPortListItem *i) { return i->ComportNev() == aComportNev && i->Used(); });
}

bool TCommunicationPortListItems::DelItemByComportNev(const QString &aComportNev)
{
    TCommunicationPortListItem *item = FoundItemByComportNev(aComportNev);
    return item && Delete(item->Index());
}

void TCommunicationPortListItems::DelAllTorlendoItem()
{
    // Runs backwards because Delete shifts the later entries down. With entries 1 and 2 marked,
    // deleting 1 first would move 2 into its place and a forward loop would step over it.
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->Torlendo())
            Delete(i);
}

void TCommunicationPortListItems::DelAllBLEItem()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->OstBLEModem())
            Delete(i);
}

// Changes only the mark; an entry whose mark is cleared again before DelAllTorlendoItem runs stays
// in the list.
void TCommunicationPortListItems::SetAllItemTorlendoState(bool aValue)
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->SetTorlendo(aValue);
    EndUpdate();
}

void TCommunicationPortListItems::SetAllItemNewAddState(bool aValue)
{
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->SetItemIsNew(aValue);
}

void TCommunicationPortListItems::SetAllItemTestRefreshCompletedState(bool aValue)
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        GetItem(i)->SetTestRefreshCompleted(aValue);
    EndUpdate();
}

void TCommunicationPortListItems::SetAllBLEItemTorlendoState(bool aSetTorlendoValue)
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->OstBLEModem())
            GetItem(i)->SetTorlendo(aSetTorlendoValue);
    EndUpdate();
}

int32_t TCommunicationPortListItems::BLEPairedCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->BLEPaired())
            ++count;
    return count;
}

// Sets Visible on every entry, not just on those of the group: with aGroupID 1000, entries of
// other groups are hidden. -1 stands for all groups.
template <class Pred>
void TCommunicationPortListItems::SetVisibleWhere(int32_t aGroupID, Pred aPred)
{
    BeginUpdate();
    for (int32_t i = 0; i < Count(); ++i) {
        TCommunicationPortListItem *item = GetItem(i);
        const bool groupMatches = aGroupID == -1 || aGroupID == item->GroupID();
        item->SetVisible(groupMatches && aPred(item));
    }
    EndUpdate();
}

// With aValue false the whole list is hidden whatever the group, since entries outside it are
// hidden anyway.
void TCommunicationPortListItems::SetAllItemVisibleState(bool aValue, int32_t aGroupID)
{
    SetVisibleWhere(aGroupID, [aValue](const TCommunicationPortListItem *) { return aValue; });
}

void TCommunicationPortListItems::SetVisibleOnOnlyOstCompatible(int32_t aGroupID)
{
    SetVisibleWhere(aGroupID, [](const TCommunicationPortListItem *i) { return i->IsOstCompatible(); });
}

void TCommunicationPortListItems::SetVisibleOnOnlyCompatible(int32_t aGroupID)
{
    SetVisibleWhere(aGroupID,
                    [](const TCommunicationPortListItem *i) { return i->IsOstCompatible() || i->RealComport(); });
}

// Not the exact opposite of SetVisibleOnOnlyCompatible: real ports pass both filters.
void TCommunicationPortListItems::SetVisibleOnOnlyNotCompatible(int32_t aGroupID)
{
    SetVisibleWhere(aGroupID,
                    [](const TCommunicationPortListItem *i) { return !i->IsOstCompatible() || i->RealComport(); });
}

// Visible is part of the test, so a port hidden by the current filter is not offered by any
// GetFirstUnUsed search. A null entry is not free.
bool TCommunicationPortListItems::IsFree(const TCommunicationPortListItem *aItem)
{
    return aItem && !aItem->Used() && !aItem->OutUsed() && !aItem->Disabled() && aItem->Visible();
}

// Accepts any free entry, modem or not.
TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedModemItem() const
{
    return FindFirst([](const TCommunicationPortListItem *i) { return IsFree(i); });
}

// USB and Bluetooth LE modems share the first pass, in list order; serial Bluetooth modems are
// tried only when it finds none. With a free Bluetooth modem at 0, a used USB modem at 1 and a
// free LE modem at 2, the entry at 2 is returned.
TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedOstrandModemItem() const
{
    if (TCommunicationPortListItem *item = FindFirst([](const TCommunicationPortListItem *i) {
            return IsFree(i) && (i->OstUSBModem() || i->OstBLEModem());
        }))
        return item;
    return GetFirstUnUsedOstrandBTModemItem();
}

TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedOstrandBTModemItem() const
{
    return FindFirst([](const TCommunicationPortListItem *i) { return IsFree(i) && i->OstBTModem(); });
}

TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedOstrandBLEModemItem() const
{
    return FindFirst([](const TCommunicationPortListItem *i) { return IsFree(i) && i->OstBLEModem(); });
}

TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedOstrandSpecInterfaceItem() const
{
    return FindFirst([](const TCommunicationPortListItem *i) { return IsFree(i) && i->OstSpecInterface(); });
}

TCommunicationPortListItem *TCommunicationPortListItems::GetFirstUnUsedModemItemBySubTypeID(int32_t aSubTypeID) const
{
    return FindFirst(
        [aSubTypeID](const TCommunicationPortListItem *i) { return IsFree(i) && i->SubTypeID() == aSubTypeID; });
}

// Names differing only in ASCII case compare as equal, so this order does not settle which of them
// comes first.
int TCommunicationPortListItems::CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2)
{
    return CompareAsciiCaseless(static_cast<TCommunicationPortListItem *>(Item1)->ComportNev(),
                                static_cast<TCommunicationPortListItem *>(Item2)->ComportNev());
}
