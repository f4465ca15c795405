#pragma once

#include "MyCollection.h"

#include <QString>
#include <cstdint>

// Groups the windows filter the port list by.
constexpr int32_t CommPortGroup_SerialPort = 1000;    // serial ports, FTDI modems, Bluetooth serial ports
constexpr int32_t CommPortGroup_BLEDevice = 2000;     // Bluetooth LE devices
constexpr int32_t CommPortGroup_SpecInterface = 6000; // the maker's special interface adapters

// Device names the port enumeration gives (the kernel's tty driver names): the
// computer's own UARTs, and Bluetooth serial ports.
inline const QString PortDeviceName_Serial = QStringLiteral("serial");
inline const QString PortDeviceName_Bluetooth = QStringLiteral("rfcomm");

class TCommunicationPortListItems;

// One entry of the port list: a serial port, the modem recognised behind it, a special
// interface adapter or a Bluetooth LE device. Plain data: the list writes it, the windows
// read it. Every setter stores only a differing value and then calls Changed(false).
class TCommunicationPortListItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TCommunicationPortListItem() = default;

    // To another entry: every field, directly; anything else: the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    // The entry of the same collection named by SiblingComportNev; none when that is
    // empty or this entry is not in a port list.
    TCommunicationPortListItem *SiblingItem() const;
    // A USB, Bluetooth serial or Bluetooth LE modem, or a special interface adapter, of the maker.
    bool IsOstCompatible() const;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value) { Set(FCaption, Value); }
    QString ComportNev() const { return FComportNev; }
    void SetComportNev(const QString &Value) { Set(FComportNev, Value); }
    QString AliasName() const { return FAliasName; }
    void SetAliasName(const QString &Value) { Set(FAliasName, Value); }
    bool Disabled() const { return FDisabled; }
    void SetDisabled(bool Value) { Set(FDisabled, Value); }
    bool Used() const { return FUsed; }
    void SetUsed(bool Value) { Set(FUsed, Value); }
    bool OutUsed() const { return FOutUsed; }
    void SetOutUsed(bool Value) { Set(FOutUsed, Value); }
    bool Torlendo() const { return FTorlendo; }
    void SetTorlendo(bool Value) { Set(FTorlendo, Value); }
    bool ItemIsNew() const { return FNewAddItem; }
    void SetItemIsNew(bool Value) { Set(FNewAddItem, Value); }
    bool OstUSBModem() const { return FUsbOstModem; }
    void SetOstUSBModem(bool Value) { Set(FUsbOstModem, Value); }
    bool OstBTModem() const { return FBTOstModem; }
    void SetOstBTModem(bool Value) { Set(FBTOstModem, Value); }
    bool OstBLEModem() const { return FBLEOstModem; }
    void SetOstBLEModem(bool Value) { Set(FBLEOstModem, Value); }
    bool OstSpecInterface() const { return FOstSpecInterface; }
    void SetOstSpecInterface(bool Value) { Set(FOstSpecInterface, Value); }
    int32_t OstSpecInterfaceType() const { return FOstSpecInterfaceType; }
    void SetOstSpecInterfaceType(int32_t Value) { Set(FOstSpecInterfaceType, Value); }
    QString BLEIdentifier() const { return FBLEIdentifier; }
    void SetBLEIdentifier(const QString &Value) { Set(FBLEIdentifier, Value); }
    bool BLEPaired() const { return FBLEPaired; }
    void SetBLEPaired(bool Value) { Set(FBLEPaired, Value); }
    QString BLEName() const { return FBLEName; }
    void SetBLEName(const QString &Value) { Set(FBLEName, Value); }
    QString SiblingComportNev() const { return FSiblingComportNev; }
    void SetSiblingComportNev(const QString &Value) { Set(FSiblingComportNev, Value); }
    bool DisabledModemDTRChanged() const { return FDisabledDTRChanged; }
    void SetDisabledModemDTRChanged(bool Value) { Set(FDisabledDTRChanged, Value); }
    bool HasMoreModemSettings() const { return FHasMoreModemSettings; }
    void SetHasMoreModemSettings(bool Value) { Set(FHasMoreModemSettings, Value); }
    bool EnabledMoreModemSettings() const { return FEnabledMoreModemSettings; }
    void SetEnabledMoreModemSettings(bool Value) { Set(FEnabledMoreModemSettings, Value); }
    bool BluetoothModem() const { return FBluetoothModem; }
    void SetBluetoothModem(bool Value) { Set(FBluetoothModem, Value); }
    bool BLEBluetoothModem() const { return FBLEBluetoothModem; }
    void SetBLEBluetoothModem(bool Value) { Set(FBLEBluetoothModem, Value); }
    int32_t TypeID() const { return FTypeID; }
    void SetTypeID(int32_t Value) { Set(FTypeID, Value); }
    int32_t SubTypeID() const { return FSubTypeID; }
    void SetSubTypeID(int32_t Value) { Set(FSubTypeID, Value); }
    int32_t GroupID() const { return FGoupID; }
    void SetGroupID(int32_t Value) { Set(FGoupID, Value); }
    QString DescriptionAndCaptionName() const { return FDescriptionAndCaptionName; }
    void SetDescriptionAndCaptionName(const QString &Value) { Set(FDescriptionAndCaptionName, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Set(FVisible, Value); }
    bool TestRefreshCompleted() const { return FTestRefreshCompleted; }
    void SetTestRefreshCompleted(bool Value) { Set(FTestRefreshCompleted, Value); }
    bool RealComport() const { return FRealComport; }
    void SetRealComport(bool Value) { Set(FRealComport, Value); }
    QString ShortCaption() const { return FShortCaption; }
    void SetShortCaption(const QString &Value) { Set(FShortCaption, Value); }

private:
    template <class T>
    void Set(T &aField, const T &aValue)
    {
        if (aField == aValue)
            return;
        aField = aValue;
        Changed(false);
    }

    QString FCaption;
    QString FComportNev;
    QString FAliasName;
    bool FDisabled = false;
    bool FUsed = false;
    bool FOutUsed = false;
    bool FTorlendo = false;
    bool FNewAddItem = true;
    bool FUsbOstModem = false;
    bool FBTOstModem = false;
    bool FBLEOstModem = false;
    bool FOstSpecInterface = false;
    int32_t FOstSpecInterfaceType = -1;
    QString FBLEIdentifier;
    bool FBLEPaired = false;
    QString FBLEName;
    QString FSiblingComportNev;
    bool FDisabledDTRChanged = false;
    bool FHasMoreModemSettings = false;
    bool FEnabledMoreModemSettings = false;
    bool FBluetoothModem = false;
    bool FBLEBluetoothModem = false;
    int32_t FTypeID = -1;
    int32_t FSubTypeID = -1;
    int32_t FGoupID = 0;
    QString FDescriptionAndCaptionName;
    bool FVisible = true;
    bool FTestRefreshCompleted = false;
    bool FRealComport = false;
    QString FShortCaption;
};

// The port list's entries, sorted by port name (letter case of ASCII letters ignored).
//
// The list may be built on a worker thread: new entries are handed to the collection's
// thread before they join it, so the collection owns them there.
class TCommunicationPortListItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TCommunicationPortListItems(QObject *AOwner = nullptr);

    // From another port list: inside one update, a copy of every entry; anything else as
    // the collection assigns.
    void Assign(TPersistent *Source) override;

    TCommunicationPortListItem *Add();
    TCommunicationPortListItem *Insert(int32_t Index);
    TCommunicationPortListItem *GetItem(int32_t Index) const;
    void SetItem(int32_t Index, TCommunicationPortListItem *Value) { TMyOwnedCollection::SetItem(Index, Value); }
    TCommunicationPortListItem *Items(int32_t Index) const { return GetItem(Index); }
    TCommunicationPortListItem *FirstItem() const;
    TCommunicationPortListItem *LastItem() const;

    // A new entry for a port; none when the port name or device name is empty, the port
    // is listed already, or the entry could not be made. The device name decides the
    // caption: the computer's own UARTs read "<port> [serial port]" and are real ports,
    // every other port "<port> [<device name>]"; a Bluetooth serial port is marked so.
    TCommunicationPortListItem *AddNewItem(const QString &aComportNev, const QString &aCaptionStr,
                                           const QString &aShortCaptionStr);

    // The first entry whose field equals the text exactly (letter case counts), or none.
    TCommunicationPortListItem *FoundItemByComportNev(const QString &aComportNev) const;
    // None for an empty text.
    TCommunicationPortListItem *FoundItemBySiblingComportNev(const QString &aComportNev) const;
    TCommunicationPortListItem *FoundItemByBLEIdentifier(const QString &aIDValue) const;
    TCommunicationPortListItem *FoundItemByBLEName(const QString &aBLEName) const;
    // The first entry of that port that is also Used.
    TCommunicationPortListItem *FoundUsedItemByComportNev(const QString &aComportNev) const;

    // Deletes the first entry of that port; answers whether there was one.
    bool DelItemByComportNev(const QString &aComportNev);
    void DelAllTorlendoItem();
    void DelAllBLEItem();

    void SetAllItemTorlendoState(bool aValue);
    void SetAllItemNewAddState(bool aValue);
    void SetAllItemTestRefreshCompletedState(bool aValue);
    // Only the Bluetooth LE modems of the maker.
    void SetAllBLEItemTorlendoState(bool aSetTorlendoValue);
    int32_t BLEPairedCount() const;

    // Visibility filters: an entry becomes visible when the filter's condition holds and
    // its group matches (aGroupID -1: any group); every other entry becomes invisible.
    void SetAllItemVisibleState(bool aValue, int32_t aGroupID);
    void SetVisibleOnAll(int32_t aGroupID) { SetAllItemVisibleState(true, aGroupID); }
    void SetVisibleOnOnlyOstCompatible(int32_t aGroupID);
    // The maker's devices and the computer's own ports.
    void SetVisibleOnOnlyCompatible(int32_t aGroupID);
    // Everything but the maker's devices, and the computer's own ports.
    void SetVisibleOnOnlyNotCompatible(int32_t aGroupID);

    // Free entries (not Used, OutUsed or Disabled, and Visible), in list order.
    TCommunicationPortListItem *GetFirstUnUsedModemItem() const;
    // A USB or Bluetooth LE modem of the maker first, else a Bluetooth serial one.
    TCommunicationPortListItem *GetFirstUnUsedOstrandModemItem() const;
    TCommunicationPortListItem *GetFirstUnUsedOstrandBTModemItem() const;
    TCommunicationPortListItem *GetFirstUnUsedOstrandBLEModemItem() const;
    TCommunicationPortListItem *GetFirstUnUsedOstrandSpecInterfaceItem() const;
    TCommunicationPortListItem *GetFirstUnUsedModemItemBySubTypeID(int32_t aSubTypeID) const;

    static bool IsFree(const TCommunicationPortListItem *aItem);

protected:
    // The port names as text, letter case of ASCII letters ignored: "COM10" before "COM2".
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;

private:
    template <class Pred>
    TCommunicationPortListItem *FindFirst(Pred aPred) const;
    template <class Pred>
    void SetVisibleWhere(int32_t aGroupID, Pred aPred);
};
