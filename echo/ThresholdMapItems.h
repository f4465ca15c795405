#pragma once

#include "EchoMapItems.h"
#include "ThresholdSettingsItem.h"

#include <QPointer>
#include <cstdint>

// Which value GetMinItemBy / GetMaxItemBy compare on a threshold map.
using TThresholdMapItemsFGSettings = TEchoMapItemsFGSettings;
inline constexpr TThresholdMapItemsFGSettings tHMIF_ByADInc = tEMIF_ByADInc;
inline constexpr TThresholdMapItemsFGSettings tHMIF_ByDist = tEMIF_ByDist;
inline constexpr TThresholdMapItemsFGSettings tHMIF_ByAmpl = tEMIF_ByAmpl;

using TThresholdMapItemsItemChangedEvent = TEchoMapItemsItemChangedEvent;
using TThresholdMapItemsItemDelEvent = TEchoMapItemsItemDelEvent;
using TThresholdMapItemsRefreshFlagChangedEvent = TEchoMapItemsRefreshFlagChangedEvent;

// Observer link of a threshold map; the same notices as an echo map's link.
class TThresholdMapItemsEventLinks : public TEchoMapItemsEventLinks
{
    Q_OBJECT
public:
    explicit TThresholdMapItemsEventLinks(QObject *AOwner = nullptr) : TEchoMapItemsEventLinks(AOwner) {}
};

// One point of a computed threshold curve: an echo map sample that may be tied to
// the threshold settings item it was built from, with the rules for dragging it.
//
// The lock of a tied point lives in the settings item: reading Locked takes the
// item's state, writing it writes the item too, and the item's change notices
// update the point. The point never owns the item; when the item goes, the point
// drops the reference and keeps ThreholdSettingsItemID and its last Locked.
class TThresholdMapItem : public TEchoMapItem
{
    Q_OBJECT
public:
    TThresholdMapItem();
    // Detaches from the settings item first.
    ~TThresholdMapItem() override;

    // From another point: every point field, the same settings item (through the
    // setter), the lock as Locked reads it, then the sample part.
    void AssignTo(TPersistent *Dest) override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Store(FVisible, Value); }
    int32_t GroupID() const { return FGroupID; }
    void SetGroupID(int32_t Value) { Store(FGroupID, Value); }
    int32_t TypeID() const { return FTypeID; }
    void SetTypeID(int32_t Value) { Store(FTypeID, Value); }
    int32_t ThreholdSettingsItemID() const { return FThreholdSettingsItemID; }
    void SetThreholdSettingsItemID(int32_t Value) { Store(FThreholdSettingsItemID, Value); }
    bool EditableThisPoint() const { return FEditableThisPoint; }
    void SetEditableThisPoint(bool Value) { Store(FEditableThisPoint, Value); }
    bool XAxisCheckOn() const { return FXAxisCheckOn; }
    void SetXAxisCheckOn(bool Value) { Store(FXAxisCheckOn, Value); }
    double XAxisMovableMinValue() const { return FXAxisMovableMinValue; }
    void SetXAxisMovableMinValue(double Value) { Store(FXAxisMovableMinValue, Value); }
    double XAxisMovableMaxValue() const { return FXAxisMovableMaxValue; }
    void SetXAxisMovableMaxValue(double Value) { Store(FXAxisMovableMaxValue, Value); }
    bool YAxisCheckOn() const { return FYAxisCheckOn; }
    void SetYAxisCheckOn(bool Value) { Store(FYAxisCheckOn, Value); }
    double YAxisMovableMinValue() const { return FYAxisMovableMinValue; }
    void SetYAxisMovableMinValue(double Value) { Store(FYAxisMovableMinValue, Value); }
    double YAxisMovableMaxValue() const { return FYAxisMovableMaxValue; }
    void SetYAxisMovableMaxValue(double Value) { Store(FYAxisMovableMaxValue, Value); }

    // Text then code within one update of the point.
    void SetAmplUnit(const QString &aAmplUnitStr, uint8_t aAmplUnitCode);
    void SetDistUnit(const QString &aDistUnitStr, uint8_t aDistUnitCode);

    TThresholdSettingsItem *ThresholdSettingsItem() const { return FThresholdSettingsItem.data(); }
    // Moves the link from the old item to the new one; a new item brings its
    // TSItemID. Null keeps the identifier.
    void SetThresholdSettingsItem(TThresholdSettingsItem *Value);

    // The tied item's state first becomes the point's.
    bool Locked();
    // Stored, written through to the tied item, Changed.
    void SetLocked(bool Value);

    // True with the check off; else min <= value <= max, a NaN passes.
    bool IsThisXValueInLimit(double aXValue) const;
    bool IsThisYValueInLimit(double aYValue) const;
    bool IsThisValuesInLimit(double aXValue, double aYValue) const;
    // False with the check on and an empty range, else whether the point is unlocked.
    bool IsXAxisMovable();
    bool IsYAxisMovable();

protected:
    void InitValues() override;

private:
    template <class T>
    void Store(T &Field, T Value)
    {
        if (EchoStoreIfChanged(Field, Value))
            Changed(false);
    }
    static bool ValueInRange(bool aCheckOn, double aMin, double aMax, double aValue);
    void SettingsItemChanged();
    void SettingsItemGoes();

    bool FVisible = true;
    int32_t FGroupID = -1;
    int32_t FTypeID = -1;
    QPointer<TThresholdSettingsItem> FThresholdSettingsItem; // not owned
    TThresholdSettingsItemEventLink *FSettingsItemLink = nullptr; // owned (Qt child)
    int32_t FThreholdSettingsItemID = -1;
    bool FEditableThisPoint = false;
    double FXAxisMovableMinValue = -1.0;
    double FXAxisMovableMaxValue = -1.0;
    bool FXAxisCheckOn = false;
    double FYAxisMovableMinValue = -1.0;
    double FYAxisMovableMaxValue = -1.0;
    bool FYAxisCheckOn = false;
    bool FLocked = false;
};

// A computed threshold curve: an echo map whose samples are threshold points,
// with its identity, lookups by GroupID/TypeID, group locking and the sort by
// distance (NaN distances last, then TypeID).
class TThresholdMapItems : public TEchoMapItems
{
    Q_OBJECT
public:
    explicit TThresholdMapItems(QObject *AOwner = nullptr);

    // From another threshold map: the echo map copy plus the identity and
    // ShowInhibitItems. Anything else: the echo map's rules.
    void Assign(TPersistent *Source) override;

    TThresholdMapItem *GetItem(int32_t aIndex) const { return static_cast<TThresholdMapItem *>(TEchoMapItems::GetItem(aIndex)); }
    TThresholdMapItem *Items(int32_t aIndex) const { return GetItem(aIndex); }
    TThresholdMapItem *FirstItem() const { return GetItem(0); }
    TThresholdMapItem *LastItem() const { return GetItem(Count() - 1); }
    TThresholdMapItem *Add() { return static_cast<TThresholdMapItem *>(TEchoMapItems::Add()); }
    // 0..Count; null, adding nothing, for another position.
    TThresholdMapItem *Insert(int32_t aIndex) { return static_cast<TThresholdMapItem *>(TEchoMapItems::Insert(aIndex)); }

    // The full forms: distance, its text and code, amplitude, its text and code,
    // ADValue, valid, settings item, GroupID, TypeID, EditableThisPoint, Locked
    // within one update of the point.
    TThresholdMapItem *AddNewItem(double aDistValue, const QString &aDistValueUnitStr, uint8_t aDistValueUnitCode,
                                  double aAmplValue, const QString &aAmplValueUnitStr, uint8_t aAmplValueUnitCode,
                                  uint16_t aADValue, TThresholdSettingsItem *aThresholdSettingsItem,
                                  int32_t aGroupID, int32_t aTypeID, bool aEditableThisPoint, bool aLocked);
    TThresholdMapItem *InsertNewItem(int32_t aIndex, double aDistValue, const QString &aDistValueUnitStr,
                                     uint8_t aDistValueUnitCode, double aAmplValue, const QString &aAmplValueUnitStr,
                                     uint8_t aAmplValueUnitCode, uint16_t aADValue,
                                     TThresholdSettingsItem *aThresholdSettingsItem, int32_t aGroupID,
                                     int32_t aTypeID, bool aEditableThisPoint, bool aLocked);
    // The map's units, identifiers -1, not editable, not locked.
    TThresholdMapItem *AddNewItem(uint16_t aADValue, double aDistValue, double aAmplValue,
                                  TThresholdSettingsItem *aThresholdSettingsItem);
    using TEchoMapItems::AddNewItem;
    using TEchoMapItems::InsertNewItem;

    // Within one update every invisible point goes.
    void DelAllNotVisibleItems();
    // Within one update Locked of every point matching both identifiers (-1 any).
    void SetAllItemLocked(bool aLockedValue, int32_t aGroupID, int32_t aTypeID);
    TThresholdMapItem *GetItemByGroupIDAndTypeID(int32_t aGroupID, int32_t aTypeID) const;

    int32_t TresholdMapID() const { return FTresholdMapID; }
    void SetTresholdMapID(int32_t Value) { StoreSignalled(FTresholdMapID, Value); }
    const QString &CaptionName() const { return FCaptionName; }
    void SetCaptionName(const QString &Value) { StoreSignalled(FCaptionName, Value); }
    bool ShowInhibitItems() const { return FShowInhibitItems; }
    void SetShowInhibitItems(bool Value) { StoreSignalled(FShowInhibitItems, Value); }

protected:
    // Ascending DistValue, NaN distances after all numbers; then ascending TypeID.
    int CompareItems(TMyCollectionItem *Item1, TMyCollectionItem *Item2) override;

private:
    template <class T>
    void StoreSignalled(T &Field, const T &Value)
    {
        if (EchoStoreIfChanged(Field, Value))
            Changed();
    }

    int32_t FTresholdMapID = 0;
    QString FCaptionName;
    bool FShowInhibitItems = true;
};
