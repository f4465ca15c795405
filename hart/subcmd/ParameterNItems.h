#pragma once

#include "BaseEventLink.h"
#include "BaseTableHolder.h"
#include "EventLinkList.h"
#include "ItemEventsCollection.h"
#include "LinkedBaseItem.h"
#include "SizeLimitedItems.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

// The 16-bit parameters a device of the command-200 layer keeps by number, a named-bit
// view over them, and the holder the data holder storage owns. Byte 0 of a parameter
// is the low byte of Value, byte 1 the high byte; bit b of byte k is bit 8k + b.

// One numbered parameter.
class TParameterNItem : public TBaseTableItem
{
    Q_OBJECT
public:
    // Into another parameter: number and value, its change; then the row copy.
    void AssignTo(TPersistent *Dest) override;
    // In one bracket: the row clearing, Value 0, value-changed.
    void ClearItemValue() override;

    uint8_t ParameterNum() const { return FParamNum; }
    void SetParameterNum(uint8_t Value);
    uint16_t Value() const { return FParamValue; }
    // A differing value, in one bracket: stored, value valid, value-changed.
    void SetValue(uint16_t Value);

    // Byte index above 1: false, nothing changes.
    virtual bool SetByteValue(uint8_t aByteIndex, uint8_t aByteValue);
    virtual bool GetByteValue(uint8_t aByteIndex, uint8_t &aByteValue) const;
    // A byte, or one bit of a byte (bit index above 7: false); value-changed only when
    // the byte or bit really changed.
    bool SetValue(uint8_t aByteIndex, uint8_t aByteValue);
    bool SetValue(uint8_t aByteIndex, uint8_t aBitIndexAtByte, bool aBitValue);
    bool GetValue(uint8_t aByteIndex, uint8_t &aByteValue) const { return GetByteValue(aByteIndex, aByteValue); }
    bool GetValue(uint8_t aByteIndex, uint8_t aBitIndexAtByte, bool &aBitValue) const;

protected:
    void InitValues() override;

private:
    uint8_t FParamNum = 0;
    uint16_t FParamValue = 0;
};

// The table of numbered parameters.
class TParameterNItems : public TBaseTableItems
{
    Q_OBJECT
public:
    explicit TParameterNItems(QObject *AOwner = nullptr);
    ~TParameterNItems() override;

    void Assign(TPersistent *Source) override;
    bool InitNewItem(TBaseTableItem *Item) override;
    int32_t GetItemsRelation(TBaseTableItem *, TBaseTableItem *) override { return TableRelationInOrder; }

    // Whether UpdateItem appends a row for a number the table does not hold.
    bool AddNewItemAtUpdate() const { return FAddNewItemATUpdateNotFound; }
    void SetAddNewItemAtUpdate(bool Value) { FAddNewItemATUpdateNotFound = Value; }

    TParameterNItem *GetItem(int32_t Index) const { return qobject_cast<TParameterNItem *>(TBaseTableItems::GetItem(Index)); }
    TParameterNItem *Items(int32_t Index) const { return GetItem(Index); }
    TParameterNItem *Add() { return qobject_cast<TParameterNItem *>(TBaseTableItems::Add()); }
    TParameterNItem *Insert(int32_t Index) { return qobject_cast<TParameterNItem *>(TBaseTableItems::Insert(Index)); }
    TParameterNItem *FirstItem() const { return GetItem(0); }
    TParameterNItem *LastItem() const { return GetItem(Count() - 1); }
    // The first row, in table order, with that parameter number; null when none.
    TParameterNItem *FoundItemByParameterNum(uint8_t aParameterNum) const;
    TParameterNItem *GetItemByParameterNum(uint8_t aParameterNum) const { return FoundItemByParameterNum(aParameterNum); }

    // A row appended (null when the table refuses it), then in its bracket: number,
    // parameter number, value, value valid. Without aNoIndex: the row count + 1.
    TParameterNItem *AddNewItem(int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue);
    TParameterNItem *AddNewItem(uint8_t aParameterNum, uint16_t aValue);
    TParameterNItem *InsertNewItem(int32_t aIndex, int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue);
    TParameterNItem *InsertNewItem(int32_t aIndex, uint8_t aParameterNum, uint16_t aValue);
    // The row of aParameterNum, or a new one at the end when AddNewItemAtUpdate; false
    // without a row. aNoIndex below -1 keeps the row's number; aIndex is not used.
    bool UpdateItem(int32_t aIndex, int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue);
    bool UpdateItem(int32_t aIndex, uint8_t aParameterNum, uint16_t aValue);

private:
    void FillRow(TParameterNItem *Row, int32_t aNoIndex, uint8_t aParameterNum, uint16_t aValue);

    bool FAddNewItemATUpdateNotFound = true;
};

class TParameterNBitsItems;

// Link of a bit item.
class TParameterNBitsItemEventLink : public TBaseItemEventLink
{
    Q_OBJECT
public:
    explicit TParameterNBitsItemEventLink(QObject *AOwner = nullptr) : TBaseItemEventLink(AOwner) {}
};

// One named bit of a numbered parameter. It keeps no value: it reads and writes the
// bit of the row ParamNum of its table. Its links (TParameterNBitsItemEventLink) also
// get OnBeforeDestroy before it is freed.
class TParameterNBitsItem : public TLinkedBaseItem
{
    Q_OBJECT
public:
    // Into another bit item: every setting but ParamNum, then its change.
    void AssignTo(TPersistent *Dest) override;
    void BeforeDestruction() override;

    bool UsedOn() const { return FUsedOn; }
    void SetUsedOn(bool v) { Store(FUsedOn, v); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    int32_t ParamNum() const { return FParamNum; }
    void SetParamNum(int32_t v) { Store(FParamNum, v); }
    uint8_t ByteIndex() const { return FByteIndex; }
    void SetByteIndex(uint8_t v) { Store(FByteIndex, v); }
    uint8_t BitIndex() const { return FBitIndex; }
    void SetBitIndex(uint8_t v) { Store(FBitIndex, v); }
    QString CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &v) { Store(FCaptionName, v); }
    QString TrueStrValue() const { return FTrueValueStr; }
    void SetTrueStrValue(const QString &v) { Store(FTrueValueStr, v); }
    QString FalseStrValue() const { return FFalseValueStr; }
    void SetFalseStrValue(const QString &v) { Store(FFalseValueStr, v); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { Store(FChecked, v); }
    bool Modified() const { return FModified; }
    void SetModified(bool v) { Store(FModified, v); }
    bool DownloadedOk() const { return FDownloadedOk; }
    void SetDownloadedOk(bool v) { Store(FDownloadedOk, v); }

    // The bit; false without a table, a row of ParamNum or a valid position.
    bool Value() const;
    void SetValue(bool v);
    QString ValueInStr() const { return Value() ? FTrueValueStr : FFalseValueStr; }
    // TrueStrValue sets true, else FalseStrValue false; any other text does nothing.
    void SetValueInStr(const QString &v);
    // OneParamBitWidth of the owning collection (0 outside one) * ParamNum + ByteIndex * 8 + BitIndex.
    int32_t ByteBitID() const;

    // The table this item reads; cleared when that table goes.
    TParameterNItems *ParameterNItemsObj() const { return FTable.data(); }
    void SetParameterNItemsObj(TParameterNItems *v) { FTable = v; }

protected:
    void InitValues() override;

private:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed(false);
    }
    TParameterNItem *Row() const;

    bool FUsedOn = true;
    bool FEnabled = true;
    int32_t FParamNum = -1;
    uint8_t FByteIndex = 0;
    uint8_t FBitIndex = 0;
    QString FCaptionName;
    QString FTrueValueStr = QStringLiteral("true");
    QString FFalseValueStr = QStringLiteral("false");
    bool FChecked = false;
    bool FModified = false;
    bool FDownloadedOk = false;
    QPointer<TParameterNItems> FTable; // not owned
};

using TParameterNBitsItemsItemChangedEvent = std::function<void(QObject *Sender, TParameterNBitsItem *Item)>;
using TParamteterNBitsItemsItemDelEvent = std::function<void(QObject *Sender, TParameterNBitsItem *DeleteItem)>;

// Link of a bit collection: its change and update events and the item events.
class TParameterNBitsItemsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TParameterNBitsItemsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TParameterNBitsItemsItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TParameterNBitsItemsItemChangedEvent v) { FOnItemChanged = std::move(v); }
    const TParameterNBitsItemsItemChangedEvent &OnAddOrInsertItem() const { return FOnAddOrInsertItem; }
    void SetOnAddOrInsertItem(TParameterNBitsItemsItemChangedEvent v) { FOnAddOrInsertItem = std::move(v); }
    const TParamteterNBitsItemsItemDelEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TParamteterNBitsItemsItemDelEvent v) { FOnDelItem = std::move(v); }

private:
    TParameterNBitsItemsItemChangedEvent FOnItemChanged;
    TParameterNBitsItemsItemChangedEvent FOnAddOrInsertItem;
    TParamteterNBitsItemsItemDelEvent FOnDelItem;
};

// The named bits over one numbered table. The collection keeps its own table (its
// owner when that is a numbered table, or one set through ParameterNItemsObj); every
// item it adds or prepares takes that table. The reference clears when the table goes.
class TParameterNBitsItems : public TItemEventsCollection<TParameterNBitsItem, TParameterNBitsItemsEventLink>
{
    Q_OBJECT
public:
    explicit TParameterNBitsItems(QObject *AOwner = nullptr);
    ~TParameterNBitsItems() override;

    // From another bit collection, in one bracket: items cleared, size rules, adding
    // lock, duplicates mode and bit width taken, every item copied.
    void Assign(TPersistent *Source) override;
    // Null when adding is not enabled; the new item takes the collection's table.
    TParameterNBitsItem *Add();
    bool AddFromOtherItem(TParameterNBitsItem *aOtherItem);
    TParameterNBitsItem *Insert(int32_t aIndex);
    TParameterNBitsItem *GetItem(int32_t aIndex) const { return qobject_cast<TParameterNBitsItem *>(TMyCollection::GetItem(aIndex)); }
    TParameterNBitsItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    TParameterNBitsItem *FirstItem() const { return GetItem(0); }
    TParameterNBitsItem *LastItem() const { return GetItem(Count() - 1); }
    void SetItemCountSize(int32_t Value) override;

    // A bit at a taken (parameter, byte, bit) is refused unless dupAccept (dupError
    // raises EListError); else a new item filled in its bracket.
    TParameterNBitsItem *AddNewItem(int32_t aParamNum, uint8_t aByteIndex, uint8_t aBitIndex, bool aUsedOn,
                                    bool aEnabled, const QString &aCaptionName);
    TParameterNBitsItem *InsertNewItem(int32_t aIndex, int32_t aParamNum, uint8_t aByteIndex, uint8_t aBitIndex,
                                       bool aUsedOn, bool aEnabled, const QString &aCaptionName);
    TParameterNBitsItem *FoundItemByByteAndBitIndex(int32_t aParamNum, uint8_t aByteIndex, uint8_t aBitIndex) const;
    TParameterNBitsItem *FoundItemByByteBitID(int32_t aByteBitID) const;

    bool IsAnyItemModified() const;
    // False for an empty collection.
    bool IsAllItemDownloadedOk() const;
    void SetAllItemModifyState(bool aValue);
    void SetAllItemDownloadedOkState(bool aValue);
    void SetAllItemCheckedState(bool aValue);

    // Gives the collection's table to Item in its bracket; false for null.
    virtual bool InitNewItem(TParameterNBitsItem *Item);

    uint8_t OneParamBitWidth() const { return FOneParamBitWidth; }
    void SetOneParamBitWidth(uint8_t Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    TParameterNItems *ParameterNItemsObj() const { return FTable.data(); }
    void SetParameterNItemsObj(TParameterNItems *Value) { FTable = Value; }

protected:
    TMyCollectionItem *NewSizedItem() override;

private:
    TParameterNBitsItem *NewItemAt(int32_t aIndex, int32_t aParamNum, uint8_t aByteIndex, uint8_t aBitIndex,
                                   bool aUsedOn, bool aEnabled, const QString &aCaptionName);
    uint8_t FOneParamBitWidth = 16;
    TDuplicates FDuplicates = dupIgnore;
    QPointer<TParameterNItems> FTable; // not owned
};

// The numbered parameters of a device: one table and its bit collection, both owned.
// Enabled and the table links act on the table.
class TParameterNHolderToSubCommandEngine : public TBaseTableHolder
{
    Q_OBJECT
public:
    explicit TParameterNHolderToSubCommandEngine(QObject *AOwner = nullptr);
    ~TParameterNHolderToSubCommandEngine() override;
    void AfterConstruction() override;
    // From a holder of this class: its table and bit collection; then the enabled state.
    void Assign(TPersistent *Source) override;

    TParameterNItems *ParameterNTable() const { return FParamterNTable; }
    void SetParameterNTable(TParameterNItems *Value);
    TParameterNBitsItems *ParameterNTableBits() const { return FParameterNTableBitsItemsObj; }
    void SetParameterNTableBits(TParameterNBitsItems *Value);

    bool GetEnabled() const override;
    void SetEnabled(bool Value) override;
    void RegisterLink(TBaseTableEventLinks *Link) override;
    void UnRegisterLink(TBaseTableEventLinks *Link) override;

private:
    TParameterNItems *FParamterNTable = nullptr;                    // owned (child)
    TParameterNBitsItems *FParameterNTableBitsItemsObj = nullptr;   // owned (child of the table)
};
