/*
 * Implements the entries of the device list and the list itself as a typed layer over the general
 * collection. New entries are made by the collection, filled through one common routine whether
 * added or inserted, and then found again by a linear search over their text fields. Serial number
 * and description are cut when set, so searches compare against the shortened form.
 */
#include "FTDINodeItems.h"

// Writes the fields directly instead of through the setters, so resetting an entry makes no
// Changed call from here.
void TFTDI_DeviceNodeItem::InitValues()
{
    TBaseItem::InitValues();
    FFlags = 0;
    FDeviceType = ftdiDeviceUnknown;
    FID = 0;
    FLocID = 0;
    FPID = 0;
    FVID = 0;
    FSerialNumber.clear();
    FDescription.clear();
    FftDeviceHandle = 0;
    FComportName.clear();
}

void TFTDI_DeviceNodeItem::AssignTo(TPersistent *Dest)
{
    auto *dest = dynamic_cast<TFTDI_DeviceNodeItem *>(Dest);
    if (!dest) {
        TBaseItem::AssignTo(Dest);
        return;
    }
    // The texts were already cut when this entry received them, so they are copied straight
    // across, without the Changed calls of the setters. The base's copy is not run for a node.
    dest->FFlags = FFlags;
    dest->FDeviceType = FDeviceType;
    dest->FID = FID;
    dest->FLocID = FLocID;
    dest->FPID = FPID;
    dest->FVID = FVID;
    dest->FSerialNumber = FSerialNumber;
    dest->FDescription = FDescription;
    dest->FftDeviceHandle = FftDeviceHandle;
    dest->FComportName = FComportName;
}

void TFTDI_DeviceNodeItem::SetSerialNumber(const QString &Value)
{
    // A 20-character serial number is kept as its first 16, so FoundItemBySerialNumber does not
    // find it by the full text.
    FSerialNumber = Value.left(SerialNumberLength);
    Changed(false);
}

void TFTDI_DeviceNodeItem::SetDescription(const QString &Value)
{
    FDescription = Value.left(DescriptionLength);
    Changed(false);
}

void TFTDI_DeviceNodeItem::ClearSerialNumDescComportName()
{
    // Flags, ID, location, VID, PID and handle keep their values.
    FDeviceType = ftdiDeviceUnknown;
    FSerialNumber.clear();
    FDescription.clear();
    FComportName.clear();
}

// ----------------------------------------------------------------------------

TFTDI_DeviceNodeItems::TFTDI_DeviceNodeItems(QObject *AOwner)
    : TBaseItems(AOwner, TMyCollectionItemClass::Of<TFTDI_DeviceNodeItem>())
{
}

void TFTDI_DeviceNodeItems::SetCount(int32_t Value)
{
    while (Count() < Value)
        Add();
    // With three entries, a Value of 1 deletes index 2, then index 1. The lower bound of 0 matters
    // for a negative Value: an empty list would otherwise still count as too long and the loop
    // would not end.
    while (Count() > qMax(Value, 0))
        Delete(Count() - 1);
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::Items(int32_t Index) const
{
    // The unchecked cast relies on the constructor, which names TFTDI_DeviceNodeItem as the item
    // class of the collection.
    return static_cast<TFTDI_DeviceNodeItem *>(GetItem(Index));
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::FirstItem() const
{
    return static_cast<TFTDI_DeviceNodeItem *>(TBaseItems::FirstItem());
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::LastItem() const
{
    return static_cast<TFTDI_DeviceNodeItem *>(TBaseItems::LastItem());
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::AddNewItem()
{
    return static_cast<TFTDI_DeviceNodeItem *>(Add());
}

void TFTDI_DeviceNodeItems::SetAll(TFTDI_DeviceNodeItem *aItem, uint32_t aFlags, uint32_t aDevType,
                                   const QString &aComportName, uint32_t aDeviceHandle, const QString &aDescription,
                                   const QString &aSerialNumber, uint16_t aVID, uint16_t aPID, uint32_t aLocID,
                                   uint32_t aID)
{
    // The setters for description and serial number each call Changed; the bracket puts both calls
    // inside one update of the item.
    aItem->BeginUpdate();
    aItem->SetFlags(aFlags);
    aItem->SetDeviceType(FTDIChipTypeFromCode(aDevType));
    aItem->SetComportName(aComportName);
    aItem->SetDeviceHandle(aDeviceHandle);
    aItem->SetDescription(aDescription);
    aItem->SetSerialNumber(aSerialNumber);
    aItem->SetVID(aVID);
    aItem->SetPID(aPID);
    aItem->SetLocID(aLocID);
    aItem->SetID(aID);
    aItem->EndUpdate();
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::AddNewItem(uint32_t aFlags, uint32_t aDevType, const QString &aComportName,
                                                        uint32_t aDeviceHandle, const QString &aDescription,
                                                        const QString &aSerialNumber, uint16_t aVID, uint16_t aPID,
                                                        uint32_t aLocID, uint32_t aID)
{
    TFTDI_DeviceNodeItem *item = AddNewItem();
    SetAll(item, aFlags, aDevType, aComportName, aDeviceHandle, aDescription, aSerialNumber, aVID, aPID, aLocID, aID);
    return item;
}

// aDevType comes last here but second in AddNewItem. It shares its type with aLocID and aID before
// it, so the compiler does not notice swapped arguments.
TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::InsertNewItem(int32_t aIndex, uint32_t aFlags, const QString &aComportName,
                                                           uint32_t aDeviceHandle, const QString &aDescription,
                                                           const QString &aSerialNumber, uint16_t aVID, uint16_t aPID,
                                                           uint32_t aLocID, uint32_t aID, uint32_t aDevType)
{
    auto *item = static_cast<TFTDI_DeviceNodeItem *>(Insert(aIndex));
    SetAll(item, aFlags, aDevType, aComportName, aDeviceHandle, aDescription, aSerialNumber, aVID, aPID, aLocID, aID);
    return item;
}

bool TFTDI_DeviceNodeItems::AddFromOtherItem(TMyCollectionItem *aOtherItem)
{
    auto *other = dynamic_cast<TFTDI_DeviceNodeItem *>(aOtherItem);
    // The cast also gives null for a null aOtherItem, so both cases leave before an entry is
    // added.
    if (!other)
        return false;
    AddNewItem()->Assign(other);
    return true;
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::FoundItemBySerialNumber(const QString &aSerialNumber) const
{
    // With duplicates the lowest index wins. An empty text matches the first entry that has no
    // serial number, so a caller with nothing to look for has to check beforehand.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->SerialNumber() == aSerialNumber)
            return Items(i);
    return nullptr;
}

TFTDI_DeviceNodeItem *TFTDI_DeviceNodeItems::FoundItemByComportName(const QString &aComportName) const
{
    // The comparison is exact and case-sensitive, on the bare name such as "ttyUSB0"; an empty
    // name finds the first device without a tty.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->ComportName() == aComportName)
            return Items(i);
    return nullptr;
}
