#pragma once

#include "MyCollection.h"

#include <QString>
#include <cstdint>

// A Bluetooth serial port (or Bluetooth LE device) of a KUL702 modem found by the
// Bluetooth search.
class TKUL702BTPortListItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TKUL702BTPortListItem() = default;

    // To another entry: the five fields; anything else: the cannot-assign error.
    void AssignTo(TPersistent *Dest) override;

    // The part of the Bluetooth name after the first "KUL702-BT" (the name the user gave
    // the modem); empty when the name lacks it.
    QString BTNameByUser() const;

    QString BTName() const { return FBTName; }
    void SetBTName(const QString &Value) { Set(FBTName, Value); }
    // The device address as upper-case hexadecimal text, or a Bluetooth LE identifier.
    QString BTAssocBdAddr() const { return FBTAssocBdAddr; }
    void SetBTAssocBdAddr(const QString &Value) { Set(FBTAssocBdAddr, Value); }
    QString BTComPortName() const { return FBTComPortName; }
    void SetBTComPortName(const QString &Value) { Set(FBTComPortName, Value); }
    bool SelDel() const { return FSelDel; }
    void SetSelDel(bool Value) { Set(FSelDel, Value); }
    bool BLEModulType() const { return FBLEModulType; }
    void SetBLEModulType(bool Value) { Set(FBLEModulType, Value); }

private:
    template <class T>
    void Set(T &aField, const T &aValue)
    {
        if (aField == aValue)
            return;
        aField = aValue;
        Changed(false);
    }

    QString FBTName;
    QString FBTAssocBdAddr;
    QString FBTComPortName;
    bool FSelDel = false;
    bool FBLEModulType = false;
};

// The Bluetooth serial ports of KUL702 modems. Entries made on a build worker are
// handed to the collection's thread before they join it.
class TKUL702BTPortListItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TKUL702BTPortListItems(QObject *AOwner = nullptr);

    void Assign(TPersistent *Source) override;

    TKUL702BTPortListItem *Add();
    TKUL702BTPortListItem *Insert(int32_t Index);
    TKUL702BTPortListItem *Items(int32_t Index) const;
    TKUL702BTPortListItem *FirstItem() const;
    TKUL702BTPortListItem *LastItem() const;

    // A new entry with the three texts and SelDel clear (duplicates and empty texts are
    // not checked).
    TKUL702BTPortListItem *AddNewItem(const QString &aBTName, const QString &aBTAssocBdAddr,
                                      const QString &aBTComportName);

    // The first entry whose field equals the text exactly, or none.
    TKUL702BTPortListItem *FindItemByBTName(const QString &aBTName) const;
    TKUL702BTPortListItem *FindItemByBTAssocBdAddr(const QString &aBTAssocBdAddr) const;
    TKUL702BTPortListItem *FindItemByBTComportName(const QString &aBTComportName) const;

    void SetAllItemSelDelState(bool aSelDelState);
    void DelAllSelDelItem();
};
