#pragma once

#include "BaseItem.h"
#include "FTDITypes.h"

// One FTDI device found by the listing.
class TFTDI_DeviceNodeItem : public TBaseItem
{
    Q_OBJECT
public:
    static constexpr int32_t SerialNumberLength = 16;
    static constexpr int32_t DescriptionLength = 64;

    TFTDI_DeviceNodeItem() = default;

    // To another node: all ten fields; anything else: the base's copy.
    void AssignTo(TPersistent *Dest) override;

    uint32_t Flags() const { return FFlags; }
    void SetFlags(uint32_t Value) { FFlags = Value; }
    ftdiDeviceChipType DeviceType() const { return FDeviceType; }
    void SetDeviceType(ftdiDeviceChipType Value) { FDeviceType = Value; }
    uint32_t ID() const { return FID; }
    void SetID(uint32_t Value) { FID = Value; }
    uint32_t LocID() const { return FLocID; }
    void SetLocID(uint32_t Value) { FLocID = Value; }
    uint16_t PID() const { return FPID; }
    void SetPID(uint16_t Value) { FPID = Value; }
    uint16_t VID() const { return FVID; }
    void SetVID(uint16_t Value) { FVID = Value; }
    QString SerialNumber() const { return FSerialNumber; }
    // Keeps the first 16 characters.
    void SetSerialNumber(const QString &Value);
    QString Description() const { return FDescription; }
    // Keeps the first 64 characters.
    void SetDescription(const QString &Value);
    uint32_t DeviceHandle() const { return FftDeviceHandle; }
    void SetDeviceHandle(uint32_t Value) { FftDeviceHandle = Value; }
    // The tty of the device ("ttyUSB0"); empty when it has none.
    QString ComportName() const { return FComportName; }
    void SetComportName(const QString &Value) { FComportName = Value; }

    // Type unknown, serial number, description and port name empty.
    void ClearSerialNumDescComportName();

protected:
    void InitValues() override;

private:
    uint32_t FFlags = 0;
    ftdiDeviceChipType FDeviceType = ftdiDeviceUnknown;
    uint32_t FID = 0;
    uint32_t FLocID = 0;
    uint16_t FPID = 0;
    uint16_t FVID = 0;
    QString FSerialNumber;
    QString FDescription;
    uint32_t FftDeviceHandle = 0;
    QString FComportName;
};

class TFTDI_DeviceNodeItems : public TBaseItems
{
    Q_OBJECT
public:
    explicit TFTDI_DeviceNodeItems(QObject *AOwner = nullptr);

    int32_t Count() const { return TBaseItems::Count(); }
    // A larger count adds new entries at the end, a smaller one deletes from the end.
    void SetCount(int32_t Value);

    TFTDI_DeviceNodeItem *Items(int32_t Index) const;
    TFTDI_DeviceNodeItem *FirstItem() const;
    TFTDI_DeviceNodeItem *LastItem() const;
    bool DelItem(int32_t aIndex) { return Delete(aIndex); }

    TFTDI_DeviceNodeItem *AddNewItem();
    // Every field set inside one item update; aDevType is a vendor type code.
    TFTDI_DeviceNodeItem *AddNewItem(uint32_t aFlags, uint32_t aDevType, const QString &aComportName,
                                     uint32_t aDeviceHandle, const QString &aDescription, const QString &aSerialNumber,
                                     uint16_t aVID, uint16_t aPID, uint32_t aLocID, uint32_t aID);
    TFTDI_DeviceNodeItem *InsertNewItem(int32_t aIndex, uint32_t aFlags, const QString &aComportName,
                                        uint32_t aDeviceHandle, const QString &aDescription,
                                        const QString &aSerialNumber, uint16_t aVID, uint16_t aPID, uint32_t aLocID,
                                        uint32_t aID, uint32_t aDevType);
    // A copy of a node at the end; false when aOtherItem is missing or not a node.
    bool AddFromOtherItem(TMyCollectionItem *aOtherItem);

    // The first entry whose field equals the text exactly, or none.
    TFTDI_DeviceNodeItem *FoundItemBySerialNumber(const QString &aSerialNumber) const;
    TFTDI_DeviceNodeItem *FoundItemByComportName(const QString &aComportName) const;

private:
    static void SetAll(TFTDI_DeviceNodeItem *aItem, uint32_t aFlags, uint32_t aDevType, const QString &aComportName,
                       uint32_t aDeviceHandle, const QString &aDescription, const QString &aSerialNumber,
                       uint16_t aVID, uint16_t aPID, uint32_t aLocID, uint32_t aID);
};
