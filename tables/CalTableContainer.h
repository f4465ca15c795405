#pragma once

#include "BaseEventLink.h"
#include "EventLinkList.h"
#include "Persistent.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCalTableOneItem;

using TCalTableDataItemChangedEvent = std::function<void(QObject *Sender, int32_t ChangedItemIndexID)>;
using TCalTableItemChangedEvent =
    std::function<void(QObject *Sender, int32_t ChangedItemIndexID, TCalTableOneItem *Item)>;
using TCalTableItemDelEvent = std::function<void(QObject *Sender, int32_t ItemIndexID)>;

// Point states of the first-generation calibration table.
inline constexpr int32_t CalItemStateNew = 0;
inline constexpr int32_t CalItemStateFirstValue = 1;
inline constexpr int32_t CalItemStateChanged = 2;
inline constexpr int32_t CalItemStateDownloaded = 3;

// One point of the first-generation calibration table: a source (what the device
// measured), a target (the reference) and an extra value as single-precision
// numbers with unit texts, the point's state, its downloaded and learned marks,
// a status text and the valid and selected marks. Every change notifies the
// holder's hook; OnChanged only outside the point's own bracket.
class TCalTableOneItem : public TPersistent
{
    Q_OBJECT
public:
    explicit TCalTableOneItem(QObject *AOwner = nullptr);

    // Into another point: everything but its creation position and events.
    void AssignTo(TPersistent *Dest) override;

    void BeginUpdate();
    void EndUpdate();
    bool UpdateModeOn() const { return FUpdateModeOn; }

    int32_t MyIndex() const { return FMyItemIndexID; }
    // Stores and notifies, also when unchanged.
    void SetMyIndex(int32_t Value);
    int32_t ItemState() const { return FItemState; }
    int32_t ItemNumber() const { return FItemNumber; }
    void SetItemNumber(int32_t Value);
    bool ItemLearnd() const { return FLearndItem; }
    void SetItemLearnd(bool Value);

    float SourceValue() const { return FSourceValue; }
    // A differing value (NaN always differs): state step, valid, notify.
    void SetSourceValue(float Value);
    float TargetValue() const { return FTargetValue; }
    void SetTargetValue(float Value);
    float ExtraValue() const { return FExtraValue; }
    // As the source, without touching the valid mark.
    void SetExtraValue(float Value);
    QString SourceUnitStr() const { return FSourceUnitStr; }
    void SetSourceUnitStr(const QString &Value);
    QString TargetUnitStr() const { return FTargetUnitStr; }
    void SetTargetUnitStr(const QString &Value);
    QString ExtraUnitStr() const { return FExtraUnitStr; }
    void SetExtraUnitStr(const QString &Value);
    uint8_t SourceUnitCode() const { return FSourceUnitCode; }
    uint8_t TargetUnitCode() const { return FTargetUnitCode; }
    uint8_t ExtraUnitCode() const { return FExtraUnitCode; }
    QString Status() const { return FStatus; }
    void SetStatus(const QString &Value);
    bool ValueOkValid() const { return FValueOkValid; }
    // A change also steps the state.
    void SetValueOkValid(bool Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);

    // The device confirmed the point: state 3, valid, downloaded.
    void SetItemOkDownloaded();
    bool GetItemOkDownloaded() const { return FItemState == CalItemStateDownloaded && FValueOkValid; }
    bool IsItemDownloadedItem() const { return FDownloadedItem; }
    // The three values 0, not valid, state 0.
    void ClearValues();

    const TCalTableDataItemChangedEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TCalTableDataItemChangedEvent Value) { FOnChanged = std::move(Value); }

private:
    friend class TCalTableHolder;

    // 0 becomes 1; 1 or 3 with the point valid becomes 2.
    void StepState();
    void Notify();
    void SetValue(float &aField, float aValue, bool aMakesValid);
    void SetText(QString &aField, const QString &aValue);

    int32_t FUpdateCount = 0;
    bool FUpdateModeOn = false;
    // The holder's hook.
    TCalTableDataItemChangedEvent FOnCalDataChanged;
    TCalTableDataItemChangedEvent FOnChanged;
    int32_t FMyItemIndexID = -1;
    int32_t FItemState = CalItemStateNew;
    bool FDownloadedItem = false;
    int32_t FItemNumber = -1;
    bool FLearndItem = false;
    float FSourceValue = 0;
    QString FSourceUnitStr;
    uint8_t FSourceUnitCode = 0;
    float FTargetValue = 0;
    QString FTargetUnitStr;
    uint8_t FTargetUnitCode = 0;
    float FExtraValue = 0;
    QString FExtraUnitStr;
    uint8_t FExtraUnitCode = 0;
    QString FStatus;
    bool FValueOkValid = false;
    bool FSelected = false;
};

// Observer link of a first-generation calibration table; OnChanged comes from the
// base link. The observer creates and owns it; events carry the point only for
// the call.
class TCalTableEventsLink : public TBaseEventLink
{
    Q_OBJECT
public:
    explicit TCalTableEventsLink(QObject *AOwner = nullptr) : TBaseEventLink(AOwner) {}

    const TCalTableItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TCalTableItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TCalTableItemChangedEvent &OnAddItem() const { return FOnAddItem; }
    void SetOnAddItem(TCalTableItemChangedEvent Value) { FOnAddItem = std::move(Value); }
    const TCalTableItemChangedEvent &OnInsertItem() const { return FOnInsertItem; }
    void SetOnInsertItem(TCalTableItemChangedEvent Value) { FOnInsertItem = std::move(Value); }
    const TCalTableItemDelEvent &OnDelItem() const { return FOnDelItem; }
    void SetOnDelItem(TCalTableItemDelEvent Value) { FOnDelItem = std::move(Value); }

private:
    TCalTableItemChangedEvent FOnItemChanged;
    TCalTableItemChangedEvent FOnAddItem;
    TCalTableItemChangedEvent FOnInsertItem;
    TCalTableItemDelEvent FOnDelItem;
};

// The first-generation calibration table: the calibration points a wizard reads
// from the device and sends back, with a maximum (-1 unlimited, 0 full) and a
// minimum size below which points are not deleted. Refusals are results, never
// exceptions. Links hear every event first, then the holder's own event; table
// changes and the holder's own point-changed event wait while a bracket is open.
// Main thread only.
class TCalTableHolder : public TPersistent
{
    Q_OBJECT
public:
    explicit TCalTableHolder(QObject *AOwner = nullptr);
    // Frees every point without events, whatever the minimum size.
    ~TCalTableHolder() override;

    TCalTableOneItem *GetItem(int32_t item_index) const;
    // Copies item's contents into the point at item_index; the caller keeps item.
    void SetItem(int32_t item_index, TCalTableOneItem *item);
    TCalTableOneItem *Items(int32_t Index) const { return GetItem(Index); }
    int32_t GetCount() const { return int32_t(FCalTableItems.size()); }
    int32_t Count() const { return GetCount(); }

    bool TableIsFull() const;
    bool TableIsEmpty() const;
    bool TableIsMinimalSize() const;
    // Every point valid and downloaded (an empty table passes).
    bool TableAllItemsOk() const;

    bool AddNewItem(float SourceValue, float TargetValue, float ExtraValue);
    // Inserts before an existing point; appending is AddNewItem's.
    bool InsertNewItem(int32_t item_index, float SourceValue, float TargetValue, float ExtraValue);
    bool UpdateItem(int32_t item_index, float nSourceValue, const QString &nSourceUnitStr, float nTargetValue,
                    const QString &nTargetUnitStr, float nExtraValue, const QString &nExtraUnitStr);
    bool UpdateItemValue(int32_t item_index, float nSourceValue, float nTargetValue, float nExtraValue);
    // Updates the point at item_index, then moves it to new_poz.
    bool UpdateItemNewPoz(int32_t item_index, int32_t new_poz, float nSourceValue, const QString &nSourceUnitStr,
                          float nTargetValue, const QString &nTargetUnitStr, float nExtraValue,
                          const QString &nExtraUnitStr);
    bool UpdateItemValueNewPoz(int32_t item_index, int32_t new_poz, float nSourceValue, float nTargetValue,
                               float nExtraValue);
    // Refused at the minimum size.
    bool DelItem(int32_t item_index);
    // Removes the point whatever the minimum size (taking back a point that was
    // just added and not confirmed).
    bool RemoveItem(int32_t item_index);
    bool DelAllItems(bool except_minimal_size);
    void DelAllSelectedItems();
    void ClearAllItemsValue();

    void BeginUpdate();
    void EndUpdate();

    void InitSourceAndTargetUnitStr(const QString &input_dim_str, const QString &output_dim_str);
    QString SourceUnitStr() const { return FSourceDimStr; }
    void SetSourceUnitStr(const QString &Value);
    QString TargetUnitStr() const { return FTargetDimStr; }
    void SetTargetUnitStr(const QString &Value);
    QString ExtraUnitStr() const { return FExtraDimStr; }
    void SetExtraUnitStr(const QString &Value);
    int32_t GetTableSize() const { return GetCount(); }
    void SetTableSize(int32_t Value);
    int32_t GetTableMaxSize() const { return FTableMaxSize; }
    void SetTableMaxSize(int32_t Value);
    int32_t GetTableMinSize() const { return FTableMinSize; }
    void SetTableMinSize(int32_t Value) { FTableMinSize = Value; }

    bool RegisterLink(TCalTableEventsLink *ACalTableEventLink) { return FCalTEventsLinks.Register(ACalTableEventLink); }
    bool UnRegisterLink(TCalTableEventsLink *ACalTableEventLink)
    {
        return FCalTEventsLinks.Unregister(ACalTableEventLink);
    }

    const TCalTableItemChangedEvent &OnItemChanged() const { return FOnItemChanged; }
    void SetOnItemChanged(TCalTableItemChangedEvent Value) { FOnItemChanged = std::move(Value); }
    const TCalTableItemChangedEvent &OnItemAdd() const { return FOnItemAdd; }
    void SetOnItemAdd(TCalTableItemChangedEvent Value) { FOnItemAdd = std::move(Value); }
    const TCalTableItemChangedEvent &OnItemInsert() const { return FOnItemInsert; }
    void SetOnItemInsert(TCalTableItemChangedEvent Value) { FOnItemInsert = std::move(Value); }
    const TCalTableItemDelEvent &OnItemDel() const { return FOnItemDel; }
    void SetOnItemDel(TCalTableItemDelEvent Value) { FOnItemDel = std::move(Value); }
    const TNotifyEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

private:
    void DoChanged();
    void DoItemChanged(int32_t aIndex, TCalTableOneItem *aItem);
    void DoItemAdd(int32_t aIndex, TCalTableOneItem *aItem);
    void DoItemInsert(int32_t aIndex, TCalTableOneItem *aItem);
    void DoItemDel(int32_t aIndex);
    // A point's own notification.
    void ItemDataChanged(QObject *aSender);
    int32_t IndexOf(const QObject *aItem) const;
    // A new point, its MyIndex the count, hooked up; not yet in the list.
    std::unique_ptr<TCalTableOneItem> NewItem(bool aWithValues, float aSource, float aTarget, float aExtra);
    void HookItem(TCalTableOneItem *aItem);
    // The point's values and unit texts in its bracket, whose notification the
    // holder does not pass on.
    void WriteItem(TCalTableOneItem *aItem, float aSource, const QString &aSourceUnit, float aTarget,
                   const QString &aTargetUnit, float aExtra, const QString &aExtraUnit);
    template <class F>
    void ForEachItem(F &&Visit) const
    {
        for (const std::unique_ptr<TCalTableOneItem> &item : FCalTableItems)
            Visit(item.get());
    }

    TEventLinkList<TCalTableEventsLink> FCalTEventsLinks;
    std::vector<std::unique_ptr<TCalTableOneItem>> FCalTableItems;
    int32_t FUpdateCount = 0;
    int32_t FTableMaxSize = -1;
    int32_t FTableMinSize = 0;
    QString FSourceDimStr;
    QString FTargetDimStr;
    QString FExtraDimStr;
    // Set while the holder writes a point itself and sends its own event.
    bool FItemNotifyMuted = false;
    bool FDestroying = false;

    TCalTableItemChangedEvent FOnItemChanged;
    TCalTableItemChangedEvent FOnItemAdd;
    TCalTableItemChangedEvent FOnItemInsert;
    TCalTableItemDelEvent FOnItemDel;
    TNotifyEvent FOnChanged;
};
