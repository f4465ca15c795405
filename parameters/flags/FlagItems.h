#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"
#include "LinkedBaseItem.h"
#include "ManufacturerUnitTable.h" // TDuplicates
#include "SizeLimitedItems.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class TBaseDevFlagsHolder;

// Calls an own handler (when set) through a copy, so that it may replace itself.
inline void FlagsCallNotify(const TNotifyEvent &Handler, QObject *Sender)
{
    if (Handler) {
        const TNotifyEvent handler = Handler;
        handler(Sender);
    }
}

// Where a named item sits in its holder's bytes: a bit (Width 0) or a field of
// Width bits whose highest bit is Bit. A collection keeps one item per position.
struct TFlagPosition
{
    uint8_t ByteIndex = 0;
    uint8_t Bit = 0;
    uint8_t Width = 0;
    bool operator==(const TFlagPosition &) const = default;
};

// A named bit or field of a device holder of bit bytes. It holds no value: every
// read and write goes through its holder, so the holder's bytes stay the one
// store. Its own Modified and DownloadedOk flags tell what the user changed and
// what was written to the device.
//
// Links get the item as sender: OnChanged after a change outside the item's
// bracket, OnValueChanged at every value change, OnEnabledChanged after an Enabled
// change, OnValidChanged, OnBeginUpdate/OnEndUpdate. They get no OnBeforeDestroy:
// observers stop using an item before it goes. Every setter stores only a
// differing value and then calls Changed.
class TFlagItem : public TLinkedBaseItem
{
    Q_OBJECT
public:
    // Into an item of the same class: the settings and both flags, without events,
    // then Dest's Changed; the holder stays Dest's own. Other classes: the base copy.
    void AssignTo(TPersistent *Dest) override;

    bool UsedOn() const { return FUsedOn; }
    void SetUsedOn(bool Value) { Store(FUsedOn, Value); }
    bool Enabled() const { return FEnabled; }
    // A change is stored, Changed, then each link's OnEnabledChanged.
    void SetEnabled(bool Value);
    uint8_t ByteIndex() const { return FByteIndex; }
    void SetByteIndex(uint8_t Value) { Store(FByteIndex, Value); }
    QString CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &Value) { Store(FCaptionName, Value); }
    // Set by a write through Value, cleared when the value is taken as saved.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { Store(FModified, Value); }
    // The item has been written to the device.
    bool DownloadedOk() const { return FDownloadedOk; }
    void SetDownloadedOk(bool Value) { Store(FDownloadedOk, Value); }

    // The holder the item reads and writes through (given by its collection).
    virtual TBaseDevFlagsHolder *FlagsHolder() const { return FHolder.data(); }
    virtual void SetFlagsHolder(TBaseDevFlagsHolder *Value) { FHolder = Value; }

    // The position key of the item in its collection.
    virtual TFlagPosition Position() const = 0;

protected:
    void InitValues() override;
    // Copies this class's settings into Dest (same class) without events.
    virtual void CopyFieldsTo(TFlagItem *Dest) const;

    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed(false);
    }

    bool FUsedOn = true;
    bool FEnabled = true;
    uint8_t FByteIndex = 0;
    QString FCaptionName;
    bool FModified = false;
    bool FDownloadedOk = false;
    QPointer<TBaseDevFlagsHolder> FHolder;
};

// A named bit of one byte of the holder, shown as TrueStrValue or FalseStrValue.
class TFlagBitItem : public TFlagItem
{
    Q_OBJECT
public:
    uint8_t BitIndex() const { return FBitIndex; }
    void SetBitIndex(uint8_t Value) { Store(FBitIndex, Value); }
    QString TrueStrValue() const { return FTrueValueStr; }
    void SetTrueStrValue(const QString &Value) { Store(FTrueValueStr, Value); }
    QString FalseStrValue() const { return FFalseValueStr; }
    void SetFalseStrValue(const QString &Value) { Store(FFalseValueStr, Value); }
    // ByteIndex * 8 + BitIndex.
    int32_t ByteBitID() const { return FByteIndex * 8 + FBitIndex; }

    // The bit through the holder; false without a holder or when it refuses the byte.
    bool Value() const;
    // An equal value or no holder: nothing. Otherwise, inside the item's bracket:
    // DownloadedOk cleared (no event of its own), the holder's bit write and, when
    // it is accepted, Modified := true and ValueChanged.
    void SetValue(bool Value);
    bool SavedValue() const;
    // An equal value or no holder: nothing. Otherwise the holder's saved bit write
    // inside the item's bracket, Changed on success; Modified and DownloadedOk stay.
    void SetSavedValue(bool Value);
    // TrueStrValue or FalseStrValue; a written text that equals neither exactly
    // (case-sensitive) is ignored.
    QString ValueInStr() const { return Value() ? FTrueValueStr : FFalseValueStr; }
    void SetValueInStr(const QString &Value);
    QString SavedValueInStr() const { return SavedValue() ? FTrueValueStr : FFalseValueStr; }
    void SetSavedValueInStr(const QString &Value);

    TFlagPosition Position() const override { return {FByteIndex, FBitIndex, 0}; }

protected:
    void InitValues() override;
    void CopyFieldsTo(TFlagItem *Dest) const override;

    uint8_t FBitIndex = 0;
    QString FTrueValueStr;
    QString FFalseValueStr;

private:
    // The text as a bit: 1 true, 0 false, -1 neither.
    int TextAsBit(const QString &Value) const;
};

// Item events of a bit or digit collection: (collection, item).
using TFlagItemEvent = std::function<void(QObject *Sender, TFlagItem *Item)>;

// Link of a bit or digit collection: OnChanged, OnBeginUpdate and OnEndUpdate of
// TBaseEventLink plus the item events.
class TFlagItemsEventLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TFlagItemsEventLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TFlagItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TFlagItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TFlagItemEvent &OnAddOrInsertItem() const { return FOnAddOrInsertItem; }
    void SetOnAddOrInsertItem(TFlagItemEvent Value) { FOnAddOrInsertItem = std::move(Value); }
    const TFlagItemEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TFlagItemEvent Value) { FOnDelItem = std::move(Value); }

private:
    TFlagItemEvent FOnItemChanged;
    TFlagItemEvent FOnAddOrInsertItem;
    TFlagItemEvent FOnDelItem;
};

// The collection of the named items of one holder: it knows its holder and gives
// it to its items, keeps the size rules of TSizeLimitedItems, refuses a second
// item at a taken position (Duplicates),
// and reports every change, addition and deletion to its links and then to its
// own events. Refusals answer nil or false and change nothing; only a duplicate
// under dupError raises (EListError). The members add their item class, their
// position-keyed AddNewItem and their holder kind.
class TFlagItems : public TSizeLimitedItems
{
    Q_OBJECT
public:
    ~TFlagItems() override;

    // From a collection of the same class, inside one bracket: all items cleared
    // (the minimum is ignored), maximum, minimum and duplicates mode taken over,
    // one copy per source item (refused copies skipped), then the source's adding
    // lock. Other sources: the collection's assignment.
    void Assign(TPersistent *Source) override;

    TBaseDevFlagsHolder *FlagsHolder() const { return FHolder.data(); }
    // Replaces the collection's holder (the items keep theirs).
    virtual void SetFlagsHolder(TBaseDevFlagsHolder *Value) { FHolder = Value; }
    // Gives the collection's holder to Item; false for nil.
    virtual bool AttachNewItem(TFlagItem *Item);

    // The size change of TSizeLimitedItems (new items get the holder), then one
    // collection change when the count changed.
    void SetItemCountSize(int32_t Value) override;
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

    TFlagItem *GetItem(int32_t Index) const;
    // Nil when adding is locked or the collection is full.
    TFlagItem *Add();
    // A copy of Other at the end; false for nil or when Add refuses.
    bool AddFromOtherItem(TFlagItem *Other);
    // A new item at Index (0..Count), whatever the lock and the maximum; nil for
    // another index.
    TFlagItem *Insert(int32_t Index);

    // With OnlyByteIndex >= 0 only the items of that byte count.
    bool IsAnyItemModified(int32_t OnlyByteIndex = -1) const;
    void SetAllItemModifyState(bool Value, int32_t OnlyByteIndex = -1);
    bool IsAnyItemDownloadedOk(int32_t OnlyByteIndex) const;
    // False for an empty collection.
    bool IsAllItemDownloadedOk() const;
    void SetAllItemDownloadedOkState(bool Value, int32_t OnlyByteIndex = -1);

    // The first item at that position, nil when none.
    TFlagItem *FoundItemByPosition(const TFlagPosition &Position) const;

    void RegisterLink(TFlagItemsEventLink *Link) { FEventLinks.Register(Link); }
    void UnRegisterLink(TFlagItemsEventLink *Link) { FEventLinks.Unregister(Link); }

    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    const TNotifyEvent &OnBeginUpdate() const { return FOnBeginUpdate; }
    void SetOnBeginUpdate(TNotifyEvent Value) { FOnBeginUpdate = std::move(Value); }
    const TNotifyEvent &OnEndUpdate() const { return FOnEndUpdate; }
    void SetOnEndUpdate(TNotifyEvent Value) { FOnEndUpdate = std::move(Value); }
    const TFlagItemEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TFlagItemEvent Value) { FOnItemChanged = std::move(Value); }
    const TFlagItemEvent &OnItemAdd() const { return FOnAddItem; }
    void SetOnItemAdd(TFlagItemEvent Value) { FOnAddItem = std::move(Value); }
    const TFlagItemEvent &OnItemDel() const { return FOnDelItem; }
    void SetOnItemDel(TFlagItemEvent Value) { FOnDelItem = std::move(Value); }

    // Reaches the links' and then the own OnItemChanged for an item, then the
    // collection's change.
    void Update(TMyCollectionItem *Item) override;

protected:
    // Holder: the owner when it is a holder of the member's kind, else nil.
    TFlagItems(QObject *AOwner, TMyCollectionItemClass ItemClass, TBaseDevFlagsHolder *Holder);

    void Notify(TMyCollectionItem *Item, TCollectionNotification Action) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoChanged() override;
    TMyCollectionItem *NewSizedItem() override { return Add(); }

    // The position-keyed addition of AddNewItem (no Index: Add) and InsertNewItem
    // (Insert at Index): a taken position is refused (dupError raises), then the
    // item is made and filled by Fill inside its bracket and marked value-valid.
    TFlagItem *AddNewItemAt(std::optional<int32_t> Index, const TFlagPosition &Position,
                            const std::function<void(TFlagItem *)> &Fill);

private:
    // The links' item event Event, then the own handler Own, with (this, Item).
    void DeliverItemEvent(const TFlagItemEvent &(TFlagItemsEventLink::*Event)() const, const TFlagItemEvent &Own,
                          TFlagItem *Item);

    TEventLinkList<TFlagItemsEventLink> FEventLinks;
    TDuplicates FDuplicates = dupIgnore;
    QPointer<TBaseDevFlagsHolder> FHolder;
    TNotifyEvent FOnChanged;
    TNotifyEvent FOnBeginUpdate;
    TNotifyEvent FOnEndUpdate;
    TFlagItemEvent FOnItemChanged;
    TFlagItemEvent FOnAddItem;
    TFlagItemEvent FOnDelItem;
};

// The collections of named bits (feature bits, error-mask bits): one item per byte
// and bit.
class TFlagBitItems : public TFlagItems
{
    Q_OBJECT
public:
    // The first bit item with ByteIndex * 8 + BitIndex = ByteBitID, nil when none.
    TFlagBitItem *FoundBitByByteBitID(int32_t ByteBitID) const;

protected:
    using TFlagItems::TFlagItems;

    // AddNewItem (no Index) and InsertNewItem of a bit: position, UsedOn, Enabled
    // and caption, then Extra (when set) for the member's own settings.
    TFlagBitItem *AddNewBitAt(std::optional<int32_t> Index, uint8_t ByteIndex, uint8_t BitIndex, bool UsedOn, bool Enabled,
                              const QString &CaptionName, const std::function<void(TFlagBitItem *)> &Extra = {});
};
