#pragma once

#include "Colors.h"
#include "MyCollection.h"
#include "MyComponent.h"

#include <QString>
#include <cstdint>

// The marker definitions of a markers chart: one item per marker, each naming the
// vertical axis and the series that draw it and the byte and bit of the device's
// status record it shows. A family's markers window fills the holder in code before
// the chart is built; the window that feeds samples walks the same items to find each
// marker's series by name and its bit in the record.

// The vertical axis of one marker.
class TAxisSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TAxisSettings(QObject *parent = nullptr) : TPersistent(parent) {}

    // Into another TAxisSettings; anything else raises EAssignError.
    void AssignTo(TPersistent *Dest) override;

    QString Name() const { return FAxisName; }
    void SetName(const QString &Value) { FAxisName = Value; }
    QString Caption() const { return FAxisCaption; }
    void SetCaption(const QString &Value) { FAxisCaption = Value; }
    TColor Color() const { return FAxisColor; }
    void SetColor(TColor Value) { FAxisColor = Value; }
    int32_t AxisID() const { return FAxisIndexID; }
    void SetAxisID(int32_t Value) { FAxisIndexID = Value; }

private:
    QString FAxisName;
    QString FAxisCaption;
    TColor FAxisColor = clBlack;
    int32_t FAxisIndexID = 0;
};

// The series of one marker; its name becomes the chart series' name, so it must be a
// valid, unique name within the window.
class TSeriesSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TSeriesSettings(QObject *parent = nullptr) : TPersistent(parent) {}

    // Into another TSeriesSettings; anything else raises EAssignError.
    void AssignTo(TPersistent *Dest) override;

    QString Name() const { return FSeriesName; }
    void SetName(const QString &Value) { FSeriesName = Value; }
    QString Title() const { return FSeriesTitle; }
    void SetTitle(const QString &Value) { FSeriesTitle = Value; }
    TColor Color() const { return FSeriesColor; }
    void SetColor(TColor Value) { FSeriesColor = Value; }
    int32_t Width() const { return FSeriesWidth; }
    void SetWidth(int32_t Value) { FSeriesWidth = Value; }
    int32_t SeriesID() const { return FSeriesIndexID; }
    void SetSeriesID(int32_t Value) { FSeriesIndexID = Value; }

private:
    QString FSeriesName;
    QString FSeriesTitle;
    TColor FSeriesColor = clRed;
    int32_t FSeriesWidth = 1;
    int32_t FSeriesIndexID = 0;
};

// One marker. Create names the axis "Axis_<index>" and the series "Series_<index>"
// after the item's place at creation.
class TSeriesAndAxisSettingsItem : public TMyCollectionItem
{
    Q_OBJECT
public:
    TSeriesAndAxisSettingsItem();
    ~TSeriesAndAxisSettingsItem() override;

    void Create(TMyCollection *Collection) override;
    // Into another item: both settings, ByteID and BitID; anything else raises EAssignError.
    void AssignTo(TPersistent *Dest) override;
    // "SeriesAndAxisSettingsItem_" and the index in at least two digits.
    QString GetDisplayName() const override;

    TAxisSettings *AxisSettings() const { return FAxisSettings; }
    // Copies Value's contents; the item keeps its own object.
    void SetAxisSettings(TAxisSettings *Value);
    TSeriesSettings *SeriesSettings() const { return FSeriesSettings; }
    void SetSeriesSettings(TSeriesSettings *Value);
    uint8_t ByteID() const { return FByteID; }
    void SetByteID(uint8_t Value) { FByteID = Value; }
    uint8_t BitID() const { return FBitIDInByte; }
    // Takes 0..7 only; any other value keeps the old bit.
    void SetBitID(uint8_t Value);
    // ByteID × 8 + BitID: what the marker's series carries as its tag.
    int32_t BitPosition() const { return int32_t(FByteID) * 8 + FBitIDInByte; }

private:
    TAxisSettings *FAxisSettings = nullptr;     // owned (Qt child)
    TSeriesSettings *FSeriesSettings = nullptr; // owned (Qt child)
    uint8_t FByteID = 0;
    uint8_t FBitIDInByte = 0;
};

class TSeriesAndAxisSettingsItems : public TMyOwnedCollection
{
    Q_OBJECT
public:
    explicit TSeriesAndAxisSettingsItems(QObject *AOwner,
                                         TMyCollectionItemClass ItemClass =
                                             TMyCollectionItemClass::Of<TSeriesAndAxisSettingsItem>());
    ~TSeriesAndAxisSettingsItems() override;

    TSeriesAndAxisSettingsItem *GetItem(int32_t Index) const;
    TSeriesAndAxisSettingsItem *Items(int32_t Index) const { return GetItem(Index); }
    // Assigns Value into the item at Index.
    void SetItem(int32_t Index, TSeriesAndAxisSettingsItem *Value) { TMyCollection::SetItem(Index, Value); }
    TSeriesAndAxisSettingsItem *Add();
    // Appends a new item, then moves it to Index.
    TSeriesAndAxisSettingsItem *Insert(int32_t Index);
};

// The component the markers window carries: owns the marker definitions.
class TSeriesAndAxisSettingsHolder : public TMyComponent
{
    Q_OBJECT
public:
    explicit TSeriesAndAxisSettingsHolder(QObject *AOwner = nullptr);
    ~TSeriesAndAxisSettingsHolder() override;

    TSeriesAndAxisSettingsItems *SeriesAndAxisSettings() const { return FSeriesAndAxisSettingsItems; }
    // Copies Value's items into the holder's own collection.
    void SetSeriesAndAxisSettings(TSeriesAndAxisSettingsItems *Value);
    // From another holder: copies its items; anything else raises EAssignError.
    void Assign(TPersistent *Source) override;

private:
    TSeriesAndAxisSettingsItems *FSeriesAndAxisSettingsItems = nullptr; // owned (Qt child)
};
